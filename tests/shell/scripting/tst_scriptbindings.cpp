// What the program's units offer to the scripts of designed forms: every
// entry of every binding unit with its kind, parameters and types, and
// scripts reaching them.
#include "adoformtesting.h"
#include "builtservers.h"
#include "componentregistry.h"
#include "filedialog.h"
#include "formdesigner.h"
#include "messageservice.h"
#include "modalrunner.h"
#include "quorviareg.h"
#include "quorvmdimain.h"
#include "qvsettings.h"
#include "registry.h"
#include "sampleoptions.h"
#include "scriptbindings.h"
#include "scriptengine.h"
#include "scriptregistry.h"
#include "tadoconnection.h"
#include "tadoquery.h"
#include "taxregistrationtree.h"
#include "tdatasource.h"
#include "tqvadoformdes.h"
#include "tqvinfogridform.h"
#include "tqvinforecordform.h"
#include "tqvmainform.h"
#include "tqvpreviewform.h"
#include "tqvregformdes.h"
#include "tqvsettingsform.h"
#include "trainingdatabase.h"
#include "twwnavbutton.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QSignalSpy>
#include <algorithm>
#include <functional>
#include <memory>

#include <QTest>

namespace {
using Kind = ScriptRegistry::Kind;

// Gives a readable name for an entry kind, used in the expected lines of unitEntries_data.
QString kindName(Kind kind)
{
    switch (kind) {
    case Kind::Class:
        return QStringLiteral("class");
    case Kind::Routine:
        return QStringLiteral("routine");
    case Kind::Method:
        return QStringLiteral("method");
    case Kind::Property:
        return QStringLiteral("property");
    case Kind::EventType:
        return QStringLiteral("event type");
    case Kind::Constant:
        return QStringLiteral("constant");
    case Kind::Global:
        return QStringLiteral("global");
    }
    // Reached only for a value outside the enumerators, which gives an empty name.
    return QString();
}

// "(TObject, var Boolean, const text) : result": var marks a parameter by
// reference, const a read-only one.
QString signature(const ScriptRegistry::Entry *e)
{
    // A by-reference parameter shows as var even if it is also read-only; const shows only on
    // read-only parameters passed by value.
    QStringList parameters;
    for (const ScriptParameter &p : e->parameters)
        parameters << (p.byRef ? QStringLiteral("var ") : p.readOnly ? QStringLiteral("const ") : QString())
                          + p.typeName;
    // A TObject and a by-reference Boolean with a Boolean result give "(TObject, var Boolean) :
    // Boolean"; no parameters give "()".
    QString text = QLatin1Char('(') + parameters.join(QStringLiteral(", ")) + QLatin1Char(')');
    if (!e->resultType.isEmpty())
        text += QStringLiteral(" : ") + e->resultType;
    return text;
}

// One line per entry: "kind Class.Name(parameters) : result", a constant with its
// value, a global variable with whether scripts may assign it, a property
// with read-only and default marks.
QString describe(const ScriptRegistry::Entry *e)
{
    // Entries without a class name, such as routines, constants and globals, get no dot, as in
    // "routine Register()".
    QString line = kindName(e->kind) + QLatin1Char(' ');
    if (!e->className.isEmpty())
        line += e->className + QLatin1Char('.');
    line += e->name;
    switch (e->kind) {
    case Kind::Routine:
    case Kind::Method:
    case Kind::EventType:
        line += signature(e);
        break;
    case Kind::Property:
        if (!e->parameters.isEmpty())
            line += QLatin1Char('[') + signature(e).mid(1).section(QLatin1Char(')'), 0, 0) + QLatin1Char(']');
        // A missing setter alone makes the property read-only; default is added when the entry is
        // flagged as the default property.
        line += QStringLiteral(" : ") + e->resultType + (e->setter ? QString() : QStringLiteral(" read-only"))
                + (e->isDefault ? QStringLiteral(" default") : QString());
        break;
    case Kind::Constant:
        // The value's own type name is shown, so a constant stored as an unsigned number reads
        // "(uint)" and a text reads "(QString)".
        line += QStringLiteral(" = ") + e->value.toString() + QStringLiteral(" (") + e->value.typeName()
                + QLatin1Char(')');
        break;
    case Kind::Global:
        // read-write needs both accessors; a getter alone, a setter alone or neither gives
        // read-only.
        line += (e->globalGetter && e->globalSetter) ? QStringLiteral(" read-write") : QStringLiteral(" read-only");
        break;
    case Kind::Class:
        // A class entry is bound when it carries a Qt meta-object.
        line += e->metaObject ? QStringLiteral(" bound") : QStringLiteral(" unbound");
        break;
    }
    return line;
}

// Fills one format with each name in turn: "method TqvMainForm.%1(TObject)" with mnuExitClick
// gives "method TqvMainForm.mnuExitClick(TObject)".
QStringList each(const QString &format, const QStringList &names)
{
    QStringList lines;
    for (const QString &name : names)
        lines << format.arg(name);
    return lines;
}

// What a form's script hands back to the test.
class Probe : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Text MEMBER text)
public:
    // Scripts write this field through the Text property, and the test reads the field directly.
    QString text;
};


