/*
 * Converts between script values and Qt variants in both directions. fromVariant and toVariant
 * follow Qt meta-types, with an optional exact target type for Qt methods. toRegistered and
 * fromRegistered follow the textual type names of routines in the host's registry and check
 * ranges. Dates pass as OLE serial numbers, that is, days from OleEpoch plus the time as a
 * fraction of a day, through dateTimeToOle and oleToDateTime.
 */
#include "scriptbridge.h"

#include "scriptarray.h"
#include "scripterror.h"
#include "scriptobject.h"
#include "scriptqobject.h"
#include "scriptregistry.h"

#include <QDateTime>
#include <QHash>
#include <QMetaMethod>
#include <QObject>

#include <cmath>
#include <cstring>

namespace {
// Day zero of the date serial numbers used by ScriptValue dates.
const QDate OleEpoch(1899, 12, 30);

// Natural means the declared type forces nothing, and the value takes toVariant's own mapping.
enum class RegisteredType { Natural, Integer, Long, Byte, Word, Boolean, Single, Double, Currency, String, Date, Object };

// Normalizes a declared type name before the table lookup. For example, "const Integer &" is
// trimmed and lower-cased, loses "const " and then the trailing " &", and becomes "integer", which
// maps to Integer.
RegisteredType registeredType(const QString &typeName, ScriptRegistry *registry)
{
    QString t = typeName.trimmed().toLower();
    // Each qualifier is tested once, in this order, so "const var x" loses both qualifiers but
    // "var const x" loses only "var ".
    for (const char *qualifier : {"read-only ", "const ", "var ", "out "}) {
        if (t.startsWith(QLatin1String(qualifier)))
            t = t.mid(qsizetype(std::strlen(qualifier)));
    }
    // The " by reference" suffix is removed wherever it appears in the name.
    t.remove(QLatin1String(" by reference"));
    while (t.endsWith(QLatin1Char('&')) || t.endsWith(QLatin1Char(' ')))
        t.chop(1);
    // The table is built once, on the first call, and shared after that.
    static const QHash<QString, RegisteredType> names = {
        {QStringLiteral("integer"), RegisteredType::Integer}, {QStringLiteral("smallint"), RegisteredType::Integer},
        {QStringLiteral("16-bit integer"), RegisteredType::Integer}, {QStringLiteral("short"), RegisteredType::Integer},
        {QStringLiteral("qint16"), RegisteredType::Integer},
        {QStringLiteral("long"), RegisteredType::Long}, {QStringLiteral("longint"), RegisteredType::Long},
        {QStringLiteral("32-bit integer"), RegisteredType::Long}, {QStringLiteral("int"), RegisteredType::Long},
        {QStringLiteral("qint32"), RegisteredType::Long},
        {QStringLiteral("byte"), RegisteredType::Byte}, {QStringLiteral("quint8"), RegisteredType::Byte},
        {QStringLiteral("uchar"), RegisteredType::Byte},
        {QStringLiteral("word"), RegisteredType::Word}, {QStringLiteral("unsigned 16-bit integer"), RegisteredType::Word},
        {QStringLiteral("quint16"), RegisteredType::Word}, {QStringLiteral("ushort"), RegisteredType::Word},
        {QStringLiteral("boolean"), RegisteredType::Boolean}, {QStringLiteral("bool"), RegisteredType::Boolean},
        {QStringLiteral("single"), RegisteredType::Single}, {QStringLiteral("float"), RegisteredType::Single},
        {QStringLiteral("double"), RegisteredType::Double}, {QStringLiteral("real"), RegisteredType::Double},
        {QStringLiteral("extended"), RegisteredType::Double},
        {QStringLiteral("currency"), RegisteredType::Currency},
        {QStringLiteral("string"), RegisteredType::String}, {QStringLiteral("text"), RegisteredType::String},
        {QStringLiteral("widestring"), RegisteredType::String}, {QStringLiteral("qstring"), RegisteredType::String},
        {QStringLiteral("date"), RegisteredType::Date}, {QStringLiteral("tdatetime"), RegisteredType::Date},
        {QStringLiteral("datetime"), RegisteredType::Date}, {QStringLiteral("qdatetime"), RegisteredType::Date},
        {QStringLiteral("object"), RegisteredType::Object}, {QStringLiteral("tobject"), RegisteredType::Object},
        {QStringLiteral("tcomponent"), RegisteredType::Object}, {QStringLiteral("qobject"), RegisteredType::Object},
        {QStringLiteral("qobject*"), RegisteredType::Object}, {QStringLiteral("idispatch"), RegisteredType::Object},
    };
    auto it = names.constFind(t);
    if (it != names.constEnd())
        return it.value();
    // An unknown name that matches a registry class counts as an object type; any other name is
    // Natural.
    if (registry && registry->classEntry(t))
        return RegisteredType::Object;
    return RegisteredType::Natural;
}

// Integral values are checked exactly, and others after roundBankers. The negated comparison also
// rejects NaN, which fails both tests and raises Overflow.
double inRange(const ScriptValue &v, double low, double high)
{
    const double r = v.isIntegral() ? double(v.toLong()) : ScriptValue::roundBankers(v.toDouble());
    if (!(r >= low && r <= high))
        throw ScriptError::runtime(ScriptErrors::Overflow);
    return r;
}

// Builds a one-dimensional array with upper bound count - 1, so an empty list gives upper bound -1
// and no elements.
ScriptValue arrayOf(std::vector<ScriptValue> &&items)
{
    auto *arr = new ScriptArray;
    arr->resize({qint64(items.size()) - 1}, false);
    for (size_t i = 0; i < items.size(); ++i)
        arr->data()[i] = std::move(items[i]);
    return ScriptValue::fromArray(arr);
}
} // namespace

