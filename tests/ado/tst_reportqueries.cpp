/*
 * Checks that Jet-dialect report and tree-control texts, run through AdoRecordset, return the rows
 * of hand-written native SQL over a generated sample database. initTestCase builds the sample with
 * today set to kToday and opens one AdoConnection that every later step shares. In reportQueries
 * and controlTexts, each row fixes JetSql's clock, reads the Jet text with recordsetRows and the
 * native text with referenceRows, and prints every value through normalised into '|'-joined row
 * strings. The two row lists are then compared after sorting, so row order never counts.
 * reportQueries covers each report's half-year and period forms, and controlTexts covers the tree
 * control's texts using keys looked up from the sample. bothFormsAgreeOverOneHalfYear instead
 * reads two Jet texts of the same report and compares them with each other.
 */
#include "adoconnection.h"
#include "adorecordset.h"
#include "jetsql.h"
#include "testengine.h"
#include "trainingdatabase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

// The report queries and the tree control's default texts, written in the Jet
// dialect, must return through the recordset the same rows as a hand-written
// query over the same sample data, on SQLite and on PostgreSQL.
namespace {

// Holds one report's Jet texts under its name: the half-year form, which finds its dates from
// Date(), and the period form, split around its two dates so any range can be put in.
struct ReportText
{
    // Key for referenceFor and part of each data-row label; it must match one of referenceFor's
    // branches exactly, or that function falls through to the trainee statistics shape.
    QString name;
    // Complete Jet text whose rows depend on the clock: with Month(Date()) above 6 it keeps
    // StartDate in January to June of the current year, otherwise in July to December of the year
    // before.
    QString halfYear;
    // Text up to and including the opening # of the first date; the caller appends the first date,
    // the literal '# And (Event.StartDate) <= #', the last date, then periodTail.
    QString periodHead;
    // Rest of the text after the last date, starting with its closing #; together with the head it
    // bounds StartDate between two dates, both included.
    QString periodTail;
};

// Sixteen reports; each yields six rows in reportQueries_data and one in
// bothFormsAgreeOverOneHalfYear_data, and each name needs a matching branch in referenceFor. The
// half-year texts hold no date literal and the period texts never call Date(), so only the
// half-year texts depend on JetSql's clock.
const ReportText kReports[] = {
    {QStringLiteral("Budget_Area_Report"),
     QStringLiteral("SELECT DISTINCTROW Event.EventID, Event.Title, Event.StartDate, Event.NumberOfHours, Event.Area, Event.Budget, Registration.PaymentAmount FROM Participant INNER JOIN (Event INNER JOIN Registration ON Event.EventID = Registration.EventID) ON Participant.ParticipantNumber = Registration.ParticipantNumber GROUP BY Event.EventID, Event.Title, Event.StartDate, Event.NumberOfHours, Event.Area, Event.Budget, Registration.PaymentAmount, Registration.RegistrationStatus, Participant.ParticipantNumber HAVING (((Registration.RegistrationStatus)='E' Or (Registration.RegistrationStatus)='F') AND ((Month(Date()))>6) AND ((Month([StartDate]))<=6) AND ((Year(Date()))=Year([StartDate]))) OR (((Registration.RegistrationStatus)='E' Or (Registration.RegistrationStatus)='F') AND ((Month(Date()))<=6) AND ((Month([StartDate]))>6) AND ((Year([StartDate]))=Year(Date())-1)) ORDER BY Event.Area, Event.EventID;"),
     QStringLiteral("SELECT DISTINCTROW Event.EventID, Event.Title, Event.StartDate, Event.NumberOfHours, Event.Area, Event.Budget, Registration.PaymentAmount FROM Participant INNER JOIN (Event INNER JOIN Registration ON Event.EventID = Registration.EventID) ON Participant.ParticipantNumber = Registration.ParticipantNumber GROUP BY Event.EventID, Event.Title, Event.StartDate, Event.NumberOfHours, Event.Area, Event.Budget, Registration.PaymentAmount, Registration.RegistrationStatus, Participant.ParticipantNumber HAVING (((Registration.RegistrationStatus)='E' Or (Registration.RegistrationStatus)='F') AND ((Event.StartDate) >= #"),
     QStringLiteral("#)) ORDER BY Event.Area, Event.EventID;")},
    {QStringLiteral("Centre_Stats_Report"),
     QStringLiteral("SELECT DISTINCTROW Event.EventID, Event.NumberOfHours, Event.Area, Participant.ParticipantNumber, Registration.SubParticipants, Event.Title, Participant.DateLastUpdated, Participant.FamilyName FROM Participant INNER JOIN (Event INNER JOIN Registration ON Event.EventID =Registration.EventID) ON Participant.ParticipantNumber = Registration.ParticipantNumber GROUP BY Event.EventID, Event.NumberOfHours, Event.Area, Participant.ParticipantNumber, Registration.SubParticipants, Event.Title, Participant.DateLastUpdated, Participant.FamilyName, Event.StartDate, Participant.SuperParticipant HAVING (((Event.Area)='CENTRE') AND ((Participant.SuperParticipant)=True) AND ((Month(Date()))>6) AND ((Month([StartDate]))<=6) AND ((Year(Date()))=Year([StartDate]))) OR (((Event.Area)='CENTRE') AND ((Participant.SuperParticipant)=True) AND ((Month(Date()))<=6) AND ((Month([StartDate]))>6) AND ((Year([StartDate]))=Year(Date())-1));"),
     QStringLiteral("SELECT DISTINCTROW Event.EventID, Event.NumberOfHours, Event.Area, Participant.ParticipantNumber, Registration.SubParticipants, Event.Title, Participant.DateLastUpdated, Participant.FamilyName FROM Participant INNER JOIN (Event INNER JOIN Registration ON Event.EventID = Registration.EventID) ON Participant.ParticipantNumber = Registration.ParticipantNumber GROUP BY Event.EventID, Event.NumberOfHours, Event.Area, Participant.ParticipantNumber, Registration.SubParticipants, Event.Title, Participant.DateLastUpdated, Participant.FamilyName, Event.StartDate, Participant.SuperParticipant HAVING (((Event.Area)='CENTRE') AND ((Participant.Superparticipant)=True) AND ((Event.StartDate) >= #"),
     QStringLiteral("#));")},
    {QStringLiteral("Class_Course_Topic_Hours_Report"),
     QStringLiteral("SELECT Event.Title, Event.Topic, Event.NumberOfHours FROM (Registration INNER JOIN Event ON Registration.EventID = Event.EventID) INNER JOIN Participant ON Registration.ParticipantNumber = Participant.ParticipantNumber WHERE (((Month(Date()))>6) AND ((Month([StartDate]))<=6) AND ((Year(Date()))=Year([StartDate]))) OR (((Month(Date()))<=6) AND ((Month([StartDate]))>6) AND ((Year([StartDate]))=Year(Date())-1)) ORDER BY Event.Topic, Event.Title;"),
     QStringLiteral("SELECT Event.Title, Event.Topic, Event.NumberOfHours FROM (Registration INNER JOIN Event ON Registration.EventID = Event.EventID) INNER JOIN Participant ON Registration.ParticipantNumber = Participant.ParticipantNumber WHERE ((Event.StartDate) >= #"),
     QStringLiteral("#) ORDER BY Event.Topic, Event.Title;")},
    {QStringLiteral("Class_Course_TopicArea_Hours_Report"),
     QStringLiteral("SELECT Event.Topic, Event.Title, Event.StartDate, Event.NumberOfHours, Event.Area, Registration.RegistrationStatus, Sum(Event.NumberOfHours) AS SumOfNumberOfHours, Count(Event.NumberOfHours) AS CountOfNumberOfHours FROM (Registration INNER JOIN Event ON Registration.EventID = Event.EventID) INNER JOIN Participant ON Registration.ParticipantNumber = Participant.ParticipantNumber GROUP BY Event.Topic, Event.Title, Event.StartDate, Event.NumberOfHours, Event.Area, Registration.RegistrationStatus HAVING (((Registration.RegistrationStatus)='E' Or (Registration.RegistrationStatus)='F') AND ((Month(Date()))>6) AND ((Month([StartDate]))<=6) AND ((Year(Date()))=Year([StartDate]))) OR (((Registration.RegistrationStatus)='E' Or (Registration.RegistrationStatus)='F') AND ((Month(Date()))<=6) AND ((Month([StartDate]))>6) AND ((Year([StartDate]))=Year(Date())-1)) ORDER BY Event.Topic, Event.Title;"),
     QStringLiteral("SELECT Event.Topic, Event.Title, Event.StartDate, Event.NumberOfHours, Event.Area, Registration.RegistrationStatus, Sum(Event.NumberOfHours) AS SumOfNumberOfHours, Count(Event.NumberOfHours) AS CountOfNumberOfHours FROM (Registration INNER JOIN Event ON Registration.EventID = Event.EventID) INNER JOIN Participant ON Registration.ParticipantNumber = Participant.ParticipantNumber GROUP BY Event.Topic, Event.Title, Event.StartDate, Event.NumberOfHours, Event.Area, Registration.RegistrationStatus HAVING (((Registration.RegistrationStatus)='E' Or (Registration.RegistrationStatus)='F') AND ((Event.StartDate) >= #"),
     QStringLiteral("#)) ORDER BY Event.Topic, Event.Title;")},
    {QStringLiteral("Class_Evaluation_Report"),
     QStringLiteral("SELECT DISTINCTROW Event.EventID, Event.Title, Event.Area, Evaluation.EvalOption1, Evaluation.EvalOption2, Evaluation.EvalOption3, Evaluation.EvalOption4, Event.StartDate, Evaluation.EvaluationID FROM Event INNER JOIN Evaluation ON Event.EventID = Evaluation.EventID GROUP BY Event.EventID, Event.Title, Event.Area, Evaluation.EvalOption1, Evaluation.EvalOption2, Evaluation.EvalOption3, Evaluation.EvalOption4, Event.StartDate, Event.SubEventYN, Evaluation.EvaluationID HAVING (((Event.SubEventYN) = True) And ((Month(Date())) > 6) And ((Month([Event].[StartDate])) <= 6) And ((Year(Date())) = Year([Event].[StartDate]))) OR (((Event.SubEventYN) = True) And ((Month(Date())) <= 6) And ((Month([Event].[StartDate])) > 6) And ((Year([Event].[StartDate])) = Year(Date()) - 1)) ORDER BY Event.Area, Event.EventID;"),
     QStringLiteral("SELECT DISTINCTROW Event.EventID, Event.Title, Event.Area, Evaluation.EvalOption1, Evaluation.EvalOption2, Evaluation.EvalOption3, Evaluation.EvalOption4, Event.StartDate, Evaluation.EvaluationID FROM Event INNER JOIN Evaluation ON Event.EventID = Evaluation.EventID GROUP BY Event.EventID, Event.Title, Event.Area, Evaluation.EvalOption1, Evaluation.EvalOption2, Evaluation.EvalOption3, Evaluation.EvalOption4, Event.StartDate, Event.SubEventYN, Evaluation.EvaluationID Having (((Event.SubEventYN) = True) And ((Event.StartDate) >= #"),
     QStringLiteral("#)) ORDER BY Event.Area, Event.EventID;")},
    {QStringLiteral("Course_Evaluation_Report"),
     QStringLiteral("SELECT DISTINCTROW Event.EventID, Event.Title, Event.Area, Evaluation.EvalOption1, Evaluation.EvalOption2, Evaluation.EvalOption3, Evaluation.EvalOption4, Event.StartDate, Evaluation.EvaluationID FROM Event INNER JOIN Evaluation ON Event.EventID = Evaluation.EventID GROUP BY Event.EventID, Event.Title, Event.Area, Evaluation.EvalOption1, Evaluation.EvalOption2, Evaluation.EvalOption3, Evaluation.EvalOption4, Event.StartDate, Event.SubEventYN, Evaluation.EvaluationID HAVING (((Event.SubEventYN) = False) And ((Month(Date())) > 6) And ((Month([Event].[StartDate])) <= 6) And ((Year(Date())) = Year([Event].[StartDate]))) OR (((Event.SubEventYN) = False) And ((Month(Date())) <= 6) And ((Month([Event].[StartDate])) > 6) And ((Year([Event].[StartDate])) = Year(Date()) - 1)) ORDER BY Event.Area, Event.EventID ;"),
     QStringLiteral("SELECT DISTINCTROW Event.EventID, Event.Title, Event.Area, Evaluation.EvalOption1, Evaluation.EvalOption2, Evaluation.EvalOption3, Evaluation.EvalOption4, Event.StartDate, Evaluation.EvaluationID FROM Event INNER JOIN Evaluation ON Event.EventID = Evaluation.EventID GROUP BY Event.EventID, Event.Title, Event.Area, Evaluation.EvalOption1, Evaluation.EvalOption2, Evaluation.EvalOption3, Evaluation.EvalOption4, Event.StartDate, Event.SubEventYN, Evaluation.EvaluationID Having (((Event.SubEventYN) = False) And ((Event.StartDate) >= #"),
     QStringLiteral("#)) ORDER BY Event.Area, Event.EventID ;")},
    {QStringLiteral("Finished_TraineesOrgs_Report"),
     QStringLiteral("SELECT Participant.ParticipantNumber, Participant.FamilyName, Event.EventID, Registration.Result, Registration.DateLastUpdated, Evaluation.EvalNotes, Event.StartDate, Registration.RegistrationStatus, Event.Title, Participant.GivenName FROM Evaluation RIGHT JOIN ((Event INNER JOIN Registration ON Event.EventID =Registration.EventID) INNER JOIN Participant ON Registration.ParticipantNumber = Participant.ParticipantNumber) ON Evaluation.EventID = Event.EventID WHERE (((Registration.RegistrationStatus)='F') AND ((Month(Date()))>6) AND ((Month([StartDate]))<=6) AND ((Year(Date()))=Year([StartDate]))) OR (((Registration.RegistrationStatus)='F') AND ((Month(Date()))<=6) AND ((Month([StartDate]))>6) AND ((Year([StartDate]))=Year(Date())-1))ORDER BY [Participant].[FamilyName], [Event].[Title];"),
     QStringLiteral("SELECT Participant.ParticipantNumber, Participant.FamilyName, Event.EventID, Registration.Result, Registration.DateLastUpdated, Evaluation.EvalNotes, Event.StartDate, Registration.RegistrationStatus, Event.Title, Participant.GivenName FROM Evaluation RIGHT JOIN ((Event INNER JOIN Registration ON Event.EventID = Registration.EventID) INNER JOIN Participant ON Registration.ParticipantNumber = Participant.ParticipantNumber) ON Evaluation.EventID = Event.EventID WHERE (((Registration.RegistrationStatus)='F') AND ((Event.StartDate) >= #"),
     QStringLiteral("#)) ORDER BY [Participant].[FamilyName], [Event].[Title];")},
    {QStringLiteral("Registration_Payments_Report"),
     QStringLiteral("SELECT Event.Area, Event.Topic, Event.Title, Registration.PaymentAmount, Registration.PaymentDate, Event.StartDate FROM (Registration INNER JOIN Event ON Registration.EventID = Event.EventID) INNER JOIN Participant ON Registration.ParticipantNumber = Participant.ParticipantNumber WHERE (((Month(Date()))>6) AND ((Month([StartDate]))<=6) AND ((Year(Date()))=Year([StartDate]))) OR (((Month(Date()))<=6) AND ((Month([StartDate]))>6) AND ((Year([StartDate]))=Year(Date())-1)) ORDER BY Event.Area, Event.Topic, Event.Title;"),
     QStringLiteral("SELECT Event.Area, Event.Topic, Event.Title, Registration.PaymentAmount, Registration.PaymentDate, Event.StartDate FROM (Registration INNER JOIN Event ON Registration.EventID = Event.EventID) INNER JOIN Participant ON Registration.ParticipantNumber = Participant.ParticipantNumber WHERE ((Event.StartDate) >= #"),
     QStringLiteral("#) ORDER BY Event.Area, Event.Topic, Event.Title;")},
    {QStringLiteral("Registration_Status_Report"),
     QStringLiteral("SELECT Event.EventID, Event.Title, Event.Event_Number, Event.Status, Event.StartDate,Registration.EventID, Registration.RegistrationStatus FROM Event INNER JOIN Registration ON Event.EventID =Registration.EventID WHERE (((Registration.RegistrationStatus)='E' Or (Registration.RegistrationStatus)='F' Or (Registration.RegistrationStatus)='W') AND ((Month(Date()))>6) AND ((Month([StartDate]))<=6) AND ((Year(Date()))=Year([StartDate]))) OR (((Registration.RegistrationStatus)='E' Or (Registration.RegistrationStatus)='F' Or (Registration.RegistrationStatus)='W') AND ((Month(Date()))<=6) AND ((Month([StartDate]))>6) AND ((Year([StartDate]))=Year(Date())-1)) ORDER BY [Event].[Title], [Registration].[RegistrationStatus];"),
     QStringLiteral("SELECT Event.EventID, Event.Title, Event.Event_Number, Event.Status, Event.StartDate, Registration.EventID, Registration.RegistrationStatus FROM Event INNER JOIN Registration ON Event.EventID = Registration.EventID WHERE (((Registration.RegistrationStatus)='E' Or (Registration.RegistrationStatus)='F' Or (Registration.RegistrationStatus)='W') AND ((Event.StartDate) >= #"),
     QStringLiteral("#)) ORDER BY [Event].[Title], [Registration].[RegistrationStatus];")},
    {QStringLiteral("Trainee_Hours_Area_Report"),
     QStringLiteral("SELECT DISTINCTROW Event.EventID, Event.Title, Event.StartDate, Event.NumberOfHours, Event.Area, Registration.SubParticipants, Participant.ParticipantNumber FROM Participant INNER JOIN (Event INNER JOIN Registration ON Event.EventID =Registration.EventID) ON Participant.ParticipantNumber = Registration.ParticipantNumber GROUP BY Event.Area, Event.EventID, Event.Title, Event.StartDate, Event.NumberOfHours,  Registration.SubParticipants, Participant.ParticipantNumber, Registration.RegistrationStatus HAVING (((Registration.RegistrationStatus) = 'E' Or (Registration.RegistrationStatus) = 'F') AND ((Month(Date())) > 6) And ((Month([StartDate])) <= 6) And ((Year(Date())) = Year([StartDate]))) OR (((Registration.RegistrationStatus) = 'E' Or (Registration.RegistrationStatus) = 'F') AND ((Month(Date())) <= 6) And ((Month([StartDate])) > 6) And ((Year([StartDate])) = Year(Date()) - 1)) ORDER BY Event.Area, Event.EventID;"),
     QStringLiteral("SELECT DISTINCTROW Event.EventID, Event.Title, Event.StartDate, Event.NumberOfHours, Event.Area, Registration.SubParticipants, Participant.ParticipantNumber FROM Participant INNER JOIN (Event INNER JOIN Registration ON Event.EventID = Registration.EventID) ON Participant.ParticipantNumber = Registration.ParticipantNumber GROUP BY Event.Area, Event.EventID, Event.Title, Event.StartDate, Event.NumberOfHours,  Registration.SubParticipants, Participant.ParticipantNumber, Registration.RegistrationStatus Having (((Registration.RegistrationStatus) = 'E' Or (Registration.RegistrationStatus) = 'F') And ((Event.StartDate) >= #"),
     QStringLiteral("#)) ORDER BY Event.Area, Event.EventID;")},
    {QStringLiteral("Trainee_Hours_By_PostCode_Report"),
     QStringLiteral("SELECT Participant.PostCode, Participant.SuperParticipantName, Event.NumberOfHours FROM (Registration INNER JOIN Event ON Registration.EventID = Event.EventID) INNER JOIN Participant ON Registration.ParticipantNumber = Participant.ParticipantNumber WHERE (((Month(Date()))>6) AND ((Month([StartDate]))<=6) AND ((Year(Date()))=Year([StartDate]))) OR (((Month(Date()))<=6) AND ((Month([StartDate]))>6) AND ((Year([StartDate]))=Year(Date())-1)) ORDER BY Participant.PostCode, Participant.SuperParticipantName;"),
     QStringLiteral("SELECT Participant.PostCode, Participant.SuperParticipantName, Event.NumberOfHours FROM (Registration INNER JOIN Event ON Registration.EventID = Event.EventID) INNER JOIN Participant ON Registration.ParticipantNumber = Participant.ParticipantNumber WHERE ((Event.StartDate) >= #"),
     QStringLiteral("#) ORDER BY Participant.PostCode, Participant.SuperParticipantName;")},
    {QStringLiteral("Trainee_Hours_Service_Class_Report"),
     QStringLiteral("SELECT DISTINCTROW Event.EventID, Event.Title, Event.StartDate, Event.NumberOfHours, Event.Area, Registration.SubParticipants, Participant.FamilyName, Participant.ParticipantNumber FROM Participant INNER JOIN (Event INNER JOIN Registration ON Event.EventID =Registration.EventID) ON Participant.ParticipantNumber = Registration.ParticipantNumber GROUP BY Event.EventID, Event.Title, Event.StartDate, Event.NumberOfHours, Event.Area, Registration.SubParticipants, Participant.FamilyName, Participant.ParticipantNumber, Registration.RegistrationStatus, Event.SubEventYN HAVING (((Registration.RegistrationStatus)='E' Or (Registration.RegistrationStatus)='F') AND ((Event.SubEventYN)=True) AND ((Month(Date()))>6) AND ((Month([StartDate]))<=6) AND ((Year(Date()))=Year([StartDate]))) OR (((Registration.RegistrationStatus)='E' Or (Registration.RegistrationStatus)='F') AND ((Event.SubEventYN)=True) AND ((Month(Date()))<=6) AND ((Month([StartDate]))>6) AND ((Year([StartDate]))=Year(Date())-1));"),
     QStringLiteral("SELECT DISTINCTROW Event.EventID, Event.Title, Event.StartDate, Event.NumberOfHours, Event.Area, Registration.SubParticipants, Participant.FamilyName, Participant.ParticipantNumber FROM Participant INNER JOIN (Event INNER JOIN Registration ON Event.EventID = Registration.EventID) ON Participant.ParticipantNumber = Registration.ParticipantNumber GROUP BY Event.EventID, Event.Title, Event.StartDate, Event.NumberOfHours, Event.Area, Registration.SubParticipants, Participant.FamilyName, Participant.ParticipantNumber, Registration.RegistrationStatus, Event.SubEventYN HAVING ((((Registration.RegistrationStatus)='E' Or (Registration.RegistrationStatus)='F') AND (Event.SubEventYN)=True) AND ((Event.StartDate) >= #"),
     QStringLiteral("#)) ORDER By Event.EventID ;")},
    {QStringLiteral("Trainee_Hours_Service_Course_Report"),
     QStringLiteral("SELECT DISTINCTROW Event.EventID, Event.Title, Event.StartDate, Event.NumberOfHours, Event.Area, Registration.SubParticipants, Participant.FamilyName, Participant.ParticipantNumber FROM Participant INNER JOIN (Event INNER JOIN Registration ON Event.EventID =Registration.EventID) ON Participant.ParticipantNumber = Registration.ParticipantNumber GROUP BY Event.EventID, Event.Title, Event.StartDate, Event.NumberOfHours, Event.Area, Registration.SubParticipants, Participant.FamilyName, Participant.ParticipantNumber, Registration.RegistrationStatus, Event.SubEventYN HAVING (((Registration.RegistrationStatus)='E' Or (Registration.RegistrationStatus)='F') AND ((Event.SubEventYN)=False) AND ((Month(Date()))>6) AND ((Month([StartDate]))<=6) AND ((Year(Date()))=Year([StartDate]))) OR (((Registration.RegistrationStatus)='E' Or (Registration.RegistrationStatus)='F') AND ((Event.SubEventYN)=False) AND ((Month(Date()))<=6) AND ((Month([StartDate]))>6) AND ((Year([StartDate]))=Year(Date())-1));"),
     QStringLiteral("SELECT DISTINCTROW Event.EventID, Event.Title, Event.StartDate, Event.NumberOfHours, Event.Area, Registration.SubParticipants, Participant.FamilyName, Participant.ParticipantNumber FROM Participant INNER JOIN (Event INNER JOIN Registration ON Event.EventID = Registration.EventID) ON Participant.ParticipantNumber = Registration.ParticipantNumber GROUP BY Event.EventID, Event.Title, Event.StartDate, Event.NumberOfHours, Event.Area, Registration.SubParticipants, Participant.FamilyName, Participant.ParticipantNumber, Registration.RegistrationStatus, Event.SubEventYN HAVING ((((Registration.RegistrationStatus)='E' Or (Registration.RegistrationStatus)='F') AND (Event.SubEventYN)=False) AND ((Event.StartDate) >= #"),
     QStringLiteral("#)) ORDER By Event.EventID;")},
    {QStringLiteral("Trainee_ServiceType_Report"),
     QStringLiteral("SELECT DISTINCTROW Participant.SuperParticipantType, Event.StartDate, Event.Area, Participant.FamilyName, Participant.GivenName, Participant.SuperParticipantName, Event.Title, Registration.SubParticipants, Participant.SuperParticipantName, Participant.ParticipantNumber FROM Participant INNER JOIN (Event INNER JOIN Registration ON Event.EventID =Registration.EventID) ON Participant.ParticipantNumber = Registration.ParticipantNumber GROUP BY Participant.SuperParticipantType, Event.StartDate, Event.Area, Participant.FamilyName, Participant.GivenName, Participant.SuperParticipantName, Event.Title, Registration.SubParticipants, Participant.SuperParticipantName, Participant.ParticipantNumber, Registration.RegistrationStatus HAVING (((Registration.RegistrationStatus)='E' Or (Registration.RegistrationStatus)='F') AND ((Month(Date()))>6) AND ((Month([StartDate]))<=6) AND ((Year(Date()))=Year([StartDate]))) OR (((Registration.RegistrationStatus)='E' Or (Registration.RegistrationStatus)='F') AND ((Month(Date()))<=6) AND ((Month([StartDate]))>6) AND ((Year([StartDate]))=Year(Date())-1)) ORDER BY Participant.SuperParticipantType , Participant.SuperParticipantName, Participant.FamilyName ;"),
     QStringLiteral("SELECT DISTINCTROW Participant.SuperParticipantType, Event.StartDate, Event.Area, Participant.FamilyName, Participant.GivenName, Participant.SuperParticipantName, Event.Title, Registration.SubParticipants, Participant.SuperParticipantName, Participant.ParticipantNumber FROM Participant INNER JOIN (Event INNER JOIN Registration ON Event.EventID = Registration.EventID) ON Participant.ParticipantNumber = Registration.ParticipantNumber GROUP BY Participant.SuperParticipantType, Event.StartDate, Event.Area, Participant.FamilyName, Participant.GivenName, Participant.SuperParticipantName, Event.Title, Registration.SubParticipants, Participant.SuperParticipantName, Participant.ParticipantNumber, Registration.RegistrationStatus HAVING (((Registration.RegistrationStatus)='E' Or (Registration.RegistrationStatus)='F') AND ((Event.StartDate) >= #"),
     QStringLiteral("#)) ORDER BY Participant.SuperParticipantType , Participant.SuperParticipantName, Participant.FamilyName ;")},
    {QStringLiteral("Trainee_Stats_Area_Report"),
     QStringLiteral("SELECT DISTINCTROW Participant.SuperParticipantType, Event.StartDate, Event.Area, Participant.FamilyName, Participant.GivenName, Participant.SuperParticipantName, Event.Title, Registration.SubParticipants, Participant.SuperParticipantName, Participant.ParticipantNumber FROM Participant INNER JOIN (Event INNER JOIN Registration ON Event.EventID =Registration.EventID) ON Participant.ParticipantNumber = Registration.ParticipantNumber GROUP BY Participant.SuperParticipantType, Event.StartDate, Event.Area, Participant.FamilyName, Participant.GivenName, Participant.SuperParticipantName, Event.Title, Registration.SubParticipants, Participant.SuperParticipantName, Participant.ParticipantNumber, Registration.RegistrationStatus HAVING (((Registration.RegistrationStatus)='E' Or (Registration.RegistrationStatus)='F') AND ((Month(Date()))>6) AND ((Month([StartDate]))<=6) AND ((Year(Date()))=Year([StartDate]))) OR (((Registration.RegistrationStatus)='E' Or (Registration.RegistrationStatus)='F') AND ((Month(Date()))<=6) AND ((Month([StartDate]))>6) AND ((Year([StartDate]))=Year(Date())-1)) ORDER BY Area, SuperParticipantType, Title ;"),
     QStringLiteral("SELECT DISTINCTROW Participant.SuperParticipantType, Event.StartDate, Event.Area, Participant.FamilyName, Participant.GivenName, Participant.SuperParticipantName, Event.Title, Registration.SubParticipants, Participant.SuperParticipantName, Participant.ParticipantNumber FROM Participant INNER JOIN (Event INNER JOIN Registration ON Event.EventID = Registration.EventID) ON Participant.ParticipantNumber = Registration.ParticipantNumber GROUP BY Participant.SuperParticipantType, Event.StartDate, Event.Area, Participant.FamilyName, Participant.GivenName, Participant.SuperParticipantName, Event.Title, Registration.SubParticipants, Participant.SuperParticipantName, Participant.ParticipantNumber, Registration.RegistrationStatus HAVING (((Registration.RegistrationStatus)='E' Or (Registration.RegistrationStatus)='F') AND ((Event.StartDate) >= #"),
     QStringLiteral("#)) ORDER BY Area, SuperParticipantType, Title ;")},
    {QStringLiteral("Trainee_Stats_Service_Report"),
     QStringLiteral("SELECT DISTINCTROW Participant.SuperParticipantType, Event.StartDate, Event.Area, Participant.FamilyName, Participant.GivenName, Participant.SuperParticipantName, Event.Title, Registration.SubParticipants, Participant.SuperParticipantName, Participant.ParticipantNumber FROM Participant INNER JOIN (Event INNER JOIN Registration ON Event.EventID =Registration.EventID) ON Participant.ParticipantNumber = Registration.ParticipantNumber GROUP BY Participant.SuperParticipantType, Event.StartDate, Event.Area, Participant.FamilyName, Participant.GivenName, Participant.SuperParticipantName, Event.Title, Registration.SubParticipants, Participant.SuperParticipantName, Participant.ParticipantNumber, Registration.RegistrationStatus HAVING (((Registration.RegistrationStatus)='E' Or (Registration.RegistrationStatus)='F') AND ((Month(Date()))>6) AND ((Month([StartDate]))<=6) AND ((Year(Date()))=Year([StartDate]))) OR (((Registration.RegistrationStatus)='E' Or (Registration.RegistrationStatus)='F') AND ((Month(Date()))<=6) AND ((Month([StartDate]))>6) AND ((Year([StartDate]))=Year(Date())-1)) ORDER BY SuperParticipantType, Title ;"),
     QStringLiteral("SELECT DISTINCTROW Participant.SuperParticipantType, Event.StartDate, Event.Area, Participant.FamilyName, Participant.GivenName, Participant.SuperParticipantName, Event.Title, Registration.SubParticipants, Participant.SuperParticipantName, Participant.ParticipantNumber FROM Participant INNER JOIN (Event INNER JOIN Registration ON Event.EventID = Registration.EventID) ON Participant.ParticipantNumber = Registration.ParticipantNumber GROUP BY Participant.SuperParticipantType, Event.StartDate, Event.Area, Participant.FamilyName, Participant.GivenName, Participant.SuperParticipantName, Event.Title, Registration.SubParticipants, Participant.SuperParticipantName, Participant.ParticipantNumber, Registration.RegistrationStatus HAVING (((Registration.RegistrationStatus)='E' Or (Registration.RegistrationStatus)='F') AND ((Event.StartDate) >= #"),
     QStringLiteral("#)) ORDER BY SuperParticipantType, Title ;")}
};

// Hand-written SQLite forms; %1 is the condition on Event.StartDate.
QString referenceFor(const QString &report)
{
    // Shared join of Registration to Event and Participant, with flat INNER JOINs in place of
    // Jet's nested parentheses. It starts and ends with a space so it can sit between a column
    // list and WHERE or a further JOIN.
    const QString joinPER = QStringLiteral(
        " FROM Registration INNER JOIN Event ON Event.EventID = Registration.EventID"
        " INNER JOIN Participant ON Participant.ParticipantNumber = Registration.ParticipantNumber ");
    // Stands for the Jet texts' pair of RegistrationStatus='E' Or RegistrationStatus='F' tests.
    const QString ef = QStringLiteral("Registration.RegistrationStatus IN ('E', 'F')");
    // Column list of the shapes that reach the last return; it names SuperParticipantName twice as
    // the Jet texts do, so the column counts compared in reportQueries stay equal.
    const QString traineeCols = QStringLiteral(
        "Participant.SuperParticipantType, Event.StartDate, Event.Area, Participant.FamilyName, Participant.GivenName, "
        "Participant.SuperParticipantName, Event.Title, Registration.SubParticipants, Participant.SuperParticipantName, "
        "Participant.ParticipantNumber");
    // Every branch returns a template with exactly one %1 left for the StartDate condition. ORDER
    // BY is left out because rows are sorted before comparing. Jet HAVING filters become WHERE
    // filters, and each branch keeps the Jet GROUP BY columns.
    if (report == QLatin1String("Budget_Area_Report")) {
        const QString cols = QStringLiteral("Event.EventID, Event.Title, Event.StartDate, Event.NumberOfHours, Event.Area, "
                                            "Event.Budget, Registration.PaymentAmount");
        // The three-argument arg replaces %1, %2 and %3 in one pass, so the '%1' it puts in is not
        // replaced again and stays for the caller. 'WHERE %1 AND %2 GROUP BY %3' becomes 'WHERE
        // Registration.RegistrationStatus IN ('E', 'F') AND %1 GROUP BY Event.EventID, ...'.
        return QStringLiteral("SELECT ") + cols + joinPER
               + QStringLiteral("WHERE %1 AND %2 GROUP BY %3, Registration.RegistrationStatus, Participant.ParticipantNumber")
                     .arg(ef, QStringLiteral("%1"), cols);
    }
    if (report == QLatin1String("Centre_Stats_Report")) {
        const QString cols = QStringLiteral("Event.EventID, Event.NumberOfHours, Event.Area, Participant.ParticipantNumber, "
                                            "Registration.SubParticipants, Event.Title, Participant.DateLastUpdated, "
                                            "Participant.FamilyName");
        // TRUE stands for the Jet '=True'. Event.StartDate and Participant.SuperParticipant join
        // the grouping as in the Jet GROUP BY, even though neither is selected.
        return QStringLiteral("SELECT ") + cols + joinPER
               + QStringLiteral("WHERE Event.Area = 'CENTRE' AND Participant.SuperParticipant = TRUE AND %1 GROUP BY ") + cols
               + QStringLiteral(", Event.StartDate, Participant.SuperParticipant");
    }
    // Neither this nor the Jet text groups, so every registration of an event in range gives its
    // own row, and duplicate rows count in the comparison.
    if (report == QLatin1String("Class_Course_Topic_Hours_Report"))
        return QStringLiteral("SELECT Event.Title, Event.Topic, Event.NumberOfHours") + joinPER + QStringLiteral("WHERE %1");
    if (report == QLatin1String("Class_Course_TopicArea_Hours_Report")) {
        const QString cols = QStringLiteral("Event.Topic, Event.Title, Event.StartDate, Event.NumberOfHours, Event.Area, "
                                            "Registration.RegistrationStatus");
        // Sum and count lose the Jet aliases; only values are compared, and the per-group totals
        // still come out as the last two columns.
        return QStringLiteral("SELECT ") + cols + QStringLiteral(", sum(Event.NumberOfHours), count(Event.NumberOfHours)")
               + joinPER + QStringLiteral("WHERE ") + ef + QStringLiteral(" AND %1 GROUP BY ") + cols;
    }
    if (report == QLatin1String("Class_Evaluation_Report") || report == QLatin1String("Course_Evaluation_Report")) {
        const QString cols = QStringLiteral("Event.EventID, Event.Title, Event.Area, Evaluation.EvalOption1, "
                                            "Evaluation.EvalOption2, Evaluation.EvalOption3, Evaluation.EvalOption4, "
                                            "Event.StartDate, Evaluation.EvaluationID");
        // startsWith picks TRUE for Class_Evaluation_Report and FALSE for
        // Course_Evaluation_Report.
        const QString sub = report.startsWith(QLatin1String("Class")) ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        // Two chained arg calls: the first fills the lowest marker, %1, with TRUE or FALSE, and
        // the second turns the remaining %2 into %1. 'SubEventYN = %1 AND %2' becomes 'SubEventYN
        // = TRUE AND %2', then 'SubEventYN = TRUE AND %1', ready for the caller.
        return QStringLiteral("SELECT ") + cols
               + QStringLiteral(" FROM Event INNER JOIN Evaluation ON Event.EventID = Evaluation.EventID "
                                "WHERE Event.SubEventYN = %1 AND %2 GROUP BY ").arg(sub).arg(QStringLiteral("%1"))
               + cols + QStringLiteral(", Event.SubEventYN");
    }
    // The Jet 'Evaluation RIGHT JOIN (Event ... Participant)' keeps every joined registration
    // whether an evaluation matches or not. LEFT JOIN Evaluation after the inner joins keeps the
    // same rows, with EvalNotes null where none matches, which normalised prints as <null>.
    if (report == QLatin1String("Finished_TraineesOrgs_Report"))
        return QStringLiteral("SELECT Participant.ParticipantNumber, Participant.FamilyName, Event.EventID, "
                              "Registration.Result, Registration.DateLastUpdated, Evaluation.EvalNotes, Event.StartDate, "
                              "Registration.RegistrationStatus, Event.Title, Participant.GivenName")
               + joinPER
               + QStringLiteral("LEFT JOIN Evaluation ON Evaluation.EventID = Event.EventID "
                                "WHERE Registration.RegistrationStatus = 'F' AND %1");
    // No status condition here or in the Jet text, so every registration whose event starts in
    // range counts, whatever its status.
    if (report == QLatin1String("Registration_Payments_Report"))
        return QStringLiteral("SELECT Event.Area, Event.Topic, Event.Title, Registration.PaymentAmount, "
                              "Registration.PaymentDate, Event.StartDate")
               + joinPER + QStringLiteral("WHERE %1");
    // Joins only Event and Registration, as the Jet text does, and selects EventID from both
    // tables, seven columns in all.
    if (report == QLatin1String("Registration_Status_Report"))
        return QStringLiteral("SELECT Event.EventID, Event.Title, Event.Event_Number, Event.Status, Event.StartDate, "
                              "Registration.EventID, Registration.RegistrationStatus FROM Event INNER JOIN Registration "
                              "ON Event.EventID = Registration.EventID "
                              "WHERE Registration.RegistrationStatus IN ('E', 'F', 'W') AND %1");
    // Groups in the Jet text's order, starting with Event.Area; the order of GROUP BY columns does
    // not change which rows come out.
    if (report == QLatin1String("Trainee_Hours_Area_Report")) {
        return QStringLiteral("SELECT Event.EventID, Event.Title, Event.StartDate, Event.NumberOfHours, Event.Area, "
                              "Registration.SubParticipants, Participant.ParticipantNumber")
               + joinPER + QStringLiteral("WHERE ") + ef
               + QStringLiteral(" AND %1 GROUP BY Event.Area, Event.EventID, Event.Title, Event.StartDate, "
                                "Event.NumberOfHours, Registration.SubParticipants, Participant.ParticipantNumber, "
                                "Registration.RegistrationStatus");
    }
    // Plain filter with no grouping, so a participant gives one row per registration in range.
    if (report == QLatin1String("Trainee_Hours_By_PostCode_Report"))
        return QStringLiteral("SELECT Participant.PostCode, Participant.SuperParticipantName, Event.NumberOfHours")
               + joinPER + QStringLiteral("WHERE %1");
    if (report == QLatin1String("Trainee_Hours_Service_Class_Report")
        || report == QLatin1String("Trainee_Hours_Service_Course_Report")) {
        const QString cols = QStringLiteral("Event.EventID, Event.Title, Event.StartDate, Event.NumberOfHours, Event.Area, "
                                            "Registration.SubParticipants, Participant.FamilyName, Participant.ParticipantNumber");
        // contains picks TRUE for Trainee_Hours_Service_Class_Report and FALSE for the Course one;
        // the same two-step arg as the evaluation branch then leaves a single %1.
        const QString sub = report.contains(QLatin1String("Class")) ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        return QStringLiteral("SELECT ") + cols + joinPER
               + QStringLiteral("WHERE ") + ef + QStringLiteral(" AND Event.SubEventYN = %1 AND %2 GROUP BY ")
                     .arg(sub).arg(QStringLiteral("%1"))
               + cols + QStringLiteral(", Registration.RegistrationStatus, Event.SubEventYN");
    }
    // The three trainee statistics reports share one query shape.
    return QStringLiteral("SELECT ") + traineeCols + joinPER + QStringLiteral("WHERE ") + ef
           + QStringLiteral(" AND %1 GROUP BY ") + traineeCols + QStringLiteral(", Registration.RegistrationStatus");
}

// A value in one comparable text form, whichever type it came in.
QString normalised(const QVariant &v)
{
    // Null is tested before the type switch, so a null bool or number prints as <null> on both
    // sides instead of as 0 or an empty string.
    if (v.isNull())
        return QStringLiteral("<null>");
    // Switches on the runtime type so the same stored value gives the same text whether it arrives
    // as a bool, a date, a number or text, because rows are compared as whole strings.
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        // Bool prints as 1 or 0, the same text an integer 1 or 0 gets in the default case, so a
        // flag read as bool on one side and as an integer on the other still matches.
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::QDate:
        // Dates print as yyyy-MM-dd; 15 March 2026 becomes 2026-03-15.
        return v.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        // Date-times print to the second, with milliseconds and time zone left out.
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::Double:
        // Twelve significant digits hide binary rounding: 0.1 + 0.2, held as 0.30000000000000004,
        // prints as 0.3, and 150.0 prints as 150.
        return QString::number(v.toDouble(), 'g', 12);
    default: {
        bool ok = false;
        // Any other type goes through its text. If the text parses as a number it is printed like
        // a double, so the integer 150, the text '150.00' and the double 150.0 all become 150.
        // Text that does not parse, such as a name, is kept as it is, while digit-only text such
        // as '007' becomes 7.
        const double d = v.toString().toDouble(&ok);
        return ok ? QString::number(d, 'g', 12) : v.toString();
    }
    }
}

} // namespace

