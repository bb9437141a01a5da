/*
 * Builds data-aware widgets over a sample SQLite database and checks that they lay out properly on
 * screen. Grid columns must be wide enough for their titles, navigator buttons must sit in order
 * inside the bar, record-view editors must fit without overlapping, and the locate dialog's
 * children must stay inside the dialog. initTestCase creates the database once in a temporary
 * directory and opens one connection, parented to a hidden form. Each test builds its own query
 * and data source on that connection. The modal dialogs are inspected through a ModalRunner hook,
 * which checks the dialog while it is shown and then rejects it.
 */
#include "adodataset.h"
#include "modalrunner.h"
#include "tadoconnection.h"
#include "tadoquery.h"
#include "tdatasource.h"
#include "trainingdatabase.h"
#include "twwdbcombobox.h"
#include "twwdbgrid.h"
#include "twwdbnavigator.h"
#include "twwdbspinedit.h"
#include "twwlocatedialog.h"
#include "twwrecordviewdialog.h"
#include "twwrecordviewpanel.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QTest>

// The grid, the navigator, the record view and the locate dialog over the
// sample database as a user sees them: nothing cut or overlapping, editors
// where they belong. With QUORVIA_SHOT_DIR set, pictures of each are saved
// there (run under Xvfb to see them with the installed fonts).
class TestDbLook : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before all tests; if any check here fails, Qt Test skips every test function.
    void initTestCase();
    // The hooks capture locals of the test that set them by reference, so the hook is cleared
    // after each test before those locals are gone.
    void cleanup() { ModalRunner::setHook({}); }
    void gridAndNavigator();
    void recordView();
    void locateDialog();

private:
    void save(QWidget *w, const QString &name);
    static void checkTextFits(QWidget *w);
    // Holds sample.db and is removed with the test object.
    QTemporaryDir m_dir;
    // Hidden host form; it owns the connection and every query, source and editor that recordView
    // and locateDialog create, so these live until the test object ends.
    std::unique_ptr<QWidget> m_form;
    // Owned by m_form and never deleted on its own.
    TADOConnection *m_conn = nullptr;
};

void TestDbLook::initTestCase()
{
    SampleOptions options;
    // Fixes the sample's notion of today, so the generated contents do not depend on the clock.
    options.today = QDate(2026, 3, 15);
    QString error;
    const QString file = m_dir.filePath(QStringLiteral("sample.db"));
    QVERIFY2(TrainingDatabase::createSample(file, options, &error), qPrintable(error));
    m_form = std::make_unique<QWidget>();
    m_form->setObjectName(QStringLiteral("frmmnuEvent"));
    m_conn = new TADOConnection(m_form.get());
    m_conn->setConnectionString(QStringLiteral("Provider=SQLite;Data Source=") + file);
    QVERIFY(m_conn->open());
}

// QVERIFY inside this helper only returns from save; the failure is still recorded, and the caller
// carries on.
void TestDbLook::save(QWidget *w, const QString &name)
{
    const QString dir = qEnvironmentVariable("QUORVIA_SHOT_DIR");
    // No directory means no pictures; the layout checks run either way.
    if (dir.isEmpty())
        return;
    // mkpath also succeeds when the directory already exists, and creates missing parents.
    QDir().mkpath(dir);
    QVERIFY(w->grab().save(QDir(dir).filePath(name)));
}

// Buttons, labels and radio buttons show their whole text.
void TestDbLook::checkTextFits(QWidget *w)
{
    // findChildren searches recursively, so nested buttons count too; hidden ones are skipped
    // because they have no laid-out width.
    for (QAbstractButton *b : w->findChildren<QAbstractButton *>()) {
        if (!b->isVisible() || b->text().isEmpty())
            continue;
        // A single '&' marks a shortcut letter and is not drawn, so it is removed before the text
        // is measured.
        const int need = b->fontMetrics().horizontalAdvance(QString(b->text()).remove(QLatin1Char('&')));
        QVERIFY2(b->width() >= need, qPrintable(b->text()));
    }
    for (QLabel *l : w->findChildren<QLabel *>()) {
        if (!l->isVisible() || l->text().isEmpty())
            continue;
        // Only width is checked, and only for labels with visible, non-empty text.
        QVERIFY2(l->width() >= l->fontMetrics().horizontalAdvance(QString(l->text()).remove(QLatin1Char('&'))),
                 qPrintable(l->text()));
    }
}

