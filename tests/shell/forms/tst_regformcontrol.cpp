/*
 * Tests the host wrapper of the registration tree control, which is loaded from a shared library
 * registered with the object broker. initTestCase registers the library once, so every later test
 * can build a TAXRegistrationTree, which creates the control and exposes it through
 * ControlInterface. Each test writes on one side, either the host's own properties or the
 * control's dispatch ids, and checks the other side, so both routes to a value must agree. Events
 * are raised on the control through its meta-object and observed as host signals, and find answers
 * go back through a qint16 reference. unregisteredControlClass unregisters the library and
 * registers it again, leaving the broker as it found it.
 */
#include "automation.h"
#include "comerror.h"
#include "dispatch.h"
#include "exceptionhandler.h"
#include "messageservice.h"
#include "objectbroker.h"
#include "qvexception.h"
#include "taxregistrationtree.h"

#include <QMetaEnum>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <stdexcept>

// The program's host of the registration tree control: the control comes
// from its registered library by class id; the host reaches its properties
// and events only through their dispatch ids.
class TestRegFormControl : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void dispatchIdsNameTheControlsProperties();
    void propertiesReachTheControl_data();
    void propertiesReachTheControl();
    void booleansCrossAsMinusOne_data();
    void booleansCrossAsMinusOne();
    void registrationTypeMapping_data();
    void registrationTypeMapping();
    void showWhatMapping_data();
    void showWhatMapping();
    void writtenTypesReachTheControl_data();
    void writtenTypesReachTheControl();
    void eventsArriveAsSignals_data();
    void eventsArriveAsSignals();
    void findAnswerGoesBackToTheControl();
    void handlerFailureGoesToTheApplicationHandler();
    void unregisteredControlClass();

private:
    static QString libraryPath();
};

// Builds the full path of the control's library under the build directory named by the
// QUORVIA_BUILD_DIR environment variable; the same path is used both to register and to unregister
// the server.
QString TestRegFormControl::libraryPath()
{
    return qEnvironmentVariable("QUORVIA_BUILD_DIR") + QStringLiteral("/lib/libQuorvReg.so");
}

void TestRegFormControl::initTestCase()
{
    ComError error;
    // Registration must succeed before any test constructs a TAXRegistrationTree; on failure the
    // broker's error description becomes the failure message.
    QVERIFY2(ObjectBroker::registerServer(libraryPath(), &error), qPrintable(error.description));
}

// Every dispatch id the host uses names the control property of the same name.
void TestRegFormControl::dispatchIdsNameTheControlsProperties()
{
    TAXRegistrationTree tree;
    QVERIFY(tree.ControlInterface());
    // The control is also the default interface, so calls aimed at the default reach the same
    // object.
    QCOMPARE(tree.DefaultInterface(), tree.ControlInterface());
    const QMetaEnum ids = QMetaEnum::fromType<TRegistrationTree::DispId>();
    QCOMPARE(ids.keyCount(), 40);
    QSet<int> seen;
    for (int i = 0; i < ids.keyCount(); ++i) {
        // Each enum key carries a four-character prefix before the property name, so mid(4) turns
        // DispShowWhat into ShowWhat, which must then be both the control's member for that id and
        // a property of the host.
        const QString name = QString::fromLatin1(ids.key(i)).mid(4);
        const int id = ids.value(i);
        QCOMPARE(Dispatch::memberOf(tree.ControlInterface(), id), name);
        QVERIFY2(tree.metaObject()->indexOfProperty(name.toLatin1().constData()) >= 0, qPrintable(name));
        // All ids lie in a window of 40 values starting at 0x68030000; with 40 keys, the set-size
        // check below proves the ids are distinct and fill that window with no gap.
        QVERIFY(id >= 0x68030000 && id < 0x68030000 + 40);
        seen.insert(id);
    }
    QCOMPARE(seen.size(), 40);
}