// frmA's script shows frmB modally, then hands "back/" and its query's name
// to the probe. Once frmB is up, frmB's own script runs `inB` (`ranInB` says
// whether it ran) and `whileUp` gets the modal window. Gives frmA's script
// error, empty when it ran.
QString showModalAndRun(TqvADOFormDes *loader, const QString &inB, bool *ranInB,
                        const std::function<void(QWidget *, TqvADOFormDes *)> &whileUp)
{
    // The timer fires every 20 ms while frmA's script waits in ShowADOForm, whose modal loop keeps
    // handling timer events.
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&]() {
        QWidget *window = QApplication::activeModalWidget();
        // Only a modal window holding a form named frmB counts; any other modal window is passed
        // over until a later tick.
        auto *other = window ? window->findChild<TqvADOFormDes *>(QStringLiteral("frmB")) : nullptr;
        if (!other)
            return;
        // Stopped first so that the body runs only once, even if frmB's script or whileUp lets the
        // loop tick again.
        watch.stop();
        // *ranInB is false both when the script does not load and when it fails while running.
        ScriptEngine *otherEngine = other->scriptEngine();
        *ranInB = otherEngine->loadScript(inB) && otherEngine->run();
        // whileUp has to close the modal window sooner or later, or frmA's run below never
        // returns.
        whileUp(window, other);
    });
    watch.start();
    ScriptEngine *engine = loader->scriptEngine();
    // The second line runs only after frmB's modal window has closed, which shows that frmA's
    // script and its FQuery can still be used.
    if (!engine->loadScript(QStringLiteral("ShowADOForm \"frmA\", \"frmB\"\n"
                                           "Probe.Text = \"back/\" & FQuery.objectName")))
        return engine->lastError().description;
    // watch lives on this stack frame, so it outlives every tick it can have during run.
    return engine->run() ? QString() : engine->lastError().description;
}

// Parameter list endings shared by many expected lines: a plain sender, and a sender with a
// by-reference close action.
const QString Sender = QStringLiteral("(TObject)");
const QString Close = QStringLiteral("(TObject, var TCloseAction)");
} // namespace

// Compares the script registry with expected listings and runs scripts against the entries. Most
// tests delete the stored settings first, so the main window starts from its defaults.
class TestScriptBindings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void unitEntries_data();
    void unitEntries();
    void registeringAgainAddsNothing();
    void registerFromAScriptRunsEveryUnit();
    void scriptsReachTheEntries_data();
    void scriptsReachTheEntries();
    void designedFormScripts_data();
    void designedFormScripts();
    void formScriptOpensAnotherFormModally();
    void formClosedWhileItsScriptWaitsIsReleasedAfterward();
    void modalFormClosedByItsScriptEndsItsWindow();
    void formScriptDrivesARegistrationWindow();
    void closedRegistrationWindowAnswersNoRequest();
    void everyListedMethodReachesItsTarget();

private:
    QStringList m_entriesBefore;
    // Palette components in the category, listed right after the script's Register call and before
    // QuorviaReg::Register adds more.
    QStringList m_registeredByScript;
};

void TestScriptBindings::initTestCase()
{
    // The bindings are registered first so that the script engine knows the routine Register.
    ScriptBindings::registerAll();
    // Before anything else registers them: the components a script's
    // Register puts on the palette.
    ScriptEngine engine;
    QVERIFY(engine.loadScript(QStringLiteral("Register")));
    QVERIFY2(engine.run(), qPrintable(engine.lastError().description));
    m_registeredByScript = ComponentRegistry::instance().components(QStringLiteral("Quorvia"));
    // Runs after the listing, so the components it registers do not show up in
    // m_registeredByScript.
    QuorviaReg::Register();
}

// Exactly these two, in this order, come from the one Register call made by a script.
void TestScriptBindings::registerFromAScriptRunsEveryUnit()
{
    // the registration tree's unit and the settings' unit each register their own
    QCOMPARE(m_registeredByScript, (QStringList{QStringLiteral("TAXRegistrationTree"),
                                                QStringLiteral("TqvDesignerSettings")}));
}

