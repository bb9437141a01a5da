/*
 * Tests how the form designer's settings shape a design session: hints, the align palette and
 * per-component move limits, window recreation, the palette's filters and strip view, classes
 * registered mid-session, the inspector's class column, and a designer component that hands its
 * settings on. Most tests build a fresh host through makeHost(), set designer properties, then
 * bracket their checks with setActive(true) and setActive(false). The palette, align palette and
 * inspector are reached through the DesignTools and DesignCore singletons, so they outlive each
 * host. init() clears the stored settings before every test, and components are registered once in
 * initTestCase(), apart from the late classes.
 */
#include "alignpalette.h"
#include "componentchangesstore.h"
#include "componentregistry.h"
#include "designcore.h"
#include "designtools.h"
#include "formdesigner.h"
#include "messageservice.h"
#include "palettebar.h"
#include "registry.h"
#include "tdcchangesstore.h"
#include "tdcscriptdsgn.h"
#include "testcomponents.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDesignerFormWindowCursorInterface>
#include <QDesignerFormWindowInterface>
#include <QDesignerObjectInspectorInterface>
#include <QDesignerWidgetBoxInterface>
#include <QHelpEvent>
#include <QMenu>
#include <QMetaEnum>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QTreeView>
#include <QUndoStack>

#include <memory>

// Classes registered while the designer runs.
class TTestLateLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TTestLateLabel(QWidget *parent = nullptr)
        : QLabel(parent)
    {
    }
};

// A non-visual class with one property, registered only once a designer is already active.
class TTestLateTimer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Interval MEMBER m_interval)
public:
    // Q_INVOKABLE lets this constructor be called through the class's meta-object with
    // QMetaObject::newInstance.
    Q_INVOKABLE explicit TTestLateTimer(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

private:
    // Backs the Interval property declared with MEMBER and starts at 1000.
    int m_interval = 1000;
};

// The designer's settings that change what the user sees and may do while
// designing, and the palette's classes and names.
class TestDesignSettings : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void hints_data();
    void hints();
    void alignPalette_data();
    void alignPalette();
    void alignRefusedByLimits();
    void recreateWindows_data();
    void recreateWindows();
    void paletteCustomizable_data();
    void paletteCustomizable();
    void paletteOwnItemsOnly();
    void paletteStripWhenLow();
    void classesRegisteredLater();
    void inspectorShowsComponentClass();
    void designerComponents();

private:
    // Owns the host window; designer points at an object made with that window as its parent, and
    // Host does not hold it separately.
    struct Host
    {
        std::unique_ptr<QWidget> window;
        FormDesigner *designer = nullptr;
        QWidget *designed(const QString &name) const;
    };
    static Host makeHost();
    static QStringList paletteEntries();
    // Created once in initTestCase() and kept for the whole test case.
    std::unique_ptr<MessageRecorder> m_messages;
};

void TestDesignSettings::initTestCase()
{
    ComponentRegistry &r = ComponentRegistry::instance();
    // TTestQuery goes on the Data Access page as non-visual and TTestLabel on the Quorvia page;
    // later tests look for the entries Data Access/TTestQuery and Quorvia/TTestLabel and expect
    // these two pages first in the strip.
    QVERIFY(r.registerComponent<TTestQuery>(QStringLiteral("Data Access"), ComponentRegistry::Kind::NonVisual));
    QVERIFY(r.registerComponent<TTestLabel>(QStringLiteral("Quorvia")));
    // TDCScriptDsgn is registered through registerClass, which takes no page name.
    QVERIFY(r.registerClass<TDCScriptDsgn>(ComponentRegistry::Kind::NonVisual));
    m_messages = std::make_unique<MessageRecorder>();
}

void TestDesignSettings::init()
{
    // Deletes the current user's key under the designer's base key before every test, so settings
    // stored in one test do not reach the next.
    Registry::instance().deleteKey(Hive::CurrentUser, FormDesigner::baseKey());
}

