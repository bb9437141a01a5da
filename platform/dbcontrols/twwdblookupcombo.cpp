/*
 * Presents a lookup data set's rows as the combo's choices by giving the combo a read-only
 * DataGridModel over an internal TDataSource, showing its column 0. configure rebuilds that column
 * from Selected or the lookup field whenever the table, field or list changes. showValue finds the
 * lookup row whose LookupField equals the linked field's value and selects it, or index -1 when
 * none, and chosen writes a picked row's LookupField value back through the link. m_showing stops
 * chosen from writing while showValue is setting the index.
 */
#include "twwdblookupcombo.h"

#include "adodataset.h"
#include "datagridmodel.h"
#include "dbmessage.h"
#include "tdatasource.h"


TwwDBLookupCombo::TwwDBLookupCombo(QWidget *parent)
    : QComboBox(parent)
    , m_link(new FieldDataLink(this))
    , m_lookupSource(new TDataSource(this))
    , m_model(new DataGridModel(this))
{
    m_model->setEditable(false);
    m_model->setDataSource(m_lookupSource);
    setModel(m_model);
    connect(m_link, &FieldDataLink::dataChanged, this, &TwwDBLookupCombo::showValue);
    // A reset of the lookup rows redraws the choice, since the row holding the field's value may
    // have moved.
    connect(m_model, &QAbstractItemModel::modelReset, this, &TwwDBLookupCombo::showValue);
    connect(this, &QComboBox::activated, this, &TwwDBLookupCombo::chosen);
}

TwwDBLookupCombo::~TwwDBLookupCombo()
{
    // The link, the lookup source and the model are parts of this combo and
    // go after its own part: what they signal from then on must not reach
    // it. The model lets go of the lookup source now, while the combo still
    // follows its reset, so that the source's end resets nothing later.
    disconnect(m_link, nullptr, this, nullptr);
    disconnect(m_model, &QAbstractItemModel::modelReset, this, &TwwDBLookupCombo::showValue);
    m_model->setDataSource(nullptr);
}

AdoDataSet *TwwDBLookupCombo::lookupTable() const
{
    return m_lookupSource->dataSet();
}

void TwwDBLookupCombo::setLookupTable(AdoDataSet *table)
{
    m_lookupSource->setDataSet(table);
    configure();
}

void TwwDBLookupCombo::setLookupField(const QString &name)
{
    m_lookupField = name;
    configure();
}

void TwwDBLookupCombo::setSelected(const QStringList &lines)
{
    m_selected = lines;
    configure();
}

void TwwDBLookupCombo::configure()
{
    QList<GridColumn> columns = GridColumn::fromLines(m_selected);
    // With no Selected lines, the lookup field itself is the displayed column.
    if (columns.isEmpty() && !m_lookupField.isEmpty()) {
        GridColumn c;
        c.fieldName = m_lookupField;
        columns.append(c);
    }
    m_model->setColumns(columns);
    // Column 0 is the displayed text, the same column displayFor reads.
    setModelColumn(0);
}

QString TwwDBLookupCombo::displayFor(const QVariant &value) const
{
    AdoDataSet *table = lookupTable();
    if (!table || !table->isActive() || value.isNull() || m_model->columnCount() == 0)
        return {};
    // A row of -1 means no lookup row holds the value and gives empty text.
    const int row = table->findRow(m_lookupField, QVariantList{value}, {});
    return row < 0 ? QString() : m_model->data(m_model->index(row, 0)).toString();
}

void TwwDBLookupCombo::showValue()
{
    m_showing = true;
    DataField *f = m_link->field();
    AdoDataSet *table = lookupTable();
    int row = -1;
    // A null field value, or no active table, selects nothing (index -1) and leaves the combo
    // blank.
    if (f && table && table->isActive() && !f->isNull())
        row = table->findRow(m_lookupField, QVariantList{f->value()}, {});
    setCurrentIndex(row);
    // Disabled when a source is set but the field is missing or the link refuses changes.
    setEnabled(!m_link->dataSource() || (f && m_link->canModify()));
    m_showing = false;
}

void TwwDBLookupCombo::chosen(int row)
{
    AdoDataSet *table = lookupTable();
    DataField *key = table ? table->findField(m_lookupField) : nullptr;
    // Ignored with no lookup key field, no chosen row or no linked field.
    if (m_showing || !key || row < 0 || !m_link->field())
        return;
    // The value comes from the chosen row's LookupField column, not from the displayed text.
    if (!m_link->setValue(table->valueAt(row, key))) {
        DbMessage::error(m_link->errorText());
        // On refusal the combo returns to the field's own value.
        showValue();
    }
}
