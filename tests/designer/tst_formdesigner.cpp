/*
 * Drives FormDesigner through whole design sessions on live windows. makeHost builds a window
 * holding a button, a non-visual TTestQuery and a FormDesigner. Each test switches design mode on
 * with setActive(true), edits through the shared designer core (form window cursor, manager
 * actions, property sheets, integration), switches it off, then checks the live window and the
 * binary design stored under FormDesigner::baseKey in the current-user hive. initTestCase
 * registers the test components once in the ComponentRegistry singleton, and init deletes the
 * stored designs so no test sees another's. A new host whose name has a stored design applies it
 * through the event loop, so tests wait for it with QTRY.
 */
#include "codeeditor.h"
#include "componenticon.h"
#include "componentchangesstore.h"
#include "componentregistry.h"
#include "designbuilder.h"
#include "designcore.h"
#include "designstream.h"
#include "designtools.h"
#include "formdesigner.h"
#include "messageservice.h"
#include "registry.h"
#include "scriptengine.h"
#include "scriptregistry.h"
#include "testcomponents.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesignerFormEditorInterface>
#include <QDesignerFormWindowCursorInterface>
#include <QDesignerFormWindowInterface>
#include <QDesignerFormWindowManagerInterface>
#include <QDesignerIntegration>
#include <QDesignerPropertySheetExtension>
#include <QExtensionManager>
#include <QFrame>
#include <QRegularExpression>
#include <QDesignerPropertyEditorInterface>
#include <QDesignerWidgetBoxInterface>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>
#include <QUndoStack>

#include <memory>

#include <QtDesigner/private/qdesigner_utils_p.h>

class TestFormDesigner : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void paletteRegistration();
    void designInPlace();
    void captionFollowsAsTyped();
    void enumerationsOfNonVisualComponents();
    void componentDroppedOntoAPanel();
    void iconsEachOnAPlaceOfTheirOwn();
    void limitsHoldOnEveryPath_data();
    void limitsHoldOnEveryPath();
    void otherLimits_data();
    void otherLimits();
    void activeChangingRefused();
    void editPropertyVeto_data();
    void editPropertyVeto();
    void refusedStreamLeavesWindowUsable_data();
    void refusedStreamLeavesWindowUsable();
    void roundTripPropertyForProperty();
    void scriptErrorLineMarked();
    void componentChanges();
    void completion();

private:
    // One live window with its parts. window owns the others as Qt children, so resetting it
    // destroys button, query and designer and leaves these raw pointers dangling.
    struct Host
    {
        std::unique_ptr<QWidget> window;
        QPushButton *button = nullptr;
        TTestQuery *query = nullptr;
        FormDesigner *designer = nullptr;
    };
    Host makeHost(const QString &name = QStringLiteral("frmTest"));
    static QWidget *designed(FormDesigner *d, const QString &name);
    static void select(FormDesigner *d, const QString &name);
    static QAction *action(QDesignerFormWindowManagerInterface::Action a);
    static QByteArray stored(const QString &name);
    // Replaced in init, so each test function gets a fresh recorder.
    std::unique_ptr<MessageRecorder> m_messages;
};

void TestFormDesigner::initTestCase()
{
    // Runs once before all tests. The query goes to a palette page as a non-visual component and
    // the label as a visual one; later tests drop both by class name.
    ComponentRegistry &r = ComponentRegistry::instance();
    QVERIFY(r.registerComponent<TTestQuery>(QStringLiteral("Data Access"), ComponentRegistry::Kind::NonVisual));
    QVERIFY(r.registerComponent<TTestLabel>(QStringLiteral("Quorvia")));
}

void TestFormDesigner::init()
{
    m_messages = std::make_unique<MessageRecorder>();
    // Removes every stored design and component change under the base key. Otherwise a design
    // saved by one test would be applied to the next host of the same name.
    Registry::instance().deleteKey(Hive::CurrentUser, FormDesigner::baseKey());
}

TestFormDesigner::Host TestFormDesigner::makeHost(const QString &name)
{
    // The button's geometry (16, 16, 96, 32) is the value refusedStreamLeavesWindowUsable expects
    // to find untouched.
    Host h;
    h.window = std::make_unique<QWidget>();
    h.window->setObjectName(name);
    h.window->resize(400, 300);
    h.button = new QPushButton(QStringLiteral("OK"), h.window.get());
    h.button->setObjectName(QStringLiteral("btnOk"));
    h.button->setGeometry(16, 16, 96, 32);
    h.query = new TTestQuery(h.window.get());
    h.query->setObjectName(QStringLiteral("FQuery"));
    h.query->setSql(QStringLiteral("SELECT * FROM Event"));
    // The designer is created last, as a child of the window, after the button and query it must
    // find exist.
    h.designer = new FormDesigner(h.window.get());
    // The window is shown before any design is loaded; the load itself happens later, through the
    // event loop.
    h.window->show();
    return h;
}

QWidget *TestFormDesigner::designed(FormDesigner *d, const QString &name)
{
    // Searches below the form's main container, where the designed copies live, not in the live
    // window.
    QWidget *main = d->formWindow()->mainContainer();
    // findChildren by name can also return widgets the form window does not manage. Only a managed
    // one counts as designed, and the first match is returned; nullptr means none.
    for (QWidget *w : main->findChildren<QWidget *>(name))
        if (d->formWindow()->isManaged(w))
            return w;
    return nullptr;
}

void TestFormDesigner::select(FormDesigner *d, const QString &name)
{
    // The old selection is cleared first, so an unknown name leaves nothing selected.
    d->formWindow()->clearSelection(false);
    if (QWidget *w = designed(d, name))
        d->formWindow()->selectWidget(w, true);
}

QAction *TestFormDesigner::action(QDesignerFormWindowManagerInterface::Action a)
{
    // The actions belong to the single shared form window manager and act on whichever form is
    // current.
    return DesignCore::instance()->core()->formWindowManager()->action(a);
}

QByteArray TestFormDesigner::stored(const QString &name)
{
    // Returns the binary value stored under the name, or an empty array when there is none.
    const auto v = Registry::instance().value(Hive::CurrentUser, FormDesigner::baseKey(), name);
    return v ? v->binary : QByteArray();
}

