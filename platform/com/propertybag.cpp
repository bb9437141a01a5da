/*
 * Stores a control's properties as ordered key/value pairs in two parallel lists and converts them
 * to and from compact JSON. The JSON has a format tag, a version and an entries array of {key,
 * type, value} objects. write reduces a value to a supported type, storing its text otherwise, and
 * drops it when it equals the default. load rejects the whole document for structural faults: bad
 * JSON, wrong format or version, a non-object entry, a non-string key, or a repeated key. An entry
 * whose type or value cannot be decoded is instead kept in m_failed with its original JSON object.
 * value() reports such an entry as an error, and save() writes it back unchanged.
 */
#include "propertybag.h"

#include "automation.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>
#include <QTimeZone>

#include <cmath>

namespace {

// load requires exact matches of both format and version; raising kVersion makes every saved form
// with the old number fail to load.
const char kFormat[] = "quorvia-propertybag";
constexpr int kVersion = 1;

// Types the saved form keeps; any other value is stored as its text.
bool isSupported(const QVariant &v)
{
    // An invalid QVariant counts as supported and is saved with type "empty" and no value.
    if (!v.isValid())
        return true;
    switch (v.typeId()) {
    case QMetaType::QString:
    case QMetaType::Bool:
    case QMetaType::SChar:
    case QMetaType::Char:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
    case QMetaType::QByteArray:
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return true;
    default:
        return false;
    }
}

QString doubleText(double d)
{
    // JSON numbers cannot hold NaN or infinity, so these are written as named texts that
    // doubleFromText maps back.
    if (std::isnan(d))
        return QStringLiteral("nan");
    if (std::isinf(d))
        return d > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    // Seventeen significant digits make every double read back bit-equal; for example 0.1 is
    // written as "0.10000000000000001".
    return QString::number(d, 'g', 17);
}

std::optional<double> doubleFromText(const QString &t)
{
    // Only the exact spellings doubleText writes are accepted; any other non-numeric text fails.
    if (t == QLatin1String("nan"))
        return std::nan("");
    if (t == QLatin1String("inf"))
        return std::numeric_limits<double>::infinity();
    if (t == QLatin1String("-inf"))
        return -std::numeric_limits<double>::infinity();
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return d;
}

QString dateTimeText(const QDateTime &dt)
{
    // One spelling per kind of time: local (no suffix), UTC ("Z"), or an offset.
    if (dt.timeSpec() == Qt::TimeZone && dt.timeZone() == QTimeZone::utc())
        return dt.toUTC().toString(Qt::ISODateWithMs);
    return dt.toString(Qt::ISODateWithMs);
}

// Dates whose year the ISO text cannot hold (before 0 or after 9999) are
// saved by their day number, with the time of day and the kind of time.
QJsonValue dateValue(const QDate &d)
{
    if (!d.isValid())
        return QJsonValue(QJsonValue::Null);
    // The ISO text comes back empty for years it cannot show, and that empty text triggers the
    // day-number form.
    const QString iso = d.toString(Qt::ISODate);
    if (!iso.isEmpty())
        return iso;
    QJsonObject o;
    // The day number is kept as text and read back with toLongLong, like the 64-bit integers.
    o.insert(QStringLiteral("julianDay"), QString::number(d.toJulianDay()));
    return o;
}

QJsonValue dateTimeValue(const QDateTime &dt)
{
    if (!dt.isValid())
        return QJsonValue(QJsonValue::Null);
    const QString iso = dateTimeText(dt);
    if (!iso.isEmpty())
        return iso;
    QJsonObject o;
    o.insert(QStringLiteral("julianDay"), QString::number(dt.date().toJulianDay()));
    // Milliseconds since midnight, so 0 to 86399999.
    o.insert(QStringLiteral("msecs"), dt.time().msecsSinceStartOfDay());
    // The kind of time is saved as "local", as "utc", or else as a fixed offset in seconds. Any
    // other zone therefore loads back as a fixed offset, not as a named zone.
    if (dt.timeSpec() == Qt::LocalTime)
        o.insert(QStringLiteral("time"), QStringLiteral("local"));
    else if (dt.timeSpec() == Qt::UTC || (dt.timeSpec() == Qt::TimeZone && dt.timeZone() == QTimeZone::utc()))
        o.insert(QStringLiteral("time"), QStringLiteral("utc"));
    else
        o.insert(QStringLiteral("offset"), dt.offsetFromUtc());
    return o;
}

std::optional<QDate> julianDate(const QJsonObject &o)
{
    bool ok = false;
    // The day number must be a JSON string; a JSON number here gives empty text, so ok stays
    // false.
    const qint64 day = o.value(QLatin1String("julianDay")).toString().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    const QDate d = QDate::fromJulianDay(day);
    if (!d.isValid())
        return std::nullopt;
    return d;
}

std::optional<QVariant> decodeDate(const QJsonValue &data)
{
    // Null loads as an invalid QDate, mirroring dateValue writing null for one.
    if (data.isNull())
        return QVariant(QDate());
    if (data.isObject()) {
        const std::optional<QDate> d = julianDate(data.toObject());
        return d ? std::optional<QVariant>(QVariant(*d)) : std::nullopt;
    }
    // Non-string data gives empty text, an invalid date and so a failed entry.
    const QDate d = QDate::fromString(data.toString(), Qt::ISODate);
    return d.isValid() ? std::optional<QVariant>(QVariant(d)) : std::nullopt;
}

std::optional<QVariant> decodeDateTime(const QJsonValue &data)
{
    if (data.isNull())
        return QVariant(QDateTime());
    if (data.isObject()) {
        const QJsonObject o = data.toObject();
        const std::optional<QDate> d = julianDate(o);
        const QJsonValue msecs = o.value(QLatin1String("msecs"));
        // msecs must be a whole number in [0, 86400000); for example 86400000 or 1.5 fails.
        if (!d || !msecs.isDouble() || msecs.toDouble() < 0 || msecs.toDouble() >= 86400000.0
            || msecs.toDouble() != std::trunc(msecs.toDouble()))
            return std::nullopt;
        const QTime t = QTime::fromMSecsSinceStartOfDay(int(msecs.toDouble()));
        const QString time = o.value(QLatin1String("time")).toString();
        const QJsonValue offset = o.value(QLatin1String("offset"));
        // dt stays invalid when there is neither a known time kind nor an acceptable offset, and
        // then the entry fails.
        QDateTime dt;
        if (time == QLatin1String("local"))
            dt = QDateTime(*d, t);
        else if (time == QLatin1String("utc"))
            dt = QDateTime(*d, t, QTimeZone::utc());
        else if (offset.isDouble() && std::fabs(offset.toDouble()) <= 14 * 3600 && offset.toDouble() == std::trunc(offset.toDouble()))
            dt = QDateTime(*d, t, QTimeZone(int(offset.toDouble())));
        return dt.isValid() ? std::optional<QVariant>(QVariant(dt)) : std::nullopt;
    }
    const QDateTime dt = QDateTime::fromString(data.toString(), Qt::ISODateWithMs);
    return dt.isValid() ? std::optional<QVariant>(QVariant(dt)) : std::nullopt;
}

QJsonObject encode(const QString &key, const QVariant &v)
{
    QJsonObject o;
    o.insert(QStringLiteral("key"), key);
    QString type;
    QJsonValue data;
    if (!v.isValid()) {
        type = QStringLiteral("empty");
    } else {
        switch (v.typeId()) {
        case QMetaType::QString:
            type = QStringLiteral("string");
            data = v.toString();
            break;
        case QMetaType::Bool:
            type = QStringLiteral("bool");
            data = v.toBool();
            break;
        case QMetaType::SChar:
        case QMetaType::Char:
            type = QStringLiteral("int8");
            data = v.toInt();
            break;
        case QMetaType::UChar:
            type = QStringLiteral("uint8");
            data = v.toInt();
            break;
        case QMetaType::Short:
            type = QStringLiteral("int16");
            data = v.toInt();
            break;
        case QMetaType::UShort:
            type = QStringLiteral("uint16");
            data = v.toInt();
            break;
        case QMetaType::Int:
            type = QStringLiteral("int32");
            data = v.toInt();
            break;
        case QMetaType::UInt:
            type = QStringLiteral("uint32");
            // Widened to qint64 so values above 2^31−1 stay positive; for example 4000000000 would
            // turn negative through toInt.
            data = qint64(v.toUInt());
            break;
        case QMetaType::LongLong:
            // Kept as text: JSON numbers lose precision beyond 2^53.
            type = QStringLiteral("int64");
            data = QString::number(v.toLongLong());
            break;
        case QMetaType::ULongLong:
            type = QStringLiteral("uint64");
            data = QString::number(v.toULongLong());
            break;
        case QMetaType::Float:
            type = QStringLiteral("float");
            data = doubleText(double(v.toFloat()));
            break;
        case QMetaType::Double:
            type = QStringLiteral("double");
            data = doubleText(v.toDouble());
            break;
        case QMetaType::QByteArray:
            type = QStringLiteral("binary");
            // Bytes are kept as base64 text, since JSON strings cannot carry arbitrary bytes.
            data = QString::fromLatin1(v.toByteArray().toBase64());
            break;
        case QMetaType::QDate:
            type = QStringLiteral("date");
            data = dateValue(v.toDate());
            break;
        case QMetaType::QDateTime:
            type = QStringLiteral("datetime");
            data = dateTimeValue(v.toDateTime());
            break;
        default:
            type = QStringLiteral("string");
            // Any other type is written as a "string" entry holding its text, so it loads back as
            // a QString.
            data = Automation::toText(v);
            break;
        }
    }
    o.insert(QStringLiteral("type"), type);
    if (!data.isUndefined())
        o.insert(QStringLiteral("value"), data);
    return o;
}

template<typename T>
std::optional<QVariant> integral(const QJsonValue &data)
{
    if (!data.isDouble())
        return std::nullopt;
    const double d = data.toDouble();
    if (d != std::trunc(d) || d < double(std::numeric_limits<T>::min()) || d > double(std::numeric_limits<T>::max()))
        return std::nullopt;
    // The value goes through qint64 before narrowing, which holds every value the range check
    // allows, including 4294967295 for quint32.
    return QVariant::fromValue(T(qint64(d)));
}

std::optional<QVariant> decode(const QString &type, const QJsonValue &data)
{
    if (type == QLatin1String("empty"))
        return QVariant();
    if (type == QLatin1String("string"))
        return data.isString() ? std::optional<QVariant>(QVariant(data.toString())) : std::nullopt;
    if (type == QLatin1String("bool"))
        return data.isBool() ? std::optional<QVariant>(QVariant(data.toBool())) : std::nullopt;
    if (type == QLatin1String("int8"))
        return integral<qint8>(data);
    if (type == QLatin1String("uint8"))
        return integral<quint8>(data);
    if (type == QLatin1String("int16"))
        return integral<qint16>(data);
    if (type == QLatin1String("uint16"))
        return integral<quint16>(data);
    if (type == QLatin1String("int32"))
        return integral<qint32>(data);
    if (type == QLatin1String("uint32"))
        return integral<quint32>(data);
    if (type == QLatin1String("int64") || type == QLatin1String("uint64")) {
        bool ok = false;
        if (type == QLatin1String("int64")) {
            // The 64-bit types must be strings; a JSON number gives empty text and fails.
            const qint64 v = data.toString().toLongLong(&ok);
            return ok ? std::optional<QVariant>(QVariant::fromValue(v)) : std::nullopt;
        }
        const quint64 v = data.toString().toULongLong(&ok);
        return ok ? std::optional<QVariant>(QVariant::fromValue(v)) : std::nullopt;
    }
    if (type == QLatin1String("float") || type == QLatin1String("double")) {
        const std::optional<double> d = doubleFromText(data.toString());
        if (!d)
            return std::nullopt;
        // A "float" is read as a double and then narrowed back to float.
        return type == QLatin1String("float") ? QVariant(float(*d)) : QVariant(*d);
    }
    if (type == QLatin1String("binary")) {
        if (!data.isString())
            return std::nullopt;
        // The decode aborts on any invalid base64 character, and the result converts to false.
        const auto bytes = QByteArray::fromBase64Encoding(data.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!bytes)
            return std::nullopt;
        return QVariant(*bytes);
    }
    if (type == QLatin1String("date"))
        return decodeDate(data);
    if (type == QLatin1String("datetime"))
        return decodeDateTime(data);
    // An unknown type name ends here; load then uses knownType only to choose the wording of the
    // reason.
    return std::nullopt;
}

bool knownType(const QString &type)
{
    // Must list the same names decode accepts, or a bad value of a listed type would be reported
    // as an unknown type.
    static const QSet<QString> types = {
        QStringLiteral("empty"), QStringLiteral("string"), QStringLiteral("bool"), QStringLiteral("int8"),
        QStringLiteral("uint8"), QStringLiteral("int16"), QStringLiteral("uint16"), QStringLiteral("int32"),
        QStringLiteral("uint32"), QStringLiteral("int64"), QStringLiteral("uint64"), QStringLiteral("float"),
        QStringLiteral("double"), QStringLiteral("binary"), QStringLiteral("date"), QStringLiteral("datetime")};
    return types.contains(type);
}

bool sameValue(const QVariant &value, const QVariant &defaultValue)
{
    // An invalid default matches only an invalid value, and an invalid value never matches a valid
    // default.
    if (!defaultValue.isValid())
        return !value.isValid();
    if (!value.isValid())
        return false;
    // The value is compared after converting to the default's type; a value that cannot be
    // converted counts as different and is stored.
    const std::optional<QVariant> converted = Automation::convert(value, defaultValue.metaType());
    if (!converted)
        return false;
    if (defaultValue.typeId() == QMetaType::Double || defaultValue.typeId() == QMetaType::Float) {
        const double a = converted->toDouble();
        const double b = defaultValue.toDouble();
        // Floating values compare numerically, and two NaNs count as equal, so writing NaN against
        // a NaN default removes the key.
        return a == b || (std::isnan(a) && std::isnan(b));
    }
    return *converted == defaultValue;
}

} // namespace

