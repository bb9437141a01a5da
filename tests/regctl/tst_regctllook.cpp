#include "activebar.h"
#include "axregistrationtree.h"
#include "barband.h"
#include "messageservice.h"
#include "trainingdatabase.h"
#include "treeview.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

// Layout of the control in twips, and a picture of it with a menu open
// (saved under screenshots/ in the build tree for a look by eye).
class TestRegCtlLook : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void headingsAndSplitterFollowTheLayoutRule_data();
    void headingsAndSplitterFollowTheLayoutRule();
    void tooSmallKeepsSplitterHeight();
    void rightHeadingFollowsTheTreeAfterResize_data();
    void rightHeadingFollowsTheTreeAfterResize();
    void rightHeadingWholeInNarrowWindows_data();
    void rightHeadingWholeInNarrowWindows();
    void menuOpenOverTheTrees_data();
    void menuOpenOverTheTrees();

private:
    // The control filling a window shown at its designed size (9195 x 5340 twips).
    static AXRegistrationTree *showInWindow(QWidget &window, int type = -1);
    QTemporaryDir m_dir;
    QString m_file;
};

AXRegistrationTree *TestRegCtlLook::showInWindow(QWidget &window, int type)
{
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *control = new AXRegistrationTree(&window);
    layout->addWidget(control);
    if (type >= 0)
        control->setRegistrationType(type);
    window.resize(control->twipsToPixelsX(9195), control->twipsToPixelsY(5340));
    window.show();
    return control;
}

void TestRegCtlLook::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_file = m_dir.filePath(QStringLiteral("TrainingDatabase.db"));
    SampleOptions options;
    options.participants = 200;
    options.events = 30;
    options.registrations = 600;
    options.today = QDate(2026, 6, 1);
    QString error;
    QVERIFY2(TrainingDatabase::createSample(m_file, options, &error), qPrintable(error));
}

void TestRegCtlLook::headingsAndSplitterFollowTheLayoutRule_data()
{
    QTest::addColumn<int>("leftPaneTwips");
    QTest::addColumn<bool>("followsTree");
    QTest::newRow("split bar far left") << 300 << false;
    QTest::newRow("split bar right") << 6000 << true;
}

void TestRegCtlLook::headingsAndSplitterFollowTheLayoutRule()
{
    QFETCH(int, leftPaneTwips);
    QFETCH(bool, followsTree);
    MessageRecorder recorder;
    AXRegistrationTree control;
    control.resize(control.twipsToPixelsX(9195), control.twipsToPixelsY(6000));
    control.show();
    QVERIFY(QTest::qWaitForWindowExposed(&control));
    QSplitter *splitter = control.splitter();
    const int gap = control.twipsToPixelsX(120);
    // The split bar moved by the user.
    const int total = splitter->sizes().at(0) + splitter->sizes().at(1);
    const int leftPane = control.twipsToPixelsX(leftPaneTwips);
    splitter->setSizes({leftPane, total - leftPane});
    emit splitter->splitterMoved(leftPane, 1);
    QCoreApplication::processEvents();

    QLabel *label1 = control.label1();
    QLabel *label2 = control.label2();
    const int treeLeft = control.treeView2()->mapTo(&control, QPoint(0, 0)).x();
    if (followsTree)
        QCOMPARE(label2->x(), treeLeft + gap);
    else
        QCOMPARE(label2->x(), label1->x() + label1->width() + gap);
    QVERIFY(label2->x() >= label1->x() + label1->width() + gap);
    QCOMPARE(label1->x(), 0);
    // The splitter starts 120 twips below the headings and fills the rest.
    QCOMPARE(splitter->y(), label1->y() + label1->height() + control.twipsToPixelsY(120));
    QCOMPARE(splitter->y() + splitter->height(), control.height());
    QCOMPARE(splitter->width(), control.width());
    // The headings sit below the menu bar.
    QCOMPARE(label1->y(), control.activeBar()->height());
}

void TestRegCtlLook::tooSmallKeepsSplitterHeight()
{
    MessageRecorder recorder;
    AXRegistrationTree control;
    control.resize(600, 300);
    control.show();
    QVERIFY(QTest::qWaitForWindowExposed(&control));
    const int height = control.splitter()->height();
    control.resize(700, control.label1()->y() + 2);
    QCoreApplication::processEvents();
    QCOMPARE(control.splitter()->height(), height);
    QCOMPARE(control.splitter()->width(), 700);
}

void TestRegCtlLook::rightHeadingFollowsTheTreeAfterResize_data()
{
    QTest::addColumn<QSize>("size");
    // As the Window menu tiles three windows on a large main window.
    QTest::newRow("made wide and low") << QSize(1560, 240);
    QTest::newRow("made narrow and high") << QSize(420, 700);
}

void TestRegCtlLook::rightHeadingFollowsTheTreeAfterResize()
{
    QFETCH(QSize, size);
    MessageRecorder recorder;
    QWidget window;
    AXRegistrationTree *control = showInWindow(window);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.resize(size);
    QCoreApplication::processEvents();

    QLabel *label1 = control->label1();
    QLabel *label2 = control->label2();
    const int gap = control->twipsToPixelsX(120);
    const int treeLeft = control->treeView2()->mapTo(control, QPoint(0, 0)).x();
    // Over the right tree, not over the left one, and inside the control.
    QCOMPARE(label2->x(), qMax(treeLeft + gap, label1->x() + label1->width() + gap));
    QVERIFY2(label2->x() >= treeLeft, qPrintable(QStringLiteral("%1 < %2").arg(label2->x()).arg(treeLeft)));
    QVERIFY2(label2->x() < control->width(),
             qPrintable(QStringLiteral("%1 >= %2").arg(label2->x()).arg(control->width())));
    QVERIFY(control->treeView2()->isVisible());
}

