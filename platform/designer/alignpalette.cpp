/*
 * Provides a tool window of ten buttons that align or space the widgets selected on the active
 * form designer, and the static align that does the work. align takes the selection without the
 * main container, computes a target rectangle per widget, and applies only the ones that differ.
 * Edges and centres line up to the selection's bounding box; equal spacing keeps the outermost
 * widgets and evens the gaps; centring in the window shifts the whole group by one offset. The
 * changed geometries go through the form window's cursor inside one begin and end command, so a
 * single undo reverses the alignment.
 */
#include "alignpalette.h"

#include "designcore.h"
#include "formdesigner.h"

#include <QDesignerFormWindowCursorInterface>
#include <QDesignerFormWindowInterface>
#include <QGridLayout>
#include <QMetaEnum>
#include <QToolButton>

#include <algorithm>

namespace {
// One palette button: the alignment it runs, its caption and its untranslated tool tip.
struct Button
{
    AlignPalette::Alignment alignment;
    const char *text;
    const char *tip;
};

// Captions drawn from the box-drawing and arrow characters every font here has.
constexpr Button Buttons[] = {
    {AlignPalette::LeftEdges, "|\u2190", QT_TRANSLATE_NOOP("AlignPalette", "Align left edges")},
    {AlignPalette::HorizontalCentres, "\u2194|", QT_TRANSLATE_NOOP("AlignPalette", "Align horizontal centres")},
    {AlignPalette::RightEdges, "\u2192|", QT_TRANSLATE_NOOP("AlignPalette", "Align right edges")},
    {AlignPalette::SpaceHorizontally, "\u2194\u2194", QT_TRANSLATE_NOOP("AlignPalette", "Space equally, horizontally")},
    {AlignPalette::CentreInWindowHorizontally, "[\u2194]",
     QT_TRANSLATE_NOOP("AlignPalette", "Centre horizontally in window")},
    {AlignPalette::Tops, "\u2191", QT_TRANSLATE_NOOP("AlignPalette", "Align tops")},
    {AlignPalette::VerticalCentres, "\u2195", QT_TRANSLATE_NOOP("AlignPalette", "Align vertical centres")},
    {AlignPalette::Bottoms, "\u2193", QT_TRANSLATE_NOOP("AlignPalette", "Align bottoms")},
    {AlignPalette::SpaceVertically, "\u2195\u2195", QT_TRANSLATE_NOOP("AlignPalette", "Space equally, vertically")},
    {AlignPalette::CentreInWindowVertically, "[\u2195]", QT_TRANSLATE_NOOP("AlignPalette", "Centre vertically in window")},
};
} // namespace

