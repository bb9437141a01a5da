#pragma once

#include <QCalendarWidget>
#include <QDate>

// A month calendar. Its value is the date selected, or none: after a put of
// no date the calendar keeps its page but has no selected day (Day reads 0)
// until the user picks one.
class MonthView : public QCalendarWidget
{
    Q_OBJECT
    Q_CLASSINFO("DispId:Value", "23")
    Q_CLASSINFO("DispId:Day", "1")
    Q_PROPERTY(QDate Value READ value WRITE setValue)
    Q_PROPERTY(short Day READ day)

public:
    explicit MonthView(QWidget *parent = nullptr);

    QDate value() const { return m_hasDay ? selectedDate() : QDate(); }
    // An invalid date clears the selected day.
    void setValue(const QDate &date);
    // The day of the month selected, 0 when none.
    short day() const { return m_hasDay ? short(selectedDate().day()) : short(0); }

signals:
    // The user clicked a date.
    void DateClick(const QDate &dateClicked);

private:
    bool m_hasDay = true;
};
