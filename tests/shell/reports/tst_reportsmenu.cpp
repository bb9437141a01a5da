// The Reports menu and the preview windows against a registered stand-in
// server holding the report list object and a viewer control.
#include "adoconnection.h"
#include "baritem.h"
#include "barmanager.h"
#include "comerror.h"
#include "dispatch.h"
#include "exceptionhandler.h"
#include "messageservice.h"
#include "objectbroker.h"
#include "registry.h"
#include "tarpreview.h"
#include "protect.h"
#include "tqvmainform.h"
#include "tqvpreviewform.h"
#include "trainingdatabase.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Lists a widget's actions as the user sees them: every separator becomes "-" whether it is
// visible or not, and hidden actions are left out.
QStringList visibleTexts(QWidget *widget)
{
    QStringList texts;
    const QList<QAction *> actions = widget->actions();
    for (QAction *action : actions) {
        if (action->isSeparator())
            texts << QStringLiteral("-");
        else if (action->isVisible())
            texts << action->text();
    }
    return texts;
}

// Finds the first bar item in the Reports category whose caption matches exactly, e.g. "Payment
// Status" for the report Payment_Status; gives nullptr when none does.
BarItem *reportItem(TqvMainForm &form, const QString &caption)
{
    const QList<BarItem *> items = form.barManager()->itemsOfCategory(QStringLiteral("Reports"));
    for (BarItem *barItem : items) {
        if (barItem->caption() == caption)
            return barItem;
    }
    return nullptr;
}

// Keeps only the main window's child windows that are preview forms, in the order mdiChildren
// gives them.
QList<TqvPreviewForm *> previews(TqvMainForm &form)
{
    QList<TqvPreviewForm *> found;
    const QList<QWidget *> children = form.mdiChildren();
    for (QWidget *child : children) {
        if (auto *preview = qobject_cast<TqvPreviewForm *>(child))
            found << preview;
    }
    return found;
}
} // namespace

class TestReportsMenu : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void menuListsReports_data();
    void menuListsReports();
    void previewReceivesPropertiesInOrder();
    void previewGetsThePasswordProtected();
    void secondClickRaisesTheWindow();
    void failedReportStaysAndIsFound();
    void databaseThatCannotOpenIsNamed_data();
    void databaseThatCannotOpenIsNamed();
    void closedPreviewIsFreed();
    void listObjectMissing();
    void viewerControlMissing();

private:
    // Lives for the whole test case, so the log file a test writes there still exists when the
    // test checks it.
    QTemporaryDir m_dir;
};

void TestReportsMenu::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("Quorvia"));
}

void TestReportsMenu::init()
{
    ComError error;
    QVERIFY2(ObjectBroker::registerServer(QStringLiteral(FAKE_REPORTS_LIBRARY), &error),
             qPrintable(error.description));
    qputenv("QUORVIA_FAKE_REPS", "Budget_Area_Report Payment_Status Learner_Hours_Report");
}

// Runs after every test and unsets the names, so the fake falls back to its single default name.
void TestReportsMenu::cleanup()
{
    ObjectBroker::unregisterServer(QStringLiteral(FAKE_REPORTS_LIBRARY));
    qunsetenv("QUORVIA_FAKE_REPS");
}

void TestReportsMenu::menuListsReports_data()
{
    QTest::addColumn<QByteArray>("reps");
    QTest::addColumn<QStringList>("menu");
    // Underscores show as blanks in the menu, and the reports come after the Report Explorer entry
    // and a separator.
    QTest::newRow("blank separated")
        << QByteArray("Budget_Area_Report Payment_Status Learner_Hours_Report")
        << QStringList{"Report Explorer", "-", "Budget Area Report", "Payment Status", "Learner Hours Report"};
    // Commas also separate names, and the trailing one adds no empty entry.
    QTest::newRow("comma separated, trailing separator")
        << QByteArray("Budget_Area_Report,Payment_Status,")
        << QStringList{"Report Explorer", "-", "Budget Area Report", "Payment Status"};
    // With no reports there is no separator either.
    QTest::newRow("empty list") << QByteArray("") << QStringList{"Report Explorer"};
}

