/*
 * Lays out evaluation ratings grouped by program area. Each detail line shows a class title, its
 * start date and four ratings, and the area footer averages each rating over the area. The four
 * rating columns come from one table, so each column's label, detail field and average share their
 * source column and position. A protected constructor lets the course report reuse this layout
 * with its own texts, and a table-of-contents entry is added after each detail line prints.
 */
#include "class_evaluation_report.h"

#include "reportfield.h"
#include "reportline.h"
#include "reportsection.h"

namespace {

// One rating column: the header label, the detail field name, the source column and the name of
// the average field.
struct Rating
{
    const char *label;
    const char *field;
    const char *column;
    const char *average;
};

// The entries are in left-to-right order; the index of each entry sets its column position.
const Rating ratings[] = {
    {"Satisfaction", "Satisfaction", "EvalOption1", "Avg_Of_Satisfaction1"},
    {"Usefullness", "Usefullness", "EvalOption2", "Avg_Of_Usefullness1"},
    {"Outcomes", "OutcomesMet", "EvalOption3", "Avg_Of_OutcomesMet1"},
    {"Facilitation", "Facilitation", "EvalOption4", "Avg_Of_Facilitation1"},
};

// Rating columns start at 4700 and are 1150 wide, giving 4700, 5850, 7000 and 8150. The last
// column ends at 9300, the print width.
constexpr int ratingLeft = 4700;
constexpr int ratingWidth = 1150;

} // namespace

// Delegates with the class texts; the layout itself is built in the protected constructor.
Class_Evaluation_Report::Class_Evaluation_Report(QObject *parent)
    : Class_Evaluation_Report(QStringLiteral("Class_Evaluation_Report"), QStringLiteral("Class Evaluation"),
                              QStringLiteral("Class Evaluation"), QStringLiteral("Class Start Date"), parent)
{
}

Class_Evaluation_Report::Class_Evaluation_Report(const QString &reportName, const QString &caption,
                                                 const QString &title, const QString &startDateLabel, QObject *parent)
    : QuorviaReport(reportName, caption, title, startDateLabel, 9300, parent)
{
    addColumnLabel(QStringLiteral("ProgramArea"), 0, 1350);
    addColumnLabel(QStringLiteral("Title"), 1400, 2100);
    addColumnLabel(QStringLiteral("Start Date"), 3550, 1150);
    // The loop bound of 4 matches the four table entries.
    for (int i = 0; i < 4; ++i)
        addColumnLabel(QLatin1String(ratings[i].label), ratingLeft + i * ratingWidth, ratingWidth, Qt::AlignRight);

    const Group area = addGroup(QStringLiteral("GroupHeader0"), QStringLiteral("GroupFooter1"), QStringLiteral("Area"));
    area.header->setHeight(340);
    addDataField(area.header, QStringLiteral("ProgramArea"), QStringLiteral("Area"), 0, 3000, 20)
        ->setFont(QStringLiteral("Times New Roman"), 11, true);

    detail()->setHeight(300);
    addDataField(detail(), QStringLiteral("Title"), QStringLiteral("Title"), 1400, 2100);
    addDataField(detail(), QStringLiteral("StartDate"), QStringLiteral("StartDate"), 3550, 1150)
        ->setOutputFormat(QStringLiteral("Short Date"));
    for (int i = 0; i < 4; ++i)
        addDataField(detail(), QLatin1String(ratings[i].field), QLatin1String(ratings[i].column),
                     ratingLeft + i * ratingWidth, ratingWidth, 0, Qt::AlignRight);

    area.footer->setHeight(400);
    // The rule spans all four rating columns, from 4700 to 9300.
    area.footer->addLine(QStringLiteral("Line3"), QRect(ratingLeft, 20, 4 * ratingWidth, 0));
    addTotalLabel(area.footer, QStringLiteral("lblAverage"), QStringLiteral("Average:"), 3550, 1150, 70);
    for (int i = 0; i < 4; ++i) {
        ReportField *avg = addTotalField(area.footer, QLatin1String(ratings[i].average), QLatin1String(ratings[i].column),
                                         ratingLeft + i * ratingWidth, ratingWidth, 70);
        // Each average resets at every area header, so it covers only the classes of that area.
        avg->setSummary(ReportField::GroupTotal, ReportField::Average, ReportField::RunningGroup,
                        QStringLiteral("GroupHeader0"));
        avg->setOutputFormat(QStringLiteral("0.00"));
    }

    // The report footer has no content and takes no space.
    reportFooter()->setHeight(0);

    connect(detail(), &ReportSection::AfterPrint, this, &Class_Evaluation_Report::Detail_AfterPrint);
}

void Class_Evaluation_Report::Detail_AfterPrint()
{
    addTocEntry(QStringLiteral("ProgramArea"));
}
