/*
 * Tests the report factory. GiveRep and GiveRelRep look up a report by its exact name, write the
 * SQL the report needs into the caller's SQL_String property, and return a report whose RepPeriod
 * label shows the dates. One name gives a single shared object that every request reuses; the
 * other names give a new parentless object on each call, and releaseReport destroys it. The tests
 * also check the query text builders, the settings of QVRepObject reached by dispatch id, and the
 * report design. modGiveRep::setToday fixes the date for the half-year cases, and cleanup clears
 * it.
 */
#include "activereport.h"
#include "budget_area_report.h"
#include "comerror.h"
#include "dispatch.h"
#include "modgiverep.h"
#include "qvlistreps.h"
#include "qvrelobject.h"
#include "qvrepobject.h"
#include "messageservice.h"
#include "reportformat.h"
#include "reportlabel.h"
#include "reportprinter.h"
#include "reportqueries.h"
#include "reportsection.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The report names in the order the Reports menu lists them.
const QStringList reportNames{
    "Budget_Area_Report",
    "Centre_Stats_Report",
    "Class_Course_Topic_Hours_Report",
    "Class_Course_TopicArea_Hours_Report",
    "Class_Evaluation_Report",
    "Course_Evaluation_Report",
    "Finished_TraineesOrgs_Report",
    "Registration_Payments_Report",
    "Registration_Status_Report",
    "Trainee_Hours_Area_Report",
    "Trainee_Hours_By_PostCode_Report",
    "Trainee_Hours_Service_Class_Report",
    "Trainee_Hours_Service_Course_Report",
    "Trainee_ServiceType_Report",
    "Trainee_Stats_Area_Report",
    "Trainee_Stats_Service_Report",
};

// Returns the caption of the RepPeriod label. It gives an empty string when the object is not an
// ActiveReport or has no such label, so a missing label makes the comparison fail instead of
// dereferencing null.
QString periodCaptionOf(QObject *report)
{
    auto *r = qobject_cast<ActiveReport *>(report);
    if (!r || !r->label(QStringLiteral("RepPeriod")))
        return {};
    return r->label(QStringLiteral("RepPeriod"))->caption();
}

// A caller object with a SQL_String, as the factory routines expect.
class Caller : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString SQL_String MEMBER sql)

public:
    // Backs SQL_String through a MEMBER property, so the factory writes it through the property
    // system and the test reads the field directly.
    QString sql;
};

} // namespace

class TestRepFactory : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void repsListsSixteenNamesEachWithOneBlank();
    void unknownNamesGiveNoObject_data();
    void unknownNamesGiveNoObject();
    void sharedInstanceAndNewInstances();
    void halfYearCaption_data();
    void halfYearCaption();
    void periodCaptionKeepsOrderGiven();
    void periodQueryText_data();
    void periodQueryText();
    void halfYearQueriesCarryTheirFilterTwice_data();
    void halfYearQueriesCarryTheirFilterTwice();
    void sqlStringSetWhenConnectionFails_data();
    void sqlStringSetWhenConnectionFails();
    void settingsStoredUnchangedAndReachableById();
    void designCaptionsAndFrame_data();
    void designCaptionsAndFrame();
};

// Clears the date fixed by setToday after every test function, so a date from one row does not
// carry into a later test.
void TestRepFactory::cleanup()
{
    modGiveRep::setToday(QDate());
}

void TestRepFactory::repsListsSixteenNamesEachWithOneBlank()
{
    QVListReps list;
    // Reads Reps by dispatch id and compares it with the direct call, so both paths must give the
    // same text.
    const QString reps = Dispatch::getById(&list, 0x68030000).toString();
    QCOMPARE(reps, list.Reps());
    // Each of the 16 names is followed by exactly one blank, the last one included, and no double
    // blank appears. Splitting on blanks therefore gives the 16 names plus one empty trailing
    // part.
    QCOMPARE(reps.count(QLatin1Char(' ')), 16);
    QVERIFY(reps.endsWith(QLatin1Char(' ')));
    QVERIFY(!reps.contains(QStringLiteral("  ")));
    QStringList parts = reps.split(QLatin1Char(' '));
    // Drops the empty part after the final blank; the remaining names must match the menu order
    // exactly.
    QCOMPARE(parts.takeLast(), QString());
    QCOMPARE(parts, reportNames);
}

