/*
 * Lists the visible fields of the source's data set, one row each, with a label and a value.
 * rebuild recreates the rows when the rows or the data set change, and stores each field's name in
 * its label item. showValues refills the texts and editability when the state or the current row
 * changes. edited parses a changed value and writes it to the field, starting an edit through the
 * data source. m_showing keeps the control's own item updates from being taken as user edits.
 */
#include "twwdatainspector.h"

#include "adodataset.h"
#include "dbmessage.h"
#include "tdatasource.h"

#include <QHeaderView>

TwwDataInspector::TwwDataInspector(QWidget *parent)
    : QTableWidget(0, 2, parent)
{
    setHorizontalHeaderLabels({QStringLiteral("Field"), QStringLiteral("Value")});
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
    connect(this, &QTableWidget::itemChanged, this, &TwwDataInspector::edited);
}

void TwwDataInspector::setDataSource(TDataSource *source)
{
    // Only the connections to this control are removed, so other listeners of the old source keep
    // theirs.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (source) {
        connect(source, &TDataSource::rowsChanged, this, &TwwDataInspector::rebuild);
        connect(source, &TDataSource::dataSetChanged, this, &TwwDataInspector::rebuild);
        connect(source, &TDataSource::stateChanged, this, &TwwDataInspector::showValues);
        connect(source, &TDataSource::currentChanged, this, &TwwDataInspector::showValues);
    }
    rebuild();
}

void TwwDataInspector::rebuild()
{
    m_showing = true;
    setRowCount(0);
    AdoDataSet *ds = m_source && m_source->isActive() ? m_source->dataSet() : nullptr;
    if (ds) {
        for (const DataField *f : ds->fields()) {
            if (!f->isVisible())
                continue;
            const int row = rowCount();
            insertRow(row);
            auto *name = new QTableWidgetItem(f->displayLabel());
            // The field name is kept, not the label, because showValues and edited look fields up
            // by name.
            name->setData(Qt::UserRole, f->fieldName());
            // The label column is enabled only, so it can be neither selected nor edited.
            name->setFlags(Qt::ItemIsEnabled);
            setItem(row, 0, name);
            setItem(row, 1, new QTableWidgetItem());
        }
    }
    resizeColumnToContents(0);
    m_showing = false;
    showValues();
}

void TwwDataInspector::showValues()
{
    AdoDataSet *ds = m_source && m_source->isActive() ? m_source->dataSet() : nullptr;
    if (!ds)
        return;
    m_showing = true;
    for (int r = 0; r < rowCount(); ++r) {
        // The field is looked up by name on each pass, so a field that is no longer found shows an
        // empty, read-only value.
        const DataField *f = ds->findField(item(r, 0)->data(Qt::UserRole).toString());
        QTableWidgetItem *value = item(r, 1);
        value->setText(f ? f->displayText() : QString());
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        // A value is editable only when the field and the data set allow writing, and either
        // AutoEdit can start an edit or the data set is already editing.
        if (f && !f->isReadOnly() && ds->canModify() && (m_source->autoEdit() || ds->isEditing()))
            flags |= Qt::ItemIsEditable;
        value->setFlags(flags);
    }
    m_showing = false;
}

void TwwDataInspector::edited(QTableWidgetItem *item)
{
    AdoDataSet *ds = m_source && m_source->isActive() ? m_source->dataSet() : nullptr;
    if (m_showing || !ds || item->column() != 1)
        return;
    DataField *f = ds->findField(this->item(item->row(), 0)->data(Qt::UserRole).toString());
    if (!f)
        return;
    bool ok = false;
    const QVariant v = f->fromText(item->text(), &ok);
    // These run in order and the first failure stops the rest. A parse failure shows the field's
    // invalid-text message, and any other failure shows the data set's error; showValues then puts
    // back the stored value.
    if (!ok || !m_source->edit() || !f->setValue(v)) {
        DbMessage::error(ok ? ds->errorText() : f->invalidText(item->text()));
        showValues();
    }
}
