/*
 * Checks the control's property surface through Qt's meta-object system and its reaction to
 * property writes. defaults and typeLibraryOrder read each declared property, its "DispId:" class
 * info and its first value, while defaultTestCurrentDate checks the static rule behind
 * TestCurrentDate's first value. writes connects a control to the database that RegCtlFixture
 * creates once in initTestCase and sets one property per row. It reads the effect from the
 * propertyChanged signal, the trees' top-level childCountRequest signals, the two labels and the
 * selected nodes. The last tests cover values outside the usual range and find events answered
 * through a reference argument.
 */
#include "axregistrationtree.h"
#include "messageservice.h"
#include "regctlfixture.h"
#include "treeview.h"

#include <QLabel>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QTest>

// The control's properties: first values, dispatch ids and what a write does.
class TestRegCtlProperties : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void defaults_data();
    void defaults();
    void typeLibraryOrder();
    void defaultTestCurrentDate_data();
    void defaultTestCurrentDate();
    void initPropertiesNotifiesConnected();
    void writes_data();
    void writes();
    void showWhatStoresAnyValue();
    void findEventsAnswerByReference_data();
    void findEventsAnswerByReference();

private:
    // Shared by every test here and created once in initTestCase; only writes connects to its
    // database.
    RegCtlFixture m_fixture;
};

void TestRegCtlProperties::initTestCase()
{
    QString error;
    // If the fixture cannot be created, initTestCase fails and QtTest runs none of the other
    // tests, so none runs against a missing database.
    QVERIFY2(m_fixture.create(&error), qPrintable(error));
}

