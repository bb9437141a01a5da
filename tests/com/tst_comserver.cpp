/*
 * Exercises ComServer: braced guid text, class factories that count live objects, getClassObject
 * lookup by CLSID text, and the registry keys written and removed for classes and a type library.
 * Before each test, init points QUORVIA_CONFIG_DIR at a new empty temporary directory and reloads
 * the Registry singleton, so keys from one test never reach the next. classes() supplies two
 * entries: one whose constructor makes an object and one whose constructor yields nullptr, which
 * covers failed creation.
 */
#include "comserver.h"
#include "registry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QUuid kFirst = QUuid::fromString(QLatin1String("{11111111-2222-3333-4444-555555555555}"));
const QUuid kSecond = QUuid::fromString(QLatin1String("{11111111-2222-3333-4444-666666666666}"));
const QUuid kLib = QUuid::fromString(QLatin1String("{11111111-2222-3333-4444-777777777777}"));

QList<ComClassEntry> classes()
{
    // The second entry still gets a working factory; only its createInstance returns nullptr.
    return {ComClassEntry{kFirst, QStringLiteral("Test.First"), QStringLiteral("First"), QStringLiteral("First class"),
                          [] { return new QObject; }},
            ComClassEntry{kSecond, QStringLiteral("Test.Second"), QStringLiteral("Second"), QStringLiteral("Second class"),
                          [] { return static_cast<QObject *>(nullptr); }}};
}

ComTypeLibEntry typeLib()
{
    return ComTypeLibEntry{kLib, QStringLiteral("1.0"), QStringLiteral("Test Library"), QStringLiteral("TestLib")};
}

Registry &reg()
{
    return Registry::instance();
}

} // namespace

class TestComServer : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;

