/*
 * Keeps every registered entry in one owning list, in registration order. Lower-cased hash
 * indexes, one per kind, serve name lookups. add stamps each entry with the current unit and files
 * it under its kind. member and defaultProperty walk the object's class chain, most derived first,
 * so a derived class's registration shadows its base's. slotCaller builds Method callbacks that
 * find a Qt slot by name and arity at call time and convert the QVariant arguments to its
 * parameter types. Returned Entry pointers stay valid until clear or the destructor deletes them.
 */
#include "scriptregistry.h"

#include "scriptbridge.h"
#include "scripterror.h"

#include <QMetaMethod>
#include <QMetaObject>
#include <QObject>

#include <vector>

ScriptRegistry::~ScriptRegistry()
{
    // The registry owns every Entry in m_entries, so clear frees them here.
    clear();
}

ScriptRegistry *ScriptRegistry::global()
{
    // A function-local static, created on the first call and shared by every caller.
    static ScriptRegistry registry;
    return &registry;
}

namespace {
// The search runs from the highest index down. Derived classes' methods come after their bases' in
// Qt's numbering, so a derived class's method of the same name and arity wins.
int findMethod(const QMetaObject *mo, const QByteArray &name, int parameterCount)
{
    for (int i = mo->methodCount() - 1; i >= 0; --i) {
        const QMetaMethod m = mo->method(i);
        // Signals are skipped, leaving slots, invokable methods and constructors.
        if (m.methodType() != QMetaMethod::Signal && m.name() == name && m.parameterCount() == parameterCount)
            return i;
    }
    return -1;
}

QVariant callMethod(QObject *self, const QMetaMethod &method, QVariantList &args, qsizetype first)
{
    const int n = method.parameterCount();
    // Unlike ScriptQObject::invoke, storage here holds parameters only, at index i, while argv is
    // offset by one for the return slot.
    std::vector<QVariant> storage(static_cast<size_t>(n));
    std::vector<void *> argv(size_t(n) + 1, nullptr);
    std::vector<bool> byRef(static_cast<size_t>(n), false);
    for (int i = 0; i < n; ++i) {
        bool ref = false;
        const QMetaType type = ScriptBridge::parameterType(method, i, &ref);
        byRef[size_t(i)] = ref;
        if (!type.isValid())
            throw ScriptError::runtime(ScriptErrors::UnsupportedType);
        QVariant &value = storage[size_t(i)];
        // first skips the leading argument when the matched method does not take it. args then has
        // n + first elements.
        value = args.at(first + i);
        if (type.id() == QMetaType::QVariant) {
            argv[size_t(i) + 1] = &value;
            continue;
        }
        // Marks a null QObject pointer, the script's Nothing, so it becomes a null of the
        // parameter's pointer type instead of going through convert.
        const bool nullObject = (type.flags() & QMetaType::PointerToQObject)
                                && (value.metaType().flags() & QMetaType::PointerToQObject)
                                && !value.value<QObject *>();
        if (!value.isValid() || nullObject)
            value = QVariant(type); // Empty is the type's zero, Nothing a null object of any type
        else if (value.metaType() != type && !value.convert(type))
            throw ScriptError::runtime(ScriptErrors::TypeMismatch);
        argv[size_t(i) + 1] = value.data();
    }
    const QMetaType resultType = method.returnMetaType();
    QVariant result;
    if (resultType.isValid() && resultType.id() != QMetaType::Void) {
        if (resultType.id() == QMetaType::QVariant) {
            argv[0] = &result;
        } else {
            result = QVariant(resultType);
            argv[0] = result.data();
        }
    }
    QMetaObject::metacall(self, QMetaObject::InvokeMetaMethod, method.methodIndex(), argv.data());
    for (int i = 0; i < n; ++i) {
        // By-reference values go back to the same positions they came from, offset by first, so
        // the caller sees them.
        if (byRef[size_t(i)])
            args[first + i] = storage[size_t(i)];
    }
    return result;
}
} // namespace