void TestRegCtlProperties::defaults_data()
{
    // Rows run from the highest dispatch id down, the declaration order that typeLibraryOrder
    // checks. Each expected value carries its type: QVariant(0) is an int and QVariant(false) a
    // bool, so a property declared with another type fails the type comparison in defaults.
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("dispId");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("ForceLogin") << QByteArray("ForceLogin") << int(0x68030027) << QVariant(false);
    QTest::newRow("EventStatusField") << QByteArray("EventStatusField") << int(0x68030026) << QVariant(QStringLiteral("Status"));
    QTest::newRow("ParticipantFirstNameField") << QByteArray("ParticipantFirstNameField") << int(0x68030025) << QVariant(QStringLiteral("GivenName"));
    QTest::newRow("ParticipantSurnameField") << QByteArray("ParticipantSurnameField") << int(0x68030024) << QVariant(QStringLiteral("FamilyName"));
    QTest::newRow("EventTitleField") << QByteArray("EventTitleField") << int(0x68030023) << QVariant(QStringLiteral("Title"));
    // Depends on today: 1 January, midnight, of three years before the current year;
    // defaultTestCurrentDate checks the same rule on fixed dates.
    QTest::newRow("TestCurrentDate") << QByteArray("TestCurrentDate") << int(0x68030022) << QVariant(QDateTime(QDate(QDate::currentDate().year() - 3, 1, 1), QTime(0, 0)));
    QTest::newRow("FinishedCode") << QByteArray("FinishedCode") << int(0x68030021) << QVariant(QStringLiteral("F"));
    QTest::newRow("CancelledCode") << QByteArray("CancelledCode") << int(0x68030020) << QVariant(QStringLiteral("C"));
    QTest::newRow("RegTable") << QByteArray("RegTable") << int(0x6803001F) << QVariant(QStringLiteral("Registration"));
    QTest::newRow("CurrentCheckField") << QByteArray("CurrentCheckField") << int(0x6803001E) << QVariant(QStringLiteral("DateLastUpdated"));
    QTest::newRow("DelEventRegSQL") << QByteArray("DelEventRegSQL") << int(0x6803001D) << QVariant(QStringLiteral("SELECT * FROM EventRegistration WHERE EventRegID ="));
    QTest::newRow("AssignSubEventSuperEventSQL") << QByteArray("AssignSubEventSuperEventSQL") << int(0x6803001C) << QVariant(QStringLiteral("SELECT * FROM EventRegistration"));
    QTest::newRow("FindParticipantSQL") << QByteArray("FindParticipantSQL") << int(0x6803001B) << QVariant(QStringLiteral("SELECT [ParticipantNumber],[FamilyName],[GivenName],[JobTitle],[SuperParticipantName],[SuperParticipantType] FROM [Participant] ORDER BY [ParticipantNumber]"));
    QTest::newRow("FindSubEventSQL") << QByteArray("FindSubEventSQL") << int(0x6803001A) << QVariant(QStringLiteral("SELECT [EventID],[Title],[Event_Number],[MainPresenter],[MainVenue],[VenueContactName], [StartDate] FROM [Event] WHERE [SubEventYN] = True Order by [EventID]"));
    QTest::newRow("FindSuperEventSQL") << QByteArray("FindSuperEventSQL") << int(0x68030019) << QVariant(QStringLiteral("SELECT [EventID],[Title],[Event_Number],[MainPresenter],[MainVenue],[VenueContactName], [StartDate] FROM [Event] WHERE [SubEventYN] = False Order by [EventID]"));
    QTest::newRow("RegistrationType") << QByteArray("RegistrationType") << int(0x68030018) << QVariant(0);
    QTest::newRow("EventStatusCheckSQL") << QByteArray("EventStatusCheckSQL") << int(0x68030017) << QVariant(QStringLiteral("SELECT DISTINCT EventID, Status FROM Event WHERE EventID ="));
    QTest::newRow("ParticipantKeyField") << QByteArray("ParticipantKeyField") << int(0x68030016) << QVariant(QStringLiteral("ParticipantNumber"));
    QTest::newRow("EventKeyField") << QByteArray("EventKeyField") << int(0x68030015) << QVariant(QStringLiteral("EventID"));
    QTest::newRow("EventRegSubEventKeyField") << QByteArray("EventRegSubEventKeyField") << int(0x68030014) << QVariant(QStringLiteral("SubEventID"));
    QTest::newRow("EventRegSuperEventKeyField") << QByteArray("EventRegSuperEventKeyField") << int(0x68030013) << QVariant(QStringLiteral("SuperEventID"));
    QTest::newRow("RegCheckSubEventSQL") << QByteArray("RegCheckSubEventSQL") << int(0x68030012) << QVariant(QStringLiteral("SELECT Registration.ParticipantNumber, Registration.EventID FROM Registration, Event WHERE Registration.EventID = Event.EventID AND Event.SubEventYN = True"));
    QTest::newRow("RegCheckSuperEventSQL") << QByteArray("RegCheckSuperEventSQL") << int(0x68030011) << QVariant(QStringLiteral("SELECT Registration.ParticipantNumber, Registration.EventID FROM Registration, Event WHERE Registration.EventID = Event.EventID AND Event.SubEventYN = False"));
    QTest::newRow("EventRegCheckSQL") << QByteArray("EventRegCheckSQL") << int(0x68030010) << QVariant(QStringLiteral("SELECT * FROM EventRegistration"));
    QTest::newRow("ParticipantTreeSubEventAddNodeSQL") << QByteArray("ParticipantTreeSubEventAddNodeSQL") << int(0x6803000F) << QVariant(QStringLiteral("SELECT DISTINCTROW Registration.RegistrationID, Registration.ParticipantNumber, Registration.EventID, Event.Title, Event.StartDate, Participant.FamilyName, Participant.GivenName, Event.DateLastUpdated FROM Participant INNER JOIN (Event INNER JOIN Registration ON Event.EventID = Registration.EventID) ON Participant.ParticipantNumber = Registration.ParticipantNumber WHERE Event.SubEventYN = True AND Registration.ParticipantNumber ="));
    QTest::newRow("EventTreeSubEventAddNodeSQL") << QByteArray("EventTreeSubEventAddNodeSQL") << int(0x6803000E) << QVariant(QStringLiteral("SELECT DISTINCTROW Registration.RegistrationID, Registration.ParticipantNumber, Registration.EventID, Event.Title, Event.StartDate, Participant.FamilyName, Participant.GivenName, Participant.DateLastUpdated FROM Participant INNER JOIN (Event INNER JOIN Registration ON Event.EventID = Registration.EventID) ON Participant.ParticipantNumber = Registration.ParticipantNumber WHERE Event.SubEventYN = True AND Registration.EventID ="));
    QTest::newRow("ParticipantTreeSuperEventAddNodeSQL") << QByteArray("ParticipantTreeSuperEventAddNodeSQL") << int(0x6803000D) << QVariant(QStringLiteral("SELECT DISTINCTROW Registration.RegistrationID, Registration.ParticipantNumber, Registration.EventID, Event.Title, Event.StartDate, Participant.FamilyName, Participant.GivenName, Event.DateLastUpdated FROM Participant INNER JOIN (Event INNER JOIN Registration ON Event.EventID = Registration.EventID) ON Participant.ParticipantNumber = Registration.ParticipantNumber WHERE Event.SubEventYN = False AND Registration.ParticipantNumber ="));
    QTest::newRow("EventTreeSuperEventAddNodeSQL") << QByteArray("EventTreeSuperEventAddNodeSQL") << int(0x6803000C) << QVariant(QStringLiteral("SELECT DISTINCTROW Registration.RegistrationID, Registration.ParticipantNumber, Registration.EventID, Event.Title, Event.StartDate, Participant.FamilyName, Participant.GivenName, Participant.DateLastUpdated FROM Participant INNER JOIN (Event INNER JOIN Registration ON Event.EventID = Registration.EventID) ON Participant.ParticipantNumber = Registration.ParticipantNumber WHERE Event.SubEventYN = False AND Registration.EventID ="));
    QTest::newRow("SubSuperEventSuperAddNodeSQL") << QByteArray("SubSuperEventSuperAddNodeSQL") << int(0x6803000B) << QVariant(QStringLiteral("SELECT DISTINCTROW EventRegistration.EventRegID, EventRegistration.SubEventID, EventRegistration.SuperEventID, Event.Title, Event.DateLastUpdated FROM (Event INNER JOIN EventRegistration ON Event.EventID = EventRegistration.SuperEventID) WHERE  Event.SubEventYN = False And EventRegistration.SubEventID ="));
    QTest::newRow("SubSuperEventSubAddNodeSQL") << QByteArray("SubSuperEventSubAddNodeSQL") << int(0x6803000A) << QVariant(QStringLiteral("SELECT DISTINCTROW EventRegistration.EventRegID, EventRegistration.SubEventID, EventRegistration.SuperEventID, Event.Title, Event.DateLastUpdated FROM (Event INNER JOIN EventRegistration ON Event.EventID = EventRegistration.SubEventID) WHERE  Event.SubEventYN = True And EventRegistration.SuperEventID ="));
    QTest::newRow("ShowWhat") << QByteArray("ShowWhat") << int(0x68030009) << QVariant(0);
    QTest::newRow("MainParticipantTreeSQL") << QByteArray("MainParticipantTreeSQL") << int(0x68030008) << QVariant(QStringLiteral("Select ParticipantNumber, DateLastUpdated, FamilyName, GivenName From Participant Order by ParticipantNumber"));
    QTest::newRow("MainSubEventTreeSQL") << QByteArray("MainSubEventTreeSQL") << int(0x68030007) << QVariant(QStringLiteral("Select EventID, DateLastUpdated, Title, SubEventYN From Event WHERE SubEventYN = True Order by EventID"));
    QTest::newRow("MainSuperEventTreeSQL") << QByteArray("MainSuperEventTreeSQL") << int(0x68030006) << QVariant(QStringLiteral("Select EventID, DateLastUpdated, Title, SubEventYN From Event WHERE SubEventYN = False Order by EventID"));
    // Built from XDG_DATA_HOME as set when the test runs, so the row passes only if the control's
    // first connection text uses that same value.
    QTest::newRow("ConnectionString") << QByteArray("ConnectionString") << int(0x68030005) << QVariant(QStringLiteral("Provider=SQLite;Data Source=") + qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Quorvia/TrainingDatabase.db"));
    QTest::newRow("SubEvent") << QByteArray("SubEvent") << int(0x68030004) << QVariant(QStringLiteral("Class"));
    QTest::newRow("SuperEvent") << QByteArray("SuperEvent") << int(0x68030003) << QVariant(QStringLiteral("Course"));
    QTest::newRow("SubParticipant") << QByteArray("SubParticipant") << int(0x68030002) << QVariant(QStringLiteral("Trainee"));
    QTest::newRow("SuperParticipant") << QByteArray("SuperParticipant") << int(0x68030001) << QVariant(QStringLiteral("Organisation"));
    // Declared last, with the lowest id.
    QTest::newRow("Connected") << QByteArray("Connected") << int(0x68030000) << QVariant(false);
}

void TestRegCtlProperties::defaults()
{
    QFETCH(QByteArray, name);
    QFETCH(int, dispId);
    QFETCH(QVariant, expected);

    AXRegistrationTree control;
    const QMetaObject *meta = control.metaObject();
    const int index = meta->indexOfProperty(name.constData());
    QVERIFY(index >= 0);
    // The property must be declared and writable, since containers set every one of them.
    QVERIFY(meta->property(index).isWritable());
    // Dispatch ids are class infos keyed "DispId:" plus the property name.
    const int info = meta->indexOfClassInfo(QByteArray("DispId:" + name).constData());
    QVERIFY(info >= 0);
    // toInt() parses base 10 here, so the class info must hold the decimal form: ForceLogin's
    // 0x68030027 must read 1745027111, and a "0x" text would parse as 0 and fail.
    QCOMPARE(QByteArray(meta->classInfo(info).value()).toInt(), dispId);

    const QVariant value = control.property(name.constData());
    // The type is compared on its own because QVariant equality can match numbers of different
    // types, such as an int 0 and a short 0.
    QCOMPARE(value.metaType(), expected.metaType());
    QCOMPARE(value, expected);
}

void TestRegCtlProperties::typeLibraryOrder()
{
    // Properties are declared in type-library order: dispatch ids run down
    // by one from 0x68030027.
    AXRegistrationTree control;
    const QMetaObject *meta = control.metaObject();
    const int first = meta->propertyOffset();
    // Forty declared properties, Connected included.
    QCOMPARE(meta->propertyCount() - first, 40);
    for (int i = first; i < meta->propertyCount(); ++i) {
        const QByteArray key = QByteArray("DispId:") + meta->property(i).name();
        const int info = meta->indexOfClassInfo(key.constData());
        QVERIFY2(info >= 0, key.constData());
        // The position from the first declared property is subtracted from the top id: position 0
        // (ForceLogin) gets 0x68030027 and position 39 (Connected) 0x68030000, matching
        // defaults_data.
        QCOMPARE(QByteArray(meta->classInfo(info).value()).toInt(), 0x68030027 - (i - first));
    }
}

void TestRegCtlProperties::defaultTestCurrentDate_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDateTime>("expected");
    // Month and day never matter: 15 March 2001 gives 1 January 1998, and 31 December 2003 gives 1
    // January 2000. The last row starts from a leap day whose year minus three, 2025, has no 29
    // February, and still yields 1 January.
    QTest::newRow("15 March 2001") << QDate(2001, 3, 15) << QDateTime(QDate(1998, 1, 1), QTime(0, 0));
    QTest::newRow("1 January") << QDate(2024, 1, 1) << QDateTime(QDate(2021, 1, 1), QTime(0, 0));
    QTest::newRow("31 December") << QDate(2003, 12, 31) << QDateTime(QDate(2000, 1, 1), QTime(0, 0));
    QTest::newRow("29 February") << QDate(2028, 2, 29) << QDateTime(QDate(2025, 1, 1), QTime(0, 0));
}

