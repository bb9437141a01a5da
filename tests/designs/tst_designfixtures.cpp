/*
 * Runs report designs over small in-memory rows and checks what a reader would see: the non-empty
 * texts each section prints, the chart rows, the table-of-contents entries, and where printed
 * items land. Most tests go through runOver, which builds a design by name, loads positional rows
 * into a MemoryRowSource, clears the printer device name and runs the report. The sectionTexts and
 * itemsOf helpers then walk the printed items page by page and filter them by section, or by
 * section and control. Separate tests cover a printer that cannot be found, rows that print
 * nothing, long texts that wrap, a group footer label next to the group name under two font
 * settings, and overlapping text boxes in every design. The overlap test inspects each design
 * without running it.
 */
#include "activereport.h"
#include "memoryrowsource.h"
#include "messageservice.h"
#include "reportchart.h"
#include "reportfield.h"
#include "reportfonts.h"
#include "reportlabel.h"
#include "reportsection.h"
#include "reportdatacontrol.h"
#include "reportdesigns.h"
#include "reportprinter.h"

#include <QSignalSpy>
#include <QFontMetricsF>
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
// Runs useCLocale during static initialisation, before main and so before any test builds or
// formats a report.
Q_CONSTRUCTOR_FUNCTION(useCLocale)

// The report designs over small in-memory fixtures: what each section prints,
// the chart rows and the table of contents, as a reader of the report sees them.
class TestDesignFixtures : public QObject
{
    Q_OBJECT

private slots:
    // Table-driven: each row gives a design name, its column names, positional data rows, and the
    // expected section texts, chart rows and table-of-contents entries.
    void printedValues_data();
    void printedValues();
    // One row per registered design; each run uses a printer name that no printer has and checks
    // that the run carries on.
    void printerErrorIsSwallowed_data();
    void printerErrorIsSwallowed();
    void rowsThatPrintNothingTakeNoRoom();
    void longTextsWrapAndPushTheNextRowDown();
    void unpaidRegistrationsTakeNoRoom_data();
    void unpaidRegistrationsTakeNoRoom();
    void groupFooterLabelBesideGroupName_data();
    void groupFooterLabelBesideGroupName();
    void textBoxesStandApart_data();
    void textBoxesStandApart();

private:
    // Returns the report after running it, or an empty pointer when the design cannot be built or
    // has no data control, so the caller's QVERIFY fails instead of dereferencing null.
    static std::unique_ptr<ActiveReport> runOver(const QString &name, const QStringList &columns,
                                                 const QVariantList &rows);
};

namespace {

using Row = QVariantList;

// A default-constructed QVariant has no value. As SubParticipants, the expectations count it as
// one trainee, the same as 0. As a text, note or amount, nothing prints for it.
QVariant n() // an empty value
{
    return QVariant();
}

// The non-empty texts that one section printed, over all pages, in print order.
QStringList sectionTexts(const ActiveReport &report, const QString &section)
{
    QStringList texts;
    // Pages are walked in order and items in print order within each page, so texts that run
    // across pages keep report order.
    for (int page = 0; page < report.pageCount(); ++page) {
        for (const ActiveReport::PrintedItem &item : report.printedItems(page)) {
            // Empty texts are dropped, so a field with no value leaves no blank entry; the class
            // no-rows case relies on this for its empty learner-hour total.
            if (item.section == section && !item.text.isEmpty())
                texts << item.text;
        }
    }
    return texts;
}

// Formats the chart named MSChart1 as "label=value" strings. Without such a chart the list stays
// empty, which matches the empty expectation of designs that have none.
QStringList chartRows(const ActiveReport &report)
{
    QStringList rows;
    if (ReportChart *chart = report.chart(QStringLiteral("MSChart1"))) {
        // Rows are read from 1 up to rowCount inclusive, so a chart of the three areas EAST, NORTH
        // and SOUTH yields three strings in that order.
        for (int r = 1; r <= chart->rowCount(); ++r)
            rows << chart->labelAt(r) + QLatin1Char('=') + QString::number(chart->valueAt(r));
    }
    return rows;
}

// Fixture rows are positional: the nth value of a Row goes to the nth name here. Reordering this
// list would shift every fixture that uses it.
const QStringList hoursColumns{"EventID", "Title", "StartDate", "NumberOfHours", "Area", "SubParticipants",
                               "FamilyName"};
const QStringList statsColumns{"SuperParticipantType", "StartDate", "Area", "FamilyName", "GivenName",
                               "SuperParticipantName", "Title", "SubParticipants"};

} // namespace

std::unique_ptr<ActiveReport> TestDesignFixtures::runOver(const QString &name, const QStringList &columns,
                                                          const QVariantList &rows)
{
    // A null design, or one without a data control, returns an empty pointer before any row source
    // is built.
    std::unique_ptr<ActiveReport> report(ReportDesigns::create(name));
    if (!report || !report->dataControl())
        return {};
    // The source is handed to the data control as a shared pointer. Each fixture entry is turned
    // into a row with toList, so every entry must itself be a list of values in column order.
    auto source = std::make_shared<MemoryRowSource>(columns);
    for (const QVariant &row : rows)
        source->appendRow(row.toList());
    report->dataControl()->setRowSource(source);
    // The device name is cleared before running, so these runs name no printer;
    // printerErrorIsSwallowed covers a name that does not exist.
    report->printer()->setDeviceName(QString());
    report->run();
    return report;
}

