/*
 * Implements the script language's built-in functions and its named constants. Each built-in is a
 * free function that takes the interpreter and the argument list and returns a ScriptValue.
 * Arguments are read through small helpers that treat a missing or Empty argument as omitted and
 * pass values through the interpreter's letValue; errors are raised by throwing ScriptError
 * runtime errors by number. A static table maps each lower-case name to its allowed argument
 * counts and its function, and find builds a hash over it on first use, as constant does for the
 * constants. Dates travel as automation-date doubles and go through ScriptBridge to QDateTime and
 * back; Rnd and Randomize keep their state in the interpreter's rndSeed, GetLocale and SetLocale
 * in its locale field, and CreateObject and InputBox call process-wide hooks that setObjectFactory
 * and setInputBoxHandler replace.
 */
#include "scriptbuiltins.h"

#include "scriptarray.h"
#include "scriptbridge.h"
#include "scripterrobject.h"
#include "scripterror.h"
#include "scripthost.h"
#include "scriptinterpreter.h"
#include "scriptoperators.h"
#include "scriptprocref.h"
#include "scriptqobject.h"

#include "messageservice.h"

#include <QDateTime>
#include <QHash>
#include <QInputDialog>
#include <QLocale>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

namespace {

using Args = ScriptArgs;
using V = ScriptValue;

// Every failure in the built-ins goes through here, so a script sees a runtime error carrying the
// number passed in.
[[noreturn]] void fail(int n)
{
    throw ScriptError::runtime(n);
}

const V &arg(const Args &a, int i)
{
    // There is no bounds check: callers only read indexes that the table's minimum argument count
    // guarantees, or they test first with has.
    return a.values[size_t(i)];
}

bool has(const Args &a, int i)
{
    // A missing argument and an Empty one both count as omitted, so Mid(s, 2, Empty) behaves like
    // Mid(s, 2).
    return a.size() > i && !(a.values[size_t(i)].isEmpty());
}

V prim(const V &v)
{
    // Every argument that is read as data passes through letValue first. The Is* inspectors,
    // Array, Join and Filter read their first argument as passed instead.
    return ScriptInterpreter::letValue(v);
}

QString str(const V &v)
{
    return prim(v).toString();
}

qint32 lng(const V &v)
{
    return prim(v).toLong();
}

V makeArray(const QStringList &items)
{
    // The value wraps the array before it is filled and is what gets returned. The array is sized
    // by its upper bound, so an empty list gives upper bound -1 and no elements.
    auto *arr = new ScriptArray;
    V v = V::fromArray(arr);
    arr->resize({qint64(items.size()) - 1}, false);
    for (int i = 0; i < items.size(); ++i)
        arr->data()[size_t(i)] = V::fromString(items.at(i));
    return v;
}


V fromDt(const QDateTime &d)
{
    // Used by DateAdd and DateSerial: a result that QDateTime cannot represent, or whose year
    // falls outside 100 to 9999, becomes InvalidProcedureCall rather than an out-of-range date.
    if (!d.isValid() || d.date().year() < 100 || d.date().year() > 9999)
        fail(ScriptErrors::InvalidProcedureCall);
    return V::fromDate(ScriptBridge::dateTimeToOle(d));
}

Qt::CaseSensitivity compareMode(const Args &a, int i)
{
    // A missing compare argument means binary (case-sensitive) comparison; only 0 (binary) and 1
    // (text) are accepted.
    if (!has(a, i))
        return Qt::CaseSensitive;
    const qint32 mode = lng(arg(a, i));
    if (mode != 0 && mode != 1)
        fail(ScriptErrors::InvalidProcedureCall);
    return mode == 1 ? Qt::CaseInsensitive : Qt::CaseSensitive;
}

// ---- conversions
V fnCStr(ScriptInterpreter &, Args &a)
{
    const V v = prim(arg(a, 0));
    // Arrays have no text form, so they are rejected here instead of being passed to toString.
    if (v.isArray())
        fail(ScriptErrors::TypeMismatch);
    return V::fromString(v.toString());
}
// The conversions delegate all range and type checks to ScriptValue's to* methods and only wrap
// the result in the target type.
V fnCInt(ScriptInterpreter &, Args &a) { return V::fromInteger(prim(arg(a, 0)).toInteger()); }
V fnCLng(ScriptInterpreter &, Args &a) { return V::fromLong(prim(arg(a, 0)).toLong()); }
V fnCDbl(ScriptInterpreter &, Args &a) { return V::fromDouble(prim(arg(a, 0)).toDouble()); }
V fnCBool(ScriptInterpreter &, Args &a) { return V::fromBool(prim(arg(a, 0)).toBool()); }
V fnCDate(ScriptInterpreter &, Args &a) { return V::fromDate(prim(arg(a, 0)).toDate()); }
V fnCCur(ScriptInterpreter &, Args &a) { return V::fromCurrencyUnits(prim(arg(a, 0)).toCurrencyUnits()); }

// ---- strings
V fnLen(ScriptInterpreter &, Args &a)
{
    const V v = prim(arg(a, 0));
    // Null passes through unchanged; any other value is measured as text in UTF-16 code units, so
    // Len(123) is 3.
    if (v.isNull())
        return v;
    return V::fromLong(qint32(v.toString().size()));
}

V fnLeft(ScriptInterpreter &, Args &a)
{
    const V v = prim(arg(a, 0));
    // The count is checked before the Null test, so Left(Null, -1) still raises
    // InvalidProcedureCall.
    const qint32 n = lng(arg(a, 1));
    if (n < 0)
        fail(ScriptErrors::InvalidProcedureCall);
    if (v.isNull())
        return v;
    return V::fromString(v.toString().left(n));
}

V fnRight(ScriptInterpreter &, Args &a)
{
    const V v = prim(arg(a, 0));
    const qint32 n = lng(arg(a, 1));
    if (n < 0)
        fail(ScriptErrors::InvalidProcedureCall);
    if (v.isNull())
        return v;
    return V::fromString(v.toString().right(n));
}

V fnMid(ScriptInterpreter &, Args &a)
{
    const V v = prim(arg(a, 0));
    // Start is 1-based. Mid("hello", 2, 3) becomes mid(1, 3), which gives "ell", and a length of
    // -1 takes the rest of the text.
    const qint32 start = lng(arg(a, 1));
    if (start < 1)
        fail(ScriptErrors::InvalidProcedureCall);
    qint32 len = -1;
    if (has(a, 2)) {
        len = lng(arg(a, 2));
        if (len < 0)
            fail(ScriptErrors::InvalidProcedureCall);
    }
    if (v.isNull())
        return v;
    return V::fromString(v.toString().mid(start - 1, len));
}

V fnInStr(ScriptInterpreter &, Args &a)
{
    // InStr([start,] string1, string2[, compare])
    int i = 0;
    qint32 start = 1;
    // With three or more arguments the first one is the start position and the strings move up by
    // one; a compare mode is only read when a fourth argument is present.
    if (a.size() >= 3) {
        start = lng(arg(a, 0));
        if (start < 1)
            fail(ScriptErrors::InvalidProcedureCall);
        i = 1;
    }
    const V s1 = prim(arg(a, i)), s2 = prim(arg(a, i + 1));
    const Qt::CaseSensitivity cs = a.size() >= 4 ? compareMode(a, 3) : Qt::CaseSensitive;
    if (s1.isNull() || s2.isNull())
        return V::null();
    const QString h = s1.toString(), n = s2.toString();
    // A start past the end gives 0 before the empty-needle case, so InStr(5, "abc", "") is 0 while
    // InStr(2, "abc", "") is 2.
    if (start > h.size())
        return V::fromLong(0);
    if (n.isEmpty())
        return V::fromLong(start);
    // indexOf returns -1 when there is no match, so adding 1 turns "not found" into 0.
    // InStr("abcabc", "c") finds index 2 and returns 3.
    return V::fromLong(qint32(h.indexOf(n, start - 1, cs) + 1));
}

V fnInStrRev(ScriptInterpreter &, Args &a)
{
    const V s1 = prim(arg(a, 0)), s2 = prim(arg(a, 1));
    qint32 start = -1;
    if (has(a, 2)) {
        start = lng(arg(a, 2));
        // -1, the default, means "search from the end"; 0 and any other negative number are
        // rejected.
        if (start == 0 || start < -1)
            fail(ScriptErrors::InvalidProcedureCall);
    }
    const Qt::CaseSensitivity cs = compareMode(a, 3);
    if (s1.isNull() || s2.isNull())
        return V::null();
    const QString h = s1.toString(), n = s2.toString();
    if (start == -1)
        start = qint32(h.size());
    if (start > h.size())
        return V::fromLong(0);
    if (n.isEmpty())
        return V::fromLong(start);
    // A match has to end at or before start, so the search begins at start minus the needle's
    // length. For "abcabc", "bc" and start 5, from is 3, lastIndexOf finds index 1, and the result
    // is 2.
    const qsizetype from = start - n.size();
    if (from < 0)
        return V::fromLong(0);
    return V::fromLong(qint32(h.lastIndexOf(n, from, cs) + 1));
}

V fnReplace(ScriptInterpreter &, Args &a)
{
    const V e = prim(arg(a, 0));
    if (e.isNull())
        return e;
    // Find and with are read as text even when they are Null; only a Null expression
    // short-circuits to Null.
    const QString s = e.toString(), find = str(arg(a, 1)), with = str(arg(a, 2));
    qint32 start = 1, count = -1;
    if (has(a, 3)) {
        start = lng(arg(a, 3));
        if (start < 1)
            fail(ScriptErrors::InvalidProcedureCall);
    }
    if (has(a, 4)) {
        count = lng(arg(a, 4));
        // -1 means replace every match; a count of 0 returns the cut text without replacing
        // anything.
        if (count < -1)
            fail(ScriptErrors::InvalidProcedureCall);
    }
    const Qt::CaseSensitivity cs = compareMode(a, 5);
    // the result begins at start
    const QString src = s.mid(start - 1);
    // Replace("abcabc", "a", "x", 3) cuts the text to "cabc" and returns "cxbc", so text before
    // start is dropped from the result.
    if (find.isEmpty() || count == 0)
        return V::fromString(src);
    QString out;
    qsizetype pos = 0;
    qint32 done = 0;
    while (count == -1 || done < count) {
        const qsizetype hit = src.indexOf(find, pos, cs);
        if (hit < 0)
            break;
        out += QStringView(src).mid(pos, hit - pos);
        out += with;
        // The length is checked after each replacement, so a growing result is caught inside the
        // loop instead of only after it is complete.
        V::checkLength(out.size());
        // The search resumes after the match, so replacements never overlap: Replace("aaa", "aa",
        // "b") gives "ba".
        pos = hit + find.size();
        ++done;
    }
    out += QStringView(src).mid(pos);
    return V::fromString(std::move(out));
}

QString trimLeft(const QString &s)
{
    qsizetype i = 0;
    // Only the space character U+0020 is removed; tabs and line breaks stay, unlike
    // QString::trimmed.
    while (i < s.size() && s.at(i) == QLatin1Char(' '))
        ++i;
    return s.mid(i);
}

QString trimRight(const QString &s)
{
    qsizetype i = s.size();
    while (i > 0 && s.at(i - 1) == QLatin1Char(' '))
        --i;
    return s.left(i);
}

V fnTrim(ScriptInterpreter &, Args &a)
{
    const V v = prim(arg(a, 0));
    // Trim, LTrim, RTrim, UCase and LCase pass Null through and convert every other value to text
    // first.
    return v.isNull() ? v : V::fromString(trimLeft(trimRight(v.toString())));
}
V fnLTrim(ScriptInterpreter &, Args &a)
{
    const V v = prim(arg(a, 0));
    return v.isNull() ? v : V::fromString(trimLeft(v.toString()));
}
V fnRTrim(ScriptInterpreter &, Args &a)
{
    const V v = prim(arg(a, 0));
    return v.isNull() ? v : V::fromString(trimRight(v.toString()));
}
V fnUCase(ScriptInterpreter &, Args &a)
{
    const V v = prim(arg(a, 0));
    return v.isNull() ? v : V::fromString(v.toString().toUpper());
}
V fnLCase(ScriptInterpreter &, Args &a)
{
    const V v = prim(arg(a, 0));
    return v.isNull() ? v : V::fromString(v.toString().toLower());
}

V fnSplit(ScriptInterpreter &, Args &a)
{
    const V e = prim(arg(a, 0));
    // Unlike most string functions, Split raises InvalidUseOfNull on Null instead of returning it.
    if (e.isNull())
        fail(ScriptErrors::InvalidUseOfNull);
    const QString s = e.toString();
    const QString delim = has(a, 1) ? str(arg(a, 1)) : QStringLiteral(" ");
    const qint32 limit = has(a, 2) ? lng(arg(a, 2)) : -1;
    if (limit < -1)
        fail(ScriptErrors::InvalidProcedureCall);
    const Qt::CaseSensitivity cs = compareMode(a, 3);
    QStringList parts;
    // An empty text or a limit of 0 gives an empty array with upper bound -1; an empty delimiter
    // gives one element holding the whole text.
    if (s.isEmpty() || limit == 0)
        return makeArray(parts);
    if (delim.isEmpty())
        return makeArray({s});
    qsizetype pos = 0;
    for (;;) {
        // Once limit - 1 parts are collected, the remaining text becomes the last element.
        // Split("a,b,c", ",", 2) gives "a" and "b,c".
        if (limit != -1 && parts.size() == limit - 1) {
            parts.append(s.mid(pos));
            break;
        }
        const qsizetype hit = s.indexOf(delim, pos, cs);
        if (hit < 0) {
            parts.append(s.mid(pos));
            break;
        }
        parts.append(s.mid(pos, hit - pos));
        pos = hit + delim.size();
    }
    return makeArray(parts);
}

V fnJoin(ScriptInterpreter &, Args &a)
{
    const V list = arg(a, 0);
    // A Null list or a Null delimiter raises InvalidUseOfNull before the array checks run.
    if (list.isNull() || (a.size() > 1 && prim(arg(a, 1)).isNull()))
        fail(ScriptErrors::InvalidUseOfNull);
    if (!list.isArray() || list.array()->dimensions() > 1)
        fail(ScriptErrors::TypeMismatch);
    const QString delim = has(a, 1) ? str(arg(a, 1)) : QStringLiteral(" ");
    QString out;
    bool first = true;
    for (const V &item : list.array()->data()) {
        if (!first)
            out += delim;
        first = false;
        const V p = prim(item);
        // Null elements add nothing, but their delimiters are still written: joining "a", Null and
        // "b" with "-" gives "a--b".
        if (!p.isNull())
            out += p.toString();
        V::checkLength(out.size());
    }
    return V::fromString(std::move(out));
}

V fnChr(ScriptInterpreter &, Args &a)
{
    const qint32 c = lng(arg(a, 0));
    // Only 0 to 255 are accepted, and each becomes the UTF-16 code unit of the same value; ChrW
    // covers the wider range.
    if (c < 0 || c > 255)
        fail(ScriptErrors::InvalidProcedureCall);
    return V::fromString(QString(QChar(char16_t(c))));
}

V fnAsc(ScriptInterpreter &, Args &a)
{
    const V v = prim(arg(a, 0));
    if (v.isNull())
        fail(ScriptErrors::InvalidUseOfNull);
    const QString s = v.toString();
    if (s.isEmpty())
        fail(ScriptErrors::InvalidProcedureCall);
    // The first UTF-16 code unit is cast to a 16-bit signed value, so code units above 32767 come
    // back negative.
    return V::fromInteger(qint16(s.at(0).unicode()));
}

V fnString(ScriptInterpreter &, Args &a)
{
    const qint32 n = lng(arg(a, 0));
    if (n < 0)
        fail(ScriptErrors::InvalidProcedureCall);
    // Counts above 2^26 are refused as out of string space before any memory is allocated.
    if (n > (1 << 26))
        fail(ScriptErrors::OutOfStringSpace);
    const V c = prim(arg(a, 1));
    if (c.isNull())
        return c;
    QChar ch;
    // A text argument supplies its first character, and an empty text is an error. A number
    // supplies its low byte, so String(3, 321) uses 321 & 0xFF = 65 and gives "AAA".
    if (c.isString()) {
        if (c.stringRef().isEmpty())
            fail(ScriptErrors::InvalidProcedureCall);
        ch = c.stringRef().at(0);
    } else {
        ch = QChar(char16_t(c.toLong() & 0xFF));
    }
    return V::fromString(QString(n, ch));
}

V fnSpace(ScriptInterpreter &, Args &a)
{
    const qint32 n = lng(arg(a, 0));
    if (n < 0)
        fail(ScriptErrors::InvalidProcedureCall);
    if (n > (1 << 26))
        fail(ScriptErrors::OutOfStringSpace);
    return V::fromString(QString(n, QLatin1Char(' ')));
}

V fnStrComp(ScriptInterpreter &, Args &a)
{
    const V x = prim(arg(a, 0)), y = prim(arg(a, 1));
    const Qt::CaseSensitivity cs = compareMode(a, 2);
    if (x.isNull() || y.isNull())
        return V::null();
    // Any ordering from compare is reduced to -1, 0 or 1 and returned as an Integer.
    const int c = x.toString().compare(y.toString(), cs);
    return V::fromInteger(qint16(c < 0 ? -1 : (c > 0 ? 1 : 0)));
}


// ---- dates
V fnNow(ScriptInterpreter &, Args &)
{
    const QDateTime now = QDateTime::currentDateTime();
    // Milliseconds are dropped, so Now holds whole seconds like the dates that scripts build
    // themselves.
    return V::fromDate(ScriptBridge::dateTimeToOle(QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()))));
}
V fnDate(ScriptInterpreter &, Args &)
{
    return V::fromDate(ScriptBridge::dateTimeToOle(QDateTime(QDate::currentDate(), QTime(0, 0))));
}
V fnTime(ScriptInterpreter &, Args &)
{
    const QTime t = QTime::currentTime();
    // Time is only a fraction of a day with a day part of 0; 06:00:00 gives 21600 / 86400 = 0.25.
    return V::fromDate((t.hour() * 3600 + t.minute() * 60 + t.second()) / 86400.0);
}

