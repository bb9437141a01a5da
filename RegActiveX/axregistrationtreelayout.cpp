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

void AXRegistrationTree::placeRightHeading()
{
    // The left edge of the right tree, in the control's coordinates.
    const QList<int> sizes = qvSplitter->sizes();
    const int treeLeft = qvSplitter->x() + (sizes.isEmpty() ? 0 : sizes.first()) + qvSplitter->handleWidth();
    const int label1Right = Label1->x() + Label1->width();
    const int gap = twipsToPixelsX(120);
    const int left = label1Right < treeLeft ? treeLeft + gap : label1Right + gap;
    Label2->move(left, Label2->y());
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
    placeRightHeading();
}

void AXRegistrationTree::qvSplitter_Moved()
{
    placeRightHeading();
}