void TestDesignFixtures::printedValues_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QVariantList>("rows");
    // Only the sections listed here are compared; sections left out may print anything.
    QTest::addColumn<QVariantMap>("sections"); // section name -> its printed texts
    QTest::addColumn<QStringList>("chart");    // "label=value" per chart row
    QTest::addColumn<QStringList>("toc");

    // A person row counts one trainee whether SubParticipants is 0 or empty, and an organisation
    // counts its SubParticipants. Ames, Bell, Cole and Acme of ten therefore make 13. Labels are
    // compared character for character, padding spaces included.
    const QString trainees = QStringLiteral("Trainees (E or F) :");
    // Learner hours are trainees times the event's NumberOfHours. The class row gives 13 × 6 = 78;
    // the course row gives 2 × 5 = 10 for event 8 and 2 × 3 = 6 for event 9.
    const QString learner = QStringLiteral("Learner Hours    :");
    // The grand total sums the groups. In the area row, EAST has 3 + 10 = 13 trainees over 6
    // hours, 78, and WEST has 1 + 1 + 8 = 10 over 4 hours, 40, so the footer prints 118.
    const QString totalLearner = QStringLiteral("Total Learner Hours                       :");
    // Hours delivered add each event's hours once, not once per row: the course row's three rows
    // give 5 + 3 = 8.
    const QString hoursDelivered = QStringLiteral("Total Hours of Training Delivered:");

    // Three people and an organisation of ten on a 6-hour class: 13 trainees, 78 learner hours.
    QTest::newRow("class: 13 trainees, 78 learner hours")
        << "Trainee_Hours_Service_Class_Report" << hoursColumns
        << QVariantList{Row{7, "First Aid", n(), 6, "EAST", 0, "Ames"}, Row{7, "First Aid", n(), 6, "EAST", n(), "Bell"},
                        Row{7, "First Aid", n(), 6, "EAST", 0, "Cole"}, Row{7, "First Aid", n(), 6, "EAST", 10, "Acme"}}
        << QVariantMap{{"GroupHeader0", QStringList{"7", "First Aid", "6"}},
                       {"GroupFooter1", QStringList{trainees, "13", learner, "78"}},
                       {"ReportFooter", QStringList{"Total Classes Delivered                   :", "1", hoursDelivered,
                                                    "6", totalLearner, "78"}}}
        << QStringList() << QStringList{"7"};

    // An organisation of one counts one trainee; learner hours start again per event.
    QTest::newRow("course: organisation of one, two events")
        << "Trainee_Hours_Service_Course_Report" << hoursColumns
        << QVariantList{Row{8, "Leading", n(), 5, "WEST", 0, "Ames"}, Row{8, "Leading", n(), 5, "WEST", 1, "Solo Ltd"},
                        Row{9, "Coaching", n(), 3, "WEST", 2, "Duo Ltd"}}
        << QVariantMap{{"GroupFooter1", QStringList{trainees, "2", learner, "10", trainees, "2", learner, "6"}},
                       {"ReportFooter", QStringList{"Total Courses Delivered                   :", "2", hoursDelivered,
                                                    "8", totalLearner, "16"}}}
        << QStringList() << QStringList{"8", "9"};

    // The course report starts its learner-hour total at "0"; the class report leaves it empty.
    QTest::newRow("course: no rows") << "Trainee_Hours_Service_Course_Report" << hoursColumns << QVariantList()
                                     << QVariantMap{{"ReportFooter",
                                                     QStringList{"Total Courses Delivered                   :", "0",
                                                                 hoursDelivered, "0", totalLearner, "0"}}}
                                     << QStringList() << QStringList();
    // With no rows only the report footer prints. Its learner-hour value is empty and is filtered
    // out by sectionTexts, so the expected list ends at the label.
    QTest::newRow("class: no rows") << "Trainee_Hours_Service_Class_Report" << hoursColumns << QVariantList()
                                    << QVariantMap{{"ReportFooter",
                                                    QStringList{"Total Classes Delivered                   :", "0",
                                                                hoursDelivered, "0", totalLearner}}}
                                    << QStringList() << QStringList();

    // Two areas of 78 and 40 learner hours: the area total starts again, the grand total is 118.
    QTest::newRow("area: 78 and 40 make 118")
        << "Trainee_Hours_Area_Report"
        << QStringList{"EventID", "Title", "StartDate", "NumberOfHours", "Area", "SubParticipants", "ParticipantNumber"}
        << QVariantList{Row{1, "First Aid", n(), 6, "EAST", 0, 11}, Row{1, "First Aid", n(), 6, "EAST", 0, 12},
                        Row{1, "First Aid", n(), 6, "EAST", n(), 13}, Row{1, "First Aid", n(), 6, "EAST", 10, 14},
                        Row{2, "Welding", n(), 4, "WEST", 0, 11}, Row{2, "Welding", n(), 4, "WEST", 0, 15},
                        Row{2, "Welding", n(), 4, "WEST", 8, 16}}
        << QVariantMap{{"GroupHeader0", QStringList{"EAST", "WEST"}},
                       {"GroupFooter0", QStringList{trainees, "13", learner, "78", trainees, "10", learner, "40"}},
                       {"ReportFooter", QStringList{"Total Classes or Courses Delivered:", "2", totalLearner, "118"}}}
        << QStringList() << QStringList{"EAST", "WEST"};

    // Two organisations of 5 and 7 on a 3-hour centre event: 12 trainees, 36 learner hours.
    QTest::newRow("centre: 12 trainees, 36 learner hours")
        << "Centre_Stats_Report"
        << QStringList{"EventID", "NumberOfHours", "Area", "ParticipantNumber", "SubParticipants", "Title",
                       "DateLastUpdated", "FamilyName"}
        << QVariantList{Row{3, 3, "CENTRE", 11, 5, "Team Leading", n(), "Acme"},
                        Row{3, 3, "CENTRE", 12, 7, "Team Leading", n(), "Birch"}}
        << QVariantMap{{"Detail", QStringList{"0000011", "Acme", "5", "0000012", "Birch", "7"}},
                       {"GroupFooter0", QStringList{"Trainees          :", "12", "Learner Hours:", "36"}},
                       {"ReportFooter", QStringList{"Total Trainees:", "12", "Total Learner Hours:", "36",
                                                    "Total Classes or Courses:", "1", "Total Organisations:", "2"}}}
        << QStringList() << QStringList{"3", "3"};

    // Four people and an organisation of 12 in one area: 16 trainees, also as the chart value.
    QTest::newRow("stats by area: an area of 16 trainees")
        << "Trainee_Stats_Area_Report" << statsColumns
        << QVariantList{Row{"Health", n(), "NORTH", "Ames", "Al", "Clinic", "Safety", 0},
                        Row{"Health", n(), "NORTH", "Bell", "Bo", "Clinic", "Safety", n()},
                        Row{"Health", n(), "NORTH", "Cole", "Cy", "Clinic", "Safety", 0},
                        Row{"Health", n(), "NORTH", "Dean", "Di", "Clinic", "Safety", 0},
                        Row{"Health", n(), "NORTH", "Clinic", "Eve", "Clinic", "Safety", 12}}
        << QVariantMap{{"Detail", QStringList{"Health", "Safety", "12"}},
                       {"GroupFooter1", QStringList{"Trainees (E or F) for : ", "NORTH", "16"}},
                       {"ReportFooter", QStringList{"Total Trainees (E or F)", "16"}}}
        << QStringList{"NORTH=16"} << QStringList{"NORTH"};

    // Three areas give three chart rows in report order; a repeated service type or
    // title prints once, also when a new area starts between the two rows.
    QTest::newRow("stats by area: three areas, repeated titles once")
        << "Trainee_Stats_Area_Report" << statsColumns
        << QVariantList{Row{"Health", n(), "EAST", "Ames", "Al", "Clinic", "Safety", 0},
                        Row{"Health", n(), "NORTH", "Bell", "Bo", "Clinic", "Safety", 0},
                        Row{"Trade", n(), "NORTH", "Guild", "Cy", "Guild", "Welding", 4},
                        Row{"Trade", n(), "SOUTH", "Dean", "Di", "Guild", "Welding", n()}}
        << QVariantMap{{"GroupHeader0", QStringList{"EAST", "NORTH", "SOUTH"}},
                       {"Detail", QStringList{"Health", "Safety", "Trade", "Welding", "4"}},
                       {"GroupFooter1", QStringList{"Trainees (E or F) for : ", "EAST", "1",
                                                    "Trainees (E or F) for : ", "NORTH", "5",
                                                    "Trainees (E or F) for : ", "SOUTH", "1"}},
                       {"ReportFooter", QStringList{"Total Trainees (E or F)", "7"}}}
        << QStringList{"EAST=1", "NORTH=5", "SOUTH=1"} << QStringList{"EAST", "NORTH", "SOUTH"};

    // Safety prints once for the whole run, even though the Youth group starts between its rows.
    // Blank person counts print nothing, leaving Bell's 3. Health counts Ames as 1 plus Bell's 3,
    // making 4; Youth makes 1; the total is 5. This design's footer label has no trailing space,
    // unlike the area and service type reports.
    QTest::newRow("stats by service: titles once per run")
        << "Trainee_Stats_Service_Report" << statsColumns
        << QVariantList{Row{"Health", n(), "EAST", "Ames", "Al", "Clinic", "Safety", 0},
                        Row{"Health", n(), "EAST", "Bell", "Bo", "Clinic", "Safety", 3},
                        Row{"Youth", n(), "WEST", "Cole", "Cy", "Club", "Safety", 0}}
        << QVariantMap{{"GroupHeader0", QStringList{"Health", "Youth"}},
                       {"Detail", QStringList{"Safety", "3"}},
                       {"GroupFooter1", QStringList{"Trainees (E or F) for :", "Health", "4",
                                                    "Trainees (E or F) for :", "Youth", "1"}},
                       {"ReportFooter", QStringList{"Total Trainees (E or F)", "5"}}}
        << QStringList{"Health=4", "Youth=1"} << QStringList{"Health", "Youth"};

    // Service type entries repeat once per organisation; blank counts for people.
    QTest::newRow("service type: organisations and people")
        << "Trainee_ServiceType_Report" << statsColumns
        << QVariantList{Row{"Health", n(), "EAST", "Ames", "Al", "Clinic", "Safety", 0},
                        Row{"Health", n(), "EAST", "Care Co", "Bo", "Care Co", "Safety", 5},
                        Row{"Youth", n(), "WEST", "Cole", "Cy", "Club", "Safety", n()}}
        << QVariantMap{{"GroupHeader1", QStringList{"Clinic", "Care Co", "Club"}},
                       {"Detail", QStringList{"Ames", "Al", "Care Co", "Bo", "5", "Cole", "Cy"}},
                       {"GroupFooter1", QStringList{"Trainees (E or F) for : ", "Health", "6",
                                                    "Trainees (E or F) for : ", "Youth", "1"}},
                       {"ReportFooter", QStringList{"Total Trainees (E or F)", "7"}}}
        << QStringList{"Health=6", "Youth=1"} << QStringList{"Health", "Health", "Youth"};

    // With no rows the stats total still prints, as 0, while the chart and table of contents stay
    // empty.
    QTest::newRow("stats: no rows") << "Trainee_Stats_Area_Report" << statsColumns << QVariantList()
                                    << QVariantMap{{"ReportFooter", QStringList{"Total Trainees (E or F)", "0"}}}
                                    << QStringList() << QStringList();

    // Three enrolled and two waiting, then a lower-case code that stays as it is.
    QTest::newRow("status: Enrolled 3, Waiting 2, e stays e")
        << "Registration_Status_Report"
        << QStringList{"EventID", "Title", "Event_Number", "Status", "StartDate", "EventID", "RegistrationStatus"}
        << QVariantList{Row{5, "Budgeting", "C-05", "A", n(), 5, "E"}, Row{5, "Budgeting", "C-05", "A", n(), 5, "E"},
                        Row{5, "Budgeting", "C-05", "A", n(), 5, "E"}, Row{5, "Budgeting", "C-05", "A", n(), 5, "W"},
                        Row{5, "Budgeting", "C-05", "A", n(), 5, "W"}, Row{6, "Coaching", "C-06", "X", n(), 6, "e"},
                        Row{6, "Coaching", "C-06", "X", n(), 6, "e"}}
        << QVariantMap{{"ghTitle", QStringList{"Budgeting", "5", "C-05", "A", "Coaching", "6", "C-06", "X"}},
                       {"gfRegistrationStatus", QStringList{"Trainees :", "Enrolled", "3", "Trainees :", "Waiting",
                                                            "2", "Trainees :", "e", "2"}}}
        << QStringList() << QStringList{"Budgeting", "Budgeting", "Coaching"};

    // Two events of 10 hours with budgets 100 and 200 and three fees of 50 each;
    // a refund of 25 in another area prints in parentheses.
    QTest::newRow("budget: $300.00 and ($25.00)")
        << "Budget_Area_Report"
        << QStringList{"EventID", "Title", "StartDate", "NumberOfHours", "Area", "Budget", "PaymentAmount"}
        << QVariantList{Row{1, "Safety", n(), 10, "EAST", 100, 50}, Row{1, "Safety", n(), 10, "EAST", 100, 50},
                        Row{1, "Safety", n(), 10, "EAST", 100, 50}, Row{2, "Welding", n(), 10, "EAST", 200, 50},
                        Row{2, "Welding", n(), 10, "EAST", 200, 50}, Row{2, "Welding", n(), 10, "EAST", 200, 50},
                        Row{3, "Coaching", n(), 2, "WEST", 0, -25}}
        << QVariantMap{{"GroupHeader1", QStringList{"1", "Safety", "10", "$100.00", "2", "Welding", "10", "$200.00",
                                                    "3", "Coaching", "2", "$0.00"}},
                       {"GroupFooter1", QStringList{"$150.00", "$150.00", "($25.00)"}},
                       {"GroupFooter0", QStringList{"Total Hours :", "20", "Total Budget:", "$300.00",
                                                    "Total Fees Paid:", "$300.00", "Total Hours :", "2",
                                                    "Total Budget:", "$0.00", "Total Fees Paid:", "($25.00)"}},
                       {"ReportFooter", QStringList{"Grand Total Hours        :", "22", "Grand Total Budget      :",
                                                    "$300.00", "Grand Total Fees Paid :", "$275.00"}}}
        << QStringList() << QStringList{"EAST", "EAST", "WEST"};

    // Ratings 3, 4 and 5 average 4.00.
    QTest::newRow("evaluation: an average of 4.00")
        << "Class_Evaluation_Report"
        << QStringList{"EventID", "Title", "Area", "EvalOption1", "EvalOption2", "EvalOption3", "EvalOption4",
                       "StartDate"}
        << QVariantList{Row{1, "Safety", "EAST", 3, 2, 1, 5, n()}, Row{2, "Welding", "EAST", 4, 2, 2, 4, n()},
                        Row{3, "Coaching", "EAST", 5, 3, 2, 4, n()}}
        << QVariantMap{{"GroupFooter1", QStringList{"Average:", "4.00", "2.33", "1.67", "4.33"}}}
        << QStringList() << QStringList{"EAST", "EAST", "EAST"};

    // Participant numbers print padded to seven digits, so 42 becomes 0000042. The second row's
    // empty EvalNotes vanishes from Detail. Both events share one family group header, yet the
    // table of contents lists Nguyen twice.
    QTest::newRow("finished: participant 42 as 0000042")
        << "Finished_TraineesOrgs_Report"
        << QStringList{"ParticipantNumber", "FamilyName", "EventID", "Result", "DateLastUpdated", "EvalNotes",
                       "StartDate", "RegistrationStatus", "Title", "GivenName"}
        << QVariantList{Row{42, "Nguyen", 1, "Pass", n(), "Met all goals", n(), "F", "Safety", "Lan"},
                        Row{42, "Nguyen", 2, "Merit", n(), n(), n(), "F", "Welding", "Lan"}}
        << QVariantMap{{"ghFamilyName", QStringList{"Nguyen", "Lan", "0000042"}},
                       {"GroupHeader1", QStringList{"Title", "Safety", "Title", "Welding"}},
                       {"Detail", QStringList{"Pass", "Met all goals", "Merit"}}}
        << QStringList() << QStringList{"Nguyen", "Nguyen"};

    // A post code that returns after another forms a further group.
    QTest::newRow("post code: a returning post code")
        << "Trainee_Hours_By_PostCode_Report" << QStringList{"PostCode", "SuperParticipantName", "NumberOfHours"}
        << QVariantList{Row{"2000", "Acme", 5}, Row{"3000", "Birch", 4}, Row{"2000", "Cedar", 3}}
        << QVariantMap{{"GroupHeader0", QStringList{"2000", "3000", "2000"}},
                       {"GroupFooter1", QStringList{"Registered Hours :", "5", "Registered Hours :", "4",
                                                    "Registered Hours :", "3"}},
                       {"ReportFooter", QStringList{"Registered Hours :", "12"}}}
        << QStringList() << QStringList{"2000", "3000", "2000"};

    // Registration status E and F both count. Hours add per topic and area, then per topic: Health
    // EAST is 6 and Health WEST is 2 + 3 = 5, so Health is 11; Trade EAST is 8; the total is 19.
    QTest::newRow("topic and area: hours per area and topic")
        << "Class_Course_TopicArea_Hours_Report"
        << QStringList{"Topic", "Title", "StartDate", "NumberOfHours", "Area", "RegistrationStatus"}
        << QVariantList{Row{"Health", "First Aid", n(), 6, "EAST", "E"}, Row{"Health", "Hygiene", n(), 2, "WEST", "F"},
                        Row{"Health", "Nutrition", n(), 3, "WEST", "E"}, Row{"Trade", "Welding", n(), 8, "EAST", "E"}}
        << QVariantMap{{"GroupFooter3", QStringList{"Hours (E or F) :", "6", "Hours (E or F) :", "5",
                                                    "Hours (E or F) :", "8"}},
                       {"GroupFooter1", QStringList{"Hours (E or F) :", "11", "Hours (E or F) :", "8"}},
                       {"ReportFooter", QStringList{"Total Hours :", "19"}}}
        << QStringList() << QStringList{"Health", "Health", "Trade"};

    // Amounts print with a dollar sign, two decimals and a thousands separator, and negatives in
    // parentheses. EAST Health is 120.5 + 80 = $200.50 and EAST Trade is ($20.00), so EAST is
    // $180.50; WEST is $1,000.00; the total is $1,180.50.
    QTest::newRow("payments: per topic, area and in all")
        << "Registration_Payments_Report"
        << QStringList{"Area", "Topic", "Title", "PaymentAmount", "PaymentDate", "StartDate"}
        << QVariantList{Row{"EAST", "Health", "First Aid", 120.5, n(), n()}, Row{"EAST", "Health", "Hygiene", 80, n(), n()},
                        Row{"EAST", "Trade", "Welding", -20, n(), n()}, Row{"WEST", "Trade", "Welding", 1000, n(), n()}}
        << QVariantMap{{"Detail", QStringList{"$120.50", "$80.00", "($20.00)", "$1,000.00"}},
                       {"GroupFooter3", QStringList{"Total Registration Payments :", "$200.50",
                                                    "Total Registration Payments :", "($20.00)",
                                                    "Total Registration Payments :", "$1,000.00"}},
                       {"GroupFooter1", QStringList{"Total Registration Payments :", "$180.50",
                                                    "Total Registration Payments :", "$1,000.00"}},
                       {"ReportFooter", QStringList{"Total Registration Payments :", "$1,180.50"}}}
        << QStringList() << QStringList{"EAST", "EAST", "WEST"};

    // Each row prints its title and hours, repeats included. Health is 6 + 6 = 12, Trade is 8 and
    // the total is 20, with one table-of-contents entry per topic.
    QTest::newRow("topic hours: registered hours per topic")
        << "Class_Course_Topic_Hours_Report" << QStringList{"Title", "Topic", "NumberOfHours"}
        << QVariantList{Row{"First Aid", "Health", 6}, Row{"First Aid", "Health", 6}, Row{"Welding", "Trade", 8}}
        << QVariantMap{{"Detail", QStringList{"First Aid", "6", "First Aid", "6", "Welding", "8"}},
                       {"GroupFooter1", QStringList{"Registered Hours :", "12", "Registered Hours :", "8"}},
                       {"ReportFooter", QStringList{"Total Hours :", "20"}}}
        << QStringList() << QStringList{"Health", "Trade"};
}