void TestScriptBindings::unitEntries_data()
{
    // Each row's tag is a unit name, and unitEntries asks the registry for that unit's entries by
    // the tag.
    QTest::addColumn<QStringList>("expected");

    // A bound class with its Register routine and plain integer constants.
    QTest::newRow("qvAXRegTree") << QStringList{
        QStringLiteral("class TAXRegistrationTree bound"),
        QStringLiteral("routine Register()"),
        QStringLiteral("constant ParticipantSubEvent = 0 (int)"),
        QStringLiteral("constant ParticipantSuperEvent = 1 (int)"),
        QStringLiteral("constant SubEventSuperEvent = 2 (int)"),
        QStringLiteral("constant ShowAll = 0 (int)"),
        QStringLiteral("constant ShowCurrent = 1 (int)"),
    };

    // Event types list their parameters as routines do, and both interface properties lack a
    // setter, so they read as read-only.
    QTest::newRow("QuorviaRegCtl_TLB") << QStringList{
        QStringLiteral("routine Register()"),
        QStringLiteral("event type TRegistrationTreeCreateRegistrationEvent(TObject, 16-bit integer, 16-bit integer)"),
        QStringLiteral("event type TRegistrationTreeEditTableEvent(TObject, text, 16-bit integer)"),
        QStringLiteral("event type TRegistrationTreeTree1FindEvent(TObject, text, 16-bit integer)"),
        QStringLiteral("event type TRegistrationTreeTree2FindEvent(TObject, text, 16-bit integer)"),
        QStringLiteral("constant QuorviaRegCtlMajorVersion = 1 (int)"),
        QStringLiteral("constant QuorviaRegCtlMinorVersion = 0 (int)"),
        QStringLiteral("constant SubEventReg = 0 (int)"),
        QStringLiteral("constant SuperEventReg = 1 (int)"),
        QStringLiteral("constant SubEventSuperEventReg = 2 (int)"),
        QStringLiteral("constant All = 0 (int)"),
        QStringLiteral("constant Current = 1 (int)"),
        QStringLiteral("class TRegistrationTree bound"),
        QStringLiteral("property TRegistrationTree.ControlInterface : IDispatch read-only"),
        QStringLiteral("property TRegistrationTree.DefaultInterface : IDispatch read-only"),
    };

    // The indexed Items property is the only default one in this unit. Each constant is shown with
    // the type its value is stored as.
    QTest::newRow("qvSettings") << QStringList{
        QStringLiteral("routine Register()"),
        QStringLiteral("class TqvDesignerSettings bound"),
        QStringLiteral("class TqvFieldControl bound"),
        QStringLiteral("class TqvFieldControls bound"),
        QStringLiteral("property TqvFieldControls.Items[32-bit integer] : TqvFieldControl read-only default"),
        QStringLiteral("constant cDefDBType = 2 (int)"),
        QStringLiteral("constant cDefDBTypes = 12 (int)"),
        QStringLiteral("constant cDefSQLType = 2 (int)"),
        QStringLiteral("constant cDefTimeDisplayFormat = t (QString)"),
        QStringLiteral("constant cDefMaxGrpRcrds = 1500 (int)"),
        QStringLiteral("constant cDefTitle = Quorvia Designer (QString)"),
        QStringLiteral("constant cDefaultConnection = QuorviaADODatabase (QString)"),
        QStringLiteral("constant cEditDefConnection = QuorviaDatabase (QString)"),
        QStringLiteral("constant cEditEUConnection = ExplorerDatabase (QString)"),
        QStringLiteral("constant cRegPath = \\Software\\Quorvia (QString)"),
        QStringLiteral("constant cRegBarManagerKey = MDIBarManager (QString)"),
        QStringLiteral("constant cRegCompDesKey = ComponentDesigner (QString)"),
        QStringLiteral("constant cRegRootKey = 2147483649 (uint)"),
        QStringLiteral("constant cRegPackageKey = Packages (QString)"),
        QStringLiteral("constant cAppVersion = v3.00 (QString)"),
        QStringLiteral("constant cDefUseCustomIPGrid = true (bool)"),
        QStringLiteral("constant cRegMainStore = MainForm (QString)"),
        QStringLiteral("constant cRegSettingsStore = DefaultSettings (QString)"),
        QStringLiteral("constant cQuorviaHelp = Quorvia.chm (QString)"),
        QStringLiteral("constant cDefCurrentCheckField = DateLastUpdated (QString)"),
        QStringLiteral("constant cDefSubSuperEventField = SubEventYN (QString)"),
        QStringLiteral("constant cDefSubSuperParticipantField = SuperParticipant (QString)"),
    };

    // Most of the main window's methods take only a sender, so they are built with each() and the
    // Sender ending, and the ones with other signatures are added after.
    QTest::newRow("QuorvMDIMain")
        << QStringList{QStringLiteral("routine ExecuteRecordViewDialog(TDataSource, Boolean) : Boolean"),
                       QStringLiteral("routine ShowADOForm(text, text)"), QStringLiteral("routine ShowForm(text, text)"),
                       QStringLiteral("routine ObtainChangesKey(const text, TComponent) : text"),
                       QStringLiteral("class TqvMainForm bound")}
               + each(QStringLiteral("method TqvMainForm.%1") + Sender,
                      {QStringLiteral("mnuExitClick"), QStringLiteral("mnuTileHorzClick"),
                       QStringLiteral("mnuTileVertClick"), QStringLiteral("mnuCascadeClick"),
                       QStringLiteral("mnuArrangeClick"), QStringLiteral("mnuCloseAllClick"),
                       QStringLiteral("mnuStatusBarClick"), QStringLiteral("mnuParticipantClick"),
                       QStringLiteral("mnuSuperParticipantClick"), QStringLiteral("mnuEventClick"),
                       QStringLiteral("mnuSuperEventClick"), QStringLiteral("mnuDesignModeClick"),
                       QStringLiteral("mnuResetDesignClick"), QStringLiteral("mnuDataSettingsClick"),
                       QStringLiteral("mnuExploreClick"), QStringLiteral("mnuRegSubEventClick"),
                       QStringLiteral("mnuRegSuperEventClick"), QStringLiteral("mnuRegSubSuperEventClick"),
                       QStringLiteral("mnuCustomRegFormClick"), QStringLiteral("mnuSettingsClick"),
                       QStringLiteral("mnuViewFormClick"), QStringLiteral("mnuViewCodeClick"),
                       QStringLiteral("mnuOpenDesignClick"), QStringLiteral("mnuSaveDesignClick"),
                       QStringLiteral("FLauncherFinished"), QStringLiteral("mnuAboutClick"),
                       QStringLiteral("mnuContentsClick"), QStringLiteral("mnuCustomADOFormClick"),
                       QStringLiteral("mnuCustomFormClick"), QStringLiteral("mnuObjectInspectorClick"),
                       QStringLiteral("mnuRunScriptClick"), QStringLiteral("mnuCustomReportsClick")})
               + QStringList{
                   QStringLiteral("method TqvMainForm.FormClose") + Close,
                   QStringLiteral("method TqvMainForm.FHelpRouterHelp(unsigned 16-bit integer, 32-bit integer, "
                                  "var Boolean) : Boolean"),
                   QStringLiteral("method TqvMainForm.HideRunTimeTools()"),
                   QStringLiteral("method TqvMainForm.ShowRunTimeTools()"),
                   QStringLiteral("method TqvMainForm.UnSetBusyCursor()"),
                   QStringLiteral("method TqvMainForm.SetBusyCursor(text, Boolean)"),
                   QStringLiteral("method TqvMainForm.ExportDesign(text)"),
                   QStringLiteral("method TqvMainForm.ImportDesign(text)"),
                   QStringLiteral("method TqvMainForm.RemoveFromScripts(TObject, text)"),
                   QStringLiteral("method TqvMainForm.AddFormToScripts(TObject, text)"),
                   QStringLiteral("property TqvMainForm.ADOConnection : TADOConnection read-only"),
                   QStringLiteral("routine ShowRegForm(text, text, 32-bit integer)"),
                   QStringLiteral("global qvMainForm read-write"),
               };

    QTest::newRow("QuorvADOForm") << QStringList{
        QStringLiteral("method TqvADOFormDes.EndDesign()"),
        QStringLiteral("method TqvADOFormDes.BeginDesign()"),
        QStringLiteral("method TqvADOFormDes.FFormDesignerEditProperty(TObject, TObject, const text, var Boolean)"),
        QStringLiteral("method TqvADOFormDes.FFormDesignerActiveChanged") + Sender,
        QStringLiteral("method TqvADOFormDes.wwDBNavigator1RecordClick") + Sender,
        QStringLiteral("method TqvADOFormDes.FDataSourceStateChange") + Sender,
        QStringLiteral("method TqvADOFormDes.FFormDesignerActiveChanging(TObject, var Boolean)"),
        QStringLiteral("method TqvADOFormDes.FormClose") + Close,
        QStringLiteral("method TqvADOFormDes.FQueryAfterOpen(TDataSet)"),
        QStringLiteral("method TqvADOFormDes.FQueryBeforePost(TDataSet)"),
        QStringLiteral("event type TFormLoadedEvent(text)"),
        QStringLiteral("class TqvADOFormDes bound"),
    };

    // Unlike the data form's unit, this one has a method with a result, GetCurrentRegistrationID,
    // and a find handler whose count comes back by reference.
    QTest::newRow("QuorvRegForm") << QStringList{
        QStringLiteral("method TqvRegFormDes.EndDesign()"),
        QStringLiteral("method TqvRegFormDes.BeginDesign()"),
        QStringLiteral("method TqvRegFormDes.GetCurrentRegistrationID() : 32-bit integer"),
        QStringLiteral("method TqvRegFormDes.FFormDesignerEditProperty(TObject, TObject, const text, var Boolean)"),
        QStringLiteral("method TqvRegFormDes.FFormDesignerActiveChanged") + Sender,
        QStringLiteral("method TqvRegFormDes.qvRegTreeExitEvent") + Sender,
        QStringLiteral("method TqvRegFormDes.FFormDesignerActiveChanging(TObject, var Boolean)"),
        QStringLiteral("method TqvRegFormDes.FormClose") + Close,
        QStringLiteral("method TqvRegFormDes.qvRegTreeTreeFindEvent(TObject, const text, var 16-bit integer)"),
        QStringLiteral("method TqvRegFormDes.qvRegTreeEditTableEvent(TObject, const text, 16-bit integer)"),
        QStringLiteral("method TqvRegFormDes.qvRegTreeCreateRegistrationEvent(TObject, 16-bit integer, 16-bit integer)"),
        QStringLiteral("event type TRegFormLoadedEvent(text)"),
        QStringLiteral("class TqvRegFormDes bound"),
    };

    QTest::newRow("QuorvSettingsForm") << QStringList{
        QStringLiteral("method TqvSettingsForm.FFormDesignerEditProperty(TObject, TObject, const text, var Boolean)"),
        QStringLiteral("method TqvSettingsForm.FFormDesignerActiveChanged") + Sender,
        QStringLiteral("method TqvSettingsForm.FFormDesignerActiveChanging(TObject, var Boolean)"),
        QStringLiteral("method TqvSettingsForm.FFormDesignerSaveChanges(TObject, var Boolean)"),
        QStringLiteral("method TqvSettingsForm.FormClose") + Close,
        QStringLiteral("method TqvSettingsForm.EndDesign()"),
        QStringLiteral("method TqvSettingsForm.BeginDesign()"),
        QStringLiteral("method TqvSettingsForm.LoadSettings()"),
        QStringLiteral("class TqvSettingsForm bound"),
        QStringLiteral("global qvSettingsForm read-write"),
    };

    // This unit and the next two each bind a form class together with a global of it that scripts
    // may assign.
    QTest::newRow("QuorvInfoGridForm") << QStringList{
        QStringLiteral("method TqvInfoGridForm.FormClose") + Close,
        QStringLiteral("method TqvInfoGridForm.FixTimeFields(TDataSet)"),
        QStringLiteral("method TqvInfoGridForm.CustomiseInfoPwrGrid(TDataSource)"),
        QStringLiteral("class TqvInfoGridForm bound"),
        QStringLiteral("global qvInfoGridForm read-write"),
    };

    QTest::newRow("QuorvInfoRecordForm") << QStringList{
        QStringLiteral("method TqvInfoRecordForm.AfterScrollEvent(TDataSet)"),
        QStringLiteral("method TqvInfoRecordForm.FRecordViewDialogInitDialog(TwwRecordViewForm)"),
        QStringLiteral("method TqvInfoRecordForm.ShowRecordViewDialog(TDataSource, Boolean) : Boolean"),
        QStringLiteral("class TqvInfoRecordForm bound"),
        QStringLiteral("global qvInfoRecordForm read-write"),
    };

    QTest::newRow("QuorvPreviewForm") << QStringList{
        QStringLiteral("method TqvPreviewForm.FormCreate") + Sender,
        QStringLiteral("method TqvPreviewForm.FormClose") + Close,
        QStringLiteral("class TqvPreviewForm bound"),
        QStringLiteral("global qvPreviewForm read-write"),
    };
}

