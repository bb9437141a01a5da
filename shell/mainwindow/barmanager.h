#pragma once

#include "barlink.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class BarItem;
class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;
class QToolBar;
class QWidget;

// Menus and toolbars of a main window built from named command items sorted
// into categories. Items appear through links kept per container: a bar
// ("Main Menu" as the window's menu bar, other bars as toolbars) or a sub-menu
// item. The user may rearrange the links (customisation); the arrangement is
// kept in the registry under registryPath().
class BarManager : public QObject
{
    Q_OBJECT

public:
    enum BarKind { MenuBar, ToolBar };

    explicit BarManager(QMainWindow *window);
    ~BarManager() override;

    QStringList categories() const { return m_categories; }
    void setCategories(const QStringList &categories) { m_categories = categories; }

    BarItem *addItem(const QString &name, const QString &caption, const QString &category,
                     bool subItem = false);
    BarItem *item(const QString &name) const;
    QList<BarItem *> items() const { return m_items; }
    QList<BarItem *> itemsOfCategory(const QString &category) const;

    void addBar(const QString &name, BarKind kind);
    QStringList bars() const { return m_barNames; }
    // The containers that hold links: the bars, then the sub-menu items.
    QStringList containers() const;

    QList<BarLink> links(const QString &container) const { return m_links.value(container); }
    void setLinks(const QString &container, const QList<BarLink> &links);
    void addLink(const QString &container, const QString &itemName, const QString &caption = {},
                 bool beginGroup = false);
    bool removeLink(const QString &container, int index);

    QMenuBar *menuBar() const;
    QToolBar *toolBar(const QString &barName) const;
    // The menu of a sub-menu item.
    QMenu *menu(const QString &subItemName) const;
    // The actions showing the links of a container, in link order (separators excluded).
    QList<QAction *> linkActions(const QString &container) const;

    // Customisation switches (design mode turns them off).
    bool allowCustomizing() const { return m_allowCustomizing; }
    void setAllowCustomizing(bool on) { m_allowCustomizing = on; }
    bool allowReset() const { return m_allowReset; }
    void setAllowReset(bool on) { m_allowReset = on; }
    bool barAllowsCustomizing(const QString &barName) const;
    void setBarCustomizing(const QString &barName, bool customizing, bool quickCustomizing,
                           bool reset);

    // Registry path below HKEY_CURRENT_USER, with or without a leading "\".
    QString registryPath() const { return m_registryPath; }
    void setRegistryPath(const QString &path) { m_registryPath = path; }
    bool storeInRegistry() const { return m_storeInRegistry; }
    void setStoreInRegistry(bool on) { m_storeInRegistry = on; }
    // Reads the arrangement; a missing key (or a container without a stored
    // value) keeps what is there. Returns false when a stored value was damaged.
    // A stored link whose item does not exist yet (the report commands come
    // after the layout is read) takes its stored place when the item is
    // added, and is saved again meanwhile; a change of the container by the
    // user, or a reset, ends the wait.
    bool loadFromRegistry();
    bool saveToRegistry() const;

    // The arrangement as built by the program, before any stored layout.
    void markDefaultLayout();
    // A link the program adds after marking the default layout: it joins the
    // current layout and the default one, so that a reset keeps it. Where the
    // stored layout names the item, the item stands where it was stored.
    void addDefaultLink(const QString &container, const QString &itemName, bool beginGroup = false);
    void resetLayout();

    // Shows the customisation dialog when customising is allowed.
    void customize();

    // Builds the widgets of every container again from the links.
    void refresh();

signals:
    void layoutChanged();

private:
    // The links of `links` whose items exist, named as the items are.
    QList<BarLink> present(const QString &container, const QList<BarLink> &links) const;
    // Puts the stored layout of a container that waits for items into place.
    void applyStored(const QString &container);
    void rebuild(const QString &container);
    void syncItem(BarItem *item);
    QAction *makeAction(const BarLink &link, QWidget *parent);
    void showContextMenu(QWidget *bar, const QPoint &pos);
    QString storePath() const;

    QMainWindow *m_window = nullptr;
    QStringList m_categories;
    QList<BarItem *> m_items;
    QHash<QString, BarItem *> m_itemsByName;
    QStringList m_barNames;
    QHash<QString, BarKind> m_barKinds;
    QHash<QString, QPointer<QToolBar>> m_toolBars;
    QHash<QString, QMenu *> m_menus;
    QMap<QString, QList<BarLink>> m_links;
    QMap<QString, QList<BarLink>> m_defaultLinks;
    // Containers whose stored layout named items that did not exist when it
    // was read, until the user changes them: the layout as stored, and the
    // links the program added since that the stored layout does not name.
    QMap<QString, QList<BarLink>> m_storedLinks;
    QMap<QString, QList<BarLink>> m_lateLinks;
    QHash<QString, QList<QPointer<QAction>>> m_actionsOfItem;
    QHash<QString, QList<QPointer<QAction>>> m_actionsOfContainer;
    QHash<QString, bool> m_barCustomizing;
    QString m_registryPath;
    bool m_storeInRegistry = false;
    bool m_allowCustomizing = true;
    bool m_allowReset = true;
};
