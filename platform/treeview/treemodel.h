#pragma once

#include "treenode.h"

#include <QAbstractItemModel>
#include <QHash>
#include <algorithm>
#include <vector>
#include <functional>
#include <memory>

class ImageList;

// A node's key with its hash worked out once: the key table compares the
// hashes before the texts and never hashes a key again when it grows.
struct NodeKey
{
    explicit NodeKey(const QString &key);
    QString text;
    size_t hash;
    friend bool operator==(const NodeKey &a, const NodeKey &b)
    {
        return a.hash == b.hash && a.text == b.text;
    }
    friend size_t qHash(const NodeKey &key, size_t seed) { return key.hash ^ seed; }
};

// Item model of a TreeView. Nodes are kept in a tree under an invisible root;
// keys are unique within the model. Children that are supplied on demand are
// fetched through the fetch handlers the view installs.
class TreeModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    explicit TreeModel(QObject *parent = nullptr);
    ~TreeModel() override;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    // The invisible root: its children are the top-level nodes.
    TreeNode *root() const { return m_root.get(); }
    TreeNode *nodeFromIndex(const QModelIndex &index) const;
    QModelIndex indexFromNode(const TreeNode *node) const;

    // Inserts a node under parent (nullptr: top level) at row; throws
    // TreeViewError(KeyNotUnique) for a key the model already holds.
    TreeNode *insertNode(TreeNode *parent, int row, const QString &key, const QString &text,
                         const QString &imageKey, const QVariant &tag = {});
    // Removes a node with its children.
    void removeNode(TreeNode *node);
    void clear();

    TreeNode *find(const QString &key) const { return m_keys.value(NodeKey(key)); }
    // Grows by one whenever nodes leave the model: nodes added while it stays
    // the same are all still there.
    quint64 removals() const { return m_removals; }
    int count() const { return int(m_keys.size()); }
    // 1-based depth-first position; 0 for a node not in the model.
    int position(const TreeNode *node) const;
    TreeNode *nodeAt(int position) const;

    void setExpandedFlag(TreeNode *node, bool expanded);
    void setChildrenPending(TreeNode *node, bool pending);
    TreeNode *dropHighlight() const { return m_dropHighlight; }
    void setDropHighlight(TreeNode *node);
    void setImageList(const ImageList *images);
    void nodeChanged(TreeNode *node);

    // Installed by the view: whether more nodes may follow under a parent
    // (nullptr: the top level), and fetching them.
    std::function<bool(TreeNode *)> canFetchHandler;
    std::function<void(TreeNode *)> fetchHandler;

signals:
    // A node is about to leave the model (with its children).
    void nodeAboutToBeRemoved(TreeNode *node);

private:
    void forgetKeys(TreeNode *node);
    static int subtreeSize(const TreeNode *node) { return 1 + node->m_descendants; }
    // A subtree of delta nodes joined (or left, negative) below node.
    void addDescendants(TreeNode *node, int delta);
    // The top-level nodes' positions change from that row on.
    void invalidatePositions(int row) { m_positionsValid = std::min(m_positionsValid, row); }
    // Number of nodes before each top-level node, valid for rows before
    // m_positionsValid; extended up to (and including) row on demand.
    int nodesBefore(int row) const;
    // Row of the top-level node that node is or lies under.
    int topRow(const TreeNode *node) const;

    std::unique_ptr<TreeNode> m_root;
    QHash<NodeKey, TreeNode *> m_keys;
    TreeNode *m_dropHighlight = nullptr;
    const ImageList *m_images = nullptr;
    int m_changing = 0;
    quint64 m_removals = 0;
    qsizetype m_keyRoom = 0;
    mutable std::vector<int> m_before;
    mutable int m_positionsValid = 0;
};
