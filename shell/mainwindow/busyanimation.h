#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

// A small window, not modal, with a running busy indicator and a caption.
class BusyAnimation : public QWidget
{
    Q_OBJECT

public:
    explicit BusyAnimation(const QString &caption, QWidget *parent = nullptr);

    QString caption() const;
    bool isActive() const { return isVisible(); }
    void start();
    void stop();

private:
    QLabel *m_caption = nullptr;
    QProgressBar *m_bar = nullptr;
};
