#include "adoreading.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlResult>
#include <QThread>
#include <QTime>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <poll.h>

#include <cmath>
#include <limits>
#include <utility>

namespace {

AdoReading::BusyHandler &busyHandler()
{
    static AdoReading::BusyHandler handler;
    return handler;
}

// Each interrupt() counts one up; a reading stops when the count it began
// with has changed.
quint64 interrupts = 0;
// The user's stop holds for the whole operation that was running (both trees
// of a control, a report and its sub-reports): a reading that starts before
// the program waits for input again at the level of loop where the stop came
// fails at once. A message box shown meanwhile waits in a loop of its own,
// which does not end the stop.
int stopLoopLevel = -1;
int running = 0;
// The busy handler is running: a reading asked for from inside it must not
// start (SQLite's connection is in the middle of a step then, and the
// server's session in the middle of a result).
bool inHandler = false;

sqlite3 *liteHandle(const QSqlDatabase &db)
{
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3 *const *>(h.data());
    return nullptr;
}

PGconn *serverSession(const QSqlDatabase &db)
{
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    // The driver's handle is libpq's session (struct pg_conn, typedef PGconn).
    if (h.isValid() && (qstrcmp(h.typeName(), "PGconn*") == 0 || qstrcmp(h.typeName(), "pg_conn*") == 0))
        return *static_cast<PGconn *const *>(h.data());
    return nullptr;
}

sqlite3_stmt *liteStatement(const QSqlQuery &q)
{
    const QVariant h = q.result() ? q.result()->handle() : QVariant();
    if (h.isValid() && qstrcmp(h.typeName(), "sqlite3_stmt*") == 0)
        return *static_cast<sqlite3_stmt *const *>(h.data());
    return nullptr;
}

// One integer the connection's pragma holds (query_only), or -1.
int litePragma(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *stmt = nullptr;
    int value = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        value = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    return value;
}

// The server's type numbers that Qt's driver gives a type of its own.
enum ServerType : int {
    BoolOid = 16, ByteaOid = 17, Int8Oid = 20, Int2Oid = 21, Int4Oid = 23, Float4Oid = 700, Float8Oid = 701, AbstimeOid = 702, ReltimeOid = 703,
    DateOid = 1082, TimeOid = 1083, TimestampOid = 1114, TimestampTzOid = 1184, NumericOid = 1700,
    TimeTzOid = 1266
};

QMetaType metaTypeOf(int type)
{
    switch (type) {
    case BoolOid:
        return QMetaType(QMetaType::Bool);
    case Int8Oid:
        return QMetaType(QMetaType::LongLong);
    case Int2Oid:
    case Int4Oid:
        return QMetaType(QMetaType::Int);
    case NumericOid:
    case Float4Oid:
    case Float8Oid:
        return QMetaType(QMetaType::Double);
    case AbstimeOid:
    case ReltimeOid:
    case DateOid:
        return QMetaType(QMetaType::QDate);
    case TimeOid:
    case TimeTzOid:
        return QMetaType(QMetaType::QTime);
    case TimestampOid:
    case TimestampTzOid:
        return QMetaType(QMetaType::QDateTime);
    case ByteaOid:
        return QMetaType(QMetaType::QByteArray);
    default:
        return QMetaType(QMetaType::QString);
    }
}

// A value of the server's text form as Qt's driver reads it (numbers of
// NUMERIC columns as double).
QVariant serverValue(const PGresult *result, int row, int column, int type)
{
    const QMetaType meta = metaTypeOf(type);
    if (PQgetisnull(result, row, column))
        return QVariant(meta, nullptr);
    const char *val = PQgetvalue(result, row, column);
    switch (meta.id()) {
    case QMetaType::Bool:
        return QVariant(val[0] == 't');
    case QMetaType::QString:
        return QString::fromUtf8(val);
    case QMetaType::LongLong:
        return val[0] == '-' ? QVariant(QByteArray::fromRawData(val, qstrlen(val)).toLongLong())
                             : QVariant(QByteArray::fromRawData(val, qstrlen(val)).toULongLong());
    case QMetaType::Int:
        return QVariant(int(std::strtol(val, nullptr, 10)));
    case QMetaType::Double: {
        bool ok = false;
        double d = QByteArray::fromRawData(val, qstrlen(val)).toDouble(&ok);
        if (!ok) {
            if (qstricmp(val, "NaN") == 0)
                d = std::numeric_limits<double>::quiet_NaN();
            else if (qstricmp(val, "Infinity") == 0)
                d = std::numeric_limits<double>::infinity();
            else if (qstricmp(val, "-Infinity") == 0)
                d = -std::numeric_limits<double>::infinity();
            else
                return QVariant();
        }
        return QVariant(d);
    }
    case QMetaType::QDate:
        return QVariant(QDate::fromString(QString::fromLatin1(val), Qt::ISODate));
    case QMetaType::QTime:
        return QVariant(QTime::fromString(QString::fromLatin1(val), Qt::ISODate));
    case QMetaType::QDateTime: {
        // In local time, as the driver gives it; a zone the server added
        // ("+02") is read as one ("+02:00").
        QString text = QString::fromLatin1(val);
        if (text.size() < 10)
            return QVariant(QDateTime());
        const QChar sign = text.at(text.size() - 3);
        if (sign == QLatin1Char('-') || sign == QLatin1Char('+'))
            text += QStringLiteral(":00");
        return QVariant(QDateTime::fromString(text, Qt::ISODate).toLocalTime());
    }
    case QMetaType::QByteArray: {
        size_t length = 0;
        unsigned char *data = PQunescapeBytea(reinterpret_cast<const unsigned char *>(val), &length);
        const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(length));
        PQfreemem(data);
        return QVariant(bytes);
    }
    default:
        return QVariant();
    }
}

} // namespace

