#include "trainingdatabase.h"

#include "connectionstring.h"
#include "protect.h"
#include "samplegenerator.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <functional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Qt keeps named connections in a process-wide registry; the atomic counter gives each call a
// fresh name, such as "quorvia_trainingdatabase_0" then "quorvia_trainingdatabase_1", so
// concurrent builds do not share a connection.
QString newConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("quorvia_trainingdatabase_%1").arg(counter.fetchAndAddRelaxed(1));
}

// Every public call takes an optional error pointer; a null pointer just drops the message.
void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// A partial file is held under an advisory lock while it is being built; the
// system lets go of the lock when the builder ends in any way.
class PartialFileLock
{
public:
    PartialFileLock() = default;
    ~PartialFileLock() { release(); }
    PartialFileLock(const PartialFileLock &) = delete;
    PartialFileLock &operator=(const PartialFileLock &) = delete;

    // Locks the file when nobody holds it; true when it is held now and the
    // name still refers to the file locked.
    bool tryLock(const QString &path)
    {
        // An earlier lock is dropped first, so one object holds at most one file.
        release();
        const QByteArray native = QFile::encodeName(path);
        // O_NOFOLLOW makes open fail on a symbolic link, so the lock is never taken through a
        // link; O_CLOEXEC keeps the descriptor, and with it the lock, out of child processes.
        m_fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (m_fd < 0)
            return false;
        struct stat held, named;
        // The lock does not wait: a file held by another build fails at once. After locking, the
        // inode and device of the open file are compared with what the name points to now; if the
        // name was removed or replaced between open and flock, the lock is given up.
        if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(m_fd, &held) != 0
            || ::lstat(native.constData(), &named) != 0 || held.st_ino != named.st_ino || held.st_dev != named.st_dev) {
            release();
            return false;
        }
        return true;
    }

    void release()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }

private:
    // The descriptor that carries the flock lock, -1 when none; closing it drops the lock.
    int m_fd = -1;
};

