/*
 * Checks how the registration control fills its two tree views from a test database, and checks
 * paging, clicks, double clicks and refreshes. Each test builds a fresh RegCtlFixture, connects an
 * AXRegistrationTree to it through connectControl, and then drives the views by calling
 * requestNodes, emitting their click signals or calling RefreshTrees. The results are compared
 * with rows computed by the helpers in the anonymous namespace. Those helpers rebuild, from the
 * fixture's own record lists, what each tree should show for a registration type, a tree and the
 * All or Current view. A MessageRecorder in each test catches any message the control raises.
 */
#include "axregistrationtree.h"
#include "messageservice.h"
#include "noderequest.h"
#include "regctlfixture.h"
#include "treemodel.h"
#include "treeview.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <algorithm>

// Filling the two trees: top-level pages on demand, children by a click, the
// Current view, double clicks and the refresh after a change.
class TestRegCtlTrees : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function and data row, so each one starts from a newly created
    // database and rows inserted by one test never reach another.
    void init();
    void topLevel_data();
    void topLevel();
    void paging_data();
    void paging();
    void nodesFollowFieldProperties_data();
    void nodesFollowFieldProperties();
    void unusableRowDoesNotEndPage_data();
    void unusableRowDoesNotEndPage();
    void children_data();
    void children();
    void secondClickLoadsNothing();
    void missingCheckFieldIsReported();
    void doubleClick_data();
    void doubleClick();
    void emptyTopLevel_data();
    void emptyTopLevel();
    void refreshKeepsExpandedState();
    void refreshWithEmptyTreeDoesNothing();
    void refreshBeyondPosition32767();
    void removalGoesFromLastChildAndYields();
    void duplicateChildRowAddsOneNode();

private:
    // Replaced by init() before each test; the unique_ptr frees the previous fixture at that
    // moment.
    std::unique_ptr<RegCtlFixture> m_fixture;
};

