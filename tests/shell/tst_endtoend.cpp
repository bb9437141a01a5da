// A training administrator's daily work from the main window, on a fresh
// sample database: open Register By SubEvent from the menu, drag a trainee
// onto a class, fill the record view that opens, accept; the registration is
// stored with its stamp, both trees show it, and the registration statistics
// report opened from the Reports menu counts it.
#include "activereport.h"
#include "baritem.h"
#include "barmanager.h"
#include "dispatch.h"
#include "messageservice.h"
#include "modalrunner.h"
#include "quorviareg.h"
#include "registry.h"
#include "sampleoptions.h"
#include "scriptbindings.h"
#include "tarpreview.h"
#include "tqvmainform.h"
#include "tqvpreviewform.h"
#include "tqvregformdes.h"
#include "trainingdatabase.h"
#include "builtservers.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTreeView>
#include <QTest>

namespace {
// The first and last day of the half-year the statistics report covers.
QPair<QDate, QDate> reportedHalfYear()
{
    // Picks the half-year before the current one. From July to December it is January to June of
    // this year, and from January to June it is July to December of last year. For example, a day
    // in March gives the second half of the previous year.
    const QDate today = QDate::currentDate();
    if (today.month() > 6)
        return {QDate(today.year(), 1, 1), QDate(today.year(), 6, 30)};
    return {QDate(today.year() - 1, 7, 1), QDate(today.year() - 1, 12, 31)};
}

// Sends every mouse event to the source viewport, as QTest takes positions relative to the
// receiving widget. The target row's centre is therefore mapped through global coordinates from
// the target viewport into source-viewport coordinates.
void dragNode(QTreeView *from, const QModelIndex &source, QTreeView *to, const QModelIndex &target)
{
    QWidget *viewport = from->viewport();
    const QPoint start = from->visualRect(source).center();
    const QPoint over = viewport->mapFromGlobal(to->viewport()->mapToGlobal(to->visualRect(target).center()));
    QTest::mousePress(viewport, Qt::LeftButton, {}, start);
    // Moves first to a point near the target viewport's top-left corner and only then to the drop
    // point. This gives the source view movement away from the press point before the release.
    QTest::mouseMove(viewport, viewport->mapFromGlobal(to->viewport()->mapToGlobal(QPoint(2, 2))));
    QTest::mouseMove(viewport, over);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, over);
}

// Expands parent before reading so the view shows its children. It then returns the column-0 text
// of each child row, or an empty list when there are none.
QStringList childTexts(QTreeView *view, const QModelIndex &parent)
{
    view->expand(parent);
    QStringList texts;
    QAbstractItemModel *model = view->model();
    for (int row = 0; row < model->rowCount(parent); ++row)
        texts << model->index(row, 0, parent).data().toString();
    return texts;
}

// The trainees counted as enrolled under a title in the statistics report:
// its status totals follow the title, enrolled first.
int enrolledCount(const QStringList &texts, const QString &title)
{
    // Starts just after the first occurrence of title. A missing title gives indexOf -1, so i
    // starts at 0 and the i > 0 test ends the loop at once, returning -1. The first "Enrolled"
    // found is followed by its number, e.g. {"First aid","Enrolled","3"} with "First aid" gives 3.
    // The scan stops one short of the end because the count is read at i + 1.
    for (qsizetype i = texts.indexOf(title) + 1; i > 0 && i + 1 < texts.size(); ++i)
        if (texts.at(i) == QLatin1String("Enrolled"))
            return texts.at(i + 1).toInt();
    return -1;
}
} // namespace

class TestEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void registerByDragFromTheMainWindow();

private:
    // Holds the sample database for the whole run. QTemporaryDir removes it when the test object
    // is destroyed.
    QTemporaryDir m_dir;
    QString m_database;
};