// A value written through the host is what the control holds, and a value
// the control holds is what the host reads.
void TestRegFormControl::propertiesReachTheControl_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("dispId");
    QTest::addColumn<QVariant>("first");
    QTest::addColumn<QVariant>("second");
    // Each row writes first and then second, and the two values differ, so both writes change what
    // the control holds; for example, TestCurrentDate moves forward by 400 days.
    const QDateTime day(QDate(2001, 3, 15), QTime(0, 0));
    QTest::newRow("ForceLogin") << "ForceLogin" << 0x68030027 << QVariant(true) << QVariant(false);
    // An empty second value, as here and for ConnectionString, checks that clearing a text
    // property also crosses to the control.
    QTest::newRow("EventStatusField") << "EventStatusField" << 0x68030026 << QVariant("State") << QVariant("");
    QTest::newRow("TestCurrentDate") << "TestCurrentDate" << 0x68030022 << QVariant(day) << QVariant(day.addDays(400));
    QTest::newRow("RegTable") << "RegTable" << 0x6803001F << QVariant("Enrolment") << QVariant("Registration");
    QTest::newRow("CurrentCheckField") << "CurrentCheckField" << 0x6803001E << QVariant("Changed") << QVariant("DateLastUpdated");
    QTest::newRow("FindSuperEventSQL") << "FindSuperEventSQL" << 0x68030019 << QVariant("SELECT 1") << QVariant("SELECT 2");
    QTest::newRow("RegistrationType") << "RegistrationType" << 0x68030018 << QVariant(2) << QVariant(7);
    QTest::newRow("ParticipantKeyField") << "ParticipantKeyField" << 0x68030016 << QVariant("PersonID") << QVariant("ParticipantNumber");
    QTest::newRow("EventKeyField") << "EventKeyField" << 0x68030015 << QVariant("ClassID") << QVariant("EventID");
    QTest::newRow("ShowWhat") << "ShowWhat" << 0x68030009 << QVariant(1) << QVariant(0);
    QTest::newRow("ConnectionString") << "ConnectionString" << 0x68030005 << QVariant("Data Source=a.db") << QVariant("");
    QTest::newRow("SuperParticipant") << "SuperParticipant" << 0x68030001 << QVariant("Company") << QVariant("Organisation");
}

void TestRegFormControl::propertiesReachTheControl()
{
    QFETCH(QString, name);
    QFETCH(int, dispId);
    QFETCH(QVariant, first);
    QFETCH(QVariant, second);
    TAXRegistrationTree tree;
    QObject *control = tree.ControlInterface();
    const QByteArray property = name.toLatin1();

    QVERIFY(tree.setProperty(property.constData(), first));
    // Reading by dispatch id and reading the control's own property must agree, which shows that
    // the row's id really names this property.
    QCOMPARE(Dispatch::getById(control, dispId), control->property(property.constData()));
    // Comparing text forms lets dates, numbers, booleans and strings share one check, whatever
    // variant type each side returns.
    QCOMPARE(control->property(property.constData()).toString(), first.toString());

    ComError error;
    // The reverse path writes straight to the control by id, and the host must then read the new
    // value.
    QVERIFY2(Dispatch::putById(control, dispId, second, &error), qPrintable(error.description));
    QCOMPARE(tree.property(property.constData()).toString(), second.toString());
}

// The control's booleans are automation booleans: True is -1 on the way in,
// any non-zero value reads as True.
void TestRegFormControl::booleansCrossAsMinusOne_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<int>("dispId");
    QTest::addColumn<QVariant>("raw");
    QTest::addColumn<bool>("expected");
    // Rows write raw 16-bit values: -1 and 1 both read as true, and 0 reads as false. ForceLoginYN
    // and ForceLogin are two host property names over the same id.
    QTest::newRow("ForceLoginYN -1") << "ForceLoginYN" << 0x68030027 << QVariant::fromValue(qint16(-1)) << true;
    QTest::newRow("ForceLoginYN 0") << "ForceLoginYN" << 0x68030027 << QVariant::fromValue(qint16(0)) << false;
    QTest::newRow("ForceLoginYN 1") << "ForceLoginYN" << 0x68030027 << QVariant::fromValue(qint16(1)) << true;
    QTest::newRow("ForceLogin -1") << "ForceLogin" << 0x68030027 << QVariant::fromValue(qint16(-1)) << true;
}

void TestRegFormControl::booleansCrossAsMinusOne()
{
    QFETCH(QString, property);
    QFETCH(int, dispId);
    QFETCH(QVariant, raw);
    QFETCH(bool, expected);
    TAXRegistrationTree tree;
    ComError error;
    // The raw value goes in as qint16, the width of an automation boolean, bypassing any
    // conversion the host would apply.
    QVERIFY2(Dispatch::putById(tree.ControlInterface(), dispId, raw, &error), qPrintable(error.description));
    QCOMPARE(tree.property(property.toLatin1().constData()).toBool(), expected);

    // Written back through the host, the control reads the same truth.
    QVERIFY(tree.setProperty(property.toLatin1().constData(), !expected));
    // Automation::toBool turns the control's stored value back into a bool, so the check holds
    // whatever non-zero value the host writes for true.
    QCOMPARE(Automation::toBool(Dispatch::getById(tree.ControlInterface(), dispId)), !expected);
}

