#pragma once

#include "quorviareport.h"

// Registered class and course hours, grouped by topic.
class Class_Course_Topic_Hours_Report : public QuorviaReport
{
    Q_OBJECT

public:
    explicit Class_Course_Topic_Hours_Report(QObject *parent = nullptr);

private:
    void GroupHeader0_AfterPrint();
};
