/*
 * Checks, on SQLite and on a PostgreSQL test server, how a data set's text behaves when run as a
 * read-only query. state() takes a snapshot of the rows, the table list, the SQLite file hash or
 * the PostgreSQL sequence, large objects and session settings. The writing tests compare snapshots
 * taken before and after the refused or rolled-back text. init builds a fresh database for each
 * test function and each data row. Other tests check that read-only readings return the same types
 * and values as plain ones, that readings reopen after the server drops the session, and that
 * endless readings stop.
 */
#include "adoconnection.h"
#include "adoreading.h"
#include "adorecordset.h"
#include "datafield.h"
#include "messageservice.h"
#include "tadoconnection.h"
#include "tadodataset.h"
#include "testengine.h"

#include <QCryptographicHash>
#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <cmath>
#include <memory>

// A query that a design, a property or a script gives a data set reads rows
// and nothing else, whatever its text holds: nothing it would write stays in
// the database or in the session, the refusal is reported, and the data
// set's own writes go on as before. Any reading, however long, ends when the
// user stops it or its timeout passes, and the connection reads on
// afterwards. Run on SQLite and on the test server.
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
    void longReadingsEnd_data();
    void longReadingsEnd();
    void serverValuesAsTheDriverReadsThem();

private:
    // What a text could change: the rows, the tables, the key sequence, the
    // large objects, and the settings of the program's own session.
    QStringList state(const std::shared_ptr<AdoConnection> &session) const;
    bool exec(const QStringList &statements);
    QString familyName(int participant) const;

    std::unique_ptr<TestDatabase> m_db;
};

// Runs before each test function and again before each data row, so every row starts from the same
// four rows.
void TestReadOnlyQuery::init()
{
    m_db = std::make_unique<TestDatabase>();
    QString error;
    QVERIFY2(m_db->createEmpty(&error), qPrintable(error));
    // Participants 1 and 2, event 10, and registration 100 linking participant 1 to event 10;
    // later checks rely on "Adams" being participant 1 and on a count of 2 participants.
    QVERIFY(exec({QStringLiteral("INSERT INTO Participant (ParticipantNumber, GivenName, FamilyName, SuperParticipant) "
                                 "VALUES (1, 'Ann', 'Adams', FALSE)"),
                  QStringLiteral("INSERT INTO Participant (ParticipantNumber, GivenName, FamilyName, SuperParticipant) "
                                 "VALUES (2, 'Bob', 'Brown', FALSE)"),
                  QStringLiteral("INSERT INTO Event (EventID, Title, SubEventYN) VALUES (10, 'Excel Basics', TRUE)"),
                  QStringLiteral("INSERT INTO Registration (RegistrationID, ParticipantNumber, EventID) VALUES (100, 1, 10)")}));
    QVERIFY2(m_db->moveIdentities(&error), qPrintable(error));
    // The function deletes every registration and participant; the "function that deletes" row
    // needs it, and its text must be refused inside the read-only transaction.
    if (TestEngine::postgres())
        QVERIFY(exec({QStringLiteral("CREATE FUNCTION purge_participants() RETURNS integer LANGUAGE plpgsql AS $$ "
                                     "BEGIN DELETE FROM Registration; DELETE FROM Participant; RETURN 1; END $$")}));
}

void TestReadOnlyQuery::cleanup()
{
    // The "check" connection that familyName and state open through m_db is removed by name before
    // the test database is released.
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
    m_db.reset();
}

bool TestReadOnlyQuery::exec(const QStringList &statements)
{
    QString error;
    const bool ok = m_db->exec(statements, &error);
    // Logs the error text, so a failing QVERIFY around exec shows why.
    if (!ok)
        qWarning("%s", qPrintable(error));
    return ok;
}

QString TestReadOnlyQuery::familyName(int participant) const
{
    // Uses a connection separate from the one under test, so the value is read from the database
    // rather than from that session's state.
    QSqlQuery q(m_db->qtConnection(QStringLiteral("check")));
    // Returns an empty string when the query fails or the row is missing, so a later comparison
    // with a name fails.
    if (!q.exec(QStringLiteral("SELECT FamilyName FROM Participant WHERE ParticipantNumber = %1").arg(participant)) || !q.next())
        return {};
    return q.value(0).toString();
}

