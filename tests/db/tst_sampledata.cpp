/*
 * Tests the sample database generator: one sample is built in initTestCase for a fixed day and
 * default options, and the other tests read it through Sample, a named SQLite connection with
 * helpers for single values, row counts and a digest of all table contents. The digest compares
 * whole files, so equal options must give identical data while another seed or day must not. Other
 * tests check row counts and key ranges, date formats, pairs that occur at most once, rows in both
 * half-years behind each report filter, the presence of each code and value, and that invalid
 * options are refused before any file is written.
 */
#include "trainingdatabase.h"

#include <QCryptographicHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Counter that gives each Sample its own connection name, since two Samples can be open at once,
// as in the digest comparisons.
int s_connections = 0;

// Read access to one sample file.
class Sample
{
public:
    explicit Sample(const QString &file)
        : m_name(QStringLiteral("sample_%1").arg(++s_connections))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(file);
        db.open();
    }
    ~Sample()
    {
        // The handle returned by database() is a temporary gone by the end of this statement, so
        // removeDatabase finds no copy in use.
        QSqlDatabase::database(m_name).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    QVariant scalar(const QString &sql) const
    {
        QSqlQuery q(QSqlDatabase::database(m_name));
        if (!q.exec(sql)) {
            qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
            // An invalid QVariant on failure or when the query returns no row; toInt() and
            // toLongLong() then give 0.
            return {};
        }
        return q.next() ? q.value(0) : QVariant();
    }
    // Wraps the query as a subquery, so count("SELECT 1 FROM Event WHERE Status = 'F'") runs
    // SELECT COUNT(*) FROM (SELECT 1 FROM Event WHERE Status = 'F') and gives the number of rows
    // it returns.
    qint64 count(const QString &sql) const { return scalar(QStringLiteral("SELECT COUNT(*) FROM (%1)").arg(sql)).toLongLong(); }
    // A digest of every row of every table, in key order.
    QByteArray digest() const
    {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        // Each table with its key column, used in ORDER BY so the row order, and so the digest,
        // does not depend on storage order.
        const char *const tables[][2] = {{"Participant", "ParticipantNumber"}, {"Event", "EventID"},
                                          {"Registration", "RegistrationID"}, {"EventRegistration", "EventRegID"},
                                          {"Evaluation", "EvaluationID"}};
        for (const auto &t : tables) {
            QSqlQuery q(QSqlDatabase::database(m_name));
            q.exec(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(QLatin1String(t[0]), QLatin1String(t[1])));
            while (q.next()) {
                for (int i = 0; i < q.record().count(); ++i)
                    hash.addData(QByteArray(q.value(i).toString().toUtf8() + '\x1f'));
                hash.addData("\n");
            }
        }
        return hash.result();
    }

private:
    QString m_name;
};

} // namespace

class tst_SampleData : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void soundAndSized();
    void deterministicForSeed();
    void otherSeedOtherData();
    void noDuplicatePairs_data();
    void noDuplicatePairs();
    void reportsHaveRowsInBothHalves_data();
    void reportsHaveRowsInBothHalves();
    void codesAndValues_data();
    void codesAndValues();
    void currentViewHidesSomeRows();
    void denseSample();
    void badOptionsRefused_data();
    void badOptionsRefused();

private:
    QString make(const QString &name, const SampleOptions &options);
    QTemporaryDir m_dir;
    SampleOptions m_options;
    QString m_file;
};

// On failure only a warning is printed and the path is still returned, so the caller's existence
// check or queries catch it.
QString tst_SampleData::make(const QString &name, const SampleOptions &options)
{
    const QString file = m_dir.filePath(name);
    QString error;
    if (!TrainingDatabase::createSample(file, options, &error))
        qWarning("sample failed: %s", qPrintable(error));
    return file;
}

void tst_SampleData::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // A fixed day makes the generated dates, and so the digest and the half-year ranges below, the
    // same on every run; the other options keep their SampleOptions defaults.
    m_options.today = QDate(2026, 3, 15);
    m_file = make(QStringLiteral("sample.db"), m_options);
    QVERIFY(QFileInfo::exists(m_file));
}

