/*
 * Supplies the fixed type library id and class ids, and the table that the server exports macro
 * reads. Each class entry pairs a class id with its names and a factory that makes a new object.
 */
#include "quorvarepsserver.h"

#include "qvlistreps.h"
#include "qvrelobject.h"
#include "qvrepobject.h"

QUuid QuorvARepsServer::typeLibraryId()
{
    return QUuid(QStringLiteral("{88EADB76-6492-11D4-BFB9-000000000000}"));
}

QUuid QuorvARepsServer::repObjectClsid()
{
    return QUuid(QStringLiteral("{88EADB8C-6492-11D4-BFB9-000000000000}"));
}

QUuid QuorvARepsServer::relObjectClsid()
{
    return QUuid(QStringLiteral("{88EADB8E-6492-11D4-BFB9-000000000000}"));
}

QUuid QuorvARepsServer::listRepsClsid()
{
    return QUuid(QStringLiteral("{88EADB90-6492-11D4-BFB9-000000000000}"));
}

QList<ComClassEntry> QuorvARepsServer::classes()
{
    // Three classes are registered. Each factory creates a fresh object with no parent on every
    // call, so the object's lifetime rests with whoever asked for it.
    return {
        {repObjectClsid(), QStringLiteral("QuorvAReps.QVRepObject"), QStringLiteral("QVRepObject"),
         QStringLiteral("QuorvAReps.QVRepObject"), [] { return static_cast<QObject *>(new QVRepObject); }},
        {relObjectClsid(), QStringLiteral("QuorvAReps.QVRelObject"), QStringLiteral("QVRelObject"),
         QStringLiteral("QuorvAReps.QVRelObject"), [] { return static_cast<QObject *>(new QVRelObject); }},
        {listRepsClsid(), QStringLiteral("QuorvAReps.QVListReps"), QStringLiteral("QVListReps"),
         QStringLiteral("QuorvAReps.QVListReps"), [] { return static_cast<QObject *>(new QVListReps); }},
    };
}

ComTypeLibEntry QuorvARepsServer::typeLibrary()
{
    // All three class entries belong to this library, which has version "1.0".
    return {typeLibraryId(), QStringLiteral("1.0"), QStringLiteral("QuorvAReps"), QStringLiteral("QuorvAReps")};
}
