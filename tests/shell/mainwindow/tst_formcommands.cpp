// The main window's form and design commands: form names, the design and
// run-time layouts, the design views, Custom Script and the IDE Inspector
// with its class explorer.
#include "baritem.h"
#include "barmanager.h"
#include "classexplorer.h"
#include "messageservice.h"
#include "mousepointer.h"
#include "registry.h"
#include "scriptregistry.h"
#include "scriptrunners.h"
#include "sizepanel.h"
#include "tqvmainform.h"
#include "treeinspector.h"

#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QListWidget>
#include <QMdiArea>
#include <QPointer>
#include <QToolButton>
#include <QTreeWidget>
#include <QTest>

namespace {
// Where the bar manager keeps its stored state; init() deletes this key and Store before each
// test, so every test starts from the default layout.
const QString BarKey = QStringLiteral("Software\\Quorvia\\MDIBarManager");
const QString Store = QStringLiteral("Software\\Quorvia\\ComponentDesigner");

// A script run that only records what is done with it.
class RecordedRun : public ScriptRun
{
public:
    // The stop counter is shared by pointer, so every run made by one RecordingRunner adds to the
    // runner's own count.
    RecordedRun(int *stops, QObject *parent) : ScriptRun(parent), m_stops(stops) {}
    // Reports running until stop() is called; customScriptStopsThePreviousRun relies on this to
    // tell a live run from an ended one.
    bool isRunning() const override { return m_running; }
    void stop() override
    {
        m_running = false;
        // Each call counts, even on a run that was already stopped.
        ++*m_stops;
    }

private:
    int *m_stops;
    bool m_running = true;
};

// Stands in for the ".vbs" runner while it lives, recording each start.
class RecordingRunner
{
public:
    RecordingRunner()
    {
        // The registered "vbs" starter is taken out and kept, so the destructor can put it back.
        m_saved = ScriptRunners::unregisterRunner(QStringLiteral("vbs"));
        ScriptRunners::registerRunner(QStringLiteral("vbs"), [this](const QString &path, const QHash<QString, QObject *> &,
                                                                    QObject *parent) -> ScriptRun * {
            paths << path;
            // qvMainForm may be null when no main form exists; an empty text is recorded then.
            busyTexts << (qvMainForm ? qvMainForm->marqueeText() : QString());
            pointers << MousePointer::current();
            // Each start yields a new run under the parent the caller passes in.
            return new RecordedRun(&stops, parent);
        });
    }
    ~RecordingRunner()
    {
        ScriptRunners::unregisterRunner(QStringLiteral("vbs"));
        // Puts the saved starter back only when there was one; otherwise no "vbs" runner stays
        // registered.
        if (m_saved)
            ScriptRunners::registerRunner(QStringLiteral("vbs"), m_saved);
    }
    // Copying is forbidden because the registered lambda captures this; a copy would leave the
    // starter pointing at the original object.
    RecordingRunner(const RecordingRunner &) = delete;
    RecordingRunner &operator=(const RecordingRunner &) = delete;

    QStringList paths;
    QStringList busyTexts;
    QList<int> pointers;
    int stops = 0;

private:
    // Empty when no "vbs" runner was registered before this object.
    ScriptRunners::Starter m_saved;
};

// Script files in the program's scripts folder while it lives (the folder
// too, when it made it).
class ScriptFiles
{
public:
    // Makes an empty file for each name; a file that cannot be opened is not remembered, and so is
    // not removed later.
    explicit ScriptFiles(const QStringList &names)
    {
        QDir folder(TqvMainForm::scriptsFolder());
        // The && means mkpath runs only when the folder is missing, and the flag stays false when
        // mkpath fails.
        m_madeFolder = !folder.exists() && QDir().mkpath(folder.path());
        for (const QString &name : names) {
            QFile file(folder.filePath(name));
            if (file.open(QIODevice::WriteOnly))
                m_files << file.fileName();
        }
    }
    ~ScriptFiles()
    {
        for (const QString &file : std::as_const(m_files))
            QFile::remove(file);
        // rmdir removes only an empty folder, so the folder stays if other files are in it.
        if (m_madeFolder)
            QDir().rmdir(TqvMainForm::scriptsFolder());
    }
    ScriptFiles(const ScriptFiles &) = delete;
    ScriptFiles &operator=(const ScriptFiles &) = delete;

private:
    QStringList m_files;
    bool m_madeFolder = false;
};

// A class of the program offered to scripts.
class TTestGadget : public QObject
{
    Q_OBJECT
};
} // namespace

class TestFormCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void formName_data();
    void formName();

    void layouts_data();
    void layouts();
    void layoutPanels();
    void designViews();
    void runTimeLayoutClosesTheIDEInspector();

    void customScript_data();
    void customScript();
    void customScriptStopsThePreviousRun();
    void customScriptWithoutRunner();

    void memberLines_data();
    void memberLines();
    void registeredMembers_data();
    void registeredMembers();
    void ideInspector();
};

void TestFormCommands::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("Quorvia"));
}

void TestFormCommands::init()
{
    // Both keys go under the current-user hive, so no saved bar layout or designer state carries
    // over from an earlier test.
    Registry::instance().deleteKey(Hive::CurrentUser, BarKey);
    Registry::instance().deleteKey(Hive::CurrentUser, Store);
}

void TestFormCommands::formName_data()
{
    QTest::addColumn<QString>("itemName");
    QTest::addColumn<QString>("itemCaption");
    QTest::addColumn<QString>("linkCaption");
    QTest::addColumn<bool>("barButton");
    QTest::addColumn<QString>("expected");

    QTest::newRow("custom ADO form, link caption") << "mnuCustomADOForm" << "Custom ADO Form"
                                                   << "Course Rooms" << true << "Course_Rooms";
    QTest::newRow("custom ADO form, item caption") << "mnuCustomADOForm" << "Custom ADO Form" << ""
                                                   << true << "Custom_ADO_Form";
    QTest::newRow("custom form, blanks kept one for one") << "mnuCustomForm" << "Custom Form"
                                                          << " Two  Blanks " << true << "_Two__Blanks_";
    QTest::newRow("custom reg form") << "mnuCustomRegForm" << "Custom Reg Form" << "Room Bookings" << true
                                     << "Room_Bookings";
    QTest::newRow("custom ADO form, no caption at all") << "mnuCustomADOForm" << "" << "" << true
                                                        << "DefaultADODesignerForm";
    QTest::newRow("custom reg form, no caption at all") << "mnuCustomRegForm" << "" << "" << true
                                                        << "DefaultADODesignerForm";
    QTest::newRow("participant") << "mnuParticipant" << "Participant" << "" << true << "frmmnuParticipant";
    QTest::newRow("participant, link caption ignored") << "mnuParticipant" << "Participant" << "People"
                                                       << true << "frmmnuParticipant";
    QTest::newRow("registration") << "mnuRegSubEvent" << "Register By SubEvent" << "" << true
                                  << "frmmnuRegSubEvent";
    QTest::newRow("other component") << "btnCustomADOForm" << "" << "" << false << "frmbtnCustomADOForm";
    QTest::newRow("custom name on another component") << "mnuCustomADOForm" << "" << "" << false
                                                      << "frmmnuCustomADOForm";
}

void TestFormCommands::formName()
{
    QFETCH(QString, itemName);
    QFETCH(QString, itemCaption);
    QFETCH(QString, linkCaption);
    QFETCH(bool, barButton);
    QFETCH(QString, expected);
    MessageRecorder recorder;
    TqvMainForm form;
    if (barButton) {
        BarItem button(itemName, itemCaption, QStringLiteral("Custom"));
        // The click passes the row's link caption before the name is asked for, since the
        // link-caption rows expect that caption in the result.
        button.click(linkCaption);
        QCOMPARE(form.GetFormName(&button), expected);
    } else {
        // A plain QObject is not a BarItem, so only its object name counts, even when that is a
        // custom form's item name.
        QObject component;
        component.setObjectName(itemName);
        QCOMPARE(form.GetFormName(&component), expected);
    }
}

