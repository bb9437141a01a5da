/*
 * Tests JetSql::translate, which rewrites Jet-style SQL for SQLite or PostgreSQL. Most tests run
 * its output on a small SQLite file and compare the value with hand-written SQLite SQL.
 * initTestCase builds a one-row table T through a separate Qt connection, closes and removes that
 * connection, then opens the file through AdoConnection, whose database() every later query uses.
 * It also fixes JetSql's clock so Date() and Now() give known values; cleanupTestCase resets it.
 * Other tests cover the two-digit year window, refused input and its error text, PostgreSQL output
 * checked by substring, nesting limits, names holding quote or bracket characters, and right joins
 * rewritten as left joins.
 */
#include "adoconnection.h"
#include "jetsql.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

// The translator is checked by running its output: a Jet expression and a
// hand-written SQLite expression must give the same value on the same data.
class TestJetSql : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void sameValueAsReference_data();
    void sameValueAsReference();
    void quotedTextsAndNamesUntouched_data();
    void quotedTextsAndNamesUntouched();
    void twoDigitYears_data();
    void twoDigitYears();
    void refused_data();
    void refused();
    void postgresForms_data();
    void postgresForms();
    void clockDrivesDate();
    void namesNeverEndEarly_data();
    void namesNeverEndEarly();
    void nestingDepth_data();
    void nestingDepth();
    void rightJoinsAsLeftJoins_data();
    void rightJoinsAsLeftJoins();

private:
    // Runs the SQL on the shared connection and returns the first column of the first row; if the
    // statement fails or gives no row, it returns an invalid QVariant and, when asked, the
    // driver's message.
    QVariant evaluate(const QString &sqliteSql, QString *error = nullptr);
    QTemporaryDir m_dir;
    std::shared_ptr<AdoConnection> m_conn;
};

void TestJetSql::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString file = m_dir.filePath(QStringLiteral("jet.db"));
    {
        // A named connection keeps setup apart from the default one; the inner block ends db and q
        // before removeDatabase, which Qt expects to be called once no handle is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("setup"));
        db.setDatabaseName(file);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY, Name TEXT, Other TEXT, D DATE, N REAL)")));
        // One row, with Other NULL for the concatenation and Nz cases, and D stored as ISO text.
        QVERIFY(q.exec(QStringLiteral("INSERT INTO T VALUES (1, 'Anna', NULL, '2025-07-01', 2.5)")));
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("setup"));
    m_conn = std::make_shared<AdoConnection>();
    QVERIFY(m_conn->open(QStringLiteral("Provider=SQLite;Data Source=") + file));
    // A fixed clock, so the Date() and Now() rows have known answers.
    JetSql::setClock(QDateTime(QDate(2026, 3, 15), QTime(10, 20, 30)));
}

void TestJetSql::cleanupTestCase()
{
    // An invalid QDateTime puts JetSql back on the real clock, as clockDrivesDate checks.
    JetSql::setClock(QDateTime());
    m_conn.reset();
}

QVariant TestJetSql::evaluate(const QString &sqliteSql, QString *error)
{
    QSqlQuery q(m_conn->database());
    // Both steps must succeed: a statement that runs but returns no row also counts as a failure.
    if (!q.exec(sqliteSql) || !q.next()) {
        if (error)
            *error = q.lastError().text();
        return {};
    }
    return q.value(0);
}

