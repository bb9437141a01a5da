/*
 * Ties a QTreeView to a TreeModel whose nodes the owner supplies on demand through the
 * childCountRequest and nodeRequest signals. The model calls back through canFetch and fetch when
 * more rows are wanted, and reaching the top of the scroll bar calls fetchBefore; all three go
 * through requestNodes, which marks new nodes that may have children as pending and tracks whether
 * the first and last top-level nodes are held. Reloads are queued through m_reloadPending and run
 * by ensureLoaded, which the public accessors call first. setFirstVisible may defer its scroll by
 * keeping m_pendingTopKey, which applyPendingTop carries out before any row geometry is read.
 */
#include "treeview.h"

#include "noderequest.h"
#include "treemodel.h"
#include "treeviewerror.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTimer>

TreeView::TreeView(QWidget *parent)
    : QTreeView(parent), m_model(new TreeModel(this)), m_paintResume(new QTimer(this))
{
    m_paintResume->setSingleShot(true);
    // Each removeAt restarts this single-shot timer, so painting resumes only once 30 ms pass with
    // no further removal.
    m_paintResume->setInterval(30);
    connect(m_paintResume, &QTimer::timeout, this, &TreeView::endRemovalBurst);

    setModel(m_model);
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);

    m_model->canFetchHandler = [this](TreeNode *parent) { return canFetch(parent); };
    m_model->fetchHandler = [this](TreeNode *parent) { fetch(parent); };

    connect(this, &QTreeView::expanded, this,
            [this](const QModelIndex &index) { m_model->setExpandedFlag(m_model->nodeFromIndex(index), true); });
    connect(this, &QTreeView::collapsed, this,
            [this](const QModelIndex &index) { m_model->setExpandedFlag(m_model->nodeFromIndex(index), false); });
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            emit nodeClick(m_model->nodeFromIndex(index));
    });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            emit nodeDblClick();
    });
    // Hitting the scroll bar's minimum asks for the nodes before the first top-level node, unless
    // the first one is already held.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (value == verticalScrollBar()->minimum() && !m_atStart)
            fetchBefore();
    });
}

TreeView::~TreeView()
{
    // Nodes must not outlive the signals that name them.
    m_model->canFetchHandler = nullptr;
    m_model->fetchHandler = nullptr;
}

void TreeView::refresh()
{
    m_model->clear();
    m_pendingTopKey.clear();
    m_loaded = false;
    m_atStart = m_atEnd = true;
    // Several refresh calls before the event loop runs queue a single ensureLoaded; an accessor
    // called meanwhile reloads at once and clears the flag, so the queued call then does nothing.
    if (!m_reloadPending) {
        m_reloadPending = true;
        QMetaObject::invokeMethod(this, &TreeView::ensureLoaded, Qt::QueuedConnection);
    }
}

void TreeView::ensureLoaded()
{
    if (m_reloadPending)
        performReload();
}

void TreeView::performReload()
{
    // Cleared first so that a refresh made from a childCountRequest handler sets it again, and the
    // check after the signal abandons this reload in favour of the queued one.
    m_reloadPending = false;
    m_model->clear();
    m_pendingTopKey.clear();
    m_loaded = true;
    m_atStart = m_atEnd = true;
    if (m_onDemand == 0)
        return;
    // Starts at 1, so an owner that leaves the answer untouched means "some nodes".
    int answer = 1;
    emit childCountRequest(nullptr, &answer);
    if (answer == 0 || m_reloadPending)
        return;
    m_atEnd = false;
    requestNodes(nullptr, nullptr, pageSize(), false);
}

