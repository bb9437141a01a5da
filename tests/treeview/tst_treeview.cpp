/*
 * Tests the paged, on-demand tree view. A RowSource owner answers the tree's child-count and
 * node-request signals with numbered rows. Each test drives the tree through refresh, paging,
 * insertion and removal, then checks top-level tags, 1-based depth-first positions, keys and
 * signals. Loading is deferred: after refresh the tree asks the owner nothing until its nodes are
 * used or the event loop runs, so many tests call nodeCount() or processEvents() before checking.
 * The topLevelTags and range helpers turn the model's top level and an expected run of rows into
 * comparable integer lists.
 */
#include "noderequest.h"
#include "treemodel.h"
#include "treeview.h"
#include "treeviewerror.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace {

// An owner that serves the rows first..last (keys "R<n>") to a tree.
class RowSource : public QObject
{
public:
    // A count request for a row node always gets 0, so rows never have children. The top-level
    // request, with a null node, gets 0 only when the range is empty; otherwise the tree's own
    // answer is left in place and the tree goes on to ask for nodes. Every count request is
    // tallied.
    RowSource(TreeView *tree, int first, int last) : m_first(first), m_last(last)
    {
        connect(tree, &TreeView::childCountRequest, this, [this](TreeNode *node, int *answer) {
            ++countRequests;
            if (node || m_last < m_first)
                *answer = 0;
        });
        connect(tree, &TreeView::nodeRequest, this, [this](NodeRequest *request) { serve(request); });
    }

    // Top-level requests only: a request with a parent node gets nothing. With no reference it
    // starts at m_last when paging towards the first row, and at m_first otherwise. With a
    // reference it starts beside that node's tag in the requested direction. Up to count() rows
    // are added, stopping at either end. Example: for rows 1..30, count 8, towardsFirst, no
    // reference, it adds 30, 29, …, 23.
    void serve(NodeRequest *request)
    {
        ++nodeRequests;
        if (request->parentNode())
            return;
        int row;
        if (!request->referenceNode())
            row = request->towardsFirst() ? m_last : m_first;
        else
            row = request->referenceNode()->tag().toInt() + (request->towardsFirst() ? -1 : 1);
        for (int i = 0; i < request->count() && row >= m_first && row <= m_last; ++i) {
            // The row number goes in as the tag, and later requests step from the reference node's
            // tag.
            request->add(QStringLiteral("R%1").arg(row), QStringLiteral("Row %1").arg(row),
                         QString(), row);
            row += request->towardsFirst() ? -1 : 1;
        }
    }

    // Tallies that switchedOffAsksNothing reads to prove the tree asked nothing.
    int countRequests = 0;
    int nodeRequests = 0;

private:
    int m_first;
    int m_last;
};

// Tags of the root's direct children in model order; children of rows are not included.
QList<int> topLevelTags(TreeView &tree)
{
    QList<int> tags;
    const TreeNode *root = tree.treeModel()->root();
    for (int r = 0; r < root->childCount(); ++r)
        tags.append(root->child(r)->tag().toInt());
    return tags;
}

// Inclusive in both directions: range(1, 8) is 1..8 and range(3, 1) is 3, 2, 1.
QList<int> range(int from, int to)
{
    QList<int> list;
    const int step = from <= to ? 1 : -1;
    for (int i = from; i != to + step; i += step)
        list.append(i);
    return list;
}

} // namespace

class TestTreeView : public QObject
{
    Q_OBJECT

private slots:
    void modelPassesTester();
    void firstPage_data();
    void firstPage();
    void pagingByReference_data();
    void pagingByReference();
    void switchedOffAsksNothing();
    void reloadsInARowCostOne();
    void keysArePositionsAndUnique();
    void removalShiftsPositions();
    void nodesRemovedWhileAnswering_data();
    void nodesRemovedWhileAnswering();
    void selectionAndDropHighlight();
    void clickReportsSelectedNode();
    void scrollingFetchesFurtherPages();
    void memoryFollowsRowsShown();
    void lateBoundMembers_data();
    void lateBoundMembers();
};

