/*
 * Tests Dispatch, which reaches QObject members by name or by dispatch id. get, put and call find
 * members in any case, convert values to the member's type and report failures as ComError numbers
 * whose descriptions match standardDescription. TestComObject supplies properties and methods, a
 * FindEvent with a by-reference answer raised by AskHost, and a by-value Changed event. Events are
 * bound either through plain Qt connections or through connectEventById, whose callback receives
 * the arguments as a QVariantList it may change.
 */
#include "comerror.h"
#include "dispatch.h"
#include "testcomobject.h"

#include <QSignalSpy>
#include <QTest>

// A host that answers the object's find event through its by-reference parameter.
class FindHost : public QObject
{
    Q_OBJECT
public:
    // answer is written back into foundRecord; seenSql and seenIncoming record what the raiser
    // passed in.
    qint16 answer = 0;
    QString seenSql;
    int seenIncoming = 0;

public slots:
    void onFind(const QString &searchSQL, qint16 &foundRecord)
    {
        seenSql = searchSQL;
        seenIncoming = foundRecord;
        // The write through the reference is how the answer reaches the emitter, because a direct
        // connection runs this slot inside the emit.
        foundRecord = answer;
    }
};

class TestDispatch : public QObject
{
    Q_OBJECT

private slots:
    void getAndPutByNameIgnoreCase_data()
    {
        QTest::addColumn<QString>("member");
        QTest::newRow("exact") << "Caption";
        QTest::newRow("lower") << "caption";
        QTest::newRow("upper") << "CAPTION";
    }

    void getAndPutByNameIgnoreCase()
    {
        QFETCH(QString, member);
        TestComObject object;
        ComError e;
        QCOMPARE(Dispatch::get(&object, member, &e), QVariant(QStringLiteral("start")));
        QVERIFY(!e.isSet());
        // A name in any case reaches the Caption property, and a successful put leaves e unset.
        QVERIFY(Dispatch::put(&object, member, QStringLiteral("changed"), &e));
        QVERIFY(!e.isSet());
        QCOMPARE(object.caption(), QStringLiteral("changed"));
        QVERIFY(Dispatch::hasMember(&object, member));
    }