// Builds a 400 by 300 window frmTest with btn1 to btn3 at fixed rectangles and a TTestQuery named
// FQuery, then a designer on it; the expected rectangles in alignPalette_data() and the undo check
// are worked out from these rectangles, so changing them means redoing those numbers.
TestDesignSettings::Host TestDesignSettings::makeHost()
{
    Host h;
    h.window = std::make_unique<QWidget>();
    h.window->setObjectName(QStringLiteral("frmTest"));
    h.window->resize(400, 300);
    const QList<QRect> places{{16, 16, 80, 24}, {120, 56, 60, 30}, {260, 40, 100, 20}};
    for (int i = 0; i < places.size(); ++i) {
        auto *b = new QPushButton(QStringLiteral("B%1").arg(i + 1), h.window.get());
        b->setObjectName(QStringLiteral("btn%1").arg(i + 1));
        b->setGeometry(places.at(i));
    }
    auto *query = new TTestQuery(h.window.get());
    query->setObjectName(QStringLiteral("FQuery"));
    h.designer = new FormDesigner(h.window.get());
    h.designer->setStoreChanges(false);
    h.window->show();
    return h;
}

// Searches the form window's main container for widgets with this name and returns the first one
// the form window manages, passing over any unmanaged widget of the same name; gives nullptr if
// none is managed.
QWidget *TestDesignSettings::Host::designed(const QString &name) const
{
    for (QWidget *w : designer->formWindow()->mainContainer()->findChildren<QWidget *>(name))
        if (designer->formWindow()->isManaged(w))
            return w;
    return nullptr;
}

// Lists every palette entry as page/entry, page by page, from the design core's widget box; the
// tests match these strings against the registered pages and classes.
QStringList TestDesignSettings::paletteEntries()
{
    QStringList out;
    QDesignerWidgetBoxInterface *box = DesignCore::instance()->widgetBox();
    for (int i = 0; i < box->categoryCount(); ++i)
        for (int j = 0; j < box->category(i).widgetCount(); ++j)
            out << box->category(i).name() + QLatin1Char('/') + box->category(i).widget(j).name();
    return out;
}

void TestDesignSettings::hints_data()
{
    QTest::addColumn<bool>("showHints");
    QTest::newRow("hints") << true;
    QTest::newRow("no hints") << false;
}

void TestDesignSettings::hints()
{
    QFETCH(bool, showHints);
    Host h = makeHost();
    // The setting is set before activation, as in the other tests here.
    h.designer->setProperty("ShowHints", showHints);
    QVERIFY(h.designer->setActive(true));
    QWidget *button = h.designed(QStringLiteral("btn2"));
    QVERIFY(button);
    QToolTip::hideText();
    // Sends btn2 a tool-tip help event at 4,4, as hovering would.
    QHelpEvent tip(QEvent::ToolTip, QPoint(4, 4), button->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(button, &tip);
    if (showHints) {
        // With hints on, the tip shows the object name, a colon and the class.
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), QStringLiteral("btn2: QPushButton"));
    } else {
        // Waits 50 ms so that a tip shown late would still be caught.
        QTest::qWait(50);
        QVERIFY(!QToolTip::isVisible());
    }
    QToolTip::hideText();
    QVERIFY(h.designer->setActive(false));
}