QVariant PropertyBag::read(const QString &key, const QVariant &defaultValue) const
{
    // A failed entry's nullopt becomes an invalid QVariant here.
    return value(key, defaultValue).value_or(QVariant());
}

std::optional<QVariant> PropertyBag::value(const QString &key, const QVariant &defaultValue, QString *error) const
{
    // Failed entries are checked first because they also sit in m_keys with an invalid value,
    // which would otherwise be returned as if it were stored.
    const auto failed = m_failed.constFind(key);
    if (failed != m_failed.cend()) {
        if (error)
            *error = QStringLiteral("The saved entry \"%1\" cannot be read: %2.").arg(key, failed->reason);
        return std::nullopt;
    }
    const qsizetype i = m_keys.indexOf(key);
    return i >= 0 ? m_values.at(i) : defaultValue;
}

void PropertyBag::write(const QString &key, const QVariant &value, const QVariant &defaultValue)
{
    // Writing the default removes the key, and that also clears any failed entry for it.
    if (sameValue(value, defaultValue)) {
        remove(key);
        return;
    }
    const QVariant stored = isSupported(value) ? value : QVariant(Automation::toText(value));
    // Writing a key clears its failed state, so save writes the new value instead of the old saved
    // JSON.
    m_failed.remove(key);
    const qsizetype i = m_keys.indexOf(key);
    // An existing key keeps its position; only a new key is appended.
    if (i >= 0) {
        m_values[i] = stored;
    } else {
        m_keys.append(key);
        m_values.append(stored);
    }
}

