#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

// Output formats of report fields, in the notation the report designs use:
// named date formats ("Long Date", "Short Date", "General Date", "Long Time",
// "Short Time") and number patterns with '0', '#', ',' and '.', literal text
// around the digits, and up to three sections separated by ';' (positive;
// negative;zero). "$#,##0.00;($#,##0.00)" prints -25 as "($25.00)".
class ReportFormat
{
public:
    // The text a value shows under a format; an empty format gives the value's
    // plain text. A value that is not a number under a number pattern keeps
    // its plain text.
    static QString format(const QVariant &value, const QString &outputFormat);

    // The plain text of a value: numbers without trailing zeros, dates in the
    // short date format (with the time when there is one), booleans
    // "True"/"False", null as "".
    static QString plainText(const QVariant &value);

    // The system's short and long date formats (the locale's).
    static QString shortDateFormat();
    static QString longDateFormat();
    static QString shortDate(const QDate &date);
    static QString longDate(const QDate &date);

    // Number value of a field value: numbers, bools (-1/0) and numeric texts;
    // null, empty and other texts count as 0.
    static double toNumber(const QVariant &value, bool *isNumber = nullptr);

    // Applies one number pattern (a single section, no ';').
    static QString formatNumber(double value, const QString &pattern);
};