namespace {

using Fx = RegCtlFixture;
// The fixed "today" handed to the control by setTestCurrentDate, so the control and isCurrent
// judge the Current view against the same moment.
const QDateTime Cut(QDate(2020, 1, 1), QTime(0, 0));

// A stamp counts as current when it parses at or after Cut. For example, "2020-01-01 00:00:00" is
// current and "2019-12-31 23:59:59" is not. An empty stamp is never current.
bool isCurrent(const QString &updated)
{
    return !updated.isEmpty() && QDateTime::fromString(updated, QStringLiteral("yyyy-MM-dd HH:mm:ss")) >= Cut;
}

// One node as the tests see it. Sorting uses only the key, while equality also needs the text, so
// a wrong text still fails a QCOMPARE.
struct Row
{
    QString key;
    QString text;
    // Plain string order, so "C101" sorts before "C20"; both sides of a comparison are sorted the
    // same way.
    bool operator<(const Row &other) const { return key < other.key; }
    bool operator==(const Row &other) const { return key == other.key && text == other.text; }
};

// Gives the text the tests expect for an event node, "Code: <key> Title: <title>", or an empty
// string for a key the fixture lacks.
QString eventText(int key)
{
    for (const Fx::Event &e : Fx::events())
        if (e.key == key)
            return QStringLiteral("Code: %1 Title: %2").arg(key).arg(e.title);
    return {};
}

// Returns a default-constructed Event when no event has this key.
Fx::Event eventOf(int key)
{
    for (const Fx::Event &e : Fx::events())
        if (e.key == key)
            return e;
    return {};
}

// Returns a default-constructed Person when no participant has this key.
Fx::Person personOf(int key)
{
    for (const Fx::Person &p : Fx::people())
        if (p.key == key)
            return p;
    return {};
}

// What a tree's top level shows for a registration type and view.
QList<Row> expectedTopLevel(int type, int tree, bool current)
{
    QList<Row> rows;
    // Participants fill the left tree for types 0 and 1; with type 2 both trees hold events.
    const bool people = tree == 1 && type != 2;
    if (people) {
        for (const Fx::Person &p : Fx::people())
            if (!current || isCurrent(p.updated))
                rows.append({QStringLiteral("T%1").arg(p.key), p.given + QLatin1Char(' ') + p.family});
    } else {
        // Picks which events a tree lists by their sub flag. Left with type 2 and right with type
        // 0 take sub events; right with type 1 and right with type 2 take the others. Left keys
        // start with T and right keys with D.
        const bool sub = (tree == 1 && type == 2) || (tree == 2 && type == 0);
        for (const Fx::Event &e : Fx::events())
            if (e.sub == sub && (!current || isCurrent(e.updated)))
                rows.append({QLatin1String(tree == 1 ? "T" : "D") + QString::number(e.key), eventText(e.key)});
    }
    return rows;
}

// The children of one top-level record.
QList<Row> expectedChildren(int type, int tree, int record, bool current)
{
    QList<Row> rows;
    // Child keys start with C in the left tree and U in the right, followed by the registration or
    // assignment key.
    const QString prefix = QLatin1String(tree == 1 ? "C" : "U");
    if (type == 2) {
        for (const Fx::Assignment &a : Fx::assignments()) {
            // For type 2 the left tree files an assignment under its sub event and shows the super
            // event, and the right tree does the reverse. The Current filter looks at the shown
            // event's stamp.
            const int mine = tree == 1 ? a.sub : a.super;
            const int other = tree == 1 ? a.super : a.sub;
            if (mine == record && (!current || isCurrent(eventOf(other).updated)))
                rows.append({prefix + QString::number(a.key), eventText(other)});
        }
    } else {
        for (const Fx::Registration &r : Fx::registrations()) {
            const Fx::Event e = eventOf(r.event);
            // A registration only counts when its event's sub flag matches the type: sub events
            // for type 0 and other events for type 1.
            if (e.sub != (type == 0))
                continue;
            const Fx::Person p = personOf(r.participant);
            // Left children show the event and filter on the event's stamp; right children show
            // the participant and filter on the participant's stamp.
            if (tree == 1 && r.participant == record && (!current || isCurrent(e.updated)))
                rows.append({prefix + QString::number(r.key), eventText(r.event)});
            if (tree == 2 && r.event == record && (!current || isCurrent(p.updated)))
                rows.append({prefix + QString::number(r.key), p.given + QLatin1Char(' ') + p.family});
        }
    }
    // Sorted by key because childRows sorts as well, so the order in which the control adds
    // children is not checked here.
    std::sort(rows.begin(), rows.end());
    return rows;
}

QList<Row> topLevelRows(TreeView *tree)
{
    tree->nodeCount();
    QList<Row> rows;
    const TreeNode *root = tree->treeModel()->root();
    // Keeps the model's order unsorted, so QCOMPARE against expectedTopLevel also checks that
    // top-level nodes come in the fixture's record order.
    for (int r = 0; r < root->childCount(); ++r)
        rows.append({root->child(r)->key(), root->child(r)->text()});
    return rows;
}

QStringList topLevelKeys(TreeView *tree)
{
    QStringList keys;
    for (const Row &row : topLevelRows(tree))
        keys << row.key;
    return keys;
}

QList<Row> childRows(TreeNode *node)
{
    QList<Row> rows;
    for (int r = 0; r < node->childCount(); ++r)
        rows.append({node->child(r)->key(), node->child(r)->text()});
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Selects the node before emitting nodeClick, the same order a real click gives, so a slot that
// reads the selection sees this node.
void click(TreeView *tree, TreeNode *node)
{
    tree->setSelectedItem(node);
    emit tree->nodeClick(node);
}

// Shown by QCOMPARE when lists of rows differ.
char *toString(const Row &row)
{
    return qstrdup((row.key + QLatin1Char('=') + row.text).toUtf8().constData());
}

} // namespace

void TestRegCtlTrees::init()
{
    // QVERIFY2 returns from init on failure, so the test's own body is not run against a broken
    // database.
    m_fixture = std::make_unique<RegCtlFixture>();
    QString error;
    QVERIFY2(m_fixture->create(&error), qPrintable(error));
}

// Sets type, test date, view and connection string before setConnected(true). The tests read the
// top level right after this call, so they expect the first page to be loaded by the time
// connecting finishes.
static void connectControl(AXRegistrationTree &control, const RegCtlFixture &fixture, int type,
                           int showWhat)
{
    control.setRegistrationType(type);
    control.setTestCurrentDate(Cut);
    control.setShowWhat(showWhat);
    control.setConnectionString(fixture.connectionString());
    control.setConnected(true);
}

void TestRegCtlTrees::topLevel_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("showWhat");
    // Six rows: types 0 to 2, each in the All view (0) and the Current view (1).
    for (int type = 0; type <= 2; ++type)
        for (int view = 0; view <= 1; ++view)
            QTest::addRow("type %d, %s", type, view ? "Current" : "All") << type << view;
}

