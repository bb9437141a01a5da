/*
 * Drives the data-set classes against a fresh fixture file for each test. init builds a new
 * numbered database and a shared TADOConnection, and query() makes a TADOQuery over it, so every
 * test starts from the seven Person rows. Behaviour is observed three ways: the ordered event log
 * built by logEvents, QSignalSpy on signals, and db(), which reads the file through
 * DbFixture::scalar to check what actually reached the database. Data-driven tests pair a _data
 * slot, which adds rows, with a test that reads them through QFETCH.
 */
#include "adoconnection.h"
#include "dbfixture.h"
#include "tadocommand.h"
#include "tadoconnection.h"
#include "tadodataset.h"
#include "tadoquery.h"
#include "tadostoredproc.h"
#include "tadotable.h"
#include "tdatasource.h"
#include "trdsconnection.h"
#include "twwqbe.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// Data sets over a small fixture: states and events in order, editing,
// a refused post, locate, filter, bookmarks and the shared connection.
class TestAdoDataSet : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init before every test function; each _data slot supplies the rows for the test
    // of the same name.
    void init();
    void openAndCloseEventsInOrder();
    void navigation();
    void editPostWritesOneRow();
    void insertPostEventsAndNewKey();
    void cancelRestoresRow();
    void cancelInsertRemovesRow();
    void insertStaysWherePosted();
    void deleteRemovesRow();
    void failedPostKeepsRowAndDatabase_data();
    void failedPostKeepsRowAndDatabase();
    void handlersSetAndCleared();
    void twoDesksPostOneRow_data();
    void typedTextsOfFields_data();
    void typedTextsOfFields();
    void refusalsNameTheCaption_data();
    void refusalsNameTheCaption();
    void twoDesksPostOneRow();
    void readOnlyQueryRefusesEdit();
    void locate_data();
    void locate();
    void filter();
    void bookmarks();
    void refreshKeepsPosition();
    void persistentFields();
    void tableDirectAndOwnConnection();
    void command();
    void missingFacilities();
    void dataSourceFollowsState();
    void sharedConnectionClosed_data();
    void sharedConnectionClosed();

private:
    // Holds every per-test database file for the whole run.
    QTemporaryDir m_dir;
    QString m_file;
    std::unique_ptr<TADOConnection> m_conn;
    // Unopened query on the shared connection; the default text lists Person in key order, so
    // record number n is ID n until rows are added or deleted.
    std::unique_ptr<TADOQuery> query(const QString &sql = QStringLiteral("SELECT * FROM Person ORDER BY ID"));
    QString db(const QString &sql) const { return DbFixture::scalar(m_file, sql); }
};


// Records the events and state changes of a data set, in order.
static void logEvents(AdoDataSet *ds, QStringList *log)
{
    // Every handler appends to the same list, so the log shows handler events and state changes
    // interleaved in the order they happen; the list must outlive ds.
    ds->setBeforePost([log](AdoDataSet &) { log->append(QStringLiteral("BeforePost")); });
    ds->setAfterOpen([log](AdoDataSet &) { log->append(QStringLiteral("AfterOpen")); });
    ds->setAfterInsert([log](AdoDataSet &) { log->append(QStringLiteral("AfterInsert")); });
    ds->setAfterScroll([log](AdoDataSet &d) { log->append(QStringLiteral("AfterScroll %1").arg(d.recNo())); });
    // ds is the context object, so the connection ends when the data set is destroyed.
    QObject::connect(ds, &AdoDataSet::stateChanged, ds, [log](AdoDataSet::State s) {
        // valueToKey turns the enum value into its name, e.g. "State Browse".
        log->append(QStringLiteral("State ") + QString::fromLatin1(QMetaEnum::fromType<AdoDataSet::State>().valueToKey(s)));
    });
}

void TestAdoDataSet::init()
{
    // The static counter gives each test its own file (fixture1.db, fixture2.db, …), so writes
    // made by one test never reach the next.
    static int n = 0;
    m_file = m_dir.filePath(QStringLiteral("fixture%1.db").arg(++n));
    QString error;
    // A failure here fails the test that is about to run.
    QVERIFY2(DbFixture::create(m_file, &error), qPrintable(error));
    // Assigning a new connection destroys the previous test's one.
    m_conn = std::make_unique<TADOConnection>();
    m_conn->setConnectionString(DbFixture::connectionString(m_file));
}

std::unique_ptr<TADOQuery> TestAdoDataSet::query(const QString &sql)
{
    auto q = std::make_unique<TADOQuery>();
    // persistentFields expects field object names built on this name, e.g. "FQueryStarts".
    q->setObjectName(QStringLiteral("FQuery"));
    q->setConnection(m_conn.get());
    q->setSqlText(sql);
    return q;
}

void TestAdoDataSet::openAndCloseEventsInOrder()
{
    auto q = query();
    QStringList log;
    logEvents(q.get(), &log);
    QCOMPARE(q->state(), AdoDataSet::Inactive);
    QVERIFY2(q->open(), qPrintable(q->errorText()));
    // Open changes state before AfterOpen, then scrolls to record 1.
    QCOMPARE(log, (QStringList{"State Browse", "AfterOpen", "AfterScroll 1"}));
    QVERIFY(m_conn->connected());
    QCOMPARE(q->recordCount(), 7);
    QCOMPARE(q->fieldCount(), 6);
    // Field lookup ignores case: "member" finds Member.
    QCOMPARE(q->findField(QStringLiteral("member"))->dataType(), DataField::Boolean);
    QCOMPARE(q->findField(QStringLiteral("Born"))->dataType(), DataField::Date);
    QCOMPARE(q->findField(QStringLiteral("Seen"))->dataType(), DataField::DateTime);
    QCOMPARE(q->findField(QStringLiteral("Age"))->dataType(), DataField::Integer);
    QCOMPARE(q->findField(QStringLiteral("Name"))->text(), QStringLiteral("Smith"));
    // The stored 1 in the Boolean column is shown as "True".
    QCOMPARE(q->findField(QStringLiteral("Member"))->text(), QStringLiteral("True"));
    log.clear();
    q->close();
    QCOMPARE(log, QStringList{"State Inactive"});
    // Closing drops the fields made at open, so counts fall to zero.
    QCOMPARE(q->fieldCount(), 0);
    QCOMPARE(q->recordCount(), 0);

    // An empty result opens without a scroll event.
    auto empty = query(QStringLiteral("SELECT * FROM Person WHERE ID > 100"));
    QStringList log2;
    logEvents(empty.get(), &log2);
    QVERIFY(empty->open());
    // No AfterScroll, because there is no row to land on.
    QCOMPARE(log2, (QStringList{"State Browse", "AfterOpen"}));
    QVERIFY(empty->isEmpty() && empty->bof() && empty->eof());
    // An empty set is at both BOF and EOF with record number -1.
    QCOMPARE(empty->recNo(), -1);

    // A faulty text: no state change, the database's message.
    auto bad = query(QStringLiteral("SELECT * FROM Nowhere"));
    QSignalSpy errors(bad.get(), &AdoDataSet::errorOccurred);
    // Open fails, the state stays Inactive, errorOccurred fires once, and the text carries the
    // database's message.
    QVERIFY(!bad->open());
    QCOMPARE(bad->state(), AdoDataSet::Inactive);
    QVERIFY2(bad->errorText().contains(QStringLiteral("Nowhere")), qPrintable(bad->errorText()));
    QCOMPARE(errors.count(), 1);
}

