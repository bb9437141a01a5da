/*
 * Turns field values into printed text and into numbers. format chooses one of three paths: an
 * empty format or a null value goes to plainText, named date formats go through the locale, and
 * anything else is a number pattern. A number pattern is split into positive, negative and zero
 * sections, and formatNumber renders the chosen section. Date texts pass through a per-thread
 * cache keyed by Julian day, which resets when the locale's format changes. toNumber reads the
 * common column types straight from the QVariant's storage and falls back to parsing text.
 */
#include "reportformat.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QStringList>
#include <QTime>

#include <cmath>
#include <limits>

namespace {

// Splits a pattern at ';' outside double quotes.
QStringList splitSections(const QString &pattern)
{
    // A backslash copies itself and the next character, so "\;" stays inside a section, and quoted
    // ';' does not split either. "0.00;(0.00)" gives two sections. An empty pattern still yields
    // one empty section, so callers may always read at(0).
    QStringList sections;
    QString current;
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        // Toggles before the escape check, but an escaped quote is consumed by the backslash
        // branch and never toggles.
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        if (c == QLatin1Char('\\') && i + 1 < pattern.size()) {
            current += c;
            current += pattern.at(++i);
            continue;
        }
        if (c == QLatin1Char(';') && !quoted) {
            sections.append(current);
            current.clear();
            continue;
        }
        current += c;
    }
    sections.append(current);
    return sections;
}

bool isPlaceholder(QChar c)
{
    return c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char(',') || c == QLatin1Char('.');
}

// Literal text of a pattern part: quotes removed, backslash escapes resolved.
QString literal(const QString &text)
{
    // "\"Total: \"" becomes "Total: ". A backslash at the very end has no following character and
    // is kept as is.
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('"'))
            continue;
        if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            out += text.at(++i);
            continue;
        }
        out += c;
    }
    return out;
}

// Bool and text types are excluded; toNumber handles them separately.
bool isNumeric(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

QString numberText(double value)
{
    // Whole values below 1e15 print as integers, so 3.0 gives "3". Other values use 15 significant
    // digits, so 0.1 + 0.2 prints "0.3" rather than its long binary expansion.
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    QString text = QString::number(value, 'g', 15);
    return text;
}

// A date in the desktop's short or long format. A report prints the same
// few dates on many rows, and the locale's formatter goes through the local
// time zone for each: the texts are kept, per thread, as long as the format
// stays the same.
QString dateText(const QDate &date, QLocale::FormatType type)
{
    struct Cache
    {
        QString format;
        QHash<qint64, QString> texts;
    };
    // There is one cache for the short format and one for the long; thread_local means threads
    // never share or lock them.
    thread_local Cache caches[2];
    Cache &cache = caches[type == QLocale::LongFormat ? 1 : 0];
    const QLocale system = QLocale::system();
    const QString format = system.dateFormat(type);
    // Cleared when the locale's format text changes, so stale texts are never returned, or when it
    // passes 20000 entries, which bounds its memory.
    if (format != cache.format || cache.texts.size() > 20000) {
        cache.format = format;
        cache.texts.clear();
    }
    // All invalid dates share one key, so they share one cached text.
    const qint64 day = date.isValid() ? date.toJulianDay() : std::numeric_limits<qint64>::min();
    const auto found = cache.texts.constFind(day);
    if (found != cache.texts.cend())
        return found.value();
    const QString text = system.toString(date, format);
    cache.texts.insert(day, text);
    return text;
}

} // namespace

QString ReportFormat::shortDateFormat()
{
    return QLocale::system().dateFormat(QLocale::ShortFormat);
}

QString ReportFormat::longDateFormat()
{
    return QLocale::system().dateFormat(QLocale::LongFormat);
}

QString ReportFormat::shortDate(const QDate &date)
{
    return dateText(date, QLocale::ShortFormat);
}

QString ReportFormat::longDate(const QDate &date)
{
    return dateText(date, QLocale::LongFormat);
}

