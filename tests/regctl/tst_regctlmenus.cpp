/*
 * Drives AXRegistrationTree directly, without the broker, to check its ActiveBar. The tests cover
 * which titles and commands each registration type shows, the tools' ids and names, the View
 * marks, Close, and the unassign checks. initTestCase builds one 300-participant sample database
 * in a temporary directory. The search tests connect a shown control to it through showConnected
 * and answer Tree1FindEvent, so the left tree pages in nodes until the chosen row is selected.
 * Commands are reached through a tool's action in its band's menu, by ActiveBar1_ToolClick, or by
 * calling the find methods. Database checks use named connections that are removed afterwards.
 */
#include "activebar.h"
#include "axregistrationtree.h"
#include "barband.h"
#include "bartool.h"
#include "messageservice.h"
#include "trainingdatabase.h"
#include "treemodel.h"
#include "treeview.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// The control's menus as the user sees them, what their commands do, and the
// search command paging the tree to the row the host chose.
class TestRegCtlMenus : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void menusFollowTheRegistrationType_data();
    void menusFollowTheRegistrationType();
    void captionsFollowTheNouns();
    void unassignMenuHidesButKeepsItsTools();
    void unassignCommandsNeedAssignments_data();
    void unassignCommandsNeedAssignments();
    void viewCommandsSetTheMarks();
    void closeRaisesExit();
    void searchSelectsFarNode_data();
    void searchSelectsFarNode();
    void searchWithUnknownTypeRaisesNothing();
    void searchPagesPastNodesThatReadAlike();

private:
    static QStringList visibleTexts(QMenu *menu);
    static QStringList menuTitles(ActiveBar *bar);
    // Triggers tool id only through an action that sits in its band's menu, as a user would reach
    // it.
    static void choose(ActiveBar *bar, qint32 id);
    // Shows the control connected to the database file, its left tree
    // paging 40 nodes at a time.
    static bool showConnected(AXRegistrationTree *control, const QString &file);

    // Owns the database files for the whole run; they are deleted with the test object.
    QTemporaryDir m_dir;
    QString m_file;
};

void TestRegCtlMenus::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_file = m_dir.filePath(QStringLiteral("TrainingDatabase.db"));
    SampleOptions options;
    // searchSelectsFarNode's rows 250, 300 and 400 are measured against these 300 participants.
    options.participants = 300;
    options.events = 20;
    options.registrations = 200;
    options.today = QDate(2026, 6, 1);
    QString error;
    QVERIFY2(TrainingDatabase::createSample(m_file, options, &error), qPrintable(error));
}

void TestRegCtlMenus::cleanupTestCase()
{
    // Drops the "menus" connection that searchSelectsFarNode leaves registered.
    QSqlDatabase::removeDatabase(QStringLiteral("menus"));
}

QStringList TestRegCtlMenus::visibleTexts(QMenu *menu)
{
    QStringList texts;
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions) {
        // Hidden actions are skipped, so the expected lists are what the user is offered.
        if (action->isVisible())
            texts << action->text();
    }
    return texts;
}

QStringList TestRegCtlMenus::menuTitles(ActiveBar *bar)
{
    QStringList titles;
    const QList<QAction *> actions = bar->actions();
    for (QAction *action : actions) {
        // A title counts only when it is both visible and enabled, in the bar's own order.
        if (action->isVisible() && action->isEnabled())
            titles << action->text();
    }
    return titles;
}

void TestRegCtlMenus::choose(ActiveBar *bar, qint32 id)
{
    // The tool as the user reaches it: through its action in a menu.
    for (BarBand *band : bar->bands()) {
        for (BarTool *tool : band->tools()) {
            // A tool whose band has no menu, or whose action is not in that menu, never matches,
            // even with the right id.
            if (tool->id() == id && band->menu() && band->menu()->actions().contains(tool->action())) {
                tool->action()->trigger();
                return;
            }
        }
    }
    // QFAIL records the failure and returns from choose only; the calling test goes on to its next
    // line.
    QFAIL(qPrintable(QStringLiteral("no tool %1 in a menu").arg(id)));
}

