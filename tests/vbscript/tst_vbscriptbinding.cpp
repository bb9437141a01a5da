// Scripts driving Qt objects: properties, methods with by-reference
// arguments, default and indexed members, collections, events, the host
// registry, message boxes and stopping a run from the host.

#include "messageservice.h"
#include "scriptengine.h"
#include "scriptoutput.h"
#include "scriptregistry.h"

#include <QDateTime>
#include <QPointer>
#include <QTest>
#include <QSignalSpy>

// Stands in for a form, exposed to scripts as Obj. Its Qt properties are read and written by name,
// its Q_INVOKABLE methods are called from scripts (Add reaches add), and its DefaultProperty class
// info makes Caption the value of Obj when Obj is used as a plain value. Each signal is an event
// handled by a Sub named after the object and the signal.
class Gadget : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("DefaultProperty", "Caption")
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(int Count READ count WRITE setCount)
    Q_PROPERTY(QVariantList Values READ values)
    Q_PROPERTY(QObjectList Parts READ parts)
    Q_PROPERTY(QDateTime Stamp READ stamp WRITE setStamp)
    Q_PROPERTY(QObject *Buddy READ buddy WRITE setBuddy)

public:
    // Creates two named children owned by the gadget; they back the Parts list, Part(i) and
    // by-name lookups such as Obj.P1.
    explicit Gadget(QObject *parent = nullptr) : QObject(parent)
    {
        for (const char *name : {"p1", "p2"}) {
            auto *p = new QObject(this);
            p->setObjectName(QString::fromLatin1(name));
            m_parts.append(p);
        }
    }

    QString caption() const { return m_caption; }
    void setCaption(const QString &c) { m_caption = c; }
    int count() const { return m_count; }
    void setCount(int c) { m_count = c; }
    // A fixed list of mixed types, so that For Each and indexing can be checked (Values(1) is
    // "two").
    QVariantList values() const { return {1, QStringLiteral("two"), 3.5}; }
    QObjectList parts() const { return m_parts; }
    QDateTime stamp() const { return m_stamp; }
    void setStamp(const QDateTime &s) { m_stamp = s; }

    Q_INVOKABLE int add(int a, int b) { return a + b; }
    // The int& parameter lets the engine write the doubled value back into the script variable
    // that was passed.
    Q_INVOKABLE void twice(int &x) { x *= 2; }
    // An out-parameter: the script's variable receives "fetched" while the call itself returns
    // True.
    Q_INVOKABLE bool fetch(QVariant &out)
    {
        out = QStringLiteral("fetched");
        return true;
    }
    // QList::value returns nullptr past the end, which scripts see as Nothing.
    Q_INVOKABLE QObject *part(int i) { return m_parts.value(i); }
    QObject *buddy() const { return m_buddy; }
    void setBuddy(QObject *b) { m_buddy = b; }
    // an indexed property: Tag(i) reads, Tag(i) = v writes through setTag
    Q_INVOKABLE QString tag(int i) const { return m_tags.value(i); }
    // Tags live in a hash, so an index that was never set reads as an empty string.
    Q_INVOKABLE void setTag(int i, const QString &v) { m_tags[i] = v; }

    // stopAfter at -1 never matches, because ticks starts at 0 and only grows.
    int ticks = 0;
    int stopAfter = -1;
    // A QPointer, so it is null once the engine is deleted, which tick checks before calling it.
    QPointer<ScriptEngine> engine;

public slots:
    // Stops the running engine from inside a host call once ticks reaches stopAfter, so a script
    // can be halted in the middle of a loop.
    void tick()
    {
        ++ticks;
        if (ticks == stopAfter && engine)
            engine->stop();
    }

signals:
    // changed carries plain values; changing and renamed take references, so an assignment in the
    // handler reaches the code that emitted the signal.
    void changed(const QString &text, int count);
    void changing(bool &cancel);
    void renamed(QString &name);
    void ping();

private:
    QString m_caption;
    int m_count = 0;
    QObjectList m_parts;
    QDateTime m_stamp;
    QObject *m_buddy = nullptr;
    QHash<int, QString> m_tags;
};

// Collection-like object exposed as List: scripts index it as List(1), call Item, read Count and
// enumerate it with For Each. Item returns an empty string when the index is out of range.
class Items : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Count READ count)

public:
    int count() const { return int(m_items.size()); }
    Q_INVOKABLE QString Item(int i) const { return m_items.value(i); }
    QStringList m_items{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
};

// init and cleanup give each test function, and each data row, a fresh registry, output collector,
// engine and pair of objects.
class TestVbscriptBinding : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void objects_data();
    void objects();
    void eventsReachNamedSubs();
    void byReferenceEventParameters_data();
    void byReferenceEventParameters();
    void eventErrorsAreReported();
    void removedObjectIsGone();
    void namesFollowTheObjectsAfterUse();
    void objectAddedAfterLoading();
    void formLikeScript();
    void stopFromTheHost_data();
    void stopFromTheHost();
    void stopWhenIdleDoesNotAffectTheNextRun();
    void registryEntries_data();
    void registryEntries();
    void registeredParameterTypes_data();
    void registeredParameterTypes();
    void registeredTypesComeBack_data();
    void registeredTypesComeBack();
    void globalVariableRoundTrip();
    void registryListsClassesAndMembers();
    void msgBoxGoesThroughTheMessageService_data();
    void msgBoxGoesThroughTheMessageService();
    void inputBoxUsesTheHandler_data();
    void inputBoxUsesTheHandler();
    void callRoutineWritesBackByReference();
    void callRoutineErrors();
    void loadingWhileRunningIsRefused();
    void hostExceptionsBecomeScriptErrors_data();
    void hostExceptionsBecomeScriptErrors();
    void unhandledHostExceptionsGoToTheHost_data();
    void unhandledHostExceptionsGoToTheHost();
    void slotCallerCallsByName_data();
    void slotCallerCallsByName();

private:
    bool load(const QString &script);

    ScriptRegistry *m_registry = nullptr;
    ScriptOutput *m_out = nullptr;
    ScriptEngine *m_engine = nullptr;
    Gadget *m_gadget = nullptr;
    Items *m_items = nullptr;
};

