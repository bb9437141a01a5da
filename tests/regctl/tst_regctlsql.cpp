/*
 * Checks the texts the control derives from its properties, without connecting. It covers BuildSQL
 * for each registration type and kind, the handling of blanks and WHERE in templates, the date
 * filter of the Current view, FindCriterion, the tree captions and headings, and trailingFieldName
 * from the helpers. Part of the expected SQL is read from the control's own template properties,
 * so the tests follow those defaults instead of repeating them.
 */
#include "axregistrationtree.h"
#include "axregistrationtreehelpers.h"

#include <QLabel>
#include <QTest>

// The texts the control builds from its properties. The control stays
// disconnected: building SQL touches no database.
class TestRegCtlSql : public QObject
{
    Q_OBJECT

private slots:
    void buildSql_data();
    void buildSql();
    void templateBlanks_data();
    void templateBlanks();
    void currentFilter_data();
    void currentFilter();
    void allViewLeavesTextsAlone_data();
    void allViewLeavesTextsAlone();
    void findCriterion_data();
    void findCriterion();
    void treeCaption_data();
    void treeCaption();
    void trailingFieldName_data();
    void trailingFieldName();
};

namespace {

// K1 is the expected head of the kind 5 text for type 0: registrations joined to their events,
// limited to SubEventYN = True. K2 is the same for type 1, with False.
const QString K1 = QStringLiteral(
    "SELECT Registration.ParticipantNumber, Registration.EventID FROM Registration, Event WHERE Registration.EventID = Event.EventID AND Event.SubEventYN = True");
const QString K2 = QStringLiteral(
    "SELECT Registration.ParticipantNumber, Registration.EventID FROM Registration, Event WHERE Registration.EventID = Event.EventID AND Event.SubEventYN = False");

} // namespace

