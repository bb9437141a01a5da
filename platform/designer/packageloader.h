#pragma once

#include <QString>
#include <QStringList>

// Loads the designer's component packages: shared libraries that add
// component classes. A package may export
//   extern "C" void QuorviaRegisterPackage();
// which is called once after loading (static registration at load time works
// as well). Each library is loaded once per run; one that fails to load is
// reported with a clear message and the others still load.
class PackageLoader
{
public:
    // The package list as the design store keeps it ("Packages"): library
    // paths separated by ";" or line breaks.
    static QStringList parseList(const QString &packages);
    static QString joinList(const QStringList &paths);

    // Loads every package not loaded yet in this run; returns the messages of
    // those that failed (also shown to the user through the message service
    // unless quiet).
    static QStringList load(const QStringList &paths, bool quiet = false);
    // Loads the list stored under the design store value "Packages".
    static QStringList loadFromStore(bool quiet = false);

    static QStringList loadedPackages();

    // The file that loading a package of this name opens: the names the
    // library loader tries for it, in its order (the name as given, then with
    // ".so" added, then with "lib" put before the file name, each without and
    // with ".so"), the first that exists, with links and ".." resolved on the
    // file system. Empty when none exists. `path` is taken as absolute.
    static QString libraryFile(const QString &path);
};
