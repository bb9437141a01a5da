#include "comerror.h"
#include "objectbroker.h"
#include "quorviaapplication.h"
#include "quorviareg.h"
#include "scriptbindings.h"
#include "scriptengine.h"
#include "tqvmainform.h"
#include "tqvsettingsform.h"
#include "tqvsplashform.h"
#include "trainingdatabase.h"

int main(int argc, char *argv[])
{
    QuorviaApplication app(argc, argv);

    // CreateObject in scripts creates the program's registered classes.
    ScriptEngine::setObjectFactory([](const QString &progId, ScriptError *error) -> QObject * {
        ComError e;
        QObject *object = ObjectBroker::create(progId, &e);
        if (!object) {
            error->number = e.number;
            error->description = e.description;
        }
        return object;
    });

    // The designer's component pages and editors, before the main window exists.
    QuorviaReg::Register();
    // What the scripts of designed forms reach by name, before any window exists.
    ScriptBindings::registerAll();

    // The splash shows its busy window while the main window is built.
    auto *splash = new TqvSplashForm;

    QCoreApplication::setApplicationName(QStringLiteral("Quorvia"));

    TqvMainForm mainForm;

    splash->close();
    delete splash;

    // Stored connection, connected state and window bounds; anything that
    // cannot be restored is skipped.
    mainForm.ShowSettingsLoadError();
    mainForm.MainPropStore().restore();
    mainForm.UseEmbeddedDatabase(TrainingDatabase::defaultFile());

    // The settings window, once, for the whole run (it loads the settings).
    qvSettingsForm = new TqvSettingsForm(&mainForm);

    mainForm.show();
    return app.exec();
}