void TestAdoDataSet::navigation()
{
    auto q = query();
    QVERIFY(q->open());
    // Right after open the first row is current, so bof() is already true.
    QVERIFY(q->bof() && !q->eof());
    QStringList log;
    logEvents(q.get(), &log);
    QVERIFY(q->next());
    QCOMPARE(q->recNo(), 2);
    QVERIFY(!q->bof());
    QVERIFY(q->last());
    QCOMPARE(q->recNo(), 7);
    // eof() is true on the last row itself, not only past it.
    QVERIFY(q->eof());
    QVERIFY(q->next());  // at the end: no move, no scroll event
    QCOMPARE(q->recNo(), 7);
    // From 7, a move of -10 stops at row 1 and returns the distance actually moved, -6.
    QCOMPARE(q->moveBy(-10), -6);
    QVERIFY(q->bof());
    QCOMPARE(q->recNo(), 1);
    // From 1 the full 3 rows fit, reaching row 4.
    QCOMPARE(q->moveBy(3), 3);
    QVERIFY(q->prior());
    QCOMPARE(q->recNo(), 3);
    q->setRecNo(6);
    QCOMPARE(q->valueOf(QStringLiteral("ID")).toInt(), 6);
    QVERIFY(q->first());
    // One AfterScroll per real move (seven in all); the next() on the last row adds none.
    QCOMPARE(log, (QStringList{"AfterScroll 2", "AfterScroll 7", "AfterScroll 1", "AfterScroll 4", "AfterScroll 3",
                               "AfterScroll 6", "AfterScroll 1"}));
}

void TestAdoDataSet::editPostWritesOneRow()
{
    auto q = query();
    QVERIFY(q->open());
    QStringList log;
    logEvents(q.get(), &log);
    QVERIFY(q->next());
    DataField *name = q->findField(QStringLiteral("Name"));
    QVERIFY(!name->setText(QStringLiteral("Nope")));  // browse: not editing
    QVERIFY(q->errorText().contains(QStringLiteral("not in edit or insert mode")));
    QVERIFY(q->edit());
    QVERIFY(name->setText(QStringLiteral("Jonas")));
    QVERIFY(q->findField(QStringLiteral("Member"))->setText(QStringLiteral("True")));
    // Field edits stay in the buffer until post; the file still holds the old name.
    QCOMPARE(db("SELECT Name FROM Person WHERE ID = 2"), QStringLiteral("Jones"));
    QVERIFY(q->post());
    // Entering edit and posting add no scroll events; BeforePost comes between the two state
    // changes.
    QCOMPARE(log, (QStringList{"AfterScroll 2", "State Edit", "BeforePost", "State Browse"}));
    QCOMPARE(db("SELECT Name || '/' || Member FROM Person WHERE ID = 2"), QStringLiteral("Jonas/1"));
    // Only row 2 is updated: no other 'Jones' remains and row 1 is untouched.
    QCOMPARE(db("SELECT COUNT(*) FROM Person WHERE Name = 'Jones'"), QStringLiteral("0"));
    QCOMPARE(db("SELECT Name FROM Person WHERE ID = 1"), QStringLiteral("Smith"));

    // Moving in edit state posts first.
    QVERIFY(q->edit());
    QVERIFY(q->findField(QStringLiteral("Age"))->setValue(32));
    // Moving while in Edit posts the row first, then moves and returns to Browse.
    QVERIFY(q->next());
    QCOMPARE(q->state(), AdoDataSet::Browse);
    QCOMPARE(db("SELECT Age FROM Person WHERE ID = 2"), QStringLiteral("32"));
}

void TestAdoDataSet::insertPostEventsAndNewKey()
{
    auto q = query();
    QVERIFY(q->open());
    QStringList log;
    logEvents(q.get(), &log);
    QSignalSpy rows(q.get(), &AdoDataSet::rowsChanged);
    // Append adds a row at the end before anything is posted: 7 rows become 8, and the new one is
    // current.
    QVERIFY(q->append());
    QCOMPARE(q->state(), AdoDataSet::Insert);
    QCOMPARE(q->recordCount(), 8);
    QCOMPARE(q->recNo(), 8);
    QVERIFY(q->findField(QStringLiteral("Name"))->setText(QStringLiteral("Green")));
    QVERIFY(q->findField(QStringLiteral("Born"))->setText(QStringLiteral("2001-04-05")));
    QVERIFY(q->post());
    // Insert state comes before AfterInsert and the scroll onto the new row; posting then logs as
    // an edit does.
    QCOMPARE(log, (QStringList{"State Insert", "AfterInsert", "AfterScroll 8", "BeforePost", "State Browse"}));
    // rowsChanged fires for the append and again for the post.
    QCOMPARE(rows.count(), 2);
    // ID was left empty, so SQLite gives the next integer key, 8, and the data set reads it back
    // after posting.
    QCOMPARE(q->valueOf(QStringLiteral("ID")).toInt(), 8);
    QCOMPARE(db("SELECT Name || '/' || Born FROM Person WHERE ID = 8"), QStringLiteral("Green/2001-04-05"));
}