void TestJetSql::sameValueAsReference_data()
{
    QTest::addColumn<QString>("jet");
    QTest::addColumn<QString>("reference");

    // A two-digit year is read through the window tested in twoDigitYears, so 25 becomes 2025
    // here.
    QTest::newRow("date m/d/yy") << "#07/01/25#" << "'2025-07-01'";
    QTest::newRow("date m/d/yyyy, one digit") << "#7/1/2025#" << "'2025-07-01'";
    QTest::newRow("date ISO") << "#2025-12-31#" << "'2025-12-31'";
    QTest::newRow("date with month name") << "#1 Jan 2023# & #15-Feb-24# & #March 3, 2025#"
                                          << "'2023-01-01' || '2024-02-15' || '2025-03-03'";
    QTest::newRow("date with time") << "#12/31/2025 10:05:00 PM#" << "'2025-12-31 22:05:00'";
    // The translated dates compare with the ISO text in D, so the one row falls in the range and
    // the count is 1.
    QTest::newRow("date compares with ISO column") << "(SELECT count(*) FROM T WHERE D >= #07/01/25# And D <= #12/31/25#)"
                                                   << "1";
    // True and False become 1 and 0.
    QTest::newRow("true / false") << "True + False" << "1 + 0";
    QTest::newRow("bracketed names") << "(SELECT [T].[Name] FROM [T] WHERE [ID] = 1)" << "'Anna'";
    QTest::newRow("grave-accented name") << "(SELECT `Name` FROM `T`)" << "'Anna'";
    QTest::newRow("Year Month Day of column") << "(SELECT Year(D) * 10000 + Month([D]) * 100 + Day(D) FROM T)"
                                              << "20250701";
    QTest::newRow("Date()") << "Date()" << "'2026-03-15'";
    QTest::newRow("Now()") << "Now()" << "'2026-03-15 10:20:30'";
    // With the clock in March, 3 * 10000 + 2025 gives 32025.
    QTest::newRow("Month(Date()) and Year(Date())-1") << "Month(Date()) * 10000 + Year(Date())-1" << "3 * 10000 + 2025";
    // & treats NULL as empty text: the name, a blank, nothing for Other, then the exclamation
    // mark.
    QTest::newRow("concatenation with null") << "(SELECT Name & ' ' & Other & '!' FROM T)" << "'Anna !'";
    // + binds tighter than &, so 1 + 2 is added first and then joined: 'No 3'.
    QTest::newRow("concatenation of a number") << "'No ' & 1 + 2" << "'No 3'";
    QTest::newRow("concatenation in comparison") << "(SELECT count(*) FROM T WHERE Name & 'x' = 'Annax')" << "1";
    QTest::newRow("IIf") << "IIf(2 > 1, 'yes', 'no')" << "'yes'";
    // Commas inside quotes and inside a nested call must not split IIf's arguments.
    QTest::newRow("nested IIf with commas inside") << "IIf(1 = 0, 'a,b', IIf(1 = 1, Left('xyz', 2), 'c'))" << "'xy'";
    QTest::newRow("Nz with value") << "(SELECT Nz(Other, 'none') FROM T)" << "'none'";
    // Nz with no second argument gives the empty string for NULL.
    QTest::newRow("Nz without value") << "(SELECT Nz(Other) FROM T)" << "''";
    // Mid with two arguments runs to the end: Mid('abcdef', 5) gives 'ef'.
    QTest::newRow("Left Right Mid") << "Left('abcdef', 2) & Right('abcdef', 3) & Mid('abcdef', 2, 2) & Mid('abcdef', 5)"
                                    << "'ab' || 'def' || 'bc' || 'ef'";
    QTest::newRow("Right of zero") << "Right('abc', 0)" << "''";
    QTest::newRow("Len UCase LCase Trim") << "Len('abc') & UCase('a') & LCase('B') & Trim('  c  ')" << "'3Abc'";
    QTest::newRow("Format of a date") << "(SELECT Format(D, 'dd/mm/yyyy') FROM T)" << "'01/07/2025'";
    QTest::newRow("Format month name") << "(SELECT Format(D, 'mmm yy') FROM T)" << "'Jul 25'";
    QTest::newRow("Format time") << "Format(#1/2/2025 13:05:09#, 'hh:nn:ss')" << "'13:05:09'";
    QTest::newRow("Mod") << "7 Mod 3" << "1";
    // A double-quoted Jet text becomes a single-quoted one with its inner quote doubled.
    QTest::newRow("double-quoted text") << "\"it's\"" << "'it''s'";
    QTest::newRow("DISTINCTROW dropped") << "(SELECT DISTINCTROW count(*) FROM T)" << "1";
    QTest::newRow("trailing semicolon") << "(SELECT Name FROM T);  " << "'Anna'";
}

