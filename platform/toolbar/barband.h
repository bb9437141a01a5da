#pragma once

#include <QList>
#include <QString>

class ActiveBar;
class BarTool;
class QMenu;

// A band of an ActiveBar: a named, ordered list of tools, shown as a menu
// (or, for the bar's menu band, as the menu bar itself).
class BarBand
{
public:
    BarBand(ActiveBar *bar, const QString &name, QMenu *menu);

    QString name() const { return m_name; }
    QMenu *menu() const { return m_menu; }

    int count() const { return int(m_tools.size()); }
    // 0-based; nullptr outside the list.
    BarTool *tool(int position) const;
    void removeAll() { m_tools.clear(); }
    // Places an existing tool of the bar at position (-1: at the end).
    void insert(int position, BarTool *tool);
    // A new tool of the bar, placed at the end of this band.
    BarTool *add(qint32 id, const QString &name);
    const QList<BarTool *> &tools() const { return m_tools; }

    // The band's own switch; the bar keeps it and shows the band's tools
    // whatever its value.
    bool wrapTools() const { return m_wrapTools; }
    void setWrapTools(bool value) { m_wrapTools = value; }

private:
    ActiveBar *m_bar;
    QString m_name;
    QMenu *m_menu;
    QList<BarTool *> m_tools;
    bool m_wrapTools = false;
};