void TestRegCtlProperties::defaultTestCurrentDate()
{
    QFETCH(QDate, today);
    // The static overload takes the date, so these rows do not depend on the day the test runs;
    // QTEST compares with the "expected" column.
    QTEST(AXRegistrationTree::defaultTestCurrentDate(today), "expected");
}

void TestRegCtlProperties::initPropertiesNotifiesConnected()
{
    MessageRecorder recorder;
    AXRegistrationTree control;
    // Moved off its first value so the reset by InitProperties can be seen.
    control.setSubEvent(QStringLiteral("Lesson"));
    QSignalSpy changes(&control, &AXRegistrationTree::propertyChanged);
    control.UserControl_InitProperties();
    // Exactly one notification, for Connected, although SubEvent changes too: the other properties
    // are reset without notifying the container.
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.first().first().toString(), QStringLiteral("Connected"));
    QCOMPARE(control.subEvent(), QStringLiteral("Class"));
    // With RegistrationType at 0, label2 shows the SubEvent noun, so the caption follows the
    // reset.
    QCOMPARE(control.label2()->text(), QStringLiteral("Class"));
    QVERIFY(!control.connected());
    // Disconnected after initialising: both trees report onDemand() 0 and the left tree holds no
    // nodes.
    QCOMPARE(control.treeView1()->onDemand(), 0);
    QCOMPARE(control.treeView2()->onDemand(), 0);
    QCOMPARE(control.treeView1()->nodeCount(), 0);
    QVERIFY(recorder.messages().isEmpty());
}

