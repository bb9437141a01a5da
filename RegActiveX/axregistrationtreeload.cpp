// The registration tree control: captions and views, loading the trees on
// demand, refreshing them and the open requests.

#include "axregistrationtree.h"
#include "axregistrationtreehelpers.h"
#include "adoconnection.h"
#include "adorecordset.h"
#include "mousepointer.h"
#include "noderequest.h"
#include "qvrs.h"
#include "treeview.h"
#include "treeviewerror.h"

#include <QCoreApplication>
#include <QLabel>
#include <limits>
#include <optional>

using namespace AXRegistrationTreeHelpers;

// ---------------------------------------------------------------------------
// Captions and views

void AXRegistrationTree::RefreshCaptions()
{
    // Headings are placed after their texts change, since their widths follow the texts.
    Label1->setText(TreeCaption(QStringLiteral("tree1")));
    Label2->setText(TreeCaption(QStringLiteral("tree2")));
    placeHeadings();
    RefreshMenuCaptions();
}

void AXRegistrationTree::ShowCurrentNodes()
{
    reloadForView(true);
}

void AXRegistrationTree::ShowAllNodes()
{
    reloadForView(false);
}

// Refreshes both trees, sets the view marks, and then selects the first node of each tree. The
// selection is tried for each tree separately, so an empty tree that throws does not stop the
// other.
void AXRegistrationTree::reloadForView(bool current)
{
    // The trees build their SQL afresh from ShowWhat when they ask again.
    MousePointer::set(MousePointer::Hourglass);
    TreeView1->refresh();
    TreeView2->refresh();
    setViewMarks(current);
    MousePointer::set(MousePointer::Default);
    for (TreeView *tree : {TreeView1, TreeView2}) {
        try {
            // item(1) is the first node.
            tree->setSelectedItem(tree->item(1));
        } catch (const TreeViewError &) {
        }
    }
}

// ---------------------------------------------------------------------------
// Tree loading

TreeView *AXRegistrationTree::treeByNumber(qint16 treeNumber) const
{
    // Any number other than 1 gives tree 2.
    return treeNumber == 1 ? TreeView1 : TreeView2;
}

// A reference to the member is returned, so assigning through it replaces the stored recordset.
std::shared_ptr<AdoRecordset> &AXRegistrationTree::rootRecordset(qint16 treeNumber)
{
    return treeNumber == 1 ? m_rsTree1 : m_rsTree2;
}

// A null node is the root, level 0. Only the root's count runs SQL; child nodes are loaded by
// LoadChildNodes on click.
void AXRegistrationTree::onChildCountRequest(qint16 treeNumber, TreeNode *node, int *answer)
{
    const qint16 level = node ? qint16(node->level()) : qint16(0);
    CountRootNodes(rootRecordset(treeNumber), level, treeNumber, answer);
}

void AXRegistrationTree::CountRootNodes(std::shared_ptr<AdoRecordset> &rootRecordset, qint16 level,
                                        qint16 treeNumber, int *answer)
{
    // Root SQL is built only for level 0 (kinds 1 and 2). Deeper levels get an empty text and
    // answer 0.
    const QString sql = level == 0 ? BuildSQL(QString(), treeNumber == 1 ? 1 : 2) : QString();
    if (sql.isEmpty()) {
        *answer = 0;
        return;
    }
    // When the check refuses the SQL, the previous recordset is closed, so FillRootNodes finds
    // none open.
    if (!readsRows(sql, sqlProperty(treeNumber == 1 ? 1 : 2), true)) {
        CloseRecordset(rootRecordset);
        *answer = 0;
        return;
    }
    // The new recordset replaces the stored one.
    rootRecordset = std::make_shared<AdoRecordset>();
    rootRecordset->setCursorLocation(AdoConnection::UseClient);
    rootRecordset->setReadOnlyQuery(true);
    // Nothing is opened without an open connection.
    const bool opened = m_Conn && m_Conn->state() == AdoConnection::StateOpen
        && rootRecordset->open(sql, m_Conn, AdoRecordset::OpenStatic,
                               AdoRecordset::LockBatchOptimistic, AdoRecordset::CmdText);
    // After a successful open with rows, *answer is left as the caller set it.
    if (!opened || rootRecordset->recordCount() == 0) {
        rootRecordset->clearError();
        *answer = 0;
    }
}

