// The record-view dialog of a data set's current row as the field
// definitions of the settings shape it, in the status bar of the main
// window, for a designed form's row and for a registration window's row.
#include "logindialog.h"
#include "messageservice.h"
#include "modalrunner.h"
#include "recordviewfixture.h"
#include "tadoquery.h"
#include "tdatasource.h"
#include "tqvinforecordform.h"
#include "tqvmainform.h"
#include "twwrecordviewdialog.h"
#include "twwcheckbox.h"
#include "twwdbcombobox.h"
#include "twwdbedit.h"
#include "twwdbnavigator.h"
#include "twwdbspinedit.h"
#include "twwrecordviewpanel.h"

#include <QFormLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <stdexcept>

namespace {
// What the user saw in the dialog while it was open.
struct Seen
{
    // Only look sets this, so false means the modal hook never ran.
    bool opened = false;
    QStringList fields;
    QStringList labels;
    QStringList editors;  // per field: "edit", "check", "combo", "spin"
    // Each entry is tab-separated, e.g. "Code\t5\tCode\tF".
    QStringList lines;    // the dialog's field list
    // Entries read like "Paid;CheckBox;True;False".
    QStringList controlTypes;
    bool insertButton = false;
    QString status;
    // Starts true so a test sees false only when look read it from the main window.
    bool statusScrolling = true;
};

// Any widget that is not a check box, combo or spin edit counts as "edit", null included.
QString kindOf(QWidget *editor)
{
    if (qobject_cast<TwwCheckBox *>(editor))
        return QStringLiteral("check");
    if (qobject_cast<TwwDBComboBox *>(editor))
        return QStringLiteral("combo");
    if (qobject_cast<TwwDBSpinEdit *>(editor))
        return QStringLiteral("spin");
    return QStringLiteral("edit");
}

// Must run from the modal hook while the dialog is open. The line list and control types come from
// the global qvInfoRecordForm, which is freed once ExecuteRecordViewDialog returns. Fields,
// editors and labels come from the panel inside the dialog, and the status text comes from
// qvMainForm.
Seen look(QDialog *dialog)
{
    Seen seen;
    seen.opened = true;
    seen.lines = qvInfoRecordForm->FRecordViewDialog()->selected();
    seen.controlTypes = qvInfoRecordForm->FRecordViewDialog()->controlType();
    auto *panel = dialog->findChild<TwwRecordViewPanel *>();
    seen.fields = panel->shownFields();
    for (const QString &field : seen.fields) {
        QWidget *editor = panel->editorFor(field);
        seen.editors.append(kindOf(editor));
        auto *form = qobject_cast<QFormLayout *>(panel->widget()->layout());
        // The label is found through the panel's QFormLayout by editor. A field without a label
        // records an empty string.
        auto *label = qobject_cast<QLabel *>(form->labelForField(editor));
        seen.labels.append(label ? label->text() : QString());
    }
    auto *navigator = dialog->findChild<TwwDBNavigator *>();
    // True when the navigator has an Insert button.
    seen.insertButton = navigator->button(TwwNavButton::nbsInsert) != nullptr;
    seen.status = qvMainForm->marqueeText();
    seen.statusScrolling = qvMainForm->marqueeScrolling();
    return seen;
}

QString welcome()
{
    // The status text expected once a dialog has closed: "Welcome to ", the main form caption, a
    // space and the version.
    return QLatin1String("Welcome to ") + qvMainForm->caption() + QLatin1Char(' ') + QLatin1String(TqvMainForm::Version);
}
} // namespace

class TestRecordView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void fieldsWithoutDefinitions();
    void registrationRow_data();
    void registrationRow();
    void formFreedAndStatusRestored_data();
    void formFreedAndStatusRestored();

