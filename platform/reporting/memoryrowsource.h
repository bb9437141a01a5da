/*
 * Holds column names and rows as lists and answers the row source interface from them; columns and
 * rows are set apart, so a row may hold fewer or more values than there are columns.
 */
#pragma once

#include "rowsource.h"

#include <QList>
#include <QStringList>
#include <QVariantList>

// Rows held in memory: the report engine's own fixtures and small result sets.
class MemoryRowSource : public RowSource
{
public:
    MemoryRowSource() = default;
    explicit MemoryRowSource(const QStringList &columns, const QList<QVariantList> &rows = {});

    void setColumns(const QStringList &columns) { m_columns = columns; }
    void appendRow(const QVariantList &row) { m_rows.append(row); }
    void reserve(int rows) { m_rows.reserve(rows); }

    int rowCount() const override { return int(m_rows.size()); }
    int columnCount() const override { return int(m_columns.size()); }
    // A column out of range gives an empty name.
    QString columnName(int column) const override { return m_columns.value(column); }
    int columnIndex(const QString &name) const override;
    QVariant value(int row, int column) const override;

private:
    QStringList m_columns;
    QList<QVariantList> m_rows;
};