// The registry must exist before ScriptOutput registers Out in it and before the engine receives
// it. The gadget keeps the engine so that tick can stop it, and the objects are added under the
// names the scripts use.
void TestVbscriptBinding::init()
{
    m_registry = new ScriptRegistry;
    m_out = new ScriptOutput(m_registry);
    m_engine = new ScriptEngine;
    m_engine->setRegistry(m_registry);
    m_gadget = new Gadget;
    m_gadget->engine = m_engine;
    m_items = new Items;
    m_engine->addObject(QStringLiteral("Obj"), m_gadget);
    m_engine->addObject(QStringLiteral("List"), m_items);
}

// The engine is deleted before the objects it names, and the registry last because Out's routine
// lives in it. m_items may already be null after removedObjectIsGone, and deleting null does
// nothing.
void TestVbscriptBinding::cleanup()
{
    delete m_engine;
    delete m_gadget;
    delete m_items;
    delete m_out;
    delete m_registry;
}

// Prints the error number, description and line when loading fails, so a failing QVERIFY shows
// why.
bool TestVbscriptBinding::load(const QString &script)
{
    const bool ok = m_engine->loadScript(script);
    if (!ok)
        qWarning() << m_engine->lastError().number << m_engine->lastError().description << m_engine->lastError().line;
    return ok;
}

void TestVbscriptBinding::objects_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("error");
    // row() defaults error to 0, meaning the run must succeed.
    auto row = [](const char *name, const char *script, const char *output, int error = 0) {
        QTest::newRow(name) << QString::fromUtf8(script) << QString::fromUtf8(output) << error;
    };
    row("property by any case", "Obj.Caption = \"Hello\"\nOut Obj.Caption\nOut obj.CAPTION", "Hello|Hello");
    row("property converts", "Obj.Count = \"7\"\nOut Obj.Count + 1\nOut TypeName(Obj.Count)", "8|Long");
    row("method", "Out Obj.Add(2, 3)", "5");
    // x = 4, and Twice x doubles it to 8. Twice (x) passes the parenthesised value, leaving 8.
    // Call Twice(x) passes x itself again and gives 16.
    row("by-reference argument", "x = 4\nObj.Twice x\nOut x\nObj.Twice (x)\nOut x\nCall Obj.Twice(x)\nOut x", "8|8|16");
    row("variant by reference", "ok = Obj.Fetch(v)\nOut ok & v", "Truefetched");
    // Used as a value, Obj reads Caption: CStr gives "d", concatenation gives "[d]", and x = Obj
    // copies a String, not the object.
    row("default property", "Obj.Caption = \"d\"\nOut CStr(Obj)\nOut \"[\" & Obj & \"]\"\nx = Obj\nOut TypeName(x)", "d|[d]|String");
    row("indexed items", "Out List(1)\nOut List.Item(0)\nOut List.Count", "b|a|3");
    row("collection in for each", "For Each s In List\nOut s\nNext", "a|b|c");
    row("list property in for each", "For Each v In Obj.Values\nOut v\nNext\nOut Obj.Values(1)", "1|two|3.5|two");
    row("object list property", "For Each p In Obj.Parts\nOut p.objectName\nNext", "p1|p2");
    row("child by name", "Out Obj.P1.objectName", "p1");
    row("with block", "With Obj\n.Caption = \"w\"\nOut .Caption & .Add(1, 1)\nEnd With", "w2");
    // TypeName of an object reports its class name, Gadget.
    row("identity", "Set a = Obj\nOut a Is Obj\nOut a Is List\nOut TypeName(a)", "True|False|Gadget");
    row("object from a method", "Set p = Obj.Part(1)\nOut p.objectName\nOut Obj.Part(7) Is Nothing", "p2|True");
    // A date literal is stored in the QDateTime property and reads back as a Date, shown month
    // first with a 12-hour clock.
    row("date property", "Obj.Stamp = #12/14/2026 2:30:00 PM#\nOut Obj.Stamp\nOut TypeName(Obj.Stamp)", "12/14/2026 2:30:00 PM|Date");
    row("object property", "Out Obj.Buddy Is Nothing\nSet Obj.Buddy = List\nOut Obj.Buddy.Count\nSet Obj.Buddy = Nothing\nOut Obj.Buddy Is Nothing",
        "True|3|True");
    // Failing rows expect the listed error number, and output only from statements before the
    // failing one.
    row("object property needs an object", "Obj.Buddy = 5", "", 13);
    row("indexed property", "Obj.Tag(2) = \"two\"\nOut Obj.Tag(2) & \"/\" & Obj.Tag(1) & \"/\"", "two//");
    row("unknown member", "Out Obj.Nope", "", 438);
    row("argument count", "Out Obj.Add(1)", "", 450);
    row("property type mismatch", "Obj.Count = \"abc\"", "", 13);
    row("read-only property", "List.Count = 5", "", 450);
    row("named object cannot be assigned", "Obj = 5", "", 501);
    row("let of object without default", "x = List", "", 438);
    row("for each over no collection", "For Each x In Obj\nNext", "", 451);
}

// Output is checked before the outcome, so statements that ran before a failure are still seen;
// error 0 means run returns true and lastError stays 0.
void TestVbscriptBinding::objects()
{
    QFETCH(QString, script);
    QFETCH(QString, output);
    QFETCH(int, error);
    QVERIFY(load(script));
    const bool ok = m_engine->run();
    QCOMPARE(m_out->text(), output);
    QCOMPARE(ok, error == 0);
    QCOMPARE(m_engine->lastError().number, error);
}

