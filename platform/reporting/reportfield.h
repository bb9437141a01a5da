#pragma once

#include "reportcontrol.h"

#include <QVariant>

// A text box: shows the value of a column (its data field), a summary of a
// column, or whatever code puts into it. A value stays until code or the
// engine sets it again, across sections and rows; hidden fields serve as
// running variables of section code.
class ReportField : public ReportControl
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(QVariant value READ value WRITE setValue)
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
    Q_PROPERTY(QString outputFormat READ outputFormat WRITE setOutputFormat)

public:
    enum SummaryType { NoSummary = 0, PageTotal, GroupTotal, GrandTotal };
    Q_ENUM(SummaryType)
    enum SummaryFunction { Sum = 0, Average, Count, DistinctSum, DistinctCount };
    Q_ENUM(SummaryFunction)
    enum SummaryRunning { RunningNone = 0, RunningGroup, RunningAll };
    Q_ENUM(SummaryRunning)

    ReportField(const QString &name, ReportSection *section, const QString &dataField = {});

    // The text printed; writing "" blanks what this occurrence prints. Writing
    // a text makes it the value too.
    QString text() const { return m_text; }
    void setText(const QString &text);

    // Writing a value sets the text to the value under the output format.
    QVariant value() const { return m_value; }
    void setValue(const QVariant &value);
    // Sets a value together with its text under the output format, made
    // beforehand by ReportFormat::format.
    void setFormattedValue(const QVariant &value, const QString &text);
    // The value as a number: empty and non-numeric values count as 0.
    double number() const;

    QString dataField() const { return m_dataField; }
    void setDataField(const QString &column) { m_dataField = column; }
    QString outputFormat() const { return m_outputFormat; }
    void setOutputFormat(const QString &format) { m_outputFormat = format; }

    // Summary settings. A page total without a data field counts pages:
    // running over the whole report it shows the page number, not running the
    // page count.
    SummaryType summaryType() const { return m_summaryType; }
    SummaryFunction summaryFunction() const { return m_summaryFunction; }
    SummaryRunning summaryRunning() const { return m_summaryRunning; }
    // The group header whose group a group total covers.
    QString summaryGroup() const { return m_summaryGroup; }
    // The column, or the field bound to a column, whose distinct values a
    // distinct sum or count works over (empty: the data field itself).
    QString distinctField() const { return m_distinctField; }
    void setSummary(SummaryType type, SummaryFunction function, SummaryRunning running = RunningNone,
                    const QString &group = {}, const QString &distinctField = {});
    bool isSummary() const { return m_summaryType != NoSummary; }
    bool isPageCounter() const { return m_summaryType == PageTotal && m_dataField.isEmpty(); }

private:
    QString m_text;
    QVariant m_value;
    QString m_dataField;
    QString m_outputFormat;
    SummaryType m_summaryType = NoSummary;
    SummaryFunction m_summaryFunction = Sum;
    SummaryRunning m_summaryRunning = RunningNone;
    QString m_summaryGroup;
    QString m_distinctField;
};
