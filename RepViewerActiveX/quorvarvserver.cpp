/*
 * Supplies the fixed identifiers and the registration tables the exports hand to ComServer.
 * classes() lists the Preview class with a lambda that creates a new Preview for each request.
 * typeLibrary() names the type library, version 1.0.
 */
#include "quorvarvserver.h"

#include "preview.h"

QUuid QuorvARVServer::typeLibraryId()
{
    return QUuid(QStringLiteral("{5FAF8213-70BF-11D4-BFDD-000000000000}"));
}

QUuid QuorvARVServer::previewInterfaceId()
{
    return QUuid(QStringLiteral("{5FAF8214-70BF-11D4-BFDD-000000000000}"));
}

QUuid QuorvARVServer::previewClsid()
{
    return QUuid(QStringLiteral("{5FAF8215-70BF-11D4-BFDD-000000000000}"));
}

QUuid QuorvARVServer::previewEventsId()
{
    return QUuid(QStringLiteral("{5FAF8216-70BF-11D4-BFDD-000000000000}"));
}

QList<ComClassEntry> QuorvARVServer::classes()
{
    return {
        {previewClsid(), previewProgId(), QStringLiteral("Preview"), QStringLiteral("QuorviaARV.Preview"),
         [] { return static_cast<QObject *>(new Preview); }},
    };
}

ComTypeLibEntry QuorvARVServer::typeLibrary()
{
    return {typeLibraryId(), QStringLiteral("1.0"), QStringLiteral("QuorviaARV"), QStringLiteral("QuorviaARV")};
}
