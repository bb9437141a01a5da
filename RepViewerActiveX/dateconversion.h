#pragma once

#include <QDate>
#include <QString>
#include <optional>

// Dates as the control writes and reads them: the system's short date
// format out, and in the conversion of a text to a date that accepts the
// short and long formats (two-digit years read in a window around today),
// the same with a four-digit year, day/month/year with four digits and ISO
// dates. Blanks around the text are ignored.
class DateConversion
{
public:
    // Today's date as the control sees it; tests set a day (an invalid date
    // gives the clock back).
    static QDate today();
    static void setToday(const QDate &day);

    static QString shortDateFormat();
    static QString shortDate(const QDate &date);

    // The date a text stands for, nullopt when it is no date.
    static std::optional<QDate> toDate(const QString &text);
    static std::optional<QDate> toDate(const QString &text, const QDate &today);

    // The year a two-digit year stands for: from 80 years before to 19 years
    // after today's year.
    static int expandTwoDigitYear(int yy, const QDate &today);
};
