#include "axregistrationtreehelpers.h"
#include "messageservice.h"

#include <QLocale>
#include <limits>
#include <utility>

namespace AXRegistrationTreeHelpers {

void warn(const QString &text)
{
    MessageService::show(AppTitle, text, MessageService::Exclamation);
}

// Trailing blanks removed.
QString rtrim(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.left(end);
}

QString ltrim(const QString &text)
{
    qsizetype start = 0;
    while (start < text.size() && text.at(start) == QLatin1Char(' '))
        ++start;
    return text.mid(start);
}

// A text as a signed 16-bit integer: optional blanks and sign, digits only.
std::optional<qint16> toShort(const QString &text)
{
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    if (!ok || value < std::numeric_limits<qint16>::min() || value > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return qint16(value);
}

// A record key read from a row: whole numbers only.
std::optional<qlonglong> toKey(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return std::nullopt;
    bool ok = false;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        if (d != double(qlonglong(d)))
            return std::nullopt;
        return qlonglong(d);
    }
    default: {
        const qlonglong key = value.toString().trimmed().toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        return key;
    }
    }
}

namespace {

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// The last name part of `text` (which ends with it): its start in `text` and
// the name without its brackets or quotes; nullopt when `text` does not end
// in a name.
std::optional<std::pair<qsizetype, QString>> lastNamePart(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    const QChar last = text.back();
    const QChar opening = last == QLatin1Char(']') ? QLatin1Char('[') : last;
    if (last == QLatin1Char(']') || last == QLatin1Char('"') || last == QLatin1Char('`')) {
        const qsizetype start = text.lastIndexOf(opening, text.size() - 2);
        if (start < 0 || start + 2 >= text.size())
            return std::nullopt;
        return std::make_pair(start, text.mid(start + 1, text.size() - start - 2));
    }
    qsizetype start = text.size();
    while (start > 0 && isNameChar(text.at(start - 1)))
        --start;
    if (start == text.size() || text.at(start).isDigit())
        return std::nullopt;
    return std::make_pair(start, text.mid(start));
}

} // namespace

QString columnName(const QString &name)
{
    const QString trimmed = name.trimmed();
    const auto part = lastNamePart(trimmed);
    return part ? part->second : trimmed;
}

std::optional<QString> trailingFieldName(const QString &sql)
{
    QString text = sql.trimmed();
    if (!text.endsWith(QLatin1Char('=')))
        return std::nullopt;
    text.chop(1);
    text = text.trimmed();
    const auto part = lastNamePart(text);
    if (!part || part->second.trimmed().isEmpty())
        return std::nullopt;
    // Before the name: a blank, an opening bracket or a table's name and a
    // dot; a name glued to anything else ("a+b =") is an expression.
    if (part->first > 0) {
        const QChar before = text.at(part->first - 1);
        if (!before.isSpace() && before != QLatin1Char('.') && before != QLatin1Char('('))
            return std::nullopt;
    }
    return part->second;
}

// A value joined into a node text: numbers in plain digits, dates in the
// short form, an empty value as empty text.
QString valueText(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        if (d == double(qlonglong(d)))
            return QString::number(qlonglong(d));
        return QString::number(d, 'g', 15);
    }
    case QMetaType::QDate:
        return QLocale::system().toString(value.toDate(), QLocale::ShortFormat);
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        if (dt.time() == QTime(0, 0))
            return QLocale::system().toString(dt.date(), QLocale::ShortFormat);
        return QLocale::system().toString(dt, QLocale::ShortFormat);
    }
    default:
        return value.toString();
    }
}

// A value read for the Current filter as a date; nullopt for an empty value.
// Throws StepFailure for a value that is not a date.
std::optional<QDateTime> toDateTime(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return value.toDateTime();
    case QMetaType::QDate:
        return value.toDate().startOfDay();
    default:
        break;
    }
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    QDateTime dt = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(text, Qt::ISODate);
        if (d.isValid())
            dt = d.startOfDay();
    }
    if (!dt.isValid())
        throw StepFailure{QStringLiteral("Type mismatch")};
    return dt;
}

// The key of a top-level node as its tag: a blank before a key that is not
// negative, as the number's text form has it.
QString tagText(qlonglong key)
{
    return key < 0 ? QString::number(key) : QLatin1Char(' ') + QString::number(key);
}

} // namespace AXRegistrationTreeHelpers