private slots:
    void init()
    {
        // The directory is set before reload, so the singleton reads an empty store for every
        // test.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        qputenv("QUORVIA_CONFIG_DIR", QFile::encodeName(m_dir->path()));
        reg().reload();
    }

    void guidTextIsBracedUpperCase()
    {
        QCOMPARE(ComServer::guidText(QUuid::fromString(QLatin1String("{a84730d3-6dc3-11d4-bfd7-000000000000}"))),
                 QStringLiteral("{A84730D3-6DC3-11D4-BFD7-000000000000}"));
    }

    void factoryCountsLiveObjects()
    {
        QAtomicInt live;
        // The counter goes up once per created object and comes down as each object is deleted, so
        // it tracks object lifetime rather than calls.
        std::unique_ptr<ComClassFactory> factory(ComServer::classFactory(classes(), kFirst, &live));
        QVERIFY(factory);
        std::unique_ptr<QObject> a(factory->createInstance());
        std::unique_ptr<QObject> b(factory->createInstance());
        QVERIFY(a && b);
        QCOMPARE(live.loadAcquire(), 2);
        a.reset();
        QCOMPARE(live.loadAcquire(), 1);
        b.reset();
        QCOMPARE(live.loadAcquire(), 0);

        // A class whose constructor yields nothing counts nothing.
        std::unique_ptr<ComClassFactory> failing(ComServer::classFactory(classes(), kSecond, &live));
        QVERIFY(failing);
        QVERIFY(!failing->createInstance());
        QCOMPARE(live.loadAcquire(), 0);
    }

    void getClassObjectResults_data()
    {
        QTest::addColumn<QByteArray>("clsidText");
        QTest::addColumn<bool>("withOut");
        QTest::addColumn<int>("result");
        QTest::newRow("known") << ComServer::guidText(kFirst).toLatin1() << true << ComResult::Ok;
        // CLSID text matches in any case, but a ProgID such as Test.First is not accepted here.
        QTest::newRow("known, lower case") << ComServer::guidText(kFirst).toLower().toLatin1() << true << ComResult::Ok;
        QTest::newRow("unknown") << QByteArray("{99999999-2222-3333-4444-555555555555}") << true << ComResult::ClassNotAvailable;
        QTest::newRow("not a guid") << QByteArray("Test.First") << true << ComResult::ClassNotAvailable;
        QTest::newRow("no out pointer") << ComServer::guidText(kFirst).toLatin1() << false << ComResult::InvalidArgument;
    }

    void getClassObjectResults()
    {
        QFETCH(QByteArray, clsidText);
        QFETCH(bool, withOut);
        QFETCH(int, result);
        QAtomicInt live;
        // This nonzero sentinel must be replaced by nullptr on failure, which the check below
        // detects.
        void *out = reinterpret_cast<void *>(quintptr(1)); // must be reset on failure
        QCOMPARE(ComServer::getClassObject(classes(), clsidText.constData(), withOut ? &out : nullptr, &live), result);
        if (!withOut)
            return;
        QCOMPARE(out != nullptr, result == ComResult::Ok);
        // On success out holds a new factory that the caller owns; on failure it is nullptr, and
        // deleting that does nothing.
        delete static_cast<ComClassFactory *>(out);
    }

    void registerAndUnregisterKeys()
    {
        // Expected layout: CLSID\{guid} holds the description, with InprocServer32 holding the
        // library path and ProgID holding the ProgID; ProgID\CLSID holds the guid text, and
        // TypeLib\{guid}\version holds the library name.
        QCOMPARE(ComServer::registerServer(QStringLiteral("/opt/quorvia/libtest.so"), classes(), typeLib()), ComResult::Ok);
        const QString first = QStringLiteral("CLSID\\") + ComServer::guidText(kFirst);
        QCOMPARE(reg().stringValue(Hive::ClassesRoot, first, QString()), QStringLiteral("First class"));
        QCOMPARE(reg().stringValue(Hive::ClassesRoot, first + QStringLiteral("\\InprocServer32"), QString()),
                 QStringLiteral("/opt/quorvia/libtest.so"));
        QCOMPARE(reg().stringValue(Hive::ClassesRoot, first + QStringLiteral("\\ProgID"), QString()), QStringLiteral("Test.First"));
        QCOMPARE(reg().stringValue(Hive::ClassesRoot, QStringLiteral("Test.Second\\CLSID"), QString()), ComServer::guidText(kSecond));
        QCOMPARE(reg().stringValue(Hive::ClassesRoot, QStringLiteral("TypeLib\\") + ComServer::guidText(kLib) + QStringLiteral("\\1.0"),
                                   QString()),
                 QStringLiteral("Test Library"));

        // Another server took over one ProgID: unregistering leaves it alone.
        QVERIFY(reg().setString(Hive::ClassesRoot, QStringLiteral("Test.Second\\CLSID"), QString(),
                                QStringLiteral("{ABCDEF00-0000-0000-0000-000000000000}")));
        // A ProgID key is removed only while its CLSID value still names this server's class, so
        // Test.First goes and Test.Second stays.
        QCOMPARE(ComServer::unregisterServer(classes(), typeLib()), ComResult::Ok);
        QVERIFY(!reg().keyExists(Hive::ClassesRoot, first));
        QVERIFY(!reg().keyExists(Hive::ClassesRoot, QStringLiteral("Test.First")));
        QVERIFY(reg().keyExists(Hive::ClassesRoot, QStringLiteral("Test.Second")));
        QVERIFY(!reg().keyExists(Hive::ClassesRoot, QStringLiteral("TypeLib\\") + ComServer::guidText(kLib)));
        // Unregistering twice is harmless.
        QCOMPARE(ComServer::unregisterServer(classes(), typeLib()), ComResult::Ok);
    }

    void registrationFailuresLeaveNothing_data()
    {
        QTest::addColumn<QString>("libraryPath");
        QTest::addColumn<bool>("storeWritable");
        QTest::addColumn<int>("result");
        QTest::newRow("no library path") << QString() << true << ComResult::InvalidArgument;
        QTest::newRow("store cannot be written") << QStringLiteral("/opt/x.so") << false << ComResult::RegistryWriteFailed;
    }

    void registrationFailuresLeaveNothing()
    {
        QFETCH(QString, libraryPath);
        QFETCH(bool, storeWritable);
        QFETCH(int, result);
        if (!storeWritable) {
            QFile blocker(m_dir->path() + QStringLiteral("/file"));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
            // The config path now runs through a regular file, so no directory can exist below it
            // and every store write fails.
            qputenv("QUORVIA_CONFIG_DIR", QFile::encodeName(blocker.fileName() + QStringLiteral("/below")));
            reg().reload();
        }
        QCOMPARE(ComServer::registerServer(libraryPath, classes(), typeLib()), result);
        // Both failures must leave the classes root with no subkeys at all.
        QVERIFY(reg().subKeys(Hive::ClassesRoot, QString()).isEmpty());
    }

    void libraryPathOfOwnCode()
    {
        // Code of this test executable lies in the executable itself.
        const QString path = ComServer::libraryPathOf(reinterpret_cast<const void *>(&classes));
        // A function address inside this executable maps to the executable's file; canonical paths
        // are compared so symlinks or relative forms do not matter.
        QCOMPARE(QFileInfo(path).canonicalFilePath(), QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath());
        QVERIFY(ComServer::libraryPathOf(nullptr).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestComServer)
#include "tst_comserver.moc"
