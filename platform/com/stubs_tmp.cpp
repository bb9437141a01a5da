// Temporary bodies so dependents link while the real code is written.
#include "automation.h"
#include "comerror.h"
#include "comserver.h"
#include "dispatch.h"
#include "objectbroker.h"
#include "propertybag.h"
namespace Automation {
// Maps true and false to the VariantTrue and VariantFalse constants.
qint16 fromBool(bool v) { return v ? VariantTrue : VariantFalse; }
bool toBool(const QVariant &v) { return v.toBool(); }
// Every date converts to 0, and every number converts back to an invalid QDateTime.
double toOleDate(const QDateTime &) { return 0; }
QDateTime fromOleDate(double) { return {}; }
// Both conversions return nullopt for any input and leave error untouched.
std::optional<qint16> toShort(const QVariant &, ComError *) { return std::nullopt; }
std::optional<qint32> toLong(const QVariant &, ComError *) { return std::nullopt; }
}
// Getting and calling return an invalid QVariant and putting returns false, without raising an
// error.
QVariant Dispatch::get(QObject *, const QString &, ComError *) { return {}; }
bool Dispatch::put(QObject *, const QString &, const QVariant &, ComError *) { return false; }
QVariant Dispatch::call(QObject *, const QString &, QVariantList &, ComError *) { return {}; }
QVariant Dispatch::getById(QObject *, int, ComError *) { return {}; }
bool Dispatch::putById(QObject *, int, const QVariant &, ComError *) { return false; }
QVariant Dispatch::callById(QObject *, int, QVariantList &, ComError *) { return {}; }
// Every name gives -1, and every id gives an empty member name.
int Dispatch::dispIdOf(const QObject *, const QString &) { return -1; }
QString Dispatch::memberOf(const QObject *, int) { return {}; }
bool Dispatch::hasMember(const QObject *, const QString &) { return false; }
// Returns the given default for any key, since write stores nothing.
QVariant PropertyBag::read(const QString &, const QVariant &d) const { return d; }
void PropertyBag::write(const QString &, const QVariant &, const QVariant &) {}
bool PropertyBag::contains(const QString &) const { return false; }
// Returns m_keys, which write never fills here.
QStringList PropertyBag::keys() const { return m_keys; }
void PropertyBag::remove(const QString &) {}
void PropertyBag::clear() {}
bool PropertyBag::isEmpty() const { return true; }
QByteArray PropertyBag::save() const { return {}; }
std::optional<PropertyBag> PropertyBag::load(const QByteArray &) { return std::nullopt; }
// Any two bags compare equal.
bool PropertyBag::operator==(const PropertyBag &) const { return true; }
// Every creation returns nullptr without raising an error.
QObject *ObjectBroker::create(const QString &, ComError *) { return nullptr; }
QObject *ObjectBroker::createByClsid(const QUuid &, ComError *) { return nullptr; }
QObject *ObjectBroker::createByProgId(const QString &, ComError *) { return nullptr; }
bool ObjectBroker::registerServer(const QString &, ComError *) { return false; }
bool ObjectBroker::unregisterServer(const QString &, ComError *) { return false; }
std::optional<QUuid> ObjectBroker::clsidFromProgId(const QString &) { return std::nullopt; }
bool ObjectBroker::isTypeLibraryRegistered(const QUuid &, const QString &) { return false; }
QString ObjectBroker::typeLibraryHelpString(const QUuid &, const QString &) { return {}; }
QString ObjectBroker::serverPath(const QUuid &) { return {}; }
// Registration and unregistration both return ComResult::Failed.
int ComServer::registerServer(const QString &, const QList<ComClassEntry> &, const ComTypeLibEntry &) { return ComResult::Failed; }
int ComServer::unregisterServer(const QList<ComClassEntry> &, const ComTypeLibEntry &) { return ComResult::Failed; }
ComClassFactory *ComServer::classFactory(const QList<ComClassEntry> &, const QUuid &, QAtomicInt *) { return nullptr; }
// Returns ClassNotAvailable without writing to the out pointer.
int ComServer::getClassObject(const QList<ComClassEntry> &, const char *, void **, QAtomicInt *) { return ComResult::ClassNotAvailable; }
QString ComServer::libraryPathOf(const void *) { return {}; }
// Braced, upper-case class-id text; ObjectBroker uses this form both in registry key paths and as
// the text passed to DllGetClassObject.
QString ComServer::guidText(const QUuid &id) { return id.toString(QUuid::WithBraces).toUpper(); }