void TestScriptBindings::unitEntries()
{
    QFETCH(QStringList, expected);
    QStringList actual;
    // The data tag, e.g. "qvSettings", names the unit whose entries are described.
    for (const ScriptRegistry::Entry *e : ScriptRegistry::global()->entries(QString::fromLatin1(QTest::currentDataTag())))
        actual << describe(e);
    // sorted: the order within a unit does not matter to scripts
    actual.sort();
    expected.sort();
    QCOMPARE(actual, expected);
}

void TestScriptBindings::registeringAgainAddsNothing()
{
    // Counts the entries of all units; a second registerAll must neither add duplicates nor drop
    // any.
    const qsizetype before = ScriptRegistry::global()->entries().size();
    ScriptBindings::registerAll();
    QCOMPARE(ScriptRegistry::global()->entries().size(), before);
}

void TestScriptBindings::scriptsReachTheEntries_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("result");
    // The script makes the comparison itself, and CStr of its Boolean result gives the text True.
    QTest::newRow("root key constant") << QStringLiteral("cRegRootKey = 2147483649")
                                       << QStringLiteral("True");
    QTest::newRow("type library constant") << QStringLiteral("SubEventSuperEventReg") << QStringLiteral("2");
    // Defs(1) goes through the default Items property, so it and Items(0) reach the second and
    // first definitions.
    QTest::newRow("field definition by index")
        << QStringLiteral("Defs(1).FieldName & \"/\" & Defs.Items(0).FieldName & \"/\" & Defs.Count")
        << QStringLiteral("Surname/ID/2");
    // No preview form exists, so the global reads as Nothing.
    QTest::newRow("preview form variable") << QStringLiteral("qvPreviewForm Is Nothing") << QStringLiteral("True");
    QTest::newRow("main window method")
        << QStringLiteral("qvMainForm.SetBusyCursor(\"Working.\", False) & \"called\"") << QStringLiteral("called");
    // b is True before the call, and the result is True only if the method returns true and b is
    // still true after being passed by reference.
    QTest::newRow("by-reference answer")
        << QStringLiteral("qvMainForm.FHelpRouterHelp(1, 0, b) And b") << QStringLiteral("True");
}