// Subs named after an object and a signal are tied to that signal, with the name matched in any
// case. Obj_Renamed takes no parameters yet still handles a signal that carries one. The output
// follows the order of the emits.
void TestVbscriptBinding::eventsReachNamedSubs()
{
    QVERIFY(load(QStringLiteral("Sub Obj_Changed(text, count)\nOut text & count\nEnd Sub\n"
                                "Sub obj_ping()\nOut \"ping\"\nEnd Sub\n"
                                "Sub Obj_Renamed()\nOut \"renamed without parameters\"\nEnd Sub")));
    QVERIFY(m_engine->run());
    emit m_gadget->changed(QStringLiteral("now"), 3);
    emit m_gadget->ping();
    QString name = QStringLiteral("x");
    emit m_gadget->renamed(name);
    QCOMPARE(m_out->text(), QStringLiteral("now3|ping|renamed without parameters"));
}

void TestVbscriptBinding::byReferenceEventParameters_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("cancel");
    QTest::newRow("set") << QStringLiteral("cancel = True") << true;
    QTest::newRow("left alone") << QStringLiteral("Out cancel") << false;
    QTest::newRow("by value") << QStringLiteral("cancel = True") << false; // ByVal below
}

// The data tag decides whether ByVal goes before the parameter: the by-value row has the same body
// as "set", but the emitter's flag stays false. No run() is called, so loading alone ties the
// handlers to the signals.
void TestVbscriptBinding::byReferenceEventParameters()
{
    QFETCH(QString, body);
    QFETCH(bool, cancel);
    const bool byValue = QString::fromLatin1(QTest::currentDataTag()) == QLatin1String("by value");
    QVERIFY(load(QStringLiteral("Sub Obj_Changing(%1cancel)\n%2\nEnd Sub\nSub Obj_Renamed(name)\nname = name & \"!\"\nEnd Sub")
                     .arg(byValue ? QStringLiteral("ByVal ") : QString(), body)));
    bool flag = false;
    emit m_gadget->changing(flag);
    QCOMPARE(flag, cancel);
    QString name = QStringLiteral("form");
    // Obj_Renamed appends "!" to the QString& it receives, so the emitter sees "form!".
    emit m_gadget->renamed(name);
    QCOMPARE(name, QStringLiteral("form!"));
}

void TestVbscriptBinding::eventErrorsAreReported()
{
    QSignalSpy errors(m_engine, &ScriptEngine::runtimeError);
    QVERIFY(load(QStringLiteral("Sub Obj_Ping()\nOut \"start\"\nx = 1 / 0\nEnd Sub")));
    emit m_gadget->ping();
    QCOMPARE(m_out->text(), QStringLiteral("start"));
    QCOMPARE(errors.count(), 1);
    // The signal's first argument carries the ScriptError.
    const ScriptError e = errors.at(0).at(0).value<ScriptError>();
    QCOMPARE(e.number, 11);
    QCOMPARE(e.line, 3);
    QCOMPARE(m_engine->lastError().number, 11);
    QVERIFY(!m_engine->isRunning());
}

void TestVbscriptBinding::removedObjectIsGone()
{
    QVERIFY(load(QStringLiteral("Sub Obj_Ping()\nOut \"ping\"\nEnd Sub\nSub Use()\nOut Obj.Caption\nEnd Sub")));
    // Names match in any case: removing "obj" removes Obj, Obj_Ping no longer receives its signal,
    // and objectNames no longer lists it.
    m_engine->removeObject(QStringLiteral("obj"));
    emit m_gadget->ping();
    QCOMPARE(m_out->text(), QString());
    m_engine->callRoutine(QStringLiteral("Use"));
    // without the object the name is an undeclared, empty variable
    QCOMPARE(m_engine->lastError().number, 424);
    QVERIFY(!m_engine->objectNames().contains(QStringLiteral("Obj")));

    // an object deleted behind the engine's back reads as no object
    QVERIFY(load(QStringLiteral("Sub Use()\nOut List.Count\nEnd Sub")));
    delete m_items;
    // Cleared so that cleanup does not delete the object a second time.
    m_items = nullptr;
    // Use now reaches a deleted object, so the call ends in an error and writes nothing.
    m_engine->callRoutine(QStringLiteral("Use"));
    QVERIFY(m_engine->lastError().isError());
    QCOMPARE(m_out->text(), QString());
}

void TestVbscriptBinding::namesFollowTheObjectsAfterUse()
{
    // the engine remembers what a name read; replacing, removing or deleting
    // the object must still be seen
    QVERIFY(load(QStringLiteral("Sub Use()\nOut Obj.Caption\nEnd Sub")));
    m_gadget->setCaption(QStringLiteral("first"));
    m_engine->callRoutine(QStringLiteral("Use"));
    auto *other = new Gadget;
    other->setCaption(QStringLiteral("second"));
    // Adding under the same name replaces the object: Use prints "second" with no error.
    m_engine->addObject(QStringLiteral("Obj"), other);
    m_engine->callRoutine(QStringLiteral("Use"));
    QCOMPARE(m_engine->lastError().number, 0);
    delete other;
    // With the replacement deleted, Obj reads as no object, giving 424 and no output.
    m_engine->callRoutine(QStringLiteral("Use"));
    QCOMPARE(m_engine->lastError().number, 424);
    // Re-adding the original brings "first" back; removing it again gives 424, so the whole output
    // is first|second|first.
    m_engine->addObject(QStringLiteral("Obj"), m_gadget);
    m_engine->callRoutine(QStringLiteral("Use"));
    m_engine->removeObject(QStringLiteral("Obj"));
    m_engine->callRoutine(QStringLiteral("Use"));
    QCOMPARE(m_engine->lastError().number, 424);
    QCOMPARE(m_out->text(), QStringLiteral("first|second|first"));
}

// An object added after the script was loaded still has its signal tied to Other_Ping, and its
// name resolves inside the handler.
void TestVbscriptBinding::objectAddedAfterLoading()
{
    QVERIFY(load(QStringLiteral("Sub Other_Ping()\nOut \"other \" & Other.Caption\nEnd Sub")));
    Gadget other;
    other.setCaption(QStringLiteral("late"));
    m_engine->addObject(QStringLiteral("Other"), &other);
    emit other.ping();
    QCOMPARE(m_out->text(), QStringLiteral("other late"));
}

