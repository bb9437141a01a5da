#pragma once

#include "rowsource.h"

#include <memory>

class AdoRecordset;

// The rows of an open ADO recordset, as the report engine reads them. Holds
// the recordset (and through it its connection) while the report holds it.
class AdoRowSource : public RowSource
{
public:
    explicit AdoRowSource(std::shared_ptr<AdoRecordset> recordset);

    int rowCount() const override;
    int columnCount() const override;
    QString columnName(int column) const override;
    int columnIndex(const QString &name) const override;
    QVariant value(int row, int column) const override;

    std::shared_ptr<AdoRecordset> recordset() const { return m_recordset; }

private:
    std::shared_ptr<AdoRecordset> m_recordset;
};
