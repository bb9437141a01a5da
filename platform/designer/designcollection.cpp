/*
 * Keeps an ordered list of item objects, each made by a subclass's createItem and owned by the
 * collection, and converts them to and from compact JSON text. The text is an array with one
 * object per item, mapping each writable, stored property not inherited from QObject to its value.
 * Reading goes through decode, which builds a complete set of new items on the side and deletes
 * them all at the first fault. That lets fromText replace the list only when the whole text is
 * accepted, and lets check test text without touching the list. assign copies another collection
 * by writing its text and reading it back.
 */
#include "designcollection.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QMetaProperty>

#include <limits>
#include <memory>

namespace {

// The item properties kept with the collection.
QList<QMetaProperty> storedProperties(const QObject *item)
{
    QList<QMetaProperty> out;
    const QMetaObject *mo = item->metaObject();
    // Starting at QObject's property count skips the inherited objectName, so only properties of
    // the item classes are kept.
    for (int i = QObject::staticMetaObject.propertyCount(); i < mo->propertyCount(); ++i) {
        const QMetaProperty mp = mo->property(i);
        // This is the same test decode applies, so every name toText writes is one decode accepts.
        if (mp.isWritable() && mp.isStored())
            out.append(mp);
    }
    return out;
}

QJsonValue toJson(const QMetaProperty &mp, const QObject *item)
{
    const QVariant v = mp.read(item);
    // Enumerations are kept as their numbers, not their key names.
    if (mp.isEnumType())
        return v.toInt();
    switch (mp.metaType().id()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::Int:
        return v.toInt();
    case QMetaType::QStringList:
        return QJsonArray::fromStringList(v.toStringList());
    default:
        return v.toString();
    }
}

// The stored value as the property's own kind; an invalid variant when the kinds differ.
QVariant fromJson(const QMetaProperty &mp, const QJsonValue &value)
{
    if (mp.isEnumType() || mp.metaType().id() == QMetaType::Int) {
        // The 0.5 default only matters for non-numbers, which isDouble refuses anyway. The round
        // trip through qint64 refuses fractions: 2.5 becomes 2, which differs from 2.5, while 3.0
        // passes.
        const double d = value.toDouble(0.5);
        if (!value.isDouble() || d != double(qint64(d)) || d < std::numeric_limits<int>::min()
            || d > std::numeric_limits<int>::max())
            return {};
        // valueToKey gives null for a number with no key, so 7 is refused for an enumeration whose
        // keys are 0 to 2.
        if (mp.isEnumType() && !mp.enumerator().valueToKey(int(d)))
            return {};
        return int(d);
    }
    switch (mp.metaType().id()) {
    case QMetaType::Bool:
        // There is no coercion here: the string "true" is refused for a Boolean.
        return value.isBool() ? QVariant(value.toBool()) : QVariant();
    case QMetaType::QStringList: {
        if (!value.isArray())
            return {};
        QStringList list;
        // A single non-string entry refuses the whole list.
        for (const QJsonValue &s : value.toArray()) {
            if (!s.isString())
                return {};
            list.append(s.toString());
        }
        return list;
    }
    case QMetaType::QString:
        return value.isString() ? QVariant(value.toString()) : QVariant();
    default:
        return {};
    }
}

} // namespace

DesignCollection::DesignCollection(QObject *parent)
    : QObject(parent)
{
}

DesignCollection::~DesignCollection() = default;

