// The registration tree control: registering, assigning and unassigning.

#include "axregistrationtree.h"
#include "axregistrationtreehelpers.h"
#include "adorecordset.h"
#include "frmautoreg.h"
#include "messageservice.h"
#include "mousepointer.h"
#include "qvrs.h"
#include "treeview.h"
#include "treeviewerror.h"

#include <algorithm>
#include <optional>

using namespace AXRegistrationTreeHelpers;

// ---------------------------------------------------------------------------
// Registering and assigning

void AXRegistrationTree::RegisterSelected()
{
    TreeNode *leftNode = TreeView1->selectedItem();
    TreeNode *rightNode = TreeView2->selectedItem();
    if (!leftNode || !rightNode) {
        warn(QStringLiteral("You must select a valid item from each tree."));
        return;
    }
    QString leftKey = leftNode->key();
    QString rightKey = rightNode->key();
    const QString leftText = leftNode->text();
    const QString rightText = rightNode->text();

    std::optional<QVrs> factory;
    try {
        // Only a node whose key starts with T in the left tree and one whose key starts with D in
        // the right tree can be registered; any other pair warns and stops before a query runs.
        if (!leftKey.startsWith(QLatin1Char('T'))) {
            warn(QStringLiteral("You must select a valid item from each tree ."));
            return;
        }
        if (!rightKey.startsWith(QLatin1Char('D'))) {
            warn(QStringLiteral("You must select a valid item from each tree."));
            return;
        }
        // Dropping the letter leaves the ids: keys "T12" and "D7" become "12" and "7", which
        // BuildSQL kind 5 receives joined as "12||7".
        leftKey = leftKey.mid(1);
        rightKey = rightKey.mid(1);

        // Already registered?
        const QString registeredSql = BuildSQL(leftKey + QStringLiteral("||") + rightKey, 5);
        // readsRows returns true for an empty text, so a pair that BuildSQL rejected goes on to
        // the factory like any other text and is stopped by the open check below.
        if (!readsRows(registeredSql, sqlProperty(5)))
            return;
        factory.emplace();
        factory->rs_Source(registeredSql);
        factory->rs_CommandType(AdoRecordset::CmdText);
        factory->rs_Cursor_Type(AdoRecordset::OpenStatic);
        std::shared_ptr<AdoRecordset> rs = factory->NewQV_rs(m_Conn);
        // A check that could not run proves nothing: the factory hands back
        // an unopened recordset after its retry, which must not read as
        // "not registered yet".
        if (!rs || !rs->isOpen())
            throw StepFailure{};
        if (rs->recordCount() > 0) {
            // The factory is dropped before the modal warning appears, and the optional is emptied
            // again before the status query re-creates it.
            factory.reset();
            warn(leftText + QLatin1Char('\r') + QStringLiteral("is already registered in ") + QLatin1Char('\r')
                 + rightText);
            return;
        }
        factory.reset();

        // When either id does not convert to a 16-bit value, the step fails with the description
        // "Overflow".
        const std::optional<qint16> left = toShort(leftKey);
        const std::optional<qint16> right = toShort(rightKey);
        if (!left || !right)
            throw StepFailure{QStringLiteral("Overflow")};
        // In the sub event / super event mode the left node is the sub event and the right node
        // the super event; the pair goes to the assignment rows, and the status check below does
        // not apply.
        if (m_RegistrationType == SubEventSuperEventReg) {
            AssignSubEventToSuperEvent(*left, *right);
            return;
        }

        // The event must be neither finished nor cancelled.
        const QString statusSql = BuildSQL(rightKey, 6);
        if (!readsRows(statusSql, sqlProperty(6)))
            return;
        factory.emplace();
        factory->rs_Source(statusSql);
        factory->rs_CommandType(AdoRecordset::CmdText);
        factory->rs_Cursor_Type(AdoRecordset::OpenStatic);
        rs = factory->NewQV_rs(m_Conn);
        if (!rs || !rs->isOpen())
            throw StepFailure{};
        // An event with no status row counts as a database error, not as an open event.
        if (rs->recordCount() == 0 || rs->eof())
            throw StepFailure{QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. "
                                             "Requested operation requires a current record.")};
        const int statusIndex = rs->fieldIndex(m_EventStatusField);
        if (statusIndex < 0)
            throw StepFailure{QStringLiteral("Item cannot be found in the collection corresponding to the "
                                             "requested name or ordinal.")};
        const QVariant status = rs->value(statusIndex);
        QString refusal;
        // A null status refuses nothing. Only a value whose text equals the finished or cancelled
        // code stops the registration, so any other code lets it through.
        if (!status.isNull() && status.isValid()) {
            const QString code = status.toString();
            if (code == m_FinishedCode)
                refusal = QStringLiteral("It is Finished.");
            else if (code == m_CancelledCode)
                refusal = QStringLiteral("It is Cancelled.");
        }
        factory.reset();
        if (!refusal.isEmpty()) {
            warn(leftText + QLatin1Char('\r') + QStringLiteral("can not be registered in ") + QLatin1Char('\r')
                 + rightText + QLatin1Char('.') + QLatin1Char('\r') + refusal);
            return;
        }

        // The hour-glass covers the insert and the refresh of both trees and is reset only on this
        // path.
        MousePointer::set(MousePointer::Hourglass);
        // Another desk may have registered the pair since the check: the
        // database refuses the second row, and the host hears of no
        // registration that was not made.
        if (CreateRegistration(*left, *right))
            emit CreateRegistrationEvent(*left, *right);
        // The trees are refreshed whether or not the insert succeeded.
        RefreshTrees();
        MousePointer::set(MousePointer::Default);
    } catch (const StepFailure &failure) {
        // The hour-glass stays as it was: a failure here ends the operation.
        warn(QStringLiteral("A database error occurred.") + QLatin1Char('\r') + failure.description);
        factory.reset();
    } catch (const TreeViewError &error) {
        // Errors raised by the tree controls are reported with the same wording as database
        // errors.
        warn(QStringLiteral("A database error occurred.") + QLatin1Char('\r') + error.description());
        factory.reset();
    }
}

