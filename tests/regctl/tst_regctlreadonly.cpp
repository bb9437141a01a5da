/*
 * Checks that the registration control never runs an SQL text from its properties that would
 * change the database, and that texts steering its writes at other rows leave every row untouched.
 * Each data row gets a fresh fixture database from init, creates the control, sets one property
 * before or after connectControl, drives one action, and compares a dump of all tables taken
 * before and after. A MessageRecorder collects what the control shows. The first test counts
 * refusal messages. The second checks the last error and its icon and, on SQLite, that the file's
 * bytes did not change.
 */
#include "axregistrationtree.h"
#include "messageservice.h"
#include "regctlfixture.h"
#include "treemodel.h"
#include "treeview.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSignalSpy>
#include <QSqlRecord>
#include <QTest>

// The control's SQL texts that read rows (tree, search, duplicate and
// status texts, the row to un-assign) come from its properties, which a
// design or a script sets: a text that would write runs nothing, and the
// refusal is shown in the words a data set uses. The texts that decide what
// the control writes or deletes cannot point it at other rows. Run on SQLite
// and on the test server.
class TestRegCtlReadOnly : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every data row, so each row starts on a newly created database; a failed create
    // stops the row with the fixture's error text.
    void init();
    void cleanup();
    void writingTextsRunNothing_data();
    void writingTextsRunNothing();
    void writeTextsElsewhereChangeNothing_data();
    void writeTextsElsewhereChangeNothing();

private:
    // Every row of every table, and on the server every sequence.
    QStringList state();
    // The SQLite file's bytes, hashed (empty on the server).
    QByteArray fileHash() const;
    // Shows the control and waits until it is exposed so the trees have real geometry, then sets
    // type and connection string before turning the connection on; the control must report
    // connected, and the event loop runs once so queued work ends before the test looks at the
    // trees.
    void connectControl(int type);

    // Owns the test database; replaced for every data row by init.
    std::unique_ptr<RegCtlFixture> m_fixture;
    // Created inside each test body, after the recorder is in place, and destroyed in cleanup or
    // earlier by the test itself.
    std::unique_ptr<AXRegistrationTree> m_control;
};

void TestRegCtlReadOnly::init()
{
    m_fixture = std::make_unique<RegCtlFixture>();
    QString error;
    QVERIFY2(m_fixture->create(&error), qPrintable(error));
}

void TestRegCtlReadOnly::cleanup()
{
    // The control is destroyed before the fixture, while the database it connected to still
    // exists.
    m_control.reset();
    m_fixture.reset();
}

