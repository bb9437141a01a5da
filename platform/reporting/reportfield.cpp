/*
 * Keeps a field's printed text and its value consistent, and stores its summary settings. Text
 * written by code becomes the value as well. A written value is formatted under the current output
 * format, and a pair already formatted by the caller is stored as given.
 */
#include "reportfield.h"

#include "reportformat.h"

ReportField::ReportField(const QString &name, ReportSection *section, const QString &dataField)
    : ReportControl(FieldKind, name, section), m_dataField(dataField)
{
}

void ReportField::setText(const QString &text)
{
    m_text = text;
    m_value = text;
}

void ReportField::setValue(const QVariant &value)
{
    m_value = value;
    // Formats with the output format set at this moment; changing the format later does not
    // re-format the stored text.
    m_text = ReportFormat::format(value, m_outputFormat);
}

void ReportField::setFormattedValue(const QVariant &value, const QString &text)
{
    m_value = value;
    m_text = text;
}

double ReportField::number() const
{
    return ReportFormat::toNumber(m_value);
}

void ReportField::setSummary(SummaryType type, SummaryFunction function, SummaryRunning running,
                             const QString &group, const QString &distinctField)
{
    m_summaryType = type;
    m_summaryFunction = function;
    m_summaryRunning = running;
    m_summaryGroup = group;
    m_distinctField = distinctField;
}