// Appends one row to the registration table through a table-type recordset, writing the
// participant into m_ParticipantKeyField and the event into m_EventKeyField. The chain stops at
// the first step that returns false, and that step's error description goes into the warning. The
// result is true only when the add, both values, the batch update and the requery all succeed. A
// factory that yields no recordset gives false, with a warning that carries no description.
bool AXRegistrationTree::CreateRegistration(qint16 participantId, qint16 eventId)
{
    QVrs factory;
    factory.rs_Source(m_RegTable);
    factory.rs_CommandType(AdoRecordset::CmdTable);
    factory.rs_Cursor_Type(AdoRecordset::OpenStatic);
    const std::shared_ptr<AdoRecordset> rs = factory.NewQV_rs(m_Conn);
    QString description;
    bool ok = rs != nullptr;
    if (ok) {
        ok = rs->addNew() && rs->setValue(m_ParticipantKeyField, QVariant(participantId))
            && rs->setValue(m_EventKeyField, QVariant(eventId)) && rs->updateBatch(AdoRecordset::AffectAll)
            && rs->requery(-1);
        if (!ok) {
            description = rs->lastError().description;
            // Nothing half-added stays behind in the snapshot.
            rs->cancelBatch();
        }
    }
    if (!ok)
        warn(QStringLiteral("An error occurred creating the new registration.") + QLatin1Char('\r') + description);
    return ok;
}