// Removes the partial files that earlier builds of `target` left behind when
// they were killed (".NAME.XXXXXX" and SQLite's files beside it); a partial
// file that another build is still writing is locked and left alone.
void removeStalePartialFiles(const QFileInfo &target)
{
    const QDir folder(target.absolutePath());
    // For a target "train.db" a partial file looks like ".train.db.Ab12Cd"; only a
    // six-letter-or-digit tail matches, so ".train.db.old" and ".train.db.Ab12Cd-wal" are not
    // taken as partial files themselves.
    const QString prefix = QStringLiteral(".") + target.fileName() + QLatin1Char('.');
    static const QRegularExpression suffix(QStringLiteral("^[A-Za-z0-9]{6}$"));
    // Hidden is needed because the partial names start with a dot.
    const QStringList names = folder.entryList({prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        const QString rest = name.mid(prefix.size());
        if (!suffix.match(rest).hasMatch())
            continue;
        const QString path = folder.filePath(name);
        PartialFileLock lock;
        // A file that cannot be locked belongs to a live build or has gone, so it is skipped; the
        // lock is held while its files are removed and released at the end of the iteration.
        if (!lock.tryLock(path))
            continue;
        // SQLite's side files carry the partial name plus a suffix, so they are removed along with
        // the main file.
        for (const char *extra : {"-journal", "-wal", "-shm"})
            QFile::remove(path + QLatin1String(extra));
        QFile::remove(path);
    }
}

// Builds the database under a temporary name in the target's folder, and
// moves it into place only when complete. The target is never replaced.
bool buildFile(const QString &file, const std::function<bool(QSqlDatabase &, QString *)> &fill,
               QString *error)
{
    if (file.isEmpty()) {
        setError(error, QStringLiteral("No database file was named."));
        return false;
    }
    const QFileInfo target(file);
    // exists follows links and reports false for a dangling link, so the link itself is checked as
    // well.
    if (target.exists() || target.isSymLink()) {
        setError(error, QStringLiteral("The file %1 already exists; it is left as it is.").arg(file));
        return false;
    }
    const QString folder = target.absolutePath();
    if (!QFileInfo(folder).isDir()) {
        setError(error, QStringLiteral("The folder %1 does not exist.").arg(folder));
        return false;
    }
    // Leftovers of killed builds are cleared before a new temporary file is made, so they do not
    // pile up beside the target.
    removeStalePartialFiles(target);
    // QTemporaryFile replaces XXXXXX with six characters, the shape removeStalePartialFiles looks
    // for; staying in the target's folder keeps the final rename within one filesystem.
    QTemporaryFile temporary(folder + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    // Declared after temporary, so it is destroyed first and releases the lock before a failed
    // temporary file is deleted.
    PartialFileLock building;
    if (!temporary.open()) {
        setError(error, QStringLiteral("Cannot write in the folder %1: %2").arg(folder, temporary.errorString()));
        return false;
    }
    // Locking right after creation keeps other builds' stale-file cleanup from deleting this file;
    // failure means the name no longer points at the file just created.
    if (!building.tryLock(temporary.fileName())) {
        setError(error, QStringLiteral("Cannot write in the folder %1: the new file was taken away.").arg(folder));
        return false;
    }
    // The handle is closed so SQLite can open the file by name; the lock stays on its own
    // descriptor.
    temporary.close();
    const QString temporaryName = temporary.fileName();

    const QString connection = newConnectionName();
    bool ok = false;
    {
        // The QSqlDatabase lives in an inner block so it is destroyed before removeDatabase, which
        // expects no handle to the connection to remain.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(temporaryName);
        if (!db.open()) {
            setError(error, QStringLiteral("Cannot create the database %1: %2").arg(file, db.lastError().text()));
        } else {
            {
                QSqlQuery pragma(db);
                // SQLite leaves foreign keys off on each new connection, so they are turned on for
                // the inserts of fill to be checked.
                pragma.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
                // A memory journal keeps a rollback journal file from appearing beside the partial
                // file.
                pragma.exec(QStringLiteral("PRAGMA journal_mode = MEMORY"));
                // The file is private until it is complete: no need to sync
                // every step, and a large cache keeps the index updates fast.
                pragma.exec(QStringLiteral("PRAGMA synchronous = OFF"));
                // A negative cache_size counts KiB: -131072 asks for 128 MiB of page cache.
                pragma.exec(QStringLiteral("PRAGMA cache_size = -131072"));
            }
            ok = fill(db, error);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    if (!ok)
        return false; // the temporary file goes with `temporary`

    // QFile::rename refuses to overwrite an existing name; the message then tells a target that
    // appeared meanwhile apart from other failures.
    if (!temporary.rename(file)) {
        if (QFileInfo::exists(file) || QFileInfo(file).isSymLink())
            setError(error, QStringLiteral("The file %1 already exists; it is left as it is.").arg(file));
        else
            setError(error, QStringLiteral("Cannot move the new database to %1: %2").arg(file, temporary.errorString()));
        return false;
    }
    // Without this, the temporary object would delete the finished database when it goes out of
    // scope.
    temporary.setAutoRemove(false);
    return true;
}

// Tables and Indexes split the schema so bulk loads create tables first and indexes last; All
// keeps the schema's own order.
enum class SchemaPart { All, Tables, Indexes };

QStringList schemaPart(const QString &engine, SchemaPart part)
{
    QStringList statements = TrainingDatabase::schemaStatements(engine);
    if (part != SchemaPart::All) {
        statements.removeIf([part](const QString &statement) {
            const bool index = statement.startsWith(QLatin1String("CREATE INDEX"), Qt::CaseInsensitive);
            return part == SchemaPart::Tables ? index : !index;
        });
    }
    return statements;
}

// Always uses the SQLite schema and runs its statements in one transaction, so a failed statement
// leaves none of them behind; an empty list means the schema resource could not be read.
bool applySchema(QSqlDatabase &db, QString *error, SchemaPart part = SchemaPart::All)
{
    const QStringList statements = schemaPart(QStringLiteral("sqlite"), part);
    if (statements.isEmpty()) {
        setError(error, QStringLiteral("The database schema is missing from the program."));
        return false;
    }
    if (!db.transaction()) {
        setError(error, QStringLiteral("Cannot create the schema: %1").arg(db.lastError().text()));
        return false;
    }
    for (const QString &statement : statements) {
        QSqlQuery query(db);
        if (!query.exec(statement)) {
            setError(error, QStringLiteral("Cannot create the schema: %1").arg(query.lastError().text()));
            // The failed query is finished before the rollback so no statement stays active on the
            // connection.
            query.finish();
            db.rollback();
            return false;
        }
    }
    if (!db.commit()) {
        setError(error, QStringLiteral("Cannot create the schema: %1").arg(db.lastError().text()));
        return false;
    }
    return true;
}

// Runs statements in order inside whatever transaction the caller holds and stops at the first
// failure, prefixing its message with what; rolling back is left to the caller.
bool execAll(QSqlDatabase &db, const QStringList &statements, const QString &what, QString *error)
{
    for (const QString &statement : statements) {
        QSqlQuery query(db);
        if (!query.exec(statement)) {
            setError(error, QStringLiteral("%1: %2").arg(what, query.lastError().text()));
            return false;
        }
    }
    return true;
}

// Returns the value of the first name present, e.g. "Server" when "Host" is absent; a present but
// empty item still wins over later names.
QString firstItem(const ConnectionString &cs, std::initializer_list<const char *> names)
{
    for (const char *name : names)
        if (cs.contains(QString::fromLatin1(name)))
            return cs.value(QString::fromLatin1(name));
    return {};
}

// The identity columns and their tables: each moves past the highest number
// loaded, so rows appended later get free keys.
const char *const IdentityColumns[][2] = {
    {"Participant", "ParticipantNumber"},
    {"Event", "EventID"},
    {"Registration", "RegistrationID"},
    {"EventRegistration", "EventRegID"},
    {"Evaluation", "EvaluationID"},
};

} // namespace

bool TrainingDatabase::isConnectionText(const QString &target)
{
    return ConnectionString(target).contains(QStringLiteral("Provider"));
}

// A null options pointer makes only the empty schema; given options are checked before any
// connection is made.
bool TrainingDatabase::createOnServer(const QString &connectionText, const SampleOptions *options, QString *error)
{
    if (options) {
        const QString problem = checkSampleOptions(*options);
        if (!problem.isEmpty()) {
            setError(error, problem);
            return false;
        }
    }
    QString unprotectError;
    // Only this local clear copy is used to fill the connection; the caller's text is left as it
    // was.
    const auto clear = Protect::unprotectConnectionString(connectionText, &unprotectError);
    if (!clear) {
        setError(error, QStringLiteral("The password kept in the connection text cannot be read: %1").arg(unprotectError));
        return false;
    }
    const ConnectionString cs(*clear);
    const QString provider = cs.value(QStringLiteral("Provider"));
    if (provider.compare(QLatin1String("PostgreSQL"), Qt::CaseInsensitive) != 0) {
        setError(error, QStringLiteral("Only a PostgreSQL server can be named by a connection text (the provider is "
                                       "'%1'); name a SQLite database by its file.").arg(provider));
        return false;
    }
    const QString database = firstItem(cs, {"Database", "Initial Catalog"});
    if (database.isEmpty()) {
        setError(error, QStringLiteral("The connection text names no database (the Database item is missing)."));
        return false;
    }
    bool portOk = true;
    const QString portText = cs.value(QStringLiteral("Port"));
    // A missing Port item means PostgreSQL's usual 5432; values such as "abc", "0" or "70000" are
    // refused.
    const int port = portText.isEmpty() ? 5432 : portText.toInt(&portOk);
    if (!portOk || port <= 0 || port > 65535) {
        setError(error, QStringLiteral("The port '%1' is not a valid port number.").arg(portText));
        return false;
    }
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
        setError(error, QStringLiteral("The PostgreSQL driver (QPSQL) is not installed."));
        return false;
    }

    const QString connection = newConnectionName();
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        db.setHostName(firstItem(cs, {"Host", "Server", "Data Source"}));
        db.setPort(port);
        db.setDatabaseName(database);
        db.setUserName(firstItem(cs, {"User ID", "UID", "User"}));
        db.setPassword(firstItem(cs, {"Password", "Pwd"}));
        // connect_timeout is a libpq option in seconds, so an unreachable server fails after about
        // 15 seconds.
        db.setConnectOptions(QStringLiteral("connect_timeout=15"));
        const bool opened = db.open();
        // Cleared right after opening, so the connection object does not go on holding the
        // password.
        db.setPassword(QString());
        if (!opened) {
            setError(error, QStringLiteral("Cannot open the database %1: %2").arg(database, db.lastError().text()));
        } else {
            // The lambda lets each failure return early while db.close and removeDatabase below
            // still run.
            ok = [&]() {
                QSqlQuery check(db);
                // to_regclass gives NULL when no table named participant is visible, so the
                // database counts as set up only when that table exists; if the check query itself
                // fails, creation goes on.
                if (check.exec(QStringLiteral("SELECT to_regclass('participant') IS NOT NULL")) && check.next()
                    && check.value(0).toBool()) {
                    setError(error, QStringLiteral("The database %1 already holds the training tables; it is left "
                                                   "as it is.").arg(database));
                    return false;
                }
                // The check's result set is finished before the transaction begins.
                check.finish();
                if (!db.transaction()) {
                    setError(error, QStringLiteral("Cannot create the schema: %1").arg(db.lastError().text()));
                    return false;
                }
                const QString engine = QStringLiteral("postgresql");
                if (schemaPart(engine, SchemaPart::Tables).isEmpty()) {
                    setError(error, QStringLiteral("The database schema is missing from the program."));
                    return false;
                }
                // Tables, then sample rows, then sequence moves, then indexes, all inside one
                // transaction, so a failure at any step leaves no training tables.
                bool done = execAll(db, schemaPart(engine, SchemaPart::Tables), QStringLiteral("Cannot create the schema"), error);
                if (done && options) {
                    SampleGenerator generator(*options);
                    done = generator.writeAll(db, error);
                    QStringList moves;
                    // setval with is_called false makes the next key MAX+1: participants numbered
                    // 1 to 500 make the next one 501, and an empty table gives 1. Names are
                    // lowered to match PostgreSQL's folding of unquoted identifiers.
                    for (const auto &identity : IdentityColumns)
                        moves.append(QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', '%2'), "
                                                    "COALESCE((SELECT MAX(%2) FROM %1), 0) + 1, false)")
                                         .arg(QString::fromLatin1(identity[0]).toLower(), QString::fromLatin1(identity[1]).toLower()));
                    // The short circuit skips later steps after a failure and keeps the first
                    // error text.
                    done = done && execAll(db, moves, QStringLiteral("Cannot set the next keys"), error);
                }
                done = done && execAll(db, schemaPart(engine, SchemaPart::Indexes), QStringLiteral("Cannot create the indexes"), error);
                if (!done) {
                    db.rollback();
                    return false;
                }
                if (!db.commit()) {
                    setError(error, QStringLiteral("Cannot complete the database: %1").arg(db.lastError().text()));
                    db.rollback();
                    return false;
                }
                return true;
            }();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return ok;
}

QString TrainingDatabase::defaultFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/Quorvia/TrainingDatabase.db");
}

// The engine is compared without regard to case; an unknown engine and an unreadable resource both
// give the empty text.
QString TrainingDatabase::schemaSql(const QString &engine)
{
    QString name;
    if (engine.compare(QLatin1String("sqlite"), Qt::CaseInsensitive) == 0)
        name = QStringLiteral(":/quorvia/db/schema/sqlite.sql");
    else if (engine.compare(QLatin1String("postgresql"), Qt::CaseInsensitive) == 0)
        name = QStringLiteral(":/quorvia/db/schema/postgresql.sql");
    else
        return {};
    QFile resource(name);
    if (!resource.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(resource.readAll());
}

// A statement ends at a line whose trimmed text ends in a semicolon, so it may span lines. For
// example "CREATE TABLE a (", "  x INT", ");" become one statement without its semicolon; a last
// statement lacking a semicolon is still kept.
QStringList TrainingDatabase::schemaStatements(const QString &engine)
{
    QStringList statements;
    QString current;
    const QStringList lines = schemaSql(engine).split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String("--")))
            continue;
        // PRAGMA lines belong to the connection, not to the schema.
        if (line.startsWith(QLatin1String("PRAGMA"), Qt::CaseInsensitive))
            continue;
        // Raw lines are kept so indentation inside a statement survives; only the whole statement
        // is trimmed.
        current += raw + QLatin1Char('\n');
        if (line.endsWith(QLatin1Char(';'))) {
            current = current.trimmed();
            current.chop(1);
            statements.append(current);
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty())
        statements.append(current.trimmed());
    return statements;
}

