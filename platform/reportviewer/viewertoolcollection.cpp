/*
 * Keeps the viewer's tools in order and owns them as their parent. Every addition goes through
 * append, which ties each tool's changed signal to the collection's own, so one signal reports
 * both additions and later edits.
 */
#include "viewertoolcollection.h"

ViewerToolCollection::ViewerToolCollection(QObject *parent) : QObject(parent) {}

ViewerTool *ViewerToolCollection::Item(int index) const
{
    if (index < 0 || index >= m_tools.size())
        return nullptr;
    return m_tools.at(index);
}

ViewerTool *ViewerToolCollection::Add(const QString &caption)
{
    return append(new ViewerTool(caption, ViewerTool::NoCommand, this));
}

ViewerTool *ViewerToolCollection::addCommand(const QString &caption, ViewerTool::Command command)
{
    return append(new ViewerTool(caption, command, this));
}

ViewerTool *ViewerToolCollection::addSeparator()
{
    ViewerTool *tool = new ViewerTool(QString(), ViewerTool::NoCommand, this);
    // The style is set before append connects the tool, so it raises no changed of the collection;
    // append then raises exactly one.
    tool->setStyle(ViewerTool::SeparatorStyle);
    return append(tool);
}

ViewerTool *ViewerToolCollection::toolFor(ViewerTool::Command command) const
{
    // Host tools and separators all carry NoCommand, so asking for NoCommand finds the first of
    // them.
    for (ViewerTool *tool : m_tools) {
        if (tool->command() == command)
            return tool;
    }
    return nullptr;
}

ViewerTool *ViewerToolCollection::append(ViewerTool *tool)
{
    m_tools.append(tool);
    connect(tool, &ViewerTool::changed, this, &ViewerToolCollection::changed);
    emit changed();
    return tool;
}
