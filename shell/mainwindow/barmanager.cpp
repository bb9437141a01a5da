/*
 * Keeps named command items and the containers that show them: the bars, plus one menu for each
 * sub-menu item. Each container has an ordered list of links, which rebuild turns into QActions,
 * and syncItem copies an item's state onto all of its actions whenever the item changes. A layout
 * loaded from the registry that names items not yet added waits in m_storedLinks. Default links
 * added meanwhile wait in m_lateLinks. That layout is reapplied as its items arrive, until the
 * user changes the container. m_defaultLinks holds what resetLayout restores.
 */
#include "barmanager.h"

#include "barcustomizedialog.h"
#include "baritem.h"
#include "exceptionhandler.h"
#include "registry.h"

#include <QAction>
#include <algorithm>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace {
// Strips every leading backslash, so "\\Bars\\Main" and "Bars\\Main" name the same key.
QString stripLeadingBackslash(QString path)
{
    while (path.startsWith(QLatin1Char('\\')))
        path.remove(0, 1);
    return path;
}

bool namesItem(const QList<BarLink> &links, const QString &itemName)
{
    return std::any_of(links.cbegin(), links.cend(), [&itemName](const BarLink &link) {
        return link.item.compare(itemName, Qt::CaseInsensitive) == 0;
    });
}
} // namespace

BarManager::BarManager(QMainWindow *window) : QObject(window), m_window(window) {}

BarManager::~BarManager() = default;

// Names are unique ignoring case: adding "open" after "Open" returns the first item, with its
// caption and category unchanged.
BarItem *BarManager::addItem(const QString &name, const QString &caption, const QString &category,
                             bool subItem)
{
    if (BarItem *existing = item(name))
        return existing;
    auto *barItem = new BarItem(name, caption, category, subItem, this);
    m_items.append(barItem);
    m_itemsByName.insert(name.toLower(), barItem);
    // A sub-menu item gets its own menu and an empty link list, which makes it a container
    // alongside the bars.
    if (subItem) {
        auto *menu = new QMenu(caption, m_window);
        menu->setObjectName(name);
        m_menus.insert(name.toLower(), menu);
        m_links.insert(name, {});
    }
    connect(barItem, &BarItem::changed, this, [this, barItem] { syncItem(barItem); });
    // A stored layout that waited for this item puts it where it was placed.
    const QStringList waiting = m_storedLinks.keys();
    for (const QString &container : waiting) {
        if (namesItem(m_storedLinks.value(container), name))
            applyStored(container);
    }
    return barItem;
}

BarItem *BarManager::item(const QString &name) const
{
    return m_itemsByName.value(name.toLower());
}

QList<BarItem *> BarManager::itemsOfCategory(const QString &category) const
{
    QList<BarItem *> result;
    for (BarItem *barItem : m_items) {
        if (barItem->category() == category)
            result.append(barItem);
    }
    return result;
}

// A bar name already in use is ignored. New bars allow customizing, and a tool bar is fixed at the
// top with text under its icons.
void BarManager::addBar(const QString &name, BarKind kind)
{
    if (m_barKinds.contains(name))
        return;
    m_barNames.append(name);
    m_barKinds.insert(name, kind);
    m_links.insert(name, {});
    m_barCustomizing.insert(name, true);
    QWidget *barWidget = nullptr;
    if (kind == MenuBar) {
        auto *menuBar = new QMenuBar(m_window);
        menuBar->setObjectName(name);
        m_window->setMenuBar(menuBar);
        barWidget = menuBar;
    } else {
        auto *toolBar = new QToolBar(name, m_window);
        toolBar->setObjectName(name);
        toolBar->setMovable(false);
        toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        m_window->addToolBar(Qt::TopToolBarArea, toolBar);
        m_toolBars.insert(name, toolBar);
        barWidget = toolBar;
    }
    // The context menu finds the bar's settings by the bar's object name.
    barWidget->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(barWidget, &QWidget::customContextMenuRequested, this,
            [this, barWidget](const QPoint &pos) { showContextMenu(barWidget, pos); });
}

