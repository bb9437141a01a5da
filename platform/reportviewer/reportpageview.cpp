/*
 * Paints one page of a report, scaled from twips to pixels, on a grey background with a drop
 * shadow and a fixed margin, centred horizontally. Setting the report or the scale resizes the
 * widget to its size hint, so the enclosing scroll area gets the whole page extent; setting the
 * page only repaints.
 */
#include "reportpageview.h"

#include "activereport.h"

#include <QPainter>

ReportPageView::ReportPageView(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(false);
    // paintEvent fills the whole widget first, so declaring it opaque skips Qt's background erase.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ReportPageView::setReport(ActiveReport *report)
{
    m_report = report;
    m_activeReport = report;
    m_page = 0;
    resize(sizeHint());
    update();
}

void ReportPageView::setPage(int page)
{
    m_page = page;
    update();
}

void ReportPageView::setScale(double pixelsPerTwip)
{
    m_scale = pixelsPerTwip;
    resize(sizeHint());
    updateGeometry();
    update();
}

QSize ReportPageView::pageSizeTwips() const
{
    // Both pointers are checked because only the QPointer notices the report being deleted.
    // Without a report, 12240 x 15840 twips at the default 96/1440 scale gives 816 x 1056 pixels,
    // so the size hint is 848 x 1088.
    if (!m_report || !m_activeReport)
        return QSize(12240, 15840);
    return m_activeReport->pageSizeTwips();
}

QRect ReportPageView::pageRect() const
{
    const QSize twips = pageSizeTwips();
    const QSize pixels(qRound(twips.width() * m_scale), qRound(twips.height() * m_scale));
    // Centred when wider than needed: a 900-pixel-wide widget with an 816-pixel page gives left =
    // max(16, 42) = 42; a narrower widget keeps the 16-pixel margin.
    const int left = qMax(Margin, (width() - pixels.width()) / 2);
    return QRect(QPoint(left, Margin), pixels);
}

QSize ReportPageView::sizeHint() const
{
    const QSize twips = pageSizeTwips();
    return QSize(qRound(twips.width() * m_scale) + 2 * Margin, qRound(twips.height() * m_scale) + 2 * Margin);
}

void ReportPageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(128, 128, 128));
    if (!m_report || !m_activeReport || m_activeReport->pageCount() == 0)
        return;
    const QRect page = pageRect();
    painter.fillRect(page.translated(4, 4), QColor(64, 64, 64));
    painter.fillRect(page, Qt::white);
    m_activeReport->renderPage(&painter, m_page, QRectF(page));
    painter.setPen(QColor(32, 32, 32));
    painter.drawRect(page.adjusted(0, 0, -1, -1));
}