private:
    TADOQuery *query(const QString &sql);
    QWidget *openRegistrationWindow(int regType, const QString &findSubEventSql, const QString &findParticipantSql);

    // m_dir, m_main and m_messages live for the whole run. m_owner is recreated for each test and
    // owns m_source and the queries, so resetting it in cleanup deletes them.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TqvMainForm> m_main;
    std::unique_ptr<MessageRecorder> m_messages;
    std::unique_ptr<QObject> m_owner;
    TDataSource *m_source = nullptr;
};

void TestRecordView::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("Quorvia"));
    // The hook makes each LoginDialog call return true without user input.
    LoginDialog::setHook([](LoginDialog &) { return true; });
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    const QString file = m_dir->filePath(QStringLiteral("training.db"));
    QString error;
    QVERIFY2(RecordViewFixture::create(file, &error), qPrintable(error));
    m_messages = std::make_unique<MessageRecorder>();
    m_main = std::make_unique<TqvMainForm>();
    // Every query the tests create runs on this shared connection to the fixture file.
    m_main->sharedConnection()->setConnectionString(RecordViewFixture::connectionString(file));
    QVERIFY(m_main->sharedConnection()->open());
}

void TestRecordView::cleanupTestCase()
{
    // Destroys the main form while the message recorder still exists, then the recorder.
    m_main.reset();
    m_messages.reset();
}

void TestRecordView::init()
{
    // Each test gets a new owner and data source and an empty message list. The busy cursor is
    // reset in case an earlier test left it set.
    m_owner = std::make_unique<QObject>();
    m_source = new TDataSource(m_owner.get());
    m_messages->clear();
    m_main->UnSetBusyCursor();
}

void TestRecordView::cleanup()
{
    // Clears the modal hook and closes the registration windows. Objects queued for deferred
    // deletion are then deleted before the owner and its queries.
    ModalRunner::setHook({});
    m_main->mdiArea()->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_owner.reset();
}

TADOQuery *TestRecordView::query(const QString &sql)
{
    // The query is owned by m_owner, named FQuery, runs on the shared connection and becomes
    // m_source's data set. A failed open is only logged, so the test's own checks report the
    // failure.
    auto *q = new TADOQuery(m_owner.get());
    q->setObjectName(QStringLiteral("FQuery"));
    q->setConnection(m_main->sharedConnection());
    q->setSqlText(sql);
    m_source->setDataSet(q);
    if (!q->open())
        qWarning() << q->errorText();
    return q;
}

QWidget *TestRecordView::openRegistrationWindow(int regType, const QString &findSubEventSql,
                                                const QString &findParticipantSql)
{
    // A bare widget carrying a RegTreeFixture with the given type and search SQL stands in for the
    // registration window. It is added to the MDI area and made the active subwindow.
    auto *window = new QWidget;
    window->setObjectName(QStringLiteral("frmmnuRegistration"));
    auto *tree = new RegTreeFixture(window);
    tree->RegType = regType;
    tree->FindSubEventSQL = findSubEventSql;
    tree->FindParticipantSQL = findParticipantSql;
    QMdiSubWindow *sub = m_main->addChild(window);
    sub->show();
    m_main->mdiArea()->setActiveSubWindow(sub);
    return window;
}

void TestRecordView::fieldsWithoutDefinitions()
{
    // Without field definitions every column is listed. Code has display width 2 and Note has
    // display label "Remarks".
    TADOQuery *q = query(QStringLiteral("SELECT BookingID, Code, Paid, Note FROM Booking"));
    q->findField(QStringLiteral("Code"))->setDisplayWidth(2);
    q->findField(QStringLiteral("Note"))->setDisplayLabel(QStringLiteral("Remarks"));
    Seen seen;
    ModalRunner::setHook([&](QDialog *d) { seen = look(d); });
    // The hook neither accepts nor rejects, so the call returns false.
    QVERIFY(!ExecuteRecordViewDialog(m_source, false));
    QVERIFY(seen.opened);
    QCOMPARE(seen.fields, (QStringList{"BookingID", "Code", "Paid", "Note"}));
    QCOMPARE(seen.labels, (QStringList{"BookingID", "Code", "Paid", "Remarks"}));
    QCOMPARE(seen.editors, (QStringList{"edit", "edit", "check", "edit"}));
    // A narrow field shows five characters wide.
    QCOMPARE(seen.lines, (QStringList{"BookingID\t10\tBookingID\tF", "Code\t5\tCode\tF", "Paid\t5\tPaid\tF",
                                      "Note\t20\tRemarks\tF"}));
    QCOMPARE(seen.controlTypes, QStringList{"Paid;CheckBox;True;False"});
    QVERIFY(seen.insertButton);
    // While open, the status is a fixed text that does not scroll. After the call the welcome text
    // is back.
    QCOMPARE(seen.status, QStringLiteral("Editing Record."));
    QVERIFY(!seen.statusScrolling);
    QCOMPARE(m_main->marqueeText(), welcome());
}

