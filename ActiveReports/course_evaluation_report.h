#pragma once

#include "class_evaluation_report.h"

// Evaluation ratings of courses, by program area, with the area's averages.
class Course_Evaluation_Report : public Class_Evaluation_Report
{
    Q_OBJECT

public:
    explicit Course_Evaluation_Report(QObject *parent = nullptr);
};
