/*
 * Builds and reads a throwaway SQLite fixture for the tests. create runs a fixed list of table and
 * INSERT statements against the file, connectionString formats the text the data layer is given,
 * and scalar reads one value back without going through that layer. Both create and scalar open a
 * short-lived connection through the local Db helper, which registers it under a fresh UUID name
 * and removes it when it goes out of scope, so no two calls share a named connection.
 */
#include "dbfixture.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace {

// Scoped named connection: the random UUID name keeps each instance apart in Qt's connection
// registry, and the destructor unregisters it.
class Db
{
public:
    explicit Db(const QString &file)
        : m_name(QUuid::createUuid().toString())
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(file);
        db.open();
    }
    ~Db() { QSqlDatabase::removeDatabase(m_name); }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name); }

private:
    QString m_name;
};

} // namespace

bool DbFixture::create(const QString &file, QString *error)
{
    // Rows are chosen for the tests: 'Smith' appears twice (IDs 1 and 6, member and not) and
    // 'smithers' in lower case, for case and partial-key lookups; Born and Seen are NULL in most
    // rows.
    const QStringList statements = {
        QStringLiteral("CREATE TABLE Person (ID INTEGER PRIMARY KEY, Name TEXT NOT NULL, "
                       "Age INTEGER CHECK (Age >= 0), Member BOOLEAN DEFAULT 0, Born DATE, Seen DATETIME)"),
        QStringLiteral("INSERT INTO Person VALUES (1, 'Smith', 40, 1, '1985-02-03', '2025-01-01 10:00:00')"),
        QStringLiteral("INSERT INTO Person VALUES (2, 'Jones', 31, 0, '1994-06-07', NULL)"),
        QStringLiteral("INSERT INTO Person VALUES (3, 'smithers', 25, 1, NULL, NULL)"),
        QStringLiteral("INSERT INTO Person VALUES (4, 'Brown', 52, 0, '1973-11-30', NULL)"),
        QStringLiteral("INSERT INTO Person VALUES (5, 'Taylor', 19, 1, NULL, NULL)"),
        QStringLiteral("INSERT INTO Person VALUES (6, 'Smith', 63, 0, NULL, NULL)"),
        QStringLiteral("INSERT INTO Person VALUES (7, 'White', 47, 1, NULL, NULL)"),
        QStringLiteral("CREATE TABLE Course (CourseID INTEGER PRIMARY KEY, Title TEXT, Starts DATETIME)"),
        QStringLiteral("INSERT INTO Course VALUES (1, 'First aid', '1899-12-30 09:30:00')"),
        QStringLiteral("INSERT INTO Course VALUES (2, 'Fire safety', '1899-12-30 14:15:00')"),
    };
    Db d(file);
    // q is declared after d, so it is destroyed first and releases its handle before ~Db removes
    // the connection.
    QSqlQuery q(d.db());
    for (const QString &s : statements) {
        // Stops at the first failing statement; there is no transaction, so statements already run
        // stay in the file. error must not be null.
        if (!q.exec(s)) {
            *error = q.lastError().text();
            return false;
        }
    }
    return true;
}

QString DbFixture::connectionString(const QString &file)
{
    return QStringLiteral("Provider=SQLite;Data Source=") + file;
}

QString DbFixture::scalar(const QString &file, const QString &sql)
{
    Db d(file);
    QSqlQuery q(d.db());
    if (!q.exec(sql) || !q.next())
        return QStringLiteral("<none>");
    return q.value(0).isNull() ? QStringLiteral("<null>") : q.value(0).toString();
}