// Places the recordset's cursor for a page. With no reference node it starts from the first row,
// or from the last when the page goes towards the first. With a reference node it finds that
// node's row by its tag and steps one row past it, so the reference is not added twice. It then
// adds up to count nodes, moving in the page's direction.
void AXRegistrationTree::FillRootNodes(NodeRequest *request,
                                       std::shared_ptr<AdoRecordset> &rootRecordset,
                                       qint16 treeNumber)
{
    const int level = request->parentNode() ? request->parentNode()->level() : 0;
    if (!rootRecordset || !rootRecordset->isOpen())
        return;
    // The page is counted in a qint16, so a larger request gets no nodes.
    if (request->count() > std::numeric_limits<qint16>::max())
        return;
    AdoRecordset &rs = *rootRecordset;
    const bool back = request->towardsFirst();
    TreeNode *reference = request->referenceNode();
    if (!reference) {
        if (back)
            rs.moveLast();
        else
            rs.moveFirst();
    } else {
        if (level == 0) {
            // The tag holds tagText(key), such as " 42"; FindCriterion turns it into a search on
            // the key field.
            const QString criterion = FindCriterion(reference->tag().toString(), treeNumber);
            // A failed search, or one that ends past the last row, adds nothing.
            if (criterion.isEmpty() || !rs.find(criterion, 0, AdoRecordset::SearchForward, 1)
                || rs.absolutePosition() == AdoRecordset::PosEOF) {
                rs.clearError();
                return;
            }
        }
        if (back)
            rs.movePrevious();
        else
            rs.moveNext();
    }
    // A row that cannot become a node does not use up a place of the page:
    // the tree view takes a page shorter than asked for as the end of the
    // rows, so the page is filled from the rows after it.
    const qint16 wanted = qint16(request->count());
    // Field indexes are looked up once for the page, not once per row.
    const RootFields fields = rootFields(rs, treeNumber);
    for (qint16 placed = 0; placed < wanted;) {
        if (rs.bof() || rs.eof())
            break;
        // Below the root, rows are counted as placed without adding nodes.
        if (level != 0)
            ++placed;
        else if (addRootNode(request, rs, treeNumber, fields))
            ++placed;
        if (back)
            rs.movePrevious();
        else
            rs.moveNext();
    }
    rs.clearError();
}

// Tree 1 shows participants except in SubEventSuperEventReg. Participants read the key, first name
// and surname; events read the key and title, with the title in second. A field the root SQL lacks
// gets a negative index, which addRootNode refuses.
AXRegistrationTree::RootFields AXRegistrationTree::rootFields(const AdoRecordset &rootRecordset,
                                                              qint16 treeNumber) const
{
    RootFields fields;
    fields.participants = treeNumber == 1 && m_RegistrationType != SubEventSuperEventReg;
    fields.key = rootRecordset.fieldIndex(fields.participants ? m_ParticipantKeyField : m_EventKeyField);
    if (fields.participants) {
        fields.first = rootRecordset.fieldIndex(m_ParticipantFirstNameField);
        fields.second = rootRecordset.fieldIndex(m_ParticipantSurnameField);
    } else {
        fields.second = rootRecordset.fieldIndex(m_EventTitleField);
    }
    return fields;
}

TreeNode *AXRegistrationTree::AddRootNode(NodeRequest *request, AdoRecordset &rootRecordset,
                                          qint16 treeNumber)
{
    return addRootNode(request, rootRecordset, treeNumber, rootFields(rootRecordset, treeNumber));
}