void TestScriptBindings::scriptsReachTheEntries()
{
    QFETCH(QString, expression);
    QFETCH(QString, result);
    // Deleting the stored settings before each row lets the main window start from its defaults.
    Registry::instance().deleteKey(Hive::CurrentUser, QStringLiteral("Software\\Quorvia"));
    MessageRecorder recorder;
    // A live main window for the rows that reach qvMainForm.
    TqvMainForm form;
    ScriptEngine engine;
    QObject out;
    // The result comes back through the object name of a plain QObject.
    engine.addObject(QStringLiteral("Out"), &out);
    TqvFieldControls definitions;
    definitions.add()->setFieldName(QStringLiteral("ID"));
    definitions.add()->setFieldName(QStringLiteral("Surname"));
    engine.addObject(QStringLiteral("Defs"), &definitions);
    // Each expression is wrapped in CStr, so results compare as text, e.g. Surname/ID/2. b is
    // declared and set first for the by-reference row.
    QVERIFY(engine.loadScript(QStringLiteral("Dim b\nb = True\nOut.objectName = CStr(") + expression
                              + QStringLiteral(")")));
    QVERIFY2(engine.run(), qPrintable(engine.lastError().description));
    QCOMPARE(out.objectName(), result);
    // Only the SetBusyCursor row has an effect outside the script, the marquee text it sets.
    if (expression.contains(QLatin1String("SetBusyCursor")))
        QCOMPARE(form.marqueeText(), QStringLiteral("Working."));
}

void TestScriptBindings::designedFormScripts_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("text");
    // gridAssigned tells whether qvInfoGridForm is left pointing at the Grid object after the
    // script.
    QTest::addColumn<bool>("gridAssigned");
    QTest::newRow("settings constant") << QStringLiteral("Probe.Text = cRegCompDesKey")
                                       << QStringLiteral("ComponentDesigner") << false;
    // The data form's query must use the main window's shared connection object itself, not a
    // copy.
    QTest::newRow("shared connection of the data forms")
        << QStringLiteral("Probe.Text = (qvMainForm.ADOConnection Is FQuery.Connection) & \"/\" & "
                          "qvMainForm.ADOConnection.objectName")
        << QStringLiteral("True/QuorviaADODatabase") << false;
    QTest::newRow("grid form variable assigned")
        << QStringLiteral("Probe.Text = (qvInfoGridForm Is Nothing)\nSet qvInfoGridForm = Grid\n"
                          "Probe.Text = Probe.Text & \"/\" & (qvInfoGridForm Is Grid)")
        << QStringLiteral("True/True") << true;
    // The handler is called by name on the form, with the form as sender; the expected False shows
    // that it acted on the record button.
    QTest::newRow("form's handler called on the form")
        << QStringLiteral("frmScripted.FDataSourceStateChange frmScripted\n"
                          "Probe.Text = wwDBNavigator1Record.Enabled")
        << QStringLiteral("False") << false;
    // Under On Error Resume Next, assigning an object of another class gives the error number 13,
    // and the variable stays Nothing.
    QTest::newRow("grid form variable takes no other class")
        << QStringLiteral("On Error Resume Next\nSet qvInfoGridForm = FQuery\n"
                          "Probe.Text = Err.Number & \"/\" & (qvInfoGridForm Is Nothing)")
        << QStringLiteral("13/True") << false;
}

void TestScriptBindings::designedFormScripts()
{
    QFETCH(QString, script);
    QFETCH(QString, text);
    QFETCH(bool, gridAssigned);
    Registry::instance().deleteKey(Hive::CurrentUser, QStringLiteral("Software\\Quorvia"));
    MessageRecorder recorder;
    TqvMainForm main;
    main.show();
    TqvADOFormDes *form = openForm(main, QStringLiteral("frmScripted"));
    TqvInfoGridForm grid;
    Probe probe;
    // Grid and Probe become names that the form's script can use.
    form->addScriptObject(QStringLiteral("Grid"), &grid);
    form->addScriptObject(QStringLiteral("Probe"), &probe);

    form->recordButton()->setEnabled(true); // the closed query disables it again

    ScriptEngine *engine = form->scriptEngine();
    QVERIFY(engine->loadScript(script));
    QVERIFY2(engine->run(), qPrintable(engine->lastError().description));
    // The global is read and cleared before any check. A failing QCOMPARE returns at once, and
    // this way it does not leave the global pointing at grid after grid is destroyed.
    const TqvInfoGridForm *assigned = qvInfoGridForm;
    qvInfoGridForm = nullptr;
    QCOMPARE(probe.text, text);
    QCOMPARE(assigned, gridAssigned ? &grid : nullptr);
    // No message of any kind was shown.
    QCOMPARE(recorder.texts(), QStringList());
}

