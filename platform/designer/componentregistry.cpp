/*
 * Holds the process-wide table of designable classes, palette pages and design-time editors, and
 * answers lookups by class name or by object. add is the single path for class registrations: it
 * rejects empty or repeated names, records registration order and page membership, raises the
 * revision and calls the registration hook. Property editors are keyed "Class.property" with the
 * property lowercased. Lookups walk a class chain from the most derived class up to QObject, so an
 * editor registered on a base class also serves its subclasses. The chain comes from the object's
 * meta-object or a registered class's meta-object; without one it is just the bare class name.
 */
#include "componentregistry.h"

#include "componenticon.h"

#include <QMetaObject>
#include <QMetaProperty>
#include <QObject>
#include <QUiLoader>
#include <QWidget>

ComponentRegistry &ComponentRegistry::instance()
{
    // A function-local static: one registry for the process, created on first use.
    static ComponentRegistry registry;
    return registry;
}

bool ComponentRegistry::add(ComponentClass c)
{
    // A repeated name is refused whole, page and factory included, and the first registration
    // stays.
    if (c.name.isEmpty() || m_classes.contains(c.name))
        return false;
    m_order.append(c.name);
    if (!c.page.isEmpty()) {
        if (!m_pages.contains(c.page))
            m_pages.append(c.page);
        m_pageComponents[c.page].append(c.name);
    }
    m_classes.insert(c.name, std::move(c));
    // The revision rises on each successful add and on clear, so a holder can spot changes by
    // comparing numbers.
    ++m_revision;
    if (m_registrationHook)
        m_registrationHook();
    return true;
}

namespace {
// Kept in a function-local static rather than a member because componentModified and
// setModifiedHook are static.
std::function<void(QObject *)> &modifiedHook()
{
    static std::function<void(QObject *)> hook;
    return hook;
}
} // namespace

void ComponentRegistry::componentModified(QObject *component)
{
    // Without a hook the report is dropped.
    if (modifiedHook())
        modifiedHook()(component);
}

void ComponentRegistry::setModifiedHook(std::function<void(QObject *)> hook)
{
    modifiedHook() = std::move(hook);
}

bool ComponentRegistry::registerComponent(const QString &page, const QString &className, Kind kind, Factory create,
                                          const QMetaObject *metaObject, const QIcon &icon)
{
    return add({className, page, kind, std::move(create), icon, metaObject});
}

bool ComponentRegistry::registerClass(const QString &className, Kind kind, Factory create,
                                      const QMetaObject *metaObject)
{
    return add({className, QString(), kind, std::move(create), QIcon(), metaObject});
}

bool ComponentRegistry::registerPropertyEditor(const QString &className, const QString &property,
                                               PropertyEditor editor)
{
    // Lowercasing only the property makes lookups case-insensitive for it but not for the class:
    // "TQuery.SQL" and "TQuery.sql" share one key.
    const QString key = className + QLatin1Char('.') + property.toLower();
    if (m_propertyEditors.contains(key))
        return false;
    m_propertyEditors.insert(key, std::move(editor));
    // The property's spelling as registered is kept for editedProperties to report.
    m_propertyNames.insert(key, property);
    return true;
}

bool ComponentRegistry::registerComponentEditor(const QString &className, const QStringList &verbs,
                                                VerbHandler run)
{
    // Only the first component editor registered for a class counts.
    if (m_componentEditors.contains(className))
        return false;
    m_componentEditors.insert(className, {verbs, std::move(run)});
    return true;
}

QStringList ComponentRegistry::components(const QString &page) const
{
    return m_pageComponents.value(page);
}

const ComponentRegistry::ComponentClass *ComponentRegistry::find(const QString &className) const
{
    const auto it = m_classes.constFind(className);
    return it == m_classes.constEnd() ? nullptr : &it.value();
}

QIcon ComponentRegistry::icon(const QString &className) const
{
    const ComponentClass *c = find(className);
    return c ? c->icon : QIcon();
}

namespace {
const QStringList &qtWidgets()
{
    // Built once on first use: the widgets QUiLoader can create, plus QWidget, Line,
    // QDialogButtonBox and ComponentIcon's class name.
    static const QStringList names = [] {
        QUiLoader loader;
        QStringList n = loader.availableWidgets();
        n << QStringLiteral("QWidget") << QStringLiteral("Line") << QStringLiteral("QDialogButtonBox")
          << QString::fromLatin1(ComponentIcon::staticMetaObject.className());
        return n;
    }();
    return names;
}
} // namespace

bool ComponentRegistry::isKnownClass(const QString &className) const
{
    return m_classes.contains(className) || qtWidgets().contains(className);
}