void TestDesignFixtures::printedValues()
{
    QFETCH(QString, report);
    QFETCH(QStringList, columns);
    QFETCH(QVariantList, rows);
    QFETCH(QVariantMap, sections);
    QFETCH(QStringList, chart);
    QFETCH(QStringList, toc);

    // Records the messages raised while it is in scope; the last comparison requires that the run
    // raised none.
    MessageRecorder messages;
    const std::unique_ptr<ActiveReport> r = runOver(report, columns, rows);
    QVERIFY(r);
    // Even an empty data set must produce at least one page.
    QVERIFY(r->pageCount() >= 1);
    for (auto it = sections.cbegin(); it != sections.cend(); ++it)
        QCOMPARE(sectionTexts(*r, it.key()), it.value().toStringList());
    QCOMPARE(chartRows(*r), chart);
    QStringList entries;
    // Entries are compared by text only, in report order; duplicates count.
    for (const ReportToc::Entry &e : r->tableOfContents())
        entries << e.text;
    QCOMPARE(entries, toc);
    QCOMPARE(messages.texts(), QStringList());
}

void TestDesignFixtures::printerErrorIsSwallowed_data()
{
    QTest::addColumn<QString>("report");
    // Rows come from the registered design names, so a newly added design is covered without
    // editing this table.
    for (const QString &name : ReportDesigns::designNames())
        QTest::newRow(qPrintable(name)) << name;
}

