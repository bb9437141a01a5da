// The registration tree control: find requests and dragging between the trees.

#include "axregistrationtree.h"
#include "mousepointer.h"
#include "treemodel.h"
#include "treeview.h"
#include "treeviewerror.h"

#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

// ---------------------------------------------------------------------------
// Find requests

void AXRegistrationTree::FindInLeftTree()
{
    // The left tree is tree 1; findInTree picks which find SQL and which property name go with it.
    findInTree(1);
}

void AXRegistrationTree::FindInRightTree()
{
    findInTree(2);
}

// Picks the find SQL by registration type and tree. SubEventReg and SuperEventReg search
// participants on the left and events on the right; SubEventSuperEventReg searches sub-events on
// the left and super-events on the right. The SQL is then filtered and checked, and handed to the
// host through the tree's find signal. A row position of 0 or more after the signal makes
// SelectFoundNode page the searched tree to it.
void AXRegistrationTree::findInTree(qint16 treeNumber)
{
    // Stays -1 unless a handler of the find signal gives a position; a negative value selects
    // nothing.
    qint16 foundRecord = -1;
    QString sql;
    QString property;
    switch (m_RegistrationType) {
    case SubEventReg:
        sql = treeNumber == 1 ? m_FindParticipantSQL : m_FindSubEventSQL;
        property = treeNumber == 1 ? QStringLiteral("FindParticipantSQL") : QStringLiteral("FindSubEventSQL");
        break;
    case SuperEventReg:
        sql = treeNumber == 1 ? m_FindParticipantSQL : m_FindSuperEventSQL;
        property = treeNumber == 1 ? QStringLiteral("FindParticipantSQL") : QStringLiteral("FindSuperEventSQL");
        break;
    case SubEventSuperEventReg:
        sql = treeNumber == 1 ? m_FindSubEventSQL : m_FindSuperEventSQL;
        property = treeNumber == 1 ? QStringLiteral("FindSubEventSQL") : QStringLiteral("FindSuperEventSQL");
        break;
    // Any other registration type has no find SQL, so the request does nothing.
    default:
        return;
    }
    // The filter is applied before the check, so the text that is checked is the text that is
    // emitted.
    sql = ApplyCurrentFilter(sql);
    // The host opens the text to search in: one that would write is not handed on.
    if (!readsRows(sql, property))
        return;
    // The hourglass covers the host's search, which runs inside the emit.
    MousePointer::set(MousePointer::Hourglass);
    if (treeNumber == 1)
        emit Tree1FindEvent(sql, foundRecord);
    else
        emit Tree2FindEvent(sql, foundRecord);
    MousePointer::set(MousePointer::Default);
    if (foundRecord >= 0) {
        // Paging to a far row takes a while: the pointer says so.
        MousePointer::set(MousePointer::Hourglass);
        // The first argument is the tree that was not searched; only the searched tree is paged.
        SelectFoundNode(treeByNumber(treeNumber == 1 ? 2 : 1), treeByNumber(treeNumber), foundRecord);
        MousePointer::set(MousePointer::Default);
    }
}

// Positions are 1-based, as item(position) takes them. Each pass makes the last visible node the
// top one, so the tree takes in the next page of rows and nodeCount grows. For example, with 100
// nodes held and a position of 250, paging goes on until at least 250 nodes are held. It also
// stops when a pass brings neither a new top node nor new nodes. A position of 0 passes the find
// check but lies outside 1..nodeCount, so nothing is selected.
void AXRegistrationTree::SelectFoundNode(TreeView *otherTree, TreeView *searchedTree, qint32 position)
{
    // The other tree stays still while the searched one pages.
    otherTree->setUpdatesEnabled(false);
    try {
        searchedTree->refresh();
        while (position > searchedTree->nodeCount()) {
            // The count and top key from before the scroll are what the no-progress test below
            // compares with.
            const int held = searchedTree->nodeCount();
            TreeNode *before = searchedTree->firstVisible();
            const QString beforeKey = before ? before->key() : QString();
            searchedTree->setFirstVisible(searchedTree->item(searchedTree->lastVisiblePosition()));
            TreeNode *first = searchedTree->firstVisible();
            TreeNode *last = searchedTree->item(searchedTree->lastVisiblePosition());
            // The node on top is the last one shown: no further nodes came
            // in. (Two nodes that merely read alike, such as two people of
            // the same name, do not end the paging.)
            if (!first || first == last)
                break;
            // Neither scrolled nor grew: the end of the rows has been reached.
            if (searchedTree->nodeCount() == held && first->key() == beforeKey)
                break;
        }
        if (position >= 1 && position <= searchedTree->nodeCount()) {
            TreeNode *node = searchedTree->item(position);
            searchedTree->setSelectedItem(node);
            // Selecting alone does not bring the node into view; scrollTo does.
            searchedTree->scrollTo(searchedTree->treeModel()->indexFromNode(node));
        }
    } catch (const TreeViewError &) {
    }
    // Reached after a caught TreeViewError too, so the other tree paints again.
    otherTree->setUpdatesEnabled(true);
}