void TestFormDesigner::paletteRegistration()
{
    ComponentRegistry &r = ComponentRegistry::instance();
    // a second registration of the same thing registers nothing
    QVERIFY(!r.registerComponent<TTestQuery>(QStringLiteral("Other"), ComponentRegistry::Kind::NonVisual));
    QVERIFY(r.registerPropertyEditor(QStringLiteral("TTestQuery"), QStringLiteral("SQL"),
                                     [](QWidget *, QObject *, const QString &) { return false; }));
    // Registering the same property again in different case is refused, so the registry compares
    // property names without regard to case.
    QVERIFY(!r.registerPropertyEditor(QStringLiteral("TTestQuery"), QStringLiteral("sql"),
                                      [](QWidget *, QObject *, const QString &) { return false; }));
    QVERIFY(r.registerComponentEditor(QStringLiteral("TTestQuery"), {QStringLiteral("Edit &SQL")},
                                      [](QWidget *, QObject *, int) { return true; }));
    // Only the pages from initTestCase are listed, in the order they were registered.
    QCOMPARE(r.pages(), (QStringList{QStringLiteral("Data Access"), QStringLiteral("Quorvia")}));
    QCOMPARE(r.components(QStringLiteral("Data Access")), QStringList{QStringLiteral("TTestQuery")});
    TTestQuery q;
    QVERIFY(r.propertyEditor(&q, QStringLiteral("SQL")));
    QCOMPARE(r.componentEditor(&q)->verbs, QStringList{QStringLiteral("Edit &SQL")});

    // the palette shows the registered pages after Qt's own
    QDesignerWidgetBoxInterface *box = DesignCore::instance()->widgetBox();
    QStringList names;
    // Collects the widget box's category names; the registered pages must be among them next to
    // the designer's own.
    for (int i = 0; i < box->categoryCount(); ++i)
        names << box->category(i).name();
    QVERIFY2(names.contains(QStringLiteral("Data Access")) && names.contains(QStringLiteral("Quorvia")),
             qPrintable(names.join(u", ")));
}

void TestFormDesigner::designInPlace()
{
    Host h = makeHost();
    // The spies are connected after makeHost returns, yet the first load is counted, so
    // loadChanges is emitted from the event loop and not in the constructor.
    QSignalSpy loads(h.designer, &FormDesigner::loadChanges);
    QSignalSpy changing(h.designer, &FormDesigner::activeChanging);
    QSignalSpy changed(h.designer, &FormDesigner::activeChanged);
    QTRY_COMPARE(loads.count(), 1);
    QCoreApplication::processEvents();
    // Further events must not load again: loading happens once per designer.
    QCOMPARE(loads.count(), 1); // once only

    // Switching on emits activeChanging and then activeChanged exactly once each.
    QVERIFY(h.designer->setActive(true));
    QCOMPARE(changing.count(), 1);
    QCOMPARE(changed.count(), 1);
    QVERIFY(h.designer->formWindow());
    // The form window takes the live window's place, so the live button is hidden while designing.
    QVERIFY(!h.button->isVisible()); // the form stands in the window's place
    QCOMPARE(h.designer->formWindow()->parentWidget(), h.window.get());
    QVERIFY(designed(h.designer, QStringLiteral("btnOk")));
    QVERIFY(designed(h.designer, QStringLiteral("FQuery"))); // the non-visual component as an icon

    // a component from the palette's Quorvia page, dropped onto the form
    QVERIFY(h.designer->dropComponent(QStringLiteral("TTestLabel"), QPoint(160, 80)));
    QWidget *label = designed(h.designer, QStringLiteral("TestLabel"));
    QVERIFY2(label, qPrintable(h.designer->formWindow()->contents()));

    // move and resize it with the keys, change a property
    select(h.designer, QStringLiteral("TestLabel"));
    const QRect before = label->geometry();
    // An arrow key moves the selection; with Shift the same key resizes it. Either changes the
    // geometry, which is kept in moved for the live window check.
    QTest::keyClick(label, Qt::Key_Right);
    QTest::keyClick(label, Qt::Key_Down, Qt::ShiftModifier);
    QVERIFY(label->geometry() != before);
    const QRect moved = label->geometry();
    // The cursor sets the property on the current selection, which is the label.
    h.designer->formWindow()->cursor()->setProperty(QStringLiteral("text"), QStringLiteral("Designed"));
    QCOMPARE(qobject_cast<QLabel *>(label)->text(), QStringLiteral("Designed"));

    // a handler from the inspector's events: the button's clicked event
    select(h.designer, QStringLiteral("btnOk"));
    QTreeWidget *events = DesignTools::instance()->eventList();
    // The events list fills asynchronously after a selection change, so the test waits for the
    // row.
    QTRY_COMPARE(events->findItems(QStringLiteral("clicked"), Qt::MatchExactly).size(), 1);
    const auto items = events->findItems(QStringLiteral("clicked"), Qt::MatchExactly);
    // A double-click on the clicked row creates the handler in the code editor, and handlerLine
    // reports a positive line for it.
    emit events->itemDoubleClicked(items.first(), 0);
    CodeEditor *editor = h.designer->codeEditor();
    QVERIFY(editor->handlerLine(QStringLiteral("btnOk"), QStringLiteral("clicked")) > 0);
    // The text is inserted at the editor's cursor, which is expected to be inside the new handler,
    // so clicking the live button later runs it.
    editor->insertPlainText(QStringLiteral("    FQuery.SQL = \"clicked\"\n"));
    // a non-visual component lists its own class's events
    select(h.designer, QStringLiteral("FQuery"));
    // The list now holds the query class's own events (AfterOpen) and none of the button's.
    QTRY_COMPARE(events->findItems(QStringLiteral("AfterOpen"), Qt::MatchExactly).size(), 1);
    QVERIFY(events->findItems(QStringLiteral("clicked"), Qt::MatchExactly).isEmpty());
    select(h.designer, QStringLiteral("btnOk"));
    QTRY_COMPARE(events->findItems(QStringLiteral("clicked"), Qt::MatchExactly).size(), 1);
    // the events list shows the handler now
    const auto refreshed = events->findItems(QStringLiteral("clicked"), Qt::MatchExactly);
    QCOMPARE(refreshed.size(), 1);
    // Column 1 of an event row holds the name of its handler.
    QCOMPARE(refreshed.first()->text(1), QStringLiteral("btnOk_clicked"));

    // Switching off rebuilds the live window from the design: the form window is gone, the button
    // shows again and activeChanged has fired twice.
    QVERIFY(h.designer->setActive(false));
    QCOMPARE(changed.count(), 2);
    QVERIFY(!h.designer->formWindow());
    QVERIFY(h.button->isVisible());
    // the live window runs the new design
    auto *liveLabel = h.window->findChild<TTestLabel *>(QStringLiteral("TestLabel"));
    QVERIFY(liveLabel);
    QCOMPARE(liveLabel->text(), QStringLiteral("Designed"));
    QCOMPARE(liveLabel->geometry(), moved);
    QVERIFY(liveLabel->isVisible());
    // The designed query is applied to the existing live object rather than replaced by a new one,
    // so h.query stays valid.
    QCOMPARE(h.window->findChild<TTestQuery *>(QStringLiteral("FQuery")), h.query); // the same component
    h.button->click();
    // The handler written above sets the query's SQL when the live button is clicked.
    QCOMPARE(h.query->sql(), QStringLiteral("clicked"));

    // the design is in the store; a new window applies it and runs the handler
    QVERIFY(!stored(QStringLiteral("frmTest")).isEmpty());
    // Destroying the window ends this host. The new host of the same name picks up the stored
    // design on its own, and the waits prove it applied without a designError.
    h.window.reset();
    Host again = makeHost();
    QSignalSpy errors(again.designer, &FormDesigner::designError);
    QTRY_VERIFY(again.window->findChild<TTestLabel *>(QStringLiteral("TestLabel")));
    QCOMPARE(errors.count(), 0);
    QCOMPARE(again.window->findChild<TTestLabel *>(QStringLiteral("TestLabel"))->geometry(), moved);
    again.button->click();
    QCOMPARE(again.query->sql(), QStringLiteral("clicked"));
}