// Test object whose two data members are set up once in initTestCase and shared by every data and
// test function. The private helpers turn one query into a list of row strings and report its
// column count.
class TestReportQueries : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    // QtTest calls each _data function to build the table its test function then runs once per
    // row.
    void reportQueries_data();
    void reportQueries();
    void controlTexts_data();
    void controlTexts();
    // Fills one row per report; unlike the other tests it compares two Jet texts and never runs a
    // reference.
    void bothFormsAgreeOverOneHalfYear_data();
    void bothFormsAgreeOverOneHalfYear();

private:
    // Reads a Jet text through AdoRecordset and returns one string per row, with values joined by
    // '|'. On failure it returns the single entry <failed> and leaves *columns untouched.
    QStringList recordsetRows(const QString &jet, int *columns);
    // Same row format for a native statement run with QSqlQuery on the connection's database. Its
    // failure entry is <reference failed>, so the two sentinels can be told apart.
    QStringList referenceRows(const QString &sql, int *columns);
    // Sample database created in initTestCase; its connectionString is what the AdoConnection
    // opens.
    TestDatabase m_database;
    // One connection used by every recordset, by referenceRows and by the key lookups in
    // controlTexts_data; it is released in cleanupTestCase.
    std::shared_ptr<AdoConnection> m_conn;
};

