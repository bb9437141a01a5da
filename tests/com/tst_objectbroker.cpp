/*
 * Tests ObjectBroker against a real server library, whose path comes from the build as
 * QUORVIA_TESTSERVER_PATH, and against a library with no exports. The registry store lives in a
 * temporary config directory set once for the whole run. init registers the server before every
 * test, so a test that unregisters does not affect the next. The tests cover the keys that
 * registration writes, creation by ProgID or CLSID text in any case, dispatch and events on
 * created objects, the library's live object count, and the error numbers that failed creation and
 * registration report.
 */
#include "comerror.h"
#include "comserver.h"
#include "dispatch.h"
#include "objectbroker.h"
#include "registry.h"

#include <QFile>
#include <QLibrary>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QString kServer = QStringLiteral(QUORVIA_TESTSERVER_PATH);
const QString kNoExports = QStringLiteral(QUORVIA_TESTNOEXPORTS_PATH);
const QUuid kClsid = QUuid::fromString(QLatin1String("{6B1C2F10-0A1B-4C2D-9E3F-112233445566}"));
const QUuid kLibid = QUuid::fromString(QLatin1String("{6B1C2F11-0A1B-4C2D-9E3F-112233445566}"));
const QString kProgId = QStringLiteral("QuorviaTest.TestComObject");

Registry &reg()
{
    return Registry::instance();
}

} // namespace

// Answers the test object's find event.
class EventHost : public QObject
{
    Q_OBJECT
public:
    qint16 answer = 0;
public slots:
    void onFind(const QString &, qint16 &foundRecord) { foundRecord = answer; }
};