void TestReportsMenu::menuListsReports()
{
    QFETCH(QByteArray, reps);
    QFETCH(QStringList, menu);
    // Set before the form is built, and it overrides the names set in init.
    qputenv("QUORVIA_FAKE_REPS", reps);
    MessageRecorder recorder;
    TqvMainForm form;
    QCOMPARE(visibleTexts(form.barManager()->menu(QStringLiteral("mnuReports"))), menu);

    // Reset of the bar layout, after the user took a link off: the reports stay.
    form.barManager()->removeLink(QStringLiteral("mnuReports"), 0);
    // The layout reset must bring back the report entries as well, after the link at index 0 was
    // taken off.
    form.barManager()->resetLayout();
    QCOMPARE(visibleTexts(form.barManager()->menu(QStringLiteral("mnuReports"))), menu);
    // No message of any kind was shown along the way.
    QVERIFY(recorder.messages().isEmpty());
}

void TestReportsMenu::previewReceivesPropertiesInOrder()
{
    MessageRecorder recorder;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("TrainingDatabase.db"));
    // A real SQLite file, so that the shared connection names a database that opens.
    QVERIFY(TrainingDatabase::create(file));
    TqvMainForm form;
    form.show();
    form.ADOConnection()->setConnectionString(QStringLiteral("Provider=SQLite;Data Source=") + file);
    BarItem *command = reportItem(form, QStringLiteral("Payment Status"));
    QVERIFY(command);
    command->click();

    const QList<TqvPreviewForm *> open = previews(form);
    QCOMPARE(open.size(), 1);
    QObject *control = open.at(0)->preview()->control();
    QVERIFY(control);
    // The control gets its connection, provider and name before ReportLoaded; the fake builds its
    // caption from the name at load time.
    QCOMPARE(Dispatch::get(control, QStringLiteral("SetOrder")).toStringList(),
             QStringList({"ConnectionString", "Provider", "ReportName", "ReportLoaded"}));
    QCOMPARE(open.at(0)->preview()->connectionString(), form.ADOConnection()->connectionString());
    QCOMPARE(open.at(0)->preview()->reportName(), QStringLiteral("Payment_Status"));
    QVERIFY(open.at(0)->preview()->reportLoaded());
    // The window takes its title from the caption the control reports after loading.
    QCOMPARE(open.at(0)->windowTitle(), open.at(0)->preview()->reportCaption());
    QCOMPARE(open.at(0)->windowTitle(), QStringLiteral("Caption of Payment_Status"));
    QVERIFY(recorder.messages().isEmpty());
}

