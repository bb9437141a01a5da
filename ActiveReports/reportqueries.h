#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// The SQL texts of the sixteen reports, in the Jet dialect, exactly as the
// user sees them under "View SQL". Each report has a half-year query (the
// previous half-year relative to the database's today) and a period query
// (events whose start date lies between two dates).
class ReportQueries
{
public:
    // Empty for a name that is not a report name (compared exactly).
    static QString halfYearQuery(const QString &reportName);
    // head + first + "# And (Event.StartDate) <= #" + last + tail, both
    // dates as "mm/dd/yy". Only the two dates depend on the input.
    static QString periodQuery(const QString &reportName, const QDate &first, const QDate &last);
    // A period date as the queries write it: month, day and two-digit year.
    static QString periodDate(const QDate &date);
    static QStringList reportNames();
};