void TestAdoDataSet::cancelRestoresRow()
{
    auto q = query();
    QVERIFY(q->open());
    QVERIFY(q->edit());
    QVERIFY(q->findField(QStringLiteral("Name"))->setText(QStringLiteral("Changed")));
    QCOMPARE(q->findField(QStringLiteral("Name"))->text(), QStringLiteral("Changed"));
    // Cancel brings back the values read at open; nothing was written.
    QVERIFY(q->cancel());
    QCOMPARE(q->state(), AdoDataSet::Browse);
    QCOMPARE(q->findField(QStringLiteral("Name"))->text(), QStringLiteral("Smith"));
    QCOMPARE(db("SELECT Name FROM Person WHERE ID = 1"), QStringLiteral("Smith"));
}

void TestAdoDataSet::cancelInsertRemovesRow()
{
    auto q = query();
    QVERIFY(q->open());
    q->setRecNo(3);
    // Insert puts the new row before the current one, so it takes record number 3 and the old row
    // 3 moves down.
    QVERIFY(q->insert());
    QCOMPARE(q->recNo(), 3);  // before the row that was current
    QCOMPARE(q->recordCount(), 8);
    QVERIFY(q->findField(QStringLiteral("Name"))->setText(QStringLiteral("Gone")));
    QStringList log;
    // Logging starts after the insert, so only cancel's events are recorded.
    logEvents(q.get(), &log);
    QVERIFY(q->cancel());
    QCOMPARE(q->recordCount(), 7);
    QCOMPARE(q->state(), AdoDataSet::Browse);
    QCOMPARE(q->valueOf(QStringLiteral("ID")).toInt(), 3);  // back on the row it was inserted before
    // Cancel removes the unposted row and lands back on ID 3 at record 3.
    QCOMPARE(log, (QStringList{"State Browse", "AfterScroll 3"}));
    QCOMPARE(db("SELECT COUNT(*) FROM Person"), QStringLiteral("7"));
}

void TestAdoDataSet::insertStaysWherePosted()
{
    auto q = query();
    QVERIFY(q->open());
    q->setRecNo(2);
    QVERIFY(q->insert());
    QVERIFY(q->findField(QStringLiteral("Name"))->setText(QStringLiteral("Middle")));
    QVERIFY(q->post());
    // The posted row keeps its place at 2 even though its new key would sort it last under ORDER
    // BY ID.
    QCOMPARE(q->recNo(), 2);
    QCOMPARE(q->valueOf(QStringLiteral("Name")).toString(), QStringLiteral("Middle"));
    QVERIFY(q->next());
    // The former row 2 (ID 2) now follows it at record 3.
    QCOMPARE(q->valueOf(QStringLiteral("ID")).toInt(), 2);
    QCOMPARE(db("SELECT COUNT(*) FROM Person WHERE Name = 'Middle'"), QStringLiteral("1"));
    // Append: after the last row, wherever the current row is.
    q->setRecNo(1);
    QVERIFY(q->append());
    // After the insert there are 8 rows; append adds a ninth at the end even though row 1 is
    // current.
    QCOMPARE(q->recNo(), 9);
    QVERIFY(q->cancel());
    // Cancelling the append returns to the row that was current before it.
    QCOMPARE(q->recNo(), 1);
}

void TestAdoDataSet::deleteRemovesRow()
{
    auto q = query();
    QVERIFY(q->open());
    q->setRecNo(2);
    QStringList log;
    logEvents(q.get(), &log);
    QVERIFY(q->deleteRecord());
    QCOMPARE(q->recordCount(), 6);
    QCOMPARE(q->valueOf(QStringLiteral("ID")).toInt(), 3);  // the next row
    // Deleting record 2 makes ID 3 current at the same number, giving one scroll and no state
    // change.
    QCOMPARE(log, QStringList{"AfterScroll 2"});
    QCOMPARE(db("SELECT COUNT(*) FROM Person WHERE ID = 2"), QStringLiteral("0"));
    QVERIFY(q->last());
    QVERIFY(q->deleteRecord());
    // With 6 rows, deleting the last (ID 7) leaves 5, and the new last row, ID 6, becomes current.
    QCOMPARE(q->recNo(), 5);  // the last row went: the new last is current
    QCOMPARE(q->valueOf(QStringLiteral("ID")).toInt(), 6);
}

void TestAdoDataSet::failedPostKeepsRowAndDatabase_data()
{
    QTest::addColumn<bool>("inserting");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("message");
    // The edit rows run on row 1 (Smith): Age -5 breaks the CHECK, a null Name the NOT NULL rule,
    // and ID 3 clashes with the existing key 3.
    QTest::newRow("edit, check constraint") << false << "Age" << QVariant(-5) << "CHECK constraint failed";
    QTest::newRow("edit, required name") << false << "Name" << QVariant() << "NOT NULL constraint failed";
    QTest::newRow("edit, duplicate key") << false << "ID" << QVariant(3) << "UNIQUE constraint failed";
    QTest::newRow("insert, check constraint") << true << "Age" << QVariant(-1) << "CHECK constraint failed";
}

void TestAdoDataSet::failedPostKeepsRowAndDatabase()
{
    QFETCH(bool, inserting);
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    QFETCH(QString, message);
    auto q = query();
    QVERIFY(q->open());
    // Snapshot of every row's key, name, age and member flag, compared later to show that nothing
    // in the file changed.
    const QString before = db("SELECT group_concat(ID || Name || Age || Member, ',') FROM Person");
    QVERIFY(inserting ? q->insert() : q->edit());
    if (inserting)
        QVERIFY(q->findField(QStringLiteral("Name"))->setText(QStringLiteral("New")));
    else
        QVERIFY(q->findField(QStringLiteral("Member"))->setValue(false));  // a second change in the same row
    // setValue is accepted into the buffer; the database only refuses it at post.
    QVERIFY(q->findField(field)->setValue(value));
    QSignalSpy errors(q.get(), &AdoDataSet::errorOccurred);
    // Exactly one errorOccurred, the state unchanged, and the entered value still in the field.
    QVERIFY(!q->post());
    QCOMPARE(errors.count(), 1);
    QVERIFY2(q->errorText().contains(message), qPrintable(q->errorText()));
    QCOMPARE(q->state(), inserting ? AdoDataSet::Insert : AdoDataSet::Edit);
    QCOMPARE(q->findField(field)->value(), value);  // the values entered stay
    QCOMPARE(db("SELECT group_concat(ID || Name || Age || Member, ',') FROM Person"), before);
    // A move is refused while the row cannot be posted.
    QVERIFY(!q->next());
    QCOMPARE(q->state(), inserting ? AdoDataSet::Insert : AdoDataSet::Edit);
    // Cancel drops the inserted row (back to 7) or restores the edited one; either way row 1,
    // Smith, is current again.
    QVERIFY(q->cancel());
    QCOMPARE(q->recordCount(), 7);
    QCOMPARE(q->findField(QStringLiteral("Name"))->text(), QStringLiteral("Smith"));  // the first row again
    QCOMPARE(db("SELECT group_concat(ID || Name || Age || Member, ',') FROM Person"), before);
}