void TestFormDesigner::enumerationsOfNonVisualComponents()
{
    Host h = makeHost();
    QVERIFY(h.designer->setActive(true));
    QWidget *icon = designed(h.designer, QStringLiteral("FQuery"));
    QVERIFY(icon);
    QDesignerFormEditorInterface *core = DesignCore::instance()->core();
    // The designer's property sheet for the icon, which exposes the query's properties, including
    // LockType.
    auto *sheet = qt_extension<QDesignerPropertySheetExtension *>(core->extensionManager(), icon);
    const int index = sheet->indexOf(QStringLiteral("LockType"));
    QVERIFY(index >= 0);
    // offered by its names
    using EnumValue = qdesigner_internal::PropertySheetEnumValue;
    const QVariant shown = sheet->property(index);
    // The enum property reaches the inspector as a PropertySheetEnumValue, whose meta enum lists
    // the key names in the order given.
    QCOMPARE(shown.metaType(), QMetaType::fromType<EnumValue>());
    QCOMPARE(shown.value<EnumValue>().metaEnum.keys(),
             (QStringList{QStringLiteral("ltReadOnly"), QStringLiteral("ltPessimistic"), QStringLiteral("ltOptimistic"),
                          QStringLiteral("ltBatchOptimistic")}));
    QCOMPARE(shown.value<EnumValue>().metaEnum.valueToKey(shown.value<EnumValue>().value), QStringLiteral("ltOptimistic"));
    select(h.designer, QStringLiteral("FQuery"));
    // integration()->updateProperty works on whatever the property editor shows, so the test waits
    // until that is the icon.
    QTRY_COMPARE(DesignCore::instance()->propertyEditor()->object(), icon);
    EnumValue chosen = shown.value<EnumValue>();
    chosen.value = TTestQuery::ltBatchOptimistic;
    // Changes only the number in the copied enum value; the keys stay those of the sheet's value.
    core->integration()->updateProperty(QStringLiteral("LockType"), QVariant::fromValue(chosen), true);
    QCOMPARE(sheet->property(index).value<EnumValue>().value, int(TTestQuery::ltBatchOptimistic));

    // a copy keeps the value
    select(h.designer, QStringLiteral("FQuery"));
    action(QDesignerFormWindowManagerInterface::CopyAction)->trigger();
    action(QDesignerFormWindowManagerInterface::PasteAction)->trigger();
    QWidget *copy = nullptr;
    // The paste gets a new name starting with "FQuery". The loop keeps the last managed widget
    // other than the original whose name starts that way.
    for (QWidget *w : h.designer->formWindow()->mainContainer()->findChildren<QWidget *>())
        if (w != icon && w->objectName().startsWith(QLatin1String("FQuery")) && h.designer->formWindow()->isManaged(w))
            copy = w;
    QVERIFY2(copy, qPrintable(h.designer->formWindow()->contents()));
    auto *copySheet = qt_extension<QDesignerPropertySheetExtension *>(core->extensionManager(), copy);
    QCOMPARE(copySheet->property(copySheet->indexOf(QStringLiteral("LockType"))).value<EnumValue>().value,
             int(TTestQuery::ltBatchOptimistic));

    // stored by number; the live component and a new window take it
    const QString copyName = copy->objectName();
    QVERIFY(h.designer->setActive(false));
    // The enum value is applied to both the original live query and the live object created for
    // the pasted copy.
    QCOMPARE(h.query->m_lockType, TTestQuery::ltBatchOptimistic);
    const auto *pasted = h.window->findChild<TTestQuery *>(copyName);
    QVERIFY(pasted);
    QCOMPARE(pasted->m_lockType, TTestQuery::ltBatchOptimistic);
    const QByteArray design = stored(QStringLiteral("frmTest"));
    // The stored design holds the enum as a number, not as its key name. The regular expression
    // expects the number 3 inside the LockType property.
    QVERIFY(!design.contains("ltBatchOptimistic"));
    QVERIFY(QRegularExpression(QStringLiteral("name=\"LockType\"[^>]*>\\s*<number>3</number>"))
                .match(QString::fromUtf8(design)).hasMatch());
    h.window.reset();
    Host again = makeHost();
    QSignalSpy errors(again.designer, &FormDesigner::designError);
    // A new host of the same name applies the stored number back to the live query.
    QTRY_COMPARE(again.query->m_lockType, TTestQuery::ltBatchOptimistic);
    QCOMPARE(errors.count(), 0);
}