void TestRegCtlMenus::menusFollowTheRegistrationType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("file");
    QTest::addColumn<QStringList>("search");
    QTest::addColumn<QStringList>("unassign");
    QTest::addColumn<QStringList>("titles");
    // Every type shows these three titles; type 2 adds &UnAssign.
    const QStringList three = {QStringLiteral("&File"), QStringLiteral("&View"), QStringLiteral("&Search")};
    QTest::newRow("0 participants to classes")
        << 0
        << QStringList{QStringLiteral("&New"), QStringLiteral("Open Class in Trainee/Organisation"),
                       QStringLiteral("Open Trainee/Organisation in Class"), QStringLiteral("&Close")}
        << QStringList{QStringLiteral("Search for a Trainee/Organisation"), QStringLiteral("Search for a Class")}
        << QStringList{} << three;
    QTest::newRow("1 participants to courses")
        << 1
        << QStringList{QStringLiteral("&New"), QStringLiteral("Open Course in Trainee/Organisation"),
                       QStringLiteral("Open Trainee/Organisation in Course"), QStringLiteral("&Close")}
        << QStringList{QStringLiteral("Search for a Trainee/Organisation"), QStringLiteral("Search for a Course")}
        << QStringList{} << three;
    // Type 2 offers only New and Close on File, and is the only type with unassign commands.
    QTest::newRow("2 classes to courses")
        << 2 << QStringList{QStringLiteral("&New"), QStringLiteral("&Close")}
        << QStringList{QStringLiteral("Search for a Class"), QStringLiteral("Search for a Course")}
        << QStringList{QStringLiteral("Unassign a Course from a Class"), QStringLiteral("Unassign a Class from a Course")}
        << (QStringList(three) << QStringLiteral("&UnAssign"));
}

void TestRegCtlMenus::menusFollowTheRegistrationType()
{
    QFETCH(int, type);
    QFETCH(QStringList, file);
    QFETCH(QStringList, search);
    QFETCH(QStringList, unassign);
    QFETCH(QStringList, titles);
    MessageRecorder recorder;
    AXRegistrationTree control;
    control.setRegistrationType(type);
    ActiveBar *bar = control.activeBar();
    QCOMPARE(menuTitles(bar), titles);
    QCOMPARE(visibleTexts(bar->band(QStringLiteral("File"))->menu()), file);
    QCOMPARE(visibleTexts(bar->band(QStringLiteral("Search"))->menu()), search);
    QCOMPARE(visibleTexts(bar->band(QStringLiteral("View"))->menu()),
             QStringList({QStringLiteral("View Current"), QStringLiteral("View All")}));
    // For types 0 and 1 the UnAssign title is not offered, so its menu is not compared.
    if (!unassign.isEmpty())
        QCOMPARE(visibleTexts(bar->band(QStringLiteral("UnAssign"))->menu()), unassign);
    // Ids reach the commands; names only keep the tools apart.
    QList<qint32> searchIds;
    for (BarTool *tool : bar->band(QStringLiteral("Search"))->tools())
        searchIds << tool->id();
    // The search tools keep ids 20021 and 20022 in band order whatever the type.
    QCOMPARE(searchIds, QList<qint32>({20021, 20022}));
    // The name is '2' plus the trimmed heading; the next test gives " Programme " → "2Programme".
    QCOMPARE(bar->band(QStringLiteral("Search"))->tool(0)->name(), QLatin1Char('2') + control.label1()->text().trimmed());
    QVERIFY(recorder.messages().isEmpty());
}

void TestRegCtlMenus::captionsFollowTheNouns()
{
    MessageRecorder recorder;
    AXRegistrationTree control;
    control.setRegistrationType(1);
    // The noun keeps its blanks: label2 shows it exactly as set.
    control.setSuperEvent(QStringLiteral(" Programme "));
    QCOMPARE(control.label2()->text(), QStringLiteral(" Programme "));
    ActiveBar *bar = control.activeBar();
    // "Search for a " plus " Programme " leaves two spaces in the caption.
    QCOMPARE(visibleTexts(bar->band(QStringLiteral("Search"))->menu()).last(), QStringLiteral("Search for a  Programme "));
    // Captions keep the blanks, names do not.
    QCOMPARE(bar->band(QStringLiteral("Search"))->tool(1)->name(), QStringLiteral("2Programme"));
    // The File tool's name is the trimmed noun without the '2' prefix.
    QCOMPARE(bar->band(QStringLiteral("File"))->tool(2)->name(), QStringLiteral("Programme"));
}

void TestRegCtlMenus::unassignMenuHidesButKeepsItsTools()
{
    MessageRecorder recorder;
    AXRegistrationTree control;
    control.setRegistrationType(2);
    // Going from type 2 back to 0 hides the UnAssign title, but the band still holds its two tools
    // with wrapping on.
    control.setRegistrationType(0);
    ActiveBar *bar = control.activeBar();
    QVERIFY(!menuTitles(bar).contains(QStringLiteral("&UnAssign")));
    QCOMPARE(bar->band(QStringLiteral("UnAssign"))->count(), 2);
    QVERIFY(bar->band(QStringLiteral("UnAssign"))->wrapTools());
}