// The day the sample is generated around and the clock of the queries.
static const QDate kToday(2026, 3, 15);

// The PostgreSQL check comes before createSample, so a run without a configured server skips
// instead of failing. The connection opens only after the sample exists. The last check confirms
// the connection reached the engine TestEngine names.
void TestReportQueries::initTestCase()
{
    // The later tests need rows: controlTexts and bothFormsAgreeOverOneHalfYear both fail on an
    // empty result, so smaller counts here can make them fail.
    SampleOptions options;
    options.participants = 300;
    options.events = 120;
    options.registrations = 2500;
    options.seed = 7;
    options.today = kToday;
    QString error;
    // QSKIP in initTestCase skips every test function of the class, not just one row.
    if (TestEngine::postgres() && !PgTestDatabase::configured())
        QSKIP("No PostgreSQL test server: run the test through ctest.");
    // createSample reports its problem through error, which becomes the failure message.
    QVERIFY2(m_database.createSample(options, &error), qPrintable(error));
    m_conn = std::make_shared<AdoConnection>();
    QVERIFY2(m_conn->open(m_database.connectionString()), qPrintable(m_conn->lastError().description));
    QCOMPARE(m_conn->engine(), TestEngine::name());
}

// Hands JetSql a default-constructed, invalid QDateTime in place of the fixed clocks the tests
// set, then drops the shared connection; m_database is left to its own destructor.
void TestReportQueries::cleanupTestCase()
{
    JetSql::setClock(QDateTime());
    m_conn.reset();
}

