/*
 * Creates objects of in-process servers from their registrations under ClassesRoot. A ProgID is
 * first mapped to a class id through its CLSID value, and the class id leads to the library path
 * in its InprocServer32 value. The library is loaded at most once per absolute path and kept
 * loaded. Its DllGetClassObject is called with the braced class-id text, and the factory it
 * returns is asked for a QObject. Every creation failure raises error 429 with the name the caller
 * asked for. Registration loads a library, calls one of its exports, then reloads the Registry
 * singleton so writes the library made are seen.
 */
#include "objectbroker.h"

#include "comerror.h"
#include "comserver.h"
#include "registry.h"

#include <QFileInfo>
#include <QLibrary>
#include <QMutex>
#include <QMutexLocker>

#include <map>
#include <memory>

namespace {

using GetClassObjectFn = int (*)(const char *, void **);
using RegisterFn = int (*)();

// A function-local static, so it is built on first use and shared by every caller of
// serverLibrary.
QMutex &libraryMutex()
{
    static QMutex mutex;
    return mutex;
}

// Server libraries stay loaded once used, as in-process servers do.
QLibrary *serverLibrary(const QString &path)
{
    // Destroying a QLibrary at exit does not unload it.
    static std::map<QString, std::unique_ptr<QLibrary>> libraries;
    // The lock covers both the lookup and the insert, so two threads asking for the same file get
    // the same QLibrary rather than each loading one.
    QMutexLocker lock(&libraryMutex());
    // Keyed by absolute path, so a relative path and the full path to the same file share one
    // entry.
    const QString key = QFileInfo(path).absoluteFilePath();
    const auto found = libraries.find(key);
    if (found != libraries.end())
        return found->second.get();
    auto lib = std::make_unique<QLibrary>(key);
    // A failed load is not cached, so a later call for the same path tries to load it again.
    if (!lib->load())
        return nullptr;
    return libraries.emplace(key, std::move(lib)).first->second.get();
}

QString clsidPath(const QUuid &clsid)
{
    // Gives "CLSID\" followed by the braced class-id text that guidText produces.
    return QStringLiteral("CLSID\\") + ComServer::guidText(clsid);
}

QString hresultText(int hr)
{
    // Shows the result as eight upper-case hex digits; for example hr = 5 gives "0x00000005", and
    // hr = -1 becomes 4294967295 as quint32 and gives "0xFFFFFFFF".
    return QStringLiteral("0x") + QString::number(quint32(hr), 16).toUpper().rightJustified(8, QLatin1Char('0'));
}

QObject *createFrom(const QUuid &clsid, const QString &asked, ComError *error)
{
    // Empty when the class id is null or the class has no InprocServer32 value.
    const QString path = ObjectBroker::serverPath(clsid);
    if (path.isEmpty()) {
        ComError::raise(error, 429, {}, asked);
        return nullptr;
    }
    // The existence check keeps a registered path that no longer exists from reaching the loader;
    // it fails with the same 429.
    QLibrary *lib = QFileInfo::exists(path) ? serverLibrary(path) : nullptr;
    auto getClassObject = lib ? reinterpret_cast<GetClassObjectFn>(lib->resolve("DllGetClassObject")) : nullptr;
    if (!getClassObject) {
        ComError::raise(error, 429, {}, asked);
        return nullptr;
    }
    void *out = nullptr;
    // The export takes the class id as Latin-1 text. clsidText must stay alive for the whole call
    // because only its buffer pointer is passed.
    const QByteArray clsidText = ComServer::guidText(clsid).toLatin1();
    // Both a non-Ok result and a null out pointer count as failure.
    if (getClassObject(clsidText.constData(), &out) != ComResult::Ok || !out) {
        ComError::raise(error, 429, {}, asked);
        return nullptr;
    }
    // The factory is used for exactly one createInstance and then deleted here; the created object
    // goes to the caller.
    ComClassFactory *factory = static_cast<ComClassFactory *>(out);
    QObject *object = factory->createInstance();
    delete factory;
    if (!object)
        ComError::raise(error, 429, {}, asked);
    return object;
}

bool callServerExport(const QString &libraryPath, const char *exportName, ComError *error)
{
    const QFileInfo info(libraryPath);
    // Checks run in the order given by the error numbers: 53 for no such file, then 48 if it
    // cannot load, then 453 if it is not a server.
    if (libraryPath.isEmpty() || !info.exists() || !info.isFile()) {
        ComError::raise(error, 53, QStringLiteral("The library \"%1\" does not exist.").arg(libraryPath), libraryPath);
        return false;
    }
    QLibrary probe(info.absoluteFilePath());
    if (!probe.load()) {
        ComError::raise(error, 48,
                        QStringLiteral("The library \"%1\" could not be loaded: %2").arg(libraryPath, probe.errorString()),
                        libraryPath);
        return false;
    }
    auto fn = reinterpret_cast<RegisterFn>(probe.resolve(exportName));
    // Both the requested export and DllGetClassObject are required, so a plain library that
    // happens to have a function of that name is rejected.
    const bool isServer = fn && probe.resolve("DllGetClassObject");
    if (!isServer) {
        ComError::raise(error, 453,
                        QStringLiteral("The library \"%1\" is not a server library: it has no %2 export.")
                            .arg(libraryPath, QLatin1String(exportName)),
                        libraryPath);
        return false;
    }
    // Any non-Ok result becomes the raised error's number, and the message shows it in hex.
    const int hr = fn();
    // The library may keep its own copy of the store; read back what it wrote.
    Registry::instance().reload();
    // The library is not unloaded again: objects of it may live, and the
    // broker may hold it too (QLibrary shares one handle per file).
    if (hr != ComResult::Ok) {
        ComError::raise(error, hr,
                        QStringLiteral("%1 in \"%2\" failed with %3.").arg(QLatin1String(exportName), libraryPath, hresultText(hr)),
                        libraryPath);
        return false;
    }
    return true;
}

} // namespace

