// Temporary bodies so dependents link while the store is written.
#include "registry.h"
struct Registry::Private {};
// fromString sets only the text; the type keeps its default, String, and the other fields stay at
// their defaults.
RegValue RegValue::fromString(const QString &s) { RegValue v; v.string = s; return v; }
RegValue RegValue::fromInteger(qint32 i) { RegValue v; v.type = Integer; v.integer = i; return v; }
RegValue RegValue::fromBinary(const QByteArray &b) { RegValue v; v.type = Binary; v.binary = b; return v; }
// Equality compares every field, not only the one the type selects, so two Integer values differ
// when their unused string or binary parts differ.
bool RegValue::operator==(const RegValue &o) const { return type == o.type && string == o.string && integer == o.integer && binary == o.binary; }
// The store is a function-local static, built on the first call and destroyed when the program
// exits.
Registry &Registry::instance() { static Registry r; return r; }
Registry::Registry() : d(new Private) {}
Registry::~Registry() { delete d; }
void Registry::reload() {}
// Returns an empty string.
QString Registry::configDir() { return {}; }
// Every query here reports a missing key or value, and every change returns false, which callers
// see as a store that could not be written.
bool Registry::keyExists(Hive, const QString &) const { return false; }
bool Registry::createKey(Hive, const QString &) { return false; }
bool Registry::deleteKey(Hive, const QString &) { return false; }
QStringList Registry::subKeys(Hive, const QString &) const { return {}; }
QStringList Registry::valueNames(Hive, const QString &) const { return {}; }
std::optional<RegValue> Registry::value(Hive, const QString &, const QString &) const { return std::nullopt; }
bool Registry::setValue(Hive, const QString &, const QString &, const RegValue &) { return false; }
bool Registry::setString(Hive, const QString &, const QString &, const QString &) { return false; }
bool Registry::setInteger(Hive, const QString &, const QString &, qint32) { return false; }
bool Registry::setBinary(Hive, const QString &, const QString &, const QByteArray &) { return false; }
bool Registry::deleteValue(Hive, const QString &, const QString &) { return false; }
// Always returns the fallback, as for a missing value.
QString Registry::stringValue(Hive, const QString &, const QString &, const QString &f) const { return f; }
QString Registry::lastError() const { return {}; }
QString Registry::loadError() const { return {}; }