void tst_SampleData::soundAndSized()
{
    QString error;
    QVERIFY2(TrainingDatabase::verify(m_file, &error), qPrintable(error));
    Sample s(m_file);
    QCOMPARE(s.scalar(QStringLiteral("SELECT COUNT(*) FROM Participant")).toInt(), m_options.participants);
    QCOMPARE(s.scalar(QStringLiteral("SELECT COUNT(*) FROM Event")).toInt(), m_options.events);
    QCOMPARE(s.scalar(QStringLiteral("SELECT COUNT(*) FROM Registration")).toInt(), m_options.registrations);
    // Keys from 1 upwards, small enough for 16 bits at this size.
    QCOMPARE(s.scalar(QStringLiteral("SELECT MIN(ParticipantNumber) FROM Participant")).toInt(), 1);
    QCOMPARE(s.scalar(QStringLiteral("SELECT MAX(ParticipantNumber) FROM Participant")).toInt(), m_options.participants);
    QCOMPARE(s.scalar(QStringLiteral("SELECT MIN(EventID) FROM Event")).toInt(), 1);
    QCOMPARE(s.scalar(QStringLiteral("SELECT MAX(EventID) FROM Event")).toInt(), m_options.events);
    // 32767 is the largest value of a signed 16-bit integer.
    QVERIFY(s.scalar(QStringLiteral("SELECT MAX(RegistrationID) FROM Registration")).toInt() <= 32767);
    QVERIFY(s.scalar(QStringLiteral("SELECT COUNT(*) FROM EventRegistration")).toInt() > 0);
    QVERIFY(s.scalar(QStringLiteral("SELECT COUNT(*) FROM Evaluation")).toInt() > 0);
    // Dates are ISO text.
    QCOMPARE(s.count(QStringLiteral("SELECT 1 FROM Event WHERE StartDate NOT GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9]'")), 0);
    QCOMPARE(s.count(QStringLiteral("SELECT 1 FROM Registration WHERE DateLastUpdated NOT GLOB "
                                    "'[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]'")), 0);
    // GLOB accepts impossible dates such as month 19, since [0-1][0-9] allows it; date() returns
    // NULL for those, so this catches them.
    QCOMPARE(s.count(QStringLiteral("SELECT 1 FROM Event WHERE date(StartDate) IS NULL")), 0);
}

void tst_SampleData::deterministicForSeed()
{
    const QString again = make(QStringLiteral("again.db"), m_options);
    // Two Samples exist at once here, which is why each needs its own connection name.
    QCOMPARE(Sample(again).digest(), Sample(m_file).digest());
}

void tst_SampleData::otherSeedOtherData()
{
    SampleOptions other = m_options;
    // Only the seed changes, so a differing digest shows that the seed feeds the data.
    other.seed = 2;
    const QString file = make(QStringLiteral("seed2.db"), other);
    QVERIFY(Sample(file).digest() != Sample(m_file).digest());
    SampleOptions otherDay = m_options;
    // With the day moved six months, dates relative to it must shift and change the digest.
    otherDay.today = m_options.today.addMonths(6);
    const QString later = make(QStringLiteral("later.db"), otherDay);
    QVERIFY(Sample(later).digest() != Sample(m_file).digest());
}

void tst_SampleData::noDuplicatePairs_data()
{
    QTest::addColumn<QString>("sql");
    // HAVING COUNT(*) > 1 yields one row per repeated pair, so count() must be 0.
    QTest::newRow("registrations") << QStringLiteral(
        "SELECT ParticipantNumber, EventID FROM Registration GROUP BY ParticipantNumber, EventID HAVING COUNT(*) > 1");
    QTest::newRow("assignments") << QStringLiteral(
        "SELECT SubEventID, SuperEventID FROM EventRegistration GROUP BY SubEventID, SuperEventID HAVING COUNT(*) > 1");
    // An assignment must join a class (SubEventYN 1) to a course (SubEventYN 0); any row this
    // query returns breaks that.
    QTest::newRow("assignments join a class to a course") << QStringLiteral(
        "SELECT 1 FROM EventRegistration r JOIN Event s ON s.EventID = r.SubEventID JOIN Event c ON c.EventID = r.SuperEventID "
        "WHERE s.SubEventYN <> 1 OR c.SubEventYN <> 0");
}

void tst_SampleData::noDuplicatePairs()
{
    QFETCH(QString, sql);
    QCOMPARE(Sample(m_file).count(sql), 0);
}

