/*
 * Implements late binding over the meta-object system. get, put and call look members up by
 * case-insensitive name among properties and public methods or slots, convert values with the
 * Automation rules and report failures as ComError numbers. invoke builds the raw argument array
 * that metacall expects and keeps each converted value in its own QVariant, so by-reference
 * results can be copied back. The ById variants map a dispatch id to a name through class infos
 * and then follow the name path. Events connect a signal to an EventSink, which forwards the
 * emission's arguments to a handler and writes by-reference answers back.
 */
#include "dispatch.h"

#include "automation.h"
#include "comerror.h"

#include <QMetaMethod>
#include <QMetaProperty>

#include <vector>

namespace {

const char kDispIdPrefix[] = "DispId:";
const char kEventDispIdPrefix[] = "EventDispId:";

QString sourceOf(const QObject *object)
{
    return object ? QString::fromLatin1(object->metaObject()->className()) : QString();
}

int findProperty(const QMetaObject *mo, const QString &member)
{
    // From the most derived class down, so that a redeclared name wins.
    for (int i = mo->propertyCount() - 1; i >= 0; --i) {
        if (QString::fromLatin1(mo->property(i).name()).compare(member, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Only public plain methods and slots count; signals, constructors and non-public slots cannot be
// called from a script.
bool isCallable(const QMetaMethod &m)
{
    return m.access() == QMetaMethod::Public
        && (m.methodType() == QMetaMethod::Method || m.methodType() == QMetaMethod::Slot);
}

// Methods of that name, most derived first.
std::vector<QMetaMethod> findMethods(const QMetaObject *mo, const QString &member)
{
    std::vector<QMetaMethod> found;
    for (int i = mo->methodCount() - 1; i >= 0; --i) {
        const QMetaMethod m = mo->method(i);
        if (isCallable(m) && QString::fromLatin1(m.name()).compare(member, Qt::CaseInsensitive) == 0)
            found.push_back(m);
    }
    return found;
}

// Only a non-const reference is written back, and a const T& stays an input. The test reads the
// type spelling the meta-object records, such as "qint16&".
bool isByReference(const QMetaMethod &m, int index)
{
    const QByteArray type = m.parameterTypes().value(index);
    return type.endsWith('&') && !type.startsWith("const ");
}

// The type a parameter holds; for a reference parameter the referred type.
QMetaType parameterType(const QMetaMethod &m, int index)
{
    QByteArray name = m.parameterTypes().value(index);
    // For "qint16&" the trailing & is chopped and "qint16" is looked up by name. That plain type
    // is what the argument gets converted to.
    if (name.endsWith('&')) {
        name.chop(1);
        return QMetaType::fromName(name.trimmed());
    }
    return m.parameterMetaType(index);
}

QVariant invoke(QObject *object, const QMetaMethod &method, QVariantList &args, ComError *error)
{
    const int count = method.parameterCount();
    // Slot 0 is the return value and slots 1..count are the arguments, the layout metacall
    // expects. Both vectors are sized once, so the pointers into storage stay valid for the whole
    // call.
    std::vector<QVariant> storage(size_t(count) + 1);
    std::vector<void *> argv(size_t(count) + 1, nullptr);

    for (int i = 0; i < count; ++i) {
        const QMetaType type = parameterType(method, i);
        if (!type.isValid()) {
            // A parameter type the meta-type system does not know cannot be filled.
            ComError::raise(error, 13, {}, sourceOf(object));
            return {};
        }
        ComError local;
        // A conversion failure keeps the number Automation chose (6 or 13), takes this object's
        // class as source and falls back to the standard description.
        const std::optional<QVariant> converted = Automation::convert(args.at(i), type, &local);
        if (!converted) {
            ComError::raise(error, local.number, {}, sourceOf(object));
            return {};
        }
        // A QVariant parameter gets a pointer to the QVariant itself; any other type gets a
        // pointer to the value inside, and data() detaches it so the method can write through it.
        if (type.id() == QMetaType::QVariant) {
            storage[size_t(i) + 1] = *converted;
            argv[size_t(i) + 1] = &storage[size_t(i) + 1];
        } else {
            storage[size_t(i) + 1] = *converted;
            argv[size_t(i) + 1] = storage[size_t(i) + 1].data();
        }
    }

    const QMetaType returnType = method.returnMetaType();
    const bool hasResult = returnType.isValid() && returnType.id() != QMetaType::Void;
    if (hasResult) {
        if (returnType.id() == QMetaType::QVariant) {
            argv[0] = &storage[0];
        } else {
            // A non-QVariant result needs a default-constructed value of the return type for the
            // method to assign into.
            storage[0] = QVariant(returnType);
            argv[0] = storage[0].data();
        }
    }

    if (QMetaObject::metacall(object, QMetaObject::InvokeMetaMethod, method.methodIndex(), argv.data()) >= 0) {
        // metacall returns a negative value once the call was handled.
        ComError::raise(error, 438, {}, sourceOf(object));
        return {};
    }

    // Every by-reference argument is replaced, even one the method left untouched, so the caller
    // gets it back converted to the parameter type; for example, a double 2.5 passed to a qint16&
    // comes back as 2.
    for (int i = 0; i < count; ++i) {
        if (isByReference(method, i))
            args[i] = storage[size_t(i) + 1];
    }
    return hasResult ? storage[0] : QVariant();
}

} // namespace

QVariant Dispatch::get(QObject *object, const QString &member, ComError *error)
{
    if (!object) {
        ComError::raise(error, 91);
        return {};
    }
    const QMetaObject *mo = object->metaObject();
    const int p = findProperty(mo, member);
    // A property shadows a method of the same name. A property that exists but cannot be read is
    // 438 and does not fall through to a method.
    if (p >= 0) {
        const QMetaProperty prop = mo->property(p);
        if (!prop.isReadable()) {
            ComError::raise(error, 438, {}, sourceOf(object));
            return {};
        }
        return prop.read(object);
    }
    // A method without arguments reads like a property.
    for (const QMetaMethod &m : findMethods(mo, member)) {
        // Only a zero-parameter overload qualifies; a name whose methods all need arguments ends
        // as 438.
        if (m.parameterCount() == 0) {
            QVariantList none;
            return invoke(object, m, none, error);
        }
    }
    ComError::raise(error, 438, {}, sourceOf(object));
    return {};
}

bool Dispatch::put(QObject *object, const QString &member, const QVariant &value, ComError *error)
{
    if (!object) {
        ComError::raise(error, 91);
        return false;
    }
    const QMetaObject *mo = object->metaObject();
    const int p = findProperty(mo, member);
    // A read-only property is reported as 438, just like an unknown name.
    if (p < 0 || !mo->property(p).isWritable()) {
        ComError::raise(error, 438, {}, sourceOf(object));
        return false;
    }
    const QMetaProperty prop = mo->property(p);
    ComError local;
    const std::optional<QVariant> converted = Automation::convert(value, prop.metaType(), &local);
    if (!converted) {
        ComError::raise(error, local.number, {}, sourceOf(object));
        return false;
    }
    // A write refused after a successful conversion is reported as 13.
    if (!prop.write(object, *converted)) {
        ComError::raise(error, 13, {}, sourceOf(object));
        return false;
    }
    return true;
}

QVariant Dispatch::call(QObject *object, const QString &member, QVariantList &args, ComError *error)
{
    if (!object) {
        ComError::raise(error, 91);
        return {};
    }
    const QMetaObject *mo = object->metaObject();
    const std::vector<QMetaMethod> methods = findMethods(mo, member);
    // The first overload with exactly args.size() parameters, scanned from the highest method
    // index down, is invoked. Argument types are not compared, so of two overloads with the same
    // count the later-declared one wins.
    for (const QMetaMethod &m : methods) {
        if (m.parameterCount() == args.size())
            return invoke(object, m, args, error);
    }
    // When the name exists but no overload takes that many arguments, the result is 450 and a
    // property of the same name is not tried.
    if (!methods.empty()) {
        ComError::raise(error, 450, {}, sourceOf(object));
        return {};
    }
    // A property called without arguments is read.
    if (args.isEmpty() && findProperty(mo, member) >= 0)
        return get(object, member, error);
    ComError::raise(error, 438, {}, sourceOf(object));
    return {};
}

QVariant Dispatch::getById(QObject *object, int dispId, ComError *error)
{
    if (!object) {
        ComError::raise(error, 91);
        return {};
    }
    // An id without a DispId class info gives an empty name and is reported as 438, the same as an
    // unknown name.
    const QString member = memberOf(object, dispId);
    if (member.isEmpty()) {
        ComError::raise(error, 438, {}, sourceOf(object));
        return {};
    }
    return get(object, member, error);
}

bool Dispatch::putById(QObject *object, int dispId, const QVariant &value, ComError *error)
{
    if (!object) {
        ComError::raise(error, 91);
        return false;
    }
    const QString member = memberOf(object, dispId);
    if (member.isEmpty()) {
        ComError::raise(error, 438, {}, sourceOf(object));
        return false;
    }
    return put(object, member, value, error);
}

QVariant Dispatch::callById(QObject *object, int dispId, QVariantList &args, ComError *error)
{
    if (!object) {
        ComError::raise(error, 91);
        return {};
    }
    const QString member = memberOf(object, dispId);
    if (member.isEmpty()) {
        ComError::raise(error, 438, {}, sourceOf(object));
        return {};
    }
    return call(object, member, args, error);
}

namespace {

std::optional<int> parseDispId(const char *text)
{
    // Accepts decimal, or hex after 0x, from the qint32 minimum up to the quint32 maximum. Only
    // the low 32 bits are kept, so "0xFFFFFFFF" (4294967295) becomes -1, and text outside that
    // range or not numeric gives nothing.
    QByteArray t = QByteArray(text).trimmed();
    bool ok = false;
    qlonglong v = 0;
    if (t.startsWith("0x") || t.startsWith("0X"))
        v = t.mid(2).toLongLong(&ok, 16);
    else
        v = t.toLongLong(&ok, 10);
    if (!ok || v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<quint32>::max())
        return std::nullopt;
    return int(qint32(quint32(qulonglong(v) & 0xFFFFFFFFu)));
}

// The name that a "<prefix><name>" class info declares for dispId, empty when none.
QString nameForId(const QObject *object, const char *prefix, int dispId)
{
    if (!object)
        return {};
    const QLatin1String start(prefix);
    const QMetaObject *mo = object->metaObject();
    // Class infos are scanned from the last declared, so a derived class's entry for an id wins
    // over its base's. The name after the prefix is returned as written.
    for (int i = mo->classInfoCount() - 1; i >= 0; --i) {
        const QMetaClassInfo info = mo->classInfo(i);
        const QString name = QString::fromLatin1(info.name());
        if (!name.startsWith(start))
            continue;
        const std::optional<int> id = parseDispId(info.value());
        if (id && *id == dispId)
            return name.mid(start.size());
    }
    return {};
}

// The signal of that name, most derived first; invalid when there is none.
QMetaMethod findSignal(const QMetaObject *mo, const QString &name)
{
    for (int i = mo->methodCount() - 1; i >= 0; --i) {
        const QMetaMethod m = mo->method(i);
        if (m.methodType() == QMetaMethod::Signal && QString::fromLatin1(m.name()).compare(name, Qt::CaseInsensitive) == 0)
            return m;
    }
    return {};
}

// The receiving end of one event binding. It has no meta-object of its own:
// the first method index past QObject's stands for the handler, and the
// emission's argument pointers arrive in qt_metacall.
class EventSink : public QObject
{
public:
    // The parent is context or the object, so the sink dies with that owner, and its connection
    // ends with it.
    EventSink(const QMetaMethod &signal, Dispatch::EventHandler handler, QObject *parent)
        : QObject(parent), m_signal(signal), m_handler(std::move(handler))
    {
    }

    // QObject's own methods take indices 0..count-1, so this is the first index past them, which
    // reaches qt_metacall as id 0.
    static int slotIndex() { return QObject::staticMetaObject.methodCount(); }

    int qt_metacall(QMetaObject::Call call, int id, void **argv) override
    {
        // QObject's handler serves its own indices and returns id minus its method count; a
        // negative result means the call was already handled.
        id = QObject::qt_metacall(call, id, argv);
        if (id < 0)
            return id;
        if (call == QMetaObject::InvokeMetaMethod) {
            if (id == 0)
                deliver(argv);
            // One method index belongs to this sink, so the id handed back is reduced by one more.
            --id;
        }
        return id;
    }

private:
    void deliver(void **argv)
    {
        // argv[0] is the signal's return slot, so the arguments start at argv[1]. Each is copied
        // into a QVariant of its declared type, and an unknown type becomes an empty variant.
        const int count = m_signal.parameterCount();
        QVariantList args;
        args.reserve(count);
        for (int i = 0; i < count; ++i) {
            const QMetaType type = parameterType(m_signal, i);
            args.append(type.isValid() ? QVariant(type, argv[i + 1]) : QVariant());
        }
        m_handler(args);
        // The loop is also bounded by args.size(), since the handler may shrink the list.
        for (int i = 0; i < count && i < args.size(); ++i) {
            if (!isByReference(m_signal, i))
                continue;
            const QMetaType type = parameterType(m_signal, i);
            if (!type.isValid())
                continue;
            const std::optional<QVariant> converted = Automation::convert(args.at(i), type);
            // A failed conversion leaves the raiser's value in place; there is no error
            // out-parameter here to report it.
            if (!converted)
                continue;
            if (type.id() == QMetaType::QVariant) {
                *static_cast<QVariant *>(argv[i + 1]) = *converted;
            } else {
                // Only the runtime type is known, so the old value is destroyed and the converted
                // one is copy-constructed in the raiser's storage.
                type.destruct(argv[i + 1]);
                type.construct(argv[i + 1], converted->constData());
            }
        }
    }

    QMetaMethod m_signal;
    Dispatch::EventHandler m_handler;
};

} // namespace

QMetaObject::Connection Dispatch::connectEventById(QObject *object, int dispId, QObject *context,
                                                   EventHandler handler, ComError *error)
{
    if (!object) {
        ComError::raise(error, 91);
        return {};
    }
    const QString name = eventOf(object, dispId);
    // An empty name skips the signal search, and both a missing id and a missing signal end as
    // 438.
    const QMetaMethod signal = name.isEmpty() ? QMetaMethod() : findSignal(object->metaObject(), name);
    if (!signal.isValid()) {
        ComError::raise(error, 438, {}, sourceOf(object));
        return {};
    }
    auto *sink = new EventSink(signal, std::move(handler), context ? context : object);
    // Direct, so that a by-reference answer reaches the raiser before it goes on.
    const QMetaObject::Connection connection
        = QMetaObject::connect(object, signal.methodIndex(), sink, EventSink::slotIndex(), Qt::DirectConnection);
    if (!connection) {
        // The sink is deleted at once when the connect fails, instead of lingering under its
        // parent.
        delete sink;
        ComError::raise(error, 438, {}, sourceOf(object));
    }
    return connection;
}

QString Dispatch::eventOf(const QObject *object, int dispId)
{
    return nameForId(object, kEventDispIdPrefix, dispId);
}

int Dispatch::dispIdOf(const QObject *object, const QString &member)
{
    if (!object)
        return -1;
    const QMetaObject *mo = object->metaObject();
    // Scans from the last class info, so a derived declaration wins. An entry whose value does not
    // parse is skipped, and the search goes on to earlier entries.
    for (int i = mo->classInfoCount() - 1; i >= 0; --i) {
        const QMetaClassInfo info = mo->classInfo(i);
        const QString name = QString::fromLatin1(info.name());
        if (!name.startsWith(QLatin1String(kDispIdPrefix)))
            continue;
        // sizeof counts the terminating null, hence the -1, so exactly the prefix is skipped.
        if (name.mid(int(sizeof(kDispIdPrefix)) - 1).compare(member, Qt::CaseInsensitive) == 0) {
            if (const std::optional<int> id = parseDispId(info.value()))
                return *id;
        }
    }
    return -1;
}

QString Dispatch::memberOf(const QObject *object, int dispId)
{
    return nameForId(object, kDispIdPrefix, dispId);
}

bool Dispatch::hasMember(const QObject *object, const QString &member)
{
    if (!object)
        return false;
    // Only properties and callable methods count; signals, which serve as events, are not members.
    return findProperty(object->metaObject(), member) >= 0 || !findMethods(object->metaObject(), member).empty();
}