void TestDesignFixtures::printerErrorIsSwallowed()
{
    QFETCH(QString, report);
    // Built directly rather than through runOver, so no fixture rows are supplied and the device
    // name can be set to a missing printer.
    std::unique_ptr<ActiveReport> r(ReportDesigns::create(report));
    QVERIFY(r);
    QCOMPARE(r->name(), report);
    r->printer()->setDeviceName(QStringLiteral("No Such Printer 5007"));
    // The spy is connected before run so it counts the Error signal emitted during the run.
    QSignalSpy errors(r.get(), &ActiveReport::Error);
    MessageRecorder messages;
    // run still returns true. The failure appears only as exactly one Error signal, no message,
    // and a device name reset to empty.
    QVERIFY(r->run());
    QCOMPARE(errors.count(), 1);
    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(r->printer()->deviceName(), QString());
    // The run goes on: every page ends with the date and "Page n of m".
    const QString pages = QString::number(r->pageCount());
    // The check is per page, so every page of a multi-page run must carry its own footer.
    for (int page = 0; page < r->pageCount(); ++page) {
        QStringList footer;
        for (const ActiveReport::PrintedItem &item : r->printedItems(page)) {
            if (item.section == QLatin1String("PageFooter"))
                footer << item.text;
        }
        // Five footer items per page, empty texts included. The first is the date, which only has
        // to be non-empty because its value varies; the other four spell "Page n of m", with n
        // counted from 1.
        QCOMPARE(footer.size(), 5);
        QVERIFY(!footer.first().isEmpty());
        QCOMPARE(footer.mid(1), (QStringList{"Page ", QString::number(page + 1), " of ", pages}));
    }
}