ScriptRegistry::Method ScriptRegistry::slotCaller(const QByteArray &name)
{
    // name is captured by value, and the method is looked up on each call, so one callback serves
    // any class that has a matching method.
    return [name](QObject *self, QVariantList &args) -> QVariant {
        if (!self)
            throw ScriptError::runtime(ScriptErrors::ObjectVariableNotSet);
        const QMetaObject *mo = self->metaObject();
        const int count = int(args.size());
        int index = findMethod(mo, name, count);
        qsizetype first = 0;
        // For example, args (sender, x) against a slot onClick(x): no two-parameter onClick
        // exists, so the one-parameter one is called with x alone.
        if (index < 0 && count > 0) {
            index = findMethod(mo, name, count - 1);
            first = 1;
        }
        if (index < 0) {
            ScriptError error = ScriptError::runtime(ScriptErrors::ObjectDoesNotSupport);
            error.name = QString::fromLatin1(name);
            throw error;
        }
        return callMethod(self, mo->method(index), args, first);
    };
}

void ScriptRegistry::clear()
{
    qDeleteAll(m_entries);
    m_entries.clear();
    m_routines.clear();
    m_constants.clear();
    m_globals.clear();
    m_eventTypes.clear();
    m_classes.clear();
    m_members.clear();
    m_defaults.clear();
    m_classOrder.clear();
    // The unit is reset too, so entries added after clear belong to no unit until setUnit is
    // called.
    m_unit.clear();
}

const ScriptRegistry::Entry *ScriptRegistry::add(Entry entry)
{
    auto *e = new Entry(std::move(entry));
    // The entry is stamped with the unit current when it is added; a later setUnit does not change
    // it.
    e->unit = m_unit;
    m_entries.append(e);
    const QString k = key(e->name);
    switch (e->kind) {
    case Kind::Class:
        // Registering a class name again replaces the looked-up entry but keeps its first place in
        // classNames. The old entry stays in m_entries.
        if (!m_classes.contains(k))
            m_classOrder.append(e->name);
        m_classes.insert(k, e);
        break;
    case Kind::Routine:
        m_routines.insert(k, e);
        break;
    case Kind::Method:
    case Kind::Property:
        // Members are keyed "class.member", both lower-cased. A second registration of the same
        // pair replaces the first in lookups, while members() and entries() still list both.
        m_members.insert(key(e->className) + QLatin1Char('.') + k, e);
        // One default per class; a later default replaces an earlier one.
        if (e->isDefault)
            m_defaults.insert(key(e->className), e);
        break;
    case Kind::EventType:
        m_eventTypes.insert(k, e);
        break;
    case Kind::Constant:
        m_constants.insert(k, e);
        break;
    case Kind::Global:
        m_globals.insert(k, e);
        break;
    }
    return e;
}

void ScriptRegistry::addClass(const QString &name, const QMetaObject *metaObject)
{
    Entry e;
    e.kind = Kind::Class;
    e.name = name;
    e.metaObject = metaObject;
    add(std::move(e));
}

void ScriptRegistry::addRoutine(const QString &name, const QList<ScriptParameter> &parameters,
                                const QString &resultType, Function function)
{
    Entry e;
    e.kind = Kind::Routine;
    e.name = name;
    e.parameters = parameters;
    e.resultType = resultType;
    e.function = std::move(function);
    add(std::move(e));
}

void ScriptRegistry::addMethod(const QString &className, const QString &name,
                               const QList<ScriptParameter> &parameters, const QString &resultType, Method method)
{
    Entry e;
    e.kind = Kind::Method;
    e.name = name;
    e.className = className;
    e.parameters = parameters;
    e.resultType = resultType;
    e.method = std::move(method);
    add(std::move(e));
}

void ScriptRegistry::addProperty(const QString &className, const QString &name, PropertyGetter getter,
                                 PropertySetter setter, const QList<ScriptParameter> &indices, bool isDefault,
                                 const QString &typeName)
{
    Entry e;
    e.kind = Kind::Property;
    e.name = name;
    e.className = className;
    e.parameters = indices;
    e.resultType = typeName;
    e.getter = std::move(getter);
    e.setter = std::move(setter);
    e.isDefault = isDefault;
    add(std::move(e));
}