template<int Part>
V datePart(ScriptInterpreter &, Args &a)
{
    // Year, Month, Day, Hour, Minute and Second share this template; Part is fixed at compile
    // time, so the switch picks one field per instance.
    const V v = prim(arg(a, 0));
    if (v.isNull())
        return v;
    const QDateTime d = ScriptBridge::oleToDateTime(v.toDate());
    switch (Part) {
    case 0: return V::fromInteger(qint16(d.date().year()));
    case 1: return V::fromInteger(qint16(d.date().month()));
    case 2: return V::fromInteger(qint16(d.date().day()));
    case 3: return V::fromInteger(qint16(d.time().hour()));
    case 4: return V::fromInteger(qint16(d.time().minute()));
    default: return V::fromInteger(qint16(d.time().second()));
    }
}

QString intervalOf(const V &v)
{
    // Interval names are matched in any case; anything outside the ten accepted names raises
    // InvalidProcedureCall.
    const QString s = str(v).toLower();
    static const QStringList valid = {QStringLiteral("yyyy"), QStringLiteral("q"), QStringLiteral("m"),
                                      QStringLiteral("y"), QStringLiteral("d"), QStringLiteral("w"),
                                      QStringLiteral("ww"), QStringLiteral("h"), QStringLiteral("n"),
                                      QStringLiteral("s")};
    if (!valid.contains(s))
        fail(ScriptErrors::InvalidProcedureCall);
    return s;
}

