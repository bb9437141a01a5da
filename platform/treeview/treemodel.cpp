/*
 * A single-column Qt item model over a tree of owned nodes below a hidden root, which stands for
 * the invalid index and is passed as nullptr to the fetch handlers. A hash table maps each key to
 * its node and keeps keys unique across the tree. Each node stores its row and a count of its
 * descendants, updated along the ancestor chain on insert and remove. Depth-first positions come
 * from those counts plus a cached running total over the top-level rows, which every change marks
 * stale from the first row it touches. Inserts and removals run inside a change guard, so a fetch
 * asked for during one waits until it ends.
 */
#include "treemodel.h"

#include "imagelist.h"
#include "treeviewerror.h"

#include <QApplication>
#include <QPalette>

#include <algorithm>

namespace {
// Counts the changes in progress for the guard's scope, so fetchMore can tell that it was called
// from within one; the count falls again even when the scope ends by an exception.
struct ChangeGuard
{
    explicit ChangeGuard(int &counter) : m_counter(counter) { ++m_counter; }
    ~ChangeGuard() { --m_counter; }
    int &m_counter;
};
} // namespace

NodeKey::NodeKey(const QString &key) : text(key)
{
    // FNV-1a over the UTF-16 units, then spread so that every bit of the
    // result depends on every unit; seeded per process.
    quint64 h = 0xcbf29ce484222325ULL ^ quint64(QHashSeed::globalSeed());
    for (const QChar c : key) {
        h ^= c.unicode();
        h *= 0x100000001b3ULL;
    }
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    hash = size_t(h);
}

// The root is a hidden node with an empty key and is never placed in the key table.
TreeModel::TreeModel(QObject *parent)
    : QAbstractItemModel(parent),
      m_root(std::make_unique<TreeNode>(this, nullptr, QString(), QString(), QString()))
{
}

TreeModel::~TreeModel() = default;

// An invalid index stands for the root, so calls about the top level reach the root's children.
TreeNode *TreeModel::nodeFromIndex(const QModelIndex &index) const
{
    if (!index.isValid())
        return m_root.get();
    return static_cast<TreeNode *>(index.internalPointer());
}

QModelIndex TreeModel::indexFromNode(const TreeNode *node) const
{
    if (!node || node == m_root.get())
        return {};
    return createIndex(node->row(), 0, const_cast<TreeNode *>(node));
}

QModelIndex TreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || (parent.isValid() && parent.column() != 0))
        return {};
    const TreeNode *parentNode = nodeFromIndex(parent);
    TreeNode *node = parentNode->child(row);
    // A row with no child under that parent gives an invalid index.
    return node ? createIndex(row, 0, node) : QModelIndex();
}

QModelIndex TreeModel::parent(const QModelIndex &child) const
{
    if (!child.isValid())
        return {};
    const TreeNode *node = nodeFromIndex(child);
    // A top-level node's parent is the root, which indexFromNode turns into an invalid index.
    return indexFromNode(node->m_parent);
}

int TreeModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return nodeFromIndex(parent)->childCount();
}

int TreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant TreeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const TreeNode *node = nodeFromIndex(index);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return node->text();
    case Qt::DecorationRole:
        // A node shows a picture only while an image list is set and holds its image key.
        if (m_images && m_images->contains(node->imageKey()))
            return m_images->icon(node->imageKey());
        return {};
    case Qt::BackgroundRole:
        if (node == m_dropHighlight)
            return QApplication::palette().brush(QPalette::Active, QPalette::Highlight);
        return {};
    case Qt::ForegroundRole:
        if (node == m_dropHighlight)
            return QApplication::palette().brush(QPalette::Active, QPalette::HighlightedText);
        return {};
    default:
        return {};
    }
}

Qt::ItemFlags TreeModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

bool TreeModel::hasChildren(const QModelIndex &parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return false;
    const TreeNode *node = nodeFromIndex(parent);
    // A node whose children are still to be fetched reports children, so the view shows an
    // expander before any are loaded.
    return node->childCount() > 0 || node->m_childrenPending;
}

bool TreeModel::canFetchMore(const QModelIndex &parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return false;
    TreeNode *node = nodeFromIndex(parent);
    // Without a handler nothing can be fetched; the handler gets nullptr for the top level.
    return canFetchHandler && canFetchHandler(node == m_root.get() ? nullptr : node);
}