void TestDbLook::gridAndNavigator()
{
    // A designed Event form: the grid filling the window, the navigator below.
    QWidget window;
    window.setObjectName(QStringLiteral("frmmnuEvent"));
    // A fixed window size keeps the column and button checks the same from run to run.
    window.resize(760, 420);
    auto *layout = new QVBoxLayout(&window);
    auto *query = new TADOQuery(&window);
    query->setObjectName(QStringLiteral("FQuery"));
    query->setConnection(m_conn);
    query->setSqlText(QStringLiteral("SELECT EventID, Title, Event_Number, StartDate, Status, SubEventYN, NumberOfHours, "
                                     "Budget FROM Event WHERE SubEventYN = True ORDER BY StartDate"));
    auto *source = new TDataSource(&window);
    source->setDataSet(query);
    auto *grid = new TwwDBGrid(&window);
    // Each entry has four tab-separated parts, the first a field of the query; SubEventYN is the
    // sixth entry, index 5.
    grid->setSelected({"EventID\t9\tEvent ID\tT", "Title\t28\tTitle\tF", "Event_Number\t13\tNumber\tF",
                       "StartDate\t12\tStart date\tF", "Status\t8\tStatus\tF", "SubEventYN\t6\tClass\tF",
                       "NumberOfHours\t7\tHours\tF", "Budget\t9\tBudget\tF"});
    grid->setControlType({"SubEventYN;CheckBox;True;False"});
    grid->setDataSource(source);
    layout->addWidget(grid, 1);
    auto *nav = new TwwDBNavigator(&window);
    nav->setObjectName(QStringLiteral("wwDBNavigator1"));
    // A custom button with the record-view glyph; it is counted in the 15 checked below.
    nav->addButton(TwwNavButton::nbsCustom, QStringLiteral("View Current Record"),
                   TwwNavButton::defaultGlyph(TwwNavButton::nbsRecordViewDialog));
    nav->setDataSource(source);
    // The navigator's height is fixed while the grid has stretch 1, so the grid takes all
    // remaining height.
    nav->setFixedHeight(30);
    layout->addWidget(nav);
    QVERIFY(query->open());
    // moveBy returns how many rows it moved, so 3 needs at least four matching rows; the grid's
    // current row follows the data set to row 3.
    QVERIFY(query->moveBy(3) == 3);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(grid->currentIndex().row(), 3);
    // Column titles whole; the check box column shows boxes, not text.
    for (int c = 0; c < grid->model()->columnCount(); ++c) {
        const QString title = grid->model()->headerData(c, Qt::Horizontal).toString();
        // Each column must be at least its header text's width plus 8 pixels.
        QVERIFY2(grid->columnWidth(c) >= grid->fontMetrics().horizontalAdvance(title) + 8, qPrintable(title));
    }
    QVERIFY(grid->model()->data(grid->model()->index(0, 5), Qt::CheckStateRole).isValid());
    // The fifteen buttons side by side, each wide enough for its glyph.
    QCOMPARE(nav->buttons().size(), 15);
    // Starting at -1 lets the first button sit at x 0; each later button must start at or after
    // the previous right edge, so buttons neither overlap nor change order.
    int right = -1;
    for (TwwNavButton *b : nav->buttons()) {
        QVERIFY(b->isVisible());
        QVERIFY(b->width() >= 22);
        QVERIFY(b->x() >= right);
        right = b->x() + b->width();
    }
    // The last button's right edge lies inside the navigator, so none is clipped.
    QVERIFY(right <= nav->width());
    save(&window, QStringLiteral("grid-navigator.png"));
}