// Opens a static, read-only recordset with CmdText, so the Jet text is run as a command, then
// walks it from the first row with eof and moveNext.
QStringList TestReportQueries::recordsetRows(const QString &jet, int *columns)
{
    AdoRecordset rs;
    if (!rs.open(jet, m_conn, AdoRecordset::OpenStatic, AdoRecordset::LockReadOnly, AdoRecordset::CmdText)) {
        qWarning() << rs.lastError().description;
        // The sentinel takes the place of the rows, so callers must check for it before comparing;
        // since *columns is not written here, callers start it at 0.
        return {QStringLiteral("<failed>")};
    }
    *columns = rs.fieldCount();
    QStringList rows;
    while (!rs.eof()) {
        QStringList values;
        for (int i = 0; i < rs.fieldCount(); ++i)
            values.append(normalised(rs.value(i)));
        // A row whose EventID is 12 and whose title is null becomes '12|<null>'.
        rows.append(values.join(QLatin1Char('|')));
        // Advancing at the end of each pass is what lets the loop reach eof; without it the first
        // row would repeat forever.
        rs.moveNext();
    }
    return rows;
}

QStringList TestReportQueries::referenceRows(const QString &sql, int *columns)
{
    // Runs straight on the QSqlDatabase behind the AdoConnection, outside the Jet path, so this
    // side gives the engine's own answer.
    QSqlQuery q(m_conn->database());
    if (!q.exec(sql)) {
        qWarning() << sql << q.lastError().text();
        return {QStringLiteral("<reference failed>")};
    }
    *columns = q.record().count();
    QStringList rows;
    // QSqlQuery starts before the first row, so next() both advances and tells when the rows run
    // out.
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < *columns; ++i)
            values.append(normalised(q.value(i)));
        rows.append(values.join(QLatin1Char('|')));
    }
    return rows;
}