void TestFormCommands::layouts_data()
{
    QTest::addColumn<bool>("design");
    QTest::addColumn<QString>("itemName");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("visible");

    struct Row
    {
        const char *item;
        bool designEnabled;
        bool designVisible;
        bool runEnabled;
        bool runVisible;
    };
    // Each row gives the enabled and visible states in the design layout and then in the run
    // layout; mnuViewCode, for example, is enabled and visible while designing but disabled and
    // hidden at run time, and mnuResetDesign is hidden while designing.
    const Row rows[] = {
        {"mnuFile", false, true, true, true},
        {"mnuDataSettings", false, true, true, true},
        {"mnuResetDesign", false, false, true, true},
        {"mnuExit", false, true, true, true},
        {"mnuView", true, true, true, true},
        {"mnuStatusBar", false, true, true, true},
        {"mnuViewForm", false, true, false, false},
        {"mnuViewCode", true, true, false, false},
        {"mnuObjectInspector", true, true, false, false},
        {"mnuTools", true, true, true, true},
        {"mnuParticipant", false, true, true, true},
        {"mnuDesignMode", true, true, true, true},
        {"mnuSettings", false, true, true, true},
        {"mnuRegSubEvent", false, true, true, true},
        {"mnuWindow", false, true, true, true},
        {"mnuCustomADOForm", false, true, true, true},
        {"mnuRunScript", false, true, true, true},
    };
    for (const Row &row : rows) {
        // Two data rows are made per item, named "design …" and "run …".
        QTest::addRow("design %s", row.item) << true << row.item << row.designEnabled << row.designVisible;
        QTest::addRow("run %s", row.item) << false << row.item << row.runEnabled << row.runVisible;
    }
}

void TestFormCommands::layouts()
{
    QFETCH(bool, design);
    QFETCH(QString, itemName);
    QFETCH(bool, enabled);
    QFETCH(bool, visible);
    MessageRecorder recorder;
    TqvMainForm form;
    form.show();
    // The design layout comes from HideRunTimeTools; the run layout comes from ShowRunTimeTools
    // after it, so the run rows also check the way back from design.
    form.HideRunTimeTools();
    if (!design)
        form.ShowRunTimeTools();
    BarItem *barItem = form.item(itemName);
    QVERIFY(barItem);
    QCOMPARE(barItem->isEnabled(), enabled);
    QCOMPARE(barItem->isVisible(), visible);
    // What the user sees follows the item.
    const QList<QAction *> actions = form.barManager()->linkActions(QStringLiteral("mnuView"))
                                     + form.barManager()->linkActions(QStringLiteral("mnuTools"))
                                     + form.barManager()->linkActions(QStringLiteral("mnuFile"));
    for (QAction *action : actions) {
        if (action->objectName() == itemName) {
            QCOMPARE(action->isEnabled(), enabled);
            QCOMPARE(action->isVisible(), visible);
        }
    }
}

void TestFormCommands::layoutPanels()
{
    MessageRecorder recorder;
    TqvMainForm form;
    form.show();
    // Text set as the busy text before the design layout is expected to remain the marquee text in
    // the design layout.
    form.SetBusyCursor(QStringLiteral("Designing"), false);
    form.HideRunTimeTools();
    QVERIFY(form.sizerRight()->isVisible());
    QVERIFY(form.sizerRight()->isEnabled());
    QVERIFY(!form.sizerRight()->isHotSpotClosed());
    QVERIFY(form.dockTop()->isVisible());
    QVERIFY(form.toolWindowTop()->isVisible());
    QVERIFY(form.toolWindowTop()->isEnabled());
    QVERIFY(!form.sizerLeft()->isVisible());
    QVERIFY(!form.barManager()->allowCustomizing());
    QVERIFY(!form.barManager()->allowReset());
    // Every bar must refuse customizing while designing, and accept it again after
    // ShowRunTimeTools.
    for (const QString &bar : form.barManager()->bars())
        QVERIFY(!form.barManager()->barAllowsCustomizing(bar));
    QCOMPARE(form.marqueeText(), QStringLiteral("Designing"));

    form.ShowRunTimeTools();
    QVERIFY(!form.sizerRight()->isVisible());
    QVERIFY(!form.sizerRight()->isEnabled());
    QVERIFY(form.sizerRight()->isHotSpotClosed());
    QVERIFY(!form.dockTop()->isVisible());
    QVERIFY(!form.dockTop()->isEnabled());
    QVERIFY(!form.toolWindowTop()->isEnabled());
    QVERIFY(!form.sizerLeft()->isVisible());
    QVERIFY(!form.sizerLeft()->isEnabled());
    QVERIFY(form.mdiArea()->isVisible());
    QVERIFY(form.barManager()->allowCustomizing());
    QVERIFY(form.barManager()->allowReset());
    for (const QString &bar : form.barManager()->bars())
        QVERIFY(form.barManager()->barAllowsCustomizing(bar));
    // Going back to the run-time layout restores the welcome text in place of the busy text.
    QCOMPARE(form.marqueeText(), QStringLiteral("Welcome to Quorvia v3.00"));
}