void TestDesignSettings::alignPalette_data()
{
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QList<QRect>>("expected"); // btn1, btn2, btn3
    // the selection's bounds are 16..359 across and 16..85 down
    QTest::newRow("left edges") << int(AlignPalette::LeftEdges)
                                << QList<QRect>{{16, 16, 80, 24}, {16, 56, 60, 30}, {16, 40, 100, 20}};
    // Right edges line up at 359, so x becomes 360 minus the width: 280, 300 and 260, while each y
    // stays.
    QTest::newRow("right edges") << int(AlignPalette::RightEdges)
                                 << QList<QRect>{{280, 16, 80, 24}, {300, 56, 60, 30}, {260, 40, 100, 20}};
    // Tops all move to 16, and each x stays.
    QTest::newRow("tops") << int(AlignPalette::Tops)
                          << QList<QRect>{{16, 16, 80, 24}, {120, 16, 60, 30}, {260, 16, 100, 20}};
    // Bottoms line up at 85, so y becomes 86 minus the height: 62, 56 and 66.
    QTest::newRow("bottoms") << int(AlignPalette::Bottoms)
                             << QList<QRect>{{16, 62, 80, 24}, {120, 56, 60, 30}, {260, 66, 100, 20}};
    // The middle across is (16 + 359) / 2 = 187 in whole numbers, and each x is 187 minus half the
    // width: 147, 157 and 137.
    QTest::newRow("horizontal centres") << int(AlignPalette::HorizontalCentres)
                                        << QList<QRect>{{147, 16, 80, 24}, {157, 56, 60, 30}, {137, 40, 100, 20}};
    // The middle down is (16 + 85) / 2 = 50, so each y is 50 minus half the height: 38, 35 and 40.
    QTest::newRow("vertical centres") << int(AlignPalette::VerticalCentres)
                                      << QList<QRect>{{16, 38, 80, 24}, {120, 35, 60, 30}, {260, 40, 100, 20}};
    // 344 wide, 240 used: two gaps of 52
    QTest::newRow("space horizontally") << int(AlignPalette::SpaceHorizontally)
                                        << QList<QRect>{{16, 16, 80, 24}, {148, 56, 60, 30}, {260, 40, 100, 20}};
    // 70 high, 74 used: gaps of -2
    QTest::newRow("space vertically") << int(AlignPalette::SpaceVertically)
                                      << QList<QRect>{{16, 16, 80, 24}, {260, 38, 100, 20}, {120, 56, 60, 30}};
    // the group's middle (187) moves to the window's (199)
    QTest::newRow("centre in window horizontally")
        << int(AlignPalette::CentreInWindowHorizontally)
        << QList<QRect>{{28, 16, 80, 24}, {132, 56, 60, 30}, {272, 40, 100, 20}};
}

void TestDesignSettings::alignPalette()
{
    QFETCH(int, alignment);
    QFETCH(QList<QRect>, expected);
    Host h = makeHost();
    h.designer->setProperty("ShowAlignPalette", true);
    QVERIFY(h.designer->setActive(true));
    // The align palette shows only while the designer is active with ShowAlignPalette set, and it
    // is hidden again after setActive(false).
    QVERIFY(DesignTools::instance()->alignPalette()->isVisible());
    QDesignerFormWindowInterface *fw = h.designer->formWindow();
    // Starts from an empty selection and adds all three buttons, so the bounds are those of the
    // three rectangles.
    fw->clearSelection(false);
    for (const char *name : {"btn1", "btn2", "btn3"})
        fw->selectWidget(h.designed(QString::fromLatin1(name)), true);
    // The undo index before aligning, used to check that the whole alignment adds exactly one
    // command.
    const int undoBefore = fw->commandHistory()->index();

    // the palette's button does what align() does
    auto *button = DesignTools::instance()->alignPalette()->findChild<QToolButton *>(
        QString::fromLatin1(QMetaEnum::fromType<AlignPalette::Alignment>().valueToKey(alignment)));
    // The palette button is found by object name, which is the key of its Alignment value, such as
    // LeftEdges.
    QVERIFY(button);
    button->click();
    // This row's expected list is not in btn1, btn2, btn3 order, so it is matched button by
    // button.
    if (alignment == AlignPalette::SpaceVertically) {
        // ordered by top: btn1 (16), btn3 (40), btn2 (56)
        QCOMPARE(h.designed(QStringLiteral("btn1"))->geometry(), expected.at(0));
        QCOMPARE(h.designed(QStringLiteral("btn3"))->geometry(), expected.at(1));
        QCOMPARE(h.designed(QStringLiteral("btn2"))->geometry(), expected.at(2));
    } else {
        for (int i = 0; i < 3; ++i)
            QCOMPARE(h.designed(QStringLiteral("btn%1").arg(i + 1))->geometry(), expected.at(i));
    }
    // one step on the undo stack takes it all back
    QCOMPARE(fw->commandHistory()->index(), undoBefore + 1);
    fw->commandHistory()->undo();
    // After undo, btn2 is back at its rectangle from makeHost().
    QCOMPARE(h.designed(QStringLiteral("btn2"))->geometry(), QRect(120, 56, 60, 30));

    QVERIFY(h.designer->setActive(false));
    QVERIFY(!DesignTools::instance()->alignPalette()->isVisible());
}

