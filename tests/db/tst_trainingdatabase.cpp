/*
 * Tests the SQLite form of the training database that TrainingDatabase creates: its schema texts,
 * the tables, column order, keys, constraints and indexes of a new file, the refusal of existing
 * or unwritable paths, and verify on a broken file. Each test builds its own file through
 * createFresh in a temporary folder that lasts as long as the test object, so file names must
 * differ between tests and data rows. The Db helper opens such a file under a unique connection
 * name with foreign keys switched on and gives one-line access to columns, statements and single
 * values. Several tests also list the folder to show that nothing beyond the expected file was
 * left behind.
 */
#include "trainingdatabase.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

// Opens a SQLite file for the duration of a test, with foreign keys enforced.
class Db
{
public:
    explicit Db(const QString &file)
        : m_name(QStringLiteral("tst_%1").arg(++s_count))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(file);
        db.open();
        // SQLite checks foreign keys only on connections that enable them, so the constraint tests
        // depend on this line.
        QSqlQuery(db).exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    }
    ~Db()
    {
        QSqlDatabase::database(m_name).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name); }
    QStringList columns(const QString &table) const
    {
        QStringList names;
        QSqlQuery q(db());
        q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table));
        while (q.next())
            names.append(q.value(1).toString());
        return names;
    }
    bool exec(const QString &sql, QString *error = nullptr) const
    {
        QSqlQuery q(db());
        const bool ok = q.exec(sql);
        if (!ok && error)
            *error = q.lastError().text();
        return ok;
    }
    QVariant scalar(const QString &sql) const
    {
        QSqlQuery q(db());
        if (!q.exec(sql) || !q.next())
            return {};
        return q.value(0);
    }

private:
    static inline int s_count = 0;
    QString m_name;
};

class tst_TrainingDatabase : public QObject
{
    Q_OBJECT

private slots:
    void schemaTexts_data();
    void schemaTexts();
    void createMakesEmptyDatabase();
    void columnOrder_data();
    void columnOrder();
    void keysAssignedByDatabase_data();
    void keysAssignedByDatabase();
    void constraintsRefuseBadRows_data();
    void constraintsRefuseBadRows();
    void indexesOnFilteredColumns_data();
    void indexesOnFilteredColumns();
    void createRefusesExistingFile();
    void createRefusesUnwritablePath_data();
    void createRefusesUnwritablePath();
    void verifyFindsBrokenForeignKey();

private:
    // Shared by every test in this object, so each test picks its own file name.
    QTemporaryDir m_dir;
    // A failed create only logs a warning; the path is still returned, so the next step of the
    // test fails on the missing or empty file.
    QString createFresh(const QString &name)
    {
        const QString file = m_dir.filePath(name);
        QString error;
        if (!TrainingDatabase::create(file, &error))
            qWarning("create failed: %s", qPrintable(error));
        return file;
    }
};

void tst_TrainingDatabase::schemaTexts_data()
{
    QTest::addColumn<QString>("engine");
    QTest::newRow("sqlite") << QStringLiteral("sqlite");
    QTest::newRow("postgresql") << QStringLiteral("postgresql");
}

void tst_TrainingDatabase::schemaTexts()
{
    QFETCH(QString, engine);
    const QString sql = TrainingDatabase::schemaSql(engine);
    for (const char *table : {"Participant", "Event", "Registration", "EventRegistration", "Evaluation"})
        QVERIFY2(sql.contains(QStringLiteral("CREATE TABLE %1 (").arg(QLatin1String(table))), table);
    // Statements carry no "--" comments and no trailing semicolon, so each can be run on its own.
    const QStringList statements = TrainingDatabase::schemaStatements(engine);
    QCOMPARE(statements.filter(QRegularExpression(QStringLiteral("^CREATE TABLE"))).size(), 5);
    for (const QString &s : statements) {
        QVERIFY2(!s.contains(QLatin1String("--")), qPrintable(s));
        QVERIFY2(!s.endsWith(QLatin1Char(';')), qPrintable(s));
    }
    // An engine name the code does not know gives an empty schema text.
    QVERIFY(TrainingDatabase::schemaSql(QStringLiteral("oracle")).isEmpty());
}

