#pragma once

#include "quorviareport.h"

// Class and course hours of enrolled and finished registrations, by topic and program area.
class Class_Course_TopicArea_Hours_Report : public QuorviaReport
{
    Q_OBJECT

public:
    explicit Class_Course_TopicArea_Hours_Report(QObject *parent = nullptr);

private:
    void GroupHeader2_AfterPrint();
};
