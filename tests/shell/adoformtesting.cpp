/*
 * Helpers that open or store data-form designs for the shell tests. openForm and storeDesign both
 * wait up to five seconds for OnFormLoaded and only warn on a timeout. storeDesign then saves the
 * changed design by entering and leaving design mode. storeDesignWithQuery saves a form with a
 * fixed SELECT, then rewrites that text inside the stored design.
 */
#include "adoformtesting.h"

#include "designstream.h"
#include "formdesigner.h"
#include "registry.h"
#include "tadoquery.h"
#include "tqvadoformdes.h"
#include "tqvmainform.h"

#include <QMdiSubWindow>
#include <QSignalSpy>

TqvADOFormDes *openForm(TqvMainForm &main, const QString &name, bool plain)
{
    auto *form = new TqvADOFormDes;
    form->setObjectName(name);
    if (plain)
        form->releaseDataParts();
    // The spy is made before the form is shown, so a load signal emitted during show is not
    // missed.
    QSignalSpy loaded(form, &TqvADOFormDes::OnFormLoaded);
    main.addChild(form)->show();
    if (!loaded.wait(5000))
        qWarning("the form did not load its design");
    return form;
}

void storeDesign(const QString &name, const std::function<void(TqvADOFormDes *)> &change)
{
    // A stand-alone form on the stack, never put in the main window; it is destroyed on return
    // once its design is stored.
    TqvADOFormDes form;
    form.setObjectName(name);
    QSignalSpy loaded(&form, &TqvADOFormDes::OnFormLoaded);
    form.show();
    if (!loaded.wait(5000))
        qWarning("the form did not load its design");
    change(&form);
    form.BeginDesign();
    form.EndDesign();
}

bool storeDesignWithQuery(const QString &name, const QString &sql)
{
    const QString select = QStringLiteral("SELECT * FROM Participant");
    storeDesign(name, [&select](TqvADOFormDes *form) {
        form->FQuery()->setSqlText(select);
        form->FQuery()->setActive(true);
    });
    const auto stored = Registry::instance().value(Hive::CurrentUser, FormDesigner::baseKey(), name);
    DesignData data;
    QString error;
    // The fixed SELECT must be found in the stored markup, or there is nothing to replace and the
    // helper returns false.
    if (!stored || !DesignStream::read(stored->binary, &data, &error) || !data.ui.contains(select))
        return false;
    // Escaped because the SQL is placed inside the design's markup, so characters such as < or &
    // stay as text.
    data.ui.replace(select, sql.toHtmlEscaped());
    return Registry::instance().setBinary(Hive::CurrentUser, FormDesigner::baseKey(), name, DesignStream::write(data));
}
