/*
 * Converts between dates and texts using the system locale's short format. Reading also tries a
 * fallback list of formats and uses a replaceable "today" that fixes where two-digit years land.
 */
#include "dateconversion.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

namespace {

bool hasTwoDigitYearOnly(const QString &format)
{
    return format.contains(QLatin1String("yy")) && !format.contains(QLatin1String("yyyy"));
}

// A function-local static holds the override; it starts invalid, so today() uses the clock until
// setToday stores a valid date.
QDate &todayOverride()
{
    static QDate day;
    return day;
}

} // namespace

QDate DateConversion::today()
{
    return todayOverride().isValid() ? todayOverride() : QDate::currentDate();
}

void DateConversion::setToday(const QDate &day)
{
    todayOverride() = day;
}

QString DateConversion::shortDateFormat()
{
    return QLocale::system().dateFormat(QLocale::ShortFormat);
}

QString DateConversion::shortDate(const QDate &date)
{
    return QLocale::system().toString(date, shortDateFormat());
}

std::optional<QDate> DateConversion::toDate(const QString &text)
{
    return toDate(text, today());
}

std::optional<QDate> DateConversion::toDate(const QString &text, const QDate &today)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;

    const QLocale system = QLocale::system();
    const QString shortFormat = shortDateFormat();
    QStringList formats{shortFormat};
    if (hasTwoDigitYearOnly(shortFormat))
        formats << QString(shortFormat).replace(QLatin1String("yy"), QLatin1String("yyyy"));
    formats << system.dateFormat(QLocale::LongFormat) << QStringLiteral("dd/MM/yyyy") << QStringLiteral("d/M/yyyy")
            << QStringLiteral("yyyy-MM-dd");

    // Each format is tried in the system locale and then in the C locale; the first format, in
    // list order, that yields a valid date wins.
    for (const QString &format : std::as_const(formats)) {
        QDate date = system.toDate(t, format);
        if (!date.isValid())
            date = QLocale::c().toDate(t, format);
        if (!date.isValid())
            continue;
        // A two-digit format reads the year in a fixed century, so only its last two digits are
        // kept and re-expanded around today.
        if (hasTwoDigitYearOnly(format))
            date = QDate(expandTwoDigitYear(date.year() % 100, today), date.month(), date.day());
        // The new year can make 29 February invalid; the loop then goes on to the next format.
        if (date.isValid())
            return date;
    }
    return std::nullopt;
}

int DateConversion::expandTwoDigitYear(int yy, const QDate &today)
{
    // The window runs from 80 years before today's year to 19 after it. With today in 2024, latest
    // is 2043: yy 50 gives 2050, which is over 2043, so 1950; yy 30 gives 2030.
    const int latest = today.year() + 19;
    int year = (latest / 100) * 100 + yy;
    if (year > latest)
        year -= 100;
    return year;
}
