/*
 * Builds a generated sample training database around today and a small hand-filled one of alike
 * rows, then runs the report designs against them through two objects: QVRepObject picks the
 * half-year form from the clock, and QVRelObject takes a first and a last date. Each check
 * compares a report's totals or row count with the same rows read straight from a recordset or
 * from the report's own row source. Several slots fix the clock of JetSql or modGiveRep and set it
 * back to an empty value, since that clock is shared with the slots that follow. The C locale is
 * set before Qt reads it, so the money and date texts compare exactly.
 */
#include "activereport.h"
#include "adoconnection.h"
#include "adorecordset.h"
#include "modgiverep.h"
#include "qvrelobject.h"
#include "qvrepobject.h"
#include "reportdatacontrol.h"
#include "reportfield.h"
#include "reportformat.h"
#include "jetsql.h"
#include "reportqueries.h"
#include "trainingdatabase.h"

#include <QFile>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>

#include <memory>

// The formats these tests expect (decimal point, dates) are the C locale's,
// whatever the desktop's: Qt reads the locale from LC_ALL when it first
// needs it, after this has run.
static void useCLocale()
{
    qputenv("LC_ALL", "C.UTF-8");
}
// Q_CONSTRUCTOR_FUNCTION runs useCLocale during static initialisation, before QTEST_MAIN builds
// the application.
Q_CONSTRUCTOR_FUNCTION(useCLocale)

// The report library over a generated sample database: the queries run
// through the data access layer, and the designs' totals agree with the rows.
class TestRepData : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void queriesRun_data();
    void queriesRun();
    void budgetTotalsAgreeWithRows();
    void topicHoursOverPeriodAndHalfYear();
    void periodWithFirstAfterLastIsEmpty();
    void everyRowCountsOnce_data();
    void everyRowCountsOnce();
    void periodInAnyCentury_data();
    void periodInAnyCentury();

private:
    std::shared_ptr<AdoRecordset> open(const QString &sql);
    QString connectionText() const { return QStringLiteral("Provider=SQLite;Data Source=") + m_file; }

    // QTemporaryDir deletes both database files when the test object is destroyed.
    QTemporaryDir m_dir;
    QString m_file;
    // The half-year queries select by the database's today, so the sample is
    // generated around today too.
    QDate m_today = QDate::currentDate();
    // Alike rows: two trainees of one name, equal payments and evaluations;
    // events in 1940 and 2050.
    QString m_alike;
    void createAlikeDatabase();
};

void TestRepData::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_file = m_dir.filePath(QStringLiteral("TrainingDatabase.db"));
    SampleOptions options;
    // Sample sizes: 600 registrations over 40 events give the budget report many rows per event.
    options.participants = 120;
    options.events = 40;
    options.registrations = 600;
    options.today = m_today;
    QString error;
    QVERIFY2(TrainingDatabase::createSample(m_file, options, &error), qPrintable(error));
    createAlikeDatabase();
}

// Each call opens its own connection, held by the recordset through the shared pointer; on failure
// it prints the error and returns null, which every caller checks with QVERIFY.
std::shared_ptr<AdoRecordset> TestRepData::open(const QString &sql)
{
    auto connection = std::make_shared<AdoConnection>();
    // Callers read recordCount and valueAt by row number, so the recordset is opened client-side,
    // static and read-only.
    connection->setCursorLocation(AdoConnection::UseClient);
    if (!connection->open(connectionText())) {
        qWarning() << connection->lastError().description;
        return {};
    }
    auto rs = std::make_shared<AdoRecordset>();
    if (!rs->open(sql, connection, AdoRecordset::OpenStatic, AdoRecordset::LockReadOnly, AdoRecordset::CmdText)) {
        qWarning() << rs->lastError().description;
        return {};
    }
    return rs;
}

void TestRepData::queriesRun_data()
{
    QTest::addColumn<QString>("sql");
    // Two rows per report: its half-year SQL and its SQL for one fixed period of eleven whole
    // years.
    for (const QString &name : ReportQueries::reportNames()) {
        QTest::newRow(qPrintable(name + QStringLiteral(" half-year"))) << ReportQueries::halfYearQuery(name);
        QTest::newRow(qPrintable(name + QStringLiteral(" period")))
            << ReportQueries::periodQuery(name, QDate(2020, 1, 1), QDate(2030, 12, 31));
    }
}

void TestRepData::queriesRun()
{
    QFETCH(QString, sql);
    const auto rs = open(sql);
    QVERIFY(rs);
    // Zero rows still passes: this slot only checks that each SQL text runs.
    QVERIFY(rs->recordCount() >= 0);
}

