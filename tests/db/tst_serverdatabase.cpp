// The training database on a PostgreSQL server: schema, sample data and the
// quorvia-db tool, checked against the SQLite form of the same database.
#include "pgtestdatabase.h"
#include "trainingdatabase.h"

#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A Qt connection for the length of a test.
class Connection
{
public:
    // Adopts a connection that is already registered under this name; the destructor closes and
    // removes it.
    explicit Connection(const QString &name)
        : m_name(name)
    {
    }
    // Registers and opens a new connection; the counter keeps names unique across tests, since Qt
    // connection names are global.
    Connection(const QString &driver, const QString &file)
        : m_name(QStringLiteral("sqlite_%1").arg(++s_count))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(driver, m_name);
        db.setDatabaseName(file);
        db.open();
    }
    ~Connection()
    {
        // With an empty name there is nothing registered, so nothing is closed or removed.
        if (m_name.isEmpty())
            return;
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    // Passing false keeps Qt from reopening the connection, so isOpen reports its real state.
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }
    QVariant scalar(const QString &sql) const
    {
        QSqlQuery q(db());
        if (!q.exec(sql) || !q.next())
            return QVariant(QStringLiteral("error: ") + q.lastError().text());
        return q.value(0);
    }
    bool exec(const QString &sql, QString *error = nullptr) const
    {
        QSqlQuery q(db());
        const bool ok = q.exec(sql);
        if (!ok && error)
            *error = q.lastError().text();
        return ok;
    }

private:
    static inline int s_count = 0;
    QString m_name;
};

const char *const Tables[] = {"Participant", "Event", "Registration", "EventRegistration", "Evaluation"};

SampleOptions smallSample()
{
    SampleOptions options;
    options.participants = 60;
    options.events = 25;
    options.registrations = 400;
    options.seed = 11;
    options.today = QDate(2026, 3, 15);
    return options;
}

} // namespace

class tst_ServerDatabase : public QObject
{
    Q_OBJECT

private slots:
    void schemaMatchesTheFileForm();
    void keysComeFromTheServer();
    void sampleMatchesTheFileForm();
    void failureLeavesNoSchema_data();
    void failureLeavesNoSchema();
    void refusedTexts_data();
    void refusedTexts();
    void toolOnServer();
};

void tst_ServerDatabase::schemaMatchesTheFileForm()
{
    // The server object gives both a connection text for TrainingDatabase and a Qt connection name
    // for direct queries; each test creates the schema on it afresh.
    QUORVIA_PG_DATABASE(server);
    QString error;
    QVERIFY2(TrainingDatabase::createOnServer(server.connectionString(), nullptr, &error), qPrintable(error));

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("t.db"));
    QVERIFY2(TrainingDatabase::create(file, &error), qPrintable(error));
    Connection lite(QStringLiteral("QSQLITE"), file);
    Connection pg(server.openQtConnection(&error));
    QVERIFY2(pg.db().isOpen(), qPrintable(error));
    // PostgreSQL folds unquoted identifiers to lower case, so its table name is lowered for the
    // lookup and SQLite's column names are lowered before the two ordered lists are compared.
    for (const char *table : Tables) {
        QStringList liteColumns, pgColumns;
        QSqlQuery q(lite.db());
        QVERIFY(q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(QLatin1String(table))));
        while (q.next())
            liteColumns.append(q.value(1).toString().toLower());
        QSqlQuery p(pg.db());
        QVERIFY(p.exec(QStringLiteral("SELECT column_name FROM information_schema.columns WHERE table_name = '%1' "
                                      "ORDER BY ordinal_position").arg(QString::fromLatin1(table).toLower())));
        while (p.next())
            pgColumns.append(p.value(0).toString());
        QCOMPARE(pgColumns, liteColumns);
    }
    // The pairs are unique on both engines.
    QVERIFY(pg.exec(QStringLiteral("INSERT INTO Participant (FamilyName) VALUES ('A')")));
    QVERIFY(pg.exec(QStringLiteral("INSERT INTO Event (Title) VALUES ('E')")));
    QVERIFY(pg.exec(QStringLiteral("INSERT INTO Registration (ParticipantNumber, EventID) VALUES (1, 1)")));
    QVERIFY(!pg.exec(QStringLiteral("INSERT INTO Registration (ParticipantNumber, EventID) VALUES (1, 1)")));
    QVERIFY(pg.exec(QStringLiteral("INSERT INTO Event (Title) VALUES ('F')")));
    QVERIFY(pg.exec(QStringLiteral("INSERT INTO EventRegistration (SubEventID, SuperEventID) VALUES (1, 2)")));
    QVERIFY(!pg.exec(QStringLiteral("INSERT INTO EventRegistration (SubEventID, SuperEventID) VALUES (1, 2)")));
    QVERIFY(!pg.exec(QStringLiteral("INSERT INTO Registration (ParticipantNumber, EventID) VALUES (1, 99)")));
}