void TestJetSql::sameValueAsReference()
{
    QFETCH(QString, jet);
    QFETCH(QString, reference);
    QString error;
    // Each row is only an expression, so SELECT is put before it here.
    const auto sql = JetSql::translate(QStringLiteral("SELECT ") + jet, QStringLiteral("sqlite"), &error);
    QVERIFY2(sql.has_value(), qPrintable(error));
    QString runError;
    const QVariant got = evaluate(*sql, &runError);
    QVERIFY2(got.isValid(), qPrintable(*sql + QStringLiteral(": ") + runError));
    const QVariant want = evaluate(QStringLiteral("SELECT ") + reference);
    QVERIFY(want.isValid());
    // Compared as text, because the two results may come back as different types for the same
    // value.
    QCOMPARE(got.toString(), want.toString());
}

void TestJetSql::quotedTextsAndNamesUntouched_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("hash and booleans") << "#1/1/25# True False";
    QTest::newRow("functions") << "Date() & Month(x) IIf(a,b,c)";
    QTest::newRow("brackets and accents") << "[Event].[Title] `Reg`";
    QTest::newRow("DISTINCTROW word") << "SELECT DISTINCTROW";
    QTest::newRow("doubled quote") << "O''Brien";
    QTest::newRow("wildcards") << "Sm*";
}

void TestJetSql::quotedTextsAndNamesUntouched()
{
    QFETCH(QString, text);
    // Within a quoted text (the data are written as they stand between the quotes).
    const auto sql = JetSql::translate(QStringLiteral("SELECT '") + text + QStringLiteral("' AS v"),
                                       QStringLiteral("sqlite"));
    QVERIFY(sql.has_value());
    QString expected = text;
    // In the SQL text a doubled quote stands for one, so the value read back holds one.
    expected.replace(QLatin1String("''"), QLatin1String("'"));
    QCOMPARE(evaluate(*sql).toString(), expected);
    // Within a bracketed name: the name is kept, so it reaches the engine as it is.
    if (text.contains(QLatin1Char(']')) || text.contains(QLatin1Char('\'')))
        return;  // not a possible name
    const auto named = JetSql::translate(QStringLiteral("SELECT 1 AS [") + text + QStringLiteral("]"),
                                         QStringLiteral("sqlite"));
    QVERIFY(named.has_value());
    QSqlQuery q(m_conn->database());
    QVERIFY(q.exec(*named));
    // The column's name must match the text exactly, neither cut short nor changed.
    QCOMPARE(q.record().fieldName(0), text);
}

void TestJetSql::twoDigitYears_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("literal");
    QTest::addColumn<int>("year");
    // The window runs from 80 years before to 19 years after today's year.
    QTest::newRow("2026: 25 is this century") << QDate(2026, 3, 15) << "07/01/25" << 2025;
    QTest::newRow("2026: 30 is after 2029") << QDate(2026, 3, 15) << "01/01/30" << 2030;
    QTest::newRow("2026: 45 is the window's last") << QDate(2026, 3, 15) << "12/31/45" << 2045;
    QTest::newRow("2026: 46 is the window's first") << QDate(2026, 3, 15) << "01/01/46" << 1946;
    QTest::newRow("2026: 99") << QDate(2026, 3, 15) << "6/30/99" << 1999;
    QTest::newRow("2090: 05 moves on") << QDate(2090, 1, 1) << "1/1/05" << 2105;
    QTest::newRow("four digits kept") << QDate(2026, 3, 15) << "1/1/1925" << 1925;
}

