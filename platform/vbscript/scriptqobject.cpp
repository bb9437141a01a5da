/*
 * Presents a QObject to scripts with late binding by member name. A per-class cache of lower-cased
 * property and method tables serves every lookup after the first for a class. get and set try
 * registered members, then Qt properties, then methods (set tries setName), then children by
 * object name; an empty name routes to the default member. Method calls go through invoke, which
 * packs script arguments into Qt's metacall array and copies by-reference parameters back. Once
 * the object is deleted, the QPointer reads null and live() throws ObjectRequired.
 */
#include "scriptqobject.h"

#include "scriptarray.h"
#include "scriptbridge.h"
#include "scripterror.h"
#include "scriptregistry.h"

#include <QHash>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QObject>

#include <unordered_map>

namespace {

// Lookup tables for one Qt class, built once by metaInfo and never rebuilt.
struct MetaInfo
{
    QHash<QString, int> properties;      // lower-case name -> property index
    // A list per name holds the overloads in ascending method index, which get and set scan in
    // that order.
    QHash<QString, QList<int>> methods;  // lower-case name -> method indices
    QString defaultMember;
};

// Qt's property and method counts include base classes, so inherited members are found too. Only
// public slots and Q_INVOKABLE methods are listed; signals, constructors and non-public methods
// are left out.
const MetaInfo &metaInfo(const QMetaObject *mo)
{
    // node-based, so references handed out stay valid while more classes are added
    static std::unordered_map<const QMetaObject *, MetaInfo> cache;
    auto it = cache.find(mo);
    if (it != cache.end())
        return it->second;
    MetaInfo info;
    for (int i = 0; i < mo->propertyCount(); ++i)
        info.properties.insert(QString::fromLatin1(mo->property(i).name()).toLower(), i);
    for (int i = 0; i < mo->methodCount(); ++i) {
        const QMetaMethod m = mo->method(i);
        if (m.access() != QMetaMethod::Public)
            continue;
        if (m.methodType() != QMetaMethod::Slot && m.methodType() != QMetaMethod::Method)
            continue;
        info.methods[QString::fromLatin1(m.name()).toLower()].append(i);
    }
    // The class info value is the member name that get and set forward to for an empty name.
    const int ci = mo->indexOfClassInfo("DefaultProperty");
    if (ci >= 0)
        info.defaultMember = QString::fromLatin1(mo->classInfo(ci).value());
    // The cache is never emptied, so each class is scanned only once.
    return cache.emplace(mo, std::move(info)).first->second;
}

} // namespace

// m_identity keeps the raw pointer so identity() stays the same after the object dies and the
// QPointer turns null.
ScriptQObject::ScriptQObject(QObject *object, ScriptRegistry *registry)
    : m_object(object), m_identity(object), m_registry(registry)
{
}

ScriptQObject::~ScriptQObject()
{
    // If the object was already destroyed elsewhere, data() is null and deleting null does
    // nothing.
    if (m_owned)
        delete m_object.data();
}

ScriptValue ScriptQObject::wrapOwned(QObject *object, ScriptRegistry *registry)
{
    if (!object)
        return ScriptValue::nothing();
    auto *wrapper = new ScriptQObject(object, registry);
    // Ownership is taken only for parentless objects; an object with a parent is destroyed along
    // with its parent by Qt.
    wrapper->m_owned = object->parent() == nullptr;
    return ScriptValue::fromObject(wrapper);
}

ScriptValue ScriptQObject::wrap(QObject *object, ScriptRegistry *registry)
{
    if (!object)
        return ScriptValue::nothing();
    return ScriptValue::fromObject(new ScriptQObject(object, registry));
}

QString ScriptQObject::typeName() const
{
    QObject *o = m_object.data();
    return o ? QString::fromLatin1(o->metaObject()->className()) : QStringLiteral("Object");
}

const void *ScriptQObject::identity() const
{
    return m_identity;
}

int ScriptQObject::plainPropertyIndex(const QString &key) const
{
    QObject *o = m_object.data();
    // Returns -1 when a registered member has that name, because get consults the registry before
    // Qt properties. key must already be lower-case, since the table is keyed lower-cased.
    if (!o || (m_registry && m_registry->member(o, key)))
        return -1;
    const MetaInfo &info = metaInfo(o->metaObject());
    return info.properties.value(key, -1);
}

