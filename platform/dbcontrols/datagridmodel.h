#pragma once

#include "adodataset.h"
#include "tdatasource.h"

#include "gridcolumn.h"

#include <QAbstractTableModel>
#include <QPointer>

class DataField;

// The rows of a data source's data set as a table, read through the data
// set (no copy of the rows is held). Columns are the field-list lines given,
// or every visible field. Editing a cell moves to its row, puts the data set
// into edit state and sets the field; the change is posted when the row is
// left or posted.
class DataGridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit DataGridModel(QObject *parent = nullptr);

    void setDataSource(TDataSource *source);
    TDataSource *dataSource() const { return m_source; }
    void setColumns(const QList<GridColumn> &columns);
    const QList<GridColumn> &columns() const { return m_columns; }
    void setEditable(bool on) { m_editable = on; }

    // The columns in force and their fields (after opening).
    const GridColumn &column(int index) const { return m_effective.at(index); }
    DataField *fieldAt(int column) const { return m_fields.value(column); }
    int columnOfField(const QString &name) const;
    QString errorText() const { return m_errorText; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
    // A change was refused; the data set's message.
    void editFailed(const QString &text);

private:
    void rebuild();
    void currentRowChanged();
    AdoDataSet *dataSet() const;
    bool isChecked(const GridColumn &c, const QVariant &value, const DataField *f) const;

    QPointer<TDataSource> m_source;
    QList<QMetaObject::Connection> m_links;
    QList<GridColumn> m_columns;
    QList<GridColumn> m_effective;
    QList<DataField *> m_fields;
    QString m_errorText;
    int m_rows = 0;
    bool m_editable = true;
};
