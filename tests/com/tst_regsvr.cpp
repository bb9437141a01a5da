/*
 * Runs a command-line registration tool as a child process against a test server library and
 * checks, through the in-process Registry, the keys it writes under the classes root and removes
 * on -u. run() starts the tool with a config folder inside a temporary directory, and initTestCase
 * sets the same folder for this process, so both sides work on one hive; Registry::reload() is
 * called before each check to pick up the tool's writes. The failure rows check the exit code, the
 * message on standard error and that no class key is left.
 */
#include "comserver.h"
#include "registry.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kServer = QStringLiteral(QUORVIA_TESTSERVER_PATH);
const QString kNoExports = QStringLiteral(QUORVIA_TESTNOEXPORTS_PATH);
const QString kTool = QStringLiteral(QUORVIA_REGSVR_PATH);
const QString kClsidKey = QStringLiteral("CLSID\\{6B1C2F10-0A1B-4C2D-9E3F-112233445566}");

// Result of one tool run; exitCode stays -1 when the tool times out or crashes, which fails both
// the == 0 and the > 0 checks.
struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

} // namespace

class TestRegsvr : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    Run run(const QStringList &args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QUORVIA_CONFIG_DIR"), m_dir.path() + QStringLiteral("/config"));
        p.setProcessEnvironment(env);
        p.start(kTool, args);
        Run r;
        // Waits at most 60 seconds; output is read only after a normal exit.
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
            return r;
        r.exitCode = p.exitCode();
        r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
        r.err = QString::fromLocal8Bit(p.readAllStandardError());
        return r;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(QFile::exists(kTool));
        qputenv("QUORVIA_CONFIG_DIR", QFile::encodeName(m_dir.path() + QStringLiteral("/config")));
        // A file with text content gives the "not a library" row a path that exists but cannot be
        // loaded.
        QFile text(m_dir.path() + QStringLiteral("/notalib.so"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a library");
    }

    void registerThenUnregister()
    {
        Run r = run({kServer});
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.err.isEmpty());
        // The tool wrote from another process, so the hive must be reread before it is queried.
        Registry::instance().reload();
        QVERIFY(Registry::instance().keyExists(Hive::ClassesRoot, kClsidKey));
        QCOMPARE(Registry::instance().stringValue(Hive::ClassesRoot, kClsidKey + QStringLiteral("\\InprocServer32"), QString()),
                 QFileInfo(kServer).absoluteFilePath());

        r = run({QStringLiteral("-u"), kServer});
        QCOMPARE(r.exitCode, 0);
        Registry::instance().reload();
        QVERIFY(!Registry::instance().keyExists(Hive::ClassesRoot, kClsidKey));
        QVERIFY(!Registry::instance().keyExists(Hive::ClassesRoot, QStringLiteral("QuorviaTest.TestComObject")));
    }

    void writesOfToolAndHostAreBothKept()
    {
        // The tool writes the class keys while this process writes its own
        // values into the same hive; neither side may lose the other's changes.
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QUORVIA_CONFIG_DIR"), m_dir.path() + QStringLiteral("/config"));
        tool.setProcessEnvironment(env);
        tool.start(kTool, {kServer});
        // Only the start is awaited, so these 40 writes run while the tool may still be writing
        // its class keys.
        QVERIFY(tool.waitForStarted());
        Registry::instance().reload();
        for (int i = 0; i < 40; ++i)
            QVERIFY(Registry::instance().setInteger(Hive::ClassesRoot, QStringLiteral("HostValues"), QString::number(i), i));
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitCode(), 0);

        Registry::instance().reload();
        QVERIFY(Registry::instance().keyExists(Hive::ClassesRoot, kClsidKey));
        QCOMPARE(Registry::instance().valueNames(Hive::ClassesRoot, QStringLiteral("HostValues")).size(), 40);
        // Unregistering and deleting HostValues leave the hive without the class key, which
        // failuresAreReported checks after each of its rows.
        QCOMPARE(run({QStringLiteral("-u"), kServer}).exitCode, 0);
        QVERIFY(Registry::instance().deleteKey(Hive::ClassesRoot, QStringLiteral("HostValues")));
    }

    void failuresAreReported_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        const QString missing = m_dir.path() + QStringLiteral("/missing.so");
        const QString text = m_dir.path() + QStringLiteral("/notalib.so");
        QTest::newRow("missing library") << QStringList{missing} << missing;
        QTest::newRow("missing library, unregister") << QStringList{QStringLiteral("-u"), missing} << missing;
        QTest::newRow("not a library") << QStringList{text} << QStringLiteral("could not be loaded");
        QTest::newRow("no exports") << QStringList{kNoExports} << QStringLiteral("DllRegisterServer");
        QTest::newRow("no arguments") << QStringList{} << QStringLiteral("Usage");
        QTest::newRow("too many arguments") << QStringList{kServer, kServer} << QStringLiteral("Usage");
    }

    void failuresAreReported()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const Run r = run(args);
        // Requiring > 0 rules out both success and the -1 that run() returns for a timeout or
        // crash.
        QVERIFY(r.exitCode > 0);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        Registry::instance().reload();
        QVERIFY(!Registry::instance().keyExists(Hive::ClassesRoot, kClsidKey));
    }
};

QTEST_GUILESS_MAIN(TestRegsvr)
#include "tst_regsvr.moc"