ScriptValue ScriptQObject::readProperty(QObject *object, int index, ScriptRegistry *registry)
{
    const QMetaProperty prop = object->metaObject()->property(index);
    return ScriptBridge::fromVariant(scriptHostCall([&prop, object]() { return prop.read(object); }), registry);
}

QObject *ScriptQObject::live() const
{
    QObject *o = m_object.data();
    if (!o)
        throw ScriptError::runtime(ScriptErrors::ObjectRequired);
    return o;
}

bool ScriptQObject::hasMember(const QString &name) const
{
    QObject *o = m_object.data();
    if (!o)
        return false;
    // Only the meta tables need the lowered name; the registry lowers names itself.
    const QString k = name.toLower();
    const MetaInfo &info = metaInfo(o->metaObject());
    return info.properties.contains(k) || info.methods.contains(k)
        || (m_registry && m_registry->member(o, name));
}

ScriptValue ScriptQObject::indexInto(const ScriptValue &value, ScriptArgs &args)
{
    // With no arguments, the value itself is the result, e.g. obj.Items without parentheses.
    if (args.isEmpty())
        return value;
    if (value.isArray()) {
        ScriptArray *arr = value.array();
        // The arguments index the array the property returned, so obj.List(2) reads an element of
        // the list.
        return arr->data()[arr->position(args.values.data(), args.size())];
    }
    if (value.isObject()) {
        if (!value.object())
            throw ScriptError::runtime(ScriptErrors::ObjectVariableNotSet);
        // For an object value, the arguments go to that object's default member.
        return value.object()->get(QString(), args);
    }
    throw ScriptError::runtime(ScriptErrors::TypeMismatch);
}

ScriptValue ScriptQObject::get(const QString &name, ScriptArgs &args)
{
    QObject *o = live();
    // The default member is searched in order: registered default property, DefaultProperty class
    // info, then Item. Item is tried only when arguments are given.
    if (name.isEmpty()) {
        if (m_registry) {
            if (const ScriptRegistry::Entry *e = m_registry->defaultProperty(o))
                return get(e->name, args);
        }
        const MetaInfo &info = metaInfo(o->metaObject());
        if (!info.defaultMember.isEmpty())
            return get(info.defaultMember, args);
        if (!args.isEmpty() && hasMember(QStringLiteral("Item")))
            return get(QStringLiteral("Item"), args);
        throw ScriptError::runtime(ScriptErrors::ObjectDoesNotSupport);
    }
    if (m_registry) {
        if (const ScriptRegistry::Entry *e = m_registry->member(o, name)) {
            if (e->kind == ScriptRegistry::Kind::Property) {
                // A registered property needs exactly one argument per index parameter. For
                // example, reading a one-index property without arguments throws
                // WrongNumberOfArguments.
                if (args.size() != e->parameters.size())
                    throw ScriptError::runtime(ScriptErrors::WrongNumberOfArguments);
                const QVariantList index = ScriptBridge::toRegistered(args, e->parameters, m_registry);
                return ScriptBridge::fromRegistered(scriptHostCall([e, o, &index]() { return e->getter(o, index); }),
                                                    e->resultType, m_registry);
            }
            if (args.size() != e->parameters.size())
                throw ScriptError::runtime(ScriptErrors::WrongNumberOfArguments);
            QVariantList list = ScriptBridge::toRegistered(args, e->parameters, m_registry);
            const QVariant result = scriptHostCall([e, o, &list]() { return e->method(o, list); });
            for (int i = 0; i < args.size() && i < list.size(); ++i) {
                // Values are copied back only for by-reference parameters that the caller passed
                // as a variable or array element. A literal or expression has nowhere to receive
                // the new value.
                if (e->parameters.at(i).byRef && (args.refs[size_t(i)] || args.isElement(i))) {
                    args.values[size_t(i)] =
                        ScriptBridge::fromRegistered(list.at(i), e->parameters.at(i).typeName, m_registry);
                    args.writeBack(i);
                }
            }
            return ScriptBridge::fromRegistered(result, e->resultType, m_registry);
        }
    }
    const QString k = name.toLower();
    const MetaInfo &info = metaInfo(o->metaObject());
    auto p = info.properties.constFind(k);
    if (p != info.properties.constEnd()) {
        const QMetaProperty prop = o->metaObject()->property(p.value());
        // A Qt property takes no index itself; any arguments index into the value it returns.
        const ScriptValue value = ScriptBridge::fromVariant(scriptHostCall([&prop, o]() { return prop.read(o); }), m_registry);
        return indexInto(value, args);
    }
    auto m = info.methods.constFind(k);
    if (m != info.methods.constEnd()) {
        // The overload is chosen by parameter count alone, and the lowest method index with that
        // count wins.
        for (int index : m.value()) {
            if (o->metaObject()->method(index).parameterCount() == args.size())
                return invoke(o, index, args, m_registry);
        }
        throw ScriptError::runtime(ScriptErrors::WrongNumberOfArguments);
    }
    // a child component by its object name
    QObject *child = o->findChild<QObject *>(name);
    if (!child) {
        const QList<QObject *> all = o->findChildren<QObject *>();
        for (QObject *c : all) {
            if (c->objectName().compare(name, Qt::CaseInsensitive) == 0) {
                child = c;
                break;
            }
        }
    }
    if (child)
        return indexInto(wrap(child, m_registry), args);
    // Reached when no registered member, property, method or child answers to the name.
    ScriptError error = ScriptError::runtime(ScriptErrors::ObjectDoesNotSupport);
    error.name = name;
    throw error;
}

