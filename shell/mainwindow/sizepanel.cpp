/*
 * Side panel that pairs a client area with a thin hot-spot button, and each click of the button
 * flips the panel between open and closed. Every setter stores its value and then calls apply().
 * apply() works out the client's visibility, the arrow direction and the panel's width from the
 * stored state, then emits layoutChanged so the owner can react.
 */
#include "sizepanel.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

SizePanel::SizePanel(Qt::Edge edge, QWidget *parent) : QWidget(parent), m_edge(edge)
{
    m_client = new QWidget(this);
    m_client->setLayout(new QVBoxLayout);
    m_client->layout()->setContentsMargins(0, 0, 0, 0);
    m_hotSpot = new QToolButton(this);
    m_hotSpot->setAutoRaise(true);
    m_hotSpot->setFixedWidth(m_sizeBarWidth);
    m_hotSpot->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    connect(m_hotSpot, &QToolButton::clicked, this,
            [this] { m_closed ? openHotSpot() : closeHotSpot(); });
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The hot spot always sits on the side that faces the workspace: a right-edge panel puts it
    // first, a left-edge panel puts it last.
    if (edge == Qt::RightEdge) {
        layout->addWidget(m_hotSpot);
        layout->addWidget(m_client, 1);
    } else {
        layout->addWidget(m_client, 1);
        layout->addWidget(m_hotSpot);
    }
    apply();
}

void SizePanel::openHotSpot()
{
    m_closed = false;
    apply();
}

void SizePanel::closeHotSpot()
{
    m_closed = true;
    apply();
}

void SizePanel::setSizeBarWidth(int pixels)
{
    m_sizeBarWidth = pixels;
    m_hotSpot->setFixedWidth(pixels);
    apply();
}

void SizePanel::setPanelWidth(int pixels)
{
    m_width = pixels;
    apply();
}

void SizePanel::setFillsClient(bool on)
{
    m_fill = on;
    apply();
}

void SizePanel::apply()
{
    m_client->setVisible(!m_closed);
    // The arrow points the way a click would move the panel's edge. A right-edge panel that is
    // open shows a right arrow and shows a left arrow once closed; a left-edge panel is the mirror
    // image.
    const bool left = (m_edge == Qt::RightEdge) == m_closed;
    m_hotSpot->setArrowType(left ? Qt::LeftArrow : Qt::RightArrow);
    if (m_fill) {
        setMinimumWidth(0);
        setMaximumWidth(QWIDGETSIZE_MAX);
    } else {
        // A closed panel shows the size bar alone. An open panel is never narrower than the bar:
        // width 200 with bar 7 gives 200, and width 3 gives 7.
        const int width = m_closed ? m_sizeBarWidth : qMax(m_width, m_sizeBarWidth);
        setFixedWidth(width);
    }
    emit layoutChanged();
}
