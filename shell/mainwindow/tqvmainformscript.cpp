// The main window's Custom Script command: runs a script file of the user's
// scripts folder, named after the clicked link, without waiting for it.
#include "tqvmainform.h"

#include "baritem.h"
#include "scriptrunners.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

QString TqvMainForm::scriptsFolder()
{
    return QCoreApplication::applicationDirPath() + QLatin1String("/Scripts/");
}

ScriptRun *TqvMainForm::scriptRunner() const
{
    return FScriptRunner;
}

void TqvMainForm::mnuRunScriptClick(QObject *Sender)
{
    auto *button = qobject_cast<BarItem *>(Sender);
    if (!button || button->name().compare(QLatin1String("mnuRunScript"), Qt::CaseInsensitive) != 0)
        return;
    QString name = button->clickedCaption().isEmpty() ? button->caption() : button->clickedCaption();
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    if (name.isEmpty())
        return;
    const QString path = scriptsFolder() + name + QLatin1String(".vbs");

    // At most one run is held: the one before is stopped and let go.
    if (ScriptRun *previous = FScriptRunner.data()) {
        FScriptRunner = nullptr;
        if (previous->isRunning())
            previous->stop();
        previous->deleteLater();
    }

    if (!ScriptRunners::canRun(path)) {
        showWarning(path + QLatin1String(" is not executable."));
        return;
    }
    // A run of a file that is not there would end on its own without a word.
    if (!QFileInfo::exists(path)) {
        showWarning(QLatin1String("The script file \"") + name + QLatin1String(".vbs\" was not found in the scripts folder ")
                    + QDir::toNativeSeparators(scriptsFolder()) + QLatin1Char('.'));
        return;
    }
    SetBusyCursor(QLatin1String("Running Script : ") + path, true);
    auto cleanUp = qScopeGuard([this] { UnSetBusyCursor(); });
    FScriptRunner = ScriptRunners::run(path, {}, this);
}
