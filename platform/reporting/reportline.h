#pragma once

#include "reportcontrol.h"

// A straight line from the top-left to the bottom-right corner of its
// geometry (a horizontal rule has height 0). Decoration only.
class ReportLine : public ReportControl
{
    Q_OBJECT

public:
    ReportLine(const QString &name, ReportSection *section) : ReportControl(LineKind, name, section) {}

    // Pen width in twips.
    int lineWidth() const { return m_lineWidth; }
    void setLineWidth(int twips) { m_lineWidth = twips; }

private:
    int m_lineWidth = 15;
};