double ReportFormat::toNumber(const QVariant &value, bool *isNumber)
{
    if (isNumber)
        *isNumber = false;
    // isNumber stays false here, so callers can tell a null value from a real 0.
    if (value.isNull())
        return 0;
    // The types columns mostly hold, read directly.
    switch (value.typeId()) {
    // Fast paths copy the stored value directly, with no QVariant conversion.
    case QMetaType::Int:
        if (isNumber)
            *isNumber = true;
        return *static_cast<const int *>(value.constData());
    case QMetaType::LongLong:
        if (isNumber)
            *isNumber = true;
        return double(*static_cast<const qlonglong *>(value.constData()));
    case QMetaType::Double:
        if (isNumber)
            *isNumber = true;
        return *static_cast<const double *>(value.constData());
    default:
        break;
    }
    if (value.typeId() == QMetaType::Bool) {
        if (isNumber)
            *isNumber = true;
        // True counts as -1, not 1.
        return value.toBool() ? -1 : 0;
    }
    if (isNumeric(value)) {
        if (isNumber)
            *isNumber = true;
        return value.toDouble();
    }
    if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray) {
        bool ok = false;
        const double d = value.toString().trimmed().toDouble(&ok);
        if (ok) {
            if (isNumber)
                *isNumber = true;
            return d;
        }
        return 0;
    }
    bool ok = false;
    // Any other type, such as a date, is numeric only if QVariant can convert it.
    const double d = value.toDouble(&ok);
    if (ok && isNumber)
        *isNumber = true;
    return ok ? d : 0;
}

QString ReportFormat::plainText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate:
        return shortDate(value.toDate());
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // A date-time at exactly midnight prints as its date alone.
        if (dt.time() == QTime(0, 0))
            return shortDate(dt.date());
        return shortDate(dt.date()) + QLatin1Char(' ')
            + QLocale::system().toString(dt.time(), QLocale::LongFormat);
    }
    case QMetaType::QTime:
        return QLocale::system().toString(value.toTime(), QLocale::LongFormat);
    default:
        break;
    }
    if (isNumeric(value))
        return numberText(value.toDouble());
    return value.toString();
}

QString ReportFormat::formatNumber(double value, const QString &pattern)
{
    // prefix | digits | suffix, the digits running from the first placeholder
    // to the last one.
    qsizetype first = -1;
    qsizetype last = -1;
    bool quoted = false;
    // Finds the first and last unquoted placeholders. For "$#,##0.00" that gives first 1 and last
    // 8, so the prefix is "$", the digits are "#,##0.00" and the suffix is empty.
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            continue;
        }
        // Skips the escaped character, so "\0" is literal text and never a placeholder.
        if (c == QLatin1Char('\\')) {
            ++i;
            continue;
        }
        if (!quoted && isPlaceholder(c)) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    // With no placeholders the value is ignored and the pattern prints as literal text.
    if (first < 0)
        return literal(pattern);

    const QString prefix = literal(pattern.left(first));
    const QString suffix = literal(pattern.mid(last + 1));
    const QString digits = pattern.mid(first, last - first + 1);

    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    const QString intPart = point < 0 ? digits : digits.left(point);
    const QString decPart = point < 0 ? QString() : digits.mid(point + 1);
    // A ',' anywhere before the point turns grouping on. Only '0's set a minimum digit count; '#'
    // sets none.
    const bool grouping = intPart.contains(QLatin1Char(','));
    const int minInt = int(intPart.count(QLatin1Char('0')));
    int decimals = 0;
    int minDec = 0;
    // decimals counts '0' and '#' after the point, and minDec is the position of the last '0'.
    // With "0.0#", 1 gives "1.0", 1.5 gives "1.5" and 1.25 gives "1.25".
    for (const QChar c : decPart) {
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            ++decimals;
            if (c == QLatin1Char('0'))
                minDec = decimals;
        }
    }

    // Rounded half away from zero, as the number is shown.
    const double scale = std::pow(10.0, decimals);
    const double magnitude = std::fabs(value);
    // The small nudge, relative to size, corrects binary values stored just below a half. For
    // 2.675 with two decimals, 267.49999999999997 + 0.5 plus about 2.7e-7 floors to 268, so it
    // prints "2.68" where it would otherwise print "2.67".
    const double scaled = std::floor(magnitude * scale + 0.5 + 1e-9 * std::max(1.0, magnitude * scale));
    const qint64 whole = qint64(std::floor(scaled / scale));
    const qint64 fraction = qint64(scaled - double(whole) * scale);

    // A zero integer part is empty, so "#.00" prints 0.5 as ".50", while "0.00" pads it to "0.50"
    // through minInt.
    QString intText = whole == 0 ? QString() : QString::number(whole);
    if (intText.size() < minInt)
        intText = QString(minInt - intText.size(), QLatin1Char('0')) + intText;
    // Separators are counted from the right, using the locale's separator: 1234567 becomes
    // "1,234,567" in an English locale. Four digits or more are needed.
    if (grouping && intText.size() > 3) {
        const QString sep = QLocale::system().groupSeparator();
        QString grouped;
        const qsizetype n = intText.size();
        for (qsizetype i = 0; i < n; ++i) {
            if (i > 0 && (n - i) % 3 == 0)
                grouped += sep;
            grouped += intText.at(i);
        }
        intText = grouped;
    }

    QString decText;
    if (decimals > 0) {
        // The fraction is left-padded to the number of decimals, so 5 with two decimals gives
        // "05". Trailing zeros are then trimmed, down to minDec digits.
        decText = QString::number(fraction).rightJustified(decimals, QLatin1Char('0'));
        while (decText.size() > minDec && decText.endsWith(QLatin1Char('0')))
            decText.chop(1);
    }

    QString out = intText;
    if (point >= 0)
        out += QLocale::system().decimalPoint() + decText;
    return prefix + out + suffix;
}

