/*
 * Produces the shipped form designs by opening each listed form as a real window over a generated
 * sample database, letting its designer store the design in the per-user store, and writing each
 * stored value out as a design file of its own. writeAll sets up a scratch configuration and
 * designs folder, registers the control library, creates the sample database and the main window,
 * then runs build for each entry of forms(). It copies the resulting bytes alone under a scratch
 * key and has DesignFile write that key to <folder>/<name>.qvd. build deletes any earlier stored
 * value first, so the bytes read back are only the ones just stored.
 */
#include "defaultdesigns.h"

#include "designfile.h"
#include "formdesigner.h"
#include "quorviareg.h"
#include "registry.h"
#include "sampleoptions.h"
#include "tadoquery.h"
#include "tqvadoformdes.h"
#include "tqvmainform.h"
#include "tqvregformdes.h"
#include "taxregistrationtree.h"
#include "objectbroker.h"
#include "comerror.h"
#include "trainingdatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTemporaryDir>

namespace {
// Where a design is copied alone, so that its design file holds only it.
const char *const ScratchKey = "Software\\Quorvia\\ShippedDesign";

// The columns a person edits, with captions a user reads; the flag the form
// stamps and the last-update stamp keep their own names, as saving looks
// them up by name.
const char *const ParticipantSql =
    "SELECT ParticipantNumber AS [Number], FamilyName AS [Family Name], GivenName AS [Given Name], "
    "JobTitle AS [Job Title], SuperParticipantName AS [Organisation], "
    "SuperParticipantType AS [Organisation Type], PostCode AS [Post Code], SuperParticipant, "
    "DateLastUpdated FROM Participant WHERE SuperParticipant = False ORDER BY FamilyName, GivenName";
// Same pattern for organisations: only rows flagged SuperParticipant = True, with the flag and
// DateLastUpdated left under their own names.
const char *const SuperParticipantSql =
    "SELECT ParticipantNumber AS [Number], FamilyName AS [Name], SuperParticipantName AS [Organisation Name], "
    "SuperParticipantType AS [Type], PostCode AS [Post Code], SuperParticipant, DateLastUpdated "
    "FROM Participant WHERE SuperParticipant = True ORDER BY FamilyName";
// %1 captions the EventID column and %2 picks the SubEventYN value, so eventSql("Class ID", true)
// selects rows with SubEventYN = True and heads the first column "Class ID".
QString eventSql(const char *idCaption, bool subEvent)
{
    return QStringLiteral(
               "SELECT EventID AS [%1], Title, Event_Number AS [Number], StartDate AS [Start Date], Status, "
               "NumberOfHours AS [Hours], MainPresenter AS [Presenter], MainVenue AS [Venue], "
               "VenueContactName AS [Venue Contact], Area, Topic, Budget, SubEventYN, DateLastUpdated "
               "FROM Event WHERE SubEventYN = %2 ORDER BY StartDate, Title")
        .arg(QLatin1String(idCaption), subEvent ? QLatin1String("True") : QLatin1String("False"));
}

// Runs the message loop until the form has applied its (absent) design.
void settle()
{
    // A fixed three passes rather than a wait on any condition, so events queued while the window
    // was shown, and those they queue in turn, are handled before the caller continues.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}
} // namespace

QList<DefaultDesigns::Form> DefaultDesigns::forms()
{
    // The trailing number is regType, used only for RegistrationForm entries; for example
    // frmmnuRegSuperEvent gives its control RegistrationType 1. Entries with empty sql open no
    // query in build, so their designs carry none.
    return {
        {QStringLiteral("frmmnuParticipant"), DataForm, QStringLiteral("Trainees"),
         QString::fromLatin1(ParticipantSql)},
        {QStringLiteral("frmmnuSuperParticipant"), DataForm, QStringLiteral("Organisations"),
         QString::fromLatin1(SuperParticipantSql)},
        {QStringLiteral("frmmnuEvent"), DataForm, QStringLiteral("Classes"), eventSql("Class ID", true)},
        {QStringLiteral("frmmnuSuperEvent"), DataForm, QStringLiteral("Courses"), eventSql("Course ID", false)},
        {QStringLiteral("frmmnuRegSubEvent"), RegistrationForm, QStringLiteral("Register By SubEvent"), {}, 0},
        {QStringLiteral("frmmnuRegSuperEvent"), RegistrationForm, QStringLiteral("Register By SuperEvent"), {}, 1},
        {QStringLiteral("frmmnuRegSubSuperEvent"), RegistrationForm, QStringLiteral("Register Sub To Super Event"),
         {}, 2},
        {QStringLiteral("DefaultADODesignerForm"), DataForm, QStringLiteral("Custom ADO Form"), {}},
        {QStringLiteral("DefaultDesignerForm"), PlainForm, QStringLiteral("Custom Form"), {}},
        {QStringLiteral("DefaultRegDesignerForm"), RegistrationForm, QStringLiteral("Custom Reg Form"), {}, 0},
    };
}

namespace {
// The stored value of a form's design.
bool storedDesign(const QString &name, QByteArray *design, QString *error)
{
    // Reads back what the designer stored under its base key for the form name; a missing value or
    // an empty binary is a failure, with an error naming the form.
    const auto value = Registry::instance().value(Hive::CurrentUser, FormDesigner::baseKey(), name);
    if (!value || value->binary.isEmpty()) {
        *error = QStringLiteral("%1: no design was stored").arg(name);
        return false;
    }
    *design = value->binary;
    return true;
}

// Designs the window and ends the design, as a user does: the designer
// stores the window with its non-visual components, then the window goes.
bool designAndStore(TqvDesignedHost *window, const QString &name, QByteArray *design, QString *error)
{
    FormDesigner *designer = window->FFormDesigner();
    // Activating and then deactivating the designer is what stores the design; the && skips
    // deactivation when activation fails, and either failure counts as no design.
    const bool stored = designer->setActive(true) && designer->setActive(false);
    // The window is deleted whether or not storing worked, so callers must not use it afterwards;
    // their QPointer becomes null.
    delete window;
    if (!stored) {
        *error = QStringLiteral("%1: the design could not be made").arg(name);
        return false;
    }
    // Success is judged by the store rather than by the designer's return value: the value is read
    // back by name.
    return storedDesign(name, design, error);
}

// A registration window as the command opens it, its control with its own
// defaults; the program sets the connection and the registration type.
bool buildRegistration(TqvMainForm &mainForm, const DefaultDesigns::Form &form, QByteArray *design, QString *error)
{
    // Unlike data forms, the registration window stays hidden and is not added to the main form as
    // a child.
    QPointer<TqvRegFormDes> window = new TqvRegFormDes;
    window->setLoaderFormName(mainForm.objectName());
    window->hide();
    window->setObjectName(form.name);
    // The control gets the main window's shared connection and the form's registration type before
    // Connected is set, so it connects with both already in place.
    window->RegTree()->setProperty("ConnectionString", mainForm.sharedConnection()->connectionString());
    window->RegTree()->setProperty("RegistrationType", form.regType);
    window->RegTree()->setProperty("Connected", true);
    settle();
    // As in build, the caption is set only after the pending events have run.
    window->setWindowTitle(form.caption);
    return designAndStore(window, form.name, design, error);
}
} // namespace

bool DefaultDesigns::build(TqvMainForm &mainForm, const Form &form, QByteArray *design, QString *error)
{
    Registry &registry = Registry::instance();
    // Removing any earlier value means storedDesign can only find what this call's designer
    // stores, never a leftover.
    registry.deleteValue(Hive::CurrentUser, FormDesigner::baseKey(), form.name);

    if (form.kind == RegistrationForm)
        return buildRegistration(mainForm, form, design, error);

    // Data and plain forms share the ADO designer window; a plain form releases its data parts
    // before it is shown.
    QPointer<TqvADOFormDes> window = new TqvADOFormDes;
    window->setObjectName(form.name);
    window->setLoaderFormName(mainForm.objectName());
    if (form.kind == PlainForm)
        window->releaseDataParts();
    mainForm.addChild(window)->show();
    settle();
    window->setWindowTitle(form.caption);
    if (!form.sql.isEmpty()) {
        window->FQuery()->setSql({form.sql});
        // A query that fails to open aborts this form with the query's error text and deletes the
        // window without storing a design.
        if (!window->FQuery()->open()) {
            *error = QStringLiteral("%1: the query does not open: %2").arg(form.name, window->FQuery()->errorText());
            delete window;
            return false;
        }
    }
    // the design holds the query's SQL and its open state
    return designAndStore(window, form.name, design, error);
}

bool DefaultDesigns::writeAll(const QString &folder, const QString &controlLibrary, QString *error)
{
    // The scratch directory, with the config, designs and sample database under it, is removed
    // when writeAll returns.
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        *error = QStringLiteral("no scratch folder: %1").arg(scratch.errorString());
        return false;
    }
    // A store and a designs folder of their own: nothing of the user's applies.
    qputenv("QUORVIA_CONFIG_DIR", scratch.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("QUORVIA_DESIGNS_DIR", scratch.filePath(QStringLiteral("designs")).toLocal8Bit());
    Registry::instance().reload();
    ComError comError;
    // Fails early, since the registration windows host this control.
    if (!ObjectBroker::registerServer(controlLibrary, &comError)) {
        *error = QStringLiteral("the registration tree control cannot be registered: %1").arg(comError.description);
        return false;
    }

    SampleOptions options;
    // A small database: 200 participants, 40 events and 400 registrations, enough for the queries
    // to open over real rows.
    options.participants = 200;
    options.events = 40;
    options.registrations = 400;
    const QString database = scratch.filePath(QStringLiteral("designs.db"));
    if (!TrainingDatabase::createSample(database, options, error))
        return false;

    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("cannot make %1").arg(folder);
        return false;
    }
    QuorviaReg::Register();
    TqvMainForm mainForm;
    mainForm.resize(1024, 768);
    mainForm.show();
    // Opens the sample file as the main form's database; build's queries and the registration
    // control's connection string come from it.
    if (!mainForm.UseEmbeddedDatabase(database)) {
        *error = QStringLiteral("the sample database does not open");
        return false;
    }
    Registry &registry = Registry::instance();
    for (const Form &form : forms()) {
        QByteArray design;
        if (!build(mainForm, form, &design, error))
            return false;
        // Clearing the scratch key before each copy leaves it holding only the current form's
        // value, so each .qvd file contains one design.
        registry.deleteKey(Hive::CurrentUser, QString::fromLatin1(ScratchKey));
        if (!registry.setBinary(Hive::CurrentUser, QString::fromLatin1(ScratchKey), form.name, design)) {
            *error = registry.lastError();
            return false;
        }
        const QString file = QDir(folder).filePath(form.name + QStringLiteral(".qvd"));
        // Any result other than Written stops the loop; files already written for earlier forms
        // stay in the folder.
        if (DesignFile::write(Hive::CurrentUser, QString::fromLatin1(ScratchKey), file, error) != DesignFile::Written)
            return false;
    }
    return true;
}
