// Which SQL texts a data set may open: one statement that only reads rows.
// The program's own queries (the shipped designs, the registration control's
// search texts, the Jet forms) pass; whatever writes, changes the database,
// runs several statements or could be read differently by an engine is refused.
#include "rowquery.h"

#include <QTest>

// Data-driven tests: QtTest runs each slot once per row that its _data slot adds, and QFETCH reads
// the columns of the current row.
class TestRowQuery : public QObject
{
    Q_OBJECT
private slots:
    void reads_data();
    void reads();
    void refused_data();
    void refused();
    void tableNames();
};

void TestRowQuery::reads_data()
{
    QTest::addColumn<QString>("sql");
    QTest::newRow("participant form")
        << "SELECT ParticipantNumber AS [Number], FamilyName AS [Family Name], SuperParticipant, DateLastUpdated "
           "FROM Participant WHERE SuperParticipant = False ORDER BY FamilyName, GivenName";
    QTest::newRow("distinctrow join") << "SELECT DISTINCTROW Event.Title, Count(Registration.RegistrationID) AS N "
                                         "FROM Event INNER JOIN Registration ON Event.EventID = Registration.EventID "
                                         "GROUP BY Event.Title";
    QTest::newRow("date literal") << "SELECT * FROM Event WHERE StartDate >= #1/1/25# AND Status <> 'C'";
    QTest::newRow("lower case, line breaks") << "select *\r\nfrom Event\r\nwhere SubEventYN = true";
    QTest::newRow("ended by a semicolon") << "SELECT * FROM Event;  \n";
    QTest::newRow("in parentheses") << "(SELECT * FROM Event)";
    QTest::newRow("sub-query") << "SELECT * FROM Participant WHERE ParticipantNumber IN (SELECT ParticipantID FROM Registration)";
    // The writing words and the semicolon stand inside bracket, double-quote, single-quote and
    // backtick quoting, so the check must skip quoted text rather than scan the raw words; a $
    // inside a quoted text is data here, while a bare $ is refused in the dollar quoting row.
    QTest::newRow("writing words quoted")
        << "SELECT [Update], \"DELETE FROM x; --\" AS T, 'INTO; DROP' FROM [Insert Log] WHERE `Create` = '$1'";
    // Keywords are matched as whole words: Updated begins with UPDATE but is not that word.
    QTest::newRow("words that only contain them") << "SELECT Updated, Deleted_By, IntoTitle FROM Event";
    // A minus, a blank and a minus is not a "--" line comment, and a lone slash is not the start
    // of a block comment.
    QTest::newRow("minus and division") << "SELECT Budget - -1, Budget / 2 FROM Event";
    // In an e'...' text a backslash escapes the next character, so e'it\'s; DELETE' is one text
    // that holds the semicolon; in a plain '...' text the backslash is ordinary, so 'c\' closes at
    // its second quote; e'x''y' shows that a doubled quote also goes on inside an escape text.
    QTest::newRow("escape texts") << "SELECT e'it\\'s; DELETE', E'a\\\\' AS b, 'c\\' FROM Event WHERE Title <> e'x''y'";
}

void TestRowQuery::reads()
{
    QFETCH(QString, sql);
    QString why;
    // On a wrong refusal QVERIFY2 prints the reason the check gave.
    QVERIFY2(RowQuery::check(sql, &why), qPrintable(why));
}

