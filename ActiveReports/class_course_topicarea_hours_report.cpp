/*
 * Lays out class and course hours of enrolled or finished registrations, grouped by topic and,
 * within each topic, by program area. Detail lines show the title and hours. The area footer
 * subtotals each area, the topic footer each topic, and the report footer all rows. After each
 * area header prints, a table-of-contents entry is taken from the Topic field.
 */
#include "class_course_topicarea_hours_report.h"

#include "reportfield.h"
#include "reportline.h"
#include "reportsection.h"

Class_Course_TopicArea_Hours_Report::Class_Course_TopicArea_Hours_Report(QObject *parent)
    : QuorviaReport(QStringLiteral("Class_Course_TopicArea_Hours_Report"),
                    QStringLiteral("Class Course Topic & Area Hours"),
                    QStringLiteral("Class & Course Hours (E/F) - by Topic & Area"),
                    QStringLiteral("Class/Course Start Date"), 9360, parent)
{
    addColumnLabel(QStringLiteral("Topic"), 0, 2100);
    addColumnLabel(QStringLiteral("ProgramArea"), 2100, 1500);
    addColumnLabel(QStringLiteral("Title"), 3700, 3700);
    addColumnLabel(QStringLiteral("NumberOfHours"), 7500, 1860, Qt::AlignRight);

    const Group topic = addGroup(QStringLiteral("GroupHeader0"), QStringLiteral("GroupFooter1"),
                                 QStringLiteral("Topic"));
    topic.header->setHeight(340);
    // The topic name spans 3600, past the ProgramArea column at 2100; it prints on its own header
    // line, so it does not overlap the area name.
    addDataField(topic.header, QStringLiteral("Topic"), QStringLiteral("Topic"), 0, 3600, 20)
        ->setFont(QStringLiteral("Times New Roman"), 11, true);
    const Group area = addGroup(QStringLiteral("GroupHeader2"), QStringLiteral("GroupFooter3"), QStringLiteral("Area"));
    area.header->setHeight(300);
    addDataField(area.header, QStringLiteral("ProgramArea"), QStringLiteral("Area"), 2100, 1500);

    detail()->setHeight(300);
    addDataField(detail(), QStringLiteral("Title"), QStringLiteral("Title"), 3700, 3700);
    addDataField(detail(), QStringLiteral("NumberOfHours"), QStringLiteral("NumberOfHours"), 7500, 1860, 0,
                 Qt::AlignRight);

    area.footer->setHeight(360);
    area.footer->addLine(QStringLiteral("Line3"), QRect(7500, 20, 1860, 0));
    addTotalLabel(area.footer, QStringLiteral("lblAreaHours"), QStringLiteral("Hours (E or F) :"), 5600, 1900, 50);
    // Resets at the area header GroupHeader2, so each area within a topic starts from zero.
    addTotalField(area.footer, QStringLiteral("Sum_Of_NumberOfHours"), QStringLiteral("NumberOfHours"), 7500, 1860, 50)
        ->setSummary(ReportField::GroupTotal, ReportField::Sum, ReportField::RunningNone,
                     QStringLiteral("GroupHeader2"));

    topic.footer->setHeight(420);
    topic.footer->addLine(QStringLiteral("Line4"), QRect(5600, 30, 3760, 0));
    addTotalLabel(topic.footer, QStringLiteral("lblTopicHours"), QStringLiteral("Hours (E or F) :"), 5600, 1900, 80);
    // Resets only at GroupHeader0, so it adds up all areas of the topic; areas of 10 and 15 hours
    // give 25.
    addTotalField(topic.footer, QStringLiteral("Sum_Of_NumberOfHours1"), QStringLiteral("NumberOfHours"), 7500, 1860,
                  80)
        ->setSummary(ReportField::GroupTotal, ReportField::Sum, ReportField::RunningNone,
                     QStringLiteral("GroupHeader0"));

    ReportSection *rf = reportFooter();
    rf->setHeight(480);
    rf->addLine(QStringLiteral("Line5"), QRect(0, 40, 9360, 0));
    addTotalLabel(rf, QStringLiteral("lblTotalHours"), QStringLiteral("Total Hours :"), 5600, 1900, 120);
    // Never reset; it totals every row of the report.
    addTotalField(rf, QStringLiteral("NumberOfHours_Grand_Total_Sum"), QStringLiteral("NumberOfHours"), 7500, 1860,
                  120)
        ->setSummary(ReportField::GrandTotal, ReportField::Sum);

    // Hooked to the area header rather than the topic header, so a topic with three areas gets
    // three entries.
    connect(area.header, &ReportSection::AfterPrint, this,
            &Class_Course_TopicArea_Hours_Report::GroupHeader2_AfterPrint);
}

void Class_Course_TopicArea_Hours_Report::GroupHeader2_AfterPrint()
{
    addTocEntry(QStringLiteral("Topic"));
}
