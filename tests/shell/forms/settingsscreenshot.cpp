// Not a test: the settings being edited in the main window (the inspector
// showing DefaultSettings), then the field definitions' collection editor,
// saved as screenshots for a look under Xvfb:
//   settings_screenshot <design.png> <collection.png>
#include "baritem.h"
#include "collectioneditor.h"
#include "designtools.h"
#include "formdesigner.h"
#include "quorviareg.h"
#include "qvsettings.h"
#include "tqvmainform.h"
#include "tqvsettingsform.h"

#include <QApplication>
#include <QDesignerFormWindowInterface>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

int main(int argc, char *argv[])
{
    QTemporaryDir config;
    // The config folder is set before registration and the application start, so stored settings
    // go to a temporary folder that is removed on exit.
    qputenv("QUORVIA_CONFIG_DIR", config.path().toUtf8());
    QuorviaReg::Register();
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Quorvia"));
    const QString designFile = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("settings-design.png");
    const QString editorFile = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("settings-collection.png");

    TqvMainForm main;
    main.setGeometry(0, 0, 1200, 900);
    main.show();
    TqvSettingsForm settings(&main);
    // The global points at a stack object and stays valid only until main returns.
    qvSettingsForm = &settings;
    TqvFieldControl *sex = settings.DefaultSettings()->FieldDefinitions()->add();
    sex->setFieldName(QStringLiteral("Sex"));
    sex->setDisplayName(QStringLiteral("Gender"));
    sex->setItems({QStringLiteral("Male"), QStringLiteral("Female")});
    // The second definition gets only a name, with no field name or items.
    settings.DefaultSettings()->FieldDefinitions()->add()->setName(QStringLiteral("Hours"));

    // The click comes at 300 ms, the grab at 1500 ms and the editor grab 800 ms after that.
    QTimer::singleShot(300, [&] { main.item(QStringLiteral("mnuSettings"))->click(); });
    QTimer::singleShot(1500, [&] {
        main.grab().save(designFile);
        // The editor works on a copy, so nothing done in it reaches DefaultSettings.
        TqvFieldControls copy;
        copy.assign(*settings.DefaultSettings()->FieldDefinitions());
        auto *editor = new CollectionEditor(&copy, QStringLiteral("Editing DefaultSettings.FieldDefinitions"), &main);
        editor->move(100, 100);
        editor->show();
        QTimer::singleShot(800, [&, editor] {
            editor->grab().save(editorFile);
            editor->close();
            // Design mode ends after the editor closes and before the event loop quits.
            settings.EndDesign();
            app.quit();
        });
    });
    return app.exec();
}
