// Not a test: a designed data form over a small database in the main
// window (its query shown in the customised grid), at run time and in design
// mode with the design tools docked, saved
// as screenshots for a look under Xvfb:  adoform_screenshot <folder>
#include "fixturedatabase.h"
#include "quorviareg.h"
#include "tadoquery.h"
#include "tqvadoformdes.h"
#include "tqvmainform.h"

#include <QApplication>
#include <QDir>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

int main(int argc, char *argv[])
{
    QTemporaryDir config;
    qputenv("QUORVIA_CONFIG_DIR", config.path().toUtf8());
    QuorviaReg::Register();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvia"));
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());
    const QString database = config.filePath(QStringLiteral("fixture.db"));
    QString error;
    if (!FixtureDatabase::create(database, &error)) {
        qWarning("%s", qPrintable(error));
        return 1;
    }

    TqvMainForm main;
    main.resize(1200, 800);
    main.move(0, 0);
    main.sharedConnection()->setConnectionString(FixtureDatabase::connectionString(database));
    main.show();

    auto *form = new TqvADOFormDes;
    form->setObjectName(QStringLiteral("frmmnuParticipant"));
    form->setWindowTitle(QStringLiteral("Participant"));
    form->FQuery()->setSqlText(QStringLiteral("SELECT * FROM Participant ORDER BY FamilyName"));
    form->FQuery()->open();
    main.addChild(form)->resize(720, 480);
    form->parentWidget()->show();

    const auto grab = [&](const QString &name) {
        main.screen()->grabWindow(0).copy(main.frameGeometry()).save(out.filePath(name));
    };
    QTimer::singleShot(600, [&] { grab(QStringLiteral("adoform-run.png")); });
    QTimer::singleShot(800, [&] { form->BeginDesign(); });
    QTimer::singleShot(2000, [&] {
        grab(QStringLiteral("adoform-design.png"));
        form->EndDesign();
    });
    QTimer::singleShot(2600, [&] {
        grab(QStringLiteral("adoform-after.png"));
        app.quit();
    });
    return app.exec();
}