void TestTreeView::modelPassesTester()
{
    TreeView tree;
    RowSource source(&tree, 1, 40);
    // The tester checks the model's consistency on each change signal and reports breaches as test
    // failures. The calls below run loading, insertion under R3, paging, removal by position,
    // reload and clearing through it.
    QAbstractItemModelTester tester(tree.treeModel(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    tree.setPageSize(10);
    tree.setOnDemand(1);
    tree.refresh();
    QCOMPARE(tree.nodeCount(), 10);
    tree.addChild(QStringLiteral("R3"), QStringLiteral("C1"), QStringLiteral("child"), QString());
    tree.addChild(QStringLiteral("R3"), QStringLiteral("C2"), QStringLiteral("child"), QString());
    // Five rows after R10 towards the last row: RowSource adds R11..R15.
    tree.requestNodes(nullptr, tree.item(QStringLiteral("R10")), 5, false);
    tree.removeAt(tree.item(QStringLiteral("C2"))->index());
    tree.removeAt(1);
    tree.refresh();
    // The reload brings back the first page rather than adding to the nodes there: 10 again,
    // despite the children and the extra page.
    QCOMPARE(tree.nodeCount(), 10);
    tree.clearNodes();
    QCOMPARE(tree.nodeCount(), 0);
}

void TestTreeView::firstPage_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("towardsFirst");
    QTest::addColumn<QList<int>>("expected");
    QTest::addColumn<bool>("atStart");
    QTest::addColumn<bool>("atEnd");

    // atStart and atEnd are the expected atFirstRow() and atLastRow(). A forward page from row 1
    // of 30 reaches only the start, and a backward page of 8 covers 23..30 and reaches only the
    // end. Five rows or none fit in one page and reach both ends.
    QTest::newRow("page from the first row") << 30 << 8 << false << range(1, 8) << true << false;
    QTest::newRow("fewer rows than a page") << 5 << 8 << false << range(1, 5) << true << true;
    QTest::newRow("from the last row backwards") << 30 << 8 << true << range(23, 30) << false << true;
    QTest::newRow("no rows") << 0 << 8 << false << QList<int>() << true << true;
}

void TestTreeView::firstPage()
{
    QFETCH(int, rows);
    QFETCH(int, page);
    QFETCH(bool, towardsFirst);
    QFETCH(QList<int>, expected);

    TreeView tree;
    RowSource source(&tree, 1, rows);
    tree.setPageSize(page);
    tree.setOnDemand(1);
    // The forward page is loaded (nodeCount() forces the deferred load) and cleared. The last page
    // is then asked for with no reference, which RowSource starts at its last row.
    if (towardsFirst) {
        tree.refresh();
        tree.nodeCount();
        tree.clearNodes();
        tree.requestNodes(nullptr, nullptr, page, true);
    } else {
        tree.refresh();
        tree.nodeCount();
    }
    QCOMPARE(topLevelTags(tree), expected);
    QTEST(tree.atFirstRow(), "atStart");
    QTEST(tree.atLastRow(), "atEnd");
    // Nodes appear in display order: position 1 is the first row shown.
    if (!expected.isEmpty())
        QCOMPARE(tree.item(1)->tag().toInt(), expected.first());
}

void TestTreeView::pagingByReference_data()
{
    QTest::addColumn<int>("reference");
    QTest::addColumn<bool>("towardsFirst");
    QTest::addColumn<QList<int>>("expected");

    QTest::newRow("after the last node") << 5 << false << range(1, 9);
    QTest::newRow("before the first node") << 1 << true << range(1, 5);
}

void TestTreeView::pagingByReference()
{
    QFETCH(int, reference);
    QFETCH(bool, towardsFirst);

    // Start in the middle: rows 1..5 of a source whose rows run -3..9.
    TreeView tree;
    RowSource source(&tree, -3, 9);
    tree.setPageSize(5);
    tree.setOnDemand(1);
    tree.nodeCount();
    // Rows 1..5 are inserted by hand with their numbers as tags. RowSource pages from those tags,
    // and its range -3..9 leaves four rows on each side.
    for (int row = 1; row <= 5; ++row)
        tree.treeModel()->insertNode(nullptr, row - 1, QStringLiteral("R%1").arg(row), QString(),
                                     QString(), row);
    // Forward after R5 gives 6, 7, 8, 9. Backward before R1 gives 0, -1, -2, -3, which are shown
    // before R1 in ascending order. Either way all 4 asked for exist.
    const int added = tree.requestNodes(nullptr, tree.item(QStringLiteral("R%1").arg(reference)), 4,
                                        towardsFirst);
    QCOMPARE(added, 4);
    QFETCH(QList<int>, expected);
    if (towardsFirst)
        expected = range(-3, 0) + expected;
    QCOMPARE(topLevelTags(tree), expected);
}

void TestTreeView::switchedOffAsksNothing()
{
    TreeView tree;
    // On-demand is never switched on here, and refresh is then expected to ask nothing and to
    // offer nothing to fetch.
    RowSource source(&tree, 1, 10);
    tree.refresh();
    QCOMPARE(tree.nodeCount(), 0);
    QCOMPARE(source.countRequests, 0);
    QCOMPARE(source.nodeRequests, 0);
    QVERIFY(!tree.treeModel()->canFetchMore(QModelIndex()));
}

void TestTreeView::reloadsInARowCostOne()
{
    TreeView tree;
    RowSource source(&tree, 1, 10);
    QSignalSpy counts(&tree, &TreeView::childCountRequest);
    // Three refreshes before the event loop must collapse into a single load.
    tree.setOnDemand(1);
    tree.refresh();
    tree.refresh();
    tree.refresh();
    // Nothing asked for until the nodes are used or the event loop runs.
    QCOMPARE(counts.count(), 0);
    QCoreApplication::processEvents();
    const int afterLoop = int(counts.count());
    QVERIFY(afterLoop > 0);
    // One top-level count request, the rest are the nodes' own.
    int topLevel = 0;
    // Requests with a null node are for the top level; the others name one of the ten rows.
    for (const QList<QVariant> &args : std::as_const(counts))
        topLevel += args.at(0).value<TreeNode *>() == nullptr ? 1 : 0;
    QCOMPARE(topLevel, 1);
    QCOMPARE(tree.nodeCount(), 10);
}

void TestTreeView::keysArePositionsAndUnique()
{
    TreeView tree;
    RowSource source(&tree, 1, 3);
    tree.setOnDemand(1);
    tree.refresh();
    tree.addChild(QStringLiteral("R2"), QStringLiteral("C1"), QStringLiteral("a"), QString());
    tree.addChild(QStringLiteral("R2"), QStringLiteral("C2"), QStringLiteral("b"), QString());
    // Depth first: R1, R2, C1, C2, R3.
    const QStringList keys = {QStringLiteral("R1"), QStringLiteral("R2"), QStringLiteral("C1"),
                              QStringLiteral("C2"), QStringLiteral("R3")};
    // Positions run from 1 in depth-first order, and item(position) and item(key) must map each to
    // the other.
    QCOMPARE(tree.nodeCount(), int(keys.size()));
    for (int i = 0; i < keys.size(); ++i) {
        QCOMPARE(tree.item(i + 1)->key(), keys.at(i));
        QCOMPARE(tree.item(keys.at(i))->index(), i + 1);
    }
    // C2 is at level 2 under R2. C1 comes before it and nothing after, so its first sibling is C1
    // and its last sibling is itself.
    TreeNode *c2 = tree.item(QStringLiteral("C2"));
    QCOMPARE(c2->level(), 2);
    QCOMPARE(c2->parent()->key(), QStringLiteral("R2"));
    QCOMPARE(c2->firstSibling()->key(), QStringLiteral("C1"));
    QCOMPARE(c2->lastSibling(), c2);

    // Keys are unique across the whole tree, not per parent: C1 already exists under R2, so adding
    // it under R1 must throw.
    try {
        tree.addChild(QStringLiteral("R1"), QStringLiteral("C1"), QString(), QString());
        QFAIL("a duplicate key was accepted");
    } catch (const TreeViewError &error) {
        QCOMPARE(error.number(), int(TreeViewError::KeyNotUnique));
    }
    try {
        tree.item(QStringLiteral("X9"));
        QFAIL("a missing key was found");
    } catch (const TreeViewError &error) {
        QCOMPARE(error.number(), int(TreeViewError::ElementNotFound));
    }
    // With five nodes, position 6 is past the end.
    try {
        tree.item(6);
        QFAIL("a position past the end was found");
    } catch (const TreeViewError &error) {
        QCOMPARE(error.number(), int(TreeViewError::IndexOutOfBounds));
    }
    // The rejected add must leave no node behind.
    QCOMPARE(tree.nodeCount(), int(keys.size()));
}

void TestTreeView::removalShiftsPositions()
{
    TreeView tree;
    RowSource source(&tree, 1, 2);
    tree.setOnDemand(1);
    tree.refresh();
    // R1 gets four children, so R1 is at 1, C1..C4 at 2..5 and R2 at 6.
    for (int i = 1; i <= 4; ++i)
        tree.addChild(QStringLiteral("R1"), QStringLiteral("C%1").arg(i), QString(), QString());
    TreeNode *parent = tree.item(QStringLiteral("R1"));
    // C2 is selected when it is removed, so the removals include the selected node.
    tree.setSelectedItem(tree.item(QStringLiteral("C2")));
    // From the last child to the first: positions of the rest stay put.
    const int first = parent->firstChild()->index();
    const int last = parent->lastChild()->index();
    QCOMPARE(last - first, 3);
    // Removing from position 2 upward would shift each later child down, so the third removal, at
    // position 4, would take R2.
    for (int position = last; position >= first; --position)
        tree.removeAt(position);
    QCOMPARE(parent->childCount(), 0);
    QCOMPARE(tree.nodeCount(), 2);
    // Only R1 and R2 remain, so R2 has moved from position 6 to 2.
    QCOMPARE(tree.item(2)->key(), QStringLiteral("R2"));
    QVERIFY(!tree.findNode(QStringLiteral("C1")));
}

// The owner may remove nodes while it answers a page: the tree goes on with
// the nodes that are still there and never touches the removed ones.
void TestTreeView::nodesRemovedWhileAnswering_data()
{
    QTest::addColumn<QString>("when");   // "adding": inside the node request; "counting": on a child count
    QTest::addColumn<QString>("removed");
    QTest::addColumn<QStringList>("kept");
    QTest::addColumn<QStringList>("counted"); // nodes whose children were counted
    // First case: R2 goes once all three rows are added, so it is never counted. Second case: R3
    // goes during R2's count and is never counted. Third case: R2 goes during its own count, after
    // it was recorded.
    QTest::newRow("while adding, an added node") << "adding" << "R2" << QStringList{"R1", "R3"}
                                                 << QStringList{"R1", "R3"};
    QTest::newRow("while counting, a later node") << "counting" << "R3" << QStringList{"R1", "R2"}
                                                  << QStringList{"R1", "R2"};
    QTest::newRow("while counting, itself") << "counting" << "R2" << QStringList{"R1", "R3"}
                                            << QStringList{"R1", "R2", "R3"};
}

void TestTreeView::nodesRemovedWhileAnswering()
{
    QFETCH(QString, when);
    QFETCH(QString, removed);
    QFETCH(QStringList, kept);
    TreeView tree;
    tree.setOnDemand(1);
    // findNode rather than item(), so a node that is already gone yields null instead of an
    // exception.
    const auto remove = [&] {
        if (TreeNode *node = tree.findNode(removed))
            tree.removeAt(node->index());
    };
    QStringList counted;
    // Records each row the tree asks a child count for, and in the counting cases removes the
    // chosen node inside R2's count.
    connect(&tree, &TreeView::childCountRequest, &tree, [&](TreeNode *node, int *) {
        // Left untouched, the answer says the node has children.
        if (!node)
            return;
        counted << node->key();
        if (when == QLatin1String("counting") && node->key() == QLatin1String("R2"))
            remove();
    });
    // Serves only the first top-level page, R1..R3 without tags; child and paging requests get
    // nothing.
    connect(&tree, &TreeView::nodeRequest, &tree, [&](NodeRequest *request) {
        if (request->parentNode() || request->referenceNode())
            return;
        for (int row = 1; row <= 3; ++row)
            request->add(QStringLiteral("R%1").arg(row), QStringLiteral("Row %1").arg(row), QString());
        if (when == QLatin1String("adding"))
            remove();
    });
    tree.refresh();
    QStringList keys;
    for (int position = 1; position <= tree.nodeCount(); ++position)
        keys << tree.item(position)->key();
    QCOMPARE(keys, kept);
    QTEST(counted, "counted");
    // No count answer was ever written, so every kept row must still report children; a removal
    // must not disturb the counts of the other rows.
    for (const QString &key : kept) {
        TreeNode *node = tree.item(key);
        QVERIFY2(tree.treeModel()->hasChildren(tree.treeModel()->indexFromNode(node)), qPrintable(key));
    }
}

void TestTreeView::selectionAndDropHighlight()
{
    TreeView tree;
    RowSource source(&tree, 1, 5);
    tree.setOnDemand(1);
    tree.refresh();
    QVERIFY(!tree.selectedItem());
    tree.setSelectedItem(tree.item(3));
    QCOMPARE(tree.selectedItem()->key(), QStringLiteral("R3"));
    // The drop highlight shows in the model only as a background value on that one node; the
    // selected R3 has none.
    tree.setDropHighlight(tree.item(4));
    QCOMPARE(tree.dropHighlight()->key(), QStringLiteral("R4"));
    QVERIFY(tree.treeModel()->data(tree.treeModel()->indexFromNode(tree.item(4)), Qt::BackgroundRole).isValid());
    QVERIFY(!tree.treeModel()->data(tree.treeModel()->indexFromNode(tree.item(3)), Qt::BackgroundRole).isValid());
    // A removed node is no longer highlighted.
    tree.removeAt(4);
    QVERIFY(!tree.dropHighlight());
    tree.setSelectedItem(nullptr);
    QVERIFY(!tree.selectedItem());

    // Expanded state is kept on the node.
    tree.addChild(QStringLiteral("R2"), QStringLiteral("C1"), QString(), QString());
    // R2 was given a child just above, since RowSource answers every row with 0 children.
    tree.setNodeExpanded(tree.item(QStringLiteral("R2")), true);
    QVERIFY(tree.item(QStringLiteral("R2"))->expanded());
    tree.setNodeExpanded(tree.item(QStringLiteral("R2")), false);
    QVERIFY(!tree.item(QStringLiteral("R2"))->expanded());
}

void TestTreeView::clickReportsSelectedNode()
{
    TreeView tree;
    RowSource source(&tree, 1, 5);
    tree.setOnDemand(1);
    // The view is shown and exposed so that rows have geometry for visualRect and hitTest.
    tree.resize(300, 300);
    tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree));
    tree.refresh();
    tree.nodeCount();
    TreeNode *third = tree.item(3);
    const QRect rect = tree.visualRect(tree.treeModel()->indexFromNode(third));
    QVERIFY(rect.isValid());
    QCOMPARE(tree.hitTest(rect.center().x(), rect.center().y()), third);
    // Five rows fill only the top of a 300 by 300 view, so a point just above the bottom edge hits
    // no node.
    QCOMPARE(tree.hitTest(5, tree.viewport()->height() - 2), nullptr);

    TreeNode *selectedAtClick = nullptr;
    // Captures the selection at the moment nodeClick is emitted, so the test sees whether the tree
    // has already selected the clicked node.
    connect(&tree, &TreeView::nodeClick, &tree, [&](TreeNode *) { selectedAtClick = tree.selectedItem(); });
    QSignalSpy clicks(&tree, &TreeView::nodeClick);
    QSignalSpy doubleClicks(&tree, &TreeView::nodeDblClick);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, rect.center());
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(clicks.first().first().value<TreeNode *>(), third);
    QCOMPARE(selectedAtClick, third);
    QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, rect.center());
    QCOMPARE(doubleClicks.count(), 1);
    // All five rows fit, so the first visible node is at position 1 and the last at 5.
    QCOMPARE(tree.firstVisible(), tree.item(1));
    QCOMPARE(tree.lastVisiblePosition(), 5);
}