void TestRowQuery::refused_data()
{
    QTest::addColumn<QString>("sql");
    // named is a piece that the reason must contain, showing what the check found.
    QTest::addColumn<QString>("named");
    QTest::newRow("delete") << "DELETE FROM Registration" << "DELETE statement";
    QTest::newRow("update") << "update Participant set JobTitle = 'x'" << "UPDATE statement";
    QTest::newRow("insert") << "INSERT INTO Event (Title) VALUES ('x')" << "INSERT statement";
    QTest::newRow("ddl") << "DROP TABLE Registration" << "DROP statement";
    QTest::newRow("pragma") << "PRAGMA writable_schema = 1" << "PRAGMA statement";
    QTest::newRow("with") << "WITH d AS (DELETE FROM Event RETURNING *) SELECT * FROM d" << "WITH statement";
    QTest::newRow("parenthesised delete") << "(DELETE FROM Event)" << "DELETE statement";
    QTest::newRow("transform") << "TRANSFORM Count(*) SELECT Area FROM Event GROUP BY Area PIVOT Topic"
                               << "TRANSFORM statement";
    QTest::newRow("two statements") << "SELECT * FROM Event; DELETE FROM Event" << "several statements";
    QTest::newRow("two selects") << "SELECT 1; SELECT 2" << "several statements";
    // e'\'' is a text holding one quote, so the delete stands outside every text; a reader that
    // took the backslash as plain would pair the later quotes and hide the DELETE inside a text.
    QTest::newRow("escape text hides a DELETE") << "select e'\\''; delete from t; -- '" << "several statements";
    QTest::newRow("escape text hides a DROP TABLE") << "select E'\\''; drop table t; -- '" << "several statements";
    // A quoted text that follows an escape text across a line break is read as its continuation,
    // so its backslash escapes too and the delete is still seen.
    QTest::newRow("escape text continued on a new line") << "select e'x'\r\n  '\\''; delete from t; -- '"
                                                         << "several statements";
    // The backslash escapes the last quote, so the text never closes.
    QTest::newRow("unclosed escape text") << "SELECT e'abc\\' FROM Event" << "not closed";
    // SELECT ... INTO makes a table, so INTO is refused even inside a SELECT.
    QTest::newRow("make-table") << "SELECT * INTO Copy FROM Event" << "INTO";
    QTest::newRow("locking select") << "SELECT * FROM Event FOR UPDATE" << "UPDATE";
    // Comments are refused wherever they stand; a quote inside a comment would otherwise change
    // how the later quotes pair up.
    QTest::newRow("line comment hides a quote") << "SELECT 1 -- '\n; DELETE FROM Event; -- '" << "comments";
    QTest::newRow("block comment") << "/* x */ SELECT 1" << "comments";
    QTest::newRow("dollar quoting") << "SELECT $a$ ' $a$ ; DELETE FROM Event; SELECT $a$ ' $a$" << "\"$\"";
    QTest::newRow("unclosed quote") << "SELECT 'x FROM Event" << "not closed";
    QTest::newRow("starts with a quote") << "'SELECT' FROM Event" << "does not begin with SELECT";
    // A lone semicolon leaves no first word, so the reason is the same as for empty text.
    QTest::newRow("only blanks and semicolon") << " ; " << "does not begin with SELECT";
    QTest::newRow("empty") << "" << "does not begin with SELECT";
}

void TestRowQuery::refused()
{
    QFETCH(QString, sql);
    QFETCH(QString, named);
    QString why;
    QVERIFY(!RowQuery::check(sql, &why));
    // Every reason opens with one fixed sentence and then names what was found.
    QVERIFY2(why.startsWith(QLatin1String("Only a single SELECT statement may be run here; ")) && why.contains(named),
             qPrintable(why));
}

void TestRowQuery::tableNames()
{
    // Surrounding blanks, [brackets] and `backticks` are accepted around one name; a second
    // statement or a whole query is not a table name.
    QVERIFY(RowQuery::isTableName(QStringLiteral(" Event ")));
    QVERIFY(RowQuery::isTableName(QStringLiteral("[Event Notes]")));
    QVERIFY(RowQuery::isTableName(QStringLiteral("`Event`")));
    QVERIFY(!RowQuery::isTableName(QStringLiteral("Event; DELETE FROM Event")));
    QVERIFY(!RowQuery::isTableName(QStringLiteral("SELECT * FROM Event")));
}

QTEST_GUILESS_MAIN(TestRowQuery)
#include "tst_rowquery.moc"