bool PropertyBag::contains(const QString &key) const
{
    return m_keys.contains(key);
}

QStringList PropertyBag::keys() const
{
    return m_keys;
}

void PropertyBag::remove(const QString &key)
{
    const qsizetype i = m_keys.indexOf(key);
    if (i >= 0) {
        m_keys.removeAt(i);
        m_values.removeAt(i);
    }
    m_failed.remove(key);
}

void PropertyBag::clear()
{
    m_keys.clear();
    m_values.clear();
    m_failed.clear();
}

bool PropertyBag::isEmpty() const
{
    // Failed entries are in m_keys too, so a bag holding only failed entries is not empty.
    return m_keys.isEmpty();
}

QByteArray PropertyBag::save() const
{
    QJsonArray entries;
    for (qsizetype i = 0; i < m_keys.size(); ++i) {
        const auto failed = m_failed.constFind(m_keys.at(i));
        // A failed entry is written back exactly as it was loaded.
        entries.append(failed != m_failed.cend() ? failed->saved : encode(m_keys.at(i), m_values.at(i)));
    }
    QJsonObject top;
    top.insert(QStringLiteral("format"), QLatin1String(kFormat));
    top.insert(QStringLiteral("version"), kVersion);
    top.insert(QStringLiteral("entries"), entries);
    return QJsonDocument(top).toJson(QJsonDocument::Compact);
}