void TestScriptBindings::formScriptOpensAnotherFormModally()
{
    Registry::instance().deleteKey(Hive::CurrentUser, QStringLiteral("Software\\Quorvia"));
    MessageRecorder recorder;
    TqvMainForm main;
    main.show();
    TqvADOFormDes *loader = openForm(main, QStringLiteral("frmLoader"));
    Probe probe;
    loader->addScriptObject(QStringLiteral("Probe"), &probe);

    // looks at the window that the script opens, then closes it
    QString hostClass;
    bool modal = false;
    bool otherFormInside = false;
    // Stands in for the user: once any modal window is up, it notes the window's class, its
    // modality and its contents, then closes it so that ShowADOForm can return.
    QTimer watch;
    watch.setInterval(20);
    connect(&watch, &QTimer::timeout, this, [&]() {
        QWidget *window = QApplication::activeModalWidget();
        if (!window)
            return;
        watch.stop();
        hostClass = QString::fromLatin1(window->metaObject()->className());
        modal = window->isModal();
        otherFormInside = window->findChild<TqvADOFormDes *>(QStringLiteral("frmOther")) != nullptr;
        // Closing the window ends the modal loop; without this, the run below would never return.
        window->close();
    });
    watch.start();
    ScriptEngine *engine = loader->scriptEngine();
    QVERIFY(engine->loadScript(QStringLiteral("ShowADOForm \"frmLoader\", \"frmOther\"\nProbe.Text = \"back\"")));
    QVERIFY2(engine->run(), qPrintable(engine->lastError().description));
    QCOMPARE(hostClass, QStringLiteral("TqvModalForm"));
    QVERIFY(modal);
    QVERIFY(otherFormInside);
    QCOMPARE(probe.text, QStringLiteral("back")); // the script went on once the other form closed
    // Only the loader is a child window of main, so the modal host does not stay behind as one.
    QCOMPARE(main.mdiChildren().size(), 1);
}

void TestScriptBindings::formClosedWhileItsScriptWaitsIsReleasedAfterward()
{
    Registry::instance().deleteKey(Hive::CurrentUser, QStringLiteral("Software\\Quorvia"));
    MessageRecorder recorder;
    TqvMainForm main;
    main.show();
    // A QPointer, since frmA is deleted during the test and must not be used afterwards.
    QPointer<TqvADOFormDes> loader = openForm(main, QStringLiteral("frmA"));
    Probe probe;
    loader->addScriptObject(QStringLiteral("Probe"), &probe);

    // While frmA's script waits for the modal frmB, frmB's script closes frmA;
    // the modal loop runs on for a while before frmB is closed.
    bool closedByScript = false;
    bool aliveInModalLoop = false;
    bool hiddenInModalLoop = false;
    const QString error = showModalAndRun(loader, QStringLiteral("frmA.Close"), &closedByScript,
                                          [&](QWidget *window, TqvADOFormDes *) {
                                              // Delayed 100 ms so the modal loop runs on for a
                                              // while after frmA.Close. With window as context,
                                              // the call is dropped if the window goes first.
                                              QTimer::singleShot(100, window, [&, window]() {
                                                  aliveInModalLoop = !loader.isNull();
                                                  // The closed form is hidden but not yet deleted
                                                  // while its own script still waits.
                                                  hiddenInModalLoop = loader && !loader->parentWidget()->isVisible();
                                                  window->close();
                                              });
                                          });
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(closedByScript);
    QVERIFY(aliveInModalLoop);
    QVERIFY(hiddenInModalLoop);
    // frmA's script went on and finished after the modal window closed, even though frmA itself
    // had been closed.
    QCOMPARE(probe.text, QStringLiteral("back/FQuery"));
    // released once its script has finished
    QTRY_VERIFY(loader.isNull());
    QTRY_COMPARE(main.mdiChildren().size(), 0);
    QCOMPARE(recorder.texts(), QStringList());
}

void TestScriptBindings::modalFormClosedByItsScriptEndsItsWindow()
{
    Registry::instance().deleteKey(Hive::CurrentUser, QStringLiteral("Software\\Quorvia"));
    MessageRecorder recorder;
    TqvMainForm main;
    main.show();
    QPointer<TqvADOFormDes> loader = openForm(main, QStringLiteral("frmA"));
    Probe probe;
    loader->addScriptObject(QStringLiteral("Probe"), &probe);

    // frmB, shown modally from frmA's script, closes itself from its own script
    bool closedByScript = false;
    // Set only if the 3-second fallback had to close the window.
    bool leftOpen = false;
    QPointer<TqvADOFormDes> other;
    const QString error = showModalAndRun(loader, QStringLiteral("frmB.Close"), &closedByScript,
                                          [&](QWidget *window, TqvADOFormDes *shown) {
                                              // Kept so the test can check afterwards that frmB
                                              // was freed.
                                              other = shown;
                                              // an empty window left open would hold frmA's script for good
                                              QTimer::singleShot(3000, window, [&, window]() {
                                                  leftOpen = true;
                                                  window->close();
                                              });
                                          });
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(closedByScript);
    // frmB.Close alone must end the modal window before the fallback fires.
    QVERIFY(!leftOpen);
    QCOMPARE(probe.text, QStringLiteral("back/FQuery"));
    QVERIFY(other.isNull());
    // No modal window remains once frmB has closed itself.
    QVERIFY(!QApplication::activeModalWidget());
    // frmA, which opened frmB, is still there.
    QVERIFY(!loader.isNull());
    QCOMPARE(recorder.texts(), QStringList());
}