QStringList BarManager::containers() const
{
    QStringList result = m_barNames;
    for (BarItem *barItem : m_items) {
        if (barItem->isSubItem())
            result.append(barItem->name());
    }
    return result;
}

// Drops links to unknown items and links of a container to itself, and writes each kept name in
// its registered spelling. For example, in container "File", links to "open", "File" and an
// unknown "Gone" leave one link, to "Open".
QList<BarLink> BarManager::present(const QString &container, const QList<BarLink> &links) const
{
    QList<BarLink> accepted;
    for (BarLink link : links) {
        // A sub-menu may not open itself.
        BarItem *barItem = item(link.item);
        if (!barItem || link.item.compare(container, Qt::CaseInsensitive) == 0)
            continue;
        link.item = barItem->name();
        accepted.append(link);
    }
    return accepted;
}

void BarManager::setLinks(const QString &container, const QList<BarLink> &links)
{
    if (!m_links.contains(container))
        return;
    // The user's arrangement from now on: no stored one waits any longer.
    m_storedLinks.remove(container);
    m_lateLinks.remove(container);
    m_links[container] = present(container, links);
    rebuild(container);
    emit layoutChanged();
}

// For example, a stored layout [A, B, C] with C not yet added, plus a late default link D, shows
// A, B, D. Adding C calls this again and shows A, B, C, D.
void BarManager::applyStored(const QString &container)
{
    // Kept until the user changes the container: an item may be added again
    // (its default link) once it is in place.
    m_links[container] = present(container, m_storedLinks.value(container))
                         + present(container, m_lateLinks.value(container));
    rebuild(container);
    emit layoutChanged();
}

// A known item is stored under its registered name. An unknown one is passed on as given and then
// dropped by present.
void BarManager::addLink(const QString &container, const QString &itemName, const QString &caption,
                         bool beginGroup)
{
    QList<BarLink> current = m_links.value(container);
    current.append(BarLink{item(itemName) ? item(itemName)->name() : itemName, caption, beginGroup});
    setLinks(container, current);
}

// Returns false and changes nothing for an index outside the list, such as -1.
bool BarManager::removeLink(const QString &container, int index)
{
    QList<BarLink> current = m_links.value(container);
    if (index < 0 || index >= current.size())
        return false;
    current.removeAt(index);
    setLinks(container, current);
    return true;
}

// Only a bar of kind MenuBar makes this return the window's menu bar, so asking never makes
// QMainWindow create an empty one.
QMenuBar *BarManager::menuBar() const
{
    for (const QString &name : m_barNames) {
        if (m_barKinds.value(name) == MenuBar)
            return m_window->menuBar();
    }
    return nullptr;
}

QToolBar *BarManager::toolBar(const QString &barName) const
{
    return m_toolBars.value(barName);
}

QMenu *BarManager::menu(const QString &subItemName) const
{
    return m_menus.value(subItemName.toLower());
}

QList<QAction *> BarManager::linkActions(const QString &container) const
{
    QList<QAction *> result;
    for (const QPointer<QAction> &action : m_actionsOfContainer.value(container)) {
        if (action)
            result.append(action);
    }
    return result;
}

bool BarManager::barAllowsCustomizing(const QString &barName) const
{
    return m_barCustomizing.value(barName, false);
}

// Only bars already added are changed. A bar stays customizable only when all three switches are
// on, so (true, true, false) turns it off.
void BarManager::setBarCustomizing(const QString &barName, bool customizing, bool quickCustomizing,
                                   bool reset)
{
    if (m_barCustomizing.contains(barName))
        m_barCustomizing[barName] = customizing && quickCustomizing && reset;
}

QString BarManager::storePath() const
{
    return stripLeadingBackslash(m_registryPath);
}

