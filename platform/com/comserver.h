#pragma once

#include <QAtomicInt>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>
#include <functional>

// One creatable class of a server library.
struct ComClassEntry
{
    QUuid clsid;
    QString progId;
    QString className;
    QString description;
    std::function<QObject *()> create;
};

// The type library a server library registers.
struct ComTypeLibEntry
{
    QUuid libid;
    QString version;
    QString helpString;
    QString name;
};

// What DllGetClassObject hands out: makes instances of one class. The caller
// of DllGetClassObject owns the factory and deletes it when done.
class ComClassFactory
{
public:
    virtual ~ComClassFactory() = default;
    virtual QObject *createInstance() = 0;
};

// Result codes of the server exports (0 = success).
namespace ComResult {
constexpr int Ok = 0;
constexpr int False = 1;
constexpr int ClassNotAvailable = int(0x80040111u);
constexpr int RegistryWriteFailed = int(0x80040201u);
constexpr int InvalidArgument = int(0x80070057u);
constexpr int Failed = int(0x80004005u);
}

// The bookkeeping behind the server exports.
class ComServer
{
public:
    // Writes CLSID\{clsid} (default = description) with InprocServer32
    // (default = library path) and ProgID (default = progid), the ProgID key
    // (default = description) with CLSID (default = {clsid}), and
    // TypeLib\{libid}\<version> (default = help string).
    static int registerServer(const QString &libraryPath, const QList<ComClassEntry> &classes,
                              const ComTypeLibEntry &typeLib);
    // Removes exactly those keys again.
    static int unregisterServer(const QList<ComClassEntry> &classes, const ComTypeLibEntry &typeLib);

    // A factory for the class with that id, nullptr when the library has none.
    // The factory counts the objects it creates until they are destroyed.
    static ComClassFactory *classFactory(const QList<ComClassEntry> &classes, const QUuid &clsid,
                                         QAtomicInt *liveObjects);
    static int getClassObject(const QList<ComClassEntry> &classes, const char *clsidText,
                              void **factoryOut, QAtomicInt *liveObjects);

    // The path of the shared library that contains address (dladdr).
    static QString libraryPathOf(const void *address);

    // "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}" in upper case, as the registry keeps ids.
    static QString guidText(const QUuid &id);
};

// Defines the four exports of a server library. classesFunction returns
// QList<ComClassEntry>, typeLibFunction a ComTypeLibEntry.
#define QUORVIA_COM_SERVER(classesFunction, typeLibFunction)                                      \
    namespace {                                                                                    \
    QAtomicInt quorviaComLiveObjects;                                                              \
    void quorviaComAnchor() {}                                                                     \
    }                                                                                              \
    extern "C" Q_DECL_EXPORT int DllRegisterServer()                                               \
    {                                                                                              \
        return ComServer::registerServer(                                                          \
            ComServer::libraryPathOf(reinterpret_cast<const void *>(&quorviaComAnchor)),           \
            classesFunction(), typeLibFunction());                                                 \
    }                                                                                              \
    extern "C" Q_DECL_EXPORT int DllUnregisterServer()                                             \
    {                                                                                              \
        return ComServer::unregisterServer(classesFunction(), typeLibFunction());                   \
    }                                                                                              \
    extern "C" Q_DECL_EXPORT int DllGetClassObject(const char *clsidText, void **factoryOut)       \
    {                                                                                              \
        return ComServer::getClassObject(classesFunction(), clsidText, factoryOut,                 \
                                         &quorviaComLiveObjects);                                  \
    }                                                                                              \
    extern "C" Q_DECL_EXPORT int DllCanUnloadNow()                                                 \
    {                                                                                              \
        return quorviaComLiveObjects.loadAcquire() == 0 ? ComResult::Ok : ComResult::False;                      \
    }