// Builds the key from 'T' (tree 1) or 'D' (tree 2) and the record number, with the number's
// tagText as the tag. For example, key 42 in tree 2 with SubEventReg gives "D42", the text "Code:
// 42 Title: …", the image SubEvent and the tag " 42". Any failure returns null, and FillRootNodes
// then does not count the row.
TreeNode *AXRegistrationTree::addRootNode(NodeRequest *request, AdoRecordset &rootRecordset,
                                          qint16 treeNumber, const RootFields &fields)
{
    // Fields are read in the order the texts name them; one the root SQL
    // does not return fails the node.
    const auto field = [&](int index) -> QVariant {
        if (index < 0)
            throw StepFailure{QStringLiteral("Item cannot be found in the collection")};
        return rootRecordset.value(index);
    };
    try {
        const int type = m_RegistrationType;
        // Only registration types 0 to 2 are handled.
        if (type < 0 || type > 2)
            return nullptr;
        const std::optional<qlonglong> key = toKey(field(fields.key));
        // An empty or non-whole key gives no node.
        if (!key)
            return nullptr;
        const QString number = QString::number(*key);
        const QString nodeKey = QLatin1String(treeNumber == 1 ? "T" : "D") + number;
        QString text;
        if (fields.participants) {
            const QString first = valueText(field(fields.first));
            text = first + QLatin1Char(' ') + valueText(field(fields.second));
            return request->add(nodeKey, text, QStringLiteral("Participant"), tagText(*key));
        }
        text = QStringLiteral("Code: ") + number + QStringLiteral(" Title: ") + valueText(field(fields.second));
        // The image is SubEvent for the right tree under SubEventReg and the left tree under
        // SubEventSuperEventReg; SuperEvent otherwise.
        const bool sub = (treeNumber == 2 && type == SubEventReg)
            || (treeNumber == 1 && type == SubEventSuperEventReg);
        return request->add(nodeKey, text, sub ? QStringLiteral("SubEvent") : QStringLiteral("SuperEvent"),
                            tagText(*key));
    } catch (const StepFailure &) {
    } catch (const TreeViewError &) {
    }
    rootRecordset.clearError();
    return nullptr;
}

void AXRegistrationTree::onNodeClick(qint16 treeNumber, TreeNode *node)
{
    TreeView *tree = treeByNumber(treeNumber);
    try {
        // A click ends a drag that left a highlight behind.
        if (tree->dropHighlight()) {
            tree->setDropHighlight(nullptr);
            m_InDrag = false;
        }
        const QChar letter = treeNumber == 1 ? QLatin1Char('T') : QLatin1Char('D');
        // Children are loaded only for a top-level node of this tree ('T' left, 'D' right) that
        // has none yet. LoadChildNodes reads the tree's selected node, not node.
        if (node && node->childCount() == 0 && node->key().startsWith(letter))
            LoadChildNodes(tree, treeNumber);
    } catch (const TreeViewError &) {
    } catch (const StepFailure &) {
    }
}

void AXRegistrationTree::onNodeDblClick(qint16 treeNumber)
{
    TreeView *tree = treeByNumber(treeNumber);
    try {
        TreeNode *selected = tree->selectedItem();
        if (!selected)
            return;
        // Only child nodes open: 'C' in the left tree, 'U' in the right.
        if (treeNumber == 1 && selected->key().startsWith(QLatin1Char('C')))
            OpenLeftItem();
        else if (treeNumber == 2 && selected->key().startsWith(QLatin1Char('U')))
            OpenRightItem();
    } catch (const TreeViewError &) {
    }
}

