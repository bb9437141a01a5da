/*
 * Exercises the recordset over a fresh fixture file for each test. init builds fixtureN.db and
 * opens a shared connection, cleanup releases it, and scalar() reads expected values through plain
 * SQL on that same connection. The tests cover finding, filtering, batch and immediate writes,
 * cancelling, typed values, field names, navigation, and the optimistic check made when two
 * connections change one row. Several cases split on TestEngine::postgres() where the engines
 * store or report values differently.
 */
#include "adocriteria.h"
#include "adoconnection.h"
#include "adorecordset.h"
#include "fixturedatabase.h"
#include "testengine.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

// Recordset behaviour over a small fixture database. Expected values are read
// from the database with plain SQL, so the tests compare the recordset with
// the engine rather than with numbers written here.
class TestAdoRecordset : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void find_data();
    void find();
    void failedFindLeavesEofOrBof_data();
    void failedFindLeavesEofOrBof();
    void repeatedFindsAgreeWithAFirstFind_data();
    void repeatedFindsAgreeWithAFirstFind();
    void repeatedFindsFollowChanges();
    void filterCountAndRows_data();
    void filterCountAndRows();
    void filterErrorsKeepTheView_data();
    void filterErrorsKeepTheView();
    void addNewReadsBackTheKey();
    void deleteAndUpdateBatch();
    void failingBatchWritesNothing();
    void immediateUpdateWrites();
    void commandErrors_data();
    void commandErrors();
    void graveAccentedTableOpens();
    void typedValues_data();
    void typedValues();
    void storedDateTimeTexts_data();
    void storedDateTimeTexts();
    void dateTimesEverywhereTyped_data();
    void dateTimesEverywhereTyped();
    void untouchedDateTimeTextIsNotRewritten();
    void serverSideTableReadWhenNeeded_data();
    void serverSideTableReadWhenNeeded();
    void fieldNames_data();
    void fieldNames();
    void resultColumnNames_data();
    void resultColumnNames();
    void readOnlyAndClosed();
    void navigationBounds();
    void requeryShowsNewRows();
    void cancelling_data();
    void cancelling();
    void immediateDeleteAndMoveWrites();
    void twoDesksOnOneRow_data();
    void twoDesksOnOneRow();
    void twoDesksCompareAsStored_data();
    void twoDesksCompareAsStored();
    void repeatedPostsOfOneRow();
    void valuesThatDoNotFit_data();
    void valuesThatDoNotFit();
    void refusalsNameFieldOrTable_data();
    void refusalsNameFieldOrTable();
    void refusedDeleteNamesTableInWords_data();
    void refusedDeleteNamesTableInWords();

private:
    // One scalar from the fixture through plain SQL.
    QVariant scalar(const QString &sql);
    // Holds one fixture file per test; every file stays until the folder is removed at the end of
    // the run.
    QTemporaryDir m_dir;
    QString m_file;
    // This connection is shared with every recordset opened in a test. cleanup resets it so the
    // next init starts on a new file's connection.
    std::shared_ptr<AdoConnection> m_conn;
    int m_run = 0;
};

void TestAdoRecordset::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void TestAdoRecordset::init()
{
    // A fresh fixture for every test, so that writes do not leak between them.
    m_file = m_dir.filePath(QStringLiteral("fixture%1.db").arg(++m_run));
    QString error;
    QVERIFY2(FixtureDatabase::create(m_file, &error), qPrintable(error));
    m_conn = std::make_shared<AdoConnection>();
    QVERIFY2(m_conn->open(FixtureDatabase::connectionString(m_file)), qPrintable(m_conn->lastError().description));
}

void TestAdoRecordset::cleanup()
{
    // Releases this test's reference to the connection before the next init replaces it.
    m_conn.reset();
}

QVariant TestAdoRecordset::scalar(const QString &sql)
{
    // The query runs on the recordsets' own connection, so it sees what they wrote without opening
    // a second connection.
    QSqlQuery q(m_conn->database());
    // A failed query or an empty result gives an empty QVariant, which callers check with isValid
    // where it matters.
    if (!q.exec(sql) || !q.next())
        return {};
    return q.value(0);
}

void TestAdoRecordset::find_data()
{
    QTest::addColumn<QString>("criteria");
    QTest::addColumn<QString>("sqlCondition");  // the same condition for the engine

    // Both forms search for 12 with a blank in front. The engine condition is a plain equality, so
    // the expected row is key 12.
    QTest::newRow("tag with leading blank, quoted") << "ParticipantNumber LIKE ' 12'" << "ParticipantNumber = 12";
    QTest::newRow("tag with leading blank, two blanks after LIKE")
        << "ParticipantNumber LIKE  12" << "ParticipantNumber = 12";
    // Both * and % act as wildcards. Smy* finds Smythe (key 2, position 2), not Smith.
    QTest::newRow("prefix with star") << "FamilyName LIKE 'Smy*'" << "FamilyName LIKE 'Smy%'";
    // Both the field name and the pattern match without regard to case, so jo% finds Jones.
    QTest::newRow("prefix with percent, other case") << "familyname like 'jo%'" << "FamilyName LIKE 'Jo%'";
    QTest::newRow("quote escaped") << "FamilyName = 'O''Brien'" << "FamilyName = 'O''Brien'";
    QTest::newRow("number greater") << "ParticipantNumber > 2" << "ParticipantNumber > 2";
    // A date literal between hashes is compared with the date-time column the way the engine
    // compares that column with the ISO text.
    QTest::newRow("date on or after") << "DateLastUpdated >= #1/1/25#" << "DateLastUpdated >= '2025-01-01'";
    QTest::newRow("boolean") << "SuperParticipant = True" << "SuperParticipant = TRUE";
    // "= Null" in the criteria means IS NULL. Only participant 40 has no stamp, so the expected
    // key is 40 at position 4.
    QTest::newRow("null") << "DateLastUpdated = Null" << "DateLastUpdated IS NULL";
}

void TestAdoRecordset::find()
{
    QFETCH(QString, criteria);
    QFETCH(QString, sqlCondition);
    const QString sql = QStringLiteral("SELECT * FROM Participant ORDER BY ParticipantNumber");
    AdoRecordset rs;
    QVERIFY2(rs.open(sql, m_conn, AdoRecordset::OpenStatic, AdoRecordset::LockBatchOptimistic, AdoRecordset::CmdText),
             qPrintable(rs.lastError().description));
    const QVariant expectedKey = scalar(QStringLiteral("SELECT ParticipantNumber FROM Participant WHERE %1 "
                                                       "ORDER BY ParticipantNumber LIMIT 1").arg(sqlCondition));
    // Counts the keys up to the first match, which gives the match's 1-based position in key
    // order. For "ParticipantNumber > 2" the keys are 1, 2, 12 and 40. The first match is 12,
    // three keys lie up to it, so the position is 3.
    const QVariant expectedPosition = scalar(QStringLiteral("SELECT count(*) FROM Participant WHERE ParticipantNumber <= "
                                                            "(SELECT ParticipantNumber FROM Participant WHERE %1 ORDER BY "
                                                            "ParticipantNumber LIMIT 1)").arg(sqlCondition));
    // This also guards the SQL: an invalid key would mean the engine condition found nothing, and
    // the row would test nothing.
    QVERIFY(expectedKey.isValid());
    QVERIFY(rs.moveLast());  // find from the first row, whatever the current one
    QVERIFY(rs.moveFirst());
    QVERIFY2(rs.find(criteria), qPrintable(rs.lastError().description));
    QVERIFY(!rs.eof());
    QCOMPARE(rs.value(QStringLiteral("ParticipantNumber")).toLongLong(), expectedKey.toLongLong());
    QCOMPARE(rs.absolutePosition(), expectedPosition.toInt());

    // The same search backwards from the last row finds the last match.
    const QVariant lastKey = scalar(QStringLiteral("SELECT ParticipantNumber FROM Participant WHERE %1 "
                                                   "ORDER BY ParticipantNumber DESC LIMIT 1").arg(sqlCondition));
    QVERIFY(rs.moveLast());
    // Searches backward with skip 0 from the last row. For "ParticipantNumber > 2" this lands on
    // 40, the largest matching key.
    QVERIFY(rs.find(criteria, 0, AdoRecordset::SearchBackward));
    QCOMPARE(rs.value(0).toLongLong(), lastKey.toLongLong());
}

void TestAdoRecordset::failedFindLeavesEofOrBof_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("atEof");
    QTest::newRow("forward") << int(AdoRecordset::SearchForward) << int(AdoRecordset::PosEOF) << true;
    QTest::newRow("backward") << int(AdoRecordset::SearchBackward) << int(AdoRecordset::PosBOF) << false;
}

void TestAdoRecordset::failedFindLeavesEofOrBof()
{
    QFETCH(int, direction);
    QFETCH(int, position);
    QFETCH(bool, atEof);
    AdoRecordset rs;
    QVERIFY(rs.open(QStringLiteral("Participant"), m_conn, 3, 4, AdoRecordset::CmdTable));
    if (direction == AdoRecordset::SearchBackward)
        QVERIFY(rs.moveLast());
    // No participant is 9999. The failed search still returns true and sets no error, leaving the
    // cursor at EOF when searching forward and at BOF when searching backward.
    QVERIFY(rs.find(QStringLiteral("ParticipantNumber LIKE ' 9999'"), 0, direction));
    QCOMPARE(rs.absolutePosition(), position);
    QCOMPARE(rs.eof(), atEof);
    QCOMPARE(rs.bof(), !atEof);
    QVERIFY(!rs.lastError().isSet());
    // Reading a field there is an error, not a value.
    QVERIFY(!rs.value(0).isValid());
    QCOMPARE(rs.lastError().number, AdoError::BofOrEof);
}