void TestJetSql::twoDigitYears()
{
    QFETCH(QDate, today);
    QFETCH(QString, literal);
    QFETCH(int, year);
    // Today is passed in, so the window does not depend on the clock set in initTestCase.
    const auto dt = JetSql::parseDateLiteral(literal, today);
    QVERIFY(dt.has_value());
    QCOMPARE(dt->date().year(), year);
    const auto sql = JetSql::translate(QStringLiteral("SELECT Year(#%1#)").arg(literal), QStringLiteral("sqlite"), today);
    QVERIFY(sql.has_value());
    // The translated SQL must agree with parseDateLiteral on the year.
    QCOMPARE(evaluate(*sql).toInt(), year);
}

void TestJetSql::refused_data()
{
    QTest::addColumn<QString>("jet");
    QTest::addColumn<QString>("mentions");
    QTest::newRow("unclosed text") << "SELECT 'abc" << "quoted text";
    QTest::newRow("unclosed name") << "SELECT [abc FROM T" << "name";
    QTest::newRow("unclosed date") << "SELECT * FROM T WHERE D > #1/1/25" << "date";
    // February has no 30th; the error quotes the literal as written.
    QTest::newRow("impossible date") << "SELECT #2/30/25#" << "#2/30/25#";
    QTest::newRow("not a date") << "SELECT #soon#" << "#soon#";
    QTest::newRow("DateAdd") << "SELECT DateAdd('d', 1, D) FROM T" << "DateAdd";
    QTest::newRow("CStr") << "SELECT CStr(ID) FROM T" << "CStr";
    QTest::newRow("TRANSFORM") << "TRANSFORM Sum(N) SELECT Name FROM T GROUP BY Name PIVOT ID" << "TRANSFORM";
    QTest::newRow("IIf arguments") << "SELECT IIf(1, 2)" << "IIf";
    QTest::newRow("Date with argument") << "SELECT Date(1)" << "Date";
    QTest::newRow("dangling &") << "SELECT Name & FROM T" << "&";
    QTest::newRow("parenthesis") << "SELECT (1 + 2" << "parenthesis";
    // A second statement after a semicolon is refused, not passed on to the engine.
    QTest::newRow("second statement") << "SELECT 1; DELETE FROM T" << "end of SQL statement";
    QTest::newRow("escape text, then a statement and a quote")
        << "select e'\\''; delete from T; -- '" << "not closed";
    QTest::newRow("second statement after an escape text") << "select e'\\''; delete from T" << "end of SQL statement";
    QTest::newRow("second statement after an escape text continued")
        << "select E'x'\n'\\''; drop table T" << "end of SQL statement";
    QTest::newRow("unclosed escape text") << "SELECT e'abc\\'" << "quoted text";
    // A NUL character inside a name is refused, and the error says so.
    QTest::newRow("NUL in a name") << QStringLiteral("SELECT * FROM `T") + QChar(0) + QStringLiteral("`") << "NUL";
}

void TestJetSql::refused()
{
    QFETCH(QString, jet);
    QFETCH(QString, mentions);
    QString error;
    const auto sql = JetSql::translate(jet, QStringLiteral("sqlite"), &error);
    QVERIFY(!sql.has_value());
    QVERIFY2(error.contains(mentions, Qt::CaseInsensitive), qPrintable(error));
    // The table is intact after a refused statement.
    QCOMPARE(evaluate(QStringLiteral("SELECT count(*) FROM T")).toInt(), 1);
}

