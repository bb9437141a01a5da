#include "datafield.h"

#include "adodataset.h"
#include "twwintl.h"

#include <QDateTime>
#include <QLocale>

DataField::DataField(AdoDataSet *dataSet, const QString &name, DataType type, bool persistent)
    : QObject(dataSet)
    , m_dataSet(dataSet)
    , m_name(name)
    , m_type(type)
    , m_persistent(persistent)
{
}

int DataField::index() const
{
    return int(m_dataSet->fields().indexOf(const_cast<DataField *>(this)));
}

int DataField::displayWidth() const
{
    if (m_width > 0)
        return m_width;
    // Dates and times as wide as the locale shows them.
    const QLocale locale;
    const QDateTime sample(QDate(2000, 12, 31), QTime(23, 59, 59));
    switch (m_type) {
    case Boolean:
        return 5;
    case Integer:
    case Float:
        return 10;
    case Date:
        return std::max(10, int(displayTextOf(sample.date()).size()));
    case Time:
        return std::max(5, int(locale.toString(sample.time(), QLocale::ShortFormat).size()));
    case DateTime:
        return std::max(18, int(displayTextOf(sample).size()));
    case String:
    case Unknown:
        break;
    }
    return 20;
}

void DataField::setVisible(bool on)
{
    if (m_visible == on)
        return;
    m_visible = on;
    emit changed();
}

QVariant DataField::value() const
{
    return m_dataSet->fieldValue(this);
}

bool DataField::setValue(const QVariant &value)
{
    return m_dataSet->setFieldValue(this, value);
}

bool DataField::setText(const QString &text)
{
    bool ok = false;
    const QVariant v = fromText(text, &ok);
    if (!ok)
        return m_dataSet->fail(QStringLiteral("'%1' is not a valid value for the field '%2'.").arg(text, m_name));
    return setValue(v);
}

static QTime timeOf(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime().time();
    if (value.metaType().id() == QMetaType::QTime)
        return value.toTime();
    const QString s = value.toString().trimmed();
    const QDateTime dt = QDateTime::fromString(s, Qt::ISODate);
    if (dt.isValid())
        return dt.time();
    return QTime::fromString(s, Qt::ISODate);
}

QString DataField::displayTextOf(const QVariant &value) const
{
    if (value.isNull() || !value.isValid())
        return {};
    const QLocale locale;
    // The short forms: the international settings' when in force, else the locale's.
    const TwwIntl *intl = TwwIntl::active();
    const QString dateForm = intl && !intl->shortDateFormat().isEmpty() ? intl->shortDateFormat()
                                                                        : locale.dateFormat(QLocale::ShortFormat);
    const QString timeForm = intl && !intl->shortTimeFormat().isEmpty() ? intl->shortTimeFormat()
                                                                        : locale.timeFormat(QLocale::ShortFormat);
    switch (m_type) {
    case Time: {
        const QTime t = timeOf(value);
        if (!t.isValid())
            break;
        if (m_displayFormat.isEmpty() || m_displayFormat == QLatin1String("t"))
            return locale.toString(t, timeForm);
        return locale.toString(t, m_displayFormat);
    }
    case Date:
        if (value.metaType().id() == QMetaType::QDate || value.metaType().id() == QMetaType::QDateTime)
            return locale.toString(value.toDate(), m_displayFormat.isEmpty() ? dateForm : m_displayFormat);
        break;
    case DateTime:
        if (value.metaType().id() == QMetaType::QDateTime) {
            if (m_displayFormat == QLatin1String("t"))
                return locale.toString(value.toDateTime().time(), timeForm);
            return locale.toString(value.toDateTime(), m_displayFormat.isEmpty()
                                                           ? dateForm + QLatin1Char(' ') + timeForm
                                                           : m_displayFormat);
        }
        break;
    case Float:
        if (!m_displayFormat.isEmpty()) {
            const int decimals = int(m_displayFormat.size() - m_displayFormat.indexOf(QLatin1Char('.')) - 1);
            if (m_displayFormat.contains(QLatin1Char('.')))
                return locale.toString(value.toDouble(), 'f', decimals);
        }
        break;
    default:
        break;
    }
    return editText(value);
}

QString DataField::editText(const QVariant &value) const
{
    if (value.isNull() || !value.isValid())
        return {};
    switch (m_type) {
    case Boolean:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case Date:
        if (value.metaType().id() == QMetaType::QDate || value.metaType().id() == QMetaType::QDateTime)
            return value.toDate().toString(Qt::ISODate);
        break;
    case DateTime:
        if (value.metaType().id() == QMetaType::QDateTime)
            return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        break;
    case Time: {
        const QTime t = timeOf(value);
        if (t.isValid())
            return QLocale().toString(t, QLocale::ShortFormat);
        break;
    }
    case Float:
        return QString::number(value.toDouble(), 'g', 15);
    default:
        break;
    }
    return value.toString();
}

QVariant DataField::fromText(const QString &text, bool *ok) const
{
    *ok = true;
    const QString s = text.trimmed();
    if (s.isEmpty())
        return QVariant();
    switch (m_type) {
    case Boolean: {
        const QString l = s.toLower();
        if (l == QLatin1String("true") || l == QLatin1String("yes") || l == QLatin1String("1") || l == QLatin1String("-1"))
            return true;
        if (l == QLatin1String("false") || l == QLatin1String("no") || l == QLatin1String("0"))
            return false;
        break;
    }
    case Integer: {
        const qlonglong v = s.toLongLong(ok);
        if (*ok)
            return v;
        break;
    }
    case Float: {
        double v = s.toDouble(ok);
        if (!*ok)
            v = QLocale().toDouble(s, ok);
        if (*ok)
            return v;
        break;
    }
    case Date: {
        QDate d = QDate::fromString(s, Qt::ISODate);
        if (!d.isValid())
            d = QLocale().toDate(s, QLocale::ShortFormat);
        if (d.isValid())
            return d;
        break;
    }
    case DateTime: {
        QDateTime dt = QDateTime::fromString(s, Qt::ISODate);
        if (!dt.isValid())
            dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!dt.isValid())
            dt = QLocale().toDateTime(s, QLocale::ShortFormat);
        if (!dt.isValid()) {
            const QDate d = QDate::fromString(s, Qt::ISODate);
            if (d.isValid())
                dt = QDateTime(d, QTime(0, 0));
        }
        if (dt.isValid())
            return dt;
        break;
    }
    case Time: {
        QTime t = QLocale().toTime(s, QLocale::ShortFormat);
        if (!t.isValid())
            t = QTime::fromString(s, QStringLiteral("H:mm"));
        if (!t.isValid())
            t = QTime::fromString(s, Qt::ISODate);
        if (t.isValid()) {
            // The date part of a time kept in a date-time column stays as it was.
            const QVariant old = value();
            const QDate day = old.metaType().id() == QMetaType::QDateTime ? old.toDateTime().date() : QDate(1899, 12, 30);
            return QDateTime(day, t);
        }
        break;
    }
    case String:
    case Unknown:
        return text;
    }
    *ok = false;
    return QVariant();
}
