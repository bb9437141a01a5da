/*
 * Builds the buttons of a data navigator: each style carries a default hint, a glyph drawn at 16
 * pixels, and whether it auto-repeats. setStyle applies all three for a built-in style. A custom
 * style keeps whatever hint and glyph it already has and changes only auto-repeat. The hint is
 * stored apart from the tool tip, so turning the hint off and on again restores it.
 */
#include "twwnavbutton.h"

#include <QMetaEnum>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

TwwNavButton::TwwNavButton(QWidget *parent)
    : QToolButton(parent)
{
    // Clicking a button does not take keyboard focus from the control that has it.
    setFocusPolicy(Qt::NoFocus);
    setIconSize(QSize(16, 16));
    setToolButtonStyle(Qt::ToolButtonIconOnly);
}

void TwwNavButton::setStyle(Style style)
{
    m_style = style;
    // Switching to the custom style leaves the previous hint and glyph in place.
    if (style != nbsCustom) {
        setHint(defaultHint(style));
        setIcon(defaultGlyph(style));
    }
    // Only the four moving styles auto-repeat; every other style turns repeat off.
    setAutoRepeat(repeats(style));
}

void TwwNavButton::setHint(const QString &hint)
{
    m_hint = hint;
    // The hint is kept even while hidden, so setHintShown(true) can bring it back.
    setToolTip(m_hintShown ? hint : QString());
}

void TwwNavButton::setHintShown(bool on)
{
    m_hintShown = on;
    setToolTip(on ? m_hint : QString());
}

QString TwwNavButton::styleName(Style style)
{
    // The enum key without its three-letter prefix: nbsPriorPage gives PriorPage.
    return QString::fromLatin1(QMetaEnum::fromType<Style>().valueToKey(style)).mid(3);
}

QString TwwNavButton::defaultHint(Style style)
{
    switch (style) {
    case nbsFirst:
        return QStringLiteral("Move to first record");
    case nbsPriorPage:
        return QStringLiteral("Move backward 10 records");
    case nbsPrior:
        return QStringLiteral("Move to prior record");
    case nbsNext:
        return QStringLiteral("Move to next record");
    case nbsNextPage:
        return QStringLiteral("Move forward 10 records");
    case nbsLast:
        return QStringLiteral("Move to last record");
    case nbsInsert:
        return QStringLiteral("Insert new record");
    case nbsDelete:
        return QStringLiteral("Delete current record");
    case nbsEdit:
        return QStringLiteral("Edit current record");
    case nbsPost:
        return QStringLiteral("Post changes of current record");
    case nbsCancel:
        return QStringLiteral("Cancel changes made to current record");
    case nbsRefresh:
        return QStringLiteral("Refresh the contents of the dataset");
    case nbsFilterDialog:
        return QStringLiteral("Filter the dataset");
    case nbsLocateDialog:
        return QStringLiteral("Locate a specific record");
    case nbsSaveBookmark:
        return QStringLiteral("Save bookmark of current record");
    case nbsRestoreBookmark:
        return QStringLiteral("Go to saved bookmark");
    case nbsRecordViewDialog:
        return QStringLiteral("View current record");
    case nbsCustom:
        break;
    }
    // Custom and any out-of-range value give an empty hint.
    return {};
}

bool TwwNavButton::repeats(Style style)
{
    return style == nbsPriorPage || style == nbsPrior || style == nbsNext || style == nbsNextPage;
}

