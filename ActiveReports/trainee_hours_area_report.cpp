/*
 * Builds the program-area learner-hours report and keeps its hand-computed totals. Rows group by
 * Area, then by CourseID. The event header prints the code, title, start date and hours per
 * trainee. The detail is hidden and only runs Detail_Format, which adds each row's extra trainees
 * and learner hours into two hidden running fields. Before each area footer prints, those running
 * values go into the footer's SumTrainees1 and Sum_Of_NumberOfHours, and from there into the
 * report footer's TotalHoursSum. After the footer prints they are zeroed, so the handlers depend
 * on the order: detail rows, area BeforePrint, area AfterPrint.
 */
#include "trainee_hours_area_report.h"

#include "reportfield.h"
#include "reportline.h"
#include "reportsection.h"

// The width 9300 is exactly what the five columns fill, since the last one starts at 7100 and is
// 2200 wide; the report-footer rule also runs from 0 to 9300.
Trainee_Hours_Area_Report::Trainee_Hours_Area_Report(QObject *parent)
    : QuorviaReport(QStringLiteral("Trainee_Hours_Area_Report"), QStringLiteral("Trainee Hours by Program Area"),
                    QStringLiteral("Enrolled/Finished Trainee Hours - by Area"),
                    QStringLiteral("Class/Course Start Date"), 9300, parent)
{
    // Each data field below takes the same left and width as its column label, e.g. Title at 2200,
    // 3300 wide.
    addColumnLabel(QStringLiteral("Program Area"), 0, 1500);
    addColumnLabel(QStringLiteral("Code"), 1500, 700);
    addColumnLabel(QStringLiteral("Title"), 2200, 3300);
    addColumnLabel(QStringLiteral("StartDate"), 5600, 1500);
    addColumnLabel(QStringLiteral("Hours Per Trainee"), 7100, 2200, Qt::AlignRight);

    const Group area = addGroup(QStringLiteral("GroupHeader0"), QStringLiteral("GroupFooter0"), QStringLiteral("Area"));
    area.header->setHeight(340);
    addDataField(area.header, QStringLiteral("ProgArea"), QStringLiteral("Area"), 0, 3000, 20)
        ->setFont(QStringLiteral("Times New Roman"), 11, true);

    // The event group breaks on the event id that CourseID shows.
    const Group event = addGroup(QStringLiteral("GroupHeader2"), QStringLiteral("GroupFooter2"),
                                 QStringLiteral("CourseID"));
    event.header->setHeight(300);
    addDataField(event.header, QStringLiteral("CourseID"), QStringLiteral("EventID"), 1500, 700);
    addDataField(event.header, QStringLiteral("Title"), QStringLiteral("Title"), 2200, 3300);
    addDataField(event.header, QStringLiteral("StartDate"), QStringLiteral("StartDate"), 5600, 1500)
        ->setOutputFormat(QStringLiteral("Short Date"));
    // Kept so Detail_Format can read the hours per trainee of the event whose header printed last.
    m_numberOfHours = addDataField(event.header, QStringLiteral("NumberOfHours"), QStringLiteral("NumberOfHours"),
                                   7100, 2200, 0, Qt::AlignRight);

    // A zero-height, hidden detail still raises Format for every row, so the running sums grow
    // while no row prints.
    detail()->setHeight(0);
    detail()->setVisible(false);
    // RunSumOrgTrainees and RunningLearnerHours are bound to no data field, so they hold only what
    // the handlers write into them.
    m_runSumOrgTrainees = addDataField(detail(), QStringLiteral("RunSumOrgTrainees"), {}, 0, 1300);
    m_trainees = addDataField(detail(), QStringLiteral("Trainees"), QStringLiteral("SubParticipants"), 1400, 1300);
    m_runningLearnerHours = addDataField(detail(), QStringLiteral("RunningLearnerHours"), {}, 2800, 1300);
    for (ReportField *f : {m_runSumOrgTrainees, m_trainees, m_runningLearnerHours})
        f->setVisible(false);

    event.footer->setHeight(30);
    event.footer->setVisible(false);

    area.footer->setHeight(720);
    area.footer->addLine(QStringLiteral("Line3"), QRect(4400, 30, 4900, 0));
    addTotalLabel(area.footer, QStringLiteral("lblSumTrainees1"), QStringLiteral("Trainees (E or F) :"), 4400, 2600,
                  80);
    m_sumTrainees1 = addTotalField(area.footer, QStringLiteral("SumTrainees1"), QStringLiteral("ParticipantNumber"),
                                   7100, 2200, 80);
    // A Count restarting at GroupHeader0, i.e. at each area; GroupFooter0_BeforePrint adds the
    // extra org trainees on top of it.
    m_sumTrainees1->setSummary(ReportField::GroupTotal, ReportField::Count, ReportField::RunningNone,
                               QStringLiteral("GroupHeader0"));
    addTotalLabel(area.footer, QStringLiteral("lblLearnerHours"), QStringLiteral("Learner Hours    :"), 4400, 2600,
                  370);
    // Bound to no data field: filled only in GroupFooter0_BeforePrint and zeroed after each area
    // footer prints.
    m_sumOfNumberOfHours = addTotalField(area.footer, QStringLiteral("Sum_Of_NumberOfHours"), {}, 7100, 2200, 370);

    ReportSection *rf = reportFooter();
    rf->setHeight(780);
    rf->addLine(QStringLiteral("Line4"), QRect(0, 40, 9300, 0));
    addTotalLabel(rf, QStringLiteral("lblTotalClasses"), QStringLiteral("Total Classes or Courses Delivered:"), 3800,
                  3200, 120);
    // A report-wide DistinctCount over EventID, so an event that spans several rows counts once.
    addTotalField(rf, QStringLiteral("TotalClasses"), QStringLiteral("EventID"), 7100, 2200, 120)
        ->setSummary(ReportField::GrandTotal, ReportField::DistinctCount, ReportField::RunningNone, {},
                     QStringLiteral("CourseID"));
    addTotalLabel(rf, QStringLiteral("lblTotalHoursSum"), QStringLiteral("Total Learner Hours                       :"),
                  3800, 3200, 420);
    // Grows by each area's learner hours in GroupFooter0_BeforePrint and is not zeroed by this
    // class.
    m_totalHoursSum = addTotalField(rf, QStringLiteral("TotalHoursSum"), {}, 7100, 2200, 420);

    connect(detail(), &ReportSection::Format, this, &Trainee_Hours_Area_Report::Detail_Format);
    connect(area.footer, &ReportSection::BeforePrint, this, &Trainee_Hours_Area_Report::GroupFooter0_BeforePrint);
    connect(area.footer, &ReportSection::AfterPrint, this, &Trainee_Hours_Area_Report::GroupFooter0_AfterPrint);
    connect(event.header, &ReportSection::AfterPrint, this, &Trainee_Hours_Area_Report::GroupHeader2_AfterPrint);
}

