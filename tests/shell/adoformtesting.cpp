#include "adoformtesting.h"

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
    QSignalSpy loaded(form, &TqvADOFormDes::OnFormLoaded);
    main.addChild(form)->show();
    if (!loaded.wait(5000))
        qWarning("the form did not load its design");
    return form;
}

void storeDesign(const QString &name, const std::function<void(TqvADOFormDes *)> &change)
{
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