QIcon TwwNavButton::defaultGlyph(Style style)
{
    // Each call paints a new transparent 16 by 16 pixmap. Shapes are filled with dark ink and have
    // no outline unless a case sets a pen.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(40, 40, 40);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    // left draws a filled triangle 5 pixels wide between y 3 and 13, with its tip at x and its
    // base at x + 5; right is the mirror image, with its base at x.
    auto left = [&p](qreal x) {
        QPainterPath t;
        t.moveTo(x + 5, 3);
        t.lineTo(x, 8);
        t.lineTo(x + 5, 13);
        t.closeSubpath();
        p.drawPath(t);
    };
    auto right = [&p](qreal x) {
        QPainterPath t;
        t.moveTo(x, 3);
        t.lineTo(x + 5, 8);
        t.lineTo(x, 13);
        t.closeSubpath();
        p.drawPath(t);
    };
    QPen line(ink, 2);
    switch (style) {
    case nbsFirst:
        p.drawRect(QRectF(3, 3, 2, 10));
        left(6);
        break;
    // Two triangles 6 pixels apart, left(2) and left(8), make the double arrow.
    case nbsPriorPage:
        left(2);
        left(8);
        break;
    case nbsPrior:
        left(5);
        break;
    case nbsNext:
        right(6);
        break;
    case nbsNextPage:
        right(3);
        right(9);
        break;
    case nbsLast:
        right(5);
        p.drawRect(QRectF(11, 3, 2, 10));
        break;
    case nbsInsert:
        p.drawRect(QRectF(7, 3, 2, 10));
        p.drawRect(QRectF(3, 7, 10, 2));
        break;
    case nbsDelete:
        p.drawRect(QRectF(3, 7, 10, 2));
        break;
    case nbsEdit:
        p.setPen(line);
        p.drawLine(QPointF(4, 12), QPointF(12, 4));
        p.drawLine(QPointF(3, 13), QPointF(5, 13));
        break;
    case nbsPost:
        p.setPen(QPen(QColor(0, 120, 0), 2.2));
        p.drawLine(QPointF(3, 8), QPointF(7, 12));
        p.drawLine(QPointF(7, 12), QPointF(13, 4));
        break;
    case nbsCancel:
        p.setPen(QPen(QColor(170, 0, 0), 2.2));
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
        break;
    case nbsRefresh:
        p.setPen(line);
        p.setBrush(Qt::NoBrush);
        // Angles are in sixteenths of a degree: the arc starts at 60 degrees and sweeps 280,
        // leaving an 80-degree gap near the top right for the arrowhead.
        p.drawArc(QRectF(3, 3, 10, 10), 60 * 16, 280 * 16);
        // Pen off and ink brush back, so the arrowhead is filled rather than outlined.
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        {
            QPainterPath t;
            t.moveTo(10, 1);
            t.lineTo(14, 5);
            t.lineTo(9, 6);
            t.closeSubpath();
            p.drawPath(t);
        }
        break;
    case nbsFilterDialog: {
        QPainterPath t;
        t.moveTo(2, 3);
        t.lineTo(14, 3);
        t.lineTo(9, 8);
        t.lineTo(9, 13);
        t.lineTo(7, 14);
        t.lineTo(7, 8);
        t.closeSubpath();
        p.drawPath(t);
        break;
    }
    case nbsLocateDialog:
        p.setPen(line);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(3, 3, 7, 7));
        p.drawLine(QPointF(9, 9), QPointF(14, 14));
        break;
    case nbsSaveBookmark:
    case nbsRestoreBookmark: {
        // Save and restore share the shape and differ only in fill colour.
        p.setBrush(style == nbsSaveBookmark ? QColor(0, 90, 170) : QColor(170, 110, 0));
        QPainterPath t;
        t.moveTo(4, 2);
        t.lineTo(12, 2);
        t.lineTo(12, 14);
        t.lineTo(8, 10);
        t.lineTo(4, 14);
        t.closeSubpath();
        p.drawPath(t);
        break;
    }
    case nbsRecordViewDialog:
        p.setPen(QPen(ink, 1));
        p.setBrush(Qt::white);
        // Half-pixel coordinates put the 1-pixel outline on whole pixels, so it draws sharp.
        p.drawRect(QRectF(2.5, 2.5, 11, 11));
        p.drawLine(QPointF(5, 6), QPointF(11, 6));
        p.drawLine(QPointF(5, 9), QPointF(11, 9));
        break;
    case nbsCustom:
        break;
    }
    // Ends painting so that the pixmap is complete before it becomes the icon.
    p.end();
    return QIcon(pm);
}