void TestAdoDataSet::handlersSetAndCleared()
{
    auto q = query();
    int scrolls = 0;
    q->setAfterScroll([&scrolls](AdoDataSet &) { ++scrolls; });
    QVERIFY(q->hasEvent(AdoDataSet::AfterScroll));
    QVERIFY(q->open());
    QVERIFY(q->next());
    // Two calls: the AfterScroll of open onto row 1, then the one of next().
    QCOMPARE(scrolls, 2);
    q->setAfterScroll(nullptr);
    QVERIFY(!q->hasEvent(AdoDataSet::AfterScroll));
    // With the handler cleared, the afterScrollEvent signal still fires on each move.
    QSignalSpy spy(q.get(), &AdoDataSet::afterScrollEvent);
    QVERIFY(q->next());
    QCOMPARE(scrolls, 2);
    QCOMPARE(spy.count(), 1);

    // A before-post handler stamps the row, as a host does.
    q->setBeforePost([](AdoDataSet &d) { d.findField(QStringLiteral("Seen"))->setText(QStringLiteral("2026-01-02 03:04:05")); });
    QVERIFY(q->edit());
    QVERIFY(q->post());
    QCOMPARE(db("SELECT Seen FROM Person WHERE ID = 3"), QStringLiteral("2026-01-02 03:04:05"));
}

// Two desks on connections of their own edit one row, each stamping it
// before the post as a host does. The later post of a field the other desk
// changed is refused and keeps the typed value; Refresh shows the other
// desk's value. Changes to different fields both stay.
void TestAdoDataSet::twoDesksPostOneRow_data()
{
    QTest::addColumn<QString>("fieldB");
    QTest::addColumn<bool>("refused");
    // Both desks change Name, so the second post is refused.
    QTest::newRow("same field") << "Name" << true;
    // Desk B changes Age while A changed Name, so both changes stay.
    QTest::newRow("different fields") << "Age" << false;
}

void TestAdoDataSet::refusalsNameTheCaption_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("route"); // typed text, a value given (as a script does), a locked field
    QTest::addColumn<QString>("words");
    QTest::newRow("number typed") << "Age" << "typed" << "'abc' is not a valid value for the field 'Age in Years'.";
    QTest::newRow("date typed") << "Born" << "typed" << "'abc' is not a valid value for the field 'Date of Birth'.";
    QTest::newRow("date and time typed") << "Seen" << "typed" << "'abc' is not a valid value for the field 'Last Seen'.";
    QTest::newRow("number given") << "Age" << "given" << "'abc' is not a valid value for the field 'Age in Years'.";
    QTest::newRow("locked field") << "Age" << "locked" << "Field 'Age in Years' cannot be modified.";
}

// A refused value names the field as the user sees it, by its caption,
// whatever the kind of field and however the value came.
void TestAdoDataSet::refusalsNameTheCaption()
{
    QFETCH(QString, field);
    QFETCH(QString, route);
    QFETCH(QString, words);
    auto q = query();
    QVERIFY2(q->open(), qPrintable(q->errorText()));
    const QMap<QString, QString> captions{
        {"Age", "Age in Years"}, {"Born", "Date of Birth"}, {"Seen", "Last Seen"}};
    for (auto it = captions.cbegin(); it != captions.cend(); ++it)
        q->findField(it.key())->setDisplayLabel(it.value());
    DataField *f = q->findField(field);
    const QVariant before = f->value();
    if (route == QLatin1String("locked"))
        f->setReadOnly(true);
    QVERIFY(q->edit());
    // The typed route goes through setText and the given route through setValue; both must refuse
    // "abc".
    const bool taken = route == QLatin1String("typed") ? f->setText(QStringLiteral("abc")) : f->setValue(QStringLiteral("abc"));
    QVERIFY(!taken);
    QVERIFY2(q->errorText().startsWith(words), qPrintable(q->errorText()));
    // A refused value leaves the field's value as it was.
    QCOMPARE(f->value(), before);
}

void TestAdoDataSet::twoDesksPostOneRow()
{
    QFETCH(QString, fieldB);
    QFETCH(bool, refused);
    // Desk B gets a connection of its own on the same file.
    TADOConnection otherConn;
    otherConn.setConnectionString(DbFixture::connectionString(m_file));
    auto deskA = query();
    auto deskB = query();
    deskB->setConnection(&otherConn);
    int stamps = 0;
    // Each post stamps Seen with a later second (09:00:01 for A, 09:00:02 for B), so both desks
    // always change Seen too; the different-fields row shows this alone does not cause a refusal.
    const auto stamp = [&stamps](AdoDataSet &d) {
        d.findField(QStringLiteral("Seen"))->setValue(QDateTime(QDate(2026, 12, 15), QTime(9, 0, ++stamps)));
    };
    deskA->setBeforePost(stamp);
    deskB->setBeforePost(stamp);
    // Both open before A posts, so B still holds the row as it was before A's change.
    QVERIFY(deskA->open() && deskB->open());
    QVERIFY(deskA->edit() && deskA->findField(QStringLiteral("Name"))->setText(QStringLiteral("Smyth")));
    QVERIFY2(deskA->post(), qPrintable(deskA->errorText()));
    const QString typed = fieldB == QLatin1String("Name") ? QStringLiteral("Smithson") : QStringLiteral("41");
    QVERIFY(deskB->edit() && deskB->findField(fieldB)->setText(typed));
    if (!refused) {
        QVERIFY2(deskB->post(), qPrintable(deskB->errorText()));
        // A's Name and B's Age both reach row 1.
        QCOMPARE(db("SELECT Name || ' ' || Age FROM Person WHERE ID = 1"), QStringLiteral("Smyth 41"));
        return;
    }
    QVERIFY(!deskB->post());
    QCOMPARE(deskB->errorText(), QStringLiteral("Row cannot be located for updating. Some values may have been "
                                                "changed since it was last read."));
    QCOMPARE(deskB->state(), AdoDataSet::Edit);
    // The refused post keeps B in Edit with the typed text.
    QCOMPARE(deskB->findField(fieldB)->text(), typed);
    QCOMPARE(db("SELECT Name FROM Person WHERE ID = 1"), QStringLiteral("Smyth"));
    QVERIFY(deskB->cancel());
    // After cancel, refresh rereads the row and shows A's value.
    QVERIFY(deskB->refresh());
    QCOMPARE(deskB->findField(QStringLiteral("Name"))->text(), QStringLiteral("Smyth"));
}