void TestRepData::budgetTotalsAgreeWithRows()
{
    QVRelObject rel;
    rel.setRepConnectionString(connectionText());
    rel.setRepCursorLocation(AdoConnection::UseClient);
    rel.setRepCursorType(AdoRecordset::OpenStatic);
    rel.setRepLockType(AdoRecordset::LockReadOnly);
    QString name = QStringLiteral("Budget_Area_Report");
    QDateTime first(QDate(2020, 1, 1), QTime(0, 0));
    QDateTime last(QDate(2030, 12, 31), QTime(0, 0));
    QObject *object = rel.objReloadRepInstance(name, first, last);
    QVERIFY(object);
    std::unique_ptr<ActiveReport> report(qobject_cast<ActiveReport *>(object));
    QVERIFY(report);

    // The same rows, read straight from the recordset.
    const auto rs = open(rel.sqlString());
    QVERIFY(rs);
    QVERIFY(rs->recordCount() > 0);
    const int pay = rs->fieldIndex(QStringLiteral("PaymentAmount"));
    const int budget = rs->fieldIndex(QStringLiteral("Budget"));
    const int hours = rs->fieldIndex(QStringLiteral("NumberOfHours"));
    const int event = rs->fieldIndex(QStringLiteral("EventID"));
    double payments = 0;
    double budgets = 0;
    double totalHours = 0;
    QSet<QString> events;
    for (int row = 0; row < rs->recordCount(); ++row) {
        payments += rs->valueAt(row, pay).toDouble();
        const QString id = rs->valueAt(row, event).toString();
        // Budget and hours belong to the event and repeat on each of its registration rows, so
        // they are added once per EventID while payments are added for every row; an event with
        // three registrations adds one budget and three payments.
        if (!events.contains(id)) {
            events.insert(id);
            budgets += rs->valueAt(row, budget).toDouble();
            totalHours += rs->valueAt(row, hours).toDouble();
        }
    }

    QVERIFY(report->run());
    QVERIFY(report->pageCount() >= 1);
    const QString money = QStringLiteral("$#,##0.00;($#,##0.00)");
    // ReportFormat::format applies the report's own money format, with negatives in parentheses,
    // so the texts must match character for character.
    QCOMPARE(report->field(QStringLiteral("PaySum2"))->text(), ReportFormat::format(payments, money));
    QCOMPARE(report->field(QStringLiteral("BudgetSum2"))->text(), ReportFormat::format(budgets, money));
    // The hours total is compared as a number, not as formatted text.
    QCOMPARE(report->field(QStringLiteral("HoursSum2"))->number(), totalHours);
    // One table-of-contents entry per event.
    QCOMPARE(report->tableOfContents().size(), events.size());
    // The last page ends with the grand totals and every page has its footer.
    QVERIFY(report->pageTexts(report->pageCount() - 1).contains(ReportFormat::format(payments, money)));
    // Every page's text must contain the total page count, which is taken as the sign of its
    // footer.
    for (int p = 0; p < report->pageCount(); ++p)
        QVERIFY(report->pageTexts(p).contains(QString::number(report->pageCount())));
}

void TestRepData::topicHoursOverPeriodAndHalfYear()
{
    // The half-year form selects by today, so today is fixed to the day the sample was generated
    // around; the empty date at the end clears it for later slots.
    modGiveRep::setToday(m_today);
    QVRepObject rep;
    rep.setRepConnectionString(connectionText());
    rep.setRepCursorLocation(AdoConnection::UseClient);
    QString name = QStringLiteral("Class_Course_Topic_Hours_Report");
    QObject *object = rep.objGetRepInstance(name);
    QVERIFY(object);
    auto *report = qobject_cast<ActiveReport *>(object);
    // objGetRepInstance gives the report a parent, so no unique_ptr holds it here; it is handed
    // back through modGiveRep::releaseReport.
    QVERIFY(report->parent());
    QCOMPARE(rep.sqlString(), ReportQueries::halfYearQuery(name));
    QVERIFY(report->run());
    const RowSourcePtr rows = report->dataControl()->rowSource();
    QVERIFY(rows);
    QVERIFY(rows->rowCount() > 0);
    double expected = 0;
    const int hours = rows->columnIndex(QStringLiteral("NumberOfHours"));
    for (int r = 0; r < rows->rowCount(); ++r)
        expected += ReportFormat::toNumber(rows->value(r, hours));
    QCOMPARE(report->field(QStringLiteral("NumberOfHours_Grand_Total_Sum"))->number(), expected);
    modGiveRep::releaseReport(object);
    modGiveRep::setToday(QDate());
}

