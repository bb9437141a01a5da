#include "packagetrust.h"

#include "packageloader.h"
#include "registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString PackageTrust::confirmationKey()
{
    return QStringLiteral("Software\\Quorvia\\ConfirmedPackages");
}

QString PackageTrust::location(const QString &path)
{
    // The file the loader opens for the name, links and ".." resolved on the
    // file system, ".so" or "lib" added as the loader adds them. A name that
    // reaches no file that way is read once more with its ".." taken away
    // from the text ("missing/../x"), and judged by the file that reaches:
    // whichever name is handed on, the file behind it is the one judged.
    const QString name = QDir(QCoreApplication::applicationDirPath()).filePath(path.trimmed());
    QString file = PackageLoader::libraryFile(name);
    if (file.isEmpty())
        file = PackageLoader::libraryFile(QDir::cleanPath(name));
    return file.isEmpty() ? QDir::cleanPath(name) : file;
}

bool PackageTrust::inProgramFolder(const QString &path)
{
    QString folder = QFileInfo(QCoreApplication::applicationDirPath()).canonicalFilePath();
    if (folder.isEmpty())
        return false;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return location(path).startsWith(folder);
}

bool PackageTrust::isConfirmed(const QString &path)
{
    const auto value = Registry::instance().value(Hive::CurrentUser, confirmationKey(), location(path));
    return value && value->type == RegValue::Integer && value->integer == 1;
}

bool PackageTrust::confirm(const QString &path)
{
    return Registry::instance().setInteger(Hive::CurrentUser, confirmationKey(), location(path), 1);
}

QString PackageTrust::describe(const QString &path)
{
    const QFileInfo info(location(path));
    return QCoreApplication::translate("PackageTrust", "\"%1\" in the folder %2")
        .arg(info.fileName(), QDir::toNativeSeparators(info.absolutePath()));
}

QStringList PackageTrust::allowed(const QStringList &paths, QStringList *refused)
{
    QStringList out;
    for (const QString &path : paths) {
        if (inProgramFolder(path) || isConfirmed(path)) {
            out.append(location(path));
            continue;
        }
        if (refused)
            refused->append(QCoreApplication::translate("PackageTrust",
                                                        "The component package %1 was not loaded: it is outside "
                                                        "the program's folder and its use was not confirmed on "
                                                        "this computer.")
                                .arg(describe(path)));
    }
    return out;
}
