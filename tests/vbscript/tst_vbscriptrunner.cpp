// Running ".vbs" files without waiting: the runner registry by extension,
// file encodings, missing files and stopping a run.

#include "scriptengine.h"
#include "scriptrunner.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class Recorder : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Text READ text WRITE setText)

public:
    QString text() const { return m_text; }
    void setText(const QString &t) { m_text = t; }
    QPointer<ScriptRunner> runner;
    int ticks = 0;

public slots:
    void Tick()
    {
        if (++ticks == 3 && runner)
            runner->stop();
    }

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

private:
    QString write(const QString &name, const QByteArray &data);
    QTemporaryDir m_dir;
};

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
    QTest::newRow("utf-8") << QByteArray("Rec.Text = \"Gr\xC3\xBC\xC3\x9F" "e\"\r\n") << text;
    QTest::newRow("utf-8 with bom") << QByteArray("\xEF\xBB\xBFRec.Text = \"Gr\xC3\xBC\xC3\x9F" "e\"") << text;
    QTest::newRow("ansi") << QByteArray("Rec.Text = \"Gr\xFC\xDF" "e\"") << text;
    QByteArray utf16("\xFF\xFE", 2);
    const QString src = QStringLiteral("Rec.Text = \"") + text + QStringLiteral("\"");
    utf16.append(reinterpret_cast<const char *>(src.utf16()), src.size() * 2);
    QTest::newRow("utf-16") << utf16 << text;
}

void TestVbscriptRunner::runsWithoutWaiting()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, text);
    Recorder rec;
    const QString path = write(QStringLiteral("script.vbs"), data);
    QScopedPointer<ScriptRunner> runner(ScriptRunner::runFile(path, {{QStringLiteral("Rec"), &rec}}));
    QVERIFY(runner);
    QSignalSpy finished(runner.data(), &ScriptRunner::finished);
    QVERIFY(runner->isRunning());
    QCOMPARE(rec.text(), QString()); // not yet: the run starts from the event loop
    QVERIFY(finished.wait());
    QCOMPARE(finished.at(0).at(0).toBool(), true);
    QVERIFY(runner->isFinished());
    QVERIFY(!runner->isRunning());
    QCOMPARE(rec.text(), text);
}

void TestVbscriptRunner::missingFileFailsTheRun()
{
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
    runner->stop();
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toBool(), false);
    QCoreApplication::processEvents();
    QCOMPARE(rec.text(), QString());
    QCOMPARE(finished.count(), 1);
}

void TestVbscriptRunner::stopWhileRunning()
{
    Recorder rec;
    const QString path = write(QStringLiteral("endless.vbs"), "Do\n  Rec.Tick\nLoop\n");
    QScopedPointer<ScriptRunner> runner(ScriptRunner::runFile(path, {{QStringLiteral("Rec"), &rec}}));
    rec.runner = runner.data();
    QSignalSpy finished(runner.data(), &ScriptRunner::finished);
    QVERIFY(finished.wait());
    QCOMPARE(finished.at(0).at(0).toBool(), false);
    QCOMPARE(runner->error().number, int(ScriptErrors::Stopped));
    QCOMPARE(rec.ticks, 3);
}

QTEST_GUILESS_MAIN(TestVbscriptRunner)
#include "tst_vbscriptrunner.moc"