// Builds six rows per report, 96 in all: three clocks for the half-year text and three periods for
// the period text. Each row carries the clock for JetSql, the Jet text, the reference with its
// StartDate condition filled in, and whether the period runs backwards.
void TestReportQueries::reportQueries_data()
{
    QTest::addColumn<QDateTime>("clock");
    QTest::addColumn<QString>("jet");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<bool>("emptyPeriod");

    // The previous half-year: today in the first half reads July to December
    // of the year before; today in the second half reads January to June.
    struct Clock
    {
        const char *label;
        // Date the half-year text is run on; the row's clock is this day at 9:00.
        QDate today;
        // First and last day of the half-year that this today should select, with the next field;
        // both days are included through BETWEEN.
        QDate first;
        QDate last;
    };
    // Worked by hand: 15 March 2026 (month 3, not above 6) selects July to December 2025. 1 July
    // 2025 (month 7) selects January to June 2025. 30 June 2026 (month 6, the last day before the
    // switch) still selects July to December 2025. The last two sit on either side of the month-6
    // boundary.
    const Clock clocks[] = {
        {"today in March", kToday, QDate(kToday.year() - 1, 7, 1), QDate(kToday.year() - 1, 12, 31)},
        {"today on 1 July", QDate(kToday.year() - 1, 7, 1), QDate(kToday.year() - 1, 1, 1), QDate(kToday.year() - 1, 6, 30)},
        {"today on 30 June", QDate(kToday.year(), 6, 30), QDate(kToday.year() - 1, 7, 1), QDate(kToday.year() - 1, 12, 31)},
    };
    struct Period
    {
        const char *label;
        QDate first;
        QDate last;
    };
    // The first period equals the March clock's half-year. The second spans 2024, 2025 and 2026,
    // so three different two-digit years must all be read. The third runs backwards and must give
    // no rows.
    const Period periods[] = {
        {"1 July to 31 December 2025", QDate(2025, 7, 1), QDate(2025, 12, 31)},
        {"a chosen period", QDate(2024, 11, 5), QDate(2026, 2, 20)},
        {"first after last", QDate(2026, 2, 20), QDate(2025, 2, 20)},
    };
    for (const ReportText &r : kReports) {
        for (const Clock &c : clocks) {
            // For the March clock this reads Event.StartDate BETWEEN '2025-07-01' AND
            // '2025-12-31'.
            const QString cond = QStringLiteral("Event.StartDate BETWEEN '%1' AND '%2'")
                                     .arg(c.first.toString(Qt::ISODate), c.last.toString(Qt::ISODate));
            // addRow takes printf-style markers, so a row is named like 'Budget_Area_Report,
            // half-year, today in March'. A half-year is never expected to be empty, so
            // emptyPeriod is false.
            QTest::addRow("%s, half-year, %s", qPrintable(r.name), c.label)
                << QDateTime(c.today, QTime(9, 0)) << r.halfYear << referenceFor(r.name).arg(cond) << false;
        }
        // For Budget_Area_Report and the first period, the Jet text built below ends
        // '((Event.StartDate) >= #07/01/25# And (Event.StartDate) <= #12/31/25#)) ORDER BY
        // Event.Area, Event.EventID;'.
        for (const Period &p : periods) {
            // The period text as the report library forms it: mm/dd/yy with slashes.
            const QString jet = r.periodHead + p.first.toString(QStringLiteral("MM/dd/yy"))
                                + QStringLiteral("# And (Event.StartDate) <= #")
                                + p.last.toString(QStringLiteral("MM/dd/yy")) + r.periodTail;
            // The reference writes the same inclusive range as two comparisons; for the backwards
            // period it reads Event.StartDate >= '2026-02-20' AND Event.StartDate <= '2025-02-20',
            // which no date meets.
            const QString cond = QStringLiteral("Event.StartDate >= '%1' AND Event.StartDate <= '%2'")
                                     .arg(p.first.toString(Qt::ISODate), p.last.toString(Qt::ISODate));
            // Period rows run at kToday, though the clock does not enter their results since the
            // period texts hold no Date() call. emptyPeriod is true only for the first-after-last
            // period.
            QTest::addRow("%s, period, %s", qPrintable(r.name), p.label)
                << QDateTime(kToday, QTime(9, 0)) << jet << referenceFor(r.name).arg(cond) << (p.first > p.last);
        }
    }
}

