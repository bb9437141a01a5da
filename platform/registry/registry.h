#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The two hives the program and its components use.
enum class Hive { CurrentUser, ClassesRoot };

// One typed registry value.
struct RegValue
{
    enum Type { String, Integer, Binary };
    Type type = String;
    QString string;     // Type String
    qint32 integer = 0; // Type Integer
    QByteArray binary;  // Type Binary

    static RegValue fromString(const QString &s);
    static RegValue fromInteger(qint32 i);
    static RegValue fromBinary(const QByteArray &b);
    bool operator==(const RegValue &other) const;
};

// A named value, for writing several values of one key at once.
struct NamedRegValue
{
    QString name;
    RegValue value;
};

// The per-user registry store: hierarchical keys with typed values, kept in
// files under the user's config dir (QUORVIA_CONFIG_DIR relocates it).
//
// Key paths use backslashes, as in "Software\\Quorvia\\ComponentDesigner";
// names of keys and values compare without regard to case and keep the case
// they were created with. A key's default value is the value named "".
// Enumeration returns sub-keys and value names in insertion order.
//
// Every change is written at once and atomically (write to a temporary file,
// then rename), under a lock that a writer which ended without letting go
// of it does not keep. A store file that cannot be read is moved aside to
// "<file>.corrupt-<timestamp>", reported through loadError(), and the hive
// starts empty; nothing is silently overwritten.
class Registry
{
public:
    // Levels of keys below a hive's root that the store keeps; a deeper key
    // is refused when it is created or written.
    static constexpr int MaxKeyDepth = 256;

    // The process-wide store. It reads the files on first use.
    static Registry &instance();

    // Drops everything in memory and reads the files again (tests relocate
    // QUORVIA_CONFIG_DIR and then call this).
    void reload();

    // Directory holding the store files: $QUORVIA_CONFIG_DIR, else
    // <XDG config dir>/Quorvia.
    static QString configDir();

    bool keyExists(Hive hive, const QString &path) const;
    // Creates the key and any missing parents; true when it exists afterwards.
    bool createKey(Hive hive, const QString &path);
    // Deletes the key with all its sub-keys and values.
    bool deleteKey(Hive hive, const QString &path);
    QStringList subKeys(Hive hive, const QString &path) const;
    QStringList valueNames(Hive hive, const QString &path) const;

    std::optional<RegValue> value(Hive hive, const QString &path, const QString &name) const;
    // Every value of the key in enumeration order; empty for a missing key.
    QList<NamedRegValue> values(Hive hive, const QString &path) const;
    // Creates the key when missing. Returns false when the store could not be written.
    bool setValue(Hive hive, const QString &path, const QString &name, const RegValue &value);
    bool setString(Hive hive, const QString &path, const QString &name, const QString &value);
    bool setInteger(Hive hive, const QString &path, const QString &name, qint32 value);
    bool setBinary(Hive hive, const QString &path, const QString &name, const QByteArray &value);
    // Writes all the values into the key (created when missing) in one change
    // of the store: all of them are written, or none when the store could not be.
    bool setValues(Hive hive, const QString &path, const QList<NamedRegValue> &values);
    bool deleteValue(Hive hive, const QString &path, const QString &name);

    // Convenience readers; the fallback when the value is missing or of another type.
    QString stringValue(Hive hive, const QString &path, const QString &name, const QString &fallback = {}) const;

    // The last error of a load or a write, empty when none.
    QString lastError() const;
    // The error from reading the store files, empty when they were read fine.
    QString loadError() const;

private:
    Registry();
    ~Registry();
    Registry(const Registry &) = delete;
    Registry &operator=(const Registry &) = delete;
    struct Private;
    Private *d;
};
