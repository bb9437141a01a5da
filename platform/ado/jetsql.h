#pragma once

#include <QDate>
#include <QString>
#include <optional>

class QSqlDatabase;

// Translates SQL texts written in the Jet dialect into the dialect of the
// engine in use ("sqlite" or "postgresql"). The translation works on tokens:
// quoted texts and quoted names are never rewritten.
//
// Handled: DISTINCTROW, #date# literals (m/d/yy, m/d/yyyy, ISO, with an
// optional time; two-digit years read in a window around today), True /
// False, [names] and `names`, Date(), Now(), Year(), Month(), Day(), "&"
// concatenation, IIf, Nz, Left, Right, Mid, Len, UCase, LCase, Trim and
// Format of dates. Anything else that belongs to Jet alone fails with a
// description instead of running as a different query.
class JetSql
{
public:
    static std::optional<QString> translate(const QString &jet, const QString &engine,
                                            QString *error = nullptr);
    // The same, with the day that two-digit years are read around.
    static std::optional<QString> translate(const QString &jet, const QString &engine,
                                            const QDate &today, QString *error = nullptr);

    // The year a two-digit year stands for, in the window from 80 years
    // before to 19 years after `today`'s year.
    static int expandTwoDigitYear(int yy, const QDate &today);

    // Registers the functions that translated texts call (SQLite only; other
    // engines need none). Safe to call more than once.
    static bool registerFunctions(const QSqlDatabase &db, QString *error = nullptr);
};
