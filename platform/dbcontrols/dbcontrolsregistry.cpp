/*
 * Builds the control pack's class table: each entry records a palette page, the class name from
 * the meta-object, whether the class is a widget, and a factory. pages(), create() and
 * registerComponents() each rebuild the whole table through components() and walk it in list
 * order. Because create() takes the first entry whose name matches, list order would decide a
 * duplicate name. registerComponents() is guarded by a function-local static flag, so the table
 * reaches a sink once per process, whichever sink asks first.
 */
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

#include <type_traits>

namespace {

// The class name is read from T's meta-object, so it is the name Qt reports for instances of T.
// Whether T is visual is decided at compile time from its QWidget base.
template<typename T>
DbComponent entry(const QString &page)
{
    DbComponent c;
    c.page = page;
    c.metaObject = &T::staticMetaObject;
    c.className = QString::fromLatin1(c.metaObject->className());
    c.visual = std::is_base_of_v<QWidget, T>;
    // Widgets receive qobject_cast of the parent, so a parent that is not a widget becomes null
    // and the widget is made without a parent. Non-visual classes take the parent as given.
    c.create = [](QObject *parent) -> QObject * {
        if constexpr (std::is_base_of_v<QWidget, T>)
            return new T(qobject_cast<QWidget *>(parent));
        else
            return new T(parent);
    };
    return c;
}

} // namespace

QList<DbComponent> DbControlsRegistry::components()
{
    // Entries with an empty page, here TwwNavButton and TwwCheckBox, are left out of pages() but
    // can still be created by name.
    const QString data = QStringLiteral("Data Access");
    const QString controls = QStringLiteral("IP Controls");
    const QString dialogs = QStringLiteral("IP Dialogs");
    return {
        entry<TADOConnection>(data),
        entry<TADOCommand>(data),
        entry<TADODataSet>(data),
        entry<TADOTable>(data),
        entry<TADOQuery>(data),
        entry<TADOStoredProc>(data),
        entry<TRDSConnection>(data),
        entry<TDataSource>(data),
        entry<TwwDataSource>(data),
        entry<TwwTable>(data),
        entry<TwwQuery>(data),
        entry<TwwStoredProc>(data),
        entry<TwwQBE>(data),
        entry<TwwDBGrid>(controls),
        entry<TwwDBNavigator>(controls),
        entry<TwwDBEdit>(controls),
        entry<TwwDBComboBox>(controls),
        entry<TwwDBSpinEdit>(controls),
        entry<TwwDBComboDlg>(controls),
        entry<TwwDBLookupCombo>(controls),
        entry<TwwDBLookupComboDlg>(controls),
        entry<TwwKeyCombo>(controls),
        entry<TwwIncrementalSearch>(controls),
        entry<TwwDBRichEdit>(controls),
        entry<TwwDBMonthCalendar>(controls),
        entry<TwwDBDateTimePicker>(controls),
        entry<TwwMemoDialog>(dialogs),
        entry<TwwSearchDialog>(dialogs),
        entry<TwwLocateDialog>(dialogs),
        entry<TwwLookupDialog>(dialogs),
        entry<TwwFilterDialog>(dialogs),
        entry<TwwRecordViewDialog>(dialogs),
        entry<TwwIntl>(dialogs),
        entry<TwwRecordViewPanel>(controls),
        entry<TwwDataInspector>(controls),
        entry<TwwNavButton>(QString()),
        entry<TwwCheckBox>(QString()),
    };
}

// Pages keep the order of their first entry, giving Data Access, IP Controls, IP Dialogs.
// TwwRecordViewPanel's later "IP Controls" entry adds no page because that page is already listed.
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
    // The comparison is case-sensitive and rebuilds the table on every call. An unmatched name
    // falls through to nullptr.
    for (const DbComponent &c : components())
        if (c.className == className)
            return c.create(parent);
    return nullptr;
}

bool DbControlsRegistry::registerComponents(const std::function<void(const DbComponent &)> &sink)
{
    // The flag is set before the sink runs, so a sink that calls registerComponents() again gets
    // false instead of recursing.
    static bool done = false;
    if (done)
        return false;
    done = true;
    for (const DbComponent &c : components())
        sink(c);
    return true;
}