QString TrainingDatabase::checkSampleOptions(const SampleOptions &options)
{
    if (options.participants < 1 || options.participants > SampleGenerator::MaxParticipants)
        return QStringLiteral("The number of participants must be from 1 to %1.")
            .arg(SampleGenerator::MaxParticipants);
    if (options.events < 1 || options.events > SampleGenerator::MaxEvents)
        return QStringLiteral("The number of events must be from 1 to %1.").arg(SampleGenerator::MaxEvents);
    if (options.registrations < 0 || options.registrations > SampleGenerator::MaxRegistrations)
        return QStringLiteral("The number of registrations must be from 0 to %1.")
            .arg(SampleGenerator::MaxRegistrations);
    // Computed in 64 bits because 1000000 participants times 1000000 events overflows int; for
    // instance 10 participants and 5 events allow at most 50 registrations.
    const qint64 pairs = qint64(options.participants) * options.events;
    if (options.registrations > pairs)
        return QStringLiteral("%1 registrations cannot be made: %2 participants and %3 events allow "
                              "at most %4, since a participant is registered to an event only once.")
            .arg(options.registrations)
            .arg(options.participants)
            .arg(options.events)
            .arg(pairs);
    // Start dates of the sample are derived from today, so an invalid date is refused.
    if (!options.today.isValid())
        return QStringLiteral("The day the sample is made for is not a valid date.");
    return {};
}

