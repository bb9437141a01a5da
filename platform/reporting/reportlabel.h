/*
 * Holds a caption text that code may change after construction. It adds only that caption, exposed
 * as a Qt property, to the base control.
 */
#pragma once

#include "reportcontrol.h"

// A fixed text; code may change its caption.
class ReportLabel : public ReportControl
{
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)

public:
    ReportLabel(const QString &name, ReportSection *section, const QString &caption = {})
        : ReportControl(LabelKind, name, section), m_caption(caption)
    {
    }

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption) { m_caption = caption; }

private:
    QString m_caption;
};