void TestScriptBindings::formScriptDrivesARegistrationWindow()
{
    Registry::instance().deleteKey(Hive::CurrentUser, QStringLiteral("Software\\Quorvia"));
    QString registerError;
    // The registration control's server library must be registered before a registration window
    // can hold the control.
    QVERIFY2(registerBuiltServer(QStringLiteral("libQuorvReg.so"), &registerError), qPrintable(registerError));
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("training.db"));
    // A small sample database, so that the control has data to connect to.
    SampleOptions options;
    options.participants = 40;
    options.events = 12;
    options.registrations = 60;
    QVERIFY(TrainingDatabase::createSample(database, options));
    MessageRecorder recorder;
    TqvMainForm main;
    QVERIFY(main.UseEmbeddedDatabase(database));
    main.show();
    TqvADOFormDes *loader = openForm(main, QStringLiteral("frmLoader"));
    Probe probe;
    loader->addScriptObject(QStringLiteral("Probe"), &probe);

    // opens the window, then drives its control through the control's own interface
    ScriptEngine *engine = loader->scriptEngine();
    // The script opens the window through ShowRegForm and then works the control through its
    // ControlInterface. The expected first part, 1, matches the third argument passed to
    // ShowRegForm.
    QVERIFY(engine->loadScript(QStringLiteral(
        "ShowRegForm qvMainForm.objectName, \"frmRegByScript\", 1\n"
        "Set ctl = frmRegByScript.RegTree.ControlInterface\n"
        "Probe.Text = ctl.RegistrationType & \"/\" & ctl.Connected & \"/\" & "
        "(ctl.ConnectionString = qvMainForm.ADOConnection.ConnectionString)\n"
        "ctl.ShowWhat = 1\n"
        "Probe.Text = Probe.Text & \"/\" & frmRegByScript.RegTree.ControlInterface.ShowWhat")));
    QVERIFY2(engine->run(), qPrintable(engine->lastError().description));
    // The parts are registration type 1, connected, the same connection text as the shared
    // connection, and ShowWhat read back as 1 after the script set it.
    QCOMPARE(probe.text, QStringLiteral("1/True/True/1"));
    // a child window of the main window once its design is loaded
    TqvRegFormDes *window = nullptr;
    // The assignment inside QTRY_VERIFY keeps the found window for the checks below.
    QTRY_VERIFY((window = main.findChild<TqvRegFormDes *>(QStringLiteral("frmRegByScript"))) != nullptr);
    // The value set by the script reached the control's own property.
    QCOMPARE(window->RegTree()->property("ShowWhat").toInt(), 1);
    QCOMPARE(recorder.texts(), QStringList());
}

void TestScriptBindings::closedRegistrationWindowAnswersNoRequest()
{
    Registry::instance().deleteKey(Hive::CurrentUser, QStringLiteral("Software\\Quorvia"));
    QString registerError;
    QVERIFY2(registerBuiltServer(QStringLiteral("libQuorvReg.so"), &registerError), qPrintable(registerError));
    MessageRecorder recorder;
    TqvMainForm main;
    main.show();
    TqvADOFormDes *loader = openForm(main, QStringLiteral("frmLoader"));
    Probe probe;
    loader->addScriptObject(QStringLiteral("Probe"), &probe);
    // Opened from C++ with type 0; the window appears only later, hence the wait.
    ShowRegForm(main.objectName(), QStringLiteral("frmmnuRegSubEvent"), 0);
    QTRY_VERIFY(main.findChild<TqvRegFormDes *>(QStringLiteral("frmmnuRegSubEvent")) != nullptr);

    // the window's handlers, called by a script after it closed the window
    ScriptEngine *engine = loader->scriptEngine();
    // The handlers run on a window that is already closed, so n must stay 7, nothing new must be
    // said, and the ID must come back as -1.
    QVERIFY(engine->loadScript(QStringLiteral(
        "Set f = frmmnuRegSubEvent\n"
        "f.Close\n"
        "n = 7\n"
        "f.qvRegTreeTreeFindEvent f, \"SELECT ParticipantNumber FROM Participant\", n\n"
        "f.qvRegTreeEditTableEvent f, \"Registration\", 1\n"
        "f.qvRegTreeCreateRegistrationEvent f, 1, 2\n"
        "Probe.Text = n & \"/\" & f.GetCurrentRegistrationID()")));
    QVERIFY2(engine->run(), qPrintable(engine->lastError().description));
    QCOMPARE(probe.text, QStringLiteral("7/-1"));
    // The window leaves main's children once it has closed.
    QTRY_VERIFY(main.findChild<TqvRegFormDes *>(QStringLiteral("frmmnuRegSubEvent")) == nullptr);
    // Only the window's opening spoke: no database is chosen. The handlers
    // of the closed window said nothing.
    QCOMPARE(recorder.texts(),
             QStringList(QStringLiteral("An error occurred establishing a connection to the database.\r"
                                        "No database has been chosen; choose one with File > Data Settings.")));
}

