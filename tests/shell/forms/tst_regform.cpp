/*
 * Qt Test suite that checks how a registration window (TqvRegFormDes) answers requests from its
 * registration tree control. Each test calls the control's event slots directly and checks the
 * outcome: the locate dialog for find requests, the record view for edits and new registrations,
 * DateLastUpdated stamps, and tables closed afterwards. One RegCtlFixture database is built in
 * initTestCase. cleanup clears the stamps and deletes added rows, so every test starts from the
 * same registrations. Hooks on ModalRunner and on the record-view dialog answer each modal dialog,
 * and MessageRecorder captures every message the user would see. Later tests cover design-mode
 * limits, designs stored in the registry, placement as an MDI child of the main window, and
 * closing.
 */
#include "baritem.h"
#include "datafield.h"
#include "designcore.h"
#include "designstream.h"
#include "exceptionhandler.h"
#include "formdesigner.h"
#include "logindialog.h"
#include "messageservice.h"
#include "modalrunner.h"
#include "quorviareg.h"
#include "quorvmdimain.h"
#include "qvexception.h"
#include "regctlfixture.h"
#include "registry.h"
#include "scriptengine.h"
#include "tadoquery.h"
#include "tadotable.h"
#include "tdatasource.h"
#include "tqvmainform.h"
#include "tqvregformdes.h"
#include "taxregistrationtree.h"
#include "twwdbnavigator.h"
#include "twwlocatedialog.h"
#include "builtservers.h"

#include <QAbstractItemView>
#include <QDesignerFormEditorInterface>
#include <QDesignerFormWindowCursorInterface>
#include <QDesignerFormWindowInterface>
#include <QDesignerPropertySheetExtension>
#include <QExtensionManager>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <memory>

// The registration window's answers to the registration tree control's
// requests, raised as the control raises them, over a small training database.
class TestRegForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void findRequest_data();
    void findRequest();
    void editTable_data();
    void editTable();
    void editTableFailingPost();
    void editTableStampsOnlyTheRowOpened_data();
    void editTableStampsOnlyTheRowOpened();
    void editTableDeletedInTheRecordView();
    void createRegistration_data();
    void createRegistration();
    void createRegistrationNotLocated();
    void createRegistrationOwnEditorFails();
    void createRegistrationInTheRecordView_data();
    void createRegistrationInTheRecordView();
    void currentRegistrationId();
    void unconnectedControl();
    void openedFromTheCommand_data();
    void openedFromTheCommand();
    void designLimits_data();
    void designLimits();
    void designLoad();
    void designKeepsTheControlsSettings();
    void inspectorOffersWhatTheDesignKeeps();
    void designedInPlace();
    void closedWhileDesigningStoresTheDesign();
    void centredOnTheMainWindow_data();
    void centredOnTheMainWindow();
    void moreWindowsAreCascaded();
    void exitCloses();
    void closingWithdrawsFromOtherScripts();

private:
    // Builds a window that is neither shown nor parented and is owned by the caller. Its control
    // gets the fixture's connection string and the given registration type but is not connected,
    // which unconnectedControl confirms.
    std::unique_ptr<TqvRegFormDes> openForm(int regType);
    // What the record view saw each time it was shown.
    struct Shown
    {
        // The window's CurrentRegistrationID at the moment the view opened. It is -2 when the data
        // source's parent is not a TqvRegFormDes.
        qint32 currentId;
        // Value of the data set's first field. It is a null QVariant when there is no data set or
        // it has no fields.
        QVariant firstField;
        // Flag the window passed to the record-view hook with the data source.
        bool registration;
        QStringList captions; // of the row's fields, as the record view shows them
    };
    // Replaces the window's record view with a lambda. The lambda appends a Shown, runs edit (if
    // given) while the row is open, and returns accept as the dialog's result. cleanup removes the
    // replacement.
    void installRecordView(bool accept, const std::function<void(TDataSource *)> &edit = {});
    // Reads through a separate "check" connection, so it sees what was actually written. It
    // returns the string "no row" when the query fails or finds nothing, so a deleted row is told
    // apart from a row with a null stamp.
    QVariant stampOf(int registrationId);
    // Returns -1 when no registration joins that participant to that event, or when the query
    // fails.
    int registrationIdOf(int participant, int event);
    // Runs one statement on the fixture. On failure it logs the fixture's error text as a warning
    // and returns false.
    bool exec(const QString &statement);

    // Lives for the whole run, so rows persist between tests. cleanup is what puts the data back.
    RegCtlFixture m_fixture;
    // Cleared in init, so each test sees only the views its own requests opened.
    QList<Shown> m_shown;
    // Recreated in init and reset in cleanup, so message counts and texts belong to one test only.
    std::unique_ptr<MessageRecorder> m_recorder;
};

// Calls the named slot synchronously on the control. found goes by reference through Q_ARG(qint16
// &), so the slot's answer lands in the caller's variable.
static void raiseFind(QObject *control, const char *event, const QString &sql, qint16 *found)
{
    QVERIFY(QMetaObject::invokeMethod(control, event, Qt::DirectConnection, Q_ARG(QString, sql),
                                      Q_ARG(qint16 &, *found)));
}

// Raises EditTableEvent directly. The window's whole handling, including any record view, finishes
// before this returns.
static void raiseEditTable(QObject *control, const QString &table, qint16 recordNo)
{
    QVERIFY(QMetaObject::invokeMethod(control, "EditTableEvent", Qt::DirectConnection, Q_ARG(QString, table),
                                      Q_ARG(qint16, recordNo)));
}

// Raises CreateRegistrationEvent for a participant and event pair, synchronously like the other
// helpers.
static void raiseCreateRegistration(QObject *control, qint16 participant, qint16 event)
{
    QVERIFY(QMetaObject::invokeMethod(control, "CreateRegistrationEvent", Qt::DirectConnection,
                                      Q_ARG(qint16, participant), Q_ARG(qint16, event)));
}

// Steps run in order: register the program's components with the designer, register the built
// server library, then build the fixture database and the Numbers table.
void TestRegForm::initTestCase()
{
    // As at the program's start: the designer knows the program's components.
    QuorviaReg::Register();
    QString registerError;
    // registerError is filled only on failure and becomes the failure message.
    QVERIFY2(registerBuiltServer(QStringLiteral("libQuorvReg.so"), &registerError), qPrintable(registerError));
    QString failure;
    // create builds the training database. Its error text goes into failure, which the next exec
    // reuses.
    QVERIFY2(m_fixture.create(&failure), qPrintable(failure));
    // More rows than a 16-bit position can number.
    QVERIFY2(m_fixture.exec({QStringLiteral("CREATE TABLE Numbers (N INTEGER)"),
                             QStringLiteral("WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < 70000) "
                                            "INSERT INTO Numbers (N) SELECT n FROM c")},
                            &failure),
             qPrintable(failure));
}

// A fresh recorder for each test, so messages() never holds anything left over from an earlier
// test.
void TestRegForm::init()
{
    m_shown.clear();
    m_recorder = std::make_unique<MessageRecorder>();
}

void TestRegForm::cleanup()
{
    // Hooks are cleared first, so nothing during the database reset below can open a dialog
    // through a stale lambda that still captures another test's locals.
    TqvRegFormDes::setRecordViewDialog({});
    ModalRunner::setHook({});
    m_recorder.reset();
    QString error;
    // Stamps are nulled everywhere and rows with RegistrationID above 106 are deleted. The tests
    // that insert rows check that their ids exceed 106, so only those rows are removed.
    QVERIFY2(m_fixture.exec({QStringLiteral("UPDATE Registration SET DateLastUpdated = NULL"),
                             QStringLiteral("DELETE FROM Registration WHERE RegistrationID > 106")},
                            &error),
             qPrintable(error));
}

std::unique_ptr<TqvRegFormDes> TestRegForm::openForm(int regType)
{
    auto form = std::make_unique<TqvRegFormDes>();
    // Every window built here carries the name frmmnuRegSubEvent, which designLimits relies on
    // when it looks up the window component.
    form->setObjectName(QStringLiteral("frmmnuRegSubEvent"));
    form->RegTree()->setConnectionString(m_fixture.connectionString());
    form->RegTree()->setRegistrationType(regType);
    return form;
}