// Texts typed into fields: dates in the form shown, as ISO dates and in the
// numeric short form of the user's locale; numbers and dates that the
// database cannot keep are refused with the field's message.
void TestAdoDataSet::typedTextsOfFields_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("expected");  // invalid: refused
    // An invalid QVariant in the expected column marks a text that must be refused.
    const QVariant refused;
    const QDate day(2027, 2, 28);
    const QDateTime moment(day, QTime(14, 30, 5));
    const int date = DataField::Date;
    const int dateTime = DataField::DateTime;
    const int number = DataField::Float;
    QTest::newRow("en_GB numeric date") << "en_GB" << date << "28/02/2027" << QVariant(day);
    QTest::newRow("en_US numeric date") << "en_US" << date << "02/28/2027" << QVariant(day);
    QTest::newRow("en_US one-digit month") << "en_US" << date << "2/28/2027" << QVariant(day);
    QTest::newRow("ISO date") << "en_GB" << date << "2027-02-28" << QVariant(day);
    QTest::newRow("C form shown") << "C" << date << "28 Feb 2027" << QVariant(day);
    QTest::newRow("C numeric date") << "C" << date << "28/02/2027" << QVariant(day);
    // February has no 31st.
    QTest::newRow("no such day") << "en_GB" << date << "31/02/2027" << refused;
    QTest::newRow("negative year") << "C" << date << "1 Jan -0005" << refused;
    // Four-digit years that the database is not to keep are refused, as the negative year above.
    QTest::newRow("year 50") << "en_GB" << date << "01/01/0050" << refused;
    // The locale's short form with a two-digit year, read as the script
    // engine's date functions read it: 00-29 this century, 30-99 the last.
    QTest::newRow("en_US short year") << "en_US" << date << "2/28/27" << QVariant(day);
    QTest::newRow("en_US short year, two-digit day") << "en_US" << date << "02/28/27" << QVariant(day);
    QTest::newRow("en_US year 29") << "en_US" << date << "12/31/29" << QVariant(QDate(2029, 12, 31));
    QTest::newRow("en_US year 30") << "en_US" << date << "1/1/30" << QVariant(QDate(1930, 1, 1));
    QTest::newRow("en_US year 99") << "en_US" << date << "12/31/99" << QVariant(QDate(1999, 12, 31));
    QTest::newRow("en_US year 00, leap day") << "en_US" << date << "2/29/00" << QVariant(QDate(2000, 2, 29));
    QTest::newRow("en_US short year, no such day") << "en_US" << date << "2/29/27" << refused;
    // A day-first text is refused in a month-first locale.
    QTest::newRow("en_US short year, day first") << "en_US" << date << "28/2/27" << refused;
    QTest::newRow("en_US three-digit year") << "en_US" << date << "2/28/127" << refused;
    QTest::newRow("de_DE short year") << "de_DE" << date << "28.02.27" << QVariant(day);
    QTest::newRow("de_DE year 29") << "de_DE" << date << "1.1.29" << QVariant(QDate(2029, 1, 1));
    QTest::newRow("de_DE year 30") << "de_DE" << date << "01.01.30" << QVariant(QDate(1930, 1, 1));
    QTest::newRow("de_DE year 99") << "de_DE" << date << "31.12.99" << QVariant(QDate(1999, 12, 31));
    QTest::newRow("de_DE year 00") << "de_DE" << date << "01.01.00" << QVariant(QDate(2000, 1, 1));
    QTest::newRow("de_DE short year, no such day") << "de_DE" << date << "31.02.27" << refused;
    // The locale's own separator is required for the short form.
    QTest::newRow("de_DE short year, other separator") << "de_DE" << date << "28/02/27" << refused;
    QTest::newRow("en_GB short year") << "en_GB" << date << "28/02/27" << QVariant(day);
    QTest::newRow("en_US short year and time") << "en_US" << dateTime << "2/28/27 14:30" << QVariant(QDateTime(day, QTime(14, 30)));
    QTest::newRow("de_DE short year and time") << "de_DE" << dateTime << "28.02.27 14:30:05" << QVariant(moment);
    QTest::newRow("en_GB date and time") << "en_GB" << dateTime << "28/02/2027 14:30:05" << QVariant(moment);
    QTest::newRow("en_US date and time") << "en_US" << dateTime << "02/28/2027 14:30" << QVariant(QDateTime(day, QTime(14, 30)));
    QTest::newRow("C date and time shown") << "C" << dateTime << "28 Feb 2027 14:30:05" << QVariant(moment);
    QTest::newRow("ISO date and time") << "en_GB" << dateTime << "2027-02-28 14:30:05" << QVariant(moment);
    // A date alone in a date-time field reads as midnight.
    QTest::newRow("date alone at midnight") << "en_GB" << dateTime << "28/02/2027" << QVariant(QDateTime(day, QTime(0, 0)));
    QTest::newRow("date-time of year 0") << "en_GB" << dateTime << "0000-01-01 10:00:00" << refused;
    QTest::newRow("number") << "C" << number << "6.5" << QVariant(6.5);
    QTest::newRow("nan") << "C" << number << "nan" << refused;
    QTest::newRow("inf") << "C" << number << "inf" << refused;
    QTest::newRow("-inf") << "C" << number << "-inf" << refused;
}

void TestAdoDataSet::typedTextsOfFields()
{
    QFETCH(QString, locale);
    QFETCH(int, type);
    QFETCH(QString, text);
    QFETCH(QVariant, expected);
    const QLocale before;
    // Sets the default locale that parsing and the expected forms use.
    QLocale::setDefault(QLocale(locale));
    // Restores the previous default on every exit, including a failed check that returns early.
    const auto restore = qScopeGuard([&before] { QLocale::setDefault(before); });
    auto q = query();
    // A field added to a query that is never opened is enough; parsing needs no database.
    DataField *f = q->addField(QStringLiteral("Typed"), DataField::DataType(type));
    QVERIFY(f);
    bool ok = false;
    const QVariant v = f->fromText(text, &ok);
    QCOMPARE(ok, expected.isValid());
    if (!ok) {
        const QString why = f->invalidText(text);
        // The message begins with the text and the field name, here 'Typed'.
        QVERIFY2(why.startsWith(QStringLiteral("'%1' is not a valid value for the field 'Typed'.").arg(text)), qPrintable(why));
        if (type != DataField::Float) {
            // The form expected, with an example in it.
            const QString form = DataField::numericDateForm().toUpper();
            QVERIFY2(why.contains(form) && why.contains(QLocale().toString(QDate(2027, 2, 28), DataField::numericDateForm())),
                     qPrintable(why));
        }
        return;
    }
    QCOMPARE(v, expected);
    // Shown in one form, in a grid and in an editor, and taken back as it is shown.
    QCOMPARE(f->displayTextOf(v), f->editText(v));
    bool again = false;
    QCOMPARE(f->fromText(f->editText(v), &again), v);
    QVERIFY(again);
}