namespace {

// Unlike sectionTexts, this keeps items with empty text and returns whole items, so tests can
// check the count, position, size, font and flags of one control.
QList<ActiveReport::PrintedItem> itemsOf(const ActiveReport &report, const QString &section, const QString &control)
{
    QList<ActiveReport::PrintedItem> found;
    for (int page = 0; page < report.pageCount(); ++page) {
        for (const ActiveReport::PrintedItem &item : report.printedItems(page)) {
            if (item.section == section && item.control == control)
                found << item;
        }
    }
    return found;
}

} // namespace

void TestDesignFixtures::rowsThatPrintNothingTakeNoRoom()
{
    // The second row repeats the first one's service type and title and has no
    // organisation count: it prints nothing and the third row follows the first.
    const auto r = runOver(QStringLiteral("Trainee_Stats_Area_Report"), statsColumns,
                           QVariantList{Row{"Health", n(), "EAST", "Ames", "Al", "Clinic", "Safety", 0},
                                        Row{"Health", n(), "EAST", "Bell", "Bo", "Clinic", "Safety", 0},
                                        Row{"Health", n(), "EAST", "Cole", "Cy", "Clinic", "Welding", 0}});
    QVERIFY(r);
    // Title items in the detail band. The second row repeats the first row's title, so only the
    // first and third rows contribute one each.
    const auto titles = itemsOf(*r, QStringLiteral("Detail"), QStringLiteral("Title"));
    // The hidden title of the second row is not printed at all.
    QCOMPARE(titles.size(), 2);
    const auto printed = sectionTexts(*r, QStringLiteral("Detail"));
    // Health prints once for all three rows. Bell's row prints no service type, no title and no
    // count.
    QCOMPARE(printed, (QStringList{"Health", "Safety", "Welding"}));
    QList<int> tops;
    for (const auto &item : titles) {
        if (!item.text.isEmpty())
            tops << item.rect.top();
    }
    QCOMPARE(tops.size(), 2);
    // The two printed titles are exactly one detail height apart, so the silent second row took no
    // vertical room. Had it printed, they would be two heights apart.
    QCOMPARE(tops.at(1) - tops.at(0), r->detail()->height());
}

