/*
 * A menu bar built from named bands of tools. The bar owns every tool as its parent and emits
 * toolClick when a tool's action fires; bands only list those tools, and one tool may sit in
 * several. recalcLayout turns each band other than the menu band into a QMenu and makes the menu
 * band's tools the top-level entries that open them.
 */
#include "activebar.h"

#include "barband.h"
#include "bartool.h"

#include <QAction>
#include <QMenu>

ActiveBar::ActiveBar(QWidget *parent) : QMenuBar(parent)
{
    // Drawn inside the window on every platform rather than as a native global menu.
    setNativeMenuBar(false);
}

ActiveBar::~ActiveBar() = default;

BarTool *ActiveBar::addTool(qint32 id, const QString &name)
{
    auto *tool = new BarTool(id, name, this);
    connect(tool, &BarTool::chosen, this, &ActiveBar::toolClick);
    m_tools.append(tool);
    return tool;
}

BarTool *ActiveBar::tool(const QString &key) const
{
    for (BarTool *t : m_tools) {
        if (t->name() == key)
            return t;
    }
    // The id is tried only when no tool has the key as its name, so a tool named "6" wins over the
    // tool with id 6.
    bool ok = false;
    const qint32 id = key.toInt(&ok);
    if (!ok)
        return nullptr;
    for (BarTool *t : m_tools) {
        if (t->id() == id)
            return t;
    }
    return nullptr;
}

BarBand *ActiveBar::addBand(const QString &name)
{
    // The menu band gets no QMenu, so recalcLayout skips it when filling menus.
    QMenu *menu = name == m_menuBand ? nullptr : new QMenu(name, this);
    m_bands.push_back(std::make_unique<BarBand>(this, name, menu));
    return m_bands.back().get();
}

BarBand *ActiveBar::band(const QString &name) const
{
    for (const auto &b : m_bands) {
        if (b->name() == name)
            return b.get();
    }
    return nullptr;
}

QList<BarBand *> ActiveBar::bands() const
{
    QList<BarBand *> result;
    for (const auto &b : m_bands)
        result.append(b.get());
    return result;
}

void ActiveBar::recalcLayout()
{
    // Tools that no band holds any longer are dropped (later, as one of them
    // may be the tool whose click is being handled).
    for (qsizetype i = m_tools.size() - 1; i >= 0; --i) {
        BarTool *t = m_tools.at(i);
        bool held = false;
        for (const auto &b : m_bands)
            held = held || b->tools().contains(t);
        if (!held) {
            m_tools.removeAt(i);
            t->deleteLater();
        }
    }
    for (const auto &b : m_bands) {
        QMenu *menu = b->menu();
        if (!menu)
            continue;
        // Each menu is emptied first, so a tool moved within a band or removed from it shows once,
        // in its new place.
        menu->clear();
        for (BarTool *t : b->tools()) {
            t->action()->setVisible(t->visible());
            t->action()->setEnabled(t->enabled());
            menu->addAction(t->action());
        }
    }
    // The top-level entries are rebuilt from scratch; a menu band tool whose sub band is missing
    // or has no menu adds nothing.
    clear();
    if (BarBand *main = band(m_menuBand)) {
        for (BarTool *t : main->tools()) {
            BarBand *sub = band(t->subBand());
            if (!sub || !sub->menu())
                continue;
            QMenu *menu = sub->menu();
            menu->setTitle(t->caption());
            menu->menuAction()->setVisible(t->visible());
            menu->menuAction()->setEnabled(t->enabled());
            addMenu(menu);
        }
    }
}

void ActiveBar::refresh()
{
    adjustSize();
    updateGeometry();
    update();
}
