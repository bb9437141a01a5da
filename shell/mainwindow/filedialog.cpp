/*
 * Wraps QFileDialog for opening or saving: execute() asks either a process-wide hook or a real
 * dialog, and a chosen file becomes fileName() and is passed to RecentFolder so later dialogs open
 * in its folder.
 */
#include "filedialog.h"

#include "recentfolder.h"

#include <QFileDialog>
#include <QStringList>

namespace {
FileDialog::Hook &hookSlot()
{
    static FileDialog::Hook hook;
    return hook;
}
} // namespace

FileDialog::Hook FileDialog::setHook(Hook hook)
{
    // Returns the hook it replaces so a test can put the previous one back.
    Hook previous = std::move(hookSlot());
    hookSlot() = std::move(hook);
    return previous;
}

QString FileDialog::initialDir()
{
    return RecentFolder::initialDir();
}

QString FileDialog::qtFilter(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Takes text pairs, e.g. "Text|*.txt;*.log|All|*.*" becomes "Text (*.txt *.log);;All (*.*)";
    // an unpaired trailing part is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts.at(i + 1);
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters.append(parts.at(i) + QLatin1String(" (") + patterns + QLatin1Char(')'));
    }
    return filters.join(QLatin1String(";;"));
}

bool FileDialog::execute(QWidget *parent)
{
    QString chosen;
    if (hookSlot()) {
        chosen = hookSlot()(*this);
    } else {
        QFileDialog dialog(parent);
        dialog.setAcceptMode(m_kind == Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(m_kind == Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        dialog.setNameFilter(qtFilter(m_filter));
        dialog.setDefaultSuffix(m_defaultExt);
        if (!m_fileName.isEmpty())
            dialog.selectFile(m_fileName);
        else
            dialog.setDirectory(initialDir());
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = dialog.selectedFiles().constFirst();
    }
    // An empty answer, from Cancel or from the hook, returns false and leaves fileName() as it
    // was.
    if (chosen.isEmpty())
        return false;
    m_fileName = chosen;
    RecentFolder::remember(chosen);
    return true;
}
