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
        // A closed shared connection (Data Settings closes it, a start may
        // leave it closed) is opened first, as the next query that needs it
        // does: otherwise the control would stay unconnected over a database
        // that opens. When it cannot be opened the user has been told why and
        // the control stays unconnected.
        const bool open = main->OpenSharedConnection();
        TADOConnection *shared = main->sharedConnection();
        tree->setConnectionString(shared->connectionString());
        tree->setRegistrationType(RegType);
        if (open)
            tree->setConnected(true);
    }
    main->AddFormToScripts(form, FormName);
}