void TestFormCommands::designViews()
{
    MessageRecorder recorder;
    TqvMainForm form;
    form.show();
    form.HideRunTimeTools();
    BarItem *viewForm = form.item(QStringLiteral("mnuViewForm"));
    BarItem *viewCode = form.item(QStringLiteral("mnuViewCode"));
    // In design mode the code editor stays away until Code is chosen.
    QVERIFY(!form.sizerLeft()->isVisible());
    QVERIFY(form.mdiArea()->isVisible());

    // The Code view makes the left sizer fill the client area and hides the MDI area; Form and
    // Code are enabled opposite each other.
    viewCode->click();
    QVERIFY(form.sizerLeft()->isVisible());
    QVERIFY(form.sizerLeft()->isEnabled());
    QVERIFY(form.sizerLeft()->fillsClient());
    QVERIFY(!form.mdiArea()->isVisible());
    QVERIFY(viewForm->isEnabled());
    QVERIFY(!viewCode->isEnabled());

    viewForm->click();
    QVERIFY(!form.sizerLeft()->isVisible());
    QVERIFY(!form.sizerLeft()->isEnabled());
    QVERIFY(!form.sizerLeft()->fillsClient());
    // Back in the Form view the left panel collapses to an 8-pixel width and is hidden.
    QCOMPARE(form.sizerLeft()->panelWidth(), 8);
    QVERIFY(form.mdiArea()->isVisible());
    QVERIFY(!viewForm->isEnabled());
    QVERIFY(viewCode->isEnabled());

    // Ending the design puts the editor away even when it was filling the window.
    viewCode->click();
    // ShowRunTimeTools is called while the Code view fills the window.
    form.ShowRunTimeTools();
    QVERIFY(!form.sizerLeft()->isVisible());
    QVERIFY(form.mdiArea()->isVisible());
}

void TestFormCommands::runTimeLayoutClosesTheIDEInspector()
{
    MessageRecorder recorder;
    TqvMainForm form;
    form.show();
    form.HideRunTimeTools();
    form.item(QStringLiteral("mnuObjectInspector"))->click();
    // A QPointer turns null if the inspector is deleted, so the check below passes whether the
    // run-time layout deletes the inspector or only hides it.
    QPointer<TreeInspector> inspector = TreeInspector::existing();
    QVERIFY(inspector);
    QVERIFY(inspector->isVisible());
    form.ShowRunTimeTools();
    // QTRY_VERIFY keeps checking, up to its default five-second timeout, because the inspector may
    // go away only after events are processed.
    QTRY_VERIFY(!inspector || !inspector->isVisible());
}

void TestFormCommands::customScript_data()
{
    QTest::addColumn<QString>("itemCaption");
    QTest::addColumn<QString>("linkCaption");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("exists");

    // The script file is named from the link caption, else the item caption, with blanks becoming
    // underscores, plus ".vbs". With both captions empty there is no file name and no message; the
    // "missing file" row makes no file.
    QTest::newRow("link caption") << "Custom Script" << "Nightly Import" << "Nightly_Import.vbs" << true;
    QTest::newRow("item caption") << "Custom Script" << "" << "Custom_Script.vbs" << true;
    QTest::newRow("empty name") << "" << "" << "" << false;
    QTest::newRow("missing file") << "Custom Script" << "Month End" << "Month_End.vbs" << false;
}

