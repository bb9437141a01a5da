#pragma once

#include "adodataset.h"

#include "adorecordset.h"

// A data set over one table: the command text is the table name, opened
// with table-direct access or as a table.
class TADOTable : public AdoDataSet
{
    Q_OBJECT
    Q_PROPERTY(QString TableName READ tableName WRITE setTableName)
    Q_PROPERTY(bool TableDirect READ tableDirect WRITE setTableDirect)

public:
    explicit TADOTable(QObject *parent = nullptr) : AdoDataSet(parent) {}

    QString tableName() const { return commandText(); }
    void setTableName(const QString &name) { setCommandText(name); }
    bool tableDirect() const { return m_tableDirect; }
    void setTableDirect(bool on)
    {
        close();
        m_tableDirect = on;
    }

protected:
    int commandType() const override
    {
        return m_tableDirect ? AdoRecordset::CmdTableDirect : AdoRecordset::CmdTable;
    }

private:
    bool m_tableDirect = false;
};
