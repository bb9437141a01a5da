#pragma once

#include <QString>
#include <QtGlobal>

// An automation error as the scripting and binding layers report it: a number,
// a description and the source that raised it. Number 0 means "no error".
class ComError
{
public:
    qint32 number = 0;
    QString description;
    QString source;

    bool isSet() const { return number != 0; }
    void clear();

    // Builds an error; an empty description takes the standard text for the
    // well-known numbers (5, 6, 13, 48, 53, 91, 429, 438, 450, 453).
    static ComError make(qint32 number, QString description = {}, QString source = {});
    // The standard text for a number, empty when there is none.
    static QString standardDescription(qint32 number);

    // Writes an error into an optional out-parameter.
    static void raise(ComError *out, qint32 number, QString description = {}, QString source = {});
};