void TestRegCtlProperties::writes_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("showWhat"); // the view before the write
    QTest::addColumn<QString>("effect"); // R reload, L captions, LR both, V view, - nothing

    // One fixed date shared by the two TestCurrentDate rows.
    const QDateTime date(QDate(2020, 1, 1), QTime(0, 0));
    // Field names and tree SQL reload both trees (R), even when the value is unchanged, as the
    // "same value" rows show.
    QTest::newRow("EventStatusField, same value") << QByteArray("EventStatusField") << QVariant(QStringLiteral("Status")) << 0 << "R";
    QTest::newRow("ParticipantFirstNameField") << QByteArray("ParticipantFirstNameField") << QVariant(QStringLiteral("GivenName")) << 0 << "R";
    QTest::newRow("ParticipantSurnameField") << QByteArray("ParticipantSurnameField") << QVariant(QStringLiteral("FamilyName")) << 0 << "R";
    QTest::newRow("EventTitleField") << QByteArray("EventTitleField") << QVariant(QStringLiteral("Title")) << 0 << "R";
    QTest::newRow("RegTable") << QByteArray("RegTable") << QVariant(QStringLiteral("Registration")) << 0 << "R";
    QTest::newRow("EventKeyField") << QByteArray("EventKeyField") << QVariant(QStringLiteral("EventID")) << 0 << "R";
    QTest::newRow("SubSuperEventSubAddNodeSQL") << QByteArray("SubSuperEventSubAddNodeSQL") << QVariant(QStringLiteral("SELECT 1 =")) << 0 << "R";
    QTest::newRow("MainSuperEventTreeSQL") << QByteArray("MainSuperEventTreeSQL") << QVariant(QStringLiteral("Select EventID From Event")) << 0 << "R";
    // TestCurrentDate and CurrentCheckField act only in view 1, where they reset the view; in view
    // 0 or view 5 they change nothing visible.
    QTest::newRow("TestCurrentDate in All") << QByteArray("TestCurrentDate") << QVariant(date) << 0 << "-";
    QTest::newRow("TestCurrentDate in Current") << QByteArray("TestCurrentDate") << QVariant(date) << 1 << "V";
    QTest::newRow("CurrentCheckField in All") << QByteArray("CurrentCheckField") << QVariant(QStringLiteral("DateLastUpdated")) << 0 << "-";
    QTest::newRow("CurrentCheckField in Current") << QByteArray("CurrentCheckField") << QVariant(QStringLiteral("DateLastUpdated")) << 1 << "V";
    QTest::newRow("CurrentCheckField with view 5") << QByteArray("CurrentCheckField") << QVariant(QStringLiteral("DateLastUpdated")) << 5 << "-";
    // Status codes, delete SQL, find SQL and the status check change nothing visible.
    QTest::newRow("FinishedCode") << QByteArray("FinishedCode") << QVariant(QStringLiteral("X")) << 0 << "-";
    QTest::newRow("CancelledCode") << QByteArray("CancelledCode") << QVariant(QStringLiteral("C")) << 0 << "-";
    QTest::newRow("DelEventRegSQL") << QByteArray("DelEventRegSQL") << QVariant(QStringLiteral("x")) << 0 << "-";
    QTest::newRow("FindParticipantSQL") << QByteArray("FindParticipantSQL") << QVariant(QString()) << 0 << "-";
    QTest::newRow("EventStatusCheckSQL") << QByteArray("EventStatusCheckSQL") << QVariant(QStringLiteral("y")) << 0 << "-";
    // A new connection text while connected neither reloads nor disconnects; writes checks
    // connected() afterwards.
    QTest::newRow("ConnectionString while connected") << QByteArray("ConnectionString") << QVariant(QStringLiteral("Provider=SQLite;Data Source=/nowhere.db")) << 0 << "-";
    QTest::newRow("ForceLogin") << QByteArray("ForceLogin") << QVariant(true) << 0 << "-";
    // Nouns refresh only the captions; RegistrationType refreshes captions and reloads, even at
    // its current value.
    QTest::newRow("SubEvent") << QByteArray("SubEvent") << QVariant(QStringLiteral("Lesson")) << 0 << "L";
    QTest::newRow("SuperEvent") << QByteArray("SuperEvent") << QVariant(QStringLiteral("Programme")) << 0 << "L";
    QTest::newRow("SubParticipant, same value") << QByteArray("SubParticipant") << QVariant(QStringLiteral("Trainee")) << 0 << "L";
    QTest::newRow("SuperParticipant") << QByteArray("SuperParticipant") << QVariant(QStringLiteral("Firm")) << 0 << "L";
    QTest::newRow("RegistrationType, same value") << QByteArray("RegistrationType") << QVariant(0) << 0 << "LR";
    QTest::newRow("RegistrationType 1") << QByteArray("RegistrationType") << QVariant(1) << 0 << "LR";
    // Any ShowWhat write resets the view, whether the value is 1, the unchanged 0 or 5.
    QTest::newRow("ShowWhat Current") << QByteArray("ShowWhat") << QVariant(1) << 0 << "V";
    QTest::newRow("ShowWhat All, same value") << QByteArray("ShowWhat") << QVariant(0) << 0 << "V";
    QTest::newRow("ShowWhat 5") << QByteArray("ShowWhat") << QVariant(5) << 0 << "V";
}

