#include "packageloader.h"

#include "formdesigner.h"
#include "messageservice.h"
#include "registry.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QRegularExpression>

namespace {
QStringList &loaded()
{
    static QStringList list;
    return list;
}
} // namespace

QStringList PackageLoader::parseList(const QString &packages)
{
    QStringList out;
    static const QRegularExpression separators(QStringLiteral("[;\\r\\n]"));
    for (const QString &part : packages.split(separators, Qt::SkipEmptyParts)) {
        const QString path = part.trimmed();
        if (!path.isEmpty() && !out.contains(path))
            out.append(path);
    }
    return out;
}

QString PackageLoader::joinList(const QStringList &paths)
{
    return paths.join(QLatin1Char(';'));
}

QString PackageLoader::libraryFile(const QString &path)
{
    // As QLibrary does for an absolute name on this system: the prefix
    // loop outside, the suffix loop inside; a part the name already has is
    // not added again.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString folder = path.left(slash + 1);
    const QString name = path.mid(slash + 1);
    const QString prefix = QStringLiteral("lib");
    const QString suffix = QStringLiteral(".so");
    for (const QString &p : {QString(), prefix}) {
        for (const QString &s : {QString(), suffix}) {
            if (!p.isEmpty() && name.startsWith(p))
                continue;
            if (!s.isEmpty() && name.endsWith(s))
                continue;
            const QFileInfo candidate(folder + p + name + s);
            if (candidate.exists())
                return candidate.canonicalFilePath();
        }
    }
    return {};
}

QStringList PackageLoader::load(const QStringList &paths, bool quiet)
{
    QStringList failures;
    for (const QString &path : paths) {
        // An absolute name is opened by the file it names, resolved: the
        // loader then has nothing to add or to look up, so the file a caller
        // judged by libraryFile is the one opened.
        const QString file = QFileInfo(path).isAbsolute() ? libraryFile(path) : QString();
        const QString key = file.isEmpty() ? QFileInfo(path).absoluteFilePath() : file;
        if (loaded().contains(key))
            continue;
        QLibrary library(file.isEmpty() ? path : file);
        if (!library.load()) {
            const QString message = QCoreApplication::translate("PackageLoader",
                                                                "The component package \"%1\" could not be loaded: %2")
                                        .arg(path, library.errorString());
            failures.append(message);
            if (!quiet)
                MessageService::show(QString(), message, MessageService::Exclamation);
            continue;
        }
        loaded().append(key);
        using RegisterFunction = void (*)();
        if (auto reg = reinterpret_cast<RegisterFunction>(library.resolve("QuorviaRegisterPackage")))
            reg();
    }
    return failures;
}

QStringList PackageLoader::loadFromStore(bool quiet)
{
    return load(parseList(Registry::instance().stringValue(Hive::CurrentUser, FormDesigner::baseKey(),
                                                           QStringLiteral("Packages"))),
                quiet);
}

QStringList PackageLoader::loadedPackages()
{
    return loaded();
}
