#pragma once

#include "quorviareport.h"

// Registration payments by program area and topic.
class Registration_Payments_Report : public QuorviaReport
{
    Q_OBJECT

public:
    explicit Registration_Payments_Report(QObject *parent = nullptr);

private:
    void GroupHeader2_AfterPrint();
};
