#pragma once

#include "treenode.h"

#include <QTreeView>

class QTimer;

class ImageList;
class NodeRequest;
class TreeModel;

// Tree view whose top-level nodes are supplied on demand by its owner.
//
// Switched on (OnDemand = 1), a reload first asks how many top-level nodes
// there are (childCountRequest with no node; an answer left untouched means
// "some, ask for them", 0 means none), then asks for one page of them
// (nodeRequest). Further pages are asked for as the user scrolls, next to the
// first or last node already held, so only the rows the view shows become
// nodes. Switched off (0), the tree asks for nothing.
//
// Reloads are carried out once the event loop runs, or at once when the nodes
// are next used through this class, so that several reloads in a row cost one.
//
// Failing operations throw TreeViewError.
class TreeView : public QTreeView
{
    Q_OBJECT
    Q_CLASSINFO("DispId:OnDemand", "1011")
    Q_CLASSINFO("DispId:refresh", "1106")
    Q_PROPERTY(int OnDemand READ onDemand WRITE setOnDemand)

public:
    explicit TreeView(QWidget *parent = nullptr);
    ~TreeView() override;

    int onDemand() const { return m_onDemand; }
    void setOnDemand(int value) { m_onDemand = value; }

    // Drops every node and, when switched on, asks for the top level again.
    Q_INVOKABLE void refresh();

    // Nodes collection. Positions are 1-based, depth first in display order.
    int nodeCount();
    TreeNode *item(int position);
    TreeNode *item(const QString &key);
    TreeNode *findNode(const QString &key);
    // Adds a node as the last child of the node with relativeKey.
    TreeNode *addChild(const QString &relativeKey, const QString &key, const QString &text,
                       const QString &imageKey);
    // Removes the node at that position with its children; later positions
    // shift down. Removals in quick succession (one by one, with the event
    // loop running between them) are laid out and painted once, when they
    // stop; anything that asks the view where its rows are gets the layout
    // at once.
    void removeAt(int position);
    // Removes every node at once (no requests follow).
    void clearNodes();

    // The selected node, or nullptr when nothing is selected.
    TreeNode *selectedItem();
    void setSelectedItem(TreeNode *node);
    void setNodeExpanded(TreeNode *node, bool expanded);

    TreeNode *dropHighlight() const;
    void setDropHighlight(TreeNode *node);

    // The node under a point of the viewport, or nullptr.
    TreeNode *hitTest(qreal x, qreal y);
    TreeNode *firstVisible();
    // Scrolls so that node is the top row, asking for further top-level nodes
    // first when too few follow it to fill the view. Over top-level nodes
    // alone, where the rows go is worked out at once but the view is laid
    // out and scrolled only when the event loop runs or its rows' places are
    // next asked for, so paging far ahead a view at a time lays out once.
    void setFirstVisible(TreeNode *node);
    int lastVisiblePosition();

    QModelIndex indexAt(const QPoint &point) const override;
    QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

    // Asks the owner for count nodes under parent next to reference (in the
    // given direction) and returns how many it added.
    int requestNodes(TreeNode *parent, TreeNode *reference, int count, bool towardsFirst);

    void setImages(const ImageList *images);
    TreeModel *treeModel() const { return m_model; }
    // Nodes asked for at a time; 0 (the default) fits the page to the view.
    int pageSize() const;
    void setPageSize(int size) { m_pageSize = size; }
    bool atFirstRow() const { return m_atStart; }
    bool atLastRow() const { return m_atEnd; }

signals:
    void childCountRequest(TreeNode *node, int *answer);
    void nodeRequest(NodeRequest *request);
    void nodeClick(TreeNode *node);
    void nodeDblClick();

private:
    void ensureLoaded();
    void performReload();
    bool canFetch(TreeNode *parent) const;
    void fetch(TreeNode *parent);
    void fetchBefore();
    void endRemovalBurst();
    // The node setFirstVisible put on top while the view is not yet
    // scrolled there, or nullptr.
    TreeNode *pendingTop();
    void applyPendingTop();

protected:
    void timerEvent(QTimerEvent *event) override;
    int visibleRows() const;
    TreeNode *lastDisplayedNode() const;

    TreeModel *m_model;
    // Runs while nodes are removed one by one with the event loop running
    // between removals: painting and laying out wait until it ends.
    QTimer *m_paintResume;
    int m_onDemand = 0;
    int m_pageSize = 0;
    bool m_reloadPending = false;
    bool m_loaded = false;
    bool m_atStart = true;
    bool m_atEnd = true;
    bool m_requesting = false;
    QString m_pendingTopKey;
    bool m_pendingTopQueued = false;
    // Height of a row at the last layout (all rows are as high).
    int m_rowHeight = 0;
};
