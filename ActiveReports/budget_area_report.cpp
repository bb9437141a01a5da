/*
 * Lays out the budget report. Rows are grouped by program area and then by event, with one detail
 * line per payment. Event headers print the course code, title, hours, budget and start date, and
 * detail lines print each payment. The event footer subtotals payments, while the area footer and
 * the report footer total hours, budget and fees. Hours and budget are summed once per course and
 * fees on every row. A table-of-contents entry is added after each event header prints.
 */
#include "budget_area_report.h"

#include "reportfield.h"
#include "reportline.h"
#include "reportsection.h"

Budget_Area_Report::Budget_Area_Report(QObject *parent)
    : QuorviaReport(QStringLiteral("Budget_Area_Report"),
                    QStringLiteral("Budget by Program Area for Enrolled and Finished Trainees"),
                    QStringLiteral("Budget for Enrolled/Finished - by Program Area"),
                    QStringLiteral("Class/Course Start Date"), 9300, parent)
{
    // One money format, with negatives in parentheses, is shared by every currency field.
    const QString money = moneyFormat();
    // Label positions and widths follow the fields printed beneath them; for example, Budget sits
    // at 5150 over a field 1350 wide.
    addColumnLabel(QStringLiteral("Program Area"), 0, 1450);
    addColumnLabel(QStringLiteral("Code"), 1450, 600, Qt::AlignRight);
    addColumnLabel(QStringLiteral("Title"), 2150, 2350);
    addColumnLabel(QStringLiteral("Hours"), 4500, 650, Qt::AlignRight);
    addColumnLabel(QStringLiteral("Budget"), 5150, 1350, Qt::AlignRight);
    addColumnLabel(QStringLiteral("StartDate"), 6600, 1300);
    addColumnLabel(QStringLiteral("Fees Paid"), 7900, 1400, Qt::AlignRight);

    // Area group; its header shows the area name in 11-point Times New Roman.
    const Group area = addGroup(QStringLiteral("GroupHeader0"), QStringLiteral("GroupFooter0"), QStringLiteral("Area"));
    area.header->setHeight(340);
    addDataField(area.header, QStringLiteral("ProgArea"), QStringLiteral("Area"), 0, 3000, 20)
        ->setFont(QStringLiteral("Times New Roman"), 11, true);

    const Group event = addGroup(QStringLiteral("GroupHeader1"), QStringLiteral("GroupFooter1"),
                                 QStringLiteral("EventID"));
    event.header->setHeight(300);
    addDataField(event.header, QStringLiteral("CourseID"), QStringLiteral("EventID"), 1450, 600, 0,
                 Qt::AlignRight);
    addDataField(event.header, QStringLiteral("Title"), QStringLiteral("Title"), 2150, 2300);
    addDataField(event.header, QStringLiteral("NumberOfHours"), QStringLiteral("NumberOfHours"), 4500, 650, 0,
                 Qt::AlignRight);
    // Budget and hours are placed on the event header, so they print once per event rather than on
    // every payment line.
    addDataField(event.header, QStringLiteral("Budg"), QStringLiteral("Budget"), 5150, 1350, 0, Qt::AlignRight)
        ->setOutputFormat(money);
    addDataField(event.header, QStringLiteral("StartDate"), QStringLiteral("StartDate"), 6600, 1300)
        ->setOutputFormat(QStringLiteral("Short Date"));

    detail()->setHeight(280);
    addDataField(detail(), QStringLiteral("PayAmount"), QStringLiteral("PaymentAmount"), 7900, 1400, 0,
                 Qt::AlignRight)
        ->setOutputFormat(money);
    // An unpaid registration prints nothing and takes no room.
    detail()->setCanShrink(true);

    event.footer->setHeight(340);
    event.footer->addLine(QStringLiteral("Line3"), QRect(7900, 20, 1400, 0));
    // Payment subtotal, reset by the GroupHeader1 event header so that each event starts from
    // zero.
    ReportField *subPay = addTotalField(event.footer, QStringLiteral("SubPayAmount"), QStringLiteral("PaymentAmount"),
                                        7900, 1400, 40);
    subPay->setSummary(ReportField::GroupTotal, ReportField::Sum, ReportField::RunningNone,
                       QStringLiteral("GroupHeader1"));
    subPay->setOutputFormat(money);

    area.footer->setHeight(1000);
    area.footer->addLine(QStringLiteral("Line4"), QRect(0, 30, 9300, 0));
    addTotalLabel(area.footer, QStringLiteral("lblHoursSum1"), QStringLiteral("Total Hours :"), 1200, 2750, 80);
    // DistinctSum keyed on CourseID counts each course's hours once per area, even though the
    // value is present on every payment row of that course. For example, a 20-hour event with
    // three payments adds 20, not 60.
    ReportField *hours1 = addTotalField(area.footer, QStringLiteral("HoursSum1"), QStringLiteral("NumberOfHours"),
                                        4000, 1150, 80);
    hours1->setSummary(ReportField::GroupTotal, ReportField::DistinctSum, ReportField::RunningNone,
                       QStringLiteral("GroupHeader0"), QStringLiteral("CourseID"));
    addTotalLabel(area.footer, QStringLiteral("lblBudgetSum1"), QStringLiteral("Total Budget:"), 1200, 2750, 380);
    ReportField *budget1 = addTotalField(area.footer, QStringLiteral("BudgetSum1"), QStringLiteral("Budget"), 4000,
                                         2500, 380);
    // The budget is counted once per course in the same way, so a budget of 1000 with three
    // payments adds 1000.
    budget1->setSummary(ReportField::GroupTotal, ReportField::DistinctSum, ReportField::RunningNone,
                        QStringLiteral("GroupHeader0"), QStringLiteral("CourseID"));
    budget1->setOutputFormat(money);
    addTotalLabel(area.footer, QStringLiteral("lblPaySum1"), QStringLiteral("Total Fees Paid:"), 1200, 2750, 680);
    ReportField *pay1 = addTotalField(area.footer, QStringLiteral("PaySum1"), QStringLiteral("PaymentAmount"), 7900,
                                      1400, 680);
    // Payments differ from row to row, so this is a plain Sum, reset at each area header.
    pay1->setSummary(ReportField::GroupTotal, ReportField::Sum, ReportField::RunningNone,
                     QStringLiteral("GroupHeader0"));
    pay1->setOutputFormat(money);

    ReportSection *rf = reportFooter();
    rf->setHeight(1080);
    rf->addLine(QStringLiteral("Line5"), QRect(0, 40, 9300, 0));
    rf->addLine(QStringLiteral("Line6"), QRect(0, 80, 9300, 0));
    addTotalLabel(rf, QStringLiteral("lblHoursSum2"), QStringLiteral("Grand Total Hours        :"), 1200, 2750, 140);
    ReportField *hours2 = addTotalField(rf, QStringLiteral("HoursSum2"), QStringLiteral("NumberOfHours"), 4000, 1150,
                                        140);
    // Grand totals take no reset group, and hours and budget still count each CourseID only once
    // across the whole report.
    hours2->setSummary(ReportField::GrandTotal, ReportField::DistinctSum, ReportField::RunningNone, {},
                       QStringLiteral("CourseID"));
    addTotalLabel(rf, QStringLiteral("lblBudgetSum2"), QStringLiteral("Grand Total Budget      :"), 1200, 2750, 440);
    ReportField *budget2 = addTotalField(rf, QStringLiteral("BudgetSum2"), QStringLiteral("Budget"), 4000, 2500, 440);
    budget2->setSummary(ReportField::GrandTotal, ReportField::DistinctSum, ReportField::RunningNone, {},
                        QStringLiteral("CourseID"));
    budget2->setOutputFormat(money);
    addTotalLabel(rf, QStringLiteral("lblPaySum2"), QStringLiteral("Grand Total Fees Paid :"), 1200, 2750, 740);
    ReportField *pay2 = addTotalField(rf, QStringLiteral("PaySum2"), QStringLiteral("PaymentAmount"), 7900, 1400,
                                      740);
    // A plain sum of every payment row in the report.
    pay2->setSummary(ReportField::GrandTotal, ReportField::Sum);
    pay2->setOutputFormat(money);

    connect(event.header, &ReportSection::AfterPrint, this, &Budget_Area_Report::GroupHeader1_AfterPrint);
}

void Budget_Area_Report::GroupHeader1_AfterPrint()
{
    // Runs for every event header printed, so an area with several events gets one entry per
    // event, each taken from the ProgArea field.
    addTocEntry(QStringLiteral("ProgArea"));
}
