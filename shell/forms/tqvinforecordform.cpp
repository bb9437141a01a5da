/*
 * Runs a record-view dialog over the current row of one data source. ExecuteRecordViewDialog makes
 * a hidden TqvInfoRecordForm, sets it as qvInfoRecordForm and calls ShowRecordViewDialog. That
 * call applies the field rules to the data set, hooks the data set's after-insert and after-scroll
 * events, and executes the dialog. For a registration window's row, two lookup queries are opened
 * with SQL read from the registration tree's properties, and each scroll finds the row's event and
 * participant in them to name both in the status bar. Scope guards remove the hooks, close the
 * queries, free the form and restore the previous global and cursor however the dialog ends.
 */
#include "tqvinforecordform.h"

#include "adodataset.h"
#include "asciiupper.h"
#include "dispatch.h"
#include "mainwindowlink.h"
#include "tadoquery.h"
#include "tdatasource.h"
#include "tqvregformdes.h"
#include "twwrecordviewdialog.h"

#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScopeGuard>

TqvInfoRecordForm *qvInfoRecordForm = nullptr;

namespace {
// Shown while the dialog runs, and again whenever the lookups yield no title or no name.
const QString EditingRecord = QStringLiteral("Editing Record.");

// Registration types of the registration tree control whose rows are a
// participant's registration to an event.
constexpr int ParticipantSubEvent = 0;
constexpr int ParticipantSuperEvent = 1;

void showStatus(const QString &text)
{
    if (MainWindowLink *mainWindow = MainWindowLink::current())
        mainWindow->SetBusyCursor(text, false);
}

// The registration tree control of the active child window, when that
// window is a registration window.
QObject *activeRegistrationTree()
{
    MainWindowLink *mainWindow = MainWindowLink::current();
    // There is no tree when there is no main window, no MDI area or no active child, so no lookups
    // are opened on the registration path.
    if (!mainWindow || !mainWindow->mdiArea())
        return nullptr;
    QMdiSubWindow *active = mainWindow->mdiArea()->currentSubWindow();
    // a registration window, not any window with a component of that name
    auto *window = qobject_cast<TqvRegFormDes *>(active ? active->widget() : nullptr);
    return window ? window->RegTree() : nullptr;
}

QString propertyText(QObject *control, const char *property)
{
    // Reads the control's property through dynamic dispatch and converts the resulting QVariant to
    // text.
    return Dispatch::get(control, QString::fromLatin1(property)).toString();
}
} // namespace

TqvInfoRecordForm::TqvInfoRecordForm(QWidget *parent)
    : QWidget(parent)
    , m_dialog(new TwwRecordViewDialog(this))
    , m_editors(FieldCustomiser::makeEditors(this))
    , m_query1(new TADOQuery(this))
    , m_query2(new TADOQuery(this))
{
    setObjectName(QStringLiteral("qvInfoRecordForm"));
    m_dialog->setObjectName(QStringLiteral("FRecordViewDialog"));
    m_dialog->setCaption(QStringLiteral("Record View"));
    using D = TwwRecordViewDialog;
    // At first every navigator button is on; a registration row later takes Insert away.
    m_dialog->setNavigatorButtons(D::nbFirst | D::nbPrior | D::nbNext | D::nbLast | D::nbInsert | D::nbDelete
                                  | D::nbEdit | D::nbPost | D::nbCancel | D::nbPriorPage | D::nbNextPage
                                  | D::nbSaveBookmark | D::nbRestoreBookmark | D::nbLocate);
    m_dialog->setNavigatorFlat(true);
    m_dialog->setFormLeft(0);
    m_dialog->setFormTop(0);
    // Sets the status for the row shown when the dialog opens, before any scroll has happened.
    m_dialog->setOnInitDialog([this](QDialog &dialog) { FRecordViewDialogInitDialog(dialog); });
    m_query1->setObjectName(QStringLiteral("FADOQuery1"));
    m_query2->setObjectName(QStringLiteral("FADOQuery2"));
}

TqvInfoRecordForm::~TqvInfoRecordForm() = default;

