// Design mode as a user works it: the main window under an X server (Xvfb,
// started through xvfb-run) and real X input from xdotool, so that every
// press, move and release takes the way a person's does (the X server, Qt's
// platform plugin, drag and drop between the palette and the form).
//
// Run by ctest like every test: the program starts itself again under
// xvfb-run; without xvfb-run, Xvfb or xdotool it skips, naming what is missing.
#include "adoformtesting.h"
#include "realinput.h"
#include "adoreading.h"
#include "baritem.h"
#include "barmanager.h"
#include "codeeditor.h"
#include "designcore.h"
#include "designstream.h"
#include "designtools.h"
#include "fixturedatabase.h"
#include "formdesigner.h"
#include "formpanel.h"
#include "messageservice.h"
#include "palettebar.h"
#include "quorviaapplication.h"
#include "quorviareg.h"
#include "registry.h"
#include "scriptbindings.h"
#include "tadoconnection.h"
#include "tadoquery.h"
#include "scriptengine.h"
#include "tqvadoformdes.h"
#include "tqvinfogridform.h"
#include "tqvmainform.h"

#include <QDesignerFormWindowCursorInterface>
#include <QDesignerFormWindowInterface>
#include <QDesignerPropertyEditorInterface>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTabBar>
#include <QTextBlock>
#include <QTabWidget>
#include <QTreeView>
#include <QTreeWidget>
#include <QDesignerObjectInspectorInterface>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using RealInput::at;
using RealInput::centre;
using RealInput::click;
using RealInput::xdotool;

// The left button held from `from` to `to`, moved the way a hand does (a few
// steps, short pauses), then let go.
bool drag(const QPoint &from, const QPoint &to)
{
    QStringList args = at(from) + QStringList{QStringLiteral("sleep"), QStringLiteral("0.2"), QStringLiteral("mousedown"),
                                              QStringLiteral("1"), QStringLiteral("sleep"), QStringLiteral("0.2")};
    for (int step = 1; step <= 6; ++step) {
        args += at(from + (to - from) * step / 6);
        args += {QStringLiteral("sleep"), QStringLiteral("0.1")};
    }
    args += {QStringLiteral("sleep"), QStringLiteral("0.2"), QStringLiteral("mouseup"), QStringLiteral("1")};
    return xdotool(args);
}

// The palette's entry named `name` where it can be seen, with its list in
// *view; an invalid index while there is none.
QModelIndex paletteEntry(QWidget *palette, const QString &name, QListView **view)
{
    for (QListView *v : palette->findChildren<QListView *>()) {
        if (!v->isVisible())
            continue;
        for (int row = 0; row < v->model()->rowCount(); ++row) {
            const QModelIndex i = v->model()->index(row, 0);
            if (!v->isRowHidden(row) && i.data().toString() == name && v->visualRect(i).isValid()
                && v->viewport()->rect().contains(v->visualRect(i).center())) {
                *view = v;
                return i;
            }
        }
    }
    return {};
}

} // namespace

class TestDesignInput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void dropFromPalette();
    void eventsFollowClicks();
    void moveAndResize();
    void keptAfterDesign();
    void paletteStrip();
    void handlerTypedAfterDoubleClick();
    void componentOverTheGridAfterReopening();
    void stopKeysEndAnEndlessScript_data();
    void stopKeysEndAnEndlessScript();
    void stopKeysEndAnEndlessReading_data();
    void stopKeysEndAnEndlessReading();

private:
    // Drags the palette's entry `entry` (found through the palette's filter)
    // onto the form at `formPoint`; the new component, or nullptr.
    QWidget *dropFromPaletteAt(const QString &entry, QPoint formPoint);
    QMdiSubWindow *participantFrame() const;
    // Ends design mode (with the menu) when it is on.
    void endDesignIfOn();
    // The program takes real input again: a click and typing reach a text
    // box (a window of its own, beside the main window, where nothing covers it).
    void takesInputAgain();
    // A command of the main menu chosen with the mouse: the menu, then its item.
    void choose(const QString &menu, const QString &item);
    TqvADOFormDes *participant() const;
    QDesignerFormWindowInterface *formWindow() const;
    QRect inspectedGeometry() const;
    QString shownEvents() const;

    TqvMainForm *m_main = nullptr;
    MessageRecorder *m_messages = nullptr;
    QPointer<QWidget> m_dropped;
    QString m_droppedName;
    QRect m_placed; // where the component stood when design ended
};

