#pragma once

#include <QString>

// A small training database for the data access tests: the five tables,
// declared with the types the recordset reads (BOOLEAN, DATE, DATETIME),
// plus a table whose name holds a blank.
class FixtureDatabase
{
public:
    // Creates the database file, or on the server runs (QUORVIA_TEST_ENGINE)
    // a database of the test server that `file` then names; false with
    // *error on failure.
    static bool create(const QString &file, QString *error);
    static QString connectionString(const QString &file);
};
