#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

// Text and value helpers shared by the registration tree control's files.
namespace AXRegistrationTreeHelpers {

inline const QString AppTitle = QStringLiteral("Quorvia");

// A failing step of the control's own work; the handler that catches it
// decides whether the user hears of it.
struct StepFailure
{
    QString description;
};

void warn(const QString &text);

// Trailing blanks removed.
QString rtrim(const QString &text);
// Leading blanks removed.
QString ltrim(const QString &text);

// A text as a signed 16-bit integer: optional blanks and sign, digits only.
std::optional<qint16> toShort(const QString &text);

// A record key read from a row: whole numbers only.
std::optional<qlonglong> toKey(const QVariant &value);

// A field name as the column's own name: without a table in front of it
// ("EventRegistration.EventRegID") and without brackets, quotes or grave
// accents around it.
QString columnName(const QString &name);

// The field that a text ending in "<fieldname> =" compares with the key put
// after it, as its column name; nullopt when the text does not end so.
std::optional<QString> trailingFieldName(const QString &sql);

// A value joined into a node text: numbers in plain digits, dates in the
// short form, an empty value as empty text.
QString valueText(const QVariant &value);

// A value read for the Current filter as a date; nullopt for an empty value.
// Throws StepFailure for a value that is not a date.
std::optional<QDateTime> toDateTime(const QVariant &value);

// The key of a top-level node as its tag: a blank before a key that is not
// negative, as the number's text form has it.
QString tagText(qlonglong key);

} // namespace AXRegistrationTreeHelpers
