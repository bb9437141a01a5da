#pragma once

#include <QWidget>

class QToolButton;
class QVBoxLayout;

// A panel beside the workspace that holds one tool window. Its hot spot (a
// small button on the size bar) closes it to the size bar alone and opens it again.
class SizePanel : public QWidget
{
    Q_OBJECT

public:
    explicit SizePanel(Qt::Edge edge, QWidget *parent = nullptr);

    // The area that receives the docked tool window.
    QWidget *clientArea() const { return m_client; }

    bool isHotSpotClosed() const { return m_closed; }
    void openHotSpot();
    void closeHotSpot();

    int sizeBarWidth() const { return m_sizeBarWidth; }
    void setSizeBarWidth(int pixels);

    // The width when open.
    int panelWidth() const { return m_width; }
    void setPanelWidth(int pixels);

    // Fills the whole workspace instead of standing at its edge.
    bool fillsClient() const { return m_fill; }
    void setFillsClient(bool on);

signals:
    void layoutChanged();

private:
    void apply();

    Qt::Edge m_edge;
    QWidget *m_client = nullptr;
    QToolButton *m_hotSpot = nullptr;
    int m_sizeBarWidth = 7;
    int m_width = 200;
    bool m_closed = false;
    bool m_fill = false;
};