V fnDateAdd(ScriptInterpreter &, Args &a)
{
    const QString iv = intervalOf(arg(a, 0));
    const double n = prim(arg(a, 1)).toDouble();
    const V dv = prim(arg(a, 2));
    if (dv.isNull())
        return dv;
    const double base = dv.toDate();
    // The number is truncated toward zero, so DateAdd("d", 1.9, x) adds one day; magnitudes above
    // 1e7 are refused.
    const qint64 k = qint64(std::trunc(n));
    if (std::fabs(n) > 1e7)
        fail(ScriptErrors::InvalidProcedureCall);
    // Year, quarter and month intervals go through QDate::addMonths, which clamps the day to the
    // end of the target month: one month after 31 January 2021 is 28 February 2021.
    if (iv == QLatin1String("yyyy") || iv == QLatin1String("q") || iv == QLatin1String("m")) {
        const QDateTime d = ScriptBridge::oleToDateTime(base);
        const qint64 months = iv == QLatin1String("yyyy") ? k * 12 : (iv == QLatin1String("q") ? k * 3 : k);
        return fromDt(QDateTime(d.date().addMonths(int(months)), d.time()));
    }
    double days = 0;
    // "y", "d" and "w" all add whole days; hours, minutes and seconds become fractions of a day
    // that are turned back into seconds below.
    if (iv == QLatin1String("y") || iv == QLatin1String("d") || iv == QLatin1String("w"))
        days = double(k);
    else if (iv == QLatin1String("ww"))
        days = double(k) * 7;
    else if (iv == QLatin1String("h"))
        days = double(k) / 24.0;
    else if (iv == QLatin1String("n"))
        days = double(k) / 1440.0;
    else
        days = double(k) / 86400.0;
    // add in whole seconds on the time line, then back to an automation date
    const QDateTime d = ScriptBridge::oleToDateTime(base);
    // The fraction is turned into whole seconds with llround before addSecs, which avoids the
    // drift of adding fractions to the double date.
    return fromDt(d.addSecs(qint64(std::llround(days * 86400.0))));
}

V fnDateDiff(ScriptInterpreter &, Args &a)
{
    const QString iv = intervalOf(arg(a, 0));
    const V v1 = prim(arg(a, 1)), v2 = prim(arg(a, 2));
    if (v1.isNull() || v2.isNull())
        return V::null();
    const QDateTime d1 = ScriptBridge::oleToDateTime(v1.toDate());
    const QDateTime d2 = ScriptBridge::oleToDateTime(v2.toDate());
    auto secs = [](const QDateTime &d) {
        // Seconds are counted from the automation-date origin and milliseconds are dropped, so the
        // h, n and s intervals compare whole seconds.
        return QDate(1899, 12, 30).daysTo(d.date()) * 86400 + d.time().msecsSinceStartOfDay() / 1000;
    };
    qint64 r = 0;
    // Calendar intervals count boundaries crossed rather than elapsed time: from 31 December 2020
    // to 1 January 2021 is one year.
    if (iv == QLatin1String("yyyy"))
        r = d2.date().year() - d1.date().year();
    else if (iv == QLatin1String("q"))
        r = (d2.date().year() * 4 + (d2.date().month() - 1) / 3) - (d1.date().year() * 4 + (d1.date().month() - 1) / 3);
    else if (iv == QLatin1String("m"))
        r = (d2.date().year() * 12 + d2.date().month()) - (d1.date().year() * 12 + d1.date().month());
    else if (iv == QLatin1String("y") || iv == QLatin1String("d"))
        r = d1.date().daysTo(d2.date());
    else if (iv == QLatin1String("w"))
        r = d1.date().daysTo(d2.date()) / 7;
    else if (iv == QLatin1String("ww")) {
        // Sundays crossed
        auto weekStart = [](const QDate &d) { return d.addDays(-(d.dayOfWeek() % 7)); };
        // weekStart moves each date back to its Sunday (Qt numbers Sunday 7, and 7 % 7 is 0), so
        // going from a Saturday to the next day counts one week.
        r = weekStart(d1.date()).daysTo(weekStart(d2.date())) / 7;
    } else {
        // The "w" interval above divides whole days with C++ division, which truncates toward
        // zero; the time units here use floorDiv instead.
        const qint64 unit = iv == QLatin1String("h") ? 3600 : (iv == QLatin1String("n") ? 60 : 1);
        auto floorDiv = [](qint64 x, qint64 y) { return x >= 0 ? x / y : -((-x + y - 1) / y); };
        // Floor division counts crossed boundaries correctly for negative second counts too:
        // 10:59:59 to 11:00:00 with "h" gives 11 - 10 = 1.
        r = floorDiv(secs(d2), unit) - floorDiv(secs(d1), unit);
    }
    return V::fromInt64(r);
}

V fnDateSerial(ScriptInterpreter &, Args &a)
{
    qint32 y = lng(arg(a, 0));
    const qint32 m = lng(arg(a, 1));
    const qint32 d = lng(arg(a, 2));
    // Two-digit years are windowed: 0 to 29 become 2000 to 2029, and 30 to 99 become 1930 to 1999.
    if (y >= 0 && y < 30)
        y += 2000;
    else if (y >= 30 && y < 100)
        y += 1900;
    // The month and day limits keep the addMonths and addDays arguments small enough for int and
    // for a valid QDate before fromDt does the final range check.
    if (std::abs(m) > 120000 || std::abs(d) > 4000000 || y < 0 || y > 9999)
        fail(ScriptErrors::InvalidProcedureCall);
    QDate first(y, 1, 1);
    if (!first.isValid())
        fail(ScriptErrors::InvalidProcedureCall);
    // Months and days may run over or under their range: DateSerial(2020, 13, 1) gives 1 January
    // 2021, and DateSerial(2020, 3, 0) gives 29 February 2020.
    const QDate date = first.addMonths(m - 1).addDays(d - 1);
    return fromDt(QDateTime(date, QTime(0, 0)));
}


V fnFormatDateTime(ScriptInterpreter &, Args &a)
{
    const V v = prim(arg(a, 0));
    // Unlike the date-part functions, Null here is a type mismatch rather than a Null result.
    if (v.isNull())
        fail(ScriptErrors::TypeMismatch);
    const double ole = v.toDate();
    const qint32 fmt = has(a, 1) ? lng(arg(a, 1)) : 0;
    const QDateTime d = ScriptBridge::oleToDateTime(ole);
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    // Format 0 uses the value's own general date text; formats 1 to 4 use fixed US English
    // patterns, so 5 March 2021 in format 2 becomes "3/5/2021". Any other format number raises
    // InvalidProcedureCall.
    switch (fmt) {
    case 0:
        return V::fromString(V::formatDate(ole));
    case 1:
        return V::fromString(en.toString(d.date(), QStringLiteral("dddd, MMMM d, yyyy")));
    case 2:
        return V::fromString(en.toString(d.date(), QStringLiteral("M/d/yyyy")));
    case 3:
        return V::fromString(en.toString(d.time(), QStringLiteral("h:mm:ss AP")));
    case 4:
        return V::fromString(en.toString(d.time(), QStringLiteral("HH:mm")));
    default:
        fail(ScriptErrors::InvalidProcedureCall);
    }
}

// FormatNumber, FormatCurrency and FormatPercent: the number and the four
// options from argument 1 on; prefix/suffix go inside a minus sign or parentheses.
V formatted(Args &a, double scaleBy, const QString &prefix, const QString &suffix, qint32 defaultParens)
{
    const V v = prim(arg(a, 0));
    if (v.isNull())
        fail(ScriptErrors::TypeMismatch);
    const double x = v.toDouble() * scaleBy;
    qint32 digits = has(a, 1) ? lng(arg(a, 1)) : -1;
    // -1 and an omitted digit count both mean two decimals; anything outside 0 to 20 afterwards is
    // an error.
    if (digits == -1)
        digits = 2;
    if (digits < 0 || digits > 20)
        fail(ScriptErrors::InvalidProcedureCall);
    // -2 marks an omitted option. A leading-zero value of 0 is the only one that removes the zero,
    // a group value of 0 is the only one that turns grouping off, and only -1 turns on
    // parentheses.
    const qint32 leading = has(a, 2) ? lng(arg(a, 2)) : -2;
    qint32 parens = has(a, 3) ? lng(arg(a, 3)) : -2;
    if (parens == -2)
        parens = defaultParens;
    const qint32 group = has(a, 4) ? lng(arg(a, 4)) : -2;
    // round half away from zero at the requested digits
    const double scale = std::pow(10.0, digits);
    // Rounding works on the absolute value, and the sign is put back afterwards; -1234.5 with 0
    // digits rounds to 1235.
    double r = std::round(std::fabs(x) * scale) / scale;
    if (!std::isfinite(r))
        fail(ScriptErrors::Overflow);
    QString body = QString::number(r, 'f', digits);
    // A negative number that rounds to zero loses its sign, so -0.001 with two digits shows
    // "0.00".
    const bool negative = x < 0 && r != 0;
    qsizetype point = body.indexOf(QLatin1Char('.'));
    QString intPart = point < 0 ? body : body.left(point);
    const QString frac = point < 0 ? QString() : body.mid(point);
    if (group != 0) {
        // Commas go in from the right every three digits: "1234567" becomes "1234,567" and then
        // "1,234,567".
        for (qsizetype i = intPart.size() - 3; i > 0; i -= 3)
            intPart.insert(i, QLatin1Char(','));
    }
    // With the leading-zero option set to 0, FormatNumber(0.5, 2, 0) gives ".50"; a whole-number
    // result keeps its 0.
    if (leading == 0 && intPart == QLatin1String("0") && !frac.isEmpty())
        intPart.clear();
    body = prefix + intPart + frac + suffix;
    if (negative)
        body = parens == -1 ? QString(QLatin1Char('(') + body + QLatin1Char(')')) : QString(QLatin1Char('-') + body);
    return V::fromString(body);
}