// Searches repeated on one recordset (after the first, over a column of
// numbers, they look rows up by number) land where a first search on a fresh
// recordset lands, from every start, current row, skip and direction.
void TestAdoRecordset::repeatedFindsAgreeWithAFirstFind_data()
{
    QTest::addColumn<QString>("criteria");
    QTest::addColumn<QString>("order");
    const QString byKey = QStringLiteral("RegistrationID");
    // In key order the registrations carry events 10, 10, 11 and 20, so "EventID = 10" matches
    // rows 1 and 2.
    QTest::newRow("number, two matches") << "EventID = 10" << byKey;
    QTest::newRow("number as text") << "EventID = '11'" << byKey;
    // Participant 40 has one registration, the fourth row.
    QTest::newRow("tag with leading blank") << "ParticipantNumber LIKE  40" << byKey;
    // PaymentAmount is 50 in rows 1 and 2 and empty in row 3, so the search must pass over a null.
    QTest::newRow("quoted tag, column with nulls") << "PaymentAmount LIKE ' 50'" << byKey;
    // This is the only criterion that may find nothing; the check at the end relies on that.
    QTest::newRow("no match") << "EventID = 99" << byKey;
    QTest::newRow("text column") << "RegistrationStatus = 'E'" << byKey;
    // Rows whose numbers do not come in order: 20, 11, 10, 10 and 10, 20, 10, 11.
    QTest::newRow("numbers falling") << "EventID = 10" << "RegistrationID DESC";
    // Ordered by status and then key, the rows are E(1), E(4), F(2), W(3), whose events read 10,
    // 20, 10, 11. The two tens therefore sit at positions 1 and 3.
    QTest::newRow("numbers mixed, two apart") << "EventID = 10" << "RegistrationStatus, RegistrationID";
    QTest::newRow("numbers mixed, one") << "EventID = 11" << "RegistrationStatus, RegistrationID";
    // Only registration 4 paid 400. In this order it is at position 2, and the null amount of
    // registration 3 comes last.
    QTest::newRow("numbers mixed, nulls") << "PaymentAmount = 400" << "RegistrationStatus, RegistrationID";
}

void TestAdoRecordset::repeatedFindsAgreeWithAFirstFind()
{
    QFETCH(QString, criteria);
    QFETCH(QString, order);
    const QString sql = QStringLiteral("SELECT * FROM Registration ORDER BY ") + order;
    // Each fresh recordset is opened exactly as the repeated one was, so their positions compare
    // one to one.
    const auto open = [&](AdoRecordset &rs) {
        return rs.open(sql, m_conn, AdoRecordset::OpenStatic, AdoRecordset::LockBatchOptimistic,
                       AdoRecordset::CmdText);
    };
    AdoRecordset repeated;
    QVERIFY(open(repeated));
    // There are four registrations, so positions run from 1 to 4.
    const int size = repeated.recordCount();
    QCOMPARE(size, 4);
    int found = 0;
    for (const int direction : {int(AdoRecordset::SearchForward), int(AdoRecordset::SearchBackward)}) {
        for (int skip = 0; skip <= 2; ++skip) {
            // start runs from 0 to 5, one past the last row. Only at start 0 does the inner loop
            // vary the current row over all four rows; every other start is tried with row 1
            // current.
            for (int start = 0; start <= size + 1; ++start) {
                for (int current = 1; current <= (start == 0 ? size : 1); ++current) {
                    AdoRecordset fresh;
                    QVERIFY(open(fresh));
                    // Both recordsets are put on the same row before searching, so the only
                    // difference between them is the repeated one's earlier searches.
                    QVERIFY(fresh.setAbsolutePosition(current));
                    QVERIFY(repeated.setAbsolutePosition(current));
                    QVERIFY(fresh.find(criteria, skip, direction, start));
                    QVERIFY(repeated.find(criteria, skip, direction, start));
                    // Names the case in the failure message, for example "0 skip 1 start 3 current
                    // 1".
                    const QString where = QStringLiteral("%1 skip %2 start %3 current %4")
                                              .arg(direction).arg(skip).arg(start).arg(current);
                    QVERIFY2(repeated.absolutePosition() == fresh.absolutePosition(), qPrintable(where));
                    // A positive position means the search reached a row; anything else is counted
                    // as not found.
                    if (fresh.absolutePosition() > 0)
                        ++found;
                }
            }
        }
    }
    // Every criterion except the no-match one must land on a row at least once across all the
    // combinations. This stops a row from passing only because both recordsets always missed.
    QCOMPARE(found > 0, criteria != QLatin1String("EventID = 99"));
}

void TestAdoRecordset::repeatedFindsFollowChanges()
{
    AdoRecordset rs;
    QVERIFY(rs.open(QStringLiteral("SELECT * FROM Registration ORDER BY RegistrationID"), m_conn,
                    AdoRecordset::OpenStatic, AdoRecordset::LockBatchOptimistic, AdoRecordset::CmdText));
    const QString tens = QStringLiteral("EventID = 10");
    // The events by key are 10, 10, 11 and 20. Searching forward from row 1 finds row 1, and
    // searching backward from row 4 finds row 2.
    QVERIFY(rs.find(tens, 0, AdoRecordset::SearchForward, 1));
    QVERIFY(rs.find(tens, 0, AdoRecordset::SearchBackward, 4));
    QCOMPARE(rs.absolutePosition(), 2);

    // A changed value is found by its new number, no longer by its old one.
    QVERIFY(rs.setAbsolutePosition(4));
    QVERIFY(rs.setValue(QStringLiteral("EventID"), 10));
    QVERIFY(rs.find(tens, 0, AdoRecordset::SearchBackward, 4));
    QCOMPARE(rs.absolutePosition(), 4);
    QVERIFY(rs.find(QStringLiteral("EventID = 20"), 0, AdoRecordset::SearchForward, 1));
    QVERIFY(rs.eof());

    // A filter numbers the rows anew.
    QVERIFY(rs.setFilter(QStringLiteral("EventID <> 11")));
    QVERIFY(rs.find(tens, 0, AdoRecordset::SearchForward, 3));
    QCOMPARE(rs.absolutePosition(), 3);

    // A deleted row is not found; a new one is.
    QVERIFY(rs.deleteRecord());
    QVERIFY(rs.find(tens, 0, AdoRecordset::SearchForward, 3));
    QVERIFY(rs.eof());
    // The new row takes position 3 and carries event 10, so the same search now finds it;
    // participant 12 shows that it is the new row.
    QVERIFY(rs.addNew());
    QVERIFY(rs.setValue(QStringLiteral("ParticipantNumber"), 12));
    QVERIFY(rs.setValue(QStringLiteral("EventID"), 10));
    QVERIFY(rs.find(tens, 0, AdoRecordset::SearchForward, 3));
    QCOMPARE(rs.absolutePosition(), 3);
    QCOMPARE(rs.value(QStringLiteral("ParticipantNumber")).toInt(), 12);
}

void TestAdoRecordset::filterCountAndRows_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("sqlCondition");
    QTest::newRow("one event") << "EventID = 10" << "EventID = 10";
    // Rows 1 (E, 10), 2 (F, 10) and 4 (E, 20) qualify, so three rows.
    QTest::newRow("and / or with parentheses")
        << "(RegistrationStatus = 'E' OR RegistrationStatus = 'F') AND EventID <> 11"
        << "(RegistrationStatus = 'E' OR RegistrationStatus = 'F') AND EventID <> 11";
    // Only the first registration paid before that day; row 3 has no date and never matches.
    QTest::newRow("date before") << "PaymentDate < #2025-02-02#" << "PaymentDate < '2025-02-02'";
    QTest::newRow("nothing matches") << "EventID = 999" << "EventID = 999";
    // Long chains and deep parentheses within the limit (one node per chain,
    // evaluated without a stack per term).
    QTest::newRow("100,000 comparisons joined by AND")
        << QStringLiteral("EventID = 10") + QStringLiteral(" AND EventID = 10").repeated(99999) << "EventID = 10";
    // The first term matches nothing and every later term matches event 10, so the OR gives the
    // same two rows as the single comparison.
    QTest::newRow("40,000 comparisons joined by OR")
        << QStringLiteral("EventID = 999") + QStringLiteral(" OR EventID = 10").repeated(39999) << "EventID = 10";
    // Exactly MaxNesting pairs must still be accepted; one pair more is refused in
    // filterErrorsKeepTheView.
    QTest::newRow("parentheses at the limit")
        << QStringLiteral("(").repeated(AdoCriteria::MaxNesting) + QStringLiteral("EventID = 10")
               + QStringLiteral(")").repeated(AdoCriteria::MaxNesting)
        << "EventID = 10";
}

void TestAdoRecordset::filterCountAndRows()
{
    QFETCH(QString, filter);
    QFETCH(QString, sqlCondition);
    AdoRecordset rs;
    QVERIFY(rs.open(QStringLiteral("SELECT RegistrationID, EventID, RegistrationStatus, PaymentDate FROM Registration "
                                   "ORDER BY RegistrationID"),
                    m_conn, 3, 4, 1));
    // The fixture has four registrations; all is kept to check that clearing the filter brings
    // every one of them back.
    const int all = rs.recordCount();
    QCOMPARE(all, scalar(QStringLiteral("SELECT count(*) FROM Registration")).toInt());
    QVERIFY2(rs.setFilter(filter), qPrintable(rs.lastError().description));
    const int expected = scalar(QStringLiteral("SELECT count(*) FROM Registration WHERE %1").arg(sqlCondition)).toInt();
    QCOMPARE(rs.recordCount(), expected);
    // An empty view means eof, and getRows then returns nothing and sets BofOrEof.
    if (expected == 0) {
        QVERIFY(rs.eof());
        QVERIFY(rs.getRows().isEmpty());
        QCOMPARE(rs.lastError().number, AdoError::BofOrEof);
    } else {
        // A filter that keeps rows moves the cursor to the first of them.
        QCOMPARE(rs.absolutePosition(), 1);
        const QList<QVariantList> rows = rs.getRows();
        // getRows gives one list per field, each holding that field's value for every row read.
        // The first list therefore holds RegistrationID, which is compared with the SQL result in
        // order.
        QCOMPARE(rows.size(), rs.fieldCount());
        QCOMPARE(rows.at(0).size(), expected);
        QSqlQuery q(m_conn->database());
        QVERIFY(q.exec(QStringLiteral("SELECT RegistrationID FROM Registration WHERE %1 ORDER BY RegistrationID")
                           .arg(sqlCondition)));
        for (int i = 0; q.next(); ++i)
            QCOMPARE(rows.at(0).at(i).toLongLong(), q.value(0).toLongLong());
        // Reading every row with getRows leaves the cursor at EOF.
        QVERIFY(rs.eof());
    }
    // Removing the filter (with 0) shows every row again.
    QVERIFY(rs.setFilter(0));
    QCOMPARE(rs.recordCount(), all);
    // getRows with a count reads that many from the current row, as [column][row].
    QVERIFY(rs.moveFirst());
    QVERIFY(rs.moveNext());
    // Starting at position 2 of four rows, rows 2 and 3 are read, and the cursor ends on row 4.
    const QList<QVariantList> two = rs.getRows(2);
    QCOMPARE(two.size(), rs.fieldCount());
    QCOMPARE(two.at(0).size(), 2);
    QCOMPARE(rs.absolutePosition(), 4);
}

