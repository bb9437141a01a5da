#include "quorvmdimain.h"

#include "tqvadoformdes.h"
#include "tqvmainform.h"
#include "tqvmodalform.h"
#include "tqvregformdes.h"

#include <QMdiSubWindow>
#include <QPointer>
#include <QScopeGuard>

namespace {
void openDesignedForm(const QString &LoaderName, const QString &FormName, bool withDataParts)
{
    QPointer<TqvMainForm> main = qvMainForm;
    if (!main || FormName.isEmpty() || main->findComponent(FormName))
        return;
    const bool modal = LoaderName != main->objectName();
    const char *text = withDataParts ? (modal ? "Initialising Modal ADO Form." : "Initialising ADO Form.")
                                     : (modal ? "Initialising Modal Form." : "Initialising Form.");
    main->SetBusyCursor(QString::fromLatin1(text), true);
    auto cleanUp = qScopeGuard([main] {
        if (main)
            main->UnSetBusyCursor();
    });

    auto *form = new TqvADOFormDes;
    form->setLoaderFormName(LoaderName);
    // Named before the designer applies the stored design, on the next pass
    // of the message loop.
    form->setObjectName(FormName);
    if (!withDataParts)
        form->releaseDataParts();
    main->AddFormToScripts(form, FormName);
    if (!modal) {
        main->addChild(form)->show();
        return;
    }
    QPointer<TqvModalForm> host = new TqvModalForm;
    host->dockForm(form);
    main->UnSetBusyCursor();
    host->exec();
    delete host.data();
}
} // namespace

void ShowADOForm(const QString &LoaderName, const QString &FormName)
{
    openDesignedForm(LoaderName, FormName, true);
}

void ShowForm(const QString &LoaderName, const QString &FormName)
{
    openDesignedForm(LoaderName, FormName, false);
}

void ShowRegForm(const QString &LoaderName, const QString &FormName, qint32 RegType)
{
    QPointer<TqvMainForm> main = qvMainForm;
    if (!main || FormName.isEmpty() || main->findComponent(FormName))
        return;
    main->SetBusyCursor(QStringLiteral("Initialising Registration."), true);
    auto cleanUp = qScopeGuard([main] {
        if (main)
            main->UnSetBusyCursor();
    });

    // Never modal: the loader's name is only kept. The window shows itself
    // as a child window once its design is applied.
    auto *form = new TqvRegFormDes;
    form->setLoaderFormName(LoaderName);
    form->hide();
    form->setObjectName(FormName);
    if (TAXRegistrationTree *tree = form->RegTree()) {
        TADOConnection *shared = main->sharedConnection();
        tree->setConnectionString(shared->connectionString());
        tree->setRegistrationType(RegType);
        if (shared->connected())
            tree->setConnected(true);
    }
    main->AddFormToScripts(form, FormName);
}