void TestRegFormControl::registrationTypeMapping_data()
{
    QTest::addColumn<int>("registrationType");
    QTest::addColumn<int>("regType");
    // The control's RegistrationType maps onto the host's RegType: 0 and 1 pick the two
    // participant types, and any other value, including 3 and -1, gives SubEventSuperEvent.
    QTest::newRow("0") << 0 << int(TAXRegistrationTree::ParticipantSubEvent);
    QTest::newRow("1") << 1 << int(TAXRegistrationTree::ParticipantSuperEvent);
    QTest::newRow("2") << 2 << int(TAXRegistrationTree::SubEventSuperEvent);
    QTest::newRow("3") << 3 << int(TAXRegistrationTree::SubEventSuperEvent);
    QTest::newRow("-1") << -1 << int(TAXRegistrationTree::SubEventSuperEvent);
}

void TestRegFormControl::registrationTypeMapping()
{
    QFETCH(int, registrationType);
    QFETCH(int, regType);
    TAXRegistrationTree tree;
    QVERIFY(Dispatch::putById(tree.ControlInterface(), TRegistrationTree::DispRegistrationType, registrationType));
    QCOMPARE(int(tree.RegType()), regType);
}

void TestRegFormControl::showWhatMapping_data()
{
    QTest::addColumn<int>("showWhat");
    QTest::addColumn<int>("regShowWhat");
    // ShowWhat 0 maps to ShowAll; any other value, here 1, 2 or -3, gives ShowCurrent.
    QTest::newRow("0") << 0 << int(TAXRegistrationTree::ShowAll);
    QTest::newRow("1") << 1 << int(TAXRegistrationTree::ShowCurrent);
    QTest::newRow("2") << 2 << int(TAXRegistrationTree::ShowCurrent);
    QTest::newRow("-3") << -3 << int(TAXRegistrationTree::ShowCurrent);
}

void TestRegFormControl::showWhatMapping()
{
    QFETCH(int, showWhat);
    QFETCH(int, regShowWhat);
    TAXRegistrationTree tree;
    QVERIFY(Dispatch::putById(tree.ControlInterface(), TRegistrationTree::DispShowWhat, showWhat));
    QCOMPARE(int(tree.RegShowWhat()), regShowWhat);
}

// The program's enumerations are written by ordinal.
void TestRegFormControl::writtenTypesReachTheControl_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("dispId");
    // Each row sets one host enum property by its ordinal and reads the control's integer back by
    // id; RegType and RegShowWhat use the same ids as RegistrationType and ShowWhat.
    QTest::newRow("ParticipantSubEvent") << "RegType" << 0 << int(TRegistrationTree::DispRegistrationType);
    QTest::newRow("ParticipantSuperEvent") << "RegType" << 1 << int(TRegistrationTree::DispRegistrationType);
    QTest::newRow("SubEventSuperEvent") << "RegType" << 2 << int(TRegistrationTree::DispRegistrationType);
    QTest::newRow("ShowAll") << "RegShowWhat" << 0 << int(TRegistrationTree::DispShowWhat);
    QTest::newRow("ShowCurrent") << "RegShowWhat" << 1 << int(TRegistrationTree::DispShowWhat);
}

void TestRegFormControl::writtenTypesReachTheControl()
{
    QFETCH(QString, property);
    QFETCH(int, value);
    QFETCH(int, dispId);
    TAXRegistrationTree tree;
    // Start from the other value so that the write is seen.
    QVERIFY(Dispatch::putById(tree.ControlInterface(), dispId, 1 - value));
    QVERIFY(tree.setProperty(property.toLatin1().constData(), value));
    // Reading back the exact ordinal shows that the host writes its enum value unchanged, even
    // though reading it maps 3 or -1 to the same type as 2.
    QCOMPARE(Dispatch::getById(tree.ControlInterface(), dispId).toInt(), value);
}