void TestJetSql::postgresForms_data()
{
    QTest::addColumn<QString>("jet");
    QTest::addColumn<QStringList>("contains");
    QTest::addColumn<QStringList>("lacks");
    // Brackets and hash marks are gone, True becomes TRUE, and the date becomes a DATE literal.
    QTest::newRow("date and booleans") << "SELECT * FROM [Event] WHERE [SubEventYN] = True AND StartDate >= #07/01/25#"
                                       << QStringList{QStringLiteral("FROM Event"), QStringLiteral("SubEventYN = TRUE"),
                                                      QStringLiteral("DATE '2025-07-01'")}
                                       << QStringList{QStringLiteral("["), QStringLiteral("#")};
    // Date() is written in as the day passed to translate, not as CURRENT_DATE or a helper
    // function.
    QTest::newRow("today and month") << "SELECT Month(Date())"
                                     << QStringList{QStringLiteral("EXTRACT(MONTH FROM DATE '%1')")
                                                        .arg(JetSql::today().toString(Qt::ISODate))}
                                     << QStringList{QStringLiteral("qv_"), QStringLiteral("CURRENT_DATE")};
    // Ascending keys get NULLS FIRST, DESC gets NULLS LAST, inside a subquery too, and no key gets
    // the clause twice.
    QTest::newRow("empty values sort first, as in Jet")
        << "SELECT A FROM T WHERE B IN (SELECT C FROM U ORDER BY C) ORDER BY [T].[A], Len(B) DESC, Year(D)"
        << QStringList{QStringLiteral("ORDER BY C NULLS FIRST)"),
                       QStringLiteral("ORDER BY T.A NULLS FIRST, length(B) DESC NULLS LAST, "
                                      "CAST(EXTRACT(YEAR FROM D) AS INTEGER) NULLS FIRST")}
        << QStringList{QStringLiteral("NULLS FIRST NULLS")};
    QTest::newRow("quoted name with blank") << "SELECT * FROM `Event Notes`"
                                            << QStringList{QStringLiteral("\"Event Notes\"")}
                                            << QStringList{QStringLiteral("`")};
    // Each operand is cast to text and a NULL becomes empty, which is how & behaves in the SQLite
    // rows.
    QTest::newRow("concatenation") << "SELECT A & B"
                                   << QStringList{QStringLiteral("COALESCE(CAST(A AS TEXT), '') || COALESCE(CAST(B AS TEXT), '')")}
                                   << QStringList{QStringLiteral("&")};
    QTest::newRow("format") << "SELECT Format(D, 'dd/mm/yyyy')" << QStringList{QStringLiteral("to_char(D, 'DD/MM/YYYY')")}
                            << QStringList{};
    // Escape texts stay as written; in the plain text 'b\' the backslash is an ordinary character
    // and the quote closes it.
    QTest::newRow("escape text kept as written") << "SELECT e'it\\'s' & E'a\\\\', 'b\\'"
                                                 << QStringList{QStringLiteral("COALESCE(CAST(e'it\\'s' AS TEXT), '') || "
                                                                               "COALESCE(CAST(E'a\\\\' AS TEXT), '')"),
                                                                QStringLiteral(", 'b\\'")}
                                                 << QStringList{};
}

void TestJetSql::postgresForms()
{
    QFETCH(QString, jet);
    QFETCH(QStringList, contains);
    QFETCH(QStringList, lacks);
    QString error;
    // Translated with a fixed day, so the expected Date() text is known.
    const auto sql = JetSql::translate(jet, QStringLiteral("postgresql"), QDate(2026, 3, 15), &error);
    QVERIFY2(sql.has_value(), qPrintable(error));
    for (const QString &c : contains)
        QVERIFY2(sql->contains(c), qPrintable(*sql));
    for (const QString &l : lacks)
        QVERIFY2(!sql->contains(l), qPrintable(*sql));
}

void TestJetSql::clockDrivesDate()
{
    // Translated once, then run under two clocks: the SQLite output reads the clock when it runs,
    // not when it was translated.
    const auto sql = JetSql::translate(QStringLiteral("SELECT Date()"), QStringLiteral("sqlite"));
    QVERIFY(sql.has_value());
    const QDate fixed(2031, 12, 31);
    JetSql::setClock(QDateTime(fixed, QTime(23, 59)));
    QCOMPARE(evaluate(*sql).toString(), fixed.toString(Qt::ISODate));
    JetSql::setClock(QDateTime());
    QCOMPARE(evaluate(*sql).toString(), QDate::currentDate().toString(Qt::ISODate));
    // Puts back the fixed clock that later tests expect.
    JetSql::setClock(QDateTime(QDate(2026, 3, 15), QTime(10, 20, 30)));
}