// Before the epoch the time fraction is subtracted, keeping its sign with the day part. For
// example, one day before at 06:00 gives -1 - 0.25 = -1.25, and two days after at 12:00 gives 2.5.
double ScriptBridge::dateTimeToOle(const QDateTime &dt)
{
    const qint64 days = OleEpoch.daysTo(dt.date());
    const double frac = dt.time().msecsSinceStartOfDay() / 86400000.0;
    return days < 0 ? double(days) - frac : double(days) + frac;
}

// This is the inverse of dateTimeToOle: the whole days come from truncation and the time from the
// absolute fraction, so -1.25 goes back to the day before at 06:00. The time is rounded to whole
// seconds.
QDateTime ScriptBridge::oleToDateTime(double ole)
{
    const double whole = std::trunc(ole);
    const double frac = std::fabs(ole - whole);
    qint64 ms = std::llround(frac * 86400.0) * 1000;
    QDate date = OleEpoch.addDays(qint64(whole));
    // Rounding can reach a full day. For example, a fraction of 0.999999 gives 86399.91 seconds,
    // which rounds to 86400, so the result is midnight of the next day.
    if (ms >= 86400000) {
        ms -= 86400000;
        date = date.addDays(1);
    }
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(ms)));
}

// An invalid variant gives Empty, and a nullptr variant gives Null.
ScriptValue ScriptBridge::fromVariant(const QVariant &v, ScriptRegistry *registry)
{
    if (!v.isValid())
        return ScriptValue();
    const QMetaType mt = v.metaType();
    switch (mt.id()) {
    case QMetaType::Nullptr:
        return ScriptValue::null();
    case QMetaType::Bool:
        return ScriptValue::fromBool(v.toBool());
    // Eight- and sixteen-bit signed types become Integer.
    case QMetaType::Short:
    case QMetaType::SChar:
    case QMetaType::Char:
        return ScriptValue::fromInteger(qint16(v.toInt()));
    case QMetaType::UChar:
        return ScriptValue::fromByte(quint8(v.toUInt()));
    case QMetaType::Int:
    // UShort becomes Long, because values above 32767 do not fit in Integer.
    case QMetaType::UShort:
    case QMetaType::Long:
        return ScriptValue::fromLong(v.toInt());
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULong:
        return ScriptValue::fromInt64(v.toLongLong());
    // ULongLong becomes Double, because its values may exceed the 64-bit signed range.
    case QMetaType::ULongLong:
        return ScriptValue::fromDouble(double(v.toULongLong()));
    case QMetaType::Double:
        return ScriptValue::fromDouble(v.toDouble());
    case QMetaType::Float:
        return ScriptValue::fromSingle(v.toFloat());
    case QMetaType::QString:
        return ScriptValue::fromString(v.toString());
    case QMetaType::QChar:
        return ScriptValue::fromString(QString(v.toChar()));
    case QMetaType::QByteArray:
        // Byte arrays are read as UTF-8 text.
        return ScriptValue::fromString(QString::fromUtf8(v.toByteArray()));
    case QMetaType::QDate:
        // A date becomes whole days and a time becomes only the day fraction, so 18:00 gives 0.75.
        return ScriptValue::fromDate(double(OleEpoch.daysTo(v.toDate())));
    case QMetaType::QTime:
        return ScriptValue::fromDate(v.toTime().msecsSinceStartOfDay() / 86400000.0);
    case QMetaType::QDateTime:
        return ScriptValue::fromDate(dateTimeToOle(v.toDateTime()));
    // Items are converted recursively, so nested lists become arrays of arrays.
    case QMetaType::QVariantList: {
        const QVariantList list = v.toList();
        std::vector<ScriptValue> items;
        items.reserve(size_t(list.size()));
        for (const QVariant &item : list)
            items.push_back(fromVariant(item, registry));
        return arrayOf(std::move(items));
    }
    case QMetaType::QStringList: {
        const QStringList list = v.toStringList();
        std::vector<ScriptValue> items;
        items.reserve(size_t(list.size()));
        for (const QString &item : list)
            items.push_back(ScriptValue::fromString(item));
        return arrayOf(std::move(items));
    }
    default:
        break;
    }
    // QObjectList has no fixed type id in the switch, so it is compared here.
    if (mt == QMetaType::fromType<QObjectList>()) {
        const QObjectList list = v.value<QObjectList>();
        std::vector<ScriptValue> items;
        for (QObject *o : list)
            items.push_back(ScriptQObject::wrap(o, registry));
        return arrayOf(std::move(items));
    }
    // Any pointer to a QObject subclass is wrapped through ScriptQObject::wrap.
    if (mt.flags() & QMetaType::PointerToQObject)
        return ScriptQObject::wrap(*static_cast<QObject *const *>(v.constData()), registry);
    if (mt.flags() & QMetaType::IsEnumeration)
        return ScriptValue::fromLong(v.toInt());
    // As a last resort, any value Qt can turn into text becomes a String; anything else raises
    // UnsupportedType.
    if (v.canConvert<QString>())
        return ScriptValue::fromString(v.toString());
    throw ScriptError::runtime(ScriptErrors::UnsupportedType);
}

