/*
 * Shows a frameless, always-on-top splash window with a bold caption over a running busy bar;
 * start() centres and shows it, stop() hides it, and isActive() is just its visibility.
 */
#include "busyanimation.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

BusyAnimation::BusyAnimation(const QString &caption, QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("BusyAnimation"));
    setWindowTitle(caption);
    m_caption = new QLabel(caption, this);
    m_caption->setAlignment(Qt::AlignCenter);
    QFont font = m_caption->font();
    font.setPointSizeF(font.pointSizeF() * 1.3);
    font.setBold(true);
    m_caption->setFont(font);
    m_bar = new QProgressBar(this);
    // A range of 0 to 0 makes the bar run as a busy indicator with no progress value.
    m_bar->setRange(0, 0);
    m_bar->setTextVisible(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 18, 24, 18);
    layout->addWidget(m_caption);
    layout->addWidget(m_bar);
    setAutoFillBackground(true);
    resize(320, 100);
}

QString BusyAnimation::caption() const
{
    return m_caption->text();
}

void BusyAnimation::start()
{
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Centres the window on the primary screen's free area, e.g. 1920x1040 with the 320x100
        // window gives top-left (800, 470); with no screen it shows where it already is.
        move(area.center() - rect().center());
    }
    show();
}

void BusyAnimation::stop()
{
    hide();
}