// Reads one PostgreSQL quoted name at the start of `text`; the rest after it
// goes to *rest.
static std::optional<QString> readPgName(const QString &text, QString *rest)
{
    // No opening quote, or no closing quote before the end, gives nullopt.
    if (!text.startsWith(QLatin1Char('"')))
        return std::nullopt;
    QString name;
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('"')) {
            name += text.at(i);
        } else if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
            name += QLatin1Char('"');
            ++i;
        } else {
            *rest = text.mid(i + 1);
            return name;
        }
    }
    return std::nullopt;
}

void TestJetSql::namesNeverEndEarly_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("closing bracket") << "a]b";
    QTest::newRow("union over the schema") << "Registration] UNION SELECT name FROM sqlite_master --";
    QTest::newRow("two closing brackets") << "x]]y";
    QTest::newRow("opening bracket") << "[x";
    QTest::newRow("double quote") << "a\" UNION SELECT 2 --";
    QTest::newRow("single quote") << "it's";
}

// A table name between grave accents (as a table-name text such as RegTable
// is placed) names that table, whatever it holds, on both engines.
void TestJetSql::namesNeverEndEarly()
{
    QFETCH(QString, name);
    QString quoted = name;
    // Doubling the double quotes lets SQLite create a table with exactly this name.
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    QSqlQuery q(m_conn->database());
    QVERIFY2(q.exec(QStringLiteral("CREATE TABLE \"%1\" (v TEXT)").arg(quoted)), qPrintable(q.lastError().text()));
    QVERIFY(q.exec(QStringLiteral("INSERT INTO \"%1\" VALUES ('inside')").arg(quoted)));

    // The name goes between grave accents unchanged, brackets and quotes included; the translator
    // must still treat it as one name.
    const QString jet = QStringLiteral("SELECT v FROM `") + name + QStringLiteral("` WHERE 1 = 1");
    QString error;
    const auto sql = JetSql::translate(jet, QStringLiteral("sqlite"), &error);
    QVERIFY2(sql.has_value(), qPrintable(error));
    QVERIFY2(q.exec(*sql), qPrintable(*sql + QStringLiteral(": ") + q.lastError().text()));
    QStringList rows;
    while (q.next())
        rows.append(q.value(0).toString());
    // Only the row inserted above is returned, so the query named exactly that table.
    QCOMPARE(rows, QStringList{QStringLiteral("inside")});
    QVERIFY(q.exec(QStringLiteral("DROP TABLE \"%1\"").arg(quoted)));

    const auto pg = JetSql::translate(jet, QStringLiteral("postgresql"), QDate(2026, 3, 15), &error);
    QVERIFY2(pg.has_value(), qPrintable(error));
    const QString prefix = QStringLiteral("SELECT v FROM ");
    QVERIFY2(pg->startsWith(prefix), qPrintable(*pg));
    QString rest;
    // The PostgreSQL output must quote the whole name, and what follows must be just the WHERE
    // clause.
    QCOMPARE(readPgName(pg->mid(prefix.size()), &rest), std::optional<QString>(name));
    QCOMPARE(rest, QStringLiteral(" WHERE 1 = 1"));
}

void TestJetSql::nestingDepth_data()
{
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("close");
    QTest::addColumn<int>("levels");
    QTest::addColumn<bool>("accepted");
    // One level fewer than MaxNesting is accepted; MaxNesting itself and anything deeper are
    // refused.
    QTest::newRow("parentheses at the limit") << "(" << ")" << JetSql::MaxNesting - 1 << true;
    QTest::newRow("parentheses past the limit") << "(" << ")" << JetSql::MaxNesting << false;
    QTest::newRow("8,000 parentheses") << "(" << ")" << 8000 << false;
    QTest::newRow("100,000 parentheses") << "(" << ")" << 100000 << false;
    QTest::newRow("nested functions") << "UCase(" << ")" << 20000 << false;
    QTest::newRow("nested IIf") << "IIf(1 = 1, " << ", 0)" << 5000 << false;
}

