#pragma once

#include "sampleoptions.h"

#include <QString>
#include <QStringList>

// The training database files: an empty database with the schema, a sample
// database with generated data, and the schema texts themselves.
//
// A database file is built beside its target under a temporary name and
// moved into place only when complete, so a failure leaves nothing behind
// and an existing file is never touched.
class TrainingDatabase
{
public:
    // Creates an empty SQLite database with the schema. Fails, with a clear
    // *error, when the file exists already or cannot be written.
    static bool create(const QString &file, QString *error = nullptr);

    // Creates a SQLite database with the schema and sample data.
    static bool createSample(const QString &file, const SampleOptions &options,
                             QString *error = nullptr);

    // The same on a PostgreSQL server, named by a connection text
    // ("Provider=PostgreSQL;Host=...;Port=...;Database=...;User ID=...;
    // Password=..."; a protected password is read, a missing one is taken from
    // PGPASSWORD or ~/.pgpass as libpq does). The database must exist and hold
    // no training tables yet. Everything is made in one transaction: a failure
    // leaves no table behind. With `options`, the sample data is loaded too.
    static bool createOnServer(const QString &connectionText, const SampleOptions *options,
                               QString *error = nullptr);
    // Whether a target names a server connection rather than a file.
    static bool isConnectionText(const QString &target);

    // Where the user's embedded training database lives:
    // <XDG data dir>/Quorvia/TrainingDatabase.db.
    static QString defaultFile();

    // The schema for "sqlite" or "postgresql"; empty for another engine.
    static QString schemaSql(const QString &engine);
    // The same schema split into single statements, comments removed.
    static QStringList schemaStatements(const QString &engine);

    // The empty text when the options can be generated, else why not.
    static QString checkSampleOptions(const SampleOptions &options);

    // Runs PRAGMA integrity_check and PRAGMA foreign_key_check on a SQLite
    // database file; false with *error describing the first problems found.
    static bool verify(const QString &file, QString *error = nullptr);
};