AdoReading::BusyHandler AdoReading::setBusyHandler(BusyHandler handler)
{
    return std::exchange(busyHandler(), std::move(handler));
}

void AdoReading::interrupt()
{
    ++interrupts;
    if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread()) {
        static bool watching = false;
        if (!watching) {
            if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance()) {
                watching = true;
                QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [] {
                    if (stopLoopLevel >= 0 && QThread::currentThread()->loopLevel() <= stopLoopLevel)
                        stopLoopLevel = -1;
                });
            }
        }
        // Outside any loop (a program that never waits for input) the stop
        // holds for the running reading only.
        if (watching && QThread::currentThread()->loopLevel() > 0)
            stopLoopLevel = std::max(stopLoopLevel, QThread::currentThread()->loopLevel());
    }
}

bool AdoReading::isRunning()
{
    return running > 0;
}

bool AdoReading::isAnswering()
{
    return inHandler;
}

QString AdoReading::stoppedText()
{
    return QStringLiteral("The reading of the data was stopped before it ended. Nothing was read.");
}

QString AdoReading::timedOutText(int seconds)
{
    return QStringLiteral("The reading of the data took longer than %1 seconds (the connection's command timeout) "
                          "and was stopped. Nothing was read.").arg(seconds);
}

AdoReading::AdoReading(const QSqlDatabase &db, bool readOnly, int timeoutSeconds)
    : m_db(db)
    , m_readOnly(readOnly)
    , m_timeout(std::max(0, timeoutSeconds))
{
    m_sqlite = db.driverName() == QLatin1String("QSQLITE");
}

AdoReading::~AdoReading()
{
    finish();
}

bool AdoReading::exec(const QString &statement)
{
    finish();
    m_error = QSqlError();
    m_stopped = m_timedOut = false;
    if (inHandler) {
        m_error = QSqlError(QString(), QStringLiteral("The database is busy with another reading."),
                            QSqlError::StatementError);
        return false;
    }
    m_running = true;
    ++running;
    m_interruptSeen = interrupts;
    if (stopLoopLevel >= 0) {
        m_stopped = true;
        m_error = stoppedError();
        return false;
    }
    m_clock.start();
    m_worked = 0;
    m_call = 1;
    m_checkedCall = 0;
    m_nextTick = BusyDelay;
    return m_sqlite ? sqliteExec(statement) : serverExec(statement);
}

bool AdoReading::shouldStop()
{
    if (m_stopped || m_timedOut)
        return true;
    if (interrupts != m_interruptSeen) {
        m_stopped = true;
        return true;
    }
    const qint64 elapsed = m_clock.elapsed();
    // The timeout counts the time the database works, not the time the
    // caller takes over the rows between two of them: the time since the
    // last check counts only when that check came within the same call.
    if (m_checkedCall == m_call)
        m_worked += elapsed - m_checkedAt;
    m_checkedCall = m_call;
    m_checkedAt = elapsed;
    if (m_timeout > 0 && m_worked >= qint64(m_timeout) * 1000) {
        m_timedOut = true;
        return true;
    }
    if (elapsed >= m_nextTick) {
        busyTick();
        // The time the program took to answer is not the database's.
        m_checkedAt = m_clock.elapsed();
        m_nextTick = m_checkedAt + BusyInterval;
        if (interrupts != m_interruptSeen) {
            m_stopped = true;
            return true;
        }
    }
    return false;
}