void TestAdoRecordset::filterErrorsKeepTheView_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<quint32>("number");
    // Field names are checked when the filter is set. An unknown one gives ItemNotFound; every
    // other row here expects InvalidArgument.
    QTest::newRow("unknown field") << "NoSuchField = 1" << AdoError::ItemNotFound;
    // A bare word on the right of = is not taken as text, so E without quotes is refused.
    QTest::newRow("unquoted text") << "RegistrationStatus = E" << AdoError::InvalidArgument;
    QTest::newRow("open quote") << "RegistrationStatus = 'E" << AdoError::InvalidArgument;
    // Month 13 and day 45 cannot form a date, so the literal is refused.
    QTest::newRow("bad date") << "PaymentDate = #13/45/25#" << AdoError::InvalidArgument;
    QTest::newRow("dangling and") << "EventID = 10 AND" << AdoError::InvalidArgument;
    QTest::newRow("parentheses past the limit")
        << QStringLiteral("(").repeated(AdoCriteria::MaxNesting + 1) + QStringLiteral("EventID = 10")
               + QStringLiteral(")").repeated(AdoCriteria::MaxNesting + 1)
        << AdoError::InvalidArgument;
    // Far past the limit, this must fail with the same error as one pair over it.
    QTest::newRow("50,000 parentheses")
        << QStringLiteral("(").repeated(50000) + QStringLiteral("EventID = 10") + QStringLiteral(")").repeated(50000)
        << AdoError::InvalidArgument;
}

void TestAdoRecordset::filterErrorsKeepTheView()
{
    QFETCH(QString, filter);
    QFETCH(quint32, number);
    AdoRecordset rs;
    QVERIFY(rs.open(QStringLiteral("Registration"), m_conn, 3, 4, 2));
    // A working filter is applied first, so the checks below can tell whether the refused one
    // changed the view.
    QVERIFY(rs.setFilter(QStringLiteral("EventID = 10")));
    const int before = rs.recordCount();
    QVERIFY(!rs.setFilter(filter));
    QCOMPARE(rs.lastError().number, number);
    QVERIFY(!rs.lastError().description.isEmpty());
    // A refused filter leaves both the count and filter() as they were.
    QCOMPARE(rs.recordCount(), before);
    QCOMPARE(rs.filter(), QStringLiteral("EventID = 10"));
    // Only the nesting rows start with a parenthesis, and their message must say "nested too
    // deeply".
    if (filter.startsWith(QLatin1Char('(')))
        QVERIFY2(rs.lastError().description.contains(QLatin1String("nested too deeply")),
                 qPrintable(rs.lastError().description));
}

void TestAdoRecordset::addNewReadsBackTheKey()
{
    AdoRecordset rs;
    QVERIFY(rs.open(QStringLiteral("Registration"), m_conn, AdoRecordset::OpenStatic, AdoRecordset::LockBatchOptimistic,
                    AdoRecordset::CmdTable));
    const int before = rs.recordCount();
    QVERIFY2(rs.addNew(), qPrintable(rs.lastError().description));
    QCOMPARE(rs.editMode(), int(AdoRecordset::EditAdd));
    // Field 1 is ParticipantNumber, and the name eventid finds EventID regardless of case.
    QVERIFY(rs.setValue(1, 12));
    QVERIFY(rs.setValue(QStringLiteral("eventid"), 10));
    // The key column stays null until the write, because the engine assigns it.
    QVERIFY(rs.value(0).isNull());
    QVERIFY2(rs.updateBatch(), qPrintable(rs.lastError().description));
    // updateBatch reads the assigned key back into the row. It must equal what the engine stored
    // for participant 12 at event 10, the only registration with that pair.
    const QVariant key = rs.value(QStringLiteral("RegistrationID"));
    QVERIFY(!key.isNull());
    QCOMPARE(key.toLongLong(),
             scalar(QStringLiteral("SELECT RegistrationID FROM Registration WHERE ParticipantNumber = 12 AND EventID = 10"))
                 .toLongLong());
    // The count goes from 4 rows to 5.
    QCOMPARE(rs.recordCount(), before + 1);
    // The appended row carries only what was given; the rest stays empty.
    QVERIFY(scalar(QStringLiteral("SELECT RegistrationStatus IS NULL FROM Registration WHERE RegistrationID = %1")
                       .arg(key.toLongLong())).toBool());
}

void TestAdoRecordset::deleteAndUpdateBatch()
{
    // The fixture holds a single EventRegistration row, so this reads its key.
    const qlonglong id = scalar(QStringLiteral("SELECT EventRegID FROM EventRegistration")).toLongLong();
    const int before = scalar(QStringLiteral("SELECT count(*) FROM EventRegistration")).toInt();
    AdoRecordset rs;
    QVERIFY(rs.open(QStringLiteral("SELECT * FROM EventRegistration WHERE EventRegID = %1").arg(id), m_conn, 3, 4, 1));
    QCOMPARE(rs.recordCount(), 1);
    QVERIFY(rs.deleteRecord(AdoRecordset::AffectCurrent));
    // In batch mode nothing is written before updateBatch.
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM EventRegistration")).toInt(), before);
    // The recordset hides the deleted row at once, before anything is written.
    QCOMPARE(rs.recordCount(), 0);
    QVERIFY2(rs.updateBatch(), qPrintable(rs.lastError().description));
    // The table goes from 1 row to 0.
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM EventRegistration")).toInt(), before - 1);
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM EventRegistration WHERE EventRegID = %1").arg(id)).toInt(), 0);
}

void TestAdoRecordset::failingBatchWritesNothing()
{
    const int before = scalar(QStringLiteral("SELECT count(*) FROM Registration")).toInt();
    AdoRecordset rs;
    QVERIFY(rs.open(QStringLiteral("SELECT * FROM Registration"), m_conn, 3, 4, 1));
    QVERIFY(rs.addNew());
    // Participant 1 at event 11 makes a complete new row. The second new row gets no EventID.
    QVERIFY(rs.setValue(QStringLiteral("ParticipantNumber"), 1));
    QVERIFY(rs.setValue(QStringLiteral("EventID"), 11));
    QVERIFY(rs.addNew());
    QVERIFY(rs.setValue(QStringLiteral("ParticipantNumber"), 2));  // no event: refused by the table
    // Both rows go in one batch. The second breaks the NOT NULL on EventID, and the first is not
    // written either, so the count stays at 4.
    QVERIFY(!rs.updateBatch());
    QVERIFY(rs.lastError().isSet());
    // SQLite says "NOT NULL constraint failed", PostgreSQL "violates not-null constraint".
    QVERIFY2(rs.lastError().description.contains(QRegularExpression(QStringLiteral("not[ -]null"),
                                                                    QRegularExpression::CaseInsensitiveOption)),
             qPrintable(rs.lastError().description));
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM Registration")).toInt(), before);
    // The pending rows are still there to be mended and written.
    QVERIFY(rs.setValue(QStringLiteral("EventID"), 10));
    QVERIFY2(rs.updateBatch(), qPrintable(rs.lastError().description));
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM Registration")).toInt(), before + 2);
}

void TestAdoRecordset::immediateUpdateWrites()
{
    AdoRecordset rs;
    QVERIFY(rs.open(QStringLiteral("SELECT EventID, Title, StartDate, SubEventYN FROM Event WHERE EventID = 11"), m_conn, 3,
                    AdoRecordset::LockOptimistic, 1));
    const QDate newStart(2031, 3, 4);
    // The apostrophe checks that the value reaches the engine without breaking the statement.
    QVERIFY(rs.setValue(QStringLiteral("Title"), QStringLiteral("It's new")));
    QVERIFY(rs.setValue(QStringLiteral("StartDate"), newStart));
    QVERIFY(rs.setValue(QStringLiteral("SubEventYN"), false));
    QVERIFY2(rs.update(), qPrintable(rs.lastError().description));
    QCOMPARE(scalar(QStringLiteral("SELECT Title FROM Event WHERE EventID = 11")).toString(), QStringLiteral("It's new"));
    // The stored value is compared through the date's ISO form.
    QCOMPARE(scalar(QStringLiteral("SELECT StartDate FROM Event WHERE EventID = 11")).toString(),
             newStart.toString(Qt::ISODate));
    // The false written into SubEventYN is stored as 0.
    QCOMPARE(scalar(QStringLiteral("SELECT SubEventYN FROM Event WHERE EventID = 11")).toInt(), 0);
    // A value of the wrong type is refused and changes nothing.
    QVERIFY(!rs.setValue(QStringLiteral("StartDate"), QStringLiteral("not a date")));
    QCOMPARE(rs.lastError().number, AdoError::TypeMismatch);
    QCOMPARE(rs.value(QStringLiteral("StartDate")).toDate(), newStart);
}

void TestAdoRecordset::commandErrors_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("options");
    QTest::addColumn<QString>("engineWords");  // a part of the engine's own text
    QTest::addColumn<QString>("serverWords");  // the same from PostgreSQL
    // engineWords is matched on SQLite and serverWords on PostgreSQL, which folds unquoted names
    // to lower case; hence nosuchcolumn.
    QTest::newRow("syntax error") << "SELEC * FROM Event" << 1 << "syntax error" << "syntax error";
    QTest::newRow("unknown column") << "SELECT NoSuchColumn FROM Event" << 1 << "no such column"
                                    << "column \"nosuchcolumn\" does not exist";
    QTest::newRow("unknown table as table") << "NoSuchTable" << 2 << "no such table"
                                            << "relation \"nosuchtable\" does not exist";
    QTest::newRow("unknown table, unknown type") << "NoSuchTable" << -1 << "no such table"
                                                 << "relation \"nosuchtable\" does not exist";
    // A name with a blank, given bare, fails as a command, and the message must repeat the name.
    QTest::newRow("name with blank as table") << "Event Notes" << 2 << "Event Notes" << "Event Notes";
    // The error must name DateAdd.
    QTest::newRow("untranslatable function") << "SELECT DateAdd('d', 1, StartDate) FROM Event" << 1 << "DateAdd"
                                             << "DateAdd";
    // There is no 30th of February, so the open fails and the message mentions a date.
    QTest::newRow("bad date literal") << "SELECT * FROM Event WHERE StartDate > #2/30/25#" << 1 << "date" << "date";
}