// Maps each script type to its natural Qt type without a target type in mind.
QVariant ScriptBridge::toVariant(const ScriptValue &v)
{
    switch (v.type()) {
    case ScriptValue::Empty:
        return QVariant();
    case ScriptValue::Null:
        // Null becomes a nullptr variant, which mirrors fromVariant.
        return QVariant::fromValue(nullptr);
    case ScriptValue::Boolean:
        return QVariant(v.boolValue());
    case ScriptValue::Integer:
        return QVariant::fromValue(qint16(v.intValue()));
    case ScriptValue::Byte:
        return QVariant::fromValue(quint8(v.intValue()));
    case ScriptValue::Long:
        return QVariant(v.intValue());
    case ScriptValue::Double:
        return QVariant(v.doubleValue());
    case ScriptValue::Single:
        return QVariant(float(v.doubleValue()));
    case ScriptValue::Currency:
        // Currency is held in units of 1/10000, so 12345 units become 1.2345.
        return QVariant(double(v.currencyUnits()) / 10000.0);
    case ScriptValue::Date:
        return QVariant(oleToDateTime(v.doubleValue()));
    case ScriptValue::String:
        return QVariant(v.stringRef());
    case ScriptValue::Object: {
        // Nothing, and an object with no QObject behind it, both give a null QObject pointer.
        QObject *o = v.object() ? v.object()->qobject() : nullptr;
        return QVariant::fromValue(o);
    }
    case ScriptValue::Array: {
        // arrays nested in arrays are converted recursively: bound the depth
        static thread_local int nesting = 0;
        if (nesting >= MaxArrayNesting)
            throw ScriptError::runtime(ScriptErrors::OutOfStackSpace);
        ++nesting;
        struct Leave
        {
            ~Leave() { --nesting; }
        } leave;
        QVariantList list;
        for (const ScriptValue &item : v.array()->data())
            list.append(toVariant(item));
        return list;
    }
    }
    return QVariant();
}

