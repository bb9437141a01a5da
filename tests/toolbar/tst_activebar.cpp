/*
 * Tests the menu-bar class by building one small bar in fill() and checking what the bar and its
 * bands expose: tools looked up by name or id text, the title tool shown as a bar entry whose menu
 * holds its band's tools, band editing, the click signal, check marks, and the dropping of tools
 * no band holds. Each test starts from a fresh bar. After changes to bands or visibility, each
 * test calls recalcLayout() before comparing the visible QActions.
 */
#include "activebar.h"
#include "barband.h"
#include "bartool.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

// The menu bar stand-in: bands of tools shown as menus, tools found by name
// or id text, check marks, hidden titles, and the click notification.
class TestActiveBar : public QObject
{
    Q_OBJECT

private slots:
    void toolByKey_data();
    void toolByKey();
    void bandsBecomeMenus();
    void hiddenTitleIsNotOffered();
    void bandListOperations();
    void clickNamesTheTool();
    void checkMarkShows();
    void toolsInNoBandAreDropped();

private:
    // A bar with a menu band "MainMenu", a title "File" opening band "File".
    static void fill(ActiveBar &bar);
    static QStringList texts(const QList<QAction *> &actions);
};

// MainMenu's tools become the bar's own entries and it gets no QMenu. Its only tool is the File
// title, which opens band File; insert(-1) appends. Band File holds three tools, and the last has
// an empty name, so only its id text 20011 finds it.
void TestActiveBar::fill(ActiveBar &bar)
{
    BarBand *main = bar.addBand(QStringLiteral("MainMenu"));
    BarBand *file = bar.addBand(QStringLiteral("File"));
    BarTool *title = bar.addTool(59395, QStringLiteral("File"));
    title->setCaption(QStringLiteral("&File"));
    title->setSubBand(QStringLiteral("File"));
    main->insert(-1, title);
    file->add(57600, QStringLiteral("New"))->setCaption(QStringLiteral("&New"));
    file->add(6, QStringLiteral("ViewCurrent"))->setCaption(QStringLiteral("View Current"));
    file->add(20011, QString())->setCaption(QStringLiteral("Open"));
    bar.recalcLayout();
    bar.refresh();
}

// Hidden actions are left out, so a tool the bar hides drops out of the list just as it does from
// the screen.
QStringList TestActiveBar::texts(const QList<QAction *> &actions)
{
    QStringList result;
    for (QAction *a : actions) {
        if (a->isVisible())
            result << a->text();
    }
    return result;
}

// A key matches a tool's exact name, with case counting, or its id written as text. "7" names no
// tool, and "new" misses "New".
void TestActiveBar::toolByKey_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("id");
    QTest::newRow("name") << QStringLiteral("New") << 57600;
    QTest::newRow("id text") << QStringLiteral("6") << 6;
    QTest::newRow("id of an unnamed tool") << QStringLiteral("20011") << 20011;
    QTest::newRow("unknown name") << QStringLiteral("Nothing") << -1;
    QTest::newRow("unknown id") << QStringLiteral("7") << -1;
    QTest::newRow("name is exact") << QStringLiteral("new") << -1;
}

// A missing tool compares as -1, so an unexpected null shows up as a failed comparison instead of
// a crash.
void TestActiveBar::toolByKey()
{
    QFETCH(QString, key);
    QFETCH(int, id);
    ActiveBar bar;
    fill(bar);
    BarTool *tool = bar.tool(key);
    if (id < 0)
        QVERIFY(!tool);
    else
        QCOMPARE(tool ? tool->id() : -1, id);
}

// The bar offers one visible entry, &File, whose menu is band File's own QMenu with its three
// captions in order. MainMenu has no QMenu, and an unknown band name gives null.
void TestActiveBar::bandsBecomeMenus()
{
    ActiveBar bar;
    fill(bar);
    QCOMPARE(texts(bar.actions()), QStringList({QStringLiteral("&File")}));
    QMenu *menu = bar.band(QStringLiteral("File"))->menu();
    QCOMPARE(bar.actions().first()->menu(), menu);
    QCOMPARE(texts(menu->actions()), QStringList({QStringLiteral("&New"), QStringLiteral("View Current"), QStringLiteral("Open")}));
    QVERIFY(!bar.band(QStringLiteral("MainMenu"))->menu());
    QVERIFY(!bar.band(QStringLiteral("Edit")));
}