void TestTreeView::scrollingFetchesFurtherPages()
{
    TreeView tree;
    RowSource source(&tree, 1, 1000);
    tree.setOnDemand(1);
    // Page size 20 on a 200-pixel view, with a thousand rows available.
    tree.setPageSize(20);
    tree.resize(200, 200);
    tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree));
    tree.refresh();
    QCOMPARE(tree.nodeCount(), 20);
    // Making a late node the top row asks for the nodes after it.
    tree.setFirstVisible(tree.item(20));
    QVERIFY(tree.nodeCount() > 20);
    QCOMPARE(tree.firstVisible()->tag().toInt(), 20);
    // The tags must form a gapless run 1..n: pages fetched while scrolling neither skip nor repeat
    // rows.
    QCOMPARE(topLevelTags(tree), range(1, tree.nodeCount()));

    // Paging on a view at a time: the first and last visible positions
    // follow at once, and the view shows them once laid out.
    for (int page = 0; page < 5; ++page)
        tree.setFirstVisible(tree.item(tree.lastVisiblePosition()));
    const int top = tree.firstVisible()->tag().toInt();
    const int last = tree.lastVisiblePosition();
    QVERIFY(top > 20);
    QVERIFY(last > top);
    QCOMPARE(topLevelTags(tree), range(1, tree.nodeCount()));
    // Only after layout does the view's top-left row agree with firstVisible(), and the values
    // read before must not change.
    QCoreApplication::processEvents();
    QCOMPARE(tree.treeModel()->nodeFromIndex(tree.indexAt(QPoint(1, 1)))->tag().toInt(), top);
    QCOMPARE(tree.firstVisible()->tag().toInt(), top);
    QCOMPARE(tree.lastVisiblePosition(), last);
}

