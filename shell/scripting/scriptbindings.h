#pragma once

#include "scriptregistry.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// What the program's units offer to the scripts of designed forms: each
// binding unit (<unit>_imp.cpp) puts its classes, routines, methods,
// properties, event types, constants and global variables into the global
// script registry, once per process. registerAll runs every unit; the program
// calls it at start-up, before any window exists.
namespace ScriptBindings {

void registerAll();

void registerQvAXRegTree();
void registerQuorviaRegCtlTlb();
void registerQvSettings();
void registerQuorvMDIMain();
void registerQuorvADOForm();
void registerQuorvRegForm();
void registerQuorvSettingsForm();
void registerQuorvInfoGridForm();
void registerQuorvInfoRecordForm();
void registerQuorvPreviewForm();

// The registry to fill for the unit, or nullptr when the unit has registered already.
ScriptRegistry *startUnit(const QString &unit, bool *registered);

// Parameter types as the bindings name them.
namespace Type {
inline const QString Object = QStringLiteral("TObject");
inline const QString Component = QStringLiteral("TComponent");
inline const QString Text = QStringLiteral("text");
inline const QString Int16 = QStringLiteral("16-bit integer");
inline const QString UInt16 = QStringLiteral("unsigned 16-bit integer");
inline const QString Int32 = QStringLiteral("32-bit integer");
inline const QString Boolean = QStringLiteral("Boolean");
inline const QString DataSet = QStringLiteral("TDataSet");
inline const QString DataSource = QStringLiteral("TDataSource");
inline const QString CloseAction = QStringLiteral("TCloseAction");
inline const QString Exception = QStringLiteral("Exception");
} // namespace Type

inline ScriptParameter param(const QString &type) { return {type, false, false}; }
inline ScriptParameter byRef(const QString &type) { return {type, true, false}; }
inline ScriptParameter readOnly(const QString &type) { return {type, false, true}; }

// The parameter lists the event handlers of forms share.
inline QList<ScriptParameter> senderOnly() { return {param(Type::Object)}; }
inline QList<ScriptParameter> senderAndFlag() { return {param(Type::Object), byRef(Type::Boolean)}; }
inline QList<ScriptParameter> closeHandler() { return {param(Type::Object), byRef(Type::CloseAction)}; }
inline QList<ScriptParameter> editPropertyHandler()
{
    return {param(Type::Object), param(Type::Object), readOnly(Type::Text), byRef(Type::Boolean)};
}

// "Register", a routine that several units offer (each registers its own
// components on the designer's palette): a script's Register runs every
// unit's, in the order the units were registered.
void addRegisterRoutine(std::function<void()> work);

// The handlers every designed window (data form, registration window,
// settings window) offers to scripts: FFormDesignerEditProperty (Sender,
// Instance, PropertyName, var AllowEdit), FFormDesignerActiveChanged (Sender)
// and FFormDesignerActiveChanging (Sender, var Allow), answered as the
// designer's events of its present state are, and FormClose (Sender, var
// Action).
void addDesignedHostMethods(const QString &className);

// Methods of a class, each calling the object's slot or invokable method of
// its own name (see ScriptRegistry::slotCaller).
void addSlots(const QString &className, const QStringList &names, const QList<ScriptParameter> &parameters,
              const QString &resultType = QString());

// The assigned value as an object of that type; Nothing is nullptr; anything
// else throws error 13.
QObject *assignedObject(const QVariant &value, const QMetaObject *type);

// The object a method is called on, as its class (error 91 when it is none).
template<typename T>
T *instance(QObject *self);

// An argument that must be an object of that type (error 13 otherwise; a
// null object passes as nullptr).
template<typename T>
T *objectArgument(const QVariant &value)
{
    return static_cast<T *>(assignedObject(value, &T::staticMetaObject));
}

// A global variable of an object type: reads the program variable (no object
// while it is null); a script may assign an object of that type or Nothing.
template<typename T>
void addObjectGlobal(const QString &name, T *&variable);

void throwObjectRequired();

template<typename T>
T *instance(QObject *self)
{
    T *object = qobject_cast<T *>(self);
    if (!object)
        throwObjectRequired();
    return object;
}

template<typename T>
void addObjectGlobal(const QString &name, T *&variable)
{
    T **place = &variable;
    ScriptRegistry::global()->addGlobal(
        name, [place]() { return QVariant::fromValue(static_cast<QObject *>(*place)); },
        [place](const QVariant &value) { *place = static_cast<T *>(assignedObject(value, &T::staticMetaObject)); });
}

} // namespace ScriptBindings