// The filters of the reports, over the previous and over the current
// half-year relative to the sample's day.
void tst_SampleData::reportsHaveRowsInBothHalves_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("where");
    // per joins each registration to its participant and event, so both person and event columns
    // can be filtered.
    const QString per = QStringLiteral("Participant P JOIN Registration R ON P.ParticipantNumber = R.ParticipantNumber "
                                       "JOIN Event E ON E.EventID = R.EventID");
    const QString eval = QStringLiteral("Event E JOIN Evaluation V ON V.EventID = E.EventID");
    // ef is shared by several reports; the where text "1" below applies no filter besides the
    // dates.
    const QString ef = QStringLiteral("R.RegistrationStatus IN ('E','F')");
    const struct
    {
        const char *report;
        QString from;
        QString where;
    } reports[] = {
        {"Budget_Area_Report", per, ef},
        {"Centre_Stats_Report", per, QStringLiteral("E.Area = 'CENTRE' AND P.SuperParticipant = 1")},
        {"Centre_Stats_Report trainees", per, QStringLiteral("E.Area = 'CENTRE' AND P.SuperParticipant = 1 AND R.SubParticipants > 0")},
        {"Class_Course_Topic_Hours_Report", per, QStringLiteral("1")},
        {"Class_Course_TopicArea_Hours_Report", per, ef},
        {"Class_Evaluation_Report", eval, QStringLiteral("E.SubEventYN = 1")},
        {"Course_Evaluation_Report", eval, QStringLiteral("E.SubEventYN = 0")},
        {"Finished_TraineesOrgs_Report", per, QStringLiteral("R.RegistrationStatus = 'F'")},
        {"Registration_Payments_Report", per, QStringLiteral("R.PaymentAmount IS NOT NULL")},
        {"Registration_Status_Report E", per, QStringLiteral("R.RegistrationStatus = 'E'")},
        {"Registration_Status_Report F", per, QStringLiteral("R.RegistrationStatus = 'F'")},
        {"Registration_Status_Report W", per, QStringLiteral("R.RegistrationStatus = 'W'")},
        {"Trainee_Hours_Area_Report", per, ef},
        {"Trainee_Hours_By_PostCode_Report", per, QStringLiteral("P.PostCode IS NOT NULL AND P.SuperParticipantName IS NOT NULL")},
        {"Trainee_Hours_Service_Class_Report", per, ef + QStringLiteral(" AND E.SubEventYN = 1")},
        {"Trainee_Hours_Service_Course_Report", per, ef + QStringLiteral(" AND E.SubEventYN = 0")},
        {"Trainee_ServiceType_Report", per, ef + QStringLiteral(" AND P.SuperParticipantType IS NOT NULL")},
        {"Trainee_Stats_Area_Report organisations", per, ef + QStringLiteral(" AND P.SuperParticipant = 1 AND R.SubParticipants > 0")},
        {"Trainee_Stats_Service_Report", per, ef},
    };
    // The sample's day is 15 March 2026: the previous half-year is July to
    // December 2025, the current one January to June 2026.
    for (const auto &r : reports) {
        // Each report gives two rows, one per half-year, so the 19 reports yield 38 rows; the
        // dates are fixed text and must change together with m_options.today.
        QTest::addRow("%s, previous half", r.report)
            << r.from << r.where + QStringLiteral(" AND E.StartDate BETWEEN '2025-07-01' AND '2025-12-31'");
        QTest::addRow("%s, current half", r.report)
            << r.from << r.where + QStringLiteral(" AND E.StartDate BETWEEN '2026-01-01' AND '2026-06-30'");
    }
}

void tst_SampleData::reportsHaveRowsInBothHalves()
{
    QFETCH(QString, from);
    QFETCH(QString, where);
    QVERIFY(Sample(m_file).count(QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(from, where)) > 0);
}

void tst_SampleData::codesAndValues_data()
{
    QTest::addColumn<QString>("sql");
    QTest::newRow("finished event") << QStringLiteral("SELECT 1 FROM Event WHERE Status = 'F'");
    QTest::newRow("cancelled event") << QStringLiteral("SELECT 1 FROM Event WHERE Status = 'C'");
    QTest::newRow("open event") << QStringLiteral("SELECT 1 FROM Event WHERE Status = ''");
    QTest::newRow("class") << QStringLiteral("SELECT 1 FROM Event WHERE SubEventYN = 1");
    QTest::newRow("course") << QStringLiteral("SELECT 1 FROM Event WHERE SubEventYN = 0");
    QTest::newRow("centre") << QStringLiteral("SELECT 1 FROM Event WHERE Area = 'CENTRE'");
    QTest::newRow("other area") << QStringLiteral("SELECT 1 FROM Event WHERE Area <> 'CENTRE'");
    QTest::newRow("organisation") << QStringLiteral(
        "SELECT 1 FROM Participant WHERE SuperParticipant = 1 AND SuperParticipantName <> '' AND SuperParticipantType <> ''");
    QTest::newRow("person") << QStringLiteral(
        "SELECT 1 FROM Participant WHERE SuperParticipant = 0 AND FamilyName <> '' AND GivenName <> '' AND JobTitle <> '' AND PostCode <> ''");
    QTest::newRow("refund") << QStringLiteral("SELECT 1 FROM Registration WHERE PaymentAmount < 0");
    QTest::newRow("payment") << QStringLiteral("SELECT 1 FROM Registration WHERE PaymentAmount > 0 AND PaymentDate IS NOT NULL");
    QTest::newRow("result") << QStringLiteral("SELECT 1 FROM Registration WHERE Result <> ''");
    QTest::newRow("presenter and venue") << QStringLiteral(
        "SELECT 1 FROM Event WHERE MainPresenter <> '' AND MainVenue <> '' AND VenueContactName <> '' AND Event_Number <> ''");
    QTest::newRow("hours and budget") << QStringLiteral("SELECT 1 FROM Event WHERE NumberOfHours > 0 AND Budget > 0 AND Topic <> ''");
    QTest::newRow("evaluation") << QStringLiteral(
        "SELECT 1 FROM Evaluation WHERE EvalNotes <> '' AND EvalOption1 BETWEEN 1 AND 5");
    QTest::newRow("event beyond the two half-years") << QStringLiteral(
        "SELECT 1 FROM Event WHERE StartDate < '2025-07-01' OR StartDate > '2026-06-30'");
}