// The viewer control stores its connection text: it never gets the
// password in the clear.
void TestReportsMenu::previewGetsThePasswordProtected()
{
    MessageRecorder recorder;
    TqvMainForm form;
    form.show();
    // The password in this text must not reach the control as written.
    const QString text = QStringLiteral("Provider=PostgreSQL;Host=db;User ID=anna;Password=s3cret;Database=t");
    form.ADOConnection()->setConnectionString(text);
    reportItem(form, QStringLiteral("Payment Status"))->click();
    QCOMPARE(previews(form).size(), 1);
    const QString handed = previews(form).at(0)->preview()->connectionString();
    QVERIFY(!handed.contains(QLatin1String("s3cret")));
    // The control gets a marked, protected form of the text, which
    // Protect::connectionStringFromStore turns back into exactly the text that was set.
    QVERIFY(handed.contains(QLatin1String(Protect::Marker)));
    QCOMPARE(Protect::connectionStringFromStore(handed), text);
    QVERIFY(recorder.messages().isEmpty());

    // A key that cannot be used: the control gets no password, and the user is told why.
    form.mnuCloseAllClick();
    // All windows were closed first, so this click opens a new preview. Letting others read the
    // key file makes the key unusable, and the permissions are put back right after the click so
    // later tests find the key usable.
    QVERIFY(QFile::setPermissions(Protect::keyFilePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    reportItem(form, QStringLiteral("Payment Status"))->click();
    QVERIFY(QFile::setPermissions(Protect::keyFilePath(), QFile::ReadOwner | QFile::WriteOwner));
    // QTRY_COMPARE keeps handling events until the count matches or it times out.
    QTRY_COMPARE(previews(form).size(), 1);
    // Only the Password part is dropped; the other parts keep their order.
    QCOMPARE(previews(form).at(0)->preview()->connectionString(),
             QStringLiteral("Provider=PostgreSQL;Host=db;User ID=anna;Database=t"));
    QCOMPARE(recorder.messages().size(), 1);
    QVERIFY(recorder.texts().at(0).contains(QLatin1String("could not be protected")));
    // The single message gives the reason and the permission the key file needs.
    QVERIFY(recorder.texts().at(0).contains(QLatin1String("0600")));
}

void TestReportsMenu::secondClickRaisesTheWindow()
{
    MessageRecorder recorder;
    TqvMainForm form;
    form.show();
    BarItem *budget = reportItem(form, QStringLiteral("Budget Area Report"));
    BarItem *hours = reportItem(form, QStringLiteral("Learner Hours Report"));
    budget->click();
    hours->click();
    QCOMPARE(previews(form).size(), 2);
    auto *budgetWindow = qobject_cast<QMdiSubWindow *>(previews(form).at(0)->parentWidget());
    QVERIFY(budgetWindow);
    // Minimized so that the next check shows a second click restores the window.
    budgetWindow->showMinimized();

    budget->click();
    // A second click on the same report opens no new window; it restores and activates the one
    // already open.
    QCOMPARE(previews(form).size(), 2);
    QVERIFY(!budgetWindow->isMinimized());
    QCOMPARE(form.mdiArea()->activeSubWindow(), budgetWindow);
}

void TestReportsMenu::databaseThatCannotOpenIsNamed_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::addColumn<QString>("reason");
    QTest::newRow("a file that is not a database") << QByteArray("These are notes, not a database.\n")
                                                   << QStringLiteral("is not a readable database");
    QTest::newRow("no such file") << QByteArray() << QStringLiteral("Could not find file");
}

// The shared connection names a database file that cannot be opened: a
// report says why, and opens no preview that could only fail.
void TestReportsMenu::databaseThatCannotOpenIsNamed()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    MessageRecorder recorder;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Notes.db"));
    if (!content.isEmpty()) {
        QFile notes(file);
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write(content);
    }
    TqvMainForm form;
    form.show();
    form.ADOConnection()->setConnectionString(QStringLiteral("Provider=SQLite;Data Source=") + file);
    BarItem *report = reportItem(form, QStringLiteral("Payment Status"));
    QVERIFY(report);
    report->click();
    QCOMPARE(recorder.messages().size(), 1);
    const QString text = recorder.messages().at(0).text;
    // The message starts with a fixed first line ended by a carriage return, then gives the reason
    // and the path of the file.
    QVERIFY2(text.startsWith(QStringLiteral("The database could not be opened.\r")), qPrintable(text));
    QVERIFY2(text.contains(reason), qPrintable(text));
    QVERIFY2(text.contains(file), qPrintable(text));
    QCOMPARE(recorder.messages().at(0).icon, MessageService::Exclamation);
    // No preview is opened for a database that cannot be opened.
    QCOMPARE(previews(form).size(), 0);
}