void TestTreeView::memoryFollowsRowsShown()
{
    TreeView tree;
    RowSource source(&tree, 1, 1000000);
    tree.setOnDemand(1);
    tree.resize(200, 200);
    tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree));
    tree.refresh();
    // Runs the deferred load and whatever the shown view fetches while it lays out.
    QCoreApplication::processEvents();
    // Only about a screenful of the million rows became nodes.
    QVERIFY2(tree.nodeCount() <= tree.pageSize() * 2,
             qPrintable(QString::number(tree.nodeCount())));
    // At least one row must have loaded, so an empty tree cannot pass the bound above.
    QVERIFY(tree.nodeCount() >= 1);
}

void TestTreeView::lateBoundMembers_data()
{
    QTest::addColumn<QByteArray>("member");
    QTest::addColumn<int>("dispId");
    QTest::newRow("on-demand switch") << QByteArray("OnDemand") << 1011;
    QTest::newRow("reload") << QByteArray("refresh") << 1106;
}

void TestTreeView::lateBoundMembers()
{
    QFETCH(QByteArray, member);
    QFETCH(int, dispId);
    TreeView tree;
    RowSource source(&tree, 1, 3);
    const QMetaObject *meta = tree.metaObject();
    // Each member must carry a class-info entry named "DispId:" plus the member, with the expected
    // number as its value.
    const int info = meta->indexOfClassInfo(QByteArray("DispId:" + member).constData());
    QVERIFY(info >= 0);
    QCOMPARE(QByteArray(meta->classInfo(info).value()).toInt(), dispId);
    // Both reached by name, as a late-bound caller does.
    QVERIFY(tree.setProperty("OnDemand", 1));
    QCOMPARE(tree.onDemand(), 1);
    QVERIFY(QMetaObject::invokeMethod(&tree, "refresh"));
    QCOMPARE(tree.nodeCount(), 3);
    // With OnDemand back at 0, refresh leaves the tree empty, as in switchedOffAsksNothing.
    QVERIFY(tree.setProperty("OnDemand", 0));
    QVERIFY(QMetaObject::invokeMethod(&tree, "refresh"));
    QCOMPARE(tree.nodeCount(), 0);
}

QTEST_MAIN(TestTreeView)
#include "tst_treeview.moc"
