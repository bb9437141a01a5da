#pragma once

#include "pgtestdatabase.h"
#include "sampleoptions.h"

#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// The engine a test runs its databases on: QUORVIA_TEST_ENGINE is
// "postgresql" for the server runs of a test (see BOTH_ENGINES in
// cmake/QuorviaTesting.cmake), else SQLite files.
class TestEngine
{
public:
    static bool postgres();
    // "sqlite" or "postgresql", as AdoConnection::engine() names them.
    static QString name();
    // A key column type the database numbers itself.
    static QString autoKey();
};

// A training database of its own on the engine in use: a SQLite file in a
// temporary folder, or a new database on the test server.
class TestDatabase
{
public:
    // On SQLite the database is made in `file` when one is given.
    explicit TestDatabase(const QString &file = {});
    ~TestDatabase();

    // The schema alone, or the schema and the sample data.
    bool createEmpty(QString *error);
    bool createSample(const SampleOptions &options, QString *error);
    // A database made by the given statements (portable SQL: TRUE and FALSE
    // for booleans; "INTEGER PRIMARY KEY" keys become identity columns on the
    // server and move past the rows inserted).
    bool createWith(const QStringList &statements, QString *error);

    // A Qt connection to the database under `name` (made when missing, and
    // opened); for the tests' own reads and writes beside the program's.
    QSqlDatabase qtConnection(const QString &name) const;
    // Runs statements on that connection; false with *error at the first failure.
    bool exec(const QStringList &statements, QString *error) const;
    // On the server: moves every identity column past the highest key, after
    // rows were inserted with their own keys. Nothing to do on SQLite.
    bool moveIdentities(QString *error) const;

    // The connection text for AdoConnection, password included.
    QString connectionString() const;
    // The SQLite file (empty on the server).
    QString file() const { return m_file; }

private:
    bool prepare(QString *error);
    QTemporaryDir m_dir;
    QString m_file;
    std::unique_ptr<PgTestDatabase> m_pg;
};
