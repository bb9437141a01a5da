#pragma once

#include "adodataset.h"

// A stored procedure's rows. The databases of this system (SQLite) have no
// stored procedures: the component exists for designs, and opening it fails
// with a clear message.
class TADOStoredProc : public AdoDataSet
{
    Q_OBJECT
    Q_PROPERTY(QString ProcedureName READ procedureName WRITE setProcedureName)

public:
    explicit TADOStoredProc(QObject *parent = nullptr) : AdoDataSet(parent) {}

    QString procedureName() const { return commandText(); }
    void setProcedureName(const QString &name) { setCommandText(name); }

protected:
    QString unsupportedReason() const override
    {
        return QStringLiteral("%1: Stored procedures are not supported by this database.").arg(objectName());
    }
};
