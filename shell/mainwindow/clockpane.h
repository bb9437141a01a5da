#pragma once

#include <QLabel>
#include <QTimer>

// A status pane showing today's date in the system's long date format,
// kept current.
class ClockPane : public QLabel
{
    Q_OBJECT

public:
    explicit ClockPane(QWidget *parent = nullptr);

    static QString currentText();

private:
    void refresh();

    QTimer m_timer;
};