void TestRepData::periodWithFirstAfterLastIsEmpty()
{
    QVRelObject rel;
    rel.setRepConnectionString(connectionText());
    QString name = QStringLiteral("Budget_Area_Report");
    QDateTime first(QDate(2030, 12, 31), QTime(0, 0));
    QDateTime last(QDate(2020, 1, 1), QTime(0, 0));
    std::unique_ptr<QObject> object(rel.objReloadRepInstance(name, first, last));
    QVERIFY(object);
    auto *report = qobject_cast<ActiveReport *>(object.get());
    QVERIFY(report->run());
    // With the first date after the last no row matches, yet the report still lays out one page
    // and formats its zero sum.
    QCOMPARE(report->dataControl()->rowSource()->rowCount(), 0);
    QCOMPARE(report->pageCount(), 1);
    QCOMPARE(report->field(QStringLiteral("PaySum2"))->text(), QStringLiteral("$0.00"));
}

void TestRepData::createAlikeDatabase()
{
    m_alike = m_dir.filePath(QStringLiteral("alike.db"));
    QString error;
    QVERIFY2(TrainingDatabase::create(m_alike, &error), qPrintable(error));
    {
        // A named connection leaves the default connection alone; the inner block ends db and q
        // before removeDatabase, which needs no QSqlDatabase handle to that connection still in
        // use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("alike"));
        db.setDatabaseName(m_alike);
        QVERIFY(db.open());
        QSqlQuery q(db);
        // The two trainees differ only in their number, and each pair of registrations and
        // evaluations is alike apart from that number, so a query that drops duplicate rows would
        // count each pair once and fail the row counts below.
        const char *statements[] = {
            "INSERT INTO Participant (ParticipantNumber, FamilyName, GivenName, SuperParticipant, "
            "SuperParticipantName, SuperParticipantType, PostCode) VALUES "
            "(1, 'Smith', 'Jo', 0, 'Acme', 'Health', '3000'), (2, 'Smith', 'Jo', 0, 'Acme', 'Health', '3000')",
            "INSERT INTO Event (EventID, Title, StartDate, SubEventYN, NumberOfHours, Area, Budget, Topic, Status) "
            "VALUES (10, 'First Aid', '2025-09-10', 1, 6, 'NORTH', 500, 'Safety', 'Open'), "
            "(20, 'Leadership', '2025-10-01', 0, 12, 'NORTH', 900, 'Management', 'Open'), "
            "(30, 'Wireless', '1940-05-01', 1, 3, 'WEST', 100, 'Radio', 'Closed'), "
            "(40, 'Fusion', '2050-03-01', 1, 4, 'WEST', 200, 'Energy', 'Open')",
            "INSERT INTO Registration (ParticipantNumber, EventID, RegistrationStatus, SubParticipants, PaymentAmount, "
            "PaymentDate) VALUES (1, 10, 'E', 0, 50, '2025-09-01'), (2, 10, 'E', 0, 50, '2025-09-01'), "
            "(1, 20, 'F', 0, 80, '2025-09-02'), (2, 20, 'F', 0, 80, '2025-09-02'), "
            "(1, 30, 'F', 0, 10, '1940-04-01'), (1, 40, 'E', 0, 20, '2050-02-01')",
            "INSERT INTO Evaluation (EventID, EvalOption1, EvalOption2, EvalOption3, EvalOption4) VALUES "
            "(10, 3, 4, 5, 4), (10, 3, 4, 5, 4), (20, 5, 5, 5, 5), (20, 5, 5, 5, 5)",
        };
        for (const char *sql : statements)
            QVERIFY2(q.exec(QString::fromLatin1(sql)), qPrintable(q.lastError().text()));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("alike"));
}

void TestRepData::everyRowCountsOnce_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("rows");
    // Two trainees of one name and organisation, each registered with an
    // equal payment to one class and one course; two equal evaluations of
    // each event.
    const struct
    {
        const char *name;
        // Expected row count of the report's row source for the alike database.
        int rows;
    } cases[] = {
        {"Budget_Area_Report", 4},
        {"Trainee_Hours_Service_Class_Report", 2},
        {"Trainee_Hours_Service_Course_Report", 2},
        {"Trainee_Hours_Area_Report", 4},
        {"Class_Evaluation_Report", 2},
        {"Course_Evaluation_Report", 2},
        {"Trainee_ServiceType_Report", 4},
        {"Trainee_Stats_Area_Report", 4},
        {"Trainee_Stats_Service_Report", 4},
        {"Registration_Payments_Report", 4},
    };
    for (const auto &c : cases) {
        // For example, the budget and payment reports expect the four registrations of the two
        // events in the window, and the class evaluation report the two alike evaluations of one
        // event.
        QTest::addRow("%s, half-year", c.name) << QString::fromLatin1(c.name) << c.rows;
        // The period form is marked by negating the count, so one int column carries both the form
        // and the count; qAbs restores the count.
        QTest::addRow("%s, period", c.name) << QString::fromLatin1(c.name) << -c.rows;
    }
}

