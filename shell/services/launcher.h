#pragma once

#include <QObject>
#include <QString>

// Starts an outside program and reports, on the user-interface thread, when
// it has ended. The program is started detached, not as a child of this
// one: it goes on running when Quorvia ends. Several runs may be under way
// at once; each end is reported. A program that cannot be started reports
// nothing.
class Launcher : public QObject
{
    Q_OBJECT

public:
    explicit Launcher(QObject *parent = nullptr);

    QString fileName() const { return m_fileName; }
    void setFileName(const QString &fileName) { m_fileName = fileName; }
    // Runs fileName without arguments. False when it cannot be started.
    bool launch();
    int running() const { return m_running; }

signals:
    void finished();

private:
    void watch(qint64 pid);
    void ended();

    QString m_fileName;
    int m_running = 0;
};