V fnFormatNumber(ScriptInterpreter &, Args &a) { return formatted(a, 1, QString(), QString(), 0); }
// US conventions, as the other formats: $ before the number, negatives in parentheses
V fnFormatCurrency(ScriptInterpreter &, Args &a) { return formatted(a, 1, QStringLiteral("$"), QString(), -1); }
// The percent form scales by 100 first, so FormatPercent(0.256, 1) gives "25.6%".
V fnFormatPercent(ScriptInterpreter &, Args &a) { return formatted(a, 100, QString(), QStringLiteral("%"), 0); }

// ---- more dates
int weekdayOf(const QDate &d, int firstDay)
{
    // 1..7 counted from firstDay (1 = Sunday)
    const int sundayBased = d.dayOfWeek() % 7 + 1; // Sunday 1 .. Saturday 7
    // A Monday has dayOfWeek 1, so sundayBased is 2; with Monday as the first day, (2 - 2 + 7) % 7
    // + 1 gives 1.
    return (sundayBased - firstDay + 7) % 7 + 1;
}

int firstDayArg(const Args &a, int i)
{
    // Missing means Sunday. 0 is also accepted and mapped to Sunday, and values outside 0 to 7 are
    // refused.
    const qint32 fd = has(a, i) ? lng(arg(a, i)) : 1;
    if (fd < 0 || fd > 7)
        fail(ScriptErrors::InvalidProcedureCall);
    return fd == 0 ? 1 : fd; // the system's first day: Sunday
}

QDate dateArg(const V &v)
{
    return ScriptBridge::oleToDateTime(prim(v).toDate()).date();
}

V fnWeekday(ScriptInterpreter &, Args &a)
{
    const V v = prim(arg(a, 0));
    const int fd = firstDayArg(a, 1);
    if (v.isNull())
        return v;
    return V::fromInteger(qint16(weekdayOf(dateArg(v), fd)));
}

QString dayName(int sundayBased, bool abbreviate)
{
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    // Converts from Sunday = 1 numbering to Qt's, where Monday is 1 and Sunday is 7.
    const int qtDay = sundayBased == 1 ? 7 : sundayBased - 1;
    return en.dayName(qtDay, abbreviate ? QLocale::ShortFormat : QLocale::LongFormat);
}

V fnWeekdayName(ScriptInterpreter &, Args &a)
{
    const qint32 day = lng(arg(a, 0));
    const bool abbreviate = has(a, 1) && prim(arg(a, 1)).toBool();
    const int fd = firstDayArg(a, 2);
    if (day < 1 || day > 7)
        fail(ScriptErrors::InvalidProcedureCall);
    // The day number counts from the first day: WeekdayName(1, False, 2) computes (0 + 1) % 7 + 1
    // = 2 and names Monday.
    return V::fromString(dayName((day - 1 + fd - 1) % 7 + 1, abbreviate));
}

V fnMonthName(ScriptInterpreter &, Args &a)
{
    const qint32 month = lng(arg(a, 0));
    const bool abbreviate = has(a, 1) && prim(arg(a, 1)).toBool();
    if (month < 1 || month > 12)
        fail(ScriptErrors::InvalidProcedureCall);
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    return V::fromString(en.monthName(month, abbreviate ? QLocale::ShortFormat : QLocale::LongFormat));
}

// The first day of week 1 of a year.
QDate firstWeekStart(int year, int firstDay, int firstWeek)
{
    const QDate jan1(year, 1, 1);
    const int w1 = weekdayOf(jan1, firstDay);
    switch (firstWeek) {
    case 2: // the first week with at least four days in the year
        // w1 is the weekday of 1 January within the week. With Sunday first and 1 January a
        // Thursday, w1 is 5 and only 8 - 5 = 3 days fall in the year, so week 1 starts on Sunday 4
        // January.
        return 8 - w1 >= 4 ? jan1.addDays(1 - w1) : jan1.addDays(8 - w1);
    case 3: // the first full week
        return w1 == 1 ? jan1 : jan1.addDays(8 - w1);
    default: // the week of 1 January
        // In the default rule week 1 may begin in the previous December.
        return jan1.addDays(1 - w1);
    }
}

int weekOfYear(const QDate &d, int firstDay, int firstWeek)
{
    QDate start = firstWeekStart(d.year(), firstDay, firstWeek);
    // Dates before this year's week 1 belong to the last week of the previous year, so the count
    // starts from that year's start instead.
    if (d < start)
        start = firstWeekStart(d.year() - 1, firstDay, firstWeek);
    return int(start.daysTo(d) / 7) + 1;
}

V fnDatePart(ScriptInterpreter &, Args &a)
{
    const QString interval = str(arg(a, 0)).toLower();
    const V v = prim(arg(a, 1));
    const int fd = firstDayArg(a, 2);
    // Missing means 1 (the week of 1 January); 0 is accepted and also treated as 1 below.
    const qint32 fw = has(a, 3) ? lng(arg(a, 3)) : 1;
    if (fw < 0 || fw > 3)
        fail(ScriptErrors::InvalidProcedureCall);
    static const QStringList valid = {QStringLiteral("yyyy"), QStringLiteral("q"), QStringLiteral("m"),
                                      QStringLiteral("y"), QStringLiteral("d"), QStringLiteral("w"),
                                      QStringLiteral("ww"), QStringLiteral("h"), QStringLiteral("n"),
                                      QStringLiteral("s")};
    // The interval is checked after the other arguments are read, and before the Null test, so a
    // bad interval fails even with a Null date.
    if (!valid.contains(interval))
        fail(ScriptErrors::InvalidProcedureCall);
    if (v.isNull())
        return v;
    const QDateTime dt = ScriptBridge::oleToDateTime(v.toDate());
    const QDate d = dt.date();
    int r = 0;
    // Unlike DateDiff, each interval here reads one field of the single date; "w" and "ww" are the
    // only ones that use the first-day and first-week settings.
    if (interval == QLatin1String("yyyy"))
        r = d.year();
    else if (interval == QLatin1String("q"))
        r = (d.month() - 1) / 3 + 1;
    else if (interval == QLatin1String("m"))
        r = d.month();
    else if (interval == QLatin1String("y"))
        r = d.dayOfYear();
    else if (interval == QLatin1String("d"))
        r = d.day();
    else if (interval == QLatin1String("w"))
        r = weekdayOf(d, fd);
    else if (interval == QLatin1String("ww"))
        r = weekOfYear(d, fd, fw == 0 ? 1 : fw);
    else if (interval == QLatin1String("h"))
        r = dt.time().hour();
    else if (interval == QLatin1String("n"))
        r = dt.time().minute();
    else
        r = dt.time().second();
    return V::fromInteger(qint16(r));
}

V fnDateValue(ScriptInterpreter &, Args &a)
{
    const V v = prim(arg(a, 0));
    if (v.isNull())
        return v;
    const double d = v.toDate();
    // For negative dates the fraction is the time of day, so the day is kept by rounding toward
    // zero: -1.25 gives -1.
    return V::fromDate(d < 0 ? std::ceil(d) : std::floor(d));
}

V fnTimeValue(ScriptInterpreter &, Args &a)
{
    const V v = prim(arg(a, 0));
    if (v.isNull())
        return v;
    const double d = v.toDate();
    // The time is the magnitude of the fraction, so a negative date such as -1.25 also gives 0.25.
    return V::fromDate(std::fabs(d - std::trunc(d)));
}

V fnTimeSerial(ScriptInterpreter &, Args &a)
{
    // Each part is read as a Long, so parts may overflow their usual ranges: TimeSerial(0, 90, 0)
    // gives 1.5 hours.
    const double seconds = double(lng(arg(a, 0))) * 3600 + double(lng(arg(a, 1))) * 60 + double(lng(arg(a, 2)));
    const double days = seconds / 86400.0;
    double ole = days;
    if (days < 0) {
        // before 30 December 1899 the day counts down and the time of day stays a positive fraction
        const double whole = std::floor(days);
        const double frac = days - whole;
        // TimeSerial(-6, 0, 0) gives days = -0.25, whole = -1 and frac = 0.75, so ole = -1.75,
        // which reads as day -1 at 18:00.
        ole = whole - frac;
    }
    // The negated comparison also refuses NaN along with results outside the accepted date range.
    if (!(ole > -657435.0 && ole < 2958466.0))
        fail(ScriptErrors::Overflow);
    return V::fromDate(ole);
}

V fnTimer(ScriptInterpreter &, Args &)
{
    const QTime t = QTime::currentTime();
    // Whole milliseconds are cut to hundredths before scaling: 12:00:00.567 gives 43200567 / 10 =
    // 4320056, and then 43200.56 seconds.
    return V::fromSingle(float(t.msecsSinceStartOfDay() / 10) / 100.0f);
}

// ---- numbers
V radix(Args &a, int base)
{
    const V v = prim(arg(a, 0));
    if (v.isNull())
        return v;
    const qint32 n = v.toLong();
    quint32 u = quint32(n);
    // A negative Integer, Byte, Boolean or Empty shows only its 16 bits, so Hex(-1) as an Integer
    // is "FFFF" while as a Long it is "FFFFFFFF". Hex(255) gives "FF".
    if (n < 0 && n >= -32768 && (v.type() == V::Integer || v.type() == V::Byte || v.type() == V::Boolean
                                 || v.type() == V::Empty))
        u &= 0xFFFFu; // an Integer shows its 16 bits
    return V::fromString(QString::number(u, base).toUpper());
}
V fnHex(ScriptInterpreter &, Args &a) { return radix(a, 16); }
V fnOct(ScriptInterpreter &, Args &a) { return radix(a, 8); }

V fnSgn(ScriptInterpreter &, Args &a)
{
    const double d = prim(arg(a, 0)).toDouble();
    return V::fromInteger(qint16(d > 0 ? 1 : (d < 0 ? -1 : 0)));
}

