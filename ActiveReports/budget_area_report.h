#pragma once

#include "quorviareport.h"

// Budget and fees of enrolled and finished trainees, by program area and event.
class Budget_Area_Report : public QuorviaReport
{
    Q_OBJECT

public:
    explicit Budget_Area_Report(QObject *parent = nullptr);

    static QString moneyFormat() { return QStringLiteral("$#,##0.00;($#,##0.00)"); }

private:
    void GroupHeader1_AfterPrint();
};