void TestRegCtlSql::buildSql_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("property"); // the template, or empty
    QTest::addColumn<QString>("suffix");   // appended to the template
    // When empty is true, BuildSQL must return an empty string and the template columns are not
    // used.
    QTest::addColumn<bool>("empty");

    // Kinds 1 and 2 take the top-level template unchanged and ignore the key. Kind 1 is the left
    // tree and kind 2 the right one, and the type picks which template each uses.
    QTest::newRow("1: participants") << 0 << 1 << QString() << "MainParticipantTreeSQL" << QString() << false;
    QTest::newRow("1: type 1 participants") << 1 << 1 << QString() << "MainParticipantTreeSQL" << QString() << false;
    QTest::newRow("1: type 2 classes") << 2 << 1 << QString() << "MainSubEventTreeSQL" << QString() << false;
    QTest::newRow("2: type 0 classes") << 0 << 2 << QString() << "MainSubEventTreeSQL" << QString() << false;
    QTest::newRow("2: type 1 courses") << 1 << 2 << QString() << "MainSuperEventTreeSQL" << QString() << false;
    QTest::newRow("2: type 2 courses") << 2 << 2 << QString() << "MainSuperEventTreeSQL" << QString() << false;
    // Kinds 3 and 4 append a blank and the key to the type's add-node template. Key 12 gives the
    // template followed by " 12".
    QTest::newRow("3: type 0") << 0 << 3 << "12" << "ParticipantTreeSubEventAddNodeSQL" << " 12" << false;
    QTest::newRow("3: type 1") << 1 << 3 << "12" << "ParticipantTreeSuperEventAddNodeSQL" << " 12" << false;
    QTest::newRow("3: type 2") << 2 << 3 << "12" << "SubSuperEventSuperAddNodeSQL" << " 12" << false;
    QTest::newRow("4: type 0") << 0 << 4 << "34" << "EventTreeSubEventAddNodeSQL" << " 34" << false;
    QTest::newRow("4: type 1") << 1 << 4 << "34" << "EventTreeSuperEventAddNodeSQL" << " 34" << false;
    QTest::newRow("4: type 2") << 2 << 4 << "34" << "SubSuperEventSubAddNodeSQL" << " 34" << false;
    // For kind 3 the key only has to be an integer, so 70000 and -5 are kept as written. Letters,
    // or SQL added after a number, give an empty text instead of a query.
    QTest::newRow("3: key beyond 16 bits") << 0 << 3 << "70000" << "ParticipantTreeSubEventAddNodeSQL" << " 70000" << false;
    QTest::newRow("3: negative key") << 0 << 3 << "-5" << "ParticipantTreeSubEventAddNodeSQL" << " -5" << false;
    QTest::newRow("3: key of letters") << 0 << 3 << "abc" << QString() << QString() << true;
    QTest::newRow("3: key with SQL") << 0 << 3 << "1 OR 1=1" << QString() << QString() << true;
    // Kind 5 reads the key as left||right and adds both parts as conditions. For example, 12||34
    // becomes K1 followed by Registration.ParticipantNumber = 12 and Registration.EventID = 34.
    QTest::newRow("5: type 0") << 0 << 5 << "12||34" << QString()
                              << K1 + " AND Registration.ParticipantNumber = 12 AND Registration.EventID = 34" << false;
    QTest::newRow("5: type 1") << 1 << 5 << "12||34" << QString()
                              << K2 + " AND Registration.ParticipantNumber = 12 AND Registration.EventID = 34" << false;
    // Type 2 uses the EventRegistration table with unqualified SubEventID and SuperEventID columns
    // instead of K1 or K2.
    QTest::newRow("5: type 2 unqualified") << 2 << 5 << "3||4" << QString()
                                          << "SELECT * FROM EventRegistration WHERE SubEventID = 3 AND SuperEventID = 4" << false;
    QTest::newRow("5: negative left key") << 0 << 5 << "-3||7" << QString()
                                         << K1 + " AND Registration.ParticipantNumber = -3 AND Registration.EventID = 7" << false;
    // Kind 5 rejects a left key of 40000, although kind 3 kept 70000. A left key that is not a
    // number, or a key without ||, also gives an empty text.
    QTest::newRow("5: left key too large") << 0 << 5 << "40000||5" << QString() << QString() << true;
    QTest::newRow("5: left key not a number") << 0 << 5 << "x||5" << QString() << QString() << true;
    QTest::newRow("5: no separator") << 0 << 5 << "12" << QString() << QString() << true;
    // Kind 6 parses the key as a number, so 007 is written as 7, and 32768 is rejected. Type 2 has
    // no status text at all.
    QTest::newRow("6: status") << 0 << 6 << "007" << QString()
                              << "SELECT DISTINCT EventID, Status FROM Event WHERE EventID = 7" << false;
    QTest::newRow("6: type 1 status") << 1 << 6 << "20" << QString()
                                     << "SELECT DISTINCT EventID, Status FROM Event WHERE EventID = 20" << false;
    QTest::newRow("6: none for type 2") << 2 << 6 << "20" << QString() << QString() << true;
    QTest::newRow("6: key too large") << 0 << 6 << "32768" << QString() << QString() << true;
    // Kinds 0 and 7, and types 3 and -1, all give an empty text.
    QTest::newRow("unknown kind") << 0 << 7 << "1" << QString() << QString() << true;
    QTest::newRow("kind 0") << 0 << 0 << "1" << QString() << QString() << true;
    QTest::newRow("unknown type") << 3 << 1 << QString() << QString() << QString() << true;
    QTest::newRow("negative type") << -1 << 3 << "1" << QString() << QString() << true;
}

void TestRegCtlSql::buildSql()
{
    QFETCH(int, type);
    QFETCH(int, kind);
    QFETCH(QString, key);
    QFETCH(QString, property);
    QFETCH(QString, suffix);
    QFETCH(bool, empty);

    // A fresh control per row starts from its default templates, and only the type is changed.
    AXRegistrationTree control;
    control.setRegistrationType(type);
    const QString sql = control.BuildSQL(key, qint16(kind));
    if (empty) {
        QCOMPARE(sql, QString());
        return;
    }
    // The expected head is read by name through QObject::property, so each listed name must be a
    // property of the control.
    const QString head = property.isEmpty() ? QString()
                                            : control.property(property.toLatin1().constData()).toString();
    // A named template must not be empty, or the comparison below would only check the suffix.
    QVERIFY(property.isEmpty() || !head.isEmpty());
    QCOMPARE(sql, head + suffix);
}

