/*
 * Describes one column of a data set and converts its values to and from text for showing, editing
 * and error messages. Values are always read and written through the owning AdoDataSet, which
 * holds the current row; the field keeps only settings such as label, width, mask and display
 * format. Dates go through a chain of readers (ISO, numeric short form with a two-digit year, the
 * shown form, and the numeric form with one-digit day and month), so any form editText or
 * editTextFitting produces is read back by fromText. dateForm and numericDateForm are static, so
 * they can be used without a field.
 */
#include "datafield.h"

#include "adodataset.h"
#include "twwintl.h"

#include <QDateTime>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>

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
    // The position in the data set's field list, or -1 when this field is not in it.
    return int(m_dataSet->fields().indexOf(const_cast<DataField *>(this)));
}

int DataField::displayWidth() const
{
    // A width set above zero wins; zero or a negative width falls back to the defaults of the
    // type.
    if (m_width > 0)
        return m_width;
    // Dates and times as wide as the locale shows them.
    const QLocale locale;
    // A sample with two-digit day, month and hour, so the measured text is as wide as the form
    // gets.
    const QDateTime sample(QDate(2000, 12, 31), QTime(23, 59, 59));
    switch (m_type) {
    case Boolean:
        return 5;
    case Integer:
    case Float:
        return 10;
    case Date:
        // Measured in the form dates are shown in, but never narrower than 10 characters.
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
    // Emits changed only on a real change, so listeners are not woken for a repeated setting.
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
    // Empty text is read as a null value with ok true, so clearing an editor clears the field.
    const QVariant v = fromText(text, &ok);
    if (!ok)
        return m_dataSet->fail(invalidText(text));
    return setValue(v);
}

// A date-time's time of day, shown and typed with its seconds, so that
// showing a value and taking it back changes nothing.
static const QString TimeForm = QStringLiteral("HH:mm:ss");

// The years a date of the database may have: those of an automation date.
static bool dateInRange(const QDate &d)
{
    return d.isValid() && d.year() >= 100 && d.year() <= 9999;
}

QString DataField::dateForm()
{
    const TwwIntl *intl = TwwIntl::active();
    // The international settings win when active and their short date form is not empty; otherwise
    // the locale's short form is used.
    QString form = intl && !intl->shortDateFormat().isEmpty() ? intl->shortDateFormat()
                                                              : QLocale().dateFormat(QLocale::ShortFormat);
    // Two-digit years would lose the century.
    static const QRegularExpression years(QStringLiteral("y+"));
    // Any run of y becomes four: "M/d/yy" becomes "M/d/yyyy", and "yyyy" stays as it is.
    form.replace(years, QStringLiteral("yyyy"));
    return form;
}

QString DataField::numericDateForm()
{
    const QString shortForm = QLocale().dateFormat(QLocale::ShortFormat);
    // The order of day, month and year of the locale's short form, and its
    // separator when that form is numeric; else "/".
    const qsizetype d = shortForm.indexOf(QLatin1Char('d'));
    // A letter missing from the locale's form takes position 0, 1 or 2, so day, month and year
    // keep that order among the missing ones.
    const qsizetype m = shortForm.indexOf(QLatin1Char('M'));
    const qsizetype y = shortForm.indexOf(QLatin1Char('y'));
    // Matches three runs of d, M and y joined by the same non-blank separator, such as "M/d/yy"
    // with "/".
    static const QRegularExpression numeric(QStringLiteral("^[dMy]+([^dMy\\s])[dMy]+\\1[dMy]+$"));
    const auto match = numeric.match(shortForm);
    // A month written by name ("MMM") is not numeric, so "/" is used instead of its separator.
    const QString separator = match.hasMatch() && !shortForm.contains(QLatin1String("MMM")) ? match.captured(1)
                                                                                           : QStringLiteral("/");
    QList<std::pair<qsizetype, QString>> parts = {{d < 0 ? 0 : d, QStringLiteral("dd")},
                                                  {m < 0 ? 1 : m, QStringLiteral("MM")},
                                                  {y < 0 ? 2 : y, QStringLiteral("yyyy")}};
    // Ordered by where each letter first appears: "M/d/yy" gives month, day, year and so
    // "MM/dd/yyyy"; "dd.MM.yy" gives "dd.MM.yyyy".
    std::stable_sort(parts.begin(), parts.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    return parts.at(0).second + separator + parts.at(1).second + separator + parts.at(2).second;
}

QString DataField::editTextFitting(const QVariant &value, const QString &inputMask) const
{
    const QString shown = editText(value);
    // Only dates and date-times need fitting; without a mask, or for an empty value, the plain
    // edit text is used.
    if (inputMask.isEmpty() || (m_type != Date && m_type != DateTime) || shown.isEmpty())
        return shown;
    // The time is added only when a date-time field actually holds a date-time; a bare date in
    // such a field is tried without one.
    const bool withTime = m_type == DateTime && value.metaType().id() == QMetaType::QDateTime;
    const QString time = withTime ? QLatin1Char(' ') + TimeForm : QString();
    const QDateTime dt = value.metaType().id() == QMetaType::QDateTime ? value.toDateTime()
                                                                       : QDateTime(value.toDate(), QTime(0, 0));
    const QLocale locale;
    // Tried in order: the shown form, ISO and the numeric form each with time, then both without
    // time; the first that fits wins.
    const QStringList candidates = {shown, locale.toString(dt, QStringLiteral("yyyy-MM-dd") + time),
                                    locale.toString(dt, numericDateForm() + time),
                                    locale.toString(dt, QStringLiteral("yyyy-MM-dd")), locale.toString(dt, numericDateForm())};
    // A hidden line edit checks each candidate against the mask, the same way the grid's editor
    // will take it.
    QLineEdit probe;
    probe.setInputMask(inputMask);
    for (const QString &candidate : candidates) {
        probe.setText(candidate);
        // The mask must leave the text unchanged and accept it as complete, otherwise the
        // candidate is dropped.
        if (probe.text() == candidate && probe.hasAcceptableInput())
            return candidate;
    }
    return shown;
}

QString DataField::invalidText(const QString &text) const
{
    // The field as the user sees it: its caption.
    QString out = QStringLiteral("'%1' is not a valid value for the field '%2'.").arg(text, displayLabel());
    if (m_type != Date && m_type != DateTime)
        return out;
    const QString numeric = numericDateForm();
    QString readable = numeric;
    // The form in letters a user reads: "dd/MM/yyyy" becomes "DD/MM/YYYY".
    readable.replace(QLatin1String("dd"), QLatin1String("DD"));
    readable.replace(QLatin1String("yyyy"), QLatin1String("YYYY"));
    // One fixed example, shown in the numeric form and in ISO, so both accepted forms are seen.
    const QDateTime example(QDate(2027, 2, 28), QTime(14, 30));
    const QLocale locale;
    if (m_type == Date)
        return out + QStringLiteral(" Enter a date in the form %1, for example %2, or as %3.")
                         .arg(readable, locale.toString(example.date(), numeric), example.date().toString(Qt::ISODate));
    return out + QStringLiteral(" Enter a date and time in the form %1 HH:MM:SS, for example %2, or as %3.")
                     .arg(readable, locale.toString(example, numeric + QLatin1Char(' ') + TimeForm),
                          example.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

// A year typed with two digits, read as the script engine's date functions
// read it: 00 to 29 in this century, 30 to 99 in the last.
static int yearOfTwoDigits(int year)
{
    // For example 27 gives 2027 and 45 gives 1945.
    return year < 30 ? 2000 + year : 1900 + year;
}

// A date in the locale's numeric short form with a two-digit year ("2/28/27",
// "28.02.27"); invalid otherwise.
static QDate dateWithShortYear(const QString &s)
{
    const QString form = DataField::numericDateForm();  // "dd.MM.yyyy": parts of two letters, year last of four
    // The separator is read at position 2, which follows a leading "dd" or "MM"; if the form or
    // the text does not split into three parts, the text is refused.
    const QChar separator = form.at(2);
    const QStringList formParts = form.split(separator);
    const QStringList parts = s.split(separator);
    if (formParts.size() != 3 || parts.size() != 3)
        return {};
    int day = -1;
    int month = -1;
    int year = -1;
    for (int i = 0; i < 3; ++i) {
        const QString &part = parts.at(i);
        const bool isYear = formParts.at(i).startsWith(QLatin1Char('y'));
        // Day and month take one or two digits, but the year exactly two, so "2/28/2027" is left
        // to the later readers in dateFromText.
        if (part.isEmpty() || part.size() > 2 || (isYear && part.size() != 2))
            return {};
        // Only ASCII digits are taken; signs and blanks make the date invalid.
        for (const QChar c : part)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return {};
        const int n = part.toInt();
        if (isYear)
            year = yearOfTwoDigits(n);
        else if (formParts.at(i).startsWith(QLatin1Char('d')))
            day = n;
        else
            month = n;
    }
    // Traced for the form "MM/dd/yyyy" and the text "2/28/27": the month is 2, the day 28 and the
    // year 2027; a day such as 31/02 gives an invalid QDate.
    return QDate(year, month, day);
}

// A date typed in one of the forms taken (see fromText); invalid otherwise.
static QDate dateFromText(const QString &s)
{
    const QLocale locale;
    // ISO is tried first, then the two-digit year, then the shown form, then the loose numeric
    // form; the first valid date wins.
    QDate d = QDate::fromString(s, Qt::ISODate);
    if (!d.isValid())
        d = dateWithShortYear(s);
    if (!d.isValid())
        d = locale.toDate(s, DataField::dateForm());
    if (!d.isValid()) {
        // The numeric form with one or two digits for day and month.
        QString loose = DataField::numericDateForm();
        loose.replace(QLatin1String("dd"), QLatin1String("d"));
        loose.replace(QLatin1String("MM"), QLatin1String("M"));
        // With the form "dd/MM/yyyy" this also takes "2/3/2027".
        d = locale.toDate(s, loose);
    }
    return d;
}

static QTime timeOf(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime().time();
    if (value.metaType().id() == QMetaType::QTime)
        return value.toTime();
    // For any other type the value's text is read as an ISO date-time or as an ISO time.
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
    const QString timeForm = intl && !intl->shortTimeFormat().isEmpty() ? intl->shortTimeFormat()
                                                                        : locale.timeFormat(QLocale::ShortFormat);
    switch (m_type) {
    case Time: {
        const QTime t = timeOf(value);
        if (!t.isValid())
            break;
        // An empty format and "t" both mean the short time form.
        if (m_displayFormat.isEmpty() || m_displayFormat == QLatin1String("t"))
            return locale.toString(t, timeForm);
        return locale.toString(t, m_displayFormat);
    }
    case Date:
        if (!m_displayFormat.isEmpty()
            && (value.metaType().id() == QMetaType::QDate || value.metaType().id() == QMetaType::QDateTime))
            return locale.toString(value.toDate(), m_displayFormat);
        break;
    case DateTime:
        if (value.metaType().id() == QMetaType::QDateTime) {
            // "t" shows only the time of day of a date-time.
            if (m_displayFormat == QLatin1String("t"))
                return locale.toString(value.toDateTime().time(), timeForm);
            if (!m_displayFormat.isEmpty())
                return locale.toString(value.toDateTime(), m_displayFormat);
        }
        break;
    case Float:
        if (!m_displayFormat.isEmpty()) {
            // The count of characters after the dot: "0.00" gives 4 - 1 - 1 = 2 decimals. The
            // count is used only when the format has a dot.
            const int decimals = int(m_displayFormat.size() - m_displayFormat.indexOf(QLatin1Char('.')) - 1);
            if (m_displayFormat.contains(QLatin1Char('.')))
                return locale.toString(value.toDouble(), 'f', decimals);
        }
        break;
    default:
        break;
    }
    // Every case without its own display form shows the edit text.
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
            return QLocale().toString(value.toDate(), dateForm());
        break;
    case DateTime:
        if (value.metaType().id() == QMetaType::QDateTime)
            return QLocale().toString(value.toDateTime(), dateForm() + QLatin1Char(' ') + TimeForm);
        break;
    case Time: {
        const QTime t = timeOf(value);
        if (t.isValid())
            return QLocale().toString(t, QLocale::ShortFormat);
        break;
    }
    case Float:
        // Fifteen significant digits, written the same in every locale.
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
        // "-1" is also taken as true, next to 1.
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
        // The C-locale reading comes first, so "1.5" works in every locale; then the locale's own
        // form, such as "1,5".
        double v = s.toDouble(ok);
        if (!*ok)
            v = QLocale().toDouble(s, ok);
        // NaN and the infinities are no amounts a database keeps.
        if (*ok && std::isfinite(v))
            return v;
        break;
    }
    case Date: {
        const QDate d = dateFromText(s);
        if (dateInRange(d))
            return d;
        break;
    }
    case DateTime: {
        QDateTime dt = QDateTime::fromString(s, Qt::ISODate);
        if (!dt.isValid())
            dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!dt.isValid())
            dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm"));
        // A date in one of the forms taken, with a time of day or without.
        if (!dt.isValid()) {
            // The text after the last blank is read as the time, first with seconds and then
            // without: "28/02/2027 14:30" gives the date "28/02/2027" and 14:30.
            const qsizetype blank = s.lastIndexOf(QLatin1Char(' '));
            const QTime t = blank < 0 ? QTime() : QTime::fromString(s.mid(blank + 1), QStringLiteral("H:mm:ss"));
            const QTime t2 = blank < 0 || t.isValid() ? t : QTime::fromString(s.mid(blank + 1), QStringLiteral("H:mm"));
            if (t2.isValid()) {
                // t2 is valid only when a blank was found, so blank is not negative here.
                const QDate d = dateFromText(s.left(blank).trimmed());
                if (d.isValid())
                    dt = QDateTime(d, t2);
            }
        }
        if (!dt.isValid()) {
            // A date alone is taken at midnight.
            const QDate d = dateFromText(s);
            if (d.isValid())
                dt = QDateTime(d, QTime(0, 0));
        }
        // Every reading is checked against the year range of dateInRange.
        if (dt.isValid() && dateInRange(dt.date()))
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
            // When the old value is not a date-time, a fixed day is used.
            const QDate day = old.metaType().id() == QMetaType::QDateTime ? old.toDateTime().date() : QDate(1899, 12, 30);
            return QDateTime(day, t);
        }
        break;
    }
    case String:
    case Unknown:
        // Strings keep the text untrimmed, so blanks at either end stay in the value.
        return text;
    }
    *ok = false;
    return QVariant();
}