void TestDesignInput::choose(const QString &menuName, const QString &itemName)
{
    QVERIFY2(RealInput::chooseCommand(m_main->barManager(), menuName, itemName),
             qPrintable(menuName + QLatin1Char('>') + itemName));
}

TqvADOFormDes *TestDesignInput::participant() const
{
    for (QWidget *w : m_main->childFormsInStackingOrder())
        if (w->objectName() == QLatin1String("frmmnuParticipant"))
            return qobject_cast<TqvADOFormDes *>(w);
    return nullptr;
}

QDesignerFormWindowInterface *TestDesignInput::formWindow() const
{
    TqvADOFormDes *form = participant();
    return form && form->FFormDesigner() ? form->FFormDesigner()->formWindow() : nullptr;
}

void TestDesignInput::initTestCase()
{
    if (!qEnvironmentVariableIsSet(RealInput::UnderXvfb))
        QSKIP(qPrintable(QStringLiteral("real X input needs %1, which is not installed").arg(RealInput::missingTools())));
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    m_messages = new MessageRecorder;
    QCoreApplication::setApplicationName(QStringLiteral("Quorvia"));
    // the start-up of the program
    QuorviaReg::Register();
    ScriptBindings::registerAll();
    m_main = new TqvMainForm;
    m_main->move(0, 0);
    m_main->resize(1400, 900);
    m_main->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_main));
    m_main->activateWindow();

    choose(QStringLiteral("mnuTools"), QStringLiteral("mnuParticipant"));
    QTRY_VERIFY_WITH_TIMEOUT(participant(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(participant()->isVisible(), 10000);
    choose(QStringLiteral("mnuTools"), QStringLiteral("mnuDesignMode"));
    QTRY_VERIFY_WITH_TIMEOUT(formWindow() && formWindow()->isVisible(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(DesignTools::instance()->paletteWindow()->isVisible(), 10000);
}

void TestDesignInput::cleanupTestCase()
{
    delete m_main;
    delete m_messages;
}

QRect TestDesignInput::inspectedGeometry() const
{
    QObject *shown = DesignCore::instance()->propertyEditor()->object();
    return shown ? shown->property("geometry").toRect() : QRect();
}

void TestDesignInput::dropFromPalette()
{
    QDesignerFormWindowInterface *fw = formWindow();
    QVERIFY(fw);
    QWidget *form = fw->mainContainer();
    QVERIFY(form);
    const QList<QPushButton *> before = form->findChildren<QPushButton *>();

    // the palette's filter finds the entry
    QWidget *palette = DesignTools::instance()->paletteWindow();
    auto *filter = palette->findChild<QLineEdit *>();
    QVERIFY(filter);
    QTRY_VERIFY(filter->isVisible());
    QVERIFY(click(centre(filter)));
    QTRY_VERIFY_WITH_TIMEOUT(filter->hasFocus(), 10000);
    QVERIFY(xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("Push Button")}));
    QTRY_COMPARE_WITH_TIMEOUT(filter->text(), QStringLiteral("Push Button"), 10000);

    QListView *view = nullptr;
    QModelIndex entry;
    QTRY_VERIFY_WITH_TIMEOUT((entry = paletteEntry(palette, QStringLiteral("Push Button"), &view)).isValid(), 10000);

    const QPoint from = view->viewport()->mapToGlobal(view->visualRect(entry).center());
    const QPoint to = form->mapToGlobal(QPoint(form->width() / 3, form->height() / 3));
    QVERIFY(drag(from, to));

    QTRY_VERIFY_WITH_TIMEOUT(form->findChildren<QPushButton *>().size() == before.size() + 1, 10000);
    for (QPushButton *b : form->findChildren<QPushButton *>())
        if (!before.contains(b))
            m_dropped = b;
    QVERIFY(m_dropped);
    QVERIFY(fw->isManaged(m_dropped));
    m_droppedName = m_dropped->objectName();
    QVERIFY(!m_droppedName.isEmpty());
    // where it was let go, selected and shown in the inspector
    QVERIFY2(m_dropped->geometry().adjusted(-16, -16, 16, 16).contains(form->mapFromGlobal(to)),
             qPrintable(QStringLiteral("dropped at %1,%2, placed at %3,%4")
                            .arg(form->mapFromGlobal(to).x())
                            .arg(form->mapFromGlobal(to).y())
                            .arg(m_dropped->x())
                            .arg(m_dropped->y())));
    QTRY_VERIFY(fw->cursor()->isWidgetSelected(m_dropped));
    QTRY_COMPARE(DesignCore::instance()->propertyEditor()->object(), m_dropped.data());
    QTRY_COMPARE(shownEvents(), m_droppedName);
}

QString TestDesignInput::shownEvents() const
{
    // the component whose events the inspector lists
    QTreeWidget *events = DesignTools::instance()->eventList();
    return events->topLevelItemCount() > 0 ? events->topLevelItem(0)->data(0, Qt::UserRole).toString() : QString();
}

void TestDesignInput::eventsFollowClicks()
{
    QVERIFY2(m_dropped, "nothing was dropped");
    QDesignerFormWindowInterface *fw = formWindow();
    QWidget *form = fw->mainContainer();
    // the inspector's Events page is open while the clicks go to the form
    QTreeWidget *events = DesignTools::instance()->eventList();
    auto *tabs = qobject_cast<QTabWidget *>(events->parentWidget()->parentWidget());
    QVERIFY(tabs);
    const int eventsPage = tabs->indexOf(events);
    QVERIFY(click(tabs->tabBar()->mapToGlobal(tabs->tabBar()->tabRect(eventsPage).center())));
    QTRY_VERIFY_WITH_TIMEOUT(events->isVisible(), 10000);
    // what lies under the form's upper right corner, then the component again
    QVERIFY(click(form->mapToGlobal(QPoint(form->width() - 12, 12))));
    QTRY_VERIFY_WITH_TIMEOUT(!fw->cursor()->isWidgetSelected(m_dropped), 10000);
    QWidget *other = fw->cursor()->current();
    QVERIFY(other);
    const QString otherName = other == form ? QStringLiteral("frmmnuParticipant") : other->objectName();
    QTRY_COMPARE(shownEvents(), otherName);
    QTRY_COMPARE(DesignCore::instance()->propertyEditor()->object(), other);
    QVERIFY(click(centre(m_dropped)));
    QTRY_VERIFY_WITH_TIMEOUT(fw->cursor()->isWidgetSelected(m_dropped), 10000);
    QTRY_COMPARE(shownEvents(), m_droppedName);
    QTRY_COMPARE(DesignCore::instance()->propertyEditor()->object(), m_dropped.data());
    // the component chosen in the inspector's object tree
    auto *objects = DesignCore::instance()->objectInspector()->findChild<QTreeView *>();
    QVERIFY(objects);
    const QModelIndexList rows = objects->model()->match(objects->model()->index(0, 0), Qt::DisplayRole, otherName, 1,
                                                         Qt::MatchExactly | Qt::MatchRecursive);
    QVERIFY(!rows.isEmpty());
    objects->scrollTo(rows.first());
    QTRY_VERIFY(objects->viewport()->rect().contains(objects->visualRect(rows.first()).center()));
    QVERIFY(click(objects->viewport()->mapToGlobal(objects->visualRect(rows.first()).center())));
    QTRY_VERIFY_WITH_TIMEOUT(!fw->cursor()->isWidgetSelected(m_dropped), 10000);
    QTRY_COMPARE(shownEvents(), otherName);
    // the component again, for what follows
    QVERIFY(click(centre(m_dropped)));
    QTRY_VERIFY_WITH_TIMEOUT(fw->cursor()->isWidgetSelected(m_dropped), 10000);
    QTRY_COMPARE(shownEvents(), m_droppedName);
    QVERIFY(click(tabs->tabBar()->mapToGlobal(tabs->tabBar()->tabRect(0).center())));
    QTRY_VERIFY(!events->isVisible());
}

void TestDesignInput::moveAndResize()
{
    QVERIFY2(m_dropped, "nothing was dropped");
    QDesignerFormWindowInterface *fw = formWindow();
    const QRect start = m_dropped->geometry();

    // moved by its body
    QVERIFY(drag(centre(m_dropped), centre(m_dropped) + QPoint(96, 64)));
    QTRY_VERIFY_WITH_TIMEOUT(m_dropped && m_dropped->pos() != start.topLeft(), 10000);
    QVERIFY(qAbs(m_dropped->x() - start.x() - 96) <= 8);
    QVERIFY(qAbs(m_dropped->y() - start.y() - 64) <= 8);
    QCOMPARE(m_dropped->size(), start.size());
    QTRY_VERIFY(fw->cursor()->isWidgetSelected(m_dropped));

    // made larger by its lower right handle
    const QRect moved = m_dropped->geometry();
    const QPoint corner = m_dropped->parentWidget()->mapToGlobal(moved.bottomRight() + QPoint(1, 1));
    QVERIFY(drag(corner, corner + QPoint(80, 40)));
    QTRY_VERIFY_WITH_TIMEOUT(m_dropped->size() != moved.size(), 10000);
    QCOMPARE(m_dropped->pos(), moved.topLeft());
    QVERIFY(qAbs(m_dropped->width() - moved.width() - 80) <= 8);
    QVERIFY(qAbs(m_dropped->height() - moved.height() - 40) <= 8);
    // the inspector follows
    QTRY_COMPARE(inspectedGeometry(), m_dropped->geometry());
}

void TestDesignInput::keptAfterDesign()
{
    QVERIFY2(m_dropped, "nothing was dropped");
    m_placed = m_dropped->geometry();
    choose(QStringLiteral("mnuTools"), QStringLiteral("mnuDesignMode"));
    QTRY_VERIFY_WITH_TIMEOUT(!formWindow(), 10000);
    QVERIFY(!participant()->FFormDesigner()->isActive());

    // the window shows it at once, and the design store holds it
    auto *live = participant()->findChild<QPushButton *>(m_droppedName);
    QVERIFY(live);
    QTRY_VERIFY(live->isVisible());
    QCOMPARE(live->geometry(), m_placed);
    const auto stored = Registry::instance().value(Hive::CurrentUser, FormDesigner::baseKey(), QStringLiteral("frmmnuParticipant"));
    QVERIFY(stored && stored->type == RegValue::Binary);
    DesignData design;
    QString error;
    QVERIFY2(DesignStream::read(stored->binary, &design, &error), qPrintable(error));
    QVERIFY(design.ui.contains(QStringLiteral("name=\"%1\"").arg(m_droppedName)));

    // closed and opened again: there it is
    QMdiSubWindow *sub = nullptr;
    for (QMdiSubWindow *s : m_main->mdiArea()->subWindowList())
        if (s->widget() == participant())
            sub = s;
    QVERIFY(sub);
    sub->close();
    QTRY_VERIFY_WITH_TIMEOUT(!participant(), 10000);
    choose(QStringLiteral("mnuTools"), QStringLiteral("mnuParticipant"));
    QTRY_VERIFY_WITH_TIMEOUT(participant() && participant()->findChild<QPushButton *>(m_droppedName), 10000);
    auto *again = participant()->findChild<QPushButton *>(m_droppedName);
    QTRY_VERIFY(again->isVisible());
    QCOMPARE(again->geometry(), m_placed);
}

void TestDesignInput::paletteStrip()
{
    // docked along the top the palette can be made low enough for its strip
    QVERIFY(participant());
    choose(QStringLiteral("mnuTools"), QStringLiteral("mnuDesignMode"));
    QTRY_VERIFY_WITH_TIMEOUT(formWindow() && formWindow()->isVisible(), 10000);
    QWidget *palette = DesignTools::instance()->paletteWindow();
    QTRY_VERIFY(palette->isVisible());
    PaletteBar *strip = DesignTools::instance()->paletteBar();
    QVERIFY(!strip->isVisible());
    auto *dock = m_main->findChild<QDockWidget *>(QStringLiteral("dckMDITop"));
    QVERIFY(dock);
    // the splitter between the dock and the workspace, just below the dock
    const QPoint edge = m_main->mapToGlobal(QPoint(dock->geometry().center().x(), dock->geometry().bottom() + 2));
    const int lower = palette->height() - PaletteBar::MaximumHeight + 20;
    QVERIFY(drag(edge, edge - QPoint(0, lower)));
    QTRY_VERIFY_WITH_TIMEOUT(palette->height() <= PaletteBar::MaximumHeight, 10000);
    QTRY_VERIFY(strip->isVisible());

    // a button of the strip dragged onto the form makes that component there
    QWidget *form = formWindow()->mainContainer();
    const int buttons = form->findChildren<QPushButton *>().size();
    int page = -1;
    for (int i = 0; i < strip->count() && page < 0; ++i)
        if (strip->widget(i)->findChild<QToolButton *>(QStringLiteral("Push Button")))
            page = i;
    QVERIFY(page >= 0);
    QVERIFY(click(strip->tabBar()->mapToGlobal(strip->tabBar()->tabRect(page).center())));
    QTRY_COMPARE(strip->currentIndex(), page);
    QToolButton *button = strip->button(QStringLiteral("Push Button"));
    QTRY_VERIFY(button && button->isVisible());
    QVERIFY(drag(centre(button), form->mapToGlobal(QPoint(form->width() / 2, form->height() * 2 / 3))));
    QTRY_COMPARE_WITH_TIMEOUT(form->findChildren<QPushButton *>().size(), buttons + 1, 10000);
    choose(QStringLiteral("mnuTools"), QStringLiteral("mnuDesignMode"));
    QTRY_VERIFY_WITH_TIMEOUT(!formWindow(), 10000);
}

QMdiSubWindow *TestDesignInput::participantFrame() const
{
    for (QMdiSubWindow *s : m_main->mdiArea()->subWindowList())
        if (s->widget() == participant())
            return s;
    return nullptr;
}

void TestDesignInput::endDesignIfOn()
{
    if (!formWindow())
        return;
    choose(QStringLiteral("mnuTools"), QStringLiteral("mnuDesignMode"));
    QTRY_VERIFY_WITH_TIMEOUT(!formWindow(), 10000);
}

QWidget *TestDesignInput::dropFromPaletteAt(const QString &entry, QPoint formPoint)
{
    QDesignerFormWindowInterface *fw = formWindow();
    QWidget *form = fw ? fw->mainContainer() : nullptr;
    QWidget *palette = DesignTools::instance()->paletteWindow();
    auto *filter = palette->findChild<QLineEdit *>();
    if (!form || !filter || !filter->isVisible())
        return nullptr;
    filter->clear();
    if (!click(centre(filter)) || !QTest::qWaitFor([filter] { return filter->hasFocus(); }, 10000))
        return nullptr;
    if (!xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), entry})
        || !QTest::qWaitFor([&] { return filter->text() == entry; }, 10000))
        return nullptr;
    QListView *view = nullptr;
    QModelIndex found;
    if (!QTest::qWaitFor([&] { return (found = paletteEntry(palette, entry, &view)).isValid(); }, 10000))
        return nullptr;
    QList<QWidget *> before;
    for (QWidget *w : form->findChildren<QWidget *>())
        if (fw->isManaged(w))
            before.append(w);
    if (!drag(view->viewport()->mapToGlobal(view->visualRect(found).center()), form->mapToGlobal(formPoint)))
        return nullptr;
    QWidget *dropped = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            for (QWidget *w : form->findChildren<QWidget *>())
                if (fw->isManaged(w) && !before.contains(w))
                    dropped = w;
            return dropped != nullptr;
        },
        10000);
    filter->clear();
    return dropped;
}