void TestDesignFixtures::longTextsWrapAndPushTheNextRowDown()
{
    // The test expects this name to be too long for the FamilyName field's design width, so it
    // wraps.
    const QString longName = QStringLiteral("Riverside Community Mental Health and Family Support Services");
    const auto r = runOver(QStringLiteral("Centre_Stats_Report"),
                           QStringList{"EventID", "NumberOfHours", "Area", "ParticipantNumber", "SubParticipants",
                                       "Title", "DateLastUpdated", "FamilyName"},
                           QVariantList{Row{3, 3, "CENTRE", 11, 5, "Team Leading", n(), longName},
                                        Row{3, 3, "CENTRE", 12, 7, "Team Leading", n(), "Birch"}});
    QVERIFY(r);
    const auto names = itemsOf(*r, QStringLiteral("Detail"), QStringLiteral("FamilyName"));
    QCOMPARE(names.size(), 2);
    QCOMPARE(names.at(0).text, longName);
    // The design height of the field, read from the design rather than from a printed item.
    const int designed = r->field(QStringLiteral("FamilyName"))->height();
    // The wrapped first name grows past the design height. The short second name keeps the design
    // height and starts no higher than the first box's bottom, so the growth pushed the next row
    // down.
    QVERIFY(names.at(0).rect.height() > designed);
    QCOMPARE(names.at(1).rect.height(), designed);
    QVERIFY(names.at(1).rect.top() >= names.at(0).rect.bottom());
}

