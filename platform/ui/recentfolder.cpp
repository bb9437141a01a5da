/*
 * Keeps the folder of the last chosen file in a process-wide static and gives it to file dialogs
 * as their start folder, falling back to documents and then home. setStore installs the save
 * callback and seeds the folder once from the load callback.
 */
#include "recentfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
QString &lastFolder()
{
    static QString folder;
    return folder;
}

RecentFolder::Save &saveSlot()
{
    static RecentFolder::Save save;
    return save;
}
} // namespace

QString RecentFolder::initialDir()
{
    // A remembered folder that has since been removed is skipped here but kept, so it is used
    // again if it comes back.
    if (!lastFolder().isEmpty() && QFileInfo(lastFolder()).isDir())
        return lastFolder();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

void RecentFolder::remember(const QString &chosenFile)
{
    if (chosenFile.isEmpty())
        return;
    // A relative file name is resolved against the current directory.
    lastFolder() = QFileInfo(chosenFile).absolutePath();
    if (saveSlot())
        saveSlot()(lastFolder());
}

void RecentFolder::setStore(Load load, Save save)
{
    // The save callback is set before loading, but the loaded folder is never passed back to save.
    saveSlot() = std::move(save);
    const QString kept = load ? load() : QString();
    if (!kept.isEmpty())
        lastFolder() = kept;
}
