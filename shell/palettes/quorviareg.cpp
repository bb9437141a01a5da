#include "quorviareg.h"

#include "adoreg.h"
#include "componentregistry.h"
#include "editmaskeditor.h"
#include "exceptionhandler.h"
#include "infopowr.h"
#include "qvsettings.h"
#include "taxregistrationtree.h"
#include "tdcchangesstore.h"
#include "tdclitedesigner.h"
#include "tdclitememoscriptdsgn.h"
#include "tdclitescriptdsgn.h"
#include "tdcmemoscriptdsgn.h"
#include "tdcscriptdsgn.h"
#include "tdreamdesigner.h"

QList<const QMetaObject *> QuorviaReg::designerClasses()
{
    return {&TDCScriptDsgn::staticMetaObject,   &TDCMemoScriptDsgn::staticMetaObject,
            &TDCLiteScriptDsgn::staticMetaObject, &TDCLiteMemoScriptDsgn::staticMetaObject,
            &TDCLiteDesigner::staticMetaObject, &TDCChangesStore::staticMetaObject,
            &TDreamDesigner::staticMetaObject};
}

bool QuorviaReg::registerRegistrationTree()
{
    // The tree hosts the registration control: when its library is not
    // registered nothing is made, and a tree placed on a window (made with a
    // parent) has the application-wide handler say so. A sample without a
    // parent (the designer reading a new component's values) stays silent.
    return ComponentRegistry::instance().registerComponent(
        QStringLiteral("Quorvia"), QString::fromLatin1(TAXRegistrationTree::staticMetaObject.className()),
        ComponentRegistry::Kind::Widget,
        [](QObject *parent) -> QObject * {
            try {
                return new TAXRegistrationTree(qobject_cast<QWidget *>(parent));
            } catch (...) {
                if (parent)
                    ExceptionHandler::handleCurrent(parent);
                return nullptr;
            }
        },
        &TAXRegistrationTree::staticMetaObject);
}

bool QuorviaReg::Register()
{
    static bool done = false;
    if (done)
        return false;
    done = true;
    // the designer's own classes, on no page, so that designs may contain them
    ComponentRegistry &registry = ComponentRegistry::instance();
    const auto nonVisual = ComponentRegistry::Kind::NonVisual;
    registry.registerClass<TDCScriptDsgn>(nonVisual);
    registry.registerClass<TDCMemoScriptDsgn>(nonVisual);
    registry.registerClass<TDCLiteScriptDsgn>(nonVisual);
    registry.registerClass<TDCLiteMemoScriptDsgn>(nonVisual);
    registry.registerClass<TDCLiteDesigner>(nonVisual);
    registry.registerClass<TDCChangesStore>(nonVisual);
    registry.registerClass<TDreamDesigner>(nonVisual);
    ADOReg::Register();
    TqvDesignerSettings::Register();
    registerRegistrationTree();
    Infopowr::Register();
    // the edit-mask editor for the masks of the settings' field definitions
    registry.registerPropertyEditor(QString::fromLatin1(TqvFieldControl::staticMetaObject.className()),
                                    QStringLiteral("EditMask"), [](QWidget *parent, QObject *component, const QString &property) {
                                        return EditMaskEditor::edit(component, property, parent);
                                    });
    return true;
}
