#pragma once

#include "activereport.h"

#include <QColor>

class ReportField;
class ReportLabel;

// The frame every Quorvia report shares: the report header with title,
// product name, report date, start-date label and period caption
// (`RepPeriod`); the page header's rules around the column labels; the data
// control `DAOData1` in the detail; the page footer with date and "Page n of
// m"; and the handling of the printer error.
class QuorviaReport : public ActiveReport
{
    Q_OBJECT

public:
    // The caption `RepPeriod` has until the factory replaces it.
    static QString designPeriodCaption() { return QStringLiteral("For Previous 6 Monthly Period"); }
    static QColor navy() { return QColor(0, 0, 128); }

protected:
    QuorviaReport(const QString &reportName, const QString &caption, const QString &title,
                  const QString &startDateLabel, int printWidth, QObject *parent = nullptr);

    // Column label of the page header (Times New Roman 11 pt bold, navy).
    ReportLabel *addColumnLabel(const QString &caption, int left, int width,
                                Qt::Alignment alignment = Qt::AlignLeft);
    // Group or detail field (Times New Roman 11 pt); a longer text wraps and
    // its section grows to hold it.
    ReportField *addDataField(ReportSection *section, const QString &name, const QString &dataField, int left,
                              int width, int top = 0, Qt::Alignment alignment = Qt::AlignLeft);
    // Total label (Times New Roman 10 pt bold) and total field (Arial 9.75 pt).
    ReportLabel *addTotalLabel(ReportSection *section, const QString &name, const QString &caption, int left,
                               int width, int top);
    ReportField *addTotalField(ReportSection *section, const QString &name, const QString &dataField, int left,
                               int width, int top, Qt::Alignment alignment = Qt::AlignRight);

    // Adds a table-of-contents entry with the current text of a field.
    void addTocEntry(const QString &fieldName);

    // A group that only nests others: header and footer hidden, height 0.
    Group addHiddenGroup(const QString &headerName, const QString &footerName, const QString &groupField);

private:
    void ReportHeader_Format();
    void PageFooter_Format();
    void ActiveReport_Error(ReportError *error);
};