void TestRegCtlTrees::topLevel()
{
    QFETCH(int, type);
    QFETCH(int, showWhat);
    MessageRecorder recorder;
    AXRegistrationTree control;
    connectControl(control, *m_fixture, type, showWhat);
    QVERIFY(control.connected());

    for (int tree = 1; tree <= 2; ++tree) {
        TreeView *view = tree == 1 ? control.treeView1() : control.treeView2();
        const QList<Row> expected = expectedTopLevel(type, tree, showWhat == 1);
        // Keeps the comparison from passing on two empty lists.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(topLevelRows(view), expected);
        // Tags: the key with a blank before it unless negative; no children yet.
        for (int r = 0; r < view->treeModel()->root()->childCount(); ++r) {
            const TreeNode *node = view->treeModel()->root()->child(r);
            // Drops the one-letter prefix. For example, "T-7" gives -7 and the tag "-7", while
            // "T1" gives 1 and the tag " 1".
            const qlonglong key = node->key().mid(1).toLongLong();
            QCOMPARE(node->tag().toString(), key < 0 ? QString::number(key) : QLatin1Char(' ') + QString::number(key));
            QCOMPARE(node->level(), 1);
            QCOMPARE(node->childCount(), 0);
            // A top-level node does not report children before it is clicked.
            QVERIFY(!view->treeModel()->hasChildren(view->treeModel()->indexFromNode(node)));
            QVERIFY(control.imageList().contains(node->imageKey()));
        }
    }
    QVERIFY(recorder.messages().isEmpty());
}

void TestRegCtlTrees::paging_data()
{
    QTest::addColumn<QString>("start");     // "none", "first" (first page of 2) or "last" (last page of 2)
    QTest::addColumn<QString>("reference"); // node key, empty for none, "T99" for a row not in the result
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("towardsFirst");
    QTest::addColumn<bool>("underNode");    // ask for the children of T1
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("first page") << "none" << "" << 3 << false << false
                                << QStringList{"T-7", "T1", "T2"};
    QTest::newRow("from the last row backwards") << "none" << "" << 3 << true << false
                                                 << QStringList{"T3", "T4", "T5"};
    QTest::newRow("after a reference node") << "first" << "T1" << 3 << false << false
                                            << QStringList{"T-7", "T1", "T2", "T3", "T4"};
    QTest::newRow("after a reference, stops at the end") << "last" << "T5" << 3 << false << false
                                                         << QStringList{"T4", "T5"};
    QTest::newRow("before a reference, stops at the start") << "last" << "T4" << 10 << true << false
                                                            << QStringList{"T-7", "T1", "T2", "T3", "T4", "T5"};
    QTest::newRow("reference row not in the result") << "first" << "T99" << 3 << false << false
                                                     << QStringList{"T99", "T-7", "T1"};
    QTest::newRow("children of a node") << "first" << "" << 3 << false << true
                                        << QStringList{"T-7", "T1"};
}

void TestRegCtlTrees::paging()
{
    QFETCH(QString, start);
    QFETCH(QString, reference);
    QFETCH(int, count);
    QFETCH(bool, towardsFirst);
    QFETCH(bool, underNode);

    MessageRecorder recorder;
    AXRegistrationTree control;
    TreeView *tree = control.treeView1();
    // Sets a page size of 2 before connecting, so the first automatic load holds just T-7 and T1.
    tree->setPageSize(2);
    connectControl(control, *m_fixture, 0, 0);
    QCOMPARE(topLevelKeys(tree), (QStringList{"T-7", "T1"}));

    // "none" empties the tree; "last" empties it and loads the last two rows (T4, T5) by asking
    // for 2 towards the first row with no reference. "first" keeps T-7 and T1.
    if (start == QLatin1String("none")) {
        tree->clearNodes();
    } else if (start == QLatin1String("last")) {
        tree->clearNodes();
        QCOMPARE(tree->requestNodes(nullptr, nullptr, 2, true), 2);
    }
    if (reference == QLatin1String("T99"))
        tree->treeModel()->insertNode(nullptr, 0, reference, QStringLiteral("gone"), QString(), QStringLiteral(" 99"));
    TreeNode *ref = reference.isEmpty() ? nullptr : tree->item(reference);
    TreeNode *parent = underNode ? tree->item(QStringLiteral("T1")) : nullptr;
    // Trace for "after a reference node": starting from T-7 and T1 with reference T1, count 3 and
    // forward, T2, T3 and T4 follow T1, giving five keys.
    tree->requestNodes(parent, ref, count, towardsFirst);
    QTEST(topLevelKeys(tree), "expected");
    // A request under a parent adds neither top-level nodes nor children of T1.
    if (underNode)
        QCOMPARE(parent->childCount(), 0);
    QVERIFY(recorder.messages().isEmpty());
}

