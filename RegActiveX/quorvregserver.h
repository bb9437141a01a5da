#pragma once

#include "comserver.h"

#include <QList>
#include <QUuid>

// The class and the type library libQuorvReg.so registers.
class QuorvRegServer
{
public:
    static QUuid typeLibraryId();
    static QUuid controlClsid();
    static QString controlProgId() { return QStringLiteral("QuorviaRegCtl.AXRegistrationTree"); }

    static QList<ComClassEntry> classes();
    static ComTypeLibEntry typeLibrary();
};
