/*
 * Date label that a one-second timer re-reads, so the shown date changes soon after midnight.
 */
#include "clockpane.h"

#include <QDate>
#include <QLocale>

ClockPane::ClockPane(QWidget *parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    setContentsMargins(6, 0, 6, 0);
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &ClockPane::refresh);
    m_timer.start();
    refresh();
}

QString ClockPane::currentText()
{
    return QLocale::system().toString(QDate::currentDate(), QLocale::LongFormat);
}

void ClockPane::refresh()
{
    const QString now = currentText();
    // The text is set only when it differs, avoiding a relayout and repaint every second.
    if (text() != now)
        setText(now);
}