void TestFormCommands::customScript()
{
    QFETCH(QString, itemCaption);
    QFETCH(QString, linkCaption);
    QFETCH(QString, file);
    QFETCH(bool, exists);
    // Declared before the runner and the form, so these objects are destroyed in reverse order:
    // the form first, then the recording runner is swapped back, then the files are removed.
    ScriptFiles scripts(exists ? QStringList{file} : QStringList{});
    MessageRecorder recorder;
    RecordingRunner runner;
    TqvMainForm form;
    BarItem *button = form.item(QStringLiteral("mnuRunScript"));
    button->setCaption(itemCaption);
    button->click(linkCaption);

    // The expected path is the folder and file name joined with no separator added.
    const QString path = TqvMainForm::scriptsFolder() + file;
    if (!exists) {
        // A missing file is named, with the folder it is looked for in; nothing runs.
        QCOMPARE(recorder.texts(), file.isEmpty() ? QStringList()
                                                  : QStringList{QStringLiteral("The script file \"%1\" was not found in the scripts folder %2.")
                                                                    .arg(file, QDir::toNativeSeparators(TqvMainForm::scriptsFolder()))});
        QVERIFY(runner.paths.isEmpty());
        QVERIFY(!form.scriptRunner());
        QCOMPARE(form.marqueeText(), QStringLiteral("Welcome to Quorvia v3.00"));
        return;
    }
    QVERIFY(recorder.messages().isEmpty());
    QCOMPARE(runner.paths, QStringList{path});
    // While the starter runs, the marquee shows "Running Script : " plus the path and the pointer
    // is the hourglass; once the click returns, both are back to their defaults.
    QCOMPARE(runner.busyTexts, QStringList{QLatin1String("Running Script : ") + path});
    QCOMPARE(runner.pointers, QList<int>{MousePointer::Hourglass});
    QVERIFY(form.scriptRunner());
    QCOMPARE(form.marqueeText(), QStringLiteral("Welcome to Quorvia v3.00"));
    QCOMPARE(MousePointer::current(), int(MousePointer::Default));

    // Only the Custom Script button runs scripts.
    form.mnuRunScriptClick(form.item(QStringLiteral("mnuParticipant")));
    QCOMPARE(runner.paths.size(), 1);
}

void TestFormCommands::customScriptStopsThePreviousRun()
{
    ScriptFiles scripts({QStringLiteral("First.vbs"), QStringLiteral("Second.vbs"), QStringLiteral("Third.vbs")});
    MessageRecorder recorder;
    RecordingRunner runner;
    TqvMainForm form;
    BarItem *button = form.item(QStringLiteral("mnuRunScript"));
    // The link caption alone names the file: "First" gives First.vbs, which ScriptFiles made.
    button->click(QStringLiteral("First"));
    QPointer<ScriptRun> first = form.scriptRunner();
    QVERIFY(first);
    QVERIFY(first->isRunning());
    button->click(QStringLiteral("Second"));
    // A second start stops the still-running first run exactly once and keeps the new run in its
    // place.
    QCOMPARE(runner.stops, 1);
    QVERIFY(form.scriptRunner() != first.data());
    // The old run is deleted later through the event loop, not at once, so its QPointer is polled
    // until it turns null.
    QTRY_VERIFY(!first);
    QCOMPARE(runner.paths.size(), 2);

    // A run that has ended is let go without being stopped again.
    form.scriptRunner()->stop();
    runner.stops = 0;
    button->click(QStringLiteral("Third"));
    QCOMPARE(runner.stops, 0);
    QCOMPARE(runner.paths.size(), 3);
}

void TestFormCommands::customScriptWithoutRunner()
{
    MessageRecorder recorder;
    // The "vbs" runner is taken out for this test; no script file is made, and the expected
    // message is the not-executable one, not the not-found one.
    const ScriptRunners::Starter saved = ScriptRunners::unregisterRunner(QStringLiteral("vbs"));
    // The scope guard puts the starter back even when a failed check returns from the test early.
    auto restore = qScopeGuard([&] { ScriptRunners::registerRunner(QStringLiteral("vbs"), saved); });
    TqvMainForm form;
    form.item(QStringLiteral("mnuRunScript"))->click(QStringLiteral("Month End"));
    const QString path = TqvMainForm::scriptsFolder() + QStringLiteral("Month_End.vbs");
    QCOMPARE(recorder.texts(), QStringList{path + QStringLiteral(" is not executable.")});
    QCOMPARE(recorder.messages().constFirst().icon, MessageService::Exclamation);
    QVERIFY(!form.scriptRunner());
    QCOMPARE(form.marqueeText(), QStringLiteral("Welcome to Quorvia v3.00"));
}