// The field properties choose the columns a top-level node is made of; a
// column the top-level SQL does not return gives no nodes at all.
void TestRegCtlTrees::nodesFollowFieldProperties_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("tree");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("expected"); // texts of the first two nodes

    QTest::newRow("first name from the surname") << 0 << 1 << QByteArray("ParticipantFirstNameField")
                                                 << "FamilyName" << QStringList{"Ative Ative", "Adams Adams"};
    QTest::newRow("surname from the first name") << 1 << 1 << QByteArray("ParticipantSurnameField")
                                                 << "GivenName" << QStringList{"Neg Neg", "Ann Ann"};
    QTest::newRow("unknown first-name field") << 0 << 1 << QByteArray("ParticipantFirstNameField")
                                              << "Nickname" << QStringList{};
    QTest::newRow("unknown participant key") << 0 << 1 << QByteArray("ParticipantKeyField") << "Number"
                                             << QStringList{};
    QTest::newRow("events: title unknown") << 0 << 2 << QByteArray("EventTitleField") << "Heading"
                                           << QStringList{};
    QTest::newRow("events on the left: key unknown") << 2 << 1 << QByteArray("EventKeyField") << "Code"
                                                     << QStringList{};
    // With type 2 the right tree lists events, so a wrong participant field leaves its first two
    // nodes, events 20 and 21, unchanged.
    QTest::newRow("events: participant fields not read") << 2 << 2 << QByteArray("ParticipantFirstNameField")
                                                         << "Nickname"
                                                         << QStringList{eventText(20), eventText(21)};
}

void TestRegCtlTrees::nodesFollowFieldProperties()
{
    QFETCH(int, type);
    QFETCH(int, tree);
    QFETCH(QByteArray, property);
    QFETCH(QString, field);
    MessageRecorder recorder;
    AXRegistrationTree control;
    // QObject::setProperty returns true only for a declared property, so this proves the name
    // exists on the control.
    QVERIFY(control.setProperty(property.constData(), field));
    connectControl(control, *m_fixture, type, 0);
    QStringList texts;
    for (const Row &row : topLevelRows(tree == 1 ? control.treeView1() : control.treeView2()))
        texts << row.text;
    // Takes at most the first two texts; an empty tree gives an empty list.
    QTEST(texts.mid(0, 2), "expected");
    QVERIFY(recorder.messages().isEmpty());
}

void TestRegCtlTrees::unusableRowDoesNotEndPage_data()
{
    QTest::addColumn<bool>("towardsFirst");
    QTest::newRow("towards the last row") << false;
    QTest::newRow("towards the first row") << true;
}

void TestRegCtlTrees::unusableRowDoesNotEndPage()
{
    QFETCH(bool, towardsFirst);
    MessageRecorder recorder;
    AXRegistrationTree control;
    TreeView *tree = control.treeView1();
    // The page size of 2 is small enough that a page can be made up mostly of rows that cannot
    // become nodes.
    tree->setPageSize(2);
    // One row per registration: participant 1 comes three times, and the
    // second and third of them cannot become nodes (their key is taken).
    control.setMainParticipantTreeSQL(QStringLiteral(
        "SELECT Participant.ParticipantNumber, GivenName, FamilyName FROM Participant LEFT JOIN Registration "
        "ON Registration.ParticipantNumber = Participant.ParticipantNumber ORDER BY Participant.ParticipantNumber"));
    connectControl(control, *m_fixture, 0, 0);
    QCOMPARE(topLevelKeys(tree), (QStringList{"T-7", "T1"}));
    tree->clearNodes();

    // Page after page from one end: every page is full until the data ends.
    int added = tree->requestNodes(nullptr, nullptr, 2, towardsFirst);
    // Keeps asking from the outermost node (first child when going backwards, last child when
    // going forwards) while a full page of 2 came back. The loop ends at the first short page.
    while (added == 2) {
        TreeNode *root = tree->treeModel()->root();
        added = tree->requestNodes(nullptr, towardsFirst ? root->firstChild() : root->lastChild(), 2, towardsFirst);
    }
    // All six participants appear once each, so skipped duplicate rows neither ended a page early
    // nor made extra nodes.
    QCOMPARE(topLevelKeys(tree), (QStringList{"T-7", "T1", "T2", "T3", "T4", "T5"}));
    QVERIFY(recorder.messages().isEmpty());
}

