#pragma once

#include <QObject>
#include <QString>
#include <QUuid>
#include <optional>

class ComError;

// Creates objects of registered in-process servers, by class id or ProgID,
// from the registrations kept under HKEY_CLASSES_ROOT. The server library
// named by the class's InprocServer32 key is loaded on demand and stays loaded.
// A class that is not registered, or whose library is missing or lacks the
// server exports, fails with error 429 "ActiveX component can't create object"
// (source = the ProgID or class id asked for). The caller owns the object.
class ObjectBroker
{
public:
    // Accepts a ProgID ("QuorvAReps.QVRepObject") or a class id text ("{...}").
    static QObject *create(const QString &progIdOrClsid, ComError *error = nullptr);
    static QObject *createByClsid(const QUuid &clsid, ComError *error = nullptr);
    static QObject *createByProgId(const QString &progId, ComError *error = nullptr);

    // Loads a server library and calls its DllRegisterServer / DllUnregisterServer.
    // Errors: 53 the file does not exist, 48 it cannot be loaded, 453 it is not
    // a server library (no exports), else the export's non-zero result.
    static bool registerServer(const QString &libraryPath, ComError *error = nullptr);
    static bool unregisterServer(const QString &libraryPath, ComError *error = nullptr);

    static std::optional<QUuid> clsidFromProgId(const QString &progId);
    // Registered when the version key under TypeLib\{libid} (the given one,
    // or the first one when no version is given) has a non-empty default value.
    static bool isTypeLibraryRegistered(const QUuid &libid, const QString &version = {});
    static QString typeLibraryHelpString(const QUuid &libid, const QString &version);

    // The library path registered for a class, empty when none.
    static QString serverPath(const QUuid &clsid);
};