void TestVbscriptBinding::formLikeScript()
{
    // what a designed form's code looks like: module code sets up, events respond
    const QString script = QStringLiteral(
        "Option Explicit\n"
        "Dim changes\n"
        "changes = 0\n"
        "Obj.Caption = \"Participants\"\n"
        "Sub Obj_Changed(text, count)\n"
        "  Dim doubled\n"
        "  changes = changes + 1\n"
        "  doubled = count\n"
        "  Obj.Twice doubled\n"
        "  Obj.Count = doubled\n"
        "  Out Obj & \": \" & text & \" x\" & Obj.Count & \" (#\" & changes & \")\"\n"
        "End Sub\n"
        "Sub Obj_Changing(cancel)\n"
        "  cancel = (changes >= 2)\n"
        "End Sub\n");
    // Option Explicit requires a Dim for every variable. changes is a module variable that keeps
    // its value between event calls once run has executed the module code.
    QVERIFY(load(script));
    QVERIFY(m_engine->run());
    QCOMPARE(m_gadget->caption(), QStringLiteral("Participants"));
    // Round 1: cancel = (0 >= 2) is false, and changed doubles 1 to 2, sets Count to 2 and prints
    // #1. Round 2: cancel is still false and 2 doubles to 4, printing #2. Round 3: changes is 2,
    // so cancel is True and the loop breaks with Count at 4.
    for (int i = 1; i <= 3; ++i) {
        bool cancel = false;
        emit m_gadget->changing(cancel);
        if (cancel)
            break;
        emit m_gadget->changed(QStringLiteral("row"), i);
    }
    QCOMPARE(m_out->text(), QStringLiteral("Participants: row x2 (#1)|Participants: row x4 (#2)"));
    QCOMPARE(m_gadget->count(), 4);
}

// stopAfter is the tick on which the gadget stops the run. The last two rows show that On Error
// Resume Next does not swallow the stop, and that the rest of a line after ':' is not run.
void TestVbscriptBinding::stopFromTheHost_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("stopAfter");
    QTest::newRow("do loop") << QStringLiteral("Do\nObj.Tick\nLoop") << 5;
    QTest::newRow("for loop") << QStringLiteral("For i = 1 To 1000000\nObj.Tick\nNext") << 3;
    QTest::newRow("inside a sub") << QStringLiteral("Sub Spin()\nWhile True\nObj.Tick\nWend\nEnd Sub\nSpin") << 7;
    QTest::newRow("resume next does not catch it")
        << QStringLiteral("On Error Resume Next\nDo\nObj.Tick\nLoop\nOut \"not reached\"") << 2;
    QTest::newRow("same statement") << QStringLiteral("Obj.Tick : Out \"after tick\"") << 1;
}

// The run must end false after exactly stopAfter ticks, so nothing after the stopping tick
// executes. The stop shows in lastError as Stopped but is not sent through runtimeError, and the
// engine is idle again afterwards.
void TestVbscriptBinding::stopFromTheHost()
{
    QFETCH(QString, script);
    QFETCH(int, stopAfter);
    m_gadget->stopAfter = stopAfter;
    QSignalSpy errors(m_engine, &ScriptEngine::runtimeError);
    QVERIFY(load(script));
    QVERIFY(!m_engine->run());
    QCOMPARE(m_gadget->ticks, stopAfter);
    QCOMPARE(m_engine->lastError().number, int(ScriptErrors::Stopped));
    QCOMPARE(errors.count(), 0);
    QCOMPARE(m_out->text(), QString());
    QVERIFY(!m_engine->isRunning());

    // the engine runs again afterwards
    QVERIFY(load(QStringLiteral("Out \"again\"")));
    QVERIFY(m_engine->run());
    QCOMPARE(m_out->text(), QStringLiteral("again"));
}

// A stop requested while nothing is running is not remembered: the next run completes all three
// ticks, since stopAfter stays at -1.
void TestVbscriptBinding::stopWhenIdleDoesNotAffectTheNextRun()
{
    QVERIFY(load(QStringLiteral("For i = 1 To 3\nObj.Tick\nNext")));
    m_engine->stop();
    QVERIFY(m_engine->run());
    QCOMPARE(m_gadget->ticks, 3);
}

// Bump adds its second argument into the first by reference and returns True, so n = 5 becomes 15,
// and the call forms give 1 + 2 + 3 = 6. Describe receives Add's result and prints Gadget:3.
void TestVbscriptBinding::registryEntries_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("output");
    QTest::newRow("constant") << QStringLiteral("Out cRegCompDesKey & \",\" & ShowCurrent") << QStringLiteral("ComponentDesigner,1");
    QTest::newRow("routine with by-reference parameter")
        << QStringLiteral("n = 5\nr = Bump(n, 10)\nOut n & \",\" & r") << QStringLiteral("15,True");
    QTest::newRow("procedure call forms") << QStringLiteral("n = 1\nBump n, 2\nCall Bump(n, 3)\nOut n") << QStringLiteral("6");
    QTest::newRow("method of a registered class")
        << QStringLiteral("Out Obj.Describe(\"x\")\nOut Obj.Describe(Obj.Add(1, 2))") << QStringLiteral("Gadget:x|Gadget:3");
    // The registered default property upper-cases, so List(2) gives C and List.Items(0) gives A,
    // while For Each still yields the raw items.
    QTest::newRow("registered indexed default property")
        << QStringLiteral("Out List(2) & List.Items(0)\nFor Each s In List\nOut s\nNext") << QStringLiteral("CA|a|b|c");
    QTest::newRow("global variable reads nothing until set")
        << QStringLiteral("Out qvInfoGridForm Is Nothing\nSet qvInfoGridForm = Obj\nOut qvInfoGridForm Is Obj")
        << QStringLiteral("True|True");
}

