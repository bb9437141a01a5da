/*
 * Builds the per-class learner-hours report; its protected constructor also builds the per-course
 * one. Each EventID group prints its details in the group header. The hidden detail only runs
 * Detail_Format, which adds each row's extra trainees and learner hours into two hidden running
 * fields. Before each event footer prints, those values go into the footer's trainee count and
 * learner hours and into the report footer's TotalHoursSum, and a TOC entry is added. After the
 * footer prints, the running fields are zeroed. The report footer also holds two summary totals:
 * distinct events and the hours delivered.
 */
#include "trainee_hours_service_class_report.h"

#include "reportfield.h"
#include "reportline.h"
#include "reportsection.h"

// Delegates with the class texts; the layout is identical to the course report's and only these
// labels differ.
Trainee_Hours_Service_Class_Report::Trainee_Hours_Service_Class_Report(QObject *parent)
    : Trainee_Hours_Service_Class_Report(
        QStringLiteral("Trainee_Hours_Service_Class_Report"), QStringLiteral("Trainee Hours by Class"),
        QStringLiteral("Enrolled/Finished Trainee Hours - by Class"), QStringLiteral("Class Start Date"),
        QStringLiteral("Class Code"), QStringLiteral("Total Classes Delivered                   :"), parent)
{
}

Trainee_Hours_Service_Class_Report::Trainee_Hours_Service_Class_Report(
    const QString &reportName, const QString &caption, const QString &title, const QString &startDateLabel,
    const QString &codeLabel, const QString &deliveredLabel, QObject *parent)
    : QuorviaReport(reportName, caption, title, startDateLabel, 9300, parent)
{
    // Columns end at the width: Title runs 1400 + 4100 = 5500, StartDate starts at 5600, and the
    // hours column runs 7100 + 2200 = 9300.
    addColumnLabel(codeLabel, 0, 1300);
    addColumnLabel(QStringLiteral("Title"), 1400, 4100);
    addColumnLabel(QStringLiteral("StartDate"), 5600, 1500);
    addColumnLabel(QStringLiteral("Hours Per Trainee"), 7100, 2200, Qt::AlignRight);

    const Group event = addGroup(QStringLiteral("GroupHeader0"), QStringLiteral("GroupFooter1"),
                                 QStringLiteral("EventID"));
    event.header->setHeight(320);
    addDataField(event.header, QStringLiteral("CourseID"), QStringLiteral("EventID"), 0, 1300, 10);
    addDataField(event.header, QStringLiteral("Title"), QStringLiteral("Title"), 1400, 4100, 10);
    addDataField(event.header, QStringLiteral("StartDate"), QStringLiteral("StartDate"), 5600, 1500, 10)
        ->setOutputFormat(QStringLiteral("Short Date"));
    // Read by Detail_Format as the hours per trainee of the event being printed.
    m_numberOfHours = addDataField(event.header, QStringLiteral("NumberOfHours"), QStringLiteral("NumberOfHours"),
                                   7100, 2200, 10, Qt::AlignRight);

    // The detail only carries the running sums of the section code.
    detail()->setHeight(0);
    detail()->setVisible(false);
    // RunSumOrgTrainees and RunningLearnerHours are bound to no data field and hold only what the
    // handlers write.
    m_runSumOrgTrainees = addDataField(detail(), QStringLiteral("RunSumOrgTrainees"), {}, 0, 1300);
    m_trainees = addDataField(detail(), QStringLiteral("Trainees"), QStringLiteral("SubParticipants"), 1400, 1300);
    m_runningLearnerHours = addDataField(detail(), QStringLiteral("RunningLearnerHours"), {}, 2800, 1300);
    for (ReportField *f : {m_runSumOrgTrainees, m_trainees, m_runningLearnerHours})
        f->setVisible(false);

    event.footer->setHeight(660);
    addTotalLabel(event.footer, QStringLiteral("lblSumTrainees1"), QStringLiteral("Trainees (E or F) :"), 4400,
                  2600, 30);
    m_sumTrainees1 = addTotalField(event.footer, QStringLiteral("SumTrainees1"), QStringLiteral("ParticipantNumber"),
                                   7100, 2200, 30);
    // A Count restarting at GroupHeader0, here at each event; GroupFooter1_BeforePrint adds the
    // extra org trainees to it.
    m_sumTrainees1->setSummary(ReportField::GroupTotal, ReportField::Count, ReportField::RunningNone,
                               QStringLiteral("GroupHeader0"));
    addTotalLabel(event.footer, QStringLiteral("lblLearnerHours"), QStringLiteral("Learner Hours    :"), 4400, 2600,
                  320);
    // Bound to no data field: filled only by GroupFooter1_BeforePrint and zeroed after each event
    // footer prints.
    m_sumOfNumberOfHours = addTotalField(event.footer, QStringLiteral("Sum_Of_NumberOfHours"), {}, 7100, 2200, 320);

    ReportSection *rf = reportFooter();
    rf->setHeight(1080);
    rf->addLine(QStringLiteral("Line3"), QRect(0, 40, 9300, 0));
    addTotalLabel(rf, QStringLiteral("lblTotalClasses"), deliveredLabel, 3800, 3200, 120);
    // A report-wide DistinctCount over EventID, so each event counts once however many rows it
    // has.
    ReportField *classes = addTotalField(rf, QStringLiteral("TotalClasses"), QStringLiteral("EventID"), 7100, 2200,
                                         120);
    classes->setSummary(ReportField::GrandTotal, ReportField::DistinctCount, ReportField::RunningNone, {},
                        QStringLiteral("CourseID"));
    addTotalLabel(rf, QStringLiteral("lblHoursSum"), QStringLiteral("Total Hours of Training Delivered:"), 3800,
                  3200, 420);
    ReportField *hours = addTotalField(rf, QStringLiteral("HoursSum"), QStringLiteral("NumberOfHours"), 7100, 2200,
                                       420);
    // A report-wide DistinctSum of NumberOfHours: the hours delivered, not multiplied by trainees
    // as they are in TotalHoursSum.
    hours->setSummary(ReportField::GrandTotal, ReportField::DistinctSum, ReportField::RunningAll, {},
                      QStringLiteral("CourseID"));
    addTotalLabel(rf, QStringLiteral("lblTotalHoursSum"), QStringLiteral("Total Learner Hours                       :"),
                  3800, 3200, 720);
    // Written only by GroupFooter1_BeforePrint here; the course report also resets it at
    // ReportStart.
    m_totalHoursSum = addTotalField(rf, QStringLiteral("TotalHoursSum"), {}, 7100, 2200, 720);

    connect(detail(), &ReportSection::Format, this, &Trainee_Hours_Service_Class_Report::Detail_Format);
    connect(event.footer, &ReportSection::BeforePrint, this,
            &Trainee_Hours_Service_Class_Report::GroupFooter1_BeforePrint);
    connect(event.footer, &ReportSection::AfterPrint, this,
            &Trainee_Hours_Service_Class_Report::GroupFooter1_AfterPrint);
}

