/*
 * Checks that a launched outside program is detached: it keeps running after its Launcher is
 * destroyed and is not a child of the test process. It also checks that the program's end is
 * reported exactly once through finished with running() back to 0, and that a missing program
 * fails to launch and reports nothing. Each test writes a small shell script into a temporary
 * directory and reads the kernel's per-process stat file to judge whether a process lives and
 * which process is its parent.
 */
#include "launcher.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <memory>
#include <unistd.h>

// The launcher of outside programs: the program outlives the launcher (and
// so Quorvia), and its end is reported on the user-interface thread.
class TestLauncher : public QObject
{
    Q_OBJECT

private slots:
    void programOutlivesTheLauncher();
    void endIsReportedOnTheInterfaceThread_data();
    void endIsReportedOnTheInterfaceThread();
    void missingProgramStartsNothing();

private:
    // Writes a /bin/sh script with the given body as designer.sh in dir and makes it executable by
    // its owner; returns an empty path when the file cannot be written.
    static QString script(const QTemporaryDir &dir, const QByteArray &body);
    static bool alive(qint64 pid);
    static qint64 parentOf(qint64 pid);
};

QString TestLauncher::script(const QTemporaryDir &dir, const QByteArray &body)
{
    const QString path = dir.filePath(QStringLiteral("designer.sh"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write("#!/bin/sh\n" + body + "\n");
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    return path;
}

bool TestLauncher::alive(qint64 pid)
{
    // A process that has ended but is not reaped yet counts as gone.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    // The command name in parentheses may itself hold ')' or spaces, so the last ')' is searched
    // and the state letter read two characters after it; "Z" marks an ended process not yet
    // reaped.
    const qsizetype close = text.lastIndexOf(')');
    return close > 0 && text.mid(close + 2, 1) != "Z";
}

qint64 TestLauncher::parentOf(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // After ") " field 0 is the state and field 1 the parent pid, so "S 1 ..." gives 1; -1 when
    // the file is missing or too short.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() : -1;
}

void TestLauncher::programOutlivesTheLauncher()
{
    QTemporaryDir dir;
    const QString pidFile = dir.filePath(QStringLiteral("pid"));
    // The shell writes its own pid and then execs sleep, so the sleeping program keeps the pid
    // that was written.
    const QString program = script(dir, "echo $$ > '" + pidFile.toUtf8() + "'\nexec sleep 30");
    auto launcher = std::make_unique<Launcher>();
    launcher->setFileName(program);
    QVERIFY(launcher->launch());
    QCOMPARE(launcher->running(), 1);
    // The script writes the pid file some time after launch, so the check is retried until the
    // file has content.
    QTRY_VERIFY(QFile::exists(pidFile) && QFile(pidFile).size() > 0);
    QFile file(pidFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const qint64 pid = file.readAll().trimmed().toLongLong();
    QVERIFY(pid > 0);
    QVERIFY(alive(pid));
    // The program must not be a direct child of the test process.
    QVERIFY(parentOf(pid) != QCoreApplication::applicationPid());

    // The launcher goes, as it does when Quorvia ends.
    launcher.reset();
    QTest::qWait(200);
    // The result is taken and the sleeper killed before the check, so a failed check does not
    // leave a 30-second sleep running.
    const bool survived = alive(pid);
    ::kill(pid_t(pid), SIGTERM);
    QVERIFY(survived);
}

void TestLauncher::endIsReportedOnTheInterfaceThread_data()
{
    QTest::addColumn<QByteArray>("body");
    // An immediate exit, a failing exit status and a delayed end must each be reported once.
    QTest::newRow("ends at once") << QByteArray("exit 0");
    QTest::newRow("ends with a failure") << QByteArray("exit 3");
    QTest::newRow("ends after a while") << QByteArray("sleep 0.3");
}

void TestLauncher::endIsReportedOnTheInterfaceThread()
{
    QFETCH(QByteArray, body);
    QTemporaryDir dir;
    Launcher launcher;
    launcher.setFileName(script(dir, body));
    QThread *reportedOn = nullptr;
    connect(&launcher, &Launcher::finished, this, [&]() { reportedOn = QThread::currentThread(); });
    QSignalSpy finished(&launcher, &Launcher::finished);
    QVERIFY(launcher.launch());
    // Waits up to ten seconds while running the event loop, which lets a queued report arrive.
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.size(), 1);
    QCOMPARE(reportedOn, QThread::currentThread());
    QCOMPARE(launcher.running(), 0);
}

void TestLauncher::missingProgramStartsNothing()
{
    QTemporaryDir dir;
    Launcher launcher;
    QSignalSpy finished(&launcher, &Launcher::finished);
    launcher.setFileName(dir.filePath(QStringLiteral("no-such-designer")));
    QVERIFY(!launcher.launch());
    QCOMPARE(launcher.running(), 0);
    // Gives any queued finished signal time to arrive; none may come.
    QTest::qWait(100);
    QCOMPARE(finished.size(), 0);
}

QTEST_MAIN(TestLauncher)
#include "tst_launcher.moc"
