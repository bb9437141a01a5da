#pragma once

#include <QString>
#include <QVariant>
#include <cstdint>
#include <new>
#include <utility>

class ScriptObject;
class ScriptArray;

// The script language's variant: a compact tagged value. Strings use Qt's
// implicitly shared QString; arrays are shared and copied on write (arrays
// have value semantics on assignment); objects are reference counted.
class ScriptValue
{
public:
    // The tags are the language's VarType numbers (arrays report vbArray + vbVariant).
    enum Type : quint16 {
        Empty = 0,
        Null = 1,
        Integer = 2,
        Long = 3,
        Single = 4,
        Double = 5,
        Currency = 6,
        Date = 7,
        String = 8,
        Object = 9,
        Boolean = 11,
        Byte = 17,
        Array = 8192,
    };

    ScriptValue() noexcept : m_type(Empty) { m_u.i64 = 0; }
    Q_ALWAYS_INLINE ScriptValue(const ScriptValue &other) noexcept
    {
        if (other.holdsReference()) {
            copyFrom(other);
        } else {
            m_type = other.m_type;
            m_u.i64 = other.m_u.i64;
        }
    }
    Q_ALWAYS_INLINE ScriptValue(ScriptValue &&other) noexcept { moveFrom(std::move(other)); }
    Q_ALWAYS_INLINE ~ScriptValue()
    {
        if (holdsReference())
            clear();
    }
    Q_ALWAYS_INLINE ScriptValue &operator=(const ScriptValue &other) noexcept
    {
        if (!holdsReference() && !other.holdsReference()) {
            m_type = other.m_type;
            m_u.i64 = other.m_u.i64;
        } else if (this != &other) {
            assignShared(other);
        }
        return *this;
    }
    Q_ALWAYS_INLINE ScriptValue &operator=(ScriptValue &&other) noexcept
    {
        if (this != &other) {
            if (holdsReference())
                clear();
            moveFrom(std::move(other));
        }
        return *this;
    }
    // A text, object or array (what copying must share or release).
    bool holdsReference() const { return m_type == String || m_type == Object || m_type == Array; }

    static ScriptValue null() { ScriptValue v; v.m_type = Null; return v; }
    static ScriptValue fromBool(bool b) { ScriptValue v; v.m_type = Boolean; v.m_u.b = b; return v; }
    static ScriptValue fromInteger(qint16 i) { ScriptValue v; v.m_type = Integer; v.m_u.i32 = i; return v; }
    static ScriptValue fromByte(quint8 i) { ScriptValue v; v.m_type = Byte; v.m_u.i32 = i; return v; }
    static ScriptValue fromLong(qint32 i) { ScriptValue v; v.m_type = Long; v.m_u.i32 = i; return v; }
    // Long when the value fits in 32 bits, else Double.
    static ScriptValue fromInt64(qint64 i)
    {
        if (i >= -2147483647LL - 1 && i <= 2147483647LL)
            return fromLong(qint32(i));
        return fromDouble(double(i));
    }
    static ScriptValue fromDouble(double d) { ScriptValue v; v.m_type = Double; v.m_u.d = d; return v; }
    // A single-precision number (kept as the double of the float).
    static ScriptValue fromSingle(float f) { ScriptValue v; v.m_type = Single; v.m_u.d = double(f); return v; }
    // Currency in units of 1/10000.
    static ScriptValue fromCurrencyUnits(qint64 units) { ScriptValue v; v.m_type = Currency; v.m_u.i64 = units; return v; }
    // An automation date: days since 30 December 1899, time as the fraction.
    static ScriptValue fromDate(double oleDate) { ScriptValue v; v.m_type = Date; v.m_u.d = oleDate; return v; }
    static ScriptValue fromString(const QString &s) { ScriptValue v; v.m_type = String; new (&v.m_u.str) QString(s); return v; }
    static ScriptValue fromString(QString &&s) { ScriptValue v; v.m_type = String; new (&v.m_u.str) QString(std::move(s)); return v; }
    // Takes a reference to obj (nullptr makes Nothing).
    static ScriptValue fromObject(ScriptObject *obj);
    static ScriptValue nothing() { return fromObject(nullptr); }
    // Takes a reference to arr.
    static ScriptValue fromArray(ScriptArray *arr);

