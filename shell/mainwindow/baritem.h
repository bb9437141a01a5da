#pragma once

#include <QIcon>
#include <QObject>
#include <QString>

// One command of the bar manager. An item is shown through links (in bars or
// in sub-menus); each link may carry a caption of its own. A sub-menu item
// (isSubItem) opens the links that the manager keeps under its name.
class BarItem : public QObject
{
    Q_OBJECT

public:
    BarItem(const QString &name, const QString &caption, const QString &category,
            bool subItem = false, QObject *parent = nullptr);

    QString name() const { return objectName(); }
    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);
    QString category() const { return m_category; }
    bool isSubItem() const { return m_subItem; }

    bool isCheckable() const { return m_checkable; }
    void setCheckable(bool on);
    bool isChecked() const { return m_checked; }
    void setChecked(bool on);

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool on);
    bool isVisible() const { return m_visible; }
    void setVisible(bool on);

    QIcon icon() const { return m_icon; }
    void setIcon(const QIcon &icon);

    // The caption of the link through which the item was last clicked (the
    // link's own caption when it has one, else the item's caption).
    QString clickedCaption() const { return m_clickedCaption; }

    // Runs the command as if clicked through a link with that caption (an
    // empty caption means the item's own). A checkable item toggles first,
    // like a bar button does.
    void click(const QString &linkCaption = {});

signals:
    void clicked(BarItem *item);
    void changed();

private:
    QString m_caption;
    QString m_category;
    QString m_clickedCaption;
    QIcon m_icon;
    bool m_subItem = false;
    bool m_checkable = false;
    bool m_checked = false;
    bool m_enabled = true;
    bool m_visible = true;
};
