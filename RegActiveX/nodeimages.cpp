/*
 * Paints the three tree node icons onto 16-pixel transparent pixmaps and registers them in an
 * image list under the keys "Participant", "SubEvent" and "SuperEvent". The two sheet icons share
 * drawSheet, which outlines a filled rectangle and rules lighter lines across it. The stacked icon
 * draws three sheets from back to front, so the last one, set lower and further left, lies on top.
 */
#include "nodeimages.h"

#include "imagelist.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

constexpr int Size = 16;

QPixmap blank()
{
    QPixmap pixmap(Size, Size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

void drawSheet(QPainter &p, const QRectF &rect, const QColor &fill, const QColor &edge)
{
    p.setPen(QPen(edge, 1));
    p.setBrush(fill);
    p.drawRect(rect);
    p.setPen(QPen(edge.lighter(140), 1));
    const qreal left = rect.left() + 2.5;
    const qreal right = rect.right() - 2.5;
    // Rules a line every 2.5 pixels, from 3.5 below the top down to 1 pixel above the bottom; for
    // the sub event sheet (top 1.5, height 13) that gives lines at 5, 7.5, 10 and 12.5.
    for (qreal y = rect.top() + 3.5; y < rect.bottom() - 1; y += 2.5)
        p.drawLine(QPointF(left, y), QPointF(right, y));
}

} // namespace

QIcon NodeImages::participant()
{
    QPixmap pixmap = blank();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor edge(0x1f, 0x4e, 0x79);
    p.setPen(QPen(edge, 1));
    p.setBrush(QColor(0xf2, 0xc1, 0x8d));
    p.drawEllipse(QRectF(5, 1.5, 6, 6));
    // The body outline runs from the lower left over two curves to the lower right and closes back
    // along the bottom row.
    QPainterPath body;
    body.moveTo(2.5, 15.5);
    body.cubicTo(2.5, 10, 5, 8.5, 8, 8.5);
    body.cubicTo(11, 8.5, 13.5, 10, 13.5, 15.5);
    body.closeSubpath();
    p.setBrush(QColor(0x3a, 0x7b, 0xc8));
    p.drawPath(body);
    // Painting ends before the pixmap is wrapped in the icon.
    p.end();
    return QIcon(pixmap);
}

QIcon NodeImages::subEvent()
{
    QPixmap pixmap = blank();
    QPainter p(&pixmap);
    drawSheet(p, QRectF(2.5, 1.5, 11, 13), QColor(0xff, 0xf8, 0xdc), QColor(0x8a, 0x6d, 0x1f));
    p.end();
    return QIcon(pixmap);
}

QIcon NodeImages::superEvent()
{
    QPixmap pixmap = blank();
    QPainter p(&pixmap);
    const QColor edge(0x2e, 0x6b, 0x2e);
    drawSheet(p, QRectF(5.5, 0.5, 9, 11), QColor(0xd8, 0xf0, 0xd8), edge);
    drawSheet(p, QRectF(3.5, 2.5, 9, 11), QColor(0xe6, 0xf5, 0xe6), edge);
    drawSheet(p, QRectF(1.5, 4.5, 9, 11), QColor(0xf4, 0xfb, 0xf4), edge);
    p.end();
    return QIcon(pixmap);
}

void NodeImages::fill(ImageList &images)
{
    images.add(QStringLiteral("Participant"), participant());
    images.add(QStringLiteral("SubEvent"), subEvent());
    images.add(QStringLiteral("SuperEvent"), superEvent());
}