// The control's five events, raised as the control raises them, arrive as the
// host's signals with the host as sender.
void TestRegFormControl::eventsArriveAsSignals_data()
{
    QTest::addColumn<QByteArray>("controlEvent");
    QTest::addColumn<QByteArray>("hostSignal");
    QTest::addColumn<QVariantList>("args");
    // For the find events, the last list entry is the initial answer, -1, which matches the found
    // value the test passes by reference.
    QTest::newRow("1") << QByteArray("Tree1FindEvent") << QByteArray(SIGNAL(OnTree1FindEvent(QObject*,QString,qint16&)))
                       << QVariantList{QStringLiteral("SELECT 1"), QVariant::fromValue(qint16(-1))};
    QTest::newRow("2") << QByteArray("Tree2FindEvent") << QByteArray(SIGNAL(OnTree2FindEvent(QObject*,QString,qint16&)))
                       << QVariantList{QStringLiteral("SELECT 2"), QVariant::fromValue(qint16(-1))};
    QTest::newRow("3") << QByteArray("ExitEvent") << QByteArray(SIGNAL(OnExitEvent(QObject*))) << QVariantList{};
    QTest::newRow("4") << QByteArray("EditTableEvent") << QByteArray(SIGNAL(OnEditTableEvent(QObject*,QString,qint16)))
                       << QVariantList{QStringLiteral("Registration"), QVariant::fromValue(qint16(104))};
    QTest::newRow("5") << QByteArray("CreateRegistrationEvent")
                       << QByteArray(SIGNAL(OnCreateRegistrationEvent(QObject*,qint16,qint16)))
                       << QVariantList{QVariant::fromValue(qint16(5)), QVariant::fromValue(qint16(10))};
}

// Raises an event of the control through its meta-object, as its own code does.
static void raise(QObject *control, const QByteArray &event, const QVariantList &args, qint16 *found = nullptr)
{
    // The event name picks the argument list: ExitEvent takes none, any name ending in FindEvent
    // takes a string plus a reference to *found (which must then be non-null), EditTableEvent
    // takes a string and a number, and every other name takes two numbers from args.
    // DirectConnection runs the handlers before invokeMethod returns, so *found holds their answer
    // afterwards.
    bool ok = false;
    if (event == "ExitEvent") {
        ok = QMetaObject::invokeMethod(control, event.constData(), Qt::DirectConnection);
    } else if (event.endsWith("FindEvent")) {
        ok = QMetaObject::invokeMethod(control, event.constData(), Qt::DirectConnection,
                                       Q_ARG(QString, args.at(0).toString()), Q_ARG(qint16 &, *found));
    } else if (event == "EditTableEvent") {
        ok = QMetaObject::invokeMethod(control, event.constData(), Qt::DirectConnection,
                                       Q_ARG(QString, args.at(0).toString()), Q_ARG(qint16, args.at(1).value<qint16>()));
    } else {
        ok = QMetaObject::invokeMethod(control, event.constData(), Qt::DirectConnection,
                                       Q_ARG(qint16, args.at(0).value<qint16>()), Q_ARG(qint16, args.at(1).value<qint16>()));
    }
    // invokeMethod returns false when no method matches the name and argument types; the throw
    // turns that into a test error instead of a silent pass.
    if (!ok)
        throw std::runtime_error("event not raised");
}

void TestRegFormControl::eventsArriveAsSignals()
{
    QFETCH(QByteArray, controlEvent);
    QFETCH(QByteArray, hostSignal);
    QFETCH(QVariantList, args);
    TAXRegistrationTree tree;
    QSignalSpy spy(&tree, hostSignal.constData());
    // isValid fails when the host has no signal with exactly this signature, so a renamed or
    // retyped signal is caught here.
    QVERIFY(spy.isValid());
    // No slot is connected, so only the spy sees the signal, and found must still be -1 at the
    // end.
    qint16 found = -1;
    raise(tree.ControlInterface(), controlEvent, args, &found);
    QCOMPARE(spy.size(), 1);
    // The first argument of each host signal must be the host itself, not the control that raised
    // the event.
    QCOMPARE(spy.at(0).at(0).value<QObject *>(), &tree);
    // After the sender, the signal carries as many values as the row lists; for example,
    // EditTableEvent gives "Registration" and 104.
    QCOMPARE(spy.at(0).mid(1).size(), args.size());
    // The spy cannot hold a by-reference argument; findAnswerGoesBackToTheControl covers it.
    const bool byReference = hostSignal.contains("qint16&");
    // For a find event the last, by-reference value is skipped, so only the SQL text is compared.
    for (int i = 0; i < args.size() - (byReference ? 1 : 0); ++i)
        QCOMPARE(spy.at(0).at(i + 1).toString(), args.at(i).toString());
    QCOMPARE(found, qint16(-1));
}