void TestRepData::everyRowCountsOnce()
{
    QFETCH(QString, name);
    QFETCH(int, rows);
    const bool periodForm = rows < 0;
    const QString file = m_alike;
    // Today in March 2026: the previous half-year is July to December 2025.
    JetSql::setClock(QDateTime(QDate(2026, 3, 15), QTime(9, 0)));
    const QString connection = QStringLiteral("Provider=SQLite;Data Source=") + file;
    QString reportName = name;
    std::unique_ptr<QObject> object;
    if (periodForm) {
        QVRelObject rel;
        rel.setRepConnectionString(connection);
        QDateTime first(QDate(2025, 7, 1), QTime(0, 0));
        QDateTime last(QDate(2025, 12, 31), QTime(0, 0));
        object.reset(rel.objReloadRepInstance(reportName, first, last));
    } else {
        QVRepObject rep;
        rep.setRepConnectionString(connection);
        object.reset(rep.objGetRepInstance(reportName));
    }
    // The clock is set back right after creation; the row count read afterwards shows the rows
    // were already fetched when the report was made.
    JetSql::setClock(QDateTime());
    auto *report = qobject_cast<ActiveReport *>(object.get());
    QVERIFY(report);
    QCOMPARE(report->dataControl()->rowSource()->rowCount(), qAbs(rows));
}

void TestRepData::periodInAnyCentury_data()
{
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    // The date text the report's SQL must contain, with two- or four-digit years.
    QTest::addColumn<QString>("dates");
    QTest::addColumn<QString>("title");
    QTest::newRow("1940") << QDate(1940, 1, 1) << QDate(1940, 12, 31)
                          << QStringLiteral("#01/01/1940# And (Event.StartDate) <= #12/31/1940#") << "Wireless";
    QTest::newRow("2050") << QDate(2050, 1, 1) << QDate(2050, 12, 31)
                          << QStringLiteral("#01/01/2050# And (Event.StartDate) <= #12/31/2050#") << "Fusion";
    QTest::newRow("2025, two digits") << QDate(2025, 9, 1) << QDate(2025, 9, 30)
                                      << QStringLiteral("#09/01/25# And (Event.StartDate) <= #09/30/25#")
                                      << "First Aid";
}

void TestRepData::periodInAnyCentury()
{
    // Two-digit years are read from 80 years before to 19 after today: a
    // period outside that window is still the period reported.
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(QString, dates);
    QFETCH(QString, title);
    JetSql::setClock(QDateTime(QDate(2026, 3, 15), QTime(9, 0)));
    // The scope guard sets the clock back even when a QVERIFY below returns early.
    const auto restore = qScopeGuard([] { JetSql::setClock(QDateTime()); });
    QVRelObject rel;
    rel.setRepConnectionString(QStringLiteral("Provider=SQLite;Data Source=") + m_alike);
    QString name = QStringLiteral("Registration_Payments_Report");
    QDateTime from(first, QTime(0, 0));
    QDateTime to(last, QTime(0, 0));
    std::unique_ptr<QObject> object(rel.objReloadRepInstance(name, from, to));
    QVERIFY(object);
    // With the clock in 2026, 1940 is 86 years back and 2050 is 24 years ahead, both outside the
    // 80-before/19-after window, so their years are written in four digits; 2025 lies inside, so
    // 25 is enough.
    QVERIFY2(rel.sqlString().contains(dates), qPrintable(rel.sqlString()));
    auto *report = qobject_cast<ActiveReport *>(object.get());
    const RowSourcePtr rows = report->dataControl()->rowSource();
    // First Aid has two registrations in its month; each of the other events has one.
    QCOMPARE(rows->rowCount(), title == QLatin1String("First Aid") ? 2 : 1);
    QCOMPARE(rows->value(0, rows->columnIndex(QStringLiteral("Title"))).toString(), title);
}

QTEST_MAIN(TestRepData)
#include "tst_repdata.moc"