void TestDbLook::recordView()
{
    auto *query = new TADOQuery(m_form.get());
    query->setConnection(m_conn);
    query->setSqlText(QStringLiteral("SELECT * FROM Event ORDER BY EventID"));
    auto *source = new TDataSource(m_form.get());
    source->setDataSet(query);
    QVERIFY(query->open());
    // The host form's named editors, as the record-view form holds them.
    auto *status = new TwwDBComboBox(m_form.get());
    status->setObjectName(QStringLiteral("wwDBComboBox1"));
    status->setItems({"F", "C"});
    auto *hours = new TwwDBSpinEdit(m_form.get());
    hours->setObjectName(QStringLiteral("wwDBSpinEdit1"));
    hours->setMinValue(0);
    hours->setMaxValue(200);
    // Gives StartDate a mask, so the record view has a masked field among its editors.
    query->findField(QStringLiteral("StartDate"))->setEditMask(QStringLiteral("0000-00-00;1;_"));
    QVERIFY(query->next());
    TwwRecordViewDialog dialog(m_form.get());
    dialog.setDataSource(source);
    // Thirteen entries, which is the shownFields count the hook expects.
    dialog.setSelected({"EventID\t5\tEvent ID\tT", "Title\t30\tTitle\tF", "Event_Number\t10\tEvent number\tF",
                        "MainPresenter\t25\tMain presenter\tF", "MainVenue\t25\tVenue\tF", "StartDate\t10\tStart date\tF",
                        "Status\t12\tStatus\tF", "SubEventYN\t5\tClass\tF", "NumberOfHours\t6\tHours\tF",
                        "Area\t15\tArea\tF", "Budget\t10\tBudget\tF", "Topic\t20\tTopic\tF",
                        "DateLastUpdated\t18\tLast updated\tT"});
    // The CustomEdit entries name the editors created above on m_form by their object names.
    dialog.setControlType({"Status;CustomEdit;wwDBComboBox1", "NumberOfHours;CustomEdit;wwDBSpinEdit1",
                           "SubEventYN;CheckBox;True;False"});
    bool looked = false;
    // The hook runs with the dialog while execute is modal, so the locals it captures by reference
    // are still alive.
    ModalRunner::setHook([&](QDialog *d) {
        looked = true;
        QVERIFY(QTest::qWaitForWindowExposed(d));
        auto *panel = d->findChild<TwwRecordViewPanel *>();
        QCOMPARE(panel->shownFields().size(), 13);
        // Every line fits without scrolling, labels left of their editors, no overlap.
        QVERIFY(panel->widget()->height() <= panel->viewport()->height());
        // A null rect intersects nothing, so the first editor passes; each editor is compared only
        // with the one before it in shownFields order.
        QRect previous;
        for (const QString &name : panel->shownFields()) {
            QWidget *editor = panel->editorFor(name);
            QVERIFY(editor->isVisible());
            const QRect r = editor->geometry();
            QVERIFY2(r.right() <= panel->viewport()->width(), qPrintable(name));
            QVERIFY2(!r.intersects(previous), qPrintable(name));
            previous = r;
        }
        checkTextFits(d);
        save(d, QStringLiteral("record-view.png"));
        d->reject();
    });
    QVERIFY(!dialog.execute());
    // Proves the hook ran; otherwise none of the checks inside it would have happened.
    QVERIFY(looked);
}

void TestDbLook::locateDialog()
{
    auto *query = new TADOQuery(m_form.get());
    query->setConnection(m_conn);
    query->setSqlText(QStringLiteral("SELECT ParticipantNumber, FamilyName, GivenName, JobTitle FROM Participant "
                                     "WHERE SuperParticipant = False ORDER BY FamilyName"));
    auto *source = new TDataSource(m_form.get());
    source->setDataSet(query);
    QVERIFY(query->open());
    TwwLocateDialog locate(m_form.get());
    locate.setCaption(QStringLiteral("Locate Field Value"));
    locate.setDataSource(source);
    locate.setSearchField(QStringLiteral("FamilyName"));
    bool looked = false;
    ModalRunner::setHook([&](QDialog *d) {
        looked = true;
        QVERIFY(QTest::qWaitForWindowExposed(d));
        checkTextFits(d);
        // Only direct children are checked, since nested widgets' geometry is in their own
        // parents' coordinates.
        for (QWidget *w : d->findChildren<QWidget *>())
            if (w->isVisible() && w->parentWidget() == d)
                QVERIFY(d->rect().contains(w->geometry()));
        save(d, QStringLiteral("locate.png"));
        d->reject();
    });
    QVERIFY(!locate.execute());
    QVERIFY(looked);
}

// Creates the application object that the widgets need and runs every private slot.
QTEST_MAIN(TestDbLook)
#include "tst_dblook.moc"