// Each row gives a design, its columns, one unpaid and one paid row, and the name of the Detail
// control that prints the payment. The two designs name that control differently.
void TestDesignFixtures::unpaidRegistrationsTakeNoRoom_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QVariantList>("unpaid");
    QTest::addColumn<QVariantList>("paid");
    QTest::addColumn<QString>("amountField");
    QTest::newRow("Budget_Area_Report")
        << QStringLiteral("Budget_Area_Report")
        << QStringList{"EventID", "Title", "StartDate", "NumberOfHours", "Area", "Budget", "PaymentAmount"}
        << QVariantList{7, "Welding", QDate(2025, 9, 1), 6, "EAST", 500.0, n()}
        << QVariantList{7, "Welding", QDate(2025, 9, 1), 6, "EAST", 500.0, 75.0} << QStringLiteral("PayAmount");
    QTest::newRow("Registration_Payments_Report")
        << QStringLiteral("Registration_Payments_Report")
        << QStringList{"Area", "Topic", "Title", "PaymentAmount", "PaymentDate", "StartDate"}
        << QVariantList{"EAST", "Safety", "Welding", n(), n(), QDate(2025, 9, 1)}
        << QVariantList{"EAST", "Safety", "Welding", 75.0, QDate(2025, 8, 20), QDate(2025, 9, 1)}
        << QStringLiteral("PaymentAmount");
}

void TestDesignFixtures::unpaidRegistrationsTakeNoRoom()
{
    // Two hundred unpaid registrations around one payment: one page, the
    // payment and its totals on it, no run of empty rows.
    QFETCH(QString, name);
    QFETCH(QStringList, columns);
    QFETCH(QVariantList, unpaid);
    QFETCH(QVariantList, paid);
    QFETCH(QString, amountField);
    QVariantList rows;
    // Row 100 of 200 is the paid one, so unpaid rows lie both before and after it.
    for (int i = 0; i < 200; ++i)
        rows << QVariant(i == 100 ? paid : unpaid);
    const auto r = runOver(name, columns, rows);
    QVERIFY(r);
    // All 200 rows must fit on one page, which the test requires of unpaid rows that take no
    // vertical room.
    QCOMPARE(r->pageCount(), 1);
    const auto amounts = itemsOf(*r, QStringLiteral("Detail"), amountField);
    // Unpaid rows produce no amount item at all, not even an empty one, because itemsOf would have
    // kept empty texts.
    QCOMPARE(amounts.size(), 1);
    QCOMPARE(amounts.constFirst().text, QStringLiteral("$75.00"));
}