void TestReportQueries::reportQueries()
{
    QFETCH(QDateTime, clock);
    QFETCH(QString, jet);
    QFETCH(QString, reference);
    // Set before either query runs, because the half-year texts call Date() and each row's
    // expected dates were worked out for this clock.
    JetSql::setClock(clock);
    int columns = 0;
    int referenceColumns = 0;
    QStringList got = recordsetRows(jet, &columns);
    QStringList want = referenceRows(reference, &referenceColumns);
    // Sentinels are checked before anything else, so a failed query reports as a failure and not
    // as a one-row list that happens to differ. The reference goes first since a failed reference
    // says nothing about the recordset.
    QVERIFY(!want.contains(QStringLiteral("<reference failed>")));
    QVERIFY(!got.contains(QStringLiteral("<failed>")));
    // Checked apart from the rows, so a wrong column list shows up even when both sides return no
    // rows, as in the backwards period.
    QCOMPARE(columns, referenceColumns);
    // Sorting takes order out of the comparison: the reference has no ORDER BY, and rows that tie
    // on the Jet ORDER BY keys may come in any order.
    got.sort();
    want.sort();
    // A size mismatch gives a short count message before the full list comparison.
    QCOMPARE(got.size(), want.size());
    QCOMPARE(got, want);
    // A period whose first day lies after its last gives no rows, not a failure.
    QFETCH(bool, emptyPeriod);
    // With the lists already equal, this holds the reference to the same rule, so both sides must
    // be empty.
    if (emptyPeriod)
        QVERIFY(got.isEmpty());
}