template<double (*F)(double)>
V mathFn(ScriptInterpreter &, Args &a)
{
    const V v = prim(arg(a, 0));
    if (v.isNull())
        fail(ScriptErrors::InvalidUseOfNull);
    const double r = F(v.toDouble());
    if (!std::isfinite(r))
        fail(ScriptErrors::Overflow);
    return V::fromDouble(r);
}
double expFn(double d) { return std::exp(d); }
double sinFn(double d) { return std::sin(d); }
double cosFn(double d) { return std::cos(d); }
double tanFn(double d) { return std::tan(d); }
double atnFn(double d) { return std::atan(d); }

V fnLog(ScriptInterpreter &, Args &a)
{
    const V v = prim(arg(a, 0));
    if (v.isNull())
        fail(ScriptErrors::InvalidUseOfNull);
    const double d = v.toDouble();
    // The negated test also refuses NaN along with zero and negative numbers.
    if (!(d > 0))
        fail(ScriptErrors::InvalidProcedureCall);
    return V::fromDouble(std::log(d));
}

V fnCByte(ScriptInterpreter &, Args &a)
{
    const V v = prim(arg(a, 0));
    // Integral values are taken as they are; others use banker's rounding, so CByte(2.5) gives 2
    // and CByte(3.5) gives 4.
    const double r = v.isIntegral() ? double(v.toLong()) : V::roundBankers(v.toDouble());
    // Written as a negated range so that NaN also raises Overflow.
    if (!(r >= 0 && r <= 255))
        fail(ScriptErrors::Overflow);
    return V::fromByte(quint8(r));
}

V fnCSng(ScriptInterpreter &, Args &a)
{
    const double d = prim(arg(a, 0)).toDouble();
    // Magnitudes above the largest finite float raise Overflow instead of becoming infinity.
    if (std::fabs(d) > 3.402823466e38)
        fail(ScriptErrors::Overflow);
    return V::fromSingle(float(d));
}

V fnRGB(ScriptInterpreter &, Args &a)
{
    qint32 c[3];
    for (int i = 0; i < 3; ++i) {
        c[i] = lng(arg(a, i));
        if (c[i] < 0)
            fail(ScriptErrors::InvalidProcedureCall);
        // Negative parts fail, but parts above 255 are clamped rather than refused.
        if (c[i] > 255)
            c[i] = 255;
    }
    // Red goes in the low byte: RGB(255, 0, 0) is 255, and RGB(0, 0, 300) clamps blue and gives
    // 255 * 65536 = 16711680.
    return V::fromLong(c[0] + c[1] * 256 + c[2] * 65536);
}

// ---- more text
V fnStrReverse(ScriptInterpreter &, Args &a)
{
    const V v = prim(arg(a, 0));
    // Null raises an error here, whereas Len and Trim pass Null through.
    if (v.isNull())
        fail(ScriptErrors::InvalidUseOfNull);
    QString s = v.toString();
    std::reverse(s.begin(), s.end());
    return V::fromString(std::move(s));
}

V fnFilter(ScriptInterpreter &, Args &a)
{
    const V list = arg(a, 0);
    if (list.isNull())
        fail(ScriptErrors::InvalidUseOfNull);
    if (!list.isArray() || list.array()->dimensions() != 1)
        fail(ScriptErrors::TypeMismatch);
    const V what = prim(arg(a, 1));
    if (what.isNull())
        fail(ScriptErrors::InvalidUseOfNull);
    const QString value = what.toString();
    // Without the include argument matching elements are kept; with False only non-matching ones
    // are. Filter on "ab" and "cd" with "a" keeps "ab", and with False it keeps "cd".
    const bool include = !has(a, 2) || prim(arg(a, 2)).toBool();
    const Qt::CaseSensitivity cs = compareMode(a, 3);
    QStringList hits;
    for (const V &item : list.array()->data()) {
        const V p = prim(item);
        // A Null element stops the whole call with InvalidUseOfNull rather than being skipped.
        if (p.isNull())
            fail(ScriptErrors::InvalidUseOfNull);
        const QString s = p.toString();
        if (s.contains(value, cs) == include)
            hits.append(s);
    }
    return makeArray(hits);
}

V fnAscW(ScriptInterpreter &, Args &a)
{
    const V v = prim(arg(a, 0));
    if (v.isNull())
        fail(ScriptErrors::InvalidUseOfNull);
    const QString s = v.toString();
    if (s.isEmpty())
        fail(ScriptErrors::InvalidProcedureCall);
    return V::fromInteger(qint16(s.at(0).unicode()));
}

V fnChrW(ScriptInterpreter &, Args &a)
{
    const qint32 c = lng(arg(a, 0));
    // Negative values from -32768 to -1 wrap to the upper half of the UTF-16 range, so ChrW(-1)
    // gives U+FFFF.
    if (c < -32768 || c > 65535)
        fail(ScriptErrors::InvalidProcedureCall);
    return V::fromString(QString(QChar(char16_t(c < 0 ? c + 65536 : c))));
}

// The byte functions see a text as its UTF-16 (little-endian) bytes; a result
// with an odd number of bytes is completed with a zero byte.
QByteArray bytesOf(const V &v)
{
    const QString s = v.toString();
    QByteArray b;
    b.reserve(s.size() * 2);
    for (QChar c : s) {
        // The low byte goes first, so "A" gives the bytes 41 00.
        b.append(char(c.unicode() & 0xFF));
        b.append(char(c.unicode() >> 8));
    }
    return b;
}

V fromBytes(QByteArray b)
{
    // The padding byte makes LeftB("AB", 1) turn the single byte 41 into 41 00 and give back "A".
    if (b.size() % 2)
        b.append('\0');
    QString s;
    s.reserve(b.size() / 2);
    for (qsizetype i = 0; i < b.size(); i += 2)
        s.append(QChar(char16_t(quint8(b.at(i)) | (quint8(b.at(i + 1)) << 8))));
    return V::fromString(std::move(s));
}

V fnLenB(ScriptInterpreter &, Args &a)
{
    const V v = prim(arg(a, 0));
    if (v.isNull())
        return v;
    // Each UTF-16 code unit counts as two bytes, so LenB("ab") is 4.
    return V::fromLong(qint32(v.toString().size() * 2));
}

V fnAscB(ScriptInterpreter &, Args &a)
{
    const V v = prim(arg(a, 0));
    if (v.isNull())
        fail(ScriptErrors::InvalidUseOfNull);
    const QByteArray b = bytesOf(v);
    if (b.isEmpty())
        fail(ScriptErrors::InvalidProcedureCall);
    // Gives only the low byte of the first character, read unsigned, so the result is 0 to 255.
    return V::fromInteger(qint16(quint8(b.at(0))));
}

V fnChrB(ScriptInterpreter &, Args &a)
{
    const qint32 c = lng(arg(a, 0));
    if (c < 0 || c > 255)
        fail(ScriptErrors::InvalidProcedureCall);
    return fromBytes(QByteArray(1, char(c)));
}

V fnLeftB(ScriptInterpreter &, Args &a)
{
    const V v = prim(arg(a, 0));
    const qint32 n = lng(arg(a, 1));
    if (n < 0)
        fail(ScriptErrors::InvalidProcedureCall);
    if (v.isNull())
        return v;
    // LeftB, RightB and MidB cut the byte form and rebuild the text, so an odd cut keeps half a
    // character padded with zero.
    return fromBytes(bytesOf(v).left(n));
}

V fnRightB(ScriptInterpreter &, Args &a)
{
    const V v = prim(arg(a, 0));
    const qint32 n = lng(arg(a, 1));
    if (n < 0)
        fail(ScriptErrors::InvalidProcedureCall);
    if (v.isNull())
        return v;
    return fromBytes(bytesOf(v).right(n));
}

V fnMidB(ScriptInterpreter &, Args &a)
{
    const V v = prim(arg(a, 0));
    const qint32 start = lng(arg(a, 1));
    if (start < 1)
        fail(ScriptErrors::InvalidProcedureCall);
    qint32 len = -1;
    if (has(a, 2)) {
        len = lng(arg(a, 2));
        if (len < 0)
            fail(ScriptErrors::InvalidProcedureCall);
    }
    if (v.isNull())
        return v;
    // Start is a 1-based byte position: MidB("AB", 3, 2) takes bytes 42 00 and gives "B".
    return fromBytes(bytesOf(v).mid(start - 1, len));
}

V fnInStrB(ScriptInterpreter &, Args &a)
{
    int i = 0;
    qint32 start = 1;
    // The optional start follows the same rule as InStr, but counts bytes rather than characters.
    if (a.size() >= 3) {
        start = lng(arg(a, 0));
        if (start < 1)
            fail(ScriptErrors::InvalidProcedureCall);
        i = 1;
    }
    const V s1 = prim(arg(a, i)), s2 = prim(arg(a, i + 1));
    if (s1.isNull() || s2.isNull())
        return V::null();
    const QByteArray hay = bytesOf(s1), needle = bytesOf(s2);
    if (start > hay.size())
        return V::fromLong(0);
    if (needle.isEmpty())
        return V::fromLong(start);
    // Positions are 1-based bytes: in "AB" (41 00 42 00) the needle "B" (42 00) is found at index
    // 2, so the result is 3.
    return V::fromLong(qint32(hay.indexOf(needle, start - 1) + 1));
}

