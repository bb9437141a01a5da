/*
 * Builds library paths under QUORVIA_BUILD_DIR/lib and registers one with the object broker,
 * copying the broker's error description on failure.
 */
#include "builtservers.h"

#include "comerror.h"
#include "objectbroker.h"

QString builtLibrary(const QString &fileName)
{
    return qEnvironmentVariable("QUORVIA_BUILD_DIR") + QStringLiteral("/lib/") + fileName;
}

bool registerBuiltServer(const QString &fileName, QString *error)
{
    ComError comError;
    if (ObjectBroker::registerServer(builtLibrary(fileName), &comError))
        return true;
    *error = comError.description;
    return false;
}
