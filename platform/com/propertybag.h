#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// The store a control writes its persistent properties into and reads them
// back from. A value equal to its default is not stored.
//
// Every value of the supported types is saved so that it loads back equal
// (dates of any year included). An entry of a saved form that cannot be read
// (unknown type, a value out of its type's range) fails alone: the other
// entries load, reading that key fails, and saving again keeps it as it was.
class PropertyBag
{
public:
    // The stored value, or defaultValue when the key was never stored. An
    // entry that could not be loaded gives an invalid QVariant.
    QVariant read(const QString &key, const QVariant &defaultValue) const;
    // The same; an entry that could not be loaded gives std::nullopt and
    // *error says why.
    std::optional<QVariant> value(const QString &key, const QVariant &defaultValue, QString *error = nullptr) const;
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
    // std::nullopt when the data is not a saved property bag (or names a
    // key twice); entries that cannot be read are kept as failed entries.
    static std::optional<PropertyBag> load(const QByteArray &data);

    bool operator==(const PropertyBag &other) const;

private:
    QStringList m_keys;
    QVariantList m_values;
    // Entries that could not be loaded: the saved entry as it was, and why.
    struct FailedEntry
    {
        QJsonObject saved;
        QString reason;
        bool operator==(const FailedEntry &other) const { return saved == other.saved && reason == other.reason; }
    };
    QHash<QString, FailedEntry> m_failed;
};