// Pairs texts of the tree control with native equivalents. Keys are looked up from the sample
// first so that each row selects at least one record, which controlTexts requires.
void TestReportQueries::controlTexts_data()
{
    QTest::addColumn<QString>("jet");
    QTest::addColumn<QString>("reference");

    // The Current view's date: 1 January three years before today's year.
    const QString since = QDate(kToday.year() - 3, 1, 1).toString(QStringLiteral("M/d/yyyy"));
    // Same day in ISO form for the references: '2023-01-01' while kToday is in 2026.
    const QString sinceIso = QDate(kToday.year() - 3, 1, 1).toString(Qt::ISODate);
    // Jet date literal in month/day/year without leading zeros: '[DateLastUpdated] >= #1/1/2023#'.
    const QString filter = QStringLiteral("[DateLastUpdated] >= #%1#").arg(since);

    // Keys that have rows: the busiest participant, class, course and assignment.
    auto key = [this](const QString &sql) {
        // Lookups run on the native database, so the keys do not depend on the Jet path under
        // test. An empty string means the query failed or found no row.
        QSqlQuery q(m_conn->database());
        return q.exec(sql) && q.next() ? q.value(0).toString() : QString();
    };
    // Participant with the most registrations, ties going to the lowest number; the child-row
    // texts and the class registration check filter on it.
    const QString participant = key(QStringLiteral("SELECT ParticipantNumber FROM Registration GROUP BY ParticipantNumber "
                                                   "ORDER BY count(*) DESC, ParticipantNumber LIMIT 1"));
    // Event with SubEventYN TRUE that has the most registrations; the next lookup does the same
    // for FALSE. They feed the event-status row and the participants-under rows.
    const QString subEvent = key(QStringLiteral("SELECT r.EventID FROM Registration r JOIN Event e ON e.EventID = r.EventID "
                                                "WHERE e.SubEventYN = TRUE GROUP BY r.EventID ORDER BY count(*) DESC LIMIT 1"));
    const QString superEvent = key(QStringLiteral("SELECT r.EventID FROM Registration r JOIN Event e ON e.EventID = r.EventID "
                                                  "WHERE e.SubEventYN = FALSE GROUP BY r.EventID ORDER BY count(*) DESC LIMIT 1"));
    // SubEventID that occurs most often in EventRegistration; the next lookup is built from it, so
    // their order must stay.
    const QString assignedSub = key(QStringLiteral("SELECT SubEventID FROM EventRegistration GROUP BY SubEventID "
                                                   "ORDER BY count(*) DESC LIMIT 1"));
    // Lowest SuperEventID paired with that SubEventID, so the two together name an existing
    // EventRegistration row for the assignment check.
    const QString assignedSuper = key(QStringLiteral("SELECT SuperEventID FROM EventRegistration WHERE SubEventID = %1 "
                                                     "ORDER BY SuperEventID LIMIT 1").arg(assignedSub));
    // LIMIT without ORDER BY leaves the choice of row to the engine, which does not matter because
    // both texts of the row use the same value.
    const QString assignment = key(QStringLiteral("SELECT EventRegID FROM EventRegistration LIMIT 1"));
    // A class of that participant, for the registration check to find.
    const QString registeredClass = key(QStringLiteral("SELECT r.EventID FROM Registration r JOIN Event e ON e.EventID = "
                                                       "r.EventID WHERE e.SubEventYN = TRUE AND r.ParticipantNumber = %1 "
                                                       "ORDER BY r.EventID LIMIT 1").arg(participant));
    // Checked in the data function so a sample lacking such keys fails here, before an empty key
    // leaves a statement ending in '= '.
    QVERIFY(!registeredClass.isEmpty());
    QVERIFY(!participant.isEmpty() && !subEvent.isEmpty() && !superEvent.isEmpty() && !assignedSub.isEmpty()
            && !assignedSuper.isEmpty() && !assignment.isEmpty());

    // Condition appended to the Current-view references, e.g. " AND DateLastUpdated >=
    // '2023-01-01'".
    const QString current = QStringLiteral(" AND DateLastUpdated >= '%1'").arg(sinceIso);
    // Jet side uses the # literal and Order by; the reference uses ISO text and no ordering, which
    // sorting makes irrelevant.
    QTest::newRow("participants, current")
        << QStringLiteral("Select ParticipantNumber, DateLastUpdated, FamilyName, GivenName From Participant WHERE ")
               + filter + QStringLiteral(" Order by ParticipantNumber")
        << QStringLiteral("SELECT ParticipantNumber, DateLastUpdated, FamilyName, GivenName FROM Participant "
                          "WHERE DateLastUpdated >= '%1'").arg(sinceIso);
    // SubEventYN = True on the Jet side matches TRUE in the reference; only the literal's spelling
    // differs.
    QTest::newRow("classes, current")
        << QStringLiteral("Select EventID, DateLastUpdated, Title, SubEventYN From Event WHERE SubEventYN = True AND ")
               + filter + QStringLiteral(" Order by EventID")
        << QStringLiteral("SELECT EventID, DateLastUpdated, Title, SubEventYN FROM Event WHERE SubEventYN = TRUE") + current;
    QTest::newRow("courses, current")
        << QStringLiteral("Select EventID, DateLastUpdated, Title, SubEventYN From Event WHERE SubEventYN = False AND ")
               + filter + QStringLiteral(" Order by EventID")
        << QStringLiteral("SELECT EventID, DateLastUpdated, Title, SubEventYN FROM Event WHERE SubEventYN = FALSE") + current;
    QTest::newRow("find participant, current")
        << QStringLiteral("SELECT [ParticipantNumber],[FamilyName],[GivenName],[JobTitle],[SuperParticipantName],"
                          "[SuperParticipantType] FROM [Participant] WHERE ") + filter
               + QStringLiteral(" ORDER BY [ParticipantNumber]")
        << QStringLiteral("SELECT ParticipantNumber, FamilyName, GivenName, JobTitle, SuperParticipantName, "
                          "SuperParticipantType FROM Participant WHERE DateLastUpdated >= '%1'").arg(sinceIso);
    // %1 is the SubEventYN literal: True or False here, TRUE or FALSE in findEventRef, filled in
    // by the two rows below.
    const QString findEvent = QStringLiteral("SELECT [EventID],[Title],[Event_Number],[MainPresenter],[MainVenue],"
                                             "[VenueContactName], [StartDate] FROM [Event] WHERE [SubEventYN] = %1 AND ")
                              + filter + QStringLiteral(" Order by [EventID]");
    const QString findEventRef = QStringLiteral("SELECT EventID, Title, Event_Number, MainPresenter, MainVenue, "
                                                "VenueContactName, StartDate FROM Event WHERE SubEventYN = %1") + current;
    QTest::newRow("find class, current") << findEvent.arg(QStringLiteral("True")) << findEventRef.arg(QStringLiteral("TRUE"));
    QTest::newRow("find course, current") << findEvent.arg(QStringLiteral("False")) << findEventRef.arg(QStringLiteral("FALSE"));
    // No filter at all, so every participant is compared and the DateLastUpdated literal plays no
    // part.
    QTest::newRow("all participants")
        << QStringLiteral("Select ParticipantNumber, DateLastUpdated, FamilyName, GivenName From Participant Order by ParticipantNumber")
        << QStringLiteral("SELECT ParticipantNumber, DateLastUpdated, FamilyName, GivenName FROM Participant");

    // Comma join with the join condition in WHERE; %1 is True or False.
    const QString check = QStringLiteral("SELECT Registration.ParticipantNumber, Registration.EventID FROM Registration, "
                                         "Event WHERE Registration.EventID = Event.EventID AND Event.SubEventYN = %1");
    // Filtered to the looked-up participant and one of that participant's classes, so only
    // registrations of that pair come back. The reference reaches the same rows through an IN
    // subquery instead of a join.
    QTest::newRow("class registration check")
        << check.arg(QStringLiteral("True")) + QStringLiteral(" AND Registration.ParticipantNumber = %1 AND "
                                                              "Registration.EventID = %2").arg(participant, registeredClass)
        << QStringLiteral("SELECT ParticipantNumber, EventID FROM Registration WHERE ParticipantNumber = %1 AND EventID = %2 "
                          "AND EventID IN (SELECT EventID FROM Event WHERE SubEventYN = TRUE)").arg(participant, registeredClass);
    // No participant or event filter, so every registration of an event with SubEventYN FALSE is
    // compared.
    QTest::newRow("course registration check")
        << check.arg(QStringLiteral("False"))
        << QStringLiteral("SELECT r.ParticipantNumber, r.EventID FROM Registration r JOIN Event e ON e.EventID = r.EventID "
                          "WHERE e.SubEventYN = FALSE");
    // Identical text on both sides, so this row compares only the recordset's reading of SELECT *
    // with QSqlQuery's, column for column.
    QTest::newRow("assignment check")
        << QStringLiteral("SELECT * FROM EventRegistration WHERE SubEventID = %1 AND SuperEventID = %2")
               .arg(assignedSub, assignedSuper)
        << QStringLiteral("SELECT * FROM EventRegistration WHERE SubEventID = %1 AND SuperEventID = %2")
               .arg(assignedSub, assignedSuper);
    // DISTINCT on the Jet side against a plain select; the two agree as long as the select yields
    // no duplicate rows for that one EventID.
    QTest::newRow("event status") << QStringLiteral("SELECT DISTINCT EventID, Status FROM Event WHERE EventID = ") + subEvent
                                  << QStringLiteral("SELECT EventID, Status FROM Event WHERE EventID = ") + subEvent;
    // Same text on both sides again, keyed by the looked-up EventRegID.
    QTest::newRow("assignment to delete")
        << QStringLiteral("SELECT * FROM EventRegistration WHERE EventRegID = ") + assignment
        << QStringLiteral("SELECT * FROM EventRegistration WHERE EventRegID = ") + assignment;

    // %1 names the table whose DateLastUpdated is shown, %2 the SubEventYN literal, %3 the
    // Registration column to filter on and %4 its key; the four-argument arg fills them in one
    // pass.
    const QString childCols = QStringLiteral(
        "SELECT DISTINCTROW Registration.RegistrationID, Registration.ParticipantNumber, Registration.EventID, Event.Title, "
        "Event.StartDate, Participant.FamilyName, Participant.GivenName, %1.DateLastUpdated FROM Participant INNER JOIN "
        "(Event INNER JOIN Registration ON Event.EventID = Registration.EventID) ON Participant.ParticipantNumber = "
        "Registration.ParticipantNumber WHERE Event.SubEventYN = %2 AND Registration.%3 = %4");
    // Same shape over aliases r, e and p, so %1 takes e or p where childCols takes Event or
    // Participant.
    const QString childRef = QStringLiteral(
        "SELECT r.RegistrationID, r.ParticipantNumber, r.EventID, e.Title, e.StartDate, p.FamilyName, p.GivenName, "
        "%1.DateLastUpdated FROM Registration r JOIN Event e ON e.EventID = r.EventID JOIN Participant p ON "
        "p.ParticipantNumber = r.ParticipantNumber WHERE e.SubEventYN = %2 AND r.%3 = %4");
    // The Jet text here selects Event.DateLastUpdated and ends 'WHERE Event.SubEventYN = True AND
    // Registration.ParticipantNumber = ' followed by the looked-up participant.
    QTest::newRow("classes under a participant")
        << childCols.arg(QStringLiteral("Event"), QStringLiteral("True"), QStringLiteral("ParticipantNumber"), participant)
        << childRef.arg(QStringLiteral("e"), QStringLiteral("TRUE"), QStringLiteral("ParticipantNumber"), participant);
    // Filters on the busiest TRUE event and shows each registered participant's DateLastUpdated.
    QTest::newRow("participants under a class")
        << childCols.arg(QStringLiteral("Participant"), QStringLiteral("True"), QStringLiteral("EventID"), subEvent)
        << childRef.arg(QStringLiteral("p"), QStringLiteral("TRUE"), QStringLiteral("EventID"), subEvent);
    QTest::newRow("courses under a participant")
        << childCols.arg(QStringLiteral("Event"), QStringLiteral("False"), QStringLiteral("ParticipantNumber"), participant)
        << childRef.arg(QStringLiteral("e"), QStringLiteral("FALSE"), QStringLiteral("ParticipantNumber"), participant);
    QTest::newRow("participants under a course")
        << childCols.arg(QStringLiteral("Participant"), QStringLiteral("False"), QStringLiteral("EventID"), superEvent)
        << childRef.arg(QStringLiteral("p"), QStringLiteral("FALSE"), QStringLiteral("EventID"), superEvent);
    // %1 is the EventRegistration column joined to Event, %2 the SubEventYN literal, %3 the column
    // filtered on and %4 its key. The event shown is the one on the other side of the assignment
    // from the filtered key.
    const QString assignCols = QStringLiteral(
        "SELECT DISTINCTROW EventRegistration.EventRegID, EventRegistration.SubEventID, EventRegistration.SuperEventID, "
        "Event.Title, Event.DateLastUpdated FROM (Event INNER JOIN EventRegistration ON Event.EventID = "
        "EventRegistration.%1) WHERE  Event.SubEventYN = %2 And EventRegistration.%3 = %4");
    const QString assignRef = QStringLiteral(
        "SELECT a.EventRegID, a.SubEventID, a.SuperEventID, e.Title, e.DateLastUpdated FROM EventRegistration a JOIN Event e "
        "ON e.EventID = a.%1 WHERE e.SubEventYN = %2 AND a.%3 = %4");
    // Joins Event on SuperEventID and requires SubEventYN False, filtered by SubEventID =
    // assignedSub; the next row mirrors it from assignedSuper.
    QTest::newRow("courses under a class")
        << assignCols.arg(QStringLiteral("SuperEventID"), QStringLiteral("False"), QStringLiteral("SubEventID"), assignedSub)
        << assignRef.arg(QStringLiteral("SuperEventID"), QStringLiteral("FALSE"), QStringLiteral("SubEventID"), assignedSub);
    QTest::newRow("classes under a course")
        << assignCols.arg(QStringLiteral("SubEventID"), QStringLiteral("True"), QStringLiteral("SuperEventID"), assignedSuper)
        << assignRef.arg(QStringLiteral("SubEventID"), QStringLiteral("TRUE"), QStringLiteral("SuperEventID"), assignedSuper);
}

