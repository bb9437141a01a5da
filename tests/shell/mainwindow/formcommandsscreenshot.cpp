// Not a test: opens the Participant form through its command, switches
// Design Mode on through the Tools menu, shows the code view, then opens the
// IDE Inspector with its class explorer on a member, and saves screenshots of
// each step for a look under Xvfb:  formcommands_screenshot <folder>
#include "baritem.h"
#include "classexplorer.h"
#include "messageservice.h"
#include "quorviaapplication.h"
#include "quorviareg.h"
#include "scriptbindings.h"
#include "tqvadoformdes.h"
#include "tqvmainform.h"
#include "treeinspector.h"

#include <QDir>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace {
// Runs a local event loop for the given milliseconds, so pending paints, timers and layout changes
// happen before the next screenshot; the single-shot timer is what ends the loop.
void settle(int ms = 300)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void saveScreen(const QString &file)
{
    // Window id 0 grabs the whole primary screen, so separate top-level windows such as the
    // inspector are in the picture along with the main form.
    QGuiApplication::primaryScreen()->grabWindow(0).save(file);
}
} // namespace

int main(int argc, char *argv[])
{
    QuorviaApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Quorvia"));
    // Without a folder argument the pictures are saved in the current directory.
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    // Lives for the whole of main, so it collects the messages the commands raise during the run.
    MessageRecorder recorder;
    QuorviaReg::Register();
    ScriptBindings::registerAll();

    TqvMainForm form;
    form.resize(1200, 800);
    form.move(0, 0);
    form.show();
    settle();

    form.item(QStringLiteral("mnuParticipant"))->click();
    // The Participant form is taken as the topmost child form; when the command opened none, or
    // the child is not a TqvADOFormDes, the program exits with 1.
    auto *participant = qobject_cast<TqvADOFormDes *>(form.childFormsInStackingOrder().value(0));
    if (!participant)
        return 1;
    // Waits up to five seconds for the loaded signal; a timeout is not checked, and the screenshot
    // is taken either way.
    QSignalSpy loaded(participant, &TqvADOFormDes::OnFormLoaded);
    loaded.wait(5000);
    settle();
    saveScreen(folder + QStringLiteral("/participant.png"));

    form.item(QStringLiteral("mnuDesignMode"))->click();
    settle(600);
    saveScreen(folder + QStringLiteral("/designmode.png"));

    form.item(QStringLiteral("mnuViewCode"))->click();
    settle();
    saveScreen(folder + QStringLiteral("/codeview.png"));
    form.item(QStringLiteral("mnuViewForm"))->click();

    form.item(QStringLiteral("mnuObjectInspector"))->click();
    // The inspector command is expected to leave one inspector reachable through existing();
    // without it the program exits with 2.
    TreeInspector *inspector = TreeInspector::existing();
    if (!inspector)
        return 2;
    inspector->move(200, 120);
    inspector->resize(760, 520);
    settle();
    saveScreen(folder + QStringLiteral("/ideinspector.png"));

    // The tool button switches the inspector from the object view to the class explorer.
    inspector->toolButton()->click();
    ClassExplorer *explorer = ClassExplorer::of(inspector);
    QTreeWidget *view = explorer->tView();
    // Only top-level items are searched, as MatchRecursive is not given; when the class or its
    // FHelpRouterHelp member is absent, the shot shows the explorer with nothing selected.
    const QList<QTreeWidgetItem *> found = view->findItems(QStringLiteral("TqvMainForm"), Qt::MatchExactly);
    if (!found.isEmpty()) {
        QTreeWidgetItem *mainClass = found.constFirst();
        mainClass->setExpanded(true);
        for (int i = 0; i < mainClass->childCount(); ++i) {
            if (mainClass->child(i)->text(0) == QLatin1String("FHelpRouterHelp")) {
                view->setCurrentItem(mainClass->child(i));
                view->scrollToItem(mainClass->child(i));
            }
        }
    }
    settle();
    saveScreen(folder + QStringLiteral("/classexplorer.png"));
    inspector->close();

    // A second Design Mode click leaves design mode, so the last shot shows the run-time layout.
    form.item(QStringLiteral("mnuDesignMode"))->click();
    settle();
    saveScreen(folder + QStringLiteral("/afterdesign.png"));
    return 0;
}
