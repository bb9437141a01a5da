/*
 * Answers row source lookups from column names and rows held in memory.
 */
#include "memoryrowsource.h"

MemoryRowSource::MemoryRowSource(const QStringList &columns, const QList<QVariantList> &rows)
    : m_columns(columns), m_rows(rows)
{
}

// The first column whose name matches exactly, ignoring case, wins; only then is a qualified name
// tried, so "Orders.Total" finds "Total" when no column is named "Orders.Total".
int MemoryRowSource::columnIndex(const QString &name) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    // "Table.Column" finds a column stored under its plain name.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot > 0) {
        const QString plain = name.mid(dot + 1);
        for (int i = 0; i < m_columns.size(); ++i) {
            if (m_columns.at(i).compare(plain, Qt::CaseInsensitive) == 0)
                return i;
        }
    }
    return -1;
}

// Any row or column out of range, including a column past the end of a short row, gives a null
// QVariant.
QVariant MemoryRowSource::value(int row, int column) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    const QVariantList &r = m_rows.at(row);
    if (column < 0 || column >= r.size())
        return {};
    return r.at(column);
}
