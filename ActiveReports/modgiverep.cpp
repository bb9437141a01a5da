/*
 * Hands out reports by name. It checks the name, obtains an instance, sets the period caption and
 * writes the SQL into the caller's SQL_String, returning nullptr on any failure.
 * Class_Course_Topic_Hours_Report is created once and parented to a keeper object that is never
 * freed; every other name gets a fresh instance owned by the caller. GiveRep covers the previous
 * half-year from today(), which a settable override can replace, while GiveRelRep takes explicit
 * dates.
 */
#include "modgiverep.h"

#include "activereport.h"
#include "dispatch.h"
#include "reportdesigns.h"
#include "reportformat.h"
#include "reportlabel.h"
#include "reportqueries.h"

#include <QPointer>

namespace {

// Only this report name is served from the kept shared instance, so every request for it receives
// the same object and its latest caption.
const QString sharedName = QStringLiteral("Class_Course_Topic_Hours_Report");

QDate &todayOverride()
{
    static QDate day;
    return day;
}

// Keeps the shared instance for the library's whole life; never released.
QObject *keeper()
{
    static QObject *holder = new QObject;
    return holder;
}

QPointer<ActiveReport> &shared()
{
    // A QPointer becomes null if the instance is deleted, so the next request creates it again.
    static QPointer<ActiveReport> instance;
    return instance;
}

} // namespace

QStringList modGiveRep::reportNames()
{
    return ReportQueries::reportNames();
}

QString modGiveRep::GiveRepNames()
{
    QString names;
    for (const QString &n : reportNames())
        names += n + QLatin1Char(' ');
    // Each name is followed by one blank, so the result ends with a space.
    return names;
}

QDate modGiveRep::today()
{
    return todayOverride().isValid() ? todayOverride() : QDate::currentDate();
}

void modGiveRep::setToday(const QDate &day)
{
    todayOverride() = day;
}

QPair<QDate, QDate> modGiveRep::previousHalfYear(const QDate &today)
{
    // Months 7 to 12 give this year's first half; months 1 to 6, June included, give the previous
    // year's second half.
    if (today.month() > 6)
        return {QDate(today.year(), 1, 1), QDate(today.year(), 6, 30)};
    return {QDate(today.year() - 1, 7, 1), QDate(today.year() - 1, 12, 31)};
}

QString modGiveRep::periodCaption(const QDate &first, const QDate &last)
{
    return QStringLiteral("From ") + ReportFormat::shortDate(first) + QStringLiteral(" To ")
        + ReportFormat::shortDate(last);
}

ActiveReport *modGiveRep::sharedInstance()
{
    return shared().data();
}

void modGiveRep::releaseReport(QObject *report)
{
    // Objects that have a parent, such as the shared instance under keeper(), are left alone.
    if (report && !report->parent())
        delete report;
}

QObject *modGiveRep::GiveRep(QObject *caller, const QString &name)
{
    if (!reportNames().contains(name))
        return nullptr;
    // The name is checked first, so an unknown name builds no SQL.
    const QPair<QDate, QDate> period = previousHalfYear(today());
    return give(caller, name, ReportQueries::halfYearQuery(name), period.first, period.second);
}

QObject *modGiveRep::GiveRelRep(QObject *caller, const QString &name, const QDate &first, const QDate &last)
{
    if (!reportNames().contains(name))
        return nullptr;
    return give(caller, name, ReportQueries::periodQuery(name, first, last), first, last);
}

QObject *modGiveRep::give(QObject *caller, const QString &name, const QString &sql, const QDate &first,
                          const QDate &last)
{
    // The instance: the shared one for its name, else a new one.
    ActiveReport *report = nullptr;
    if (name == sharedName) {
        if (!shared()) {
            ActiveReport *created = ReportDesigns::create(name);
            if (!created)
                return nullptr;
            // Parenting to keeper() stops releaseReport from deleting the instance after a later
            // failure.
            created->setParent(keeper());
            shared() = created;
        }
        report = shared().data();
    } else {
        report = ReportDesigns::create(name);
        if (!report)
            return nullptr;
    }

    ReportLabel *period = report->label(QStringLiteral("RepPeriod"));
    // A design without a RepPeriod label, or a null caller, is refused.
    if (!period || !caller) {
        releaseReport(report);
        return nullptr;
    }
    period->setCaption(periodCaption(first, last));

    // If the SQL cannot be written into the caller's SQL_String, the report is released and
    // nullptr is returned.
    if (!Dispatch::put(caller, QStringLiteral("SQL_String"), sql)) {
        releaseReport(report);
        return nullptr;
    }
    return report;
}
