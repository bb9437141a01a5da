/*
 * Wires the calendar's selection and click signals to the m_hasDay flag that value() and day()
 * read. After a put of no date, any pick by the user brings a selected day back. Clicks are also
 * passed on as DateClick.
 */
#include "monthview.h"

MonthView::MonthView(QWidget *parent) : QCalendarWidget(parent)
{
    setGridVisible(false);
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    connect(this, &QCalendarWidget::selectionChanged, this, [this] { m_hasDay = true; });
    connect(this, &QCalendarWidget::clicked, this, [this](QDate date) {
        m_hasDay = true;
        emit DateClick(date);
    });
}

void MonthView::setValue(const QDate &date)
{
    if (date.isValid()) {
        setSelectedDate(date);
        setCurrentPage(date.year(), date.month());
        m_hasDay = true;
    } else {
        m_hasDay = false;
    }
}
