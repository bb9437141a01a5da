// Running ".vbs" files without waiting: the runner registry by extension,
// file encodings, missing files and stopping a run.

#include "scriptengine.h"
#include "scriptrunner.h"

#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <QTest>
#include <QSignalSpy>

// Host object that the tests expose to scripts as "Rec" or "Host". Its Text property lets a script
// leave a result the test can read afterwards, and its slots count loop turns or slow each turn
// down.
class Recorder : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Text READ text WRITE setText)

public:
    QString text() const { return m_text; }
    void setText(const QString &t) { m_text = t; }
    // A QPointer becomes null when the runner is destroyed, so Tick never calls stop on a deleted
    // runner. It stays null unless a test sets it, and then Tick only counts.
    QPointer<ScriptRunner> runner;
    // Tests compare this count with the stop on the third call, or with how many loop turns passed
    // before the busy handler ran.
    int ticks = 0;

public slots:
    void Tick()
    {
        // Stops the run on exactly the third call, from inside the script. stopWhileRunning
        // expects the count to stay at 3, so no later turn may reach Tick again.
        if (++ticks == 3 && runner)
            runner->stop();
    }
    // a host call that takes its time
    void Linger() { QThread::msleep(25); }

private:
    QString m_text;
};

class TestVbscriptRunner : public QObject
{
    Q_OBJECT

private slots:
    void canRun_data();
    void canRun();
    void runsWithoutWaiting_data();
    void runsWithoutWaiting();
    void missingFileFailsTheRun();
    void compileErrorFailsTheRun();
    void stopWhilePending();
    void stopWhileRunning();
    void userInterruptEndsEndlessCode_data();
    void userInterruptEndsEndlessCode();
    void shortRunNeverCallsTheBusyHandler();
    void slowStatementsStillReachTheBusyHandler();

private:
    QString write(const QString &name, const QByteArray &data);
    // Every file written by write() lands here. The directory lives as long as the test object, so
    // all test functions share it.
    QTemporaryDir m_dir;
};

// Returns the path of the new file under m_dir, or an empty string if the file cannot be opened
// for writing.
QString TestVbscriptRunner::write(const QString &name, const QByteArray &data)
{
    const QString path = m_dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    f.write(data);
    return path;
}

void TestVbscriptRunner::canRun_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("runnable");
    // Only a final ".vbs" extension counts, in any letter case. A bare name "vbs" and ".vbs" in
    // the middle of the name are refused.
    QTest::newRow("vbs") << QStringLiteral("/opt/Scripts/Weekly_Report.vbs") << true;
    QTest::newRow("upper case") << QStringLiteral("C.VBS") << true;
    QTest::newRow("javascript") << QStringLiteral("a.js") << false;
    QTest::newRow("no extension") << QStringLiteral("vbs") << false;
    QTest::newRow("vbs inside the name") << QStringLiteral("a.vbs.txt") << false;
}

void TestVbscriptRunner::canRun()
{
    QFETCH(QString, path);
    QFETCH(bool, runnable);
    QCOMPARE(ScriptRunner::canRun(path), runnable);
    // runFile must agree with canRun: it returns a runner exactly for the runnable rows. These
    // paths need not exist, because the file is read only once the run starts; stopping first
    // means no start is left pending when the runner is deleted.
    ScriptRunner *runner = ScriptRunner::runFile(path);
    QCOMPARE(runner != nullptr, runnable);
    if (runner)
        runner->stop();
    delete runner;
}

void TestVbscriptRunner::runsWithoutWaiting_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("text");
    const QString text = QStringLiteral("Grüße");
    // Every row holds the same text in a different file encoding, and each must decode to the same
    // string. The literal is split before "e" so that the hex escape before it does not swallow
    // that letter as another hex digit.
    QTest::newRow("utf-8") << QByteArray("Rec.Text = \"Gr\xC3\xBC\xC3\x9F" "e\"\r\n") << text;
    QTest::newRow("utf-8 with bom") << QByteArray("\xEF\xBB\xBFRec.Text = \"Gr\xC3\xBC\xC3\x9F" "e\"") << text;
    QTest::newRow("ansi") << QByteArray("Rec.Text = \"Gr\xFC\xDF" "e\"") << text;
    QByteArray utf16("\xFF\xFE", 2);
    const QString src = QStringLiteral("Rec.Text = \"") + text + QStringLiteral("\"");
    // Each UTF-16 code unit takes two bytes, hence size() * 2.
    utf16.append(reinterpret_cast<const char *>(src.utf16()), src.size() * 2);
    QTest::newRow("utf-16") << utf16 << text;
}