void TestDesignSettings::alignRefusedByLimits()
{
    Host h = makeHost();
    // btn2 keeps every limit except Move.
    h.designer->setLimits(QStringLiteral("btn2"), AllDesignLimits & ~DesignLimits(DesignLimit::Move));
    QVERIFY(h.designer->setActive(true));
    // without the setting there is no align palette
    QVERIFY(!DesignTools::instance()->alignPalette()->isVisible());
    QDesignerFormWindowInterface *fw = h.designer->formWindow();
    fw->clearSelection(false);
    for (const char *name : {"btn1", "btn2", "btn3"})
        fw->selectWidget(h.designed(QString::fromLatin1(name)), true);
    // Called directly, since the palette is not shown, and the call returns false.
    QVERIFY(!AlignPalette::align(h.designer, AlignPalette::LeftEdges));
    // a component that may not move keeps the whole alignment from happening
    QCOMPARE(h.designed(QStringLiteral("btn2"))->geometry(), QRect(120, 56, 60, 30));
    QCOMPARE(h.designed(QStringLiteral("btn3"))->geometry(), QRect(260, 40, 100, 20));
    QVERIFY(h.designer->setActive(false));
}

void TestDesignSettings::recreateWindows_data()
{
    QTest::addColumn<bool>("recreate");
    QTest::newRow("designer recreates") << true;
    QTest::newRow("host recreates") << false;
}

void TestDesignSettings::recreateWindows()
{
    QFETCH(bool, recreate);
    Host h = makeHost();
    // btn1 will be hidden, btn2 disabled and btn3 left alone; only the first two are expected to
    // get new native windows when recreation is on.
    auto *hidden = h.window->findChild<QPushButton *>(QStringLiteral("btn1"));
    auto *disabled = h.window->findChild<QPushButton *>(QStringLiteral("btn2"));
    auto *plain = h.window->findChild<QPushButton *>(QStringLiteral("btn3"));
    for (QWidget *w : {static_cast<QWidget *>(hidden), static_cast<QWidget *>(disabled), static_cast<QWidget *>(plain)})
        w->winId(); // windowed components
    hidden->hide();
    disabled->setEnabled(false);
    // Native ids are recorded before activation so they can be compared afterwards.
    const WId hiddenId = hidden->internalWinId();
    const WId disabledId = disabled->internalWinId();
    const WId plainId = plain->internalWinId();
    QVERIFY(hiddenId && disabledId && plainId);

    h.designer->setProperty("RecreateWindows", recreate);
    QVERIFY(h.designer->setActive(true));
    // A hidden or disabled native widget gets a new id exactly when RecreateWindows is on, the
    // plain one keeps its id either way, and none is left without one.
    QCOMPARE(hidden->internalWinId() != hiddenId, recreate);
    QCOMPARE(disabled->internalWinId() != disabledId, recreate);
    QCOMPARE(plain->internalWinId(), plainId);
    QVERIFY(hidden->internalWinId());
    QVERIFY(disabled->internalWinId());
    QVERIFY(h.designer->setActive(false));
    // the window runs as before
    QVERIFY(hidden->isHidden());
    QVERIFY(!disabled->isEnabled());
    QVERIFY(disabled->isVisible());
}

void TestDesignSettings::paletteCustomizable_data()
{
    QTest::addColumn<bool>("customizable");
    QTest::newRow("customisable") << true;
    QTest::newRow("fixed") << false;
}