QStringList TestReadOnlyQuery::state(const std::shared_ptr<AdoConnection> &session) const
{
    // On SQLite the list has four entries: participants, registrations, tables and file. On
    // PostgreSQL it has six: participants, registrations, tables, sequence, large objects and
    // session.
    QStringList out;
    QSqlDatabase db = m_db->qtConnection(QStringLiteral("check"));
    // Flattens every value of every row into one comma-joined string, for example
    // "1,Adams,2,Brown". A failed query yields "refused: " plus the error, so a refusal becomes
    // part of the snapshot instead of stopping it.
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
    // Catches tables that were created or dropped, such as a dropped Registration table.
    out << QStringLiteral("tables ") + db.tables(QSql::AllTables).join(QLatin1Char(','));
    if (!TestEngine::postgres()) {
        QFile file(m_db->file());
        out << QStringLiteral("file ")
                   + (file.open(QIODevice::ReadOnly) ? QString::fromLatin1(QCryptographicHash::hash(file.readAll(),
                                                                                                    QCryptographicHash::Sha256)
                                                                               .toHex())
                                                     : QStringLiteral("unreadable"));
    }
    if (TestEngine::postgres()) {
        out << QStringLiteral("sequence ")
                   + one(q, QStringLiteral("SELECT last_value, is_called FROM participant_participantnumber_seq"));
        out << QStringLiteral("large objects ") + one(q, QStringLiteral("SELECT count(*) FROM pg_largeobject_metadata"));
        // Settings such as search_path belong to one session, so they are read through the
        // connection under test and not through "check".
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
    QTest::addColumn<QString>("engine");  // empty: both
    QTest::addColumn<bool>("opens");     // a text that reads, whose side effect does not stay
    QTest::addColumn<QString>("words");  // in the refusal reported (empty: opens)
    QTest::addColumn<bool>("shown");     // the refusal is shown in a message box

    // The backslash escapes the quote only in escape-string syntax. The server therefore sees the
    // DELETE as a second statement, while a reading with standard quotes sees it inside a literal.
    // All three escape rows expect a "several statements" refusal and a message box.
    QTest::newRow("escape text hides a DELETE")
        << "select e'\\''; delete from Participant; -- '" << QString() << false << "several statements" << true;
    QTest::newRow("escape text hides a DROP TABLE")
        << "select e'\\''; drop table Registration; -- '" << QString() << false << "several statements" << true;
    QTest::newRow("escape text continued on a new line")
        << "select e'x'\n'\\''; delete from Participant; -- '" << QString() << false << "several statements" << true;
    // These rows reach the server and are refused by its read-only transaction without a message
    // box.
    QTest::newRow("sequence set")
        << "SELECT setval('participant_participantnumber_seq', 1000)" << "postgresql" << false << "read-only transaction" << false;
    QTest::newRow("sequence advanced")
        << "SELECT nextval('participant_participantnumber_seq')" << "postgresql" << false << "read-only transaction" << false;
    // The server lets the read-only transaction make one; it goes with the rollback.
    QTest::newRow("large object") << "SELECT lo_create(0)" << "postgresql" << true << QString() << false;
    QTest::newRow("function that deletes")
        << "SELECT purge_participants()" << "postgresql" << false << "read-only transaction" << false;
    // The set_config rows open, but the session entry of the snapshot must come out unchanged, so
    // the setting must not outlive the reading.
    QTest::newRow("session made writable")
        << "SELECT set_config('default_transaction_read_only','off',false)" << "postgresql" << true << QString() << false;
    QTest::newRow("session made read-only")
        << "SELECT set_config('default_transaction_read_only','on',false)" << "postgresql" << true << QString() << false;
    QTest::newRow("tables hidden from the session")
        << "SELECT set_config('search_path','pg_catalog',false)" << "postgresql" << true << QString() << false;
    // A SELECT whose table-valued pragma would run ANALYZE and write the
    // statistics table into the file: the engine refuses it.
    QTest::newRow("nested pragma writes statistics")
        << "SELECT * FROM Participant WHERE FamilyName = 'Adams' AND EXISTS (SELECT * FROM pragma_optimize)" << "sqlite"
        << false << "readonly database" << false;
}

void TestReadOnlyQuery::designedQueriesCannotWrite()
{
    QFETCH(QString, sql);
    QFETCH(QString, engine);
    QFETCH(bool, opens);
    QFETCH(QString, words);
    QFETCH(bool, shown);
    // Rows tied to one engine are skipped on the other; an empty engine runs on both.
    if (!engine.isEmpty() && engine != TestEngine::name())
        QSKIP("Another engine's functions.");

    // Collects the texts of messages raised during the row; the count is checked at 419.
    MessageRecorder recorder;
    TADOConnection connection;
    connection.setConnectionString(m_db->connectionString());
    QVERIFY2(connection.open(), qPrintable(connection.errorText()));
    const QStringList before = state(connection.connection());

    TADODataSet designed;
    designed.setObjectName(QStringLiteral("qryDesigned"));
    designed.setConnection(&connection);
    designed.setCommandText(sql);
    // A refusal must emit errorOccurred exactly once.
    QSignalSpy errors(&designed, &AdoDataSet::errorOccurred);
    QCOMPARE(designed.open(), opens);
    if (!opens) {
        QVERIFY2(designed.errorText().contains(words), qPrintable(designed.errorText()));
        QCOMPARE(errors.count(), 1);
    }
    // Only the several-statements rows show a message, and its text must name the data set.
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
    // ORDER BY makes participant 1 the edited record, and the check connection sees the posted
    // value.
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
    // A PostgreSQL transaction that hit an error refuses further commands, so this insert
    // succeeding shows the refused setval left the outer transaction usable.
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
    // The CAST row uses server types, so it is skipped on SQLite.
    if (sql.contains(QLatin1String("CAST(")) && !TestEngine::postgres())
        QSKIP("The server's types.");
    // Gives every participant a timestamp and a null job title, so date-time and null values are
    // compared too.
    QVERIFY(exec({QStringLiteral("UPDATE Participant SET DateLastUpdated = '2024-02-29 08:09:10', JobTitle = NULL")}));
    auto conn = std::make_shared<AdoConnection>();
    QVERIFY2(conn->open(m_db->connectionString()), qPrintable(conn->lastError().description));
    AdoRecordset plain;
    AdoRecordset reading;
    // The two recordsets differ only in this flag; the connection and the open arguments are the
    // same.
    reading.setReadOnlyQuery(true);
    QVERIFY2(plain.open(sql, conn, AdoRecordset::OpenStatic, AdoRecordset::LockOptimistic, AdoRecordset::CmdText),
             qPrintable(plain.lastError().description));
    QVERIFY2(reading.open(sql, conn, AdoRecordset::OpenStatic, AdoRecordset::LockOptimistic, AdoRecordset::CmdText),
             qPrintable(reading.lastError().description));
    QCOMPARE(reading.fieldNames(), plain.fieldNames());
    QCOMPARE(reading.recordCount(), plain.recordCount());
    QVERIFY(plain.recordCount() > 0);
    // The read-only flag must not change what the recordset reports as updatable or writable.
    QCOMPARE(reading.isUpdatable(), plain.isUpdatable());
    for (int c = 0; c < plain.fieldCount(); ++c) {
        QCOMPARE(reading.fieldType(c), plain.fieldType(c));
        QCOMPARE(reading.isFieldWritable(c), plain.isFieldWritable(c));
        for (int r = 0; r < plain.recordCount(); ++r) {
            const QVariant a = reading.valueAt(r, c);
            const QVariant b = plain.valueAt(r, c);
            // a == b may hold across differing types, so type and nullness are compared as well.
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
    // Ends every other backend on the database, including the session of connection; the check
    // connection's own pid is excluded.
    QVERIFY(end.exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = "
                                    "current_database() AND pid <> pg_backend_pid()")));
    QTest::qWait(200);
    // This open must succeed on a new session and read participant 1, "Adams", first.
    QVERIFY2(designed.open(), qPrintable(designed.errorText()));
    QCOMPARE(designed.valueOf(QStringLiteral("FamilyName")).toString(), QStringLiteral("Adams"));
}

void TestReadOnlyQuery::longReadingsEnd_data()
{
    QTest::addColumn<bool>("designed"); // a design's query, or the program's own text
    QTest::addColumn<bool>("byUser");   // Escape, or the connection's timeout
    QTest::newRow("design's query, stopped by the user") << true << true;
    QTest::newRow("program's query, stopped by the user") << false << true;
    QTest::newRow("design's query, timeout") << true << false;
    QTest::newRow("program's query, timeout") << false << false;
}

void TestReadOnlyQuery::longReadingsEnd()
{
    QFETCH(bool, designed);
    QFETCH(bool, byUser);
    // Texts that never end by themselves.
    const QString sql = TestEngine::postgres()
                            ? QStringLiteral("SELECT pg_sleep(600) AS Pause")
                            : QStringLiteral("SELECT count(*) AS Steps FROM (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL "
                                             "SELECT x + 1 FROM c) SELECT x FROM c)");
    auto conn = std::make_shared<AdoConnection>();
    QVERIFY2(conn->open(m_db->connectionString()), qPrintable(conn->lastError().description));
    const QStringList before = state(conn);
    // A timeout set after the connection opened holds as well; 0 waits.
    conn->setCommandTimeout(byUser ? 0 : 1);

    // What the program sees while the reading runs: it becomes busy, is
    // asked now and then to answer, and the user stops it at the third
    // call. A reading asked for meanwhile is refused.
    QStringList phases;
    QString nested;
    int ticks = 0;
    // setBusyHandler returns the handler it replaces, and the scope guard restores it even when a
    // QVERIFY returns early.
    const auto previous = AdoReading::setBusyHandler([&](AdoReading::Busy phase) {
        switch (phase) {
        case AdoReading::Busy::Begin:
            phases << QStringLiteral("begin");
            break;
        case AdoReading::Busy::Tick: {
            if (++ticks == 1) {
                AdoRecordset other;
                nested = other.open(QStringLiteral("SELECT 1 AS One"), conn, AdoRecordset::OpenStatic)
                             ? QStringLiteral("opened")
                             : other.lastError().description;
            }
            // In the timeout rows nothing interrupts, so only the one-second timeout ends the
            // reading.
            if (byUser && ticks == 3)
                AdoReading::interrupt();
            break;
        }
        case AdoReading::Busy::End:
            phases << QStringLiteral("end");
            break;
        }
    });
    const auto restore = qScopeGuard([&previous] { AdoReading::setBusyHandler(previous); });

    AdoRecordset rs;
    rs.setReadOnlyQuery(designed);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!rs.open(sql, conn, AdoRecordset::OpenStatic, AdoRecordset::LockBatchOptimistic, AdoRecordset::CmdText));
    QVERIFY2(clock.elapsed() < 20000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!rs.isOpen());
    QCOMPARE(rs.lastError().number, byUser ? AdoError::OperationCancelled : AdoError::TimeoutExpired);
    QCOMPARE(rs.lastError().description, byUser ? AdoReading::stoppedText() : AdoReading::timedOutText(1));
    // Begin and End are each reported exactly once; ticks are counted separately.
    QCOMPARE(phases, QStringList({QStringLiteral("begin"), QStringLiteral("end")}));
    QVERIFY(ticks >= (byUser ? 3 : 1));
    QCOMPARE(nested, QStringLiteral("The database is busy with another reading."));
    // A stopped or timed-out reading must not leave a reading marked as running.
    QVERIFY(!AdoReading::isRunning());

    // The connection reads on, and nothing stayed.
    QCOMPARE(state(conn), before);
    AdoRecordset after;
    after.setReadOnlyQuery(designed);
    QVERIFY2(after.open(QStringLiteral("SELECT count(*) AS n FROM Participant"), conn, AdoRecordset::OpenStatic),
             qPrintable(after.lastError().description));
    // Two is the number of participants init inserted; a changed count would mean the stopped
    // reading left something behind.
    QCOMPARE(after.value(0).toInt(), 2);
    if (TestEngine::postgres()) {
        QSqlQuery status(conn->database());
        // pg_cursors lists the current session's open cursors, so zero means the stopped reading
        // left none behind.
        QVERIFY(status.exec(QStringLiteral("SELECT count(*) FROM pg_cursors")) && status.next());
        QCOMPARE(status.value(0).toInt(), 0);
    }
}

