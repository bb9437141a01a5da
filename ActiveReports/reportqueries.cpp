/*
 * Keeps, for each report name, the Jet SQL that report runs, in two forms: a complete statement
 * limited to the last finished half-year by the database's own date, and a statement split around
 * a caller-chosen range of event start dates. One static table, built on first use, backs every
 * lookup, and find walks it by exact name and returns a pointer into it. halfYearQuery hands back
 * the stored statement as is, while periodQuery joins an entry's head, two date literals made by
 * periodDate, and its tail. An unknown name yields an empty string rather than an error.
 */
#include "reportqueries.h"

#include "jetsql.h"

#include <QHash>

namespace {

// The SQL of one report. halfYear is a whole statement that can run alone. head and tail are not
// valid by themselves: only head, then periodDate(first), the fixed middle text in periodQuery,
// periodDate(last) and tail together form a statement, so the three pieces and that middle text
// have to be kept consistent as a set.
struct Texts
{
    // Chooses rows with Jet's Date() at the moment the statement runs: if the current month is 7
    // to 12 it keeps StartDate months 1 to 6 of the same year, otherwise it keeps months 7 to 12
    // of the previous year. For example, in month 9 of year Y it selects January to June of Y, and
    // in month 3 of year Y it selects July to December of Y-1. On the last day of month 6 it still
    // selects the previous year's second half, and from the first day of month 7 it switches, so
    // the same string can return different rows on different days.
    QString halfYear;
    // Text up to and including the '#' that opens the lower-bound date literal, stopping inside
    // the WHERE or HAVING clause with parentheses still open. It carries no Month or Year test, so
    // a chosen period replaces the half-year window rather than narrowing it. For most reports it
    // repeats the status, area or event-kind conditions of halfYear before the date test. Where
    // the statement has GROUP BY, the test sits in HAVING, so any column added to that test must
    // also be in the GROUP BY list.
    QString head;
    // Starts with the '#' that closes the upper-bound literal, closes the parentheses head left
    // open, then adds any ORDER BY and the final ';'. Changing how many parentheses head opens
    // needs the matching change here, or the joined statement does not parse. The ORDER BY decides
    // the row order the report's groups see: Registration_Status_Report, for one, orders by title
    // and then RegistrationStatus, so each title's 'E', 'F' and 'W' rows arrive as consecutive
    // runs in that order.
    QString tail;
};

// One table row: a report name and its three SQL texts.
struct Entry
{
    // Matched exactly and case-sensitively by find; the same string is the key that halfYearQuery
    // and periodQuery take.
    QString name;
    // Held by value, so each row owns its three strings for the table's lifetime.
    Texts texts;
};

// Returns a reference to a function-local static list, constructed on the first call (thread-safe
// under C++11) and never changed afterwards. Because the list is neither modified nor moved, the
// pointers that find hands out into it stay valid for the rest of the program.
const QList<Entry> &entries()
{
    // Rows hold the same sixteen names, in the same order, as the design table in
    // reportdesigns.cpp; nothing enforces the match, so a new report needs a row in both. Adjacent
    // string literals join with nothing in between, so breaks inside words such as "Event" ".Area"
    // are harmless, while adding or dropping a character at a break changes the SQL. The two
    // statements of a row are written out separately, not derived from each other, so a change to
    // the select list, joins, grouping or ORDER BY has to be made in both.
    static const QList<Entry> table{
    {QStringLiteral("Budget_Area_Report"),
     {QStringLiteral(
            "SELECT DISTINCTROW Event.EventID, Event.Title, Event.StartDate, Event.NumberOfHours, Event"
            ".Area, Event.Budget, Registration.PaymentAmount FROM Participant INNER JOIN (Event INNER J"
            "OIN Registration ON Event.EventID = Registration.EventID) ON Participant.ParticipantNumber"
            " = Registration.ParticipantNumber GROUP BY Event.EventID, Event.Title, Event.StartDate, Ev"
            "ent.NumberOfHours, Event.Area, Event.Budget, Registration.PaymentAmount, Registration.Regi"
            "strationStatus, Participant.ParticipantNumber HAVING (((Registration.RegistrationStatus)='"
            "E' Or (Registration.RegistrationStatus)='F') AND ((Month(Date()))>6) AND ((Month([StartDat"
            "e]))<=6) AND ((Year(Date()))=Year([StartDate]))) OR (((Registration.RegistrationStatus)='E"
            "' Or (Registration.RegistrationStatus)='F') AND ((Month(Date()))<=6) AND ((Month([StartDat"
            "e]))>6) AND ((Year([StartDate]))=Year(Date())-1)) ORDER BY Event.Area, Event.EventID;"),
      QStringLiteral(
            "SELECT DISTINCTROW Event.EventID, Event.Title, Event.StartDate, Event.NumberOfHours, Event"
            ".Area, Event.Budget, Registration.PaymentAmount FROM Participant INNER JOIN (Event INNER J"
            "OIN Registration ON Event.EventID = Registration.EventID) ON Participant.ParticipantNumber"
            " = Registration.ParticipantNumber GROUP BY Event.EventID, Event.Title, Event.StartDate, Ev"
            "ent.NumberOfHours, Event.Area, Event.Budget, Registration.PaymentAmount, Registration.Regi"
            "strationStatus, Participant.ParticipantNumber HAVING (((Registration.RegistrationStatus)='"
            "E' Or (Registration.RegistrationStatus)='F') AND ((Event.StartDate) >= #"),
      QStringLiteral(
            "#)) ORDER BY Event.Area, Event.EventID;")}},
    {QStringLiteral("Centre_Stats_Report"),
     {QStringLiteral(
            "SELECT DISTINCTROW Event.EventID, Event.NumberOfHours, Event.Area, Participant.Participant"
            "Number, Registration.SubParticipants, Event.Title, Participant.DateLastUpdated, Participan"
            "t.FamilyName FROM Participant INNER JOIN (Event INNER JOIN Registration ON Event.EventID ="
            "Registration.EventID) ON Participant.ParticipantNumber = Registration.ParticipantNumber GR"
            "OUP BY Event.EventID, Event.NumberOfHours, Event.Area, Participant.ParticipantNumber, Regi"
            "stration.SubParticipants, Event.Title, Participant.DateLastUpdated, Participant.FamilyName"
            ", Event.StartDate, Participant.SuperParticipant HAVING (((Event.Area)='CENTRE') AND ((Part"
            "icipant.SuperParticipant)=True) AND ((Month(Date()))>6) AND ((Month([StartDate]))<=6) AND "
            "((Year(Date()))=Year([StartDate]))) OR (((Event.Area)='CENTRE') AND ((Participant.SuperPar"
            "ticipant)=True) AND ((Month(Date()))<=6) AND ((Month([StartDate]))>6) AND ((Year([StartDat"
            "e]))=Year(Date())-1));"),
      QStringLiteral(
            "SELECT DISTINCTROW Event.EventID, Event.NumberOfHours, Event.Area, Participant.Participant"
            "Number, Registration.SubParticipants, Event.Title, Participant.DateLastUpdated, Participan"
            "t.FamilyName FROM Participant INNER JOIN (Event INNER JOIN Registration ON Event.EventID ="
            " Registration.EventID) ON Participant.ParticipantNumber = Registration.ParticipantNumber G"
            "ROUP BY Event.EventID, Event.NumberOfHours, Event.Area, Participant.ParticipantNumber, Reg"
            "istration.SubParticipants, Event.Title, Participant.DateLastUpdated, Participant.FamilyNam"
            "e, Event.StartDate, Participant.SuperParticipant HAVING (((Event.Area)='CENTRE') AND ((Par"
            "ticipant.Superparticipant)=True) AND ((Event.StartDate) >= #"),
      QStringLiteral(
            "#));")}},
    {QStringLiteral("Class_Course_Topic_Hours_Report"),
     {QStringLiteral(
            "SELECT Event.Title, Event.Topic, Event.NumberOfHours FROM (Registration INNER JOIN Event O"
            "N Registration.EventID = Event.EventID) INNER JOIN Participant ON Registration.Participant"
            "Number = Participant.ParticipantNumber WHERE (((Month(Date()))>6) AND ((Month([StartDate])"
            ")<=6) AND ((Year(Date()))=Year([StartDate]))) OR (((Month(Date()))<=6) AND ((Month([StartD"
            "ate]))>6) AND ((Year([StartDate]))=Year(Date())-1)) ORDER BY Event.Topic, Event.Title;"),
      QStringLiteral(
            "SELECT Event.Title, Event.Topic, Event.NumberOfHours FROM (Registration INNER JOIN Event O"
            "N Registration.EventID = Event.EventID) INNER JOIN Participant ON Registration.Participant"
            "Number = Participant.ParticipantNumber WHERE ((Event.StartDate) >= #"),
      QStringLiteral(
            "#) ORDER BY Event.Topic, Event.Title;")}},
    {QStringLiteral("Class_Course_TopicArea_Hours_Report"),
     {QStringLiteral(
            "SELECT Event.Topic, Event.Title, Event.StartDate, Event.NumberOfHours, Event.Area, Registr"
            "ation.RegistrationStatus, Sum(Event.NumberOfHours) AS SumOfNumberOfHours, Count(Event.Numb"
            "erOfHours) AS CountOfNumberOfHours FROM (Registration INNER JOIN Event ON Registration.Eve"
            "ntID = Event.EventID) INNER JOIN Participant ON Registration.ParticipantNumber = Participa"
            "nt.ParticipantNumber GROUP BY Event.Topic, Event.Title, Event.StartDate, Event.NumberOfHou"
            "rs, Event.Area, Registration.RegistrationStatus HAVING (((Registration.RegistrationStatus)"
            "='E' Or (Registration.RegistrationStatus)='F') AND ((Month(Date()))>6) AND ((Month([StartD"
            "ate]))<=6) AND ((Year(Date()))=Year([StartDate]))) OR (((Registration.RegistrationStatus)="
            "'E' Or (Registration.RegistrationStatus)='F') AND ((Month(Date()))<=6) AND ((Month([StartD"
            "ate]))>6) AND ((Year([StartDate]))=Year(Date())-1)) ORDER BY Event.Topic, Event.Title;"),
      QStringLiteral(
            "SELECT Event.Topic, Event.Title, Event.StartDate, Event.NumberOfHours, Event.Area, Registr"
            "ation.RegistrationStatus, Sum(Event.NumberOfHours) AS SumOfNumberOfHours, Count(Event.Numb"
            "erOfHours) AS CountOfNumberOfHours FROM (Registration INNER JOIN Event ON Registration.Eve"
            "ntID = Event.EventID) INNER JOIN Participant ON Registration.ParticipantNumber = Participa"
            "nt.ParticipantNumber GROUP BY Event.Topic, Event.Title, Event.StartDate, Event.NumberOfHou"
            "rs, Event.Area, Registration.RegistrationStatus HAVING (((Registration.RegistrationStatus)"
            "='E' Or (Registration.RegistrationStatus)='F') AND ((Event.StartDate) >= #"),
      QStringLiteral(
            "#)) ORDER BY Event.Topic, Event.Title;")}},
    {QStringLiteral("Class_Evaluation_Report"),
     {QStringLiteral(
            "SELECT DISTINCTROW Event.EventID, Event.Title, Event.Area, Evaluation.EvalOption1, Evaluat"
            "ion.EvalOption2, Evaluation.EvalOption3, Evaluation.EvalOption4, Event.StartDate, Evaluati"
            "on.EvaluationID FROM Event INNER JOIN Evaluation ON Event.EventID = Evaluation.EventID GRO"
            "UP BY Event.EventID, Event.Title, Event.Area, Evaluation.EvalOption1, Evaluation.EvalOptio"
            "n2, Evaluation.EvalOption3, Evaluation.EvalOption4, Event.StartDate, Event.SubEventYN, Eva"
            "luation.EvaluationID HAVING (((Event.SubEventYN) = True) And ((Month(Date())) > 6) And ((M"
            "onth([Event].[StartDate])) <= 6) And ((Year(Date())) = Year([Event].[StartDate]))) OR (((E"
            "vent.SubEventYN) = True) And ((Month(Date())) <= 6) And ((Month([Event].[StartDate])) > 6)"
            " And ((Year([Event].[StartDate])) = Year(Date()) - 1)) ORDER BY Event.Area, Event.EventID;"),
      QStringLiteral(
            "SELECT DISTINCTROW Event.EventID, Event.Title, Event.Area, Evaluation.EvalOption1, Evaluat"
            "ion.EvalOption2, Evaluation.EvalOption3, Evaluation.EvalOption4, Event.StartDate, Evaluati"
            "on.EvaluationID FROM Event INNER JOIN Evaluation ON Event.EventID = Evaluation.EventID GRO"
            "UP BY Event.EventID, Event.Title, Event.Area, Evaluation.EvalOption1, Evaluation.EvalOptio"
            "n2, Evaluation.EvalOption3, Evaluation.EvalOption4, Event.StartDate, Event.SubEventYN, Eva"
            "luation.EvaluationID Having (((Event.SubEventYN) = True) And ((Event.StartDate) >= #"),
      QStringLiteral(
            "#)) ORDER BY Event.Area, Event.EventID;")}},
    {QStringLiteral("Course_Evaluation_Report"),
     {QStringLiteral(
            "SELECT DISTINCTROW Event.EventID, Event.Title, Event.Area, Evaluation.EvalOption1, Evaluat"
            "ion.EvalOption2, Evaluation.EvalOption3, Evaluation.EvalOption4, Event.StartDate, Evaluati"
            "on.EvaluationID FROM Event INNER JOIN Evaluation ON Event.EventID = Evaluation.EventID GRO"
            "UP BY Event.EventID, Event.Title, Event.Area, Evaluation.EvalOption1, Evaluation.EvalOptio"
            "n2, Evaluation.EvalOption3, Evaluation.EvalOption4, Event.StartDate, Event.SubEventYN, Eva"
            "luation.EvaluationID HAVING (((Event.SubEventYN) = False) And ((Month(Date())) > 6) And (("
            "Month([Event].[StartDate])) <= 6) And ((Year(Date())) = Year([Event].[StartDate]))) OR ((("
            "Event.SubEventYN) = False) And ((Month(Date())) <= 6) And ((Month([Event].[StartDate])) > "
            "6) And ((Year([Event].[StartDate])) = Year(Date()) - 1)) ORDER BY Event.Area, Event.EventI"
            "D ;"),
      QStringLiteral(
            "SELECT DISTINCTROW Event.EventID, Event.Title, Event.Area, Evaluation.EvalOption1, Evaluat"
            "ion.EvalOption2, Evaluation.EvalOption3, Evaluation.EvalOption4, Event.StartDate, Evaluati"
            "on.EvaluationID FROM Event INNER JOIN Evaluation ON Event.EventID = Evaluation.EventID GRO"
            "UP BY Event.EventID, Event.Title, Event.Area, Evaluation.EvalOption1, Evaluation.EvalOptio"
            "n2, Evaluation.EvalOption3, Evaluation.EvalOption4, Event.StartDate, Event.SubEventYN, Eva"
            "luation.EvaluationID Having (((Event.SubEventYN) = False) And ((Event.StartDate) >= #"),
      QStringLiteral(
            "#)) ORDER BY Event.Area, Event.EventID ;")}},
    {QStringLiteral("Finished_TraineesOrgs_Report"),
     {QStringLiteral(
            "SELECT Participant.ParticipantNumber, Participant.FamilyName, Event.EventID, Registration."
            "Result, Registration.DateLastUpdated, Evaluation.EvalNotes, Event.StartDate, Registration."
            "RegistrationStatus, Event.Title, Participant.GivenName FROM Evaluation RIGHT JOIN ((Event "
            "INNER JOIN Registration ON Event.EventID =Registration.EventID) INNER JOIN Participant ON "
            "Registration.ParticipantNumber = Participant.ParticipantNumber) ON Evaluation.EventID = Ev"
            "ent.EventID WHERE (((Registration.RegistrationStatus)='F') AND ((Month(Date()))>6) AND ((M"
            "onth([StartDate]))<=6) AND ((Year(Date()))=Year([StartDate]))) OR (((Registration.Registra"
            "tionStatus)='F') AND ((Month(Date()))<=6) AND ((Month([StartDate]))>6) AND ((Year([StartDa"
            "te]))=Year(Date())-1))ORDER BY [Participant].[FamilyName], [Event].[Title];"),
      QStringLiteral(
            "SELECT Participant.ParticipantNumber, Participant.FamilyName, Event.EventID, Registration."
            "Result, Registration.DateLastUpdated, Evaluation.EvalNotes, Event.StartDate, Registration."
            "RegistrationStatus, Event.Title, Participant.GivenName FROM Evaluation RIGHT JOIN ((Event "
            "INNER JOIN Registration ON Event.EventID = Registration.EventID) INNER JOIN Participant ON"
            " Registration.ParticipantNumber = Participant.ParticipantNumber) ON Evaluation.EventID = E"
            "vent.EventID WHERE (((Registration.RegistrationStatus)='F') AND ((Event.StartDate) >= #"),
      QStringLiteral(
            "#)) ORDER BY [Participant].[FamilyName], [Event].[Title];")}},
    {QStringLiteral("Registration_Payments_Report"),
     {QStringLiteral(
            "SELECT Event.Area, Event.Topic, Event.Title, Registration.PaymentAmount, Registration.Paym"
            "entDate, Event.StartDate FROM (Registration INNER JOIN Event ON Registration.EventID = Eve"
            "nt.EventID) INNER JOIN Participant ON Registration.ParticipantNumber = Participant.Partici"
            "pantNumber WHERE (((Month(Date()))>6) AND ((Month([StartDate]))<=6) AND ((Year(Date()))=Ye"
            "ar([StartDate]))) OR (((Month(Date()))<=6) AND ((Month([StartDate]))>6) AND ((Year([StartD"
            "ate]))=Year(Date())-1)) ORDER BY Event.Area, Event.Topic, Event.Title;"),
      QStringLiteral(
            "SELECT Event.Area, Event.Topic, Event.Title, Registration.PaymentAmount, Registration.Paym"
            "entDate, Event.StartDate FROM (Registration INNER JOIN Event ON Registration.EventID = Eve"
            "nt.EventID) INNER JOIN Participant ON Registration.ParticipantNumber = Participant.Partici"
            "pantNumber WHERE ((Event.StartDate) >= #"),
      QStringLiteral(
            "#) ORDER BY Event.Area, Event.Topic, Event.Title;")}},
    {QStringLiteral("Registration_Status_Report"),
     {QStringLiteral(
            "SELECT Event.EventID, Event.Title, Event.Event_Number, Event.Status, Event.StartDate,Regis"
            "tration.EventID, Registration.RegistrationStatus FROM Event INNER JOIN Registration ON Eve"
            "nt.EventID =Registration.EventID WHERE (((Registration.RegistrationStatus)='E' Or (Registr"
            "ation.RegistrationStatus)='F' Or (Registration.RegistrationStatus)='W') AND ((Month(Date()"
            "))>6) AND ((Month([StartDate]))<=6) AND ((Year(Date()))=Year([StartDate]))) OR (((Registra"
            "tion.RegistrationStatus)='E' Or (Registration.RegistrationStatus)='F' Or (Registration.Reg"
            "istrationStatus)='W') AND ((Month(Date()))<=6) AND ((Month([StartDate]))>6) AND ((Year([St"
            "artDate]))=Year(Date())-1)) ORDER BY [Event].[Title], [Registration].[RegistrationStatus];"),
      QStringLiteral(
            "SELECT Event.EventID, Event.Title, Event.Event_Number, Event.Status, Event.StartDate, Regi"
            "stration.EventID, Registration.RegistrationStatus FROM Event INNER JOIN Registration ON Ev"
            "ent.EventID = Registration.EventID WHERE (((Registration.RegistrationStatus)='E' Or (Regis"
            "tration.RegistrationStatus)='F' Or (Registration.RegistrationStatus)='W') AND ((Event.Star"
            "tDate) >= #"),
      QStringLiteral(
            "#)) ORDER BY [Event].[Title], [Registration].[RegistrationStatus];")}},
    {QStringLiteral("Trainee_Hours_Area_Report"),
     {QStringLiteral(
            "SELECT DISTINCTROW Event.EventID, Event.Title, Event.StartDate, Event.NumberOfHours, Event"
            ".Area, Registration.SubParticipants, Participant.ParticipantNumber FROM Participant INNER "
            "JOIN (Event INNER JOIN Registration ON Event.EventID =Registration.EventID) ON Participant"
            ".ParticipantNumber = Registration.ParticipantNumber GROUP BY Event.Area, Event.EventID, Ev"
            "ent.Title, Event.StartDate, Event.NumberOfHours,  Registration.SubParticipants, Participan"
            "t.ParticipantNumber, Registration.RegistrationStatus HAVING (((Registration.RegistrationSt"
            "atus) = 'E' Or (Registration.RegistrationStatus) = 'F') AND ((Month(Date())) > 6) And ((Mo"
            "nth([StartDate])) <= 6) And ((Year(Date())) = Year([StartDate]))) OR (((Registration.Regis"
            "trationStatus) = 'E' Or (Registration.RegistrationStatus) = 'F') AND ((Month(Date())) <= 6"
            ") And ((Month([StartDate])) > 6) And ((Year([StartDate])) = Year(Date()) - 1)) ORDER BY Ev"
            "ent.Area, Event.EventID;"),
      QStringLiteral(
            "SELECT DISTINCTROW Event.EventID, Event.Title, Event.StartDate, Event.NumberOfHours, Event"
            ".Area, Registration.SubParticipants, Participant.ParticipantNumber FROM Participant INNER "
            "JOIN (Event INNER JOIN Registration ON Event.EventID = Registration.EventID) ON Participan"
            "t.ParticipantNumber = Registration.ParticipantNumber GROUP BY Event.Area, Event.EventID, E"
            "vent.Title, Event.StartDate, Event.NumberOfHours,  Registration.SubParticipants, Participa"
            "nt.ParticipantNumber, Registration.RegistrationStatus Having (((Registration.RegistrationS"
            "tatus) = 'E' Or (Registration.RegistrationStatus) = 'F') And ((Event.StartDate) >= #"),
      QStringLiteral(
            "#)) ORDER BY Event.Area, Event.EventID;")}},
    {QStringLiteral("Trainee_Hours_By_PostCode_Report"),
     {QStringLiteral(
            "SELECT Participant.PostCode, Participant.SuperParticipantName, Event.NumberOfHours FROM (R"
            "egistration INNER JOIN Event ON Registration.EventID = Event.EventID) INNER JOIN Participa"
            "nt ON Registration.ParticipantNumber = Participant.ParticipantNumber WHERE (((Month(Date()"
            "))>6) AND ((Month([StartDate]))<=6) AND ((Year(Date()))=Year([StartDate]))) OR (((Month(Da"
            "te()))<=6) AND ((Month([StartDate]))>6) AND ((Year([StartDate]))=Year(Date())-1)) ORDER BY"
            " Participant.PostCode, Participant.SuperParticipantName;"),
      QStringLiteral(
            "SELECT Participant.PostCode, Participant.SuperParticipantName, Event.NumberOfHours FROM (R"
            "egistration INNER JOIN Event ON Registration.EventID = Event.EventID) INNER JOIN Participa"
            "nt ON Registration.ParticipantNumber = Participant.ParticipantNumber WHERE ((Event.StartDa"
            "te) >= #"),
      QStringLiteral(
            "#) ORDER BY Participant.PostCode, Participant.SuperParticipantName;")}},
    {QStringLiteral("Trainee_Hours_Service_Class_Report"),
     {QStringLiteral(
            "SELECT DISTINCTROW Event.EventID, Event.Title, Event.StartDate, Event.NumberOfHours, Event"
            ".Area, Registration.SubParticipants, Participant.FamilyName, Participant.ParticipantNumber"
            " FROM Participant INNER JOIN (Event INNER JOIN Registration ON Event.EventID =Registration"
            ".EventID) ON Participant.ParticipantNumber = Registration.ParticipantNumber GROUP BY Event"
            ".EventID, Event.Title, Event.StartDate, Event.NumberOfHours, Event.Area, Registration.SubP"
            "articipants, Participant.FamilyName, Participant.ParticipantNumber, Registration.Registrat"
            "ionStatus, Event.SubEventYN HAVING (((Registration.RegistrationStatus)='E' Or (Registratio"
            "n.RegistrationStatus)='F') AND ((Event.SubEventYN)=True) AND ((Month(Date()))>6) AND ((Mon"
            "th([StartDate]))<=6) AND ((Year(Date()))=Year([StartDate]))) OR (((Registration.Registrati"
            "onStatus)='E' Or (Registration.RegistrationStatus)='F') AND ((Event.SubEventYN)=True) AND "
            "((Month(Date()))<=6) AND ((Month([StartDate]))>6) AND ((Year([StartDate]))=Year(Date())-1)"
            ");"),
      QStringLiteral(
            "SELECT DISTINCTROW Event.EventID, Event.Title, Event.StartDate, Event.NumberOfHours, Event"
            ".Area, Registration.SubParticipants, Participant.FamilyName, Participant.ParticipantNumber"
            " FROM Participant INNER JOIN (Event INNER JOIN Registration ON Event.EventID = Registratio"
            "n.EventID) ON Participant.ParticipantNumber = Registration.ParticipantNumber GROUP BY Even"
            "t.EventID, Event.Title, Event.StartDate, Event.NumberOfHours, Event.Area, Registration.Sub"
            "Participants, Participant.FamilyName, Participant.ParticipantNumber, Registration.Registra"
            "tionStatus, Event.SubEventYN HAVING ((((Registration.RegistrationStatus)='E' Or (Registrat"
            "ion.RegistrationStatus)='F') AND (Event.SubEventYN)=True) AND ((Event.StartDate) >= #"),
      QStringLiteral(
            "#)) ORDER By Event.EventID ;")}},
    {QStringLiteral("Trainee_Hours_Service_Course_Report"),
     {QStringLiteral(
            "SELECT DISTINCTROW Event.EventID, Event.Title, Event.StartDate, Event.NumberOfHours, Event"
            ".Area, Registration.SubParticipants, Participant.FamilyName, Participant.ParticipantNumber"
            " FROM Participant INNER JOIN (Event INNER JOIN Registration ON Event.EventID =Registration"
            ".EventID) ON Participant.ParticipantNumber = Registration.ParticipantNumber GROUP BY Event"
            ".EventID, Event.Title, Event.StartDate, Event.NumberOfHours, Event.Area, Registration.SubP"
            "articipants, Participant.FamilyName, Participant.ParticipantNumber, Registration.Registrat"
            "ionStatus, Event.SubEventYN HAVING (((Registration.RegistrationStatus)='E' Or (Registratio"
            "n.RegistrationStatus)='F') AND ((Event.SubEventYN)=False) AND ((Month(Date()))>6) AND ((Mo"
            "nth([StartDate]))<=6) AND ((Year(Date()))=Year([StartDate]))) OR (((Registration.Registrat"
            "ionStatus)='E' Or (Registration.RegistrationStatus)='F') AND ((Event.SubEventYN)=False) AN"
            "D ((Month(Date()))<=6) AND ((Month([StartDate]))>6) AND ((Year([StartDate]))=Year(Date())-"
            "1));"),
      QStringLiteral(
            "SELECT DISTINCTROW Event.EventID, Event.Title, Event.StartDate, Event.NumberOfHours, Event"
            ".Area, Registration.SubParticipants, Participant.FamilyName, Participant.ParticipantNumber"
            " FROM Participant INNER JOIN (Event INNER JOIN Registration ON Event.EventID = Registratio"
            "n.EventID) ON Participant.ParticipantNumber = Registration.ParticipantNumber GROUP BY Even"
            "t.EventID, Event.Title, Event.StartDate, Event.NumberOfHours, Event.Area, Registration.Sub"
            "Participants, Participant.FamilyName, Participant.ParticipantNumber, Registration.Registra"
            "tionStatus, Event.SubEventYN HAVING ((((Registration.RegistrationStatus)='E' Or (Registrat"
            "ion.RegistrationStatus)='F') AND (Event.SubEventYN)=False) AND ((Event.StartDate) >= #"),
      QStringLiteral(
            "#)) ORDER By Event.EventID;")}},
    {QStringLiteral("Trainee_ServiceType_Report"),
     {QStringLiteral(
            "SELECT DISTINCTROW Participant.SuperParticipantType, Event.StartDate, Event.Area, Particip"
            "ant.FamilyName, Participant.GivenName, Participant.SuperParticipantName, Event.Title, Regi"
            "stration.SubParticipants, Participant.SuperParticipantName, Participant.ParticipantNumber "
            "FROM Participant INNER JOIN (Event INNER JOIN Registration ON Event.EventID =Registration."
            "EventID) ON Participant.ParticipantNumber = Registration.ParticipantNumber GROUP BY Partic"
            "ipant.SuperParticipantType, Event.StartDate, Event.Area, Participant.FamilyName, Participa"
            "nt.GivenName, Participant.SuperParticipantName, Event.Title, Registration.SubParticipants,"
            " Participant.SuperParticipantName, Participant.ParticipantNumber, Registration.Registratio"
            "nStatus HAVING (((Registration.RegistrationStatus)='E' Or (Registration.RegistrationStatus"
            ")='F') AND ((Month(Date()))>6) AND ((Month([StartDate]))<=6) AND ((Year(Date()))=Year([Sta"
            "rtDate]))) OR (((Registration.RegistrationStatus)='E' Or (Registration.RegistrationStatus)"
            "='F') AND ((Month(Date()))<=6) AND ((Month([StartDate]))>6) AND ((Year([StartDate]))=Year("
            "Date())-1)) ORDER BY Participant.SuperParticipantType , Participant.SuperParticipantName, "
            "Participant.FamilyName ;"),
      QStringLiteral(
            "SELECT DISTINCTROW Participant.SuperParticipantType, Event.StartDate, Event.Area, Particip"
            "ant.FamilyName, Participant.GivenName, Participant.SuperParticipantName, Event.Title, Regi"
            "stration.SubParticipants, Participant.SuperParticipantName, Participant.ParticipantNumber "
            "FROM Participant INNER JOIN (Event INNER JOIN Registration ON Event.EventID = Registration"
            ".EventID) ON Participant.ParticipantNumber = Registration.ParticipantNumber GROUP BY Parti"
            "cipant.SuperParticipantType, Event.StartDate, Event.Area, Participant.FamilyName, Particip"
            "ant.GivenName, Participant.SuperParticipantName, Event.Title, Registration.SubParticipants"
            ", Participant.SuperParticipantName, Participant.ParticipantNumber, Registration.Registrati"
            "onStatus HAVING (((Registration.RegistrationStatus)='E' Or (Registration.RegistrationStatu"
            "s)='F') AND ((Event.StartDate) >= #"),
      QStringLiteral(
            "#)) ORDER BY Participant.SuperParticipantType , Participant.SuperParticipantName, Particip"
            "ant.FamilyName ;")}},
    {QStringLiteral("Trainee_Stats_Area_Report"),
     {QStringLiteral(
            "SELECT DISTINCTROW Participant.SuperParticipantType, Event.StartDate, Event.Area, Particip"
            "ant.FamilyName, Participant.GivenName, Participant.SuperParticipantName, Event.Title, Regi"
            "stration.SubParticipants, Participant.SuperParticipantName, Participant.ParticipantNumber "
            "FROM Participant INNER JOIN (Event INNER JOIN Registration ON Event.EventID =Registration."
            "EventID) ON Participant.ParticipantNumber = Registration.ParticipantNumber GROUP BY Partic"
            "ipant.SuperParticipantType, Event.StartDate, Event.Area, Participant.FamilyName, Participa"
            "nt.GivenName, Participant.SuperParticipantName, Event.Title, Registration.SubParticipants,"
            " Participant.SuperParticipantName, Participant.ParticipantNumber, Registration.Registratio"
            "nStatus HAVING (((Registration.RegistrationStatus)='E' Or (Registration.RegistrationStatus"
            ")='F') AND ((Month(Date()))>6) AND ((Month([StartDate]))<=6) AND ((Year(Date()))=Year([Sta"
            "rtDate]))) OR (((Registration.RegistrationStatus)='E' Or (Registration.RegistrationStatus)"
            "='F') AND ((Month(Date()))<=6) AND ((Month([StartDate]))>6) AND ((Year([StartDate]))=Year("
            "Date())-1)) ORDER BY Area, SuperParticipantType, Title ;"),
      QStringLiteral(
            "SELECT DISTINCTROW Participant.SuperParticipantType, Event.StartDate, Event.Area, Particip"
            "ant.FamilyName, Participant.GivenName, Participant.SuperParticipantName, Event.Title, Regi"
            "stration.SubParticipants, Participant.SuperParticipantName, Participant.ParticipantNumber "
            "FROM Participant INNER JOIN (Event INNER JOIN Registration ON Event.EventID = Registration"
            ".EventID) ON Participant.ParticipantNumber = Registration.ParticipantNumber GROUP BY Parti"
            "cipant.SuperParticipantType, Event.StartDate, Event.Area, Participant.FamilyName, Particip"
            "ant.GivenName, Participant.SuperParticipantName, Event.Title, Registration.SubParticipants"
            ", Participant.SuperParticipantName, Participant.ParticipantNumber, Registration.Registrati"
            "onStatus HAVING (((Registration.RegistrationStatus)='E' Or (Registration.RegistrationStatu"
            "s)='F') AND ((Event.StartDate) >= #"),
      QStringLiteral(
            "#)) ORDER BY Area, SuperParticipantType, Title ;")}},
    {QStringLiteral("Trainee_Stats_Service_Report"),
     {QStringLiteral(
            "SELECT DISTINCTROW Participant.SuperParticipantType, Event.StartDate, Event.Area, Particip"
            "ant.FamilyName, Participant.GivenName, Participant.SuperParticipantName, Event.Title, Regi"
            "stration.SubParticipants, Participant.SuperParticipantName, Participant.ParticipantNumber "
            "FROM Participant INNER JOIN (Event INNER JOIN Registration ON Event.EventID =Registration."
            "EventID) ON Participant.ParticipantNumber = Registration.ParticipantNumber GROUP BY Partic"
            "ipant.SuperParticipantType, Event.StartDate, Event.Area, Participant.FamilyName, Participa"
            "nt.GivenName, Participant.SuperParticipantName, Event.Title, Registration.SubParticipants,"
            " Participant.SuperParticipantName, Participant.ParticipantNumber, Registration.Registratio"
            "nStatus HAVING (((Registration.RegistrationStatus)='E' Or (Registration.RegistrationStatus"
            ")='F') AND ((Month(Date()))>6) AND ((Month([StartDate]))<=6) AND ((Year(Date()))=Year([Sta"
            "rtDate]))) OR (((Registration.RegistrationStatus)='E' Or (Registration.RegistrationStatus)"
            "='F') AND ((Month(Date()))<=6) AND ((Month([StartDate]))>6) AND ((Year([StartDate]))=Year("
            "Date())-1)) ORDER BY SuperParticipantType, Title ;"),
      QStringLiteral(
            "SELECT DISTINCTROW Participant.SuperParticipantType, Event.StartDate, Event.Area, Particip"
            "ant.FamilyName, Participant.GivenName, Participant.SuperParticipantName, Event.Title, Regi"
            "stration.SubParticipants, Participant.SuperParticipantName, Participant.ParticipantNumber "
            "FROM Participant INNER JOIN (Event INNER JOIN Registration ON Event.EventID = Registration"
            ".EventID) ON Participant.ParticipantNumber = Registration.ParticipantNumber GROUP BY Parti"
            "cipant.SuperParticipantType, Event.StartDate, Event.Area, Participant.FamilyName, Particip"
            "ant.GivenName, Participant.SuperParticipantName, Event.Title, Registration.SubParticipants"
            ", Participant.SuperParticipantName, Participant.ParticipantNumber, Registration.Registrati"
            "onStatus HAVING (((Registration.RegistrationStatus)='E' Or (Registration.RegistrationStatu"
            "s)='F') AND ((Event.StartDate) >= #"),
      QStringLiteral(
            "#)) ORDER BY SuperParticipantType, Title ;")}},
    };
    // Same list on every call. Every public function returns QString values, so callers cannot
    // change the table through them.
    return table;
}

// Linear scan in table order over the sixteen rows. Returns the address of the Texts inside the
// static table, not a copy, so the pointer stays usable after the call; nullptr means no row
// carries that name.
const Texts *find(const QString &name)
{
    // entries() builds the table only on its first call; after that, each lookup just walks the
    // existing rows.
    for (const Entry &e : entries()) {
        // QString equality is case-sensitive, so "budget_area_report" finds nothing. If a name
        // were listed twice, the first row would win and the later one would never be reached.
        if (e.name == name)
            return &e.texts;
    }
    return nullptr;
}

} // namespace