QString ReportFormat::format(const QVariant &value, const QString &outputFormat)
{
    // A null value prints as "" whatever the format.
    if (outputFormat.isEmpty() || !value.isValid() || value.isNull())
        return plainText(value);

    const QString named = outputFormat.trimmed();
    // Fills both the date and the date-time from a QDate, a QDateTime or an ISO text. An ISO text
    // is tried first as a date-time, then as a date alone at midnight UTC.
    const auto dateOf = [&value](QDate *date, QDateTime *dt) -> bool {
        if (value.typeId() == QMetaType::QDate) {
            *date = value.toDate();
            // Only its date and time are shown: no zone to convert through.
            *dt = QDateTime(*date, QTime(0, 0), Qt::UTC);
            return date->isValid();
        }
        if (value.typeId() == QMetaType::QDateTime) {
            *dt = value.toDateTime();
            *date = dt->date();
            return date->isValid();
        }
        if (value.typeId() == QMetaType::QString) {
            const QString text = value.toString().trimmed();
            QDateTime parsed = QDateTime::fromString(text, Qt::ISODate);
            if (!parsed.isValid()) {
                const QDate d = QDate::fromString(text, Qt::ISODate);
                if (d.isValid())
                    parsed = QDateTime(d, QTime(0, 0), Qt::UTC);
            }
            if (parsed.isValid()) {
                *dt = parsed;
                *date = parsed.date();
                return true;
            }
        }
        return false;
    };

    // The names are compared after trimming and without regard to case, so " short date" matches.
    const bool namedDate = named.compare(QLatin1String("Long Date"), Qt::CaseInsensitive) == 0
        || named.compare(QLatin1String("Short Date"), Qt::CaseInsensitive) == 0
        || named.compare(QLatin1String("General Date"), Qt::CaseInsensitive) == 0
        || named.compare(QLatin1String("Long Time"), Qt::CaseInsensitive) == 0
        || named.compare(QLatin1String("Short Time"), Qt::CaseInsensitive) == 0;
    if (namedDate) {
        QDate date;
        QDateTime dt;
        // A value with no readable date prints its plain text under a named date format.
        if (!dateOf(&date, &dt))
            return plainText(value);
        if (named.compare(QLatin1String("Long Date"), Qt::CaseInsensitive) == 0)
            return longDate(date);
        if (named.compare(QLatin1String("Short Date"), Qt::CaseInsensitive) == 0)
            return shortDate(date);
        if (named.compare(QLatin1String("Long Time"), Qt::CaseInsensitive) == 0)
            return QLocale::system().toString(dt.time(), QLocale::LongFormat);
        if (named.compare(QLatin1String("Short Time"), Qt::CaseInsensitive) == 0)
            return dt.time().toString(QStringLiteral("HH:mm"));
        // General Date goes through plainText: the date alone at midnight, otherwise the date
        // followed by the long time.
        return plainText(QVariant(dt));
    }

    bool numeric = false;
    const double number = toNumber(value, &numeric);
    // Numeric text such as "12.5" is still formatted; other text, such as "abc" under "0.00",
    // prints unchanged.
    if (!numeric)
        return plainText(value);

    const QStringList sections = splitSections(outputFormat);
    if (number < 0) {
        // The negative section receives the absolute value and gets no minus sign, so its own
        // literals must show the sign.
        if (sections.size() >= 2 && !sections.at(1).isEmpty())
            return formatNumber(-number, sections.at(1));
        const QString text = formatNumber(-number, sections.at(0));
        // A value that rounds to zero loses its sign.
        bool allZero = true;
        for (const QChar c : text) {
            if (c.isDigit() && c != QLatin1Char('0'))
                allZero = false;
        }
        // The minus sign goes before the prefix: -5 under "$0" gives "-$5". -0.004 under "0.00"
        // gives "0.00".
        return allZero ? text : QLatin1Char('-') + text;
    }
    // The zero section applies only to an exact zero; 0.001 under "0.00;;\"nil\"" uses the first
    // section and prints "0.00".
    if (number == 0 && sections.size() >= 3 && !sections.at(2).isEmpty())
        return formatNumber(0, sections.at(2));
    return formatNumber(number, sections.at(0));
}
