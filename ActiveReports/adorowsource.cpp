/*
 * Adapts a shared ADO recordset to the RowSource interface the report engine reads; counts and
 * name lookups give zero or -1 while the recordset is missing or closed.
 */
#include "adorowsource.h"

#include "adorecordset.h"

AdoRowSource::AdoRowSource(std::shared_ptr<AdoRecordset> recordset) : m_recordset(std::move(recordset)) {}

int AdoRowSource::rowCount() const
{
    // A negative record count is clamped to 0.
    return m_recordset && m_recordset->isOpen() ? qMax(0, m_recordset->recordCount()) : 0;
}

int AdoRowSource::columnCount() const
{
    return m_recordset && m_recordset->isOpen() ? m_recordset->fieldCount() : 0;
}

QString AdoRowSource::columnName(int column) const
{
    return m_recordset ? m_recordset->fieldName(column) : QString();
}

int AdoRowSource::columnIndex(const QString &name) const
{
    if (!m_recordset || !m_recordset->isOpen() || name.isEmpty())
        return -1;
    return m_recordset->fieldIndex(name);
}

QVariant AdoRowSource::value(int row, int column) const
{
    // Only a null recordset or a negative column is refused here; the row is passed to valueAt
    // unchecked.
    if (!m_recordset || column < 0)
        return {};
    return m_recordset->valueAt(row, column);
}