void TestRecordView::registrationRow_data()
{
    // The default search texts come from fresh RegTreeFixture objects, so each row changes only
    // what it names.
    const QString subEvents = RegTreeFixture().FindSubEventSQL;
    const QString participants = RegTreeFixture().FindParticipantSQL;
    QTest::addColumn<bool>("isRegistration");
    QTest::addColumn<bool>("registrationWindow");
    QTest::addColumn<int>("regType");
    QTest::addColumn<QString>("findSubEventSql");
    QTest::addColumn<QString>("findParticipantSql");
    QTest::addColumn<bool>("insertButton");
    QTest::addColumn<QString>("firstRow");
    QTest::addColumn<QString>("secondRow");

    const QString first = QStringLiteral("Editing: Ann Smith & First aid");
    const QString second = QStringLiteral("Editing: Bob Jones & Fire safety");
    const QString plain = QStringLiteral("Editing Record.");
    // Types 0 and 1 with working searches, including a lower-case where, show both names for the
    // first row and again after Next. Type 2, a search without WHERE or a failing participant
    // search give the plain text. The Insert button is hidden in every row that asks for a
    // registration with a window open.
    QTest::newRow("participant to sub event") << true << true << 0 << subEvents << participants << false << first << second;
    QTest::newRow("participant to super event") << true << true << 1 << subEvents << participants << false << first << second;
    QTest::newRow("where in lower case") << true << true << 0
                                         << QStringLiteral("select EventID, Title from Event where SubEventYN = True")
                                         << participants << false << first << second;
    QTest::newRow("sub event to super event") << true << true << 2 << subEvents << participants << false << plain << plain;
    QTest::newRow("search text without WHERE") << true << true << 0 << QStringLiteral("SELECT EventID, Title FROM Event")
                                               << participants << false << plain << plain;
    QTest::newRow("participant search fails") << true << true << 0 << subEvents
                                              << QStringLiteral("SELECT Nothing FROM Nowhere") << false << plain << plain;
    QTest::newRow("not asked as registration") << false << true << 0 << subEvents << participants << true << plain << plain;
    QTest::newRow("no registration window") << true << false << 0 << subEvents << participants << true << plain << plain;
}

