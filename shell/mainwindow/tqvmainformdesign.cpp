// The main window's design commands: the design and run-time layouts, the
// design views (form or code), Design Mode and the IDE Inspector.
#include "tqvmainform.h"

#include "baritem.h"
#include "barmanager.h"
#include "classexplorer.h"
#include "scriptengine.h"
#include "sizepanel.h"
#include "formdesigner.h"
#include "tqvdesignedhost.h"
#include "treeinspector.h"

#include <QApplication>
#include <QDockWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScopeGuard>

namespace {
const char *const IDEInspectorTitle = "IDE Inspector";

TreeInspector *ideInspectorWindow()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        auto *inspector = qobject_cast<TreeInspector *>(window);
        if (inspector && inspector->windowTitle() == QLatin1String(IDEInspectorTitle))
            return inspector;
    }
    return nullptr;
}
} // namespace

// Enables and shows the right sizer before opening its hot spot. HideRunTimeTools calls it to
// bring up the design layout.
void TqvMainForm::ExpandSizerRight()
{
    m_sizerRight->setEnabled(true);
    m_sizerRight->show();
    m_sizerRight->openHotSpot();
}

void TqvMainForm::CollapseSizers()
{
    {
        // The guard hides and disables the right sizer when this inner block ends, so that happens
        // after closeHotSpot even if that call throws.
        auto hideRight = qScopeGuard([this] {
            m_sizerRight->hide();
            m_sizerRight->setEnabled(false);
        });
        m_sizerRight->closeHotSpot();
    }
    // The left sizer goes back to not filling the client area, as in mnuViewFormClick, before it
    // is hidden and disabled.
    m_sizerLeft->setFillsClient(false);
    m_sizerLeft->hide();
    m_sizerLeft->setEnabled(false);
}

// Sets up the design layout. The right sizer, top dock and tool window come on, and every bar item
// is disabled. Then only the Tools, Design Mode and View menus are enabled again, and the form,
// code and inspector view items are shown. Bar customizing and reset are turned off.
// ShowRunTimeTools reverses these steps.
void TqvMainForm::HideRunTimeTools()
{
    ExpandSizerRight();
    m_dockTop->show();
    m_dockTop->setEnabled(true);
    m_toolWindowTop->show();
    m_toolWindowTop->setEnabled(true);
    // Because every item is disabled first, an item added to the bar manager stays off in design
    // mode unless it is named below.
    const QList<BarItem *> items = m_barManager->items();
    for (BarItem *barItem : items)
        barItem->setEnabled(false);
    item(QStringLiteral("mnuTools"))->setEnabled(true);
    item(QStringLiteral("mnuDesignMode"))->setEnabled(true);
    item(QStringLiteral("mnuView"))->setEnabled(true);
    item(QStringLiteral("mnuResetDesign"))->setVisible(false);
    item(QStringLiteral("mnuViewForm"))->setVisible(true);
    item(QStringLiteral("mnuViewCode"))->setVisible(true);
    item(QStringLiteral("mnuViewCode"))->setEnabled(true);
    item(QStringLiteral("mnuObjectInspector"))->setVisible(true);
    item(QStringLiteral("mnuObjectInspector"))->setEnabled(true);
    for (const QString &bar : m_barManager->bars())
        m_barManager->setBarCustomizing(bar, false, false, false);
    m_barManager->setAllowReset(false);
    m_barManager->setAllowCustomizing(false);
}

// Restores the run-time layout. It collapses both sizers, closes open IDE Inspectors, and hides
// the top dock and tool window. It then enables every bar item again, turns customizing and reset
// back on, and clears the busy cursor that was set for designing.
void TqvMainForm::ShowRunTimeTools()
{
    CollapseSizers();

    // Matches on title and type like ideInspectorWindow does, but closes every matching window
    // rather than only the first.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window->windowTitle() == QLatin1String(IDEInspectorTitle) && qobject_cast<TreeInspector *>(window))
            window->close();
    }

    if (m_dockTop->isVisible() || m_dockTop->isEnabled() || m_toolWindowTop->isVisible()
        || m_toolWindowTop->isEnabled()) {
        m_toolWindowTop->hide();
        m_toolWindowTop->setEnabled(false);
        m_dockTop->hide();
        m_dockTop->setEnabled(false);
    }

    const QList<BarItem *> items = m_barManager->items();
    for (BarItem *barItem : items)
        barItem->setEnabled(true);
    item(QStringLiteral("mnuResetDesign"))->setVisible(true);
    // The view items belong only to the design layout; HideRunTimeTools shows and enables them
    // again.
    for (const char *name : {"mnuViewForm", "mnuViewCode", "mnuObjectInspector"}) {
        item(QString::fromLatin1(name))->setVisible(false);
        item(QString::fromLatin1(name))->setEnabled(false);
    }
    for (const QString &bar : m_barManager->bars())
        m_barManager->setBarCustomizing(bar, true, true, true);
    m_barManager->setAllowReset(true);
    m_barManager->setAllowCustomizing(true);
    UnSetBusyCursor();
}

