/*
 * Implements the registration and class-object exports of an in-process server library.
 * registerServer writes the class, ProgID and type library keys under the classes root through the
 * Registry singleton, and unregisterServer removes them; both take the same class list and type
 * library entry. getClassObject parses the id text it is handed, and classFactory wraps the
 * matching entry's create function in a factory. That factory counts the objects it made in a
 * shared atomic counter, which DllCanUnloadNow reads. libraryPathOf finds the file that holds a
 * given address.
 */
#include "comserver.h"

#include "registry.h"

#include <QFileInfo>

#include <dlfcn.h>

namespace {

// Factory for one class entry. Each object it creates raises liveObjects, and the object's
// destroyed signal lowers it again, so the counter is the number of created objects still alive.
class CountingFactory : public ComClassFactory
{
public:
    CountingFactory(std::function<QObject *()> create, QAtomicInt *liveObjects)
        : m_create(std::move(create))
        , m_liveObjects(liveObjects)
    {
    }

    QObject *createInstance() override
    {
        // A null create function or a null result returns nullptr and leaves the counter
        // untouched.
        QObject *object = m_create ? m_create() : nullptr;
        if (object && m_liveObjects) {
            // The lambda captures the counter pointer rather than this, so the decrement still
            // works after the owner has deleted the factory; the counter must outlive every
            // created object.
            QAtomicInt *counter = m_liveObjects;
            counter->ref();
            QObject::connect(object, &QObject::destroyed, [counter]() { counter->deref(); });
        }
        return object;
    }

private:
    std::function<QObject *()> m_create;
    QAtomicInt *m_liveObjects;
};

QString clsidKey(const QUuid &clsid)
{
    return QStringLiteral("CLSID\\") + ComServer::guidText(clsid);
}

QString typeLibKey(const QUuid &libid)
{
    return QStringLiteral("TypeLib\\") + ComServer::guidText(libid);
}

} // namespace

QString ComServer::guidText(const QUuid &id)
{
    // Upper-casing makes the same id always produce the same key text, whatever case QUuid prints.
    return id.toString(QUuid::WithBraces).toUpper();
}

int ComServer::registerServer(const QString &libraryPath, const QList<ComClassEntry> &classes,
                              const ComTypeLibEntry &typeLib)
{
    if (libraryPath.isEmpty())
        return ComResult::InvalidArgument;
    Registry &reg = Registry::instance();
    // ok latches false at the first failed write, and the && then short-circuits every later
    // write.
    bool ok = true;
    for (const ComClassEntry &c : classes) {
        // An entry with a null clsid makes the whole call return InvalidArgument.
        if (c.clsid.isNull())
            return ComResult::InvalidArgument;
        const QString key = clsidKey(c.clsid);
        ok = ok && reg.setString(Hive::ClassesRoot, key, QString(), c.description);
        ok = ok && reg.setString(Hive::ClassesRoot, key + QStringLiteral("\\InprocServer32"), QString(), libraryPath);
        if (!c.progId.isEmpty()) {
            ok = ok && reg.setString(Hive::ClassesRoot, key + QStringLiteral("\\ProgID"), QString(), c.progId);
            // The ProgID key points back to the class through its CLSID subkey, which
            // unregisterServer checks before it deletes the ProgID.
            ok = ok && reg.setString(Hive::ClassesRoot, c.progId, QString(), c.description);
            ok = ok && reg.setString(Hive::ClassesRoot, c.progId + QStringLiteral("\\CLSID"), QString(), guidText(c.clsid));
        }
    }
    // The type library key is written only when both a libid and a version are given; version
    // "1.0" gives TypeLib\{LIBID}\1.0.
    if (!typeLib.libid.isNull() && !typeLib.version.isEmpty()) {
        ok = ok && reg.setString(Hive::ClassesRoot, typeLibKey(typeLib.libid) + QLatin1Char('\\') + typeLib.version,
                                 QString(), typeLib.helpString);
    }
    if (!ok) {
        // Leave no half registration behind.
        unregisterServer(classes, typeLib);
        return ComResult::RegistryWriteFailed;
    }
    return ComResult::Ok;
}

