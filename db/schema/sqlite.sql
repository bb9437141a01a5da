-- The training database, SQLite form.
-- Dates are ISO-8601 text: 'YYYY-MM-DD' for dates, 'YYYY-MM-DD HH:MM:SS' for
-- date-times. Booleans are 1 (true) and 0 (false). Money is REAL. Boolean and
-- date columns are declared BOOLEAN, DATE and DATETIME so that the data layer
-- hands their values out typed; the stored values are the same.
-- Statements are separated by a semicolon at the end of a line.

PRAGMA foreign_keys = ON;

CREATE TABLE Participant (
    ParticipantNumber    INTEGER PRIMARY KEY,
    FamilyName           TEXT,
    GivenName            TEXT,
    JobTitle             TEXT,
    SuperParticipant     BOOLEAN DEFAULT 0 CHECK (SuperParticipant IN (0, 1)),
    SuperParticipantName TEXT,
    SuperParticipantType TEXT,
    PostCode             TEXT,
    DateLastUpdated      DATETIME
);

CREATE TABLE Event (
    EventID          INTEGER PRIMARY KEY,
    Title            TEXT,
    Event_Number     TEXT,
    MainPresenter    TEXT,
    MainVenue        TEXT,
    VenueContactName TEXT,
    StartDate        DATE,
    Status           TEXT,
    SubEventYN       BOOLEAN DEFAULT 0 CHECK (SubEventYN IN (0, 1)),
    NumberOfHours    REAL,
    Area             TEXT,
    Budget           REAL,
    Topic            TEXT,
    DateLastUpdated  DATETIME
);

-- The first three columns are the key, the participant and the event, in
-- this order: rows are copied by position.
CREATE TABLE Registration (
    RegistrationID     INTEGER PRIMARY KEY AUTOINCREMENT,
    ParticipantNumber  INTEGER NOT NULL REFERENCES Participant (ParticipantNumber),
    EventID            INTEGER NOT NULL REFERENCES Event (EventID),
    RegistrationStatus TEXT,
    SubParticipants    INTEGER,
    PaymentAmount      REAL,
    PaymentDate        DATE,
    Result             TEXT,
    DateLastUpdated    DATETIME,
    UNIQUE (ParticipantNumber, EventID)
);

-- Key, sub event, super event, in this order.
CREATE TABLE EventRegistration (
    EventRegID   INTEGER PRIMARY KEY AUTOINCREMENT,
    SubEventID   INTEGER NOT NULL REFERENCES Event (EventID),
    SuperEventID INTEGER NOT NULL REFERENCES Event (EventID),
    UNIQUE (SubEventID, SuperEventID)
);

CREATE TABLE Evaluation (
    EvaluationID INTEGER PRIMARY KEY AUTOINCREMENT,
    EventID      INTEGER NOT NULL REFERENCES Event (EventID),
    EvalOption1  INTEGER,
    EvalOption2  INTEGER,
    EvalOption3  INTEGER,
    EvalOption4  INTEGER,
    EvalNotes    TEXT
);

CREATE INDEX idx_Participant_FamilyName ON Participant (FamilyName, GivenName);
CREATE INDEX idx_Participant_SuperParticipant ON Participant (SuperParticipant);
CREATE INDEX idx_Participant_SuperParticipantName ON Participant (SuperParticipantName);
CREATE INDEX idx_Participant_SuperParticipantType ON Participant (SuperParticipantType);
CREATE INDEX idx_Participant_PostCode ON Participant (PostCode);
CREATE INDEX idx_Participant_DateLastUpdated ON Participant (DateLastUpdated);

CREATE INDEX idx_Event_Title ON Event (Title);
CREATE INDEX idx_Event_StartDate ON Event (StartDate);
CREATE INDEX idx_Event_SubEventYN ON Event (SubEventYN, EventID);
CREATE INDEX idx_Event_Status ON Event (Status);
CREATE INDEX idx_Event_Area ON Event (Area);
CREATE INDEX idx_Event_Topic ON Event (Topic);
CREATE INDEX idx_Event_DateLastUpdated ON Event (DateLastUpdated);

-- (ParticipantNumber, EventID) is covered by the unique constraint.
CREATE INDEX idx_Registration_EventID ON Registration (EventID);
CREATE INDEX idx_Registration_RegistrationStatus ON Registration (RegistrationStatus);
CREATE INDEX idx_Registration_DateLastUpdated ON Registration (DateLastUpdated);

-- (SubEventID, SuperEventID) is covered by the unique constraint.
CREATE INDEX idx_EventRegistration_SuperEventID ON EventRegistration (SuperEventID);

CREATE INDEX idx_Evaluation_EventID ON Evaluation (EventID);
