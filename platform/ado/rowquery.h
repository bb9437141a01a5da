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
    // The end of PostgreSQL's E'...' text whose quote is at `open`: a
    // backslash takes the next character as it is ("\'" ends nothing), a
    // doubled quote is a quote, and a part after blanks with a line break
    // continues the same text. The position after its last quote; -1 when it
    // is not closed.
    static qsizetype escapedTextEnd(const QString &sql, qsizetype open);
};
