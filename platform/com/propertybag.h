#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// The store a control writes its persistent properties into and reads them
// back from. A value equal to its default is not stored.
class PropertyBag
{
public:
    // The stored value, or defaultValue when the key was never stored.
    QVariant read(const QString &key, const QVariant &defaultValue) const;
    // Stores value under key; when it equals defaultValue (compared after
    // converting to the default's type) nothing is stored and an earlier
    // stored value is removed.
    void write(const QString &key, const QVariant &value, const QVariant &defaultValue);

    bool contains(const QString &key) const;
    // Stored keys in the order they were first written.
    QStringList keys() const;
    void remove(const QString &key);
    void clear();
    bool isEmpty() const;

    // A stable serialised form (JSON with typed values).
    QByteArray save() const;
    // std::nullopt when the data is not a saved property bag.
    static std::optional<PropertyBag> load(const QByteArray &data);

    bool operator==(const PropertyBag &other) const;

private:
    QStringList m_keys;
    QVariantList m_values;
};
