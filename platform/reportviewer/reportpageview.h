#pragma once

#include <QPointer>
#include <QWidget>

class ActiveReport;

// Draws one page of a report, at a scale, on a grey desk with a shadow.
class ReportPageView : public QWidget
{
    Q_OBJECT

public:
    explicit ReportPageView(QWidget *parent = nullptr);

    // Space around the page, in pixels.
    static constexpr int Margin = 16;

    void setReport(ActiveReport *report);
    void setPage(int page);
    int page() const { return m_page; }
    // Pixels per twip.
    void setScale(double pixelsPerTwip);
    double scale() const { return m_scale; }

    // The page's rectangle inside this widget.
    QRect pageRect() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QSize pageSizeTwips() const;

    QPointer<QObject> m_report;
    ActiveReport *m_activeReport = nullptr;
    int m_page = 0;
    double m_scale = 96.0 / 1440.0;
};
