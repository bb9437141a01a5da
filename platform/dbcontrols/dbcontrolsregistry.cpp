#include "dbcontrolsregistry.h"

#include "tadocommand.h"
#include "tadoconnection.h"
#include "tadodataset.h"
#include "tadoquery.h"
#include "tadostoredproc.h"
#include "tadotable.h"
#include "tdatasource.h"
#include "trdsconnection.h"
#include "twwcheckbox.h"
#include "twwdatainspector.h"
#include "twwdatasource.h"
#include "twwdbcombobox.h"
#include "twwdbcombodlg.h"
#include "twwdbdatetimepicker.h"
#include "twwdbedit.h"
#include "twwdbgrid.h"
#include "twwdblookupcombo.h"
#include "twwdblookupcombodlg.h"
#include "twwdbmonthcalendar.h"
#include "twwdbnavigator.h"
#include "twwdbrichedit.h"
#include "twwdbspinedit.h"
#include "twwfilterdialog.h"
#include "twwincrementalsearch.h"
#include "twwintl.h"
#include "twwkeycombo.h"
#include "twwlocatedialog.h"
#include "twwlookupdialog.h"
#include "twwmemodialog.h"
#include "twwnavbutton.h"
#include "twwqbe.h"
#include "twwquery.h"
#include "twwrecordviewdialog.h"
#include "twwrecordviewpanel.h"
#include "twwsearchdialog.h"
#include "twwstoredproc.h"
#include "twwtable.h"

#include <QWidget>

namespace {

template<typename T>
DbComponent object(const QString &page)
{
    DbComponent c;
    c.page = page;
    c.metaObject = &T::staticMetaObject;
    c.className = QString::fromLatin1(c.metaObject->className());
    c.create = [](QObject *parent) -> QObject * { return new T(parent); };
    return c;
}

template<typename T>
DbComponent widget(const QString &page)
{
    DbComponent c;
    c.page = page;
    c.metaObject = &T::staticMetaObject;
    c.className = QString::fromLatin1(c.metaObject->className());
    c.visual = true;
    c.create = [](QObject *parent) -> QObject * { return new T(qobject_cast<QWidget *>(parent)); };
    return c;
}

} // namespace

QList<DbComponent> DbControlsRegistry::components()
{
    const QString data = QStringLiteral("Data Access");
    const QString controls = QStringLiteral("IP Controls");
    const QString dialogs = QStringLiteral("IP Dialogs");
    return {
        object<TADOConnection>(data),
        object<TADOCommand>(data),
        object<TADODataSet>(data),
        object<TADOTable>(data),
        object<TADOQuery>(data),
        object<TADOStoredProc>(data),
        object<TRDSConnection>(data),
        object<TDataSource>(data),
        object<TwwDataSource>(data),
        object<TwwTable>(data),
        object<TwwQuery>(data),
        object<TwwStoredProc>(data),
        object<TwwQBE>(data),
        widget<TwwDBGrid>(controls),
        widget<TwwDBNavigator>(controls),
        widget<TwwDBEdit>(controls),
        widget<TwwDBComboBox>(controls),
        widget<TwwDBSpinEdit>(controls),
        widget<TwwDBComboDlg>(controls),
        widget<TwwDBLookupCombo>(controls),
        widget<TwwDBLookupComboDlg>(controls),
        widget<TwwKeyCombo>(controls),
        widget<TwwIncrementalSearch>(controls),
        widget<TwwDBRichEdit>(controls),
        widget<TwwDBMonthCalendar>(controls),
        widget<TwwDBDateTimePicker>(controls),
        object<TwwMemoDialog>(dialogs),
        object<TwwSearchDialog>(dialogs),
        object<TwwLocateDialog>(dialogs),
        object<TwwLookupDialog>(dialogs),
        object<TwwFilterDialog>(dialogs),
        object<TwwRecordViewDialog>(dialogs),
        object<TwwIntl>(dialogs),
        widget<TwwRecordViewPanel>(controls),
        widget<TwwDataInspector>(controls),
        widget<TwwNavButton>(QString()),
        widget<TwwCheckBox>(QString()),
    };
}

QStringList DbControlsRegistry::pages()
{
    QStringList out;
    for (const DbComponent &c : components())
        if (!c.page.isEmpty() && !out.contains(c.page))
            out.append(c.page);
    return out;
}

QObject *DbControlsRegistry::create(const QString &className, QObject *parent)
{
    for (const DbComponent &c : components())
        if (c.className == className)
            return c.create(parent);
    return nullptr;
}

bool DbControlsRegistry::registerComponents(const std::function<void(const DbComponent &)> &sink)
{
    static bool done = false;
    if (done)
        return false;
    done = true;
    for (const DbComponent &c : components())
        sink(c);
    return true;
}
