#pragma once

#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

class TreeModel;

// One node of a TreeView: key (unique in its tree), text, image key, tag,
// its children and whether it is expanded. Nodes belong to the model.
class TreeNode
{
public:
    TreeNode(TreeModel *model, TreeNode *parent, QString key, QString text, QString imageKey,
             QVariant tag = {});
    TreeNode(const TreeNode &) = delete;
    TreeNode &operator=(const TreeNode &) = delete;

    QString key() const { return m_key; }
    QString text() const { return m_text; }
    void setText(const QString &text);
    QString imageKey() const { return m_imageKey; }
    QVariant tag() const { return m_tag; }
    void setTag(const QVariant &tag) { m_tag = tag; }

    // 1 for a top-level node, 2 for its children and so on.
    int level() const;
    // 1-based position in the tree's nodes collection (depth-first, in display order).
    int index() const;

    // The parent node; nullptr for a top-level node.
    TreeNode *parent() const { return m_parent && m_parent->m_parent ? m_parent : nullptr; }
    int childCount() const { return int(m_children.size()); }
    TreeNode *child(int row) const;
    TreeNode *firstChild() const { return child(0); }
    TreeNode *lastChild() const { return child(childCount() - 1); }
    TreeNode *firstSibling() const;
    TreeNode *lastSibling() const;
    TreeNode *nextSibling() const;
    TreeNode *previousSibling() const;

    bool expanded() const { return m_expanded; }

    // Row among its siblings (0-based).
    int row() const { return m_row; }

private:
    friend class TreeModel;

    TreeModel *m_model;
    TreeNode *m_parent;
    QString m_key;
    QString m_text;
    QString m_imageKey;
    QVariant m_tag;
    std::vector<std::unique_ptr<TreeNode>> m_children;
    int m_row = 0;
    int m_descendants = 0;  // nodes below it, at every depth
    bool m_expanded = false;
    // Children asked for on demand: the owner said this node has some, and
    // they have not been requested yet.
    bool m_childrenPending = false;
};