// Each row differs from a known name only in case or blanks, or is empty, which shows that the
// lookup is exact.
void TestRepFactory::unknownNamesGiveNoObject_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("lower case") << "budget_area_report";
    QTest::newRow("trailing blank") << "Budget_Area_Report ";
    QTest::newRow("leading blank") << " Budget_Area_Report";
    QTest::newRow("menu caption with blanks") << "Budget Area Report";
    QTest::newRow("empty") << "";
    QTest::newRow("shared name in upper case") << "CLASS_COURSE_TOPIC_HOURS_REPORT";
}

void TestRepFactory::unknownNamesGiveNoObject()
{
    QFETCH(QString, name);
    Caller caller;
    caller.sql = QStringLiteral("untouched");
    // Both factory routines return null for a name that does not match.
    QVERIFY(!modGiveRep::GiveRep(&caller, name));
    QVERIFY(!modGiveRep::GiveRelRep(&caller, name, QDate(2025, 1, 1), QDate(2025, 6, 30)));
    // A failed lookup must leave SQL_String as it was.
    QCOMPARE(caller.sql, QStringLiteral("untouched"));

    QVRepObject rep;
    QString asked = name;
    // The name is passed in a variable that the call could change; it must come back unchanged,
    // and sqlString must stay empty.
    QVERIFY(!rep.objGetRepInstance(asked));
    QCOMPARE(asked, name);
    QCOMPARE(rep.sqlString(), QString());
}

void TestRepFactory::sharedInstanceAndNewInstances()
{
    Caller caller;
    const QString shared = QStringLiteral("Class_Course_Topic_Hours_Report");
    // This name maps to one shared object: the plain request and the dated request return the same
    // pointer, and sharedInstance reports that pointer too.
    QObject *first = modGiveRep::GiveRep(&caller, shared);
    QVERIFY(first);
    QObject *second = modGiveRep::GiveRelRep(&caller, shared, QDate(2024, 1, 1), QDate(2024, 3, 31));
    QCOMPARE(second, first);
    QCOMPARE(modGiveRep::sharedInstance(), first);
    // The later request replaced the period of the object an earlier caller holds.
    QCOMPARE(periodCaptionOf(first), modGiveRep::periodCaption(QDate(2024, 1, 1), QDate(2024, 3, 31)));
    // Releasing the shared instance leaves it alive.
    modGiveRep::releaseReport(first);
    // Asking again after the release returns the same object.
    QCOMPARE(modGiveRep::GiveRep(&caller, shared), first);

    // Budget_Area_Report gives a new parentless object on every call, so the caller holds it until
    // it calls releaseReport.
    QObject *a = modGiveRep::GiveRep(&caller, QStringLiteral("Budget_Area_Report"));
    QObject *b = modGiveRep::GiveRep(&caller, QStringLiteral("Budget_Area_Report"));
    QVERIFY(a);
    QVERIFY(b);
    QVERIFY(a != b);
    QVERIFY(!a->parent());
    // releaseReport destroys a report that is not shared at once, which shows as exactly one
    // destroyed signal.
    QSignalSpy destroyed(a, &QObject::destroyed);
    modGiveRep::releaseReport(a);
    QCOMPARE(destroyed.count(), 1);
    modGiveRep::releaseReport(b);
}

// The rows cover both sides of the 30 June / 1 July boundary and both ends of the year. Up to 30
// June the period is July to December of the previous year; from 1 July it is January to June of
// the same year. For example, today 2026-06-30 gives 2025-07-01 to 2025-12-31.
void TestRepFactory::halfYearCaption_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::newRow("30 June: second half of last year") << QDate(2026, 6, 30) << QDate(2025, 7, 1) << QDate(2025, 12, 31);
    QTest::newRow("1 July: first half of this year") << QDate(2026, 7, 1) << QDate(2026, 1, 1) << QDate(2026, 6, 30);
    QTest::newRow("1 January") << QDate(2026, 1, 1) << QDate(2025, 7, 1) << QDate(2025, 12, 31);
    QTest::newRow("31 December") << QDate(2026, 12, 31) << QDate(2026, 1, 1) << QDate(2026, 6, 30);
}