int ComServer::unregisterServer(const QList<ComClassEntry> &classes, const ComTypeLibEntry &typeLib)
{
    Registry &reg = Registry::instance();
    bool ok = true;
    for (const ComClassEntry &c : classes) {
        const QString key = clsidKey(c.clsid);
        // The delete is evaluated before && ok, so every key is still attempted after an earlier
        // failure.
        if (reg.keyExists(Hive::ClassesRoot, key))
            ok = reg.deleteKey(Hive::ClassesRoot, key) && ok;
        // The ProgID goes only while it still names this class.
        if (!c.progId.isEmpty() && reg.keyExists(Hive::ClassesRoot, c.progId)) {
            const QString registered = reg.stringValue(Hive::ClassesRoot, c.progId + QStringLiteral("\\CLSID"), QString());
            // A ProgID that has since been registered for another class keeps its key, because its
            // CLSID text no longer parses to this clsid.
            if (QUuid::fromString(registered) == c.clsid)
                ok = reg.deleteKey(Hive::ClassesRoot, c.progId) && ok;
        }
    }
    if (!typeLib.libid.isNull() && !typeLib.version.isEmpty()) {
        const QString libKey = typeLibKey(typeLib.libid);
        const QString versionKey = libKey + QLatin1Char('\\') + typeLib.version;
        if (reg.keyExists(Hive::ClassesRoot, versionKey))
            ok = reg.deleteKey(Hive::ClassesRoot, versionKey) && ok;
        // The libid key itself goes only once no other version subkey or value remains under it,
        // so other registered versions survive.
        if (reg.keyExists(Hive::ClassesRoot, libKey) && reg.subKeys(Hive::ClassesRoot, libKey).isEmpty()
            && reg.valueNames(Hive::ClassesRoot, libKey).isEmpty())
            ok = reg.deleteKey(Hive::ClassesRoot, libKey) && ok;
    }
    return ok ? ComResult::Ok : ComResult::RegistryWriteFailed;
}

ComClassFactory *ComServer::classFactory(const QList<ComClassEntry> &classes, const QUuid &clsid,
                                         QAtomicInt *liveObjects)
{
    if (clsid.isNull())
        return nullptr;
    // Each match returns a new factory, which the caller owns; an entry without a create function
    // is treated as absent.
    for (const ComClassEntry &c : classes) {
        if (c.clsid == clsid && c.create)
            return new CountingFactory(c.create, liveObjects);
    }
    return nullptr;
}

int ComServer::getClassObject(const QList<ComClassEntry> &classes, const char *clsidText, void **factoryOut,
                              QAtomicInt *liveObjects)
{
    if (!factoryOut)
        return ComResult::InvalidArgument;
    *factoryOut = nullptr;
    if (!clsidText)
        return ComResult::InvalidArgument;
    // Text that does not parse gives a null uuid, which classFactory rejects, so malformed text
    // ends as ClassNotAvailable.
    const QUuid clsid = QUuid::fromString(QLatin1String(clsidText));
    ComClassFactory *factory = classFactory(classes, clsid, liveObjects);
    if (!factory)
        return ComResult::ClassNotAvailable;
    *factoryOut = factory;
    return ComResult::Ok;
}

QString ComServer::libraryPathOf(const void *address)
{
    Dl_info info;
    // dladdr returns 0 when the address lies in no loaded object. The file name is made absolute
    // because dli_fname holds the path the object was loaded by, which need not be absolute.
    if (!address || dladdr(address, &info) == 0 || !info.dli_fname)
        return {};
    return QFileInfo(QFile::decodeName(info.dli_fname)).absoluteFilePath();
}