void tst_TrainingDatabase::createMakesEmptyDatabase()
{
    const QString file = createFresh(QStringLiteral("empty.db"));
    QVERIFY(QFile::exists(file));
    QString error;
    QVERIFY2(TrainingDatabase::verify(file, &error), qPrintable(error));
    Db db(file);
    for (const char *table : {"Participant", "Event", "Registration", "EventRegistration", "Evaluation"})
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt(), 0);
    // Nothing but the database is left in the folder.
    QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("*empty.db*")}, QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("empty.db")});
}

void tst_TrainingDatabase::columnOrder_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("leading");
    QTest::addColumn<QStringList>("also");
    QTest::newRow("Registration")
        << QStringLiteral("Registration")
        << QStringList{"RegistrationID", "ParticipantNumber", "EventID"}
        << QStringList{"RegistrationStatus", "SubParticipants", "PaymentAmount", "PaymentDate", "Result",
                       "DateLastUpdated"};
    QTest::newRow("EventRegistration") << QStringLiteral("EventRegistration")
                                       << QStringList{"EventRegID", "SubEventID", "SuperEventID"} << QStringList{};
    QTest::newRow("Participant")
        << QStringLiteral("Participant") << QStringList{"ParticipantNumber"}
        << QStringList{"FamilyName", "GivenName", "JobTitle", "SuperParticipant", "SuperParticipantName",
                       "SuperParticipantType", "PostCode", "DateLastUpdated"};
    QTest::newRow("Event") << QStringLiteral("Event") << QStringList{"EventID"}
                           << QStringList{"Title", "Event_Number", "MainPresenter", "MainVenue", "VenueContactName",
                                          "StartDate", "Status", "SubEventYN", "NumberOfHours", "Area", "Budget",
                                          "Topic", "DateLastUpdated"};
    QTest::newRow("Evaluation") << QStringLiteral("Evaluation") << QStringList{}
                                << QStringList{"EventID", "EvalOption1", "EvalOption2", "EvalOption3",
                                               "EvalOption4", "EvalNotes"};
}

// The leading columns must open the table in that order; the other columns only have to exist
// somewhere. Evaluation has no leading list, so only the presence of its columns is checked.
void tst_TrainingDatabase::columnOrder()
{
    QFETCH(QString, table);
    QFETCH(QStringList, leading);
    QFETCH(QStringList, also);
    Db db(createFresh(QStringLiteral("order-%1.db").arg(table)));
    const QStringList columns = db.columns(table);
    QCOMPARE(columns.mid(0, leading.size()), leading);
    for (const QString &c : std::as_const(also))
        QVERIFY2(columns.contains(c), qPrintable(c));
}

void tst_TrainingDatabase::keysAssignedByDatabase_data()
{
    QTest::addColumn<QString>("insert");
    QTest::addColumn<QString>("keyColumn");
    QTest::addColumn<QString>("table");
    QTest::newRow("registration") << QStringLiteral("INSERT INTO Registration (ParticipantNumber, EventID) VALUES (1, %1)")
                                  << QStringLiteral("RegistrationID") << QStringLiteral("Registration");
    QTest::newRow("assignment") << QStringLiteral("INSERT INTO EventRegistration (SubEventID, SuperEventID) VALUES (%1, 9)")
                                << QStringLiteral("EventRegID") << QStringLiteral("EventRegistration");
}

void tst_TrainingDatabase::keysAssignedByDatabase()
{
    QFETCH(QString, insert);
    QFETCH(QString, keyColumn);
    QFETCH(QString, table);
    Db db(createFresh(QStringLiteral("keys-%1.db").arg(table)));
    QVERIFY(db.exec(QStringLiteral("INSERT INTO Participant (ParticipantNumber, FamilyName) VALUES (1, 'A')")));
    // Events 1 to 3 are sub-events (SubEventYN 1) and 9 is a course (0), so the inserts make
    // distinct pairs: registrations (1,1), (1,2), (1,3) and assignments of events 1, 2 and 3 to
    // course 9.
    for (int id : {1, 2, 3, 9})
        QVERIFY(db.exec(QStringLiteral("INSERT INTO Event (EventID, Title, SubEventYN) VALUES (%1, 'E', %2)")
                            .arg(id)
                            .arg(id == 9 ? 0 : 1)));
    QString error;
    QVERIFY2(db.exec(insert.arg(1), &error), qPrintable(error));
    QVERIFY2(db.exec(insert.arg(2), &error), qPrintable(error));
    const int first = db.scalar(QStringLiteral("SELECT MIN(%1) FROM %2").arg(keyColumn, table)).toInt();
    const int second = db.scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(keyColumn, table)).toInt();
    QVERIFY(first >= 1);
    QVERIFY(second > first);
    // A deleted key is not handed out again.
    QVERIFY(db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = %3").arg(table, keyColumn).arg(second)));
    QVERIFY(db.exec(insert.arg(3)));
    QVERIFY(db.scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(keyColumn, table)).toInt() > second);
}