void TestRepFactory::halfYearCaption()
{
    QFETCH(QDate, today);
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    modGiveRep::setToday(today);
    Caller caller;
    // GiveRep without dates uses the half-year period worked out from the fixed today.
    QObject *report = modGiveRep::GiveRep(&caller, QStringLiteral("Budget_Area_Report"));
    QVERIFY(report);
    const QString expected = QStringLiteral("From ") + ReportFormat::shortDate(first) + QStringLiteral(" To ")
        + ReportFormat::shortDate(last);
    QCOMPARE(periodCaptionOf(report), expected);
    // The caller receives the half-year query for this name.
    QCOMPARE(caller.sql, ReportQueries::halfYearQuery(QStringLiteral("Budget_Area_Report")));
    // The viewer reads the first date back from the sixth character on.
    QVERIFY(periodCaptionOf(report).mid(5).startsWith(ReportFormat::shortDate(first)));
    // The caption ends with the last date, with nothing after it.
    QVERIFY(periodCaptionOf(report).endsWith(ReportFormat::shortDate(last)));
    modGiveRep::releaseReport(report);
}

// Dates given in reverse order are not swapped: 2025-12-31 stays first in both the caption and the
// SQL.
void TestRepFactory::periodCaptionKeepsOrderGiven()
{
    Caller caller;
    const QDate first(2025, 12, 31);
    const QDate last(2025, 7, 1);
    QObject *report = modGiveRep::GiveRelRep(&caller, QStringLiteral("Budget_Area_Report"), first, last);
    QVERIFY(report);
    QCOMPARE(periodCaptionOf(report), QStringLiteral("From ") + ReportFormat::shortDate(first)
                                          + QStringLiteral(" To ") + ReportFormat::shortDate(last));
    // Dates go into the SQL as #MM/dd/yy#, here #12/31/25# for the first bound and #07/01/25# for
    // the second.
    QVERIFY(caller.sql.contains(QStringLiteral("#12/31/25# And (Event.StartDate) <= #07/01/25#")));
    modGiveRep::releaseReport(report);
}

void TestRepFactory::periodQueryText_data()
{
    QTest::addColumn<QString>("name");
    // One row for each report name, labelled with that name.
    for (const QString &name : reportNames)
        QTest::newRow(qPrintable(name)) << name;
}

void TestRepFactory::periodQueryText()
{
    QFETCH(QString, name);
    const QString sql = ReportQueries::periodQuery(name, QDate(2025, 7, 1), QDate(2025, 12, 31));
    const QString dates = QStringLiteral("#07/01/25# And (Event.StartDate) <= #12/31/25#");
    // The date range appears exactly once in each query.
    QCOMPARE(sql.count(dates), 1);
    const qsizetype at = sql.indexOf(dates);
    // left(at + 1) takes the text up to and including the opening # of the first date, so the
    // first date must follow a >= comparison.
    QVERIFY(sql.left(at + 1).endsWith(QStringLiteral(">= #")));
    QVERIFY(sql.startsWith(QStringLiteral("SELECT ")));
    // Everything but the dates is fixed text.
    const QString other = ReportQueries::periodQuery(name, QDate(2001, 2, 3), QDate(2009, 8, 7));
    // A second pair of dates must give the same text before and after the date range. The offsets
    // line up because #MM/dd/yy# always has the same length.
    QCOMPARE(other.left(at), sql.left(at));
    QCOMPARE(other.mid(at + dates.size()), sql.mid(at + dates.size()));
    // The half-year form contains no literal dates and builds them from Year(Date()) instead.
    QVERIFY(!ReportQueries::halfYearQuery(name).contains(QLatin1Char('#')));
    QVERIFY(ReportQueries::halfYearQuery(name).contains(QStringLiteral("Year(Date())")));
}

