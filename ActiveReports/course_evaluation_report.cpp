/*
 * Builds the course evaluation report from the class evaluation layout, with course names,
 * captions and start-date label.
 */
#include "course_evaluation_report.h"

Course_Evaluation_Report::Course_Evaluation_Report(QObject *parent)
    : Class_Evaluation_Report(QStringLiteral("Course_Evaluation_Report"), QStringLiteral("Course Evaluation "),
                              QStringLiteral("Course Evaluation Report "), QStringLiteral("Course Start Date"), parent)
{
}