void TestFormDesigner::componentDroppedOntoAPanel()
{
    // A non-visual component dropped onto a panel is the window's: at run time
    // the component works and no icon shows; the next design and the next
    // start offer all its properties with the values given.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("could not be read")));
    using EnumValue = qdesigner_internal::PropertySheetEnumValue;
    QDesignerFormEditorInterface *core = DesignCore::instance()->core();
    // Returns the designer property sheet of an icon, the view the inspector uses.
    const auto sheetOf = [core](QWidget *icon) {
        return qt_extension<QDesignerPropertySheetExtension *>(core->extensionManager(), icon);
    };
    // A panel covering the lower part of the window, from y 60 down, that a dropped component can
    // land on.
    const auto addPanel = [](QWidget *window) {
        auto *panel = new QFrame(window);
        panel->setObjectName(QStringLiteral("pnlMain"));
        panel->setGeometry(0, 60, 400, 240);
        panel->show();
    };
    const QString sql = QStringLiteral("SELECT Title FROM Event");
    // the icon as the inspector shows it: every property, the values given
    const auto checkIcon = [&](FormDesigner *designer) {
        QWidget *icon = designed(designer, QStringLiteral("TestQuery1"));
        QVERIFY2(icon, qPrintable(designer->formWindow()->contents()));
        auto *sheet = sheetOf(icon);
        for (const char *name : {"SQL", "Active", "MaxRecords", "LockType"}) {
            const int index = sheet->indexOf(QLatin1String(name));
            QVERIFY2(index >= 0 && sheet->isVisible(index), name);
        }
        QCOMPARE(sheet->property(sheet->indexOf(QStringLiteral("LockType"))).value<EnumValue>().value,
                 int(TTestQuery::ltBatchOptimistic));
        QCOMPARE(icon->property("SQL").toString() == sql
                     || icon->property("SQL").value<qdesigner_internal::PropertySheetStringValue>().value() == sql,
                 true);
    };
    // At run time no icon is left in the window, and the query is a direct child of the window
    // even though its icon was dropped onto the panel.
    const auto checkLive = [&](QWidget *window) {
        QVERIFY(window->findChildren<ComponentIcon *>().isEmpty());
        auto *query = window->findChild<TTestQuery *>(QStringLiteral("TestQuery1"), Qt::FindDirectChildrenOnly);
        QVERIFY(query);
        QCOMPARE(query->m_lockType, TTestQuery::ltBatchOptimistic);
        QCOMPARE(query->sql(), sql);
    };

    Host h = makeHost();
    addPanel(h.window.get());
    QVERIFY(h.designer->setActive(true));
    // The point (200, 150) lies inside the panel, so the panel becomes the icon's parent.
    QVERIFY(h.designer->dropComponent(QStringLiteral("TTestQuery"), QPoint(200, 150)));
    QWidget *icon = designed(h.designer, QStringLiteral("TestQuery1"));
    QVERIFY2(icon, qPrintable(h.designer->formWindow()->contents()));
    QCOMPARE(icon->parentWidget()->objectName(), QStringLiteral("pnlMain"));
    QWidget *main = h.designer->formWindow()->mainContainer();
    // The icon's place relative to the main container; the next design session must show it at the
    // same place.
    const QPoint placed = icon->mapTo(main, QPoint(0, 0));
    auto *sheet = sheetOf(icon);
    EnumValue kind = sheet->property(sheet->indexOf(QStringLiteral("LockType"))).value<EnumValue>();
    kind.value = TTestQuery::ltBatchOptimistic;
    QDesignerFormWindowCursorInterface *cursor = h.designer->formWindow()->cursor();
    // Both values go through the cursor, as the inspector would set them, so they reach the
    // design.
    cursor->setWidgetProperty(icon, QStringLiteral("LockType"), QVariant::fromValue(kind));
    cursor->setWidgetProperty(icon, QStringLiteral("SQL"), sql);
    QVERIFY(h.designer->setActive(false));
    checkLive(h.window.get());

    // designed again, nothing changed
    QVERIFY(h.designer->setActive(true));
    checkIcon(h.designer);
    QCOMPARE(designed(h.designer, QStringLiteral("TestQuery1"))->mapTo(h.designer->formWindow()->mainContainer(),
                                                                      QPoint(0, 0)),
             placed);
    QVERIFY(h.designer->setActive(false));
    checkLive(h.window.get());
    // Deactivation stored the design again; it must hold LockType by number and no enum key name.
    const QString design = QString::fromUtf8(stored(QStringLiteral("frmTest")));
    QVERIFY(QRegularExpression(QStringLiteral("name=\"LockType\"[^>]*>\\s*<number>3</number>")).match(design).hasMatch());
    QVERIFY(!design.contains(QStringLiteral("ltOptimistic")));

    // the next start
    h.window.reset();
    Host again = makeHost();
    // The panel is added before the stored design is applied, the same as for the first host.
    addPanel(again.window.get());
    QTRY_VERIFY(again.window->findChild<TTestQuery *>(QStringLiteral("TestQuery1")));
    checkLive(again.window.get());
    QVERIFY(again.designer->setActive(true));
    checkIcon(again.designer);
    QVERIFY(again.designer->setActive(false));
    checkLive(again.window.get());
}

void TestFormDesigner::iconsEachOnAPlaceOfTheirOwn()
{
    // Non-visual components without a place, or on the same place, are
    // shown apart, each where it can be clicked.
    const auto checkApart = [](FormDesigner *designer) {
        // Passes when the two icons do not overlap, lie inside the form and are each what childAt
        // finds at their centre, so neither covers the other.
        QWidget *first = designed(designer, QStringLiteral("FQuery"));
        QWidget *second = designed(designer, QStringLiteral("FQuery2"));
        QVERIFY(first && second);
        QVERIFY2(!first->geometry().intersects(second->geometry()),
                 qPrintable(QStringLiteral("%1,%2 and %3,%4")
                                .arg(first->x())
                                .arg(first->y())
                                .arg(second->x())
                                .arg(second->y())));
        const QRect form = designer->formWindow()->mainContainer()->rect();
        QVERIFY(form.contains(first->geometry()) && form.contains(second->geometry()));
        QWidget *main = designer->formWindow()->mainContainer();
        QCOMPARE(main->childAt(first->geometry().center()), first);
        QCOMPARE(main->childAt(second->geometry().center()), second);
    };
    Host h = makeHost();
    // A second query with no position of its own next to FQuery.
    auto *second = new TTestQuery(h.window.get());
    second->setObjectName(QStringLiteral("FQuery2"));
    QVERIFY(h.designer->setActive(true));
    checkApart(h.designer);
    QVERIFY(h.designer->setActive(false));

    // a design that holds both on one place
    DesignData data;
    data.formName = QStringLiteral("frmTest");
    // A design that places both icons at (0, 0) with the same 28 by 28 size.
    data.ui = QStringLiteral(
        "<ui version=\"4.0\"><widget class=\"QWidget\" name=\"frmTest\">"
        "<widget class=\"ComponentIcon\" name=\"FQuery\"><property name=\"componentClass\"><string>TTestQuery</string>"
        "</property><property name=\"geometry\"><rect><x>0</x><y>0</y><width>28</width><height>28</height></rect>"
        "</property></widget>"
        "<widget class=\"ComponentIcon\" name=\"FQuery2\"><property name=\"componentClass\"><string>TTestQuery</string>"
        "</property><property name=\"geometry\"><rect><x>0</x><y>0</y><width>28</width><height>28</height></rect>"
        "</property></widget></widget></ui>");
    QString error;
    QVERIFY2(h.designer->applyDesign(data, &error), qPrintable(error));
    QVERIFY(h.designer->setActive(true));
    checkApart(h.designer);
    // Only the second icon is moved away; the first keeps the stored place.
    QCOMPARE(designed(h.designer, QStringLiteral("FQuery"))->pos(), QPoint(0, 0)); // the first keeps its place
    QVERIFY(h.designer->setActive(false));
}