void TestAdoRecordset::commandErrors()
{
    QFETCH(QString, source);
    QFETCH(int, options);
    QFETCH(QString, engineWords);
    QFETCH(QString, serverWords);
    AdoRecordset rs;
    QVERIFY(!rs.open(source, m_conn, 3, 4, options));
    QCOMPARE(rs.lastError().number, AdoError::ErrorsInCommand);
    QVERIFY2(rs.lastError().description.contains(TestEngine::postgres() ? serverWords : engineWords, Qt::CaseInsensitive),
             qPrintable(rs.lastError().description));
    // A failed open leaves the recordset closed.
    QCOMPARE(rs.state(), int(AdoRecordset::StateClosed));
    // The connection carries the same error, as the provider's errors do.
    QCOMPARE(m_conn->lastError().number, AdoError::ErrorsInCommand);
}

void TestAdoRecordset::graveAccentedTableOpens()
{
    AdoRecordset first;
    // The bare name with a blank fails as a command error; between grave accents the same name
    // opens.
    QVERIFY(!first.open(QStringLiteral("Event Notes"), m_conn, 3, 4, AdoRecordset::CmdTable));
    QCOMPARE(first.lastError().number, AdoError::ErrorsInCommand);
    AdoRecordset second;
    QVERIFY2(second.open(QStringLiteral("`Event Notes`"), m_conn, 3, 4, AdoRecordset::CmdTable),
             qPrintable(second.lastError().description));
    // The fixture holds one note, so there is one row with its Note text.
    QCOMPARE(second.recordCount(), scalar(QStringLiteral("SELECT count(*) FROM \"Event Notes\"")).toInt());
    QCOMPARE(second.value(QStringLiteral("Note")).toString(),
             scalar(QStringLiteral("SELECT Note FROM \"Event Notes\"")).toString());
    // The table can be written through the quoted name as well.
    QVERIFY(second.addNew());
    QVERIFY(second.setValue(QStringLiteral("Note"), QStringLiteral("Second")));
    QVERIFY2(second.updateBatch(), qPrintable(second.lastError().description));
    // A row appended through the accented name takes the table from 1 row to 2.
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM \"Event Notes\"")).toInt(), 2);
}

void TestAdoRecordset::typedValues_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("type");
    // A 64-bit integer from SQLite, the column's 32 bits from PostgreSQL.
    QTest::newRow("integer key") << "EventID" << int(TestEngine::postgres() ? QMetaType::Int : QMetaType::LongLong);
    QTest::newRow("boolean") << "SubEventYN" << int(QMetaType::Bool);
    QTest::newRow("date") << "StartDate" << int(QMetaType::QDate);
    QTest::newRow("date-time") << "DateLastUpdated" << int(QMetaType::QDateTime);
    QTest::newRow("money") << "Budget" << int(QMetaType::Double);
    QTest::newRow("text") << "Title" << int(QMetaType::QString);
}

void TestAdoRecordset::typedValues()
{
    QFETCH(QString, field);
    QFETCH(int, type);
    AdoRecordset rs;
    // The first row is event 10; each of its values is compared with the raw SQL value of the same
    // column.
    QVERIFY(rs.open(QStringLiteral("SELECT * FROM Event ORDER BY EventID"), m_conn, 3, 1, 1));
    const QVariant v = rs.value(field);
    QCOMPARE(v.metaType().id(), type);
    const QVariant rawValue = scalar(QStringLiteral("SELECT %1 FROM Event ORDER BY EventID LIMIT 1").arg(field));
    // The server hands typed values out; SQLite its stored texts.
    const QString raw = rawValue.metaType().id() == QMetaType::QDateTime
                            ? rawValue.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                        : rawValue.metaType().id() == QMetaType::Bool ? QString::number(int(rawValue.toBool()))
                                                                      : rawValue.toString();
    switch (type) {
    case QMetaType::Bool:
        // Event 10 was stored with TRUE, so the raw text must be nonzero and the recordset's value
        // true.
        QCOMPARE(v.toBool(), raw.toInt() != 0);
        break;
    case QMetaType::QDate:
        QCOMPARE(v.toDate().toString(Qt::ISODate), raw);
        break;
    case QMetaType::QDateTime:
        QCOMPARE(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), raw);
        break;
    default:
        QCOMPARE(v.toString(), raw);
    }
}

void TestAdoRecordset::storedDateTimeTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("expected");
    const QDateTime invalid;
    // Both separators, a blank and T, are accepted, and a date alone gives midnight.
    QTest::newRow("database form") << "2025-01-02 10:20:30" << QDateTime(QDate(2025, 1, 2), QTime(10, 20, 30));
    QTest::newRow("last second of a leap day")
        << "2024-02-29 23:59:59" << QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59));
    QTest::newRow("ISO with T") << "2025-01-02T10:20:30" << QDateTime(QDate(2025, 1, 2), QTime(10, 20, 30));
    QTest::newRow("date only") << "2025-01-02" << QDateTime(QDate(2025, 1, 2), QTime(0, 0));
    // The rows with an invalid QDateTime expect no value at all: a day that does not exist,
    // letters in the year, no date, or an empty text.
    QTest::newRow("no such day") << "2025-02-30 10:00:00" << invalid;
    QTest::newRow("letters in the year") << "20x5-01-02 10:00:00" << invalid;
    QTest::newRow("no date") << "soon" << invalid;
    QTest::newRow("empty") << "" << invalid;
}

void TestAdoRecordset::storedDateTimeTexts()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, expected);
    const QDateTime dt = AdoRecordset::storedDateTime(text);
    QCOMPARE(dt.isValid(), expected.isValid());
    if (expected.isValid()) {
        QCOMPARE(dt, expected);
        // Valid results are in local time, matching the QDateTime values built here without a
        // zone.
        QCOMPARE(dt.timeSpec(), Qt::LocalTime);
    }
}

void TestAdoRecordset::dateTimesEverywhereTyped_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("sqlCondition");
    // A text literal compares as a date only when the field's value is one.
    QTest::newRow("text literal") << "DateLastUpdated >= '2025-01-01'" << "DateLastUpdated >= '2025-01-01'";
    // Only participant 2 was stamped before that day; participant 40 has no stamp and is left out.
    QTest::newRow("date literal") << "DateLastUpdated < #1/1/25#" << "DateLastUpdated < '2025-01-01'";
    // This filter is on another column, to show that the date-times stay typed whichever field
    // filters.
    QTest::newRow("other field") << "FamilyName LIKE 'S*'" << "FamilyName LIKE 'S%'";
}

void TestAdoRecordset::dateTimesEverywhereTyped()
{
    QFETCH(QString, filter);
    QFETCH(QString, sqlCondition);
    // Column 8 is the ninth column of Participant; fieldName checks the index below.
    const int column = 8;  // DateLastUpdated
    AdoRecordset rs;
    QVERIFY(rs.open(QStringLiteral("SELECT * FROM Participant ORDER BY ParticipantNumber"), m_conn, 3, 4, 1));
    QCOMPARE(rs.fieldName(column), QStringLiteral("DateLastUpdated"));
    QVERIFY2(rs.setFilter(filter), qPrintable(rs.lastError().description));
    QCOMPARE(rs.recordCount(),
             scalar(QStringLiteral("SELECT count(*) FROM Participant WHERE %1").arg(sqlCondition)).toInt());
    // Every way of reading gives the date-time value, never the stored text.
    for (int i = 0; i < rs.recordCount(); ++i) {
        const QVariant v = rs.valueAt(i, column);
        QVERIFY(v.isNull() || v.metaType().id() == QMetaType::QDateTime);
    }
    QVERIFY(rs.moveFirst());
    const QList<QVariantList> rows = rs.getRows();
    // rows.value(column) is the DateLastUpdated list from getRows. An empty view gives an empty
    // list, and the loop then checks nothing.
    for (const QVariant &v : rows.value(column))
        QVERIFY(v.isNull() || v.metaType().id() == QMetaType::QDateTime);
    rs.clearFilter();
    QVERIFY(rs.moveFirst());
    // The find compares the date-time value with the text literal and must land on participant 12,
    // the only row with that stamp.
    QVERIFY(rs.find(QStringLiteral("DateLastUpdated = '2025-01-10 08:00:00'")));
    QVERIFY(!rs.eof());
    QCOMPARE(rs.value(QStringLiteral("ParticipantNumber")).toInt(), 12);
    QCOMPARE(rs.value(column), QVariant(QDateTime(QDate(2025, 1, 10), QTime(8, 0))));
}

void TestAdoRecordset::untouchedDateTimeTextIsNotRewritten()
{
    if (TestEngine::postgres())
        QSKIP("The server stores typed date-times: there is no stored text to keep.");
    // A stored text in another form than the database writes keeps its form
    // when another field of the row changes, read or not.
    QSqlQuery q(m_conn->database());
    // The T form differs from the form the database writes, so any rewrite on save would show in
    // the text read back.
    QVERIFY(q.exec(QStringLiteral("UPDATE Participant SET DateLastUpdated = '2025-03-01T09:30:00' "
                                  "WHERE ParticipantNumber IN (1, 2)")));
    // Participant 1's stamp is never read and participant 2's is read first, so both the untouched
    // case and the read case must keep the text.
    for (int id : {1, 2}) {
        AdoRecordset rs;
        QVERIFY(rs.open(QStringLiteral("SELECT * FROM Participant WHERE ParticipantNumber = %1").arg(id), m_conn,
                        3, 4, 1));
        if (id == 2)
            QCOMPARE(rs.value(QStringLiteral("DateLastUpdated")),
                     QVariant(QDateTime(QDate(2025, 3, 1), QTime(9, 30))));
        QVERIFY(rs.setValue(QStringLiteral("JobTitle"), QStringLiteral("Manager")));
        QVERIFY2(rs.updateBatch(), qPrintable(rs.lastError().description));
        QCOMPARE(scalar(QStringLiteral("SELECT DateLastUpdated FROM Participant WHERE ParticipantNumber = %1").arg(id))
                     .toString(),
                 QStringLiteral("2025-03-01T09:30:00"));
        QCOMPARE(scalar(QStringLiteral("SELECT JobTitle FROM Participant WHERE ParticipantNumber = %1").arg(id))
                     .toString(),
                 QStringLiteral("Manager"));
    }
}