void TestFormCommands::memberLines_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("ofObject");
    QTest::addColumn<QList<int>>("flags");
    QTest::addColumn<QStringList>("types");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QStringList>("lines");

    // Expected lines: the kind followed by "(Global)" or "(Of Object)", the parameter count, then
    // "Parameter n :" for each parameter, a Flags line listing each set flag with a trailing space
    // (only when flags are set), the type indented by three spaces, and a Return Type line only
    // when there is a result type.
    QTest::newRow("procedure without parameters")
        << int(ClassExplorer::Procedure) << false << QList<int>{} << QStringList{} << QString()
        << QStringList{"Type : Procedure (Global)", "Parameter Count : 0"};
    QTest::newRow("method with a result")
        << int(ClassExplorer::Method) << true << QList<int>{0} << QStringList{"String"} << "Integer"
        << QStringList{"Type : Method (Of Object)", "Parameter Count : 1", "Parameter 1 :", "   Type : String",
                       "Return Type : Integer"};
    QTest::newRow("var and const parameters")
        << int(ClassExplorer::ClassMethod) << true
        << QList<int>{ClassExplorer::Var, ClassExplorer::Const, ClassExplorer::Var | ClassExplorer::Const}
        << QStringList{"Integer", "String", "Variant"} << QString()
        << QStringList{"Type : Class Method (Of Object)", "Parameter Count : 3", "Parameter 1 :",
                       "   Flags : Var ", "   Type : Integer", "Parameter 2 :", "   Flags : Const ",
                       "   Type : String", "Parameter 3 :", "   Flags : Var Const ", "   Type : Variant"};
    // 0x3f sets every flag, which are listed in the order Var, Const, Array, Address, Reference,
    // Out.
    QTest::newRow("every flag")
        << int(ClassExplorer::Constructor) << false << QList<int>{0x3f} << QStringList{"TObject"} << "TObject"
        << QStringList{"Type : Constructor (Global)", "Parameter Count : 1", "Parameter 1 :",
                       "   Flags : Var Const Array Address Reference Out ", "   Type : TObject",
                       "Return Type : TObject"};
    QTest::newRow("array and out")
        << int(ClassExplorer::Destructor) << true << QList<int>{ClassExplorer::Array | ClassExplorer::Out}
        << QStringList{"Integer"} << QString()
        << QStringList{"Type : Destructor (Of Object)", "Parameter Count : 1", "Parameter 1 :",
                       "   Flags : Array Out ", "   Type : Integer"};
    QTest::newRow("script procedure")
        << int(ClassExplorer::ScriptProcedure) << false << QList<int>{ClassExplorer::Address | ClassExplorer::Reference}
        << QStringList{"Pointer"} << "Boolean"
        << QStringList{"Type : Script Procedure (Global)", "Parameter Count : 1", "Parameter 1 :",
                       "   Flags : Address Reference ", "   Type : Pointer", "Return Type : Boolean"};
}

void TestFormCommands::memberLines()
{
    QFETCH(int, kind);
    QFETCH(bool, ofObject);
    QFETCH(QList<int>, flags);
    QFETCH(QStringList, types);
    QFETCH(QString, result);
    QFETCH(QStringList, lines);
    ClassExplorer::MemberInfo info;
    info.kind = ClassExplorer::MethodKind(kind);
    info.ofObject = ofObject;
    // Flags and types are paired by index, so a row must give at least as many types as flags.
    for (qsizetype i = 0; i < flags.size(); ++i)
        info.parameters.append(ClassExplorer::Parameter{flags.at(i), types.at(i)});
    info.resultType = result;
    QCOMPARE(ClassExplorer::memberLines(info), lines);
}

