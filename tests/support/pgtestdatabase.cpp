/*
 * Creates and drops a private PostgreSQL database for each test object, reading host, port, user
 * and password from the key=value file named by QUORVIA_TEST_PG. Every accessor reads that file
 * again. Each statement on the maintenance database runs through a short-lived Qt connection that
 * is removed afterwards. One atomic counter numbers both these connection names and the databases,
 * so names differ between objects and threads of a process, and the process id makes database
 * names differ between processes.
 */
#include "pgtestdatabase.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Shared by connection names and database names; fetchAndAddRelaxed gives each caller its own
// number even when threads call at once.
QAtomicInt g_counter;

// A line is split at its first '=', so "password=a=b" keeps "a=b". Lines with no '=' or starting
// with one are skipped, and a repeated key keeps its last value. An unreadable file gives an empty
// hash, so host() is empty and port() is 0.
QHash<QString, QString> settings()
{
    QHash<QString, QString> values;
    QFile file(qEnvironmentVariable("QUORVIA_TEST_PG"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return values;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0)
            values.insert(line.left(eq), line.mid(eq + 1));
    }
    return values;
}

QString uniqueConnectionName()
{
    return QStringLiteral("pgtest_%1").arg(g_counter.fetchAndAddRelaxed(1));
}

// Runs one statement on the server's maintenance database.
bool onServer(const QString &statement, QString *error)
{
    const QString connection = uniqueConnectionName();
    bool ok = false;
    {
        // The QSqlDatabase handle lives only inside this block so it is destroyed before
        // removeDatabase; Qt warns when a connection is removed while a handle to it remains.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        db.setHostName(PgTestDatabase::host());
        db.setPort(PgTestDatabase::port());
        db.setUserName(PgTestDatabase::user());
        db.setPassword(PgTestDatabase::password());
        db.setDatabaseName(QStringLiteral("postgres"));
        if (!db.open()) {
            *error = QStringLiteral("Cannot reach the PostgreSQL test server: ") + db.lastError().text();
        } else {
            QSqlQuery q(db);
            ok = q.exec(statement);
            if (!ok)
                *error = q.lastError().text();
            // The query is finished and the database closed before the handle leaves scope.
            q.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return ok;
}

} // namespace

bool PgTestDatabase::runOnServer(const QString &statement, QString *error)
{
    return onServer(statement, error);
}

bool PgTestDatabase::configured()
{
    return !qEnvironmentVariableIsEmpty("QUORVIA_TEST_PG");
}

QString PgTestDatabase::host()
{
    return settings().value(QStringLiteral("host"));
}

int PgTestDatabase::port()
{
    return settings().value(QStringLiteral("port")).toInt();
}

QString PgTestDatabase::user()
{
    return settings().value(QStringLiteral("user"));
}

QString PgTestDatabase::password()
{
    return settings().value(QStringLiteral("password"));
}

PgTestDatabase::PgTestDatabase()
{
    if (!configured()) {
        m_error = QStringLiteral("QUORVIA_TEST_PG is not set.");
        return;
    }
    // An empty port means the connection file is missing or has no port line, which the message
    // reports as the server not running.
    if (settings().value(QStringLiteral("port")).isEmpty()) {
        m_error = QStringLiteral("The PostgreSQL test server is not running (no connection file %1).")
                      .arg(qEnvironmentVariable("QUORVIA_TEST_PG"));
        return;
    }
    // Keeps the lowercased executable name's ASCII letters and digits and turns everything else
    // into '_', so the name can stand unquoted in CREATE DATABASE. For example, tst_treeview with
    // pid 4242 and counter 0 gives qv_tst_treeview_4242_0.
    const QString app = QFileInfo(QCoreApplication::applicationFilePath()).fileName().toLower();
    QString safe;
    for (const QChar c : app)
        safe += (c.isLetterOrNumber() && c.unicode() < 128) ? c : QLatin1Char('_');
    const QString name = QStringLiteral("qv_%1_%2_%3")
                             .arg(safe.left(30))
                             .arg(QCoreApplication::applicationPid())
                             .arg(g_counter.fetchAndAddRelaxed(1));
    if (!onServer(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(name), &m_error))
        return;
    // Set only after creation succeeds, so on failure isValid() stays false and the destructor
    // drops nothing.
    m_name = name;
}

PgTestDatabase::~PgTestDatabase()
{
    if (m_name.isEmpty())
        return;
    QString error;
    // WITH (FORCE) ends sessions still connected, such as Qt connections a test left open. A
    // failure can only be warned about, since a destructor cannot report it.
    if (!onServer(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name), &error))
        qWarning("Could not drop the test database %s: %s", qPrintable(m_name), qPrintable(error));
}

QString PgTestDatabase::connectionString(bool withPassword) const
{
    QString text = QStringLiteral("Provider=PostgreSQL;Host=%1;Port=%2;Database=%3;User ID=%4")
                       .arg(host())
                       .arg(port())
                       .arg(m_name, user());
    if (withPassword)
        text += QStringLiteral(";Password=") + password();
    return text;
}

QString PgTestDatabase::openQtConnection(QString *error) const
{
    const QString connection = uniqueConnectionName();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
    db.setHostName(host());
    db.setPort(port());
    db.setUserName(user());
    db.setPassword(password());
    db.setDatabaseName(m_name);
    // On failure the handle is reset before removeDatabase so no reference to the connection
    // remains, the error is written only when a pointer was given, and an empty name is returned.
    // On success the connection stays registered for the caller.
    if (!db.open()) {
        if (error)
            *error = db.lastError().text();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connection);
        return {};
    }
    return connection;
}