void TestFormDesigner::captionFollowsAsTyped()
{
    Host h = makeHost();
    h.window->setWindowTitle(QStringLiteral("Before"));
    QVERIFY(h.designer->setActive(true));
    QDesignerFormWindowInterface *fw = h.designer->formWindow();
    QWidget *form = fw->mainContainer();
    // the window shows the caption while it is designed, and an undo takes it back
    fw->cursor()->setWidgetProperty(form, QStringLiteral("windowTitle"), QStringLiteral("Typed"));
    QCOMPARE(h.window->windowTitle(), QStringLiteral("Typed"));
    fw->commandHistory()->undo();
    QCOMPARE(h.window->windowTitle(), QStringLiteral("Before"));
    fw->commandHistory()->redo();
    QCOMPARE(h.window->windowTitle(), QStringLiteral("Typed"));
    QVERIFY(h.designer->setActive(false));
    // The title typed during design stays after leaving design mode.
    QCOMPARE(h.window->windowTitle(), QStringLiteral("Typed"));
}

void TestFormDesigner::limitsHoldOnEveryPath_data()
{
    // 0 presses the Delete key on the component, 1 triggers the manager's delete action and 2 its
    // cut action. Each path must respect the limit.
    QTest::addColumn<int>("path");
    QTest::newRow("delete key") << 0;
    QTest::newRow("delete menu") << 1;
    QTest::newRow("cut") << 2;
}

void TestFormDesigner::limitsHoldOnEveryPath()
{
    QFETCH(int, path);
    Host h = makeHost();
    // Every limit except Delete, for both the visual button and the non-visual query's icon.
    h.designer->setLimits(QStringLiteral("btnOk"), AllDesignLimits & ~DesignLimits(DesignLimit::Delete));
    h.designer->setLimits(QStringLiteral("FQuery"), AllDesignLimits & ~DesignLimits(DesignLimit::Delete));
    QVERIFY(h.designer->setActive(true));
    for (const QString &name : {QStringLiteral("btnOk"), QStringLiteral("FQuery")}) {
        select(h.designer, name);
        switch (path) {
        case 0:
            QTest::keyClick(designed(h.designer, name), Qt::Key_Delete);
            break;
        case 1:
            action(QDesignerFormWindowManagerInterface::DeleteAction)->trigger();
            break;
        default:
            action(QDesignerFormWindowManagerInterface::CutAction)->trigger();
            break;
        }
        // The component is still in the form after the attempt, whichever path was taken.
        QVERIFY2(designed(h.designer, name), qPrintable(name));
    }
    QVERIFY(h.designer->setActive(false));
    // The live objects also survive leaving design mode.
    QVERIFY(h.window->findChild<QPushButton *>(QStringLiteral("btnOk")));
    QVERIFY(h.window->findChild<TTestQuery *>(QStringLiteral("FQuery")));
}

void TestFormDesigner::otherLimits_data()
{
    QTest::addColumn<int>("limit");
    QTest::newRow("select") << int(DesignLimit::Select);
    QTest::newRow("move") << int(DesignLimit::Move);
    QTest::newRow("resize") << int(DesignLimit::Resize);
    QTest::newRow("insert into the window") << int(DesignLimit::InsertInto);
    QTest::newRow("show") << int(DesignLimit::Show);
}