// Deep nesting is refused with a description instead of exhausting the stack.
void TestJetSql::nestingDepth()
{
    QFETCH(QString, open);
    QFETCH(QString, close);
    QFETCH(int, levels);
    QFETCH(bool, accepted);
    // The open part repeated, the 1, then the close part repeated, so the text stays balanced at
    // any depth.
    const QString jet = QStringLiteral("SELECT ") + open.repeated(levels) + QStringLiteral("1") + close.repeated(levels);
    // Both engines must keep the same limit.
    for (const QString &engine : {QStringLiteral("sqlite"), QStringLiteral("postgresql")}) {
        QString error;
        const auto sql = JetSql::translate(jet, engine, QDate(2026, 3, 15), &error);
        QCOMPARE(sql.has_value(), accepted);
        if (accepted)
            QCOMPARE(evaluate(*sql).toInt(), 1);
        else
            QVERIFY2(error.contains(QLatin1String("nested too deeply")), qPrintable(error));
    }
}

void TestJetSql::rightJoinsAsLeftJoins_data()
{
    QTest::addColumn<QString>("jet");
    QTest::addColumn<bool>("rewritten");
    // The shared column list and ORDER BY make the rewritten and native results line up row by
    // row.
    const QString cols = QStringLiteral("SELECT E.EvID, E.Note, R.RID, R.PNo, P.Name ");
    const QString order = QStringLiteral(" ORDER BY 1, 2, 3, 4, 5");
    QTest::newRow("table and table")
        << "SELECT E.EvID, E.Note, R.RID FROM E RIGHT JOIN R ON E.EvID = R.EvID ORDER BY 1, 2, 3" << true;
    QTest::newRow("table and a parenthesised join, as the finished-trainees report")
        << cols + "FROM E RIGHT JOIN (R INNER JOIN P ON R.PNo = P.PNo) ON E.EvID = R.EvID" + order << true;
    QTest::newRow("bracketed names, OUTER and aliases")
        << "SELECT [e1].[EvID], e1.Note, r1.RID FROM [E] AS e1 RIGHT OUTER JOIN R r1 ON e1.EvID = r1.EvID "
           "WHERE r1.RID > 1 ORDER BY 1, 2, 3" << true;
    QTest::newRow("inside a parenthesised join")
        << cols + "FROM (E RIGHT JOIN R ON E.EvID = R.EvID) INNER JOIN P ON R.PNo = P.PNo" + order << true;
    QTest::newRow("a right join inside the right side")
        << cols + "FROM E RIGHT JOIN (P RIGHT JOIN R ON R.PNo = P.PNo) ON E.EvID = R.EvID" + order << true;
    QTest::newRow("a query as the right side")
        << "SELECT E.Note, S.RID FROM E RIGHT JOIN (SELECT RID, EvID FROM R WHERE RID < 4) AS S ON E.EvID = S.EvID "
           "ORDER BY 1, 2" << true;
    QTest::newRow("qualified stars keep their order")
        << "SELECT E.*, R.* FROM E RIGHT JOIN R ON E.EvID = R.EvID ORDER BY R.RID, E.Note" << true;
    QTest::newRow("count of all rows")
        << "SELECT Count(*) FROM E RIGHT JOIN R ON E.EvID = R.EvID" << true;
    // Kept: "*" would bring the columns in another order, and a join whose
    // left side is an earlier join of a chain or list is no whole operand.
    QTest::newRow("star keeps the right join")
        << "SELECT * FROM E RIGHT JOIN R ON E.EvID = R.EvID ORDER BY R.RID, E.Note" << false;
    QTest::newRow("distinct star keeps the right join")
        << "SELECT DISTINCT * FROM E RIGHT JOIN R ON E.EvID = R.EvID ORDER BY R.RID, E.Note" << false;
    QTest::newRow("left side in a chain")
        << cols + "FROM P INNER JOIN R ON R.PNo = P.PNo RIGHT JOIN E ON E.EvID = R.EvID" + order << false;
    QTest::newRow("left side after a comma")
        << "SELECT P.Name, E.Note, R.RID FROM P, E RIGHT JOIN R ON E.EvID = R.EvID WHERE P.PNo = R.PNo "
           "ORDER BY 1, 2, 3" << false;
}

