#pragma once

#include "quorviareport.h"

// Trainees and organisations who finished a class or course, with the event's evaluation notes.
class Finished_TraineesOrgs_Report : public QuorviaReport
{
    Q_OBJECT

public:
    explicit Finished_TraineesOrgs_Report(QObject *parent = nullptr);

private:
    void GroupHeader1_AfterPrint();
};
