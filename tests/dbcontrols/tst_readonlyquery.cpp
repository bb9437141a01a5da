#include "adoconnection.h"
#include "adorecordset.h"
#include "datafield.h"
#include "messageservice.h"
#include "tadoconnection.h"
#include "tadodataset.h"
#include "testengine.h"

#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include <memory>

// A query that a design, a property or a script gives a data set reads rows
// and nothing else, whatever its text holds: nothing it would write stays in
// the database or in the session, the refusal is reported, and the data
// set's own writes go on as before. Run on SQLite and on the test server.
class TestReadOnlyQuery : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void designedQueriesCannotWrite_data();
    void designedQueriesCannotWrite();
    void readingInsideATransaction();
    void valuesAsBefore_data();
    void valuesAsBefore();
    void readsAfterTheSessionEnded();

private:
    // What a text could change: the rows, the tables, the key sequence, the
    // large objects, and the settings of the program's own session.
    QStringList state(const std::shared_ptr<AdoConnection> &session) const;
    bool exec(const QStringList &statements);
    QString familyName(int participant) const;

    std::unique_ptr<TestDatabase> m_db;
};

void TestReadOnlyQuery::init()
{
    m_db = std::make_unique<TestDatabase>();
    QString error;
    QVERIFY2(m_db->createEmpty(&error), qPrintable(error));
    QVERIFY(exec({QStringLiteral("INSERT INTO Participant (ParticipantNumber, GivenName, FamilyName, SuperParticipant) "
                                 "VALUES (1, 'Ann', 'Adams', FALSE)"),
                  QStringLiteral("INSERT INTO Participant (ParticipantNumber, GivenName, FamilyName, SuperParticipant) "
                                 "VALUES (2, 'Bob', 'Brown', FALSE)"),
                  QStringLiteral("INSERT INTO Event (EventID, Title, SubEventYN) VALUES (10, 'Excel Basics', TRUE)"),
                  QStringLiteral("INSERT INTO Registration (RegistrationID, ParticipantNumber, EventID) VALUES (100, 1, 10)")}));
    QVERIFY2(m_db->moveIdentities(&error), qPrintable(error));
    if (TestEngine::postgres())
        QVERIFY(exec({QStringLiteral("CREATE FUNCTION purge_participants() RETURNS integer LANGUAGE plpgsql AS $$ "
                                     "BEGIN DELETE FROM Registration; DELETE FROM Participant; RETURN 1; END $$")}));
}

void TestReadOnlyQuery::cleanup()
{
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
    m_db.reset();
}

bool TestReadOnlyQuery::exec(const QStringList &statements)
{
    QString error;
    const bool ok = m_db->exec(statements, &error);
    if (!ok)
        qWarning("%s", qPrintable(error));
    return ok;
}

QString TestReadOnlyQuery::familyName(int participant) const
{
    QSqlQuery q(m_db->qtConnection(QStringLiteral("check")));
    if (!q.exec(QStringLiteral("SELECT FamilyName FROM Participant WHERE ParticipantNumber = %1").arg(participant)) || !q.next())
        return {};
    return q.value(0).toString();
}

QStringList TestReadOnlyQuery::state(const std::shared_ptr<AdoConnection> &session) const
{
    QStringList out;
    QSqlDatabase db = m_db->qtConnection(QStringLiteral("check"));
    auto one = [](QSqlQuery &q, const QString &sql) -> QString {
        if (!q.exec(sql))
            return QStringLiteral("refused: ") + q.lastError().text();
        QStringList values;
        while (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                values.append(q.value(i).toString());
        return values.join(QLatin1Char(','));
    };
    QSqlQuery q(db);
    out << QStringLiteral("participants ") + one(q, QStringLiteral("SELECT ParticipantNumber, FamilyName FROM Participant "
                                                                   "ORDER BY ParticipantNumber"));
    out << QStringLiteral("registrations ") + one(q, QStringLiteral("SELECT RegistrationID FROM Registration"));
    if (TestEngine::postgres()) {
        out << QStringLiteral("sequence ")
                   + one(q, QStringLiteral("SELECT last_value, is_called FROM participant_participantnumber_seq"));
        out << QStringLiteral("large objects ") + one(q, QStringLiteral("SELECT count(*) FROM pg_largeobject_metadata"));
        QSqlQuery own(session->database());
        out << QStringLiteral("session ")
                   + one(own, QStringLiteral("SELECT current_setting('default_transaction_read_only'), "
                                             "current_setting('search_path'), current_setting('transaction_read_only')"));
    }
    return out;
}

void TestReadOnlyQuery::designedQueriesCannotWrite_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("serverOnly");
    QTest::addColumn<bool>("opens");     // a text that reads, whose side effect does not stay
    QTest::addColumn<QString>("words");  // in the refusal reported (empty: opens)
    QTest::addColumn<bool>("shown");     // the refusal is shown in a message box

    QTest::newRow("escape text hides a DELETE")
        << "select e'\\''; delete from Participant; -- '" << false << false << "several statements" << true;
    QTest::newRow("escape text hides a DROP TABLE")
        << "select e'\\''; drop table Registration; -- '" << false << false << "several statements" << true;
    QTest::newRow("escape text continued on a new line")
        << "select e'x'\n'\\''; delete from Participant; -- '" << false << false << "several statements" << true;
    QTest::newRow("sequence set")
        << "SELECT setval('participant_participantnumber_seq', 1000)" << true << false << "read-only transaction" << false;
    QTest::newRow("sequence advanced")
        << "SELECT nextval('participant_participantnumber_seq')" << true << false << "read-only transaction" << false;
    // The server lets the read-only transaction make one; it goes with the rollback.
    QTest::newRow("large object") << "SELECT lo_create(0)" << true << true << QString() << false;
    QTest::newRow("function that deletes")
        << "SELECT purge_participants()" << true << false << "read-only transaction" << false;
    QTest::newRow("session made writable")
        << "SELECT set_config('default_transaction_read_only','off',false)" << true << true << QString() << false;
    QTest::newRow("session made read-only")
        << "SELECT set_config('default_transaction_read_only','on',false)" << true << true << QString() << false;
    QTest::newRow("tables hidden from the session")
        << "SELECT set_config('search_path','pg_catalog',false)" << true << true << QString() << false;
}