void TestDesignFixtures::groupFooterLabelBesideGroupName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("groupName");
    QTest::addColumn<QString>("substitute");
    const QStringList reports{"Trainee_Stats_Area_Report", "Trainee_Stats_Service_Report", "Trainee_ServiceType_Report"};
    for (const QString &name : reports) {
        // The group-name field in GroupFooter1 is Program in the area report and Service in the
        // other two.
        const QString field = name == QLatin1String("Trainee_Stats_Area_Report") ? QStringLiteral("Program")
                                                                               : QStringLiteral("Service");
        // Each design runs once with its own fonts (an empty substitute) and once with DejaVu Sans
        // substituted.
        QTest::addRow("%s, the designs' fonts", qPrintable(name)) << name << field << QString();
        QTest::addRow("%s, a wider fallback", qPrintable(name)) << name << field << QStringLiteral("DejaVu Sans");
    }
}

void TestDesignFixtures::groupFooterLabelBesideGroupName()
{
    // The footer's label is printed whole, at its size, and clear of the
    // group's name beside it.
    QFETCH(QString, name);
    QFETCH(QString, groupName);
    QFETCH(QString, substitute);
    ReportFonts::setSubstitute(substitute);
    // The guard clears the substitute when the function returns, including the early return of a
    // failed QVERIFY, so later tests do not inherit it.
    const auto restore = qScopeGuard([] { ReportFonts::setSubstitute(QString()); });
    const auto r = runOver(name, statsColumns,
                           QVariantList{Row{"Community Health", n(), "EASTERN METRO", "Ames", "Al", "Clinic", "Safety", 0},
                                        Row{"Community Health", n(), "EASTERN METRO", "Bell", "Bo", "Clinic", "Welding", 4}});
    QVERIFY(r);
    // Both rows share one area and one service type, so each footer control must print exactly
    // once.
    const auto labels = itemsOf(*r, QStringLiteral("GroupFooter1"), QStringLiteral("lblTraineesFor"));
    const auto names = itemsOf(*r, QStringLiteral("GroupFooter1"), groupName);
    QCOMPARE(labels.size(), 1);
    QCOMPARE(names.size(), 1);
    const ActiveReport::PrintedItem &label = labels.constFirst();
    const ActiveReport::PrintedItem &group = names.constFirst();
    QVERIFY(!group.text.isEmpty());
    // The printed label keeps its design pixel size, so it was not shrunk to fit beside the name.
    QCOMPARE(label.font.pixelSize(), r->label(QStringLiteral("lblTraineesFor"))->drawingFont().pixelSize());
    // Compares where the ink lands, not the boxes: boundingRect with the item's flags places the
    // text inside its rect. The label's ink must end strictly left of the name's ink.
    const QRectF labelInk = QFontMetricsF(label.font).boundingRect(QRectF(label.rect), label.flags, label.text);
    const QRectF groupInk = QFontMetricsF(group.font).boundingRect(QRectF(group.rect), group.flags, group.text);
    QVERIFY2(labelInk.right() < groupInk.left(),
             qPrintable(QStringLiteral("label ends at %1, name starts at %2").arg(labelInk.right()).arg(groupInk.left())));
}

// Generates main, which runs the private slots in declaration order, each once per row of its
// _data table.
QTEST_MAIN(TestDesignFixtures)
// The texts of one line of a section stand in boxes side by side, never one
// over another: a text drawn smaller to fit its box then keeps its gap.
void TestDesignFixtures::textBoxesStandApart_data()
{
    QTest::addColumn<QString>("report");
    // One row per registered design; no data is run, only each design's layout is inspected.
    for (const QString &name : ReportDesigns::designNames())
        QTest::newRow(qPrintable(name)) << name;
}

void TestDesignFixtures::textBoxesStandApart()
{
    QFETCH(QString, report);
    std::unique_ptr<ActiveReport> r(ReportDesigns::create(report));
    QVERIFY(r);
    QStringList overlaps;
    // Sections are checked one by one; controls in different sections are never compared with each
    // other.
    for (const ReportSection *section : r->sections()) {
        QList<const ReportControl *> texts;
        // Only visible labels and fields with positive width and height are collected; other kinds
        // of control are not checked here.
        for (const ReportControl *c : section->controls())
            if ((c->kind() == ReportControl::LabelKind || c->kind() == ReportControl::FieldKind) && c->isVisible()
                && c->width() > 0 && c->height() > 0)
                texts << c;
        // Each pair within a section is tested once, since j starts past i. Every overlap is
        // recorded as section:first/second, so one failure reports all of them together.
        for (int i = 0; i < texts.size(); ++i)
            for (int j = i + 1; j < texts.size(); ++j)
                if (texts.at(i)->geometry().intersects(texts.at(j)->geometry()))
                    overlaps << section->objectName() + QLatin1Char(':') + texts.at(i)->objectName() + QLatin1Char('/')
                                    + texts.at(j)->objectName();
    }
    QVERIFY2(overlaps.isEmpty(), qPrintable(overlaps.join(QLatin1String(", "))));
}

#include "tst_designfixtures.moc"
