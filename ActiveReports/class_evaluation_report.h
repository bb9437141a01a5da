#pragma once

#include "quorviareport.h"

// Evaluation ratings of classes, by program area, with the area's averages.
class Class_Evaluation_Report : public QuorviaReport
{
    Q_OBJECT

public:
    explicit Class_Evaluation_Report(QObject *parent = nullptr);

protected:
    // The course report has the same layout with its own texts.
    Class_Evaluation_Report(const QString &reportName, const QString &caption, const QString &title,
                            const QString &startDateLabel, QObject *parent);

private:
    void Detail_AfterPrint();
};