QObject *ObjectBroker::create(const QString &progIdOrClsid, ComError *error)
{
    const QString text = progIdOrClsid.trimmed();
    // Text that starts with '{' is read as a class id and anything else as a ProgID. A malformed
    // class id gives a null QUuid and fails with the untrimmed text as source.
    if (text.startsWith(QLatin1Char('{'))) {
        const QUuid clsid = QUuid::fromString(text);
        if (clsid.isNull()) {
            ComError::raise(error, 429, {}, progIdOrClsid);
            return nullptr;
        }
        return createFrom(clsid, progIdOrClsid, error);
    }
    return createByProgId(text, error);
}

QObject *ObjectBroker::createByClsid(const QUuid &clsid, ComError *error)
{
    // A null class id is rejected before any registry lookup.
    if (clsid.isNull()) {
        ComError::raise(error, 429, {}, ComServer::guidText(clsid));
        return nullptr;
    }
    return createFrom(clsid, ComServer::guidText(clsid), error);
}

QObject *ObjectBroker::createByProgId(const QString &progId, ComError *error)
{
    const std::optional<QUuid> clsid = clsidFromProgId(progId);
    if (!clsid) {
        ComError::raise(error, 429, {}, progId);
        return nullptr;
    }
    return createFrom(*clsid, progId, error);
}

bool ObjectBroker::registerServer(const QString &libraryPath, ComError *error)
{
    return callServerExport(libraryPath, "DllRegisterServer", error);
}

bool ObjectBroker::unregisterServer(const QString &libraryPath, ComError *error)
{
    return callServerExport(libraryPath, "DllUnregisterServer", error);
}

std::optional<QUuid> ObjectBroker::clsidFromProgId(const QString &progId)
{
    const QString name = progId.trimmed();
    // A backslash would make name + "\CLSID" address a deeper key path; for example "A\B" would
    // read A\B\CLSID. Such names are therefore refused.
    if (name.isEmpty() || name.contains(QLatin1Char('\\')))
        return std::nullopt;
    // The stored value is trimmed before parsing. Text that does not parse gives a null QUuid and
    // so nullopt.
    const QUuid clsid = QUuid::fromString(
        Registry::instance().stringValue(Hive::ClassesRoot, name + QStringLiteral("\\CLSID"), QString()).trimmed());
    if (clsid.isNull())
        return std::nullopt;
    return clsid;
}

bool ObjectBroker::isTypeLibraryRegistered(const QUuid &libid, const QString &version)
{
    return !typeLibraryHelpString(libid, version).isEmpty();
}

QString ObjectBroker::typeLibraryHelpString(const QUuid &libid, const QString &version)
{
    // A backslash in the version would likewise reach a key below the version key, so it is
    // refused.
    if (libid.isNull() || version.contains(QLatin1Char('\\')))
        return {};
    Registry &reg = Registry::instance();
    const QString libKey = QStringLiteral("TypeLib\\") + ComServer::guidText(libid);
    QString versionName = version;
    if (versionName.isEmpty()) {
        const QStringList versions = reg.subKeys(Hive::ClassesRoot, libKey);
        if (versions.isEmpty())
            return {};
        // With no version given, the first key that subKeys lists is used.
        versionName = versions.first();
    }
    return reg.stringValue(Hive::ClassesRoot, libKey + QLatin1Char('\\') + versionName, QString());
}

QString ObjectBroker::serverPath(const QUuid &clsid)
{
    if (clsid.isNull())
        return {};
    return Registry::instance().stringValue(Hive::ClassesRoot, clsidPath(clsid) + QStringLiteral("\\InprocServer32"), QString());
}
