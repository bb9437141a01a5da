// Not a test: opens a registration window over a generated sample database
// inside the main window, the way a user sees it, and saves screenshots for
// looking at the layout under Xvfb:  regform_screenshot <folder>
// The control's library must be registered (it is, by this program, from the
// build folder named by QUORVIA_BUILD_DIR).
#include "comerror.h"
#include "logindialog.h"
#include "messageservice.h"
#include "modalrunner.h"
#include "objectbroker.h"
#include "quorviaapplication.h"
#include "quorviareg.h"
#include "testengine.h"
#include "tqvmainform.h"
#include "tqvregformdes.h"

#include <QAction>
#include <QDir>
#include <QMdiSubWindow>
#include <QScreen>
#include <QSqlQuery>
#include <QTimer>

int main(int argc, char *argv[])
{
    QuorviaApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Quorvia"));
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    MessageRecorder recorder;

    ComError error;
    if (!ObjectBroker::registerServer(qEnvironmentVariable("QUORVIA_BUILD_DIR") + QStringLiteral("/lib/libQuorvReg.so"),
                                      &error)) {
        qWarning("%s", qPrintable(error.description));
        return 1;
    }
    TestDatabase database;
    QString failure;
    SampleOptions options;
    options.participants = 60;
    options.events = 20;
    options.registrations = 150;
    if (!database.createSample(options, &failure)) {
        qWarning("%s", qPrintable(failure));
        return 1;
    }

    QuorviaReg::Register();
    LoginDialog::setHook([](LoginDialog &) { return true; });
    TqvMainForm main;
    main.resize(1200, 760);
    main.show();

    auto *form = new TqvRegFormDes;
    form->setLoaderFormName(main.objectName());
    form->setObjectName(QStringLiteral("frmmnuRegSubEvent"));
    form->hide();
    form->RegTree()->setConnectionString(database.connectionString());
    form->RegTree()->setRegistrationType(0);
    form->RegTree()->setConnectedYN(true);

    QObject::connect(form, &TqvRegFormDes::OnRegFormLoaded, form, [&, form] {
        QTimer::singleShot(500, [&, form] {
            main.grab().save(folder + QStringLiteral("/regform-main.png"));
            form->grab().save(folder + QStringLiteral("/regform.png"));
            // The locate dialog of a find request, as the user sees it.
            ModalRunner::setHook([&](QDialog *dialog) {
                QTimer::singleShot(300, dialog, [&, dialog] {
                    dialog->grab().save(folder + QStringLiteral("/regform-locate.png"));
                    dialog->reject();
                });
                dialog->exec();
            });
            for (QAction *action : form->RegTree()->ControlInterface()->findChildren<QAction *>())
                if (action->text().startsWith(QStringLiteral("Search for a Trainee"))) {
                    action->trigger();
                    break;
                }
            // A registration shown in the record view, over the window, as
            // after a drop of a trainee on a class.
            QSqlQuery q(database.qtConnection(QStringLiteral("look")));
            if (q.exec(QStringLiteral("SELECT ParticipantNumber, EventID FROM Registration ORDER BY RegistrationID"))
                && q.next()) {
                const qint16 participant = qint16(q.value(0).toInt());
                const qint16 event = qint16(q.value(1).toInt());
                q.finish();
                ModalRunner::setHook([&](QDialog *dialog) {
                    QTimer::singleShot(300, dialog, [&, dialog] {
                        QGuiApplication::primaryScreen()->grabWindow(0).save(folder
                                                                             + QStringLiteral("/regform-recordview.png"));
                        dialog->reject();
                    });
                    dialog->exec();
                });
                QMetaObject::invokeMethod(form->RegTree()->ControlInterface(), "CreateRegistrationEvent",
                                          Qt::DirectConnection, Q_ARG(qint16, participant), Q_ARG(qint16, event));
            }
            for (const QString &text : recorder.texts())
                qInfo("message: %s", qPrintable(text));
            QCoreApplication::quit();
        });
    });
    return app.exec();
}