// Everything is registered before load, so the script can resolve it.
void TestVbscriptBinding::registryEntries()
{
    QFETCH(QString, script);
    QFETCH(QString, output);
    QPointer<QObject> infoForm;
    m_registry->addConstant(QStringLiteral("cRegCompDesKey"), QStringLiteral("ComponentDesigner"));
    m_registry->addConstant(QStringLiteral("ShowCurrent"), 1);
    // A true second field makes the first parameter by reference, which is how the written args[0]
    // reaches the script's n.
    m_registry->addRoutine(QStringLiteral("Bump"),
                           {ScriptParameter{QStringLiteral("Integer"), true}, ScriptParameter{QStringLiteral("Integer")}},
                           QStringLiteral("Boolean"), [](QVariantList &args) {
                               args[0] = args.at(0).toInt() + args.at(1).toInt();
                               return QVariant(true);
                           });
    // Binding the class name to Gadget's meta object lets registered members apply to Obj;
    // Describe builds its text from the receiver's class name.
    m_registry->addClass(QStringLiteral("Gadget"), &Gadget::staticMetaObject);
    m_registry->addMethod(QStringLiteral("Gadget"), QStringLiteral("Describe"), {ScriptParameter{QStringLiteral("text")}},
                          QStringLiteral("text"), [](QObject *self, QVariantList &args) {
                              return QVariant(QString::fromLatin1(self->metaObject()->className()) + QLatin1Char(':')
                                              + args.at(0).toString());
                          });
    m_registry->addClass(QStringLiteral("Items"), &Items::staticMetaObject);
    // The final true makes this indexed property the default member of Items, which is why List(2)
    // goes through the getter.
    m_registry->addProperty(
        QStringLiteral("Items"), QStringLiteral("Items"),
        [](QObject *self, const QVariantList &index) {
            return QVariant(static_cast<Items *>(self)->Item(index.at(0).toInt()).toUpper());
        },
        {}, {ScriptParameter{QStringLiteral("Integer")}}, true);
    // The global is backed by a QPointer whose data() is null until it is set, so it first reads
    // as Nothing.
    m_registry->addGlobal(
        QStringLiteral("qvInfoGridForm"), [&infoForm]() { return QVariant::fromValue(infoForm.data()); },
        [&infoForm](const QVariant &v) { infoForm = v.value<QObject *>(); });
    QVERIFY(load(script));
    QVERIFY2(m_engine->run(), qPrintable(m_engine->lastError().description));
    QCOMPARE(m_out->text(), output);
}

// received is the Qt type name followed by the value the routine got. An empty received means
// conversion failed before Probe ran, with error as the number expected. Examples: 2.5 as Integer
// rounds to the even 2, 40000 overflows a short, 1.23456 as Currency keeps four decimals (1.2346),
// "1/2/2026" reads month first, and Variant keeps the script's subtype.
void TestVbscriptBinding::registeredParameterTypes_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("received"); // the Qt type and value the routine gets
    QTest::addColumn<int>("error");
    QTest::newRow("Integer") << "Integer" << "5" << "short 5" << 0;
    QTest::newRow("Integer from text") << "Integer" << "\"12\"" << "short 12" << 0;
    QTest::newRow("Integer rounds to even") << "Integer" << "2.5" << "short 2" << 0;
    QTest::newRow("Integer overflow") << "Integer" << "40000" << "" << 6;
    QTest::newRow("Integer from no number") << "Integer" << "\"x\"" << "" << 13;
    QTest::newRow("Integer from Null") << "Integer" << "Null" << "" << 94;
    QTest::newRow("16-bit integer") << "16-bit integer" << "-7" << "short -7" << 0;
    QTest::newRow("Long") << "Long" << "5" << "int 5" << 0;
    QTest::newRow("32-bit integer") << "32-bit integer" << "100000" << "int 100000" << 0;
    QTest::newRow("Long overflow") << "Long" << "3000000000" << "" << 6;
    QTest::newRow("Byte") << "Byte" << "255" << "uchar 255" << 0;
    QTest::newRow("Byte overflow") << "Byte" << "256" << "" << 6;
    QTest::newRow("Byte below zero") << "Byte" << "-1" << "" << 6;
    QTest::newRow("unsigned 16-bit integer") << "unsigned 16-bit integer" << "65535" << "ushort 65535" << 0;
    QTest::newRow("Boolean") << "Boolean" << "1" << "bool true" << 0;
    QTest::newRow("Boolean from text") << "boolean" << "\"False\"" << "bool false" << 0;
    QTest::newRow("Boolean from no truth") << "Boolean" << "\"x\"" << "" << 13;
    QTest::newRow("text") << "text" << "12" << "QString 12" << 0;
    QTest::newRow("read-only text") << "read-only text" << "True" << "QString True" << 0;
    QTest::newRow("text from Null") << "String" << "Null" << "" << 94;
    QTest::newRow("Double") << "Double" << "\"1.5\"" << "double 1.5" << 0;
    QTest::newRow("Currency") << "Currency" << "1.23456" << "double 1.2346" << 0;
    QTest::newRow("Date") << "Date" << "\"1/2/2026\"" << "QDateTime 2026-01-02T00:00:00.000" << 0;
    QTest::newRow("Date from no date") << "Date" << "\"x\"" << "" << 13;
    QTest::newRow("object") << "TObject" << "Obj" << "QObject* Obj" << 0;
    QTest::newRow("Nothing as object") << "TObject" << "Nothing" << "QObject* null" << 0;
    QTest::newRow("number as object") << "TObject" << "5" << "" << 13;
    QTest::newRow("Variant keeps Integer") << "Variant" << "CInt(5)" << "short 5" << 0;
    QTest::newRow("Variant keeps Long") << "Variant" << "100000" << "int 100000" << 0;
    QTest::newRow("Variant keeps Byte") << "Variant" << "CByte(3)" << "uchar 3" << 0;
}

