/*
 * Implements the variant's reference handling and the language's conversion rules. Strings live in
 * the union through placement new, while objects and arrays are held as counted pointers; copy,
 * move and clear keep those counts balanced. Freeing a last reference goes through a thread-local
 * queue that one loop drains, so nested structures are freed without deep recursion. The to*
 * conversions throw ScriptError through fail. Text is read by parseNumber, parseBoolText and
 * parseDate and written by formatDouble and formatDate, with dates counted in days from OleEpoch.
 */
#include "scriptvalue.h"

#include "scriptarray.h"
#include "scripterror.h"
#include "scriptobject.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {
// Day zero of automation dates; days before it are negative.
const QDate OleEpoch(1899, 12, 30);

[[noreturn]] void fail(int number)
{
    throw ScriptError::runtime(number);
}
} // namespace

namespace {
struct PendingRelease
{
    ScriptArray *arr = nullptr;
    ScriptObject *obj = nullptr;
};
// The queue is per thread, so each thread drains only the values it released; releasing marks that
// a drain loop is already on the stack.
thread_local std::vector<PendingRelease> pendingReleases;
thread_local bool releasing = false;

void drainReleases()
{
    // While this is set, releases caused by deleting an array or cleaning up an object only queue
    // their entry, and this same loop frees them.
    releasing = true;
    while (!pendingReleases.empty()) {
        const PendingRelease next = pendingReleases.back();
        pendingReleases.pop_back();
        if (next.arr) {
            delete next.arr;
        } else {
            // The extra reference holds the object during released(). Afterwards a count of
            // exactly one means nothing else took it, so it is deleted; a higher count means the
            // clean-up stored a new reference, and only the extra one is dropped.
            next.obj->ref();
            try {
                next.obj->released();
            } catch (...) {
                // a failing clean-up must not keep the object alive
            }
            if (next.obj->refCount() == 1)
                delete next.obj;
            else
                next.obj->deref(); // taken again while cleaning up: it lives on
        }
    }
    releasing = false;
}
} // namespace

// Only the outermost release drains; a nested one returns at once, leaving its entry for the loop
// already running.
void ScriptValue::release(ScriptArray *arr)
{
    pendingReleases.push_back({arr, nullptr});
    if (!releasing)
        drainReleases();
}

void ScriptValue::release(ScriptObject *obj)
{
    pendingReleases.push_back({nullptr, obj});
    if (!releasing)
        drainReleases();
}

ScriptValue ScriptValue::fromObject(ScriptObject *obj)
{
    ScriptValue v;
    v.m_type = Object;
    v.m_u.obj = obj;
    if (obj)
        obj->ref();
    return v;
}

ScriptValue ScriptValue::fromArray(ScriptArray *arr)
{
    ScriptValue v;
    v.m_type = Array;
    v.m_u.arr = arr;
    // An array value must hold a non-null array, since clear and copyFrom dereference it without a
    // check.
    arr->ref();
    return v;
}

void ScriptValue::clear() noexcept
{
    switch (m_type) {
    case String:
        m_u.str.~QString();
        break;
    case Object:
        if (m_u.obj)
            m_u.obj->deref();
        break;
    case Array:
        m_u.arr->deref();
        break;
    default:
        break;
    }
    m_type = Empty;
    m_u.i64 = 0;
}

void ScriptValue::moveShared(ScriptValue &&other) noexcept
{
    // moveFrom has already copied m_type, so this tests the source's type. A String is moved into
    // fresh storage; any other kind carries its pointer and its reference over.
    if (m_type == String) {
        new (&m_u.str) QString(std::move(other.m_u.str));
        other.m_u.str.~QString();
    } else {
        m_u.ptr = other.m_u.ptr;
    }
    // The source gives up its reference, so its destructor releases nothing.
    other.m_type = Empty;
    other.m_u.i64 = 0;
}

void ScriptValue::assignShared(const ScriptValue &other) noexcept
{
    // Copying before clearing keeps other alive when this value holds its last reference, for
    // example when other is an element of the array being replaced.
    ScriptValue tmp(other);
    clear();
    moveFrom(std::move(tmp));
}