void TestAdoDataSet::readOnlyQueryRefusesEdit()
{
    // A grouped result is not tied to single rows, so the query is not modifiable.
    auto q = query(QStringLiteral("SELECT Name, COUNT(*) AS N FROM Person GROUP BY Name"));
    QVERIFY(q->open());
    QVERIFY(!q->canModify());
    QVERIFY(!q->edit());
    QVERIFY(q->errorText().contains(QStringLiteral("read-only")));
    QVERIFY(!q->insert());
    QVERIFY(!q->deleteRecord());
    // All three refusals leave the state at Browse.
    QCOMPARE(q->state(), AdoDataSet::Browse);
}

void TestAdoDataSet::locate_data()
{
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<int>("options");
    QTest::addColumn<int>("id");  // -1: not found, position kept
    const int ci = AdoDataSet::CaseInsensitive;
    const int pk = AdoDataSet::PartialKey;
    QTest::newRow("exact") << "Name" << QVariantList{"Jones"} << 0 << 2;
    QTest::newRow("exact is case-sensitive") << "Name" << QVariantList{"jones"} << 0 << -1;
    QTest::newRow("case-insensitive") << "Name" << QVariantList{"JONES"} << ci << 2;
    // No name starts with "Smithe".
    QTest::newRow("partial") << "Name" << QVariantList{"Smithe"} << pk << -1;
    // Partial match is still case-sensitive: "smi" skips both Smith rows and finds 'smithers', ID
    // 3.
    QTest::newRow("partial is case-sensitive") << "Name" << QVariantList{"smi"} << pk << 3;
    // Case-insensitive partial "SMIT" finds the first Smith, ID 1.
    QTest::newRow("partial, case-insensitive") << "Name" << QVariantList{"SMIT"} << (pk | ci) << 1;
    // The text "52" matches the integer Age of ID 4.
    QTest::newRow("number") << "Age" << QVariantList{"52"} << 0 << 4;
    // Names are separated by ';'; Smith with Member false is ID 6, since ID 1 is a member.
    QTest::newRow("two fields") << "Name;Member" << QVariantList{"Smith", false} << 0 << 6;
    // Field names ignore case and surrounding spaces.
    QTest::newRow("two fields, names any case") << "name; AGE" << QVariantList{"Smith", 63} << 0 << 6;
    QTest::newRow("boolean text") << "Member" << QVariantList{"True"} << 0 << 1;
    QTest::newRow("date") << "Born" << QVariantList{QDate(1973, 11, 30)} << 0 << 4;
    // A null value matches a NULL Born; the first such row in order is ID 3.
    QTest::newRow("null") << "Born" << QVariantList{QVariant()} << 0 << 3;
    QTest::newRow("not found") << "Name" << QVariantList{"Nobody"} << 0 << -1;
}

void TestAdoDataSet::locate()
{
    QFETCH(QString, fields);
    QFETCH(QVariantList, values);
    QFETCH(int, options);
    QFETCH(int, id);
    auto q = query();
    QVERIFY(q->open());
    // Starting on ID 5, which no row expects, so every hit is a real move with one scroll and
    // every miss leaves ID 5 current.
    q->setRecNo(5);
    QSignalSpy scrolls(q.get(), &AdoDataSet::afterScrollEvent);
    const bool found = q->locate(fields, values, AdoDataSet::LocateOptions(options));
    QCOMPARE(found, id > 0);
    QCOMPARE(q->valueOf(QStringLiteral("ID")).toInt(), id > 0 ? id : 5);
    QCOMPARE(scrolls.count(), id > 0 ? 1 : 0);
}

void TestAdoDataSet::filter()
{
    auto q = query();
    q->setFilter(QStringLiteral("Member = True"));
    QVERIFY(q->open());
    // Setting the filter alone does not apply it.
    QCOMPARE(q->recordCount(), 7);  // not filtered yet
    QSignalSpy rows(q.get(), &AdoDataSet::rowsChanged);
    QVERIFY(q->setFiltered(true));
    // Members are IDs 1, 3, 5 and 7, so 4 rows remain.
    QCOMPARE(q->recordCount(), 4);
    QCOMPARE(rows.count(), 1);
    // '*' is the wildcard; of the rows starting with "Sm", Smith 40 (ID 1) and Smith 63 (ID 6) are
    // over 30, and smithers at 25 is not.
    QVERIFY(q->setFilter(QStringLiteral("Name LIKE 'Sm*' AND Age > 30")));
    QCOMPARE(q->recordCount(), 2);
    QVERIFY(q->last());
    QCOMPARE(q->valueOf(QStringLiteral("ID")).toInt(), 6);
    // A faulty filter is refused; the one in force stays.
    QVERIFY(!q->setFilter(QStringLiteral("Nothing = 1")));
    QCOMPARE(q->filter(), QStringLiteral("Name LIKE 'Sm*' AND Age > 30"));
    QCOMPARE(q->recordCount(), 2);
    // Locate searches the filtered rows.
    QVERIFY(!q->locate(QStringLiteral("Name"), QStringLiteral("Jones")));
    QVERIFY(q->setFiltered(false));
    QCOMPARE(q->recordCount(), 7);
    // Kept across reopening.
    q->close();
    // Filtering can be switched on while closed and takes effect at open.
    QVERIFY(q->setFiltered(true));
    QVERIFY(q->open());
    QCOMPARE(q->recordCount(), 2);
}

