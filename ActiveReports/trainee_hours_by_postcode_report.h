#pragma once

#include "quorviareport.h"

// Registered trainee hours by post code and organisation.
class Trainee_Hours_By_PostCode_Report : public QuorviaReport
{
    Q_OBJECT

public:
    explicit Trainee_Hours_By_PostCode_Report(QObject *parent = nullptr);

private:
    void GroupHeader0_AfterPrint();
};
