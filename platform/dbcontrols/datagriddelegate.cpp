/*
 * Supplies the grid's in-place editors and moves text between them and the model's edit role. A
 * column set to a custom edit gets a plain combo box or double spin box that copies the settings
 * of the named data control; any other column gets the default editor, with a line edit given the
 * field's edit mask. The model's setData then reads the text back through the field.
 */
#include "datagriddelegate.h"

#include "adodataset.h"
#include "datafield.h"
#include "datagridmodel.h"
#include "twwdbcombobox.h"
#include "twwdbgrid.h"
#include "twwdbspinedit.h"

#include <QLineEdit>

DataGridDelegate::DataGridDelegate(TwwDBGrid *grid)
    : QStyledItemDelegate(grid)
    , m_grid(grid)
{
}

QWidget *DataGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const
{
    // The column at this position among the model's effective columns, which include only the
    // visible fields that were found.
    const GridColumn &c = m_grid->gridModel()->column(index.column());
    if (c.control == GridColumn::CustomEdit) {
        // The named editor may be neither a combo box nor a spin editor; then the default editor
        // below is used.
        QObject *named = m_grid->findEditor(c.editorName);
        if (auto *combo = qobject_cast<TwwDBComboBox *>(named)) {
            auto *editor = new QComboBox(parent);
            // The in-place editor takes the named control's settings, not the control itself, so
            // that control is left where it is.
            combo->copySettingsTo(editor);
            editor->setFrame(false);
            return editor;
        }
        if (auto *spin = qobject_cast<TwwDBSpinEdit *>(named)) {
            auto *editor = new QDoubleSpinBox(parent);
            spin->copySettingsTo(editor);
            editor->setFrame(false);
            return editor;
        }
    }
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        // Only a field with a mask sets one; a column without a field gets a plain line edit.
        if (const DataField *f = m_grid->gridModel()->fieldAt(index.column()); f && !f->editMask().isEmpty())
            line->setInputMask(f->editMask());
    }
    return editor;
}

void DataGridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QString text = index.data(Qt::EditRole).toString();
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        const int at = combo->findText(text);
        // A text that is not in the list gives -1, which clears the selection; an editable combo
        // still shows the text.
        combo->setCurrentIndex(at);
        if (combo->isEditable())
            combo->setEditText(text);
        return;
    }
    if (auto *spin = qobject_cast<QDoubleSpinBox *>(editor)) {
        // Empty or unreadable text gives 0.
        spin->setValue(text.toDouble());
        return;
    }
    if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        const DataField *f = m_grid->gridModel()->fieldAt(index.column());
        const AdoDataSet *ds = f ? f->dataSet() : nullptr;
        if (f && ds && !line->inputMask().isEmpty())
            line->setText(f->editTextFitting(ds->valueAt(index.row(), f), line->inputMask()));
        else
            line->setText(text);
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void DataGridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        model->setData(index, combo->currentText(), Qt::EditRole);
        return;
    }
    if (auto *spin = qobject_cast<QDoubleSpinBox *>(editor)) {
        // An empty spin box sends empty text, which the field reads as null; otherwise 15
        // significant digits, the same as editText writes for floats.
        model->setData(index, spin->cleanText().isEmpty() ? QString() : QString::number(spin->value(), 'g', 15),
                       Qt::EditRole);
        return;
    }
    if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        model->setData(index, line->text(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}