V fnEscape(ScriptInterpreter &, Args &a)
{
    const V v = prim(arg(a, 0));
    if (v.isNull())
        return v;
    static const QString plain = QStringLiteral("@*_+-./");
    QString out;
    for (QChar c : v.toString()) {
        const char16_t u = c.unicode();
        // ASCII letters and digits and the seven listed marks stay as they are; other code units
        // below 256 become %XX and the rest become %uXXXX, so a space becomes %20.
        if ((u < 128 && (std::isalnum(int(u)) != 0)) || plain.contains(c))
            out += c;
        else if (u < 256)
            out += QLatin1Char('%') + QString::number(u, 16).toUpper().rightJustified(2, QLatin1Char('0'));
        else
            out += QStringLiteral("%u") + QString::number(u, 16).toUpper().rightJustified(4, QLatin1Char('0'));
    }
    // The length is checked once at the end, since each input code unit adds at most six output
    // characters.
    V::checkLength(out.size());
    return V::fromString(std::move(out));
}

V fnUnescape(ScriptInterpreter &, Args &a)
{
    const V v = prim(arg(a, 0));
    if (v.isNull())
        return v;
    const QString s = v.toString();
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s.at(i) == QLatin1Char('%')) {
            bool ok = false;
            // A %u sequence needs four hex digits after the u; if they do not parse, the two-digit
            // form is tried next.
            if (i + 5 < s.size() + 0 && s.at(i + 1).toLower() == QLatin1Char('u')) {
                const ushort u = s.mid(i + 2, 4).toUShort(&ok, 16);
                if (ok && s.mid(i + 2, 4).size() == 4) {
                    out += QChar(char16_t(u));
                    i += 5;
                    continue;
                }
            }
            // A % that starts no valid sequence is copied as it is, and the characters after it
            // are read normally.
            if (i + 2 < s.size()) {
                const ushort u = s.mid(i + 1, 2).toUShort(&ok, 16);
                if (ok) {
                    out += QChar(char16_t(u));
                    i += 2;
                    continue;
                }
            }
        }
        out += s.at(i);
    }
    return V::fromString(std::move(out));
}

// ---- the engine itself
V fnGetRef(ScriptInterpreter &in, Args &a)
{
    // The name is looked up among the script's procedures; an unknown name raises
    // InvalidProcedureCall.
    ScriptProc *proc = in.findProc(str(arg(a, 0)));
    if (!proc)
        fail(ScriptErrors::InvalidProcedureCall);
    // The reference keeps a pointer to the interpreter and the procedure so that calling the
    // object later runs that procedure.
    return V::fromObject(new ScriptProcRef(&in, proc));
}
// The engine name and version numbers are fixed values that do not depend on the host.
V fnScriptEngine(ScriptInterpreter &, Args &) { return V::fromString(QStringLiteral("VBScript")); }
V fnScriptEngineMajor(ScriptInterpreter &, Args &) { return V::fromLong(5); }
V fnScriptEngineMinor(ScriptInterpreter &, Args &) { return V::fromLong(8); }
V fnScriptEngineBuild(ScriptInterpreter &, Args &) { return V::fromLong(16384); }

V fnGetLocale(ScriptInterpreter &in, Args &) { return V::fromLong(in.locale); }

V fnSetLocale(ScriptInterpreter &in, Args &a)
{
    const qint32 previous = in.locale;
    if (!has(a, 0)) {
        // With no argument the locale goes back to 1033 and the previous value is returned.
        in.locale = 1033;
        return V::fromLong(previous);
    }
    const V v = prim(arg(a, 0));
    qint32 lcid = 0;
    if (v.isString()) {
        // a locale name: only English (United States) is known, as the engine formats that way
        const QString name = v.stringRef().trimmed().toLower();
        // Names are matched after trimming and lowering case, so " EN-US " is accepted; any other
        // name raises InvalidProcedureCall.
        if (name != QLatin1String("en-us") && name != QLatin1String("en_us"))
            fail(ScriptErrors::InvalidProcedureCall);
        lcid = 1033;
    } else {
        lcid = v.toLong();
        // The four accepted numbers all end up stored as 1033.
        if (lcid != 0 && lcid != 1033 && lcid != 1024 && lcid != 2048)
            fail(ScriptErrors::InvalidProcedureCall);
        lcid = 1033;
    }
    in.locale = lcid;
    return V::fromLong(previous);
}

// ---- inspection
V fnIsEmpty(ScriptInterpreter &, Args &a) { return V::fromBool(arg(a, 0).isEmpty()); }
V fnIsNull(ScriptInterpreter &, Args &a) { return V::fromBool(arg(a, 0).isNull()); }
V fnIsObject(ScriptInterpreter &, Args &a) { return V::fromBool(arg(a, 0).isObject()); }
V fnIsArray(ScriptInterpreter &, Args &a) { return V::fromBool(arg(a, 0).isArray()); }
V fnIsNumeric(ScriptInterpreter &, Args &a)
{
    const V &v = arg(a, 0);
    if (v.isNumeric())
        return V::fromBool(true);
    if (v.isString()) {
        double d = 0;
        // A text counts as numeric when parseNumber accepts it; the parsed number itself is
        // discarded.
        return V::fromBool(V::parseNumber(v.stringRef(), &d));
    }
    return V::fromBool(false);
}
V fnIsDate(ScriptInterpreter &, Args &a)
{
    const V &v = arg(a, 0);
    if (v.type() == V::Date)
        return V::fromBool(true);
    if (v.isString()) {
        double d = 0;
        // A text counts as a date when parseDate accepts it; other non-Date types give False.
        return V::fromBool(V::parseDate(v.stringRef(), &d));
    }
    return V::fromBool(false);
}
V fnTypeName(ScriptInterpreter &, Args &a) { return V::fromString(arg(a, 0).typeName()); }
V fnVarType(ScriptInterpreter &, Args &a) { return V::fromInteger(qint16(arg(a, 0).varType())); }

// ---- arrays
V fnArray(ScriptInterpreter &, Args &a)
{
    auto *arr = new ScriptArray;
    V v = V::fromArray(arr);
    // The arguments are copied as passed, without letValue, and the upper bound is count - 1, so
    // Array() gives an empty array with upper bound -1.
    arr->resize({qint64(a.size()) - 1}, false);
    for (int i = 0; i < a.size(); ++i)
        arr->data()[size_t(i)] = a.values[size_t(i)];
    return v;
}

V bound(Args &a, bool upper)
{
    const V &v = arg(a, 0);
    // Nothing is tested before the array check so that it raises ObjectVariableNotSet instead of
    // TypeMismatch.
    if (v.isNothing())
        fail(ScriptErrors::ObjectVariableNotSet);
    if (!v.isArray())
        fail(ScriptErrors::TypeMismatch);
    const qint32 dim = has(a, 1) ? lng(arg(a, 1)) : 1;
    ScriptArray *arr = v.array();
    // Dimensions are numbered from 1 here but passed 0-based to upperBound; the lower bound is
    // always reported as 0.
    if (dim < 1 || dim > arr->dimensions())
        fail(ScriptErrors::SubscriptOutOfRange);
    return V::fromLong(upper ? qint32(arr->upperBound(dim - 1)) : 0);
}
V fnUBound(ScriptInterpreter &, Args &a) { return bound(a, true); }
V fnLBound(ScriptInterpreter &, Args &a) { return bound(a, false); }

// ---- math
V fnAbs(ScriptInterpreter &, Args &a)
{
    const V v = prim(arg(a, 0));
    switch (v.type()) {
    case V::Null:
        return v;
    case V::Empty:
        return V::fromInteger(0);
    case V::Integer:
    case V::Boolean:
    case V::Byte: {
        const qint32 x = v.toLong();
        // An Integer of -32768 has no positive 16-bit counterpart, so its absolute value comes
        // back as a Long.
        return x == -32768 ? V::fromLong(32768) : V::fromInteger(qint16(std::abs(x)));
    }
    case V::Long:
        // Long values widen to 64 bits before llabs, so the magnitude of the smallest Long is
        // computed without overflow.
        return V::fromInt64(std::llabs(qint64(v.intValue())));
    case V::Currency:
        return V::fromCurrencyUnits(std::llabs(v.currencyUnits()));
    default:
        return V::fromDouble(std::fabs(v.toDouble()));
    }
}

V roundLike(const V &v, double (*fn)(double))
{
    // Int and Fix leave integral types as they are, turn Boolean into an Integer of -1 or 0, and
    // keep a Date a Date.
    switch (v.type()) {
    case V::Null:
    case V::Integer:
    case V::Long:
    case V::Byte:
        return v;
    case V::Empty:
        return V::fromInteger(0);
    case V::Boolean:
        return V::fromInteger(v.boolValue() ? -1 : 0);
    case V::Currency:
        // Currency is held in units of 1/10000: Int on -1.5 takes -15000 units, floors -1.5 to -2,
        // and gives -20000 units.
        return V::fromCurrencyUnits(qint64(fn(double(v.currencyUnits()) / 10000.0) * 10000));
    case V::Date:
        return V::fromDate(fn(v.doubleValue()));
    default:
        return V::fromDouble(fn(v.toDouble()));
    }
}
double floorFn(double d) { return std::floor(d); }
double truncFn(double d) { return std::trunc(d); }
V fnInt(ScriptInterpreter &, Args &a) { return roundLike(prim(arg(a, 0)), floorFn); }
V fnFix(ScriptInterpreter &, Args &a) { return roundLike(prim(arg(a, 0)), truncFn); }