void TestReportsMenu::failedReportStaysAndIsFound()
{
    // The fake refuses to load the name Broken.
    qputenv("QUORVIA_FAKE_REPS", "Broken Payment_Status");
    MessageRecorder recorder;
    TqvMainForm form;
    form.show();
    BarItem *broken = reportItem(form, QStringLiteral("Broken"));
    QVERIFY(broken);
    broken->click();
    QCOMPARE(previews(form).size(), 1);
    // A failed load still leaves a window, with an empty title because the caption is empty.
    QCOMPARE(previews(form).at(0)->windowTitle(), QString());
    QVERIFY(!previews(form).at(0)->preview()->reportLoaded());
    // The second click finds the failed window again instead of opening another.
    broken->click();
    QCOMPARE(previews(form).size(), 1);
}

void TestReportsMenu::closedPreviewIsFreed()
{
    MessageRecorder recorder;
    TqvMainForm form;
    form.show();
    BarItem *budget = reportItem(form, QStringLiteral("Budget Area Report"));
    budget->click();
    // Two clicks still make one window, so there is exactly one frame to close.
    budget->click();
    QPointer<TqvPreviewForm> preview = previews(form).value(0);
    QVERIFY(preview);
    QPointer<QWidget> frame = preview->parentWidget();
    // Closing the frame must delete both the frame and the form inside it, leaving no child
    // window.
    frame->close();
    QTRY_VERIFY(preview.isNull());
    QTRY_VERIFY(frame.isNull());
    QCOMPARE(form.MDIChildCount(), 0);

    // Opened again after closing, the command makes a new window.
    budget->click();
    QCOMPARE(previews(form).size(), 1);
    // A form released on its own takes its frame along.
    frame = previews(form).at(0)->parentWidget();
    // Deleting the form itself, not its frame, must also remove the frame.
    delete previews(form).at(0);
    QTRY_VERIFY(frame.isNull());
    QCOMPARE(form.MDIChildCount(), 0);
}

void TestReportsMenu::listObjectMissing()
{
    // The type library is registered but the list object cannot be created.
    QVERIFY(Registry::instance().deleteKey(Hive::ClassesRoot,
                                           QStringLiteral("CLSID\\{88EADB90-6492-11D4-BFB9-000000000000}")));
    MessageRecorder recorder;
    TqvMainForm form;
    // With the list object's class key gone, building the form shows one warning, and the menu
    // keeps only Report Explorer, without a separator.
    QCOMPARE(visibleTexts(form.barManager()->menu(QStringLiteral("mnuReports"))),
             QStringList(QStringLiteral("Report Explorer")));
    QCOMPARE(recorder.messages().size(), 1);
    QCOMPARE(recorder.messages().at(0).icon, MessageService::Exclamation);
    QVERIFY(!recorder.messages().at(0).text.isEmpty());
}

void TestReportsMenu::viewerControlMissing()
{
    // Only the viewer's class key is deleted, so the report names can still be read and the menu
    // is filled, but no preview can be made.
    QVERIFY(Registry::instance().deleteKey(Hive::ClassesRoot,
                                           QStringLiteral("CLSID\\{5FAF8215-70BF-11D4-BFDD-000000000000}")));
    MessageRecorder recorder;
    TqvMainForm form;
    // The log goes to the test's folder so that its creation can be checked.
    form.exceptionHandler()->log().setPath(m_dir.filePath(QStringLiteral("viewer.LOG")));
    form.show();
    const QList<QAction *> actions = form.barManager()->linkActions(QStringLiteral("mnuReports"));
    // Four links are expected from the three report names set in init.
    QCOMPARE(actions.size(), 4);
    actions.at(1)->trigger();
    // Triggering a report leaves no window behind; it shows one message and writes the failure to
    // the log.
    QCOMPARE(form.MDIChildCount(), 0);
    QCOMPARE(recorder.messages().size(), 1);
    QVERIFY(QFile::exists(m_dir.filePath(QStringLiteral("viewer.LOG"))));
}

QTEST_MAIN(TestReportsMenu)
#include "tst_reportsmenu.moc"