void TestRecordView::registrationRow()
{
    QFETCH(bool, isRegistration);
    QFETCH(bool, registrationWindow);
    QFETCH(int, regType);
    QFETCH(QString, findSubEventSql);
    QFETCH(QString, findParticipantSql);
    QFETCH(bool, insertButton);
    QFETCH(QString, firstRow);
    QFETCH(QString, secondRow);

    if (registrationWindow)
        openRegistrationWindow(regType, findSubEventSql, findParticipantSql);
    TADOQuery *q = query(QStringLiteral("SELECT RegistrationID, ParticipantNumber, EventID FROM Registration"));
    Seen seen;
    QString afterNext;
    // Records the first row, clicks Next to read the status for the second row, then accepts so
    // the call returns true.
    ModalRunner::setHook([&](QDialog *d) {
        seen = look(d);
        d->findChild<TwwDBNavigator *>()->button(TwwNavButton::nbsNext)->click();
        afterNext = qvMainForm->marqueeText();
        d->accept();
    });
    QVERIFY(ExecuteRecordViewDialog(m_source, isRegistration));
    QCOMPARE(seen.insertButton, insertButton);
    QCOMPARE(seen.status, firstRow);
    QCOMPARE(afterNext, secondRow);
    QVERIFY(!seen.statusScrolling);
    // Afterwards: the status back, the handlers gone, nothing shown.
    QCOMPARE(m_main->marqueeText(), welcome());
    QVERIFY(m_main->marqueeScrolling());
    // The AfterScroll and AfterInsert handlers in place during the dialog must be gone afterwards.
    QVERIFY(!q->hasEvent(AdoDataSet::AfterScroll));
    QVERIFY(!q->hasEvent(AdoDataSet::AfterInsert));
    QCOMPARE(m_messages->texts(), QStringList());
}

void TestRecordView::formFreedAndStatusRestored_data()
{
    QTest::addColumn<QString>("howClosed");
    QTest::addColumn<bool>("ownAfterInsert");
    // Closing by OK, by Cancel and by an exception, some rows also with the host's own AfterInsert
    // handler.
    QTest::newRow("OK") << "ok" << false;
    QTest::newRow("Cancel") << "cancel" << false;
    QTest::newRow("failure inside") << "throw" << false;
    QTest::newRow("failure inside, own handlers") << "throw" << true;
    QTest::newRow("OK, own handlers") << "ok" << true;
}

void TestRecordView::formFreedAndStatusRestored()
{
    QFETCH(QString, howClosed);
    QFETCH(bool, ownAfterInsert);
    TADOQuery *q = query(QStringLiteral("SELECT BookingID, Code FROM Booking"));
    int ownInserts = 0;
    // Counts the inserts that reach the host's handler.
    if (ownAfterInsert)
        q->setAfterInsert([&](AdoDataSet &) { ++ownInserts; });
    // A handler the host set: the dialog clears it too.
    q->setAfterScroll([](AdoDataSet &) {});
    QPointer<TqvInfoRecordForm> form;
    bool handlerDuringDialog = false;
    ModalRunner::setHook([&](QDialog *d) {
        // Inside the hook the record form exists but is not itself visible. An AfterInsert handler
        // is present even in rows where the host set none.
        form = qvInfoRecordForm;
        QVERIFY(form && !form->isVisible());
        handlerDuringDialog = q->hasEvent(AdoDataSet::AfterInsert);
        if (howClosed == QLatin1String("throw"))
            throw std::runtime_error("failed");
        if (howClosed == QLatin1String("ok"))
            d->accept();
    });
    bool result = false;
    bool thrown = false;
    try {
        result = ExecuteRecordViewDialog(m_source, false);
    } catch (const std::runtime_error &) {
        thrown = true;
    }
    QCOMPARE(thrown, howClosed == QLatin1String("throw"));
    QCOMPARE(result, howClosed == QLatin1String("ok"));
    QVERIFY(handlerDuringDialog);
    // The form is freed and the global pointer is cleared in every way of closing.
    QVERIFY(form.isNull());
    QVERIFY(!qvInfoRecordForm);
    QCOMPARE(m_main->marqueeText(), welcome());
    QVERIFY(m_main->marqueeScrolling());
    // After the dialog AfterInsert remains only when the host set its own; AfterScroll, set by the
    // host above, is cleared in every case.
    QCOMPARE(q->hasEvent(AdoDataSet::AfterInsert), ownAfterInsert);
    QVERIFY(!q->hasEvent(AdoDataSet::AfterScroll));
    // The host's own handler stays and is the one that runs.
    QVERIFY(q->insert());
    QCOMPARE(ownInserts, ownAfterInsert ? 1 : 0);
    QVERIFY(q->cancel());
}

QTEST_MAIN(TestRecordView)
#include "tst_recordview.moc"