std::optional<PropertyBag> PropertyBag::load(const QByteArray &data)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(data, &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject top = doc.object();
    // A missing version reads as 0 and so fails the check.
    if (top.value(QLatin1String("format")).toString() != QLatin1String(kFormat)
        || top.value(QLatin1String("version")).toInt() != kVersion || !top.value(QLatin1String("entries")).isArray())
        return std::nullopt;
    PropertyBag bag;
    QSet<QString> seen;
    const QJsonArray entries = top.value(QLatin1String("entries")).toArray();
    // One malformed entry rejects the whole document, unlike an undecodable value.
    for (const QJsonValue &e : entries) {
        if (!e.isObject())
            return std::nullopt;
        const QJsonObject o = e.toObject();
        if (!o.value(QLatin1String("key")).isString())
            return std::nullopt;
        const QString key = o.value(QLatin1String("key")).toString();
        // A repeated key rejects the whole document.
        if (seen.contains(key))
            return std::nullopt;
        seen.insert(key);
        // A missing type gives empty text, which decode rejects, so the reason names type "".
        const QString type = o.value(QLatin1String("type")).toString();
        const std::optional<QVariant> value = decode(type, o.value(QLatin1String("value")));
        // Failed entries still take their slot with an invalid value, so keys(), contains() and
        // their order stay as saved.
        bag.m_keys.append(key);
        bag.m_values.append(value.value_or(QVariant()));
        if (!value) {
            const QString reason = knownType(type)
                ? QStringLiteral("its value is not a valid %1").arg(type)
                : QStringLiteral("its type \"%1\" is not known").arg(type.left(40));
            bag.m_failed.insert(key, FailedEntry{o, reason});
        }
    }
    return bag;
}

bool PropertyBag::operator==(const PropertyBag &other) const
{
    // The lists compare in order, so bags with the same entries written in a different order are
    // unequal.
    return m_keys == other.m_keys && m_values == other.m_values && m_failed == other.m_failed;
}
