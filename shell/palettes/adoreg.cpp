/*
 * Registers the data-access classes on the designer's "Data Access" page as non-visual components.
 * It then attaches a ConnectionString property editor and the connection's component editor.
 * componentClasses lists the same classes, so Infopowr can skip them when it registers its pack.
 */
#include "adoreg.h"

#include "adodataset.h"
#include "componentregistry.h"
#include "tadocommand.h"
#include "tadoconnection.h"
#include "tadoconnectioneditor.h"
#include "tadodataset.h"
#include "tadoquery.h"
#include "tadostoredproc.h"
#include "tadotable.h"
#include "tconnectionstringproperty.h"
#include "trdsconnection.h"

#include <QString>

QList<const QMetaObject *> ADOReg::componentClasses()
{
    return {&TADOConnection::staticMetaObject, &TADOCommand::staticMetaObject, &TADODataSet::staticMetaObject,
            &TADOTable::staticMetaObject,      &TADOQuery::staticMetaObject,   &TADOStoredProc::staticMetaObject,
            &TRDSConnection::staticMetaObject};
}

void ADOReg::Register()
{
    ComponentRegistry &registry = ComponentRegistry::instance();
    const QString page = QStringLiteral("Data Access");
    registry.registerComponent<TADOConnection>(page, ComponentRegistry::Kind::NonVisual);
    registry.registerComponent<TADOCommand>(page, ComponentRegistry::Kind::NonVisual);
    registry.registerComponent<TADODataSet>(page, ComponentRegistry::Kind::NonVisual);
    registry.registerComponent<TADOTable>(page, ComponentRegistry::Kind::NonVisual);
    registry.registerComponent<TADOQuery>(page, ComponentRegistry::Kind::NonVisual);
    registry.registerComponent<TADOStoredProc>(page, ComponentRegistry::Kind::NonVisual);
    registry.registerComponent<TRDSConnection>(page, ComponentRegistry::Kind::NonVisual);

    // The property-name argument is ignored. The editor receives the component and the parent
    // widget, and its result is passed back to the registry.
    const auto editConnectionString = [](QWidget *parent, QObject *component, const QString &) {
        return TConnectionStringProperty::edit(component, parent);
    };
    const QString property = QStringLiteral("ConnectionString");
    // The property editor is keyed only by class name, so AdoDataSet gets it here without being
    // placed on the page.
    for (const QMetaObject *m : {&TADOConnection::staticMetaObject, &TADOCommand::staticMetaObject,
                                 &AdoDataSet::staticMetaObject})
        registry.registerPropertyEditor(QString::fromLatin1(m->className()), property, editConnectionString);

    registry.registerComponentEditor(
        QString::fromLatin1(TADOConnection::staticMetaObject.className()),
        {TADOConnectionEditor(nullptr).verb(0)}, [](QWidget *parent, QObject *component, int verb) {
            auto *connection = qobject_cast<TADOConnection *>(component);
            return connection && TADOConnectionEditor(connection).executeVerb(verb, parent);
        });
}