// A right join reaches SQLite as the left join with its sides exchanged,
// which SQLite runs through the index of the joined column: the same rows in
// the same columns as the right join itself.
void TestJetSql::rightJoinsAsLeftJoins()
{
    QFETCH(QString, jet);
    QFETCH(bool, rewritten);
    QSqlQuery q(m_conn->database());
    const char *setup[] = {
        "CREATE TEMP TABLE E (EID INTEGER PRIMARY KEY, EvID INTEGER, Note TEXT)",
        "CREATE TEMP TABLE R (RID INTEGER PRIMARY KEY, EvID INTEGER, PNo INTEGER)",
        "CREATE TEMP TABLE P (PNo INTEGER PRIMARY KEY, Name TEXT)",
        // Event 1 has two evaluations, event 2 none, event 9 no registration;
        // registration 5 names no participant.
        "INSERT INTO E (EvID, Note) VALUES (1, 'good'), (1, 'fair'), (3, 'poor'), (9, 'lone')",
        "INSERT INTO R VALUES (1, 1, 10), (2, 2, 10), (3, 3, 11), (4, 1, 12), (5, 2, 99)",
        "INSERT INTO P VALUES (10, 'Ames'), (11, 'Baker'), (12, 'Cole'), (13, 'Dunn')",
    };
    for (const char *s : setup)
        QVERIFY2(q.exec(QString::fromLatin1(s)), qPrintable(q.lastError().text()));
    // Drops the temporary tables after every row, even after an early return, so the next row can
    // create them again.
    const auto cleanUp = qScopeGuard([this] {
        QSqlQuery drop(m_conn->database());
        for (const char *t : {"E", "R", "P"})
            drop.exec(QStringLiteral("DROP TABLE temp.") + QLatin1String(t));
    });

    QString error;
    const auto sql = JetSql::translate(jet, QStringLiteral("sqlite"), &error);
    QVERIFY2(sql.has_value(), qPrintable(error));
    static const QRegularExpression rightJoin(QStringLiteral("\\bRIGHT\\s+(OUTER\\s+)?JOIN\\b"),
                                              QRegularExpression::CaseInsensitiveOption);
    // A rewritten query keeps no RIGHT JOIN; a kept one still has it.
    QCOMPARE(!sql->contains(rightJoin), rewritten);

    // The right join as SQLite runs it itself is the reference.
    const auto rows = [&q](const QString &text, QStringList *out) {
        if (!q.exec(text))
            return false;
        // The columns by number: SQLite names a column of its own right
        // join after its table ("PNo:1") where the left join keeps "PNo".
        const QSqlRecord record = q.record();
        // The column count comes first, so a result with different columns fails even when it has
        // no rows.
        out->append(QString::number(record.count()));
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < record.count(); ++i)
                values.append(q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
            out->append(values.join(QLatin1Char('|')));
        }
        return true;
    };
    QStringList got;
    QStringList want;
    QVERIFY2(rows(*sql, &got), qPrintable(*sql + QStringLiteral(": ") + q.lastError().text()));
    // The original Jet text with brackets turned into double quotes runs unchanged on SQLite,
    // right join included, as the reference.
    QString native = jet;
    native.replace(QLatin1Char('['), QLatin1Char('"')).replace(QLatin1Char(']'), QLatin1Char('"'));
    QVERIFY2(rows(native, &want), qPrintable(native + QStringLiteral(": ") + q.lastError().text()));
    // The reference must hold at least one row besides the column count.
    QVERIFY(want.size() > 1);
    QCOMPARE(got, want);
}

// No widgets are used, so the GUI-less main is enough.
QTEST_GUILESS_MAIN(TestJetSql)
#include "tst_jetsql.moc"
