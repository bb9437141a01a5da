#pragma once

#include "adodataset.h"

// A data set over a command text of any kind: an SQL text, or a table name
// when CommandType is table or table-direct access.
class TADODataSet : public AdoDataSet
{
    Q_OBJECT
    Q_PROPERTY(QString CommandText READ commandText WRITE setCommandText)
    Q_PROPERTY(CommandKind CommandType READ commandKind WRITE setCommandKind)

public:
    enum CommandKind { cmdUnknown, cmdText, cmdTable, cmdTableDirect };
    Q_ENUM(CommandKind)

    explicit TADODataSet(QObject *parent = nullptr) : AdoDataSet(parent) {}

    CommandKind commandKind() const { return m_kind; }
    void setCommandKind(CommandKind kind)
    {
        close();
        m_kind = kind;
    }

protected:
    int commandType() const override;

private:
    CommandKind m_kind = cmdText;
};