QObject *DesignCollection::itemAt(int index) const
{
    // An out-of-range index gives nullptr rather than failing.
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QObject *DesignCollection::addItem()
{
    QObject *item = createItem();
    // Reparenting makes the Qt object tree delete the item along with the collection.
    item->setParent(this);
    m_items.append(item);
    emit changed();
    return item;
}

void DesignCollection::removeItem(int index)
{
    if (index < 0 || index >= m_items.size())
        return;
    delete m_items.takeAt(index);
    emit changed();
}

void DesignCollection::moveItem(int from, int to)
{
    // Equal or out-of-range indices change nothing and emit nothing. Moving from 0 to 2 turns
    // [a,b,c] into [b,c,a].
    if (from < 0 || from >= m_items.size() || to < 0 || to >= m_items.size() || from == to)
        return;
    m_items.move(from, to);
    emit changed();
}

void DesignCollection::clear()
{
    // An already empty list emits no changed.
    if (m_items.isEmpty())
        return;
    qDeleteAll(m_items);
    m_items.clear();
    emit changed();
}

QString DesignCollection::itemClassName() const
{
    // A throwaway item is made only to read its class name, and unique_ptr deletes it. The
    // const_cast is there because createItem is not const.
    std::unique_ptr<QObject> sample(const_cast<DesignCollection *>(this)->createItem());
    return QString::fromLatin1(sample->metaObject()->className());
}

QString DesignCollection::itemCaption(int index) const
{
    const QObject *item = itemAt(index);
    if (!item)
        return {};
    // An item without a "Name" property reads an invalid variant, which gives an empty string and
    // so the class name.
    const QString name = item->property("Name").toString();
    return name.isEmpty() ? QString::fromLatin1(item->metaObject()->className()) : name;
}

void DesignCollection::assign(const DesignCollection &other)
{
    // Assigning to itself would replace every item object with a new one, leaving outside pointers
    // to the old items dangling.
    if (&other == this)
        return;
    QString error;
    // The error is ignored. If decoding fails, this collection keeps its old items.
    fromText(other.toText(), &error);
}

QString DesignCollection::toText() const
{
    QJsonArray items;
    // An item whose only stored property is Name "Item1" becomes {"Name":"Item1"}. An empty
    // collection gives "[]", not empty text.
    for (const QObject *item : m_items) {
        QJsonObject o;
        for (const QMetaProperty &mp : storedProperties(item))
            o.insert(QString::fromLatin1(mp.name()), toJson(mp, item));
        items.append(o);
    }
    return QString::fromUtf8(QJsonDocument(items).toJson(QJsonDocument::Compact));
}

bool DesignCollection::check(const QString &text, QString *error) const
{
    QList<QObject *> items;
    const bool ok = decode(text, &items, error);
    // decode hands over the items it made; only the verdict is needed here, so they are deleted.
    qDeleteAll(items);
    return ok;
}

bool DesignCollection::fromText(const QString &text, QString *error)
{
    QList<QObject *> made;
    if (!decode(text, &made, error))
        return false;
    // The old items are deleted only after decoding succeeded. The new ones are reparented because
    // decode leaves them without a parent.
    qDeleteAll(m_items);
    m_items = made;
    for (QObject *item : std::as_const(m_items))
        item->setParent(this);
    emit changed();
    return true;
}

bool DesignCollection::decode(const QString &text, QList<QObject *> *out, QString *error) const
{
    // Whitespace-only text is accepted as zero items, so fromText then deletes every item.
    if (text.trimmed().isEmpty()) { // no items
        out->clear();
        return true;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &parseError);
    // The top level must be an array; an object or a scalar is refused.
    if (parseError.error != QJsonParseError::NoError || !doc.isArray()) {
        *error = tr("The stored items are damaged.");
        return false;
    }
    QList<QObject *> made;
    // discard frees every item made so far, including the current one, so a failure leaks nothing
    // and leaves *out untouched.
    const auto discard = [&made] { qDeleteAll(made); };
    const QJsonArray items = doc.array();
    for (qsizetype n = 0; n < items.size(); ++n) {
        QObject *item = const_cast<DesignCollection *>(this)->createItem();
        // Detaching whatever parent createItem gave means only made owns these items until they
        // are handed out.
        item->setParent(nullptr);
        made.append(item);
        if (!items.at(n).isObject()) {
            *error = tr("The stored item %1 is damaged.").arg(n);
            discard();
            return false;
        }
        const QJsonObject o = items.at(n).toObject();
        for (auto it = o.constBegin(); it != o.constEnd(); ++it) {
            const int index = item->metaObject()->indexOfProperty(it.key().toLatin1().constData());
            // Indices below QObject's property count are treated as unknown, matching
            // storedProperties, so an "objectName" key is refused. An index of -1 yields an
            // invalid property.
            const QMetaProperty mp = index >= QObject::staticMetaObject.propertyCount()
                                         ? item->metaObject()->property(index)
                                         : QMetaProperty();
            if (!mp.isValid() || !mp.isWritable() || !mp.isStored()) {
                *error = tr("The stored item %1 names the unknown property \"%2\".").arg(n).arg(it.key());
                discard();
                return false;
            }
            const QVariant value = fromJson(mp, it.value());
            // Even a value of the right kind can be refused by the property's write.
            if (!value.isValid() || !mp.write(item, value)) {
                *error = tr("The stored item %1 has a value of the wrong kind for \"%2\".").arg(n).arg(it.key());
                discard();
                return false;
            }
        }
    }
    *out = made;
    return true;
}

bool DesignCollection::isCollectionProperty(const QMetaProperty &property)
{
    // For a pointer-to-QObject property type this is the pointed-to class's meta-object. It is
    // true for DesignCollection and every subclass.
    const QMetaObject *mo = property.metaType().metaObject();
    return mo && mo->inherits(&DesignCollection::staticMetaObject);
}

DesignCollection *DesignCollection::collectionOf(const QObject *component, const char *property)
{
    // A null component, a non-object value or an object of another class each give nullptr.
    return component ? qobject_cast<DesignCollection *>(component->property(property).value<QObject *>()) : nullptr;
}