void Trainee_Hours_Area_Report::Detail_Format()
{
    // Example: 3 trainees at 10 hours per trainee add 2 to RunSumOrgTrainees and 30 to
    // RunningLearnerHours. The row itself is already counted by SumTrainees1's Count, so adding
    // trainees − 1 brings that row's share to 3. A row with 0 or fewer trainees adds only the 10
    // hours and no trainee.
    const double trainees = m_trainees->number();
    const double hours = m_numberOfHours->number();
    if (trainees > 0) {
        m_runSumOrgTrainees->setValue(m_runSumOrgTrainees->number() + trainees - 1);
        m_runningLearnerHours->setValue(m_runningLearnerHours->number() + hours * trainees);
    } else {
        m_runningLearnerHours->setValue(m_runningLearnerHours->number() + hours);
    }
}

void Trainee_Hours_Area_Report::GroupFooter0_BeforePrint()
{
    // Order matters: Sum_Of_NumberOfHours must be updated before it is added to TotalHoursSum.
    // Because it is zeroed after every area footer, areas with 30 and 50 learner hours leave
    // TotalHoursSum at 80.
    m_sumTrainees1->setValue(m_sumTrainees1->number() + m_runSumOrgTrainees->number());
    m_sumOfNumberOfHours->setValue(m_sumOfNumberOfHours->number() + m_runningLearnerHours->number());
    m_totalHoursSum->setValue(m_totalHoursSum->number() + m_sumOfNumberOfHours->number());
}

void Trainee_Hours_Area_Report::GroupFooter0_AfterPrint()
{
    // Zeroed after printing rather than before, so the footer still shows the area's values while
    // the next area starts from 0.
    m_runSumOrgTrainees->setValue(0);
    m_runningLearnerHours->setValue(0);
    m_sumOfNumberOfHours->setValue(0);
}

void Trainee_Hours_Area_Report::GroupHeader2_AfterPrint()
{
    // Runs after every event header prints, so one entry, passing the ProgArea field name, is
    // added per event rather than per area.
    addTocEntry(QStringLiteral("ProgArea"));
}
