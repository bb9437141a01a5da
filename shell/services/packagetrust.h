#pragma once

#include <QString>
#include <QStringList>

// Which component packages (program libraries named by the design store's
// "Packages" value) the program loads. A package in the program's own folder
// (or below it) loads; one elsewhere loads only when the user confirmed it on
// this computer. The confirmations are kept in the user's settings outside the
// design store, so a design file never carries them.
class PackageTrust
{
public:
    // Where a listed package is: the file the package loader opens for it
    // (".so" added as the loader adds it), with links and ".." resolved on
    // the file system; a relative path is taken from the program's folder.
    // This is the name the loader is then given.
    static QString location(const QString &path);
    static bool inProgramFolder(const QString &path);
    static bool isConfirmed(const QString &path);
    static bool confirm(const QString &path);
    // The settings key that holds the confirmations.
    static QString confirmationKey();

    // The packages of a list that may load (by their locations); *refused
    // gets one sentence for each that may not.
    static QStringList allowed(const QStringList &paths, QStringList *refused);
    // The line that names a package and its folder in a question or a notice.
    static QString describe(const QString &path);
};