class TestObjectBroker : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(QFile::exists(kServer));
        // The config subdirectory is not created here; reloading makes the Registry singleton read
        // from the new place.
        qputenv("QUORVIA_CONFIG_DIR", QFile::encodeName(m_dir.path() + QStringLiteral("/config")));
        reg().reload();
    }

    void init()
    {
        ComError e;
        // Registering again before each test restores the keys that unregisterRemovesEverything
        // deletes; on failure the description is printed.
        QVERIFY2(ObjectBroker::registerServer(kServer, &e), qPrintable(e.description));
    }

    void registrationWritesClassKeys()
    {
        const QString clsidKey = QStringLiteral("CLSID\\") + ComServer::guidText(kClsid);
        QCOMPARE(reg().stringValue(Hive::ClassesRoot, clsidKey, QString()), QStringLiteral("Quorvia test object"));
        // InprocServer32 stores the library's absolute path, not the path as it was given.
        QCOMPARE(reg().stringValue(Hive::ClassesRoot, clsidKey + QStringLiteral("\\InprocServer32"), QString()),
                 QFileInfo(kServer).absoluteFilePath());
        QCOMPARE(reg().stringValue(Hive::ClassesRoot, clsidKey + QStringLiteral("\\ProgID"), QString()), kProgId);
        QCOMPARE(reg().stringValue(Hive::ClassesRoot, kProgId, QString()), QStringLiteral("Quorvia test object"));
        QCOMPARE(reg().stringValue(Hive::ClassesRoot, kProgId + QStringLiteral("\\CLSID"), QString()),
                 ComServer::guidText(kClsid));
        // clsidFromProgId and serverPath read these keys back, linking the ProgID to the CLSID and
        // the CLSID to the file.
        QCOMPARE(ObjectBroker::clsidFromProgId(kProgId), std::optional<QUuid>(kClsid));
        QCOMPARE(ObjectBroker::serverPath(kClsid), QFileInfo(kServer).absoluteFilePath());
    }

    void createsRegisteredClass_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("ProgID") << kProgId;
        QTest::newRow("ProgID other case") << kProgId.toUpper();
        QTest::newRow("CLSID text") << ComServer::guidText(kClsid);
        // create accepts a ProgID or braced CLSID text, each in any case.
        QTest::newRow("CLSID text, lower case") << ComServer::guidText(kClsid).toLower();
    }

    void createsRegisteredClass()
    {
        QFETCH(QString, name);
        ComError e;
        std::unique_ptr<QObject> object(ObjectBroker::create(name, &e));
        QVERIFY2(object, qPrintable(e.description));
        QVERIFY(!e.isSet());
        QCOMPARE(QString::fromLatin1(object->metaObject()->className()), QStringLiteral("TestComObject"));
        QCOMPARE(Dispatch::get(object.get(), QStringLiteral("Caption"), &e), QVariant(QStringLiteral("start")));
    }

    void createByIdAndByProgId()
    {
        ComError e;
        std::unique_ptr<QObject> a(ObjectBroker::createByClsid(kClsid, &e));
        std::unique_ptr<QObject> b(ObjectBroker::createByProgId(kProgId, &e));
        QVERIFY(a && b);
        // Each creation builds a new object rather than returning a shared one.
        QVERIFY(a.get() != b.get()); // a new object each time
        QVERIFY(!e.isSet());
    }

    void dispatchIdsAcrossTheLibrary()
    {
        ComError e;
        std::unique_ptr<QObject> object(ObjectBroker::createByClsid(kClsid, &e));
        QVERIFY(object);
        // Ids work on an object whose class lives in the loaded library, and Count set by id reads
        // back by name.
        QVERIFY(Dispatch::putById(object.get(), 0x68030001, 321, &e));
        QCOMPARE(Dispatch::get(object.get(), QStringLiteral("count"), &e).toInt(), 321);
        QCOMPARE(Dispatch::memberOf(object.get(), 0x68030000), QStringLiteral("Caption"));
        QVERIFY(!e.isSet());
    }

    void eventByReferenceFromServerObject()
    {
        ComError e;
        std::unique_ptr<QObject> object(ObjectBroker::create(kProgId, &e));
        QVERIFY(object);
        EventHost host;
        host.answer = 17;
        QVERIFY(QObject::connect(object.get(), SIGNAL(FindEvent(QString, qint16 &)), &host,
                                 SLOT(onFind(QString, qint16 &)), Qt::DirectConnection));
        QVariantList args{QStringLiteral("SELECT * FROM Participant")};
        // Id 11 names a server method that raises the find event and returns the host's answer, so
        // the result is 17.
        QCOMPARE(Dispatch::callById(object.get(), 11, args, &e).toInt(), 17);
        QVERIFY(!e.isSet());
    }

    void liveObjectsKeepTheLibrary()
    {
        QLibrary lib(kServer);
        QVERIFY(lib.load());
        // The export reports 0 while no objects are alive and nonzero while any are; the checks
        // below show it following objects that the broker creates.
        auto canUnload = reinterpret_cast<int (*)()>(lib.resolve("DllCanUnloadNow"));
        QVERIFY(canUnload);
        QCOMPARE(canUnload(), 0);
        std::unique_ptr<QObject> first(ObjectBroker::create(kProgId));
        std::unique_ptr<QObject> second(ObjectBroker::create(kProgId));
        QVERIFY(first && second);
        QVERIFY(canUnload() != 0);
        first.reset();
        QVERIFY(canUnload() != 0);
        second.reset();
        // The count returns to 0 only once the last object is gone.
        QCOMPARE(canUnload(), 0);
    }

    void creationFailsWith429_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("serverFile"); // registered by hand for the CLSID below, empty: none
        const QString otherClsid = QStringLiteral("{0F0F0F0F-1111-2222-3333-444455556666}");
        QTest::newRow("unknown ProgID") << "QuorvAReps.NoSuchObject" << QString();
        QTest::newRow("unknown CLSID") << otherClsid << QString();
        QTest::newRow("not a class id") << "{not-a-guid}" << QString();
        QTest::newRow("empty") << "" << QString();
        // The hand-registered rows point the other CLSID at a missing file, a library with no
        // exports, or a plain text file; each must still fail with 429.
        QTest::newRow("library file gone") << otherClsid << m_dir.path() + QStringLiteral("/gone/libMissing.so");
        QTest::newRow("library without exports") << otherClsid << kNoExports;
        QTest::newRow("not a library") << otherClsid << m_dir.path() + QStringLiteral("/text.so");
    }

    void creationFailsWith429()
    {
        QFETCH(QString, name);
        QFETCH(QString, serverFile);
        const QString key = QStringLiteral("CLSID\\{0F0F0F0F-1111-2222-3333-444455556666}");
        if (!serverFile.isEmpty()) {
            QFile text(m_dir.path() + QStringLiteral("/text.so"));
            QVERIFY(text.open(QIODevice::WriteOnly));
            // The text file is written on every hand-registered row, though only the not-a-library
            // row points at it.
            text.write("this is not a shared library\n");
            text.close();
            QVERIFY(reg().setString(Hive::ClassesRoot, key + QStringLiteral("\\InprocServer32"), QString(), serverFile));
        }
        ComError e;
        QObject *object = ObjectBroker::create(name, &e);
        QVERIFY(!object);
        QCOMPARE(e.number, 429);
        QCOMPARE(e.description, QStringLiteral("ActiveX component can't create object"));
        // The source is the name given to create, whatever form it took.
        QCOMPARE(e.source, name);
        // The hand-made CLSID key is removed so the next row starts without it.
        if (reg().keyExists(Hive::ClassesRoot, key))
            QVERIFY(reg().deleteKey(Hive::ClassesRoot, key));
    }

    void typeLibraryRegistration()
    {
        QVERIFY(ObjectBroker::isTypeLibraryRegistered(kLibid));
        // The version is optional: an empty version or 1.0 matches and 2.0 does not, and the help
        // string comes back for 1.0 or an empty version.
        QVERIFY(ObjectBroker::isTypeLibraryRegistered(kLibid, QStringLiteral("1.0")));
        QVERIFY(!ObjectBroker::isTypeLibraryRegistered(kLibid, QStringLiteral("2.0")));
        QCOMPARE(ObjectBroker::typeLibraryHelpString(kLibid, QStringLiteral("1.0")), QStringLiteral("Quorvia Test Library"));
        QCOMPARE(ObjectBroker::typeLibraryHelpString(kLibid, QString()), QStringLiteral("Quorvia Test Library"));
        // A new random uuid was never registered.
        QVERIFY(!ObjectBroker::isTypeLibraryRegistered(QUuid::createUuid()));
    }

    void unregisterRemovesEverything()
    {
        ComError e;
        QVERIFY2(ObjectBroker::unregisterServer(kServer, &e), qPrintable(e.description));
        QVERIFY(!reg().keyExists(Hive::ClassesRoot, QStringLiteral("CLSID\\") + ComServer::guidText(kClsid)));
        QVERIFY(!reg().keyExists(Hive::ClassesRoot, kProgId));
        QVERIFY(!reg().keyExists(Hive::ClassesRoot, QStringLiteral("TypeLib\\") + ComServer::guidText(kLibid)));
        QVERIFY(!ObjectBroker::isTypeLibraryRegistered(kLibid));
        QVERIFY(!ObjectBroker::clsidFromProgId(kProgId));

        // After unregistering, creation by ProgID or by CLSID fails with 429, with the ProgID as
        // the source.
        QVERIFY(!ObjectBroker::create(kProgId, &e));
        QCOMPARE(e.number, 429);
        QCOMPARE(e.source, kProgId);
        e.clear();
        QVERIFY(!ObjectBroker::createByClsid(kClsid, &e));
        QCOMPARE(e.number, 429);
    }

    void registerServerErrors_data()
    {
        QTest::addColumn<QString>("library");
        QTest::addColumn<int>("error");
        QTest::newRow("missing file") << m_dir.path() + QStringLiteral("/nowhere.so") << 53;
        QTest::newRow("not a library") << m_dir.path() + QStringLiteral("/text.so") << 48;
        // Each bad file yields its own number: 53 for a missing file, 48 for a file that is not a
        // library and 453 for a library without exports; the description must name the path.
        QTest::newRow("no exports") << kNoExports << 453;
    }

    void registerServerErrors()
    {
        QFETCH(QString, library);
        QFETCH(int, error);
        QFile text(m_dir.path() + QStringLiteral("/text.so"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("plain text");
        text.close();
        // The snapshot includes the keys that init registered; failed registration or
        // unregistration must leave that set unchanged.
        const QStringList before = reg().subKeys(Hive::ClassesRoot, QString());
        ComError e;
        QVERIFY(!ObjectBroker::registerServer(library, &e));
        QCOMPARE(e.number, error);
        QVERIFY2(e.description.contains(library), qPrintable(e.description));
        e.clear();
        // unregisterServer reports the same number for the same file.
        QVERIFY(!ObjectBroker::unregisterServer(library, &e));
        QCOMPARE(e.number, error);
        QCOMPARE(reg().subKeys(Hive::ClassesRoot, QString()), before);
    }
};

QTEST_GUILESS_MAIN(TestObjectBroker)
#include "tst_objectbroker.moc"
