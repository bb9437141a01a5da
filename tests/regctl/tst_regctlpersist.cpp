/*
 * Checks that the registration-tree control's saved state survives a round trip. A control is
 * given values, and UserControl_WriteProperties fills a PropertyBag. The bag is often passed
 * through save() and PropertyBag::load() as serialised data, then UserControl_ReadProperties fills
 * a fresh control that is compared with the first. Most tests hold a MessageRecorder so they can
 * assert how many messages the control raised while saving or loading. keys() and otherValue() let
 * the round-trip test cover every stored property without naming them. The remaining tests name
 * keys to check storage order, sealed passwords, failing entries and when Connected is applied.
 */
#include "axregistrationtree.h"
#include "connectionstring.h"
#include "datalinks.h"
#include "messageservice.h"
#include "propertybag.h"
#include "protect.h"

#include <QDateTime>
#include <QLabel>
#include <QMetaProperty>
#include <QTest>

// The control's saved state: what is stored, what comes back, and the
// connection's password, which is never stored in the clear.
class TestRegCtlPersist : public QObject
{
    Q_OBJECT

private slots:
    void everyPropertyComesBack_data();
    void everyPropertyComesBack();
    void defaultsAreNotStored();
    void storedInTheDocumentedOrder();
    void passwordStoredProtected_data();
    void passwordStoredProtected();
    void damagedPasswordIsLeftEmpty();
    void clearPasswordStillLoads();
    void valueOfWrongTypeLoadsNothing();
    void farDatesComeBack_data();
    void farDatesComeBack();
    void unreadableEntryFailsLoadingWithItsName();
    void connectedIsAppliedLast();

private:
    // The saved-state keys: the control's properties but Connected, which
    // opens a connection and is checked on its own.
    static QStringList keys();
    static QVariant otherValue(const QVariant &value);
};

// Starts at propertyOffset() so only properties declared by AXRegistrationTree itself are listed,
// in declaration order; inherited ones such as QObject's objectName are left out. With Connected
// removed this gives the 39 names that storedInTheDocumentedOrder expects, though in another
// order.
QStringList TestRegCtlPersist::keys()
{
    QStringList names;
    const QMetaObject &meta = AXRegistrationTree::staticMetaObject;
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i)
        names << QString::fromLatin1(meta.property(i).name());
    names.removeAll(QStringLiteral("Connected"));
    return names;
}

// Gives a value of the same type that differs from the given one: ShowWhat 0 becomes 70000,
// "Class" becomes "Class (changed)", and a date moves 40 days and one hour so both its date and
// its time part change.
QVariant TestRegCtlPersist::otherValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return QVariant(value.toString() + QStringLiteral(" (changed)"));
    case QMetaType::Int:
        return QVariant(value.toInt() + 70000);
    case QMetaType::Bool:
        return QVariant(!value.toBool());
    case QMetaType::QDateTime:
        return QVariant(value.toDateTime().addDays(40).addSecs(3600));
    // Any other type yields an invalid QVariant, which everyPropertyComesBack rejects, so a
    // property of a new type fails there rather than passing untested.
    default:
        return {};
    }
}

void TestRegCtlPersist::everyPropertyComesBack_data()
{
    QTest::addColumn<QString>("key");
    // One row per key, named after it, so a failing run names the property that did not come back.
    for (const QString &key : keys())
        QTest::newRow(qPrintable(key)) << key;
}

void TestRegCtlPersist::everyPropertyComesBack()
{
    QFETCH(QString, key);
    MessageRecorder recorder;
    AXRegistrationTree saved;
    // Initialised so every property starts at its init value, which the write leaves out of the
    // bag; changing just this one key lets bag.contains(key) show that a differing value is
    // written.
    saved.UserControl_InitProperties();
    const QVariant changed = otherValue(saved.property(qPrintable(key)));
    QVERIFY(changed.isValid());
    saved.setProperty(qPrintable(key), changed);
    // The setter must keep the value exactly as given, or the comparison after loading would test
    // the setter rather than the round trip.
    QCOMPARE(saved.property(qPrintable(key)), changed);

    PropertyBag bag;
    saved.UserControl_WriteProperties(bag);
    QVERIFY(bag.contains(key));
    // Through the serialised form, as a container keeps it.
    const std::optional<PropertyBag> kept = PropertyBag::load(bag.save());
    QVERIFY(kept);

    // Not initialised: keys absent from the bag must still come back equal to the saved control's
    // init values, which the loop over all keys checks.
    AXRegistrationTree loaded;
    QString error;
    QVERIFY2(loaded.UserControl_ReadProperties(*kept, &error), qPrintable(error));
    QCOMPARE(loaded.property(qPrintable(key)), changed);
    // Everything else is as saved too.
    for (const QString &other : keys())
        QCOMPARE(loaded.property(qPrintable(other)), saved.property(qPrintable(other)));
    // Neither saving nor loading may raise a message on a plain round trip.
    QVERIFY(recorder.messages().isEmpty());
}