// times is how often the filter text appears in the half-year query. The E/F, area, finished-only
// and evaluation filters appear twice; the rows with 0 check that those reports have no
// RegistrationStatus filter at all.
void TestRepFactory::halfYearQueriesCarryTheirFilterTwice_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("times");
    const QString ef = QStringLiteral("(Registration.RegistrationStatus)='E' Or (Registration.RegistrationStatus)='F')");
    QTest::newRow("budget E/F") << "Budget_Area_Report" << ef << 2;
    QTest::newRow("centre area") << "Centre_Stats_Report" << "((Event.Area)='CENTRE')" << 2;
    QTest::newRow("topic hours: every status") << "Class_Course_Topic_Hours_Report" << "RegistrationStatus" << 0;
    QTest::newRow("payments: every status") << "Registration_Payments_Report" << "RegistrationStatus" << 0;
    QTest::newRow("postcode: every status") << "Trainee_Hours_By_PostCode_Report" << "RegistrationStatus" << 0;
    QTest::newRow("finished only") << "Finished_TraineesOrgs_Report" << "((Registration.RegistrationStatus)='F')" << 2;
    QTest::newRow("class evaluation") << "Class_Evaluation_Report" << "((Event.SubEventYN) = True)" << 2;
    QTest::newRow("course evaluation") << "Course_Evaluation_Report" << "((Event.SubEventYN) = False)" << 2;
}

void TestRepFactory::halfYearQueriesCarryTheirFilterTwice()
{
    QFETCH(QString, name);
    QFETCH(QString, filter);
    QFETCH(int, times);
    // count returns qsizetype, so it is cast to int to compare with the int column.
    QCOMPARE(int(ReportQueries::halfYearQuery(name).count(filter)), times);
}

// Each row makes opening the connection fail: a database file in a missing folder, an unknown
// provider, or no settings at all.
void TestRepFactory::sqlStringSetWhenConnectionFails_data()
{
    QTest::addColumn<QString>("provider");
    QTest::addColumn<QString>("connection");
    QTest::newRow("missing database file") << "SQLite" << "Data Source=/nonexistent/folder/none.db";
    QTest::newRow("unknown provider") << "NoSuchProvider.1" << "Data Source=x";
    QTest::newRow("empty settings") << "" << "";
}

void TestRepFactory::sqlStringSetWhenConnectionFails()
{
    QFETCH(QString, provider);
    QFETCH(QString, connection);
    modGiveRep::setToday(QDate(2026, 7, 1));
    QVRepObject rep;
    rep.setRepProviderName(provider);
    rep.setRepConnectionString(connection);
    QString name = QStringLiteral("Budget_Area_Report");
    // The lookup returns null, yet sqlString still holds the half-year query for the name.
    QVERIFY(!rep.objGetRepInstance(name));
    QCOMPARE(rep.sqlString(), ReportQueries::halfYearQuery(name));

    QVRelObject rel;
    rel.setRepProviderName(provider);
    rel.setRepConnectionString(connection);
    QDateTime first(QDate(2025, 7, 1), QTime(0, 0));
    QDateTime last(QDate(2025, 12, 31), QTime(0, 0));
    // The dated reload also fails. It still stores the period query built from the two dates, and
    // first keeps its value.
    QVERIFY(!rel.objReloadRepInstance(name, first, last));
    QCOMPARE(rel.sqlString(), ReportQueries::periodQuery(name, first.date(), last.date()));
    QCOMPARE(first.date(), QDate(2025, 7, 1));
}

