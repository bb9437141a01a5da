/*
 * Timer-driven marquee: each tick moves the drawing offset left by the step and repaints, and
 * paintEvent draws the text from that offset.
 */
#include "scrollingpane.h"

#include <QPainter>

ScrollingPane::ScrollingPane(QWidget *parent) : QWidget(parent)
{
    m_timer.setInterval(150);
    connect(&m_timer, &QTimer::timeout, this, &ScrollingPane::advance);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void ScrollingPane::setText(const QString &text)
{
    m_text = text;
    update();
}

void ScrollingPane::setScrolling(bool on)
{
    if (on == isScrolling())
        return;
    if (on) {
        // Starting at the widget's width puts the text just past the right edge, so it scrolls in.
        m_offset = width();
        m_timer.start();
    } else {
        m_timer.stop();
        m_offset = 0;
    }
    update();
}

QSize ScrollingPane::sizeHint() const
{
    return {200, fontMetrics().height() + 4};
}

void ScrollingPane::advance()
{
    const int textWidth = fontMetrics().horizontalAdvance(m_text);
    m_offset -= m_step;
    // Once the text has fully left on the left side it restarts at the right, e.g. width 200 and
    // text width 50: the offset runs from 200 down to -51, then back to 200.
    if (m_offset < -textWidth)
        m_offset = width();
    update();
}

void ScrollingPane::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setClipRect(rect());
    painter.drawText(rect().adjusted(m_offset + 2, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                     m_text);
}
