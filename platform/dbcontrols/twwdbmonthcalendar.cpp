/*
 * Keeps a calendar in step with one date field. The link's data-changed signal selects the field's
 * day, and a click or activation writes the day back. m_showing marks the code's own redisplay, so
 * a day set by showValue is never written back as if the user had picked it.
 */
#include "twwdbmonthcalendar.h"

#include "dbmessage.h"


TwwDBMonthCalendar::TwwDBMonthCalendar(QWidget *parent)
    : QCalendarWidget(parent)
    , m_link(new FieldDataLink(this))
{
    connect(m_link, &FieldDataLink::dataChanged, this, &TwwDBMonthCalendar::showValue);
    connect(this, &QCalendarWidget::clicked, this, &TwwDBMonthCalendar::commit);
    connect(this, &QCalendarWidget::activated, this, &TwwDBMonthCalendar::commit);
}

TwwDBMonthCalendar::~TwwDBMonthCalendar()
{
    // The link is a part of this control and goes after the control's own
    // part: what it signals from then on must not reach it.
    disconnect(m_link, nullptr, this, nullptr);
}

void TwwDBMonthCalendar::showValue()
{
    m_showing = true;
    DataField *f = m_link->field();
    const QVariant v = f ? f->value() : QVariant();
    // A date-time value gives its date. A null or unreadable value gives an invalid date, and then
    // today is selected instead.
    const QDate d = v.metaType().id() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
    setSelectedDate(d.isValid() ? d : QDate::currentDate());
    // A calendar without a data source stays usable; with one, it is enabled only when a field is
    // found and can be modified.
    setEnabled(!m_link->dataSource() || (f && m_link->canModify()));
    m_showing = false;
}

void TwwDBMonthCalendar::commit(const QDate &date)
{
    DataField *f = m_link->field();
    if (m_showing || !f)
        return;
    // For date-time and time fields, the time of day already stored is kept and only the day
    // changes; other fields get a bare date.
    const QVariant v = f->dataType() == DataField::DateTime || f->dataType() == DataField::Time
                           ? QVariant(QDateTime(date, f->value().toDateTime().time()))
                           : QVariant(date);
    if (!m_link->setValue(v)) {
        DbMessage::error(m_link->errorText());
        showValue();
    }
}
