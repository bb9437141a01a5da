#pragma once

#include <QString>
#include <QStringList>

class ActiveReport;

// The report designs the library has, by report name (exact, case-sensitive).
class ReportDesigns
{
public:
    // A new instance of the design, or nullptr when the library has no design
    // of that name. The caller owns it.
    static ActiveReport *create(const QString &reportName);
    static bool hasDesign(const QString &reportName);
    static QStringList designNames();
};