// Form view: disables its own item and enables the code item, so the other view is the one that
// can be chosen next. The left sizer is narrowed to a width of 8, then disabled and hidden.
void TqvMainForm::mnuViewFormClick()
{
    item(QStringLiteral("mnuViewForm"))->setEnabled(false);
    item(QStringLiteral("mnuViewCode"))->setEnabled(true);
    m_sizerLeft->setFillsClient(false);
    m_sizerLeft->setPanelWidth(8);
    m_sizerLeft->setEnabled(false);
    m_sizerLeft->hide();
}

// Code view: the left sizer is enabled, shown and then set to fill the client area. The panel
// width that mnuViewFormClick set is left unchanged.
void TqvMainForm::mnuViewCodeClick()
{
    item(QStringLiteral("mnuViewForm"))->setEnabled(true);
    item(QStringLiteral("mnuViewCode"))->setEnabled(false);
    m_sizerLeft->setEnabled(true);
    m_sizerLeft->show();
    m_sizerLeft->setFillsClient(true);
}

void TqvMainForm::mnuDesignModeClick(BarItem *sender)
{
    // The check follows the designer's state, not the click.
    sender->setChecked(!sender->isChecked());
    // ToggleDesignMode reads the mnuDesignMode check as whether a design is under way now, so the
    // flip above must come first.
    ToggleDesignMode();
}

// Finds the settings form by name through findComponent on each call. It is null when no component
// matches qvSettingsForm (case-insensitive) or the match is not a TqvDesignedHost.
TqvDesignedHost *TqvMainForm::settingsWindow() const
{
    return qobject_cast<TqvDesignedHost *>(findComponent(QStringLiteral("qvSettingsForm")));
}

void TqvMainForm::ToggleDesignMode()
{
    const bool designing = item(QStringLiteral("mnuDesignMode"))->isChecked();
    // Starting a design is refused while two or more MDI children are open; ending one is not
    // blocked. For example, with 2 children and the item unchecked, the warning shows and nothing
    // changes.
    if (!designing && MDIChildCount() >= 2) {
        showWarning(QStringLiteral("Only one form can be designed at a time."));
        return;
    }
    const QList<QWidget *> children = childFormsInStackingOrder();
    // The last entry in stacking order is the topmost form. It can only be designed if it is a
    // TqvDesignedHost.
    auto *top = children.isEmpty() ? nullptr : qobject_cast<TqvDesignedHost *>(children.constLast());
    TqvDesignedHost *settings = settingsWindow();
    // The settings window is handled below. Here it is only ended, never started; mnuSettingsClick
    // starts it.
    if (top && top != settings) {
        if (!designing) {
            SetBusyCursor(QStringLiteral("Designing"), false);
            top->BeginDesign();
        } else {
            top->EndDesign();
            UnSetBusyCursor();
        }
        return;
    }
    // Reached when no other designed host is on top. It ends a settings design that is still
    // active.
    if (settings && settings->FFormDesigner()->isActive()) {
        settings->EndDesign();
        UnSetBusyCursor();
    }
}

void TqvMainForm::mnuSettingsClick()
{
    // Settings can be edited only when no MDI child is open. While the design item is checked,
    // nothing starts.
    if (MDIChildCount() > 0) {
        showWarning(QStringLiteral("All forms must be closed to edit settings."));
        return;
    }
    TqvDesignedHost *settings = settingsWindow();
    if (settings && !item(QStringLiteral("mnuDesignMode"))->isChecked()) {
        SetBusyCursor(QStringLiteral("Editing Settings"), false);
        settings->BeginDesign();
    }
}

// Stops the running script engine of the active subwindow's host. It does nothing when there is no
// active subwindow, its widget is not a TqvDesignedHost, or it has no engine.
void TqvMainForm::stopActiveScript()
{
    QMdiSubWindow *active = m_mdiArea->activeSubWindow();
    auto *host = active ? qobject_cast<TqvDesignedHost *>(active->widget()) : nullptr;
    ScriptEngine *engine = host ? host->scriptEngine() : nullptr;
    if (engine && engine->isRunning())
        engine->stop();
}

// ---- IDE Inspector -----------------------------------------------------------

void TqvMainForm::mnuObjectInspectorClick()
{
    // This must be read before open(), so that a newly opened inspector can be told apart from one
    // already on screen.
    const bool opening = !TreeInspector::existing();
    TreeInspector *inspector = TreeInspector::open();
    // Opened anew it comes over the workspace; one already open stays where
    // the user put it.
    if (opening)
        placeOverWorkspace(inspector);
    // Augmentation runs on every click, including for an inspector that was already open.
    AugmentIDEInspector();
}

// Fills the IDE Inspector through ClassExplorer::augment under an "Initialising Objects." busy
// cursor. The guard swaps that cursor for "Designing." even if augment throws. ShowRunTimeTools
// later clears it.
void TqvMainForm::AugmentIDEInspector()
{
    SetBusyCursor(QStringLiteral("Initialising Objects."), true);
    auto cleanUp = qScopeGuard([this] {
        UnSetBusyCursor();
        SetBusyCursor(QStringLiteral("Designing."), false);
    });
    // When no window with the IDE title is open, nothing is augmented, but the cursor swap still
    // happens.
    if (TreeInspector *inspector = ideInspectorWindow())
        ClassExplorer::augment(inspector, this);
}