// Probe prints object pointers as their objectName or "null", dates as ISO text with milliseconds,
// and uchar as a number; got stays empty if the call never reaches it.
void TestVbscriptBinding::registeredParameterTypes()
{
    QFETCH(QString, type);
    QFETCH(QString, argument);
    QFETCH(QString, received);
    QFETCH(int, error);
    QString got;
    m_registry->addRoutine(QStringLiteral("Probe"), {ScriptParameter{type}}, QString(), [&got](QVariantList &args) {
        const QVariant v = args.at(0);
        QString value = v.toString();
        if (v.metaType().flags() & QMetaType::PointerToQObject) {
            QObject *o = v.value<QObject *>();
            value = o ? o->objectName() : QStringLiteral("null");
        } else if (v.typeId() == QMetaType::QDateTime) {
            value = v.toDateTime().toString(Qt::ISODateWithMs);
        } else if (v.typeId() == QMetaType::UChar) {
            value = QString::number(v.toUInt());
        }
        got = QString::fromLatin1(v.metaType().name()) + QLatin1Char(' ') + value;
        return QVariant();
    });
    // Named so that the object row can expect "Obj".
    m_gadget->setObjectName(QStringLiteral("Obj"));
    QVERIFY(load(QStringLiteral("Probe ") + argument));
    QCOMPARE(m_engine->run(), error == 0);
    QCOMPARE(m_engine->lastError().number, error);
    QCOMPARE(got, received);
}

// Each output is TypeName of the result, TypeName of the by-reference argument, then its value 41;
// a Variant declaration shows both as Long.
void TestVbscriptBinding::registeredTypesComeBack_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("output"); // TypeName of the result, then of the by-reference argument
    QTest::newRow("Integer") << "Integer" << "Integer|Integer|41";
    QTest::newRow("Long") << "Long" << "Long|Long|41";
    QTest::newRow("Byte") << "Byte" << "Byte|Byte|41";
    QTest::newRow("Currency") << "Currency" << "Currency|Currency|41";
    QTest::newRow("text") << "text" << "String|String|41";
    QTest::newRow("Variant") << "Variant" << "Long|Long|41";
}

void TestVbscriptBinding::registeredTypesComeBack()
{
    QFETCH(QString, type);
    QFETCH(QString, output);
    // the host answers with plain ints; the script sees the registered types
    m_registry->addRoutine(QStringLiteral("Answer"), {ScriptParameter{type, true}}, type, [](QVariantList &args) {
        args[0] = QVariant(int(41));
        return QVariant(int(40));
    });
    // An array element is passed by reference, so the written 41 lands in a(0).
    QVERIFY(load(QStringLiteral("Dim a(0)\nr = Answer(a(0))\nOut TypeName(r)\nOut TypeName(a(0))\nOut a(0)")));
    QVERIFY2(m_engine->run(), qPrintable(m_engine->lastError().description));
    QCOMPARE(m_out->text(), output);
}

void TestVbscriptBinding::globalVariableRoundTrip()
{
    QObject *stored = nullptr;
    m_registry->addGlobal(
        QStringLiteral("qvMainForm"), [&stored]() { return QVariant::fromValue(stored); },
        [&stored](const QVariant &v) { stored = v.value<QObject *>(); });
    m_registry->addGlobal(QStringLiteral("ReadOnlyThing"), []() { return QVariant::fromValue<QObject *>(nullptr); });
    QVERIFY(load(QStringLiteral("Set qvMainForm = List\nOut qvMainForm.Count\nSet qvMainForm = Nothing\nSet ReadOnlyThing = Obj")));
    QVERIFY(!m_engine->run());
    QCOMPARE(m_out->text(), QStringLiteral("3"));
    QCOMPARE(stored, nullptr);
    QCOMPARE(m_engine->lastError().number, 501);
    QCOMPARE(m_engine->lastError().line, 4);
}

// A separate registry: classes can be added without a meta object, lookups by class or event type
// ignore case, and a class method is not found as a global routine.
void TestVbscriptBinding::registryListsClassesAndMembers()
{
    ScriptRegistry reg;
    reg.addClass(QStringLiteral("TqvMainForm"));
    reg.addClass(QStringLiteral("TqvSettingsForm"));
    reg.addMethod(QStringLiteral("TqvMainForm"), QStringLiteral("SetBusyCursor"),
                  {ScriptParameter{QStringLiteral("string")}, ScriptParameter{QStringLiteral("Boolean")}}, QString(),
                  [](QObject *, QVariantList &) { return QVariant(); });
    reg.addEventType(QStringLiteral("TFormLoadedEvent"), {ScriptParameter{QStringLiteral("string")}});
    QCOMPARE(reg.classNames(), QStringList({QStringLiteral("TqvMainForm"), QStringLiteral("TqvSettingsForm")}));
    QCOMPARE(reg.members(QStringLiteral("tqvmainform")).size(), 1);
    QCOMPARE(reg.members(QStringLiteral("TqvMainForm")).at(0)->parameters.size(), 2);
    QVERIFY(reg.eventType(QStringLiteral("tformloadedevent")));
    QVERIFY(!reg.routine(QStringLiteral("SetBusyCursor")));
}

// The icon and button flags are summed in the MsgBox call. Rows without a title expect the engine
// title set by setTitle, and MsgBox used as a statement prints nothing.
void TestVbscriptBinding::msgBoxGoesThroughTheMessageService_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("output");
    QTest::newRow("question") << QStringLiteral("r = MsgBox(\"Save?\", vbYesNo + vbQuestion, \"Saving\")\nOut r = vbYes")
                              << int(MessageService::Question) << int(MessageService::YesNo) << QStringLiteral("Saving")
                              << QStringLiteral("True");
    QTest::newRow("plain") << QStringLiteral("MsgBox \"Save?\"") << int(MessageService::NoIcon) << int(MessageService::Ok)
                           << QStringLiteral("Form title") << QString();
    // The Ok box's answer prints as 1. Only the question row queues an answer (Yes); the
    // information row finds the queue empty, gets No, and so prints True for = vbNo.
    QTest::newRow("exclamation") << QStringLiteral("Out MsgBox(\"Save?\", vbExclamation)") << int(MessageService::Exclamation)
                                 << int(MessageService::Ok) << QStringLiteral("Form title") << QStringLiteral("1");
    QTest::newRow("critical") << QStringLiteral("MsgBox \"Save?\", vbCritical + vbOKOnly") << int(MessageService::Stop)
                              << int(MessageService::Ok) << QStringLiteral("Form title") << QString();
    QTest::newRow("information") << QStringLiteral("Out MsgBox(\"Save?\", vbInformation + vbYesNo) = vbNo")
                                 << int(MessageService::Information) << int(MessageService::YesNo)
                                 << QStringLiteral("Form title") << QStringLiteral("True");
}