void TestFormCommands::registeredMembers_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("function with var and const parameters")
        << "MoveTo"
        << QStringList{"Type : Method (Of Object)", "Parameter Count : 2", "Parameter 1 :", "   Flags : Var ",
                       "   Type : Integer", "Parameter 2 :", "   Flags : Const ", "   Type : String",
                       "Return Type : Boolean"};
    QTest::newRow("procedure, name in other case")
        << "refresh" << QStringList{"Type : Method (Of Object)", "Parameter Count : 0"};
    QTest::newRow("property") << "Caption" << QStringList{"Type : Property"};
    QTest::newRow("unknown member") << "Nothing" << QStringList{"Type : Property"};
}

void TestFormCommands::registeredMembers()
{
    QFETCH(QString, member);
    QFETCH(QStringList, lines);
    // A local registry keeps these classes out of the global one that the inspector reads.
    ScriptRegistry registry;
    registry.addClass(QStringLiteral("TTestGadget"), &TTestGadget::staticMetaObject);
    // The two booleans of each ScriptParameter map to the Var and Const flags: Integer gets Var
    // and String gets Const in the expected lines.
    registry.addMethod(QStringLiteral("TTestGadget"), QStringLiteral("MoveTo"),
                       {ScriptParameter{QStringLiteral("Integer"), true, false},
                        ScriptParameter{QStringLiteral("String"), false, true}},
                       QStringLiteral("Boolean"), {});
    registry.addMethod(QStringLiteral("TTestGadget"), QStringLiteral("Refresh"), {}, QString(), {});
    registry.addProperty(QStringLiteral("TTestGadget"), QStringLiteral("Caption"), {});
    // Member names match without regard to case ("refresh" finds Refresh); both a property and an
    // unknown name give the single "Type : Property" line.
    QCOMPARE(ClassExplorer::describe(registry, QStringLiteral("TTestGadget"), member), lines);
}

