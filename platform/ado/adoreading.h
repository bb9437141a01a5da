#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;
struct pg_conn;
struct pg_result;

// One reading of rows from a connection's database: a statement runs, its
// rows are read one after the other, and the reading ends (finish() or the
// destructor).
//
// A reading stays answerable however long it takes:
//  - while it runs longer than a moment (BusyDelay) the busy handler is
//    called about every BusyInterval, so that the host can repaint its
//    windows and take the user's request to stop;
//  - interrupt() stops it (the user pressed Escape or Ctrl+Break): on SQLite
//    the engine's interrupt, on the server a cancel request;
//  - the timeout given (the connection's command timeout, in seconds; 0
//    waits) stops it as well.
// A stopped reading fails with a text that says so (stopped(), timedOut()).
//
// A reading of a text that is only to read rows (readOnly: a text from a
// design, a property or a script) cannot write, whatever the text holds:
//  - SQLite runs it with the connection in query-only mode, in which the
//    engine refuses every change to the file, also the ones a function or a
//    pragma inside a SELECT would make; and only a statement that SQLite
//    reports as read-only is run at all;
//  - the server runs it as one statement of the extended protocol (which
//    refuses a text of several statements) declared as a cursor (which only
//    takes a query without data-modifying parts), in a read-only transaction
//    that is rolled back at the end, which also undoes whatever the text set;
//    a session already inside a transaction reads in a read-only savepoint
//    that is rolled back, and its transaction goes on as it was.
// The server's rows are read through libpq's asynchronous calls and take the
// types that Qt's driver gives them.
class AdoReading
{
public:
    enum class Busy {
        Begin, // the reading has run for BusyDelay: show that the program is busy
        Tick,  // about every BusyInterval after that: repaint, look for a stop key
        End    // the reading that began being busy has ended
    };
    // Returns the previous handler. The handler must not throw, and must not
    // read from a database: a reading asked for from inside it fails.
    using BusyHandler = std::function<void(Busy phase)>;
    static BusyHandler setBusyHandler(BusyHandler handler);
    static constexpr int BusyDelay = 300;   // milliseconds
    static constexpr int BusyInterval = 50; // milliseconds

    // Stops the readings that are running now (each ends with stopped()).
    static void interrupt();
    // Whether a reading is running (its statement running or its rows being read).
    static bool isRunning();
    // Whether the busy handler is running, during which no reading starts.
    static bool isAnswering();

    // What a stopped reading says.
    static QString stoppedText();
    static QString timedOutText(int seconds);

    AdoReading(const QSqlDatabase &db, bool readOnly, int timeoutSeconds);
    ~AdoReading();
    AdoReading(const AdoReading &) = delete;
    AdoReading &operator=(const AdoReading &) = delete;

    // Runs the statement; false with lastError().
    bool exec(const QString &statement);
    // After exec(): whether the statement returns rows (a command does not),
    // its columns (names and the types of their values).
    bool isSelect() const;
    QSqlRecord record() const;
    // SQLite's statement (for its columns' declared types and origins), or nullptr.
    sqlite3_stmt *sqliteStatement() const;
    // The server's columns: table number and column number of each (0 when
    // the column is not a table's); empty on SQLite.
    QList<QPair<quint32, int>> serverOrigins() const;
    // Moves to the next row; false at the end or on failure (lastError()
    // valid then). SQLite's rows are read here directly: these two run once
    // a row and once a value.
    bool next()
    {
        if (!m_running)
            return false;
        ++m_call;
        if (m_sqlite && m_query->next())
            return true;
        return nextAfter();
    }
    QVariant value(int column) const { return m_sqlite ? m_query->value(column) : serverValueAt(column); }
    // Ends the reading: the statement is finished, the modes and the
    // transaction begun are ended. The connection is free afterwards.
    void finish();

    QSqlError lastError() const { return m_error; }
    bool stopped() const { return m_stopped; }
    bool timedOut() const { return m_timedOut; }

private:
    // Called from SQLite now and then while it works; non-zero stops it.
    static int sqliteProgress(void *reading);
    // Whether to stop now (interrupt or timeout); calls the busy handler when due.
    bool shouldStop();
    // next() past SQLite's last row or failure, and on the server.
    bool nextAfter();
    QVariant serverValueAt(int column) const;
    void busyTick();
    void endBusy();

    bool sqliteExec(const QString &statement);
    bool serverExec(const QString &statement);
    // Waits for the server's next result without blocking the program;
    // false when the session failed.
    bool serverWait();
    bool serverNextResult();
    // Reads the running statement's remaining results to their end.
    void serverDrain();
    QSqlError serverError(pg_result *result, bool withContext) const;
    QSqlError stoppedError() const;
    void serverEnd();

    QSqlDatabase m_db;
    bool m_sqlite = true;
    bool m_readOnly = false;
    int m_timeout = 0;
    QSqlError m_error;
    bool m_stopped = false;
    bool m_timedOut = false;
    bool m_running = false;
    bool m_busy = false;
    QElapsedTimer m_clock;
    qint64 m_nextTick = 0;
    // The time the database has worked on the reading, and the last check of
    // it: at which time, in which call of the reading (exec() or next()).
    qint64 m_worked = 0;
    qint64 m_checkedAt = 0;
    quint64 m_call = 0;
    quint64 m_checkedCall = 0;
    quint64 m_interruptSeen = 0;

    // SQLite
    sqlite3 *m_lite = nullptr;
    std::unique_ptr<QSqlQuery> m_query;
    bool m_queryOnlySet = false;
    bool m_queryOnlyBefore = false;

    // The server
    pg_conn *m_pg = nullptr;
    enum class Scope { None, Transaction, Savepoint };
    Scope m_scope = Scope::None;
    bool m_cancelled = false;  // a cancel request was sent
    bool m_select = false;
    QSqlRecord m_record;
    QList<QPair<quint32, int>> m_origins;
    QList<int> m_types;        // the server's type of each column
    pg_result *m_row = nullptr;     // the current row (single-row mode) or all rows
    int m_rowIndex = -1;       // in m_row
    bool m_rowsDone = false;
};