void TestDesignSettings::paletteCustomizable()
{
    QFETCH(bool, customizable);
    Host h = makeHost();
    h.designer->setProperty("PaletteCustomizable", customizable);
    QVERIFY(h.designer->setActive(true));
    QWidget *palette = DesignTools::instance()->paletteWindow();
    // The palette's page tree; its viewport receives the context-menu event.
    auto *tree = palette->findChild<QTreeView *>();
    QVERIFY(tree);
    QWidget *target = tree->viewport();
    QWidget *dropTarget = nullptr; // the palette's pages take drops
    for (QWidget *w : palette->findChildren<QWidget *>())
        if (!dropTarget && w->isVisible() && w->acceptDrops())
            dropTarget = w;
    QVERIFY(dropTarget);
    // what reaches the palette: its own menu (entries, view mode) and drops
    // onto it reach it only when it may be customised
    struct Arrivals : QObject
    {
        // Each ContextMenu and DragEnter event that reaches a watched widget, in order of arrival.
        QList<QEvent::Type> types;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::ContextMenu || e->type() == QEvent::DragEnter)
                types << e->type();
            return e->type() == QEvent::ContextMenu; // no menu loop in the test
        }
    } arrivals;
    target->installEventFilter(&arrivals);
    dropTarget->installEventFilter(&arrivals);
    // A mouse-made context-menu request at 10,10 in the viewport.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(10, 10), target->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(target, &menu);
    QMimeData data; // not a palette entry: the page ignores it when it gets it
    data.setText(QStringLiteral("x"));
    QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dropTarget, &enter);
    // Both filters come off before the check; when customisable, both events arrive with the menu
    // first, and when fixed, neither arrives.
    target->removeEventFilter(&arrivals);
    dropTarget->removeEventFilter(&arrivals);
    if (customizable)
        QCOMPARE(arrivals.types, (QList<QEvent::Type>{QEvent::ContextMenu, QEvent::DragEnter}));
    else
        QVERIFY(arrivals.types.isEmpty());
    // elsewhere nothing is held back
    QVERIFY(h.designer->setActive(false));
    // After setActive(false) the same menu event reaches the viewport again and is recorded once.
    arrivals.types.clear();
    target->installEventFilter(&arrivals);
    QApplication::sendEvent(target, &menu);
    target->removeEventFilter(&arrivals);
    QCOMPARE(arrivals.types.size(), 1);
}

void TestDesignSettings::paletteOwnItemsOnly()
{
    {
        // Each block's Host is destroyed at its closing brace, before the next one is made.
        Host h = makeHost();
        QVERIFY(h.designer->setActive(true));
        const QStringList all = paletteEntries();
        QVERIFY(all.contains(QStringLiteral("Data Access/TTestQuery")));
        QVERIFY(all.contains(QStringLiteral("Quorvia/TTestLabel")));
        QVERIFY(all.size() > 10); // Qt's own widgets too
        QVERIFY(h.designer->setActive(false));
    }
    {
        // the settings window's designer: only what is defined for it
        Host h = makeHost();
        h.designer->setProperty("PaletteOwnItemsOnly", true);
        // PaletteItems holds class names, not page/entry strings; TTestQuery alone leaves one
        // entry, on its Data Access page.
        h.designer->setProperty("PaletteItems", QStringList{QStringLiteral("TTestQuery")});
        QVERIFY(h.designer->setActive(true));
        QCOMPARE(paletteEntries(), QStringList{QStringLiteral("Data Access/TTestQuery")});
        // A class left out of PaletteItems cannot be dropped either, so dropComponent() returns
        // false.
        QVERIFY(!h.designer->dropComponent(QStringLiteral("TTestLabel"), QPoint(100, 100)));
        QVERIFY(h.designer->setActive(false));
    }
    {
        Host h = makeHost();
        // Own items only with no PaletteItems gives an empty palette.
        h.designer->setProperty("PaletteOwnItemsOnly", true);
        QVERIFY(h.designer->setActive(true));
        QVERIFY(paletteEntries().isEmpty());
        QVERIFY(h.designer->setActive(false));
    }
    // the next designer offers everything again
    Host h = makeHost();
    // A plain designer after the filtered ones shows that the filter does not outlive the designer
    // that set it.
    QVERIFY(h.designer->setActive(true));
    QVERIFY(paletteEntries().contains(QStringLiteral("Quorvia/TTestLabel")));
    QVERIFY(h.designer->setActive(false));
}

