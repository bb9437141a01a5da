/*
 * Puts one report preview control in a margin-free vertical layout that fills the window, then
 * hands it the connection's text and provider. A null connection leaves the control unset, and the
 * window deletes itself once closed.
 */
#include "tqvpreviewform.h"

#include "adoconnection.h"
#include "tarpreview.h"

#include <QVBoxLayout>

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
    if (!connection)
        return;
    FPreview->setConnectionString(connection->connectionString());
    FPreview->setProvider(connection->provider());
}