// Adds a row linking the sub event to the super event through the text in
// m_AssignSubEventSuperEventSQL. It then refreshes both trees with the chosen nodes expanded and
// offers the automatic carry-over. Any failure warns with the m_SubEvent and m_SuperEvent captions
// and returns before that offer.
void AXRegistrationTree::AssignSubEventToSuperEvent(qint16 subId, qint16 superId)
{
    if (!readsRows(m_AssignSubEventSuperEventSQL, QStringLiteral("AssignSubEventSuperEventSQL")))
        return;
    try {
        {
            // The inner block ends the factory and recordset before the trees are refreshed.
            QVrs factory;
            factory.rs_Source(m_AssignSubEventSuperEventSQL);
            factory.rs_CommandType(AdoRecordset::CmdText);
            factory.rs_Cursor_Type(AdoRecordset::OpenStatic);
            const std::shared_ptr<AdoRecordset> rs = factory.NewQV_rs(m_Conn);
            if (!rs || !rs->isOpen())
                throw StepFailure{};
            // The text decides where the row goes: it must be the assignment
            // rows, the sub event's and the super event's fields at positions
            // 1 and 2, as the control's field properties name them.
            if (!isAssignmentRowset(*rs, 1, 2))
                throw StepFailure{};
            // The sub id goes to position 1 and the super id to position 2, the positions just
            // checked. On failure the description is read before cancelBatch runs.
            if (!(rs->addNew() && rs->setValue(1, QVariant(subId)) && rs->setValue(2, QVariant(superId))
                  && rs->updateBatch(AdoRecordset::AffectAll) && rs->requery(-1))) {
                const QString description = rs->lastError().description;
                rs->cancelBatch();
                throw StepFailure{description};
            }
        }
        RefreshTrees();
        // After the refresh each tree must still have a selection; the node with that key is
        // looked up again and expanded.
        for (TreeView *tree : {TreeView1, TreeView2}) {
            TreeNode *selected = tree->selectedItem();
            if (!selected)
                throw StepFailure{QStringLiteral("Object variable not set")};
            tree->setNodeExpanded(tree->item(selected->key()), true);
        }
    } catch (const StepFailure &) {
        warn(QStringLiteral("An error occurred assigning the ") + m_SubEvent + QStringLiteral(" to the ")
             + m_SuperEvent + QLatin1Char('.'));
        return;
    } catch (const TreeViewError &) {
        warn(QStringLiteral("An error occurred assigning the ") + m_SubEvent + QStringLiteral(" to the ")
             + m_SuperEvent + QLatin1Char('.'));
        return;
    }
    // Only a completed assignment reaches this question.
    if (MessageService::show(AppTitle, QStringLiteral("Do you want to attempt automatic registration?"),
                             MessageService::Question, MessageService::YesNo)
        == MessageService::ResultYes)
        ShowAutoRegistration(subId, superId);
}

// Deletes the assignment chosen in tree 1 (key letter C) or tree 2 (key letter U) and removes its
// nodes from both trees. A value of which other than 1 or 2 warns and does nothing.
void AXRegistrationTree::UnassignSelected(qint16 which)
{
    const QString failed = QStringLiteral("The delete operation could not be completed.");
    if (which != 1 && which != 2) {
        warn(failed);
        return;
    }
    TreeView *tree = treeByNumber(which);
    TreeView *other = treeByNumber(which == 1 ? 2 : 1);
    TreeNode *selected = tree->selectedItem();
    // With no selection the key is empty and fails the letter check below, which warns.
    const QString key = selected ? selected->key() : QString();
    const QChar letter = which == 1 ? QLatin1Char('C') : QLatin1Char('U');
    if (!key.startsWith(letter)) {
        warn(QStringLiteral("You must select a ") + (which == 1 ? m_SuperEvent : m_SubEvent)
             + (which == 1 ? QStringLiteral(" within the left-hand tree.")
                           : QStringLiteral(" within the right-hand tree.")));
        return;
    }
    // The event under which the assignment was chosen.
    const QString parentKey = selected->parent() ? selected->parent()->key() : QString();
    // A key of "C15" gives assignment 15; a remainder that does not convert to a 16-bit number
    // stops here with the general failure text.
    const std::optional<qint16> assignment = toShort(key.mid(1));
    if (!assignment) {
        warn(failed);
        return;
    }
    if (MessageService::show(AppTitle,
                             QStringLiteral("Are you sure you want to un-assign - ") + QLatin1Char('\r')
                                 + selected->text(),
                             MessageService::Question, MessageService::YesNo)
        != MessageService::ResultYes)
        return;

    // With assignment 15, the trimmed property text is followed by " 15".
    const QString assignmentSql = rtrim(m_DelEventRegSQL) + QLatin1Char(' ') + QString::number(*assignment);
    if (!readsRows(assignmentSql, QStringLiteral("DelEventRegSQL")))
        return;
    {
        QVrs factory;
        factory.rs_Source(assignmentSql);
        factory.rs_CommandType(AdoRecordset::CmdText);
        factory.rs_Cursor_Type(AdoRecordset::OpenStatic);
        const std::shared_ptr<AdoRecordset> rs = factory.NewQV_rs(m_Conn);
        // The text decides what is deleted: only the one assignment row that
        // holds the chosen key in the field the text ends with, and links the
        // event whose child was chosen.
        if (!rs || !rs->isOpen() || !isChosenAssignment(*rs, *assignment, which, parentKey)) {
            warn(QStringLiteral("The selected item could not be located in the database."));
            return;
        }
        // Only the current row is deleted, the one isChosenAssignment moved to. A failed delete or
        // update is undone with cancelBatch before the warning.
        if (!rs->deleteRecord(AdoRecordset::AffectCurrent) || !rs->updateBatch(AdoRecordset::AffectAll)) {
            rs->cancelBatch();
            warn(failed);
            return;
        }
    }

    // The row is already gone from the database, so errors from the tree controls are swallowed.
    // The same id under the other letter is also removed: "C15" in tree 1 removes "U15" from tree
    // 2.
    try {
        if (TreeNode *node = tree->findNode(key))
            tree->removeAt(node->index());
        const QString otherKey = QLatin1String(which == 1 ? "U" : "C") + key.mid(1);
        if (TreeNode *node = other->findNode(otherKey))
            other->removeAt(node->index());
    } catch (const TreeViewError &) {
    }
}