void TestRegCtlSql::templateBlanks_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("templ");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    // Trailing blanks in the template are dropped, and exactly one blank separates = from the key,
    // whether the template had two blanks after = or none.
    QTest::newRow("two blanks after =") << 3 << "SELECT * FROM R WHERE P =  " << "12" << "SELECT * FROM R WHERE P = 12";
    QTest::newRow("no blank after =") << 3 << "SELECT * FROM R WHERE P =" << "12" << "SELECT * FROM R WHERE P = 12";
    QTest::newRow("status, trailing blanks") << 6 << "SELECT S FROM E WHERE ID =   " << "5" << "SELECT S FROM E WHERE ID = 5";
    // Kind 5 adds AND when the template contains "where" in any case, even inside a column name
    // such as Somewhere. Otherwise trailing blanks are dropped and WHERE is added.
    QTest::newRow("check with lower-case where") << 5 << "select * from r where x = 1" << "1||2"
        << "select * from r where x = 1 AND Registration.ParticipantNumber = 1 AND Registration.EventID = 2";
    QTest::newRow("check with Somewhere column") << 5 << "SELECT Somewhere FROM R" << "1||2"
        << "SELECT Somewhere FROM R AND Registration.ParticipantNumber = 1 AND Registration.EventID = 2";
    QTest::newRow("check without where") << 5 << "SELECT * FROM R   " << "1||2"
        << "SELECT * FROM R WHERE Registration.ParticipantNumber = 1 AND Registration.EventID = 2";
}

void TestRegCtlSql::templateBlanks()
{
    QFETCH(int, kind);
    QFETCH(QString, templ);
    QFETCH(QString, key);
    AXRegistrationTree control;
    // The kind decides which template property gets the text: 3 the participant add-node one, 5
    // the registration check, and any other kind the status check.
    if (kind == 3)
        control.setParticipantTreeSubEventAddNodeSQL(templ);
    else if (kind == 5)
        control.setRegCheckSubEventSQL(templ);
    else
        control.setEventStatusCheckSQL(templ);
    QTEST(control.BuildSQL(key, qint16(kind)), "expected");
}

void TestRegCtlSql::currentFilter_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QDateTime>("date");
    QTest::addColumn<QString>("expected");

    // Midnight is written as the date alone, as month/day/year without leading zeros between #
    // marks.
    const QDateTime day(QDate(2020, 1, 1), QTime(0, 0));
    const QString f = QStringLiteral("[DateLastUpdated] >= #1/1/2020#");
    // The filter goes before ORDER BY. It is joined with AND when the text already has a where,
    // and starts a WHERE otherwise.
    QTest::newRow("default sub event SQL")
        << "Select EventID, DateLastUpdated, Title, SubEventYN From Event WHERE SubEventYN = True Order by EventID" << day
        << "Select EventID, DateLastUpdated, Title, SubEventYN From Event WHERE SubEventYN = True AND " + f + " Order by EventID";
    // Blanks before ORDER BY shrink to one, as the three blanks here show.
    QTest::newRow("no where, order by")
        << "Select X From Participant   ORDER BY X" << day << "Select X From Participant WHERE " + f + " ORDER BY X";
    QTest::newRow("lower-case order by")
        << "select x from t where y = 1 order by x" << day << "select x from t where y = 1 AND " + f + " order by x";
    // Only the first ORDER BY gets the filter, even when it sits inside a subquery.
    QTest::newRow("two order by clauses")
        << "SELECT a FROM (SELECT a FROM t ORDER BY a) ORDER BY a" << day
        << "SELECT a FROM (SELECT a FROM t WHERE " + f + " ORDER BY a) ORDER BY a";
    // Without ORDER BY the filter is appended at the end, so the trailing blank stays and another
    // blank follows it.
    QTest::newRow("no where, no order by, trailing blank kept")
        << "SELECT * FROM Participant " << day << "SELECT * FROM Participant  WHERE " + f;
    // As in BuildSQL, "where" inside Somewhere counts, so the filter is joined with AND.
    QTest::newRow("where inside a name")
        << "SELECT Somewhere FROM t" << day << "SELECT Somewhere FROM t AND " + f;
    // A time other than midnight is written after the date as hh:mm:ss on a 24-hour clock.
    QTest::newRow("time of day is written")
        << "SELECT * FROM t" << QDateTime(QDate(2019, 12, 31), QTime(13, 45, 5))
        << "SELECT * FROM t WHERE [DateLastUpdated] >= #12/31/2019 13:45:05#";
}