bool TqvInfoRecordForm::ShowRecordViewDialog(TDataSource *DataSource, bool IsRegistration)
{
    AdoDataSet *dataSet = DataSource ? DataSource->dataSet() : nullptr;
    if (!dataSet)
        return false;
    // Guarded, so the cleanup below does not touch a data set that was deleted while the dialog
    // was open.
    const QPointer<AdoDataSet> guarded = dataSet;
    // Kept on the form because SetDefaultValues and FixTimeFields run later, from data-set events,
    // and need the same list.
    m_rules = FieldCustomiser::definitions() + FieldCustomiser::helperRules(*dataSet);

    m_dialog->setDataSource(DataSource);
    // Selection and control types are cleared first and then replaced with the layout that apply
    // computes from the rules.
    m_dialog->setSelected({});
    m_dialog->setControlType({});
    FixTimeFields(*dataSet);
    const FieldCustomiser::Layout layout =
        FieldCustomiser::apply(*dataSet, m_rules, FieldCustomiser::RecordView, m_editors);
    m_dialog->setSelected(layout.selected);
    m_dialog->setControlType(layout.controlTypes);

    bool defaultsInstalled = false;
    // Runs on every return, including after execute. It removes the after-insert hook only if this
    // call installed it, always removes the after-scroll hook, closes both queries and detaches
    // the data source.
    auto afterwards = qScopeGuard([&] {
        if (guarded) {
            if (defaultsInstalled)
                guarded->setAfterInsert(nullptr);
            guarded->setAfterScroll(nullptr);
        }
        m_query1->close();
        m_query2->close();
        m_dialog->setDataSource(nullptr);
    });

    if (IsRegistration) {
        if (QObject *tree = activeRegistrationTree()) {
            // Insert is removed only when the active window really is a registration window;
            // otherwise every button stays.
            m_dialog->setNavigatorButtons(m_dialog->navigatorButtons() & ~TwwRecordViewDialog::nbInsert);
            const int type = Dispatch::get(tree, QStringLiteral("RegType")).toInt();
            // Lookups are opened only for the two participant registration types; for any other
            // type the status stays "Editing Record.".
            if (type == ParticipantSubEvent || type == ParticipantSuperEvent)
                openLookups(tree);
        }
    }

    // A handler that is already on the event is left in place, and then this form fills in no
    // defaults.
    if (!dataSet->handlesEvent(AdoDataSet::AfterInsert)) {
        dataSet->setAfterInsert([this](AdoDataSet &d) { SetDefaultValues(d); });
        defaultsInstalled = true;
    }

    // A registration deleted in the view ends the view: it does not move on
    // to another person's registration, which the caller would then take
    // for the one it opened.
    QPointer<QDialog> shown;
    QList<QMetaObject::Connection> links;
    // The connections capture locals by reference, so they must be cut before this function
    // returns.
    const auto unlink = qScopeGuard([&links] {
        for (const QMetaObject::Connection &link : std::as_const(links))
            QObject::disconnect(link);
    });
    if (IsRegistration) {
        // The dialog widget is known only once it has been initialised, so it is captured at that
        // point.
        links << connect(m_dialog, &TwwRecordViewDialog::initDialog, this, [&shown](QDialog *dialog) { shown = dialog; });
        // rows starts at the count when the dialog opens and is updated on every change. Only a
        // drop closes the dialog: 5 rows becoming 4 after a delete rejects it. An inactive data
        // set counts as 0.
        links << connect(dataSet, &AdoDataSet::rowsChanged, this, [&shown, dataSet, rows = dataSet->recordCount()]() mutable {
            const int now = dataSet->isActive() ? dataSet->recordCount() : 0;
            if (now < rows && shown)
                shown->reject();
            rows = now;
        });
    }
    // False when the user cancels, and also when a deletion has rejected the dialog.
    return m_dialog->execute();
}