void TestAdoDataSet::bookmarks()
{
    auto q = query();
    QVERIFY(q->open());
    q->setRecNo(4);
    const QVariant mark = q->bookmark();
    QVERIFY(q->bookmarkValid(mark));
    QVERIFY(q->first());
    QVERIFY(q->gotoBookmark(mark));
    QCOMPARE(q->valueOf(QStringLiteral("ID")).toInt(), 4);
    // Filtered out: not valid, position kept.
    q->setFilter(QStringLiteral("Member = True"));
    QVERIFY(q->setFiltered(true));
    // ID 4 (Brown) is not a member, so while filtered its bookmark is invalid.
    QVERIFY(!q->bookmarkValid(mark));
    QVERIFY(!q->gotoBookmark(mark));
    // The failed jump keeps the current row, record 1.
    QCOMPARE(q->recNo(), 1);
    QVERIFY(q->setFiltered(false));
    QVERIFY(q->gotoBookmark(mark));
    QCOMPARE(q->recNo(), 4);
    // An empty bookmark is never valid.
    QVERIFY(!q->bookmarkValid(QVariant()));
}

void TestAdoDataSet::refreshKeepsPosition()
{
    auto q = query();
    QVERIFY(q->open());
    q->setRecNo(3);
    QVERIFY(DbFixture::scalar(m_file, QStringLiteral("SELECT 1")) == QStringLiteral("1"));
    {
        // A second connection changes row 3 behind the data set's back.
        AdoConnection other;
        QVERIFY(other.open(DbFixture::connectionString(m_file)));
        QSqlQuery u(other.database());
        QVERIFY(u.exec(QStringLiteral("UPDATE Person SET Name = 'Changed' WHERE ID = 3")));
    }
    // The open data set still shows the row as it was read.
    QCOMPARE(q->findField(QStringLiteral("Name"))->text(), QStringLiteral("smithers"));
    QVERIFY(q->refresh());
    // Refresh rereads the data but stays on record 3.
    QCOMPARE(q->recNo(), 3);
    QCOMPARE(q->findField(QStringLiteral("Name"))->text(), QStringLiteral("Changed"));
}

void TestAdoDataSet::persistentFields()
{
    auto q = query(QStringLiteral("SELECT * FROM Course ORDER BY CourseID"));
    // Fields added before open are persistent: open creates only these.
    DataField *title = q->addField(QStringLiteral("Title"), DataField::String);
    DataField *starts = q->addField(QStringLiteral("Starts"), DataField::Time);
    starts->setDisplayFormat(QStringLiteral("t"));
    title->setDisplayLabel(QStringLiteral("Course title"));
    title->setDisplayWidth(30);
    QVERIFY(q->open());
    QCOMPARE(q->fieldCount(), 2);  // only the persistent fields
    // Field definitions still list every column of the result.
    QCOMPARE(q->fieldDefNames(), (QStringList{"CourseID", "Title", "Starts"}));
    QCOMPARE(title->displayLabel(), QStringLiteral("Course title"));
    QCOMPARE(title->displayWidth(), 30);
    // The format "t" shows the time in the locale's short time form.
    QCOMPARE(starts->displayText(), QLocale().toString(QTime(9, 30), QLocale::ShortFormat));
    QVERIFY(q->edit());
    QVERIFY(starts->setText(QStringLiteral("10:45")));
    QVERIFY(q->post());
    // Only the time part changes; the stored day stays as it was.
    QCOMPARE(db("SELECT Starts FROM Course WHERE CourseID = 1"), QStringLiteral("1899-12-30 10:45:00"));
    q->close();
    QCOMPARE(q->fieldCount(), 2);  // kept while closed
    // While closed the fields remain but are bound to no column.
    QCOMPARE(title->column(), -1);

    QCOMPARE(q->fieldDefNames(), (QStringList{"CourseID", "Title", "Starts"}));  // known while closed
    // Field object names are the data set's name followed by the field name.
    QCOMPARE(starts->objectName(), QStringLiteral("FQueryStarts"));

    // Remade from the field definitions, one of them as a time field.
    q->clearFields();
    // Rebuilds the fields from the definitions, making Starts a time field and keeping the other
    // types.
    for (const AdoDataSet::FieldDef &d : q->fieldDefs())
        q->addField(d.name, d.name == QLatin1String("Starts") ? DataField::Time : d.type)
            ->setDisplayFormat(d.name == QLatin1String("Starts") ? QStringLiteral("t") : QString());
    QVERIFY(q->open());
    QCOMPARE(q->fieldCount(), 3);
    QCOMPARE(q->findField(QStringLiteral("CourseID"))->dataType(), DataField::Integer);
    QCOMPARE(q->findField(QStringLiteral("Starts"))->displayText(), QLocale().toString(QTime(10, 45), QLocale::ShortFormat));
    q->close();

    // A persistent field with no matching column makes open fail and leaves the set Inactive.
    q->addField(QStringLiteral("Missing"), DataField::String);
    QVERIFY(!q->open());
    QVERIFY(q->errorText().contains(QStringLiteral("Field 'Missing' not found")));
    QCOMPARE(q->state(), AdoDataSet::Inactive);
}

void TestAdoDataSet::tableDirectAndOwnConnection()
{
    TADOTable t;
    // The table gets a connection string of its own instead of the shared connection.
    t.setConnectionString(DbFixture::connectionString(m_file));
    t.setTableDirect(true);
    t.setTableName(QStringLiteral("Person"));
    QVERIFY2(t.open(), qPrintable(t.errorText()));
    QCOMPARE(t.recordCount(), 7);
    QVERIFY(t.locate(QStringLiteral("ID"), 5));
    QVERIFY(t.edit());
    QVERIFY(t.findField(QStringLiteral("Age"))->setValue(20));
    QVERIFY(t.post());
    QCOMPARE(db("SELECT Age FROM Person WHERE ID = 5"), QStringLiteral("20"));
    // The table's work never opened the shared connection.
    QVERIFY(!m_conn->connected());  // its own connection, not the shared one

    TADODataSet d;
    d.setConnection(m_conn.get());
    // In table mode the command text names a table and the whole table is read.
    d.setCommandKind(TADODataSet::cmdTable);
    d.setCommandText(QStringLiteral("Course"));
    QVERIFY(d.open());
    QCOMPARE(d.recordCount(), 2);

    TADOQuery none;
    none.setSqlText(QStringLiteral("SELECT 1"));
    // With neither a connection nor a connection string, open is refused.
    QVERIFY(!none.open());
    QVERIFY(none.errorText().contains(QStringLiteral("Missing Connection or ConnectionString")));
}