    Type type() const { return m_type; }
    int varType() const { return m_type == Array ? 8204 : int(m_type); }
    bool isEmpty() const { return m_type == Empty; }
    bool isNull() const { return m_type == Null; }
    bool isObject() const { return m_type == Object; }
    bool isNothing() const { return m_type == Object && !m_u.obj; }
    bool isArray() const { return m_type == Array; }
    bool isString() const { return m_type == String; }
    bool isNumeric() const;       // a number type, Boolean, Empty, Date or Currency
    bool isIntegral() const { return m_type == Integer || m_type == Long || m_type == Byte || m_type == Boolean; }

    // Raw access; valid only for the matching type.
    bool boolValue() const { return m_u.b; }
    qint32 intValue() const { return m_u.i32; }
    double doubleValue() const { return m_u.d; }
    qint64 currencyUnits() const { return m_u.i64; }
    const QString &stringRef() const { return m_u.str; }
    QString &stringRef() { return m_u.str; }
    ScriptObject *object() const { return m_type == Object ? m_u.obj : nullptr; }
    ScriptArray *array() const { return m_type == Array ? m_u.arr : nullptr; }
    // The array, unshared so that it may be changed.
    ScriptArray *detachedArray();

    // Conversions with the language's rules; they throw ScriptError (13 type
    // mismatch, 94 invalid use of Null, 6 overflow) where the language does.
    double toDouble() const;
    qint32 toLong() const;      // banker's rounding, 32-bit range
    qint16 toInteger() const;   // banker's rounding, 16-bit range
    bool toBool() const;
    QString toString() const;
    double toDate() const;
    qint64 toCurrencyUnits() const;
    // The primitive value: objects give their default property.
    ScriptValue primitive() const;

    QString typeName() const;

    // Reads a number as the language reads numeric text; false when s is no number.
    static bool parseNumber(const QString &s, double *out);
    static bool parseBoolText(const QString &s, bool *out);
    static bool parseDate(const QString &s, double *out);
    static QString formatDouble(double d);
    static QString formatDate(double oleDate);
    static double roundBankers(double d);
    // Frees an array or object whose last reference has gone. Values freed
    // while another is being freed are queued, so that freeing a deeply
    // nested structure needs no deep recursion.
    static void release(ScriptArray *arr);
    static void release(ScriptObject *obj);

    // Longest text a script may build (longer gives error 14, out of string space).
    static constexpr qsizetype MaxStringLength = qsizetype(1) << 27;
    // Throws ScriptError 14 when a text of that length may not be built.
    static void checkLength(qsizetype length);

    // Integer, Long or Double: the numbers the operators take a short way with.
    bool isPlainNumber() const { return m_type == Integer || m_type == Long || m_type == Double; }
    double plainNumber() const { return m_type == Double ? m_u.d : double(m_u.i32); }

private:
    void assignShared(const ScriptValue &other) noexcept;
    void clear() noexcept;
    void copyFrom(const ScriptValue &other) noexcept;
    Q_ALWAYS_INLINE void moveFrom(ScriptValue &&other) noexcept
    {
        m_type = other.m_type;
        if (other.holdsReference())
            moveShared(std::move(other));
        else
            m_u.i64 = other.m_u.i64;
    }
    void moveShared(ScriptValue &&other) noexcept;

    Type m_type;
    union U {
        U() : i64(0) {}
        ~U() {}
        bool b;
        qint32 i32;
        qint64 i64;
        double d;
        QString str;
        ScriptObject *obj;
        ScriptArray *arr;
        void *ptr;
    } m_u;
};