void TestDesignSettings::paletteStripWhenLow()
{
    Host h = makeHost();
    QVERIFY(h.designer->setActive(true));
    QWidget *palette = DesignTools::instance()->paletteWindow();
    PaletteBar *bar = DesignTools::instance()->paletteBar();
    // docked along the top: a strip of pages
    palette->resize(900, 60);
    // The strip may appear some time after the resize, so QTRY_VERIFY polls for it.
    QTRY_VERIFY(bar->isVisible());
    // While the strip shows, the widget box itself is hidden.
    QVERIFY(!DesignCore::instance()->widgetBox()->isVisible());
    const QStringList pages = bar->pages();
    // Pages keep registration order, so the two from initTestCase() come first.
    QCOMPARE(pages.mid(0, 2), (QStringList{QStringLiteral("Data Access"), QStringLiteral("Quorvia")}));
    QVERIFY(pages.size() > 2); // Qt's own after them
    QVERIFY(bar->button(QStringLiteral("TTestQuery")));
    // TTestQuery's button carries the full class name as its tool tip and is labelled TestQuery.
    QCOMPARE(bar->button(QStringLiteral("TTestQuery"))->toolTip(), QStringLiteral("TTestQuery"));
    QCOMPARE(bar->button(QStringLiteral("TTestQuery"))->text(), QStringLiteral("TestQuery"));
    QVERIFY(bar->button(QStringLiteral("Push Button")));
    QVERIFY(!bar->button(QStringLiteral("Push Button"))->icon().isNull()); // Qt's own by their picture
    // a click puts the component in the form
    bar->setCurrentIndex(1);
    bar->button(QStringLiteral("TTestLabel"))->click();
    // The click adds a TTestLabel named TestLabel to the form.
    QVERIFY(qobject_cast<TTestLabel *>(h.designed(QStringLiteral("TestLabel"))));
    // the strip follows the palette's filter
    QVERIFY(h.designer->setActive(false));
    // bar was taken from DesignTools earlier and is used again, so the same strip now shows the
    // filtered pages of the new designer.
    Host own = makeHost();
    own.designer->setProperty("PaletteOwnItemsOnly", true);
    own.designer->setProperty("PaletteItems", QStringList{QStringLiteral("TTestQuery")});
    QVERIFY(own.designer->setActive(true));
    QCOMPARE(bar->pages(), QStringList{QStringLiteral("Data Access")});
    QVERIFY(!bar->button(QStringLiteral("TTestLabel")));
    QVERIFY(own.designer->setActive(false));
    // floating with room: the page tree
    palette->resize(220, 480);
    // QTRY_VERIFY waits for the strip to hide after the resize.
    QTRY_VERIFY(!bar->isVisible());
}

void TestDesignSettings::classesRegisteredLater()
{
    Host h = makeHost();
    QVERIFY(h.designer->setActive(true)); // the designer runs
    ComponentRegistry &r = ComponentRegistry::instance();
    // Both classes go on a new page, Late, while the designer is active.
    QVERIFY(r.registerComponent<TTestLateLabel>(QStringLiteral("Late")));
    QVERIFY(r.registerComponent<TTestLateTimer>(QStringLiteral("Late"), ComponentRegistry::Kind::NonVisual));
    // The palette may list new classes only some time after registration, so this check polls;
    // once the timer, registered second, is shown, the label is checked without waiting.
    QTRY_VERIFY(paletteEntries().contains(QStringLiteral("Late/TTestLateTimer")));
    QVERIFY(paletteEntries().contains(QStringLiteral("Late/TTestLateLabel")));

    // both can be dropped and are their own class in the design and the window
    QVERIFY(h.designer->dropComponent(QStringLiteral("TTestLateLabel"), QPoint(40, 200)));
    QVERIFY(h.designer->dropComponent(QStringLiteral("TTestLateTimer"), QPoint(200, 200)));
    // The dropped label is named TestLateLabel and the timer TestLateTimer1; in the design the
    // timer is found as a widget, and componentClass() gives the class it represents.
    QVERIFY(qobject_cast<TTestLateLabel *>(h.designed(QStringLiteral("TestLateLabel"))));
    QWidget *timer = h.designed(QStringLiteral("TestLateTimer1"));
    QVERIFY(timer);
    QCOMPARE(FormDesigner::componentClass(timer), QStringLiteral("TTestLateTimer"));
    QVERIFY(h.designer->setActive(false));
    // After setActive(false) the window holds real objects of both classes under those names.
    QVERIFY(h.window->findChild<TTestLateLabel *>(QStringLiteral("TestLateLabel")));
    QVERIFY(h.window->findChild<TTestLateTimer *>(QStringLiteral("TestLateTimer1")));
}