void TestVbscriptRunner::runsWithoutWaiting()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, text);
    Recorder rec;
    const QString path = write(QStringLiteral("script.vbs"), data);
    // The map binds the script name Rec to rec, so "Rec.Text = ..." calls setText.
    QScopedPointer<ScriptRunner> runner(ScriptRunner::runFile(path, {{QStringLiteral("Rec"), &rec}}));
    QVERIFY(runner);
    QSignalSpy finished(runner.data(), &ScriptRunner::finished);
    QVERIFY(runner->isRunning());
    QCOMPARE(rec.text(), QString()); // not yet: the run starts from the event loop
    // wait() spins the event loop until finished arrives or the wait times out. The signal's first
    // argument tells whether the run succeeded.
    QVERIFY(finished.wait());
    QCOMPARE(finished.at(0).at(0).toBool(), true);
    QVERIFY(runner->isFinished());
    QVERIFY(!runner->isRunning());
    QCOMPARE(rec.text(), text);
}

void TestVbscriptRunner::missingFileFailsTheRun()
{
    // A missing file still yields a runner. The failure only shows later, through finished(false)
    // and error number 53.
    QScopedPointer<ScriptRunner> runner(ScriptRunner::runFile(m_dir.filePath(QStringLiteral("none.vbs"))));
    QVERIFY(runner);
    QSignalSpy finished(runner.data(), &ScriptRunner::finished);
    QVERIFY(finished.wait());
    QCOMPARE(finished.at(0).at(0).toBool(), false);
    QCOMPARE(runner->error().number, 53);
}

void TestVbscriptRunner::compileErrorFailsTheRun()
{
    Recorder rec;
    // The first line would set Text, but the unclosed If makes the file fail to compile. Text
    // stays empty, so no statement runs before the whole file has compiled.
    const QString path = write(QStringLiteral("bad.vbs"), "Rec.Text = \"ran\"\nIf x Then\n");
    QScopedPointer<ScriptRunner> runner(ScriptRunner::runFile(path, {{QStringLiteral("Rec"), &rec}}));
    QSignalSpy finished(runner.data(), &ScriptRunner::finished);
    QVERIFY(finished.wait());
    QCOMPARE(finished.at(0).at(0).toBool(), false);
    QCOMPARE(runner->error().number, 1014);
    QCOMPARE(rec.text(), QString());
}

void TestVbscriptRunner::stopWhilePending()
{
    Recorder rec;
    const QString path = write(QStringLiteral("pending.vbs"), "Rec.Text = \"ran\"");
    QScopedPointer<ScriptRunner> runner(ScriptRunner::runFile(path, {{QStringLiteral("Rec"), &rec}}));
    QSignalSpy finished(runner.data(), &ScriptRunner::finished);
    // Stopping before the event loop starts the run emits finished(false) right away, inside
    // stop().
    runner->stop();
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toBool(), false);
    // Letting queued events run shows that the stopped run never starts later and that finished is
    // not emitted a second time.
    QCoreApplication::processEvents();
    QCOMPARE(rec.text(), QString());
    QCOMPARE(finished.count(), 1);
}

void TestVbscriptRunner::stopWhileRunning()
{
    Recorder rec;
    const QString path = write(QStringLiteral("endless.vbs"), "Do\n  Rec.Tick\nLoop\n");
    QScopedPointer<ScriptRunner> runner(ScriptRunner::runFile(path, {{QStringLiteral("Rec"), &rec}}));
    // Handing rec the runner lets Tick stop the run from inside the endless loop, after the run
    // has begun.
    rec.runner = runner.data();
    QSignalSpy finished(runner.data(), &ScriptRunner::finished);
    QVERIFY(finished.wait());
    QCOMPARE(finished.at(0).at(0).toBool(), false);
    QCOMPARE(runner->error().number, int(ScriptErrors::Stopped));
    QCOMPARE(rec.ticks, 3);
}

void TestVbscriptRunner::userInterruptEndsEndlessCode_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("routine"); // empty: the module-level code
    QTest::addColumn<int>("line");
    QTest::newRow("Do : Loop at module level") << "Dim a\nDo : Loop\n" << QString() << 2;
    QTest::newRow("On Error Resume Next does not hold it")
        << "On Error Resume Next\nDim a\nDo\n  a = a + 1\nLoop\n" << QString() << 4;
    QTest::newRow("While loop in a Sub") << "Sub Spin()\n  While True\n  Wend\nEnd Sub\n" << "Spin" << 2;
    // The body resets i to 1 on every turn, so the For loop never reaches its end value.
    QTest::newRow("endless recursion-free For") << "Sub Spin()\n  Dim i\n  For i = 1 To 2\n    i = 1\n  Next\nEnd Sub\n"
                                                << "Spin" << 4;
}

