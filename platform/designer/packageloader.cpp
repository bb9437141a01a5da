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

QStringList PackageLoader::load(const QStringList &paths, bool quiet)
{
    QStringList failures;
    for (const QString &path : paths) {
        const QFileInfo info(path);
        const QString key = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
        if (loaded().contains(key))
            continue;
        QLibrary library(path);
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
