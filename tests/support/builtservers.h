#pragma once

#include <QString>

// The component libraries of this build, in QUORVIA_BUILD_DIR/lib.
QString builtLibrary(const QString &fileName);
// Registers one of them with the object broker; false with *error when it cannot be.
bool registerBuiltServer(const QString &fileName, QString *error);
