#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

struct QMetaObject;
class QObject;

// A parameter of a registered routine or method, for calls and for showing
// the member's signature.
struct ScriptParameter
{
    QString typeName;
    bool byRef = false;    // the routine may change the caller's variable
    bool readOnly = false; // passed as a constant
};

// What host code offers to scripts by name: classes, routines, methods,
// properties, event types, constants and settable global variables. Binding
// units fill the global registry once at program start; every engine reads it.
// Names are matched without regard to case.
class ScriptRegistry
{
public:
    // A routine receives the script's arguments; it may change the ones whose
    // parameter is by reference, and those changes go back to the script.
    using Function = std::function<QVariant(QVariantList &args)>;
    using Method = std::function<QVariant(QObject *self, QVariantList &args)>;
    using PropertyGetter = std::function<QVariant(QObject *self, const QVariantList &index)>;
    using PropertySetter = std::function<void(QObject *self, const QVariantList &index, const QVariant &value)>;
    using GlobalGetter = std::function<QVariant()>;
    using GlobalSetter = std::function<void(const QVariant &value)>;

    enum class Kind { Class, Routine, Method, Property, EventType, Constant, Global };

    struct Entry
    {
        Kind kind = Kind::Routine;
        QString name;
        QString className;                 // methods and properties: the class they belong to
        QList<ScriptParameter> parameters; // routines, methods, event types; property indices
        QString resultType;                // empty for a procedure
        const QMetaObject *metaObject = nullptr; // classes
        Function function;
        Method method;
        PropertyGetter getter;
        PropertySetter setter;
        GlobalGetter globalGetter;
        GlobalSetter globalSetter;
        QVariant value;                    // constants
        bool isDefault = false;            // the default property of its class
        QString unit;                      // the binding unit that registered it
    };

    static ScriptRegistry *global();

    // A method that calls the object's slot or invokable method of that name
    // with the arguments converted to its parameter types (by-reference
    // parameters, T&, come back in the arguments). A method that does not take
    // the Sender is called without it: when no overload takes every argument,
    // one that takes all but the first is called with the rest. Throws
    // ScriptError 438 when the object has no such method, 13 when an argument
    // does not convert.
    static Method slotCaller(const QByteArray &name);

    // The binding unit that the entries added from now on belong to.
    void setUnit(const QString &unit) { m_unit = unit; }
    QString unit() const { return m_unit; }

    void addClass(const QString &name, const QMetaObject *metaObject = nullptr);
    void addRoutine(const QString &name, const QList<ScriptParameter> &parameters, const QString &resultType,
                    Function function);
    void addMethod(const QString &className, const QString &name, const QList<ScriptParameter> &parameters,
                   const QString &resultType, Method method);
    // A property of a class; indices lists the index parameters of an indexed
    // property. Read-only when no setter is given.
    void addProperty(const QString &className, const QString &name, PropertyGetter getter,
                     PropertySetter setter = {}, const QList<ScriptParameter> &indices = {},
                     bool isDefault = false, const QString &typeName = QString());
    void addEventType(const QString &name, const QList<ScriptParameter> &parameters);
    void addConstant(const QString &name, const QVariant &value);
    void addGlobal(const QString &name, GlobalGetter getter, GlobalSetter setter = {});

    // Look-ups; nullptr when there is no such entry.
    const Entry *routine(const QString &name) const;
    const Entry *constant(const QString &name) const;
    const Entry *globalVariable(const QString &name) const;
    const Entry *eventType(const QString &name) const;
    const Entry *classEntry(const QString &name) const;
    // The method or property of the object's class (or a base class) with that name.
    const Entry *member(const QObject *object, const QString &name) const;
    const Entry *defaultProperty(const QObject *object) const;
    // Every registered member of a class, in registration order.
    QList<const Entry *> members(const QString &className) const;
    // Every entry a unit registered (every entry for no unit), in registration order.
    QList<const Entry *> entries(const QString &unit = QString()) const;
    // Class names in registration order.
    QStringList classNames() const;
    bool isEmpty() const { return m_entries.isEmpty(); }
    void clear();

private:
    const Entry *add(Entry entry);
    static QString key(const QString &name) { return name.toLower(); }
    QStringList classChain(const QObject *object) const;

    QList<Entry *> m_entries;
    QHash<QString, Entry *> m_routines;
    QHash<QString, Entry *> m_constants;
    QHash<QString, Entry *> m_globals;
    QHash<QString, Entry *> m_eventTypes;
    QHash<QString, Entry *> m_classes;
    QHash<QString, Entry *> m_members;   // "class.member"
    QHash<QString, Entry *> m_defaults;  // class -> default property
    QStringList m_classOrder;
    QString m_unit;

public:
    ScriptRegistry() = default;
    ~ScriptRegistry();
    ScriptRegistry(const ScriptRegistry &) = delete;
    ScriptRegistry &operator=(const ScriptRegistry &) = delete;
};
