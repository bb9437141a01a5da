// Not a test: the customised grid of a designed form and the record-view
// dialog over a small training database, shaped by field definitions, saved
// as screenshots for a look under Xvfb:  recordview_screenshot <folder>
#include "qvsettings.h"
#include "quorviaapplication.h"
#include "recordviewfixture.h"
#include "tdatasource.h"
#include "tqvinfogridform.h"
#include "tqvinforecordform.h"
#include "tqvmainform.h"
#include "twwdbgrid.h"

#include <QDialog>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Grabs the screen and the dialog once it shows, then closes it.
void grabDialogThenClose(const QString &folder, const QString &name)
{
    QTimer::singleShot(500, [folder, name] {
        QWidget *dialog = QApplication::activeModalWidget();
        QGuiApplication::primaryScreen()->grabWindow(0).save(folder + QStringLiteral("/recordview-") + name
                                                             + QStringLiteral("-screen.png"));
        if (dialog) {
            dialog->grab().save(folder + QStringLiteral("/recordview-") + name + QStringLiteral(".png"));
            if (auto *d = qobject_cast<QDialog *>(dialog))
                d->reject();
        }
    });
}
} // namespace

int main(int argc, char *argv[])
{
    // The windows' stored settings go to a folder of the run, not the user's.
    QTemporaryDir config;
    qputenv("QUORVIA_CONFIG_DIR", config.path().toLocal8Bit());
    QuorviaApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Quorvia"));
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    RecordViewSession session;
    QString error;
    if (!session.start(&error)) {
        qCritical("%s", qPrintable(error));
        return 1;
    }

    TqvDesignerSettings settings;
    TqvDesignerSettings::setCurrent(&settings);
    defineFields(settings, {def("Code").caption("Course code").choices({"AB", "CD", "EF"}),
                            def("Seats").caption("Seats booked").range(1, 40),
                            def("Fee").caption("Fee paid").locked(),
                            def("Starts").caption("Starts at").time(),
                            def("Note").caption("Remarks"),
                            def("Secret").hidden()});

    TqvMainForm &main = *session.mainForm();
    main.resize(1000, 640);
    main.show();

    auto *host = new QWidget;
    host->setObjectName(QStringLiteral("frmmnuBooking"));
    host->setWindowTitle(QStringLiteral("Bookings"));
    auto *source = new TDataSource(host);
    session.query(host, source, QStringLiteral("SELECT BookingID, Code, Seats, Fee, Paid, Starts, Note FROM Booking"));
    auto *grid = new TqvInfoGridForm(host);
    (new QVBoxLayout(host))->addWidget(grid);
    grid->CustomiseInfoPwrGrid(source);
    main.addChild(host)->resize(660, 260);
    host->parentWidget()->show();

    QTimer::singleShot(400, [&] {
        main.grab().save(folder + QStringLiteral("/recordview-grid.png"));
        // The combo box and the spin editor of the definitions, in place.
        TwwDBGrid *dbGrid = grid->qvDBGrid();
        for (int column : {1, 2}) {
            dbGrid->setCurrentIndex(dbGrid->model()->index(0, column));
            dbGrid->edit(dbGrid->currentIndex());
            QCoreApplication::processEvents();
            dbGrid->grab().save(folder + QStringLiteral("/recordview-grid-editor%1.png").arg(column));
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            if (QWidget *editor = QApplication::focusWidget())
                QCoreApplication::sendEvent(editor, &escape);
        }
        grabDialogThenClose(folder, QStringLiteral("dialog"));
        ExecuteRecordViewDialog(source, false);

        // A registration window's row: the status bar names whom and which event.
        auto *registration = new QWidget;
        registration->setObjectName(QStringLiteral("frmmnuRegistration"));
        registration->setWindowTitle(QStringLiteral("Registrations"));
        new RegTreeFixture(registration);
        auto *regSource = new TDataSource(registration);
        session.query(registration, regSource,
                      QStringLiteral("SELECT RegistrationID, ParticipantNumber, EventID FROM Registration"));
        QMdiSubWindow *sub = main.addChild(registration);
        sub->resize(400, 200);
        sub->show();
        main.mdiArea()->setActiveSubWindow(sub);
        grabDialogThenClose(folder, QStringLiteral("registration"));
        ExecuteRecordViewDialog(regSource, true);
        QTimer::singleShot(200, &app, &QCoreApplication::quit);
    });
    return app.exec();
}
