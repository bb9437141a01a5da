/*
 * Opens connections described by ADO-style connection strings to SQLite files or PostgreSQL
 * servers through Qt SQL. open works on an unprotected copy of the stored text, picks the engine
 * from Provider, may ask for a login, opens through openSqlite or openPostgres under the object's
 * own connection name, and then replaces m_connectionString with a normalised text whose password,
 * if any, is kept protected. When open fails, a guard replaces the stored text with its protected
 * form instead. database, privilegedRole, serverLost and reconnect rely on the open state, and
 * close releases the named Qt connection. persistedText removes password items from a text before
 * it is stored unless Persist Security Info is true.
 */
#include "adoconnection.h"

#include "connectionstring.h"
#include "jetsql.h"
#include "logindialog.h"
#include "messageservice.h"
#include "protect.h"

#include <libpq-fe.h>

#include <QAtomicInt>
#include <atomic>
#include <QSqlDriver>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Gives every AdoConnection a distinct Qt connection name.
QAtomicInt g_connectionCounter;
// The user has been told that the program works with a role beyond the
// training data; once per run is enough.
std::atomic<bool> g_privilegedRoleTold{false};

const QString kSqlite = QStringLiteral("SQLite");
const QString kPostgres = QStringLiteral("PostgreSQL");

// Matching by prefix catches every version suffix, such as ".4.0" or ".12.0".
bool isJetProvider(const QString &provider)
{
    return provider.startsWith(QLatin1String("Microsoft.Jet.OLEDB"), Qt::CaseInsensitive)
           || provider.startsWith(QLatin1String("Microsoft.ACE.OLEDB"), Qt::CaseInsensitive);
}

// The first name present wins, even when its value is empty.
QString firstValue(const ConnectionString &cs, std::initializer_list<const char *> names)
{
    for (const char *n : names) {
        const QString name = QString::fromLatin1(n);
        if (cs.contains(name))
            return cs.value(name);
    }
    return {};
}

// Ignores case and surrounding blanks; "-1" counts as true as well as "1", "yes" and "true".
bool isTrue(const QString &value)
{
    const QString v = value.trimmed().toLower();
    return v == QLatin1String("true") || v == QLatin1String("yes") || v == QLatin1String("1")
           || v == QLatin1String("-1");
}

} // namespace

// Names run "quorvia_ado_0", "quorvia_ado_1" and so on, one per object.
AdoConnection::AdoConnection()
    : m_connectionName(QStringLiteral("quorvia_ado_%1").arg(g_connectionCounter.fetchAndAddOrdered(1)))
{
}

AdoConnection::~AdoConnection()
{
    close();
}

QString AdoConnection::connectionString() const
{
    return m_connectionString;
}

void AdoConnection::setConnectionString(const QString &text)
{
    m_connectionString = text;
    // A text without a Provider item keeps the provider set earlier.
    const ConnectionString cs(text);
    if (cs.contains(QStringLiteral("Provider")))
        m_provider = cs.value(QStringLiteral("Provider"));
}

QString AdoConnection::provider() const
{
    if (!m_provider.isEmpty())
        return m_provider;
    // With no provider given, a connection counts as SQLite.
    return kSqlite;
}

void AdoConnection::setProvider(const QString &provider)
{
    m_provider = provider;
    ConnectionString cs(m_connectionString);
    // The text is rewritten only when it already names a provider; otherwise the provider is held
    // apart from the text.
    if (cs.contains(QStringLiteral("Provider"))) {
        cs.setValue(QStringLiteral("Provider"), provider);
        m_connectionString = cs.toString();
    }
}

int AdoConnection::state() const
{
    return m_open ? StateOpen : StateClosed;
}

void AdoConnection::setProperty(const QString &name, const QVariant &value)
{
    // Names are lowered on the way in and out, so "Prompt" and "prompt" reach the same property.
    m_properties.insert(name.toLower(), value);
}

QVariant AdoConnection::property(const QString &name) const
{
    return m_properties.value(name.toLower());
}

QSqlDatabase AdoConnection::database() const
{
    if (!m_open)
        return {};
    // A closed connection gives an invalid QSqlDatabase; passing false keeps Qt from reopening the
    // named connection.
    return QSqlDatabase::database(m_connectionName, false);
}

void AdoConnection::setError(quint32 number, const QString &description, const QString &source)
{
    m_error.number = number;
    m_error.description = description;
    m_error.source = source.isEmpty() ? QStringLiteral("Quorvia data access") : source;
}