void TestRegCtlTrees::children_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("showWhat");
    QTest::addColumn<int>("tree");
    QTest::addColumn<int>("record");

    const struct { int type; int tree; int record; } cases[] = {
        {0, 1, 1}, {0, 2, 10}, {1, 1, 1}, {1, 2, 20}, {2, 1, 10}, {2, 2, 20}, {0, 1, 5}};
    for (const auto &c : cases)
        for (int view = 0; view <= 1; ++view)
            QTest::addRow("type %d, tree %d, record %d, %s", c.type, c.tree, c.record,
                          view ? "Current" : "All")
                << c.type << view << c.tree << c.record;
}

void TestRegCtlTrees::children()
{
    QFETCH(int, type);
    QFETCH(int, showWhat);
    QFETCH(int, tree);
    QFETCH(int, record);

    MessageRecorder recorder;
    AXRegistrationTree control;
    connectControl(control, *m_fixture, type, showWhat);
    TreeView *view = tree == 1 ? control.treeView1() : control.treeView2();
    // Top-level keys start with T in the left tree and D in the right, followed by the record key.
    const QString key = QLatin1String(tree == 1 ? "T" : "D") + QString::number(record);
    TreeNode *node = view->item(key);
    click(view, node);

    const QList<Row> expected = expectedChildren(type, tree, record, showWhat == 1);
    QCOMPARE(childRows(node), expected);
    for (int r = 0; r < node->childCount(); ++r) {
        QCOMPARE(node->child(r)->level(), 2);
        QVERIFY(control.imageList().contains(node->child(r)->imageKey()));
    }
    // The children stand together right after their parent.
    if (!expected.isEmpty())
        QCOMPARE(node->lastChild()->index() - node->firstChild()->index(), int(expected.size()) - 1);
    QVERIFY(recorder.messages().isEmpty());
}

void TestRegCtlTrees::secondClickLoadsNothing()
{
    MessageRecorder recorder;
    AXRegistrationTree control;
    connectControl(control, *m_fixture, 0, 0);
    TreeView *tree = control.treeView1();
    TreeNode *node = tree->item(QStringLiteral("T1"));
    click(tree, node);
    const QList<Row> before = childRows(node);
    QVERIFY(!before.isEmpty());
    QString error;
    // The new registration for participant 1 is stored after the first click, so it appears only
    // if a later click reloads.
    QVERIFY2(m_fixture->exec({QStringLiteral("INSERT INTO Registration (RegistrationID, ParticipantNumber, EventID) VALUES (150, 1, 12)")}, &error),
             qPrintable(error));
    click(tree, node);
    QCOMPARE(childRows(node), before);
    // A child node click loads nothing either.
    click(tree, node->firstChild());
    QCOMPARE(childRows(node), before);
}

void TestRegCtlTrees::missingCheckFieldIsReported()
{
    MessageRecorder recorder;
    AXRegistrationTree control;
    control.setParticipantTreeSubEventAddNodeSQL(QStringLiteral(
        "SELECT Registration.RegistrationID, Registration.ParticipantNumber, Registration.EventID, Event.Title FROM Registration INNER JOIN Event ON Event.EventID = Registration.EventID WHERE Registration.ParticipantNumber ="));
    // Uses the Current view (showWhat 1). The click then adds no children and raises one
    // exclamation message.
    connectControl(control, *m_fixture, 0, 1);
    TreeView *tree = control.treeView1();
    TreeNode *node = tree->item(QStringLiteral("T1"));
    click(tree, node);
    QCOMPARE(node->childCount(), 0);
    QCOMPARE(recorder.texts(), QStringList{QStringLiteral("A record in the database could not be accessed.")});
    QCOMPARE(recorder.messages().first().icon, MessageService::Exclamation);
    QCOMPARE(recorder.messages().first().title, QStringLiteral("Quorvia"));
}

