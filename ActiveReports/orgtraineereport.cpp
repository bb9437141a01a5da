/*
 * Holds the trainee counting shared by the organisation-trainee reports, and draws their group and
 * report footers. addTraineeFields and addTotals must both run before the report starts, because
 * the handlers that addTotals connects use the fields that addTraineeFields creates. For each row,
 * Detail_Format adds the row's trainees minus one to a hidden running field. Before the outer
 * group footer prints, the handlers add that field to the group's hidden row count, feed the
 * result into the group total, the grand total and the current chart row, and then clear the field
 * after the footer prints. Each outer group header opens a new chart row.
 */
#include "orgtraineereport.h"

#include "reportchart.h"
#include "reportfield.h"
#include "reportlabel.h"
#include "reportline.h"
#include "reportsection.h"

OrgTraineeReport::OrgTraineeReport(const QString &reportName, const QString &caption, const QString &title,
                                   QObject *parent)
    : QuorviaReport(reportName, caption, title, QStringLiteral("Class/Course Start Date"), 9300, parent)
{
}

void OrgTraineeReport::addTraineeFields(int left, int width)
{
    // Organisation registrations carry their trainee count in SubParticipants. Any other row shows
    // blank here, because Detail_Format clears texts that are not positive.
    m_trainees = addDataField(detail(), QStringLiteral("Trainees"), QStringLiteral("SubParticipants"), left, width, 0,
                              Qt::AlignRight);
    // Has no data field. Only the handlers write it, and it stays hidden.
    m_runSumOrgTrainees = addDataField(detail(), QStringLiteral("RunSumOrgTrainees"), {}, 0, 600);
    m_runSumOrgTrainees->setVisible(false);
    // A row whose texts are all hidden or blank takes no room.
    detail()->setCanShrink(true);
}

void OrgTraineeReport::addTotals(const Group &outer, const QString &forCaption, const QString &forFieldName,
                                 const QString &forDataField, const QString &labelField)
{
    // This can be nullptr. GroupHeader0_Format then gives the chart rows empty labels.
    m_labelField = field(labelField);

    ReportSection *gf = outer.footer;
    gf->setHeight(420);
    gf->addLine(QStringLiteral("Line3"), QRect(3000, 20, 6300, 0));
    // The label ends just before the group's name, with room to spare for a
    // font wider than the design's.
    addTotalLabel(gf, QStringLiteral("lblTraineesFor"), forCaption, 2100, 3200, 80)
        ->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    addDataField(gf, forFieldName, forDataField, 5400, 2500, 70);
    m_sumTrainees1 = addTotalField(gf, QStringLiteral("SumTrainees1"), {}, 7900, 1400, 80);
    // Counts FamilyName values, resetting at the outer group header, so it holds the group's row
    // count for GroupFooter1_BeforePrint.
    m_countTrainees1 = addTotalField(gf, QStringLiteral("CountTrainees1"), QStringLiteral("FamilyName"), 0, 1000, 80);
    m_countTrainees1->setSummary(ReportField::GroupTotal, ReportField::Count, ReportField::RunningNone,
                                 outer.header->objectName());
    m_countTrainees1->setVisible(false);

    ReportSection *rf = reportFooter();
    // The chart starts at 460 and is 11340 high, so the footer ends 60 below it, at 11860.
    rf->setHeight(460 + 11340 + 60);
    rf->addLine(QStringLiteral("Line4"), QRect(0, 40, 9300, 0));
    rf->addLine(QStringLiteral("Line5"), QRect(0, 80, 9300, 0));
    addTotalLabel(rf, QStringLiteral("lblGrandTrainees"), QStringLiteral("Total Trainees (E or F)"), 3000, 3000, 140);
    m_grandTrainees = addTotalField(rf, QStringLiteral("GrandTrainees"), {}, 7900, 1400, 140);
    m_chart = rf->addChart(QStringLiteral("MSChart1"), QRect(465, 460, 8370, 11340));
    m_chart->setTitle(QStringLiteral("Enrolled and Finished Trainees"));

    // The handlers work in this order: ReportStart clears, Detail adds to the running field, the
    // outer header opens a chart row, and the footer totals before printing and clears after.
    connect(this, &ActiveReport::ReportStart, this, &OrgTraineeReport::ActiveReport_ReportStart);
    connect(detail(), &ReportSection::Format, this, &OrgTraineeReport::Detail_Format);
    connect(outer.header, &ReportSection::Format, this, &OrgTraineeReport::GroupHeader0_Format);
    connect(gf, &ReportSection::BeforePrint, this, &OrgTraineeReport::GroupFooter1_BeforePrint);
    connect(gf, &ReportSection::AfterPrint, this, &OrgTraineeReport::GroupFooter1_AfterPrint);
}

void OrgTraineeReport::ActiveReport_ReportStart()
{
    // Clearing at start lets a rerun of the report begin from zero.
    m_runSumOrgTrainees->setValue(0);
    m_grandTrainees->setValue(0);
    m_chart->setRowCount(0);
    reportStarted();
}

void OrgTraineeReport::Detail_Format()
{
    // Example: rows with SubParticipants 5, 0 and 0 add 4 in total. Once the footer adds the row
    // count of 3, the total is 7, which is five trainees plus one for each other row.
    const double trainees = m_trainees->number();
    if (trainees > 0)
        m_runSumOrgTrainees->setValue(trainees + m_runSumOrgTrainees->number() - 1);
    else
        m_trainees->setText(QString());
    detailFormatted();
}

void OrgTraineeReport::GroupHeader0_Format()
{
    // The first group writes into the chart's starting row. From the second group on, the row
    // index moves forward by one: with 2 groups, rowCount is 2 and the row has advanced once.
    m_chart->setRowCount(m_chart->rowCount() + 1);
    if (m_chart->rowCount() > 1)
        m_chart->setRow(m_chart->row() + 1);
    m_chart->setRowLabel(m_labelField ? m_labelField->text() : QString());
}

void OrgTraineeReport::GroupFooter1_BeforePrint()
{
    // Sum = rows counted once each + extra trainees from organisation rows. GrandTrainees
    // accumulates every group's sum.
    m_sumTrainees1->setValue(m_countTrainees1->number() + m_runSumOrgTrainees->number());
    m_grandTrainees->setValue(m_grandTrainees->number() + m_sumTrainees1->number());
    // Puts the group total into the chart row that this group's header opened.
    m_chart->setData(m_sumTrainees1->text());
}

void OrgTraineeReport::GroupFooter1_AfterPrint()
{
    // Runs after the footer prints, so that the next outer group counts from zero. Clearing it
    // before printing would zero SumTrainees1.
    m_runSumOrgTrainees->setValue(0);
}
