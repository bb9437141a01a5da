/*
 * Drives the control as a host would, only through the object broker and dispatch calls.
 * initTestCase registers the library built under QUORVIA_BUILD_DIR. The tests then create the
 * control by ProgID and by class id, set and read properties by dispatch id, and look up the type
 * library. Qt Test runs the slots in declaration order, so unregisteredCannotBeCreated runs last
 * and registers the library again before it ends.
 */
#include "comerror.h"
#include "dispatch.h"
#include "objectbroker.h"

#include <QSignalSpy>
#include <QTest>
#include <QUuid>
#include <QWidget>

// The control as a host gets it: registered from libQuorvReg.so, created by
// ProgID or class id through the broker, bound by dispatch id.
class TestRegCtlServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void createdBy_data();
    void createdBy();
    void propertiesByDispatchId_data();
    void propertiesByDispatchId();
    void typeLibraryRegistered();
    void unregisteredCannotBeCreated();

private:
    // This is the full library path. serverPath must later return exactly this string for the
    // class id.
    QString m_library;
};

// Once the library is registered, ProgId must resolve to this class id, and the class id must
// resolve to m_library.
static const QString ClassId = QStringLiteral("{A84730D3-6DC3-11D4-BFD7-000000000000}");
static const QString ProgId = QStringLiteral("QuorviaRegCtl.AXRegistrationTree");

void TestRegCtlServer::initTestCase()
{
    m_library = qEnvironmentVariable("QUORVIA_BUILD_DIR") + QStringLiteral("/lib/libQuorvReg.so");
    ComError error;
    QVERIFY2(ObjectBroker::registerServer(m_library, &error), qPrintable(error.description));
}

void TestRegCtlServer::createdBy_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("ProgID") << ProgId;
    QTest::newRow("class id") << ClassId;
}

void TestRegCtlServer::createdBy()
{
    QFETCH(QString, name);
    ComError error;
    // The unique_ptr owns the created control and deletes it when the row ends. On failure,
    // error.description gives the reason.
    std::unique_ptr<QObject> control(ObjectBroker::create(name, &error));
    QVERIFY2(control, qPrintable(error.description));
    // The meta object must name AXRegistrationTree, and the object must also cast to QWidget.
    QCOMPARE(QString::fromLatin1(control->metaObject()->className()), QStringLiteral("AXRegistrationTree"));
    QVERIFY(qobject_cast<QWidget *>(control.get()));
    QCOMPARE(ObjectBroker::serverPath(QUuid(ClassId)), m_library);
    QCOMPARE(*ObjectBroker::clsidFromProgId(ProgId), QUuid(ClassId));
}

void TestRegCtlServer::propertiesByDispatchId_data()
{
    QTest::addColumn<int>("dispId");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("value");
    // Each row pairs a dispatch id with the member name it must map to and a value of that
    // property's type.
    QTest::newRow("ConnectionString") << 0x68030005 << QStringLiteral("ConnectionString")
                                      << QVariant(QStringLiteral("Provider=SQLite;Data Source=/tmp/none.db"));
    QTest::newRow("ShowWhat") << 0x68030009 << QStringLiteral("ShowWhat") << QVariant(1);
    QTest::newRow("EventKeyField") << 0x68030015 << QStringLiteral("EventKeyField") << QVariant(QStringLiteral("EvID"));
    QTest::newRow("ParticipantKeyField") << 0x68030016 << QStringLiteral("ParticipantKeyField")
                                         << QVariant(QStringLiteral("PartNo"));
    QTest::newRow("RegistrationType") << 0x68030018 << QStringLiteral("RegistrationType") << QVariant(2);
    QTest::newRow("CurrentCheckField") << 0x6803001E << QStringLiteral("CurrentCheckField")
                                       << QVariant(QStringLiteral("Stamp"));
    QTest::newRow("RegTable") << 0x6803001F << QStringLiteral("RegTable") << QVariant(QStringLiteral("Reg2"));
    QTest::newRow("ForceLogin") << 0x68030027 << QStringLiteral("ForceLogin") << QVariant(true);
}

void TestRegCtlServer::propertiesByDispatchId()
{
    QFETCH(int, dispId);
    QFETCH(QString, name);
    QFETCH(QVariant, value);
    // No error pointer is passed here; a failed creation only shows as a null pointer.
    std::unique_ptr<QObject> control(ObjectBroker::create(ProgId));
    QVERIFY(control);
    QCOMPARE(Dispatch::memberOf(control.get(), dispId), name);
    // The spy counts propertyChanged, which must fire exactly once per put and carry the property
    // name.
    QSignalSpy changed(control.get(), SIGNAL(propertyChanged(QString)));
    ComError error;
    QVERIFY2(Dispatch::putById(control.get(), dispId, value, &error), qPrintable(error.description));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().toString(), name);
    // The value put by id must read back the same both by name and by id.
    QCOMPARE(Dispatch::get(control.get(), name), value);
    QCOMPARE(Dispatch::getById(control.get(), dispId), value);
}

void TestRegCtlServer::typeLibraryRegistered()
{
    // The type library has its own id, apart from the class id, and is looked up with version 1.0.
    const QUuid libid(QStringLiteral("{A84730CF-6DC3-11D4-BFD7-000000000000}"));
    QVERIFY(ObjectBroker::isTypeLibraryRegistered(libid, QStringLiteral("1.0")));
    QCOMPARE(ObjectBroker::typeLibraryHelpString(libid, QStringLiteral("1.0")),
             QStringLiteral("Quorvia Registration Control"));
}

void TestRegCtlServer::unregisteredCannotBeCreated()
{
    ComError error;
    QVERIFY(ObjectBroker::unregisterServer(m_library, &error));
    // With the server unregistered, the ProgID no longer creates anything, and the error number
    // must be 429.
    std::unique_ptr<QObject> control(ObjectBroker::create(ProgId, &error));
    QVERIFY(!control);
    QCOMPARE(error.number, 429);
    // Registered again for whatever runs after.
    QVERIFY(ObjectBroker::registerServer(m_library, &error));
}

QTEST_MAIN(TestRegCtlServer)
#include "tst_regctlserver.moc"