void tst_TrainingDatabase::constraintsRefuseBadRows_data()
{
    QTest::addColumn<QString>("sql");
    QTest::newRow("duplicate registration pair") << QStringLiteral("INSERT INTO Registration (ParticipantNumber, EventID) VALUES (1, 1)");
    QTest::newRow("registration of unknown participant") << QStringLiteral("INSERT INTO Registration (ParticipantNumber, EventID) VALUES (77, 1)");
    QTest::newRow("registration to unknown event") << QStringLiteral("INSERT INTO Registration (ParticipantNumber, EventID) VALUES (1, 77)");
    QTest::newRow("duplicate assignment") << QStringLiteral("INSERT INTO EventRegistration (SubEventID, SuperEventID) VALUES (1, 2)");
    QTest::newRow("assignment to unknown course") << QStringLiteral("INSERT INTO EventRegistration (SubEventID, SuperEventID) VALUES (1, 77)");
    QTest::newRow("evaluation of unknown event") << QStringLiteral("INSERT INTO Evaluation (EventID, EvalOption1) VALUES (77, 3)");
    QTest::newRow("participant key taken") << QStringLiteral("INSERT INTO Participant (ParticipantNumber) VALUES (1)");
    QTest::newRow("boolean other than 1/0") << QStringLiteral("INSERT INTO Event (EventID, SubEventYN) VALUES (5, -1)");
    QTest::newRow("deleting a registered participant") << QStringLiteral("DELETE FROM Participant WHERE ParticipantNumber = 1");
}

void tst_TrainingDatabase::constraintsRefuseBadRows()
{
    QFETCH(QString, sql);
    // A function-local counter gives each data row its own file, since m_dir is shared.
    static int round = 0;
    Db db(createFresh(QStringLiteral("constraints-%1.db").arg(++round)));
    QVERIFY(db.exec(QStringLiteral("INSERT INTO Participant (ParticipantNumber, FamilyName) VALUES (1, 'A')")));
    QVERIFY(db.exec(QStringLiteral("INSERT INTO Event (EventID, Title, SubEventYN) VALUES (1, 'Class', 1)")));
    QVERIFY(db.exec(QStringLiteral("INSERT INTO Event (EventID, Title, SubEventYN) VALUES (2, 'Course', 0)")));
    QVERIFY(db.exec(QStringLiteral("INSERT INTO Registration (ParticipantNumber, EventID) VALUES (1, 1)")));
    QVERIFY(db.exec(QStringLiteral("INSERT INTO EventRegistration (SubEventID, SuperEventID) VALUES (1, 2)")));
    // The setup holds 1 participant, 2 events, 1 registration, 1 assignment and 0 evaluations, 5
    // rows in all; each bad statement must fail and leave the total at 5.
    const int before = db.scalar(QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM Participant) + (SELECT COUNT(*) FROM Event) + (SELECT COUNT(*) FROM Registration)"
        " + (SELECT COUNT(*) FROM EventRegistration) + (SELECT COUNT(*) FROM Evaluation)")).toInt();
    QVERIFY(!db.exec(sql));
    const int after = db.scalar(QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM Participant) + (SELECT COUNT(*) FROM Event) + (SELECT COUNT(*) FROM Registration)"
        " + (SELECT COUNT(*) FROM EventRegistration) + (SELECT COUNT(*) FROM Evaluation)")).toInt();
    QCOMPARE(after, before);
}

