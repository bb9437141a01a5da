// Shows a window in design mode with the palette, the object inspector and
// the code editor docked around it, as the program's main window docks them,
// and saves a screenshot (run under Xvfb): designer_screenshot <file.png>

#include "codeeditor.h"
#include "componentregistry.h"
#include "designtools.h"
#include "formdesigner.h"

#include <QApplication>
#include <QDesignerFormWindowInterface>
#include <QDockWidget>
#include <QTabWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

// A non-visual component class whose SQL and Active values live only in the Qt property system, so
// setProperty and getProperty by name reach them; it is registered under the class name that
// dropComponent uses further down.
class TADOQuery : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString SQL MEMBER m_sql)
    Q_PROPERTY(bool Active MEMBER m_active)
public:
    using QObject::QObject;

signals:
    // Declared only as signals, so they appear in the class's meta-object; the script set on the
    // designer names a handler for the first of them.
    void AfterOpen();
    void BeforePost();

private:
    QString m_sql;
    bool m_active = false;
};

int main(int argc, char **argv)
{
    QTemporaryDir config;
    // The temporary folder lives until main returns, so the configuration directory named here
    // stays valid for the whole run and is removed afterwards.
    qputenv("QUORVIA_CONFIG_DIR", config.path().toUtf8());
    QApplication app(argc, argv);
    // With no arguments the picture goes to designer.png in the working directory, and any second
    // argument other than components keeps the default scene.
    const QString file = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("designer.png");
    // "components": the non-visual component selected, its events listed, the palette's own pages in view
    const bool components = argc > 2 && qstrcmp(argv[2], "components") == 0;
    // Registered before any design tool is made, so the drop inside the first timer finds the
    // class.
    ComponentRegistry::instance().registerComponent<TADOQuery>(QStringLiteral("Data Access"),
                                                               ComponentRegistry::Kind::NonVisual);

    QMainWindow main;
    main.setWindowTitle(QStringLiteral("Quorvia - Designing"));
    main.resize(1260, 1000);
    auto *form = new QWidget;
    form->setObjectName(QStringLiteral("frmmnuParticipant"));
    form->setWindowTitle(QStringLiteral("Participant"));
    // Each field makes a row 36 pixels below the last, at y 24, 60, 96 and 132; the last edit ends
    // at y 156, and the Save button sits below it at y 180.
    const QStringList fields{QStringLiteral("First name"), QStringLiteral("Last name"), QStringLiteral("Organisation"),
                             QStringLiteral("Telephone")};
    for (int i = 0; i < fields.size(); ++i) {
        auto *label = new QLabel(fields.at(i), form);
        label->setObjectName(QStringLiteral("lbl%1").arg(i));
        label->setGeometry(16, 24 + i * 36, 110, 24);
        auto *edit = new QLineEdit(form);
        edit->setObjectName(QStringLiteral("edt%1").arg(i));
        edit->setGeometry(136, 24 + i * 36, 220, 24);
    }
    auto *save = new QPushButton(QStringLiteral("Save"), form);
    save->setObjectName(QStringLiteral("btnSave"));
    save->setGeometry(136, 180, 96, 30);
    auto *query = new TADOQuery(form);
    query->setObjectName(QStringLiteral("FQuery"));
    query->setProperty("SQL", QStringLiteral("SELECT * FROM Participant WHERE SuperParticipant = False"));
    // A QObject has no geometry, so its place is kept as a dynamic property; x 400 lies right of
    // the edits, which end at x 356.
    query->setProperty("designPosition", QPoint(400, 24));
    main.setCentralWidget(form);

    auto *designer = new FormDesigner(form);
    designer->setScript(QStringLiteral("' Participant form\nSub FQuery_AfterOpen()\n  btnSave.Enabled = True\nEnd Sub\n"));
    // Each dock's object name is its title, and each dock is a child of the main window, which
    // deletes it.
    auto dock = [&](QWidget *tool, const QString &title, Qt::DockWidgetArea area) {
        auto *d = new QDockWidget(title, &main);
        d->setObjectName(title);
        d->setWidget(tool);
        main.addDockWidget(area, d);
        return d;
    };
    DesignTools *tools = DesignTools::instance();
    dock(tools->paletteWindow(), QStringLiteral("Component Palette"), Qt::LeftDockWidgetArea);
    dock(tools->inspectorWindow(), QStringLiteral("Object Inspector"), Qt::RightDockWidgetArea);
    dock(tools->codeEditor(), QStringLiteral("Code"), Qt::BottomDockWidgetArea);
    main.show();

    // Runs once the event loop has started and the window is shown; the designer is made active
    // before the drop and the selection, which use its form window.
    QTimer::singleShot(300, [&] {
        designer->setActive(true);
        designer->dropComponent(QStringLiteral("TADOQuery"), QPoint(460, 24));
        QDesignerFormWindowInterface *fw = designer->formWindow();
        fw->clearSelection(false);
        // When no child has that name, nothing is selected and the shot still goes ahead.
        if (QWidget *b = fw->mainContainer()->findChild<QWidget *>(components ? QStringLiteral("FQuery")
                                                                                 : QStringLiteral("btnSave")))
            fw->selectWidget(b, true);
        if (components) {
            if (auto *tabs = tools->inspectorWindow()->findChild<QTabWidget *>())
                tabs->setCurrentIndex(1);
        }
        tools->goToHandler(QStringLiteral("btnSave"), QStringLiteral("clicked"));
        tools->codeEditor()->insertPlainText(QStringLiteral("  FQuery.Active = True"));
        tools->codeEditor()->markErrorLine(3);
    });
    QTimer::singleShot(1500, [&] {
        // Window 0 grabs the whole screen, and cropping to the frame geometry keeps the title bar
        // and the docks; quitting ends exec, whose result main returns.
        main.screen()->grabWindow(0).copy(main.frameGeometry()).save(file);
        app.quit();
    });
    return app.exec();
}

#include "designer_screenshot.moc"
