#pragma once

#include <QString>
#include <QVariant>
#include <memory>

// The rows a report reads: a snapshot in a fixed order, read by position.
// Column names match without regard to case; a name qualified with its table
// ("Event.EventID") finds that column when the source knows the table.
class RowSource
{
public:
    virtual ~RowSource() = default;

    virtual int rowCount() const = 0;
    virtual int columnCount() const = 0;
    virtual QString columnName(int column) const = 0;
    // -1 when there is no such column.
    virtual int columnIndex(const QString &name) const = 0;
    // A null QVariant for an empty value or a position out of range.
    virtual QVariant value(int row, int column) const = 0;
};

using RowSourcePtr = std::shared_ptr<RowSource>;
Q_DECLARE_METATYPE(RowSourcePtr)
