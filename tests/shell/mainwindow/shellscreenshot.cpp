// Not a test: opens the main window the way a user sees it (with the Reports
// menu open and two child windows) and saves screenshots, for looking at the
// layout under Xvfb:  shell_screenshot <folder> [<connection string>]
// With a connection string (and the report libraries registered) it also
// opens the first report of the Reports menu in a preview window.
#include "adoconnection.h"
#include "baritem.h"
#include "barmanager.h"
#include "logindialog.h"
#include "busyanimation.h"
#include "messageservice.h"
#include "quorviaapplication.h"
#include "tqvmainform.h"

#include <QDir>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>

int main(int argc, char *argv[])
{
    QuorviaApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Quorvia"));
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    MessageRecorder recorder;

    // One processEvents after start lets the splash paint once before grab(), which captures only
    // the splash widget.
    BusyAnimation splash(QStringLiteral("Quorvia is Loading ..."));
    splash.start();
    QCoreApplication::processEvents();
    splash.grab().save(folder + QStringLiteral("/splash.png"));
    splash.stop();

    const QString connection = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    // The hook answers every login dialog with true, so no dialog waits for a user.
    LoginDialog::setHook([](LoginDialog &) { return true; });
    TqvMainForm form;
    // When no report commands exist, two report names are added so the Reports menu has entries to
    // show.
    if (form.reportCommands().isEmpty())
        form.AddReportItems({QStringLiteral("Budget_Area_Report"), QStringLiteral("Payment_Status")});
    form.resize(1200, 760);
    form.show();
    for (const char *title : {"Participant", "Event"}) {
        // Plain labels stand in for the child forms; addChild returns the label's sub-window,
        // which is resized, and that sub-window, the label's parent widget, must be shown itself.
        auto *child = new QLabel(QStringLiteral("  ") + QString::fromLatin1(title));
        child->setWindowTitle(QString::fromLatin1(title));
        form.addChild(child)->resize(360, 220);
        child->parentWidget()->show();
    }
    form.mnuCascadeClick();

    // The steps are chained through single-shot timers 300 ms apart, each scheduling the next,
    // because nothing runs until app.exec() below starts the event loop.
    QTimer::singleShot(300, [&] {
        form.grab().save(folder + QStringLiteral("/mainform.png"));
        QMenu *reports = form.barManager()->menu(QStringLiteral("mnuReports"));
        // popup() returns at once, unlike exec(), so the next timer can take the picture while the
        // menu is open.
        reports->popup(form.mapToGlobal(QPoint(100, 30)));
        QTimer::singleShot(300, [&, reports] {
            QScreen *screen = QGuiApplication::primaryScreen();
            // The menu is its own top-level window, so the whole screen is grabbed instead of
            // form.grab().
            screen->grabWindow(0).save(folder + QStringLiteral("/reportsmenu.png"));
            reports->hide();
            // HideRunTimeTools gives the design layout, and ShowRunTimeTools below puts the
            // run-time layout back.
            form.HideRunTimeTools();
            QTimer::singleShot(300, [&] {
                form.grab().save(folder + QStringLiteral("/designlayout.png"));
                form.ShowRunTimeTools();
                // Without a connection string the run ends here, after the splash and three layout
                // pictures.
                if (connection.isEmpty()) {
                    QCoreApplication::quit();
                    return;
                }
                form.mnuCloseAllClick();
                form.ADOConnection()->setConnectionString(connection);
                const QList<BarItem *> reports =
                    form.barManager()->itemsOfCategory(QStringLiteral("Reports"));
                // Clicks the item at index 1 of the Reports category, and only when the category
                // holds at least two items.
                if (reports.size() > 1)
                    reports.at(1)->click();
                QTimer::singleShot(1500, [&] {
                    form.grab().save(folder + QStringLiteral("/preview.png"));
                    // Each recorded message is printed, so a report that failed to open leaves its
                    // text in the log.
                    for (const QString &text : recorder.texts())
                        qInfo("message: %s", qPrintable(text));
                    QCoreApplication::quit();
                });
            });
        });
    });
    // Runs until one of the quit() calls in the timer chain.
    return app.exec();
}