// Converts to the exact type a Qt method or property expects.
QVariant ScriptBridge::toVariant(const ScriptValue &v, QMetaType target)
{
    // An invalid target, or a QVariant target, takes the natural mapping.
    if (!target.isValid() || target.id() == QMetaType::QVariant)
        return toVariant(v);
    switch (target.id()) {
    case QMetaType::Bool:
        return QVariant(v.toBool());
    case QMetaType::Short:
    case QMetaType::SChar:
    case QMetaType::Char: {
        QVariant out(v.toInteger());
        out.convert(target);
        return out;
    }
    case QMetaType::Int:
    case QMetaType::Long:
        // The value is converted to Long and then narrowed to int.
        return QVariant(int(v.toLong()));
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
        // Unsigned and 64-bit targets are checked as a rounded double against the target's range;
        // only LongLong accepts negatives. For example, -1 for UInt or 70000 for UShort raises
        // Overflow.
        const double d = ScriptValue::roundBankers(v.toDouble());
        const bool unsignedType = target.id() != QMetaType::LongLong;
        double max = 9.2e18;
        if (target.id() == QMetaType::UShort)
            max = 65535;
        else if (target.id() == QMetaType::UChar)
            max = 255;
        else if (target.id() == QMetaType::UInt || target.id() == QMetaType::ULong)
            max = 4294967295.0;
        if ((unsignedType && d < 0) || d > max || d < -9.2e18)
            throw ScriptError::runtime(ScriptErrors::Overflow);
        QVariant out = QVariant::fromValue(qlonglong(d));
        out.convert(target);
        return out;
    }
    case QMetaType::Double:
        return QVariant(v.toDouble());
    case QMetaType::Float:
        return QVariant(float(v.toDouble()));
    case QMetaType::QString:
        // Empty becomes a null QString rather than an empty one.
        return QVariant(v.isEmpty() ? QString() : v.toString());
    case QMetaType::QByteArray:
        return QVariant(v.toString().toUtf8());
    case QMetaType::QDate:
        // Date targets go through oleToDateTime, so times are rounded to whole seconds.
        return QVariant(oleToDateTime(v.toDate()).date());
    case QMetaType::QTime:
        return QVariant(oleToDateTime(v.toDate()).time());
    case QMetaType::QDateTime:
        return QVariant(oleToDateTime(v.toDate()));
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        if (!v.isArray())
            throw ScriptError::runtime(ScriptErrors::TypeMismatch);
        QVariant out = toVariant(v);
        if (target.id() == QMetaType::QStringList) {
            // Each element becomes its text, and Null elements become null strings.
            QStringList sl;
            for (const ScriptValue &item : v.array()->data())
                sl.append(item.isNull() ? QString() : item.toString());
            return sl;
        }
        return out;
    }
    default:
        break;
    }
    // A QObject pointer target needs an object whose class inherits the target's. Nothing passes
    // through as a null pointer. The pointer is written into a variant of the exact target type.
    if (target.flags() & QMetaType::PointerToQObject) {
        if (!v.isObject())
            throw ScriptError::runtime(ScriptErrors::TypeMismatch);
        QObject *o = v.object() ? v.object()->qobject() : nullptr;
        if (o && target.metaObject() && !o->metaObject()->inherits(target.metaObject()))
            throw ScriptError::runtime(ScriptErrors::TypeMismatch);
        QVariant out(target);
        *static_cast<QObject **>(out.data()) = o;
        return out;
    }
    // Enumerations go through Long and fail with TypeMismatch if Qt cannot convert the value.
    if (target.flags() & QMetaType::IsEnumeration) {
        QVariant out(v.toLong());
        if (out.convert(target))
            return out;
        throw ScriptError::runtime(ScriptErrors::TypeMismatch);
    }
    // Every other type goes through the natural mapping and QVariant::convert; a failed conversion
    // raises TypeMismatch.
    QVariant out = toVariant(v);
    if (!out.convert(target))
        throw ScriptError::runtime(ScriptErrors::TypeMismatch);
    return out;
}

