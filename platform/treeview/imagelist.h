#pragma once

#include <QHash>
#include <QIcon>
#include <QString>

// Node pictures by key; one list may serve several trees.
class ImageList
{
public:
    void add(const QString &key, const QIcon &icon) { m_icons.insert(key, icon); }
    bool contains(const QString &key) const { return m_icons.contains(key); }
    QIcon icon(const QString &key) const { return m_icons.value(key); }
    int count() const { return int(m_icons.size()); }

private:
    QHash<QString, QIcon> m_icons;
};