void AdoReading::busyTick()
{
    const BusyHandler handler = busyHandler();
    if (!handler || inHandler)
        return;
    inHandler = true;
    if (!m_busy) {
        m_busy = true;
        handler(Busy::Begin);
    }
    handler(Busy::Tick);
    inHandler = false;
}

void AdoReading::endBusy()
{
    if (!m_busy)
        return;
    m_busy = false;
    const BusyHandler handler = busyHandler();
    if (handler && !inHandler) {
        inHandler = true;
        handler(Busy::End);
        inHandler = false;
    }
}

QSqlError AdoReading::stoppedError() const
{
    return QSqlError(QString(), m_timedOut ? timedOutText(m_timeout) : stoppedText(), QSqlError::StatementError);
}

int AdoReading::sqliteProgress(void *reading)
{
    return static_cast<AdoReading *>(reading)->shouldStop() ? 1 : 0;
}

bool AdoReading::sqliteExec(const QString &statement)
{
    m_lite = liteHandle(m_db);
    if (!m_lite) {
        m_error = QSqlError(QString(), QStringLiteral("The database connection cannot be used."),
                            QSqlError::ConnectionError);
        return false;
    }
    if (m_readOnly) {
        // The engine itself refuses every change for as long as the reading
        // runs, whatever runs inside the statement.
        const int before = litePragma(m_lite, "PRAGMA query_only");
        if (before < 0 || sqlite3_exec(m_lite, "PRAGMA query_only = 1", nullptr, nullptr, nullptr) != SQLITE_OK
            || litePragma(m_lite, "PRAGMA query_only") != 1) {
            m_error = QSqlError(QString(), QStringLiteral("The database cannot be read without the risk of changing it."),
                                QSqlError::StatementError);
            return false;
        }
        m_queryOnlySet = true;
        m_queryOnlyBefore = before != 0;
    }
    // Asked about every thousand steps of the engine's program.
    sqlite3_progress_handler(m_lite, 1000, &AdoReading::sqliteProgress, this);
    m_query = std::make_unique<QSqlQuery>(m_db);
    m_query->setForwardOnly(true);
    // Integers stay integers in SQLite; money and NUMERIC come back as double.
    m_query->setNumericalPrecisionPolicy(QSql::HighPrecision);
    bool ok = false;
    if (m_readOnly) {
        ok = m_query->prepare(statement);
        if (ok) {
            sqlite3_stmt *stmt = liteStatement(*m_query);
            if (!stmt || sqlite3_stmt_readonly(stmt) == 0) {
                m_error = QSqlError(QString(), QStringLiteral("Only a single SELECT statement may be run here; this one "
                                                              "would change the database."),
                                    QSqlError::StatementError);
                return false;
            }
            ok = m_query->exec();
        }
    } else {
        ok = m_query->exec(statement);
    }
    if (!ok)
        m_error = m_stopped || m_timedOut ? stoppedError() : m_query->lastError();
    return ok;
}