V fnRound(ScriptInterpreter &, Args &a)
{
    const V v = prim(arg(a, 0));
    if (v.isNull())
        return v;
    const qint32 digits = has(a, 1) ? lng(arg(a, 1)) : 0;
    // Digits must be 0 to 22; the check runs before the type shortcut, so Round(5, 30) still
    // fails.
    if (digits < 0 || digits > 22)
        fail(ScriptErrors::InvalidProcedureCall);
    if (v.type() == V::Integer || v.type() == V::Long || v.type() == V::Byte || v.type() == V::Boolean)
        return v;
    if (v.type() == V::Empty)
        return V::fromInteger(0);
    const double x = v.toDouble();
    double r;
    if (digits == 0) {
        // With no decimals the value is rounded half to even through roundBankers: 2.5 gives 2.
        r = V::roundBankers(x);
    } else {
        const double scale = std::pow(10.0, digits);
        const double scaled = x * scale;
        // the scaled value, corrected for binary representation before rounding half to even
        const double nearest = std::round(scaled);
        double rounded;
        // A scaled value that lies within a relative 1e-9 of a half is treated as an exact half.
        // 2.675 scaled by 100 is 267.49999999999997, which counts as 267.5, rounds to 268 and
        // gives 2.68; 0.125 gives 12.5, which rounds to 12 and gives 0.12.
        if (std::fabs(std::fabs(scaled - std::trunc(scaled)) - 0.5) < 1e-9 * std::max(1.0, std::fabs(scaled)))
            rounded = V::roundBankers(std::trunc(scaled) + (scaled < 0 ? -0.5 : 0.5));
        else
            rounded = nearest;
        r = rounded / scale;
    }
    if (v.type() == V::Currency)
        return V::fromCurrencyUnits(qint64(r * 10000));
    return V::fromDouble(r);
}

V fnSqr(ScriptInterpreter &, Args &a)
{
    const V v = prim(arg(a, 0));
    // Null passes through, unlike Log, which raises InvalidUseOfNull; negative numbers raise
    // InvalidProcedureCall.
    if (v.isNull())
        return v;
    const double x = v.toDouble();
    if (x < 0)
        fail(ScriptErrors::InvalidProcedureCall);
    return V::fromDouble(std::sqrt(x));
}


// The language's generator: a 24-bit linear congruential sequence.
double nextRnd(ScriptInterpreter &in)
{
    in.rndSeed = (in.rndSeed * 0x43FD43FDu + 0xC39EC3u) & 0xFFFFFFu;
    // The state never leaves 24 bits, so dividing by 2^24 gives a value from 0 up to but not
    // including 1.
    return double(in.rndSeed) / 16777216.0;
}

void seedFrom(ScriptInterpreter &in, double n)
{
    const float f = float(n);
    quint32 bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    // The float's bit pattern is folded with its top byte and cut to 24 bits, so the same negative
    // argument always sets the same seed.
    in.rndSeed = (bits + (bits >> 24)) & 0xFFFFFFu;
}

// Rnd gives a Single; Rnd(0) repeats the number the seed stands for (the last
// one given, or the first seed's before any).
V fnRnd(ScriptInterpreter &in, Args &a)
{
    if (a.size() > 0) {
        const double n = prim(arg(a, 0)).toDouble();
        if (n < 0) {
            // A negative argument reseeds and then advances once, so Rnd(-1) returns the same
            // number on every call.
            seedFrom(in, n);
            return V::fromSingle(float(nextRnd(in)));
        }
        if (n == 0)
            return V::fromSingle(float(double(in.rndSeed) / 16777216.0));
    }
    return V::fromSingle(float(nextRnd(in)));
}

V fnRandomize(ScriptInterpreter &in, Args &a)
{
    // Without an argument the seed comes from the seconds since midnight, with the milliseconds as
    // the fraction.
    const double n = a.size() > 0 ? prim(arg(a, 0)).toDouble()
                                  : double(QTime::currentTime().msecsSinceStartOfDay()) / 1000.0;
    // mix the value into the middle bytes of the seed
    const float f = float(n);
    quint32 bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    // The low byte of the seed is kept, and bits 8 to 23 are replaced by a mix of the float's
    // bits; the final mask keeps the seed at 24 bits.
    in.rndSeed = (in.rndSeed & 0xFF0000FFu) | (((bits >> 8) ^ (bits & 0xFFFF)) & 0xFFFF) << 8;
    in.rndSeed &= 0xFFFFFFu;
    return V();
}

// ---- user interface
V fnMsgBox(ScriptInterpreter &in, Args &a)
{
    const V p = prim(arg(a, 0));
    // Only the first three arguments are read, and a Null prompt shows as empty text.
    const QString prompt = p.isNull() ? QString() : p.toString();
    const qint32 flags = has(a, 1) ? lng(arg(a, 1)) : 0;
    QString title = has(a, 2) ? str(arg(a, 2)) : QString();
    if (title.isEmpty() && in.host())
        title = in.host()->messageTitle();
    MessageService::Icon icon = MessageService::NoIcon;
    // Bits 0x70 pick the icon, and values other than the four listed show none.
    switch (flags & 0x70) {
    case 16: icon = MessageService::Stop; break;
    case 32: icon = MessageService::Question; break;
    case 48: icon = MessageService::Exclamation; break;
    case 64: icon = MessageService::Information; break;
    default: break;
    }
    const int set = flags & 0x7;
    // Button sets 3 and 4 are both shown as Yes and No, and every other set as a single OK; the
    // return value of MessageService::show comes back as an Integer.
    const MessageService::Buttons buttons = (set == 3 || set == 4) ? MessageService::YesNo : MessageService::Ok;
    return V::fromInteger(qint16(MessageService::show(title, prompt, icon, buttons)));
}

ScriptBuiltins::InputBoxHandler &inputHandler()
{
    // A function-local static, so the handler exists before any setter runs; while it is empty,
    // InputBox falls back to QInputDialog.
    static ScriptBuiltins::InputBoxHandler handler;
    return handler;
}

V fnInputBox(ScriptInterpreter &in, Args &a)
{
    const QString prompt = str(arg(a, 0));
    QString title = has(a, 1) ? str(arg(a, 1)) : QString();
    if (title.isEmpty() && in.host())
        title = in.host()->messageTitle();
    const QString def = has(a, 2) ? str(arg(a, 2)) : QString();
    bool ok = false;
    QString answer;
    if (inputHandler())
        answer = inputHandler()(prompt, title, def, &ok);
    else
        answer = QInputDialog::getText(nullptr, title, prompt, QLineEdit::Normal, def, &ok);
    // A cancelled dialog (ok false) gives empty text, whatever the handler returned.
    return V::fromString(ok ? answer : QString());
}

// ---- code and objects
// The code that Execute and ExecuteGlobal run must be text.
QString codeText(const V &v)
{
    const V text = prim(v);
    // The check runs after letValue, so Empty, Null and numbers all raise TypeMismatch here.
    if (!text.isString())
        fail(ScriptErrors::TypeMismatch);
    return text.stringRef();
}
V fnExecute(ScriptInterpreter &in, Args &a)
{
    // Execute and ExecuteGlobal differ only in the flag passed to the interpreter's execute, and
    // both return Empty.
    in.execute(codeText(arg(a, 0)), false);
    return V();
}
V fnExecuteGlobal(ScriptInterpreter &in, Args &a)
{
    in.execute(codeText(arg(a, 0)), true);
    return V();
}
V fnEval(ScriptInterpreter &in, Args &a)
{
    const V code = prim(arg(a, 0));
    // Null and Empty are returned unchanged; any other value, numbers included, is evaluated as
    // text.
    if (code.isNull() || code.isEmpty())
        return code; // nothing to evaluate
    return in.evaluate(code.toString());
}

ScriptBuiltins::ObjectFactory &objectFactory()
{
    static ScriptBuiltins::ObjectFactory factory;
    return factory;
}

V fnCreateObject(ScriptInterpreter &in, Args &a)
{
    const QString progId = str(arg(a, 0));
    // Only a non-empty second argument is refused, so passing an explicit Empty still works.
    if (a.size() > 1 && has(a, 1))
        throw ScriptError::runtime(ScriptErrors::CannotCreateObject,
                                   QStringLiteral("Objects on another computer are not supported"));
    ScriptError error;
    QObject *object = nullptr;
    if (objectFactory())
        object = scriptHostCall([&]() { return objectFactory()(progId, &error); });
    if (!object) {
        // A missing object without an error from the factory, or with no factory installed,
        // becomes CannotCreateObject with the standard description; the name is set to the
        // requested id.
        if (!error.isError())
            error = ScriptError::runtime(ScriptErrors::CannotCreateObject);
        if (error.description.isEmpty())
            error.description = ScriptError::standardDescription(error.number);
        error.name = progId;
        throw error;
    }
    // The object is wrapped as owned by the script value and tied to the interpreter's registry.
    return ScriptQObject::wrapOwned(object, in.registry());
}

V fnGetObject(ScriptInterpreter &, Args &)
{
    throw ScriptError::runtime(ScriptErrors::CannotCreateObject, QStringLiteral("GetObject is not supported"));
}

V fnLoadPicture(ScriptInterpreter &, Args &)
{
    throw ScriptError::runtime(ScriptErrors::InvalidProcedureCall, QStringLiteral("LoadPicture is not supported"));
}

V fnErr(ScriptInterpreter &in, Args &a)
{
    // With arguments, Err forwards them to the error object's member with an empty name; without
    // arguments it returns the object itself.
    if (!a.isEmpty())
        return in.errObject()->get(QString(), a);
    return V::fromObject(in.errObject());
}


