// Script bindings of the main window's unit.
#include "scriptbindings.h"

#include "baritem.h"
#include "quorvmdimain.h"
#include "scripterror.h"
#include "tdatasource.h"
#include "tqvdesignedhost.h"
#include "tqvinforecordform.h"
#include "tqvmainform.h"

namespace ScriptBindings {

namespace {
// The script class name shared by the class, its methods and its property below.
const QString MainForm = QStringLiteral("TqvMainForm");

// The form name a script passes: an empty one is an invalid argument (a
// window without a name could store no design).
QString formName(const QVariant &value)
{
    // toString gives an empty string for a null or invalid value, so a missing argument also
    // throws.
    const QString name = value.toString();
    if (name.isEmpty())
        throw ScriptError::runtime(ScriptErrors::InvalidProcedureCall);
    return name;
}

// A menu command's handler: its Sender is the command's bar item; when the
// script names none, the main window's item of the command is the Sender.
ScriptRegistry::Method menuHandler(const QString &name)
{
    // The slot caller is built once per command and captured, so each script call only has to
    // adjust the Sender.
    const ScriptRegistry::Method call = ScriptRegistry::slotCaller(name.toLatin1());
    QString itemName = name;
    // Strips the trailing Click to get the bar item's name: mnuExitClick, for example, becomes
    // mnuExit, which form->item then looks up.
    itemName.chop(int(qstrlen("Click")));
    return [call, itemName](QObject *self, QVariantList &args) {
        TqvMainForm *form = instance<TqvMainForm>(self);
        // Any first argument that is not a BarItem, such as null or some other object, is replaced
        // by the main window's item for this command.
        if (!qobject_cast<BarItem *>(args.value(0).value<QObject *>()))
            args[0] = QVariant::fromValue(static_cast<QObject *>(form->item(itemName)));
        // The slot then runs with the possibly replaced Sender.
        return call(self, args);
    };
}
} // namespace

void registerQuorvMDIMain()
{
    static bool registered = false;
    // The flag lives across calls: startUnit returns null on later calls, so routines and methods
    // are not added twice.
    ScriptRegistry *registry = startUnit(QStringLiteral("QuorvMDIMain"), &registered);
    if (!registry)
        return;

    // Unit-level routines have no self; this one passes the unwrapped data source and the flag and
    // returns the dialog's Boolean result.
    registry->addRoutine(QStringLiteral("ExecuteRecordViewDialog"), {param(Type::DataSource), param(Type::Boolean)},
                         Type::Boolean, [](QVariantList &args) {
                             return QVariant(ExecuteRecordViewDialog(objectArgument<TDataSource>(args.at(0)),
                                                                     args.at(1).toBool()));
                         });
    // Both show routines pass the first text as it is but check the form name, so an empty name
    // raises InvalidProcedureCall before anything is shown.
    registry->addRoutine(QStringLiteral("ShowADOForm"), {param(Type::Text), param(Type::Text)}, QString(),
                         [](QVariantList &args) {
                             ShowADOForm(args.at(0).toString(), formName(args.at(1)));
                             return QVariant();
                         });
    registry->addRoutine(QStringLiteral("ShowForm"), {param(Type::Text), param(Type::Text)}, QString(),
                         [](QVariantList &args) {
                             ShowForm(args.at(0).toString(), formName(args.at(1)));
                             return QVariant();
                         });
    registry->addRoutine(QStringLiteral("ShowRegForm"), {param(Type::Text), param(Type::Text), param(Type::Int32)},
                         QString(), [](QVariantList &args) {
                             // The third argument is narrowed to a 32-bit integer for ShowRegForm.
                             ShowRegForm(args.at(0).toString(), formName(args.at(1)), qint32(args.at(2).toInt()));
                             return QVariant();
                         });
    // The first text is marked read-only; the second argument is passed as a plain QObject, and
    // the key comes back as text.
    registry->addRoutine(QStringLiteral("ObtainChangesKey"), {readOnly(Type::Text), param(Type::Component)},
                         Type::Text, [](QVariantList &args) {
                             return QVariant(ObtainChangesKey(args.at(0).toString(), args.at(1).value<QObject *>()));
                         });
    registry->addClass(MainForm, &TqvMainForm::staticMetaObject);

    // FormCreate (the window's creation steps) and excMDIMainException (the
    // application's exception handler, which takes an exception object no
    // script has) are not offered.
    const QStringList menuCommands = {
        QStringLiteral("mnuExitClick"), QStringLiteral("mnuTileHorzClick"), QStringLiteral("mnuTileVertClick"),
        QStringLiteral("mnuCascadeClick"), QStringLiteral("mnuArrangeClick"), QStringLiteral("mnuCloseAllClick"),
        QStringLiteral("mnuStatusBarClick"), QStringLiteral("mnuParticipantClick"),
        QStringLiteral("mnuSuperParticipantClick"), QStringLiteral("mnuEventClick"),
        QStringLiteral("mnuSuperEventClick"), QStringLiteral("mnuDesignModeClick"),
        QStringLiteral("mnuResetDesignClick"), QStringLiteral("mnuDataSettingsClick"),
        QStringLiteral("mnuExploreClick"), QStringLiteral("mnuRegSubEventClick"),
        QStringLiteral("mnuRegSuperEventClick"), QStringLiteral("mnuRegSubSuperEventClick"),
        QStringLiteral("mnuCustomRegFormClick"), QStringLiteral("mnuSettingsClick"),
        QStringLiteral("mnuViewFormClick"), QStringLiteral("mnuViewCodeClick"), QStringLiteral("mnuOpenDesignClick"),
        QStringLiteral("mnuSaveDesignClick")};
    // Each menu command goes through menuHandler, so a script may call it with no Sender and it
    // still runs as if its bar item had been clicked.
    for (const QString &name : menuCommands)
        registry->addMethod(MainForm, name, senderOnly(), QString(), menuHandler(name));
    // FLauncherFinished uses a plain slot caller: its Sender is not replaced by a bar item.
    registry->addMethod(MainForm, QStringLiteral("FLauncherFinished"), senderOnly(), QString(),
                        ScriptRegistry::slotCaller("FLauncherFinished"));
    // A second group of menu commands, bound the same way as the first.
    for (const QString &name :
         {QStringLiteral("mnuAboutClick"), QStringLiteral("mnuContentsClick"), QStringLiteral("mnuCustomADOFormClick"),
          QStringLiteral("mnuCustomFormClick"), QStringLiteral("mnuObjectInspectorClick"),
          QStringLiteral("mnuRunScriptClick"), QStringLiteral("mnuCustomReportsClick")})
        registry->addMethod(MainForm, name, senderOnly(), QString(), menuHandler(name));

    registry->addMethod(MainForm, QStringLiteral("FormClose"), closeHandler(), QString(),
                        ScriptRegistry::slotCaller("FormClose"));
    registry->addMethod(MainForm, QStringLiteral("FHelpRouterHelp"),
                        {param(Type::UInt16), param(Type::Int32), byRef(Type::Boolean)}, Type::Boolean,
                        [](QObject *self, QVariantList &args) {
                            // The third argument is by reference: it is copied into a local bool,
                            // passed to FHelpRouterHelp, and then written back into args so the
                            // script sees the change.
                            bool callHelp = args.at(2).toBool();
                            const bool result = instance<TqvMainForm>(self)->FHelpRouterHelp(
                                quint16(args.at(0).toUInt()), qint32(args.at(1).toInt()), callHelp);
                            args[2] = callHelp;
                            // The handler's own Boolean result is returned apart from the
                            // by-reference flag.
                            return QVariant(result);
                        });
    addSlots(MainForm,
             {QStringLiteral("HideRunTimeTools"), QStringLiteral("ShowRunTimeTools"), QStringLiteral("UnSetBusyCursor")},
             {});
    // SetBusyCursor takes a text and a flag, while UnSetBusyCursor above takes none.
    addSlots(MainForm, {QStringLiteral("SetBusyCursor")}, {param(Type::Text), param(Type::Boolean)});
    addSlots(MainForm, {QStringLiteral("ExportDesign"), QStringLiteral("ImportDesign")}, {param(Type::Text)});
    addSlots(MainForm, {QStringLiteral("RemoveFromScripts"), QStringLiteral("AddFormToScripts")},
             {param(Type::Object), param(Type::Text)});

    // ADOConnection is offered as a property typed TADOConnection, whose getter returns the form's
    // shared connection as a QObject.
    registry->addProperty(
        MainForm, QStringLiteral("ADOConnection"),
        [](QObject *self, const QVariantList &) {
            return QVariant::fromValue(static_cast<QObject *>(instance<TqvMainForm>(self)->sharedConnection()));
        },
        {}, {}, false, QStringLiteral("TADOConnection"));


    // Publishes the main window's global variable to scripts by name.
    addObjectGlobal(QStringLiteral("qvMainForm"), qvMainForm);
}

} // namespace ScriptBindings