void TreeModel::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid() && parent.column() != 0)
        return;
    TreeNode *node = nodeFromIndex(parent);
    if (!fetchHandler)
        return;
    if (m_changing > 0) {
        // Asked from a slot of a change notification: fetch once the change
        // is over, so that changes never nest.
        const QString key = node == m_root.get() ? QString() : node->key();
        const bool top = node == m_root.get();
        // The key is kept instead of the node pointer and is looked up again when the call runs;
        // if the node has been removed by then, nothing is fetched.
        QMetaObject::invokeMethod(this, [this, key, top] {
            TreeNode *n = top ? nullptr : find(key);
            if ((top || n) && fetchHandler)
                fetchHandler(n);
        }, Qt::QueuedConnection);
        return;
    }
    fetchHandler(node == m_root.get() ? nullptr : node);
}

TreeNode *TreeModel::insertNode(TreeNode *parent, int row, const QString &key, const QString &text,
                                const QString &imageKey, const QVariant &tag)
{
    if (!parent)
        parent = m_root.get();
    // One look-up finds the key's place: a slot already taken is a key the
    // model holds; a new slot waits for the node.
    const qsizetype held = m_keys.size();
    TreeNode *&slot = m_keys[NodeKey(key)];
    // An unchanged size means the key was already held. Nothing has been added or announced yet,
    // so the throw leaves the model as it was.
    if (m_keys.size() == held)
        throw TreeViewError(TreeViewError::KeyNotUnique,
                            QStringLiteral("Key is not unique in collection"));
    auto owned = std::make_unique<TreeNode>(this, parent, key, text, imageKey, tag);
    TreeNode *node = owned.get();
    slot = node;
    // Out-of-range rows are clamped: row 7 under a parent with 3 children becomes 3, an append,
    // and -1 becomes 0.
    row = qBound(0, row, parent->childCount());
    const QModelIndex parentIndex = indexFromNode(parent);
    ChangeGuard guard(m_changing);
    beginInsertRows(parentIndex, row, row);
    parent->m_children.insert(parent->m_children.begin() + row, std::move(owned));
    // Every later sibling moves down one row, so stored rows are renumbered from the insertion
    // point on.
    for (int r = row; r < parent->childCount(); ++r)
        parent->m_children[size_t(r)]->m_row = r;
    // The parent now has real children, so it no longer waits for a fetch.
    parent->m_childrenPending = false;
    addDescendants(parent, 1);
    // The counts of nodes before each top-level row are stale from the first top-level row the
    // change touches: the new row itself at the top level, otherwise the row after the parent's
    // top-level ancestor.
    invalidatePositions(parent == m_root.get() ? row : topRow(parent) + 1);
    endInsertRows();
    return node;
}

void TreeModel::forgetKeys(TreeNode *node)
{
    // The whole subtree leaves the key table, so its keys can be used again; a highlighted node in
    // it is let go so the highlight does not outlive it.
    m_keys.remove(NodeKey(node->m_key));
    if (node == m_dropHighlight)
        m_dropHighlight = nullptr;
    for (const auto &child : node->m_children)
        forgetKeys(child.get());
}

void TreeModel::removeNode(TreeNode *node)
{
    if (!node || node == m_root.get())
        return;
    TreeNode *parent = node->m_parent;
    const int row = node->m_row;
    // Listeners hear of the removal while the node and its subtree still exist.
    emit nodeAboutToBeRemoved(node);
    ++m_removals;
    ChangeGuard guard(m_changing);
    beginRemoveRows(indexFromNode(parent), row, row);
    // Keys and counts are updated before the erase, because the erase destroys the subtree they
    // are read from.
    forgetKeys(node);
    addDescendants(parent, -subtreeSize(node));
    invalidatePositions(parent == m_root.get() ? row : topRow(parent) + 1);
    parent->m_children.erase(parent->m_children.begin() + row);
    for (int r = row; r < parent->childCount(); ++r)
        parent->m_children[size_t(r)]->m_row = r;
    endRemoveRows();
}

void TreeModel::clear()
{
    ChangeGuard guard(m_changing);
    beginResetModel();
    ++m_removals;
    // Dropping the root's children destroys every node; counts, the position cache and the key
    // table are then reset to match.
    m_root->m_children.clear();
    m_root->m_childrenPending = false;
    m_root->m_descendants = 0;
    invalidatePositions(0);
    // A tree reloaded is usually filled again as far as before: the key
    // table keeps the room it grew to, so filling it does not rebuild it
    // again and again.
    m_keyRoom = std::max(m_keyRoom, m_keys.capacity());
    m_keys.clear();
    m_keys.reserve(m_keyRoom);
    m_dropHighlight = nullptr;
    endResetModel();
}

