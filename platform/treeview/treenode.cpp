/*
 * Implements TreeNode's accessors. Sibling and child navigation works from the parent's children
 * vector and the node's stored row. Text changes and depth-first positions are handed to the
 * owning model when one is set.
 */
#include "treenode.h"

#include "treemodel.h"

TreeNode::TreeNode(TreeModel *model, TreeNode *parent, QString key, QString text, QString imageKey,
                   QVariant tag)
    : m_model(model), m_parent(parent), m_key(std::move(key)), m_text(std::move(text)),
      m_imageKey(std::move(imageKey)), m_tag(std::move(tag))
{
}

void TreeNode::setText(const QString &text)
{
    m_text = text;
    if (m_model)
        m_model->nodeChanged(this);
}

// The invisible root is counted as a parent, so a top-level node, whose parent is the root, gets
// 1.
int TreeNode::level() const
{
    int level = 0;
    for (const TreeNode *node = m_parent; node; node = node->m_parent)
        ++level;
    return level;
}

int TreeNode::index() const
{
    return m_model ? m_model->position(this) : 0;
}

TreeNode *TreeNode::child(int row) const
{
    if (row < 0 || row >= childCount())
        return nullptr;
    return m_children[size_t(row)].get();
}

TreeNode *TreeNode::firstSibling() const
{
    return m_parent ? m_parent->firstChild() : nullptr;
}

TreeNode *TreeNode::lastSibling() const
{
    return m_parent ? m_parent->lastChild() : nullptr;
}

TreeNode *TreeNode::nextSibling() const
{
    // child() returns nullptr outside 0..childCount()-1, so the last sibling's next and the first
    // sibling's previous are nullptr.
    return m_parent ? m_parent->child(m_row + 1) : nullptr;
}

TreeNode *TreeNode::previousSibling() const
{
    return m_parent ? m_parent->child(m_row - 1) : nullptr;
}
