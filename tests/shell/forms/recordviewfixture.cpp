/*
 * Builds the small SQLite database that the record-view tests use, and the session objects they
 * share. create writes an empty file, then opens it through an AdoConnection with connectionString
 * and runs the table and row statements in order. RecordViewSession::start must come before
 * mainForm, messages or query. It makes the database in the session's temporary folder, then the
 * message recorder and the main window, and opens the main window's shared connection, which query
 * then gives to each new query. defineFields fills a settings' field definitions, and
 * InsertCountingScript counts a query's inserts through a loaded script.
 */
#include "recordviewfixture.h"

#include "adoconnection.h"
#include "logindialog.h"
#include "messageservice.h"
#include "tadoquery.h"
#include "tdatasource.h"
#include "tqvmainform.h"
#include "qvsettings.h"
#include "scriptengine.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

bool RecordViewFixture::create(const QString &file, QString *error)
{
    // QFile's WriteOnly mode creates or truncates the file; if that fails, the error text comes
    // from the file, not from the database.
    QFile empty(file);
    if (!empty.open(QIODevice::WriteOnly)) {
        *error = empty.errorString();
        return false;
    }
    empty.close();
    // Each table is created before its rows. Booking row 2 has Paid 0 and a NULL Note, so the data
    // holds both a false value and a null.
    const QStringList statements = {
        QStringLiteral("CREATE TABLE Booking (BookingID INTEGER PRIMARY KEY, Code TEXT, Seats INTEGER, Fee REAL, "
                       "Paid BOOLEAN, Starts DATETIME, Note TEXT)"),
        QStringLiteral("INSERT INTO Booking VALUES (1, 'AB', 12, 150.5, 1, '1899-12-30 09:30:00', 'Front row')"),
        QStringLiteral("INSERT INTO Booking VALUES (2, 'CD', 4, 80, 0, '1899-12-30 14:15:00', NULL)"),
        QStringLiteral("CREATE TABLE Participant (ParticipantNumber INTEGER PRIMARY KEY, FamilyName TEXT, GivenName TEXT)"),
        QStringLiteral("INSERT INTO Participant VALUES (1, 'Smith', 'Ann')"),
        QStringLiteral("INSERT INTO Participant VALUES (2, 'Jones', 'Bob')"),
        QStringLiteral("CREATE TABLE Event (EventID INTEGER PRIMARY KEY, Title TEXT, SubEventYN BOOLEAN)"),
        QStringLiteral("INSERT INTO Event VALUES (10, 'First aid', 1)"),
        QStringLiteral("INSERT INTO Event VALUES (11, 'Fire safety', 1)"),
        QStringLiteral("CREATE TABLE Registration (RegistrationID INTEGER PRIMARY KEY, ParticipantNumber INTEGER, "
                       "EventID INTEGER)"),
        QStringLiteral("INSERT INTO Registration VALUES (100, 1, 10)"),
        QStringLiteral("INSERT INTO Registration VALUES (101, 2, 11)"),
    };
    AdoConnection connection;
    // Opening through connectionString means create and the session's shared connection reach the
    // same file.
    if (!connection.open(connectionString(file))) {
        *error = connection.lastError().description;
        return false;
    }
    QSqlQuery query(connection.database());
    // Statements run in list order on one query; the first failure skips the rest and leaves the
    // tables already made in the file.
    for (const QString &s : statements) {
        if (!query.exec(s)) {
            *error = query.lastError().text();
            return false;
        }
    }
    // The connection is closed before returning; the session later opens its own shared connection
    // to the file.
    connection.close();
    return true;
}

QString RecordViewFixture::connectionString(const QString &file)
{
    // The path is appended unquoted, e.g. "/tmp/a/training.db" gives "Provider=SQLite;Data
    // Source=/tmp/a/training.db".
    return QStringLiteral("Provider=SQLite;Data Source=") + file;
}

RecordViewSession::RecordViewSession() = default;