int TreeView::requestNodes(TreeNode *parent, TreeNode *reference, int count, bool towardsFirst)
{
    // A handler that scrolls or expands while answering would start a nested request; it gets 0
    // instead.
    if (m_requesting || count <= 0)
        return 0;
    m_requesting = true;
    const QString parentKey = parent ? parent->key() : QString();
    // Pointers in request.added() are used as they stand only while this count is unchanged.
    const quint64 removals = m_model->removals();
    NodeRequest request(m_model, parent, reference, count, towardsFirst);
    // Without the catch, an owner's exception would skip resetting m_requesting, and every later
    // fetch would be refused.
    try {
        emit nodeRequest(&request);
    } catch (...) {
        // The owner's failures end its answer; the nodes it added stay.
    }
    m_requesting = false;

    // The owner may remove nodes while it answers: a node is used only while
    // nothing left the model, or when its key still finds it.
    const QList<TreeNode *> added = request.added();
    const QStringList addedKeys = request.addedKeys();
    const auto present = [this](const QString &key) { return m_model->find(key); };
    for (qsizetype i = 0; i < added.size(); ++i) {
        // Once anything has left the model, a stored pointer may name a deleted node, so the node
        // is found again by key and skipped when gone.
        TreeNode *node = m_model->removals() == removals ? added.at(i) : present(addedKeys.at(i));
        if (!node)
            continue;
        int answer = 1;
        emit childCountRequest(node, &answer);
        // The childCountRequest handler can remove nodes too, so the lookup is repeated after it.
        if (m_model->removals() != removals) {
            node = present(addedKeys.at(i));
            if (!node)
                continue;
        }
        // An answer of 0 means no children; a node the owner already filled needs no on-demand
        // request.
        if (answer != 0 && node->childCount() == 0)
            m_model->setChildrenPending(node, true);
    }

    const int n = int(added.size());
    // A short page means that side is exhausted: asking for 16 after the last node and getting 5
    // sets m_atEnd. A first page with no reference also marks the start as reached.
    if (!parent) {
        if (!reference) {
            if (towardsFirst) {
                m_atEnd = true;
                m_atStart = n < count;
            } else {
                m_atStart = true;
                m_atEnd = n < count;
            }
        } else if (n < count) {
            (towardsFirst ? m_atStart : m_atEnd) = true;
        }
    } else if (TreeNode *stays = present(parentKey)) {
        m_model->setChildrenPending(stays, false);
    }
    return n;
}

bool TreeView::canFetch(TreeNode *parent) const
{
    if (m_onDemand == 0 || m_requesting || m_reloadPending)
        return false;
    // A child request is made only for a parent that holds no children yet but that the model
    // still reports as having some.
    if (parent)
        return parent->childCount() == 0 && m_model->hasChildren(m_model->indexFromNode(parent));
    return m_loaded && !m_atEnd;
}

void TreeView::fetch(TreeNode *parent)
{
    if (!canFetch(parent))
        return;
    if (parent) {
        requestNodes(parent, nullptr, pageSize(), false);
        return;
    }
    // Further top-level nodes are asked for after the last one held.
    requestNodes(nullptr, m_model->root()->lastChild(), pageSize(), false);
}

void TreeView::fetchBefore()
{
    if (m_onDemand == 0 || m_requesting || m_reloadPending || !m_loaded || m_atStart)
        return;
    TreeNode *first = m_model->root()->firstChild();
    if (!first) {
        m_atStart = true;
        return;
    }
    // The old first node is put back at the top, so the view does not jump to the nodes just added
    // above it.
    const int added = requestNodes(nullptr, first, pageSize(), true);
    if (added > 0)
        scrollTo(m_model->indexFromNode(first), QAbstractItemView::PositionAtTop);
}

int TreeView::visibleRows() const
{
    // The height rows had at the last layout; measuring a row's text anew
    // each time costs as much as making several nodes.
    int rowHeight = m_rowHeight > 0 ? m_rowHeight : sizeHintForRow(0);
    if (rowHeight <= 0)
        rowHeight = fontMetrics().height() + 2;
    // For example, a 400-pixel viewport with 20-pixel rows gives 20; the result is never below 1.
    return qMax(1, viewport()->height() / rowHeight);
}

int TreeView::pageSize() const
{
    if (m_pageSize > 0)
        return m_pageSize;
    // For example, 20 visible rows give a page of 22; a small view still asks for 16.
    return qMax(16, visibleRows() + 2);
}

int TreeView::nodeCount()
{
    ensureLoaded();
    return m_model->count();
}