void tst_SampleData::codesAndValues()
{
    QFETCH(QString, sql);
    Sample s(m_file);
    QVERIFY2(s.count(sql) > 0, qPrintable(sql));
}

void tst_SampleData::currentViewHidesSomeRows()
{
    // The Current view hides rows last saved before 1 January three years
    // back; the sample has rows on both sides in each table it filters.
    const QString cut = QDate(m_options.today.year() - 3, 1, 1).toString(Qt::ISODate);
    Sample s(m_file);
    for (const char *table : {"Participant", "Event"}) {
        const QString t = QLatin1String(table);
        QVERIFY2(s.count(QStringLiteral("SELECT 1 FROM %1 WHERE DateLastUpdated < '%2'").arg(t, cut)) > 0, table);
        QVERIFY2(s.count(QStringLiteral("SELECT 1 FROM %1 WHERE DateLastUpdated >= '%2'").arg(t, cut)) > 0, table);
        // Nothing may be saved after the end of the sample's day, '2026-03-15 23:59:59'.
        QCOMPARE(s.count(QStringLiteral("SELECT 1 FROM %1 WHERE DateLastUpdated > '%2 23:59:59'")
                             .arg(t, m_options.today.toString(Qt::ISODate))),
                 0);
    }
    QCOMPARE(s.count(QStringLiteral("SELECT 1 FROM Registration WHERE DateLastUpdated > '%1 23:59:59'")
                         .arg(m_options.today.toString(Qt::ISODate))),
             0);
    // Every evaluation option must lie between 1 and 5.
    QCOMPARE(s.count(QStringLiteral("SELECT 1 FROM Evaluation WHERE EvalOption1 NOT BETWEEN 1 AND 5 OR EvalOption2 NOT BETWEEN 1 AND 5 "
                                    "OR EvalOption3 NOT BETWEEN 1 AND 5 OR EvalOption4 NOT BETWEEN 1 AND 5")),
             0);
}

void tst_SampleData::denseSample()
{
    // Every pair taken: the generator still makes each pair exactly once.
    SampleOptions dense;
    dense.participants = 12;
    dense.events = 7;
    // 12 × 7 = 84, so every participant-event pair must be used.
    dense.registrations = 84;
    dense.today = m_options.today;
    const QString file = make(QStringLiteral("dense.db"), dense);
    QString error;
    QVERIFY2(TrainingDatabase::verify(file, &error), qPrintable(error));
    Sample s(file);
    // 84 distinct pairs in 84 registrations means none repeats.
    QCOMPARE(s.count(QStringLiteral("SELECT DISTINCT ParticipantNumber, EventID FROM Registration")), 84);
}

void tst_SampleData::badOptionsRefused_data()
{
    QTest::addColumn<int>("participants");
    QTest::addColumn<int>("events");
    QTest::addColumn<int>("registrations");
    // 10 × 5 = 50 pairs, one fewer than the 51 registrations asked for.
    QTest::newRow("more registrations than pairs") << 10 << 5 << 51;
    QTest::newRow("no participants") << 0 << 5 << 0;
    QTest::newRow("no events") << 5 << 0 << 0;
    QTest::newRow("negative registrations") << 5 << 5 << -1;
    QTest::newRow("negative participants") << -3 << 5 << 1;
}

void tst_SampleData::badOptionsRefused()
{
    QFETCH(int, participants);
    QFETCH(int, events);
    QFETCH(int, registrations);
    SampleOptions options;
    options.participants = participants;
    options.events = events;
    options.registrations = registrations;
    QVERIFY(!TrainingDatabase::checkSampleOptions(options).isEmpty());
    const QString file = m_dir.filePath(QStringLiteral("bad.db"));
    QString error;
    QVERIFY(!TrainingDatabase::createSample(file, options, &error));
    // createSample must report the same text that checkSampleOptions returns.
    QCOMPARE(error, TrainingDatabase::checkSampleOptions(options));
    // Refused options must leave no file behind.
    QVERIFY(!QFileInfo::exists(file));
}

QTEST_GUILESS_MAIN(tst_SampleData)
#include "tst_sampledata.moc"