void ScriptValue::copyFrom(const ScriptValue &other) noexcept
{
    // Overwrites without releasing, so this value must hold no reference; the copy constructor
    // calls it on fresh storage.
    m_type = other.m_type;
    switch (m_type) {
    case String:
        new (&m_u.str) QString(other.m_u.str);
        break;
    case Object:
        m_u.obj = other.m_u.obj;
        if (m_u.obj)
            m_u.obj->ref();
        break;
    case Array:
        m_u.arr = other.m_u.arr;
        m_u.arr->ref();
        break;
    default:
        m_u.i64 = other.m_u.i64;
        break;
    }
}

ScriptArray *ScriptValue::detachedArray()
{
    if (m_type != Array)
        return nullptr;
    // Copy on write: a shared array is cloned and this value moves its reference to the clone, so
    // writes through the result never reach other holders.
    if (m_u.arr->isShared()) {
        ScriptArray *copy = m_u.arr->clone();
        copy->ref();
        m_u.arr->deref();
        m_u.arr = copy;
    }
    return m_u.arr;
}

bool ScriptValue::isNumeric() const
{
    switch (m_type) {
    case Empty:
    case Integer:
    case Long:
    case Single:
    case Double:
    case Currency:
    case Boolean:
    case Byte:
        return true;
    default:
        return false;
    }
}

double ScriptValue::toDouble() const
{
    switch (m_type) {
    case Empty:
        return 0;
    case Null:
        fail(ScriptErrors::InvalidUseOfNull);
    case Boolean:
        // True counts as -1 and False as 0.
        return m_u.b ? -1 : 0;
    case Integer:
    case Long:
    case Byte:
        return m_u.i32;
    case Single:
    case Double:
    case Date:
        return m_u.d;
    case Currency:
        // Currency keeps ten-thousandths, so 15000 units gives 1.5.
        return double(m_u.i64) / 10000.0;
    case String: {
        double d = 0;
        if (!parseNumber(m_u.str, &d))
            fail(ScriptErrors::TypeMismatch);
        return d;
    }
    case Object:
        return primitive().toDouble();
    default:
        fail(ScriptErrors::TypeMismatch);
    }
}

qint32 ScriptValue::toLong() const
{
    switch (m_type) {
    case Integer:
    case Long:
    case Byte:
        return m_u.i32;
    case Boolean:
        return m_u.b ? -1 : 0;
    case Empty:
        return 0;
    default: {
        // The negated range test also sends NaN to Overflow.
        const double r = roundBankers(toDouble());
        if (!(r >= -2147483648.0 && r <= 2147483647.0))
            fail(ScriptErrors::Overflow);
        return qint32(r);
    }
    }
}

qint16 ScriptValue::toInteger() const
{
    // Integer, Long and Byte skip rounding, but a Long such as 40000 still fails the 16-bit range.
    const double r = (m_type == Integer || m_type == Long || m_type == Byte) ? double(m_u.i32)
                                                                             : roundBankers(toDouble());
    if (!(r >= -32768.0 && r <= 32767.0))
        fail(ScriptErrors::Overflow);
    return qint16(r);
}

bool ScriptValue::toBool() const
{
    switch (m_type) {
    case Boolean:
        return m_u.b;
    case Integer:
    case Long:
    case Byte:
        return m_u.i32 != 0;
    case Empty:
        return false;
    case Null:
        fail(ScriptErrors::InvalidUseOfNull);
    case String: {
        bool b = false;
        // Text is tried as True/False first and then as a number: "0" is False, and "abc" is a
        // type mismatch.
        if (parseBoolText(m_u.str, &b))
            return b;
        double d = 0;
        if (!parseNumber(m_u.str, &d))
            fail(ScriptErrors::TypeMismatch);
        return d != 0;
    }
    case Object:
        return primitive().toBool();
    case Array:
        fail(ScriptErrors::TypeMismatch);
    default:
        return toDouble() != 0;
    }
}

QString ScriptValue::toString() const
{
    switch (m_type) {
    case Empty:
        return QString();
    case Null:
        fail(ScriptErrors::InvalidUseOfNull);
    case Boolean:
        return m_u.b ? QStringLiteral("True") : QStringLiteral("False");
    case Integer:
    case Long:
    case Byte:
        return QString::number(m_u.i32);
    case Double:
        return formatDouble(m_u.d);
    case Single: {
        // -0.0 == 0 holds, so negative zero prints as 0 rather than -0; other values get seven
        // significant digits.
        if (m_u.d == 0)
            return QStringLiteral("0");
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.7G", m_u.d);
        return QString::fromLatin1(buf);
    }
    case Currency: {
        // Four fixed decimals, then trailing zeros and a bare point are trimmed: 15000 units gives
        // "1.5000" and then "1.5", and 10000 gives "1".
        QString s = QString::number(double(m_u.i64) / 10000.0, 'f', 4);
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
        if (s == QLatin1String("-0"))
            s = QStringLiteral("0");
        return s;
    }
    case Date:
        return formatDate(m_u.d);
    case String:
        return m_u.str;
    case Object:
        return primitive().toString();
    default:
        fail(ScriptErrors::TypeMismatch);
    }
}