TreeNode *TreeView::item(int position)
{
    ensureLoaded();
    TreeNode *node = m_model->nodeAt(position);
    if (!node)
        throw TreeViewError(TreeViewError::IndexOutOfBounds, QStringLiteral("Index out of bounds"));
    return node;
}

TreeNode *TreeView::item(const QString &key)
{
    ensureLoaded();
    TreeNode *node = m_model->find(key);
    if (!node)
        throw TreeViewError(TreeViewError::ElementNotFound, QStringLiteral("Element not found"));
    return node;
}

TreeNode *TreeView::findNode(const QString &key)
{
    ensureLoaded();
    return m_model->find(key);
}

TreeNode *TreeView::addChild(const QString &relativeKey, const QString &key, const QString &text,
                             const QString &imageKey)
{
    // item throws ElementNotFound for an unknown relativeKey, and insertNode throws KeyNotUnique
    // for a duplicate key.
    TreeNode *parent = item(relativeKey);
    return m_model->insertNode(parent, parent->childCount(), key, text, imageKey);
}

void TreeView::removeAt(int position)
{
    TreeNode *node = item(position);
    // Updates are turned off before the removal, so the model's change is not painted until
    // endRemovalBurst turns them on again.
    viewport()->setUpdatesEnabled(false);
    m_paintResume->start();
    m_model->removeNode(node);
}

void TreeView::endRemovalBurst()
{
    // Lays out now the changes whose delayed layout timerEvent held back during the burst.
    executeDelayedItemsLayout();
    viewport()->setUpdatesEnabled(true);
}

void TreeView::timerEvent(QTimerEvent *event)
{
    // The view's own timers (its delayed layout above all, which would lay
    // out every row after each removal) wait for the removals to end.
    if (m_paintResume->isActive())
        return;
    QTreeView::timerEvent(event);
}

void TreeView::clearNodes()
{
    m_model->clear();
    m_pendingTopKey.clear();
}

TreeNode *TreeView::selectedItem()
{
    ensureLoaded();
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return nullptr;
    return m_model->nodeFromIndex(selected.first());
}