void TestRegCtlMenus::unassignCommandsNeedAssignments_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<qint32>("id");
    QTest::addColumn<QStringList>("messages");
    // Under type 2, with nothing selected, each unassign command reports exactly one message
    // naming its tree.
    QTest::newRow("left, type 2") << 2 << 20031
                                  << QStringList{QStringLiteral("You must select a Course within the left-hand tree.")};
    QTest::newRow("right, type 2") << 2 << 20032
                                   << QStringList{QStringLiteral("You must select a Class within the right-hand tree.")};
    // Under types 0 and 1 the same ids give no message at all.
    QTest::newRow("left, type 0") << 0 << 20031 << QStringList{};
    QTest::newRow("right, type 1") << 1 << 20032 << QStringList{};
}

void TestRegCtlMenus::unassignCommandsNeedAssignments()
{
    QFETCH(int, type);
    QFETCH(qint32, id);
    QFETCH(QStringList, messages);
    MessageRecorder recorder;
    AXRegistrationTree control;
    control.setRegistrationType(2);
    // Type 2 is set first, so the unassign tools exist before the type under test is applied.
    control.setRegistrationType(type);
    // The tool as the bar reports it, whether or not its menu is offered.
    control.ActiveBar1_ToolClick(control.activeBar()->tool(QString::number(id)));
    QCOMPARE(recorder.texts(), messages);
}

void TestRegCtlMenus::viewCommandsSetTheMarks()
{
    MessageRecorder recorder;
    AXRegistrationTree control;
    ActiveBar *bar = control.activeBar();
    // Tools looked up by the id strings "6" and "7"; View All starts out checked.
    BarTool *current = bar->tool(QStringLiteral("6"));
    BarTool *all = bar->tool(QStringLiteral("7"));
    QCOMPARE(current->name(), QStringLiteral("ViewCurrent"));
    QCOMPARE(all->name(), QStringLiteral("ViewAll"));
    QVERIFY(all->checked() && !current->checked());

    QSignalSpy changes(&control, &AXRegistrationTree::propertyChanged);
    // ViewCurrent moves showWhat to Current, swaps both marks, checks its action and emits one
    // propertyChanged named "ShowWhat".
    choose(bar, 6);
    QCOMPARE(control.showWhat(), int(AXRegistrationTree::Current));
    QVERIFY(current->checked() && !all->checked());
    QVERIFY(current->action()->isChecked());
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.first().first().toString(), QStringLiteral("ShowWhat"));
    // Choosing View All swaps the marks back.
    choose(bar, 7);
    QCOMPARE(control.showWhat(), int(AXRegistrationTree::All));
    QVERIFY(all->checked() && !current->checked());
    QVERIFY(recorder.messages().isEmpty());
}

void TestRegCtlMenus::closeRaisesExit()
{
    MessageRecorder recorder;
    AXRegistrationTree control;
    QSignalSpy exits(&control, &AXRegistrationTree::ExitEvent);
    // Tool 57665, reached through its menu, must raise ExitEvent exactly once.
    choose(control.activeBar(), 57665);
    QCOMPARE(exits.count(), 1);
}

bool TestRegCtlMenus::showConnected(AXRegistrationTree *control, const QString &file)
{
    control->resize(640, 400);
    control->show();
    if (!QTest::qWaitForWindowExposed(control))
        return false;
    // Set before Connected is turned on, so the count of 40 to 120 loaded nodes checked later
    // comes from 40-node pages.
    control->treeView1()->setPageSize(40);
    control->setConnectionString(QStringLiteral("Provider=SQLite;Data Source=") + file);
    control->setConnected(true);
    QCoreApplication::processEvents();
    // False when the connection did not take, as well as when the window never became exposed.
    return control->connected();
}

void TestRegCtlMenus::searchSelectsFarNode_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("selects");
    // 250 and 300 lie past the pages first loaded, so paging must continue. 400 is past the last
    // participant and 0 selects nothing.
    QTest::newRow("node 250 of 300") << 250 << true;
    QTest::newRow("node 300, the last") << 300 << true;
    QTest::newRow("beyond the last") << 400 << false;
    QTest::newRow("0 selects nothing") << 0 << false;
}

