#include "noderequest.h"

#include "treemodel.h"

NodeRequest::NodeRequest(TreeModel *model, TreeNode *parent, TreeNode *reference, int count,
                         bool towardsFirst)
    : m_model(model), m_parent(parent), m_reference(reference), m_count(count),
      m_towardsFirst(towardsFirst)
{
    m_added.reserve(count);
    m_addedKeys.reserve(count);
    const TreeNode *under = parent ? parent : model->root();
    if (reference && reference->parent() == parent)
        m_row = towardsFirst ? reference->row() : reference->row() + 1;
    else
        m_row = towardsFirst ? under->childCount() : 0;
}

TreeNode *NodeRequest::add(const QString &key, const QString &text, const QString &imageKey,
                           const QVariant &tag)
{
    TreeNode *node = m_model->insertNode(m_parent, m_row, key, text, imageKey, tag);
    // Forwards: the next node goes after this one. Backwards: the next node
    // goes before this one, that is at the same row.
    if (!m_towardsFirst)
        ++m_row;
    m_added.append(node);
    m_addedKeys.append(node->key());
    return node;
}