// Every method the bindings list, called on a live object of its class as a
// script calls it, reaches program code: none answers "Object doesn't support
// this property or method" (438). Arguments: Nothing for objects other than a
// data set or data source, False, 0, and a file name in a scratch folder for
// texts; dialogs are answered at once. The calls that close a window come
// last, and a window that begins its design ends it again at once.
void TestScriptBindings::everyListedMethodReachesItsTarget()
{
    Registry::instance().deleteKey(Hive::CurrentUser, QStringLiteral("Software\\Quorvia"));
    QString registerError;
    QVERIFY2(registerBuiltServer(QStringLiteral("libQuorvReg.so"), &registerError), qPrintable(registerError));
    QTemporaryDir scratch;
    const QString file = scratch.filePath(QStringLiteral("walk.qvd"));
    MessageRecorder recorder;
    // Each hook call gives back the previous hook, which the guard puts back. File dialogs return
    // no name, the connection editor declines, and modal runs do nothing.
    const auto noFile = FileDialog::setHook([](const FileDialog &) { return QString(); });
    const auto noConnection = TqvMainForm::setConnectionEditor([](AdoConnection &, const QString &) { return false; });
    ModalRunner::setHook([](QDialog *) {});
    // The guard restores the hooks however the test ends, including an early return from a failing
    // check.
    auto restore = qScopeGuard([&] {
        FileDialog::setHook(noFile);
        TqvMainForm::setConnectionEditor(noConnection);
        ModalRunner::setHook({});
    });
    // Every 50 ms, any modal window still up is closed, so no call blocks the walk.
    QTimer answerDialogs;
    connect(&answerDialogs, &QTimer::timeout, this, [] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
    answerDialogs.start(50);

    TqvMainForm main;
    main.show();
    QPointer<TqvSettingsForm> settings = new TqvSettingsForm(&main);
    // Set by hand so that the global points at a live settings form. The guard is declared after
    // main, so it clears the global before main and the form are destroyed.
    qvSettingsForm = settings;
    auto forgetSettings = qScopeGuard([] { qvSettingsForm = nullptr; });
    QPointer<TqvADOFormDes> form = openForm(main, QStringLiteral("frmWalk"));
    ShowRegForm(main.objectName(), QStringLiteral("frmWalkReg"), 0);
    QPointer<TqvRegFormDes> registration;
    QTRY_VERIFY((registration = main.findChild<TqvRegFormDes *>(QStringLiteral("frmWalkReg"))) != nullptr);
    QTRY_VERIFY(registration->isVisible());
    TqvInfoGridForm grid;
    TqvInfoRecordForm record;
    // These forms are shown nowhere but still serve as objects to call methods on.
    TqvPreviewForm preview(nullptr);
    TADOQuery dataSet;
    TDataSource dataSource;
    // The data source that data-source parameters receive is bound to the data set that data-set
    // parameters receive.
    dataSource.setDataSet(&dataSet);

    // Maps each bound class name to its object; QPointer lets the loop notice an object that an
    // earlier call deleted.
    const QHash<QString, QPointer<QObject>> instances{
        {QStringLiteral("TqvMainForm"), &main},         {QStringLiteral("TqvADOFormDes"), form.data()},
        {QStringLiteral("TqvRegFormDes"), registration.data()}, {QStringLiteral("TqvSettingsForm"), settings.data()},
        {QStringLiteral("TqvInfoGridForm"), &grid},     {QStringLiteral("TqvInfoRecordForm"), &record},
        {QStringLiteral("TqvPreviewForm"), &preview},
    };
    // These calls may close a window or the main window, so they are moved to the end, where the
    // other calls have already found their objects.
    const QStringList closing{QStringLiteral("FormClose"), QStringLiteral("qvRegTreeExitEvent"),
                              QStringLiteral("mnuCloseAllClick"), QStringLiteral("mnuExitClick")};
    QList<const ScriptRegistry::Entry *> methods;
    for (const ScriptRegistry::Entry *e : ScriptRegistry::global()->entries())
        if (e->kind == ScriptRegistry::Kind::Method)
            methods.append(e);
    // stable_partition puts the non-closing methods first and keeps the registry order within each
    // group.
    std::stable_partition(methods.begin(), methods.end(),
                          [&](const ScriptRegistry::Entry *e) { return !closing.contains(e->name); });

    QStringList unsupported;
    for (const ScriptRegistry::Entry *e : std::as_const(methods)) {
        const QString member = e->className + QLatin1Char('.') + e->name;
        // Fails when the bindings list a class this test has no object for.
        QVERIFY2(instances.contains(e->className), qPrintable(member + QStringLiteral(": no object of the class")));
        QObject *self = instances.value(e->className);
        // A method that deleted its object earlier in the walk leaves null here.
        QVERIFY2(self, qPrintable(member + QStringLiteral(": its object is gone")));
        QVariantList args;
        // Data sets and data sources get the real objects and texts get the scratch file name.
        // Booleans get false, integers and close actions get 0, and any other object gets null.
        for (const ScriptParameter &p : e->parameters) {
            if (p.typeName == ScriptBindings::Type::DataSet)
                args.append(QVariant::fromValue(static_cast<QObject *>(&dataSet)));
            else if (p.typeName == ScriptBindings::Type::DataSource)
                args.append(QVariant::fromValue(static_cast<QObject *>(&dataSource)));
            else if (p.typeName == ScriptBindings::Type::Text)
                args.append(file);
            else if (p.typeName == ScriptBindings::Type::Boolean)
                args.append(false);
            else if (p.typeName.contains(QLatin1String("integer")) || p.typeName == ScriptBindings::Type::CloseAction)
                args.append(0);
            else
                args.append(QVariant::fromValue(static_cast<QObject *>(nullptr)));
        }
        // The method entry is called directly with the argument list, as a script call reaches it.
        try {
            e->method(self, args);
        } catch (const ScriptError &error) {
            // Only the not-supported error counts as not reaching the method; any other script
            // error or exception means the call got into program code.
            if (error.number == ScriptErrors::ObjectDoesNotSupport)
                unsupported.append(member);
        } catch (...) {
            // program code ran and failed: the call reached it
        }
        // The design is ended at once, so the window is not left in design mode for the calls that
        // follow.
        if (e->name == QLatin1String("BeginDesign"))
            QMetaObject::invokeMethod(self, "EndDesign");
    }
    // The list names every Class.Name that was not supported, so a failure shows them all at once.
    QCOMPARE(unsupported, QStringList());
}

QTEST_MAIN(TestScriptBindings)
#include "tst_scriptbindings.moc"