void TestRegCtlMenus::searchSelectsFarNode()
{
    QFETCH(int, answer);
    QFETCH(bool, selects);
    MessageRecorder recorder;
    AXRegistrationTree control;
    QVERIFY(showConnected(&control, m_file));
    TreeView *left = control.treeView1();
    // A page or two of the 300 participants, far fewer than the answer.
    const int loaded = left->treeModel()->root()->childCount();
    // One to three pages of 40, all well short of the answers 250 and 300.
    QVERIFY2(loaded >= 40 && loaded <= 120, qPrintable(QString::number(loaded)));

    QString asked;
    // The control passes -1 in the qint16 slot and reads back what the handler writes. A QCOMPARE
    // failing in here only returns from the lambda.
    connect(&control, &AXRegistrationTree::Tree1FindEvent, this, [&](const QString &sql, qint16 &found) {
        asked = sql;
        QCOMPARE(found, qint16(-1));
        found = qint16(answer);
    });
    choose(control.activeBar(), 20021);
    QCOMPARE(asked, control.findParticipantSQL());

    if (!selects) {
        QVERIFY(!left->selectedItem());
        return;
    }
    // The tree has paged until at least answer nodes are loaded.
    QVERIFY(left->treeModel()->root()->childCount() >= answer);
    // The participant at that place in the find SQL's order.
    QString expected;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("menus"));
        db.setDatabaseName(m_file);
        QVERIFY(db.open());
        QSqlQuery q(db);
        // OFFSET is answer - 1: for 250 it skips 249 rows and returns the 250th participant in
        // number order, whose node key is 'T' plus that number.
        QVERIFY(q.exec(QStringLiteral("SELECT ParticipantNumber FROM Participant ORDER BY ParticipantNumber LIMIT 1 OFFSET %1")
                           .arg(answer - 1)));
        QVERIFY(q.next());
        expected = QLatin1Char('T') + q.value(0).toString();
    }
    QVERIFY(left->selectedItem());
    QCOMPARE(left->selectedItem()->key(), expected);
    // Node indexes count from 1, so node 250 is the 250th row.
    QCOMPARE(left->selectedItem()->index(), answer);
    QVERIFY(recorder.messages().isEmpty());
}

void TestRegCtlMenus::searchWithUnknownTypeRaisesNothing()
{
    MessageRecorder recorder;
    AXRegistrationTree control;
    // Type 3 is outside the three types used above. Calling the find methods directly then raises
    // neither event.
    control.setRegistrationType(3);
    QSignalSpy left(&control, &AXRegistrationTree::Tree1FindEvent);
    QSignalSpy right(&control, &AXRegistrationTree::Tree2FindEvent);
    control.FindInLeftTree();
    control.FindInRightTree();
    QCOMPARE(left.count(), 0);
    QCOMPARE(right.count(), 0);
}

// Paging towards the found row ends when no further nodes come in, not when
// the top node and the last one shown merely read alike.
void TestRegCtlMenus::searchPagesPastNodesThatReadAlike()
{
    const QString file = m_dir.filePath(QStringLiteral("SameNames.db"));
    // A copy is used so the shared database keeps its distinct names for the other tests.
    QVERIFY(QFile::copy(m_file, file));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("names"));
        db.setDatabaseName(file);
        QVERIFY(db.open());
        QSqlQuery q(db);
        // Every participant now reads "Ann Lee", so the first node and the last one shown always
        // match on each page.
        QVERIFY(q.exec(QStringLiteral("UPDATE Participant SET GivenName = 'Ann', FamilyName = 'Lee'")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("names"));
    MessageRecorder recorder;
    AXRegistrationTree control;
    QVERIFY(showConnected(&control, file));
    TreeView *left = control.treeView1();
    // Fewer than 250 nodes are loaded, so reaching the answer takes further pages.
    QVERIFY(left->nodeCount() < 250);
    connect(&control, &AXRegistrationTree::Tree1FindEvent, this,
            [](const QString &, qint16 &found) { found = 250; });
    control.FindInLeftTree();
    QVERIFY(left->selectedItem());
    QCOMPARE(left->selectedItem()->index(), 250);
    QCOMPARE(left->selectedItem()->text(), QStringLiteral("Ann Lee"));
    // Once the event loop has run, the view shows the node where it was put.
    QCoreApplication::processEvents();
    const QRect shown = left->visualRect(left->treeModel()->indexFromNode(left->selectedItem()));
    QVERIFY(left->viewport()->rect().contains(shown.center()));
    // The row's centre lies in the viewport and hit-tests to the same node, so the view has
    // scrolled it into sight.
    QCOMPARE(left->hitTest(shown.center().x(), shown.center().y()), left->selectedItem());
}

QTEST_MAIN(TestRegCtlMenus)
#include "tst_regctlmenus.moc"
