#pragma once

#include <QApplication>

// The application object: every exception that escapes an event handler is
// handed to the application-wide exception handler instead of ending the program.
class QuorviaApplication : public QApplication
{
    Q_OBJECT

public:
    QuorviaApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};