void TestAdoRecordset::serverSideTableReadWhenNeeded_data()
{
    QTest::addColumn<bool>("writeFirst");
    QTest::newRow("row written, then rows read") << true;
    QTest::newRow("rows read with the new row pending") << false;
}

void TestAdoRecordset::serverSideTableReadWhenNeeded()
{
    // A table opened with the default (server-side) cursor: appending reads
    // none of its rows, and reading them afterwards shows every row with
    // the new one current.
    QFETCH(bool, writeFirst);
    // The fixture has four registrations.
    const int before = scalar(QStringLiteral("SELECT count(*) FROM Registration")).toInt();
    AdoRecordset rs;
    QVERIFY(rs.open(QStringLiteral("Registration"), m_conn, AdoRecordset::OpenStatic,
                    AdoRecordset::LockBatchOptimistic, AdoRecordset::CmdTable));
    // Registration has nine columns, and the count is known before any row is read.
    QCOMPARE(rs.fieldCount(), 9);
    QVERIFY(rs.addNew());
    QVERIFY(rs.setValue(QStringLiteral("ParticipantNumber"), 2));
    QVERIFY(rs.setValue(QStringLiteral("EventID"), 11));
    if (writeFirst) {
        QVERIFY2(rs.updateBatch(), qPrintable(rs.lastError().description));
        // Field 0 is RegistrationID, filled from the engine after the write.
        QVERIFY(rs.value(0).toInt() > 0);  // the key read back
        QCOMPARE(rs.recordCount(), before + 1);
        QCOMPARE(rs.value(QStringLiteral("EventID")).toInt(), 11);
        // The new row is current and last, at position 5 of 5.
        QCOMPARE(rs.absolutePosition(), before + 1);
        // After requery with -1, the count still includes the written row.
        QVERIFY(rs.requery(-1));
        QCOMPARE(rs.recordCount(), before + 1);
    } else {
        // Before anything is written, the count already includes the pending row, which is current
        // and still being added.
        QCOMPARE(rs.recordCount(), before + 1);
        QCOMPARE(rs.editMode(), int(AdoRecordset::EditAdd));
        QCOMPARE(rs.value(QStringLiteral("ParticipantNumber")).toInt(), 2);
        QVERIFY2(rs.updateBatch(), qPrintable(rs.lastError().description));
    }
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM Registration WHERE ParticipantNumber = 2 AND EventID = 11"))
                 .toInt(),
             1);
    // In either branch the first row holds the smallest key, so the rows read include the old ones
    // in order.
    QVERIFY(rs.moveFirst());
    QCOMPARE(rs.value(QStringLiteral("RegistrationID")),
             scalar(QStringLiteral("SELECT min(RegistrationID) FROM Registration")));
    // An unknown table still fails when it is opened.
    AdoRecordset missing;
    QVERIFY(!missing.open(QStringLiteral("NoSuchTable"), m_conn, 3, 4, AdoRecordset::CmdTable));
    QCOMPARE(missing.lastError().number, quint32(AdoError::ErrorsInCommand));
}

void TestAdoRecordset::fieldNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("sqlColumn");  // the column it must find
    QTest::newRow("plain, other case") << "title" << "Event.Title";
    // Unqualified, EventID finds the first column with that name, which is Registration's.
    QTest::newRow("first of two equal names") << "EventID" << "Registration.EventID";
    QTest::newRow("qualified") << "Event.EventID" << "Event.EventID";
    QTest::newRow("qualified, other table") << "Registration.EventID" << "Registration.EventID";
    // The square brackets around each part are dropped when matching.
    QTest::newRow("qualified with brackets") << "[Event].[Title]" << "Event.Title";
}

void TestAdoRecordset::fieldNames()
{
    QFETCH(QString, name);
    QFETCH(QString, sqlColumn);
    // Registration.EventID first, then Event.EventID: two columns named EventID.
    const QString from = QStringLiteral("FROM Registration INNER JOIN Event ON Registration.EventID = Event.EventID "
                                        "WHERE Registration.RegistrationStatus = 'F'");
    AdoRecordset rs;
    // Only registration 2 has status F, at event 10, so the query returns one row with event 10's
    // title.
    QVERIFY(rs.open(QStringLiteral("SELECT Registration.EventID, Registration.RegistrationID, Event.EventID, Event.Title ")
                        + from,
                    m_conn, 3, 1, 1));
    QVERIFY(rs.fieldIndex(name) >= 0);
    // scalar runs the same FROM and WHERE, so it reads the same single row.
    QCOMPARE(rs.value(name).toString(), scalar(QStringLiteral("SELECT %1 ").arg(sqlColumn) + from).toString());
    // A qualifier naming a table that is not in the query matches nothing, even though EventID
    // exists.
    QCOMPARE(rs.fieldIndex(QStringLiteral("Participant.EventID")), -1);
    QVERIFY(!rs.value(QStringLiteral("NoSuchField")).isValid());
    // value() for an unknown name gives an invalid QVariant and sets ItemNotFound.
    QCOMPARE(rs.lastError().number, AdoError::ItemNotFound);
}

void TestAdoRecordset::resultColumnNames_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("names");
    const QString join = QStringLiteral(" FROM Registration INNER JOIN Event ON Registration.EventID = Event.EventID");
    // Only names that appear twice keep their table. EventID shows as Registration.EventID and
    // Event.EventID, and the rest stand bare.
    QTest::newRow("two tables, one name") << QStringLiteral("SELECT Registration.EventID, Registration.RegistrationID, "
                                                            "Event.EventID, Event.Title") + join
                                          << QStringList{"Registration.EventID", "RegistrationID", "Event.EventID", "Title"};
    // With * over the join, EventID and DateLastUpdated occur in both tables and are qualified.
    // That makes 4 qualified names and 19 bare ones out of 23.
    QTest::newRow("star over a join")
        << QStringLiteral("SELECT *") + join
        << QStringList{"RegistrationID", "ParticipantNumber", "Registration.EventID", "RegistrationStatus",
                       "SubParticipants", "PaymentAmount", "PaymentDate", "Result", "Registration.DateLastUpdated",
                       "Event.EventID", "Title", "Event_Number", "MainPresenter", "MainVenue", "VenueContactName",
                       "StartDate", "Status", "SubEventYN", "NumberOfHours", "Area", "Budget", "Topic",
                       "Event.DateLastUpdated"};
    // The finished-trainees report: its participant number binds by its plain name.
    QTest::newRow("right join") << QStringLiteral("SELECT Participant.ParticipantNumber, Participant.FamilyName, "
                                                  "Event.EventID, Evaluation.EvalNotes FROM Evaluation RIGHT JOIN ((Event "
                                                  "INNER JOIN Registration ON Event.EventID = Registration.EventID) INNER "
                                                  "JOIN Participant ON Registration.ParticipantNumber = "
                                                  "Participant.ParticipantNumber) ON Evaluation.EventID = Event.EventID")
                                << QStringList{"ParticipantNumber", "FamilyName", "EventID", "EvalNotes"};
    // Aliases come back as written, including the names given to aggregates.
    QTest::newRow("expressions keep their names")
        << QStringLiteral("SELECT Event.Topic, Sum(Event.NumberOfHours) AS SumOfNumberOfHours, Count(*) AS HowMany "
                          "FROM Event GROUP BY Event.Topic")
        << QStringList{"Topic", "SumOfNumberOfHours", "HowMany"};
    // A bare table name opens the whole table, with the names its schema gives them.
    QTest::newRow("table opened by name") << QStringLiteral("EventRegistration")
                                          << QStringList{"EventRegID", "SubEventID", "SuperEventID"};
}

void TestAdoRecordset::resultColumnNames()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, names);
    AdoRecordset rs;
    // Only the cursor type and lock are given, so the command type takes its default, and both
    // SELECT texts and a bare table name must open with it.
    QVERIFY2(rs.open(sql, m_conn, 3, 1), qPrintable(rs.lastError().description));
    // The server folds unquoted names to lower case; the names come back as
    // the query or the training database's schema spells them.
    QCOMPARE(rs.fieldNames(), names);
    // Every name finds its own column.
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(rs.fieldIndex(names.at(i)), i);
}

void TestAdoRecordset::readOnlyAndClosed()
{
    AdoRecordset rs;
    // A recordset that was never opened refuses moves with ObjectClosed.
    QVERIFY(!rs.moveNext());
    QCOMPARE(rs.lastError().number, AdoError::ObjectClosed);
    QVERIFY(rs.open(QStringLiteral("Event"), m_conn));  // forward-only, read-only by default
    // A recordset opened with the defaults refuses writes with NotSupported, and addNew is refused
    // as well.
    QVERIFY(!rs.setValue(0, 99));
    QCOMPARE(rs.lastError().number, AdoError::NotSupported);
    QVERIFY(!rs.addNew());
    AdoRecordset joined;
    QVERIFY(joined.open(QStringLiteral("SELECT Event.Title, Registration.EventID FROM Event INNER JOIN Registration ON "
                                       "Event.EventID = Registration.EventID"),
                        m_conn, 3, 4, 1));
    // A joined query cannot be written; even field 0 gives NotSupported.
    QVERIFY(!joined.setValue(0, QStringLiteral("x")));
    QCOMPARE(joined.lastError().number, AdoError::NotSupported);
    rs.close();
    QCOMPARE(rs.state(), int(AdoRecordset::StateClosed));
    QVERIFY(!rs.moveFirst());
    QCOMPARE(rs.lastError().number, AdoError::ObjectClosed);
    // A command without rows runs and leaves the recordset closed.
    AdoRecordset command;
    // An UPDATE returns no rows. open reports success and runs it, and the recordset stays closed.
    QVERIFY(command.open(QStringLiteral("UPDATE Event SET Title = 'Renamed' WHERE EventID = 10"), m_conn, 3, 4, 1));
    QCOMPARE(command.state(), int(AdoRecordset::StateClosed));
    QCOMPARE(scalar(QStringLiteral("SELECT Title FROM Event WHERE EventID = 10")).toString(), QStringLiteral("Renamed"));
    // A closed connection cannot serve a recordset.
    auto closed = std::make_shared<AdoConnection>();
    AdoRecordset none;
    QVERIFY(!none.open(QStringLiteral("Event"), closed));
    // A connection that was never opened gives ConnectionInvalid.
    QCOMPARE(none.lastError().number, AdoError::ConnectionInvalid);
}

