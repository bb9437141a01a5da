/*
 * Declares the static identifiers and tables read by the library's exports: the type library, the
 * Preview class, interface and event IDs, and the Preview ProgID.
 */
#pragma once

#include "comserver.h"

#include <QList>
#include <QUuid>

// The classes and the type library libQuorvARV.so registers.
class QuorvARVServer
{
public:
    static QUuid typeLibraryId();
    static QUuid previewClsid();
    static QUuid previewInterfaceId();
    static QUuid previewEventsId();
    static QString previewProgId() { return QStringLiteral("QuorviaARV.Preview"); }

    static QList<ComClassEntry> classes();
    static ComTypeLibEntry typeLibrary();
};
