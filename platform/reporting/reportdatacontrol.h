#pragma once

#include "reportcontrol.h"
#include "rowsource.h"

#include <QVariant>

// The data control of the detail section: holds the rows the report reads.
// Its recordset is put late bound as a RowSourcePtr in a QVariant; the
// control keeps it (and whatever the source keeps alive) while it holds it.
class ReportDataControl : public ReportControl
{
    Q_OBJECT
    Q_PROPERTY(QVariant recordset READ recordset WRITE setRecordset)

public:
    ReportDataControl(const QString &name, ReportSection *section)
        : ReportControl(DataKind, name, section)
    {
        setVisible(false);
    }

    QVariant recordset() const { return m_source ? QVariant::fromValue(m_source) : QVariant(); }
    // Accepts a RowSourcePtr; anything else (or null) leaves no rows.
    void setRecordset(const QVariant &recordset) { m_source = recordset.value<RowSourcePtr>(); }
    void setRowSource(RowSourcePtr source) { m_source = std::move(source); }
    RowSourcePtr rowSource() const { return m_source; }

private:
    RowSourcePtr m_source;
};
