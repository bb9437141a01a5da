// The registration tree control: layout of the headings, bar and trees.

#include "axregistrationtree.h"
#include "activebar.h"
#include "mousepointer.h"

#include <QLabel>
#include <QSplitter>

// ---------------------------------------------------------------------------
// Layout

int AXRegistrationTree::twipsToPixelsX(double twips) const
{
    return qRound(twips * logicalDpiX() / 1440.0);
}

int AXRegistrationTree::twipsToPixelsY(double twips) const
{
    return qRound(twips * logicalDpiY() / 1440.0);
}

void AXRegistrationTree::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    UserControl_Show();
}

void AXRegistrationTree::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    UserControl_Resize();
}

void AXRegistrationTree::UserControl_Show()
{
    MousePointer::set(MousePointer::Hourglass);
    UserControl_Resize();
    RefreshTrees();
    MousePointer::set(MousePointer::Default);
}

void AXRegistrationTree::placeHeadings()
{
    // A heading is as wide as its text needs, and never narrower than designed.
    const int label1Whole = qMax(twipsToPixelsX(1365), Label1->sizeHint().width());
    const int label2Whole = qMax(twipsToPixelsX(795), Label2->sizeHint().width());
    // The left edge of the right tree, in the control's coordinates.
    const QList<int> sizes = qvSplitter->sizes();
    const int treeLeft = qvSplitter->x() + (sizes.isEmpty() ? 0 : sizes.first()) + qvSplitter->handleWidth();
    const int label1Right = Label1->x() + label1Whole;
    const int gap = twipsToPixelsX(120);
    int left = label1Right < treeLeft ? treeLeft + gap : label1Right + gap;
    int label1Width = label1Whole;
    int label2Width = label2Whole;
    // A window too narrow for that, as three tiled side by side on a small
    // screen, would cut the right heading at its edge. The right heading stays
    // whole, ending at the edge, and the left one gives way: shortened with an
    // ellipsis, its whole text as its tip, still 120 twips clear of the right.
    const int label2Text = Label2->sizeHint().width();
    if (left + label2Text > width()) {
        left = qMax(0, width() - label2Text);
        label2Width = label2Text;
        label1Width = qBound(0, left - gap - Label1->x(), label1Whole);
    }
    Label1->resize(label1Width, Label1->height());
    Label2->setGeometry(left, Label2->y(), label2Width, Label2->height());
    Label1->updateTip();
    Label2->updateTip();
}

void AXRegistrationTree::UserControl_Resize()
{
    // Below the menu bar, which takes the top of the control.
    const int barHeight = ActiveBar1->sizeHint().height();
    ActiveBar1->setGeometry(0, 0, width(), barHeight);
    Label1->move(0, barHeight);
    Label2->move(Label2->x(), barHeight);
    const int top = Label1->y() + Label1->height() + twipsToPixelsY(120);
    const int height = this->height() - top;
    // A height that would be negative is refused; the splitter keeps its last one.
    if (height >= 0)
        m_splitterHeight = height;
    qvSplitter->setGeometry(0, top, width(), m_splitterHeight);
    // The right heading follows the right tree where the splitter puts it at
    // the new size: placed from the panes of the old size it would stand over
    // the left tree of a window made wider, or beyond the edge of one made
    // narrower. The splitter lays its panes out now, also while hidden.
    qvSplitter->refresh();
    placeHeadings();
}

void AXRegistrationTree::qvSplitter_Moved()
{
    placeHeadings();
}
