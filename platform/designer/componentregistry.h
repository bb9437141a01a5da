#pragma once

#include <QHash>
#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QObject;
class QWidget;
struct QMetaObject;

// The component classes the designer knows, its palette pages and the
// design-time editors. Other layers register their classes here (normally once
// at program start, before the first design begins); registering the same
// thing twice registers nothing. Class names are the names designs use; for a
// widget class they are its C++ class name.
class ComponentRegistry
{
public:
    enum class Kind { Widget, NonVisual };
    using Factory = std::function<QObject *(QObject *parent)>;
    // Opens an editor for one property of a component; true when it changed the value.
    using PropertyEditor = std::function<bool(QWidget *dialogParent, QObject *component, const QString &property)>;
    // Runs verb number `verb` of a component editor; true when the component changed.
    using VerbHandler = std::function<bool(QWidget *dialogParent, QObject *component, int verb)>;

    struct ComponentClass
    {
        QString name;
        QString page; // empty: no palette page, designs may still contain it
        Kind kind = Kind::Widget;
        Factory create;
        QIcon icon;
        const QMetaObject *metaObject = nullptr;
    };

    struct ComponentEditor
    {
        QStringList verbs;
        VerbHandler run;
    };

    static ComponentRegistry &instance();

    // A class on a palette page; false when the class was registered before.
    bool registerComponent(const QString &page, const QString &className, Kind kind, Factory create,
                           const QMetaObject *metaObject, const QIcon &icon = {});
    // A class without a page, so that designs may contain and store it.
    bool registerClass(const QString &className, Kind kind, Factory create, const QMetaObject *metaObject);

    template <typename T>
    bool registerComponent(const QString &page, Kind kind = Kind::Widget, const QIcon &icon = {})
    {
        return registerComponent(page, QString::fromLatin1(T::staticMetaObject.className()), kind,
                                 &ComponentRegistry::construct<T>, &T::staticMetaObject, icon);
    }
    template <typename T>
    bool registerClass(Kind kind = Kind::Widget)
    {
        return registerClass(QString::fromLatin1(T::staticMetaObject.className()), kind,
                             &ComponentRegistry::construct<T>, &T::staticMetaObject);
    }

    // A property editor for `property` of `className` (and its subclasses).
    bool registerPropertyEditor(const QString &className, const QString &property, PropertyEditor editor);
    // A component editor with verbs for `className`.
    bool registerComponentEditor(const QString &className, const QStringList &verbs, VerbHandler run);

    // Pages in the order they were first named; the components of a page in registration order.
    QStringList pages() const { return m_pages; }
    QStringList components(const QString &page) const;
    // Every registered class in registration order.
    QStringList classNames() const { return m_order; }

    const ComponentClass *find(const QString &className) const;
    QIcon icon(const QString &className) const;
    // Registered or one of Qt's own widget and layout classes.
    bool isKnownClass(const QString &className) const;
    bool isKnownLayout(const QString &className) const;

    // The editor for a property of an object (its class or a base class), or null.
    PropertyEditor propertyEditor(const QObject *object, const QString &property) const;
    const ComponentEditor *componentEditor(const QObject *object) const;
    // The same by the name of a registered class (its base classes count too).
    PropertyEditor propertyEditor(const QString &className, const QString &property) const;
    const ComponentEditor *componentEditor(const QString &className) const;
    // The properties of a registered class (and its bases) that have an editor.
    QStringList editedProperties(const QString &className) const;

    // Called after each registration that added something (the designer
    // offers classes registered while it runs).
    void setRegistrationHook(std::function<void()> hook) { m_registrationHook = std::move(hook); }
    int revision() const { return m_revision; }

    // An editor that changes a component after it returned (a window left
    // open) reports the change here; the designer marks the design modified.
    static void componentModified(QObject *component);
    static void setModifiedHook(std::function<void(QObject *)> hook);

    // Creates a component of a registered class; null for an unknown class.
    QObject *create(const QString &className, QObject *parent) const;

    // Forgets every registration (tests).
    void clear();

private:
    template <typename T>
    static QObject *construct(QObject *parent)
    {
        if constexpr (std::is_base_of_v<QWidget, T>)
            return new T(qobject_cast<QWidget *>(parent));
        else
            return new T(parent);
    }

    bool add(ComponentClass c);
    static QStringList classChain(const QMetaObject *metaObject);
    PropertyEditor propertyEditorOf(const QStringList &chain, const QString &property) const;
    const ComponentEditor *componentEditorOf(const QStringList &chain) const;

    QHash<QString, ComponentClass> m_classes;
    QStringList m_order;
    QStringList m_pages;
    QHash<QString, QStringList> m_pageComponents;
    QHash<QString, PropertyEditor> m_propertyEditors; // "class.property"
    QHash<QString, QString> m_propertyNames;          // "class.property" -> the property as registered
    QHash<QString, ComponentEditor> m_componentEditors;
    std::function<void()> m_registrationHook;
    int m_revision = 0;
};
