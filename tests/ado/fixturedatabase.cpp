/*
 * Builds the shared test fixture. create() runs twenty schema and data statements through a
 * TestDatabase and, on success, records that database in a process-wide table keyed by the file
 * name the test chose. connectionString() then looks that name up. It gives the database's own
 * text only when the name was recorded and the server engine is selected, and a plain SQLite text
 * for the file otherwise. For the server case a test must call create() before asking for the
 * text.
 */
#include "fixturedatabase.h"

#include "testengine.h"

#include <QHash>
#include <QStringList>

#include <memory>

namespace {

// The databases made so far, by the name the test gave them; they live as
// long as the test program (on the server they go with the server).
QHash<QString, std::shared_ptr<TestDatabase>> &databases()
{
    // A function-local static is built on the first call, so every fixture made during the run
    // shares one table. A second create() under the same name replaces the entry, dropping the
    // table's hold on the earlier database.
    static QHash<QString, std::shared_ptr<TestDatabase>> all;
    return all;
}

} // namespace

bool FixtureDatabase::create(const QString &file, QString *error)
{
    // Order matters here. The six tables come first, and the Participant and Event rows come
    // before the Registration rows whose columns refer to them. The Registration,
    // EventRegistration and Evaluation inserts leave out their keys so the engine numbers them,
    // and O'Brien shows a quote doubled inside a literal.
    const QStringList statements = {
        QStringLiteral("CREATE TABLE Participant (ParticipantNumber INTEGER PRIMARY KEY, FamilyName TEXT, "
                       "GivenName TEXT, JobTitle TEXT, SuperParticipant BOOLEAN NOT NULL DEFAULT 0, "
                       "SuperParticipantName TEXT, SuperParticipantType TEXT, PostCode TEXT, DateLastUpdated DATETIME)"),
        QStringLiteral("CREATE TABLE Event (EventID INTEGER PRIMARY KEY, Title TEXT, Event_Number TEXT, "
                       "MainPresenter TEXT, MainVenue TEXT, VenueContactName TEXT, StartDate DATE, Status TEXT, "
                       "SubEventYN BOOLEAN NOT NULL DEFAULT 1, NumberOfHours REAL, Area TEXT, Budget REAL, "
                       "Topic TEXT, DateLastUpdated DATETIME)"),
        QStringLiteral("CREATE TABLE Registration (RegistrationID INTEGER PRIMARY KEY AUTOINCREMENT, "
                       "ParticipantNumber INTEGER NOT NULL REFERENCES Participant (ParticipantNumber), "
                       "EventID INTEGER NOT NULL REFERENCES Event (EventID), RegistrationStatus TEXT, "
                       "SubParticipants INTEGER, PaymentAmount REAL, PaymentDate DATE, Result TEXT, "
                       "DateLastUpdated DATETIME)"),
        QStringLiteral("CREATE TABLE EventRegistration (EventRegID INTEGER PRIMARY KEY AUTOINCREMENT, "
                       "SubEventID INTEGER NOT NULL, SuperEventID INTEGER NOT NULL)"),
        QStringLiteral("CREATE TABLE Evaluation (EvaluationID INTEGER PRIMARY KEY AUTOINCREMENT, EventID INTEGER, "
                       "EvalOption1 INTEGER, EvalOption2 INTEGER, EvalOption3 INTEGER, EvalOption4 INTEGER, EvalNotes TEXT)"),
        QStringLiteral("CREATE TABLE \"Event Notes\" (NoteID INTEGER PRIMARY KEY, EventID INTEGER, Note TEXT)"),
        QStringLiteral("INSERT INTO Participant VALUES (1, 'Smith', 'Anna', 'Nurse', FALSE, NULL, NULL, '3000', '2025-03-01 09:30:00')"),
        QStringLiteral("INSERT INTO Participant VALUES (2, 'Smythe', 'Ben', 'Cook', FALSE, NULL, NULL, '3001', '2021-05-01 10:00:00')"),
        QStringLiteral("INSERT INTO Participant VALUES (12, 'Jones', 'Cleo', 'Clerk', FALSE, NULL, NULL, '3002', '2025-01-10 08:00:00')"),
        QStringLiteral("INSERT INTO Participant VALUES (40, 'O''Brien', NULL, NULL, TRUE, 'Harbour Health', 'Health', '3003', NULL)"),
        QStringLiteral("INSERT INTO Event VALUES (10, 'First Aid', 'E-10', 'Dr Lee', 'Hall', 'Kim', '2025-02-14', '', TRUE, 6, 'CENTRE', 500.5, 'Safety', '2025-01-01 00:00:00')"),
        QStringLiteral("INSERT INTO Event VALUES (11, 'Food Hygiene', 'E-11', 'Ms Ray', 'Kitchen', 'Kim', '2025-08-03', 'F', TRUE, 3, 'REGION', 120, 'Food', '2025-01-01 00:00:00')"),
        QStringLiteral("INSERT INTO Event VALUES (20, 'Care Course', 'C-20', 'Dr Lee', 'Hall', 'Kim', '2025-07-01', 'C', FALSE, 20, 'CENTRE', 2000, 'Care', '2020-06-30 12:00:00')"),
        QStringLiteral("INSERT INTO Registration (ParticipantNumber, EventID, RegistrationStatus, SubParticipants, PaymentAmount, PaymentDate) VALUES (1, 10, 'E', 0, 50, '2025-02-01')"),
        QStringLiteral("INSERT INTO Registration (ParticipantNumber, EventID, RegistrationStatus, SubParticipants, PaymentAmount, PaymentDate) VALUES (2, 10, 'F', 0, 50, '2025-02-02')"),
        QStringLiteral("INSERT INTO Registration (ParticipantNumber, EventID, RegistrationStatus, SubParticipants, PaymentAmount, PaymentDate) VALUES (12, 11, 'W', 0, NULL, NULL)"),
        QStringLiteral("INSERT INTO Registration (ParticipantNumber, EventID, RegistrationStatus, SubParticipants, PaymentAmount, PaymentDate) VALUES (40, 20, 'E', 8, 400, '2025-06-20')"),
        QStringLiteral("INSERT INTO EventRegistration (SubEventID, SuperEventID) VALUES (10, 20)"),
        QStringLiteral("INSERT INTO Evaluation (EventID, EvalOption1, EvalOption2, EvalOption3, EvalOption4, EvalNotes) VALUES (10, 4, 5, 3, 4, 'Good')"),
        QStringLiteral("INSERT INTO \"Event Notes\" VALUES (1, 10, 'Bring gloves')"),
    };
    // The database is made before it is recorded, so a failed createWith leaves nothing in the
    // table. connectionString for that name then falls back to the SQLite text.
    auto database = std::make_shared<TestDatabase>(file);
    if (!database->createWith(statements, error))
        return false;
    databases().insert(file, database);
    return true;
}

QString FixtureDatabase::connectionString(const QString &file)
{
    // value() gives a null pointer for a name create() never recorded. For example,
    // connectionString("x.db") with no fixture of that name returns "Provider=SQLite;Data
    // Source=x.db" whichever engine is selected.
    const auto database = databases().value(file);
    if (!database || !TestEngine::postgres())
        return QStringLiteral("Provider=SQLite;Data Source=") + file;
    return database->connectionString();
}
