/*
 * Presents a data source's data set as a Qt table model and edits it through the fields. rebuild
 * resets the model whenever the source's rows or data set change or the source is destroyed,
 * working out the effective columns and their fields. Reads go to the data set's values row by
 * row. setData moves the data set to the row, turns the cell's text into a value with the field's
 * fromText, and emits editFailed with a message on each refusal.
 */
#include "datagridmodel.h"

#include "adodataset.h"
#include "tdatasource.h"

DataGridModel::DataGridModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void DataGridModel::setDataSource(TDataSource *source)
{
    // Old links are dropped first, so signals from an earlier source no longer reset this model.
    for (const auto &link : std::as_const(m_links))
        disconnect(link);
    m_links.clear();
    m_source = source;
    if (source) {
        m_links << connect(source, &TDataSource::rowsChanged, this, &DataGridModel::rebuild)
                << connect(source, &TDataSource::dataSetChanged, this, &DataGridModel::rebuild)
                << connect(source, &TDataSource::currentChanged, this, &DataGridModel::currentRowChanged)
                << connect(source, &QObject::destroyed, this, &DataGridModel::rebuild);
    }
    rebuild();
}

void DataGridModel::setColumns(const QList<GridColumn> &columns)
{
    m_columns = columns;
    rebuild();
}

AdoDataSet *DataGridModel::dataSet() const
{
    // A closed source counts as no data set, so every read and edit is refused.
    return m_source && m_source->isActive() ? m_source->dataSet() : nullptr;
}

void DataGridModel::rebuild()
{
    beginResetModel();
    m_effective.clear();
    m_fields.clear();
    m_rows = 0;
    if (AdoDataSet *ds = dataSet()) {
        // Without configured columns, the columns come from the data set's fields.
        const QList<GridColumn> columns = m_columns.isEmpty() ? GridColumn::fromFields(*ds) : m_columns;
        for (const GridColumn &c : columns) {
            DataField *f = ds->findField(c.fieldName);
            // Columns whose field is missing or hidden are left out, so m_effective and m_fields
            // keep the same length and order.
            if (!f || !f->isVisible())
                continue;
            m_effective.append(c);
            m_fields.append(f);
        }
        m_rows = ds->recordCount();
    } else {
        // While closed, the configured columns stay with null fields, so headers still show and
        // cells stay empty.
        m_effective = m_columns;
        for (qsizetype i = 0; i < m_effective.size(); ++i)
            m_fields.append(nullptr);
    }
    endResetModel();
}

void DataGridModel::currentRowChanged()
{
    AdoDataSet *ds = dataSet();
    if (!ds || m_effective.isEmpty())
        return;
    // recNo counts from 1 and rows from 0, so record 1 is row 0.
    const int row = ds->recNo() - 1;
    if (row >= 0 && row < m_rows)
        emit dataChanged(index(row, 0), index(row, int(m_effective.size()) - 1));
}

int DataGridModel::columnOfField(const QString &name) const
{
    for (int i = 0; i < m_effective.size(); ++i)
        if (m_effective.at(i).fieldName.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int DataGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int DataGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_effective.size());
}

bool DataGridModel::isChecked(const GridColumn &c, const QVariant &value, const DataField *f) const
{
    // A Boolean value is taken as it is; any other value is checked when its edit text equals the
    // column's checked value, ignoring case.
    if (value.metaType().id() == QMetaType::Bool)
        return value.toBool();
    return f->editText(value).compare(c.checkedValue, Qt::CaseInsensitive) == 0;
}

QVariant DataGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !checkIndex(index))
        return {};
    const DataField *f = m_fields.at(index.column());
    AdoDataSet *ds = dataSet();
    // The data set may hold fewer records than the last reset counted; such rows show nothing.
    if (!f || !ds || index.row() >= ds->recordCount())
        return {};
    const GridColumn &c = m_effective.at(index.column());
    switch (role) {
    case Qt::DisplayRole: {
        // Checkbox columns show no text, only the check state.
        if (c.control == GridColumn::CheckBox)
            return {};
        return f->displayTextOf(ds->valueAt(index.row(), f));
    }
    case Qt::EditRole:
        return f->editText(ds->valueAt(index.row(), f));
    case Qt::CheckStateRole:
        if (c.control != GridColumn::CheckBox)
            return {};
        return isChecked(c, ds->valueAt(index.row(), f), f) ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        if (f->dataType() == DataField::Integer || f->dataType() == DataField::Float)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

bool DataGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Cells that flags does not mark editable or checkable are refused without a message.
    if (!index.isValid() || !checkIndex(index) || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    AdoDataSet *ds = dataSet();
    DataField *f = m_fields.at(index.column());
    if (!ds || !f)
        return false;
    const GridColumn &c = m_effective.at(index.column());
    m_errorText.clear();
    // Takes the data set's message, or a fixed one when the data set gave none, and reports it
    // through editFailed.
    auto refuse = [this, ds] {
        m_errorText = ds->errorText();
        if (m_errorText.isEmpty())
            m_errorText = QStringLiteral("Dataset not in edit or insert mode.");
        emit editFailed(m_errorText);
        return false;
    };
    if (ds->recNo() != index.row() + 1) {
        // Moving to the row can fail, for example when the row being left cannot be posted; then
        // the edit is refused.
        ds->setRecNo(index.row() + 1);
        if (ds->recNo() != index.row() + 1)
            return refuse();
    }
    QString text;
    if (role == Qt::CheckStateRole)
        text = value.toInt() == Qt::Checked ? c.checkedValue : c.uncheckedValue;
    else if (role == Qt::EditRole)
        text = value.toString();
    else
        return false;
    // Unchanged text succeeds without putting the data set into edit state.
    if (f->editText(f->value()) == text)
        return true;
    if (!m_source->edit())
        return refuse();
    bool ok = false;
    const QVariant v = f->fromText(text, &ok);
    if (!ok) {
        // The field's message is stored on the data set so that refuse finds it there.
        ds->fail(f->invalidText(text));
        return refuse();
    }
    if (!f->setValue(v))
        return refuse();
    return true;
}

QVariant DataGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        // Row headers count from 1.
        if (role == Qt::DisplayRole && section >= 0 && section < m_rows)
            return section + 1;
        return {};
    }
    if (section < 0 || section >= m_effective.size())
        return {};
    if (role == Qt::DisplayRole) {
        const GridColumn &c = m_effective.at(section);
        // A column's caption wins over the field's label, and the field name is used when there is
        // no field.
        if (!c.caption.isEmpty())
            return c.caption;
        const DataField *f = m_fields.at(section);
        return f ? f->displayLabel() : c.fieldName;
    }
    return {};
}

Qt::ItemFlags DataGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || !checkIndex(index))
        return Qt::NoItemFlags;
    Qt::ItemFlags out = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    AdoDataSet *ds = dataSet();
    const DataField *f = m_fields.at(index.column());
    const GridColumn &c = m_effective.at(index.column());
    // Editable only when the model, the data set, the column and the field all allow it, and the
    // source either starts editing by itself or is already editing.
    const bool editable = m_editable && ds && f && ds->canModify() && !c.readOnly && !f->isReadOnly()
                          && (m_source->autoEdit() || ds->isEditing());
    if (c.control == GridColumn::CheckBox) {
        // Checkbox columns are toggled rather than opened in an editor.
        if (editable)
            out |= Qt::ItemIsUserCheckable;
    } else if (editable) {
        out |= Qt::ItemIsEditable;
    }
    return out;
}