// Returns true when the recordset has a field at both positions and their names match the
// configured sub and super event key fields. Names are compared in columnName form, without regard
// to case. Positions 1 and 2 need at least three fields, and an empty field name never matches.
bool AXRegistrationTree::isAssignmentRowset(const AdoRecordset &rs, int subPosition, int superPosition) const
{
    if (rs.fieldCount() <= std::max(subPosition, superPosition))
        return false;
    const auto same = [](const QString &a, const QString &b) {
        return !a.isEmpty() && columnName(a).compare(columnName(b), Qt::CaseInsensitive) == 0;
    };
    return same(rs.fieldName(subPosition), m_EventRegSubEventKeyField)
        && same(rs.fieldName(superPosition), m_EventRegSuperEventKeyField);
}

// Accepts the recordset only when three things hold. It has exactly one row; that row holds the
// assignment id in the field named at the end of m_DelEventRegSQL; and its sub event field (tree
// 1) or super event field (tree 2) equals the number after the first character of parentKey. An
// empty parent key fails that parse and rejects the row.
bool AXRegistrationTree::isChosenAssignment(AdoRecordset &rs, qint16 assignment, qint16 which,
                                            const QString &parentKey) const
{
    const std::optional<QString> keyField = trailingFieldName(m_DelEventRegSQL);
    if (!keyField || rs.recordCount() != 1 || !rs.moveFirst())
        return false;
    const int keyIndex = rs.fieldIndex(*keyField);
    if (keyIndex < 0 || toKey(rs.value(keyIndex)) != qlonglong(assignment))
        return false;
    // An assignment row, of the event under which the child was chosen: the
    // sub event in the left tree, the super event in the right one.
    const int subIndex = rs.fieldIndex(columnName(m_EventRegSubEventKeyField));
    const int superIndex = rs.fieldIndex(columnName(m_EventRegSuperEventKeyField));
    if (subIndex < 0 || superIndex < 0)
        return false;
    bool ok = false;
    const qlonglong event = parentKey.mid(1).toLongLong(&ok);
    return ok && toKey(rs.value(which == 1 ? subIndex : superIndex)) == event;
}

// Opens the modal carry-over dialog over the whole registration table. The public fields must be
// set before Form_Load, which builds the captions from them. The dialog's connection is released
// before the dialog is deleted.
void AXRegistrationTree::ShowAutoRegistration(qint16 subId, qint16 superId)
{
    const QString searchSource = QStringLiteral("SELECT * FROM ") + m_RegTable;
    if (!readsRows(searchSource, QStringLiteral("RegTable")))
        return;
    auto *dialog = new FrmAutoReg(this);
    dialog->searchSource = searchSource;
    dialog->subEventCaption = m_SubEvent;
    dialog->superEventCaption = m_SuperEvent;
    dialog->subeventID = subId;
    dialog->supereventID = superId;
    dialog->conn = m_Conn;
    dialog->Form_Load();
    dialog->exec();
    dialog->conn.reset();
    delete dialog;
}