bool AdoConnection::open(const QString &text, const QString &user, const QString &password, int options)
{
    Q_UNUSED(options);
    m_error.clear();
    if (m_open) {
        setError(AdoError::ObjectOpen, QStringLiteral("Operation is not allowed when the object is open."));
        return false;
    }
    // An empty text reopens with the stored connection string.
    if (!text.isEmpty())
        setConnectionString(text);
    // A connection that does not open keeps a password given in the clear
    // protected in its text, so that the failure never hands it back.
    struct ProtectUnlessOpen
    {
        AdoConnection *connection;
        // Runs on every return path below; after a successful open m_open is true and the text is
        // left alone, and when protection gives the empty text the stored text is also kept.
        ~ProtectUnlessOpen()
        {
            if (connection->m_open)
                return;
            const QString kept = Protect::protectConnectionString(connection->m_connectionString);
            if (!kept.isEmpty())
                connection->m_connectionString = kept;
        }
    } protectUnlessOpen{this};

    QString unprotectError;
    // The stored text keeps its protected form; only this clear copy is read below.
    const auto clear = Protect::unprotectConnectionString(m_connectionString, &unprotectError);
    if (!clear) {
        setError(AdoError::Unspecified,
                 QStringLiteral("The password kept in the connection string cannot be read: %1").arg(unprotectError));
        return false;
    }
    const ConnectionString cs(*clear);
    // A Provider item in the text wins over provider(), which falls back to SQLite.
    const QString providerName = cs.contains(QStringLiteral("Provider")) ? cs.value(QStringLiteral("Provider")) : provider();

    if (isJetProvider(providerName)) {
        setError(AdoError::Unspecified,
                 QStringLiteral("Jet databases are not supported; convert the database to SQLite and use "
                                "Provider=SQLite;Data Source=<file>, or use PostgreSQL (provider '%1')."
                                ).arg(providerName));
        return false;
    }
    const bool sqlite = providerName.compare(kSqlite, Qt::CaseInsensitive) == 0;
    const bool postgres = providerName.compare(kPostgres, Qt::CaseInsensitive) == 0;
    if (!sqlite && !postgres) {
        setError(AdoError::ProviderNotFound,
                 QStringLiteral("Provider cannot be found. It may not be properly installed (provider '%1'; "
                                "known providers: SQLite, PostgreSQL).").arg(providerName));
        return false;
    }

    // A user or password passed in takes precedence over the text's items.
    QString theUser = user.isEmpty() ? firstValue(cs, {"User ID", "UID", "User"}) : user;
    QString thePassword = password.isEmpty() ? firstValue(cs, {"Password", "Pwd"}) : password;
    // A database file has no logins: its text asks the user only when it
    // names a user or a password itself.
    const bool somethingToAsk = !sqlite || !theUser.isEmpty() || !thePassword.isEmpty();
    // The dialog is shown the file or database name; cancelling fails with LoginCancelled.
    if (m_loginPrompt && somethingToAsk) {
        const QString what = sqlite ? cs.value(QStringLiteral("Data Source")) : firstValue(cs, {"Database", "Initial Catalog"});
        if (!LoginDialog::ask(&theUser, &thePassword, what)) {
            setError(AdoError::LoginCancelled, QStringLiteral("Login was cancelled by the user."));
            return false;
        }
    }

    bool ok = false;
    if (sqlite) {
        ok = openSqlite(cs.value(QStringLiteral("Data Source")));
    } else {
        const QString portText = cs.value(QStringLiteral("Port"));
        bool portOk = true;
        // A missing port means 5432; anything outside 1 to 65535 is refused before connecting.
        const int port = portText.isEmpty() ? 5432 : portText.toInt(&portOk);
        if (!portOk || port <= 0 || port > 65535) {
            setError(AdoError::Unspecified, QStringLiteral("The port '%1' is not a valid port number.").arg(portText));
            return false;
        }
        ok = openPostgres(firstValue(cs, {"Host", "Server", "Data Source"}), port,
                          firstValue(cs, {"Database", "Initial Catalog"}), theUser, thePassword);
    }
    if (!ok)
        return false;

    // The provider is stored in its standard spelling, so "postgresql" in the text becomes
    // "PostgreSQL".
    m_provider = sqlite ? kSqlite : kPostgres;
    m_engine = sqlite ? QStringLiteral("sqlite") : QStringLiteral("postgresql");
    m_open = true;

    // The provider's own, normalised text.
    ConnectionString out;
    // Provider comes first, then for SQLite the absolute file path, then the remaining items in
    // order, with password items dropped and User ID replaced by the user that logged in.
    out.setValue(QStringLiteral("Provider"), m_provider);
    if (sqlite)
        out.setValue(QStringLiteral("Data Source"), QFileInfo(cs.value(QStringLiteral("Data Source"))).absoluteFilePath());
    for (const auto &item : cs.items()) {
        const QString &n = item.first;
        if (n.compare(QLatin1String("Provider"), Qt::CaseInsensitive) == 0
            || (sqlite && n.compare(QLatin1String("Data Source"), Qt::CaseInsensitive) == 0)
            || ConnectionString::isPasswordItem(n))
            continue;
        if (n.compare(QLatin1String("User ID"), Qt::CaseInsensitive) == 0 && !theUser.isEmpty())
            continue;
        out.setValue(n, item.second);
    }
    // User ID is written for PostgreSQL always, and for SQLite only when the text had one.
    if (!theUser.isEmpty() && (postgres || cs.contains(QStringLiteral("User ID"))))
        out.setValue(QStringLiteral("User ID"), theUser);
    if (!thePassword.isEmpty()) {
        // The password that opened the connection, typed or given, stays in
        // the text, protected: whoever opens a connection from this text
        // (registration windows, previews) reaches the same server. Whether
        // it is also stored is "Persist Security Info"'s say (persistedText).
        // A password already kept protected stays in the same form, so that
        // reopening reports the same text.
        const QString given = firstValue(ConnectionString(m_connectionString), {"Password", "Pwd"});
        // A protected password that decodes to the one used is kept as given, so reopening reports
        // the same text; a typed or changed password is protected anew.
        const bool same = Protect::isProtected(given) && Protect::unprotect(given).value_or(QString()) == thePassword;
        const QString kept = same ? given : Protect::protect(thePassword);
        // When the key cannot be used the password is left out, never kept in the clear.
        if (!kept.isEmpty())
            out.setValue(QStringLiteral("Password"), kept);
    }
    m_connectionString = out.toString();

    QString role;
    // The cheap load skips the query once the user was told; exchange(true) lets only the first of
    // two racing connections show the notice.
    if (postgres && !g_privilegedRoleTold.load() && privilegedRole(&role) && !g_privilegedRoleTold.exchange(true))
        MessageService::notify(
            QStringLiteral("Quorvia"),
            QStringLiteral("Quorvia is connected to the database server as %1, which is a superuser or may "
                           "replicate. Such a role can change the server beyond the training data; ask the "
                           "server's administrator for a role that is neither.")
                .arg(role),
            MessageService::Exclamation);
    return true;
}