// Returns the stored half-year statement unchanged. The half-year it covers is fixed by the
// database's date when the statement runs, not when this function is called, and the lookup is
// repeated on each call.
QString ReportQueries::halfYearQuery(const QString &reportName)
{
    const Texts *t = find(reportName);
    // An unknown name gives a null QString, which isEmpty() also reports, so callers should check
    // it before running the statement.
    return t ? t->halfYear : QString();
}

// Turns one period bound into the text placed between a pair of '#' delimiters. MM and dd always
// pad to two digits, so the 5th of March begins "03/05/", and only the year part varies in length.
QString ReportQueries::periodDate(const QDate &date)
{
    // Always with slashes: the SQL engine reads the literal as m/d/yy, whatever
    // separator the desktop's date format uses. A year that two digits would
    // give another century (outside the window the engine reads them in) is
    // written with four, so the query selects the period chosen.
    if (JetSql::expandTwoDigitYear(date.year() % 100, JetSql::today()) != date.year())
        return date.toString(QStringLiteral("MM/dd/yyyy"));
    // Reached only when expanding date.year() % 100 against JetSql::today() gives back date.year()
    // itself, so the short literal names the same year the caller chose; every other year has
    // already returned the four-digit form above.
    return date.toString(QStringLiteral("MM/dd/yy"));
}

