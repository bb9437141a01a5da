/*
 * Lays out the centre-based training report. Rows are grouped by event, and each detail line is an
 * organisation with its trainee number and trainee count. The event footer sums trainees. Its
 * Format handler derives learner hours as the event's hours times that sum, and also adds the
 * result into the report footer's grand total. The report footer also counts distinct courses and
 * distinct organisations, and a table-of-contents entry is added after each detail line prints.
 */
#include "centre_stats_report.h"

#include "reportfield.h"
#include "reportline.h"
#include "reportsection.h"

Centre_Stats_Report::Centre_Stats_Report(QObject *parent)
    : QuorviaReport(QStringLiteral("Centre_Stats_Report"), QStringLiteral("Centre Based Training of Organisations"),
                    QStringLiteral("Centre Based Training"), QStringLiteral("Class/Course Start Date"), 9300, parent)
{
    addColumnLabel(QStringLiteral("Code"), 0, 550);
    addColumnLabel(QStringLiteral("Title"), 600, 2300);
    addColumnLabel(QStringLiteral("Trainee Hours"), 2900, 1450, Qt::AlignRight);
    addColumnLabel(QStringLiteral("Trainee Number"), 4450, 1650);
    addColumnLabel(QStringLiteral("Org Name"), 6150, 2250);
    addColumnLabel(QStringLiteral("Trainees"), 8400, 900, Qt::AlignRight);

    const Group event = addGroup(QStringLiteral("GroupHeader0"), QStringLiteral("GroupFooter0"),
                                 QStringLiteral("EventID"));
    event.header->setHeight(320);
    addDataField(event.header, QStringLiteral("CourseID"), QStringLiteral("EventID"), 0, 550, 10);
    addDataField(event.header, QStringLiteral("Title"), QStringLiteral("Title"), 600, 2300, 10);
    // Kept as a member so that the footer handler can read the event's hours.
    m_numberOfHours = addDataField(event.header, QStringLiteral("NumberOfHours"), QStringLiteral("NumberOfHours"),
                                   2900, 1450, 10, Qt::AlignRight);

    detail()->setHeight(300);
    // Zero-padded to seven digits; for example, 42 prints as 0000042.
    addDataField(detail(), QStringLiteral("TraineeNumber"), QStringLiteral("ParticipantNumber"), 4450, 1650)
        ->setOutputFormat(QStringLiteral("0000000"));
    addDataField(detail(), QStringLiteral("FamilyName"), QStringLiteral("FamilyName"), 6150, 2250);
    addDataField(detail(), QStringLiteral("Trainees"), QStringLiteral("SubParticipants"), 8450, 850, 0,
                 Qt::AlignRight);

    event.footer->setHeight(680);
    event.footer->addLine(QStringLiteral("Line3"), QRect(4450, 30, 4850, 0));
    addTotalLabel(event.footer, QStringLiteral("lblSumOfTrainees"), QStringLiteral("Trainees          :"), 4450, 2000,
                  70);
    m_sumOfTrainees = addTotalField(event.footer, QStringLiteral("Sum_Of_Trainees"), QStringLiteral("SubParticipants"),
                                    7300, 2000, 70);
    // The sum resets at each event header, so it holds only the current event's trainees when the
    // footer handler reads it.
    m_sumOfTrainees->setSummary(ReportField::GroupTotal, ReportField::Sum, ReportField::RunningNone,
                                QStringLiteral("GroupHeader0"));
    addTotalLabel(event.footer, QStringLiteral("lblLearnerHours1"), QStringLiteral("Learner Hours:"), 4450, 2000, 360);
    // This field has no data column; its value is set only by GroupFooter0_Format.
    m_learnerHours1 = addTotalField(event.footer, QStringLiteral("LearnerHours1"), {}, 7300, 2000, 360);

    ReportSection *rf = reportFooter();
    rf->setHeight(1380);
    rf->addLine(QStringLiteral("Line4"), QRect(0, 40, 9300, 0));
    addTotalLabel(rf, QStringLiteral("lblTraineesGrand"), QStringLiteral("Total Trainees:"), 4450, 2200, 120);
    addTotalField(rf, QStringLiteral("Trainees_Grand_Total_Sum"), QStringLiteral("SubParticipants"), 7300, 2000, 120)
        ->setSummary(ReportField::GrandTotal, ReportField::Sum);
    addTotalLabel(rf, QStringLiteral("lblLearnerHoursGrand"), QStringLiteral("Total Learner Hours:"), 4450, 2200, 420);
    // Also unbound; it holds a running sum that GroupFooter0_Format increases on each event
    // footer.
    m_learnerHoursGrand = addTotalField(rf, QStringLiteral("LearnerHoursGrand"), {}, 7300, 2000, 420);
    addTotalLabel(rf, QStringLiteral("lblTotalClassCourse"), QStringLiteral("Total Classes or Courses:"), 4450, 2200,
                  720);
    // DistinctCount keyed on CourseID gives the number of distinct events.
    addTotalField(rf, QStringLiteral("TotalClassCourse"), QStringLiteral("CountClasses"), 7300, 2000, 720)
        ->setSummary(ReportField::GrandTotal, ReportField::DistinctCount, ReportField::RunningNone, {},
                     QStringLiteral("CourseID"));
    addTotalLabel(rf, QStringLiteral("lblOrganisations"), QStringLiteral("Total Organisations:"), 4450, 2200, 1020);
    // Counts distinct TraineeNumber values, so an organisation that appears under several events
    // is counted once.
    addTotalField(rf, QStringLiteral("Field3"), QStringLiteral("ParticipantNumber"), 7300, 2000, 1020)
        ->setSummary(ReportField::GrandTotal, ReportField::DistinctCount, ReportField::RunningNone, {},
                     QStringLiteral("TraineeNumber"));

    // The learner-hour fields are filled in when the event footer is formatted.
    connect(event.footer, &ReportSection::Format, this, &Centre_Stats_Report::GroupFooter0_Format);
    connect(detail(), &ReportSection::AfterPrint, this, &Centre_Stats_Report::Detail_AfterPrint);
}

void Centre_Stats_Report::GroupFooter0_Format()
{
    // For example, a 6-hour event with 12 trainees gives 72 learner hours.
    m_learnerHours1->setValue(m_numberOfHours->number() * m_sumOfTrainees->number());
    // This line must follow the one above, because it adds the value just computed. Three events
    // of 72, 30 and 40 leave the grand total at 142.
    m_learnerHoursGrand->setValue(m_learnerHours1->number() + m_learnerHoursGrand->number());
}

void Centre_Stats_Report::Detail_AfterPrint()
{
    addTocEntry(QStringLiteral("CourseID"));
}