void TestReportQueries::controlTexts()
{
    QFETCH(QString, jet);
    QFETCH(QString, reference);
    // Set to the same fixed moment as the other tests, though none of these texts calls Date().
    JetSql::setClock(QDateTime(kToday, QTime(9, 0)));
    int columns = 0;
    int referenceColumns = 0;
    QStringList got = recordsetRows(jet, &columns);
    QStringList want = referenceRows(reference, &referenceColumns);
    QVERIFY(!want.contains(QStringLiteral("<reference failed>")));
    QVERIFY(!got.contains(QStringLiteral("<failed>")));
    // Requires rows so that an empty-against-empty match cannot pass; the keys chosen in
    // controlTexts_data are what keep each row from being empty.
    QVERIFY(!want.isEmpty());
    QCOMPARE(columns, referenceColumns);
    got.sort();
    want.sort();
    // No separate size check here; the list comparison covers it.
    QCOMPARE(got, want);
}

void TestReportQueries::bothFormsAgreeOverOneHalfYear_data()
{
    QTest::addColumn<QString>("halfYear");
    QTest::addColumn<QString>("period");
    for (const ReportText &r : kReports) {
        // The dates are literal, not taken from kToday. They equal the half-year a mid-March 2026
        // clock selects, so moving kToday into another half-year needs them changed too.
        QTest::newRow(qPrintable(r.name))
            << r.halfYear
            << r.periodHead + QStringLiteral("07/01/25# And (Event.StartDate) <= #12/31/25") + r.periodTail;
    }
}

void TestReportQueries::bothFormsAgreeOverOneHalfYear()
{
    // Today in March 2026: the previous half-year is July to December 2025,
    // so the menu's report and Set Period over the same dates read the same
    // rows, as many as there are, none folded into another.
    QFETCH(QString, halfYear);
    // Both texts go through recordsetRows; the column count is written twice and never compared.
    QFETCH(QString, period);
    // Fixed to kToday, so month 3, being 6 or less, makes the half-year text select July to
    // December 2025.
    JetSql::setClock(QDateTime(kToday, QTime(9, 0)));
    int columns = 0;
    QStringList byMenu = recordsetRows(halfYear, &columns);
    QStringList byPeriod = recordsetRows(period, &columns);
    // The non-empty check keeps an empty half-year from passing trivially. A failed period read
    // shows up as a mismatch below, since its list then holds only <failed>.
    QVERIFY(!byMenu.isEmpty());
    QVERIFY(!byMenu.contains(QStringLiteral("<failed>")));
    byMenu.sort();
    byPeriod.sort();
    // QCOMPARE takes the period rows as actual and the half-year rows as expected, which is how a
    // failure message labels them.
    QCOMPARE(byPeriod, byMenu);
}

// Supplies main with a QCoreApplication and no GUI; the moc include below is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestReportQueries)
#include "tst_reportqueries.moc"