// Looks the name up first and returns an empty QString for an unknown report without formatting
// either date. The bounds are neither ordered nor checked: if first is later than last, the
// statement still runs, and since both conditions are inclusive no StartDate can satisfy them, so
// it returns no rows.
QString ReportQueries::periodQuery(const QString &reportName, const QDate &first, const QDate &last)
{
    const Texts *t = find(reportName);
    // An unknown name is the only case handled here; the dates go on to periodDate as given.
    if (!t)
        return {};
    // The fixed middle closes the lower literal, adds the upper-bound test and opens the upper
    // literal. For example, for Class_Course_Topic_Hours_Report with first on the 1st of July and
    // last on the 31st of December, the result ends "WHERE ((Event.StartDate) >= #07/01/yy# And
    // (Event.StartDate) <= #12/31/yy#) ORDER BY Event.Topic, Event.Title;", with yy the year
    // digits periodDate chose. Both bounds are inclusive and test StartDate alone.
    return t->head + periodDate(first) + QStringLiteral("# And (Event.StartDate) <= #") + periodDate(last)
        + t->tail;
}

// One name per row, in table order, whether or not ReportDesigns has a design of that name; a new
// list is built on each call.
QStringList ReportQueries::reportNames()
{
    QStringList names;
    for (const Entry &e : entries())
        names << e.name;
    return names;
}