void TestVbscriptBinding::msgBoxGoesThroughTheMessageService()
{
    QFETCH(QString, call);
    QFETCH(int, icon);
    QFETCH(int, buttons);
    QFETCH(QString, title);
    QFETCH(QString, output);
    // The recorder receives every MsgBox for this row, so no real box opens.
    MessageRecorder recorder;
    if (QString::fromLatin1(QTest::currentDataTag()) == QLatin1String("question"))
        recorder.queueAnswer(MessageService::ResultYes);
    m_engine->setTitle(QStringLiteral("Form title"));
    QVERIFY(load(call));
    QVERIFY(m_engine->run());
    QCOMPARE(recorder.messages().size(), 1);
    const MessageService::Message m = recorder.messages().at(0);
    QCOMPARE(m.text, QStringLiteral("Save?"));
    QCOMPARE(m.title, title);
    QCOMPARE(int(m.icon), icon);
    QCOMPARE(int(m.buttons), buttons);
    QCOMPARE(m_out->text(), output);
}

void TestVbscriptBinding::inputBoxUsesTheHandler_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("output");
    QTest::newRow("answered") << true << QStringLiteral("[typed]|Name?|Ask|def");
    QTest::newRow("cancelled") << false << QStringLiteral("[]|Name?|Ask|def");
}

// The handler records the prompt, title and default, and reports through ok whether input was
// accepted. When it was not, InputBox yields an empty string even though the handler returned
// "typed".
void TestVbscriptBinding::inputBoxUsesTheHandler()
{
    QFETCH(bool, accept);
    QFETCH(QString, output);
    QStringList asked;
    auto previous = ScriptEngine::setInputBoxHandler(
        [&](const QString &prompt, const QString &title, const QString &def, bool *ok) {
            asked << prompt << title << def;
            *ok = accept;
            return QStringLiteral("typed");
        });
    QVERIFY(load(QStringLiteral("Out \"[\" & InputBox(\"Name?\", \"Ask\", \"def\") & \"]\"")));
    QVERIFY(m_engine->run());
    ScriptEngine::setInputBoxHandler(previous);
    // The expected string is the script's bracketed output, followed by the three values the
    // handler was asked with.
    QCOMPARE(QStringList(m_out->text()).join(QString()) + QLatin1Char('|') + asked.join(QLatin1Char('|')), output);
}

// callRoutine finds routines in any case. A list passed by value only supplies arguments, while a
// pointer to a list gets by-reference parameters written back: Swap exchanges "x" and 7, and
// Keep's ByVal leaves 5.
void TestVbscriptBinding::callRoutineWritesBackByReference()
{
    QVERIFY(load(QStringLiteral("Function Sum(a, b)\nSum = a + b\nEnd Function\n"
                                "Sub Swap(a, b)\nDim t\nt = a\na = b\nb = t\nEnd Sub\n"
                                "Sub Keep(ByVal a)\na = 0\nEnd Sub")));
    QCOMPARE(m_engine->callRoutine(QStringLiteral("sum"), {2, 40}).toInt(), 42);
    QVariantList args{QStringLiteral("x"), 7};
    m_engine->callRoutine(QStringLiteral("Swap"), &args);
    QCOMPARE(args, QVariantList({7, QStringLiteral("x")}));
    QVariantList kept{5};
    m_engine->callRoutine(QStringLiteral("Keep"), &kept);
    QCOMPARE(kept, QVariantList{QVariant(5)});
    QVERIFY(m_engine->hasRoutine(QStringLiteral("SWAP")));
    QVERIFY(!m_engine->hasRoutine(QStringLiteral("Nope")));
}

void TestVbscriptBinding::callRoutineErrors()
{
    QSignalSpy errors(m_engine, &ScriptEngine::runtimeError);
    QVERIFY(load(QStringLiteral("Sub Fail(x)\nx = x / 0\nEnd Sub")));
    QVERIFY(!m_engine->callRoutine(QStringLiteral("Nope")).isValid());
    QCOMPARE(m_engine->lastError().number, 35);
    QVERIFY(!m_engine->callRoutine(QStringLiteral("Fail"), {1}).isValid());
    QCOMPARE(m_engine->lastError().number, 11);
    QCOMPARE(m_engine->lastError().line, 2);
    QCOMPARE(errors.count(), 1);
    m_engine->callRoutine(QStringLiteral("Fail"), QVariantList{});
    QCOMPARE(m_engine->lastError().number, 450);
}

// Reload calls loadScript while the script is running; the load is refused with false and the
// running script carries on.
void TestVbscriptBinding::loadingWhileRunningIsRefused()
{
    m_registry->addRoutine(QStringLiteral("Reload"), {}, QStringLiteral("Boolean"),
                           [this](QVariantList &) { return QVariant(m_engine->loadScript(QStringLiteral("Out 2"))); });
    QVERIFY(load(QStringLiteral("Out Reload()\nOut \"still here\"")));
    QVERIFY(m_engine->run());
    QCOMPARE(m_out->text(), QStringLiteral("False|still here"));
}

void TestVbscriptBinding::hostExceptionsBecomeScriptErrors_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("error");
    QTest::newRow("handled") << QStringLiteral("On Error Resume Next\nBoom\nOut Err.Number & \" \" & Err.Description")
                             << QStringLiteral("440 boom") << 0;
    QTest::newRow("unhandled") << QStringLiteral("Out 1\nBoom\nOut 2") << QStringLiteral("1") << 440;
}

void TestVbscriptBinding::hostExceptionsBecomeScriptErrors()
{
    QFETCH(QString, script);
    QFETCH(QString, output);
    QFETCH(int, error);
    m_registry->addRoutine(QStringLiteral("Boom"), {}, QString(), [](QVariantList &) -> QVariant {
        throw std::runtime_error("boom");
    });
    QVERIFY(load(script));
    QCOMPARE(m_engine->run(), error == 0);
    QCOMPARE(m_out->text(), output);
    QCOMPARE(m_engine->lastError().number, error);
    if (error)
        QCOMPARE(m_engine->lastError().line, 2);
}