void TestAdoDataSet::command()
{
    TADOCommand c;
    c.setConnection(m_conn.get());
    c.setCommandText(QStringLiteral("UPDATE Person SET Age = Age + 1 WHERE ID = 1"));
    QVERIFY2(c.execute(), qPrintable(c.errorText()));
    // Age of row 1 went from 40 to 41.
    QCOMPARE(db("SELECT Age FROM Person WHERE ID = 1"), QStringLiteral("41"));
    c.setCommandText(QStringLiteral("UPDATE Person SET Age = -1 WHERE ID = 1"));
    QVERIFY(!c.execute());
    QVERIFY(c.errorText().contains(QStringLiteral("CHECK constraint failed")));
    // The refused update left the value from the first command.
    QCOMPARE(db("SELECT Age FROM Person WHERE ID = 1"), QStringLiteral("41"));
}

void TestAdoDataSet::missingFacilities()
{
    TADOStoredProc p;
    p.setObjectName(QStringLiteral("Proc"));
    p.setConnection(m_conn.get());
    p.setProcedureName(QStringLiteral("GetPeople"));
    QVERIFY(!p.open());
    // Each of these messages begins with the component's object name.
    QCOMPARE(p.errorText(), QStringLiteral("Proc: Stored procedures are not supported by this database."));
    TwwQBE qbe;
    qbe.setObjectName(QStringLiteral("QBE1"));
    qbe.setConnection(m_conn.get());
    // Activating the unsupported procedure is refused; it stays inactive.
    p.setActive(true);
    QVERIFY(!p.isActive());
    QVERIFY(!qbe.open());
    QCOMPARE(qbe.errorText(), QStringLiteral("QBE1: Query by example is not supported on this platform."));
    TRDSConnection rds;
    rds.setObjectName(QStringLiteral("RDS"));
    rds.setConnected(true);
    QVERIFY(!rds.connected());
    QCOMPARE(rds.errorText(), QStringLiteral("RDS: Remote data service connections are not supported on this platform."));
}

void TestAdoDataSet::dataSourceFollowsState()
{
    auto q = query();
    TDataSource source;
    QList<AdoDataSet::State> seen;
    source.setOnStateChange([&seen](TDataSource &s) { seen.append(s.state()); });
    QSignalSpy spy(&source, &TDataSource::stateChanged);
    source.setDataSet(q.get());
    QCOMPARE(source.state(), AdoDataSet::Inactive);
    QVERIFY(q->open());
    // With AutoEdit on, asking the source to edit puts the query in Edit.
    QVERIFY(source.edit());  // AutoEdit
    QVERIFY(q->cancel());
    source.setAutoEdit(false);
    // With AutoEdit off, the source refuses and the query stays in Browse.
    QVERIFY(!source.edit());
    QCOMPARE(q->state(), AdoDataSet::Browse);
    source.setOnStateChange(nullptr);
    QVERIFY(!source.hasOnStateChange());
    q->close();
    // The handler saw open, edit and cancel; the close came after it was cleared.
    QCOMPARE(seen, (QList<AdoDataSet::State>{AdoDataSet::Browse, AdoDataSet::Edit, AdoDataSet::Browse}));
    // The signal counts all four changes, including the close.
    QCOMPARE(spy.count(), 4);
    // A released data set is forgotten.
    QVERIFY(q->open());
    // Destroying the data set clears the source's link and its state.
    q.reset();
    QCOMPARE(source.dataSet(), nullptr);
    QCOMPARE(source.state(), AdoDataSet::Inactive);
}

void TestAdoDataSet::sharedConnectionClosed_data()
{
    QTest::addColumn<int>("how");
    QTest::newRow("closed") << 0;
    QTest::newRow("replaced") << 1;
    QTest::newRow("released") << 2;
    QTest::newRow("connection text changed") << 3;
}

void TestAdoDataSet::sharedConnectionClosed()
{
    QFETCH(int, how);
    auto a = query();
    auto b = query(QStringLiteral("SELECT * FROM Course"));
    TDataSource source;
    source.setDataSet(a.get());
    QVERIFY(a->open());
    QVERIFY(b->open());
    QVERIFY(a->edit());
    QVERIFY(a->findField(QStringLiteral("Name"))->setText(QStringLiteral("Pending")));
    // A weak pointer observes whether the old connection is released without keeping it alive.
    const std::weak_ptr<AdoConnection> old = m_conn->connection();
    QSignalSpy aState(a.get(), &AdoDataSet::stateChanged);
    QSignalSpy sourceState(&source, &TDataSource::stateChanged);
    // Four ways the connection under the shared component can go: closed, swapped for another, the
    // component destroyed, or the connection text changed.
    switch (how) {
    case 0:
        m_conn->close();
        break;
    case 1: {
        auto other = std::make_shared<AdoConnection>();
        QVERIFY(other->open(DbFixture::connectionString(m_file)));
        m_conn->setConnection(other);
        break;
    }
    case 2:
        m_conn.reset();
        break;
    case 3:
        // Appending ';' changes the text while still naming the same file.
        m_conn->setConnectionString(DbFixture::connectionString(m_file) + QStringLiteral(";"));
        break;
    }
    QCOMPARE(a->state(), AdoDataSet::Inactive);
    QCOMPARE(b->state(), AdoDataSet::Inactive);
    // Each goes straight from Edit to Inactive with a single state change, passed on once by the
    // source.
    QCOMPARE(aState.count(), 1);
    QCOMPARE(sourceState.count(), 1);
    QCOMPARE(a->fieldCount(), 0);
    QCOMPARE(a->activeConnection(), nullptr);
    // The pending change was cancelled, not written.
    QCOMPARE(db("SELECT Name FROM Person WHERE ID = 1"), QStringLiteral("Smith"));
    if (how == 2) {
        // Once the component is destroyed, nothing holds the old connection.
        QVERIFY(old.expired());  // nothing kept the connection alive
        QCOMPARE(a->connection(), nullptr);
        QVERIFY(!a->open());
        QVERIFY(a->errorText().contains(QStringLiteral("Missing Connection")));
    } else {
        // In the other cases the query opens again on whatever connection the component now has.
        QVERIFY2(a->open(), qPrintable(a->errorText()));  // opens again on the (new) connection
        QCOMPARE(a->activeConnection(), m_conn->connection());
    }
}

// Generates main for the test class; the moc include is needed because the Q_OBJECT class is
// defined in this .cpp file.
QTEST_MAIN(TestAdoDataSet)
#include "tst_adodataset.moc"
