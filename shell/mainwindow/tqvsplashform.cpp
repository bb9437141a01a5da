/*
 * Shows a busy animation from construction until close() or destruction. The constructor processes
 * events once so the animation appears before start-up work blocks the event loop.
 */
#include "tqvsplashform.h"

#include "busyanimation.h"

#include <QCoreApplication>

TqvSplashForm::TqvSplashForm(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("qvSplashForm"));
    m_animation = new BusyAnimation(QStringLiteral("Quorvia is Loading ..."));
    m_animation->start();
    QCoreApplication::processEvents();
}

TqvSplashForm::~TqvSplashForm()
{
    close();
}

void TqvSplashForm::close()
{
    if (m_animation) {
        m_animation->stop();
        delete m_animation.data();
    }
}