void TestVbscriptBinding::unhandledHostExceptionsGoToTheHost_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("fromEvent");
    QTest::addColumn<QString>("output");
    QTest::addColumn<bool>("handedOn");
    QTest::newRow("module code") << QStringLiteral("Out 1\nBoom\nOut 2") << false << QStringLiteral("1") << true;
    QTest::newRow("event handler") << QStringLiteral("Sub Obj_ping\nOut 1\nBoom\nOut 2\nEnd Sub") << true
                                   << QStringLiteral("1") << true;
    QTest::newRow("handled by the script")
        << QStringLiteral("On Error Resume Next\nBoom\nOut Err.Number & \" \" & Err.Description") << false
        << QStringLiteral("440 boom") << false;
}

void TestVbscriptBinding::unhandledHostExceptionsGoToTheHost()
{
    QFETCH(QString, script);
    QFETCH(bool, fromEvent);
    QFETCH(QString, output);
    QFETCH(bool, handedOn);
    // Records what the handler saw: the exception's type and text, the object whose signal led to
    // the call, and whether the engine was running.
    struct Seen
    {
        QString type;
        QString what;
        QObject *sender = nullptr;
        bool running = false;
    };
    QList<Seen> seen;
    // The host exception handler receives the exception and the emitting object; it is installed
    // for this test only and restored before the checks.
    const auto previous = ScriptEngine::setHostExceptionHandler([&](std::exception_ptr e, QObject *sender) {
        Seen s;
        s.sender = sender;
        s.running = m_engine->isRunning();
        // Rethrowing the exception_ptr is how its type and message are inspected.
        try {
            std::rethrow_exception(e);
        } catch (const std::range_error &error) {
            s.type = QStringLiteral("range_error");
            s.what = QString::fromUtf8(error.what());
        } catch (...) {
            s.type = QStringLiteral("other");
        }
        seen.append(s);
        return true;
    });
    m_registry->addRoutine(QStringLiteral("Boom"), {}, QString(), [](QVariantList &) -> QVariant {
        throw std::range_error("boom");
    });
    QSignalSpy errors(m_engine, &ScriptEngine::runtimeError);
    QVERIFY(load(script));
    // In the event row the module code only declares the Sub, so run succeeds and the exception
    // comes from the ping emitted afterwards.
    const bool ran = m_engine->run();
    if (fromEvent)
        emit m_gadget->ping();
    ScriptEngine::setHostExceptionHandler(previous);

    QCOMPARE(ran, fromEvent || !handedOn);
    QCOMPARE(m_out->text(), output);
    QCOMPARE(errors.count(), 0);
    QCOMPARE(seen.size(), handedOn ? 1 : 0);
    if (!handedOn)
        return;
    QCOMPARE(seen.at(0).type, QStringLiteral("range_error"));
    QCOMPARE(seen.at(0).what, QStringLiteral("boom"));
    // sender is the gadget for the event row and null for module code.
    QCOMPARE(seen.at(0).sender, fromEvent ? static_cast<QObject *>(m_gadget) : nullptr);
    QVERIFY(seen.at(0).running); // the host may still stop the run
    QCOMPARE(m_engine->lastError().number, 440);
    QCOMPARE(m_engine->lastError().line, fromEvent ? 3 : 2);
}

// slotCaller forwards to a Gadget method by name once the script's arguments are converted to the
// registered types. "40" becomes 40, the undeclared e is Empty and counts as 0, and SumFrom's
// leading object argument is not passed on, so add gets 1 and 2.
void TestVbscriptBinding::slotCallerCallsByName_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("error");
    QTest::newRow("arguments converted") << QStringLiteral("Out Obj.Sum(2, \"40\")") << QStringLiteral("42") << 0;
    QTest::newRow("by reference") << QStringLiteral("x = 21\nObj.Twice x\nOut x") << QStringLiteral("42") << 0;
    QTest::newRow("Empty as zero") << QStringLiteral("Out Obj.Sum(e, 2)") << QStringLiteral("2") << 0;
    QTest::newRow("sender not taken") << QStringLiteral("Out Obj.SumFrom(Obj, 1, 2)") << QStringLiteral("3") << 0;
    QTest::newRow("no such slot") << QStringLiteral("Obj.Missing") << QString() << 438;
    QTest::newRow("argument does not convert") << QStringLiteral("Out Obj.Sum(Obj, 1)") << QString() << 13;
}

void TestVbscriptBinding::slotCallerCallsByName()
{
    QFETCH(QString, script);
    QFETCH(QString, output);
    QFETCH(int, error);
    const QString gadget = QStringLiteral("Gadget");
    m_registry->addMethod(gadget, QStringLiteral("Sum"), {{QStringLiteral("Variant")}, {QStringLiteral("Variant")}},
                          QStringLiteral("32-bit integer"), ScriptRegistry::slotCaller("add"));
    m_registry->addMethod(gadget, QStringLiteral("Twice"), {{QStringLiteral("32-bit integer"), true}}, QString(),
                          ScriptRegistry::slotCaller("twice"));
    m_registry->addMethod(gadget, QStringLiteral("SumFrom"),
                          {{QStringLiteral("TObject")}, {QStringLiteral("32-bit integer")}, {QStringLiteral("32-bit integer")}},
                          QStringLiteral("32-bit integer"), ScriptRegistry::slotCaller("add"));
    // Registering a slot that does not exist is accepted; the failure, 438, comes only when the
    // script calls it.
    m_registry->addMethod(gadget, QStringLiteral("Missing"), {}, QString(), ScriptRegistry::slotCaller("missing"));
    QVERIFY(load(script));
    QCOMPARE(m_engine->run(), error == 0);
    QCOMPARE(m_out->text(), output);
    QCOMPARE(m_engine->lastError().number, error);
}

QTEST_MAIN(TestVbscriptBinding)
#include "tst_vbscriptbinding.moc"
