/*
 * Lays the current row of a data source out as a form of labelled editors inside a scroll area.
 * Every change of data source, field list, control types, editor owner or data set rebuilds the
 * whole form: a new body widget replaces the old one and the field-to-editor list is refilled.
 * Columns come from the field-list lines, or from the data set's fields when there are none, and
 * control-type lines then choose each column's editor. Editors bind themselves to the field and
 * source, so the panel only keeps the list that lookups and commitEditors use.
 */
#include "twwrecordviewpanel.h"

#include "adodataset.h"
#include "tdatasource.h"
#include "twwcheckbox.h"
#include "twwdbcombobox.h"
#include "twwdbedit.h"
#include "twwdbspinedit.h"

#include <QFormLayout>
#include <QLabel>

TwwRecordViewPanel::TwwRecordViewPanel(QWidget *parent)
    : QScrollArea(parent)
{
    // The body is resized with the area, so the scroll bars appear only when the form outgrows it.
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    // Builds the empty body, so widget() is never null after construction.
    rebuild();
}

void TwwRecordViewPanel::setDataSource(TDataSource *source)
{
    // Drops the old source's connections, so a replaced source no longer triggers rebuilds.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (source) {
        // New editors only when the fields change (opening, closing).
        connect(source, &TDataSource::stateChanged, this, [this] {
            // Edit and browse switches leave the editors in place; only opening or closing, when
            // the fields can change, rebuilds.
            if (m_source->isActive() != m_wasActive)
                rebuild();
        });
        connect(source, &TDataSource::dataSetChanged, this, &TwwRecordViewPanel::rebuild);
    }
    rebuild();
}

void TwwRecordViewPanel::setSelected(const QStringList &lines)
{
    m_selected = lines;
    rebuild();
}

void TwwRecordViewPanel::setControlType(const QStringList &lines)
{
    m_controlType = lines;
    rebuild();
}

QObject *TwwRecordViewPanel::findEditor(const QString &name) const
{
    if (name.isEmpty())
        return nullptr;
    // Searches the owner first, then each ancestor of it, then the panel's own ancestors; each
    // findChild searches all descendants, and the first match wins.
    for (QObject *o = m_editorOwner; o; o = o->parent())
        if (QObject *found = o->findChild<QObject *>(name))
            return found;
    for (QObject *o = parent(); o; o = o->parent())
        if (QObject *found = o->findChild<QObject *>(name))
            return found;
    return nullptr;
}

QWidget *TwwRecordViewPanel::makeEditor(const GridColumn &c, const DataField *f)
{
    // Digits are the widest common characters of the values shown.
    const int charWidth = std::max(fontMetrics().averageCharWidth(), fontMetrics().horizontalAdvance(QLatin1Char('0')));
    // The column's width wins when positive, otherwise the field's display width, capped at 60
    // characters. With width 10 and a 7-pixel digit: 10*7+16 = 86 pixels for an edit, 110 for a
    // combo box, max(86, 70)+24 = 110 for a spin editor.
    const int chars = c.width > 0 ? c.width : f->displayWidth();
    const int width = std::min(chars, 60) * charWidth + 16;
    QWidget *editor = nullptr;
    if (c.control == GridColumn::CheckBox) {
        auto *box = new TwwCheckBox(m_body);
        box->setValueChecked(c.checkedValue);
        box->setValueUnchecked(c.uncheckedValue);
        box->setDataField(f->fieldName());
        box->setDataSource(m_source);
        editor = box;
    } else if (c.control == GridColumn::CustomEdit) {
        // A named editor that is not a combo box or spin editor, or is not found, falls through to
        // a plain edit below.
        QObject *named = findEditor(c.editorName);
        if (auto *combo = qobject_cast<TwwDBComboBox *>(named)) {
            auto *copy = new TwwDBComboBox(m_body);
            copy->setStyle(combo->style());
            copy->setSorted(combo->sorted());
            copy->setDropDownCount(combo->dropDownCount());
            copy->setItems(combo->items());
            copy->setDataField(f->fieldName());
            copy->setDataSource(m_source);
            copy->setMinimumWidth(width + 24);
            editor = copy;
        } else if (auto *spin = qobject_cast<TwwDBSpinEdit *>(named)) {
            auto *copy = new TwwDBSpinEdit(m_body);
            copy->setIncrement(spin->increment());
            copy->setMinValue(spin->minValue());
            copy->setMaxValue(spin->maxValue());
            copy->setDataField(f->fieldName());
            copy->setDataSource(m_source);
            copy->setMinimumWidth(std::max(width, 10 * charWidth) + 24);
            editor = copy;
        }
    }
    if (!editor) {
        auto *edit = new TwwDBEdit(m_body);
        edit->setDataField(f->fieldName());
        edit->setDataSource(m_source);
        edit->setMinimumWidth(width);
        editor = edit;
    }
    // Edits stay readable and selectable when read-only; other editors are disabled instead.
    if (c.readOnly) {
        if (auto *edit = qobject_cast<TwwDBEdit *>(editor))
            edit->setAlwaysReadOnly(true);
        else
            editor->setEnabled(false);
    }
    editor->setObjectName(QStringLiteral("RecordViewEdit_") + f->fieldName());
    return editor;
}

void TwwRecordViewPanel::rebuild()
{
    // The old pairs are cleared first, because their editors go with the old body when setWidget
    // replaces it.
    m_editors.clear();
    m_body = new QWidget;
    auto *form = new QFormLayout(m_body);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    AdoDataSet *ds = m_source && m_source->isActive() ? m_source->dataSet() : nullptr;
    // Recorded so the state-change handler can tell an open or close from an edit-state change.
    m_wasActive = ds != nullptr;
    if (ds) {
        QList<GridColumn> columns = GridColumn::fromLines(m_selected);
        if (columns.isEmpty())
            columns = GridColumn::fromFields(*ds);
        GridColumn::applyControlTypes(&columns, m_controlType);
        for (const GridColumn &c : std::as_const(columns)) {
            const DataField *f = ds->findField(c.fieldName);
            // Columns that name a field the data set lacks are skipped, so no label or editor
            // appears for them.
            if (!f)
                continue;
            QWidget *editor = makeEditor(c, f);
            // An empty caption falls back to the field's display label; the buddy lets the label's
            // mnemonic focus the editor.
            auto *label = new QLabel(c.caption.isEmpty() ? f->displayLabel() : c.caption, m_body);
            label->setBuddy(editor);
            form->addRow(label, editor);
            m_editors.append({f->fieldName(), editor});
        }
    }
    setWidget(m_body);
}

QWidget *TwwRecordViewPanel::editorFor(const QString &fieldName) const
{
    // Field names match case-insensitively; the first pair in form order wins.
    for (const auto &e : m_editors)
        if (e.first.compare(fieldName, Qt::CaseInsensitive) == 0)
            return e.second;
    return nullptr;
}

QStringList TwwRecordViewPanel::shownFields() const
{
    QStringList out;
    for (const auto &e : m_editors)
        out.append(e.first);
    return out;
}

bool TwwRecordViewPanel::commitEditors()
{
    for (const auto &e : m_editors) {
        // Only a focused edit box is committed; a refused commit stops the loop and returns false,
        // so OK keeps the window open.
        if (auto *edit = qobject_cast<TwwDBEdit *>(e.second); edit && edit->hasFocus() && !edit->commit())
            return false;
    }
    return true;
}