void TestFormDesigner::otherLimits()
{
    QFETCH(int, limit);
    const auto refused = DesignLimit(limit);
    Host h = makeHost();
    // InsertInto concerns the container that receives a drop, so that limit goes on the form
    // itself; every other limit goes on the button.
    const QString name = refused == DesignLimit::InsertInto ? QStringLiteral("frmTest") : QStringLiteral("btnOk");
    h.designer->setLimits(name, AllDesignLimits & ~DesignLimits(refused));
    QVERIFY(h.designer->setActive(true));
    QDesignerFormWindowInterface *fw = h.designer->formWindow();
    QWidget *button = designed(h.designer, QStringLiteral("btnOk"));
    const QRect before = button->geometry();
    switch (refused) {
    case DesignLimit::Select:
        select(h.designer, QStringLiteral("btnOk"));
        // The short wait lets any selection handling that runs later finish before checking that
        // the button is not selected.
        QTest::qWait(50);
        QVERIFY(!fw->cursor()->isWidgetSelected(button));
        break;
    case DesignLimit::Move:
        select(h.designer, QStringLiteral("btnOk"));
        QTest::keyClick(button, Qt::Key_Right);
        // Both the arrow key and a geometry change through the cursor must be refused when moving
        // is not allowed.
        fw->cursor()->setProperty(QStringLiteral("geometry"), before.translated(40, 0));
        QCOMPARE(button->geometry(), before);
        // resizing is still allowed
        QTest::keyClick(button, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(button->geometry().topLeft(), before.topLeft());
        QVERIFY(button->geometry().height() > before.height());
        break;
    case DesignLimit::Resize:
        select(h.designer, QStringLiteral("btnOk"));
        // With resizing refused, Shift+Down changes nothing, while a plain arrow still moves the
        // button and keeps its size.
        QTest::keyClick(button, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(button->geometry(), before);
        QTest::keyClick(button, Qt::Key_Right);
        QCOMPARE(button->geometry().size(), before.size());
        QVERIFY(button->geometry().x() > before.x());
        break;
    case DesignLimit::InsertInto:
        // The drop onto the form is refused, so no label appears.
        h.designer->dropComponent(QStringLiteral("TTestLabel"), QPoint(200, 100));
        QVERIFY(!designed(h.designer, QStringLiteral("TestLabel")));
        break;
    default:
        // With Show refused, the designed button is hidden while designing, but the query's icon
        // stays visible.
        QVERIFY(!button->isVisible());
        QVERIFY(designed(h.designer, QStringLiteral("FQuery"))->isVisible());
        break;
    }
    // the live window takes the design as it was allowed to become
    const QRect designedGeometry = button->geometry();
    QVERIFY(h.designer->setActive(false));
    QCOMPARE(h.button->geometry(), designedGeometry);
    QVERIFY(h.button->isVisible());
}

void TestFormDesigner::activeChangingRefused()
{
    Host h = makeHost();
    bool allow = false;
    // A handler of activeChanging can veto the switch through its bool pointer. With allow false,
    // setActive(true) fails and the window keeps its live state.
    connect(h.designer, &FormDesigner::activeChanging, this, [&](bool, bool *ok) { *ok = allow; });
    QSignalSpy changed(h.designer, &FormDesigner::activeChanged);
    QVERIFY(!h.designer->setActive(true));
    QVERIFY(!h.designer->isActive());
    QVERIFY(!h.designer->formWindow());
    QVERIFY(h.button->isVisible());
    QCOMPARE(changed.count(), 0);
    allow = true;
    QVERIFY(h.designer->setActive(true));
    QCOMPARE(changed.count(), 1);
    // the inspector hides events when asked to, while the designer is active
    h.designer->setProperty("InspectorHidesEvents", true);
    QVERIFY(h.designer->setActive(false));
    QVERIFY(h.designer->setActive(true));
    QVERIFY(!DesignTools::instance()->eventList()->isVisibleTo(DesignTools::instance()->inspectorWindow()));
    QVERIFY(h.designer->setActive(false));
}

void TestFormDesigner::editPropertyVeto_data()
{
    QTest::addColumn<QString>("component");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("eventName");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("viaInspector");
    // eventName is the name the editProperty signal must report: "Name" for objectName. "readonly"
    // marks the row that uses NamesReadOnly instead of a veto, and an empty value marks the row
    // that takes the Edit limit away.
    QTest::newRow("name, inspector") << "btnOk" << "objectName" << "Name" << QVariant(QStringLiteral("x")) << true;
    QTest::newRow("name, command") << "btnOk" << "objectName" << "Name" << QVariant(QStringLiteral("x")) << false;
    QTest::newRow("query SQL, inspector") << "FQuery" << "SQL" << "SQL" << QVariant(QStringLiteral("DELETE")) << true;
    QTest::newRow("query SQL, command") << "FQuery" << "SQL" << "SQL" << QVariant(QStringLiteral("DELETE")) << false;
    QTest::newRow("names read-only")
        << "btnOk" << "objectName" << "readonly" << QVariant(QStringLiteral("x")) << false;
    QTest::newRow("text of a component that may not be edited")
        << "btnOk" << "text" << QString() << QVariant(QStringLiteral("changed")) << false;
}

void TestFormDesigner::editPropertyVeto()
{
    QFETCH(QString, component);
    QFETCH(QString, property);
    QFETCH(QString, eventName);
    QFETCH(QVariant, value);
    QFETCH(bool, viaInspector);
    Host h = makeHost();
    QStringList asked;
    connect(h.designer, &FormDesigner::editProperty, this,
            [&](QObject *instance, const QString &name, bool *allow) {
                asked << instance->objectName() + QLatin1Char('.') + name;
                if (name == QLatin1String("Name") || (instance->inherits("TTestQuery") && name == QLatin1String("SQL")))
                    *allow = false;
            });
    // Without an event name, the button loses its Edit limit and no veto is needed.
    if (eventName.isEmpty())
        h.designer->setLimits(component, AllDesignLimits & ~DesignLimits(DesignLimit::Edit));
    const bool namesReadOnly = eventName == QLatin1String("readonly");
    if (namesReadOnly) {
        // For the read-only row the veto is disconnected, so only NamesReadOnly can keep the name.
        disconnect(h.designer, &FormDesigner::editProperty, this, nullptr);
        h.designer->setProperty("NamesReadOnly", true);
    }
    QVERIFY(h.designer->setActive(true));
    select(h.designer, component);
    QWidget *w = designed(h.designer, component);
    QVERIFY(w);
    const QVariant before = w->property(property.toLatin1().constData());
    if (viaInspector) {
        QDesignerFormEditorInterface *core = DesignCore::instance()->core();
        // updateProperty acts on the property editor's current object, so the test waits until
        // that is the designed component.
        QTRY_COMPARE(core->propertyEditor()->object(), w);
        core->integration()->updateProperty(property, value, true);
    } else {
        h.designer->formWindow()->cursor()->setProperty(property, value);
    }
    // Whichever path was used, the value must be unchanged, and a refused rename must not lose the
    // component.
    QCOMPARE(w->property(property.toLatin1().constData()), before);
    QVERIFY(designed(h.designer, component));
    if (!eventName.isEmpty() && !namesReadOnly)
        QVERIFY2(asked.contains(component + QLatin1Char('.') + eventName), qPrintable(asked.join(u", ")));
    // other properties stay editable
    if (component == QLatin1String("btnOk") && !eventName.isEmpty() && !namesReadOnly) {
        h.designer->formWindow()->cursor()->setProperty(QStringLiteral("text"), QStringLiteral("Go"));
        QCOMPARE(w->property("text").toString(), QStringLiteral("Go"));
    }
    QVERIFY(h.designer->setActive(false));
    QVERIFY(h.window->findChild<QPushButton *>(QStringLiteral("btnOk")));
    // The refused SQL edit does not reach the live query either.
    QCOMPARE(h.query->sql(), QStringLiteral("SELECT * FROM Event"));
}

void TestFormDesigner::refusedStreamLeavesWindowUsable_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    const QString ui = QStringLiteral("<ui version=\"4.0\"><widget class=\"QWidget\" name=\"frmTest\">"
                                      "<widget class=\"QLabel\" name=\"lbl\"/></widget></ui>");
    // Every broken stream is derived from a good stream of a form holding a single label. If any
    // of it were applied, that label would appear in the live window.
    const QByteArray good = DesignStream::write({QStringLiteral("frmTest"), ui, QString()});
    QByteArray newer = good;
    // Raising the low byte of the version field, which starts at offset 4, makes the stream claim
    // a newer version.
    newer[5] = 9;
    QByteArray damaged = good;
    // One bit flipped at byte 40 must be reported as damage.
    damaged[40] = char(damaged[40] ^ 1);
    QTest::newRow("damaged") << damaged << "damaged";
    QTest::newRow("truncated") << good.left(good.size() / 2) << "incomplete";
    QTest::newRow("newer") << newer << "newer version";
    QString unknown = ui;
    // A class unknown to the registry is refused by name before anything is built.
    unknown.replace(QStringLiteral("QLabel"), QStringLiteral("TNoSuchControl"));
    QTest::newRow("unknown class") << DesignStream::write({QStringLiteral("frmTest"), unknown, QString()})
                                   << "unknown component class \"TNoSuchControl\"";
    QTest::newRow("broken form text")
        << DesignStream::write({QStringLiteral("frmTest"), ui.left(ui.size() - 10), QString()}) << "not well formed";
    // what would leave a blank or broken window is said as for a damaged design
    QTest::newRow("property of the wrong kind")
        << DesignStream::write({QStringLiteral("frmTest"),
                                QStringLiteral("<ui version=\"4.0\"><widget class=\"QWidget\" name=\"frmTest\">"
                                               "<widget class=\"ComponentIcon\" name=\"FQuery\"><property "
                                               "name=\"componentClass\"><string>TTestQuery</string></property>"
                                               "<property name=\"SQL\" stdset=\"0\"><rect><x>1</x><y>2</y>"
                                               "<width>3</width><height>4</height></rect></property></widget>"
                                               "</widget></ui>"),
                                QString()})
        << "FQuery.SQL: The value of \"SQL\" is of the wrong kind";
    QString twice = ui;
    // Adds a second label of the same name next to the first.
    twice.replace(QStringLiteral("</widget></ui>"), QStringLiteral("<widget class=\"QLabel\" name=\"lbl\"/></widget></ui>"));
    QTest::newRow("two components of one name") << DesignStream::write({QStringLiteral("frmTest"), twice, QString()})
                                                << "two components are named \"lbl\"";
    // built, these would take minutes or overflow the stack
    QString deep = QStringLiteral("<ui version=\"4.0\"><widget class=\"QWidget\" name=\"frmTest\">");
    for (int i = 0; i < 50000; ++i)
        deep += QStringLiteral("<widget class=\"QFrame\" name=\"f%1\">").arg(i);
    // 50,001 closing tags match the 50,000 frames plus the form widget.
    deep += QStringLiteral("</widget>").repeated(50001) + QStringLiteral("</ui>");
    QTest::newRow("50,000 deep") << DesignStream::write({QStringLiteral("frmTest"), deep, QString()})
                                 << "nested more than 64 levels deep";
    QString wide = QStringLiteral("<ui version=\"4.0\"><widget class=\"QWidget\" name=\"frmTest\">");
    for (int i = 0; i < 30000; ++i)
        wide += QStringLiteral("<widget class=\"QLabel\" name=\"l%1\"/>").arg(i);
    wide += QStringLiteral("</widget></ui>");
    QTest::newRow("30,000 side by side") << DesignStream::write({QStringLiteral("frmTest"), wide, QString()})
                                         << "more than 2000 components";
}

void TestFormDesigner::refusedStreamLeavesWindowUsable()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    // The broken stream is stored before the host is created, so the designer's first load reads
    // it.
    QVERIFY(Registry::instance().setBinary(Hive::CurrentUser, FormDesigner::baseKey(), QStringLiteral("frmTest"), bytes));
    Host h = makeHost();
    QSignalSpy errors(h.designer, &FormDesigner::designError);
    // Exactly one designError is reported, and its text must contain the row's message.
    QTRY_COMPARE(errors.count(), 1);
    QVERIFY2(errors.first().first().toString().contains(message), qPrintable(errors.first().first().toString()));
    // nothing was applied, the window works and can be designed
    QVERIFY(!h.window->findChild<QLabel *>());
    // The button keeps the geometry makeHost gave it, so no part of the refused design was
    // applied.
    QCOMPARE(h.button->geometry(), QRect(16, 16, 96, 32));
    QVERIFY(h.designer->setActive(true));
    QVERIFY(designed(h.designer, QStringLiteral("btnOk")));
    QVERIFY(h.designer->setActive(false));
    QVERIFY(h.button->isVisible());
}