void ScriptQObject::set(const QString &name, ScriptArgs &args, const ScriptValue &value)
{
    QObject *o = live();
    if (name.isEmpty()) {
        if (m_registry) {
            if (const ScriptRegistry::Entry *e = m_registry->defaultProperty(o)) {
                set(e->name, args, value);
                return;
            }
        }
        const MetaInfo &info = metaInfo(o->metaObject());
        if (!info.defaultMember.isEmpty()) {
            set(info.defaultMember, args, value);
            return;
        }
        throw ScriptError::runtime(ScriptErrors::ObjectDoesNotSupport);
    }
    if (m_registry) {
        if (const ScriptRegistry::Entry *e = m_registry->member(o, name)) {
            // Assigning to a registered method, to a property with no setter, or with the wrong
            // index count all throw the same WrongNumberOfArguments.
            if (e->kind != ScriptRegistry::Kind::Property || !e->setter
                || args.size() != e->parameters.size())
                throw ScriptError::runtime(ScriptErrors::WrongNumberOfArguments);
            const QVariantList index = ScriptBridge::toRegistered(args, e->parameters, m_registry);
            const QVariant v = ScriptBridge::toRegistered(value, e->resultType, m_registry);
            scriptHostCall([e, o, &index, &v]() { e->setter(o, index, v); });
            return;
        }
    }
    const QString k = name.toLower();
    const MetaInfo &info = metaInfo(o->metaObject());
    auto p = info.properties.constFind(k);
    // A Qt property is written only when no arguments are given. An indexed assignment falls
    // through to the setName methods.
    if (p != info.properties.constEnd() && args.isEmpty()) {
        const QMetaProperty prop = o->metaObject()->property(p.value());
        // Read-only properties report WrongNumberOfArguments, the same as registered ones without
        // a setter.
        if (!prop.isWritable())
            throw ScriptError::runtime(ScriptErrors::WrongNumberOfArguments);
        const QVariant v = ScriptBridge::toVariant(value, prop.metaType());
        // QMetaProperty::write returns false when the converted value cannot be stored.
        if (!scriptHostCall([&prop, o, &v]() { return prop.write(o, v); }))
            throw ScriptError::runtime(ScriptErrors::TypeMismatch);
        return;
    }
    // obj.Name(i) = v calls setName(i, v)
    auto m = info.methods.constFind(QStringLiteral("set") + k);
    if (m != info.methods.constEnd()) {
        // A copy is used so the caller's arguments keep their size. For example, obj.Cell(1, 2) =
        // v looks for a three-parameter setCell(1, 2, v).
        ScriptArgs withValue = args;
        withValue.append(value);
        for (int index : m.value()) {
            if (o->metaObject()->method(index).parameterCount() == withValue.size()) {
                invoke(o, index, withValue, m_registry);
                return;
            }
        }
        throw ScriptError::runtime(ScriptErrors::WrongNumberOfArguments);
    }
    // The property exists but was assigned with arguments, and no setName method matched.
    if (p != info.properties.constEnd())
        throw ScriptError::runtime(ScriptErrors::WrongNumberOfArguments);
    ScriptError error = ScriptError::runtime(ScriptErrors::ObjectDoesNotSupport);
    error.name = name;
    throw error;
}

