#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

class QSqlDatabase;

// Translates SQL texts written in the Jet dialect into the dialect of the
// engine in use ("sqlite" or "postgresql"). The translation works on tokens:
// quoted texts and quoted names are never rewritten. PostgreSQL's E'...'
// texts are read as the server reads them (a backslash escapes the next
// character) and kept as written.
//
// Handled: DISTINCTROW, #date# literals (m/d/yy, m/d/yyyy, yyyy-mm-dd, with
// an optional time; two-digit years read in a window around today), True /
// False, [names] and `names`, "double-quoted" texts, Date(), Now(), Year(),
// Month(), Day(), "&" concatenation, Mod, IIf, Nz, Left, Right, Mid, Len,
// UCase, LCase, Trim and Format of dates. Anything else that belongs to Jet
// alone fails with a description instead of running as a different query.
//
// DISTINCTROW is dropped: it removes rows that come from the same rows of
// every joined table, and in the joins the system runs each result row
// already comes from a different combination of keyed rows (grouped queries
// give one row per group), so plain SELECT returns the same rows, whereas
// DISTINCT would also fold rows that merely show equal values.
class JetSql
{
public:
    // Levels of parentheses (and function calls) a text may nest; deeper
    // texts are refused with a description.
    static constexpr int MaxNesting = 64;

    static std::optional<QString> translate(const QString &jet, const QString &engine,
                                            QString *error = nullptr);
    // The same, with the day that two-digit years are read around.
    static std::optional<QString> translate(const QString &jet, const QString &engine,
                                            const QDate &today, QString *error = nullptr);

    // The year a two-digit year stands for: the window runs from 80 years
    // before to 19 years after `today`'s year.
    static int expandTwoDigitYear(int yy, const QDate &today);

    // Reads a Jet date literal (the text between the "#" signs).
    static std::optional<QDateTime> parseDateLiteral(const QString &text, const QDate &today,
                                                     bool *hasTime = nullptr);

    // Registers the functions that translated texts call (SQLite only; other
    // engines need none). Safe to call more than once per connection.
    static bool registerFunctions(const QSqlDatabase &db, QString *error = nullptr);

    // The moment Date() and Now() stand for in SQLite and the day two-digit
    // years are read around. An invalid value (the default) follows the
    // system clock; a fixed value serves reproducible runs.
    static void setClock(const QDateTime &fixedNow);
    static QDateTime now();
    static QDate today() { return now().date(); }

    // Text forms in which dates are stored in SQLite.
    static QString sqliteDate(const QDate &date);
    static QString sqliteDateTime(const QDateTime &dateTime);
};
