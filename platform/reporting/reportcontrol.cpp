#include "reportcontrol.h"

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
    m_fontValid = false;
}

const QFont &ReportControl::drawingFont() const
{
    if (!m_fontValid) {
        QFont font(m_fontFamily);
        font.setPixelSize(qMax(1, qRound(m_fontPointSize * 20)));
        font.setBold(m_fontBold);
        font.setItalic(m_fontItalic);
        m_drawingFont = font;
        m_fontValid = true;
    }
    return m_drawingFont;
}