QStringList TestRegCtlReadOnly::state()
{
    // A connection under its own name, removed again at the end so each call opens it afresh.
    const QString name = QStringLiteral("readonly-state");
    QStringList out;
    {
        // The database handle and the query live in this inner block so both are gone before
        // removeDatabase, which would otherwise find the connection still in use.
        QSqlDatabase db = m_fixture->database().qtConnection(name);
        QSqlQuery q(db);
        // ORDER BY 1 sorts on the first column, which keeps the row order of the two dumps being
        // compared stable.
        QStringList queries;
        for (const char *table : {"Participant", "Event", "Registration", "EventRegistration", "Evaluation"})
            queries << QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(QLatin1String(table));
        // On the server a setval or nextval shows only in a sequence's last_value, not in any
        // table row, so the sequences are dumped too.
        if (TestEngine::postgres())
            queries << QStringLiteral("SELECT sequencename, last_value FROM pg_sequences ORDER BY 1");
        for (const QString &sql : std::as_const(queries)) {
            // A refused query becomes one line of the dump rather than a failure, so the before
            // and after dumps still compare line by line.
            if (!q.exec(sql)) {
                out << sql + QStringLiteral(": refused");
                continue;
            }
            while (q.next()) {
                QStringList row;
                // Null values are written as NULL so they stay distinct from empty text.
                for (int i = 0; i < q.record().count(); ++i)
                    row << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
                out << row.join(QLatin1Char('|'));
            }
            // An empty line closes each query's rows, so a row moving from one table to the next
            // still changes the dump.
            out << QString();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return out;
}

QByteArray TestRegCtlReadOnly::fileHash() const
{
    // There is no file on the server; the empty result makes the before and after hashes equal
    // there.
    if (TestEngine::postgres())
        return {};
    QFile file(m_fixture->file());
    // A file that cannot be opened yields a fixed marker instead of a hash.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("unreadable");
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

void TestRegCtlReadOnly::connectControl(int type)
{
    m_control->resize(700, 500);
    m_control->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_control.get()));
    m_control->setRegistrationType(type);
    m_control->setConnectionString(m_fixture->connectionString());
    m_control->setConnected(true);
    QVERIFY(m_control->connected());
    QCoreApplication::processEvents();
}

void TestRegCtlReadOnly::writingTextsRunNothing_data()
{
    // type is passed to setRegistrationType (0 or 2 here); action names the step that should reach
    // the property's text; serverOnly rows need PostgreSQL.
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("serverOnly");
    QTest::addColumn<QString>("words");  // in the refusal shown; empty: the server refuses, nothing is shown

    // Rows with action connect set the property before connecting, so the text would run while the
    // trees first load.
    QTest::newRow("tree text that deletes")
        << 0 << "MainParticipantTreeSQL" << "DELETE FROM Participant" << "connect" << false << "DELETE";
    // Read with the backslash escape, the E string holds one quote and a DELETE follows it; read
    // without the escape, the DELETE looks like part of a string. The refusal must still report
    // several statements.
    QTest::newRow("tree text with an escape text")
        << 0 << "MainSubEventTreeSQL" << "select e'\\''; delete from Registration; -- '" << "connect" << false
        << "several statements";
    QTest::newRow("duplicate check that deletes")
        << 0 << "RegCheckSubEventSQL" << "DELETE FROM Registration" << "register" << false << "DELETE";
    // Type 2 rows work on assignments; the text ends where a key would follow.
    QTest::newRow("row to un-assign deleted by its text")
        << 2 << "DelEventRegSQL" << "DELETE FROM EventRegistration WHERE EventRegID =" << "unassign" << false << "DELETE";
    QTest::newRow("search text that deletes")
        << 0 << "FindParticipantSQL" << "DELETE FROM Participant" << "find" << false << "DELETE";
    // A SELECT that calls setval moves the sequence without writing a table row, so only the
    // sequence part of state() can see it.
    QTest::newRow("tree text that moves the key sequence")
        << 0 << "MainParticipantTreeSQL" << "SELECT setval('participant_participantnumber_seq', 1000) AS ParticipantNumber"
        << "connect" << true << "";
}

void TestRegCtlReadOnly::writingTextsRunNothing()
{
    QFETCH(int, type);
    QFETCH(QString, property);
    QFETCH(QString, text);
    QFETCH(QString, action);
    QFETCH(bool, serverOnly);
    QFETCH(QString, words);
    if (serverOnly && !TestEngine::postgres())
        QSKIP("PostgreSQL's functions.");

    MessageRecorder recorder;
    // The dump is taken before the control exists, so anything it runs while connecting is
    // covered.
    const QStringList before = state();
    m_control = std::make_unique<AXRegistrationTree>();
    int searches = 0;
    // Counts search events; a refused search text must not raise one.
    connect(m_control.get(), &AXRegistrationTree::Tree1FindEvent, this, [&searches](const QString &, qint16 &) { ++searches; });
    QSignalSpy created(m_control.get(), &AXRegistrationTree::CreateRegistrationEvent);
    // For connect the text is set before the trees first load; for the other actions only
    // afterwards, so the trees load normally and just the action reaches the text.
    if (action == QLatin1String("connect"))
        QVERIFY(m_control->setProperty(qPrintable(property), text));
    connectControl(type);
    if (action != QLatin1String("connect"))
        QVERIFY(m_control->setProperty(qPrintable(property), text));
    TreeView *left = m_control->treeView1();
    TreeView *right = m_control->treeView2();

    if (action == QLatin1String("connect")) {
        // The tree fed by the refused text stays empty: the left tree for MainParticipantTreeSQL,
        // the right one for the subevent tree text.
        QCOMPARE(property == QLatin1String("MainParticipantTreeSQL") ? left->nodeCount() : right->nodeCount(), 0);
    } else if (action == QLatin1String("register")) {
        // The first rows of both trees are selected so RegisterSelected reaches its duplicate
        // check.
        left->setSelectedItem(left->item(1));
        right->setSelectedItem(right->item(1));
        m_control->RegisterSelected();
        QCOMPARE(created.count(), 0);
    } else if (action == QLatin1String("unassign")) {
        // Clicking class 10 loads its assignments before child C201 is selected; Yes is queued for
        // the confirmation, and C201 must still be in the tree afterwards.
        TreeNode *node = left->item(QStringLiteral("T10"));
        left->setSelectedItem(node);
        emit left->nodeClick(node);
        left->setSelectedItem(left->item(QStringLiteral("C201")));
        recorder.queueAnswer(MessageService::ResultYes);
        m_control->UnassignSelected(1);
        QVERIFY(left->findNode(QStringLiteral("C201")));
    } else if (action == QLatin1String("find")) {
        m_control->FindInLeftTree();
        QCOMPARE(searches, 0);
    }

    QCOMPARE(state(), before);
    QStringList refusals;
    // Only messages saying a query was not run count as refusals; any other message is ignored
    // here.
    for (const QString &shown : recorder.texts())
        if (shown.contains(QStringLiteral("was not run")))
            refusals.append(shown);
    if (words.isEmpty()) {
        QVERIFY2(refusals.isEmpty(), qPrintable(refusals.join(QLatin1Char('\n'))));
    } else {
        // Once, however often the trees ask for their rows.
        QCOMPARE(int(refusals.size()), 1);
        // The single refusal must name the property and contain the statement kind given in the
        // words column.
        QVERIFY2(refusals.first().contains(QStringLiteral("The query of %1 was not run.").arg(property))
                     && refusals.first().contains(words),
                 qPrintable(refusals.first()));
    }
}

void TestRegCtlReadOnly::writeTextsElsewhereChangeNothing_data()
{
    // Un-assigning chooses assignment `child` under class 10 (201: course 20,
    // 203: course 21) and answers Yes; assigning chooses class 11 and course
    // 21, which are not assigned yet.
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("child");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("message");

    const QString notLocated = QStringLiteral("The selected item could not be located in the database.");
    // The message the control shows when its assignment text yields no usable row.
    const QString notAssigned = QStringLiteral("An error occurred assigning the Class to the Course.");
    QTest::newRow("un-assign text that finds every participant")
        << "DelEventRegSQL" << "SELECT * FROM Participant WHERE ParticipantNumber = 5 OR 0 <>" << "unassign" << "C201"
        << "" << notLocated;
    // The inserted participant 201 shares its number with assignment 201, so a text over
    // Participant finds exactly one row there.
    QTest::newRow("un-assign text on a participant of the same number")
        << "DelEventRegSQL" << "SELECT * FROM Participant WHERE ParticipantNumber =" << "unassign" << "C201"
        << "INSERT INTO Participant (ParticipantNumber, GivenName, FamilyName, SuperParticipant) VALUES (201, 'Two', 'Hundred', FALSE)"
        << notLocated;
    QTest::newRow("un-assign text that finds two assignments")
        << "DelEventRegSQL" << "SELECT * FROM EventRegistration WHERE SubEventID = 10 OR EventRegID =" << "unassign" << "C203"
        << "" << notLocated;
    QTest::newRow("un-assign text that finds another assignment")
        << "DelEventRegSQL" << "SELECT * FROM EventRegistration WHERE EventRegID = 202 OR SubEventID =" << "unassign"
        << "C201" << "" << notLocated;
    QTest::newRow("un-assign text ending in <=")
        << "DelEventRegSQL" << "SELECT * FROM EventRegistration WHERE EventRegID <=" << "unassign" << "C201" << ""
        << notLocated;
    QTest::newRow("assignment text over participants")
        << "AssignSubEventSuperEventSQL" << "SELECT GivenName, ParticipantNumber, FamilyName FROM Participant" << "assign"
        << "" << "" << notAssigned;
    QTest::newRow("assignment text with the events swapped")
        << "AssignSubEventSuperEventSQL" << "SELECT EventRegID, SuperEventID, SubEventID FROM EventRegistration" << "assign"
        << "" << "" << notAssigned;
}

void TestRegCtlReadOnly::writeTextsElsewhereChangeNothing()
{
    QFETCH(QString, property);
    QFETCH(QString, text);
    QFETCH(QString, action);
    QFETCH(QString, child);
    QFETCH(QString, setup);
    QFETCH(QString, message);
    // Setup rows are written before the control connects, so its trees already include them.
    if (!setup.isEmpty()) {
        QString error;
        QVERIFY2(m_fixture->exec({setup}, &error), qPrintable(error));
    }

    MessageRecorder recorder;
    m_control = std::make_unique<AXRegistrationTree>();
    connectControl(2);
    // The property is set after connecting, so the trees load normally and only the action below
    // uses the text.
    QVERIFY(m_control->setProperty(qPrintable(property), text));
    TreeView *left = m_control->treeView1();
    TreeView *right = m_control->treeView2();
    // Class 10 for un-assigning, class 11 for assigning; clicking it loads its children into the
    // left tree.
    TreeNode *classNode = left->item(action == QLatin1String("unassign") ? QStringLiteral("T10") : QStringLiteral("T11"));
    QVERIFY(classNode);
    left->setSelectedItem(classNode);
    emit left->nodeClick(classNode);
    // The snapshot and the hash are taken after the click, so anything the control reads or writes
    // while loading the class is not counted.
    const QStringList before = state();
    const QByteArray hashBefore = fileHash();

    // After Yes, the chosen child must still be present; for assigning, course 21 is selected on
    // the right with class 11 still selected on the left.
    if (action == QLatin1String("unassign")) {
        QVERIFY(left->findNode(child));
        left->setSelectedItem(left->item(child));
        recorder.queueAnswer(MessageService::ResultYes);
        m_control->UnassignSelected(1);
        QVERIFY(left->findNode(child));
    } else {
        right->setSelectedItem(right->item(QStringLiteral("D21")));
        m_control->RegisterSelected();
    }

    // The last message must be the expected error, shown with an exclamation icon.
    QVERIFY2(!recorder.texts().isEmpty() && recorder.texts().last() == message,
             qPrintable(recorder.texts().join(QLatin1Char('|'))));
    QCOMPARE(recorder.messages().last().icon, MessageService::Exclamation);
    // Nothing is written: no row, no key drawn, the file not touched.
    m_control.reset();
    // The control is destroyed before the state and the hash are read, so they show what it leaves
    // behind.
    QCOMPARE(state(), before);
    QCOMPARE(fileHash(), hashBefore);
}

QTEST_MAIN(TestRegCtlReadOnly)
#include "tst_regctlreadonly.moc"
