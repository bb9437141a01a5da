/*
 * Builds the registered-hours report, grouped by post code, with each organisation's hours listed
 * under its post code. Its totals come from summaries rather than code: a per-post-code sum in the
 * group footer and a grand sum in the report footer, both over NumberOfHours. The only handler
 * adds a table-of-contents entry after each post-code header prints.
 */
#include "trainee_hours_by_postcode_report.h"

#include "reportfield.h"
#include "reportline.h"
#include "reportsection.h"

// 9370 is where the last column ends: 7400 plus 1970.
Trainee_Hours_By_PostCode_Report::Trainee_Hours_By_PostCode_Report(QObject *parent)
    : QuorviaReport(QStringLiteral("Trainee_Hours_By_PostCode_Report"), QStringLiteral("Trainee Hours By Postcode"),
                    QStringLiteral("Registered Trainee Hours - by PostCode"),
                    QStringLiteral("Class/Course Start Date"), 9370, parent)
{
    addColumnLabel(QStringLiteral("PostCode"), 0, 1600);
    addColumnLabel(QStringLiteral("CentreName"), 1700, 5000);
    addColumnLabel(QStringLiteral("NumberOfHours"), 7400, 1970, Qt::AlignRight);

    const Group postCode = addGroup(QStringLiteral("GroupHeader0"), QStringLiteral("GroupFooter1"),
                                    QStringLiteral("PostCode"));
    postCode.header->setHeight(340);
    addDataField(postCode.header, QStringLiteral("PostCode"), QStringLiteral("PostCode"), 0, 1600, 20)
        ->setFont(QStringLiteral("Times New Roman"), 11, true);
    // Adds a second break level on SuperParticipantName inside each post code; unlike the outer
    // group, no fields are placed in it.
    addHiddenGroup(QStringLiteral("AddedGroupHeader_1"), QStringLiteral("AddedGroupFooter_1"),
                   QStringLiteral("SuperParticipantName"));

    detail()->setHeight(300);
    addDataField(detail(), QStringLiteral("CentreName"), QStringLiteral("SuperParticipantName"), 1700, 5000);
    addDataField(detail(), QStringLiteral("NumberOfHours"), QStringLiteral("NumberOfHours"), 7400, 1970, 0,
                 Qt::AlignRight);

    postCode.footer->setHeight(400);
    postCode.footer->addLine(QStringLiteral("Line3"), QRect(7400, 20, 1970, 0));
    addTotalLabel(postCode.footer, QStringLiteral("lblPostCodeHours"), QStringLiteral("Registered Hours :"), 5200,
                  2100, 60);
    // Sums NumberOfHours per group, restarting at each GroupHeader0, that is, at each post code.
    addTotalField(postCode.footer, QStringLiteral("Sum_Of_NumberOfHours"), QStringLiteral("NumberOfHours"), 7400, 1970,
                  60)
        ->setSummary(ReportField::GroupTotal, ReportField::Sum, ReportField::RunningNone,
                     QStringLiteral("GroupHeader0"));

    reportFooter()->setHeight(480);
    reportFooter()->addLine(QStringLiteral("Line4"), QRect(0, 40, 9370, 0));
    addTotalLabel(reportFooter(), QStringLiteral("lblTotalHours"), QStringLiteral("Registered Hours :"), 5200, 2100,
                  120);
    // Sums NumberOfHours over every row of the report, across all post codes.
    addTotalField(reportFooter(), QStringLiteral("NumberOfHours_Grand_Total_Sum"), QStringLiteral("NumberOfHours"),
                  7400, 1970, 120)
        ->setSummary(ReportField::GrandTotal, ReportField::Sum);

    connect(postCode.header, &ReportSection::AfterPrint, this,
            &Trainee_Hours_By_PostCode_Report::GroupHeader0_AfterPrint);
}

void Trainee_Hours_By_PostCode_Report::GroupHeader0_AfterPrint()
{
    // Passes the PostCode field name, so one entry is added per post-code header.
    addTocEntry(QStringLiteral("PostCode"));
}