// Visible and enabled are switched together. After recalcLayout the title must vanish from the
// bar, and it must come back once both are restored.
void TestActiveBar::hiddenTitleIsNotOffered()
{
    ActiveBar bar;
    fill(bar);
    BarTool *title = bar.tool(QStringLiteral("File"));
    title->setVisible(false);
    title->setEnabled(false);
    bar.recalcLayout();
    QVERIFY(texts(bar.actions()).isEmpty());
    title->setVisible(true);
    title->setEnabled(true);
    bar.recalcLayout();
    QCOMPARE(texts(bar.actions()), QStringList({QStringLiteral("&File")}));
}

void TestActiveBar::bandListOperations()
{
    ActiveBar bar;
    fill(bar);
    BarBand *file = bar.band(QStringLiteral("File"));
    BarTool *newTool = bar.tool(QStringLiteral("New"));
    // Trace: after removeAll, New is appended and Close added at the end, then tool 6 is inserted
    // at 0, giving View Current, New, Close. tool() gives null for 0 on the empty band, and for -1
    // or 3 with three tools.
    file->removeAll();
    QCOMPARE(file->count(), 0);
    QVERIFY(!file->tool(0));
    file->insert(-1, newTool);
    file->add(57665, QStringLiteral("Close"))->setCaption(QStringLiteral("&Close"));
    file->insert(0, bar.tool(QStringLiteral("6")));
    QCOMPARE(file->count(), 3);
    QCOMPARE(file->tool(0)->id(), 6);
    QCOMPARE(file->tool(2)->name(), QStringLiteral("Close"));
    QVERIFY(!file->tool(3));
    QVERIFY(!file->tool(-1));
    bar.recalcLayout();
    QCOMPARE(texts(file->menu()->actions()),
             QStringList({QStringLiteral("View Current"), QStringLiteral("&New"), QStringLiteral("&Close")}));
}

void TestActiveBar::clickNamesTheTool()
{
    ActiveBar bar;
    fill(bar);
    // The spy counts emissions while the lambda keeps the tool pointer, so the test checks both
    // that there is exactly one click and that it names the triggered tool.
    QSignalSpy clicks(&bar, &ActiveBar::toolClick);
    QList<BarTool *> chosen;
    connect(&bar, &ActiveBar::toolClick, this, [&](BarTool *t) { chosen.append(t); });
    BarTool *tool = bar.tool(QStringLiteral("20011"));
    tool->action()->trigger();
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(chosen, QList<BarTool *>({tool}));
}

void TestActiveBar::checkMarkShows()
{
    ActiveBar bar;
    fill(bar);
    BarTool *tool = bar.tool(QStringLiteral("6"));
    // A plain tool's action starts uncheckable; setChecked must reach both the tool's own state
    // and its action's check mark.
    QVERIFY(!tool->action()->isCheckable());
    tool->setChecked(true);
    QVERIFY(tool->checked());
    QVERIFY(tool->action()->isChecked());
    tool->setChecked(false);
    QVERIFY(!tool->action()->isChecked());
}

// The bar starts with 4 tools: the title, New, View Current and the unnamed Open. After five
// rounds only the title and the newest Open remain (4 - 2 = 2), so the Open tools added each round
// do not pile up.
void TestActiveBar::toolsInNoBandAreDropped()
{
    ActiveBar bar;
    fill(bar);
    const qsizetype before = bar.tools().size();
    BarBand *file = bar.band(QStringLiteral("File"));
    for (int round = 0; round < 5; ++round) {
        file->removeAll();
        file->add(20011, QStringLiteral("Open"))->setCaption(QStringLiteral("Open"));
        bar.recalcLayout();
    }
    // New and View Current were left out of the band, the old Open tools too.
    QCOMPARE(bar.tools().size(), before - 2);
    QVERIFY(!bar.tool(QStringLiteral("New")));
    // Only the re-added tools carry the name Open; the first Open had an empty name.
    QCOMPARE(bar.tool(QStringLiteral("Open"))->id(), 20011);
}

QTEST_MAIN(TestActiveBar)
#include "tst_activebar.moc"
