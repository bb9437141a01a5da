#pragma once

#include "sampleoptions.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

// Fills an empty training database with realistic, deterministic sample
// data: persons and organisations, classes and courses, registrations,
// assignments of classes to courses and evaluations.
class SampleGenerator
{
public:
    explicit SampleGenerator(const SampleOptions &options);

    // Writes all rows inside one transaction of db; on failure nothing is
    // committed and *error tells why.
    bool run(QSqlDatabase &db, QString *error);
    // Writes all rows inside the caller's transaction (no commit of its own).
    bool writeAll(QSqlDatabase &db, QString *error);

    // Upper limits of the sizes.
    static constexpr int MaxParticipants = 1000000;
    static constexpr int MaxEvents = 1000000;
    static constexpr int MaxRegistrations = 10000000;

private:
    struct EventInfo
    {
        QDate start;
        QString status;
        bool subEvent = true;
        double fee = 0;
    };

    bool writeParticipants(QSqlDatabase &db, QString *error);
    bool writeEvents(QSqlDatabase &db, QString *error);
    bool writeRegistrations(QSqlDatabase &db, QString *error);
    bool writeAssignments(QSqlDatabase &db, QString *error);
    bool writeEvaluations(QSqlDatabase &db, QString *error);

    quint64 next();
    // Uniform in [0, n).
    quint64 below(quint64 n);
    int between(int low, int high); // inclusive
    bool chance(int percent);
    template<typename T, qsizetype N>
    const T &pick(const T (&items)[N]) { return items[below(N)]; }

    QDate dateIn(const QDate &first, const QDate &last);
    QString lastUpdated();
    QString stamp(const QDate &day); // the day at a random working-hours time
    QString personName();

    SampleOptions m_options;
    quint64 m_state;
    QDate m_previousHalf; // first day of the previous half-year
    QDate m_currentHalf;  // first day of the current half-year
    QList<bool> m_isOrganisation; // by participant number - 1
    QList<EventInfo> m_events;    // by event id - 1
};