void TestRegCtlPersist::defaultsAreNotStored()
{
    MessageRecorder recorder;
    AXRegistrationTree control;
    control.UserControl_InitProperties();
    PropertyBag bag;
    control.UserControl_WriteProperties(bag);
    // A new control differs from the bag's defaults only in its connection.
    QCOMPARE(bag.keys(), QStringList({QStringLiteral("ConnectionString")}));

    // And an empty bag loads the defaults, with an empty connection text.
    AXRegistrationTree loaded;
    QVERIFY(loaded.UserControl_ReadProperties(PropertyBag()));
    // The connection text loads as empty while InitProperties gives it a path, which is why that
    // key is the one stored on save and why it is skipped in the comparison below.
    QCOMPARE(loaded.connectionString(), QString());
    for (const QString &key : keys()) {
        if (key != QLatin1String("ConnectionString"))
            QCOMPARE(loaded.property(qPrintable(key)), control.property(qPrintable(key)));
    }
    // With no Connected entry the control stays disconnected, so loading an empty bag never opens
    // a connection.
    QVERIFY(!loaded.connected());
}

void TestRegCtlPersist::storedInTheDocumentedOrder()
{
    MessageRecorder recorder;
    AXRegistrationTree control;
    // Every key is moved off its constructor value, and the comparison then needs all 39 in the
    // bag. The setters run in declaration order, starting at ForceLogin, yet the bag must start at
    // ConnectionString, so the write follows its own fixed order.
    for (const QString &key : keys())
        control.setProperty(qPrintable(key), otherValue(control.property(qPrintable(key))));
    PropertyBag bag;
    control.UserControl_WriteProperties(bag);
    const QStringList order = {
        QStringLiteral("ConnectionString"), QStringLiteral("SubParticipant"), QStringLiteral("SuperParticipant"),
        QStringLiteral("SubEvent"), QStringLiteral("SuperEvent"), QStringLiteral("MainParticipantTreeSQL"),
        QStringLiteral("MainSubEventTreeSQL"), QStringLiteral("MainSuperEventTreeSQL"), QStringLiteral("ShowWhat"),
        QStringLiteral("ParticipantTreeSubEventAddNodeSQL"), QStringLiteral("EventTreeSubEventAddNodeSQL"),
        QStringLiteral("ParticipantTreeSuperEventAddNodeSQL"), QStringLiteral("EventTreeSuperEventAddNodeSQL"),
        QStringLiteral("SubSuperEventSuperAddNodeSQL"), QStringLiteral("SubSuperEventSubAddNodeSQL"),
        QStringLiteral("ParticipantKeyField"), QStringLiteral("EventKeyField"), QStringLiteral("EventRegSubEventKeyField"),
        QStringLiteral("EventRegSuperEventKeyField"), QStringLiteral("RegCheckSubEventSQL"),
        QStringLiteral("RegCheckSuperEventSQL"), QStringLiteral("EventRegCheckSQL"), QStringLiteral("EventStatusCheckSQL"),
        QStringLiteral("RegistrationType"), QStringLiteral("FindParticipantSQL"), QStringLiteral("FindSubEventSQL"),
        QStringLiteral("FindSuperEventSQL"), QStringLiteral("AssignSubEventSuperEventSQL"), QStringLiteral("DelEventRegSQL"),
        QStringLiteral("CurrentCheckField"), QStringLiteral("RegTable"), QStringLiteral("FinishedCode"),
        QStringLiteral("CancelledCode"), QStringLiteral("TestCurrentDate"), QStringLiteral("EventTitleField"),
        QStringLiteral("ParticipantFirstNameField"), QStringLiteral("ParticipantSurnameField"),
        QStringLiteral("EventStatusField"), QStringLiteral("ForceLogin")};
    // A list comparison fails on a missing key, an extra key or any swap, so a new stored property
    // has to be added to this list at its place.
    QCOMPARE(bag.keys(), order);
}

void TestRegCtlPersist::passwordStoredProtected_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("password");
    // Three item names that the control seals; the first value holds ';' and '=', the characters
    // that separate items, so it must come back whole through the connection text.
    QTest::newRow("Password") << QStringLiteral("Password") << QStringLiteral("s3cret;with=signs");
    QTest::newRow("Pwd") << QStringLiteral("Pwd") << QStringLiteral("another");
    QTest::newRow("Jet database password") << QStringLiteral("Jet OLEDB:Database Password") << QStringLiteral("jetpw");
}