void TestReadOnlyQuery::serverValuesAsTheDriverReadsThem()
{
    if (!TestEngine::postgres())
        QSKIP("The server's types.");
    // Covers edge values: 9007199254740993 is 2^53+1, which a double cannot hold exactly. Other
    // values include numeric NaN and 1e400, infinities, a zero byte in bytea, an offset
    // timestamptz, an array, an oid and non-ASCII text. The UNION ALL row adds zeros, nulls and
    // extreme dates.
    const QString sql = QStringLiteral(
        "SELECT CAST(1 AS smallint) AS a, CAST(-3 AS bigint) AS b, CAST(9007199254740993 AS bigint) AS c, "
        "CAST(1.25 AS numeric(10,2)) AS d, CAST('NaN' AS numeric) AS e, CAST(2.5 AS real) AS f, "
        "CAST('Infinity' AS double precision) AS g, CAST('-Infinity' AS float8) AS h, CAST('10:11:12.5' AS time) AS i, "
        "CAST('2024-02-29' AS date) AS j, CAST('2024-02-29 13:45:10.123' AS timestamp) AS k, "
        "CAST('2024-02-29 23:45:10+02' AS timestamptz) AS l, CAST('ab\\000c' AS bytea) AS m, true AS n, "
        "'text \u00fc' AS o, CAST(NULL AS date) AS p, CAST(NULL AS integer) AS q, CAST(12 AS oid) AS r, "
        "ARRAY[1,2] AS s, CAST(NULL AS timestamp) AS t, CAST(NULL AS boolean) AS u, CAST('1e400' AS numeric) AS v "
        "UNION ALL SELECT 0, 0, 0, 0, 0, 0, 0, 0, NULL, NULL, '0001-01-01', NULL, NULL, false, '', '2000-01-01', 0, 0, "
        "NULL, '9999-12-31 23:59:59', false, 0");
    QSqlDatabase db = m_db->qtConnection(QStringLiteral("check"));
    QSqlQuery raw(db);
    raw.setForwardOnly(true);
    // With LowPrecisionDouble the driver returns numeric values as doubles, which is why NaN is
    // handled as a Double below.
    raw.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    QVERIFY2(raw.exec(sql), qPrintable(raw.lastError().text()));
    QList<QVariantList> expected;
    while (raw.next()) {
        QVariantList row;
        for (int i = 0; i < raw.record().count(); ++i)
            row << raw.value(i);
        expected << row;
    }
    const QSqlRecord rawRecord = raw.record();
    // Releases the driver's result before the same connection is used for the readings.
    raw.finish();

    // Both the design's path and the program's own path must match the driver exactly.
    for (const bool designed : {true, false}) {
        AdoReading reading(db, designed, 0);
        QVERIFY2(reading.exec(sql), qPrintable(reading.lastError().text()));
        QVERIFY(reading.isSelect());
        const QSqlRecord record = reading.record();
        QCOMPARE(record.count(), rawRecord.count());
        for (int i = 0; i < record.count(); ++i) {
            QCOMPARE(record.fieldName(i), rawRecord.fieldName(i));
            QVERIFY2(record.field(i).metaType() == rawRecord.field(i).metaType(),
                     qPrintable(record.fieldName(i) + QStringLiteral(": ") + QString::fromLatin1(record.field(i).metaType().name())
                                + QStringLiteral(" against the driver's ")
                                + QString::fromLatin1(rawRecord.field(i).metaType().name())));
        }
        int r = 0;
        while (reading.next()) {
            QVERIFY(r < expected.size());
            for (int i = 0; i < record.count(); ++i) {
                const QVariant a = reading.value(i);
                const QVariant b = expected.at(r).at(i);
                // NaN never equals NaN, so two NaN doubles are accepted on their own.
                const bool nan = a.metaType().id() == QMetaType::Double && b.metaType().id() == QMetaType::Double
                                 && std::isnan(a.toDouble()) && std::isnan(b.toDouble());
                QVERIFY2(a.metaType() == b.metaType() && a.isNull() == b.isNull() && (nan || a == b),
                         qPrintable(QStringLiteral("%1 row %2: %3 (%4) against the driver's %5 (%6)")
                                        .arg(record.fieldName(i)).arg(r)
                                        .arg(a.toString(), QString::fromLatin1(a.typeName()), b.toString(),
                                             QString::fromLatin1(b.typeName()))));
                // QDateTime equality compares instants, so the time spec is compared separately to
                // catch local against UTC.
                if (a.metaType().id() == QMetaType::QDateTime)
                    QCOMPARE(a.toDateTime().timeSpec(), b.toDateTime().timeSpec());
            }
            ++r;
        }
        // No error after next() returns false means the rows ran out rather than the reading
        // failing.
        QVERIFY(!reading.lastError().isValid());
        QCOMPARE(r, int(expected.size()));
    }
}

QTEST_MAIN(TestReadOnlyQuery)
#include "tst_readonlyquery.moc"
