/*
 * Gives each report control its owning section and its drawing font. The section is the control's
 * Qt parent, so section() just casts parent(). The drawing font is built lazily from the stored
 * design settings and rebuilt only when they change or the ReportFonts generation moves on.
 */
#include "reportcontrol.h"

#include "reportfonts.h"
#include "reportsection.h"

ReportControl::ReportControl(Kind kind, const QString &name, ReportSection *section)
    : QObject(section), m_kind(kind)
{
    setObjectName(name);
}

ReportSection *ReportControl::section() const
{
    return qobject_cast<ReportSection *>(parent());
}

void ReportControl::setFont(const QString &family, qreal pointSize, bool bold, bool italic)
{
    m_fontFamily = family;
    m_fontPointSize = pointSize;
    m_fontBold = bold;
    m_fontItalic = italic;
    // Marks the cached font stale; drawingFont rebuilds it on its next call.
    m_fontValid = false;
}

const QFont &ReportControl::drawingFont() const
{
    if (!m_fontValid || m_fontGeneration != ReportFonts::generation()) {
        m_drawingFont = ReportFonts::font(m_fontFamily, m_fontPointSize, m_fontBold, m_fontItalic);
        m_fontGeneration = ReportFonts::generation();
        m_fontValid = true;
    }
    return m_drawingFont;
}