void TestRegCtlTrees::doubleClick_data()
{
    QTest::addColumn<int>("tree");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("node");
    QTest::addColumn<int>("recordNo"); // -1: no edit request
    QTest::addColumn<bool>("message");

    QTest::newRow("left child") << 1 << "T1" << "C101" << 101 << false;
    QTest::newRow("right child") << 2 << "D10" << "U103" << 103 << false;
    QTest::newRow("left top-level node") << 1 << "T1" << "T1" << -1 << false;
    QTest::newRow("right top-level node") << 2 << "D10" << "D10" << -1 << false;
    // Registration 40000 is above 32767, the largest qint16, so double-clicking its node sends no
    // edit request and raises one message instead.
    QTest::newRow("key beyond 16 bits") << 1 << "T5" << "C40000" << -1 << true;
}

void TestRegCtlTrees::doubleClick()
{
    QFETCH(int, tree);
    QFETCH(QString, parent);
    QFETCH(QString, node);
    QFETCH(int, recordNo);
    QFETCH(bool, message);

    QString error;
    // Inserted before the control connects, so participant 5 (T5) has the child C40000 when it is
    // clicked.
    QVERIFY2(m_fixture->exec({QStringLiteral("INSERT INTO Registration (RegistrationID, ParticipantNumber, EventID) VALUES (40000, 5, 10)")}, &error),
             qPrintable(error));
    MessageRecorder recorder;
    AXRegistrationTree control;
    connectControl(control, *m_fixture, 0, 0);
    control.setRegTable(QStringLiteral("Registration"));
    TreeView *view = tree == 1 ? control.treeView1() : control.treeView2();
    // Clicks the parent first so its children exist, then selects the target. nodeDblClick carries
    // no node, so the control must act on the selection.
    click(view, view->item(parent));
    view->setSelectedItem(view->item(node));

    QSignalSpy edits(&control, &AXRegistrationTree::EditTableEvent);
    emit view->nodeDblClick();
    if (recordNo < 0) {
        QCOMPARE(edits.count(), 0);
    } else {
        QCOMPARE(edits.count(), 1);
        QCOMPARE(edits.first().at(0).toString(), QStringLiteral("Registration"));
        // The record number reaches the signal as a qint16, so row 101 arrives as qint16(101).
        QCOMPARE(edits.first().at(1).value<qint16>(), qint16(recordNo));
    }
    QCOMPARE(recorder.messages().size(), message ? 1 : 0);
}

void TestRegCtlTrees::emptyTopLevel_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("participantSql");
    // Three ways to get an empty left tree: a query with no rows, a query the database rejects,
    // and a type the control does not know. None of them may raise a message.
    QTest::newRow("no rows") << 0 << "Select ParticipantNumber, GivenName, FamilyName From Participant Where ParticipantNumber > 1000";
    QTest::newRow("faulty SQL") << 0 << "Select Nothing From Nowhere";
    QTest::newRow("unknown registration type") << 7 << QString();
}

void TestRegCtlTrees::emptyTopLevel()
{
    QFETCH(int, type);
    QFETCH(QString, participantSql);
    MessageRecorder recorder;
    AXRegistrationTree control;
    if (!participantSql.isEmpty())
        control.setMainParticipantTreeSQL(participantSql);
    connectControl(control, *m_fixture, type, 0);
    QVERIFY(control.connected());
    QCOMPARE(control.treeView1()->nodeCount(), 0);
    // With nothing loaded there must be nothing left to fetch, so the view does not keep asking
    // the model for more.
    QVERIFY(!control.treeView1()->treeModel()->canFetchMore(QModelIndex()));
    // Only type 0 keeps a filled right tree here; type 7 leaves both trees empty.
    QCOMPARE(control.treeView2()->nodeCount() > 0, type == 0);
    QVERIFY(recorder.messages().isEmpty());
}

