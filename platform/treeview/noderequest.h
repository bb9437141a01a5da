#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class TreeModel;
class TreeNode;

// A request of a TreeView for nodes: under a parent (none for the top
// level), next to a reference node (none: start at one end), how many, and
// in which direction. The owner answers by calling add() once per node;
// each node is placed next in the requested direction.
class NodeRequest
{
public:
    NodeRequest(TreeModel *model, TreeNode *parent, TreeNode *reference, int count,
                bool towardsFirst);

    TreeNode *parentNode() const { return m_parent; }
    TreeNode *referenceNode() const { return m_reference; }
    int count() const { return m_count; }
    // Set: the nodes are wanted towards the first node (before the reference
    // node, or from the last node backwards).
    bool towardsFirst() const { return m_towardsFirst; }

    // Adds a node; throws TreeViewError for a key the tree already holds.
    TreeNode *add(const QString &key, const QString &text, const QString &imageKey,
                  const QVariant &tag = {});
    const QList<TreeNode *> &added() const { return m_added; }
    // The keys of the added nodes, in the same order.
    const QStringList &addedKeys() const { return m_addedKeys; }

private:
    TreeModel *m_model;
    TreeNode *m_parent;
    TreeNode *m_reference;
    int m_count;
    bool m_towardsFirst;
    int m_row;
    QList<TreeNode *> m_added;
    QStringList m_addedKeys;
};
