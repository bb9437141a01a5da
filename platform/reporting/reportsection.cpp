/*
 * Creates a section's controls and looks them up by name. Each add method constructs the control
 * with the section as its Qt parent, so the section owns it. adopt then sets the control's twip
 * geometry and appends it to the list that controls() returns, in creation order.
 */
#include "reportsection.h"

#include "reportchart.h"
#include "reportdatacontrol.h"
#include "reportfield.h"
#include "reportlabel.h"
#include "reportline.h"

ReportSection::ReportSection(Kind kind, const QString &name, QObject *report)
    : QObject(report), m_kind(kind)
{
    setObjectName(name);
}

template <typename T>
T *ReportSection::adopt(T *control, const QRect &twips)
{
    control->setGeometry(twips);
    m_controls.append(control);
    return control;
}

ReportLabel *ReportSection::addLabel(const QString &name, const QRect &twips, const QString &caption)
{
    return adopt(new ReportLabel(name, this, caption), twips);
}

ReportField *ReportSection::addField(const QString &name, const QRect &twips, const QString &dataField)
{
    return adopt(new ReportField(name, this, dataField), twips);
}

ReportLine *ReportSection::addLine(const QString &name, const QRect &twips)
{
    return adopt(new ReportLine(name, this), twips);
}

ReportChart *ReportSection::addChart(const QString &name, const QRect &twips)
{
    return adopt(new ReportChart(name, this), twips);
}

ReportDataControl *ReportSection::addDataControl(const QString &name)
{
    // Gets an empty rectangle; the data control's own constructor already hides it.
    return adopt(new ReportDataControl(name, this), QRect());
}

QObject *ReportSection::control(const QString &name) const
{
    // The match ignores case, and with duplicate names the first control added wins. The result is
    // nullptr when nothing matches.
    for (ReportControl *c : m_controls) {
        if (c->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return c;
    }
    return nullptr;
}