void TestAdoRecordset::navigationBounds()
{
    AdoRecordset rs;
    QVERIFY(rs.open(QStringLiteral("SELECT * FROM Event ORDER BY EventID"), m_conn, 3, 1, 1));
    // The fixture has three events.
    const int count = scalar(QStringLiteral("SELECT count(*) FROM Event")).toInt();
    QCOMPARE(rs.recordCount(), count);
    QVERIFY(!rs.bof());
    // From row 1, one step back reaches BOF and counts as success; a second step fails with
    // BofOrEof.
    QVERIFY(rs.movePrevious());
    QVERIFY(rs.bof());
    QCOMPARE(rs.absolutePosition(), int(AdoRecordset::PosBOF));
    QVERIFY(!rs.movePrevious());
    QCOMPARE(rs.lastError().number, AdoError::BofOrEof);
    // setAbsolutePosition(3) puts the cursor on the last row, and moveNext from there reaches EOF.
    QVERIFY(rs.setAbsolutePosition(count));
    QVERIFY(rs.moveNext());
    QVERIFY(rs.eof());
    QCOMPARE(rs.absolutePosition(), int(AdoRecordset::PosEOF));
    QVERIFY(!rs.moveNext());
    // Position count + 1, which is 4 here, lies past the rows and is refused with InvalidArgument.
    QVERIFY(!rs.setAbsolutePosition(count + 1));
    QCOMPARE(rs.lastError().number, AdoError::InvalidArgument);
    AdoRecordset empty;
    QVERIFY(empty.open(QStringLiteral("SELECT * FROM Event WHERE EventID < 0"), m_conn, 3, 1, 1));
    // With no rows both bof and eof hold, and the position is PosUnknown rather than BOF or EOF.
    QVERIFY(empty.bof() && empty.eof());
    QCOMPARE(empty.recordCount(), 0);
    QCOMPARE(empty.absolutePosition(), int(AdoRecordset::PosUnknown));
}

void TestAdoRecordset::requeryShowsNewRows()
{
    AdoRecordset rs;
    QVERIFY(rs.open(QStringLiteral("Participant"), m_conn, 3, 4, 2));
    // Smith and Smythe match, so before is 2.
    QVERIFY(rs.setFilter(QStringLiteral("FamilyName LIKE 'S*'")));
    const int before = rs.recordCount();
    QSqlQuery q(m_conn->database());
    QVERIFY(q.exec(QStringLiteral("INSERT INTO Participant (ParticipantNumber, FamilyName) VALUES (77, 'Sands')")));
    // A row inserted through plain SQL is not seen until requery, after which the count is 3.
    QCOMPARE(rs.recordCount(), before);
    QVERIFY(rs.requery());
    QCOMPARE(rs.recordCount(), before + 1);  // the filter stays applied
    QCOMPARE(rs.filter(), QStringLiteral("FamilyName LIKE 'S*'"));
}

void TestAdoRecordset::cancelling_data()
{
    QTest::addColumn<bool>("batch");  // cancelBatch after update, else cancelUpdate before it
    QTest::newRow("cancelUpdate") << false;
    QTest::newRow("cancelBatch") << true;
}

void TestAdoRecordset::cancelling()
{
    QFETCH(bool, batch);
    AdoRecordset rs;
    QVERIFY(rs.open(QStringLiteral("SELECT * FROM Participant ORDER BY ParticipantNumber"), m_conn, 3, 4, 1));
    const int count = rs.recordCount();
    const QString name = rs.value(QStringLiteral("FamilyName")).toString();
    QVERIFY(rs.setValue(QStringLiteral("FamilyName"), QStringLiteral("Changed")));
    // Only the batch case calls update() here, so the other case moves on with the edit still
    // pending.
    if (batch)
        QVERIFY(rs.update());
    QVERIFY(rs.moveLast());
    QVERIFY(rs.addNew());
    // Participant 500 is a new key, not one in the fixture.
    QVERIFY(rs.setValue(QStringLiteral("ParticipantNumber"), 500));
    if (batch) {
        QVERIFY(rs.update());
        QVERIFY(rs.moveFirst());
        QVERIFY(rs.deleteRecord());
        // cancelBatch drops everything pending: the name change, the new row and the delete of row
        // 1.
        QVERIFY(rs.cancelBatch());
    } else {
        // cancelUpdate removes the new row before it is written, so the count is back at 4.
        QVERIFY(rs.cancelUpdate());
        QCOMPARE(rs.recordCount(), count);
        QVERIFY(rs.moveFirst());
        QVERIFY(rs.setValue(QStringLiteral("FamilyName"), QStringLiteral("Again")));
        // A fresh change to row 1 is cancelled the same way.
        QVERIFY(rs.cancelUpdate());
    }
    QCOMPARE(rs.recordCount(), count);
    QVERIFY(rs.moveFirst());
    QCOMPARE(rs.value(QStringLiteral("FamilyName")).toString(), name);
    // With nothing pending, updateBatch succeeds and writes nothing, so the table's count and
    // first name stay as the fixture made them.
    QVERIFY(rs.updateBatch());  // nothing is pending any more
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM Participant")).toInt(), count);
    QCOMPARE(scalar(QStringLiteral("SELECT FamilyName FROM Participant ORDER BY ParticipantNumber LIMIT 1")).toString(), name);
}

void TestAdoRecordset::immediateDeleteAndMoveWrites()
{
    AdoRecordset rs;
    QVERIFY(rs.open(QStringLiteral("SELECT RegistrationID, RegistrationStatus FROM Registration ORDER BY RegistrationID"),
                    m_conn, 3, AdoRecordset::LockOptimistic, 1));
    // Registration 1 is first in key order.
    const qlonglong first = rs.value(0).toLongLong();
    QVERIFY(rs.setValue(1, QStringLiteral("F")));
    QVERIFY(rs.moveNext());  // leaving an edited row writes it
    QCOMPARE(scalar(QStringLiteral("SELECT RegistrationStatus FROM Registration WHERE RegistrationID = %1").arg(first))
                 .toString(), QStringLiteral("F"));
    // The cursor is now on registration 2.
    const qlonglong second = rs.value(0).toLongLong();
    const int count = rs.recordCount();
    // The delete is written at once: the row leaves the table, and the view drops from 4 rows to
    // 3.
    QVERIFY(rs.deleteRecord());
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM Registration WHERE RegistrationID = %1").arg(second)).toInt(), 0);
    QCOMPARE(rs.recordCount(), count - 1);
    // The row after the deleted one is current now.
    QVERIFY(rs.value(0).toLongLong() > second);
    // A row deleted meanwhile by someone else cannot be changed.
    QSqlQuery q(m_conn->database());
    // Deletes the now current row, registration 3, through plain SQL, so the recordset still shows
    // it.
    QVERIFY(q.exec(QStringLiteral("DELETE FROM Registration WHERE RegistrationID = %1").arg(rs.value(0).toLongLong())));
    // Appends x to the status so there is a change to write.
    QVERIFY(rs.setValue(1, QString(rs.value(1).toString() + QStringLiteral("x"))));
    // The row the update aims at no longer exists, so it fails with RowNotFound.
    QVERIFY(!rs.update());
    QCOMPARE(rs.lastError().number, AdoError::RowNotFound);
}

// Two desks read one row on connections of their own; the second writes
// after the first. A change to a column that the other desk changed
// meanwhile is refused and kept; changes to different columns both stay. A
// stamp that each desk fills in itself is not compared.
void TestAdoRecordset::twoDesksOnOneRow_data()
{
    QTest::addColumn<QString>("firstColumn");
    QTest::addColumn<QString>("secondColumn");
    QTest::addColumn<bool>("stamped");
    QTest::addColumn<bool>("refused");
    QTest::newRow("same column") << "JobTitle" << "JobTitle" << false << true;
    QTest::newRow("same column, stamped") << "JobTitle" << "JobTitle" << true << true;
    QTest::newRow("different columns") << "JobTitle" << "PostCode" << false << false;
    QTest::newRow("different columns, stamped") << "JobTitle" << "PostCode" << true << false;
    QTest::newRow("a column read empty") << "GivenName" << "GivenName" << false << true;
}

