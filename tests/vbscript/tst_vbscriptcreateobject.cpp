// CreateObject(ProgID) through the object broker: the program hands the
// engine a factory; a registered class is created and driven late bound, an
// unregistered ProgID fails with error 429, and the object lives exactly as
// long as the script holds it.

#include "comerror.h"
#include "objectbroker.h"
#include "registry.h"
#include "scriptengine.h"
#include "scriptoutput.h"
#include "scriptregistry.h"

#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Path of the test server, fixed when the test is built; initTestCase fails at once if no file
// exists there.
const QString kServer = QStringLiteral(QUORVIA_TESTSERVER_PATH);
}

class TestVbscriptCreateObject : public QObject
{
    Q_OBJECT

private:
    // Holds the config directory that initTestCase points the environment at; the member lives as
    // long as the test object, so that path stays valid for every test function.
    QTemporaryDir m_dir;
    // Records each result the factory returns, null results included; QPointer reads null once the
    // QObject is destroyed, so a test can watch an object go away without owning it.
    QList<QPointer<QObject>> m_created;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(QFile::exists(kServer));
        // Must come before Registry::instance().reload() and registerServer, so that both work
        // against a config directory inside m_dir.
        qputenv("QUORVIA_CONFIG_DIR", QFile::encodeName(m_dir.path() + QStringLiteral("/config")));
        Registry::instance().reload();
        ComError e;
        QVERIFY2(ObjectBroker::registerServer(kServer, &e), qPrintable(e.description));
        // Copies the broker's error number and description into the script error only when
        // creation fails, and returns the result either way; a null return with number 429 is what
        // the unregistered rows expect.
        ScriptEngine::setObjectFactory([this](const QString &progId, ScriptError *error) -> QObject * {
            ComError e;
            QObject *object = ObjectBroker::create(progId, &e);
            if (!object) {
                error->number = e.number;
                error->description = e.description;
            }
            m_created.append(object);
            return object;
        });
    }

    // Clears the factory so the engine keeps no lambda that captures this once the test object is
    // gone.
    void cleanupTestCase() { ScriptEngine::setObjectFactory({}); }

    // An error of 0 means the run must succeed; otherwise the run fails with that number, and
    // output holds what Out wrote before the failure, values joined with "|".
    void createObject_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("output");
        QTest::addColumn<int>("error");
        QTest::newRow("registered class")
            << QStringLiteral("Set o = CreateObject(\"QuorviaTest.TestComObject\")\nOut TypeName(o)\nOut o.Caption\n"
                              "o.Caption = \"set\"\no.Count = 4\nOut o.Describe()")
            << QStringLiteral("TestComObject|start|set/4") << 0;
        // The ProgID is given in lower case yet finds the registered class.
        QTest::newRow("ProgID in another case")
            << QStringLiteral("Set o = CreateObject(\"quorviatest.testcomobject\")\nOut o.ReadOnlyName")
            << QStringLiteral("fixed") << 0;
        QTest::newRow("unregistered ProgID")
            << QStringLiteral("Out 1\nSet o = CreateObject(\"QuorviaTest.Missing\")\nOut 2") << QStringLiteral("1") << 429;
        // Under Resume Next the failing Set is skipped, so o is never assigned and stays Empty.
        QTest::newRow("unregistered ProgID resumed")
            << QStringLiteral("On Error Resume Next\nSet o = CreateObject(\"QuorviaTest.Missing\")\nOut Err.Number\n"
                              "Out IsEmpty(o)")
            << QStringLiteral("429|True") << 0;
    }

    void createObject()
    {
        QFETCH(QString, script);
        QFETCH(QString, output);
        QFETCH(int, error);
        ScriptRegistry registry;
        ScriptOutput out(&registry);
        ScriptEngine engine;
        engine.setRegistry(&registry);
        QVERIFY(engine.loadScript(script));
        // run() returns true exactly when no error is expected.
        QCOMPARE(engine.run(), error == 0);
        QCOMPARE(out.text(), output);
        QCOMPARE(engine.lastError().number, error);
    }

    void objectLivesWhileTheScriptHoldsIt()
    {
        ScriptRegistry registry;
        ScriptOutput out(&registry);
        ScriptEngine engine;
        engine.setRegistry(&registry);
        // Earlier rows appended their own objects, so the list is cleared to make index 0 the
        // object Make creates.
        m_created.clear();
        QVERIFY(engine.loadScript(QStringLiteral("Dim o, p\nSub Make()\nSet o = CreateObject(\"QuorviaTest.TestComObject\")\n"
                                                 "Set p = o\nEnd Sub\nSub DropOne()\nSet o = Nothing\nEnd Sub\n"
                                                 "Sub DropOther()\nSet p = Nothing\nEnd Sub")));
        // The top level only declares o and p; the objects are made and dropped through
        // callRoutine below.
        QVERIFY(engine.run());
        engine.callRoutine(QStringLiteral("Make"));
        QCOMPARE(m_created.size(), 1);
        QVERIFY(m_created.at(0));
        engine.callRoutine(QStringLiteral("DropOne"));
        QVERIFY(m_created.at(0)); // still held by p
        engine.callRoutine(QStringLiteral("DropOther"));
        // Both script references are gone now, so the object has been destroyed and the QPointer
        // reads null.
        QVERIFY(!m_created.at(0));
        QCOMPARE(engine.lastError().number, 0);
    }
};

QTEST_GUILESS_MAIN(TestVbscriptCreateObject)
#include "tst_vbscriptcreateobject.moc"