// Reports success and changes nothing when storing is off, the path is empty or the key is
// missing. A container with no value keeps its links. A wrong type or bad JSON makes the result
// false, but the other containers still load. Containers must exist before this runs.
bool BarManager::loadFromRegistry()
{
    if (!m_storeInRegistry || storePath().isEmpty())
        return true;
    Registry &registry = Registry::instance();
    if (!registry.keyExists(Hive::CurrentUser, storePath()))
        return true;
    m_storedLinks.clear();
    m_lateLinks.clear();
    bool allGood = true;
    for (const QString &container : containers()) {
        const std::optional<RegValue> stored =
            registry.value(Hive::CurrentUser, storePath(), container);
        if (!stored)
            continue;
        if (stored->type != RegValue::String) {
            allGood = false;
            continue;
        }
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(stored->string.toUtf8(), &parseError);
        if (parseError.error != QJsonParseError::NoError || !document.isArray()) {
            allGood = false;
            continue;
        }
        QList<BarLink> storedLinks;
        const QJsonArray array = document.array();
        for (const QJsonValue &entry : array) {
            const QJsonObject object = entry.toObject();
            const QString itemName = object.value(QLatin1String("item")).toString();
            // Entries that are not objects give an empty item name and are skipped, as are links
            // of a container to itself.
            if (itemName.isEmpty() || itemName.compare(container, Qt::CaseInsensitive) == 0)
                continue;
            storedLinks.append(BarLink{itemName, object.value(QLatin1String("caption")).toString(),
                                       object.value(QLatin1String("group")).toBool()});
        }
        const QList<BarLink> links = present(container, storedLinks);
        // Items added later (the report commands) take their places then.
        if (links.size() != storedLinks.size())
            m_storedLinks.insert(container, storedLinks);
        m_links[container] = links;
        rebuild(container);
    }
    emit layoutChanged();
    return allGood;
}

// Writes each container as a compact array such as [{"item":"Open","caption":"Op","group":true}],
// leaving out empty captions and false groups. The write comes before allGood, so a failure still
// lets every container be written.
bool BarManager::saveToRegistry() const
{
    if (!m_storeInRegistry || storePath().isEmpty())
        return true;
    Registry &registry = Registry::instance();
    bool allGood = true;
    for (const QString &container : containers()) {
        QJsonArray array;
        // A stored layout still waiting for items is kept as it was stored,
        // so that a run without them (no report library) loses none.
        const QList<BarLink> links = m_storedLinks.contains(container)
                                         ? m_storedLinks.value(container) + m_lateLinks.value(container)
                                         : m_links.value(container);
        for (const BarLink &link : links) {
            QJsonObject object;
            object.insert(QLatin1String("item"), link.item);
            if (!link.caption.isEmpty())
                object.insert(QLatin1String("caption"), link.caption);
            if (link.beginGroup)
                object.insert(QLatin1String("group"), true);
            array.append(object);
        }
        const QString text = QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
        allGood = registry.setString(Hive::CurrentUser, storePath(), container, text) && allGood;
    }
    return allGood;
}

// Takes the current links as the layout resetLayout returns to; addDefaultLink adds to it
// afterwards.
void BarManager::markDefaultLayout()
{
    m_defaultLinks = m_links;
}

// Without a waiting stored layout, the link is placed at once and recorded as a default. With one,
// the link is only recorded, joins m_lateLinks unless the stored layout names its item, and the
// stored layout is reapplied.
void BarManager::addDefaultLink(const QString &container, const QString &itemName, bool beginGroup)
{
    if (!m_storedLinks.contains(container)) {
        addLink(container, itemName, {}, beginGroup);
        m_defaultLinks[container].append(m_links.value(container).constLast());
        return;
    }
    const BarLink link{item(itemName) ? item(itemName)->name() : itemName, {}, beginGroup};
    m_defaultLinks[container].append(link);
    // The stored layout places the items it names; another one joins at the end.
    if (!namesItem(m_storedLinks.value(container), link.item))
        m_lateLinks[container].append(link);
    applyStored(container);
}

// Containers missing from the default snapshot keep their current links.
void BarManager::resetLayout()
{
    m_storedLinks.clear();
    m_lateLinks.clear();
    for (auto it = m_defaultLinks.cbegin(); it != m_defaultLinks.cend(); ++it) {
        m_links[it.key()] = it.value();
        rebuild(it.key());
    }
    emit layoutChanged();
}

void BarManager::customize()
{
    if (!m_allowCustomizing)
        return;
    BarCustomizeDialog dialog(this, m_window);
    dialog.exec();
}

void BarManager::refresh()
{
    for (const QString &container : containers())
        rebuild(container);
}