void TestAdoRecordset::twoDesksOnOneRow()
{
    QFETCH(QString, firstColumn);
    QFETCH(QString, secondColumn);
    QFETCH(bool, stamped);
    QFETCH(bool, refused);
    // Participant 1 is used for the filled columns and 40 for the GivenName case.
    const int id = firstColumn == QLatin1String("GivenName") ? 40 : 1;  // 40 has no given name
    // A second connection on the same fixture lets desk B read and write apart from desk A's
    // connection.
    const auto other = std::make_shared<AdoConnection>();
    QVERIFY2(other->open(FixtureDatabase::connectionString(m_file)), qPrintable(other->lastError().description));
    const QString sql = QStringLiteral("SELECT * FROM Participant WHERE ParticipantNumber = %1").arg(id);
    AdoRecordset deskA;
    AdoRecordset deskB;
    QVERIFY(deskA.open(sql, m_conn, AdoRecordset::OpenStatic, AdoRecordset::LockOptimistic, AdoRecordset::CmdText));
    QVERIFY(deskB.open(sql, other, AdoRecordset::OpenStatic, AdoRecordset::LockOptimistic, AdoRecordset::CmdText));
    // With stamped, each desk also sets DateLastUpdated to a different second, passing false as
    // the third argument. The rows expect the same outcome with or without the stamp.
    auto stamp = [stamped](AdoRecordset &rs, int second) {
        return !stamped
               || rs.setValue(QStringLiteral("DateLastUpdated"), QDateTime(QDate(2026, 12, 15), QTime(9, 0, second)), false);
    };
    QVERIFY(deskA.setValue(firstColumn, QStringLiteral("From A")) && stamp(deskA, 1));
    // A writes first, changing the row that B has already read.
    QVERIFY2(deskA.update(), qPrintable(deskA.lastError().description));
    QVERIFY(deskB.setValue(secondColumn, QStringLiteral("From B")) && stamp(deskB, 2));
    const auto stored = [this, id](const QString &column) {
        return scalar(QStringLiteral("SELECT %1 FROM Participant WHERE ParticipantNumber = %2").arg(column).arg(id)).toString();
    };
    // Changes to different columns both survive: B's update keeps A's value in firstColumn.
    if (!refused) {
        QVERIFY2(deskB.update(), qPrintable(deskB.lastError().description));
        QCOMPARE(stored(firstColumn), QStringLiteral("From A"));
        QCOMPARE(stored(secondColumn), QStringLiteral("From B"));
        return;
    }
    // In the same column, B read the old value and A has since changed it, so B's write is
    // refused. For participant 40 the old value was null, and the change from null is caught as
    // well.
    QVERIFY(!deskB.update());
    QCOMPARE(deskB.lastError().number, AdoError::RowNotFound);
    // The description is this exact fixed text, whichever engine refused.
    QCOMPARE(deskB.lastError().description, QStringLiteral("Row cannot be located for updating. Some values may have "
                                                           "been changed since it was last read."));
    // Nothing of B is written; B keeps its typed value, still editing.
    QCOMPARE(stored(firstColumn), QStringLiteral("From A"));
    QCOMPARE(deskB.editMode(), int(AdoRecordset::EditInProgress));
    QCOMPARE(deskB.value(secondColumn).toString(), QStringLiteral("From B"));
    // Cancelled and read again, B sees A's value and can change it.
    QVERIFY(deskB.cancelUpdate());
    // requery reads A's stored value, after which B's change goes through.
    QVERIFY(deskB.requery());
    QCOMPARE(deskB.value(firstColumn).toString(), QStringLiteral("From A"));
    QVERIFY(deskB.setValue(secondColumn, QStringLiteral("From B")) && stamp(deskB, 3));
    QVERIFY2(deskB.update(), qPrintable(deskB.lastError().description));
    QCOMPARE(stored(secondColumn), QStringLiteral("From B"));
}

// The value a desk read is compared with the one stored as the engine
// holds it: a value the driver reads less precisely than the column keeps
// (numbers of twenty digits, times with microseconds on the server) does not
// stop every change, and a change the other desk made is seen also where the
// column's collation or the engine's date functions would miss it (letter
// case only, milliseconds only, on SQLite).
void TestAdoRecordset::twoDesksCompareAsStored_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("stored");     // SQL literal, as the row is made
    QTest::addColumn<QString>("otherDesk");  // SQL literal the other desk writes (empty: none)
    QTest::addColumn<QVariant>("value");     // what this desk then writes
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("after");      // a condition the stored row meets afterwards
    const QVariant later(QDateTime(QDate(2026, 12, 16), QTime(10, 0)));
    // The server table uses NUMERIC(20,10) and TIMESTAMP(6), whose stored precision exceeds what
    // the driver reads. The SQLite table uses a NOCASE name column and times stored as text with
    // milliseconds.
    if (TestEngine::postgres()) {
        // With no other change, the desk's write must succeed even though it read the 20-digit
        // value less precisely than it is stored.
        QTest::newRow("numeric of 20 digits") << "Amount" << "1234567890.1234567891" << "" << QVariant(5.5) << false
                                              << "Amount = 5.5";
        QTest::newRow("numeric of 20 digits, changed by the other desk")
            << "Amount" << "1234567890.1234567891" << "1234567890.2234567891" << QVariant(5.5) << true
            << "Amount = 1234567890.2234567891";
        QTest::newRow("microseconds") << "Stamp" << "'2026-12-15 09:00:00.123456'" << "" << later << false
                                      << "Stamp = '2026-12-16 10:00:00'";
        // .123789 is a case where rounding to milliseconds goes up, to .124, and the write must
        // still succeed.
        QTest::newRow("microseconds read rounded up") << "Stamp" << "'2026-12-15 09:00:00.123789'" << "" << later
                                                      << false << "Stamp = '2026-12-16 10:00:00'";
        QTest::newRow("microseconds, changed by the other desk")
            << "Stamp" << "'2026-12-15 09:00:00.123456'" << "'2026-12-15 09:00:00.623456'" << later << true
            << "Stamp = '2026-12-15 09:00:00.623456'";
        // Only the letter case changes, smith becoming Smith, and that alone must refuse the
        // write.
        QTest::newRow("letter case, changed by the other desk") << "Name" << "'smith'" << "'Smith'"
                                                                << QVariant(QStringLiteral("Jones")) << true
                                                                << "Name = 'Smith'";
    } else {
        QTest::newRow("letter case, changed by the other desk") << "Name" << "'smith'" << "'Smith'"
                                                                << QVariant(QStringLiteral("Jones")) << true
                                                                << "Name = 'Smith' COLLATE BINARY";
        QTest::newRow("letter case") << "Name" << "'smith'" << "" << QVariant(QStringLiteral("Jones")) << false
                                     << "Name = 'Jones' COLLATE BINARY";
        // Only the milliseconds differ, .250 against .750.
        QTest::newRow("milliseconds, changed by the other desk")
            << "Stamp" << "'2026-12-15 09:00:00.250'" << "'2026-12-15 09:00:00.750'" << later << true
            << "Stamp = '2026-12-15 09:00:00.750'";
        QTest::newRow("milliseconds") << "Stamp" << "'2026-12-15 09:00:00.250'" << "" << later << false
                                      << "Stamp = '2026-12-16 10:00:00'";
        QTest::newRow("milliseconds in the ISO form") << "Stamp" << "'2026-12-15T09:00:00.250'" << "" << later
                                                      << false << "Stamp = '2026-12-16 10:00:00'";
        // .250 written as .25 with a T is the same time, so the row counts as unchanged and the
        // write succeeds.
        QTest::newRow("same time in another form, by the other desk")
            << "Stamp" << "'2026-12-15 09:00:00.250'" << "'2026-12-15T09:00:00.25'" << later << false
            << "Stamp = '2026-12-16 10:00:00'";
    }
}

void TestAdoRecordset::twoDesksCompareAsStored()
{
    QFETCH(QString, column);
    QFETCH(QString, stored);
    QFETCH(QString, otherDesk);
    QFETCH(QVariant, value);
    QFETCH(bool, refused);
    QFETCH(QString, after);
    QSqlQuery q(m_conn->database());
    // DeskCheck is made anew in each test's fresh fixture.
    const QString create =
        TestEngine::postgres()
            ? QStringLiteral("CREATE TABLE DeskCheck (ID INTEGER PRIMARY KEY, Name VARCHAR(50), Stamp TIMESTAMP(6), "
                             "Amount NUMERIC(20,10))")
            : QStringLiteral("CREATE TABLE DeskCheck (ID INTEGER PRIMARY KEY, Name VARCHAR(50) COLLATE NOCASE, "
                             "Stamp DATETIME, Amount NUMERIC(20,10))");
    QVERIFY2(q.exec(create), qPrintable(q.lastError().text()));
    // Only ID and the tested column are filled, from the row's SQL literal.
    QVERIFY2(q.exec(QStringLiteral("INSERT INTO DeskCheck (ID, %1) VALUES (1, %2)").arg(column, stored)),
             qPrintable(q.lastError().text()));

    AdoRecordset desk;
    QVERIFY2(desk.open(QStringLiteral("SELECT * FROM DeskCheck WHERE ID = 1"), m_conn, AdoRecordset::OpenStatic,
                       AdoRecordset::LockOptimistic, AdoRecordset::CmdText),
             qPrintable(desk.lastError().description));
    // The other desk's change goes through plain SQL on the same connection, after this desk read
    // the row.
    if (!otherDesk.isEmpty())
        QVERIFY2(q.exec(QStringLiteral("UPDATE DeskCheck SET %1 = %2 WHERE ID = 1").arg(column, otherDesk)),
                 qPrintable(q.lastError().text()));
    QVERIFY(desk.setValue(column, value));
    if (refused) {
        QVERIFY(!desk.update());
        QCOMPARE(desk.lastError().number, AdoError::RowNotFound);
    } else {
        QVERIFY2(desk.update(), qPrintable(desk.lastError().description));
    }
    // after must match exactly one row, which shows whose write stayed.
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM DeskCheck WHERE ID = 1 AND %1").arg(after)).toInt(), 1);
}

// A row written again and again without reading it anew: each write
// compares with what the database stored at the one before (the server
// keeps whole seconds of a time given with milliseconds).
void TestAdoRecordset::repeatedPostsOfOneRow()
{
    AdoRecordset rs;
    QVERIFY(rs.open(QStringLiteral("SELECT * FROM Event WHERE EventID = 10"), m_conn, AdoRecordset::OpenStatic,
                    AdoRecordset::LockOptimistic, AdoRecordset::CmdText));
    // Each entry sets the stamp, the hours and the start date. The third entry sets all three to
    // null, so the last update follows a null row.
    const QList<QVariantList> changes = {
        {QDateTime(QDate(2026, 12, 15), QTime(9, 0, 0, 600)), 7.25, QDate(2027, 2, 28)},
        {QDateTime(QDate(2026, 12, 15), QTime(9, 5, 0, 400)), 8.5, QDate(2027, 3, 1)},
        {QVariant(), QVariant(), QVariant()},
        {QDateTime(QDate(2026, 12, 16), QTime(10, 0)), 6.0, QDate(2027, 3, 2)},
    };
    for (const QVariantList &change : changes) {
        QVERIFY(rs.setValue(QStringLiteral("DateLastUpdated"), change.at(0)));
        QVERIFY(rs.setValue(QStringLiteral("NumberOfHours"), change.at(1)));
        QVERIFY(rs.setValue(QStringLiteral("StartDate"), change.at(2)));
        // Four updates run in a row with no read in between, and each must succeed.
        QVERIFY2(rs.update(), qPrintable(rs.lastError().description));
    }
    // Only the last change is checked in the table: 6 hours.
    QCOMPARE(scalar(QStringLiteral("SELECT NumberOfHours FROM Event WHERE EventID = 10")).toDouble(), 6.0);
}

