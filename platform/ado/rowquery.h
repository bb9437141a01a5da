#pragma once

#include <QString>

// Whether an SQL text (in the Jet dialect) is one statement that only reads
// rows: a single SELECT, perhaps in parentheses and ended by one ";". A data
// set opens only such a text; anything else is refused before it reaches the
// database: a statement that writes or changes the database (DELETE, UPDATE,
// INSERT, CREATE, ...), a SELECT ... INTO that makes a table, several
// statements, and what an engine could read otherwise than this check does
// (comments, "$" quoting, an unclosed quote). PostgreSQL's E'...' texts are
// read as the server reads them: a backslash escapes the next character.
class RowQuery
{
public:
    // False with *why (one sentence) when the text is refused.
    static bool check(const QString &sql, QString *why);
    // A bare or quoted table name, which opens as the table's rows.
    static bool isTableName(const QString &text);
};