void Trainee_Hours_Service_Class_Report::Detail_Format()
{
    // Example: 4 trainees at 6 hours per trainee add 3 to RunSumOrgTrainees and 24 to
    // RunningLearnerHours. A row with 0 or fewer trainees adds only the 6 hours.
    const double trainees = m_trainees->number();
    const double hours = m_numberOfHours->number();
    if (trainees > 0) {
        m_runSumOrgTrainees->setValue(m_runSumOrgTrainees->number() + trainees - 1);
        m_runningLearnerHours->setValue(m_runningLearnerHours->number() + hours * trainees);
    } else {
        m_runningLearnerHours->setValue(m_runningLearnerHours->number() + hours);
    }
}

void Trainee_Hours_Service_Class_Report::GroupFooter1_BeforePrint()
{
    // Sum_Of_NumberOfHours is updated before it is added to TotalHoursSum. Since it is zeroed
    // after every event footer, it holds one event's hours, so events of 24 and 12 learner hours
    // give 36.
    m_sumTrainees1->setValue(m_sumTrainees1->number() + m_runSumOrgTrainees->number());
    m_sumOfNumberOfHours->setValue(m_sumOfNumberOfHours->number() + m_runningLearnerHours->number());
    m_totalHoursSum->setValue(m_totalHoursSum->number() + m_sumOfNumberOfHours->number());
    // Passes the CourseID field name; one entry per event, added before its footer prints.
    addTocEntry(QStringLiteral("CourseID"));
}

void Trainee_Hours_Service_Class_Report::GroupFooter1_AfterPrint()
{
    // Zeroed after printing so the footer shows the event's values while the next event starts
    // from 0.
    m_runSumOrgTrainees->setValue(0);
    m_runningLearnerHours->setValue(0);
    m_sumOfNumberOfHours->setValue(0);
}
