/*
 * RegCtlFixture builds a small training database through TestDatabase and keeps its rows in static
 * lists. Tests derive their expected counts from the same data that was inserted. create must run
 * first: it makes an empty database and inserts participants, events, registrations and event
 * links as literal SQL. Only after all of that does it call moveIdentities. file, connectionString
 * and database only forward to the owned TestDatabase.
 */
#pragma once

#include "testengine.h"
#include "trainingdatabase.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

// A small training database for the registration tree control's tests.
//
//   participants  -7 Neg Ative (2024)   1 Ann Adams (2024)   2 Bob Brown (2010)
//                  3 (no first name) Cole (no date)          4 Dee Dunn (2024)
//                  5 Eve Evans (2024)
//   classes       10 Excel Basics (2024)  11 Word Intro (2010)  12 Closed Class (2024, finished)
//   courses       20 Office Course (2024)  21 Old Course (2010)
//   registrations 101 1->10  102 1->11  103 2->10  104 3->10  105 4->10  106 1->20
//   assignments   201 10->20  202 11->20  203 10->21
class RegCtlFixture
{
public:
    // A null given name or updated text is inserted as SQL NULL, not as an empty string.
    struct Person { int key; QString given; QString family; QString updated; };
    // sub is written to SubEventYN, TRUE for the classes and FALSE for the courses; status stays
    // null except for the finished class.
    struct Event { int key; QString title; bool sub; QString status; QString updated; };
    struct Registration { int key; int participant; int event; };
    // sub and super are event keys; each assignment links the first event under the second.
    struct Assignment { int key; int sub; int super; };

    static QList<Person> people()
    {
        return {{-7, QStringLiteral("Neg"), QStringLiteral("Ative"), QStringLiteral("2024-03-01 10:00:00")},
                {1, QStringLiteral("Ann"), QStringLiteral("Adams"), QStringLiteral("2024-05-01 09:30:00")},
                {2, QStringLiteral("Bob"), QStringLiteral("Brown"), QStringLiteral("2010-02-02 08:00:00")},
                {3, QString(), QStringLiteral("Cole"), QString()},
                {4, QStringLiteral("Dee"), QStringLiteral("Dunn"), QStringLiteral("2024-06-01 00:00:00")},
                {5, QStringLiteral("Eve"), QStringLiteral("Evans"), QStringLiteral("2024-07-01 12:00:00")}};
    }
    static QList<Event> events()
    {
        return {{10, QStringLiteral("Excel Basics"), true, QString(), QStringLiteral("2024-01-15 00:00:00")},
                {11, QStringLiteral("Word Intro"), true, QString(), QStringLiteral("2010-03-03 00:00:00")},
                {12, QStringLiteral("Closed Class"), true, QStringLiteral("F"), QStringLiteral("2024-02-01 00:00:00")},
                {20, QStringLiteral("Office Course"), false, QString(), QStringLiteral("2024-01-20 00:00:00")},
                {21, QStringLiteral("Old Course"), false, QString(), QStringLiteral("2010-04-04 00:00:00")}};
    }
    static QList<Registration> registrations()
    {
        // The length of this list is the expected row count of the Registration table in the
        // recordset factory test.
        return {{101, 1, 10}, {102, 1, 11}, {103, 2, 10}, {104, 3, 10}, {105, 4, 10}, {106, 1, 20}};
    }
    static QList<Assignment> assignments() { return {{201, 10, 20}, {202, 11, 20}, {203, 10, 21}}; }

    // Creates the database; false with *error when that fails.
    bool create(QString *error)
    {
        if (!m_database.createEmpty(error))
            return false;
        QStringList statements;
        for (const Person &p : people())
            statements << QStringLiteral("INSERT INTO Participant (ParticipantNumber, GivenName, FamilyName, SuperParticipant, DateLastUpdated) VALUES (%1, %2, %3, FALSE, %4)")
                              .arg(p.key).arg(quote(p.given), quote(p.family), quote(p.updated));
        for (const Event &e : events())
            statements << QStringLiteral("INSERT INTO Event (EventID, Title, SubEventYN, Status, DateLastUpdated) VALUES (%1, %2, %3, %4, %5)")
                              .arg(e.key).arg(quote(e.title)).arg(e.sub ? QStringLiteral("TRUE") : QStringLiteral("FALSE")).arg(quote(e.status), quote(e.updated));
        for (const Registration &r : registrations())
            statements << QStringLiteral("INSERT INTO Registration (RegistrationID, ParticipantNumber, EventID) VALUES (%1, %2, %3)")
                              .arg(r.key).arg(r.participant).arg(r.event);
        for (const Assignment &a : assignments())
            statements << QStringLiteral("INSERT INTO EventRegistration (EventRegID, SubEventID, SuperEventID) VALUES (%1, %2, %3)")
                              .arg(a.key).arg(a.sub).arg(a.super);
        // The inserts run only after createEmpty has succeeded, and moveIdentities runs last, once
        // every explicit key is in place.
        return exec(statements, error) && m_database.moveIdentities(error);
    }

    bool exec(const QStringList &statements, QString *error) const { return m_database.exec(statements, error); }

    QString file() const { return m_database.file(); }
    QString connectionString() const { return m_database.connectionString(); }
    const TestDatabase &database() const { return m_database; }

private:
    static QString quote(const QString &text)
    {
        // A null string becomes an unquoted NULL, while an empty string becomes ''.
        if (text.isNull())
            return QStringLiteral("NULL");
        QString escaped = text;
        // Each apostrophe is doubled, as SQL string literals require: it's becomes 'it''s'.
        escaped.replace(QLatin1Char('\''), QStringLiteral("''"));
        return QLatin1Char('\'') + escaped + QLatin1Char('\'');
    }

    TestDatabase m_database;
};