// The sample load gives keys 1 to 60 participants and 1 to 25 events, so the next participant must
// be 61 and the next event 26; the other two keys are only checked as MAX plus one.
void tst_ServerDatabase::keysComeFromTheServer()
{
    // Rows loaded with their own numbers, then rows appended without: the
    // server numbers the new rows after the loaded ones, for all four keys.
    QUORVIA_PG_DATABASE(server);
    QString error;
    SampleOptions options = smallSample();
    QVERIFY2(TrainingDatabase::createOnServer(server.connectionString(), &options, &error), qPrintable(error));
    Connection pg(server.openQtConnection(&error));
    QVERIFY2(pg.db().isOpen(), qPrintable(error));
    const int participants = pg.scalar(QStringLiteral("SELECT MAX(ParticipantNumber) FROM Participant")).toInt();
    const int events = pg.scalar(QStringLiteral("SELECT MAX(EventID) FROM Event")).toInt();
    const int registrations = pg.scalar(QStringLiteral("SELECT MAX(RegistrationID) FROM Registration")).toInt();
    const int assignments = pg.scalar(QStringLiteral("SELECT MAX(EventRegID) FROM EventRegistration")).toInt();
    QCOMPARE(participants, options.participants);
    QCOMPARE(events, options.events);

    QSqlQuery q(pg.db());
    QVERIFY2(q.exec(QStringLiteral("INSERT INTO Participant (FamilyName) VALUES ('New') RETURNING ParticipantNumber"))
                 && q.next(), qPrintable(q.lastError().text()));
    const int person = q.value(0).toInt();
    QCOMPARE(person, participants + 1);
    // A new participant and a new event make a pair no sample registration can hold, so the insert
    // cannot fail on uniqueness.
    QVERIFY(q.exec(QStringLiteral("INSERT INTO Event (Title, SubEventYN) VALUES ('New', TRUE) RETURNING EventID")) && q.next());
    const int event = q.value(0).toInt();
    QCOMPARE(event, events + 1);
    QVERIFY(q.exec(QStringLiteral("INSERT INTO Registration (ParticipantNumber, EventID) VALUES (%1, %2) "
                                  "RETURNING RegistrationID").arg(person).arg(event)) && q.next());
    QCOMPARE(q.value(0).toInt(), registrations + 1);
    QVERIFY(q.exec(QStringLiteral("INSERT INTO EventRegistration (SubEventID, SuperEventID) VALUES (%1, 1) "
                                  "RETURNING EventRegID").arg(event)) && q.next());
    QCOMPARE(q.value(0).toInt(), assignments + 1);
}