void TqvInfoRecordForm::openLookups(QObject *tree)
{
    MainWindowLink *mainWindow = MainWindowLink::current();
    // Both queries share the main window's connection; with no main window they are given none.
    TADOConnection *shared = mainWindow ? mainWindow->sharedConnection() : nullptr;
    m_query1->setConnection(shared);
    m_query2->setConnection(shared);
    const QString findSubEvent = propertyText(tree, "FindSubEventSQL");
    // Only the text before the first WHERE (found upper-casing ASCII letters) is kept: "select *
    // from Ev where id=1" becomes "select * from Ev ". Without a WHERE the SQL is empty and the
    // query is skipped below.
    const qsizetype where = asciiUpper(findSubEvent).indexOf(QLatin1String("WHERE"));
    m_query1->setSqlText(where < 0 ? QString() : findSubEvent.left(where));
    m_query2->setSqlText(propertyText(tree, "FindParticipantSQL"));
    m_eventTitleField = propertyText(tree, "EventTitleField");
    m_firstNameField = propertyText(tree, "ParticipantFirstNameField");
    m_surnameField = propertyText(tree, "ParticipantSurnameField");

    // A query with empty SQL is not opened. A query that fails to open returns here, so no
    // after-scroll hook is set and the status stays generic.
    for (TADOQuery *query : {m_query1, m_query2}) {
        if (!query->sqlText().trimmed().isEmpty() && !query->open())
            return;
    }
    // The hook goes on the data set the dialog shows; the cleanup guard in ShowRecordViewDialog
    // removes it again.
    if (AdoDataSet *dataSet = m_dialog->dataSource() ? m_dialog->dataSource()->dataSet() : nullptr)
        dataSet->setAfterScroll([this](AdoDataSet &d) { AfterScrollEvent(d); });
}

bool TqvInfoRecordForm::findRowOf(TADOQuery *query, AdoDataSet &dataSet)
{
    if (query->fieldCount() == 0)
        return false;
    // The query's first column is the key. For a first column EventID, the query locates the row
    // whose EventID equals the text of the data set's EventID field.
    const QString key = query->field(0)->fieldName();
    const DataField *field = dataSet.findField(key);
    return field && query->locate(key, field->text());
}

QString TqvInfoRecordForm::textOf(TADOQuery *query, const QString &column, bool *found)
{
    // An empty column name, or one the query lacks, gives an empty string with found set to false.
    const DataField *field = column.isEmpty() ? nullptr : query->findField(column);
    if (found)
        *found = field != nullptr;
    return field ? field->text() : QString();
}

void TqvInfoRecordForm::AfterScrollEvent(AdoDataSet &DataSet)
{
    QString title;
    QString name;
    // Both queries must be open; otherwise no lookup is tried and the status stays generic.
    if (m_query1->isActive() && m_query2->isActive()) {
        if (findRowOf(m_query1, DataSet))
            title = textOf(m_query1, m_eventTitleField);
        if (findRowOf(m_query2, DataSet)) {
            name = textOf(m_query2, m_firstNameField);
            bool hasSurname = false;
            const QString surname = textOf(m_query2, m_surnameField, &hasSurname);
            // The surname is added whenever its column exists, even when its value is empty: "Ann"
            // and "Lee" give "Ann Lee".
            if (hasSurname)
                name += QLatin1Char(' ') + surname;
        }
    }
    // A title and a name are both needed: "Ann Lee" and "Relay" give "Editing: Ann Lee & Relay".
    if (title.isEmpty() || name.isEmpty())
        showStatus(EditingRecord);
    else
        showStatus(QStringLiteral("Editing: ") + name + QStringLiteral(" & ") + title);
}

void TqvInfoRecordForm::FRecordViewDialogInitDialog(QDialog &)
{
    if (AdoDataSet *dataSet = m_dialog->dataSource() ? m_dialog->dataSource()->dataSet() : nullptr)
        AfterScrollEvent(*dataSet);
}

void TqvInfoRecordForm::SetDefaultValues(AdoDataSet &DataSet)
{
    FieldCustomiser::setDefaultValues(DataSet, m_rules);
}

void TqvInfoRecordForm::FixTimeFields(AdoDataSet &DataSet)
{
    FieldCustomiser::fixTimeFields(DataSet, m_rules);
}

bool ExecuteRecordViewDialog(TDataSource *DataSource, bool IsRegistration)
{
    showStatus(EditingRecord);
    // The previous global is kept, so a nested call puts the outer form back when the inner dialog
    // ends.
    TqvInfoRecordForm *const previous = qvInfoRecordForm;
    std::unique_ptr<TqvInfoRecordForm> form;
    // Set up before the form exists, so it also runs if construction throws. It frees the form
    // first, then restores the global and clears the busy cursor.
    auto restore = qScopeGuard([&] {
        form.reset();
        qvInfoRecordForm = previous;
        if (MainWindowLink *mainWindow = MainWindowLink::current())
            mainWindow->UnSetBusyCursor();
    });
    form = std::make_unique<TqvInfoRecordForm>();
    // The form only holds the parts; the dialog is the only thing shown.
    form->hide();
    qvInfoRecordForm = form.get();
    return form->ShowRecordViewDialog(DataSource, IsRegistration);
}
