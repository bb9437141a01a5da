// The server exports of libQuorvARV.so. Besides the class, ProgID and type
// library keys every server writes, the class is flagged as a control.
#include "comserver.h"
#include "quorvarvserver.h"
#include "registry.h"

namespace {

// Count of live objects, handed to every class factory by DllGetClassObject; DllCanUnloadNow reads
// it.
QAtomicInt liveObjects;
// Its address lies inside this library, so libraryPathOf can find the file path to register.
void anchor() {}

QString controlKey()
{
    // The Control subkey under the Preview class's CLSID key.
    return QStringLiteral("CLSID\\") + ComServer::guidText(QuorvARVServer::previewClsid()) + QStringLiteral("\\Control");
}

} // namespace

extern "C" Q_DECL_EXPORT int DllRegisterServer()
{
    const int result = ComServer::registerServer(ComServer::libraryPathOf(reinterpret_cast<const void *>(&anchor)),
                                                 QuorvARVServer::classes(), QuorvARVServer::typeLibrary());
    // The Control key is written only after the base registration succeeded; otherwise that result
    // is returned as it is.
    if (result != ComResult::Ok)
        return result;
    return Registry::instance().createKey(Hive::ClassesRoot, controlKey()) ? ComResult::Ok
                                                                          : ComResult::RegistryWriteFailed;
}

extern "C" Q_DECL_EXPORT int DllUnregisterServer()
{
    return ComServer::unregisterServer(QuorvARVServer::classes(), QuorvARVServer::typeLibrary());
}

extern "C" Q_DECL_EXPORT int DllGetClassObject(const char *clsidText, void **factoryOut)
{
    return ComServer::getClassObject(QuorvARVServer::classes(), clsidText, factoryOut, &liveObjects);
}

extern "C" Q_DECL_EXPORT int DllCanUnloadNow()
{
    // Unloading is allowed only when the count is back to zero.
    return liveObjects.loadAcquire() == 0 ? ComResult::Ok : ComResult::False;
}