void TestFormDesigner::roundTripPropertyForProperty()
{
    // A name of its own, so the stored design does not meet another test's.
    Host h = makeHost(QStringLiteral("frmRound"));
    h.query->setActive(true);
    h.query->setProperty("MaxRecords", 25);
    h.button->setToolTip(QStringLiteral("Press"));
    h.button->setEnabled(false);
    QVERIFY(h.designer->setActive(true));
    // A session with no changes still stores the design, including the property values set on the
    // live objects above.
    QVERIFY(h.designer->setActive(false));
    const QByteArray stream = stored(QStringLiteral("frmRound"));
    QVERIFY(!stream.isEmpty());

    // a plain new window of the same name gets the same components and properties
    QWidget window;
    window.setObjectName(QStringLiteral("frmRound"));
    // A window without button or query; the designer must create both from the stored design, and
    // the load happens later, hence the wait.
    auto *designer = new FormDesigner(&window);
    QSignalSpy errors(designer, &FormDesigner::designError);
    QTRY_VERIFY(window.findChild<QPushButton *>(QStringLiteral("btnOk")));
    QCOMPARE(errors.count(), 0);
    auto *button = window.findChild<QPushButton *>(QStringLiteral("btnOk"));
    auto *query = window.findChild<TTestQuery *>(QStringLiteral("FQuery"));
    QVERIFY(query);
    QCOMPARE(button->geometry(), h.button->geometry());
    QCOMPARE(button->toolTip(), QStringLiteral("Press"));
    QCOMPARE(button->isEnabled(), false);
    QCOMPARE(button->text(), QStringLiteral("OK"));
    QCOMPARE(query->sql(), QStringLiteral("SELECT * FROM Event"));
    QCOMPARE(query->isActive(), true);
    QCOMPARE(query->property("MaxRecords").toInt(), 25);
    QCOMPARE(window.size(), h.window->size());
    // saving again gives the same design
    DesignData first, second;
    QString error;
    QVERIFY(DesignStream::read(stream, &first, &error));
    second = designer->design();
    // Only the script is compared between the stored stream and the new designer's design.
    QCOMPARE(second.script, first.script);
}