void TestRegForm::installRecordView(bool accept, const std::function<void(TDataSource *)> &edit)
{
    // The lambda captures accept and edit by value, so it stays valid after installRecordView
    // returns. It captures this in order to append to m_shown.
    TqvRegFormDes::setRecordViewDialog([this, accept, edit](TDataSource *source, bool registration) {
        // The data source's parent is expected to be the window. When the cast fails, currentId
        // records -2.
        auto *form = qobject_cast<TqvRegFormDes *>(source->parent());
        AdoDataSet *dataSet = source->dataSet();
        QStringList captions;
        // Captions come from each field's displayLabel. This lets editTable check that the view
        // shows labels, not database column names.
        if (dataSet)
            for (const DataField *field : dataSet->fields())
                captions << field->displayLabel();
        m_shown.append({form ? form->CurrentRegistrationID() : -2,
                        dataSet && dataSet->field(0) ? dataSet->fieldValue(dataSet->field(0)) : QVariant(),
                        registration, captions});
        // edit runs while the row is open in the view, before the lambda returns its result, so
        // its changes happen as if the user made them.
        if (edit)
            edit(source);
        return accept;
    });
}

QVariant TestRegForm::stampOf(int registrationId)
{
    // A named "check" connection apart from the window's own, so reads here do not disturb the
    // window's tables.
    QSqlQuery q(m_fixture.database().qtConnection(QStringLiteral("check")));
    q.prepare(QStringLiteral("SELECT DateLastUpdated FROM Registration WHERE RegistrationID = ?"));
    q.addBindValue(registrationId);
    // The string result is deliberate: compared with QVariant("no row"), it proves a row was
    // deleted.
    if (!q.exec() || !q.next())
        return QStringLiteral("no row");
    return q.value(0);
}

int TestRegForm::registrationIdOf(int participant, int event)
{
    QSqlQuery q(m_fixture.database().qtConnection(QStringLiteral("check")));
    q.prepare(QStringLiteral("SELECT RegistrationID FROM Registration WHERE ParticipantNumber = ? AND EventID = ?"));
    q.addBindValue(participant);
    q.addBindValue(event);
    // Only the first matching row is read, and -1 means none was found.
    return q.exec() && q.next() ? q.value(0).toInt() : -1;
}

bool TestRegForm::exec(const QString &statement)
{
    QString error;
    // The statement is wrapped in a one-element list because the fixture's exec takes several
    // statements.
    if (!m_fixture.exec({statement}, &error)) {
        qWarning("%s", qPrintable(error));
        return false;
    }
    return true;
}

// The search SQL runs on the window's own connection; the locate dialog
// picks the row; foundRecord changes only when the user found a row and
// accepted. Nothing of the search stays open afterwards.
void TestRegForm::findRequest_data()
{
    // event is the slot name to invoke, so one test covers both the left and the right tree's find
    // requests.
    QTest::addColumn<QByteArray>("event");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("accept");
    // expected is what found must hold afterwards. -1 means the slot left it as the test set it.
    QTest::addColumn<int>("expected");
    // dialogShown says whether the locate dialog should have opened at all.
    QTest::addColumn<bool>("dialogShown");
    const QString people = QStringLiteral("SELECT [ParticipantNumber],[FamilyName],[GivenName] FROM [Participant] ORDER BY [ParticipantNumber]");
    const QString classes = QStringLiteral("SELECT [EventID],[Title] FROM [Event] WHERE [SubEventYN] = True Order by [EventID]");
    // The search value is typed as lower-case "evan", and the row with participant 6 is still
    // expected to be located in the left tree.
    QTest::newRow("left, found") << QByteArray("Tree1FindEvent") << people << "Family Name" << "evan" << true << 6 << true;
    QTest::newRow("right, found") << QByteArray("Tree2FindEvent") << classes << "Title" << "Word" << true << 2 << true;
    // The dialog opens but is rejected, so found keeps its starting -1.
    QTest::newRow("cancelled") << QByteArray("Tree1FindEvent") << people << "Family Name" << "Evans" << false << -1 << true;
    // Row 70000 would reach the control as position 4464, another node.
    QTest::newRow("beyond 16 bits") << QByteArray("Tree1FindEvent") << "SELECT [N] FROM [Numbers] ORDER BY [N]" << "N"
                                    << "70000" << true << -1 << true;
    // 32767 is the largest qint16, so the last row that still fits is reported with its position
    // unchanged.
    QTest::newRow("last 16-bit row") << QByteArray("Tree1FindEvent") << "SELECT [N] FROM [Numbers] ORDER BY [N]" << "N"
                                     << "32767" << true << 32767 << true;
    // SQL that cannot run gives no dialog, no message and no answer. The recorder is still
    // asserted empty.
    QTest::newRow("failing SQL") << QByteArray("Tree1FindEvent") << "SELECT [Nothing] FROM [NoSuchTable]" << "" << ""
                                 << true << -1 << false;
}

void TestRegForm::findRequest()
{
    QFETCH(QByteArray, event);
    QFETCH(QString, sql);
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(bool, accept);
    QFETCH(int, expected);
    QFETCH(bool, dialogShown);
    // The type does not matter for find requests, so 0 is used.
    std::unique_ptr<TqvRegFormDes> form = openForm(0);
    QString caption;
    bool shown = false;
    // The hook runs in place of the dialog's modal loop. It records that it ran and the caption,
    // then either rejects or acts as the user would.
    ModalRunner::setHook([&](QDialog *dialog) {
        shown = true;
        caption = dialog->windowTitle();
        if (!accept) {
            dialog->reject();
            return;
        }
        // The value is typed first, then the field is picked by its exact list text, then
        // FirstButton searches from the top.
        dialog->findChild<QLineEdit *>(QStringLiteral("SearchValue"))->setText(value);
        auto *fields = dialog->findChild<QListWidget *>(QStringLiteral("FieldsList"));
        const QList<QListWidgetItem *> items = fields->findItems(field, Qt::MatchExactly);
        // An empty match means the field name in the data row is not among the dialog's field
        // list.
        QVERIFY(!items.isEmpty());
        fields->setCurrentItem(items.first());
        dialog->findChild<QPushButton *>(QStringLiteral("FirstButton"))->click();
    });
    // found starts at -1, so any row where the window must not answer compares against -1.
    qint16 found = -1;
    raiseFind(form->RegTree()->ControlInterface(), event.constData(), sql, &found);
    QCOMPARE(int(found), expected);
    QCOMPARE(shown, dialogShown);
    if (shown)
        QCOMPARE(caption, QStringLiteral("Locate Field Value"));
    // On failure the recorded texts are joined with '|' and printed, showing what the window said.
    QVERIFY2(m_recorder->messages().isEmpty(), qPrintable(m_recorder->texts().join(QLatin1Char('|'))));
    // The find query must be closed and its SQL text cleared after every outcome, including failed
    // SQL.
    QVERIFY(!form->FFindQuery()->isActive());
    QVERIFY(form->FFindQuery()->sqlText().isEmpty());
    // The shared registration data source must also be detached, so the next request starts clean.
    QCOMPARE(form->FRegSource()->dataSet(), nullptr);
}

// Editing a registration row: the record view shows the row found by its
// first field, and the row is posted with the stamp whatever the dialog did.
void TestRegForm::editTable_data()
{
    // regType selects how the window treats edits. Types 0 and 1 open the record view; type 2 does
    // not.
    QTest::addColumn<int>("regType");
    QTest::addColumn<int>("recordNo");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<bool>("edited");
    QTest::newRow("type 0, accepted") << 0 << 103 << true << true;
    // Cancelling the view still counts as edited, because the row is posted with the stamp
    // whatever the dialog returned.
    QTest::newRow("type 1, cancelled") << 1 << 106 << false << true;
    QTest::newRow("type 2") << 2 << 103 << true << false;
    // 999 matches no registration, so nothing is shown or stamped and the current id stays -1.
    QTest::newRow("no such row") << 0 << 999 << true << false;
}

