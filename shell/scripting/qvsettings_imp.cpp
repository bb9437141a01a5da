// Script bindings of the settings component's unit.
#include "scriptbindings.h"

#include "qvsettings.h"
#include "scripterror.h"

namespace ScriptBindings {

void registerQvSettings()
{
    // The flag lives across calls: startUnit hands out the registry only once, so classes and
    // constants are not added twice.
    static bool registered = false;
    ScriptRegistry *registry = startUnit(QStringLiteral("qvSettings"), &registered);
    if (!registry)
        return;

    addRegisterRoutine([] { TqvDesignerSettings::Register(); });
    registry->addClass(QStringLiteral("TqvDesignerSettings"), &TqvDesignerSettings::staticMetaObject);
    registry->addClass(QStringLiteral("TqvFieldControl"), &TqvFieldControl::staticMetaObject);
    registry->addClass(QStringLiteral("TqvFieldControls"), &TqvFieldControls::staticMetaObject);
    // Items is an indexed property on the collection, taking one Int32 index and typed
    // TqvFieldControl.
    registry->addProperty(
        QStringLiteral("TqvFieldControls"), QStringLiteral("Items"),
        [](QObject *self, const QVariantList &index) {
            auto *items = qobject_cast<TqvFieldControls *>(self);
            // A missing index becomes 0 through value(0), so Items with no index reads the first
            // control.
            const int i = index.value(0).toInt();
            // A failed cast or an index outside 0 to count-1 raises SubscriptOutOfRange; with 3
            // controls, for example, index 3 or -1 throws and 2 is the last valid index.
            if (!items || i < 0 || i >= items->count())
                throw ScriptError::runtime(ScriptErrors::SubscriptOutOfRange);
            // The control is returned as a plain QObject, so the script sees it as an object of
            // the declared type.
            return QVariant::fromValue(static_cast<QObject *>(items->Items(i)));
        },
        {}, {param(Type::Int32)}, true, QStringLiteral("TqvFieldControl"));

    // The name and value pairs are listed once and added in order; each value keeps its own type:
    // text, integer, Boolean or unsigned 32-bit.
    const QList<std::pair<QString, QVariant>> constants = {
        {QStringLiteral("cDefDBType"), 2},  // dtMSAccess
        {QStringLiteral("cDefDBTypes"), 12}, // dtMSAccess and dtMSSQLServer
        {QStringLiteral("cDefSQLType"), 2}, // sqSQL2
        {QStringLiteral("cDefTimeDisplayFormat"), QStringLiteral("t")},
        {QStringLiteral("cDefMaxGrpRcrds"), 1500},
        {QStringLiteral("cDefTitle"), QStringLiteral("Quorvia Designer")},
        {QStringLiteral("cDefaultConnection"), QStringLiteral("QuorviaADODatabase")},
        {QStringLiteral("cEditDefConnection"), QStringLiteral("QuorviaDatabase")},
        {QStringLiteral("cEditEUConnection"), QStringLiteral("ExplorerDatabase")},
        {QStringLiteral("cRegPath"), QStringLiteral("\\Software\\Quorvia")},
        {QStringLiteral("cRegBarManagerKey"), QStringLiteral("MDIBarManager")},
        {QStringLiteral("cRegCompDesKey"), QStringLiteral("ComponentDesigner")},
        {QStringLiteral("cRegRootKey"), QVariant::fromValue(quint32(0x80000001))}, // HKEY_CURRENT_USER
        {QStringLiteral("cRegPackageKey"), QStringLiteral("Packages")},
        {QStringLiteral("cAppVersion"), QStringLiteral("v3.00")},
        {QStringLiteral("cDefUseCustomIPGrid"), true},
        {QStringLiteral("cRegMainStore"), QStringLiteral("MainForm")},
        {QStringLiteral("cRegSettingsStore"), QStringLiteral("DefaultSettings")},
        {QStringLiteral("cQuorviaHelp"), QStringLiteral("Quorvia.chm")},
        {QStringLiteral("cDefCurrentCheckField"), QStringLiteral("DateLastUpdated")},
        {QStringLiteral("cDefSubSuperEventField"), QStringLiteral("SubEventYN")},
        {QStringLiteral("cDefSubSuperParticipantField"), QStringLiteral("SuperParticipant")},
    };
    // Structured bindings split each pair, and a repeated name would be passed to addConstant
    // twice.
    for (const auto &[name, value] : constants)
        registry->addConstant(name, value);
}

} // namespace ScriptBindings