// The link's item must exist, since it is dereferenced. The data holds only the link's own
// caption, so syncItem can tell it from the item's. An exception thrown while the click is handled
// goes to ExceptionHandler instead of escaping into the event loop. The item as context object
// ends the connection with the item.
QAction *BarManager::makeAction(const BarLink &link, QWidget *parent)
{
    BarItem *barItem = item(link.item);
    auto *action = new QAction(parent);
    const QString caption = link.caption.isEmpty() ? barItem->caption() : link.caption;
    action->setText(caption);
    action->setObjectName(barItem->name());
    action->setData(link.caption);
    if (barItem->isSubItem()) {
        action->setMenu(menu(barItem->name()));
    } else {
        connect(action, &QAction::triggered, barItem, [barItem, link] {
            try {
                barItem->click(link.caption);
            } catch (...) {
                ExceptionHandler::handleCurrent(barItem);
            }
        });
    }
    // Kept per lowercased item name, so syncItem reaches the item's actions in every container.
    m_actionsOfItem[barItem->name().toLower()].append(action);
    return action;
}

// A container with no widget or menu is left alone.
void BarManager::rebuild(const QString &container)
{
    QWidget *target = nullptr;
    if (m_barKinds.contains(container)) {
        target = m_barKinds.value(container) == MenuBar ? static_cast<QWidget *>(m_window->menuBar())
                                                         : m_toolBars.value(container).data();
    } else {
        target = menu(container);
    }
    if (!target)
        return;

    for (const QPointer<QAction> &old : m_actionsOfContainer.value(container)) {
        if (old) {
            // Deferred: the action may be the one whose click is running.
            target->removeAction(old);
            old->deleteLater();
        }
    }
    // Separators carry no link, so every separator on the target is removed and then rebuilt from
    // the group switches.
    const QList<QAction *> remaining = target->actions();
    for (QAction *separator : remaining) {
        if (separator->isSeparator()) {
            target->removeAction(separator);
            separator->deleteLater();
        }
    }
    m_actionsOfContainer[container].clear();

    // A group switch makes a separator only after an earlier link: [A, B(group), C] shows A | B C,
    // and [A(group), B] shows no leading separator.
    bool first = true;
    for (const BarLink &link : m_links.value(container)) {
        if (link.beginGroup && !first) {
            auto *separator = new QAction(target);
            separator->setSeparator(true);
            target->addAction(separator);
        }
        QAction *action = makeAction(link, target);
        target->addAction(action);
        m_actionsOfContainer[container].append(action);
        // The new action takes the item's current state, and the item's actions elsewhere are
        // refreshed too.
        syncItem(item(link.item));
        first = false;
    }
}

void BarManager::syncItem(BarItem *barItem)
{
    if (!barItem)
        return;
    // Pointers to deleted actions are dropped first. An action whose deleteLater is still pending
    // is updated with the rest.
    QList<QPointer<QAction>> &actions = m_actionsOfItem[barItem->name().toLower()];
    actions.removeAll(QPointer<QAction>());
    for (const QPointer<QAction> &action : std::as_const(actions)) {
        const QString own = action->data().toString();
        action->setText(own.isEmpty() ? barItem->caption() : own);
        action->setCheckable(barItem->isCheckable());
        action->setChecked(barItem->isChecked());
        action->setEnabled(barItem->isEnabled());
        action->setVisible(barItem->isVisible());
        action->setIcon(barItem->icon());
    }
}

// Shown only when customizing is allowed overall and for this bar; Reset is listed but disabled
// unless resetting is allowed.
void BarManager::showContextMenu(QWidget *bar, const QPoint &pos)
{
    if (!m_allowCustomizing || !barAllowsCustomizing(bar->objectName()))
        return;
    QMenu popup;
    QAction *customizeAction = popup.addAction(tr("Customize..."));
    QAction *resetAction = popup.addAction(tr("Reset"));
    resetAction->setEnabled(m_allowReset);
    QAction *chosen = popup.exec(bar->mapToGlobal(pos));
    if (chosen == customizeAction)
        customize();
    else if (chosen == resetAction)
        resetLayout();
}
