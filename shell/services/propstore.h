#pragma once

#include "registry.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

// Keeps a list of named properties ("Component.Property") of a window in one
// binary value of the design store, named by the store's key. Each property
// is reached through a getter and a setter bound to its name; a property that
// cannot be read back or set is skipped without a message.
class PropStore
{
public:
    using Getter = std::function<QVariant()>;
    using Setter = std::function<void(const QVariant &)>;
    using Values = QList<QPair<QString, QVariant>>;

    PropStore() = default;

    QString key() const { return m_key; }
    void setKey(const QString &key) { m_key = key; }
    // The properties as one comma-separated text.
    QString properties() const { return m_properties.join(QLatin1Char(',')); }
    void setProperties(const QString &commaText);
    QStringList propertyList() const { return m_properties; }

    // The registry key that holds the value (below HKEY_CURRENT_USER).
    QString storeKey() const { return m_storeKey; }
    void setStoreKey(const QString &key) { m_storeKey = key; }

    void bind(const QString &property, Getter getter, Setter setter);
    // Runs after restore() has applied what is stored (when it applied
    // anything): a step that needs several of the values at once.
    void setOnRestored(std::function<void()> step) { m_onRestored = std::move(step); }

    // Writes the listed properties; false when the store could not be written.
    bool save() const;
    // Applies what is stored, in the order of the property list. Returns the
    // number of properties applied.
    int restore() const;

    static QByteArray encode(const Values &values);
    static std::optional<Values> decode(const QByteArray &data);

private:
    QString m_key;
    QString m_storeKey;
    QStringList m_properties;
    QHash<QString, QPair<Getter, Setter>> m_bindings;
    std::function<void()> m_onRestored;
};