void TestRegCtlTrees::refreshKeepsExpandedState()
{
    MessageRecorder recorder;
    AXRegistrationTree control;
    connectControl(control, *m_fixture, 0, 0);
    TreeView *left = control.treeView1();
    TreeView *right = control.treeView2();

    // Left: T1 expanded with its children; right: D10 loaded, collapsed.
    TreeNode *t1 = left->item(QStringLiteral("T1"));
    click(left, t1);
    left->setNodeExpanded(t1, true);
    TreeNode *d10 = right->item(QStringLiteral("D10"));
    click(right, d10);
    right->setNodeExpanded(d10, false);
    // A child is selected before the refresh; afterwards the selection is expected on its parent
    // T1.
    left->setSelectedItem(left->item(QStringLiteral("C101")));

    // New rows behind both parents.
    QString error;
    QVERIFY2(m_fixture->exec({QStringLiteral("INSERT INTO Registration (RegistrationID, ParticipantNumber, EventID) VALUES (300, 1, 12)"),
                              QStringLiteral("INSERT INTO Registration (RegistrationID, ParticipantNumber, EventID) VALUES (301, 5, 10)")},
                             &error),
             qPrintable(error));
    // Each tree is checked after this call: T1 must have its new child C300 and stay expanded, and
    // D10 must have U301 while staying collapsed.
    control.RefreshTrees();

    // Nodes are looked up again by key rather than through the pointers taken before the refresh.
    t1 = left->item(QStringLiteral("T1"));
    d10 = right->item(QStringLiteral("D10"));
    QStringList leftKeys;
    for (const Row &row : childRows(t1))
        leftKeys << row.key;
    QVERIFY2(leftKeys.contains(QStringLiteral("C300")), qPrintable(leftKeys.join(',')));
    QStringList rightKeys;
    for (const Row &row : childRows(d10))
        rightKeys << row.key;
    QVERIFY2(rightKeys.contains(QStringLiteral("U301")), qPrintable(rightKeys.join(',')));
    QVERIFY(rightKeys.contains(QStringLiteral("U101")));
    // Exactly one child more than the fixture gives participant 1: the new registration 300.
    QCOMPARE(childRows(t1).size(), expectedChildren(0, 1, 1, false).size() + 1);
    QVERIFY(t1->expanded());
    QVERIFY(!d10->expanded());
    QCOMPARE(left->selectedItem(), t1);
    QCOMPARE(right->selectedItem(), d10);
    QVERIFY(recorder.messages().isEmpty());
}

void TestRegCtlTrees::refreshBeyondPosition32767()
{
    // 33,001 more participants, so that the last one stands at a position
    // above 32767 once every top-level node is loaded; it has one registration.
    QString error;
    QVERIFY2(m_fixture->exec({QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1000 UNION ALL SELECT i + 1 FROM n WHERE i < 34000) "
                                             "INSERT INTO Participant (ParticipantNumber, GivenName, FamilyName, SuperParticipant) "
                                             "SELECT i, 'Given', 'Family' || i, FALSE FROM n"),
                              QStringLiteral("INSERT INTO Registration (RegistrationID, ParticipantNumber, EventID) VALUES (400, 34000, 10)")},
                             &error),
             qPrintable(error));
    MessageRecorder recorder;
    AXRegistrationTree control;
    connectControl(control, *m_fixture, 0, 0);
    TreeView *left = control.treeView1();
    TreeView *right = control.treeView2();
    QVERIFY(left->nodeCount() > 0);
    // Appends pages of up to 16000 after the current last node until a request adds nothing, so
    // every participant is loaded.
    while (left->requestNodes(nullptr, left->treeModel()->root()->lastChild(), 16000, false) > 0) {
    }
    TreeNode *last = left->item(QStringLiteral("T34000"));
    QVERIFY(last);
    // The last node's position no longer fits in a qint16, which the refresh below must survive
    // without a message.
    QVERIFY(last->index() > 32767);
    left->setSelectedItem(last);
    right->setSelectedItem(right->item(QStringLiteral("D10")));

    control.RefreshTrees();

    QVERIFY2(recorder.messages().isEmpty(), qPrintable(recorder.texts().join(QLatin1Char('|'))));
    last = left->item(QStringLiteral("T34000"));
    // After the refresh, T34000 holds its one registration, keeps the selection, and the right
    // tree gains U400 under D10.
    QCOMPARE(childRows(last), (QList<Row>{{QStringLiteral("C400"), eventText(10)}}));
    QCOMPARE(left->selectedItem(), last);
    QVERIFY(right->item(QStringLiteral("U400")));
}