void TestEndToEnd::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // the designs shipped with the program
    qputenv("QUORVIA_DESIGNS_DIR", QFile::encodeName(qEnvironmentVariable("QUORVIA_SOURCE_DIR") + QStringLiteral("/db/designs")));
    // Registers each library by name. A failure stops the test case and prints the error the call
    // filled in.
    for (const char *name : {"libQuorvReg.so", "libQuorvAReps.so", "libQuorvARV.so"}) {
        QString error;
        QVERIFY2(registerBuiltServer(QLatin1String(name), &error), qPrintable(error));
    }
    // Component classes and script bindings are registered here, before the test method creates
    // the main window.
    QuorviaReg::Register();
    ScriptBindings::registerAll();
    m_database = m_dir.filePath(QStringLiteral("TrainingDatabase.db"));
    QString error;
    // Builds a fresh sample file at m_database with default SampleOptions. The test opens it
    // through the main window and through a separate SQLite connection.
    QVERIFY2(TrainingDatabase::createSample(m_database, SampleOptions(), &error), qPrintable(error));
}

void TestEndToEnd::registerByDragFromTheMainWindow()
{
    // Any text recorded here fails the test after the drop, and all recorded texts are printed
    // joined by newlines.
    MessageRecorder messages;
    TqvMainForm main;
    main.resize(1200, 900);
    QVERIFY(main.UseEmbeddedDatabase(m_database));
    main.show();
    // The window must be exposed before visualRect and mouse positions mean anything on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&main));

    // Registration > Register By SubEvent
    main.item(QStringLiteral("mnuRegSubEvent"))->click();
    TqvRegFormDes *window = nullptr;
    // QTRY_VERIFY polls the event loop until the child named after the menu item exists and is
    // visible.
    QTRY_VERIFY((window = main.findChild<TqvRegFormDes *>(QStringLiteral("frmmnuRegSubEvent"))) && window->isVisible());
    // Maximises the window's parent so both trees have room and the chosen rows can be scrolled
    // into view.
    window->parentWidget()->showMaximized();
    auto *left = window->findChild<QTreeView *>(QStringLiteral("TreeView1"));
    auto *right = window->findChild<QTreeView *>(QStringLiteral("TreeView2"));
    QVERIFY(left && right);
    // Waits until both trees have top-level rows, because the search below reads them.
    QTRY_VERIFY(left->model()->rowCount() > 0 && right->model()->rowCount() > 0);

    // A second connection named "check" reads the same file, so stored rows are checked apart from
    // the window's own connection.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
    db.setDatabaseName(m_database);
    QVERIFY(db.open());
    // Binds values positionally in order and returns column 0 of the first row. A failed query or
    // an empty result gives an invalid QVariant, which callers treat as not found.
    const auto scalar = [&db](const QString &sql, const QVariantList &values = {}) {
        QSqlQuery q(db);
        q.prepare(sql);
        for (const QVariant &v : values)
            q.addBindValue(v);
        return q.exec() && q.next() ? q.value(0) : QVariant();
    };

    // A class on the right that the report covers, under a title of its own
    // and open for registration (the control refuses a finished or cancelled
    // class), and a trainee on the left who is not registered to it. Which
    // classes of the sample are open depends on the day the sample was made
    // for, so the test opens the first such class itself before it looks.
    QObject *regTree = nullptr;
    // The last child object exposing a FinishedCode property is taken as the registration tree
    // control. Its FinishedCode and CancelledCode are the statuses a class must not have when
    // dropped on.
    for (QObject *child : window->findChildren<QObject *>())
        if (child->metaObject()->indexOfProperty("FinishedCode") >= 0)
            regTree = child;
    QVERIFY(regTree);
    const QStringList refused{regTree->property("FinishedCode").toString(),
                              regTree->property("CancelledCode").toString()};
    const auto [first, last] = reportedHalfYear();
    // A class row reads like "Code: 17 Title: First aid", giving id 17 and title "First aid". Rows
    // that do not match are skipped.
    static const QRegularExpression classText(QStringLiteral("^Code: (\\d+) Title: (.*)$"));
    QModelIndex classIndex, traineeIndex;
    int eventId = 0, participant = 0;
    QString title;
    // The loop ends at the first class that qualifies and has a suitable trainee, because
    // classIndex then becomes valid.
    for (int row = 0; row < right->model()->rowCount() && !classIndex.isValid(); ++row) {
        const QModelIndex index = right->model()->index(row, 0);
        const auto m = classText.match(index.data().toString());
        if (!m.hasMatch())
            continue;
        const int id = m.captured(1).toInt();
        // Only sub-events starting inside the reported half-year qualify. A missing row gives an
        // invalid date and is skipped.
        const QDate start = scalar(QStringLiteral("SELECT StartDate FROM Event WHERE EventID = ? AND SubEventYN = 1"), {id}).toDate();
        // The title must also be unique among all events, so the report's figures under it belong
        // to this class alone.
        if (!start.isValid() || start < first || start > last
            || scalar(QStringLiteral("SELECT COUNT(*) FROM Event WHERE Title = ?"), {m.captured(2)}).toInt() != 1)
            continue;
        // A refused status is cleared to an empty string directly in the file, so the control
        // accepts the drop.
        if (refused.contains(scalar(QStringLiteral("SELECT Status FROM Event WHERE EventID = ?"), {id}).toString())) {
            QSqlQuery open(db);
            QVERIFY(open.exec(QStringLiteral("UPDATE Event SET Status = '' WHERE EventID = %1").arg(id)));
        }
        for (int lrow = 0; lrow < left->model()->rowCount(); ++lrow) {
            const QModelIndex person = left->model()->index(lrow, 0);
            // The trainee's tree text must match exactly one participant's "given family" name,
            // and that participant must not yet be registered to the class. The name is bound
            // twice, once per comparison.
            const QVariant number = scalar(
                QStringLiteral("SELECT ParticipantNumber FROM Participant WHERE GivenName || ' ' || FamilyName = ? "
                               "AND ParticipantNumber NOT IN (SELECT ParticipantNumber FROM Registration "
                               "WHERE EventID = ?) AND (SELECT COUNT(*) FROM Participant p2 WHERE "
                               "p2.GivenName || ' ' || p2.FamilyName = ?) = 1"),
                {person.data().toString(), id, person.data().toString()});
            if (number.isValid()) {
                classIndex = index;
                traineeIndex = person;
                eventId = id;
                participant = number.toInt();
                title = m.captured(2);
                break;
            }
        }
    }
    QVERIFY2(classIndex.isValid(), "no class of the reported half-year in the tree");
    // Rows outside the viewport have no usable visual rect, and dragNode computes its positions
    // from those rects.
    right->scrollTo(classIndex);
    left->scrollTo(traineeIndex);
    QVERIFY(right->visualRect(classIndex).isValid() && left->visualRect(traineeIndex).isValid());
    // Both counts are taken before the drop, so later checks expect each to grow by exactly one.
    const int before = scalar(QStringLiteral("SELECT COUNT(*) FROM Registration")).toInt();
    const int enrolledBefore = scalar(QStringLiteral("SELECT COUNT(*) FROM Registration r JOIN Event e ON "
                                                     "e.EventID = r.EventID WHERE e.Title = ? AND "
                                                     "r.RegistrationStatus = 'E'"),
                                      {title})
                                   .toInt();

    // The record view opens for the new row: status "E", a payment, OK.
    bool recordViewShown = false;
    // Runs when the record view opens modally during the drop. It replaces the status and payment
    // text, pressing Return after each, then clicks OK. A failing QVERIFY here returns only from
    // the lambda.
    ModalRunner::setHook([&](QDialog *dialog) {
        recordViewShown = true;
        auto *status = dialog->findChild<QLineEdit *>(QStringLiteral("RecordViewEdit_RegistrationStatus"));
        auto *payment = dialog->findChild<QLineEdit *>(QStringLiteral("RecordViewEdit_PaymentAmount"));
        QVERIFY(status && payment);
        status->selectAll();
        QTest::keyClicks(status, QStringLiteral("E"));
        QTest::keyClick(status, Qt::Key_Return);
        payment->selectAll();
        QTest::keyClicks(payment, QStringLiteral("125.5"));
        QTest::keyClick(payment, Qt::Key_Return);
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    dragNode(left, traineeIndex, right, classIndex);
    // Clears the hook so no later dialog runs this lambda, whose captured locals die with this
    // method.
    ModalRunner::setHook({});
    QVERIFY(recordViewShown);
    QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join(QLatin1Char('\n'))));

    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM Registration")).toInt(), before + 1);
    QSqlQuery row(db);
    // The values joined into the SQL are integers taken from the database by the search above.
    QVERIFY(row.exec(QStringLiteral("SELECT RegistrationStatus, PaymentAmount, DateLastUpdated FROM Registration "
                                    "WHERE ParticipantNumber = %1 AND EventID = %2")
                         .arg(participant)
                         .arg(eventId)));
    QVERIFY(row.next());
    QCOMPARE(row.value(0).toString(), QStringLiteral("E"));
    QCOMPARE(row.value(1).toDouble(), 125.5);
    // DateLastUpdated is read as ISO text and must lie within five minutes of now, on either side.
    const QDateTime stamp = QDateTime::fromString(row.value(2).toString(), Qt::ISODate);
    QVERIFY2(stamp.isValid() && qAbs(stamp.secsTo(QDateTime::currentDateTime())) < 300, qPrintable(row.value(2).toString()));

    // Both trees show it: the class under the trainee, the trainee under the class.
    QTRY_VERIFY(childTexts(left, left->model()->index(traineeIndex.row(), 0)).join(QLatin1Char('|')).contains(title));
    const QString person = left->model()->index(traineeIndex.row(), 0).data().toString();
    // Checks the opposite direction: the trainee's display name must appear under the class.
    QTRY_VERIFY(childTexts(right, right->model()->index(classIndex.row(), 0)).join(QLatin1Char('|')).contains(person));

    // Reports > Registration Status Report counts it.
    BarItem *report = nullptr;
    // Finds the report by its caption; if several items share it, the last one is used.
    for (BarItem *item : main.barManager()->items())
        if (item->caption() == QLatin1String("Registration Status Report"))
            report = item;
    QVERIFY(report);
    report->click();
    TqvPreviewForm *preview = nullptr;
    // Polls until the preview form exists as a child of the main window.
    QTRY_VERIFY((preview = main.findChild<TqvPreviewForm *>()) != nullptr);
    QObject *control = preview->preview()->control();
    QVERIFY(control);
    QObject *viewer = nullptr;
    // The viewer is the last descendant of the preview control that inherits ReportViewer.
    for (QObject *child : control->findChildren<QObject *>())
        if (child->inherits("ReportViewer"))
            viewer = child;
    QVERIFY(viewer);
    QObject *source = nullptr;
    // Polls until ReportSource holds an object.
    QTRY_VERIFY((source = viewer->property("ReportSource").value<QObject *>()) != nullptr);
    QVERIFY(source->inherits("ActiveReport"));
    // The static_cast follows the inherits check above.
    auto *printed = static_cast<ActiveReport *>(source);
    QStringList texts;
    // All pages' texts go into one list in page order, so enrolledCount also works when a title
    // and its figures fall on different pages.
    for (int page = 0; page < printed->pageCount(); ++page)
        texts << printed->pageTexts(page);
    // The report must show one more enrolled trainee under the title than the database held before
    // the drop.
    QCOMPARE(enrolledCount(texts, title), enrolledBefore + 1);
    db.close();
}

QTEST_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