bool TrainingDatabase::create(const QString &file, QString *error)
{
    // With no rows to load, the whole schema, indexes included, goes in with one transaction.
    return buildFile(file, [](QSqlDatabase &db, QString *err) { return applySchema(db, err); }, error);
}

bool TrainingDatabase::createSample(const QString &file, const SampleOptions &options, QString *error)
{
    const QString problem = checkSampleOptions(options);
    if (!problem.isEmpty()) {
        setError(error, problem);
        return false;
    }
    return buildFile(file,
                     [&options](QSqlDatabase &db, QString *err) {
                         // Indexes are built once the rows are in: much faster
                         // than keeping them up to date row by row.
                         if (!applySchema(db, err, SchemaPart::Tables))
                             return false;
                         SampleGenerator generator(options);
                         // run commits its rows in its own transaction and the indexes follow in
                         // another; any false result makes buildFile drop the temporary file.
                         return generator.run(db, err) && applySchema(db, err, SchemaPart::Indexes);
                     },
                     error);
}

bool TrainingDatabase::verify(const QString &file, QString *error)
{
    if (!QFileInfo(file).isFile()) {
        setError(error, QStringLiteral("The database %1 does not exist.").arg(file));
        return false;
    }
    const QString connection = newConnectionName();
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(file);
        // Opened read-only, so the checks cannot change the file.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open()) {
            setError(error, QStringLiteral("Cannot open %1: %2").arg(file, db.lastError().text()));
        } else {
            QSqlQuery query(db);
            query.exec(QStringLiteral("PRAGMA cache_size = -131072"));
            query.finish();
            QStringList problems;
            if (!query.exec(QStringLiteral("PRAGMA integrity_check"))) {
                problems.append(query.lastError().text());
            } else {
                // integrity_check returns one row "ok" when the file is sound, otherwise one row
                // per problem; at most ten are gathered.
                while (query.next() && problems.size() < 10) {
                    const QString line = query.value(0).toString();
                    if (line != QLatin1String("ok"))
                        problems.append(line);
                }
            }
            // References are checked only once the file itself is sound.
            if (problems.isEmpty()) {
                if (!query.exec(QStringLiteral("PRAGMA foreign_key_check"))) {
                    problems.append(query.lastError().text());
                } else {
                    // Each foreign_key_check row gives the table, the rowid and the referred
                    // table, as in "row 17 of Registration refers to a missing row of
                    // Participant".
                    while (query.next() && problems.size() < 10)
                        problems.append(QStringLiteral("row %1 of %2 refers to a missing row of %3")
                                            .arg(query.value(1).toString(), query.value(0).toString(),
                                                 query.value(2).toString()));
                }
            }
            ok = problems.isEmpty();
            if (!ok)
                setError(error, QStringLiteral("The database %1 is not sound: %2").arg(file, problems.join(QStringLiteral("; "))));
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return ok;
}
