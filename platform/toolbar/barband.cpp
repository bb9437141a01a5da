/*
 * Keeps a band's ordered list of tools. The bar owns the tools, so clearing or inserting here
 * changes only which tools the band shows, not how long they live.
 */
#include "barband.h"

#include "activebar.h"
#include "bartool.h"

BarBand::BarBand(ActiveBar *bar, const QString &name, QMenu *menu)
    : m_bar(bar), m_name(name), m_menu(menu)
{
}

BarTool *BarBand::tool(int position) const
{
    if (position < 0 || position >= m_tools.size())
        return nullptr;
    return m_tools.at(position);
}

void BarBand::insert(int position, BarTool *tool)
{
    if (!tool)
        return;
    // A negative position or one past the end appends: with 3 tools, positions 3 and 9 both put
    // the tool last.
    if (position < 0 || position > m_tools.size())
        m_tools.append(tool);
    else
        m_tools.insert(position, tool);
}

BarTool *BarBand::add(qint32 id, const QString &name)
{
    BarTool *tool = m_bar->addTool(id, name);
    m_tools.append(tool);
    return tool;
}