void TestRegCtlProperties::writes()
{
    QFETCH(QByteArray, name);
    QFETCH(QVariant, value);
    QFETCH(int, showWhat);
    QFETCH(QString, effect);

    MessageRecorder recorder;
    AXRegistrationTree control;
    // A fixed cut for the Current view rather than the one a new control takes
    // from today: the fixture's recent rows (2024) stay current on any day.
    control.setTestCurrentDate(QDateTime(QDate(2023, 1, 1), QTime(0, 0)));
    // Connection, view and selection are set up before the spies exist, so none of their reloads
    // is counted.
    control.setConnectionString(m_fixture.connectionString());
    control.setConnected(true);
    QVERIFY(control.connected());
    control.setShowWhat(showWhat);
    TreeView *left = control.treeView1();
    TreeView *right = control.treeView2();
    // Both trees must hold nodes, or a missing reload and a missing selection change could not be
    // told apart.
    QVERIFY(left->nodeCount() > 0);
    QVERIFY(right->nodeCount() > 0);
    // Items are numbered from 1, so this selects the last node; a view reset moves the selection
    // to item 1, while a write without reload leaves it here.
    left->setSelectedItem(left->item(left->nodeCount()));
    // Placeholder texts make a caption refresh visible as a change.
    control.label1()->setText(QStringLiteral("x"));
    control.label2()->setText(QStringLiteral("x"));

    // Counts requests made with a null node, which ask for a tree's top level; child-node requests
    // are ignored, and a reload is expected to make one top-level request per tree.
    const auto topLevel = [](const QSignalSpy &spy) {
        int n = 0;
        for (const QList<QVariant> &args : spy)
            n += args.at(0).value<TreeNode *>() == nullptr ? 1 : 0;
        return n;
    };
    QSignalSpy changes(&control, &AXRegistrationTree::propertyChanged);
    QSignalSpy leftCounts(left, &TreeView::childCountRequest);
    QSignalSpy rightCounts(right, &TreeView::childCountRequest);

    // setProperty returns true only for a declared property, so a misspelt row name fails here.
    QVERIFY(control.setProperty(name.constData(), value));

    // Stored as given, and the container hears of it once, by name.
    QCOMPARE(control.property(name.constData()), value);
    // Exactly one notification per write, even when the value does not change.
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.first().first().toString(), QString::fromLatin1(name));

    // The counts are unused: each tree is queried so that a reload that fetches its top level on
    // access has done so before the spies are read.
    left->nodeCount();
    right->nodeCount();
    // "V" reloads too although it holds no 'R', and "LR" contains 'R'. Exactly one top-level
    // request per tree is allowed, so a write that reloads a tree twice also fails.
    const bool reload = effect.contains(QLatin1Char('R')) || effect == QLatin1String("V");
    QCOMPARE(topLevel(leftCounts), reload ? 1 : 0);
    QCOMPARE(topLevel(rightCounts), reload ? 1 : 0);

    const bool captions = effect.contains(QLatin1Char('L'));
    // Expected captions come from TreeCaption for each tree, so the labels must show what the
    // control itself would show, not fixed text.
    QCOMPARE(control.label1()->text(), captions ? control.TreeCaption(QStringLiteral("tree1")) : QStringLiteral("x"));
    QCOMPARE(control.label2()->text(), captions ? control.TreeCaption(QStringLiteral("tree2")) : QStringLiteral("x"));
    // An empty caption would match an empty TreeCaption, so label2 must also be non-empty.
    if (captions)
        QVERIFY(!control.label2()->text().isEmpty());

    if (effect == QLatin1String("V")) {
        // Both trees reloaded under the view, their first nodes selected.
        QVERIFY(left->nodeCount() > 0);
        // A view reset selects the first node of each tree.
        QCOMPARE(left->selectedItem(), left->item(1));
        QCOMPARE(right->selectedItem(), right->item(1));
    } else if (!reload) {
        QCOMPARE(left->selectedItem(), left->item(left->nodeCount()));
    }
    // No write, ConnectionString included, may close the connection or raise a message.
    QVERIFY(control.connected());
    QVERIFY(recorder.messages().isEmpty());
}