double ScriptValue::toDate() const
{
    switch (m_type) {
    case Date:
        return m_u.d;
    case Null:
        fail(ScriptErrors::InvalidUseOfNull);
    case String: {
        double d = 0;
        // Date text is tried first, so "1/2" is a date; a plain number such as "2.5" is then read
        // as days.
        if (parseDate(m_u.str, &d))
            return d;
        if (parseNumber(m_u.str, &d))
            return d;
        fail(ScriptErrors::TypeMismatch);
    }
    default: {
        const double d = toDouble();
        // Numbers outside this range of days overflow, and the negated test also rejects NaN.
        if (!(d >= -657434.0 && d < 2958466.0))
            fail(ScriptErrors::Overflow);
        return d;
    }
    }
}

qint64 ScriptValue::toCurrencyUnits() const
{
    if (m_type == Currency)
        return m_u.i64;
    // The value is scaled to ten-thousandths before rounding, so 1.23456 gives 12346 units.
    const double d = roundBankers(toDouble() * 10000.0);
    if (!(d >= -9.22337203685477e18 && d <= 9.22337203685477e18))
        fail(ScriptErrors::Overflow);
    return qint64(d);
}

ScriptValue ScriptValue::primitive() const
{
    if (m_type != Object)
        return *this;
    // An object variable set to Nothing has no default property.
    if (!m_u.obj)
        fail(ScriptErrors::ObjectVariableNotSet);
    ScriptArgs args;
    // The empty member name asks the object for its default property; a default that is itself an
    // object is refused.
    ScriptValue v = m_u.obj->get(QString(), args);
    if (v.m_type == Object)
        fail(ScriptErrors::ObjectDoesNotSupport);
    return v;
}

QString ScriptValue::typeName() const
{
    switch (m_type) {
    case Empty:
        return QStringLiteral("Empty");
    case Null:
        return QStringLiteral("Null");
    case Integer:
        return QStringLiteral("Integer");
    case Long:
        return QStringLiteral("Long");
    case Single:
        return QStringLiteral("Single");
    case Double:
        return QStringLiteral("Double");
    case Currency:
        return QStringLiteral("Currency");
    case Date:
        return QStringLiteral("Date");
    case String:
        return QStringLiteral("String");
    case Object:
        return m_u.obj ? m_u.obj->typeName() : QStringLiteral("Nothing");
    case Boolean:
        return QStringLiteral("Boolean");
    case Byte:
        return QStringLiteral("Byte");
    case Array:
        return QStringLiteral("Variant()");
    }
    return QStringLiteral("Unknown");
}

bool ScriptValue::parseBoolText(const QString &text, bool *out)
{
    // True, False and the forms #TRUE# and #FALSE#, in any case
    QStringView t = QStringView(text).trimmed();
    // The size test leaves a lone "#" or "##" unstripped.
    if (t.size() > 2 && t.startsWith(QLatin1Char('#')) && t.endsWith(QLatin1Char('#')))
        t = t.mid(1, t.size() - 2);
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
        *out = true;
        return true;
    }
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
        *out = false;
        return true;
    }
    return false;
}

