#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <optional>

class ComError;

// Automation value conventions: 16-bit booleans (-1 / 0), OLE dates and the
// conversions the scripting host applies when a value crosses an interface.
namespace Automation {

constexpr qint16 VariantTrue = -1;
constexpr qint16 VariantFalse = 0;

// -1 for true, 0 for false.
qint16 fromBool(bool value);
// Any non-zero number, "True"/"-1" text or a true bool is true.
bool toBool(const QVariant &value);

// Days since 30 Dec 1899 00:00, the time of day as the fraction. For negative
// values the integer part counts days back and the fraction is still the time
// of day forward (-1.25 is 29 Dec 1899 06:00). Times are taken as local
// (wall-clock) times; an invalid date gives 0.
double toOleDate(const QDateTime &dateTime);
QDateTime fromOleDate(double oleDate);

// Conversion to a 16-bit integer with the scripting rules: doubles round half
// to even, numeric strings are accepted, bools give -1/0; out of range sets
// error 6 "Overflow", anything not numeric error 13 "Type mismatch".
std::optional<qint16> toShort(const QVariant &value, ComError *error = nullptr);
// The same for a 32-bit integer.
std::optional<qint32> toLong(const QVariant &value, ComError *error = nullptr);
// A number from a number, a bool (-1/0), a date (its OLE value) or numeric
// text ("12", " 1.5e3 ", "&HFF", "&O17"); error 13 otherwise.
std::optional<double> toDouble(const QVariant &value, ComError *error = nullptr);
// Text as the scripting host writes it: bools as "True"/"False", an empty
// variant as "".
QString toText(const QVariant &value);

// Converts a value to the given type with the rules above (integers round
// half to even and are range checked, error 6; impossible conversions are
// error 13). QVariant as the target passes the value through unchanged.
std::optional<QVariant> convert(const QVariant &value, QMetaType target, ComError *error = nullptr);

} // namespace Automation