void TestRegCtlProperties::showWhatStoresAnyValue()
{
    AXRegistrationTree control;
    // No range check: 7 and -1 are kept as given, and ending at 0 leaves the first view.
    for (const int value : {7, -1, 1, 0}) {
        control.setShowWhat(value);
        QCOMPARE(control.showWhat(), value);
    }
    // RegistrationType 42 is kept as well; on this unconnected control both labels end up empty
    // rather than showing nouns.
    control.setRegistrationType(42);
    QCOMPARE(control.registrationType(), 42);
    QCOMPARE(control.label1()->text(), QString());
    QCOMPARE(control.label2()->text(), QString());
}

void TestRegCtlProperties::findEventsAnswerByReference_data()
{
    QTest::addColumn<int>("tree");
    QTest::addColumn<bool>("handled");
    QTest::addColumn<int>("expected");
    // An answering handler sets found to 17 on either tree; when it does not answer, the caller's
    // -1 is left as it was.
    QTest::newRow("left, answered") << 1 << true << 17;
    QTest::newRow("right, answered") << 2 << true << 17;
    QTest::newRow("left, untouched") << 1 << false << -1;
}

void TestRegCtlProperties::findEventsAnswerByReference()
{
    QFETCH(int, tree);
    QFETCH(bool, handled);
    AXRegistrationTree control;
    QString seen;
    // The handler gets the caller's qint16 by reference; since the emit happens in this thread,
    // Qt's default connection calls it directly, so its write reaches the caller's variable.
    const auto answer = [&](const QString &searchSQL, qint16 &foundRecord) {
        seen = searchSQL;
        if (handled)
            foundRecord = 17;
    };
    // Both signals must share one signature for the conditional to yield a single member-function
    // pointer type.
    connect(&control, tree == 1 ? &AXRegistrationTree::Tree1FindEvent : &AXRegistrationTree::Tree2FindEvent,
            this, answer);
    // -1 stands for no answer, which the untouched row expects.
    qint16 found = -1;
    const QString sql = control.findParticipantSQL();
    if (tree == 1)
        emit control.Tree1FindEvent(sql, found);
    else
        emit control.Tree2FindEvent(sql, found);
    // The SQL reaches the handler unchanged.
    QCOMPARE(seen, sql);
    QTEST(int(found), "expected");
}

QTEST_MAIN(TestRegCtlProperties)
#include "tst_regctlproperties.moc"