bool ScriptValue::parseNumber(const QString &text, double *out)
{
    const QString s = text.trimmed();
    // Empty text and text longer than 400 characters are never numbers.
    if (s.isEmpty() || s.size() > 400)
        return false;
    if (s.size() > 2 && s.at(0) == QLatin1Char('&')) {
        const QChar k = s.at(1).toUpper();
        // &H is hexadecimal and &O octal; any other letter after & makes the text no number.
        int base = k == QLatin1Char('H') ? 16 : (k == QLatin1Char('O') ? 8 : 0);
        if (!base)
            return false;
        bool ok = false;
        const qint64 v = s.mid(2).toLongLong(&ok, base);
        if (!ok || v > 0xFFFFFFFFLL)
            return false;
        *out = v > 0x7FFFFFFF ? double(qint32(quint32(v))) : double(v);
        return true;
    }
    // sign, digits, optional point and digits, optional exponent
    int i = 0;
    const int n = int(s.size());
    if (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-'))
        ++i;
    int digits = 0;
    // Only ASCII digits count, which also makes the Latin-1 conversion for strtod lossless.
    while (i < n && s.at(i).isDigit() && s.at(i).unicode() < 128) {
        ++i;
        ++digits;
    }
    if (i < n && s.at(i) == QLatin1Char('.')) {
        ++i;
        while (i < n && s.at(i).isDigit() && s.at(i).unicode() < 128) {
            ++i;
            ++digits;
        }
    }
    // At least one digit is needed, before or after the point: "5." and ".5" pass, while "."
    // fails.
    if (!digits)
        return false;
    if (i < n && (s.at(i) == QLatin1Char('e') || s.at(i) == QLatin1Char('E'))) {
        ++i;
        if (i < n && (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-')))
            ++i;
        int ed = 0;
        while (i < n && s.at(i).isDigit() && s.at(i).unicode() < 128) {
            ++i;
            ++ed;
        }
        if (!ed)
            return false;
    }
    // The whole trimmed text must fit the pattern, so strtod reads all of it.
    if (i != n)
        return false;
    const QByteArray latin = s.toLatin1();
    const double d = std::strtod(latin.constData(), nullptr);
    // Overflowing text such as "1e999" yields infinity and is refused.
    if (!std::isfinite(d))
        return false;
    *out = d;
    return true;
}

namespace {
double toOle(const QDate &date, int secs)
{
    const qint64 days = OleEpoch.daysTo(date);
    const double frac = secs / 86400.0;
    // For days before the epoch the time is subtracted, so the fraction keeps the day's sign: 6 AM
    // of the day before gives -1.25.
    return days < 0 ? double(days) - frac : double(days) + frac;
}

int monthFromName(const QString &name)
{
    static const char *const names[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                        "jul", "aug", "sep", "oct", "nov", "dec"};
    const QString lower = name.toLower();
    // The first three letters pick the month, so "Sept" and "September" both give 9. Fewer than
    // three letters give 0, which QDate rejects as a month.
    if (lower.size() < 3)
        return 0;
    for (int m = 0; m < 12; ++m) {
        if (lower.startsWith(QLatin1String(names[m])))
            return m + 1;
    }
    return 0;
}

int expandYear(int y, int digits)
{
    // One- or two-digit years pivot at 30: 29 gives 2029 and 30 gives 1930. Longer years stay as
    // written.
    if (digits <= 2)
        return y < 30 ? 2000 + y : 1900 + y;
    return y;
}
} // namespace

bool ScriptValue::parseDate(const QString &text, double *out)
{
    // Matches an optional numeric date (y/m/d, or m/d with an optional year, using one repeated
    // separator) followed by an optional time with seconds and AM/PM.
    static const QRegularExpression numeric(QStringLiteral(
        "^\\s*(?:(\\d{1,4})([/\\-.])(\\d{1,2})(?:\\2(\\d{1,4}))?)?\\s*"
        "(?:(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?\\s*([AaPp][Mm])?)?\\s*$"));
    // Matches day, month name and year, or month name, day and year, each followed by an optional
    // time.
    static const QRegularExpression named(QStringLiteral(
        "^\\s*(?:(\\d{1,2})[\\s\\-]+([A-Za-z]{3,9})[\\s\\-,]+(\\d{1,4})|([A-Za-z]{3,9})\\s+(\\d{1,2}),?\\s+(\\d{1,4}))"
        "\\s*(?:(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?\\s*([AaPp][Mm])?)?\\s*$"));
    if (text.size() > 64)
        return false;
    // The defaults are the epoch day, so text holding only a time gives the fraction alone: "6:00
    // PM" gives 0.75.
    int year = 1899, month = 12, day = 30;
    bool haveDate = false;
    bool haveTime = false;
    int h = 0, mi = 0, se = 0;
    QString ampm;
    QRegularExpressionMatch m = numeric.match(text);
    if (m.hasMatch()) {
        if (m.capturedLength(1)) {
            haveDate = true;
            const QString a = m.captured(1), b = m.captured(3), c = m.captured(4);
            if (c.isEmpty() && m.captured(2) == QLatin1String("."))
                return false; // "1.5" is a number, not a day of a month
            // A four-digit first part means year/month/day and needs all three parts. Otherwise
            // the order is month/day, with the current year when the year is left out.
            if (a.size() == 4) {
                if (c.isEmpty())
                    return false;
                year = a.toInt();
                month = b.toInt();
                day = c.toInt();
            } else {
                month = a.toInt();
                day = b.toInt();
                if (c.isEmpty())
                    year = QDate::currentDate().year();
                else
                    year = expandYear(c.toInt(), int(c.size()));
            }
        }
        if (m.capturedLength(5)) {
            haveTime = true;
            h = m.captured(5).toInt();
            mi = m.captured(6).toInt();
            se = m.captured(7).toInt();
            ampm = m.captured(8);
        }
    } else {
        m = named.match(text);
        if (!m.hasMatch())
            return false;
        haveDate = true;
        if (m.capturedLength(1)) {
            day = m.captured(1).toInt();
            month = monthFromName(m.captured(2));
            year = expandYear(m.captured(3).toInt(), int(m.capturedLength(3)));
        } else {
            month = monthFromName(m.captured(4));
            day = m.captured(5).toInt();
            year = expandYear(m.captured(6).toInt(), int(m.capturedLength(6)));
        }
        if (m.capturedLength(7)) {
            haveTime = true;
            h = m.captured(7).toInt();
            mi = m.captured(8).toInt();
            se = m.captured(9).toInt();
            ampm = m.captured(10);
        }
    }
    if (!haveDate && !haveTime)
        return false;
    if (!ampm.isEmpty()) {
        // With AM/PM the hour must be 1 to 12; 12 AM becomes 0, 12 PM stays 12 and 1 PM becomes
        // 13.
        if (h < 1 || h > 12)
            return false;
        const bool pm = ampm.at(0).toUpper() == QLatin1Char('P');
        h = (h % 12) + (pm ? 12 : 0);
    }
    if (h > 23 || mi > 59 || se > 59)
        return false;
    const QDate date(year, month, day);
    // Impossible dates such as 2/30 fail here, as do years below 100, including three-digit forms
    // such as "099" that expandYear leaves as written.
    if (!date.isValid() || year < 100)
        return false;
    *out = toOle(date, h * 3600 + mi * 60 + se);
    return true;
}

QString ScriptValue::formatDouble(double d)
{
    // Negative zero prints as 0; other values get fifteen significant digits, so 0.1 + 0.2 prints
    // as 0.3.
    if (d == 0)
        return QStringLiteral("0");
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15G", d);
    return QString::fromLatin1(buf);
}

QString ScriptValue::formatDate(double ole)
{
    const double whole = std::trunc(ole);
    // The fraction is taken as a magnitude, matching toOle: -1.25 is 6 AM on the day before the
    // epoch.
    const double frac = std::fabs(ole - whole);
    qint64 secs = std::llround(frac * 86400.0);
    QDate date = OleEpoch.addDays(qint64(whole));
    // Rounding can reach a full day, which then rolls into the next day in the date's direction.
    if (secs >= 86400) {
        secs -= 86400;
        date = date.addDays(ole < 0 ? -1 : 1);
    }
    QString out;
    // A date is written unless the value is a bare time: 0 gives 12/30/1899, and 2.5 gives
    // 1/1/1900 12:00:00 PM.
    if (whole != 0 || secs == 0)
        out = QStringLiteral("%1/%2/%3").arg(date.month()).arg(date.day()).arg(date.year());
    if (secs) {
        const int h = int(secs / 3600), mi = int(secs / 60 % 60), s = int(secs % 60);
        const QString t = QStringLiteral("%1:%2:%3 %4")
                              .arg(h % 12 == 0 ? 12 : h % 12)
                              .arg(mi, 2, 10, QLatin1Char('0'))
                              .arg(s, 2, 10, QLatin1Char('0'))
                              .arg(h < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
        out = out.isEmpty() ? t : out + QLatin1Char(' ') + t;
    }
    return out;
}

void ScriptValue::checkLength(qsizetype length)
{
    if (length > MaxStringLength)
        fail(ScriptErrors::OutOfStringSpace);
}

double ScriptValue::roundBankers(double d)
{
    // nearbyint follows the current rounding mode, which by default rounds halves to even: 0.5
    // gives 0, 1.5 gives 2, and 2.5 gives 2.
    return std::nearbyint(d);
}