bool ComponentRegistry::isKnownLayout(const QString &className) const
{
    // Cached on first use, like the widget list.
    static const QStringList layouts = QUiLoader().availableLayouts();
    return layouts.contains(className);
}

QStringList ComponentRegistry::classChain(const QMetaObject *metaObject)
{
    QStringList chain;
    // Most derived class first, so a subclass's editor wins over one registered on its base. For a
    // QWidget subclass the chain ends with "QWidget", "QObject".
    for (const QMetaObject *m = metaObject; m; m = m->superClass())
        chain.append(QString::fromLatin1(m->className()));
    return chain;
}

ComponentRegistry::PropertyEditor ComponentRegistry::propertyEditorOf(const QStringList &chain,
                                                                      const QString &property) const
{
    // The first match along the chain wins. When there is none, the result is an empty function,
    // which callers test as a bool.
    for (const QString &cls : chain) {
        const auto it = m_propertyEditors.constFind(cls + QLatin1Char('.') + property.toLower());
        if (it != m_propertyEditors.constEnd())
            return it.value();
    }
    return {};
}

const ComponentRegistry::ComponentEditor *ComponentRegistry::componentEditorOf(const QStringList &chain) const
{
    for (const QString &cls : chain) {
        const auto it = m_componentEditors.constFind(cls);
        if (it != m_componentEditors.constEnd())
            return &it.value();
    }
    return nullptr;
}

ComponentRegistry::PropertyEditor ComponentRegistry::propertyEditor(const QObject *object,
                                                                    const QString &property) const
{
    // A null object gives an empty chain, so no editor is found.
    return propertyEditorOf(classChain(object ? object->metaObject() : nullptr), property);
}

const ComponentRegistry::ComponentEditor *ComponentRegistry::componentEditor(const QObject *object) const
{
    return componentEditorOf(classChain(object ? object->metaObject() : nullptr));
}

namespace {
QStringList chainOf(const ComponentRegistry::ComponentClass *c, const QString &className)
{
    if (c && c->metaObject) {
        QStringList chain;
        for (const QMetaObject *m = c->metaObject; m; m = m->superClass())
            chain.append(QString::fromLatin1(m->className()));
        return chain;
    }
    // An unregistered class, or one without a meta-object, is looked up under its own name only,
    // so base-class editors do not apply to it.
    return {className};
}
} // namespace

ComponentRegistry::PropertyEditor ComponentRegistry::propertyEditor(const QString &className,
                                                                    const QString &property) const
{
    return propertyEditorOf(chainOf(find(className), className), property);
}

const ComponentRegistry::ComponentEditor *ComponentRegistry::componentEditor(const QString &className) const
{
    return componentEditorOf(chainOf(find(className), className));
}

QStringList ComponentRegistry::editedProperties(const QString &className) const
{
    const QStringList chain = chainOf(find(className), className);
    const ComponentClass *c = find(className);
    QStringList names;
    // in the order the class declares its properties
    if (c && c->metaObject)
        for (int i = 0; i < c->metaObject->propertyCount(); ++i) {
            const QString name = QString::fromLatin1(c->metaObject->property(i).name());
            if (propertyEditorOf(chain, name))
                names.append(name);
        }
    // then those the class shows in no property of its own (a collection), as registered
    QStringList extra;
    for (auto it = m_propertyNames.constBegin(); it != m_propertyNames.constEnd(); ++it) {
        // The class part of a key is the text before its first dot; the editor counts when that
        // class is anywhere in the chain.
        const bool ofClass = chain.contains(it.key().left(it.key().indexOf(QLatin1Char('.'))));
        // Case-insensitive checks, so a property already listed from the meta-object is not
        // repeated in another spelling.
        if (ofClass && !names.contains(it.value(), Qt::CaseInsensitive) && !extra.contains(it.value(), Qt::CaseInsensitive))
            extra.append(it.value());
    }
    // Sorted, because QHash iteration order is unspecified.
    extra.sort();
    names += extra;
    return names;
}

QObject *ComponentRegistry::create(const QString &className, QObject *parent) const
{
    const ComponentClass *c = find(className);
    // A class registered without a factory also yields null.
    if (!c || !c->create)
        return nullptr;
    return c->create(parent);
}

void ComponentRegistry::clear()
{
    m_classes.clear();
    m_order.clear();
    m_pages.clear();
    m_pageComponents.clear();
    m_propertyEditors.clear();
    m_propertyNames.clear();
    m_componentEditors.clear();
    // The registration and modified hooks are left in place.
    ++m_revision;
}
