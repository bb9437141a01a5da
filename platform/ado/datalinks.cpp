#include "datalinks.h"

#include "adoconnection.h"
#include "datalinkdialog.h"

namespace {
DataLinks::Hook g_hook;
}

bool DataLinks::run(DataLinkDialog &dialog)
{
    if (g_hook)
        return g_hook(dialog);
    return dialog.exec() == QDialog::Accepted;
}

bool DataLinks::promptEdit(AdoConnection &connection, const QString &title)
{
    DataLinkDialog dialog;
    if (!title.isEmpty())
        dialog.setWindowTitle(title);
    QString text = connection.connectionString();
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
