/*
 * Keeps a QDateTimeEdit in step with one field through a FieldDataLink: the link's dataChanged
 * redraws the value through showValue, and editingFinished sends it back through commit. The
 * m_showing flag marks redraws, so a value set by showValue is never written back. The field's
 * data type, not Kind, decides what commit writes; Kind sets only the display format and the
 * calendar popup.
 */
#include "twwdbdatetimepicker.h"

#include "dbmessage.h"

#include <QLocale>

TwwDBDateTimePicker::TwwDBDateTimePicker(QWidget *parent)
    : QDateTimeEdit(parent)
    , m_link(new FieldDataLink(this))
{
    // m_link is already built in the initializer list, so the showValue that setKind runs can read
    // it.
    setKind(dtkDate);
    connect(m_link, &FieldDataLink::dataChanged, this, &TwwDBDateTimePicker::showValue);
    connect(this, &QDateTimeEdit::editingFinished, this, &TwwDBDateTimePicker::commit);
}

TwwDBDateTimePicker::~TwwDBDateTimePicker()
{
    // The link is a part of this control and goes after the control's own
    // part: what it signals from then on must not reach it.
    disconnect(m_link, nullptr, this, nullptr);
}

void TwwDBDateTimePicker::setKind(Kind kind)
{
    m_kind = kind;
    const QLocale locale;
    switch (kind) {
    case dtkDate:
        setDisplayFormat(locale.dateFormat(QLocale::ShortFormat));
        setCalendarPopup(true);
        break;
    case dtkTime:
        setDisplayFormat(locale.timeFormat(QLocale::ShortFormat));
        setCalendarPopup(false);
        break;
    case dtkDateTime:
        setDisplayFormat(locale.dateTimeFormat(QLocale::ShortFormat));
        setCalendarPopup(true);
        break;
    }
    showValue();
}

void TwwDBDateTimePicker::showValue()
{
    m_showing = true;
    DataField *f = m_link ? m_link->field() : nullptr;
    const QVariant v = f ? f->value() : QVariant();
    // A date-only value becomes midnight of that day; any other value goes through toDateTime, and
    // an empty or unconvertible one falls back to the fixed date on the next line.
    QDateTime dt = v.metaType().id() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
    setDateTime(dt.isValid() ? dt : QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
    // Read-only only when a data source is set and either the field is not found or the link
    // refuses changes; with no source the picker stays editable.
    setReadOnly(m_link && m_link->dataSource() && (!f || !m_link->canModify()));
    m_showing = false;
}

bool TwwDBDateTimePicker::commit()
{
    DataField *f = m_link->field();
    if (m_showing || !f || isReadOnly())
        return true;
    QVariant v;
    switch (f->dataType()) {
    case DataField::Date:
        v = date();
        break;
    case DataField::Time: {
        const QVariant old = f->value();
        // A time field keeps the date part of its current value when it holds a QDateTime, else a
        // fixed date, so only the time changes.
        v = QDateTime(old.metaType().id() == QMetaType::QDateTime ? old.toDateTime().date() : QDate(1899, 12, 30), time());
        break;
    }
    default:
        // For any other type, a date-only picker writes midnight of the chosen date.
        v = m_kind == dtkDate ? QVariant(QDateTime(date(), QTime(0, 0))) : QVariant(dateTime());
        break;
    }
    // An unchanged value never reaches setValue.
    if (f->value() == v)
        return true;
    if (!m_link->setValue(v)) {
        DbMessage::error(m_link->errorText());
        // Redraws the field's own value so the refused one does not stay on screen.
        showValue();
        return false;
    }
    return true;
}