// The same SampleOptions, seed included, go to both engines, and the test relies on them yielding
// identical rows.
void tst_ServerDatabase::sampleMatchesTheFileForm()
{
    QUORVIA_PG_DATABASE(server);
    QString error;
    const SampleOptions options = smallSample();
    QVERIFY2(TrainingDatabase::createOnServer(server.connectionString(), &options, &error), qPrintable(error));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("s.db"));
    QVERIFY2(TrainingDatabase::createSample(file, options, &error), qPrintable(error));
    Connection lite(QStringLiteral("QSQLITE"), file);
    Connection pg(server.openQtConnection(&error));
    QVERIFY2(pg.db().isOpen(), qPrintable(error));

    // Same rows: counts, sums and a digest of every table's texts.
    const QStringList checks = {
        QStringLiteral("SELECT COUNT(*) FROM Participant WHERE SuperParticipant = %1"),
        QStringLiteral("SELECT COUNT(*) FROM Event WHERE SubEventYN = %1"),
        QStringLiteral("SELECT COUNT(*) FROM Registration"),
        QStringLiteral("SELECT COUNT(*) FROM EventRegistration"),
        QStringLiteral("SELECT COUNT(*) FROM Evaluation"),
        QStringLiteral("SELECT ROUND(SUM(PaymentAmount)) FROM Registration"),
        QStringLiteral("SELECT SUM(SubParticipants) FROM Registration"),
        QStringLiteral("SELECT MIN(StartDate) || ' ' || MAX(StartDate) FROM Event"),
        QStringLiteral("SELECT COUNT(*) FROM Registration WHERE PaymentDate IS NULL"),
        QStringLiteral("SELECT SUM(LENGTH(FamilyName) + ParticipantNumber) FROM Participant"),
        QStringLiteral("SELECT SUM(LENGTH(Title) * EventID) FROM Event"),
        QStringLiteral("SELECT SUM(EvalOption1 * EventID) FROM Evaluation"),
    };
    // Each check has one %1 slot for the boolean literal: SQLite stores it as 1, PostgreSQL as
    // TRUE. Results are compared as text, so a check must print the same on both engines, and a
    // failing query shows its error text in the message.
    for (const QString &check : checks) {
        const QVariant a = lite.scalar(check.arg(QStringLiteral("1")));
        const QVariant b = pg.scalar(check.arg(QStringLiteral("TRUE")));
        QVERIFY2(a.toString() == b.toString(),
                 qPrintable(QStringLiteral("%1: %2 vs %3").arg(check, a.toString(), b.toString())));
    }
}

// Each row creates exactly one table in the public schema before the attempt, which is why the
// test expects one table afterwards.
void tst_ServerDatabase::failureLeavesNoSchema_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("sample");
    QTest::addColumn<QString>("message");
    // A name taken by another object: the schema fails half-way through.
    QTest::newRow("table in the way") << QStringLiteral("CREATE TABLE evaluation (x INTEGER)") << false
                                      << QStringLiteral("Cannot create the schema");
    // An index name in the way: fails after the sample rows are written.
    QTest::newRow("index in the way") << QStringLiteral("CREATE TABLE other (x INTEGER); "
                                                        "CREATE INDEX idx_evaluation_eventid ON other (x)")
                                      << true << QStringLiteral("Cannot create the indexes");
    QTest::newRow("tables there") << QStringLiteral("CREATE TABLE participant (x INTEGER)") << true
                                  << QStringLiteral("already holds the training tables");
}

void tst_ServerDatabase::failureLeavesNoSchema()
{
    QFETCH(QString, before);
    QFETCH(bool, sample);
    QFETCH(QString, message);
    QUORVIA_PG_DATABASE(server);
    QString error;
    Connection pg(server.openQtConnection(&error));
    QVERIFY2(pg.db().isOpen(), qPrintable(error));
    // Statements are split on "; " and run one at a time; the index row needs its table first.
    for (const QString &statement : before.split(QStringLiteral("; ")))
        QVERIFY2(pg.exec(statement, &error), qPrintable(error));
    const SampleOptions options = smallSample();
    // The sample flag picks whether sample rows are written, which moves the failure to a later
    // step.
    QVERIFY(!TrainingDatabase::createOnServer(server.connectionString(), sample ? &options : nullptr, &error));
    QVERIFY2(error.contains(message), qPrintable(error));
    // Only what was there before remains.
    QCOMPARE(pg.scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = 'public'")).toInt(),
             1);
}

