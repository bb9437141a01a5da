#include "quorviaapplication.h"
#include "tqvmainform.h"
#include "tqvsplashform.h"
#include "trainingdatabase.h"

int main(int argc, char *argv[])
{
    QuorviaApplication app(argc, argv);

    // The splash shows its busy window while the main window is built.
    auto *splash = new TqvSplashForm;

    QCoreApplication::setApplicationName(QStringLiteral("Quorvia"));

    TqvMainForm mainForm;

    splash->close();
    delete splash;

    // Stored connection, connected state and window bounds; anything that
    // cannot be restored is skipped.
    mainForm.MainPropStore().restore();
    mainForm.UseEmbeddedDatabase(TrainingDatabase::defaultFile());

    mainForm.show();
    return app.exec();
}
