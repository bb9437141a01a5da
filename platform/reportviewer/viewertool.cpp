/*
 * Holds one tool's caption, state and style; each setter emits changed even when the value is
 * unchanged, and the owning collection passes that signal on.
 */
#include "viewertool.h"

ViewerTool::ViewerTool(const QString &caption, Command command, QObject *parent)
    : QObject(parent), m_caption(caption), m_command(command)
{
}

void ViewerTool::setCaption(const QString &caption)
{
    m_caption = caption;
    emit changed();
}

void ViewerTool::setEnabled(int enabled)
{
    m_enabled = enabled;
    emit changed();
}

void ViewerTool::setVisible(int visible)
{
    m_visible = visible;
    emit changed();
}

void ViewerTool::setStyle(int style)
{
    m_style = style;
    emit changed();
}