bool AdoReading::serverExec(const QString &statement)
{
    m_pg = serverSession(m_db);
    if (!m_pg) {
        m_error = QSqlError(QStringLiteral("QPSQL: Unable to create query"),
                            QStringLiteral("The connection to the database server cannot be used."),
                            QSqlError::ConnectionError);
        return false;
    }
    // The results of a query that was not read to its end belong to no one.
    if (PQtransactionStatus(m_pg) == PQTRANS_ACTIVE)
        while (PGresult *left = PQgetResult(m_pg))
            PQclear(left);
    QByteArray text;
    if (m_readOnly) {
        const bool inTransaction = PQtransactionStatus(m_pg) != PQTRANS_IDLE;
        {
            // Gone before the reading's own statements are sent: the driver's
            // query, as it goes, takes whatever results the session has.
            QSqlQuery control(m_db);
            if (!control.exec(inTransaction ? QStringLiteral("SAVEPOINT quorvia_reading")
                                            : QStringLiteral("START TRANSACTION READ ONLY"))) {
                m_error = control.lastError();
                return false;
            }
            m_scope = inTransaction ? Scope::Savepoint : Scope::Transaction;
            if (inTransaction && !control.exec(QStringLiteral("SET TRANSACTION READ ONLY"))) {
                m_error = control.lastError();
                return false;
            }
        }
        const QByteArray declare = QByteArrayLiteral("DECLARE quorvia_reading NO SCROLL CURSOR FOR ") + statement.toUtf8();
        if (!PQsendQueryParams(m_pg, declare.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0)) {
            m_error = serverError(nullptr, false);
            return false;
        }
        if (!serverWait()) {
            m_error = serverError(nullptr, false);
            return false;
        }
        PGresult *declared = PQgetResult(m_pg);
        const bool ok = declared && PQresultStatus(declared) == PGRES_COMMAND_OK;
        if (!ok)
            m_error = m_cancelled && (m_stopped || m_timedOut) ? stoppedError() : serverError(declared, false);
        PQclear(declared);
        // The end of the declaration's results.
        serverDrain();
        if (!ok)
            return false;
        text = QByteArrayLiteral("FETCH ALL FROM quorvia_reading");
        if (!PQsendQueryParams(m_pg, text.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0)) {
            m_error = serverError(nullptr, false);
            return false;
        }
    } else {
        text = statement.toUtf8();
        if (!PQsendQuery(m_pg, text.constData())) {
            m_error = serverError(nullptr, true);
            return false;
        }
    }
    // One row at a time, as they come.
    PQsetSingleRowMode(m_pg);
    if (!serverNextResult())
        return false;
    const ExecStatusType status = PQresultStatus(m_row);
    m_select = status == PGRES_SINGLE_TUPLE || status == PGRES_TUPLES_OK;
    if (m_select) {
        const int n = PQnfields(m_row);
        for (int i = 0; i < n; ++i) {
            const int type = int(PQftype(m_row, i));
            m_types.append(type);
            QSqlField field(QString::fromUtf8(PQfname(m_row, i)), metaTypeOf(type));
            m_record.append(field);
            m_origins.append({quint32(PQftable(m_row, i)), PQftablecol(m_row, i)});
        }
    }
    // The first row is read by the first next().
    m_rowIndex = -1;
    if (!m_select) {
        PQclear(m_row);
        m_row = nullptr;
        // A command: the rest of its results, if any.
        serverDrain();
        m_rowsDone = true;
    }
    return true;
}

bool AdoReading::serverWait()
{
    while (PQisBusy(m_pg)) {
        if (!m_cancelled && shouldStop()) {
            m_cancelled = true;
            if (PGcancel *cancel = PQgetCancel(m_pg)) {
                char why[256];
                PQcancel(cancel, why, int(sizeof why));
                PQfreeCancel(cancel);
            }
        }
        pollfd fd{PQsocket(m_pg), POLLIN, 0};
        if (fd.fd < 0)
            return false;
        ::poll(&fd, 1, BusyInterval / 2);
        if (!PQconsumeInput(m_pg))
            return false;
    }
    return true;
}

void AdoReading::serverDrain()
{
    while (serverWait()) {
        PGresult *left = PQgetResult(m_pg);
        if (!left)
            break;
        if (PQresultStatus(left) == PGRES_FATAL_ERROR && !m_error.isValid())
            m_error = m_cancelled && (m_stopped || m_timedOut) ? stoppedError() : serverError(left, !m_readOnly);
        PQclear(left);
    }
}

// Takes the next result of the running statement into m_row; false (with
// m_error) on failure.
bool AdoReading::serverNextResult()
{
    if (!serverWait()) {
        m_error = serverError(nullptr, !m_readOnly);
        m_rowsDone = true;
        return false;
    }
    PGresult *result = PQgetResult(m_pg);
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status == PGRES_SINGLE_TUPLE || status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK) {
        m_row = result;
        return true;
    }
    m_error = m_cancelled && (m_stopped || m_timedOut) ? stoppedError() : serverError(result, !m_readOnly);
    PQclear(result);
    // A failed statement still ends its results.
    serverDrain();
    m_rowsDone = true;
    return false;
}

QSqlError AdoReading::serverError(PGresult *result, bool withContext) const
{
    const auto field = [result](int name) {
        return result ? QString::fromUtf8(PQresultErrorField(result, name)) : QString();
    };
    const QString code = field(PG_DIAG_SQLSTATE);
    QString text;
    if (withContext || field(PG_DIAG_MESSAGE_PRIMARY).isEmpty()) {
        // As the driver words it: the server's whole message, then its code.
        text = result && *PQresultErrorMessage(result) ? QString::fromUtf8(PQresultErrorMessage(result))
                                                       : QString::fromUtf8(PQerrorMessage(m_pg));
    } else {
        // Without the line the server quotes, which would show the cursor
        // around the text.
        text = field(PG_DIAG_SEVERITY) + QStringLiteral(":  ") + field(PG_DIAG_MESSAGE_PRIMARY) + QLatin1Char('\n');
        if (!field(PG_DIAG_MESSAGE_DETAIL).isEmpty())
            text += QStringLiteral("DETAIL:  ") + field(PG_DIAG_MESSAGE_DETAIL) + QLatin1Char('\n');
        if (!field(PG_DIAG_MESSAGE_HINT).isEmpty())
            text += QStringLiteral("HINT:  ") + field(PG_DIAG_MESSAGE_HINT) + QLatin1Char('\n');
    }
    if (!code.isEmpty())
        text += QStringLiteral("(%1)").arg(code);
    return QSqlError(QStringLiteral("QPSQL: Unable to create query"), text,
                     PQstatus(m_pg) == CONNECTION_BAD ? QSqlError::ConnectionError : QSqlError::StatementError, code);
}

