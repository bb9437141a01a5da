#include "rowquery.h"

#include <QRegularExpression>
#include <QSet>

namespace {

bool isWordStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// Words that write or change the database; none belongs in a query that reads.
bool isWritingWord(const QString &upper)
{
    static const QSet<QString> words = {
        QStringLiteral("INSERT"), QStringLiteral("UPDATE"), QStringLiteral("DELETE"), QStringLiteral("INTO"),
        QStringLiteral("MERGE"), QStringLiteral("CREATE"), QStringLiteral("DROP"), QStringLiteral("ALTER"),
        QStringLiteral("TRUNCATE"), QStringLiteral("ATTACH"), QStringLiteral("DETACH"), QStringLiteral("PRAGMA"),
        QStringLiteral("VACUUM"), QStringLiteral("REINDEX"), QStringLiteral("GRANT"), QStringLiteral("REVOKE"),
        QStringLiteral("COPY"), QStringLiteral("CALL"), QStringLiteral("EXEC"), QStringLiteral("EXECUTE"),
        QStringLiteral("LOCK")};
    return words.contains(upper);
}

QString refused(const QString &what)
{
    return QStringLiteral("Only a single SELECT statement may be run here; %1.").arg(what);
}

// PostgreSQL's blanks; a quoted text continues after blanks that hold a line break.
bool isServerSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r')
           || c == QLatin1Char('\f') || c == QLatin1Char('\v');
}

} // namespace

// The end of PostgreSQL's E'...' text that opens at `open` (its quote): a
// backslash takes the next character as it is ("\'" ends nothing), a doubled
// quote is a quote, and a part after blanks with a line break continues the
// same text. The position after its last quote; -1 when it is not closed.
qsizetype RowQuery::escapedTextEnd(const QString &sql, qsizetype open)
{
    const qsizetype n = sql.size();
    qsizetype j = open + 1;
    while (j < n) {
        const QChar c = sql.at(j);
        if (c == QLatin1Char('\\')) {
            j += 2;
            continue;
        }
        if (c != QLatin1Char('\'')) {
            ++j;
            continue;
        }
        if (j + 1 < n && sql.at(j + 1) == QLatin1Char('\'')) {
            j += 2;
            continue;
        }
        // Closed, unless blanks holding a line break lead to another quote.
        qsizetype k = j + 1;
        bool lineBreak = false;
        while (k < n && isServerSpace(sql.at(k))) {
            lineBreak = lineBreak || sql.at(k) == QLatin1Char('\n') || sql.at(k) == QLatin1Char('\r');
            ++k;
        }
        if (lineBreak && k < n && sql.at(k) == QLatin1Char('\'')) {
            j = k + 1;
            continue;
        }
        return j + 1;
    }
    return -1;
}

bool RowQuery::isTableName(const QString &text)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*([A-Za-z_][A-Za-z0-9_]*|\\[[^\\]]+\\]|`[^`]+`)\\s*$"));
    return re.match(text).hasMatch();
}

bool RowQuery::check(const QString &sql, QString *why)
{
    const qsizetype n = sql.size();
    QString first;           // the statement's first word
    bool ended = false;      // a ";" was seen
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (ended) {
            *why = refused(QStringLiteral("this text holds several statements"));
            return false;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[') || c == QLatin1Char('`')
            || c == QLatin1Char('#')) {
            // a quoted text, a quoted name or a date: its content is no code
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            qsizetype j = i + 1;
            bool closed = false;
            while (j < n) {
                if (sql.at(j) == close) {
                    if ((c == QLatin1Char('\'') || c == QLatin1Char('"')) && j + 1 < n && sql.at(j + 1) == close) {
                        j += 2;
                        continue;
                    }
                    closed = true;
                    break;
                }
                ++j;
            }
            if (!closed) {
                *why = refused(QStringLiteral("a quoted text or name in it is not closed"));
                return false;
            }
            if (first.isEmpty())
                break; // reported below: the text does not begin with SELECT
            i = j + 1;
            continue;
        }
        if ((c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-'))
            || (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*'))) {
            *why = refused(QStringLiteral("comments are not allowed in it"));
            return false;
        }
        if (c == QLatin1Char('$')) {
            *why = refused(QStringLiteral("\"$\" is allowed only inside a quoted text"));
            return false;
        }
        if (c == QLatin1Char(';')) {
            ended = true;
            ++i;
            continue;
        }
        if (isWordStart(c)) {
            qsizetype j = i;
            while (j < n && isWordChar(sql.at(j)))
                ++j;
            const QString word = sql.mid(i, j - i).toUpper();
            if (word == QLatin1String("E") && j < n && sql.at(j) == QLatin1Char('\'') && !first.isEmpty()) {
                // PostgreSQL's text with backslash escapes: its content is no code.
                const qsizetype end = escapedTextEnd(sql, j);
                if (end < 0) {
                    *why = refused(QStringLiteral("a quoted text or name in it is not closed"));
                    return false;
                }
                i = end;
                continue;
            }
            if (first.isEmpty()) {
                first = word;
                if (first != QLatin1String("SELECT")) {
                    *why = refused(QStringLiteral("this text is a %1 statement").arg(first));
                    return false;
                }
            } else if (word == QLatin1String("INTO")) {
                *why = refused(QStringLiteral("this one writes its rows into a table (INTO)"));
                return false;
            } else if (isWritingWord(word)) {
                *why = refused(QStringLiteral("this one holds %1").arg(word));
                return false;
            }
            i = j;
            continue;
        }
        if (first.isEmpty() && c != QLatin1Char('('))
            break;
        ++i;
    }
    if (first.isEmpty()) {
        *why = refused(QStringLiteral("this text does not begin with SELECT"));
        return false;
    }
    return true;
}
