#include "bartool.h"

#include <QAction>

BarTool::BarTool(qint32 id, const QString &name, QObject *parent)
    : QObject(parent), m_id(id), m_name(name), m_action(new QAction(this))
{
    connect(m_action, &QAction::triggered, this, [this] { emit chosen(this); });
}

BarTool::~BarTool() = default;

void BarTool::setCaption(const QString &caption)
{
    m_caption = caption;
    m_action->setText(caption);
}

void BarTool::setChecked(bool checked)
{
    m_checked = checked;
    // A tool shows a mark once it has been given one, as a menu check item.
    m_action->setCheckable(true);
    m_action->setChecked(checked);
}
