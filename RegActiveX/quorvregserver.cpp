/*
 * Supplies the identities the shared library registers: one creatable class, whose factory builds
 * a new AXRegistrationTree, and the type library it belongs to, with version 1.0 and its name.
 */
#include "quorvregserver.h"

#include "axregistrationtree.h"

QUuid QuorvRegServer::typeLibraryId()
{
    return QUuid(QStringLiteral("{A84730CF-6DC3-11D4-BFD7-000000000000}"));
}

QUuid QuorvRegServer::controlClsid()
{
    return QUuid(QStringLiteral("{A84730D3-6DC3-11D4-BFD7-000000000000}"));
}

QList<ComClassEntry> QuorvRegServer::classes()
{
    return {
        {controlClsid(), controlProgId(), QStringLiteral("AXRegistrationTree"),
         QStringLiteral("Quorvia Registration Control"),
         [] { return static_cast<QObject *>(new AXRegistrationTree); }},
    };
}

ComTypeLibEntry QuorvRegServer::typeLibrary()
{
    return {typeLibraryId(), QStringLiteral("1.0"), QStringLiteral("Quorvia Registration Control"),
            QStringLiteral("QuorviaRegCtl")};
}