void TestRegCtlSql::currentFilter()
{
    QFETCH(QString, sql);
    QFETCH(QDateTime, date);
    AXRegistrationTree control;
    // The test date replaces the current date in the filter, and setShowWhat(Current) turns the
    // filter on.
    control.setTestCurrentDate(date);
    control.setShowWhat(AXRegistrationTree::Current);
    QTEST(control.ApplyCurrentFilter(sql), "expected");
    // The top-level texts get the same filter.
    control.setMainParticipantTreeSQL(sql);
    // BuildSQL kind 1 returns the top-level template with the same filter applied.
    QTEST(control.BuildSQL(QString(), 1), "expected");
}

void TestRegCtlSql::allViewLeavesTextsAlone_data()
{
    QTest::addColumn<int>("showWhat");
    // All (0) and the out-of-range values 5 and -1 must leave the texts unchanged, and the setter
    // still stores them as given.
    QTest::newRow("All") << 0;
    QTest::newRow("value 5") << 5;
    QTest::newRow("value -1") << -1;
}

void TestRegCtlSql::allViewLeavesTextsAlone()
{
    QFETCH(int, showWhat);
    AXRegistrationTree control;
    control.setShowWhat(showWhat);
    QCOMPARE(control.showWhat(), showWhat);
    // Three default templates are checked, each read back through its property name.
    for (const char *name : {"FindParticipantSQL", "FindSubEventSQL", "MainSubEventTreeSQL"}) {
        const QString sql = control.property(name).toString();
        QCOMPARE(control.ApplyCurrentFilter(sql), sql);
    }
}

void TestRegCtlSql::findCriterion_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("tree");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("expected");

    // The tag is put after LIKE exactly as given, so its leading blank makes two blanks. Types 0
    // and 1 search ParticipantNumber on the left and EventID on the right, with nothing for a
    // third tree. Type 2 searches EventID in every tree, and an unknown type gives nothing.
    QTest::newRow("type 0 left") << 0 << 1 << " 12" << "ParticipantNumber LIKE  12";
    QTest::newRow("type 0 right") << 0 << 2 << " 12" << "EventID LIKE  12";
    QTest::newRow("type 1 left") << 1 << 1 << "-4" << "ParticipantNumber LIKE -4";
    QTest::newRow("type 0 tree 3") << 0 << 3 << " 12" << "";
    QTest::newRow("type 2 left") << 2 << 1 << " 7" << "EventID LIKE  7";
    QTest::newRow("type 2 right") << 2 << 2 << " 7" << "EventID LIKE  7";
    QTest::newRow("type 2 tree 3") << 2 << 3 << " 7" << "EventID LIKE  7";
    QTest::newRow("type 9") << 9 << 1 << " 7" << "";
}

void TestRegCtlSql::findCriterion()
{
    QFETCH(int, type);
    QFETCH(int, tree);
    QFETCH(QString, tag);
    AXRegistrationTree control;
    control.setRegistrationType(type);
    QTEST(control.FindCriterion(tag, qint16(tree)), "expected");
}

void TestRegCtlSql::treeCaption_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("tree");
    QTest::addColumn<QString>("expected");

    // Captions depend on the type and the tree name. The name is matched case-sensitively, so
    // Tree1 gives nothing, and type 3 gives nothing either.
    QTest::newRow("type 0 left") << 0 << "tree1" << "Trainee/Organisation";
    QTest::newRow("type 0 right") << 0 << "tree2" << "Class";
    QTest::newRow("type 1 left") << 1 << "tree1" << "Trainee/Organisation";
    QTest::newRow("type 1 right") << 1 << "tree2" << "Course";
    QTest::newRow("type 2 left") << 2 << "tree1" << "Class";
    QTest::newRow("type 2 right") << 2 << "tree2" << "Course";
    QTest::newRow("capital T") << 0 << "Tree1" << "";
    QTest::newRow("type 3") << 3 << "tree1" << "";
}