void TestFormCommands::ideInspector()
{
    MessageRecorder recorder;
    // The global registry is the one the class explorer reads; the guard below clears it when the
    // test ends, so later tests do not see these classes.
    ScriptRegistry &registry = *ScriptRegistry::global();
    registry.addClass(QStringLiteral("TTestGadget"), &TTestGadget::staticMetaObject);
    registry.addMethod(QStringLiteral("TTestGadget"), QStringLiteral("MoveTo"),
                       {ScriptParameter{QStringLiteral("Integer"), true, false}}, QStringLiteral("Boolean"), {});
    registry.addProperty(QStringLiteral("TTestGadget"), QStringLiteral("Caption"), {});
    registry.addMethod(QStringLiteral("TTestGadget"), QStringLiteral("Refresh"), {}, QString(), {});
    // Known to scripts only, not a class of the program: not shown.
    registry.addClass(QStringLiteral("TScriptOnly"));
    // A class of the program without methods: shown, nothing to expand.
    registry.addClass(QStringLiteral("QObject"), &QObject::staticMetaObject);
    registry.addProperty(QStringLiteral("QObject"), QStringLiteral("Name"), {});
    auto clearRegistry = qScopeGuard([&] { registry.clear(); });

    TqvMainForm form;
    form.show();
    // Widgets named like the designer and palette windows exist during the test, so the object
    // tree is checked to leave them out.
    QWidget designerWindow;
    designerWindow.setObjectName(QStringLiteral("TwwIntl"));
    QWidget paletteWindow;
    paletteWindow.setObjectName(QStringLiteral("CompPalFrm"));
    form.HideRunTimeTools();
    QStringList texts;
    const int before = MousePointer::current();
    form.item(QStringLiteral("mnuObjectInspector"))->click();
    // Opening the inspector shows "Designing." and leaves the mouse pointer as it was.
    QCOMPARE(form.marqueeText(), QStringLiteral("Designing."));
    QCOMPARE(MousePointer::current(), before);

    TreeInspector *inspector = TreeInspector::existing();
    QVERIFY(inspector);
    const QList<QTreeWidgetItem *> hidden =
        inspector->objectTree()->findItems(QStringLiteral("TwwIntl"), Qt::MatchRecursive)
        + inspector->objectTree()->findItems(QStringLiteral("CompPalFrm"), Qt::MatchRecursive);
    QVERIFY(hidden.isEmpty());
    QVERIFY(!inspector->objectTree()->findItems(QStringLiteral("qvMainForm"), Qt::MatchRecursive).isEmpty());
    // The property inspector is read-only, as is the class view below.
    QCOMPARE(inspector->propertyInspector()->editTriggers(), QAbstractItemView::NoEditTriggers);

    auto *view = inspector->findChild<QTreeWidget *>(QStringLiteral("tView"));
    auto *list = inspector->findChild<QListWidget *>(QStringLiteral("lMethodList"));
    QVERIFY(view);
    QVERIFY(list);
    // The class explorer's widgets already exist but stay hidden until the tool button is clicked.
    QVERIFY(view->isHidden());
    QVERIFY(list->isHidden());
    QCOMPARE(view->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(inspector->toolButton()->toolTip(), QStringLiteral("Show Class Explorer"));

    // Opening it again adds nothing.
    form.item(QStringLiteral("mnuObjectInspector"))->click();
    QCOMPARE(inspector->findChildren<QTreeWidget *>(QStringLiteral("tView")).size(), 1);

    // Switching to the class explorer clears any old status text.
    inspector->setStatusText(0, QStringLiteral("old text"));
    inspector->toolButton()->click();
    QVERIFY(view->isVisible());
    QVERIFY(list->isVisible());
    QVERIFY(!inspector->propertyInspector()->isVisible());
    QVERIFY(inspector->statusText(0).isEmpty());
    QCOMPARE(inspector->toolButton()->toolTip(), QStringLiteral("Show Object Explorer"));
    QCOMPARE(form.marqueeText(), QStringLiteral("Designing."));
    // Two classes are listed: TScriptOnly is left out because it has no meta object, and the order
    // is the order of registration, not by name.
    QCOMPARE(view->topLevelItemCount(), 2);
    QTreeWidgetItem *gadget = view->topLevelItem(0);
    QCOMPARE(gadget->text(0), QStringLiteral("TTestGadget"));
    QCOMPARE(gadget->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    QCOMPARE(view->topLevelItem(1)->text(0), QStringLiteral("QObject"));
    // QObject has a property but no methods, and gets no expand indicator; TTestGadget shows one
    // before its children are made.
    QCOMPARE(view->topLevelItem(1)->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicator);

    gadget->setExpanded(true);
    QStringList members;
    for (int i = 0; i < gadget->childCount(); ++i)
        members << gadget->child(i)->text(0);
    // Methods first, then properties.
    QCOMPARE(members, (QStringList{"MoveTo", "Refresh", "Caption"}));
    // Collapsing and expanding again must not add the members a second time.
    gadget->setExpanded(false);
    gadget->setExpanded(true);
    QCOMPARE(gadget->childCount(), 3);

    // Selecting a member fills the list with its description lines; selecting a class item empties
    // the list.
    view->setCurrentItem(gadget->child(0));
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    QCOMPARE(texts, (QStringList{"Type : Method (Of Object)", "Parameter Count : 1", "Parameter 1 :",
                                 "   Flags : Var ", "   Type : Integer", "Return Type : Boolean"}));
    view->setCurrentItem(gadget->child(2));
    QCOMPARE(list->count(), 1);
    QCOMPARE(list->item(0)->text(), QStringLiteral("Type : Property"));
    view->setCurrentItem(gadget);
    QCOMPARE(list->count(), 0);

    // The button toggles back to the object tree and the property inspector.
    inspector->toolButton()->click();
    QVERIFY(view->isHidden());
    QVERIFY(list->isHidden());
    QVERIFY(inspector->objectTree()->isVisible());
    QVERIFY(inspector->propertyInspector()->isVisible());
    QCOMPARE(inspector->toolButton()->toolTip(), QStringLiteral("Show Class Explorer"));
    // Shown again: the classes are not read twice.
    inspector->toolButton()->click();
    // Still two classes after the second switch, so the classes are not added again.
    QCOMPARE(view->topLevelItemCount(), 2);
    inspector->close();
}

QTEST_MAIN(TestFormCommands)
#include "tst_formcommands.moc"
