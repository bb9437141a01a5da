/*
 * Tests the designer's tools outside form editing: loading packages from a stored list, parsing
 * that list, script runners picked by file extension, and the tree inspector window. packages()
 * writes the list to the registry under the designer's base key before it calls loadFromStore(),
 * which reads it from there. Script runs start on a later pass of the event loop, so the runner
 * tests check state right after run() and only then wait on the finished signal. The inspector is
 * one window that open() hands back again until it is closed.
 */
#include "componentregistry.h"
#include "formdesigner.h"
#include "messageservice.h"
#include "packageloader.h"
#include "registry.h"
#include "scriptrunners.h"
#include "treeinspector.h"

#include <QAbstractItemView>
#include <QFile>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

class TestDesignerTools : public QObject
{
    Q_OBJECT
private slots:
    void packages();
    void packageList_data();
    void packageList();
    void runnersByExtension();
    void runStops();
    void treeInspector();
};

void TestDesignerTools::packages()
{
    MessageRecorder messages;
    const QString good = QStringLiteral(TEST_PACKAGE_PATH);
    const QString missing = QStringLiteral("/nonexistent/libNoSuchPackage.so");
    // The missing path comes first, so this shows that a failure early in the list does not stop a
    // later good package from loading.
    QVERIFY(Registry::instance().setString(Hive::CurrentUser, FormDesigner::baseKey(), QStringLiteral("Packages"),
                                           PackageLoader::joinList({missing, good})));
    const QStringList failures = PackageLoader::loadFromStore();
    // the missing one gives a clear message, the good one still loads
    QCOMPARE(failures.size(), 1);
    QVERIFY(failures.first().contains(missing));
    // Each failure also reaches the message service as one recorded message, with the same text
    // and in the same order.
    QCOMPARE(messages.texts(), failures);
    QCOMPARE(messages.messages().first().icon, MessageService::Exclamation);
    // TPackageThing comes from the loaded package and is listed under the Package category.
    QVERIFY(ComponentRegistry::instance().find(QStringLiteral("TPackageThing")));
    QCOMPARE(ComponentRegistry::instance().components(QStringLiteral("Package")),
             QStringList{QStringLiteral("TPackageThing")});
    QCOMPARE(PackageLoader::loadedPackages().size(), 1);

    // once per run: loading again loads nothing new
    messages.clear();
    QCOMPARE(PackageLoader::load({good}).size(), 0);
    QCOMPARE(PackageLoader::loadedPackages().size(), 1);
}

void TestDesignerTools::packageList_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("paths");
    // An empty text gives an empty list.
    QTest::newRow("empty") << QString() << QStringList();
    QTest::newRow("semicolons") << "/a/libA.so;/b/libB.so" << QStringList{"/a/libA.so", "/b/libB.so"};
    // Spaces around a path are trimmed, CRLF and LF both end an entry, and the blank line and
    // trailing semicolon add nothing, so this text yields just two paths.
    QTest::newRow("lines and blanks") << " /a/libA.so \r\n\n/b/libB.so;" << QStringList{"/a/libA.so", "/b/libB.so"};
    // A path listed twice is kept once.
    QTest::newRow("twice") << "/a/libA.so;/a/libA.so" << QStringList{"/a/libA.so"};
}

void TestDesignerTools::packageList()
{
    QFETCH(QString, text);
    QFETCH(QStringList, paths);
    QCOMPARE(PackageLoader::parseList(text), paths);
}