void TestRegCtlLook::rightHeadingWholeInNarrowWindows_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("width");
    // From three windows tiled side by side on a small main window to one
    // with room for both headings whole.
    const struct {
        const char *name;
        int type;
    } kinds[] = {{"by class", 0}, {"by course", 1}, {"class to course", 2}};
    for (const auto &kind : kinds)
        for (int width : {150, 180, 200, 240, 300, 620})
            QTest::addRow("%s, %d wide", kind.name, width) << kind.type << width;
}

void TestRegCtlLook::rightHeadingWholeInNarrowWindows()
{
    QFETCH(int, type);
    QFETCH(int, width);
    MessageRecorder recorder;
    QWidget window;
    AXRegistrationTree *control = showInWindow(window, type);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.resize(width, 500);
    QCoreApplication::processEvents();
    QCOMPARE(control->width(), width);

    QLabel *label1 = control->label1();
    QLabel *label2 = control->label2();
    const int gap = control->twipsToPixelsX(120);
    const QRect rightTree(control->treeView2()->mapTo(control, QPoint(0, 0)), control->treeView2()->size());
    QVERIFY(rightTree.right() < width);
    // The right heading is whole: its label holds its text, inside the control.
    const int text2 = label2->fontMetrics().horizontalAdvance(label2->text());
    QVERIFY2(text2 <= label2->contentsRect().width(),
             qPrintable(QStringLiteral("%1 > %2").arg(text2).arg(label2->contentsRect().width())));
    QVERIFY2(label2->x() >= 0 && label2->x() + text2 <= width,
             qPrintable(QStringLiteral("%1 + %2 > %3").arg(label2->x()).arg(text2).arg(width)));
    // Over the right tree where that tree is wide enough for it.
    if (rightTree.width() >= text2)
        QVERIFY2(label2->x() >= rightTree.left(),
                 qPrintable(QStringLiteral("%1 < %2").arg(label2->x()).arg(rightTree.left())));
    // The left heading ends at least 120 twips before it.
    QVERIFY2(label1->x() + label1->width() + gap <= label2->x(),
             qPrintable(QStringLiteral("%1 + %2 > %3").arg(label1->width()).arg(gap).arg(label2->x())));
    // Where both fit whole the layout rule holds as designed; otherwise the
    // left heading gives way, shortened, with its whole text as a tip.
    const int label1Whole = qMax(control->twipsToPixelsX(1365), label1->sizeHint().width());
    const int ruled = qMax(rightTree.left() + gap, label1Whole + gap);
    if (ruled + text2 <= width) {
        QCOMPARE(label1->width(), label1Whole);
        QCOMPARE(label2->x(), ruled);
        QVERIFY(label1->toolTip().isEmpty());
    }
    if (label1->width() < label1->fontMetrics().horizontalAdvance(label1->text()))
        QCOMPARE(label1->toolTip(), label1->text());
}

void TestRegCtlLook::menuOpenOverTheTrees_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("band");
    QTest::newRow("participants, File") << 0 << QStringLiteral("File");
    QTest::newRow("participants, Search") << 0 << QStringLiteral("Search");
    QTest::newRow("assignments, UnAssign") << 2 << QStringLiteral("UnAssign");
}

void TestRegCtlLook::menuOpenOverTheTrees()
{
    QFETCH(int, type);
    QFETCH(QString, band);
    MessageRecorder recorder;
    QWidget window;
    window.setWindowTitle(QStringLiteral("Registration"));
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *control = new AXRegistrationTree;
    layout->addWidget(control);
    window.resize(760, 480);
    window.move(40, 40);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    control->setRegistrationType(type);
    control->setConnectionString(QStringLiteral("Provider=SQLite;Data Source=") + m_file);
    control->setConnected(true);
    QCoreApplication::processEvents();
    QVERIFY(control->treeView1()->nodeCount() > 0);

    // Open the menu as a click on its title does.
    ActiveBar *bar = control->activeBar();
    QMenu *menu = bar->band(band)->menu();
    QAction *title = menu->menuAction();
    QVERIFY(title->isVisible());
    bar->setActiveAction(title);
    QTRY_VERIFY(menu->isVisible());
    QVERIFY(!menu->actions().isEmpty());
    // The menu opens just below its title, over the control.
    const QRect titleRect = bar->actionGeometry(title);
    const QPoint menuTop = window.mapFromGlobal(menu->mapToGlobal(QPoint(0, 0)));
    QVERIFY2(qAbs(menuTop.y() - (bar->mapTo(&window, titleRect.bottomLeft()).y() + 1)) <= 2,
             qPrintable(QStringLiteral("%1 %2").arg(menuTop.y()).arg(titleRect.bottom())));
    QVERIFY(menu->width() >= menu->sizeHint().width());

    // The picture: the whole screen where a real one is (Xvfb), else the
    // window with the menu painted where it stands.
    QImage image;
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        // Let the X server draw the window and the popup before the grab.
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QTest::qWait(300);
        image = window.screen()->grabWindow(0).toImage();
    } else {
        image = window.grab().toImage();
        QPainter painter(&image);
        painter.drawImage(menuTop, menu->grab().toImage());
    }
    QVERIFY(!image.isNull());
    const QString path = qEnvironmentVariable("QUORVIA_BUILD_DIR")
        + QStringLiteral("/screenshots/regctl-menu-%1-%2.png").arg(type).arg(band);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QVERIFY(image.save(path));
    menu->hide();
    QVERIFY(recorder.messages().isEmpty());
}

QTEST_MAIN(TestRegCtlLook)
#include "tst_regctllook.moc"
