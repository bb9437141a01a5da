#pragma once

#include <QString>

// A database of its own on the throw-away PostgreSQL server that the test
// suite starts (scripts/pgtestserver; ctest hands its connection file to the
// tests in QUORVIA_TEST_PG). Each object creates a new, empty database and
// drops it again, so tests running in parallel never share one.
class PgTestDatabase
{
public:
    PgTestDatabase();
    ~PgTestDatabase();
    PgTestDatabase(const PgTestDatabase &) = delete;
    PgTestDatabase &operator=(const PgTestDatabase &) = delete;

    // Whether the suite's server is configured at all (QUORVIA_TEST_PG set);
    // a test run by hand without ctest has none and skips its server cases.
    static bool configured();

    // True when the database was created; else error() says why.
    bool isValid() const { return !m_name.isEmpty(); }
    QString error() const { return m_error; }
    QString name() const { return m_name; }

    // "Provider=PostgreSQL;Host=...;Port=...;Database=...;User ID=...[;Password=...]"
    // with the password in the clear, as a user types it.
    QString connectionString(bool withPassword = true) const;
    static QString password();
    static QString host();
    static int port();
    static QString user();

    // Runs one statement on the server's maintenance database ("postgres").
    static bool runOnServer(const QString &statement, QString *error);

    // A Qt connection (QPSQL) to the database under a name of its own;
    // the caller removes it with QSqlDatabase::removeDatabase.
    QString openQtConnection(QString *error = nullptr) const;

private:
    QString m_name;
    QString m_error;
};

// Skips the current test function when the suite's server is not configured
// (run by hand), and fails it when the server was meant to run but cannot be used.
#define QUORVIA_PG_DATABASE(var)                                                                   \
    if (!PgTestDatabase::configured())                                                             \
        QSKIP("No PostgreSQL test server: run the test through ctest.");                           \
    PgTestDatabase var;                                                                            \
    QVERIFY2(var.isValid(), qPrintable(var.error()))