// Values that no number or date column can hold are refused at once and
// leave the row as it was.
void TestAdoRecordset::valuesThatDoNotFit_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("nan text for hours") << "NumberOfHours" << QVariant(QStringLiteral("nan"));
    QTest::newRow("inf text for budget") << "Budget" << QVariant(QStringLiteral("inf"));
    QTest::newRow("-inf text for budget") << "Budget" << QVariant(QStringLiteral("-inf"));
    QTest::newRow("NaN number") << "NumberOfHours" << QVariant(std::numeric_limits<double>::quiet_NaN());
    QTest::newRow("infinite number") << "Budget" << QVariant(std::numeric_limits<double>::infinity());
    QTest::newRow("no number") << "Budget" << QVariant(QStringLiteral("lots"));
    // 2.5 has a fraction and cannot go into an integer column.
    QTest::newRow("fraction for an integer") << "EventID" << QVariant(2.5);
    QTest::newRow("text for an integer") << "EventID" << QVariant(QStringLiteral("ten"));
    // A year written with a minus sign must be refused for the date column.
    QTest::newRow("year before 100") << "StartDate" << QVariant(QStringLiteral("1 Jan -0005"));
    QTest::newRow("negative year as a date") << "StartDate" << QVariant(QDate(-5, 1, 1));
    QTest::newRow("year after 9999") << "StartDate" << QVariant(QDate(10000, 1, 1));
    QTest::newRow("year before 100 in a date-time") << "DateLastUpdated" << QVariant(QDateTime(QDate(50, 1, 1), QTime(1, 0)));
}

void TestAdoRecordset::valuesThatDoNotFit()
{
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    AdoRecordset rs;
    QVERIFY(rs.open(QStringLiteral("SELECT * FROM Event WHERE EventID = 10"), m_conn, AdoRecordset::OpenStatic,
                    AdoRecordset::LockOptimistic, AdoRecordset::CmdText));
    // The value is read before the refusal, to show that setValue changed nothing.
    const QVariant before = rs.value(column);
    const QString stored = scalar(QStringLiteral("SELECT %1 FROM Event WHERE EventID = 10").arg(column)).toString();
    QVERIFY(!rs.setValue(column, value));
    QCOMPARE(rs.lastError().number, AdoError::TypeMismatch);
    // The message quotes the column name, for example 'Budget'.
    QVERIFY2(rs.lastError().description.contains(QStringLiteral("'%1'").arg(column)), qPrintable(rs.lastError().description));
    QCOMPARE(rs.value(column), before);
    // Another field's change is written to show that the refused value did not ride along: the
    // column still holds its stored text.
    QVERIFY(rs.setValue(QStringLiteral("Title"), QStringLiteral("Changed")));
    QVERIFY2(rs.update(), qPrintable(rs.lastError().description));
    QCOMPARE(scalar(QStringLiteral("SELECT %1 FROM Event WHERE EventID = 10").arg(column)).toString(), stored);
    // Numbers given as text in the C locale are still taken.
    QVERIFY(rs.setValue(QStringLiteral("Budget"), QStringLiteral("750.25")));
    QVERIFY(rs.setValue(QStringLiteral("NumberOfHours"), 4));
    QVERIFY2(rs.update(), qPrintable(rs.lastError().description));
    QCOMPARE(scalar(QStringLiteral("SELECT Budget FROM Event WHERE EventID = 10")).toDouble(), 750.25);
}

// What the database refuses is said in the same words on every engine,
// naming the field or the related table.
void TestAdoRecordset::refusalsNameFieldOrTable_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("words");
    const QString participant = QStringLiteral("SELECT * FROM Participant WHERE ParticipantNumber = 1");
    // as a designed form reads it: the columns under captions a user reads
    const QString participantRenamed
        = QStringLiteral("SELECT ParticipantNumber AS [Number], FamilyName AS [Family Name], DateLastUpdated "
                         "FROM Participant WHERE ParticipantNumber = 1");
    const QString registration = QStringLiteral("SELECT * FROM Registration");
    const QString registrationRenamed
        = QStringLiteral("SELECT RegistrationID AS [Registration], ParticipantNumber AS [Trainee], "
                         "EventID AS [Class] FROM Registration");
    const QString related = QStringLiteral("The record cannot be deleted or changed because table 'Registration' "
                                           "includes related records.");
    const QString required = QStringLiteral("You cannot add or change a record because a related record is "
                                            "required in table 'Event'.");
    QTest::newRow("required field left empty")
        << "new registration without event" << registration
        << "The field 'EventID' cannot contain a Null value because the Required property for this field is set to "
           "True. Enter a value in this field.";
    QTest::newRow("trainee with registrations deleted") << "delete participant 1" << participant << related;
    QTest::newRow("trainee with registrations deleted, columns renamed")
        << "delete participant 1" << participantRenamed << related;
    QTest::newRow("registration of an unknown event") << "new registration of event 999" << registration << required;
    QTest::newRow("registration of an unknown event, columns renamed")
        << "new registration of event 999" << registrationRenamed << required;
}

void TestAdoRecordset::refusalsNameFieldOrTable()
{
    QFETCH(QString, action);
    QFETCH(QString, query);
    QFETCH(QString, words);
    if (!TestEngine::postgres()) {
        QSqlQuery on(m_conn->database());
        QVERIFY(on.exec(QStringLiteral("PRAGMA foreign_keys = ON")));
    }
    // Sums both tables, so a partial write to either one would show.
    const QString countSql = QStringLiteral("SELECT (SELECT count(*) FROM Registration) + (SELECT count(*) FROM Participant)");
    const int before = scalar(countSql).toInt();
    AdoRecordset rs;
    QVERIFY(rs.open(query, m_conn, AdoRecordset::OpenStatic, AdoRecordset::LockOptimistic, AdoRecordset::CmdText));
    if (action.startsWith(QLatin1String("delete"))) {
        QVERIFY(!rs.deleteRecord());
    } else {
        QVERIFY(rs.addNew());
        // Renamed queries are recognised by " AS ", and values then go through the captions
        // Trainee and Class.
        const bool renamed = query.contains(QLatin1String(" AS "));
        QVERIFY(rs.setValue(renamed ? QStringLiteral("Trainee") : QStringLiteral("ParticipantNumber"), 2));
        // Only the 999 action sets an event; the other leaves EventID empty so the required check
        // fails.
        if (action.endsWith(QLatin1String("999")))
            QVERIFY(rs.setValue(renamed ? QStringLiteral("Class") : QStringLiteral("EventID"), 999));
        QVERIFY(!rs.update());
    }
    // The fixed words must come first, followed by " (" and further text.
    QVERIFY2(rs.lastError().description.startsWith(words + QStringLiteral(" (")), qPrintable(rs.lastError().description));
    // Nothing was written or deleted.
    QCOMPARE(scalar(countSql).toInt(), before);
}

// QTEST_GUILESS_MAIN builds a main on QCoreApplication, since the recordset tests show no widgets.
QTEST_GUILESS_MAIN(TestAdoRecordset)
// A delete that related rows refuse names their table in words a user
// reads, over the training database's own schema: a course or class that
// has an assignment names the assignments' table "Event Registration".
void TestAdoRecordset::refusedDeleteNamesTableInWords_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("table");
    // Event 2 is the course that both EventRegistration rows name as their super event.
    QTest::newRow("course with a class assigned") << "SELECT * FROM Event WHERE EventID = 2" << "Event Registration";
    // Event 3 appears in EventRegistration only as a sub event and has no registration.
    QTest::newRow("class assigned to a course, no trainee registered")
        << "SELECT * FROM Event WHERE EventID = 3" << "Event Registration";
    // Participant 5 is registered for event 1.
    QTest::newRow("trainee with a registration") << "SELECT * FROM Participant WHERE ParticipantNumber = 5"
                                                 << "Registration";
}

void TestAdoRecordset::refusedDeleteNamesTableInWords()
{
    QFETCH(QString, query);
    QFETCH(QString, table);
    // This test uses an empty schema of its own instead of the shared fixture, and makes its rows
    // here.
    TestDatabase database;
    QString error;
    QVERIFY2(database.createEmpty(&error), qPrintable(error));
    QVERIFY2(database.exec({QStringLiteral("INSERT INTO Participant (ParticipantNumber, FamilyName) VALUES (5, 'Smith')"),
                            QStringLiteral("INSERT INTO Event (EventID, Title, SubEventYN) VALUES (1, 'First Aid', TRUE)"),
                            QStringLiteral("INSERT INTO Event (EventID, Title, SubEventYN) VALUES (2, 'Care', FALSE)"),
                            QStringLiteral("INSERT INTO Event (EventID, Title, SubEventYN) VALUES (3, 'Lifting', TRUE)"),
                            QStringLiteral("INSERT INTO EventRegistration (SubEventID, SuperEventID) VALUES (1, 2)"),
                            QStringLiteral("INSERT INTO EventRegistration (SubEventID, SuperEventID) VALUES (3, 2)"),
                            QStringLiteral("INSERT INTO Registration (ParticipantNumber, EventID) VALUES (5, 1)")},
                           &error),
             qPrintable(error));
    auto conn = std::make_shared<AdoConnection>();
    QVERIFY2(conn->open(database.connectionString()), qPrintable(conn->lastError().description));
    // Totals the rows of all four tables, or gives -1 if the query fails, so any delete shows as a
    // change.
    const auto count = [&conn] {
        QSqlQuery q(conn->database());
        return q.exec(QStringLiteral("SELECT (SELECT count(*) FROM Event) + (SELECT count(*) FROM Participant) "
                                     "+ (SELECT count(*) FROM EventRegistration) + (SELECT count(*) FROM Registration)"))
                       && q.next()
                   ? q.value(0).toInt()
                   : -1;
    };
    const int before = count();
    AdoRecordset rs;
    QVERIFY(rs.open(query, conn, AdoRecordset::OpenStatic, AdoRecordset::LockOptimistic, AdoRecordset::CmdText));
    // Each query selects exactly one row.
    QCOMPARE(rs.recordCount(), 1);
    QVERIFY(!rs.deleteRecord());
    // The table named must be the related table given by the row, in the row's words.
    QVERIFY2(rs.lastError().description.startsWith(
                 QStringLiteral("The record cannot be deleted or changed because table '%1' includes related records. (")
                     .arg(table)),
             qPrintable(rs.lastError().description));
    QCOMPARE(count(), before);
}

#include "tst_adorecordset.moc"
