#pragma once

#include "reportcontrol.h"

#include <QList>

class QPainter;

// A bar chart drawn into the page, one horizontal bar per row with the first
// row at the top: rows counted from 1, each with a label and a data value.
// Code sets the number of rows, moves the current row and sets the current
// row's label and value.
class ReportChart : public ReportControl
{
    Q_OBJECT
    Q_PROPERTY(int rowCount READ rowCount WRITE setRowCount)
    Q_PROPERTY(int row READ row WRITE setRow)
    Q_PROPERTY(QString rowLabel READ rowLabel WRITE setRowLabel)
    Q_PROPERTY(QString data READ data WRITE setData)
    Q_PROPERTY(QString title READ title WRITE setTitle)

public:
    ReportChart(const QString &name, ReportSection *section);

    // 16-bit counts, as the chart control keeps them.
    qint16 rowCount() const { return qint16(m_rows.size()); }
    void setRowCount(int count);
    qint16 row() const { return m_row; }
    // Rows outside 1..rowCount are refused (false).
    bool setRow(int row);

    QString rowLabel() const;
    void setRowLabel(const QString &label);
    QString data() const;
    void setData(const QString &value);

    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }

    QString labelAt(int row) const;
    double valueAt(int row) const;

    // Draws the chart into rect (page coordinates).
    void render(QPainter *painter, const QRectF &rect) const;

private:
    struct Row
    {
        QString label;
        QString data;
    };
    QList<Row> m_rows;
    qint16 m_row = 1;
    QString m_title;
};