void TestRegCtlSql::treeCaption()
{
    QFETCH(int, type);
    QFETCH(QString, tree);
    QFETCH(QString, expected);
    AXRegistrationTree control;
    control.setRegistrationType(type);
    QCOMPARE(control.TreeCaption(tree), expected);
    // The headings follow the captions.
    QCOMPARE(control.label1()->text(), control.TreeCaption(QStringLiteral("tree1")));
    QCOMPARE(control.label2()->text(), control.TreeCaption(QStringLiteral("tree2")));
}

void TestRegCtlSql::trailingFieldName_data()
{
    // The un-assign text ends in "<fieldname> =", the key is put after it.
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("field");  // empty: the text does not end so

    // Blanks around the text and around = are ignored. Brackets, double quotes, grave accents and
    // a table qualifier are stripped from the name, and a bracketed name may contain blanks.
    QTest::newRow("default") << "SELECT * FROM EventRegistration WHERE EventRegID =" << "EventRegID";
    QTest::newRow("blanks around") << "  SELECT * FROM EventRegistration WHERE EventRegID   =   " << "EventRegID";
    QTest::newRow("no blank before =") << "SELECT * FROM EventRegistration WHERE EventRegID=" << "EventRegID";
    QTest::newRow("bracketed") << "SELECT * FROM [EventRegistration] WHERE [EventRegID] =" << "EventRegID";
    QTest::newRow("bracketed with a blank") << "SELECT * FROM T WHERE [Event Reg ID] =" << "Event Reg ID";
    QTest::newRow("quoted") << "SELECT * FROM EventRegistration WHERE \"EventRegID\" =" << "EventRegID";
    QTest::newRow("grave accents") << "SELECT * FROM EventRegistration WHERE `EventRegID` =" << "EventRegID";
    QTest::newRow("table-qualified") << "SELECT * FROM EventRegistration WHERE EventRegistration.EventRegID =" << "EventRegID";
    QTest::newRow("qualified, bracketed") << "SELECT * FROM EventRegistration WHERE [EventRegistration].[EventRegID] ="
                                          << "EventRegID";
    // An opening parenthesis before the name is skipped.
    QTest::newRow("in a parenthesis") << "SELECT * FROM EventRegistration WHERE (EventRegID =" << "EventRegID";
    // No name is found when = is part of <>, <=, != or "> =" with a blank. Nor is one found when a
    // number, an expression, a string, empty brackets or nothing stands before the =.
    QTest::newRow("ends in an inequality") << "SELECT * FROM Participant WHERE ParticipantNumber = 5 OR 0 <>" << "";
    QTest::newRow("less or equal") << "SELECT * FROM EventRegistration WHERE EventRegID <=" << "";
    QTest::newRow("greater or equal, spaced") << "SELECT * FROM EventRegistration WHERE EventRegID > =" << "";
    QTest::newRow("not equal") << "SELECT * FROM EventRegistration WHERE EventRegID !=" << "";
    QTest::newRow("a number before =") << "SELECT * FROM EventRegistration WHERE 0 =" << "";
    QTest::newRow("an expression before =") << "SELECT * FROM EventRegistration WHERE 1+EventRegID =" << "";
    QTest::newRow("a text before =") << "SELECT * FROM EventRegistration WHERE 'x' =" << "";
    QTest::newRow("empty brackets") << "SELECT * FROM EventRegistration WHERE [] =" << "";
    QTest::newRow("no =") << "SELECT * FROM EventRegistration WHERE EventRegID" << "";
    QTest::newRow("= alone") << "=" << "";
    QTest::newRow("empty") << "" << "";
}

void TestRegCtlSql::trailingFieldName()
{
    QFETCH(QString, sql);
    QFETCH(QString, field);
    // found is a std::optional, and an empty expected field means it holds no value at all. The
    // second check makes sure that a found empty name would fail.
    const std::optional<QString> found = AXRegistrationTreeHelpers::trailingFieldName(sql);
    QCOMPARE(found.value_or(QString()), field);
    QCOMPARE(found.has_value(), !field.isEmpty());
}

QTEST_MAIN(TestRegCtlSql)
#include "tst_regctlsql.moc"
