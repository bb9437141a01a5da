// The in-process server exports of the test library.
#include "comserver.h"
#include "testcomobject.h"

namespace {

// Lists the one class the library offers: its class id, the programmatic and short names, a
// description, and a factory that makes a new parentless TestComObject on each call.
QList<ComClassEntry> serverClasses()
{
    return {ComClassEntry{QUuid::fromString(QLatin1String("{6B1C2F10-0A1B-4C2D-9E3F-112233445566}")),
                          QStringLiteral("QuorviaTest.TestComObject"), QStringLiteral("TestComObject"),
                          QStringLiteral("Quorvia test object"), [] { return new TestComObject; }}};
}

// The type library's identity; its id differs from the class id above.
ComTypeLibEntry serverTypeLib()
{
    return ComTypeLibEntry{QUuid::fromString(QLatin1String("{6B1C2F11-0A1B-4C2D-9E3F-112233445566}")),
                           QStringLiteral("1.0"), QStringLiteral("Quorvia Test Library"), QStringLiteral("QuorviaTest")};
}

} // namespace

// Passes both functions to the server macro from comserver.h.
QUORVIA_COM_SERVER(serverClasses, serverTypeLib)