// Loads the children of the selected node from SQL built with kind 3 (left) or 4 (right). Under
// All every row becomes a node. Otherwise only rows whose check-field date is at or after
// m_TestCurrentDate do, and an empty date is skipped. A row that cannot be read or a date that
// does not parse stops the loop with one warning; nodes added before it stay.
void AXRegistrationTree::LoadChildNodes(TreeView *tree, qint16 treeNumber)
{
    TreeNode *selected = tree->selectedItem();
    // Number 91 is thrown as a TreeViewError, which the callers catch.
    if (!selected)
        throw TreeViewError(91, QStringLiteral("Object variable not set"));
    // "T42" gives the record key "42".
    const QString recordKey = selected->key().mid(1);
    const QString sql = BuildSQL(recordKey, treeNumber == 1 ? 3 : 4);
    if (sql.isEmpty() || !readsRows(sql, sqlProperty(treeNumber == 1 ? 3 : 4), true))
        return;

    QVrs factory;
    factory.rs_Source(sql);
    factory.rs_CommandType(AdoRecordset::CmdText);
    factory.rs_Cursor_Type(AdoRecordset::OpenStatic);
    const std::shared_ptr<AdoRecordset> rs = factory.NewQV_rs(m_Conn);
    if (!rs || !rs->isOpen())
        return;
    rs->clearError();
    // Moving to the last row first gives the full record count.
    rs->moveLast();
    const int count = rs->recordCount();
    if (count <= 0 || rs->lastError().isSet())
        return;

    try {
        rs->moveFirst();
        for (int i = 0; i < count; ++i) {
            // Running out of rows before the count is reached is a failure.
            if (rs->eof())
                throw StepFailure{rs->lastError().description};
            if (m_ShowWhat == All) {
                AddChildNode(tree, *rs, treeNumber);
            } else {
                const int index = rs->fieldIndex(m_CurrentCheckField);
                if (index < 0)
                    throw StepFailure{QStringLiteral("Item cannot be found in the collection")};
                // A value that is not a date throws StepFailure here.
                const std::optional<QDateTime> checked = toDateTime(rs->value(index));
                if (checked && *checked >= m_TestCurrentDate)
                    AddChildNode(tree, *rs, treeNumber);
                rs->clearError();
            }
            // A failed move with an error set ends the loop through the warning.
            if (!rs->moveNext() && rs->lastError().isSet())
                throw StepFailure{rs->lastError().description};
        }
    } catch (const StepFailure &) {
        warn(QStringLiteral("A record in the database could not be accessed."));
    }
    rs->clearError();
}

// Reads columns by position. Left: 0 child key, 1 parent key, 2 code, 3 title. Right: 0 child key
// and 2 parent key; SubEventSuperEventReg shows 1 and 3, other types 6 and 5 joined by a blank.
// Parent keys start with 'T' or 'D' and child keys with 'C' or 'U'.
TreeNode *AXRegistrationTree::AddChildNode(TreeView *tree, AdoRecordset &childRecordset,
                                           qint16 treeNumber)
{
    const int type = m_RegistrationType;
    if (type < 0 || type > 2)
        return nullptr;
    const auto at = [&](int position) -> QVariant {
        // A position past the row's fields fails this node only; the caught failure returns null.
        if (position >= childRecordset.fieldCount())
            throw StepFailure{QStringLiteral("Item cannot be found in the collection")};
        return childRecordset.value(position);
    };
    try {
        const bool left = treeNumber == 1;
        const QString parentKey =
            QLatin1String(left ? "T" : "D") + valueText(at(left ? 1 : 2));
        const QString childKey = QLatin1String(left ? "C" : "U") + valueText(at(0));
        QString text;
        QString image;
        if (left) {
            text = QStringLiteral("Code: ") + valueText(at(2)) + QStringLiteral(" Title: ")
                + valueText(at(3));
            image = type == SubEventReg ? QStringLiteral("SubEvent") : QStringLiteral("SuperEvent");
        } else if (type == SubEventSuperEventReg) {
            text = QStringLiteral("Code: ") + valueText(at(1)) + QStringLiteral(" Title: ")
                + valueText(at(3));
            image = QStringLiteral("SubEvent");
        } else {
            text = valueText(at(6)) + QLatin1Char(' ') + valueText(at(5));
            image = QStringLiteral("Participant");
        }
        return tree->addChild(parentKey, childKey, text, image);
    } catch (const StepFailure &) {
    } catch (const TreeViewError &) {
    }
    childRecordset.clearError();
    return nullptr;
}

// ---------------------------------------------------------------------------
// Refresh and selection