QVariant ScriptBridge::toRegistered(const ScriptValue &value, const QString &typeName, ScriptRegistry *registry)
{
    const RegisteredType type = registeredType(typeName, registry);
    if (type == RegisteredType::Natural)
        return toVariant(value);
    // A declared object type accepts only objects. Nothing becomes a null pointer, and objects
    // that have no QObject are rejected.
    if (type == RegisteredType::Object) {
        if (!value.isObject())
            throw ScriptError::runtime(ScriptErrors::TypeMismatch);
        QObject *o = value.object() ? value.object()->qobject() : nullptr;
        if (value.object() && !o)
            throw ScriptError::runtime(ScriptErrors::TypeMismatch); // an object of the script's own classes
        return QVariant::fromValue(o);
    }
    // An object given where a scalar is declared is replaced by value.primitive(), and arrays are
    // refused.
    const ScriptValue v = value.isObject() ? value.primitive() : value;
    if (v.isArray())
        throw ScriptError::runtime(ScriptErrors::TypeMismatch);
    switch (type) {
    case RegisteredType::Integer:
        // Values outside the range raise Overflow; for example, 40000 for Integer.
        return QVariant::fromValue(qint16(inRange(v, -32768, 32767)));
    case RegisteredType::Long:
        return QVariant::fromValue(qint32(inRange(v, -2147483648.0, 2147483647.0)));
    case RegisteredType::Byte:
        return QVariant::fromValue(quint8(inRange(v, 0, 255)));
    case RegisteredType::Word:
        return QVariant::fromValue(quint16(inRange(v, 0, 65535)));
    case RegisteredType::Boolean:
        return QVariant(v.toBool());
    case RegisteredType::Single: {
        const double d = v.toDouble();
        // The limit is the largest finite float magnitude, so any value with a greater magnitude
        // raises Overflow.
        if (std::fabs(d) > 3.402823466e38)
            throw ScriptError::runtime(ScriptErrors::Overflow);
        return QVariant(float(d));
    }
    case RegisteredType::Double:
        return QVariant(v.toDouble());
    case RegisteredType::Currency:
        return QVariant(double(v.toCurrencyUnits()) / 10000.0);
    case RegisteredType::String:
        return QVariant(v.isEmpty() ? QString() : v.toString());
    case RegisteredType::Date:
        return QVariant(oleToDateTime(v.toDate()));
    default:
        return toVariant(v);
    }
}

// The value is first converted naturally and then coerced to the declared type. Empty, Null,
// objects and arrays pass through unchanged.
ScriptValue ScriptBridge::fromRegistered(const QVariant &value, const QString &typeName, ScriptRegistry *registry)
{
    const ScriptValue v = fromVariant(value, registry);
    if (v.isEmpty() || v.isNull() || v.isObject() || v.isArray())
        return v;
    switch (registeredType(typeName, registry)) {
    case RegisteredType::Integer:
        return ScriptValue::fromInteger(v.toInteger());
    case RegisteredType::Long:
        return ScriptValue::fromLong(v.toLong());
    case RegisteredType::Byte:
        return ScriptValue::fromByte(quint8(inRange(v, 0, 255)));
    case RegisteredType::Word:
        // Word becomes Long, because values above 32767 do not fit in Integer.
        return ScriptValue::fromLong(qint32(inRange(v, 0, 65535)));
    case RegisteredType::Boolean:
        return ScriptValue::fromBool(v.toBool());
    case RegisteredType::Single:
        return ScriptValue::fromSingle(float(v.toDouble()));
    case RegisteredType::Double:
        return ScriptValue::fromDouble(v.toDouble());
    case RegisteredType::Currency:
        return ScriptValue::fromCurrencyUnits(v.toCurrencyUnits());
    case RegisteredType::String:
        return ScriptValue::fromString(v.toString());
    case RegisteredType::Date:
        return ScriptValue::fromDate(v.toDate());
    default:
        return v;
    }
}

QVariantList ScriptBridge::toRegistered(const ScriptArgs &args, const QList<ScriptParameter> &parameters,
                                        ScriptRegistry *registry)
{
    QVariantList list;
    list.reserve(args.size());
    for (int i = 0; i < args.size(); ++i) {
        // Arguments beyond the declared parameters get an empty type name.
        const QString type = i < parameters.size() ? parameters.at(i).typeName : QString();
        list.append(toRegistered(args.values[size_t(i)], type, registry));
    }
    return list;
}

// A parameter counts as by reference when its type name ends in '&' without a leading "const ".
// For example, "QString&" sets byRef, while "const QString&" does not. When Qt gives no meta-type,
// the type is looked up by name with the '&' removed.
QMetaType ScriptBridge::parameterType(const QMetaMethod &method, int index, bool *byRef)
{
    QMetaType t = method.parameterMetaType(index);
    QByteArray name = method.parameterTypeName(index);
    *byRef = name.endsWith('&') && !name.startsWith("const ");
    if (t.isValid())
        return t;
    if (name.endsWith('&'))
        name.chop(1);
    return QMetaType::fromName(name);
}