void TestRegCtlTrees::refreshWithEmptyTreeDoesNothing()
{
    MessageRecorder recorder;
    AXRegistrationTree control;
    // This query gives the right tree no nodes, and the next checks confirm that the left tree
    // still has nodes.
    control.setMainSubEventTreeSQL(QStringLiteral("Select EventID, Title From Event Where EventID < 0"));
    connectControl(control, *m_fixture, 0, 0);
    TreeView *left = control.treeView1();
    QVERIFY(left->nodeCount() > 0);
    QCOMPARE(control.treeView2()->nodeCount(), 0);
    control.RefreshTrees();
    // Refreshing while one tree is empty leaves the left tree without a selection and raises no
    // message.
    QVERIFY(!left->selectedItem());
    QVERIFY(recorder.messages().isEmpty());
}

void TestRegCtlTrees::removalGoesFromLastChildAndYields()
{
    MessageRecorder recorder;
    AXRegistrationTree control;
    connectControl(control, *m_fixture, 0, 0);
    TreeView *left = control.treeView1();
    TreeView *right = control.treeView2();
    TreeNode *d10 = right->item(QStringLiteral("D10"));
    click(right, d10);
    QStringList before;
    for (int r = 0; r < d10->childCount(); ++r)
        before << d10->child(r)->key();
    QVERIFY(before.size() >= 3);
    left->setSelectedItem(left->item(QStringLiteral("T-7")));
    right->setSelectedItem(d10);

    QStringList removed;
    // Records every child removed from the right tree, in the order the model announces it.
    connect(right->treeModel(), &TreeModel::nodeAboutToBeRemoved, this,
            [&removed](TreeNode *node) { removed << node->key(); });
    // A posted event runs at the first yield, after one removal.
    int removedWhenEventRan = -1;
    // A zero-delay timer runs only when control returns to the event loop. Seeing 1 here means
    // RefreshTrees processed events right after its first removal.
    QTimer::singleShot(0, this, [&] { removedWhenEventRan = int(removed.size()); });
    control.RefreshTrees();

    QStringList lastFirst = before;
    std::reverse(lastFirst.begin(), lastFirst.end());
    // Removal order is the reverse of the order the children were loaded in: last child first.
    QCOMPARE(removed, lastFirst);
    QCOMPARE(removedWhenEventRan, 1);
    // After reloading, D10 has as many children as before.
    QCOMPARE(right->item(QStringLiteral("D10"))->childCount(), int(before.size()));
    QVERIFY(recorder.messages().isEmpty());
}

void TestRegCtlTrees::duplicateChildRowAddsOneNode()
{
    MessageRecorder recorder;
    AXRegistrationTree control;
    // Every row comes twice.
    control.setParticipantTreeSubEventAddNodeSQL(QStringLiteral(
        "SELECT R.RegistrationID, R.ParticipantNumber, R.EventID, E.Title, E.StartDate, '' AS F5, '' AS F6, E.DateLastUpdated "
        "FROM Registration AS R INNER JOIN Event AS E ON E.EventID = R.EventID "
        "INNER JOIN (SELECT 1 AS N UNION ALL SELECT 2 AS N) AS Twice ON 1 = 1 WHERE R.ParticipantNumber ="));
    connectControl(control, *m_fixture, 0, 0);
    TreeView *left = control.treeView1();
    TreeNode *t1 = left->item(QStringLiteral("T1"));
    click(left, t1);
    QStringList keys;
    for (int r = 0; r < t1->childCount(); ++r)
        keys << t1->child(r)->key();
    keys.sort();
    QStringList expected;
    // One key per registration of participant 1, whatever the number of duplicate rows.
    for (const Fx::Registration &r : Fx::registrations())
        if (r.participant == 1)
            expected << QStringLiteral("C%1").arg(r.key);
    expected.sort();
    QCOMPARE(keys, expected);
    QVERIFY(recorder.messages().isEmpty());
}

// Needs a QApplication for the views and the zero-delay timer. The moc include is there because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestRegCtlTrees)
#include "tst_regctltrees.moc"
