/*
 * Lays out registered hours by topic. Rows are grouped by topic and then by title, with the title
 * group hidden, and each detail line shows a title and its hours. The topic footer subtotals the
 * hours and the report footer gives the grand total. A table-of-contents entry is added after each
 * topic header prints.
 */
#include "class_course_topic_hours_report.h"

#include "reportfield.h"
#include "reportsection.h"

Class_Course_Topic_Hours_Report::Class_Course_Topic_Hours_Report(QObject *parent)
    : QuorviaReport(QStringLiteral("Class_Course_Topic_Hours_Report"), QStringLiteral("Class Course Topic Hours"),
                    QStringLiteral("Registered Class & Course Hours - by Topic"),
                    QStringLiteral("Class/Course Start Date"), 9370, parent)
{
    addColumnLabel(QStringLiteral("Topic"), 0, 2600);
    addColumnLabel(QStringLiteral("Title"), 2700, 4600);
    addColumnLabel(QStringLiteral("NumberOfHours"), 7400, 1970, Qt::AlignRight);

    const Group topic = addGroup(QStringLiteral("GroupHeader0"), QStringLiteral("GroupFooter1"),
                                 QStringLiteral("Topic"));
    topic.header->setHeight(340);
    addDataField(topic.header, QStringLiteral("Topic"), QStringLiteral("Topic"), 0, 2600, 20)
        ->setFont(QStringLiteral("Times New Roman"), 11, true);

    // The title group only breaks the rows by Title; with zero height and hidden sections it
    // prints nothing.
    const Group title = addGroup(QStringLiteral("AddedGroupHeader_1"), QStringLiteral("AddedGroupFooter_1"),
                                 QStringLiteral("Title"));
    title.header->setHeight(0);
    title.header->setVisible(false);
    title.footer->setHeight(0);
    title.footer->setVisible(false);

    detail()->setHeight(300);
    addDataField(detail(), QStringLiteral("Title"), QStringLiteral("Title"), 2700, 4600);
    addDataField(detail(), QStringLiteral("NumberOfHours"), QStringLiteral("NumberOfHours"), 7400, 1970, 0,
                 Qt::AlignRight);

    topic.footer->setHeight(420);
    addTotalLabel(topic.footer, QStringLiteral("lblRegisteredHours"), QStringLiteral("Registered Hours :"), 5200,
                  2100, 60);
    // Resets at the topic header named GroupHeader0, even though this footer is named
    // GroupFooter1.
    addTotalField(topic.footer, QStringLiteral("Sum_Of_NumberOfHours"), QStringLiteral("NumberOfHours"), 7400,
                  1970, 60)
        ->setSummary(ReportField::GroupTotal, ReportField::Sum, ReportField::RunningNone,
                     QStringLiteral("GroupHeader0"));

    reportFooter()->setHeight(480);
    addTotalLabel(reportFooter(), QStringLiteral("lblTotalHours"), QStringLiteral("Total Hours :"), 5200, 2100, 120);
    // No reset group, so it sums the hours of every row.
    addTotalField(reportFooter(), QStringLiteral("NumberOfHours_Grand_Total_Sum"), QStringLiteral("NumberOfHours"),
                  7400, 1970, 120)
        ->setSummary(ReportField::GrandTotal, ReportField::Sum);

    connect(topic.header, &ReportSection::AfterPrint, this, &Class_Course_Topic_Hours_Report::GroupHeader0_AfterPrint);
}

void Class_Course_Topic_Hours_Report::GroupHeader0_AfterPrint()
{
    // Runs once per topic header, giving one entry per topic.
    addTocEntry(QStringLiteral("Topic"));
}