// ---------------------------------------------------------------------------
// Drag and drop

qint16 AXRegistrationTree::treeUnder(const QPointF &globalPos, QPointF *local) const
{
    // Tree 1 is tested first. The position is mapped into each viewport, and only a visible
    // viewport that contains it counts.
    for (qint16 number : {qint16(1), qint16(2)}) {
        QWidget *viewport = treeByNumber(number)->viewport();
        const QPointF at = viewport->mapFromGlobal(globalPos);
        if (viewport->isVisible() && QRectF(viewport->rect()).contains(at)) {
            *local = at;
            return number;
        }
    }
    // Over neither tree the result is 0 and *local is left unwritten, so callers test for 0 before
    // using it.
    return 0;
}

bool AXRegistrationTree::eventFilter(QObject *watched, QEvent *event)
{
    // Events on widgets other than the two viewports go to the base filter unchanged.
    const qint16 number = watched == TreeView1->viewport()   ? qint16(1)
                          : watched == TreeView2->viewport() ? qint16(2)
                                                             : qint16(0);
    if (number == 0)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        // A press during a drag gesture is swallowed, so the gesture cannot be restarted or
        // cleared by it.
        if (m_dragGesture)
            return true;
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QPointF at = mouse->position();
        TreeNode *under = nullptr;
        try {
            // The node under the press is found before TreeView_MouseDown changes the selection;
            // the return value below depends on it.
            under = treeByNumber(number)->hitTest(at.x(), at.y());
        } catch (const TreeViewError &) {
        }
        TreeView_MouseDown(number, int(mouse->button()), at.x(), at.y());
        // A press over empty space keeps the selection as it is. Only the
        // left button reaches the tree view (expanding, clicks): with any
        // other button the selection made here is all, so that releasing it
        // elsewhere cannot clear the selection.
        return under == nullptr || mouse->button() != Qt::LeftButton;
    }
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // Moves keep arriving at the viewport that got the press, so the tree under the pointer is
        // found from the global position, and the drag can pass into the other tree.
        if (m_dragGesture) {
            QPointF local;
            const qint16 over = treeUnder(mouse->globalPosition(), &local);
            if (over != 0)
                TreeView_DragOver(over, local.x(), local.y());
            return true;
        }
        // Moves with no button held pass on to the tree view.
        if (mouse->buttons() == Qt::NoButton)
            return false;
        const QPointF at = mouse->position();
        // The buttons are handed on as a number; TreeView_MouseMove starts a drag only when that
        // number is 1, the left button alone.
        TreeView_MouseMove(number, int(mouse->buttons()), at.x(), at.y());
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (!m_dragGesture) {
            // Releases of other buttons are swallowed, matching the presses swallowed above.
            if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
                return true;
            // The press chose the selection. The tree view, which also saw
            // the press, clears it when the button comes up away from the
            // node; once it has handled the release, the node chosen at the
            // press is selected again.
            if (m_DragNode.treeNumber == number && !m_DragNode.key.isEmpty()) {
                // QPointer lets the delayed call do nothing if the tree is gone by then.
                const QPointer<TreeView> tree = treeByNumber(number);
                const QString key = m_DragNode.key;
                // A zero delay runs the lambda after this release has been handled, so the
                // reselection comes after the tree view has cleared its selection.
                QTimer::singleShot(0, this, [tree, key]() {
                    if (!tree)
                        return;
                    try {
                        TreeNode *selected = tree->selectedItem();
                        if (!selected || selected->key() != key)
                            tree->setSelectedItem(tree->item(key));
                    } catch (const TreeViewError &) {
                    }
                });
            }
            // false lets the tree view handle the left release.
            return false;
        }
        // The gesture ends on the release of any button, and both drag cursors are cleared.
        m_dragGesture = false;
        treeByNumber(1)->viewport()->unsetCursor();
        treeByNumber(2)->viewport()->unsetCursor();
        const auto *mouse = static_cast<QMouseEvent *>(event);
        QPointF local;
        const qint16 over = treeUnder(mouse->globalPosition(), &local);
        if (over != 0)
            TreeView_DragDrop(over);
        return true;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}

// Selects the node under the press, if any, and then records the tree's current selection as the
// drag source. A press on empty space therefore keeps the earlier selection as the source. With
// nothing selected the source is empty. The button is not used.
void AXRegistrationTree::TreeView_MouseDown(qint16 treeNumber, int button, qreal x, qreal y)
{
    Q_UNUSED(button);
    TreeView *tree = treeByNumber(treeNumber);
    try {
        if (TreeNode *node = tree->hitTest(qRound(x), qRound(y)))
            tree->setSelectedItem(node);
        TreeNode *selected = tree->selectedItem();
        m_DragNode = selected ? DragSource{treeNumber, selected->key(), selected->text()} : DragSource{};
    } catch (const TreeViewError &) {
    }
}