AlignPalette::AlignPalette(QWidget *parent)
    : QWidget(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("AlignPalette"));
    setWindowTitle(tr("Align"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setSpacing(2);
    int i = 0;
    const QMetaEnum names = QMetaEnum::fromType<Alignment>();
    for (const Button &b : Buttons) {
        auto *button = new QToolButton(this);
        // Each button is named after its enum key, so the buttons can be found by name.
        button->setObjectName(QString::fromLatin1(names.valueToKey(b.alignment)));
        button->setText(QString::fromUtf8(b.text));
        button->setToolTip(tr(b.tip));
        button->setMinimumSize(28, 24);
        const Alignment a = b.alignment;
        // The designer is looked up on each click, so the button acts on whichever form is active
        // then.
        connect(button, &QToolButton::clicked, this, [a] { align(DesignCore::instance()->activeDesigner(), a); });
        // Five buttons per row: the five horizontal alignments fill the first row, the vertical
        // ones the second.
        grid->addWidget(button, i / 5, i % 5);
        ++i;
    }
}

bool AlignPalette::align(FormDesigner *designer, Alignment alignment)
{
    QDesignerFormWindowInterface *fw = designer ? designer->formWindow() : nullptr;
    if (!fw)
        return false;
    QDesignerFormWindowCursorInterface *cursor = fw->cursor();
    QList<QWidget *> widgets;
    // The form's main container is never moved, even when selected.
    for (int i = 0; i < cursor->selectedWidgetCount(); ++i)
        if (QWidget *w = cursor->selectedWidget(i); w != fw->mainContainer())
            widgets.append(w);
    const bool inWindow = alignment == CentreInWindowHorizontally || alignment == CentreInWindowVertically;
    const bool spacing = alignment == SpaceHorizontally || alignment == SpaceVertically;
    // Centring in the window needs one widget, edge and centre alignment two, and equal spacing
    // three.
    if (widgets.isEmpty() || (!inWindow && widgets.size() < 2) || (spacing && widgets.size() < 3))
        return false;

    // A null rectangle united with a geometry gives that geometry, so bounds is the selection's
    // bounding box.
    QRect bounds;
    for (QWidget *w : std::as_const(widgets))
        bounds |= w->geometry();
    QHash<QWidget *, QRect> target;
    for (QWidget *w : std::as_const(widgets))
        target.insert(w, w->geometry());

    if (spacing) {
        // the outermost stay; the gaps between the others become equal
        const bool h = alignment == SpaceHorizontally;
        // Sorted by position on the chosen axis, so placement runs from the first widget to the
        // last.
        std::sort(widgets.begin(), widgets.end(), [h](QWidget *a, QWidget *b) {
            return h ? a->x() < b->x() : a->y() < b->y();
        });
        int used = 0;
        for (QWidget *w : std::as_const(widgets))
            used += h ? w->width() : w->height();
        const int room = (h ? bounds.width() : bounds.height()) - used;
        const int gaps = int(widgets.size()) - 1;
        int at = h ? bounds.left() : bounds.top();
        for (int i = 0; i < widgets.size(); ++i) {
            QRect r = target.value(widgets.at(i));
            if (h)
                r.moveLeft(at);
            else
                r.moveTop(at);
            target.insert(widgets.at(i), r);
            // Leftover pixels go one each to the first gaps. With a 300-wide box, three 50-wide
            // widgets and room 151 over 2 gaps, the gaps are 76 and 75 and the last widget ends on
            // the box's right edge.
            at += (h ? r.width() : r.height()) + room / gaps + (i < room % gaps ? 1 : 0);
        }
    } else {
        QRect area = bounds;
        if (inWindow) {
            // the group keeps its shape and moves to the middle of its container
            const QWidget *parent = widgets.first()->parentWidget();
            // The centre of the parent's own rectangle is in the coordinates of its children's
            // geometries; without a parent the group stays where it is.
            const QPoint middle = parent ? parent->rect().center() : bounds.center();
            const QPoint shift = alignment == CentreInWindowHorizontally ? QPoint(middle.x() - bounds.center().x(), 0)
                                                                         : QPoint(0, middle.y() - bounds.center().y());
            for (QWidget *w : std::as_const(widgets))
                target.insert(w, w->geometry().translated(shift));
        }
        for (QWidget *w : std::as_const(widgets)) {
            QRect r = target.value(w);
            switch (alignment) {
            case LeftEdges: r.moveLeft(area.left()); break;
            case RightEdges: r.moveRight(area.right()); break;
            case Tops: r.moveTop(area.top()); break;
            case Bottoms: r.moveBottom(area.bottom()); break;
            // Centres use the bounding box's centre. With the box from 10 to 109, its centre x is
            // 59, so a 40-wide widget moves to left 39.
            case HorizontalCentres: r.moveLeft(area.center().x() - r.width() / 2); break;
            case VerticalCentres: r.moveTop(area.center().y() - r.height() / 2); break;
            // The centring and spacing alignments keep the target already computed.
            default: break;
            }
            target.insert(w, r);
        }
    }

    QList<QWidget *> moving;
    for (QWidget *w : std::as_const(widgets))
        if (target.value(w) != w->geometry())
            moving.append(w);
    // When every widget already sits at its target, no command is pushed onto the undo stack.
    if (moving.isEmpty())
        return false;
    fw->beginCommand(tr("Align"));
    for (QWidget *w : std::as_const(moving))
        cursor->setWidgetProperty(w, QStringLiteral("geometry"), target.value(w));
    fw->endCommand();
    // True when at least one moved widget now has its target geometry.
    return std::any_of(moving.cbegin(), moving.cend(), [&](QWidget *w) { return w->geometry() == target.value(w); });
}