bool AdoReading::isSelect() const
{
    if (m_sqlite)
        return m_query && m_query->isSelect();
    return m_select;
}

QSqlRecord AdoReading::record() const
{
    if (m_sqlite)
        return m_query ? m_query->record() : QSqlRecord();
    return m_record;
}

sqlite3_stmt *AdoReading::sqliteStatement() const
{
    return m_query ? liteStatement(*m_query) : nullptr;
}

QList<QPair<quint32, int>> AdoReading::serverOrigins() const
{
    return m_origins;
}

bool AdoReading::nextAfter()
{
    if (m_sqlite) {
        if (m_query->lastError().isValid())
            m_error = m_stopped || m_timedOut ? stoppedError() : m_query->lastError();
        return false;
    }
    // A result of several rows (where rows could not come one by one).
    if (m_row && m_rowIndex + 1 < PQntuples(m_row)) {
        ++m_rowIndex;
        return true;
    }
    if (m_rowsDone)
        return false;
    if (m_row && PQresultStatus(m_row) == PGRES_TUPLES_OK) {
        // That was the last result with rows.
        PQclear(m_row);
        m_row = nullptr;
    } else {
        PQclear(m_row);
        m_row = nullptr;
        if (!serverNextResult())
            return false;
        if (PQntuples(m_row) > 0) {
            m_rowIndex = 0;
            return true;
        }
    }
    // The end of the rows: the statement's last results.
    PQclear(m_row);
    m_row = nullptr;
    serverDrain();
    m_rowsDone = true;
    return false;
}

QVariant AdoReading::serverValueAt(int column) const
{
    if (!m_row || m_rowIndex < 0 || column < 0 || column >= m_types.size())
        return QVariant();
    return serverValue(m_row, m_rowIndex, column, m_types.at(column));
}

void AdoReading::serverEnd()
{
    if (m_pg && !m_rowsDone && PQisBusy(m_pg) && !m_cancelled) {
        // Rows nobody reads: the server need not send them.
        m_cancelled = true;
        if (PGcancel *cancel = PQgetCancel(m_pg)) {
            char why[256];
            PQcancel(cancel, why, int(sizeof why));
            PQfreeCancel(cancel);
        }
    }
    PQclear(m_row);
    m_row = nullptr;
    if (m_pg && !m_rowsDone)
        serverDrain();
    m_rowsDone = true;
    if (m_scope != Scope::None) {
        // Ends the transaction or savepoint begun, which also closes the cursor.
        QSqlQuery control(m_db);
        if (m_scope == Scope::Savepoint) {
            control.exec(QStringLiteral("ROLLBACK TO SAVEPOINT quorvia_reading"));
            control.exec(QStringLiteral("RELEASE SAVEPOINT quorvia_reading"));
        } else {
            control.exec(QStringLiteral("ROLLBACK"));
        }
        m_scope = Scope::None;
    }
    m_select = false;
    m_record = QSqlRecord();
    m_origins.clear();
    m_types.clear();
    m_rowIndex = -1;
}

void AdoReading::finish()
{
    if (!m_running)
        return;
    if (m_sqlite) {
        if (m_query)
            m_query->finish();
        m_query.reset();
        if (m_lite) {
            sqlite3_progress_handler(m_lite, 0, nullptr, nullptr);
            if (m_queryOnlySet)
                sqlite3_exec(m_lite, m_queryOnlyBefore ? "PRAGMA query_only = 1" : "PRAGMA query_only = 0", nullptr,
                             nullptr, nullptr);
        }
        m_queryOnlySet = false;
        m_lite = nullptr;
    } else {
        serverEnd();
        m_pg = nullptr;
    }
    m_cancelled = false;
    m_rowsDone = false;
    m_running = false;
    --running;
    endBusy();
}
