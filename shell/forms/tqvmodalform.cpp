#include "tqvmodalform.h"

#include "formpanel.h"
#include "mainwindowlink.h"
#include "tqvdesignedhost.h"

#include <QFrame>
#include <QMainWindow>
#include <QVBoxLayout>

TqvModalForm::TqvModalForm(QWidget *parent)
    : QDialog(parent)
    , m_formPanel(FormPanel::create(QStringLiteral("FFormPanel"), this))
{
    setObjectName(QStringLiteral("qvModalForm"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_formPanel);
    resize(544, 375);
    if (MainWindowLink *mainWindow = MainWindowLink::current())
        move(mainWindow->mainWindow()->geometry().center() - rect().center());
    setWindowState(Qt::WindowMinimized);
}

TqvModalForm::~TqvModalForm()
{
    // the docked form goes with the dialog: that is no release of its own
    disconnect(m_formReleased);
}

QWidget *TqvModalForm::form() const
{
    return FormPanel::form(m_formPanel);
}

void TqvModalForm::dockForm(QWidget *form)
{
    FormPanel::dock(m_formPanel, form);
    disconnect(m_formReleased);
    if (form)
        m_formReleased = connect(form, &QObject::destroyed, this, [this] { QDialog::done(Rejected); });
}

void TqvModalForm::done(int result)
{
    QWidget *docked = form();
    // The form may keep its host open (an edit the user keeps, or one refused).
    if (auto *host = qobject_cast<TqvDesignedHost *>(docked); host && !host->CloseQuery())
        return;
    if (docked)
        docked->close();
    QDialog::done(result);
}