bool AdoConnection::privilegedRole(QString *role) const
{
    if (!m_open || m_engine != QLatin1String("postgresql"))
        return false;
    // A member may take on the other role's rights (SET ROLE, or set_config
    // from a query): the role's memberships count as its own.
    QSqlQuery q(database());
    // bool_or covers every role the session user belongs to, the user included, so a login role
    // that is a member of a superuser role counts; COALESCE gives false when no row matches.
    if (!q.exec(QStringLiteral("SELECT session_user::text, COALESCE(bool_or(r.rolsuper OR r.rolreplication), false) "
                               "FROM pg_roles r WHERE pg_has_role(session_user, r.oid, 'MEMBER')"))
        || !q.next())
        return false;
    if (role)
        *role = q.value(0).toString();
    const bool privileged = q.value(1).toBool();
    q.finish();
    return privileged;
}

bool AdoConnection::serverLost() const
{
    if (!m_open || m_engine != QLatin1String("postgresql"))
        return false;
    const QVariant handle = database().driver()->handle();
    // The driver's handle is cast only after its type name matches one of the two spellings it may
    // report; CONNECTION_BAD means libpq's link to the server is broken.
    if (!handle.isValid() || (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return false;
    const PGconn *connection = *static_cast<PGconn *const *>(handle.data());
    return connection && PQstatus(connection) == CONNECTION_BAD;
}

bool AdoConnection::reconnect()
{
    const QString text = m_connectionString;
    // The stored text already holds the password in protected form, so the prompt is turned off
    // for the reopen and restored afterwards.
    const bool prompt = m_loginPrompt;
    close();
    m_loginPrompt = false;
    const bool ok = open(text);
    m_loginPrompt = prompt;
    // Set after open because close clears m_lost.
    m_lost = !ok;
    // A failed open may replace the text with a protected form, so the text from before is put
    // back.
    if (!ok)
        m_connectionString = text;
    return ok;
}

QString AdoConnection::persistedText(const QString &text)
{
    ConnectionString cs(text);
    // For example "Password=x;Persist Security Info=False" loses its Password item, while "Persist
    // Security Info=True" keeps the text as is.
    if (isTrue(cs.value(QStringLiteral("Persist Security Info"))))
        return text;
    QStringList passwords;
    for (const auto &item : cs.items())
        if (ConnectionString::isPasswordItem(item.first))
            passwords.append(item.first);
    // Names are gathered first and removed afterwards, so items are not changed while they are
    // iterated; with none found, the text comes back unchanged.
    for (const QString &name : std::as_const(passwords))
        cs.remove(name);
    return passwords.isEmpty() ? text : cs.toString();
}

bool AdoConnection::openSqlite(const QString &file)
{
    if (file.trimmed().isEmpty()) {
        setError(AdoError::Unspecified, QStringLiteral("No database file is given (the Data Source item is empty)."));
        return false;
    }
    const QFileInfo info(file);
    // The file must exist, because SQLite would otherwise create a new empty database under that
    // name.
    if (!info.exists()) {
        setError(AdoError::Unspecified, QStringLiteral("Could not find file '%1'.").arg(info.absoluteFilePath()));
        return false;
    }
    if (!info.isFile()) {
        setError(AdoError::Unspecified, QStringLiteral("'%1' is not a database file.").arg(info.absoluteFilePath()));
        return false;
    }
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        db.setDatabaseName(info.absoluteFilePath());
        // The command timeout in seconds becomes SQLite's busy timeout in milliseconds; 30 gives
        // 30000, and a negative value gives 0.
        const int busyMs = std::max(0, m_commandTimeout) * 1000;
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyMs));
        if (!db.open()) {
            failure = db.lastError().text();
        } else {
            QSqlQuery check(db);
            // Reading sqlite_master makes SQLite read the file, since open alone succeeds on a
            // file that is not a database.
            if (!check.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
                failure = QStringLiteral("'%1' is not a readable database: %2")
                              .arg(info.absoluteFilePath(), check.lastError().databaseText());
            } else {
                check.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
                QString fnError;
                if (!JetSql::registerFunctions(db, &fnError))
                    failure = fnError;
            }
            check.finish();
        }
        // On failure the connection is closed here and removed once the handle has left scope, so
        // a later open can reuse the name.
        if (!failure.isEmpty())
            db.close();
    }
    if (!failure.isEmpty()) {
        QSqlDatabase::removeDatabase(m_connectionName);
        setError(AdoError::Unspecified, failure);
        return false;
    }
    return true;
}

