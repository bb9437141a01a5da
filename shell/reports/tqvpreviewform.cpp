/*
 * A preview window that holds one TARPreview filling its whole area. On construction it gives the
 * viewer the connection's text, with the password protected for storage, and the connection's
 * provider. The script-callable FormCreate does the same with the main window's connection, and
 * FormClose asks for the window to be freed.
 */
#include "tqvpreviewform.h"

#include "adoconnection.h"
#include "mainwindowlink.h"
#include "messageservice.h"
#include "protect.h"
#include "tarpreview.h"

#include <QCoreApplication>

#include <QVBoxLayout>

TqvPreviewForm *qvPreviewForm = nullptr;

namespace {
// The close action value meaning the window is freed; FormClose writes it into the caller's
// Action.
constexpr int caFree = 2;
}

TqvPreviewForm::TqvPreviewForm(AdoConnection *connection, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("qvPreviewForm"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(544, 375);
    FPreview = new TARPreview(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FPreview);
    FormCreate(connection);
}

void TqvPreviewForm::FormCreate(AdoConnection *connection)
{
    // With no connection nothing is passed to the viewer and no message is shown.
    if (!connection)
        return;
    // The control keeps its connection text in its saved state: it gets the
    // password protected, or, when that cannot be done, not at all.
    QString why;
    FPreview->setConnectionString(Protect::connectionStringToStore(connection->connectionString(), &why));
    FPreview->setProvider(connection->provider());
    // A non-empty reason means protection failed; the message joins the notice and that reason
    // with a carriage return.
    if (!why.isEmpty())
        MessageService::show(QCoreApplication::applicationName(),
                             QStringLiteral("The password of the database connection could not be protected, so the "
                                            "report is opened without it.")
                                 + QLatin1Char('\r') + why,
                             MessageService::Exclamation, MessageService::Ok);
}

void TqvPreviewForm::FormCreate(QObject *Sender)
{
    Q_UNUSED(Sender);
    MainWindowLink *mainWindow = MainWindowLink::current();
    FormCreate(mainWindow ? mainWindow->ADOConnection() : nullptr);
}

void TqvPreviewForm::FormClose(QObject *Sender, int &Action)
{
    Q_UNUSED(Sender);
    Action = caFree;
}