void TestVbscriptRunner::userInterruptEndsEndlessCode()
{
    QFETCH(QString, source);
    QFETCH(QString, routine);
    QFETCH(int, line);
    ScriptEngine engine;
    QSignalSpy errors(&engine, &ScriptEngine::runtimeError);
    QElapsedTimer clock;
    int calls = 0;
    qint64 firstCall = -1;
    // the host's busy handler: the user asks to stop at the third call
    const auto previous = ScriptEngine::setBusyHandler([&](ScriptEngine &running) {
        QCOMPARE(&running, &engine);
        if (calls++ == 0)
            firstCall = clock.elapsed();
        if (calls == 3)
            running.interrupt();
    });
    // The guard restores the previous handler even when a failing QCOMPARE or QVERIFY returns from
    // the test early.
    const auto restore = qScopeGuard([&previous] { ScriptEngine::setBusyHandler(previous); });
    QVERIFY(engine.loadScript(source));
    // The clock starts just before the run, so firstCall measures the time from the start of the
    // run to the first busy call, which must be at least BusyDelay.
    clock.start();
    if (routine.isEmpty())
        QVERIFY(!engine.run());
    else
        QVERIFY(!engine.callRoutine(routine).isValid());
    QCOMPARE(calls, 3);
    QVERIFY2(firstCall >= ScriptEngine::BusyDelay, qPrintable(QString::number(firstCall)));
    QVERIFY(!engine.isRunning());
    // An interrupt ends the run with error 18 and the description checked below. runtimeError must
    // report it exactly once.
    QCOMPARE(engine.lastError().number, 18);
    QCOMPARE(engine.lastError().description, QStringLiteral("User interrupt occurred"));
    QCOMPARE(engine.lastError().line, line);
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.first().first().value<ScriptError>().number, 18);
    // the engine runs again afterwards, and a plain stop stays silent
    QVERIFY(engine.loadScript(QStringLiteral("Dim b\nb = 1\n")));
    QVERIFY(engine.run());
    // The count stays at 1, because the successful second run emits no runtimeError.
    QCOMPARE(errors.count(), 1);
}

void TestVbscriptRunner::shortRunNeverCallsTheBusyHandler()
{
    ScriptEngine engine;
    int calls = 0;
    const auto previous = ScriptEngine::setBusyHandler([&calls](ScriptEngine &) { ++calls; });
    const auto restore = qScopeGuard([&previous] { ScriptEngine::setBusyHandler(previous); });
    // The test expects these 20000 turns of short statements to end before the handler is ever
    // due.
    QVERIFY(engine.loadScript(QStringLiteral("Dim i, a\nFor i = 1 To 20000\n  a = a + i\nNext\n")));
    QVERIFY(engine.run());
    QCOMPARE(calls, 0);
}

void TestVbscriptRunner::slowStatementsStillReachTheBusyHandler()
{
    // each turn of the loop takes a host call of 25 ms: the busy handler comes
    // after a moment, not after some number of statements
    ScriptEngine engine;
    Recorder host;
    engine.addObject(QStringLiteral("Host"), &host);
    int calls = 0;
    int turnsBefore = -1;
    // The handler interrupts on its first call, so exactly one call is expected. turnsBefore
    // records how many Tick calls had happened by then.
    const auto previous = ScriptEngine::setBusyHandler([&](ScriptEngine &running) {
        if (calls++ == 0)
            turnsBefore = host.ticks;
        running.interrupt();
    });
    const auto restore = qScopeGuard([&previous] { ScriptEngine::setBusyHandler(previous); });
    // Each turn calls Tick, then Linger, which sleeps 25 ms.
    QVERIFY(engine.loadScript(QStringLiteral("Do\n  Host.Tick\n  Host.Linger\nLoop\n")));
    QVERIFY(!engine.run());
    QCOMPARE(engine.lastError().number, 18);
    QCOMPARE(calls, 1);
    // a moment is a dozen turns or so: far fewer than a hundred
    QVERIFY2(turnsBefore >= 1 && turnsBefore < 100, qPrintable(QString::number(turnsBefore)));
    // At most one more Tick may follow the first busy call, so the interrupt must end the run
    // within the turn that was under way.
    QVERIFY(host.ticks <= turnsBefore + 1);
}

QTEST_GUILESS_MAIN(TestVbscriptRunner)
#include "tst_vbscriptrunner.moc"