bool AdoConnection::openPostgres(const QString &host, int port, const QString &database, const QString &user,
                                 const QString &password)
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
        setError(AdoError::ProviderNotFound, QStringLiteral("The PostgreSQL driver (QPSQL) is not installed."));
        return false;
    }
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connectionName);
        db.setHostName(host);
        db.setPort(port);
        db.setDatabaseName(database);
        db.setUserName(user);
        db.setPassword(password);
        // libpq counts connect_timeout in seconds; zero or less leaves its default.
        if (m_connectionTimeout > 0)
            db.setConnectOptions(QStringLiteral("connect_timeout=%1").arg(m_connectionTimeout));
        if (!db.open()) {
            failure = db.lastError().text();
        } else if (m_commandTimeout > 0) {
            QSqlQuery q(db);
            // statement_timeout is in milliseconds, computed in 64 bits: 30 seconds give 30000.
            q.exec(QStringLiteral("SET statement_timeout = %1").arg(qint64(m_commandTimeout) * 1000));
        }
        // Cleared after opening, so the connection object does not keep the password.
        db.setPassword(QString());
        if (!failure.isEmpty())
            db.close();
    }
    if (!failure.isEmpty()) {
        QSqlDatabase::removeDatabase(m_connectionName);
        setError(AdoError::Unspecified, failure);
        return false;
    }
    return true;
}

void AdoConnection::close()
{
    // m_lost is reset even on a closed object; clearing m_engine makes privilegedRole and
    // serverLost report false afterwards.
    m_lost = false;
    if (!m_open)
        return;
    {
        // The handle is scoped so it is gone before removeDatabase.
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
    m_open = false;
    m_engine.clear();
}
