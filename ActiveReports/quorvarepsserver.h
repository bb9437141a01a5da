#pragma once

#include "comserver.h"

#include <QList>
#include <QUuid>

// The classes and the type library that the report library registers.
class QuorvARepsServer
{
public:
    static QUuid typeLibraryId();
    static QUuid repObjectClsid();
    static QUuid relObjectClsid();
    static QUuid listRepsClsid();

    static QList<ComClassEntry> classes();
    static ComTypeLibEntry typeLibrary();
};
