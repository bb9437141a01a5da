#include "reportchart.h"

#include "reportformat.h"

#include <QBarCategoryAxis>
#include <QHorizontalBarSeries>
#include <QBarSet>
#include <QChart>
#include <QGraphicsScene>
#include <QPainter>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

ReportChart::ReportChart(const QString &name, ReportSection *section)
    : ReportControl(ChartKind, name, section)
{
}

void ReportChart::setRowCount(int count)
{
    count = std::clamp(count, 0, 32767);
    m_rows.resize(count);
    if (m_row > count)
        m_row = qint16(qMax(1, count));
}

bool ReportChart::setRow(int row)
{
    if (row < 1 || row > m_rows.size())
        return false;
    m_row = qint16(row);
    return true;
}

QString ReportChart::rowLabel() const
{
    return labelAt(m_row);
}

void ReportChart::setRowLabel(const QString &label)
{
    if (m_row >= 1 && m_row <= m_rows.size())
        m_rows[m_row - 1].label = label;
}

QString ReportChart::data() const
{
    if (m_row >= 1 && m_row <= m_rows.size())
        return m_rows.at(m_row - 1).data;
    return {};
}

void ReportChart::setData(const QString &value)
{
    if (m_row >= 1 && m_row <= m_rows.size())
        m_rows[m_row - 1].data = value;
}

QString ReportChart::labelAt(int row) const
{
    if (row >= 1 && row <= m_rows.size())
        return m_rows.at(row - 1).label;
    return {};
}

double ReportChart::valueAt(int row) const
{
    if (row >= 1 && row <= m_rows.size())
        return ReportFormat::toNumber(m_rows.at(row - 1).data);
    return 0;
}

void ReportChart::render(QPainter *painter, const QRectF &rect) const
{
    // The chart lays itself out at screen size (one pixel = 15 twips) and is
    // then scaled into the page rectangle.
    const QSizeF pixels(qMax(1.0, rect.width() / 15.0), qMax(1.0, rect.height() / 15.0));

    QGraphicsScene scene;
    auto *chart = new QChart;
    chart->setTitle(m_title);
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundRoundness(0);

    // Horizontal bars, the first row at the top: the row labels (area and
    // service names) then read in full at the left, in report order.
    auto *set = new QBarSet(m_title);
    QStringList categories;
    double maximum = 0;
    for (int i = int(m_rows.size()); i >= 1; --i) {
        const double v = valueAt(i);
        set->append(v);
        maximum = qMax(maximum, v);
        QString label = labelAt(i);
        // Categories must be non-empty and unique: an empty or repeated label
        // gets invisible padding, so that its bar is still drawn.
        if (label.isEmpty())
            label = QChar(0x200B);
        while (categories.contains(label))
            label += QChar(0x200B);
        categories << label;
    }
    auto *series = new QHorizontalBarSeries;
    series->append(set);
    series->setLabelsVisible(true);
    series->setLabelsPosition(QAbstractBarSeries::LabelsInsideEnd);
    chart->addSeries(series);

    auto *axisY = new QBarCategoryAxis;
    axisY->append(categories);
    chart->addAxis(axisY, Qt::AlignLeft);
    series->attachAxis(axisY);
    auto *axisX = new QValueAxis;
    axisX->setRange(0, maximum > 0 ? std::ceil(maximum * 1.1) : 1);
    axisX->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(axisX, Qt::AlignBottom);
    series->attachAxis(axisX);

    scene.addItem(chart);
    chart->setGeometry(QRectF(QPointF(0, 0), pixels));
    scene.setSceneRect(QRectF(QPointF(0, 0), pixels));
    scene.render(painter, rect, scene.sceneRect(), Qt::IgnoreAspectRatio);
}
