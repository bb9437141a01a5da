#pragma once

#include <QTimer>
#include <QWidget>

// A status pane whose text scrolls from right to left, a given number of
// pixels at a time after a given delay. Scrolling can be stopped, leaving the
// text at the left edge.
class ScrollingPane : public QWidget
{
    Q_OBJECT

public:
    explicit ScrollingPane(QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);

    bool isScrolling() const { return m_timer.isActive(); }
    void setScrolling(bool on);

    int scrollStep() const { return m_step; }
    void setScrollStep(int pixels) { m_step = pixels; }
    int scrollDelay() const { return m_timer.interval(); }
    void setScrollDelay(int milliseconds) { m_timer.setInterval(milliseconds); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void advance();

    QString m_text;
    QTimer m_timer;
    int m_offset = 0;
    int m_step = 1;
};