void AXRegistrationTree::RefreshTrees()
{
    // Does nothing unless both trees have nodes. It refreshes tree 1 at its selection, then tree 2
    // at its selection as it stands after that first refresh. ElementNotFound is silent; other
    // TreeViewErrors warn.
    try {
        if (TreeView1->nodeCount() == 0)
            return;
        if (TreeView2->nodeCount() == 0)
            return;
        // First nodes are selected where a tree has no selection.
        const int position = EnsureSelection();
        RefreshNodeChildren(position, TreeView1, TreeView2, 1);
        TreeNode *selected = TreeView2->selectedItem();
        if (!selected)
            throw TreeViewError(91, QStringLiteral("Object variable not set"));
        RefreshNodeChildren(selected->index(), TreeView2, TreeView1, 2);
    } catch (const TreeViewError &error) {
        if (error.number() != TreeViewError::ElementNotFound)
            warn(QStringLiteral("An error occurred updating the tree.") + QLatin1Char('\r')
                 + QStringLiteral("You may need to reload the form."));
    }
}

// Tree 2 gets its first node selected when it has none. The result is the index of tree 1's
// selection, again selecting its first node if needed, or 0 when no selection can be made.
int AXRegistrationTree::EnsureSelection()
{
    try {
        if (!TreeView2->selectedItem())
            TreeView2->setSelectedItem(TreeView2->item(1));
    } catch (const TreeViewError &) {
    }
    try {
        TreeNode *selected = TreeView1->selectedItem();
        if (!selected) {
            TreeView1->setSelectedItem(TreeView1->item(1));
            selected = TreeView1->selectedItem();
        }
        if (selected)
            return selected->index();
    } catch (const TreeViewError &) {
    }
    return 0;
}

// For a top-level node, removes and reloads its children. For a child node, works on its parent
// instead. It also reloads the parent of the matching row in the other tree, found by swapping the
// letter: "C17" in tree 1 matches "U17" in tree 2. The expanded state of each reloaded parent is
// kept.
void AXRegistrationTree::RefreshNodeChildren(int position, TreeView *tree, TreeView *otherTree,
                                             qint16 treeNumber)
{
    try {
        TreeNode *node = tree->item(position);
        QString nodeKey;
        bool wasExpanded = false;
        if (node->level() == 1) {
            nodeKey = node->key();
            tree->setSelectedItem(node);
            // Kept so the reloaded node can be opened or closed as before.
            wasExpanded = node->expanded();
            if (node->childCount() > 0)
                RemoveChildNodes(tree, node);
        } else {
            const QString childKey = node->key();
            node = node->parent();
            if (!node)
                throw TreeViewError(91, QStringLiteral("Object variable not set"));
            nodeKey = node->key();
            tree->setSelectedItem(node);
            wasExpanded = node->expanded();
            // The parent is looked up again by key before removal.
            RemoveChildNodes(tree, tree->item(nodeKey));

            // The same row under its parent in the other tree.
            const QString matchKey =
                QLatin1String(treeNumber == 1 ? "U" : "C") + childKey.mid(1);
            try {
                // A missing match throws and is caught here, so this tree is still reloaded.
                TreeNode *match = otherTree->item(matchKey);
                otherTree->setSelectedItem(match);
                TreeNode *otherParent = match->parent();
                if (otherParent) {
                    const QString otherKey = otherParent->key();
                    otherTree->setSelectedItem(otherParent);
                    const bool otherExpanded = otherParent->expanded();
                    RemoveChildNodes(otherTree, otherParent);
                    // LoadChildNodes works from the selection, which was just set to the other
                    // parent.
                    LoadChildNodes(otherTree, treeNumber == 1 ? 2 : 1);
                    TreeNode *reloaded = otherTree->item(otherKey);
                    otherTree->setNodeExpanded(reloaded, otherExpanded);
                    otherTree->setSelectedItem(reloaded);
                }
            } catch (const TreeViewError &) {
            } catch (const StepFailure &) {
            }
        }
        // Removal lets the event loop run: find the node again by its key.
        tree->setSelectedItem(tree->item(nodeKey));
        // Loads under the selection set just above.
        LoadChildNodes(tree, treeNumber);
        try {
            TreeNode *reloaded = tree->item(nodeKey);
            tree->setNodeExpanded(reloaded, wasExpanded);
            tree->setSelectedItem(reloaded);
        } catch (const TreeViewError &) {
        }
    } catch (const TreeViewError &) {
        warn(QStringLiteral("An error occurred refreshing the tree.") + QLatin1Char('\r')
             + QStringLiteral("You may need to reload the form."));
    } catch (const StepFailure &) {
        warn(QStringLiteral("An error occurred refreshing the tree.") + QLatin1Char('\r')
             + QStringLiteral("You may need to reload the form."));
    }
}

