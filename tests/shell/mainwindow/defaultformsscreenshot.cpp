// Not a test: the main window over a sample database, as a user sees it:
// each form a command opens with its shipped design, a new registration
// with its record view open, and the Participant form in design
// mode with its tools docked. Saves one screenshot per step for a look under
// Xvfb:  defaultforms_screenshot <sample database> <folder>
#include "baritem.h"
#include "comerror.h"
#include "formdesigner.h"
#include "messageservice.h"
#include "modalrunner.h"
#include "objectbroker.h"
#include "quorviaapplication.h"
#include "quorviareg.h"
#include "scriptbindings.h"
#include "tqvadoformdes.h"
#include "tqvmainform.h"
#include "tqvregformdes.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QTreeView>

namespace {
void settle(int ms = 400)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void saveScreen(const QString &file)
{
    QGuiApplication::primaryScreen()->grabWindow(0).save(file);
}

void closeAll(TqvMainForm &main)
{
    main.mdiArea()->closeAllSubWindows();
    settle();
}

} // namespace

int main(int argc, char *argv[])
{
    QuorviaApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Quorvia"));
    if (argc < 3)
        return 2;
    const QString database = QString::fromLocal8Bit(argv[1]);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    const QString lib = QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/");
    for (const char *name : {"libQuorvReg.so", "libQuorvAReps.so", "libQuorvARV.so"})
        ObjectBroker::registerServer(lib + QLatin1String(name));
    QuorviaReg::Register();
    ScriptBindings::registerAll();

    TqvMainForm main;
    main.resize(1280, 1000);
    main.move(0, 0);
    main.UseEmbeddedDatabase(database);
    main.show();
    settle();

    const QList<QPair<const char *, const char *>> commands{
        {"mnuParticipant", "frmmnuParticipant"},       {"mnuSuperParticipant", "frmmnuSuperParticipant"},
        {"mnuEvent", "frmmnuEvent"},                   {"mnuSuperEvent", "frmmnuSuperEvent"},
        {"mnuRegSubEvent", "frmmnuRegSubEvent"},       {"mnuRegSuperEvent", "frmmnuRegSuperEvent"},
        {"mnuRegSubSuperEvent", "frmmnuRegSubSuperEvent"}};
    for (const auto &[command, form] : commands) {
        main.item(QLatin1String(command))->click();
        settle(800);
        saveScreen(folder + QLatin1Char('/') + QLatin1String(form) + QStringLiteral(".png"));
        closeAll(main);
    }

    // A new registration's record view over its window, as after a drag: the
    // control has appended the row and asks the window to edit it.
    main.item(QStringLiteral("mnuRegSubEvent"))->click();
    settle(800);
    if (auto *window = main.findChild<TqvRegFormDes *>(QStringLiteral("frmmnuRegSubEvent"))) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("shot"));
        db.setDatabaseName(database);
        QSqlQuery q(db.open() ? db : QSqlDatabase());
        q.exec(QStringLiteral("SELECT p.ParticipantNumber, e.EventID FROM Participant p, Event e WHERE "
                              "p.SuperParticipant = 0 AND e.SubEventYN = 1 AND NOT EXISTS (SELECT 1 FROM "
                              "Registration r WHERE r.ParticipantNumber = p.ParticipantNumber AND r.EventID = "
                              "e.EventID) LIMIT 1"));
        if (q.next()) {
            const int participant = q.value(0).toInt();
            const int event = q.value(1).toInt();
            q.finish();
            QSqlQuery insert(db);
            insert.exec(QStringLiteral("INSERT INTO Registration (ParticipantNumber, EventID) VALUES (%1, %2)")
                            .arg(participant)
                            .arg(event));
            insert.finish();
            db.close();
            ModalRunner::setHook([&](QDialog *dialog) {
                dialog->show();
                settle(600);
                saveScreen(folder + QStringLiteral("/registration-recordview.png"));
                dialog->reject();
            });
            QMetaObject::invokeMethod(window, "qvRegTreeCreateRegistrationEvent",
                                      Q_ARG(QObject *, window->RegTree()), Q_ARG(qint16, qint16(participant)),
                                      Q_ARG(qint16, qint16(event)));
            ModalRunner::setHook({});
        }
        db.close();
    }
    closeAll(main);

    // The Participant form in design mode: palette above, inspector right,
    // then the code view.
    main.item(QStringLiteral("mnuParticipant"))->click();
    settle(800);
    main.item(QStringLiteral("mnuDesignMode"))->click();
    settle(1000);
    saveScreen(folder + QStringLiteral("/participant-design.png"));
    main.item(QStringLiteral("mnuViewCode"))->click();
    settle(600);
    saveScreen(folder + QStringLiteral("/participant-design-code.png"));
    main.item(QStringLiteral("mnuViewForm"))->click();
    main.item(QStringLiteral("mnuDesignMode"))->click();
    settle(600);
    closeAll(main);
    return 0;
}
