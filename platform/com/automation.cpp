#include "automation.h"

#include "comerror.h"

#include <QDate>
#include <QTime>
#include <QTimeZone>

#include <cmath>
#include <limits>

namespace {

// Day 0 of an OLE date; for example, 1.5 is the day after this, at noon.
const QDate kOleEpoch(1899, 12, 30);
constexpr double kMsPerDay = 86400000.0;
// The range of dates an OLE date can hold: 1 Jan 100 to 31 Dec 9999.
constexpr double kOleMin = -657434.0;
constexpr double kOleMax = 2958465.0;

// Bool and QString are not numeric here; each has its own branch in the callers.
bool isNumericType(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

// Float and Double are left out, so toIntegral rounds them instead of checking them exactly.
bool isIntegerType(const QVariant &v)
{
    return isNumericType(v) && v.typeId() != QMetaType::Float && v.typeId() != QMetaType::Double;
}

// Numeric text: decimal (with exponent) or &H / &O prefixed.
std::optional<double> parseNumber(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    if (t.startsWith(QLatin1Char('&')) && t.size() > 2) {
        const QChar kind = t.at(1).toUpper();
        int base = 0;
        if (kind == QLatin1Char('H'))
            base = 16;
        else if (kind == QLatin1Char('O'))
            base = 8;
        // Any other letter after "&" is refused rather than read as a decimal.
        if (base == 0)
            return std::nullopt;
        bool ok = false;
        const qulonglong u = t.mid(2).toULongLong(&ok, base);
        if (!ok)
            return std::nullopt;
        // Hex and octal literals up to 16 bits are 16-bit values, up to 32
        // bits 32-bit values, the way the scripting host reads them.
        if (u <= 0xFFFFu)
            return double(qint16(quint16(u)));
        if (u <= 0xFFFFFFFFu)
            return double(qint32(quint32(u)));
        return std::nullopt;
    }
    bool ok = false;
    const double d = t.toDouble(&ok);
    // Texts that read as infinite or NaN are refused.
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

template<typename T>
std::optional<T> toIntegral(const QVariant &value, ComError *error)
{
    // Integer sources are range-checked exactly, without rounding; ULong and ULongLong are read
    // unsigned so that large values are not wrapped to negatives.
    if (isIntegerType(value)) {
        bool ok = false;
        if (value.typeId() == QMetaType::ULongLong || value.typeId() == QMetaType::ULong) {
            const qulonglong u = value.toULongLong(&ok);
            if (ok && u <= qulonglong(std::numeric_limits<T>::max()))
                return T(u);
        } else {
            const qlonglong l = value.toLongLong(&ok);
            if (ok && l >= qlonglong(std::numeric_limits<T>::min()) && l <= qlonglong(std::numeric_limits<T>::max()))
                return T(l);
        }
        ComError::raise(error, 6);
        return std::nullopt;
    }
    ComError local;
    const std::optional<double> d = Automation::toDouble(value, &local);
    if (!d) {
        ComError::raise(error, local.number);
        return std::nullopt;
    }
    // Round half to even (the default rounding mode), then check the range.
    const double r = std::nearbyint(*d);
    // For example, 2.5 rounds to 2 and 3.5 to 4; 32767.6 rounds to 32768, which is above the
    // qint16 maximum, so it raises 6.
    if (!std::isfinite(r) || r < double(std::numeric_limits<T>::min()) || r > double(std::numeric_limits<T>::max())) {
        ComError::raise(error, 6);
        return std::nullopt;
    }
    return T(r);
}

} // namespace

namespace Automation {

qint16 fromBool(bool value)
{
    return value ? VariantTrue : VariantFalse;
}

bool toBool(const QVariant &value)
{
    // Invalid and null variants are false before any check of their type.
    if (!value.isValid() || value.isNull())
        return false;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (isNumericType(value))
        return value.toDouble() != 0.0;
    // Text is true or false in any letter case, or else a number that is not zero; text that is
    // not a number, such as "abc", is false without an error.
    if (value.typeId() == QMetaType::QString) {
        const QString t = value.toString().trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        const std::optional<double> d = parseNumber(t);
        return d && *d != 0.0;
    }
    return value.toBool();
}

// The time zone is ignored: date and time are read as they are stored. An invalid input gives 0,
// which is the epoch itself.
double toOleDate(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        return 0.0;
    const QDate date = dateTime.date();
    const QTime time = dateTime.time();
    const qint64 days = date.toJulianDay() - kOleEpoch.toJulianDay();
    // For example, 06:00 on the day before the epoch has days = -1 and fraction 0.25, and so
    // becomes -1.25.
    const double fraction = double(time.msecsSinceStartOfDay()) / kMsPerDay;
    // Before the epoch the whole days count back while the time still runs forward.
    return days >= 0 ? double(days) + fraction : double(days) - fraction;
}

QDateTime fromOleDate(double oleDate)
{
    if (!std::isfinite(oleDate))
        return {};
    // Truncation toward zero and an absolute fraction undo the backward counting: -1.25 gives
    // whole -1 and fraction 0.25, which is 06:00 on the day before the epoch.
    const double whole = std::trunc(oleDate);
    if (whole < kOleMin || whole > kOleMax)
        return {};
    const double fraction = std::fabs(oleDate - whole);
    qint64 ms = qint64(std::llround(fraction * kMsPerDay));
    QDate date = kOleEpoch.addDays(qint64(whole));
    // Rounding to milliseconds can reach a full day, as with a fraction of 0.9999999999; the time
    // then rolls to 00:00 of the next day.
    if (ms >= qint64(kMsPerDay)) {
        ms -= qint64(kMsPerDay);
        date = date.addDays(1);
    }
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(ms)));
}

std::optional<double> toDouble(const QVariant &value, ComError *error)
{
    // No error is raised in this case.
    if (!value.isValid())
        return 0.0; // an empty variant counts as 0
    switch (value.typeId()) {
    case QMetaType::Bool:
        // True is -1, matching the Automation boolean.
        return value.toBool() ? -1.0 : 0.0;
    case QMetaType::QString: {
        const std::optional<double> d = parseNumber(value.toString());
        if (!d)
            ComError::raise(error, 13);
        return d;
    }
    case QMetaType::QDateTime:
        return toOleDate(value.toDateTime());
    case QMetaType::QDate:
        // A date alone counts as midnight, so its OLE value is a whole number.
        return toOleDate(QDateTime(value.toDate(), QTime(0, 0)));
    default:
        break;
    }
    if (isNumericType(value))
        return value.toDouble();
    // Any type not handled above raises 13.
    ComError::raise(error, 13);
    return std::nullopt;
}

// The 16-bit integer, with the same rounding and range checks as toLong.
std::optional<qint16> toShort(const QVariant &value, ComError *error)
{
    return toIntegral<qint16>(value, error);
}

std::optional<qint32> toLong(const QVariant &value, ComError *error)
{
    return toIntegral<qint32>(value, error);
}

// Doubles print with 15 significant digits, so 0.1 + 0.2 shows as "0.3" and not with its binary
// tail.
QString toText(const QVariant &value)
{
    if (!value.isValid())
        return {};
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return QString::number(value.toDouble(), 'g', 15);
    return value.toString();
}

// The target QVariant, or an invalid target, passes the value through unchanged, as does a value
// that already has the target type.
std::optional<QVariant> convert(const QVariant &value, QMetaType target, ComError *error)
{
    const int id = target.id();
    if (id == QMetaType::QVariant || !target.isValid())
        return value;
    if (value.metaType() == target)
        return value;

    switch (id) {
    case QMetaType::Bool: {
        // Bool accepts "true", "false", numeric text, numbers and the empty variant (which is
        // false); anything else raises 13.
        if (value.typeId() == QMetaType::QString) {
            const QString t = value.toString().trimmed();
            if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) != 0
                && t.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0 && !parseNumber(t)) {
                ComError::raise(error, 13);
                return std::nullopt;
            }
        } else if (value.isValid() && !isNumericType(value)) {
            ComError::raise(error, 13);
            return std::nullopt;
        }
        return QVariant(toBool(value));
    }
    case QMetaType::Short:
        // Each integer width goes through toIntegral with its own type, so for example 300 raises
        // 6 for UChar; Char and SChar map to qint8.
        if (auto v = toIntegral<qint16>(value, error))
            return QVariant::fromValue(*v);
        return std::nullopt;
    case QMetaType::UShort:
        if (auto v = toIntegral<quint16>(value, error))
            return QVariant::fromValue(*v);
        return std::nullopt;
    case QMetaType::Char:
    case QMetaType::SChar:
        if (auto v = toIntegral<qint8>(value, error))
            return QVariant::fromValue(*v);
        return std::nullopt;
    case QMetaType::UChar:
        if (auto v = toIntegral<quint8>(value, error))
            return QVariant::fromValue(*v);
        return std::nullopt;
    case QMetaType::Int:
        if (auto v = toIntegral<qint32>(value, error))
            return QVariant::fromValue(*v);
        return std::nullopt;
    case QMetaType::UInt:
        if (auto v = toIntegral<quint32>(value, error))
            return QVariant::fromValue(*v);
        return std::nullopt;
    case QMetaType::LongLong:
        if (auto v = toIntegral<qint64>(value, error))
            return QVariant::fromValue(*v);
        return std::nullopt;
    case QMetaType::ULongLong:
        if (auto v = toIntegral<quint64>(value, error))
            return QVariant::fromValue(*v);
        return std::nullopt;
    case QMetaType::Double:
        if (auto v = toDouble(value, error))
            return QVariant(*v);
        return std::nullopt;
    case QMetaType::Float:
        if (auto v = toDouble(value, error)) {
            // Only the magnitude is checked; precision lost in the narrowing to float raises
            // nothing.
            if (std::fabs(*v) > double(std::numeric_limits<float>::max())) {
                ComError::raise(error, 6);
                return std::nullopt;
            }
            return QVariant(float(*v));
        }
        return std::nullopt;
    case QMetaType::QString:
        // Any value QVariant can render as text is accepted, formatted by toText.
        if (value.isValid() && !value.canConvert<QString>()) {
            ComError::raise(error, 13);
            return std::nullopt;
        }
        return QVariant(toText(value));
    case QMetaType::QDateTime:
    case QMetaType::QDate: {
        // Text is tried as an ISO date-time with milliseconds and then as an ISO date at midnight;
        // numbers and the empty variant are OLE dates, so the empty variant gives the epoch at
        // 00:00.
        QDateTime dt;
        if (value.typeId() == QMetaType::QDateTime)
            dt = value.toDateTime();
        else if (value.typeId() == QMetaType::QDate)
            dt = QDateTime(value.toDate(), QTime(0, 0));
        else if (value.typeId() == QMetaType::QString) {
            dt = QDateTime::fromString(value.toString().trimmed(), Qt::ISODateWithMs);
            if (!dt.isValid())
                dt = QDateTime(QDate::fromString(value.toString().trimmed(), Qt::ISODate), QTime(0, 0));
        } else if (!value.isValid() || isNumericType(value)) {
            dt = fromOleDate(value.isValid() ? value.toDouble() : 0.0);
            // A number outside the OLE range raises 6, not 13.
            if (!dt.isValid()) {
                ComError::raise(error, 6);
                return std::nullopt;
            }
        }
        if (!dt.isValid()) {
            ComError::raise(error, 13);
            return std::nullopt;
        }
        // A QDate target drops the time of day.
        if (id == QMetaType::QDate)
            return QVariant(dt.date());
        return QVariant(dt);
    }
    default:
        break;
    }

    // Object references: null, or an object of a fitting class.
    if (target.flags().testFlag(QMetaType::PointerToQObject)) {
        // An empty variant or a null pointer gives a null pointer of the target type.
        if (!value.isValid() || (value.metaType().flags().testFlag(QMetaType::IsPointer) && value.isNull()))
            return QVariant(target, nullptr);
        if (value.metaType().flags().testFlag(QMetaType::PointerToQObject)) {
            QObject *object = *static_cast<QObject *const *>(value.constData());
            const QMetaObject *wanted = target.metaObject();
            // The object is accepted when it is null, when the target has no meta-object, or when
            // its class inherits the target's class.
            if (!object || !wanted || object->metaObject()->inherits(wanted))
                return QVariant(target, &object);
        }
        ComError::raise(error, 13);
        return std::nullopt;
    }

    // The general Qt conversion works on a copy, so the caller's value is left unchanged; if it
    // fails, 13 is raised.
    QVariant copy = value;
    if (copy.canConvert(target) && copy.convert(target))
        return copy;
    ComError::raise(error, 13);
    return std::nullopt;
}

} // namespace Automation