bool ScriptQObject::elements(std::vector<ScriptValue> *out)
{
    QObject *o = live();
    if (hasMember(QStringLiteral("Count")) && hasMember(QStringLiteral("Item"))) {
        ScriptArgs none;
        // Count and Item go through get, so registered members and Qt members both work. Items are
        // fetched with zero-based indices 0 to Count - 1.
        const qint32 count = get(QStringLiteral("Count"), none).toLong();
        for (qint32 i = 0; i < count; ++i) {
            ScriptArgs index;
            index.append(ScriptValue::fromLong(i));
            out->push_back(get(QStringLiteral("Item"), index));
        }
        return true;
    }
    const MetaInfo &info = metaInfo(o->metaObject());
    if (!info.defaultMember.isEmpty()) {
        ScriptArgs none;
        const ScriptValue v = get(info.defaultMember, none);
        // A default member that is not an array makes the object not enumerable.
        if (v.isArray()) {
            const auto &data = v.array()->data();
            out->insert(out->end(), data.begin(), data.end());
            return true;
        }
    }
    // On each false return, out has not been touched.
    return false;
}

ScriptValue ScriptQObject::invoke(QObject *object, int methodIndex, ScriptArgs &args, ScriptRegistry *registry)
{
    const QMetaMethod method = object->metaObject()->method(methodIndex);
    const int n = method.parameterCount();
    if (n != args.size())
        throw ScriptError::runtime(ScriptErrors::WrongNumberOfArguments);
    // Qt's metacall array puts the return slot at index 0 and the parameters from 1. The storage
    // vector mirrors that layout, so entry 0 is unused.
    std::vector<QVariant> storage(size_t(n) + 1);
    std::vector<void *> argv(size_t(n) + 1, nullptr);
    std::vector<bool> byRef(size_t(n), false);
    std::vector<bool> isVariant(size_t(n), false);
    for (int i = 0; i < n; ++i) {
        bool ref = false;
        const QMetaType t = ScriptBridge::parameterType(method, i, &ref);
        byRef[size_t(i)] = ref;
        if (!t.isValid())
            throw ScriptError::runtime(ScriptErrors::UnsupportedType);
        // A QVariant parameter receives a pointer to the QVariant itself. Any other type receives
        // a pointer to the payload of a QVariant already converted to that type.
        if (t.id() == QMetaType::QVariant) {
            isVariant[size_t(i)] = true;
            storage[size_t(i) + 1] = ScriptBridge::toVariant(args.values[size_t(i)]);
            argv[size_t(i) + 1] = &storage[size_t(i) + 1];
        } else {
            storage[size_t(i) + 1] = ScriptBridge::toVariant(args.values[size_t(i)], t);
            argv[size_t(i) + 1] = storage[size_t(i) + 1].data();
        }
    }
    const QMetaType rt = method.returnMetaType();
    QVariant result;
    const bool returnsVariant = rt.id() == QMetaType::QVariant;
    // For a void or unknown return type, argv[0] stays null, so the call writes no result and
    // result stays an invalid QVariant.
    if (rt.isValid() && rt.id() != QMetaType::Void) {
        if (returnsVariant) {
            argv[0] = &result;
        } else {
            // A default value of the return type is built first so the call has storage of the
            // right type to write into.
            result = QVariant(rt);
            argv[0] = result.data();
        }
    }
    QPointer<QObject> guard(object);
    scriptHostCall([&]() { return QMetaObject::metacall(object, QMetaObject::InvokeMetaMethod, methodIndex, argv.data()); });
    // The callee changed the by-reference parameters in place inside storage. They are converted
    // back and written to the script's variables.
    for (int i = 0; i < n; ++i) {
        if (!byRef[size_t(i)])
            continue;
        args.values[size_t(i)] = ScriptBridge::fromVariant(storage[size_t(i) + 1], registry);
        args.writeBack(i);
    }
    return ScriptBridge::fromVariant(result, registry);
}