void TestRepFactory::settingsStoredUnchangedAndReachableById()
{
    QVRepObject rep;
    // A new object starts with an empty SQL string and a command time-out of zero.
    QCOMPARE(rep.sqlString(), QString());
    QCOMPARE(rep.repCommandTimeOut(), short(0));
    // Each setting is written through its dispatch id and must then read back through its getter
    // unchanged.
    QVERIFY(Dispatch::putById(&rep, 0x68030007, QStringLiteral("SQLite")));
    QVERIFY(Dispatch::putById(&rep, 0x68030006, 45));
    QVERIFY(Dispatch::putById(&rep, 0x68030005, 15));
    QVERIFY(Dispatch::putById(&rep, 0x68030004, 3));
    QVERIFY(Dispatch::putById(&rep, 0x68030003, QStringLiteral("Data Source=whatever")));
    QVERIFY(Dispatch::putById(&rep, 0x68030002, 3));
    QVERIFY(Dispatch::putById(&rep, 0x68030001, 1));
    QVERIFY(Dispatch::putById(&rep, 0x68030000, QStringLiteral("SELECT 1")));
    QCOMPARE(rep.repProviderName(), QStringLiteral("SQLite"));
    QCOMPARE(rep.repCommandTimeOut(), short(45));
    QCOMPARE(rep.repConnectionTimeOut(), short(15));
    QCOMPARE(rep.repCursorLocation(), 3);
    QCOMPARE(rep.repConnectionString(), QStringLiteral("Data Source=whatever"));
    QCOMPARE(rep.repCursorType(), 3);
    QCOMPARE(rep.repLockType(), 1);
    QCOMPARE(Dispatch::getById(&rep, 0x68030000).toString(), QStringLiteral("SELECT 1"));
    // A time-out beyond 16 bits is an overflow, and the old value stays.
    ComError error;
    // 40000 does not fit in a signed 16-bit value, so the put fails, reports through error, and 45
    // stays.
    QVERIFY(!Dispatch::putById(&rep, 0x68030006, 40000, &error));
    QCOMPARE(rep.repCommandTimeOut(), short(45));
    // The factory method by its dispatch id, the name passed by reference.
    QVariantList args{QStringLiteral("nonsense")};
    // Calls the method behind 0x60030008 with the name in an argument list. An unknown name gives
    // no object, and the argument comes back unchanged.
    QVERIFY(!Dispatch::callById(&rep, 0x60030008, args).value<QObject *>());
    QCOMPARE(args.at(0).toString(), QStringLiteral("nonsense"));
    QVRelObject rel;
    // On QVRelObject the same id names objReloadRepInstance.
    QCOMPARE(Dispatch::memberOf(&rel, 0x60030008), QStringLiteral("objReloadRepInstance"));
}

// Each row pairs a report name with its window caption and the text of its Title label.
void TestRepFactory::designCaptionsAndFrame_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("title");
    QTest::newRow("budget") << "Budget_Area_Report" << "Budget by Program Area for Enrolled and Finished Trainees"
                            << "Budget for Enrolled/Finished - by Program Area";
    QTest::newRow("topic hours") << "Class_Course_Topic_Hours_Report" << "Class Course Topic Hours"
                                 << "Registered Class & Course Hours - by Topic";
}

void TestRepFactory::designCaptionsAndFrame()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, title);
    Caller caller;
    QObject *report = modGiveRep::GiveRep(&caller, name);
    QVERIFY(report);
    // Name and Caption are read by property name through Dispatch.
    QCOMPARE(Dispatch::get(report, QStringLiteral("Name")).toString(), name);
    QCOMPARE(Dispatch::get(report, QStringLiteral("Caption")).toString(), caption);
    auto *r = qobject_cast<ActiveReport *>(report);
    QVERIFY(r);
    QCOMPARE(r->label(QStringLiteral("Title"))->caption(), title);
    // The data control must sit in the detail section and the period label in the report header,
    // whose height is fixed by the design.
    QVERIFY(r->control(QStringLiteral("DAOData1")));
    QCOMPARE(r->control(QStringLiteral("DAOData1"))->parent(), r->detail());
    QCOMPARE(r->label(QStringLiteral("RepPeriod"))->parent(), r->reportHeader());
    QCOMPARE(r->reportHeader()->height(), 1584);
    // The printer error is swallowed after clearing the device name.
    r->printer()->setDeviceName(QStringLiteral("No Such Printer 4711"));
    // The recorder must capture no message while the report runs.
    MessageRecorder recorder;
    QVERIFY(r->run());
    QVERIFY(recorder.messages().isEmpty());
    // After the run the device name is left empty.
    QVERIFY(r->printer()->deviceName().isEmpty());
    // The first page carries the fixed header text and today's date in both short and long form.
    const QStringList texts = r->pageTexts(0);
    QVERIFY(texts.contains(QStringLiteral("QUORVIA")));
    QVERIFY(texts.contains(ReportFormat::shortDate(QDate::currentDate())));
    QVERIFY(texts.contains(ReportFormat::longDate(QDate::currentDate())));
    modGiveRep::releaseReport(report);
}

QTEST_MAIN(TestRepFactory)
#include "tst_repfactory.moc"