// A node's children stand at consecutive positions first..last. They are removed from last back to
// first, so earlier positions do not shift. For example, children at 5..8 are removed as 8, 7, 6,
// 5.
void AXRegistrationTree::RemoveChildNodes(TreeView *tree, TreeNode *node)
{
    try {
        if (!node || !node->firstChild())
            return;
        const QString parentKey = node->key();
        const int first = node->firstChild()->firstSibling()->index();
        const int last = node->firstChild()->lastSibling()->index();
        for (int position = last; position >= first; --position) {
            // The event loop runs between removals; stop when what stands at
            // this position is no longer a child of the node.
            TreeNode *child = tree->item(position);
            if (!child->parent() || child->parent()->key() != parentKey)
                return;
            tree->removeAt(position);
            // The event loop runs after each removal.
            QCoreApplication::processEvents();
        }
    } catch (const TreeViewError &) {
    }
}

void AXRegistrationTree::CloseRecordset(std::shared_ptr<AdoRecordset> &recordset)
{
    // Only a recordset that is not closed is closed; the holder is emptied in either case.
    if (recordset && recordset->state() != AdoRecordset::StateClosed)
        recordset->close();
    recordset.reset();
}

// ---------------------------------------------------------------------------
// Open requests

void AXRegistrationTree::OpenLeftItem()
{
    openItem(1);
}

void AXRegistrationTree::OpenRightItem()
{
    openItem(2);
}

// For a child node ('C' left, 'U' right), the number after the letter goes to the host with
// m_RegTable. Otherwise a warning names the kind of node to select.
void AXRegistrationTree::openItem(qint16 treeNumber)
{
    TreeView *tree = treeByNumber(treeNumber);
    QString key;
    try {
        if (TreeNode *selected = tree->selectedItem())
            key = selected->key();
    } catch (const TreeViewError &) {
    }
    const QChar letter = treeNumber == 1 ? QLatin1Char('C') : QLatin1Char('U');
    if (key.startsWith(letter)) {
        // "C123" gives 123; "C40000" is out of the 16-bit range and gives no number.
        const std::optional<qint16> recordNo = toShort(key.mid(1));
        if (!recordNo) {
            // Record numbers cross to the host as 16-bit numbers; a larger
            // one cannot name the row, so nothing is opened.
            warn(QStringLiteral("The selected item cannot be opened: its number ") + key.mid(1)
                 + QStringLiteral(" is outside the range -32768 to 32767."));
            return;
        }
        MousePointer::set(MousePointer::Hourglass);
        emit EditTableEvent(m_RegTable, *recordNo);
        MousePointer::set(MousePointer::Default);
        return;
    }
    // Participants are named by both words joined with '/'.
    const QString participants = m_SubParticipant + QLatin1Char('/') + m_SuperParticipant;
    QString noun;
    switch (m_RegistrationType) {
    case SubEventReg:
        noun = treeNumber == 1 ? m_SubEvent : participants;
        break;
    case SuperEventReg:
        noun = treeNumber == 1 ? m_SuperEvent : participants;
        break;
    case SubEventSuperEventReg:
        noun = treeNumber == 1 ? m_SuperEvent : m_SubEvent;
        break;
    // Other registration types give no warning.
    default:
        return;
    }
    warn(QStringLiteral("You must select a ") + noun
         + (treeNumber == 1 ? QStringLiteral(" within the left-hand tree.")
                            : QStringLiteral(" within the right-hand tree.")));
}
