// Not a test: a form in design mode with the component palette docked beside
// it after the program's start-up registration, saved as a screenshot for
// looking at the pages under Xvfb:  palette_screenshot <file.png> [strip]
// ("strip": the palette docked along the top, 60 high, as the main window docks it)
#include "alignpalette.h"
#include "codeeditor.h"
#include "palettebar.h"
#include "designtools.h"
#include "formdesigner.h"
#include "quorviareg.h"
#include "tadoconnection.h"

#include <QApplication>
#include <QDesignerFormWindowInterface>
#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

int main(int argc, char *argv[])
{
    QTemporaryDir config;
    qputenv("QUORVIA_CONFIG_DIR", config.path().toUtf8());
    QuorviaReg::Register();
    QApplication app(argc, argv);
    const QString file = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("palette.png");
    const bool strip = argc > 2 && qstrcmp(argv[2], "strip") == 0;

    QMainWindow main;
    main.setWindowTitle(QStringLiteral("Quorvia - Designing"));
    main.resize(1000, 1010);
    main.move(0, 0);
    auto *form = new QWidget;
    form->setObjectName(QStringLiteral("frmmnuParticipant"));
    auto *label = new QLabel(QStringLiteral("Participant"), form);
    label->setObjectName(QStringLiteral("lblTitle"));
    label->setGeometry(16, 16, 200, 24);
    auto *connection = new TADOConnection(form);
    connection->setObjectName(QStringLiteral("ADOConnection1"));
    connection->setProperty("designPosition", QPoint(240, 16));
    main.setCentralWidget(form);

    auto *designer = new FormDesigner(form);
    designer->setProperty("ShowAlignPalette", true);
    auto dock = [&](QWidget *tool, const QString &title, Qt::DockWidgetArea area) {
        auto *d = new QDockWidget(title, &main);
        d->setObjectName(title);
        d->setWidget(tool);
        main.addDockWidget(area, d);
    };
    DesignTools *tools = DesignTools::instance();
    if (strip) {
        auto *top = new QWidget;
        top->setFixedHeight(60);
        top->setLayout(new QVBoxLayout);
        top->layout()->setContentsMargins(0, 0, 0, 0);
        top->layout()->addWidget(tools->paletteWindow());
        dock(top, QStringLiteral("Component Palette"), Qt::TopDockWidgetArea);
    } else {
        dock(tools->paletteWindow(), QStringLiteral("Component Palette"), Qt::LeftDockWidgetArea);
    }
    dock(tools->inspectorWindow(), QStringLiteral("Object Inspector"), Qt::RightDockWidgetArea);
    dock(tools->codeEditor(), QStringLiteral("Code"), Qt::RightDockWidgetArea);
    main.show();

    QTimer::singleShot(300, [&] {
        designer->setActive(true);
        // the connection selected: the inspector offers its editors
        QDesignerFormWindowInterface *fw = designer->formWindow();
        fw->clearSelection(false);
        if (auto *icon = fw->mainContainer()->findChild<QWidget *>(QStringLiteral("ADOConnection1")))
            fw->selectWidget(icon, true);
        tools->alignPalette()->move(main.frameGeometry().right() + 8, 0);
        if (strip) // the program's own page
            tools->paletteBar()->setCurrentIndex(2);
    });
    QTimer::singleShot(1500, [&] {
        main.screen()->grabWindow(0).save(file);
        app.quit();
    });
    return app.exec();
}