void tst_TrainingDatabase::indexesOnFilteredColumns_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    const char *const wanted[][2] = {
        {"Participant", "FamilyName"},  {"Participant", "SuperParticipant"}, {"Participant", "SuperParticipantName"},
        {"Participant", "SuperParticipantType"}, {"Participant", "PostCode"}, {"Participant", "DateLastUpdated"},
        {"Event", "Title"},  {"Event", "StartDate"}, {"Event", "SubEventYN"}, {"Event", "Status"},
        {"Event", "Area"},   {"Event", "Topic"},     {"Event", "DateLastUpdated"},
        {"Registration", "ParticipantNumber"}, {"Registration", "EventID"}, {"Registration", "RegistrationStatus"},
        {"EventRegistration", "SubEventID"}, {"EventRegistration", "SuperEventID"}, {"Evaluation", "EventID"}};
    for (const auto &w : wanted)
        QTest::addRow("%s.%s", w[0], w[1]) << QString::fromLatin1(w[0]) << QString::fromLatin1(w[1]);
}

void tst_TrainingDatabase::indexesOnFilteredColumns()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    // A local static is set once, so every data row checks the same file, created on the first
    // row.
    static const QString file = createFresh(QStringLiteral("indexes.db"));
    Db db(file);
    // Some index of the table has the column as its first column.
    QSqlQuery indexes(db.db());
    QVERIFY(indexes.exec(QStringLiteral("PRAGMA index_list(%1)").arg(table)));
    bool found = false;
    // In index_list column 1 is the index name; in index_info the first row is the index's first
    // column and column 2 holds its name. The loop stops at the first match.
    while (indexes.next() && !found) {
        QSqlQuery info(db.db());
        info.exec(QStringLiteral("PRAGMA index_info(%1)").arg(indexes.value(1).toString()));
        found = info.next() && info.value(2).toString() == column;
    }
    QVERIFY(found);
}

// A file already at the path must make both create and createSample fail, keep its bytes, and gain
// no side files.
void tst_TrainingDatabase::createRefusesExistingFile()
{
    const QString file = m_dir.filePath(QStringLiteral("existing.db"));
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("precious data");
    }
    QString error;
    QVERIFY(!TrainingDatabase::create(file, &error));
    QVERIFY(error.contains(QStringLiteral("already exists")));
    SampleOptions options;
    QVERIFY(!TrainingDatabase::createSample(file, options, &error));
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("precious data"));
    QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("*existing.db*")}, QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("existing.db")});
}

void tst_TrainingDatabase::createRefusesUnwritablePath_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("missing folder") << m_dir.filePath(QStringLiteral("no/such/folder/t.db"));
    QTest::newRow("folder is a file") << m_dir.filePath(QStringLiteral("plain.txt/t.db"));
    QTest::newRow("system folder") << QStringLiteral("/proc/quorvia-test.db");
    QTest::newRow("empty name") << QString();
}

// Each row recreates plain.txt so that "plain.txt/t.db" has a file where a folder is needed, then
// snapshots the folder to show that the failed attempts added nothing.
void tst_TrainingDatabase::createRefusesUnwritablePath()
{
    QFETCH(QString, file);
    {
        QFile plain(m_dir.filePath(QStringLiteral("plain.txt")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
    }
    const QStringList before = QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    QString error;
    QVERIFY(!TrainingDatabase::create(file, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!TrainingDatabase::createSample(file, SampleOptions{}, &error));
    QVERIFY(!error.isEmpty());
    // An empty name has no path to check, so only the folder listing is compared for it.
    if (!file.isEmpty())
        QVERIFY(!QFileInfo::exists(file));
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
}

// Foreign keys are switched off on this one connection so that a registration of participant 5 for
// event 6, neither of which exists, can be stored; the inner scope closes the connection before
// verify opens the file.
void tst_TrainingDatabase::verifyFindsBrokenForeignKey()
{
    const QString file = createFresh(QStringLiteral("broken.db"));
    {
        Db db(file);
        QVERIFY(db.exec(QStringLiteral("PRAGMA foreign_keys = OFF")));
        QVERIFY(db.exec(QStringLiteral("INSERT INTO Registration (ParticipantNumber, EventID) VALUES (5, 6)")));
    }
    QString error;
    QVERIFY(!TrainingDatabase::verify(file, &error));
    QVERIFY(error.contains(QStringLiteral("Registration")));
    // A file that does not exist fails verification too.
    QVERIFY(!TrainingDatabase::verify(m_dir.filePath(QStringLiteral("absent.db")), &error));
}

QTEST_GUILESS_MAIN(tst_TrainingDatabase)
#include "tst_trainingdatabase.moc"