// A drag starts only when the left button alone is held, the pointer has left every node of the
// press tree, and the selected node is top-level (level 1). Child nodes are never dragged.
void AXRegistrationTree::TreeView_MouseMove(qint16 treeNumber, int button, qreal x, qreal y)
{
    if (button != 1)
        return;
    TreeView *tree = treeByNumber(treeNumber);
    try {
        // While the pointer is still over a node, no drag starts.
        if (tree->hitTest(x, y))
            return;
        TreeNode *selected = tree->selectedItem();
        if (!selected || selected->level() != 1)
            return;
        // m_InDrag guards the drag-over and drop handlers, and m_dragGesture steers the event
        // filter.
        m_InDrag = true;
        m_dragGesture = true;
        // The dragged node's picture follows as the pointer.
        const QCursor cursor(Qt::DragCopyCursor);
        TreeView1->viewport()->setCursor(cursor);
        TreeView2->viewport()->setCursor(cursor);
    } catch (const TreeViewError &) {
    }
}

// Tree 1 accepts only keys starting with 'D' (tree 2's top nodes), and tree 2 accepts only keys
// starting with 'T' (tree 1's). Over its own tree a dragged node highlights nothing. For example,
// "T42" dragged over tree 2 highlights the node under the pointer.
void AXRegistrationTree::TreeView_DragOver(qint16 treeNumber, qreal x, qreal y)
{
    if (!m_InDrag)
        return;
    const QChar letter = treeNumber == 1 ? QLatin1Char('D') : QLatin1Char('T');
    if (!m_DragNode.key.startsWith(letter))
        return;
    TreeView *tree = treeByNumber(treeNumber);
    try {
        // Over empty space hitTest gives no node, and that is set too.
        tree->setDropHighlight(tree->hitTest(x, y));
    } catch (const TreeViewError &) {
    }
}

// The drop ends the drag in every branch. With no highlighted node, both trees' highlights are
// cleared. When the highlighted node's text equals the dragged node's text, nothing is registered.
// Otherwise DropOnTree registers the pair.
void AXRegistrationTree::TreeView_DragDrop(qint16 treeNumber)
{
    TreeView *tree = treeByNumber(treeNumber);
    TreeView *other = treeByNumber(treeNumber == 1 ? 2 : 1);
    try {
        TreeNode *highlight = tree->dropHighlight();
        if (!highlight) {
            tree->setDropHighlight(nullptr);
            other->setDropHighlight(nullptr);
            m_InDrag = false;
            return;
        }
        // Only the shown texts are compared here, not the keys.
        if (highlight->text() == m_DragNode.text) {
            tree->setDropHighlight(nullptr);
            m_InDrag = false;
            return;
        }
        // DropOnTree accepts only these two names.
        DropOnTree(treeNumber == 1 ? QStringLiteral("Tree1") : QStringLiteral("Tree2"));
        tree->setDropHighlight(nullptr);
        m_InDrag = false;
    } catch (const TreeViewError &) {
    }
}

// Checks the key letters again: onto the left tree a 'D' node must land on a 'T' node, and onto
// the right tree a 'T' node on a 'D' node. The dragged node is then selected in its tree and the
// target node in the other, and RegisterSelected works from those two selections.
void AXRegistrationTree::DropOnTree(const QString &treeName)
{
    try {
        const bool onLeft = treeName == QLatin1String("Tree1");
        const bool onRight = treeName == QLatin1String("Tree2");
        if (!onLeft && !onRight)
            return;
        TreeView *target = onLeft ? TreeView1 : TreeView2;
        TreeView *source = onLeft ? TreeView2 : TreeView1;
        TreeNode *highlight = target->dropHighlight();
        const QChar dragged = onLeft ? QLatin1Char('D') : QLatin1Char('T');
        const QChar dropped = onLeft ? QLatin1Char('T') : QLatin1Char('D');
        // A child node ('C' or 'U') as target fails the letter test, so only top-level nodes can
        // receive a drop.
        if (!highlight || !m_DragNode.key.startsWith(dragged) || !highlight->key().startsWith(dropped))
            return;
        TreeNode *draggedNode = source->item(m_DragNode.key);
        // Both selections are cleared before the new pair is set.
        source->setSelectedItem(nullptr);
        target->setSelectedItem(nullptr);
        source->setSelectedItem(draggedNode);
        target->setSelectedItem(highlight);
        source->setDropHighlight(nullptr);
        target->setDropHighlight(nullptr);
        RegisterSelected();
    } catch (const TreeViewError &) {
    }
}