    void putConverts_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("error");
        QTest::addColumn<QVariant>("expected");
        // Count is a qint16, so 32767 is the largest value that fits: 40000 yields 6 (Overflow),
        // and text that is not a number yields 13 (Type mismatch).
        QTest::newRow("short from int") << "Count" << QVariant(1200) << 0 << QVariant::fromValue(qint16(1200));
        QTest::newRow("short max") << "Count" << QVariant(32767) << 0 << QVariant::fromValue(qint16(32767));
        QTest::newRow("short overflow") << "Count" << QVariant(40000) << 6 << QVariant();
        QTest::newRow("short from text") << "Count" << QVariant(QStringLiteral("12")) << 0 << QVariant::fromValue(qint16(12));
        QTest::newRow("short type mismatch") << "Count" << QVariant(QStringLiteral("abc")) << 13 << QVariant();
        // The test expects 2.5 to be stored as 2.
        QTest::newRow("short from 2.5") << "Count" << QVariant(2.5) << 0 << QVariant::fromValue(qint16(2));
        QTest::newRow("bool from -1") << "Enabled" << QVariant::fromValue(qint16(-1)) << 0 << QVariant(true);
        // 36526.5 is an OLE date: the whole days give 1 January 2000 and the half day gives 12:00.
        QTest::newRow("date from ole") << "Started" << QVariant(36526.5) << 0
                                       << QVariant(QDateTime(QDate(2000, 1, 1), QTime(12, 0)));
        QTest::newRow("string from int") << "Caption" << QVariant(5) << 0 << QVariant(QStringLiteral("5"));
        // Writing a read-only property and writing a missing member both fail with 438.
        QTest::newRow("read-only") << "ReadOnlyName" << QVariant(QStringLiteral("x")) << 438 << QVariant();
        QTest::newRow("unknown") << "NoSuchMember" << QVariant(1) << 438 << QVariant();
    }

    void putConverts()
    {
        QFETCH(QString, member);
        QFETCH(QVariant, value);
        QFETCH(int, error);
        QFETCH(QVariant, expected);
        TestComObject object;
        // The property is read through Qt directly, bypassing Dispatch, so the comparison sees the
        // stored value.
        const QVariant before = object.property(member.toLatin1().constData());
        ComError e;
        QCOMPARE(Dispatch::put(&object, member, value, &e), error == 0);
        QCOMPARE(e.number, error);
        const QVariant after = object.property(member.toLatin1().constData());
        if (error == 0) {
            QCOMPARE(after, expected);
        } else {
            // A failed put sets the standard description for its number and leaves the property
            // unchanged.
            QCOMPARE(e.description, ComError::standardDescription(error));
            QCOMPARE(after, before); // nothing changed
        }
    }

    void unknownMembersAndNullObject_data()
    {
        QTest::addColumn<bool>("nullObject");
        QTest::addColumn<int>("error");
        QTest::newRow("unknown member") << false << 438;
        // Caption exists, so the 91 comes from the null target alone.
        QTest::newRow("no object") << true << 91;
    }

    void unknownMembersAndNullObject()
    {
        QFETCH(bool, nullObject);
        QFETCH(int, error);
        TestComObject object;
        QObject *target = nullObject ? nullptr : &object;
        const QString member = nullObject ? QStringLiteral("Caption") : QStringLiteral("Nope");
        ComError e;
        QVERIFY(!Dispatch::get(target, member, &e).isValid());
        QCOMPARE(e.number, error);
        // e is cleared between calls so each check sees only its own call's error.
        e.clear();
        QVERIFY(!Dispatch::put(target, member, 1, &e));
        QCOMPARE(e.number, error);
        e.clear();
        QVariantList args;
        QVERIFY(!Dispatch::call(target, member, args, &e).isValid());
        QCOMPARE(e.number, error);
    }

    void callPassesByReference()
    {
        TestComObject object;
        ComError e;
        // AddTo takes its first argument by reference: 5 + 3 = 8 is written back into args[0] and
        // also returned as text, while args[1] stays 3.
        QVariantList args{5, 3};
        QCOMPARE(Dispatch::call(&object, QStringLiteral("addto"), args, &e), QVariant(QStringLiteral("8")));
        QVERIFY(!e.isSet());
        QCOMPARE(args.at(0).toInt(), 8);
        QCOMPARE(args.at(1), QVariant(3)); // by value: untouched

        // Twice returns nothing, so the result is invalid without an error; its by-reference
        // argument comes back as a Short 42 from the int 21.
        QVariantList shortArg{21};
        QVERIFY(!Dispatch::call(&object, QStringLiteral("Twice"), shortArg, &e).isValid());
        QVERIFY(!e.isSet());
        QCOMPARE(shortArg.at(0).typeId(), int(QMetaType::Short));
        QCOMPARE(shortArg.at(0).toInt(), 42);
    }

    void methodReadAndPropertyCall()
    {
        TestComObject object;
        object.setCaption(QStringLiteral("cap"));
        object.setCount(4);
        ComError e;
        // get on a method name calls it with no arguments; describe joins caption and count with a
        // slash.
        QCOMPARE(Dispatch::get(&object, QStringLiteral("describe"), &e), QVariant(QStringLiteral("cap/4")));
        QVariantList none;
        // call on a property name reads the property when there are no arguments and fails with
        // 438 when there are any.
        QCOMPARE(Dispatch::call(&object, QStringLiteral("caption"), none, &e), QVariant(QStringLiteral("cap")));
        QVERIFY(!e.isSet());
        QVariantList one{1};
        QVERIFY(!Dispatch::call(&object, QStringLiteral("caption"), one, &e).isValid());
        QCOMPARE(e.number, 438);
    }

    void callErrors_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QVariantList>("args");
        QTest::addColumn<int>("error");
        // AddTo with one argument fails with 450, and a text that cannot become a number fails
        // with 13; 70000 for a short by-reference parameter fails with 6.
        QTest::newRow("wrong count") << "AddTo" << QVariantList{1} << 450;
        QTest::newRow("argument mismatch") << "AddTo" << QVariantList{1, QStringLiteral("x")} << 13;
        QTest::newRow("by-ref overflow") << "Twice" << QVariantList{70000} << 6;
    }

    void callErrors()
    {
        QFETCH(QString, member);
        QFETCH(QVariantList, args);
        QFETCH(int, error);
        TestComObject object;
        const QVariantList before = args;
        ComError e;
        QVERIFY(!Dispatch::call(&object, member, args, &e).isValid());
        QCOMPARE(e.number, error);
        // After every failure args keep their original values, so no by-reference write took
        // place.
        QCOMPARE(args, before);
    }

    void dispatchIds_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<int>("dispId");
        // Property ids expected are Caption 0x68030000, Count 0x68030001 and Started 0x68030003;
        // methods and events have small ids, and a property without an id or an unknown name gives
        // -1.
        QTest::newRow("Caption") << "Caption" << 0x68030000;
        QTest::newRow("count, any case") << "COUNT" << 0x68030001;
        QTest::newRow("Started") << "Started" << 0x68030003;
        QTest::newRow("method") << "addTo" << 10;
        QTest::newRow("event") << "FindEvent" << 1;
        QTest::newRow("no id") << "ReadOnlyName" << -1;
        QTest::newRow("unknown") << "Nope" << -1;
    }

    void dispatchIds()
    {
        QFETCH(QString, member);
        QFETCH(int, dispId);
        TestComObject object;
        QCOMPARE(Dispatch::dispIdOf(&object, member), dispId);
        // memberOf maps the id back to the name; the names are compared in lower case because the
        // lookup accepted any case.
        if (dispId != -1)
            QCOMPARE(Dispatch::memberOf(&object, dispId).toLower(), member.toLower());
    }

    void accessById()
    {
        TestComObject object;
        ComError e;
        // putById converts 77 into the qint16 Count just as put by name does.
        QVERIFY(Dispatch::putById(&object, 0x68030001, 77, &e));
        QCOMPARE(object.count(), qint16(77));
        QCOMPARE(Dispatch::getById(&object, 0x68030001, &e), QVariant::fromValue(qint16(77)));
        QVariantList args{QVariant(10), QVariant(5)};
        // callById passes arguments by reference in the same way, so 10 + 5 = 15 lands in args[0].
        QCOMPARE(Dispatch::callById(&object, 10, args, &e), QVariant(QStringLiteral("15")));
        QCOMPARE(args.at(0).toInt(), 15);
        QVERIFY(!e.isSet());

        QVERIFY(!Dispatch::getById(&object, 999, &e).isValid());
        QCOMPARE(e.number, 438);
        e.clear();
        // 100000 is beyond the qint16 range, so the result is 6 and Count keeps 77.
        QVERIFY(!Dispatch::putById(&object, 0x68030001, 100000, &e));
        QCOMPARE(e.number, 6);
        QCOMPARE(object.count(), qint16(77));
    }

    void eventByReferenceReachesRaiser_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("first row") << 1;
        QTest::newRow("row 250") << 250;
        QTest::newRow("not found") << 0;
    }

    void eventByReferenceReachesRaiser()
    {
        QFETCH(int, answer);
        TestComObject object;
        FindHost host;
        host.answer = qint16(answer);
        // Connected by name, as a host that knows the class only at run time.
        QVERIFY(QObject::connect(&object, SIGNAL(FindEvent(QString, qint16 &)), &host, SLOT(onFind(QString, qint16 &)),
                                 Qt::DirectConnection));
        // The spy cannot copy a reference parameter; it still records the
        // emission and the by-value argument.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("QSignalSpy: Unable to handle parameter 'foundRecord'")));
        // The spy records one emission and its SQL text, while only the host sees and changes the
        // by-reference answer.
        QSignalSpy spy(&object, &TestComObject::FindEvent);
        QVariantList args{QStringLiteral("SELECT 1")};
        ComError e;
        // AskHost seeds foundRecord with -1, emits FindEvent and returns what the host left there,
        // so answer 0 gives 0, not -1.
        QCOMPARE(Dispatch::call(&object, QStringLiteral("AskHost"), args, &e).toInt(), answer);
        QVERIFY(!e.isSet());
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("SELECT 1"));
        QCOMPARE(host.seenSql, QStringLiteral("SELECT 1"));
        QCOMPARE(host.seenIncoming, -1);
    }

    void eventWithoutHandlerKeepsRaisersValue()
    {
        TestComObject object;
        QVariantList args{QStringLiteral("SELECT 1")};
        // With no handler connected, the raiser's own -1 comes back unchanged.
        QCOMPARE(Dispatch::call(&object, QStringLiteral("AskHost"), args).toInt(), -1);
    }

    void eventsById_data()
    {
        QTest::addColumn<int>("dispId");
        QTest::addColumn<bool>("bound");
        QTest::addColumn<QString>("name");
        QTest::newRow("find event") << 1 << true << "FindEvent";
        QTest::newRow("by-value event") << 2 << true << "Changed";
        // eventOf names id 3, but it cannot be bound because the class has no matching signal; a
        // property's id is not an event id.
        QTest::newRow("declared, no signal") << 3 << false << "Vanished";
        QTest::newRow("unknown id") << 4 << false << "";
        QTest::newRow("a property's id") << 0x68030000 << false << "";
    }

    void eventsById()
    {
        QFETCH(int, dispId);
        QFETCH(bool, bound);
        QFETCH(QString, name);
        TestComObject object;
        QCOMPARE(Dispatch::eventOf(&object, dispId), name);
        int calls = 0;
        QVariantList seen;
        ComError e;
        // The callback gets the signal's arguments as a list: id 1 gives the SQL text and the
        // qint16 answer, and id 2 gives the property name and its value.
        const QMetaObject::Connection connection = Dispatch::connectEventById(
            &object, dispId, nullptr,
            [&](QVariantList &args) {
                ++calls;
                seen = args;
            },
            &e);
        QCOMPARE(bool(connection), bound);
        QCOMPARE(e.number, bound ? 0 : 438);
        // Failure reports 438 with the object's class name as the source.
        if (!bound) {
            QCOMPARE(e.source, QStringLiteral("TestComObject"));
            return;
        }
        // Both events are raised, but only the bound one reaches the callback, so calls becomes
        // exactly 1.
        QCOMPARE(object.AskHost(QStringLiteral("SELECT 2")), -1);
        emit object.Changed(QStringLiteral("Count"), 7);
        QCOMPARE(calls, 1);
        if (dispId == 1)
            QCOMPARE(seen, (QVariantList{QStringLiteral("SELECT 2"), QVariant::fromValue(qint16(-1))}));
        else
            QCOMPARE(seen, (QVariantList{QStringLiteral("Count"), 7}));

        // After disconnect neither event reaches the callback, so calls stays at 1.
        QVERIFY(QObject::disconnect(connection));
        QCOMPARE(object.AskHost(QStringLiteral("SELECT 3")), -1);
        emit object.Changed(QStringLiteral("Count"), 8);
        QCOMPARE(calls, 1);
    }

    void eventNullObject()
    {
        ComError e;
        QVERIFY(!Dispatch::connectEventById(nullptr, 1, nullptr, [](QVariantList &) {}, &e));
        QCOMPARE(e.number, 91);
    }

    void eventByReferenceAnswer_data()
    {
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<int>("raiserSees");
        QTest::newRow("first row") << QVariant(1) << 1;
        QTest::newRow("row 250 as text") << QVariant(QStringLiteral("250")) << 250;
        QTest::newRow("largest short") << QVariant(32767) << 32767;
        // A value written into args[1] is converted to qint16 for the raiser: the text 250 becomes
        // 250, while 40000 or abc cannot convert and the raiser keeps -1, as it does when args is
        // left alone.
        QTest::newRow("untouched") << QVariant() << -1;
        QTest::newRow("too large, kept") << QVariant(40000) << -1;
        QTest::newRow("not a number, kept") << QVariant(QStringLiteral("abc")) << -1;
    }

    void eventByReferenceAnswer()
    {
        QFETCH(QVariant, answer);
        QFETCH(int, raiserSees);
        TestComObject object;
        QVariant incoming;
        ComError e;
        QVERIFY(Dispatch::connectEventById(
            &object, 1, nullptr,
            [&](QVariantList &args) {
                incoming = args.at(1);
                if (answer.isValid())
                    args[1] = answer;
            },
            &e));
        QCOMPARE(object.AskHost(QStringLiteral("SELECT 1")), raiserSees);
        // The callback always sees the raiser's seed, -1 as a qint16.
        QCOMPARE(incoming, QVariant::fromValue(qint16(-1)));
    }

    void eventBindingEndsWithContext()
    {
        TestComObject object;
        int calls = 0;
        {
            // The binding lives as long as host does: while host exists the callback writes 5, and
            // once host is destroyed AskHost returns its own -1 and calls stays at 1.
            QObject host;
            QVERIFY(Dispatch::connectEventById(&object, 1, &host, [&](QVariantList &args) {
                ++calls;
                args[1] = 5;
            }));
            QCOMPARE(object.AskHost(QString()), 5);
        }
        QCOMPARE(object.AskHost(QString()), -1);
        QCOMPARE(calls, 1);
    }
};

QTEST_GUILESS_MAIN(TestDispatch)
#include "tst_dispatch.moc"
