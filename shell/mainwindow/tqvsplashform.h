#pragma once

#include "busyanimation.h"

#include <QObject>
#include <QPointer>

// The start-up splash: not shown itself; while it lives its busy animation
// window says "Quorvia is Loading ...".
class TqvSplashForm : public QObject
{
    Q_OBJECT

public:
    explicit TqvSplashForm(QObject *parent = nullptr);
    ~TqvSplashForm() override;

    BusyAnimation *animation() const { return m_animation; }
    // Stops the animation (its window goes away).
    void close();

private:
    QPointer<BusyAnimation> m_animation;
};
