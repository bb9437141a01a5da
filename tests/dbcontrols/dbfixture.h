#pragma once

#include <QString>

// A small database for the data-aware control tests: table Person with a
// key, a required name, a checked age, a Boolean, a date and a date-time,
// seven rows; table Course with a time-of-day column.
class DbFixture
{
public:
    // Creates the file; false with *error on failure.
    static bool create(const QString &file, QString *error);
    static QString connectionString(const QString &file);
    // Reads one value straight from the file (not through the data layer).
    static QString scalar(const QString &file, const QString &sql);
};