void TestDesignerTools::runnersByExtension()
{
    QVERIFY(ScriptRunners::canRun(QStringLiteral("/x/Report.vbs")));
    // Extension matching ignores case.
    QVERIFY(ScriptRunners::canRun(QStringLiteral("/x/Report.VBS")));
    QVERIFY(!ScriptRunners::canRun(QStringLiteral("/x/Report.js")));
    QVERIFY(!ScriptRunners::run(QStringLiteral("/x/Report.js")));
    // Registering a runner for .vbs with an empty function is refused.
    QVERIFY(!ScriptRunners::registerRunner(QStringLiteral(".vbs"), {}));

    // a run does not wait: the file runs on the next pass of the event loop
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Mark.vbs"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("Target.objectName = \"done\"\n");
    f.close();
    QObject target;
    target.setObjectName(QStringLiteral("waiting"));
    // The map lets the script reach the QObject target by the name Target, and the run gets the
    // test object as its parent.
    ScriptRun *run = ScriptRunners::run(path, {{QStringLiteral("Target"), &target}}, this);
    QVERIFY(run);
    // The spy connects after run() returns, which is only early enough because the run has not
    // started yet.
    QSignalSpy finished(run, &ScriptRun::finished);
    QCOMPARE(target.objectName(), QStringLiteral("waiting"));
    QVERIFY(run->isRunning());
    QVERIFY(finished.wait(5000));
    // The finished signal's first argument is true for this run.
    QCOMPARE(finished.first().first().toBool(), true);
    QCOMPARE(target.objectName(), QStringLiteral("done"));
    QVERIFY(!run->isRunning());
}

void TestDesignerTools::runStops()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Loop.vbs"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The script loops without end, so this test depends on stop() keeping the run from ever
    // starting.
    f.write("Do\nLoop\n");
    f.close();
    ScriptRun *run = ScriptRunners::run(path, {}, this);
    QVERIFY(run);
    QSignalSpy finished(run, &ScriptRun::finished);
    run->stop(); // stopped while pending: it never runs
    QVERIFY(!run->isRunning());
    // Gives the event loop a pass, the point at which a pending run would otherwise have started.
    QTest::qWait(20);
    QVERIFY(!run->isRunning());
    // a registered runner of another kind
    QVERIFY(ScriptRunners::registerRunner(QStringLiteral("cmd"), [](const QString &, const QHash<QString, QObject *> &,
                                                                    QObject *) -> ScriptRun * { return nullptr; }));
    // The runner was registered as cmd with no dot, and it still matches the upper-case extension
    // of a.CMD.
    QVERIFY(ScriptRunners::canRun(QStringLiteral("a.CMD")));
}

void TestDesignerTools::treeInspector()
{
    QWidget window;
    window.setObjectName(QStringLiteral("frmInspected"));
    window.setWindowTitle(QStringLiteral("Inspected"));
    auto *child = new QWidget(&window);
    child->setObjectName(QStringLiteral("pnlMain"));
    window.show();

    TreeInspector *inspector = TreeInspector::open();
    QCOMPARE(inspector->windowTitle(), QStringLiteral("IDE Inspector"));
    QCOMPARE(TreeInspector::open(), inspector); // one window
    const auto found = inspector->objectTree()->findItems(QStringLiteral("pnlMain"),
                                                          Qt::MatchExactly | Qt::MatchRecursive);
    QCOMPARE(found.size(), 1);
    // Items are labelled by objectName, and the child's item sits under the window's item.
    QCOMPARE(found.first()->parent()->text(0), QStringLiteral("frmInspected"));
    // Selecting an object fills the property list for it, with each value in column 1.
    inspector->objectTree()->setCurrentItem(found.first());
    const auto name = inspector->propertyInspector()->findItems(QStringLiteral("objectName"), Qt::MatchExactly);
    QCOMPARE(name.size(), 1);
    QCOMPARE(name.first()->text(1), QStringLiteral("pnlMain"));
    // NoEditTriggers keeps the property list read-only.
    QCOMPARE(inspector->propertyInspector()->editTriggers(), QAbstractItemView::NoEditTriggers);

    // the host takes over the tool button and writes to the status panes
    QSignalSpy clicks(inspector->toolButton(), &QToolButton::clicked);
    inspector->toolButton()->setToolTip(QStringLiteral("Show Class Explorer"));
    inspector->toolButton()->click();
    QCOMPARE(clicks.count(), 1);
    // Status panes are addressed by index, and pane 0 reads back what was written.
    inspector->setStatusText(0, QStringLiteral("Designing."));
    QCOMPARE(inspector->statusText(0), QStringLiteral("Designing."));
    inspector->close();
    // existing() may still return the window right after close(), so QTRY_VERIFY polls until it
    // returns null.
    QTRY_VERIFY(!TreeInspector::existing());
}

QTEST_MAIN(TestDesignerTools)
#include "tst_designertools.moc"
