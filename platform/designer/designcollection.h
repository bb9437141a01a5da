#pragma once

#include <QList>
#include <QObject>
#include <QString>

class QMetaProperty;

// A collection property of a component: an ordered list of items that the
// collection owns. Each item is an object whose stored properties (strings,
// Booleans, integers, enumerations and string lists) are kept in full when the
// component is stored; the collection as a whole is stored only when it holds
// items. The text form is what the design store keeps.
class DesignCollection : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Count READ count)
public:
    explicit DesignCollection(QObject *parent = nullptr);
    ~DesignCollection() override;

    Q_INVOKABLE int count() const { return int(m_items.size()); }
    QObject *itemAt(int index) const;
    // A new item with the item class's initial values, at the end.
    QObject *addItem();
    void removeItem(int index);
    void moveItem(int from, int to);
    void clear();
    // The item class's name, the caption of an item without a name of its own.
    QString itemClassName() const;
    // An item's caption in the designer: its "Name" when set, else the item class's name.
    QString itemCaption(int index) const;

    // Replaces the items by copies of another collection's (same item class).
    void assign(const DesignCollection &other);

    // The items and all their stored properties as text, and back. Reading
    // refuses text that is damaged, names a property the items do not have or
    // gives a value of the wrong kind; the collection is then unchanged.
    // Empty text holds no items.
    QString toText() const;
    bool fromText(const QString &text, QString *error);
    // Whether fromText would take the text (nothing changes).
    bool check(const QString &text, QString *error) const;

    // Whether a property of a component holds a collection.
    static bool isCollectionProperty(const QMetaProperty &property);
    static DesignCollection *collectionOf(const QObject *component, const char *property);

signals:
    void changed();

protected:
    // Makes one new item (owned by the collection).
    virtual QObject *createItem() = 0;

private:
    bool decode(const QString &text, QList<QObject *> *items, QString *error) const;

    QList<QObject *> m_items;
};