// Each entry holds the lower-case name, the minimum and maximum argument counts, and the function.
// Names must be written in lower case because find looks them up without changing case.
const ScriptBuiltin Table[] = {
    {"cstr", 1, 1, fnCStr}, {"cint", 1, 1, fnCInt}, {"clng", 1, 1, fnCLng}, {"cdbl", 1, 1, fnCDbl},
    {"cbool", 1, 1, fnCBool}, {"cdate", 1, 1, fnCDate}, {"ccur", 1, 1, fnCCur},
    {"len", 1, 1, fnLen}, {"left", 2, 2, fnLeft}, {"right", 2, 2, fnRight}, {"mid", 2, 3, fnMid},
    {"instr", 2, 4, fnInStr}, {"instrrev", 2, 4, fnInStrRev}, {"replace", 3, 6, fnReplace},
    {"trim", 1, 1, fnTrim}, {"ltrim", 1, 1, fnLTrim}, {"rtrim", 1, 1, fnRTrim}, {"ucase", 1, 1, fnUCase},
    {"lcase", 1, 1, fnLCase}, {"split", 1, 4, fnSplit}, {"join", 1, 2, fnJoin}, {"chr", 1, 1, fnChr}, {"asc", 1, 1, fnAsc}, {"string", 2, 2, fnString},
    {"space", 1, 1, fnSpace}, {"strcomp", 2, 3, fnStrComp},
    {"date", 0, 0, fnDate}, {"now", 0, 0, fnNow}, {"time", 0, 0, fnTime}, {"year", 1, 1, datePart<0>},
    {"month", 1, 1, datePart<1>}, {"day", 1, 1, datePart<2>}, {"hour", 1, 1, datePart<3>},
    {"minute", 1, 1, datePart<4>}, {"second", 1, 1, datePart<5>},
    {"dateadd", 3, 3, fnDateAdd}, {"datediff", 3, 5, fnDateDiff}, {"dateserial", 3, 3, fnDateSerial}, {"formatdatetime", 1, 2, fnFormatDateTime},
    {"formatnumber", 1, 5, fnFormatNumber}, {"isempty", 1, 1, fnIsEmpty}, {"isnull", 1, 1, fnIsNull},
    {"isnumeric", 1, 1, fnIsNumeric}, {"isdate", 1, 1, fnIsDate}, {"isobject", 1, 1, fnIsObject},
    {"isarray", 1, 1, fnIsArray}, {"typename", 1, 1, fnTypeName}, {"vartype", 1, 1, fnVarType},
    {"array", 0, 1000, fnArray}, {"ubound", 1, 2, fnUBound}, {"lbound", 1, 2, fnLBound},
    {"abs", 1, 1, fnAbs}, {"int", 1, 1, fnInt}, {"fix", 1, 1, fnFix}, {"round", 1, 2, fnRound},
    {"rnd", 0, 1, fnRnd}, {"randomize", 0, 1, fnRandomize}, {"sqr", 1, 1, fnSqr},
    {"msgbox", 1, 5, fnMsgBox}, {"inputbox", 1, 7, fnInputBox}, {"err", 0, 0, fnErr},
    {"weekday", 1, 2, fnWeekday}, {"weekdayname", 1, 3, fnWeekdayName}, {"monthname", 1, 2, fnMonthName},
    {"datepart", 2, 4, fnDatePart}, {"datevalue", 1, 1, fnDateValue}, {"timevalue", 1, 1, fnTimeValue},
    {"timeserial", 3, 3, fnTimeSerial}, {"timer", 0, 0, fnTimer}, {"hex", 1, 1, fnHex}, {"oct", 1, 1, fnOct},
    {"sgn", 1, 1, fnSgn}, {"exp", 1, 1, mathFn<expFn>}, {"log", 1, 1, fnLog}, {"sin", 1, 1, mathFn<sinFn>},
    {"cos", 1, 1, mathFn<cosFn>}, {"tan", 1, 1, mathFn<tanFn>}, {"atn", 1, 1, mathFn<atnFn>},
    {"cbyte", 1, 1, fnCByte}, {"csng", 1, 1, fnCSng}, {"rgb", 3, 3, fnRGB},
    {"formatcurrency", 1, 5, fnFormatCurrency}, {"formatpercent", 1, 5, fnFormatPercent},
    {"strreverse", 1, 1, fnStrReverse}, {"filter", 2, 4, fnFilter}, {"ascw", 1, 1, fnAscW}, {"chrw", 1, 1, fnChrW},
    {"ascb", 1, 1, fnAscB}, {"chrb", 1, 1, fnChrB}, {"lenb", 1, 1, fnLenB}, {"leftb", 2, 2, fnLeftB},
    {"midb", 2, 3, fnMidB}, {"rightb", 2, 2, fnRightB}, {"instrb", 2, 4, fnInStrB},
    {"escape", 1, 1, fnEscape}, {"unescape", 1, 1, fnUnescape}, {"getref", 1, 1, fnGetRef},
    {"scriptengine", 0, 0, fnScriptEngine}, {"scriptenginemajorversion", 0, 0, fnScriptEngineMajor},
    {"scriptengineminorversion", 0, 0, fnScriptEngineMinor}, {"scriptenginebuildversion", 0, 0, fnScriptEngineBuild},
    {"getlocale", 0, 0, fnGetLocale}, {"setlocale", 0, 1, fnSetLocale},
    {"execute", 1, 1, fnExecute}, {"executeglobal", 1, 1, fnExecuteGlobal}, {"eval", 1, 1, fnEval},
    {"createobject", 1, 2, fnCreateObject}, {"getobject", 0, 2, fnGetObject}, {"loadpicture", 1, 1, fnLoadPicture},
};

} // namespace

const ScriptBuiltin *ScriptBuiltins::find(const QString &lowerName)
{
    // The index is built once on the first call, through thread-safe static initialization, and
    // points into Table, which lives for the whole program.
    static const QHash<QString, const ScriptBuiltin *> index = [] {
        QHash<QString, const ScriptBuiltin *> h;
        for (const ScriptBuiltin &b : Table)
            h.insert(QString::fromLatin1(b.name), &b);
        return h;
    }();
    // An unknown name gives a null pointer, because QHash::value returns a default-constructed
    // value.
    return index.value(lowerName);
}

bool ScriptBuiltins::constant(const QString &lowerName, ScriptValue *out)
{
    static const QHash<QString, ScriptValue> constants = [] {
        QHash<QString, ScriptValue> h;
        auto i = [&](const char *n, qint32 v) {
            // Values that fit 16 bits are stored as Integer and larger ones as Long, so
            // vbSystemModal (4096) is an Integer and vbMsgBoxSetForeground (65536) is a Long.
            h.insert(QString::fromLatin1(n), v >= -32768 && v <= 32767 ? V::fromInteger(qint16(v)) : V::fromLong(v));
        };
        auto s = [&](const char *n, const QString &v) { h.insert(QString::fromLatin1(n), V::fromString(v)); };
        s("vbcrlf", QStringLiteral("\r\n"));
        s("vbnewline", QStringLiteral("\r\n"));
        s("vbcr", QStringLiteral("\r"));
        s("vblf", QStringLiteral("\n"));
        s("vbtab", QStringLiteral("\t"));
        s("vbnullstring", QString());
        s("vbnullchar", QString(QChar(0)));
        s("vbformfeed", QStringLiteral("\f"));
        s("vbverticaltab", QStringLiteral("\v"));
        i("vbokonly", 0); i("vbokcancel", 1); i("vbabortretryignore", 2); i("vbyesnocancel", 3);
        i("vbyesno", 4); i("vbretrycancel", 5);
        i("vbcritical", 16); i("vbquestion", 32); i("vbexclamation", 48); i("vbinformation", 64);
        i("vbdefaultbutton1", 0); i("vbdefaultbutton2", 256); i("vbdefaultbutton3", 512);
        i("vbok", 1); i("vbcancel", 2); i("vbabort", 3); i("vbretry", 4); i("vbignore", 5);
        i("vbyes", 6); i("vbno", 7);
        i("vbempty", 0); i("vbnull", 1); i("vbinteger", 2); i("vblong", 3); i("vbsingle", 4);
        i("vbdouble", 5); i("vbcurrency", 6); i("vbdate", 7); i("vbstring", 8); i("vbobject", 9);
        i("vberror", 10); i("vbboolean", 11); i("vbvariant", 12); i("vbdataobject", 13); i("vbbyte", 17);
        i("vbarray", 8192);
        i("vbbinarycompare", 0); i("vbtextcompare", 1);
        i("vbgeneraldate", 0); i("vblongdate", 1); i("vbshortdate", 2); i("vblongtime", 3); i("vbshorttime", 4);
        i("vbusedefault", -2); i("vbtrue", -1); i("vbfalse", 0);
        i("vbsunday", 1); i("vbmonday", 2); i("vbtuesday", 3); i("vbwednesday", 4); i("vbthursday", 5);
        i("vbfriday", 6); i("vbsaturday", 7);
        // The unsigned pattern is cast to a negative qint32, so this constant is stored as a Long.
        i("vbobjecterror", qint32(0x80040000u));
        i("vbblack", 0); i("vbred", 0xFF); i("vbgreen", 0xFF00); i("vbyellow", 0xFFFF); i("vbblue", 0xFF0000);
        i("vbmagenta", 0xFF00FF); i("vbcyan", 0xFFFF00); i("vbwhite", 0xFFFFFF);
        i("vbusesystem", 0); i("vbusesystemdayofweek", 0); i("vbfirstjan1", 1); i("vbfirstfourdays", 2);
        i("vbfirstfullweek", 3);
        i("vbdefaultbutton4", 768); i("vbapplicationmodal", 0); i("vbsystemmodal", 4096);
        i("vbmsgboxhelpbutton", 16384); i("vbmsgboxsetforeground", 65536); i("vbmsgboxright", 524288);
        i("vbmsgboxrtlreading", 1048576);
        i("vbdatabasecompare", 2); i("vbdecimal", 14);
        return h;
    }();
    auto it = constants.constFind(lowerName);
    // On a miss out is left untouched and false is returned; the caller passes the name in lower
    // case.
    if (it == constants.constEnd())
        return false;
    *out = it.value();
    return true;
}

ScriptBuiltins::ObjectFactory ScriptBuiltins::setObjectFactory(ObjectFactory factory)
{
    // The previous factory is returned so that a caller can put it back afterwards; an empty
    // factory makes every CreateObject fail.
    ObjectFactory previous = objectFactory();
    objectFactory() = std::move(factory);
    return previous;
}

ScriptBuiltins::InputBoxHandler ScriptBuiltins::setInputBoxHandler(InputBoxHandler handler)
{
    // Returns the previous handler for restoring it later; an empty handler brings back the
    // QInputDialog fallback.
    InputBoxHandler previous = inputHandler();
    inputHandler() = std::move(handler);
    return previous;
}