void TestRegForm::editTable()
{
    QFETCH(int, regType);
    QFETCH(int, recordNo);
    QFETCH(bool, accept);
    QFETCH(bool, edited);
    std::unique_ptr<TqvRegFormDes> form = openForm(regType);
    installRecordView(accept);
    // One second before the request. Together with one second after, this brackets when the stamp
    // may have been written.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    raiseEditTable(form->RegTree()->ControlInterface(), QStringLiteral("Registration"), qint16(recordNo));

    QVERIFY2(m_recorder->messages().isEmpty(), qPrintable(m_recorder->texts().join(QLatin1Char('|'))));
    // A request that is not handled leaves every fixture registration unstamped, not only the
    // requested one.
    if (!edited) {
        QVERIFY(m_shown.isEmpty());
        QCOMPARE(form->CurrentRegistrationID(), -1);
        for (const RegCtlFixture::Registration &r : RegCtlFixture::registrations())
            QVERIFY(stampOf(r.key).isNull());
    } else {
        QCOMPARE(m_shown.size(), 1);
        // Both the window's current id during the view and the row's first field must equal the
        // requested record number.
        QCOMPARE(m_shown.first().currentId, recordNo);
        QCOMPARE(m_shown.first().firstField.toInt(), recordNo);
        QVERIFY(m_shown.first().registration);
        // The row's columns under captions, not under their names in the database.
        const QStringList &captions = m_shown.first().captions;
        QVERIFY2(captions.contains(QStringLiteral("Registration ID")) && captions.contains(QStringLiteral("Date Last Updated")),
                 qPrintable(captions.join(QLatin1Char('|'))));
        QVERIFY(!captions.contains(QStringLiteral("RegistrationID")));
        QCOMPARE(form->CurrentRegistrationID(), recordNo);
        const QDateTime stamp = stampOf(recordNo).toDateTime();
        // The stamp must fall inside the bracket. Its text is printed on failure.
        QVERIFY2(stamp >= before && stamp <= QDateTime::currentDateTime().addSecs(1), qPrintable(stamp.toString()));
        // Only the edited row carries a stamp. Every other fixture registration must still be
        // null.
        for (const RegCtlFixture::Registration &r : RegCtlFixture::registrations())
            if (r.key != recordNo)
                QVERIFY(stampOf(r.key).isNull());
    }
    // Afterwards the registration table is closed and its table name cleared, so the next request
    // has to reopen it.
    QVERIFY(!form->FRegTable()->isActive());
    QVERIFY(form->FRegTable()->tableName().isEmpty());
    QCOMPARE(form->FRegSource()->dataSet(), nullptr);
}

// A post the database refuses reaches the application-wide handler; the
// table is still closed and detached.
void TestRegForm::editTableFailingPost()
{
    // An application-wide handler, created here so the spy can count the exceptions routed to it
    // during the post.
    ExceptionHandler handler;
    QSignalSpy handled(&handler, &ExceptionHandler::exceptionHandled);
    std::unique_ptr<TqvRegFormDes> form = openForm(0);
    // Registration 101 (participant 1, class 10) moved onto class 11, which
    // participant 1 already has (102).
    installRecordView(true, [](TDataSource *source) {
        AdoDataSet *table = source->dataSet();
        table->edit();
        table->setFieldValue(table->findField(QStringLiteral("EventID")), 11);
    });
    raiseEditTable(form->RegTree()->ControlInterface(), QStringLiteral("Registration"), 101);
    // Exactly one exception reaches the handler, and exactly one message is shown to the user.
    QCOMPARE(handled.size(), 1);
    QCOMPARE(m_recorder->messages().size(), 1);
    // Because the post failed, row 101 keeps its null stamp.
    QVERIFY(stampOf(101).isNull());
    // The refused change left row 101 on event 10.
    QCOMPARE(registrationIdOf(1, 10), 101);
    // The table is closed and detached even though the post threw.
    QVERIFY(!form->FRegTable()->isActive());
    QCOMPARE(form->FRegSource()->dataSet(), nullptr);
}

// The record view moves on to another registration: only the one opened is
// stamped; what the user changed in the other is kept as it was entered.
void TestRegForm::editTableStampsOnlyTheRowOpened_data()
{
    // changeOther says whether the user also edits and posts the other row while the view is on
    // it.
    QTest::addColumn<bool>("changeOther");
    QTest::addColumn<bool>("accept");
    QTest::newRow("moved on, cancelled") << false << false;
    QTest::newRow("moved on, accepted") << false << true;
    QTest::newRow("other row changed and posted") << true << true;
}

void TestRegForm::editTableStampsOnlyTheRowOpened()
{
    QFETCH(bool, changeOther);
    QFETCH(bool, accept);
    std::unique_ptr<TqvRegFormDes> form = openForm(0);
    QVariant other;
    // The view first moves to registration 104, which records that it got there. Then it may
    // change 104's status and post it itself.
    installRecordView(accept, [&](TDataSource *source) {
        AdoDataSet *table = source->dataSet();
        // Locate searches by the first field's name, the registration id, for 104.
        QVERIFY(table->locate(table->field(0)->fieldName(), QVariant(104)));
        other = table->fieldValue(table->field(0));
        if (changeOther) {
            QVERIFY(table->edit());
            QVERIFY(table->setFieldValue(table->findField(QStringLiteral("RegistrationStatus")), QStringLiteral("E")));
            // This post is the user's own and must succeed. Its error text is printed otherwise.
            QVERIFY2(table->post(), qPrintable(table->errorText()));
        }
    });
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    // Registration 103 is the row the view opened, and the only row the window may stamp.
    raiseEditTable(form->RegTree()->ControlInterface(), QStringLiteral("Registration"), 103);
    QVERIFY2(m_recorder->messages().isEmpty(), qPrintable(m_recorder->texts().join(QLatin1Char('|'))));
    QCOMPARE(other.toInt(), 104);
    const QDateTime stamp = stampOf(103).toDateTime();
    QVERIFY2(stamp >= before && stamp <= QDateTime::currentDateTime().addSecs(1), qPrintable(stamp.toString()));
    for (const RegCtlFixture::Registration &r : RegCtlFixture::registrations())
        if (r.key != 103)
            QVERIFY2(stampOf(r.key).isNull(), qPrintable(QString::number(r.key)));
    QSqlQuery q(m_fixture.database().qtConnection(QStringLiteral("check")));
    QVERIFY(q.exec(QStringLiteral("SELECT RegistrationStatus FROM Registration WHERE RegistrationID = 104")));
    QVERIFY(q.next());
    // The status is "E" only when the user posted it, and otherwise stays null as the fixture left
    // it.
    QCOMPARE(q.value(0).toString(), changeOther ? QStringLiteral("E") : QString());
    QVERIFY(!form->FRegTable()->isActive());
}