void TestReadOnlyQuery::designedQueriesCannotWrite()
{
    QFETCH(QString, sql);
    QFETCH(bool, serverOnly);
    QFETCH(bool, opens);
    QFETCH(QString, words);
    QFETCH(bool, shown);
    if (serverOnly && !TestEngine::postgres())
        QSKIP("PostgreSQL's functions.");

    MessageRecorder recorder;
    TADOConnection connection;
    connection.setConnectionString(m_db->connectionString());
    QVERIFY2(connection.open(), qPrintable(connection.errorText()));
    const QStringList before = state(connection.connection());

    TADODataSet designed;
    designed.setObjectName(QStringLiteral("qryDesigned"));
    designed.setConnection(&connection);
    designed.setCommandText(sql);
    QSignalSpy errors(&designed, &AdoDataSet::errorOccurred);
    QCOMPARE(designed.open(), opens);
    if (!opens) {
        QVERIFY2(designed.errorText().contains(words), qPrintable(designed.errorText()));
        QCOMPARE(errors.count(), 1);
    }
    QCOMPARE(int(recorder.texts().size()), shown ? 1 : 0);
    if (shown)
        QVERIFY2(recorder.texts().first().contains(QStringLiteral("The query of qryDesigned was not run")),
                 qPrintable(recorder.texts().first()));
    designed.close();
    QCOMPARE(state(connection.connection()), before);

    // The data set's own write on the same session still works.
    TADODataSet people;
    people.setConnection(&connection);
    people.setCommandText(QStringLiteral("SELECT * FROM Participant ORDER BY ParticipantNumber"));
    QVERIFY2(people.open(), qPrintable(people.errorText()));
    QVERIFY(people.edit());
    QVERIFY(people.findField(QStringLiteral("FamilyName")));
    QVERIFY(people.setFieldValue(people.findField(QStringLiteral("FamilyName")), QStringLiteral("Changed")));
    QVERIFY2(people.post(), qPrintable(people.errorText()));
    QCOMPARE(familyName(1), QStringLiteral("Changed"));
}

void TestReadOnlyQuery::readingInsideATransaction()
{
    if (!TestEngine::postgres())
        QSKIP("The server's transactions.");
    MessageRecorder recorder;
    TADOConnection connection;
    connection.setConnectionString(m_db->connectionString());
    QVERIFY2(connection.open(), qPrintable(connection.connection()->lastError().description));
    QSqlDatabase session = connection.connection()->database();
    const QStringList before = state(connection.connection());

    // The session is inside a transaction of its own, which has written a row.
    QVERIFY(session.transaction());
    QSqlQuery own(session);
    QVERIFY(own.exec(QStringLiteral("INSERT INTO Participant (ParticipantNumber, GivenName, FamilyName) VALUES (3, 'Cy', 'Cole')")));

    TADODataSet designed;
    designed.setConnection(&connection);
    designed.setCommandText(QStringLiteral("SELECT setval('participant_participantnumber_seq', 1000)"));
    QVERIFY(!designed.open());
    QVERIFY2(designed.errorText().contains(QStringLiteral("read-only transaction")), qPrintable(designed.errorText()));

    // A text that reads sees the transaction's row, and the transaction goes
    // on, able to write.
    designed.setCommandText(QStringLiteral("SELECT FamilyName FROM Participant WHERE ParticipantNumber = 3"));
    QVERIFY2(designed.open(), qPrintable(designed.errorText()));
    QCOMPARE(designed.valueOf(QStringLiteral("FamilyName")).toString(), QStringLiteral("Cole"));
    designed.close();
    QVERIFY2(own.exec(QStringLiteral("INSERT INTO Participant (ParticipantNumber, GivenName, FamilyName) VALUES (4, 'Di', 'Dunn')")),
             qPrintable(own.lastError().text()));
    QVERIFY(session.commit());
    QCOMPARE(familyName(3), QStringLiteral("Cole"));
    QCOMPARE(familyName(4), QStringLiteral("Dunn"));
    QStringList after = state(connection.connection());
    QCOMPARE(after.value(2), before.value(2));  // the sequence
    QCOMPARE(after.value(4), before.value(4));  // the session's settings
}