void ScriptRegistry::addEventType(const QString &name, const QList<ScriptParameter> &parameters)
{
    Entry e;
    e.kind = Kind::EventType;
    e.name = name;
    e.parameters = parameters;
    add(std::move(e));
}

void ScriptRegistry::addConstant(const QString &name, const QVariant &value)
{
    Entry e;
    e.kind = Kind::Constant;
    e.name = name;
    e.value = value;
    add(std::move(e));
}

void ScriptRegistry::addGlobal(const QString &name, GlobalGetter getter, GlobalSetter setter)
{
    Entry e;
    e.kind = Kind::Global;
    e.name = name;
    e.globalGetter = std::move(getter);
    e.globalSetter = std::move(setter);
    add(std::move(e));
}

const ScriptRegistry::Entry *ScriptRegistry::routine(const QString &name) const
{
    return m_routines.value(key(name));
}

const ScriptRegistry::Entry *ScriptRegistry::constant(const QString &name) const
{
    return m_constants.value(key(name));
}

const ScriptRegistry::Entry *ScriptRegistry::globalVariable(const QString &name) const
{
    return m_globals.value(key(name));
}

const ScriptRegistry::Entry *ScriptRegistry::eventType(const QString &name) const
{
    return m_eventTypes.value(key(name));
}

const ScriptRegistry::Entry *ScriptRegistry::classEntry(const QString &name) const
{
    return m_classes.value(key(name));
}

QStringList ScriptRegistry::classChain(const QObject *object) const
{
    QStringList chain;
    // Qt class names come most derived first, e.g. a QPushButton gives qpushbutton,
    // qabstractbutton, qwidget, qobject.
    for (const QMetaObject *mo = object ? object->metaObject() : nullptr; mo; mo = mo->superClass())
        chain.append(key(QString::fromLatin1(mo->className())));
    // classes registered with a meta-object that the object inherits
    for (auto it = m_classes.cbegin(); it != m_classes.cend(); ++it) {
        // Registered class names whose meta-object the object inherits come after the Qt names, in
        // the hash's unordered iteration.
        if (it.value()->metaObject && object && object->metaObject()->inherits(it.value()->metaObject)
            && !chain.contains(it.key()))
            chain.append(it.key());
    }
    return chain;
}

const ScriptRegistry::Entry *ScriptRegistry::member(const QObject *object, const QString &name) const
{
    // Returns early so the class chain is not built when no members are registered.
    if (m_members.isEmpty() || !object)
        return nullptr;
    const QString k = key(name);
    for (const QString &cls : classChain(object)) {
        // The first class in the chain with that member wins, so derived registrations shadow base
        // ones.
        if (const Entry *e = m_members.value(cls + QLatin1Char('.') + k))
            return e;
    }
    return nullptr;
}

const ScriptRegistry::Entry *ScriptRegistry::defaultProperty(const QObject *object) const
{
    if (m_defaults.isEmpty() || !object)
        return nullptr;
    for (const QString &cls : classChain(object)) {
        if (const Entry *e = m_defaults.value(cls))
            return e;
    }
    return nullptr;
}

QList<const ScriptRegistry::Entry *> ScriptRegistry::members(const QString &className) const
{
    QList<const Entry *> out;
    const QString k = key(className);
    for (const Entry *e : m_entries) {
        // The stored class name keeps its original case, so it is lowered before comparing.
        if ((e->kind == Kind::Method || e->kind == Kind::Property) && key(e->className) == k)
            out.append(e);
    }
    return out;
}

QList<const ScriptRegistry::Entry *> ScriptRegistry::entries(const QString &unit) const
{
    QList<const Entry *> out;
    for (const Entry *e : m_entries) {
        // An empty unit selects every entry; entries added before any setUnit match only that
        // case.
        if (unit.isEmpty() || e->unit == unit)
            out.append(e);
    }
    return out;
}

QStringList ScriptRegistry::classNames() const
{
    return m_classOrder;
}