void TreeModel::addDescendants(TreeNode *node, int delta)
{
    for (; node; node = node->m_parent)
        node->m_descendants += delta;
}

// Returns how many nodes come before the given top-level row in depth-first order, that is, the
// total of the earlier top-level subtrees. m_before is a running total whose first
// m_positionsValid entries are valid; only the missing entries up to row are computed, then kept.
// Row must not exceed the number of top-level nodes.
int TreeModel::nodesBefore(int row) const
{
    const auto &top = m_root->m_children;
    if (m_before.size() < top.size() + 1)
        m_before.resize(top.size() + 1);
    if (m_positionsValid == 0)
        m_before[0] = 0;
    for (int r = std::max(1, m_positionsValid); r <= row; ++r)
        m_before[size_t(r)] = m_before[size_t(r - 1)] + subtreeSize(top[size_t(r - 1)].get());
    m_positionsValid = std::max(m_positionsValid, row + 1);
    return m_before[size_t(row)];
}

int TreeModel::position(const TreeNode *node) const
{
    if (!node || node == m_root.get() || node->m_model != this)
        return 0;
    // Every node before it in depth-first order: its ancestors, and the whole
    // subtrees of the earlier siblings of it and of each ancestor; the
    // top-level part comes from the running count.
    int position = 0;
    const TreeNode *n = node;
    for (; n->m_parent != m_root.get(); n = n->m_parent) {
        position += 1;
        for (int r = 0; r < n->m_row; ++r)
            position += subtreeSize(n->m_parent->m_children[size_t(r)].get());
    }
    // Example: top-level A holds A1 and A2. For A2 the loop adds 1 for A and 1 for A1's subtree,
    // giving 2, so A2 sits at 2 + 1 + 0 = 3, after A at 1 and A1 at 2.
    return position + 1 + nodesBefore(n->m_row);
}

TreeNode *TreeModel::nodeAt(int position) const
{
    if (position < 1 || position > count())
        return nullptr;
    const auto &top = m_root->m_children;
    if (top.empty())
        return nullptr;
    // The last top-level node whose position is not after the one wanted.
    const int last = int(top.size()) - 1;
    nodesBefore(last);
    // Example: top-level A with A1 and A2, then B, gives running counts 0 and 3. Position 4 finds
    // B with 4 - 3 = 1, which is B itself; position 2 finds A with 2 remaining, which leads to its
    // first child A1.
    const auto it = std::upper_bound(m_before.begin(), m_before.begin() + last + 1, position - 1);
    const TreeNode *parent = top[size_t(std::distance(m_before.begin(), it) - 1)].get();
    int remaining = position - m_before[size_t(parent->m_row)];
    if (remaining == 1)
        return const_cast<TreeNode *>(parent);
    remaining -= 1;
    // Each round skips whole child subtrees until one holds the wanted position, then descends
    // into it; remaining is the wanted node's place within the current subtree, and 1 means the
    // child itself.
    while (true) {
        bool descended = false;
        for (const auto &child : parent->m_children) {
            const int size = subtreeSize(child.get());
            if (remaining == 1)
                return child.get();
            if (remaining <= size) {
                remaining -= 1;
                parent = child.get();
                descended = true;
                break;
            }
            remaining -= size;
        }
        if (!descended)
            return nullptr;
    }
}

int TreeModel::topRow(const TreeNode *node) const
{
    while (node->m_parent && node->m_parent != m_root.get())
        node = node->m_parent;
    return node->m_row;
}

void TreeModel::setExpandedFlag(TreeNode *node, bool expanded)
{
    if (node)
        node->m_expanded = expanded;
}

void TreeModel::setChildrenPending(TreeNode *node, bool pending)
{
    if (!node)
        return;
    node->m_childrenPending = pending;
    const QModelIndex index = indexFromNode(node);
    // The root has no index, so only a visible node sends a change.
    if (index.isValid())
        emit dataChanged(index, index);
}

void TreeModel::setDropHighlight(TreeNode *node)
{
    TreeNode *old = m_dropHighlight;
    m_dropHighlight = node;
    // Both the old and the new node are repainted, so the highlight moves instead of spreading.
    if (old)
        nodeChanged(old);
    if (node)
        nodeChanged(node);
}

void TreeModel::setImageList(const ImageList *images)
{
    m_images = images;
    if (count() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::DecorationRole});
}

void TreeModel::nodeChanged(TreeNode *node)
{
    const QModelIndex index = indexFromNode(node);
    if (index.isValid())
        emit dataChanged(index, index);
}