void TestDesignInput::handlerTypedAfterDoubleClick()
{
    // A double-click on an event of the inspector's Events page takes the
    // user to the handler's body: what is typed next lands there.
    QVERIFY(participant());
    endDesignIfOn();
    choose(QStringLiteral("mnuTools"), QStringLiteral("mnuDesignMode"));
    QTRY_VERIFY_WITH_TIMEOUT(formWindow() && formWindow()->isVisible(), 10000);
    QDesignerFormWindowInterface *fw = formWindow();
    QWidget *form = fw->mainContainer();
    QWidget *button = dropFromPaletteAt(QStringLiteral("Push Button"), QPoint(form->width() / 4, form->height() / 2));
    QVERIFY(button);
    const QString name = button->objectName();
    QVERIFY(click(centre(button)));
    QTRY_VERIFY_WITH_TIMEOUT(fw->cursor()->isWidgetSelected(button), 10000);

    CodeEditor *editor = DesignTools::instance()->codeEditor();
    QVERIFY(!editor->isVisible()); // the form view: the code is put away
    QTreeWidget *events = DesignTools::instance()->eventList();
    auto *tabs = qobject_cast<QTabWidget *>(events->parentWidget()->parentWidget());
    QVERIFY(tabs);
    QVERIFY(click(tabs->tabBar()->mapToGlobal(tabs->tabBar()->tabRect(tabs->indexOf(events)).center())));
    QTRY_VERIFY_WITH_TIMEOUT(events->isVisible(), 10000);
    QTRY_COMPARE(shownEvents(), name);
    QTreeWidgetItem *clicked = nullptr;
    for (int i = 0; i < events->topLevelItemCount(); ++i)
        if (events->topLevelItem(i)->text(0) == QLatin1String("clicked"))
            clicked = events->topLevelItem(i);
    QVERIFY(clicked);
    events->scrollToItem(clicked);
    const QPoint spot = events->viewport()->mapToGlobal(events->visualItemRect(clicked).center());
    QVERIFY(xdotool(at(spot) + QStringList{QStringLiteral("sleep"), QStringLiteral("0.1"), QStringLiteral("click"),
                                           QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
                                           QStringLiteral("80"), QStringLiteral("1")}));
    QTRY_VERIFY_WITH_TIMEOUT(editor->handlerLine(name, QStringLiteral("clicked")) > 0, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(editor->isVisible(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(editor->hasFocus(), 10000);
    QVERIFY(xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("MsgBox 42")}));
    const auto typedLine = [editor, name] {
        const int line = editor->handlerLine(name, QStringLiteral("clicked"));
        return line > 0 ? editor->document()->findBlockByNumber(line).text().trimmed() : QString();
    };
    QTRY_COMPARE_WITH_TIMEOUT(typedLine(), QStringLiteral("MsgBox 42"), 10000);
    // the handler's lines stand around it
    const int line = editor->handlerLine(name, QStringLiteral("clicked"));
    QCOMPARE(editor->document()->findBlockByNumber(line - 1).text(), QStringLiteral("Sub %1_clicked()").arg(name));
    QCOMPARE(editor->document()->findBlockByNumber(line + 1).text(), QStringLiteral("End Sub"));

    // back to the form, and the design ends
    choose(QStringLiteral("mnuView"), QStringLiteral("mnuViewForm"));
    QTRY_VERIFY(!editor->isVisible());
    choose(QStringLiteral("mnuTools"), QStringLiteral("mnuDesignMode"));
    QTRY_VERIFY_WITH_TIMEOUT(!formWindow(), 10000);
    QVERIFY(participant()->FFormDesigner()->script().contains(QLatin1String("MsgBox 42")));
}

void TestDesignInput::componentOverTheGridAfterReopening()
{
    // A button placed where the grid is stays over the grid, and can be
    // clicked there, when the form is opened again.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString database = dir.filePath(QStringLiteral("grid.db"));
    QString error;
    QVERIFY2(FixtureDatabase::create(database, &error), qPrintable(error));
    m_main->sharedConnection()->setConnectionString(FixtureDatabase::connectionString(database));
    QVERIFY(participant());
    endDesignIfOn();
    // the form's query, as a user's design gives it, shows its rows in the grid
    participant()->FQuery()->setSqlText(QStringLiteral("SELECT * FROM Participant"));
    QVERIFY(participant()->FQuery()->open());
    QTRY_VERIFY(FormPanel::form(participant()->pnlMain()));

    choose(QStringLiteral("mnuTools"), QStringLiteral("mnuDesignMode"));
    QTRY_VERIFY_WITH_TIMEOUT(formWindow() && formWindow()->isVisible(), 10000);
    QWidget *form = formWindow()->mainContainer();
    // the grid shows where it is while designing
    QTRY_VERIFY(form->findChild<QLabel *>(QStringLiteral("qt_designBackdrop")));
    const QPoint place(form->width() * 2 / 3, form->height() / 3);
    QWidget *button = dropFromPaletteAt(QStringLiteral("Push Button"), place);
    QVERIFY(button);
    const QString name = button->objectName();
    QCOMPARE(button->parentWidget()->objectName(), QStringLiteral("pnlMain"));
    choose(QStringLiteral("mnuTools"), QStringLiteral("mnuDesignMode"));
    QTRY_VERIFY_WITH_TIMEOUT(!formWindow(), 10000);

    // closed and opened again: the design comes first, the grid after it
    participantFrame()->close();
    QTRY_VERIFY_WITH_TIMEOUT(!participant(), 10000);
    choose(QStringLiteral("mnuTools"), QStringLiteral("mnuParticipant"));
    QTRY_VERIFY_WITH_TIMEOUT(participant() && FormPanel::form(participant()->pnlMain()), 10000);
    auto *again = participant()->findChild<QPushButton *>(name);
    QVERIFY(again);
    QTRY_VERIFY(again->isVisible());
    QSignalSpy clicks(again, &QPushButton::clicked);
    QVERIFY(click(centre(again)));
    QTRY_COMPARE_WITH_TIMEOUT(clicks.count(), 1, 10000);
    participantFrame()->close();
    QTRY_VERIFY_WITH_TIMEOUT(!participant(), 10000);
}

void TestDesignInput::takesInputAgain()
{
    QLineEdit box;
    box.setGeometry(1420, 940, 160, 30);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QVERIFY(click(centre(&box)));
    QTRY_VERIFY_WITH_TIMEOUT(box.hasFocus(), 10000);
    QVERIFY(xdotool(
        {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("answered")}));
    QTRY_COMPARE_WITH_TIMEOUT(box.text(), QStringLiteral("answered"), 10000);
}

void TestDesignInput::stopKeysEndAnEndlessScript_data()
{
    QTest::addColumn<QString>("keys"); // as xdotool names them
    QTest::newRow("Escape") << "Escape";
    QTest::newRow("Ctrl+Break") << "ctrl+Break";
}

void TestDesignInput::stopKeysEndAnEndlessScript()
{
    QFETCH(QString, keys);
    const QString name = QStringLiteral("frmEndless");
    // a form whose code never ends, stored as another desk would have saved it
    if (!Registry::instance().value(Hive::CurrentUser, FormDesigner::baseKey(), name))
        storeDesign(name, [](TqvADOFormDes *) {});
    const auto stored = Registry::instance().value(Hive::CurrentUser, FormDesigner::baseKey(), name);
    QVERIFY(stored);
    DesignData data;
    QString error;
    QVERIFY2(DesignStream::read(stored->binary, &data, &error), qPrintable(error));
    data.script = QStringLiteral("Dim n\nn = 0\nDo\n  n = n + 1\nLoop\n");
    QVERIFY(Registry::instance().setBinary(Hive::CurrentUser, FormDesigner::baseKey(), name,
                                           DesignStream::write(data)));
    m_messages->clear();

    // the keyboard goes to the main window
    m_main->activateWindow();
    QVERIFY(click(m_main->statusBar()->mapToGlobal(m_main->statusBar()->rect().center())));
    QTRY_VERIFY_WITH_TIMEOUT(m_main->isActiveWindow(), 10000);

    auto *form = new TqvADOFormDes;
    form->setObjectName(name);
    QPointer<TqvADOFormDes> guard(form);
    // the keys are pressed once its code runs
    QProcess keyboard;
    bool pressed = false;
    QTimer watch;
    watch.setInterval(50);
    connect(&watch, &QTimer::timeout, this, [&] {
        if (!pressed && guard && guard->scriptEngine() && guard->scriptEngine()->isRunning()) {
            pressed = true;
            keyboard.start(QStringLiteral("xdotool"), {QStringLiteral("sleep"), QStringLiteral("0.3"),
                                                       QStringLiteral("key"), keys});
        }
    });
    watch.start();
    // should the keys not stop it, the test ends the run itself (silently)
    QTimer::singleShot(20000, form, [guard] {
        if (guard && guard->scriptEngine())
            guard->scriptEngine()->stop();
    });
    QSignalSpy loaded(form, &TqvADOFormDes::OnFormLoaded);
    QMdiSubWindow *sub = m_main->addChild(form);
    sub->show();
    QTRY_VERIFY_WITH_TIMEOUT(loaded.count() == 1, 30000);
    watch.stop();
    QVERIFY(pressed);
    QTRY_COMPARE_WITH_TIMEOUT(keyboard.state(), QProcess::NotRunning, 10000);
    QCOMPARE(keyboard.exitCode(), 0);
    QCOMPARE(m_messages->texts(),
             QStringList{name + QStringLiteral(": VBScript runtime error on line 4: User interrupt occurred")});
    QVERIFY(!form->scriptEngine()->isRunning());

    takesInputAgain();
    if (QTest::currentTestFailed())
        return;
    sub->close();
    QTRY_VERIFY_WITH_TIMEOUT(!guard, 10000);
}

void TestDesignInput::stopKeysEndAnEndlessReading_data()
{
    stopKeysEndAnEndlessScript_data();
}

void TestDesignInput::stopKeysEndAnEndlessReading()
{
    QFETCH(QString, keys);
    const QString name = QStringLiteral("frmEndlessQuery");
    // a form whose query never ends, as an administrator could have designed
    // it: stored with a plain query, whose text then becomes the endless one
    if (!Registry::instance().value(Hive::CurrentUser, FormDesigner::baseKey(), name))
        QVERIFY(storeDesignWithQuery(name, QStringLiteral("SELECT count(*) AS Steps FROM (WITH RECURSIVE c(x) AS "
                                                          "(SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT x FROM c)")));
    m_messages->clear();

    // the keyboard goes to the main window
    m_main->activateWindow();
    QVERIFY(click(m_main->statusBar()->mapToGlobal(m_main->statusBar()->rect().center())));
    QTRY_VERIFY_WITH_TIMEOUT(m_main->isActiveWindow(), 10000);

    // the keys come while the query runs, which shows the hour-glass
    QProcess keyboard;
    keyboard.start(QStringLiteral("xdotool"), {QStringLiteral("sleep"), QStringLiteral("2"), QStringLiteral("key"), keys});
    QVERIFY(keyboard.waitForStarted(5000));
    bool busySeen = false;
    const auto previous = AdoReading::setBusyHandler(nullptr);
    AdoReading::setBusyHandler([&](AdoReading::Busy phase) {
        if (phase == AdoReading::Busy::Tick)
            busySeen = busySeen || QGuiApplication::overrideCursor() != nullptr;
        previous(phase);
    });
    auto *form = new TqvADOFormDes;
    form->setObjectName(name);
    QPointer<TqvADOFormDes> guard(form);
    QSignalSpy loaded(form, &TqvADOFormDes::OnFormLoaded);
    QElapsedTimer clock;
    clock.start();
    QMdiSubWindow *sub = m_main->addChild(form);
    sub->show();
    QTRY_VERIFY_WITH_TIMEOUT(loaded.count() == 1, 30000);
    AdoReading::setBusyHandler(previous);
    QTRY_COMPARE_WITH_TIMEOUT(keyboard.state(), QProcess::NotRunning, 10000);
    QCOMPARE(keyboard.exitCode(), 0);
    QVERIFY2(clock.elapsed() < 20000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY2(busySeen, qPrintable(m_messages->texts().join(QLatin1Char('|')) + QStringLiteral(" after %1 ms").arg(clock.elapsed())));
    QVERIFY(!AdoReading::isRunning());
    // one message says the reading was stopped; the pointer is back
    QCOMPARE(m_messages->texts().size(), 1);
    QVERIFY2(m_messages->texts().first().contains(AdoReading::stoppedText()), qPrintable(m_messages->texts().first()));
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QVERIFY(!form->FQuery()->isActive());

    takesInputAgain();
    if (QTest::currentTestFailed())
        return;
    sub->close();
    QTRY_VERIFY_WITH_TIMEOUT(!guard, 10000);
}

int main(int argc, char *argv[])
{
    // Again under an X server of its own, with Qt's X11 platform plugin.
    RealInput::restartUnderXvfb(argc, argv);
    QuorviaApplication app(argc, argv);
    TestDesignInput test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_designinput.moc"
