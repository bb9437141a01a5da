/*
 * Holds one command's caption, category and check, enable, visible and icon state. Each setter
 * reports a real change through changed, so the manager can copy the state onto the item's
 * actions.
 */
#include "baritem.h"

BarItem::BarItem(const QString &name, const QString &caption, const QString &category, bool subItem,
                 QObject *parent)
    : QObject(parent), m_caption(caption), m_category(category), m_subItem(subItem)
{
    setObjectName(name);
}

void BarItem::setCaption(const QString &caption)
{
    if (m_caption == caption)
        return;
    m_caption = caption;
    emit changed();
}

void BarItem::setCheckable(bool on)
{
    if (m_checkable == on)
        return;
    m_checkable = on;
    emit changed();
}

void BarItem::setChecked(bool on)
{
    if (m_checked == on)
        return;
    m_checked = on;
    emit changed();
}

void BarItem::setEnabled(bool on)
{
    if (m_enabled == on)
        return;
    m_enabled = on;
    emit changed();
}

void BarItem::setVisible(bool on)
{
    if (m_visible == on)
        return;
    m_visible = on;
    emit changed();
}

// Icons are not compared, so every call reports a change.
void BarItem::setIcon(const QIcon &icon)
{
    m_icon = icon;
    emit changed();
}

// Disabled and sub-menu items ignore clicks. The toggle happens before clicked is emitted, so
// handlers already see the new check state.
void BarItem::click(const QString &linkCaption)
{
    if (!m_enabled || m_subItem)
        return;
    m_clickedCaption = linkCaption.isEmpty() ? m_caption : linkCaption;
    if (m_checkable)
        setChecked(!m_checked);
    emit clicked(this);
}
