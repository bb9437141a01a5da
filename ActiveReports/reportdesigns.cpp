/*
 * Maps each report name to a factory that builds a new instance of that report design. One static
 * table, built on first use, backs all three public functions. create walks the table for an exact
 * name match, designNames copies the names in table order, and hasDesign tests membership in that
 * copied list.
 */
#include "reportdesigns.h"

#include "budget_area_report.h"
#include "centre_stats_report.h"
#include "class_course_topic_hours_report.h"
#include "class_course_topicarea_hours_report.h"
#include "class_evaluation_report.h"
#include "course_evaluation_report.h"
#include "finished_traineesorgs_report.h"
#include "registration_payments_report.h"
#include "registration_status_report.h"
#include "trainee_hours_area_report.h"
#include "trainee_hours_by_postcode_report.h"
#include "trainee_hours_service_class_report.h"
#include "trainee_hours_service_course_report.h"
#include "trainee_servicetype_report.h"
#include "trainee_stats_area_report.h"
#include "trainee_stats_service_report.h"

#include <functional>

namespace {

// One table row, pairing a report name with a factory for its design.
struct Design
{
    const char *name;
    // Each lambda constructs a new object with default constructor arguments and hands out the raw
    // pointer; nothing here keeps it or deletes it.
    std::function<ActiveReport *()> create;
};

// Function-local static, so it is built on the first call (thread-safe under C++11) and the same
// list is returned for the rest of the program.
const QList<Design> &designs()
{
    static const QList<Design> table{
        {"Budget_Area_Report", [] { return new Budget_Area_Report; }},
        {"Centre_Stats_Report", [] { return new Centre_Stats_Report; }},
        {"Class_Course_Topic_Hours_Report", [] { return new Class_Course_Topic_Hours_Report; }},
        {"Class_Course_TopicArea_Hours_Report", [] { return new Class_Course_TopicArea_Hours_Report; }},
        {"Class_Evaluation_Report", [] { return new Class_Evaluation_Report; }},
        {"Course_Evaluation_Report", [] { return new Course_Evaluation_Report; }},
        {"Finished_TraineesOrgs_Report", [] { return new Finished_TraineesOrgs_Report; }},
        {"Registration_Payments_Report", [] { return new Registration_Payments_Report; }},
        {"Registration_Status_Report", [] { return new Registration_Status_Report; }},
        {"Trainee_Hours_Area_Report", [] { return new Trainee_Hours_Area_Report; }},
        {"Trainee_Hours_By_PostCode_Report", [] { return new Trainee_Hours_By_PostCode_Report; }},
        {"Trainee_Hours_Service_Class_Report", [] { return new Trainee_Hours_Service_Class_Report; }},
        {"Trainee_Hours_Service_Course_Report", [] { return new Trainee_Hours_Service_Course_Report; }},
        {"Trainee_ServiceType_Report", [] { return new Trainee_ServiceType_Report; }},
        {"Trainee_Stats_Area_Report", [] { return new Trainee_Stats_Area_Report; }},
        {"Trainee_Stats_Service_Report", [] { return new Trainee_Stats_Service_Report; }},
    };
    return table;
}

} // namespace

ActiveReport *ReportDesigns::create(const QString &reportName)
{
    for (const Design &d : designs()) {
        // The comparison is case-sensitive against the Latin-1 name, and the first matching row
        // wins.
        if (reportName == QLatin1String(d.name))
            return d.create();
    }
    // An unknown name gives nullptr, never a default report.
    return nullptr;
}

bool ReportDesigns::hasDesign(const QString &reportName)
{
    // Builds the full name list on every call and then searches it.
    return designNames().contains(reportName);
}

QStringList ReportDesigns::designNames()
{
    QStringList names;
    for (const Design &d : designs())
        names << QLatin1String(d.name);
    return names;
}