void TestReadOnlyQuery::valuesAsBefore_data()
{
    QTest::addColumn<QString>("sql");
    QTest::newRow("participants") << "SELECT * FROM Participant ORDER BY ParticipantNumber";
    QTest::newRow("join with equal names")
        << "SELECT Registration.*, Participant.ParticipantNumber, Event.Title, Event.SubEventYN FROM (Registration "
           "INNER JOIN Participant ON Registration.ParticipantNumber = Participant.ParticipantNumber) INNER JOIN Event ON "
           "Registration.EventID = Event.EventID";
    QTest::newRow("expressions and nulls")
        << "SELECT 1 AS One, 2.5 AS Half, 'x' AS Letter, #2/29/2024# AS Leap, #2/29/2024 13:45:10# AS Moment, True AS Yes, "
           "NULL AS Blank FROM Event";
    QTest::newRow("server types")
        << "SELECT CAST(1 AS smallint) AS a, CAST(3 AS bigint) AS b, CAST(1.25 AS numeric(10,2)) AS c, CAST(2.5 AS real) AS d, "
           "CAST('10:11:12' AS time) AS e, CAST(NULL AS date) AS f, CAST(NULL AS boolean) AS g, CAST(NULL AS integer) AS h";
}

void TestReadOnlyQuery::valuesAsBefore()
{
    QFETCH(QString, sql);
    if (sql.contains(QLatin1String("CAST(")) && !TestEngine::postgres())
        QSKIP("The server's types.");
    QVERIFY(exec({QStringLiteral("UPDATE Participant SET DateLastUpdated = '2024-02-29 08:09:10', JobTitle = NULL")}));
    auto conn = std::make_shared<AdoConnection>();
    QVERIFY2(conn->open(m_db->connectionString()), qPrintable(conn->lastError().description));
    AdoRecordset plain;
    AdoRecordset reading;
    reading.setReadOnlyQuery(true);
    QVERIFY2(plain.open(sql, conn, AdoRecordset::OpenStatic, AdoRecordset::LockOptimistic, AdoRecordset::CmdText),
             qPrintable(plain.lastError().description));
    QVERIFY2(reading.open(sql, conn, AdoRecordset::OpenStatic, AdoRecordset::LockOptimistic, AdoRecordset::CmdText),
             qPrintable(reading.lastError().description));
    QCOMPARE(reading.fieldNames(), plain.fieldNames());
    QCOMPARE(reading.recordCount(), plain.recordCount());
    QVERIFY(plain.recordCount() > 0);
    QCOMPARE(reading.isUpdatable(), plain.isUpdatable());
    for (int c = 0; c < plain.fieldCount(); ++c) {
        QCOMPARE(reading.fieldType(c), plain.fieldType(c));
        QCOMPARE(reading.isFieldWritable(c), plain.isFieldWritable(c));
        for (int r = 0; r < plain.recordCount(); ++r) {
            const QVariant a = reading.valueAt(r, c);
            const QVariant b = plain.valueAt(r, c);
            QVERIFY2(a.metaType() == b.metaType() && a.isNull() == b.isNull() && a == b,
                     qPrintable(QStringLiteral("%1 row %2: %3 (%4) against %5 (%6)")
                                    .arg(plain.fieldName(c)).arg(r).arg(a.toString(), QString::fromLatin1(a.typeName()),
                                                                        b.toString(), QString::fromLatin1(b.typeName()))));
        }
    }
}

void TestReadOnlyQuery::readsAfterTheSessionEnded()
{
    if (!TestEngine::postgres())
        QSKIP("The server's sessions.");
    TADOConnection connection;
    connection.setConnectionString(m_db->connectionString());
    QVERIFY(connection.open());
    TADODataSet designed;
    designed.setConnection(&connection);
    designed.setCommandText(QStringLiteral("SELECT FamilyName FROM Participant ORDER BY ParticipantNumber"));
    QVERIFY2(designed.open(), qPrintable(designed.errorText()));
    designed.close();
    // The server ends the session (a restart): the next reading opens a new one.
    QSqlQuery end(m_db->qtConnection(QStringLiteral("check")));
    QVERIFY(end.exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = "
                                    "current_database() AND pid <> pg_backend_pid()")));
    QTest::qWait(200);
    QVERIFY2(designed.open(), qPrintable(designed.errorText()));
    QCOMPARE(designed.valueOf(QStringLiteral("FamilyName")).toString(), QStringLiteral("Adams"));
}

QTEST_MAIN(TestReadOnlyQuery)
#include "tst_readonlyquery.moc"
