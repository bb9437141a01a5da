#pragma once

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>

class ActiveReport;

// The report factory: matches a report name, obtains the report instance,
// builds its SQL and period caption and puts the SQL into the asking object's
// SQL_String. Shows no message and raises nothing: every failure gives
// nullptr.
//
// Ownership: every report handed out belongs to the caller, except the one
// shared instance of Class_Course_Topic_Hours_Report, which the library keeps
// (its parent is the library's keeper object). A caller releases a report
// only when it has no parent.
class modGiveRep
{
public:
    // The sixteen report names in their fixed order, each followed by one blank.
    static QString GiveRepNames();
    static QStringList reportNames();

    // Over the previous half-year.
    static QObject *GiveRep(QObject *caller, const QString &name);
    // Over a given period (the first date may lie after the last).
    static QObject *GiveRelRep(QObject *caller, const QString &name, const QDate &first, const QDate &last);

    // The previous half-year relative to a day: 1 January to 30 June of its
    // year from July on, else 1 July to 31 December of the year before.
    static QPair<QDate, QDate> previousHalfYear(const QDate &today);
    // "From " + first + " To " + last, in the short date format.
    static QString periodCaption(const QDate &first, const QDate &last);

    // Today's date for the half-year; tests set a day (an invalid date
    // returns to the system date).
    static QDate today();
    static void setToday(const QDate &day);

    // Releases a report handed out by the factory unless the library keeps it.
    static void releaseReport(QObject *report);

    // The shared instance, nullptr before the first request for it.
    static ActiveReport *sharedInstance();

private:
    static QObject *give(QObject *caller, const QString &name, const QString &sql, const QDate &first,
                         const QDate &last);
};