void TreeView::setSelectedItem(TreeNode *node)
{
    ensureLoaded();
    if (!node) {
        selectionModel()->clear();
        return;
    }
    const QModelIndex index = m_model->indexFromNode(node);
    // Also rejects a node that its key no longer finds, such as one already removed.
    if (!index.isValid() || m_model->find(node->key()) != node)
        throw TreeViewError(TreeViewError::ElementNotFound, QStringLiteral("Element not found"));
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

void TreeView::setNodeExpanded(TreeNode *node, bool expanded)
{
    if (!node)
        return;
    m_model->setExpandedFlag(node, expanded);
    setExpanded(m_model->indexFromNode(node), expanded);
}

TreeNode *TreeView::dropHighlight() const
{
    return m_model->dropHighlight();
}

void TreeView::setDropHighlight(TreeNode *node)
{
    m_model->setDropHighlight(node);
}

TreeNode *TreeView::hitTest(qreal x, qreal y)
{
    ensureLoaded();
    const QModelIndex index = indexAt(QPoint(qRound(x), qRound(y)));
    return index.isValid() ? m_model->nodeFromIndex(index) : nullptr;
}

TreeNode *TreeView::firstVisible()
{
    ensureLoaded();
    if (TreeNode *top = pendingTop())
        return top;
    const QModelIndex index = indexAt(QPoint(1, 1));
    return index.isValid() ? m_model->nodeFromIndex(index) : nullptr;
}

TreeNode *TreeView::lastDisplayedNode() const
{
    TreeNode *node = m_model->root()->lastChild();
    // Descends through expanded last children to the last row shown, used when no row lies at the
    // viewport's bottom edge.
    while (node && node->childCount() > 0 && isExpanded(m_model->indexFromNode(node)))
        node = node->lastChild();
    return node;
}

int TreeView::lastVisiblePosition()
{
    ensureLoaded();
    if (TreeNode *top = pendingTop()) {
        // Positions are rows while the tree holds top-level nodes alone.
        const int last = top->row() + (viewport()->height() - 1) / m_rowHeight;
        return std::min(last, m_model->root()->childCount() - 1) + 1;
    }
    // Pending layout is done first, so indexAt reads current row places.
    executeDelayedItemsLayout();
    const QModelIndex index = indexAt(QPoint(1, viewport()->height() - 1));
    TreeNode *node = index.isValid() ? m_model->nodeFromIndex(index) : lastDisplayedNode();
    return m_model->position(node);
}

void TreeView::setFirstVisible(TreeNode *node)
{
    ensureLoaded();
    if (!node || m_model->find(node->key()) != node)
        throw TreeViewError(TreeViewError::ElementNotFound, QStringLiteral("Element not found"));
    TreeNode *top = node;
    while (top->parent())
        top = top->parent();
    // Pages are fetched after the last top-level node until more than a view's worth follows top,
    // or until the owner adds nothing.
    while (!m_atEnd && m_onDemand != 0
           && m_model->root()->childCount() - top->row() <= visibleRows()) {
        if (requestNodes(nullptr, m_model->root()->lastChild(), pageSize(), false) == 0)
            break;
    }
    // Top-level nodes only, and enough of them from this one on to fill the
    // view: it is the top row once the view scrolls there.
    const int rows = m_model->root()->childCount();
    // For example, a 300-pixel viewport with 20-pixel rows needs 15 rows from top onwards; with
    // 100 top-level nodes, row 90 has only 10, so the view scrolls at once.
    if (m_rowHeight > 0 && node == top && m_model->count() == rows
        && rows - top->row() >= (viewport()->height() + m_rowHeight - 1) / m_rowHeight) {
        m_pendingTopKey = node->key();
        // One queued call serves any number of setFirstVisible calls before it runs; the latest
        // key wins.
        if (!m_pendingTopQueued) {
            m_pendingTopQueued = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_pendingTopQueued = false;
                    applyPendingTop();
                },
                Qt::QueuedConnection);
        }
        return;
    }
    m_pendingTopKey.clear();
    executeDelayedItemsLayout();
    QTreeView::scrollTo(m_model->indexFromNode(node), QAbstractItemView::PositionAtTop);
    // The first row's height is kept for the row arithmetic in visibleRows, lastVisiblePosition
    // and setFirstVisible.
    m_rowHeight = rowHeight(m_model->indexFromNode(m_model->root()->firstChild()));
}

TreeNode *TreeView::pendingTop()
{
    if (m_pendingTopKey.isEmpty())
        return nullptr;
    TreeNode *node = m_model->find(m_pendingTopKey);
    // Rows equal positions only while the tree holds top-level nodes alone; otherwise the deferred
    // scroll is made now.
    if (node && !node->parent() && m_model->count() == m_model->root()->childCount())
        return node;
    // Child nodes came in meanwhile: the rows are placed by the view.
    applyPendingTop();
    return nullptr;
}

void TreeView::applyPendingTop()
{
    if (m_pendingTopKey.isEmpty())
        return;
    TreeNode *node = m_model->find(m_pendingTopKey);
    // Cleared before the layout and scroll, so any call back into indexAt, visualRect or scrollTo
    // made during them returns at once.
    m_pendingTopKey.clear();
    if (!node)
        return;
    executeDelayedItemsLayout();
    QTreeView::scrollTo(m_model->indexFromNode(node), QAbstractItemView::PositionAtTop);
    m_rowHeight = rowHeight(m_model->indexFromNode(m_model->root()->firstChild()));
}

QModelIndex TreeView::indexAt(const QPoint &point) const
{
    // Any geometry query first carries out a deferred scroll, so it never sees the old rows'
    // places.
    const_cast<TreeView *>(this)->applyPendingTop();
    return QTreeView::indexAt(point);
}

QRect TreeView::visualRect(const QModelIndex &index) const
{
    const_cast<TreeView *>(this)->applyPendingTop();
    return QTreeView::visualRect(index);
}

void TreeView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    applyPendingTop();
    QTreeView::scrollTo(index, hint);
}

void TreeView::setImages(const ImageList *images)
{
    m_model->setImageList(images);
}