void TestFormDesigner::scriptErrorLineMarked()
{
    Host h = makeHost(QStringLiteral("frmScript"));
    QSignalSpy errors(h.designer, &FormDesigner::scriptError);
    QString error;
    DesignData data = h.designer->design();
    data.script = QStringLiteral("Sub btnOk_clicked()\n  FQuery.SQL = \"x\"\nEnd Sub\nSub Broken(\n");
    // applyDesign still succeeds; the script error is reported once, synchronously, through
    // scriptError with its line.
    QVERIFY(h.designer->applyDesign(data, &error));
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.first().first().value<ScriptError>().line, 4);
    QVERIFY(h.designer->setActive(true));
    QCOMPARE(h.designer->codeEditor()->errorLine(), 4);
    QCOMPARE(h.designer->codeEditor()->toPlainText(), data.script);
    // mending the line clears the mark
    h.designer->codeEditor()->appendPlainText(QStringLiteral(")\nEnd Sub"));
    QCOMPARE(h.designer->codeEditor()->errorLine(), 0);

    // a run-time error marks its line too
    data.script = QStringLiteral("Sub btnOk_clicked()\n  Dim a\n  a = 1 / 0\nEnd Sub\n");
    // The editor text is applied to the live window when design mode is left.
    h.designer->codeEditor()->setPlainText(data.script);
    QVERIFY(h.designer->setActive(false));
    // Only errors raised by the click are counted.
    errors.clear();
    h.button->click();
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.first().first().value<ScriptError>().line, 3);
    QVERIFY(h.designer->setActive(true));
    QCOMPARE(h.designer->codeEditor()->errorLine(), 3);
    QVERIFY(h.designer->setActive(false));
}

void TestFormDesigner::componentChanges()
{
    TTestQuery settings;
    settings.setObjectName(QStringLiteral("DefaultSettings"));
    // The store keeps the component's changes under the given name below the designer's base key,
    // where stored() can read them.
    ComponentChangesStore store(&settings, QStringLiteral("DefaultSettings"));
    QString error;
    // nothing stored: the component keeps its values
    QVERIFY(store.load(&error));
    QCOMPARE(settings.sql(), QString());

    settings.setSql(QStringLiteral("SELECT 1"));
    settings.setActive(true);
    settings.setProperty("MaxRecords", 1500);
    QVERIFY2(store.save(&error), qPrintable(error));
    TTestQuery fresh;
    // A fresh component of the same class loads every saved value.
    ComponentChangesStore again(&fresh, QStringLiteral("DefaultSettings"));
    QVERIFY2(again.load(&error), qPrintable(error));
    QCOMPARE(fresh.sql(), QStringLiteral("SELECT 1"));
    QCOMPARE(fresh.isActive(), true);
    QCOMPARE(fresh.property("MaxRecords").toInt(), 1500);

    // changes of another class are refused and change nothing
    TTestLabel other;
    other.setText(QStringLiteral("kept"));
    // A component of another class is refused with an error naming its class, and its values stay
    // untouched.
    QVERIFY(!ComponentChangesStore(&other, QStringLiteral("DefaultSettings")).load(&error));
    QVERIFY2(error.contains(QLatin1String("TTestLabel")), qPrintable(error));
    QCOMPARE(other.text(), QStringLiteral("kept"));

    // a damaged value gives the error and leaves the component alone
    QByteArray bytes = stored(QStringLiteral("DefaultSettings"));
    // Three bytes cut from the end make the stored value incomplete.
    bytes.chop(3);
    QVERIFY(Registry::instance().setBinary(Hive::CurrentUser, FormDesigner::baseKey(), QStringLiteral("DefaultSettings"),
                                           bytes));
    TTestQuery untouched;
    untouched.setSql(QStringLiteral("mine"));
    QVERIFY(!ComponentChangesStore(&untouched, QStringLiteral("DefaultSettings")).load(&error));
    QVERIFY2(error.contains(QLatin1String("incomplete")), qPrintable(error));
    QCOMPARE(untouched.sql(), QStringLiteral("mine"));
}

void TestFormDesigner::completion()
{
    Host h = makeHost(QStringLiteral("frmComplete"));
    // The script engine learns the window's objects after the design is loaded, so the test waits
    // for FQuery first.
    QTRY_VERIFY(h.designer->scriptEngine()->object(QStringLiteral("FQuery")));
    ScriptRegistry registry;
    // A registry of its own with one extra method, so completion must merge the class's properties
    // with the registry's methods.
    registry.addClass(QStringLiteral("TTestQuery"), &TTestQuery::staticMetaObject);
    registry.addMethod(QStringLiteral("TTestQuery"), QStringLiteral("ExecSQL"), {}, QString(),
                       [](QObject *, QVariantList &) { return QVariant(); });
    h.designer->scriptEngine()->setRegistry(&registry);
    QVERIFY(h.designer->setActive(true));
    CodeEditor *editor = h.designer->codeEditor();
    // members of a named object: its properties and the registry's methods of its class
    const QStringList members = editor->completions(QStringLiteral("  x = FQuery."));
    for (const char *m : {"SQL", "Active", "MaxRecords", "ExecSQL"})
        QVERIFY2(members.contains(QLatin1String(m)), m);
    QVERIFY(!members.contains(QStringLiteral("If")));
    // elsewhere: keywords, the window's objects and the registry's classes
    const QStringList words = editor->completions(QStringLiteral("  If bt"));
    for (const char *w : {"If", "End", "btnOk", "FQuery", "frmComplete", "TTestQuery"})
        QVERIFY2(words.contains(QLatin1String(w)), w);
    QVERIFY(h.designer->setActive(false));
    // The global registry is put back before the local one goes out of scope.
    h.designer->scriptEngine()->setRegistry(ScriptRegistry::global());
}

// The designer needs a full GUI application, unlike the stream tests.
QTEST_MAIN(TestFormDesigner)
#include "tst_formdesigner.moc"