void TestDesignSettings::inspectorShowsComponentClass()
{
    Host h = makeHost();
    QVERIFY(h.designer->setActive(true));
    auto *view = DesignCore::instance()->objectInspector()->findChild<QTreeView *>();
    QVERIFY(view);
    // Finds the first row whose column 0 text equals name, at any depth, and returns column 1 of
    // that row, or an empty string when there is no match.
    const auto classOf = [view](const QString &name) {
        const QModelIndexList hits = view->model()->match(view->model()->index(0, 0), Qt::DisplayRole, name, 1,
                                                          Qt::MatchExactly | Qt::MatchRecursive);
        return hits.isEmpty() ? QString() : hits.first().siblingAtColumn(1).data().toString();
    };
    // Polled because the inspector may fill after activation; FQuery shows its registered class,
    // TTestQuery.
    QTRY_COMPARE(classOf(QStringLiteral("FQuery")), QStringLiteral("TTestQuery"));
    // Plain Qt widgets show their Qt class.
    QCOMPARE(classOf(QStringLiteral("btn1")), QStringLiteral("QPushButton"));
    // and so does the caption above its properties
    QDesignerFormWindowInterface *fw = h.designer->formWindow();
    fw->clearSelection(false);
    fw->selectWidget(h.designed(QStringLiteral("FQuery")), true);
    // The caption reads the name, a spaced colon, then the class.
    QTRY_COMPARE(DesignTools::instance()->classCaption(), QStringLiteral("FQuery : TTestQuery"));
    // a component dropped later too
    QVERIFY(h.designer->dropComponent(QStringLiteral("TTestQuery"), QPoint(300, 200)));
    // A dropped TTestQuery is named TestQuery1 and shows the same class in the inspector.
    QTRY_COMPARE(classOf(QStringLiteral("TestQuery1")), QStringLiteral("TTestQuery"));
    QVERIFY(h.designer->setActive(false));
}

void TestDesignSettings::designerComponents()
{
    // a designer placed in a design keeps its settings and hands them on
    QWidget window;
    window.setObjectName(QStringLiteral("frmTest"));
    // This part uses the designer component with no designer ever activated.
    auto *component = new TDCScriptDsgn(&window);
    component->setProperty("SnapToGrid", false);
    component->setProperty("ShowHints", false);
    component->setProperty("ChangesKey", QStringLiteral("OtherKey"));
    auto *designer = new FormDesigner(&window);
    // applyTo() copies the component's settings onto the designer.
    component->applyTo(designer);
    QCOMPARE(designer->snapToGrid(), false);
    QCOMPARE(designer->showHints(), false);
    QCOMPARE(designer->changesKey(), QStringLiteral("OtherKey"));
    // ToolsOnTop was never set on the component and comes out true.
    QCOMPARE(designer->toolsOnTop(), true);

    // the changes store keeps its component in the design store
    auto *query = new TTestQuery(&window);
    query->setObjectName(QStringLiteral("FQuery"));
    query->setSql(QStringLiteral("SELECT 1"));
    // ComponentName is looked up as an object name, and ValueName names the stored value.
    auto *store = new TDCChangesStore(&window);
    store->setProperty("ComponentName", QStringLiteral("FQuery"));
    store->setProperty("ValueName", QStringLiteral("StoredQuery"));
    // QVERIFY2 prints lastError() if saving fails.
    QVERIFY2(store->SaveChanges(), qPrintable(store->lastError()));
    query->setSql(QStringLiteral("changed"));
    // Loading brings back the saved SQL and undoes the change to "changed".
    QVERIFY2(store->LoadChanges(), qPrintable(store->lastError()));
    QCOMPARE(query->sql(), QStringLiteral("SELECT 1"));
    store->setProperty("ComponentName", QStringLiteral("Missing"));
    // An unknown component name makes SaveChanges() fail, and lastError() names that component.
    QVERIFY(!store->SaveChanges());
    QCOMPARE(store->lastError(), QStringLiteral("There is no component named \"Missing\"."));
}

QTEST_MAIN(TestDesignSettings)
#include "tst_designsettings.moc"