void TestRegCtlPersist::passwordStoredProtected()
{
    QFETCH(QString, item);
    QFETCH(QString, password);
    MessageRecorder recorder;
    ConnectionString text(QStringLiteral("Provider=QPSQL;Data Source=db.example;User ID=trainer"));
    text.setValue(item, password);
    AXRegistrationTree control;
    control.setConnectionString(text.toString());
    PropertyBag bag;
    control.UserControl_WriteProperties(bag);
    // The password is looked for in the stored entry and again in the serialised bytes, so a clear
    // copy anywhere in the saved data fails.
    const QString stored = bag.read(QStringLiteral("ConnectionString"), QString()).toString();
    QVERIFY(!stored.contains(password));
    QVERIFY(!QString::fromUtf8(bag.save()).contains(password));
    // The stored text must still parse as a connection string, with that item's value carrying the
    // Protect marker.
    QVERIFY(Protect::isProtected(ConnectionString(stored).value(item)));

    AXRegistrationTree loaded;
    QVERIFY(loaded.UserControl_ReadProperties(bag));
    // Unsealing must restore the original text exactly, item order and spelling included, not only
    // the password.
    QCOMPARE(loaded.connectionString(), text.toString());
    QVERIFY(recorder.messages().isEmpty());
}

void TestRegCtlPersist::damagedPasswordIsLeftEmpty()
{
    MessageRecorder recorder;
    AXRegistrationTree control;
    control.setConnectionString(QStringLiteral("Provider=QPSQL;Data Source=db.example;Password=topsecret"));
    PropertyBag bag;
    control.UserControl_WriteProperties(bag);
    ConnectionString stored(bag.read(QStringLiteral("ConnectionString"), QString()).toString());
    QString damaged = stored.value(QStringLiteral("Password"));
    // Flip one character of the sealed text.
    const qsizetype at = qsizetype(qstrlen(Protect::Marker)) + 12;
    // An 'A' becomes 'B' and anything else becomes 'A', so the character always changes.
    damaged[at] = damaged.at(at) == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    stored.setValue(QStringLiteral("Password"), damaged);
    bag.write(QStringLiteral("ConnectionString"), stored.toString(), QString());

    AXRegistrationTree loaded;
    QVERIFY(loaded.UserControl_ReadProperties(bag));
    const ConnectionString result(loaded.connectionString());
    // The "<absent>" fallback tells a removed item from an empty one: the password item must
    // remain with an empty value, while other items load unchanged.
    QCOMPARE(result.value(QStringLiteral("Password"), QStringLiteral("<absent>")), QString());
    QCOMPARE(result.value(QStringLiteral("Data Source")), QStringLiteral("db.example"));
    // Loading still succeeds; exactly one message, with the Exclamation icon, reports the
    // unreadable password.
    QCOMPARE(recorder.messages().size(), 1);
    QVERIFY(recorder.texts().first().startsWith(QStringLiteral("The saved password of the connection could not be read")));
    QCOMPARE(recorder.messages().first().icon, MessageService::Exclamation);
}

void TestRegCtlPersist::clearPasswordStillLoads()
{
    MessageRecorder recorder;
    PropertyBag bag;
    const QString clear = QStringLiteral("Provider=QPSQL;Data Source=db.example;Password=plain");
    // Written directly, without sealing: such a text is loaded as it stands and raises no message,
    // so unsealed saved data keeps working.
    bag.write(QStringLiteral("ConnectionString"), clear, QString());
    AXRegistrationTree loaded;
    QVERIFY(loaded.UserControl_ReadProperties(bag));
    QCOMPARE(loaded.connectionString(), clear);
    QVERIFY(recorder.messages().isEmpty());
}

void TestRegCtlPersist::valueOfWrongTypeLoadsNothing()
{
    MessageRecorder recorder;
    PropertyBag bag;
    bag.write(QStringLiteral("SubEvent"), QStringLiteral("Workshop"), QStringLiteral("Class"));
    // ShowWhat holds text where its default is an int, so its type cannot match; SubEvent beside
    // it is a valid entry.
    bag.write(QStringLiteral("ShowWhat"), QStringLiteral("not a number"), 0);
    AXRegistrationTree loaded;
    const QString before = loaded.subEvent();
    QString error;
    QVERIFY(!loaded.UserControl_ReadProperties(bag, &error));
    QVERIFY(error.contains(QStringLiteral("ShowWhat")));
    // The valid SubEvent is not applied either: a failed load leaves the control as it was, and
    // the error names the bad key.
    QCOMPARE(loaded.subEvent(), before);
}

void TestRegCtlPersist::farDatesComeBack_data()
{
    QTest::addColumn<QDateTime>("date");
    // Years past 9999 and before year 1; QDate has no year 0, so -50 is an ordinary valid year.
    // The second row adds milliseconds, which must survive too.
    QTest::newRow("year 20000") << QDateTime(QDate(20000, 1, 1), QTime(0, 0));
    QTest::newRow("year 10000 with a time") << QDateTime(QDate(10000, 6, 30), QTime(12, 30, 15, 250));
    QTest::newRow("before year 1") << QDateTime(QDate(-50, 3, 1), QTime(0, 0));
}

