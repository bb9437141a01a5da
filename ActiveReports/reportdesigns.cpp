#include "reportdesigns.h"

#include "budget_area_report.h"
#include "class_course_topic_hours_report.h"

#include <functional>

namespace {

struct Design
{
    const char *name;
    std::function<ActiveReport *()> create;
};

const QList<Design> &designs()
{
    static const QList<Design> table{
        {"Budget_Area_Report", [] { return new Budget_Area_Report; }},
        {"Class_Course_Topic_Hours_Report", [] { return new Class_Course_Topic_Hours_Report; }},
    };
    return table;
}

} // namespace

ActiveReport *ReportDesigns::create(const QString &reportName)
{
    for (const Design &d : designs()) {
        if (reportName == QLatin1String(d.name))
            return d.create();
    }
    return nullptr;
}

bool ReportDesigns::hasDesign(const QString &reportName)
{
    return designNames().contains(reportName);
}

QStringList ReportDesigns::designNames()
{
    QStringList names;
    for (const Design &d : designs())
        names << QLatin1String(d.name);
    return names;
}