// Rows with %1 get the working connection text in front, so only the named part is wrong; rows
// without %1 are used as they are, since arg leaves a text without a placeholder unchanged.
void tst_ServerDatabase::refusedTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("wrong password") << QStringLiteral("%1;Password=not-the-password")
                                    << QStringLiteral("password authentication failed");
    QTest::newRow("no database") << QStringLiteral("Provider=PostgreSQL;Host=127.0.0.1;User ID=x")
                                 << QStringLiteral("names no database");
    // 99999 is above the highest TCP port, 65535.
    QTest::newRow("bad port") << QStringLiteral("Provider=PostgreSQL;Database=d;Port=99999")
                              << QStringLiteral("not a valid port");
    QTest::newRow("sqlite text") << QStringLiteral("Provider=SQLite;Data Source=/tmp/x.db")
                                 << QStringLiteral("name a SQLite database by its file");
    QTest::newRow("damaged protected password") << QStringLiteral("%1;Password=qvprot1:AAAA")
                                                << QStringLiteral("cannot be read");
}

void tst_ServerDatabase::refusedTexts()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    QUORVIA_PG_DATABASE(server);
    const QString full = text.arg(server.connectionString(false));
    QString error;
    QVERIFY(!TrainingDatabase::createOnServer(full, nullptr, &error));
    QVERIFY2(error.contains(message), qPrintable(error));
    // The rejected password must not be repeated in the error text.
    QVERIFY(!error.contains(QStringLiteral("not-the-password")));
}

// Runs the built command-line tool as a separate process, found under the QUORVIA_BUILD_DIR
// environment variable, against the test server.
void tst_ServerDatabase::toolOnServer()
{
    QUORVIA_PG_DATABASE(server);
    const QString tool = qEnvironmentVariable("QUORVIA_BUILD_DIR") + QStringLiteral("/bin/quorvia-db");
    QVERIFY2(QFileInfo(tool).isExecutable(), qPrintable(tool));
    // Each run gets the system environment with PGPASSWORD set to the given password, waits up to
    // 120000 ms (two minutes) and returns -1 if the process is still running then; otherwise it
    // returns the exit code and fills out with standard output followed by standard error.
    auto run = [&](const QStringList &args, const QString &password, QString *out) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PGPASSWORD"), password);
        process.setProcessEnvironment(env);
        process.start(tool, args);
        if (!process.waitForFinished(120000))
            return -1;
        *out = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
        return process.exitCode();
    };
    QString out;
    // The password comes from PGPASSWORD, not from the command line.
    const QStringList sample = {QStringLiteral("sample"), server.connectionString(false),
                                QStringLiteral("--participants=30"), QStringLiteral("--events=10"),
                                QStringLiteral("--registrations=100")};
    // Exit code 1 with the wrong password, 0 with the right one, then 1 again once the tables
    // exist.
    QCOMPARE(run(sample, QStringLiteral("wrong"), &out), 1);
    QVERIFY2(out.contains(QStringLiteral("password authentication failed")), qPrintable(out));
    QCOMPARE(run(sample, PgTestDatabase::password(), &out), 0);
    QVERIFY2(out.contains(QStringLiteral("Created the sample training database on the server")), qPrintable(out));
    // A second run leaves the database as it is.
    QCOMPARE(run(sample, PgTestDatabase::password(), &out), 1);
    QVERIFY2(out.contains(QStringLiteral("already holds the training tables")), qPrintable(out));
    // A password in the connection text is never echoed.
    QCOMPARE(run({QStringLiteral("create"), server.connectionString(true)}, QString(), &out), 1);
    QVERIFY(!out.contains(PgTestDatabase::password()));

    QString error;
    Connection pg(server.openQtConnection(&error));
    // The 100 rows come from the one successful sample run; the failed runs after it changed
    // nothing.
    QCOMPARE(pg.scalar(QStringLiteral("SELECT COUNT(*) FROM Registration")).toInt(), 100);
}

QTEST_MAIN(tst_ServerDatabase)
#include "tst_serverdatabase.moc"
