/*
 * Draws a label that cuts its text with a trailing ellipsis when the contents width is too narrow,
 * while text() keeps the whole string. The tool tip carries the whole text only while it is cut,
 * and it is refreshed on each resize or by a call to updateTip.
 */
#include "headinglabel.h"

#include <QPainter>
#include <QStyle>

HeadingLabel::HeadingLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    // Shortened character by character, so shown as the plain text it is.
    setTextFormat(Qt::PlainText);
}

bool HeadingLabel::isShortened() const
{
    return fontMetrics().horizontalAdvance(text()) > contentsRect().width();
}

void HeadingLabel::paintEvent(QPaintEvent *event)
{
    if (!isShortened()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QRect area = contentsRect();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
    style()->drawItemText(&painter, area, QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                          isEnabled(), shown, foregroundRole());
}

void HeadingLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    updateTip();
}

void HeadingLabel::updateTip()
{
    // An empty tip clears the tool tip once the text fits again.
    const QString tip = isShortened() ? text() : QString();
    if (toolTip() != tip)
        setToolTip(tip);
}