// The user opens a registration from the left tree and deletes it in the
// record view (answering Yes): the view ends there, no other registration is
// stamped or deleted, and both trees show the registration gone.
void TestRegForm::editTableDeletedInTheRecordView()
{
    std::unique_ptr<TqvRegFormDes> form = openForm(0);
    // The guard re-inserts registration 101 when the test ends, if it is gone. cleanup deletes
    // only rows above 106 and never restores fixture rows, so later tests still find 101.
    const auto restoreRow = qScopeGuard([this] {
        exec(QStringLiteral("INSERT INTO Registration (RegistrationID, ParticipantNumber, EventID) SELECT 101, 1, 10 "
                            "WHERE NOT EXISTS (SELECT 1 FROM Registration WHERE RegistrationID = 101)"));
    });
    // The window is sized and shown so that mouse clicks land on real on-screen positions in the
    // tree views.
    form->resize(900, 700);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // Connecting makes the control load both trees from the fixture database.
    form->RegTree()->setConnectedYN(true);
    QObject *control = form->RegTree()->ControlInterface();
    auto *left = control->findChild<QTreeView *>(QStringLiteral("TreeView1"));
    auto *right = control->findChild<QTreeView *>(QStringLiteral("TreeView2"));
    QVERIFY(left && right);
    // QTRY waits until both top-level lists have rows, since the loading may finish after the call
    // returns.
    QTRY_VERIFY(left->model()->rowCount() > 0 && right->model()->rowCount() > 0);
    // Returns the first row under parent whose text contains text. If none does, it logs every
    // text it saw and returns an invalid index.
    const auto find = [](QTreeView *view, const QModelIndex &parent, const QString &text) {
        QStringList seen;
        for (int row = 0; row < view->model()->rowCount(parent); ++row) {
            const QModelIndex index = view->model()->index(row, 0, parent);
            if (index.data().toString().contains(text))
                return index;
            seen << index.data().toString();
        }
        qWarning("'%s' not among: %s", qPrintable(text), qPrintable(seen.join(QLatin1String(" | "))));
        return QModelIndex();
    };
    // Joins the texts of parent's direct children with " | ", both for contains checks and for
    // readable failure output.
    const auto children = [](QTreeView *view, const QModelIndex &parent) {
        QStringList texts;
        for (int row = 0; row < view->model()->rowCount(parent); ++row)
            texts << view->model()->index(row, 0, parent).data().toString();
        return texts.join(QLatin1String(" | "));
    };
    // Scrolls the row into view, clicks its centre to select it, then expands it so its children
    // load.
    const auto clickOn = [](QTreeView *view, const QModelIndex &index) {
        view->scrollTo(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
        view->expand(index);
    };
    // Excel Basics on the right with its trainees, Ann Adams on the left with her classes.
    const QModelIndex excel = find(right, {}, QStringLiteral("Excel Basics"));
    QVERIFY(excel.isValid());
    clickOn(right, excel);
    QTRY_VERIFY(children(right, excel).contains(QStringLiteral("Adams")));
    const QModelIndex ann = find(left, {}, QStringLiteral("Adams"));
    QVERIFY(ann.isValid());
    clickOn(left, ann);
    QTRY_VERIFY(children(left, ann).contains(QStringLiteral("Excel Basics")));
    // This child is the participant's registration on that event, the row the double-click will
    // open.
    const QModelIndex registration = find(left, ann, QStringLiteral("Excel Basics"));
    QVERIFY(registration.isValid());

    QVariant shownId;
    bool endedByTheDelete = false;
    // The hook runs when the record view opens modally. It reads which row is shown and queues Yes
    // for the delete confirmation before pressing Delete.
    ModalRunner::setHook([&](QDialog *dialog) {
        AdoDataSet *row = form->FRegSource()->dataSet();
        shownId = row->fieldValue(row->field(0));
        m_recorder->queueAnswer(MessageService::ResultYes);
        auto *navigator = dialog->findChild<TwwDBNavigator *>();
        QVERIFY(navigator && navigator->button(TwwNavButton::nbsDelete));
        navigator->button(TwwNavButton::nbsDelete)->click();
        // The view counts as ended by the delete only if the delete itself rejected and hid the
        // dialog.
        endedByTheDelete = dialog->result() == QDialog::Rejected && !dialog->isVisible();
        // The user then cancels what the view shows.
        if (dialog->isVisible())
            dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->click();
    });
    left->scrollTo(registration);
    const QPoint at = left->visualRect(registration).center();
    // A single click selects the registration, and the double-click on the same point then raises
    // the edit request.
    QTest::mouseClick(left->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(left->viewport(), Qt::LeftButton, {}, at);

    QCOMPARE(shownId.toInt(), 101);
    QVERIFY(endedByTheDelete);
    // The only message is the delete confirmation, answered Yes by the queued answer.
    QCOMPARE(m_recorder->texts(), QStringList{QStringLiteral("Delete record?")});
    // "no row" rather than null proves row 101 was deleted, not merely left unstamped.
    QCOMPARE(stampOf(101), QVariant(QStringLiteral("no row")));
    // Nothing else deleted or stamped.
    for (const RegCtlFixture::Registration &r : RegCtlFixture::registrations())
        if (r.key != 101)
            QVERIFY2(stampOf(r.key).isNull(), qPrintable(QString::number(r.key)));
    QSqlQuery q(m_fixture.database().qtConnection(QStringLiteral("check")));
    QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM Registration")));
    QVERIFY(q.next());
    // Exactly one fixture row is gone.
    QCOMPARE(q.value(0).toInt(), int(RegCtlFixture::registrations().size()) - 1);
    QVERIFY(!form->FRegTable()->isActive());
    QCOMPARE(form->FRegSource()->dataSet(), nullptr);
    // Both trees show what the database holds.
    const QModelIndex annNow = find(left, {}, QStringLiteral("Adams"));
    const QModelIndex excelNow = find(right, {}, QStringLiteral("Excel Basics"));
    QVERIFY(annNow.isValid() && excelNow.isValid());
    // The trees refresh asynchronously, so QTRY waits for the deleted registration to disappear.
    // The participant's other event must remain.
    QTRY_VERIFY2(!children(left, annNow).contains(QStringLiteral("Excel Basics")), qPrintable(children(left, annNow)));
    QVERIFY2(children(left, annNow).contains(QStringLiteral("Word Intro")), qPrintable(children(left, annNow)));
    // The right tree must also drop the participant under that event while keeping the other
    // trainee.
    QTRY_VERIFY2(!children(right, excelNow).contains(QStringLiteral("Adams")), qPrintable(children(right, excelNow)));
    QVERIFY2(children(right, excelNow).contains(QStringLiteral("Brown")), qPrintable(children(right, excelNow)));
}

// A new registration is shown in the record view (types 0 and 1) and posted
// with the stamp, whether the dialog was accepted or cancelled.
void TestRegForm::createRegistration_data()
{
    QTest::addColumn<int>("regType");
    QTest::addColumn<bool>("accept");
    // dialog says whether a record view must appear. Type 2 handles the new row without one.
    QTest::addColumn<bool>("dialog");
    QTest::newRow("accepted") << 0 << true << true;
    QTest::newRow("cancelled") << 0 << false << true;
    QTest::newRow("type 1") << 1 << false << true;
    QTest::newRow("type 2, no dialog") << 2 << true << false;
}

void TestRegForm::createRegistration()
{
    QFETCH(int, regType);
    QFETCH(bool, accept);
    QFETCH(bool, dialog);
    // The control has appended the row before it raises the request.
    QVERIFY(exec(QStringLiteral("INSERT INTO Registration (ParticipantNumber, EventID) VALUES (5, 11)")));
    const int id = registrationIdOf(5, 11);
    // A new id above 106 guarantees cleanup will delete this row.
    QVERIFY(id > 106);
    std::unique_ptr<TqvRegFormDes> form = openForm(regType);
    installRecordView(accept);
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    raiseCreateRegistration(form->RegTree()->ControlInterface(), 5, 11);

    QVERIFY2(m_recorder->messages().isEmpty(), qPrintable(m_recorder->texts().join(QLatin1Char('|'))));
    // Exactly one view for types 0 and 1, and none for type 2.
    QCOMPARE(m_shown.size(), dialog ? 1 : 0);
    if (dialog) {
        QCOMPARE(m_shown.first().currentId, id);
        QCOMPARE(m_shown.first().firstField.toInt(), id);
    }
    // The current id is the new row's id even when no dialog was shown.
    QCOMPARE(form->CurrentRegistrationID(), id);
    const QDateTime stamp = stampOf(id).toDateTime();
    // The new row is stamped whether the dialog was accepted, cancelled or skipped.
    QVERIFY2(stamp >= before && stamp <= QDateTime::currentDateTime().addSecs(1), qPrintable(stamp.toString()));
    QVERIFY(!form->FRegTable()->isActive());
    QCOMPARE(form->FRegSource()->dataSet(), nullptr);
}

// A registration the window cannot find by its two keys is left alone.
void TestRegForm::createRegistrationNotLocated()
{
    std::unique_ptr<TqvRegFormDes> form = openForm(0);
    installRecordView(true);
    // No registration joins participant 5 and event 12 here, so the locate fails and the request
    // is dropped silently.
    raiseCreateRegistration(form->RegTree()->ControlInterface(), 5, 12);
    QVERIFY(m_shown.isEmpty());
    QCOMPARE(form->CurrentRegistrationID(), -1);
    for (const RegCtlFixture::Registration &r : RegCtlFixture::registrations())
        QVERIFY(stampOf(r.key).isNull());
    QVERIFY(!form->FRegTable()->isActive());
    QVERIFY(m_recorder->messages().isEmpty());
}

// A window's own edit handler takes the record view's place; when it fails,
// the row is still stamped and posted and the failure is shown afterwards.
void TestRegForm::createRegistrationOwnEditorFails()
{
    // The row must exist before the request, as the control appends it first.
    QVERIFY(exec(QStringLiteral("INSERT INTO Registration (ParticipantNumber, EventID) VALUES (5, 11)")));
    const int id = registrationIdOf(5, 11);
    ExceptionHandler handler;
    QSignalSpy handled(&handler, &ExceptionHandler::exceptionHandled);
    std::unique_ptr<TqvRegFormDes> form = openForm(0);
    installRecordView(true);
    int raised = 0;
    // Sender and receiver share a thread, so the connection is direct and the throw leaves the
    // emit inside the window's handling of the request.
    connect(form.get(), &TqvRegFormDes::OnEditRegTable, this, [&](QObject *sender) {
        ++raised;
        // The window passes itself as the sender argument.
        QCOMPARE(sender, form.get());
        throw QvException(QStringLiteral("EVariantError"), QStringLiteral("Invalid variant operation"));
    });
    raiseCreateRegistration(form->RegTree()->ControlInterface(), 5, 11);
    QCOMPARE(raised, 1);
    // A connected edit handler replaces the record view, so the installed view is never called.
    QVERIFY(m_shown.isEmpty());
    // The row was stamped and posted before the failure reached the handler.
    QVERIFY(!stampOf(id).isNull());
    QCOMPARE(handled.size(), 1);
    // The recorded message is the exception's message text.
    QCOMPARE(m_recorder->texts(), QStringList{QStringLiteral("Invalid variant operation")});
    QVERIFY(!form->FRegTable()->isActive());
}

// The program's own record view: what the user enters and accepts is kept;
// cancelled, the entry is dropped; either way the row gets its stamp.
void TestRegForm::createRegistrationInTheRecordView_data()
{
    QTest::addColumn<bool>("accept");
    QTest::newRow("accepted") << true;
    QTest::newRow("cancelled") << false;
}

void TestRegForm::createRegistrationInTheRecordView()
{
    QFETCH(bool, accept);
    // Participant 4 on event 11 is inserted here so the request has a row to locate. Its id is
    // above 106, so cleanup removes it.
    QVERIFY(exec(QStringLiteral("INSERT INTO Registration (ParticipantNumber, EventID) VALUES (4, 11)")));
    const int id = registrationIdOf(4, 11);
    std::unique_ptr<TqvRegFormDes> form = openForm(0);
    QString title;
    QVariant shownId;
    // No installRecordView, so the program's own dialog opens and this hook acts inside it.
    ModalRunner::setHook([&](QDialog *dialog) {
        title = dialog->windowTitle();
        AdoDataSet *row = form->FRegSource()->dataSet();
        shownId = row->fieldValue(row->field(0));
        // The status is changed through the same data source the dialog shows, as a user typing
        // into it would.
        row->edit();
        row->setFieldValue(row->findField(QStringLiteral("RegistrationStatus")), QStringLiteral("E"));
        auto *buttons = dialog->findChild<QDialogButtonBox *>();
        // Ok keeps the entered status and Cancel drops it. Either way the window still stamps and
        // posts.
        buttons->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
    });
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    raiseCreateRegistration(form->RegTree()->ControlInterface(), 4, 11);

    QCOMPARE(title, QStringLiteral("Record View"));
    QCOMPARE(shownId.toInt(), id);
    QVERIFY2(m_recorder->messages().isEmpty(), qPrintable(m_recorder->texts().join(QLatin1Char('|'))));
    QSqlQuery q(m_fixture.database().qtConnection(QStringLiteral("check")));
    // The status is read back through the check connection to see what was actually stored.
    QVERIFY(q.exec(QStringLiteral("SELECT RegistrationStatus FROM Registration WHERE RegistrationID = %1").arg(id)));
    QVERIFY(q.next());
    // "E" survives only when accepted. A cancelled entry leaves the status null.
    QCOMPARE(q.value(0).toString(), accept ? QStringLiteral("E") : QString());
    const QDateTime stamp = stampOf(id).toDateTime();
    // The stamp is present in both cases.
    QVERIFY2(stamp >= before && stamp <= QDateTime::currentDateTime().addSecs(1), qPrintable(stamp.toString()));
}

// -1 before any edit; the open row's first field while the record view
// shows it (also when the user moves to another row there); afterwards the
// row that was edited.
void TestRegForm::currentRegistrationId()
{
    std::unique_ptr<TqvRegFormDes> form = openForm(0);
    // Before any request, all three ways of reading the id (getter, Get method and Qt property)
    // give -1.
    QCOMPARE(form->CurrentRegistrationID(), -1);
    QCOMPARE(form->GetCurrentRegistrationID(), -1);
    QCOMPARE(form->property("CurrentRegistrationID").toInt(), -1);
    qint32 moved = 0;
    QVariant movedTo;
    installRecordView(false, [&](TDataSource *source) {
        AdoDataSet *table = source->dataSet();
        // The view moves to the next row, or wraps to the first when 102 is the last one, so it
        // always ends on a different row.
        if (!table->next())
            table->first();
        movedTo = table->fieldValue(table->field(0));
        // Read during the view, the id must follow the row now shown, not the row opened.
        moved = form->GetCurrentRegistrationID();
    });
    raiseEditTable(form->RegTree()->ControlInterface(), QStringLiteral("Registration"), 102);
    QCOMPARE(m_shown.size(), 1);
    QCOMPARE(m_shown.first().currentId, 102);
    QVERIFY(movedTo.toInt() != 102);
    QCOMPARE(moved, movedTo.toInt());
    // After the view ends, the id returns to the row that was opened and edited.
    QCOMPARE(form->CurrentRegistrationID(), 102);
}

// Opened with no live connection the control stays unconnected, its trees
// empty.
void TestRegForm::unconnectedControl()
{
    std::unique_ptr<TqvRegFormDes> form = openForm(0);
    // A fresh window's control is unconnected, and its type, view and login settings hold their
    // defaults.
    QVERIFY(!form->RegTree()->ConnectedYN());
    QCOMPARE(form->RegTree()->RegType(), TAXRegistrationTree::ParticipantSubEvent);
    QCOMPARE(form->RegTree()->RegShowWhat(), TAXRegistrationTree::ShowAll);
    QVERIFY(!form->RegTree()->ForceLoginYN());
    // Connecting afterwards succeeds against the fixture, with no message.
    form->RegTree()->setConnectedYN(true);
    QVERIFY(form->RegTree()->ConnectedYN());
    QVERIFY(m_recorder->messages().isEmpty());
}

// What design mode lets the user do: the window and its fixed parts stay,
// names and the window's close and create handlers stay as they are.
void TestRegForm::designLimits_data()
{
    QTest::addColumn<QString>("component");
    QTest::addColumn<QString>("property");
    // deletable is false in every row, so no listed component can be removed in design mode.
    QTest::addColumn<bool>("deletable");
    // editable is whether the designer lets this particular property change.
    QTest::addColumn<bool>("editable");
    QTest::newRow("window name") << "frmmnuRegSubEvent" << "objectName" << false << false;
    QTest::newRow("window OnClose") << "frmmnuRegSubEvent" << "OnClose" << false << false;
    QTest::newRow("window OnCreate") << "frmmnuRegSubEvent" << "OnCreate" << false << false;
    // The caption may be edited even though the window's name and handlers may not.
    QTest::newRow("window caption") << "frmmnuRegSubEvent" << "windowTitle" << false << true;
    QTest::newRow("pnlMain") << "pnlMain" << "geometry" << false << true;
    QTest::newRow("pnlNav") << "pnlNav" << "geometry" << false << true;
    QTest::newRow("FLocateDialog") << "FLocateDialog" << "Caption" << false << true;
    // SubEvent is one of the control's nouns, editable in design. Its objectName is locked.
    QTest::newRow("RegTree noun") << "RegTree" << "SubEvent" << false << true;
    QTest::newRow("RegTree name") << "RegTree" << "objectName" << false << false;
}

void TestRegForm::designLimits()
{
    QFETCH(QString, component);
    QFETCH(QString, property);
    QFETCH(bool, deletable);
    QFETCH(bool, editable);
    std::unique_ptr<TqvRegFormDes> form = openForm(0);
    FormDesigner *designer = form->FFormDesigner();
    // The Delete flag must match deletable.
    QCOMPARE(designer->limits(component).testFlag(DesignLimit::Delete), deletable);
    // Edit must be present on every listed component.
    QVERIFY(designer->limits(component).testFlag(DesignLimit::Edit));
    // findChild searches only descendants, so the window itself is matched by its own objectName.
    QObject *object = component == form->objectName() ? static_cast<QObject *>(form.get())
                                                       : form->findChild<QObject *>(component);
    QVERIFY(object);
    // mayEditProperty decides per property, on the real object.
    QCOMPARE(designer->mayEditProperty(object, property), editable);
}

// Opened as the Registration commands open it: the control gets the shared
// connection's text and the command's type, and is connected when the shared
// connection is open. A closed shared connection is opened first, as a query
// that needs it does; when it cannot be opened the user is told why and the
// control stays unconnected with empty trees.
void TestRegForm::openedFromTheCommand_data()
{
    QTest::addColumn<bool>("sharedOpen");
    QTest::addColumn<bool>("databaseThere");
    QTest::addColumn<int>("regType");
    QTest::addColumn<bool>("connected");
    // Closed but valid: the window opens the shared connection itself, and the control ends up
    // connected.
    QTest::newRow("shared connection closed") << false << true << 0 << true;
    QTest::newRow("shared connection open") << true << true << 1 << true;
    // Closed and pointing at a missing file: opening fails, one message is shown and nothing is
    // connected.
    QTest::newRow("shared connection closed, database missing") << false << false << 2 << false;
}

void TestRegForm::openedFromTheCommand()
{
    QFETCH(bool, sharedOpen);
    QFETCH(bool, databaseThere);
    QFETCH(int, regType);
    QFETCH(bool, connected);
    // The login the shared connection asks for is answered as typed.
    const LoginDialog::Hook previous = LoginDialog::setHook([](LoginDialog &) { return true; });
    const auto restore = qScopeGuard([&] { LoginDialog::setHook(previous); });
    TqvMainForm main;
    TADOConnection *shared = main.sharedConnection();
    // A fresh temporary directory guarantees missing.db does not exist.
    QTemporaryDir dir;
    const QString missing = QStringLiteral("Provider=SQLite;Data Source=") + dir.filePath(QStringLiteral("missing.db"));
    shared->setConnectionString(databaseThere ? m_fixture.connectionString() : missing);
    // Only the middle row opens the shared connection before the command runs.
    if (sharedOpen)
        QVERIFY(shared->open());
    // The window is opened the way a menu command opens it, by main form name, window name and
    // type.
    ShowRegForm(main.objectName(), QStringLiteral("frmmnuRegSubEvent"), regType);
    QPointer<TqvRegFormDes> form = qobject_cast<TqvRegFormDes *>(main.findComponent(QStringLiteral("frmmnuRegSubEvent")));
    QVERIFY(form);
    QSignalSpy loaded(form.data(), &TqvRegFormDes::OnRegFormLoaded);
    // The loaded signal arrives from the message loop after the design loads, so QTRY waits for
    // it.
    QTRY_COMPARE(loaded.size(), 1);
    QCOMPARE(shared->connected(), connected);
    QCOMPARE(form->RegTree()->ConnectedYN(), connected);
    // The control gets the shared connection's text in every case, including the missing-file
    // case.
    QCOMPARE(form->RegTree()->ConnectionString(), shared->connectionString());
    QCOMPARE(int(form->RegTree()->RegType()), regType);
    auto *left = form->RegTree()->ControlInterface()->findChild<QAbstractItemView *>(QStringLiteral("TreeView1"));
    QVERIFY(left);
    // The left tree has rows exactly when the control is connected.
    QCOMPARE(left->model()->rowCount() > 0, connected);
    if (connected) {
        QVERIFY2(m_recorder->messages().isEmpty(), qPrintable(m_recorder->texts().join(QLatin1Char('|'))));
    } else {
        // told once, by the window, why: the control tried nothing of its own
        QCOMPARE(m_recorder->texts().size(), 1);
        // The text must start with the connection error line, a carriage return, and then the
        // could-not-find-file text.
        QVERIFY2(m_recorder->texts().constFirst().startsWith(
                     QStringLiteral("An error occurred establishing a connection to the database.\rCould not find file")),
                 qPrintable(m_recorder->texts().constFirst()));
        // The message uses the exclamation icon.
        QCOMPARE(m_recorder->messages().constFirst().icon, MessageService::Exclamation);
    }
    form->close();
    // The window deletes itself after closing, which clears the QPointer.
    QTRY_VERIFY(!form);
}

// The design loads on the first pass of the message loop: a design that
// cannot be read is reported and the window still opens.
void TestRegForm::designLoad()
{
    // An unreadable binary value is stored under frmBroken's design key, so loading that window's
    // design fails.
    Registry::instance().setValue(Hive::CurrentUser, FormDesigner::baseKey(), QStringLiteral("frmBroken"),
                                  RegValue::fromBinary(QByteArray("not a design")));
    // A window with no design, one whose design cannot be read, one with the
    // design shipped for its form name.
    for (const QString &name :
         {QStringLiteral("frmNoDesign"), QStringLiteral("frmBroken"), QStringLiteral("frmmnuRegSuperEvent")}) {
        // The recorder is cleared on every pass, so each window's messages are checked separately.
        m_recorder->clear();
        // the designs shipped with the program, for the form name that has one
        const bool shipped = name == QLatin1String("frmmnuRegSuperEvent");
        // The current value is saved so the guard can put it back after each pass.
        const QByteArray designs = qgetenv("QUORVIA_DESIGNS_DIR");
        if (shipped)
            qputenv("QUORVIA_DESIGNS_DIR", SHIPPED_DESIGNS_DIR);
        const auto restoreDesigns = qScopeGuard([&] { qputenv("QUORVIA_DESIGNS_DIR", designs); });
        auto form = std::make_unique<TqvRegFormDes>();
        form->setLoaderFormName(QStringLiteral("qvMainForm"));
        form->setObjectName(name);
        // Hidden first, to show that loading the design makes the window visible again.
        form->hide();
        QSignalSpy loaded(form.get(), &TqvRegFormDes::OnRegFormLoaded);
        const int width = form->width();
        // QTRY gives the message loop a chance to run the first pass that loads the design.
        QTRY_COMPARE(loaded.size(), 1);
        // The signal's first argument is the loader form name set above.
        QCOMPARE(loaded.first().first().toString(), QStringLiteral("qvMainForm"));
        if (!shipped)
            QCOMPARE(form->width(), width + 1);
        // the shipped design applied: its caption and its control's own nouns
        QCOMPARE(form->windowTitle(), shipped ? QStringLiteral("Register By SuperEvent") : QString());
        QVERIFY(form->isVisible());
        // Whatever the design, the control fills its panel.
        QCOMPARE(form->RegTree()->geometry(), form->pnlMain()->rect());
        QCOMPARE(qobject_cast<QWidget *>(form->RegTree()->ControlInterface())->geometry(), form->RegTree()->rect());
        if (name == QLatin1String("frmBroken"))
            QCOMPARE(m_recorder->texts(), QStringList{TqvRegFormDes::designErrorText()});
        else
            QVERIFY2(m_recorder->messages().isEmpty(), qPrintable(m_recorder->texts().join(QLatin1Char('|'))));
    }
}

// A window's design keeps the control's own settings (its nouns, table and
// field names, SQL texts) and the view of its trees (RegShowWhat), never the
// ones the program sets when it opens a window: the connection and the
// registration type.
void TestRegForm::designKeepsTheControlsSettings()
{
    // Type 1 here, so the later check that the applied design leaves the opened window's type at 0
    // proves the type is not stored.
    std::unique_ptr<TqvRegFormDes> designed = openForm(1);
    designed->RegTree()->setSubEvent(QStringLiteral("Session"));
    designed->RegTree()->setRegTable(QStringLiteral("Enrolment"));
    designed->RegTree()->setRegShowWhat(TAXRegistrationTree::ShowCurrent);
    // design() captures the current state of the window as the designer would store it.
    const DesignData design = designed->FFormDesigner()->design();
    QVERIFY(design.ui.contains(QStringLiteral("Session")));
    QVERIFY(design.ui.contains(QStringLiteral("name=\"RegShowWhat\"")));
    // None of the settings the program sets at each opening may appear as a named property in the
    // stored ui text.
    for (const char *name : {"ConnectionString", "Connected", "ConnectedYN", "RegistrationType", "RegType", "ShowWhat",
                             "ForceLogin", "ControlInterface", "DefaultInterface"})
        QVERIFY2(!design.ui.contains(QStringLiteral("name=\"%1\"").arg(QLatin1String(name))), name);
    // The connection string must not appear anywhere in the text, not even inside another value.
    QVERIFY(!design.ui.contains(m_fixture.connectionString()));

    std::unique_ptr<TqvRegFormDes> opened = openForm(0);
    QString error;
    // The design is applied to a second window opened with type 0.
    QVERIFY2(opened->FFormDesigner()->applyDesign(design, &error), qPrintable(error));
    QCOMPARE(opened->RegTree()->SubEvent(), QStringLiteral("Session"));
    QCOMPARE(opened->RegTree()->RegTable(), QStringLiteral("Enrolment"));
    // The second window keeps its own connection and type, while the nouns, table name and view
    // come from the design.
    QCOMPARE(opened->RegTree()->ConnectionString(), m_fixture.connectionString());
    QCOMPARE(opened->RegTree()->RegistrationType(), 0);
    QCOMPARE(opened->RegTree()->RegShowWhat(), TAXRegistrationTree::ShowCurrent);
    // After the design applies ShowCurrent, ShowWhat reads 1.
    QCOMPARE(opened->RegTree()->ShowWhat(), 1);
}

// The inspector offers the control's settings that the design keeps, and
// none of those the program sets at each opening.
void TestRegForm::inspectorOffersWhatTheDesignKeeps()
{
    TqvMainForm main;
    main.resize(1000, 800);
    // Created with new because the window deletes itself when closed. QPointer notices that.
    QPointer<TqvRegFormDes> form = new TqvRegFormDes;
    form->setObjectName(QStringLiteral("frmInspected"));
    QSignalSpy loaded(form.data(), &TqvRegFormDes::OnRegFormLoaded);
    QTRY_COMPARE(loaded.size(), 1);
    // Design mode puts the window's contents into the designer's form window.
    form->BeginDesign();
    QVERIFY(form->FFormDesigner()->isActive());
    // The guard ends design mode on any exit, but only while the window still exists.
    auto endDesign = qScopeGuard([&] {
        if (form)
            form->EndDesign();
    });
    // The control is found inside the designer's main container, not in the window's own children.
    QWidget *tree = form->FFormDesigner()->formWindow()->mainContainer()->findChild<QWidget *>(QStringLiteral("RegTree"));
    QVERIFY(tree);
    // The property sheet extension gives the list the inspector offers for that widget.
    auto *sheet = qt_extension<QDesignerPropertySheetExtension *>(DesignCore::instance()->core()->extensionManager(), tree);
    QVERIFY(sheet);
    // Each of these must be present and visible.
    for (const char *name : {"RegShowWhat", "ForceLoginYN", "SubEvent", "RegTable", "FindSubEventSQL"})
        QVERIFY2(sheet->indexOf(QLatin1String(name)) >= 0 && sheet->isVisible(sheet->indexOf(QLatin1String(name))),
                 name);
    // Each of these must be absent or hidden.
    for (const char *name : {"ConnectionString", "ConnectedYN", "RegType", "Connected", "RegistrationType", "ShowWhat",
                             "ForceLogin"})
        QVERIFY2(sheet->indexOf(QLatin1String(name)) < 0 || !sheet->isVisible(sheet->indexOf(QLatin1String(name))),
                 name);
}

// Designed in place and stored, the window keeps its control and answers its
// requests; the stored design carries the changed noun.
void TestRegForm::designedInPlace()
{
    TqvMainForm main;
    main.resize(1000, 800);
    QPointer<TqvRegFormDes> form = new TqvRegFormDes;
    form->setObjectName(QStringLiteral("frmDesigned"));
    // The connection is set before loading, so the control can answer edit requests after design
    // mode ends.
    form->RegTree()->setConnectionString(m_fixture.connectionString());
    QSignalSpy loaded(form.data(), &TqvRegFormDes::OnRegFormLoaded);
    QTRY_COMPARE(loaded.size(), 1);
    // The noun is changed before design mode starts, so the design stored when it ends carries it.
    form->RegTree()->setSubEvent(QStringLiteral("Session"));
    form->BeginDesign();
    QVERIFY(form->FFormDesigner()->isActive());
    // Ending design stores the design in the registry under the window's name.
    form->EndDesign();
    QVERIFY(!form->FFormDesigner()->isActive());
    QVERIFY2(m_recorder->messages().isEmpty(), qPrintable(m_recorder->texts().join(QLatin1Char('|'))));

    // The control and its interface must still exist after design mode.
    QVERIFY(form->RegTree() && form->RegTree()->ControlInterface());
    QCOMPARE(form->RegTree()->SubEvent(), QStringLiteral("Session"));
    const auto stored = Registry::instance().value(Hive::CurrentUser, FormDesigner::baseKey(), QStringLiteral("frmDesigned"));
    QVERIFY(stored);
    installRecordView(true);
    // A request after design mode is answered as before: one view, and row 104 stamped.
    raiseEditTable(form->RegTree()->ControlInterface(), QStringLiteral("Registration"), 104);
    QCOMPARE(m_shown.size(), 1);
    QVERIFY(!stampOf(104).isNull());
    form->close();
    QTRY_VERIFY(!form);
}

// Closed with its frame's button while designed: the design ends and is
// stored, then the window closes; nothing is asked and nothing lost.
void TestRegForm::closedWhileDesigningStoresTheDesign()
{
    // The window opens the shared connection: its login is answered as typed.
    const LoginDialog::Hook previous = LoginDialog::setHook([](LoginDialog &) { return true; });
    // The guard restores the previous login hook when the test ends.
    const auto restore = qScopeGuard([&] { LoginDialog::setHook(previous); });
    TqvMainForm main;
    // The window's control takes its connection from the shared connection.
    main.sharedConnection()->setConnectionString(m_fixture.connectionString());
    ShowRegForm(main.objectName(), QStringLiteral("frmmnuRegSubEvent"), 0);
    QPointer<TqvRegFormDes> form = qobject_cast<TqvRegFormDes *>(main.findComponent(QStringLiteral("frmmnuRegSubEvent")));
    QVERIFY(form);
    QSignalSpy loaded(form.data(), &TqvRegFormDes::OnRegFormLoaded);
    QTRY_COMPARE(loaded.size(), 1);
    form->BeginDesign();
    QVERIFY(form->FFormDesigner()->isActive());
    QDesignerFormWindowInterface *fw = form->FFormDesigner()->formWindow();
    // With nothing selected, the cursor's setProperty applies to the form itself, so the title
    // change goes to the window.
    fw->clearSelection(false);
    fw->cursor()->setProperty(QStringLiteral("windowTitle"), QStringLiteral("Enrolments"));
    // As an MDI child, the window's parent widget is the frame whose close button the user would
    // press.
    auto *frame = qobject_cast<QMdiSubWindow *>(form->parentWidget());
    QVERIFY(frame);
    // Closing the frame must first end design mode and store the design, then close the window.
    frame->close();
    QTRY_VERIFY(!form);
    // The design-mode menu item must be unchecked after the window is gone.
    QVERIFY(!main.item(QStringLiteral("mnuDesignMode"))->isChecked());
    QVERIFY2(m_recorder->messages().isEmpty(), qPrintable(m_recorder->texts().join(QLatin1Char('|'))));
    const auto stored = Registry::instance().value(Hive::CurrentUser, FormDesigner::baseKey(), QStringLiteral("frmmnuRegSubEvent"));
    QVERIFY(stored);
    DesignData data;
    QString error;
    // The stored value is read back as a design, and its ui text must hold the new caption.
    QVERIFY2(DesignStream::read(stored->binary, &data, &error), qPrintable(error));
    QVERIFY(data.ui.contains(QLatin1String("Enrolments")));
}

// Half a length to a whole number, a half going to the even neighbour.
static int halfToEven(int length)
{
    // Example traces: 7 gives down 3, which is odd with remainder 1, so 4. 5 gives down 2, which
    // is even, so 2. 8 is even, so 4.
    const int down = length / 2;
    if (length % 2 == 0 || down % 2 == 0)
        return down;
    return down + 1;
}

// With its design loaded the window is a child window of the main window,
// centred on it and 50 pixels above the middle, and no longer minimised.
void TestRegForm::centredOnTheMainWindow_data()
{
    QTest::addColumn<QSize>("mainSize");
    // Odd main window sizes exercise the rounding in halfToEven. The three rows give different
    // parities of the halves.
    QTest::newRow("odd") << QSize(1001, 801);
    QTest::newRow("odd, other parity") << QSize(1003, 799);
    QTest::newRow("even") << QSize(1000, 800);
}

void TestRegForm::centredOnTheMainWindow()
{
    QFETCH(QSize, mainSize);
    TqvMainForm main;
    main.resize(mainSize);
    QPointer<TqvRegFormDes> form = new TqvRegFormDes;
    form->setObjectName(QStringLiteral("frmmnuRegSubEvent"));
    // Hidden first, to show that loading the design makes the window visible again.
    form->hide();
    QSignalSpy loaded(form.data(), &TqvRegFormDes::OnRegFormLoaded);
    QTRY_COMPARE(loaded.size(), 1);
    QPointer<QMdiSubWindow> frame = qobject_cast<QMdiSubWindow *>(form->parentWidget());
    QVERIFY(frame);
    // The window is the main window's only MDI child.
    QCOMPARE(main.mdiChildren(), QList<QWidget *>{form.data()});
    QVERIFY(!frame->isMinimized());
    QVERIFY(!form->isHidden());
    QCOMPARE(frame->size(), QSize(546, 374));
    // The horizontal centring uses a width one less than the frame's final width.
    const int widthBefore = frame->width() - 1;
    // Traced for 1001 by 801 with a 546 by 374 frame: x = 500 - halfToEven(545) = 500 - 272 = 228,
    // and y = 400 - 187 - 50 = 163.
    QCOMPARE(frame->pos(), QPoint(halfToEven(mainSize.width()) - halfToEven(widthBefore),
                                  halfToEven(mainSize.height()) - halfToEven(frame->height()) - 50));
    // Closing the window must also delete its frame. Both QPointers are checked.
    form->close();
    QTRY_VERIFY(!form);
    QTRY_VERIFY(!frame);
}

// A second and a third registration window do not cover the first exactly:
// each comes one step down and right, inside the workspace.
void TestRegForm::moreWindowsAreCascaded()
{
    TqvMainForm main;
    // Shown and exposed, so the MDI area's viewport has a real size to compare the frames against.
    main.resize(1200, 900);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QList<QPointer<QMdiSubWindow>> frames;
    // Three windows with different names, each loaded in turn before the next is created.
    for (const char *name : {"frmmnuRegSubEvent", "frmmnuRegSuperEvent", "frmmnuRegSubSuperEvent"}) {
        QPointer<TqvRegFormDes> form = new TqvRegFormDes;
        form->setObjectName(QString::fromLatin1(name));
        form->hide();
        QSignalSpy loaded(form.data(), &TqvRegFormDes::OnRegFormLoaded);
        QTRY_COMPARE(loaded.size(), 1);
        frames << qobject_cast<QMdiSubWindow *>(form->parentWidget());
        QVERIFY(frames.last());
    }
    // Every frame must lie inside the visible workspace, and no two frames may share a position.
    const QRect area = main.mdiArea()->viewport()->rect();
    for (int i = 0; i < frames.size(); ++i) {
        QVERIFY2(area.contains(frames.at(i)->geometry()), qPrintable(QStringLiteral("window %1").arg(i)));
        for (int j = 0; j < i; ++j)
            QVERIFY2(frames.at(i)->pos() != frames.at(j)->pos(),
                     qPrintable(QStringLiteral("windows %1 and %2 at the same place").arg(j).arg(i)));
    }
    // Each later frame sits lower than the one before it.
    QVERIFY(frames.at(1)->y() > frames.at(0)->y());
    QVERIFY(frames.at(2)->y() > frames.at(1)->y());
    // Each window is closed through its widget. The loop then waits until every frame has been
    // deleted.
    for (const QPointer<QMdiSubWindow> &frame : frames)
        frame->widget()->close();
    for (const QPointer<QMdiSubWindow> &frame : frames)
        QTRY_VERIFY(!frame);
}

void TestRegForm::exitCloses()
{
    std::unique_ptr<TqvRegFormDes> owned = openForm(0);
    // Ownership is released because the window deletes itself after ExitEvent, and a unique_ptr
    // would delete it a second time.
    QPointer<TqvRegFormDes> form = owned.release();
    QSignalSpy unloaded(form.data(), &TqvRegFormDes::OnRegFormUnloaded);
    // ExitEvent is the control asking the window to close.
    QVERIFY(QMetaObject::invokeMethod(form->RegTree()->ControlInterface(), "ExitEvent", Qt::DirectConnection));
    // The unloaded signal comes synchronously, during the close handling.
    QCOMPARE(unloaded.size(), 1);
    // Released after its close handling, not inside it.
    QVERIFY(form);
    // Deletion happens later in the message loop.
    QTRY_VERIFY(!form);
}

// Closed, a registration window is withdrawn from the scripts of the other
// open windows, and released after its close handling.
void TestRegForm::closingWithdrawsFromOtherScripts()
{
    TqvMainForm main;
    QList<QPointer<TqvRegFormDes>> forms;
    for (const QString &name : {QStringLiteral("frmmnuRegSubEvent"), QStringLiteral("frmmnuRegSuperEvent")}) {
        auto *form = new TqvRegFormDes;
        form->setObjectName(name);
        QSignalSpy loaded(form, &TqvRegFormDes::OnRegFormLoaded);
        QTRY_COMPARE(loaded.size(), 1);
        // Each window is added to the scripts, so the other windows can reach it by name.
        main.AddFormToScripts(form, name);
        forms.append(form);
    }
    TqvRegFormDes *other = forms.at(0);
    // The first window's script engine must resolve the second window's name to that window.
    QCOMPARE(other->scriptEngine()->object(QStringLiteral("frmmnuRegSuperEvent")), forms.at(1).data());
    QSignalSpy unloaded(forms.at(1).data(), &TqvRegFormDes::OnRegFormUnloaded);
    // Closing the second window through its control's exit request.
    QVERIFY(QMetaObject::invokeMethod(forms.at(1)->RegTree()->ControlInterface(), "ExitEvent", Qt::DirectConnection));
    QCOMPARE(unloaded.size(), 1);
    // The name no longer resolves in the first window's scripts right after the close handling.
    QCOMPARE(other->scriptEngine()->object(QStringLiteral("frmmnuRegSuperEvent")), nullptr);
    QTRY_VERIFY(!forms.at(1));
    // Only the first window remains as an MDI child.
    QCOMPARE(main.mdiChildren(), QList<QWidget *>{other});
}

// QTEST_MAIN creates the application object the widgets need, then runs every private slot in
// declaration order.
QTEST_MAIN(TestRegForm)
#include "tst_regform.moc"

