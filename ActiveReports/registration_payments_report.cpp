/*
 * Lays out the registration payments report, grouped by Area and then by Topic, with a hidden
 * innermost group on PaymentAmount. The detail rows print the payment date and amount in the
 * shared money format. The topic footer, area footer and report footer each sum PaymentAmount
 * under the same caption; the topic and area sums reset at their own group header, and the report
 * footer's is a grand total. After each topic header prints, a table-of-contents entry with the
 * area's text is added.
 */
#include "registration_payments_report.h"

#include "budget_area_report.h"
#include "reportfield.h"
#include "reportline.h"
#include "reportsection.h"

Registration_Payments_Report::Registration_Payments_Report(QObject *parent)
    : QuorviaReport(QStringLiteral("Registration_Payments_Report"), QStringLiteral("Registration Payments"),
                    QStringLiteral("Registration Payments - by Program Area"),
                    QStringLiteral("Class/Course Start Date"), 9300, parent)
{
    // Taken from Budget_Area_Report, so amounts look the same in both reports.
    const QString money = Budget_Area_Report::moneyFormat();
    addColumnLabel(QStringLiteral("ProgramArea"), 0, 1700);
    addColumnLabel(QStringLiteral("Topic"), 1700, 2700);
    addColumnLabel(QStringLiteral("Payment Date"), 4500, 1800);
    addColumnLabel(QStringLiteral("PaymentAmount"), 7100, 2200, Qt::AlignRight);

    // GroupHeader0 is the name that the area total below resets on.
    const Group area = addGroup(QStringLiteral("GroupHeader0"), QStringLiteral("GroupFooter1"), QStringLiteral("Area"));
    area.header->setHeight(340);
    addDataField(area.header, QStringLiteral("ProgramArea"), QStringLiteral("Area"), 0, 3000, 20)
        ->setFont(QStringLiteral("Times New Roman"), 11, true);
    const Group topic = addGroup(QStringLiteral("GroupHeader2"), QStringLiteral("GroupFooter3"),
                                 QStringLiteral("Topic"));
    topic.header->setHeight(300);
    addDataField(topic.header, QStringLiteral("Topic"), QStringLiteral("Topic"), 1700, 2700);
    // Splits rows by PaymentAmount without printing any band of its own.
    addHiddenGroup(QStringLiteral("AddedGroupHeader_2"), QStringLiteral("AddedGroupFooter_2"),
                   QStringLiteral("PaymentAmount"));

    detail()->setHeight(300);
    // Prints under the "Payment Date" column label, which also starts at 4500 and is 1800 wide.
    addDataField(detail(), QStringLiteral("Field3"), QStringLiteral("PaymentDate"), 4500, 1800)
        ->setOutputFormat(QStringLiteral("Short Date"));
    addDataField(detail(), QStringLiteral("PaymentAmount"), QStringLiteral("PaymentAmount"), 7100, 2200, 0,
                 Qt::AlignRight)
        ->setOutputFormat(money);
    // An unpaid registration prints nothing and takes no room.
    detail()->setCanShrink(true);

    // The label spans 4200 to 7000, and the sum spans 7100 to 9300, directly under the
    // PaymentAmount column. group names the header whose start resets the sum; it is empty for the
    // grand total.
    const auto addTotal = [&](ReportSection *section, const QString &labelName, const QString &name,
                              ReportField::SummaryType type, const QString &group, int top) {
        addTotalLabel(section, labelName, QStringLiteral("Total Registration Payments :"), 4200, 2800, top);
        ReportField *f = addTotalField(section, name, QStringLiteral("PaymentAmount"), 7100, 2200, top);
        f->setSummary(type, ReportField::Sum, ReportField::RunningNone, group);
        f->setOutputFormat(money);
    };

    topic.footer->setHeight(360);
    // The rule over the topic sum covers only the amount column, from 7100 to 9300.
    topic.footer->addLine(QStringLiteral("Line3"), QRect(7100, 20, 2200, 0));
    addTotal(topic.footer, QStringLiteral("lblTopicPayments"), QStringLiteral("Sum_Of_PaymentAmount"),
             ReportField::GroupTotal, QStringLiteral("GroupHeader2"), 50);

    area.footer->setHeight(420);
    // The area rule is wider, from 4200 to 9300, and covers both the label and the sum.
    area.footer->addLine(QStringLiteral("Line4"), QRect(4200, 30, 5100, 0));
    addTotal(area.footer, QStringLiteral("lblAreaPayments"), QStringLiteral("Sum_Of_PaymentAmount1"),
             ReportField::GroupTotal, QStringLiteral("GroupHeader0"), 80);

    reportFooter()->setHeight(480);
    reportFooter()->addLine(QStringLiteral("Line5"), QRect(0, 40, 9300, 0));
    addTotal(reportFooter(), QStringLiteral("lblGrandPayments"), QStringLiteral("PaymentAmount_Grand_Total_Sum"),
             ReportField::GrandTotal, {}, 120);

    // Topic headers outnumber areas, so one area's name can appear in several entries.
    connect(topic.header, &ReportSection::AfterPrint, this, &Registration_Payments_Report::GroupHeader2_AfterPrint);
}

void Registration_Payments_Report::GroupHeader2_AfterPrint()
{
    addTocEntry(QStringLiteral("ProgramArea"));
}