void TestRegFormControl::findAnswerGoesBackToTheControl()
{
    TAXRegistrationTree tree;
    connect(&tree, &TRegistrationTree::OnTree1FindEvent, this,
            [](QObject *, const QString &, qint16 &foundRecord) { foundRecord = 6; });
    connect(&tree, &TRegistrationTree::OnTree2FindEvent, this,
            [](QObject *, const QString &, qint16 &foundRecord) { foundRecord = 250; });
    qint16 left = -1;
    qint16 right = -1;
    // left and right go to raise by pointer and reach the control's qint16& argument, so the
    // handler's write must land in the caller's variable.
    raise(tree.ControlInterface(), "Tree1FindEvent", {QStringLiteral("SELECT 1")}, &left);
    raise(tree.ControlInterface(), "Tree2FindEvent", {QStringLiteral("SELECT 2")}, &right);
    QCOMPARE(left, qint16(6));
    QCOMPARE(right, qint16(250));
}

// A handler that fails does not reach into the control: the application-wide
// handler shows the failure and the control goes on with its own value.
void TestRegFormControl::handlerFailureGoesToTheApplicationHandler()
{
    // The handler and recorder exist before the event is raised, so the application-wide handler
    // and the message record both see the failure.
    ExceptionHandler handler;
    MessageRecorder recorder;
    TAXRegistrationTree tree;
    connect(&tree, &TRegistrationTree::OnTree1FindEvent, this, [](QObject *, const QString &, qint16 &foundRecord) {
        foundRecord = 3;
        // The throw happens inside the slot, during a direct emit from the control.
        throw QvException(QStringLiteral("EOleException"), QStringLiteral("The row cannot be written."));
    });
    QSignalSpy handled(&handler, &ExceptionHandler::exceptionHandled);
    qint16 found = -1;
    raise(tree.ControlInterface(), "Tree1FindEvent", {QStringLiteral("SELECT 1")}, &found);
    // The failure is handled once, identified by its class name, and its message is the only text
    // shown.
    QCOMPARE(handled.size(), 1);
    QCOMPARE(handled.at(0).at(0).toString(), QStringLiteral("EOleException"));
    QCOMPARE(recorder.texts(), QStringList{QStringLiteral("The row cannot be written.")});
    // What the handler had written before it failed still goes back.
    QCOMPARE(found, qint16(3));
}

// Without the control's registration the host cannot be made: the failure is
// an exception that the application-wide handler shows with its message.
void TestRegFormControl::unregisteredControlClass()
{
    ComError error;
    // Unregistering is what makes constructing the host fail; it is undone further down, so later
    // tests still find the library.
    QVERIFY2(ObjectBroker::unregisterServer(libraryPath(), &error), qPrintable(error.description));
    ExceptionHandler handler;
    MessageRecorder recorder;
    QSignalSpy handled(&handler, &ExceptionHandler::exceptionHandled);
    bool thrown = false;
    try {
        TAXRegistrationTree tree;
    } catch (const QvException &e) {
        thrown = true;
        // Constructing the host alone must throw, and the failure's class name must be
        // EOleSysError.
        QCOMPARE(e.className(), QStringLiteral("EOleSysError"));
        // handleCurrent hands the exception being caught to the application-wide handler, which
        // counts it and shows its message.
        ExceptionHandler::handleCurrent(this);
    }
    // Registering again before QVERIFY(thrown) means a failed check, which returns early, still
    // leaves the library registered.
    QVERIFY(ObjectBroker::registerServer(libraryPath()));
    QVERIFY(thrown);
    QCOMPARE(handled.size(), 1);
    // The shown text is the broker's standard description for error code 429.
    QCOMPARE(recorder.texts(), QStringList{ComError::standardDescription(429)});
    // Registered again, the host works.
    TAXRegistrationTree tree;
    QVERIFY(tree.ControlInterface());
}

// QTEST_MAIN runs initTestCase first and then the other slots in declared order.
QTEST_MAIN(TestRegFormControl)
#include "tst_regformcontrol.moc"
