/*
 * Shows a DataLinkDialog for an existing or a new connection and hands back its text only when the
 * user confirmed and the password could be protected. run is the one place the dialog is shown; a
 * hook set through setHook replaces the modal exec for every later call until it is reset.
 */
#include "datalinks.h"

#include "adoconnection.h"
#include "datalinkdialog.h"
#include "messageservice.h"

namespace {
// One hook shared by all DataLinks objects; empty means the dialog runs modally.
DataLinks::Hook g_hook;
}

bool DataLinks::run(DataLinkDialog &dialog)
{
    // The hook path skips DataLinkDialog::accept, so the password check below covers both paths.
    const bool accepted = g_hook ? g_hook(dialog) : dialog.exec() == QDialog::Accepted;
    if (!accepted)
        return false;
    // A connection whose password cannot be kept protected is not taken:
    // the caller's connection stays as it was, and the user is told why.
    QString why;
    dialog.connectionString(&why);
    if (!why.isEmpty()) {
        MessageService::show(dialog.windowTitle(), DataLinkDialog::passwordNotKeptText(why), MessageService::Exclamation);
        return false;
    }
    return true;
}

bool DataLinks::promptEdit(AdoConnection &connection, const QString &title)
{
    DataLinkDialog dialog;
    if (!title.isEmpty())
        dialog.setWindowTitle(title);
    QString text = connection.connectionString();
    // The connection's own provider is set only when its text names none; setConnectionString then
    // leaves that choice in place.
    if (text.isEmpty() || !text.contains(QLatin1String("Provider"), Qt::CaseInsensitive))
        dialog.setProvider(connection.provider());
    dialog.setConnectionString(text);
    if (!run(dialog))
        return false;
    connection.setConnectionString(dialog.connectionString());
    return true;
}

std::shared_ptr<AdoConnection> DataLinks::promptNew()
{
    DataLinkDialog dialog;
    if (!run(dialog))
        return nullptr;
    auto connection = std::make_shared<AdoConnection>();
    connection->setConnectionString(dialog.connectionString());
    return connection;
}

DataLinks::Hook DataLinks::setHook(Hook hook)
{
    Hook previous = std::move(g_hook);
    g_hook = std::move(hook);
    return previous;
}