// A date the property accepts comes back through the saved form, and the
// other properties with it.
void TestRegCtlPersist::farDatesComeBack()
{
    QFETCH(QDateTime, date);
    MessageRecorder recorder;
    AXRegistrationTree saved;
    saved.UserControl_InitProperties();
    saved.setTestCurrentDate(date);
    saved.setSubEvent(QStringLiteral("Workshop"));
    PropertyBag bag;
    saved.UserControl_WriteProperties(bag);
    // Serialised, so the date has to survive the bag's text form and not only a QVariant copy.
    const std::optional<PropertyBag> kept = PropertyBag::load(bag.save());
    QVERIFY(kept);
    AXRegistrationTree loaded;
    QString error;
    QVERIFY2(loaded.UserControl_ReadProperties(*kept, &error), qPrintable(error));
    QCOMPARE(loaded.testCurrentDate(), date);
    QCOMPARE(loaded.subEvent(), QStringLiteral("Workshop"));
}

// An entry the bag could not read fails the loading as a value of the wrong
// type does, naming it.
void TestRegCtlPersist::unreadableEntryFailsLoadingWithItsName()
{
    MessageRecorder recorder;
    // The document as a whole loads, but the datetime entry holds an empty value that the bag
    // cannot read as a date.
    const std::optional<PropertyBag> bag = PropertyBag::load(
        "{\"format\":\"quorvia-propertybag\",\"version\":1,\"entries\":["
        "{\"key\":\"SubEvent\",\"type\":\"string\",\"value\":\"Workshop\"},"
        "{\"key\":\"TestCurrentDate\",\"type\":\"datetime\",\"value\":\"\"}]}");
    QVERIFY(bag);
    // The valid entry beside it still reads, so the failure belongs to the one entry.
    QCOMPARE(bag->read(QStringLiteral("SubEvent"), QString()), QVariant(QStringLiteral("Workshop")));
    AXRegistrationTree loaded;
    QString error;
    // Loading fails and its error names TestCurrentDate, the same outcome as for a value of the
    // wrong type.
    QVERIFY(!loaded.UserControl_ReadProperties(*bag, &error));
    QVERIFY2(error.contains(QStringLiteral("TestCurrentDate")), qPrintable(error));
}

void TestRegCtlPersist::connectedIsAppliedLast()
{
    // The nouns and registration type are in place before the connection is
    // tried; a connection that fails leaves Connected false.
    MessageRecorder recorder;
    // The user cancels the data-link dialog that the failed connection brings up.
    int dialogs = 0;
    // Called with the dialog; it counts each call and returns false, the cancel.
    DataLinks::setHook([&](DataLinkDialog &) {
        ++dialogs;
        return false;
    });
    PropertyBag bag;
    // The file lies under a directory that does not exist, so opening the connection fails.
    bag.write(QStringLiteral("ConnectionString"), QStringLiteral("Provider=SQLite;Data Source=/nonexistent/dir/x.db"), QString());
    bag.write(QStringLiteral("SubEvent"), QStringLiteral("Workshop"), QStringLiteral("Class"));
    // RegistrationType 2 puts the SubEvent noun in label1 and the SuperEvent default, "Course", in
    // label2, as the expected headings show; type 0 puts SubEvent in label2 instead.
    bag.write(QStringLiteral("RegistrationType"), 2, 0);
    bag.write(QStringLiteral("Connected"), true, false);
    AXRegistrationTree loaded;
    QStringList headingsAtConnect;
    // Only the first Connected notification is recorded, capturing the headings as they stood at
    // that moment.
    connect(&loaded, &AXRegistrationTree::propertyChanged, this, [&](const QString &name) {
        if (name == QLatin1String("Connected") && headingsAtConnect.isEmpty())
            headingsAtConnect << loaded.label1()->text() << loaded.label2()->text();
    });
    QVERIFY(loaded.UserControl_ReadProperties(bag));
    // Both headings already reflect the bag's SubEvent and RegistrationType, so those were applied
    // before Connected.
    QCOMPARE(headingsAtConnect, QStringList({QStringLiteral("Workshop"), QStringLiteral("Course")}));
    QVERIFY(!loaded.connected());
    // Exactly one dialog: after the cancel, no further connection attempt is made.
    QCOMPARE(dialogs, 1);
    // The hook is set on DataLinks as a whole, so it is cleared for the tests that follow.
    DataLinks::setHook(nullptr);
}

QTEST_MAIN(TestRegCtlPersist)
#include "tst_regctlpersist.moc"