RecordViewSession::~RecordViewSession()
{
    // Resetting empty pointers does nothing, so the destructor is harmless after an explicit stop
    // or a failed start.
    stop();
}

bool RecordViewSession::start(QString *error)
{
    QCoreApplication::setApplicationName(QStringLiteral("Quorvia"));
    LoginDialog::setHook([](LoginDialog &) { return true; });
    const QString file = m_dir.filePath(QStringLiteral("training.db"));
    // If the temporary folder is invalid, start fails before create runs and *error is left
    // unchanged.
    if (!m_dir.isValid() || !RecordViewFixture::create(file, error))
        return false;
    // If the open below fails, the recorder and main window stay alive until stop or the
    // destructor.
    m_messages = std::make_unique<MessageRecorder>();
    m_main = std::make_unique<TqvMainForm>();
    m_main->sharedConnection()->setConnectionString(RecordViewFixture::connectionString(file));
    if (!m_main->sharedConnection()->open()) {
        *error = m_main->sharedConnection()->errorText();
        return false;
    }
    return true;
}

void RecordViewSession::stop()
{
    // The main window goes before the recorder, the reverse of the order they were made.
    m_main.reset();
    m_messages.reset();
}

TADOQuery *RecordViewSession::query(QObject *owner, TDataSource *source, const QString &sql) const
{
    // The owner becomes the query's parent, so the query lives as long as the owner.
    auto *q = new TADOQuery(owner);
    q->setObjectName(QStringLiteral("FQuery"));
    q->setConnection(m_main->sharedConnection());
    q->setSqlText(sql);
    // The data source gets the query before the open, so it is attached even when opening fails
    // and only a warning is printed.
    source->setDataSet(q);
    if (!q->open())
        qWarning("%s", qPrintable(q->errorText()));
    return q;
}

RegTreeFixture::RegTreeFixture(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("RegTree"));
    // The column and table names match the Event and Participant tables that
    // RecordViewFixture::create makes.
    FindSubEventSQL = QStringLiteral("SELECT [EventID],[Title] FROM [Event] WHERE [SubEventYN] = True Order by [EventID]");
    FindParticipantSQL = QStringLiteral("SELECT [ParticipantNumber],[FamilyName],[GivenName] FROM [Participant] "
                                        "ORDER BY [ParticipantNumber]");
}

void defineFields(TqvDesignerSettings &settings, const DefSpecs &specs)
{
    // Clearing first makes this a replacement; an empty list leaves no definitions.
    settings.FieldDefinitions()->clear();
    for (const DefSpec &spec : specs) {
        // One definition is appended per spec, in list order; a spec's unset fields carry
        // DefSpec's defaults.
        TqvFieldControl *item = settings.FieldDefinitions()->add();
        item->setFieldName(spec.fieldName);
        item->setDisplayName(spec.displayName);
        item->setIsVisible(spec.isVisible);
        item->setIsLocked(spec.isLocked);
        item->setMinVal(spec.minVal);
        item->setMaxVal(spec.maxVal);
        item->setItems(spec.items);
        item->setEditMask(spec.editMask);
        item->setDefaultValue(spec.defaultValue);
        item->setIsTimeField(spec.isTimeField);
    }
}

InsertCountingScript::InsertCountingScript(TADOQuery *query)
    : m_engine(std::make_unique<ScriptEngine>())
{
    // The script sees the query as FQuery and this object as Counter; each after-insert raises
    // Count by one through its property.
    m_engine->addObject(QStringLiteral("FQuery"), query);
    m_engine->addObject(QStringLiteral("Counter"), this);
    m_engine->loadScript(QStringLiteral("Sub FQuery_AfterInsertEvent()\n"
                                        "    Counter.Count = Counter.Count + 1\n"
                                        "End Sub\n"));
}

InsertCountingScript::~InsertCountingScript() = default;

bool InsertCountingScript::loaded() const
{
    // The constructor does not check the load, so callers ask here.
    return m_engine->isLoaded();
}
