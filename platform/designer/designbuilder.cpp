/*
 * Converts a live designed window into form XML and back, building on QFormBuilder's overridable
 * hooks. Saving sets m_host and lets the base builder walk the window while createDom,
 * computeProperties and createProperty filter what is written. saveDom then appends one icon
 * element per non-visual component, at places chosen by placeIcons. Applying checks the text,
 * indexes the window's named widgets in m_existing and loads: createWidget returns the host as the
 * root and reuses widgets by name, while icons come back as ComponentIcon widgets. transferIcons
 * then copies icon properties onto components, resolveReferences sets links and opens data last,
 * and components the design no longer holds are removed.
 */
#include "designbuilder.h"

#include "componenticon.h"
#include "componentregistry.h"
#include "designcollection.h"
#include "designstream.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QLayout>
#include <QMetaProperty>
#include <QWidget>
#include <QXmlStreamWriter>

#include <algorithm>

#include <QtDesigner/private/ui4_p.h>

namespace {

// Dynamic property that, when true, keeps a widget out of the design: isDesignedWidget rejects it,
// so it is neither saved nor listed among components.
const char ExcludedProperty[] = "_q_designExcluded";
// Dynamic property on a non-visual component holding its icon's top-left in window coordinates;
// transferIcons writes it, and placeIcons and componentDom read it.
const char PositionProperty[] = "designPosition";

// Class name written as the element class of every non-visual component's icon; createWidget
// compares against it to make a ComponentIcon when loading.
QString iconClass()
{
    return QString::fromLatin1(ComponentIcon::staticMetaObject.className());
}

// A widget belongs to the design only if it has a name, the name lacks the "qt_" prefix of Qt's
// internal children, and it is not marked excluded.
bool isDesignedWidget(const QWidget *w)
{
    const QString name = w->objectName();
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_")) && !w->property(ExcludedProperty).toBool();
}

// Depth-first, parent before children. A window or an undesigned widget is skipped together with
// its whole subtree, because the recursion only runs for accepted widgets.
void collectWidgets(QWidget *parent, QList<QObject *> *out)
{
    for (QObject *child : parent->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (!w || w->isWindow() || !isDesignedWidget(w))
            continue;
        out->append(w);
        collectWidgets(w, out);
    }
}

} // namespace

DesignBuilder::DesignBuilder() = default;

// The cached pristine widgets and components are created without a parent, so only this destructor
// frees them.
DesignBuilder::~DesignBuilder()
{
    qDeleteAll(m_pristine);
    qDeleteAll(m_pristineComponents);
}

// Caches one new instance per class name. The registry is tried first, then the class's invokable
// constructor taking a parent. When both fail, null is cached too, so the class is not tried again
// and callers must accept null.
QObject *DesignBuilder::pristineComponent(const QObject *component)
{
    const QByteArray cls(component->metaObject()->className());
    if (m_pristineComponents.contains(cls))
        return m_pristineComponents.value(cls);
    QObject *fresh = ComponentRegistry::instance().create(QString::fromLatin1(cls), nullptr);
    if (!fresh)
        fresh = component->metaObject()->newInstance(Q_ARG(QObject *, nullptr));
    m_pristineComponents.insert(cls, fresh);
    return fresh;
}

// The host is looked up as "QWidget" because it is saved with that class and only QWidget's
// properties. Registered widget classes come from the registry, others from the base builder's
// factory; the result, null included, is cached per class.
QWidget *DesignBuilder::pristine(QObject *object)
{
    const QByteArray cls = object == m_host ? QByteArray("QWidget") : QByteArray(object->metaObject()->className());
    if (QWidget *w = m_pristine.value(cls))
        return w;
    QWidget *w = nullptr;
    const QString name = QString::fromLatin1(cls);
    if (const auto *c = ComponentRegistry::instance().find(name); c && c->kind == ComponentRegistry::Kind::Widget)
        w = qobject_cast<QWidget *>(ComponentRegistry::instance().create(name, nullptr));
    if (!w)
        w = QFormBuilder::createWidget(name, nullptr, QString());
    m_pristine.insert(cls, w);
    return w;
}

namespace {

// A property that names another component (a data source's data set, a
// grid's data source) is kept as that component's name and set again once
// every component of the design exists.
const QByteArray ReferencePrefix("_qv_ref_");

// A data set's or a connection's open state is given last, as a stored form
// does when it is loaded: opening needs its query text and its connection.
const QByteArray OpenStatePrefix("_qv_open_");
// Only these two names are treated as open state; transferIcons defers them under OpenStatePrefix
// so that resolveReferences sets them after every link.
bool isOpenState(const QByteArray &prop)
{
    return prop == "Active" || prop == "Connected";
}

// A property holding a QObject pointer is a link to another component, except a collection, which
// is saved as text instead.
bool isReference(const QMetaProperty &mp)
{
    return mp.metaType().flags().testFlag(QMetaType::PointerToQObject) && !DesignCollection::isCollectionProperty(mp);
}

// Returns null when the link is empty or its target has no name, so nothing is saved. Otherwise
// the name is kept as a non-standard (stdset 0) string under the prefixed name, which loads as a
// dynamic property.
DomProperty *referenceProperty(const QMetaProperty &mp, QObject *obj)
{
    QObject *target = mp.read(obj).value<QObject *>();
    if (!target || target->objectName().isEmpty())
        return nullptr;
    auto *p = new DomProperty;
    p->setAttributeName(QString::fromLatin1(ReferencePrefix + mp.name()));
    p->setAttributeStdset(0);
    auto *text = new DomString;
    text->setText(target->objectName());
    p->setElementString(text);
    return p;
}

} // namespace

// Besides being a base-builder hook, this is called by computeProperties and componentDom. Outside
// computeProperties (m_allProperties false), a widget property other than the name and geometry is
// dropped when it equals the pristine widget's value; a null result means no property element.
DomProperty *DesignBuilder::createProperty(QObject *object, const QString &propertyName, const QVariant &value)
{
    // only what differs from a new component of the class is saved
    if (!m_allProperties && object->isWidgetType() && propertyName != QLatin1String("objectName")
        && propertyName != QLatin1String("geometry")) {
        if (QWidget *fresh = pristine(object)) {
            const QVariant initial = fresh->property(propertyName.toLatin1().constData());
            if (initial.isValid() && initial == value)
                return nullptr;
        }
    }
    // a property of one of the component's own enumerations is kept by its
    // key, which the form reader turns back into the value
    if (value.metaType().flags().testFlag(QMetaType::IsEnumeration)) {
        // Example: an enum property holding 1, whose enumerator maps 1 to key K, is written as an
        // enum element with text K. Flags and values without a key fall through to the base
        // builder.
        const QMetaObject *mo = object->metaObject();
        const QMetaProperty mp = mo->property(mo->indexOfProperty(propertyName.toLatin1().constData()));
        if (mp.isValid() && mp.isEnumType() && !mp.isFlagType()) {
            if (const char *key = mp.enumerator().valueToKey(value.toInt())) {
                auto *p = new DomProperty;
                p->setAttributeName(propertyName);
                p->setElementEnum(QString::fromLatin1(key));
                return p;
            }
        }
    }
    return QFormBuilder::createProperty(object, propertyName, value);
}

void DesignBuilder::setExcluded(QWidget *widget)
{
    widget->setProperty(ExcludedProperty, true);
}

bool DesignBuilder::isExcluded(const QWidget *widget)
{
    return widget && widget->property(ExcludedProperty).toBool();
}

// Widgets, unnamed objects and classes the registry does not list as NonVisual do not count.
bool DesignBuilder::isNonVisual(const QObject *object)
{
    if (!object || object->isWidgetType() || object->objectName().isEmpty())
        return false;
    const auto *c = ComponentRegistry::instance().find(QString::fromLatin1(object->metaObject()->className()));
    return c && c->kind == ComponentRegistry::Kind::NonVisual;
}

// Widgets come first, in collectWidgets' order; non-visual components are only taken from the
// host's direct children, not from inside panels.
QList<QObject *> DesignBuilder::components(QWidget *host)
{
    QList<QObject *> out;
    collectWidgets(host, &out);
    for (QObject *child : host->children())
        if (isNonVisual(child))
            out.append(child);
    return out;
}

// ---- saving -------------------------------------------------------------

QString DesignBuilder::save(QWidget *host)
{
    // m_host lets createDom, computeProperties and saveDom recognise the window while the base
    // builder walks it; it is cleared once the text is written.
    m_host = host;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QFormBuilder::save(&buffer, host);
    m_host = nullptr;
    return QString::fromUtf8(buffer.data());
}

DomWidget *DesignBuilder::createDom(QWidget *widget, DomWidget *ui_parentWidget, bool recursive)
{
    // Returning null leaves a child out of the form. The root, which has no parent element, is
    // never filtered here, and its class becomes QWidget so that the text does not depend on the
    // window's own class.
    if (ui_parentWidget && (!isDesignedWidget(widget) || widget->isWindow()))
        return nullptr;
    DomWidget *dom = QFormBuilder::createDom(widget, ui_parentWidget, recursive);
    if (dom && widget == m_host)
        dom->setAttributeClass(QStringLiteral("QWidget"));
    return dom;
}

QList<DomProperty *> DesignBuilder::computeProperties(QObject *obj)
{
    // saved: the name, the geometry and what differs from a new component of
    // the class; the window itself only with QWidget's own properties
    const QMetaObject *mo = obj->metaObject();
    QWidget *fresh = obj->isWidgetType() ? pristine(obj) : nullptr;
    QList<DomProperty *> kept;
    for (int i = 0; i < mo->propertyCount(); ++i) {
        const QMetaProperty mp = mo->property(i);
        const QByteArray name(mp.name());
        // Properties that the window's own class adds beyond QWidget are not saved for the host.
        if (obj == m_host && QWidget::staticMetaObject.indexOfProperty(name.constData()) < 0)
            continue;
        if (!mp.isWritable() || !checkProperty(obj, QString::fromLatin1(name)))
            continue;
        // Links are saved by name whenever they are stored and designable, with no comparison
        // against the pristine widget.
        if (isReference(mp)) {
            if (mp.isStored() && mp.isDesignable())
                if (DomProperty *p = referenceProperty(mp, obj))
                    kept.append(p);
            continue;
        }
        if (DesignCollection::isCollectionProperty(mp))
            continue; // kept by non-visual components only
        // objectName and geometry are written even when unchanged or not stored: loading needs the
        // name to reuse widgets and the geometry to place them.
        const bool always = name == "objectName" || name == "geometry";
        if (!always && (!mp.isStored() || !mp.isDesignable()))
            continue;
        const QVariant value = mp.read(obj);
        if (!always && fresh && fresh->property(name.constData()) == value)
            continue;
        // Set around the call so that createProperty does not compare against the pristine widget
        // a second time: the filtering is already done here, and objectName and geometry must
        // survive it.
        m_allProperties = true;
        DomProperty *p = createProperty(obj, QString::fromLatin1(name), value);
        m_allProperties = false;
        if (p)
            kept.append(p);
    }
    return kept;
}

void DesignBuilder::saveDom(DomUI *ui, QWidget *widget)
{
    // The base builder writes the window and its designed widgets first; icons are added only when
    // the host itself is saved.
    QFormBuilder::saveDom(ui, widget);
    DomWidget *root = ui->elementWidget();
    if (!root || widget != m_host)
        return;
    // The list is extended with the icon elements and set back on the root, so the icons follow
    // the widgets.
    QList<DomWidget *> children = root->elementWidget();
    // placeIcons must run before componentDom, which reads m_places; the places are cleared
    // afterwards, so a later saveComponent falls back to the stored position.
    placeIcons(widget);
    for (QObject *child : widget->children())
        if (isNonVisual(child))
            children.append(componentDom(child));
    m_places.clear();
    root->setElementWidget(children);
}

void DesignBuilder::placeIcons(QWidget *host)
{
    // A component without a place of its own, or on the place of one before
    // it, goes to the first free place from the window's top left, so that
    // each icon can be seen and clicked.
    constexpr int Gap = 8;
    constexpr int Step = ComponentIcon::Size + Gap;
    const QSize size(ComponentIcon::Size, ComponentIcon::Size);
    QList<QRect> taken;
    const auto isFree = [&taken](const QRect &r) {
        return std::none_of(taken.cbegin(), taken.cend(), [&r](const QRect &t) { return t.intersects(r); });
    };
    // Icons per row, at least one. Example: with a Step of 40 and a width of 170, (170 - 8) / 40
    // gives 4, so slot 5 lies at column 1, row 1, with top-left (48, 48).
    const int perRow = qMax(1, (host->width() - Gap) / Step);
    for (QObject *child : host->children()) {
        if (!isNonVisual(child))
            continue;
        const QVariant stored = child->property(PositionProperty);
        QRect place(stored.isValid() ? stored.toPoint() : QPoint(), size);
        // A stored place is kept unless an earlier icon already overlaps it, so the order of the
        // host's children decides which icon moves.
        if (!stored.isValid() || !isFree(place)) {
            // Slots run row by row, and the loop ends because only finitely many places are taken.
            for (int slot = 0;; ++slot) {
                place.moveTopLeft(QPoint(Gap + (slot % perRow) * Step, Gap + (slot / perRow) * Step));
                if (isFree(place))
                    break;
            }
        }
        taken.append(place);
        m_places.insert(child, place.topLeft());
    }
}

DomWidget *DesignBuilder::componentDom(QObject *component, bool onlyChanged)
{
    // Only saveComponent asks for changes only; a full save writes every stored property, so the
    // icon carries the whole component.
    QObject *fresh = onlyChanged ? pristineComponent(component) : nullptr;
    auto *dom = new DomWidget;
    dom->setAttributeClass(iconClass());
    dom->setAttributeName(component->objectName());
    QList<DomProperty *> props;
    auto *cls = new DomProperty;
    cls->setAttributeName(QStringLiteral("componentClass"));
    auto *clsText = new DomString;
    clsText->setText(QString::fromLatin1(component->metaObject()->className()));
    cls->setElementString(clsText);
    props.append(cls);
    // During a save the place from placeIcons wins; otherwise (saveComponent) the stored
    // designPosition is used, or the origin when there is none.
    const QPoint pos = m_places.value(component, component->property(PositionProperty).toPoint());
    if (DomProperty *geo = createProperty(component, QStringLiteral("geometry"),
                                          QRect(pos, QSize(ComponentIcon::Size, ComponentIcon::Size))))
        props.append(geo);
    const QMetaObject *mo = component->metaObject();
    // Starts after QObject's own properties, so objectName is not repeated: it is already the
    // element's name.
    for (int i = QObject::staticMetaObject.propertyCount(); i < mo->propertyCount(); ++i) {
        const QMetaProperty mp = mo->property(i);
        if (!mp.isWritable() || !mp.isStored() || !mp.isDesignable())
            continue;
        if (isReference(mp)) {
            if (DomProperty *p = referenceProperty(mp, component))
                props.append(p);
            continue;
        }
        QVariant v = mp.read(component);
        if (DesignCollection::isCollectionProperty(mp)) {
            // the items as text; a collection without items is a new component's
            const auto *collection = qobject_cast<DesignCollection *>(v.value<QObject *>());
            // Without a readable collection nothing is written; in changes-only mode an empty
            // collection counts as unchanged.
            if (!collection || (onlyChanged && collection->count() == 0))
                continue;
            v = collection->toText();
        } else if (fresh && mp.read(fresh) == v) {
            continue;
        }
        if (mp.isEnumType()) {
            // by its number: the icon that carries it has no such enumeration
            auto *p = new DomProperty;
            p->setAttributeName(QString::fromLatin1(mp.name()));
            p->setAttributeStdset(0);
            p->setElementNumber(v.toInt());
            props.append(p);
            continue;
        }
        if (DomProperty *p = createProperty(component, QString::fromLatin1(mp.name()), v)) {
            // stdset 0 makes the reader set it as a dynamic property on the icon, which
            // transferIcons later copies to the component.
            p->setAttributeStdset(0);
            props.append(p);
        }
    }
    dom->setElementProperty(props);
    return dom;
}

QString DesignBuilder::saveComponent(QObject *component)
{
    // A QWidget root named ComponentChanges holding the single icon gives the shape applyComponent
    // expects: two widget classes and no layout.
    auto *root = new DomWidget;
    root->setAttributeClass(QStringLiteral("QWidget"));
    root->setAttributeName(QStringLiteral("ComponentChanges"));
    root->setElementWidget({componentDom(component, true)});
    DomUI ui;
    ui.setAttributeVersion(QStringLiteral("4.0"));
    ui.setElementWidget(root);
    QString text;
    // Written directly from the DOM with a stream writer, not through the builder's save, since
    // there is no live window to walk.
    QXmlStreamWriter writer(&text);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    ui.write(writer);
    writer.writeEndDocument();
    return text;
}

bool DesignBuilder::applyComponent(const QString &ui, QObject *component, QString *error)
{
    QStringList widgets, layouts;
    if (!DesignStream::formClasses(ui, &widgets, &layouts, error))
        return false;
    const QString cls = QString::fromLatin1(component->metaObject()->className());
    // The text must name exactly two widget classes, the second being the component's class, and
    // no layouts; anything else is refused before any change.
    if (widgets.size() != 2 || widgets.at(1) != cls || !layouts.isEmpty()) {
        *error = QCoreApplication::translate("DesignBuilder", "The stored changes are not those of a component of class \"%1\".")
                     .arg(cls);
        return false;
    }
    // A temporary window receives the loaded icon. m_target makes transferIcons give the
    // properties to this component instead of searching by name, and m_rootDone false makes
    // createWidget return holder as the root.
    QWidget holder;
    m_host = &holder;
    m_target = component;
    m_rootDone = false;
    QByteArray bytes = ui.toUtf8();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // A failed load, or a strict transfer that meets an unknown property or a value it cannot
    // convert, leaves the component unchanged.
    bool loaded = load(&buffer, nullptr) != nullptr;
    QString transferError;
    if (!loaded)
        transferError = errorString();
    else if (!transferIcons(&transferError, true))
        loaded = false;
    else
        resolveReferences(component->parent() ? component->parent() : component);
    // References are resolved among the component's siblings, or within the component when it has
    // no parent. transferIcons marked the component applied; only apply uses that mark, so it is
    // removed here.
    component->setProperty("_q_designApplied", QVariant());
    m_host = nullptr;
    m_target = nullptr;
    if (!loaded)
        *error = QCoreApplication::translate("DesignBuilder", "The stored changes could not be applied: %1")
                     .arg(transferError);
    return loaded;
}

// ---- applying -----------------------------------------------------------

bool DesignBuilder::check(const QString &ui, QWidget *host, QString *error)
{
    QStringList widgets, layouts;
    if (!DesignStream::formClasses(ui, &widgets, &layouts, error))
        return false;
    const ComponentRegistry &registry = ComponentRegistry::instance();
    // The classes of the window and of its current components are accepted even when not
    // registered.
    QSet<QString> hostClasses;
    if (host) {
        hostClasses.insert(QString::fromLatin1(host->metaObject()->className()));
        for (QObject *c : components(host))
            hostClasses.insert(QString::fromLatin1(c->metaObject()->className()));
    }
    for (const QString &cls : std::as_const(widgets)) {
        if (!registry.isKnownClass(cls) && !hostClasses.contains(cls)) {
            *error = QCoreApplication::translate("DesignBuilder",
                                                 "The design names the unknown component class \"%1\".")
                         .arg(cls);
            return false;
        }
    }
    for (const QString &cls : std::as_const(layouts)) {
        if (!registry.isKnownLayout(cls)) {
            *error = QCoreApplication::translate("DesignBuilder", "The design names the unknown layout \"%1\".")
                         .arg(cls);
            return false;
        }
    }
    return true;
}

bool DesignBuilder::apply(const QString &ui, QWidget *host, QString *error,
                          const std::function<bool(QObject *)> &mayRemove)
{
    if (!check(ui, host, error))
        return false;

    // State for createWidget: the first widget requested becomes the host, and the window's named
    // widgets are offered for reuse, each at most once (m_used).
    m_host = host;
    m_rootDone = false;
    m_used.clear();
    m_existing.clear();
    QList<QObject *> before = components(host);
    for (QObject *c : std::as_const(before))
        if (auto *w = qobject_cast<QWidget *>(c))
            m_existing.insert(w->objectName(), w);
    // the design describes the layouts: the old ones go (their widgets stay)
    delete host->layout();

    QByteArray bytes = ui.toUtf8();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // The parent argument does not matter for the root, since createWidget returns the host
    // itself.
    QWidget *root = load(&buffer, host->parentWidget());
    if (!root) {
        *error = QCoreApplication::translate("DesignBuilder", "The design could not be applied: %1")
                     .arg(errorString());
        m_host = nullptr;
        return false;
    }

    // Widgets reused while loading are kept; non-visual components join them once transferIcons
    // has marked them.
    QSet<QObject *> kept(m_used.cbegin(), m_used.cend());
    if (QString transferError; !transferIcons(&transferError)) {
        // a value no component can take: the components keep their values
        *error = QCoreApplication::translate("DesignBuilder", "The design could not be applied: %1").arg(transferError);
        // undo has already deleted the components this call created; the loaded icons are still in
        // the window and are deleted here. Reused and newly created widgets stay.
        qDeleteAll(host->findChildren<ComponentIcon *>());
        m_host = nullptr;
        return false;
    }
    // Links and open states are set only after every component exists and has its values.
    resolveReferences(host);
    for (QObject *child : host->children())
        if (child->property("_q_designApplied").toBool())
            kept.insert(child);

    // components the design no longer holds
    for (QObject *c : std::as_const(before)) {
        if (kept.contains(c))
            continue;
        // A widget is deleted only when its name is still a key of m_existing; when given,
        // mayRemove can refuse each deletion.
        if (qobject_cast<QWidget *>(c) && !m_existing.contains(c->objectName()))
            continue;
        if (!mayRemove || mayRemove(c))
            delete c;
    }
    // The applied mark is removed from every child, so the next apply starts without it.
    for (QObject *child : host->children())
        child->setProperty("_q_designApplied", QVariant());
    m_existing.clear();
    m_used.clear();
    m_host = nullptr;
    return true;
}

QWidget *DesignBuilder::createWidget(const QString &widgetName, QWidget *parentWidget, const QString &name)
{
    // The first widget the reader asks for is the form's root: the host itself is returned,
    // whatever class the text names, so its pointer stays valid.
    if (!m_rootDone) {
        m_rootDone = true;
        return m_host;
    }
    // A widget of the same name is reused once if its class matches, the text says QWidget, or it
    // inherits the named class. It is moved under the new parent and loses its old layout, which
    // the design replaces; otherwise a new widget is made.
    if (QWidget *existing = m_existing.value(name); existing && !m_used.contains(existing)) {
        if (widgetName == QLatin1String(existing->metaObject()->className()) || widgetName == QLatin1String("QWidget")
            || existing->inherits(widgetName.toLatin1().constData())) {
            m_used.insert(existing);
            if (existing->parentWidget() != parentWidget)
                existing->setParent(parentWidget);
            delete existing->layout();
            return existing;
        }
    }
    // Icon elements become ComponentIcon widgets; transferIcons later hands their properties to
    // components.
    if (widgetName == iconClass()) {
        auto *icon = new ComponentIcon(parentWidget);
        icon->setObjectName(name);
        return icon;
    }
    const auto *registered = ComponentRegistry::instance().find(widgetName);
    if (registered && registered->kind == ComponentRegistry::Kind::Widget) {
        if (auto *w = qobject_cast<QWidget *>(ComponentRegistry::instance().create(widgetName, parentWidget))) {
            w->setObjectName(name);
            return w;
        }
    }
    return QFormBuilder::createWidget(widgetName, parentWidget, name);
}

QLayout *DesignBuilder::createLayout(const QString &layoutName, QObject *parent, const QString &name)
{
    return QFormBuilder::createLayout(layoutName, parent, name);
}

// Two passes, so that a failure changes nothing. The first finds or creates each icon's component
// and checks every value, undoing only the components it created; the second sets the values and
// deletes the icons.
bool DesignBuilder::transferIcons(QString *error, bool strict)
{
    struct Transfer
    {
        ComponentIcon *icon;
        QObject *target;
        bool created;
    };
    QList<Transfer> transfers;
    const auto undo = [&transfers] {
        for (const Transfer &t : std::as_const(transfers))
            if (t.created)
                delete t.target;
    };
    // A non-visual component belongs to the window, wherever its icon was put
    // (an icon dropped onto a panel lies in the panel).
    const QList<ComponentIcon *> icons = m_host->findChildren<ComponentIcon *>();
    for (ComponentIcon *icon : icons) {
        const QString name = icon->objectName();
        QObject *target = m_target;
        // With m_target set, the list is empty and that one component is used; otherwise the
        // host's non-widget child with the icon's name and class is looked for.
        for (QObject *child : m_target ? QObjectList() : m_host->children()) {
            if (child != icon && !child->isWidgetType() && child->objectName() == name
                && QLatin1String(child->metaObject()->className()) == icon->componentClass()) {
                target = child;
                break;
            }
        }
        bool created = false;
        // A missing component is created by the registry under the host. When its class cannot be
        // created, the icon is recorded without a target and later deleted without an error.
        if (!target) {
            target = ComponentRegistry::instance().create(icon->componentClass(), m_host);
            if (target)
                target->setObjectName(name);
            created = target != nullptr;
        }
        transfers.append({icon, target, created});
        if (!target)
            continue;
        // every value is checked before any is given
        const QMetaObject *mo = target->metaObject();
        for (const QByteArray &prop : icon->dynamicPropertyNames()) {
            // Internal _q_ properties and references are not checked; references are still copied
            // in the second pass and resolved afterwards.
            if (prop.startsWith("_q_") || prop.startsWith(ReferencePrefix))
                continue;
            const int index = mo->indexOfProperty(prop.constData());
            const QMetaProperty mp = index >= 0 ? mo->property(index) : QMetaProperty();
            const QVariant value = icon->property(prop.constData());
            QString why;
            if (mp.isValid() && DesignCollection::isCollectionProperty(mp)) {
                const auto *collection = DesignCollection::collectionOf(target, prop.constData());
                if (!collection)
                    why = QCoreApplication::translate("DesignBuilder", "The component holds no collection here.");
                else
                    collection->check(value.toString(), &why);
            } else if (!strict) {
                // a value the property cannot take would leave the component
                // blank (a query's SQL given as a rectangle): the design is refused
                QVariant converted = value;
                // Non-strict mode only checks that a value converts to the property's type;
                // unknown, read-only, enum and QVariant-typed properties and invalid values pass
                // and are set as given.
                if (mp.isValid() && mp.isWritable() && !mp.isEnumType() && value.isValid()
                    && mp.metaType().id() != QMetaType::QVariant && !converted.convert(mp.metaType()))
                    why = QCoreApplication::translate("DesignBuilder", "The value of \"%1\" is of the wrong kind.")
                              .arg(QString::fromLatin1(prop));
            } else {
                if (!mp.isValid() || !mp.isWritable() || prop == "objectName") {
                    why = QCoreApplication::translate("DesignBuilder", "There is no property \"%1\".")
                              .arg(QString::fromLatin1(prop));
                } else {
                    // Strict mode: an enum value must convert to int and have a key in the
                    // enumerator; any other value must convert to the property's type.
                    QVariant converted = mp.isEnumType() ? QVariant(value.toInt()) : value;
                    if (!converted.convert(mp.isEnumType() ? QMetaType::fromType<int>() : mp.metaType())
                        || (mp.isEnumType() && !mp.enumerator().valueToKey(converted.toInt())))
                        why = QCoreApplication::translate("DesignBuilder", "The value of \"%1\" is of the wrong kind.")
                                  .arg(QString::fromLatin1(prop));
                }
            }
            if (!why.isEmpty()) {
                *error = QStringLiteral("%1.%2: %3").arg(name, QString::fromLatin1(prop), why);
                undo();
                return false;
            }
        }
    }
    for (const Transfer &t : std::as_const(transfers)) {
        if (QObject *target = t.target) {
            for (const QByteArray &prop : t.icon->dynamicPropertyNames()) {
                // Reference names are copied here as prefixed dynamic properties for
                // resolveReferences to read.
                if (prop.startsWith("_q_"))
                    continue;
                const QVariant value = t.icon->property(prop.constData());
                const int index = target->metaObject()->indexOfProperty(prop.constData());
                const QMetaProperty mp = index >= 0 ? target->metaObject()->property(index) : QMetaProperty();
                if (mp.isValid() && DesignCollection::isCollectionProperty(mp)) {
                    QString ignored;
                    // The first pass already checked this text, so the result is ignored.
                    DesignCollection::collectionOf(target, prop.constData())->fromText(value.toString(), &ignored);
                } else if (isOpenState(prop)) {
                    // opened once every other value and link is in place
                    target->setProperty(QByteArray(OpenStatePrefix + prop).constData(), value);
                } else if (mp.isValid() && mp.isEnumType()) {
                    target->setProperty(prop.constData(), value.toInt());
                } else {
                    // For a name the target does not declare, this creates a dynamic property.
                    target->setProperty(prop.constData(), value);
                }
            }
            // The icon may lie in a panel, so its top-left is mapped into host coordinates and
            // kept as the component's position.
            target->setProperty(PositionProperty, t.icon->mapTo(m_host, QPoint(0, 0)));
            target->setProperty("_q_designApplied", true);
        }
        // Every icon is deleted, with or without a target, leaving only the real components.
        delete t.icon;
    }
    return true;
}

// Two passes over root and all its descendants: first every link, then every open state, because
// opening needs the links. Example: a dynamic "_qv_ref_X" holding "orders" is removed, and X is
// set to root or to the first descendant named orders; if no object has that name, X stays unset.
void DesignBuilder::resolveReferences(QObject *root)
{
    QObjectList objects = root->findChildren<QObject *>();
    objects.prepend(root);
    for (QObject *obj : std::as_const(objects)) {
        for (const QByteArray &prop : obj->dynamicPropertyNames()) {
            if (!prop.startsWith(ReferencePrefix))
                continue;
            const QString name = obj->property(prop.constData()).toString();
            obj->setProperty(prop.constData(), QVariant());
            QObject *target = root->objectName() == name ? root : root->findChild<QObject *>(name);
            if (target)
                obj->setProperty(prop.mid(ReferencePrefix.size()).constData(), QVariant::fromValue(target));
        }
    }
    for (QObject *obj : std::as_const(objects)) {
        for (const QByteArray &prop : obj->dynamicPropertyNames()) {
            if (!prop.startsWith(OpenStatePrefix))
                continue;
            const QVariant value = obj->property(prop.constData());
            // The prefixed property is removed before the real one is set, so a repeated call does
            // not set it again.
            obj->setProperty(prop.constData(), QVariant());
            obj->setProperty(prop.mid(OpenStatePrefix.size()).constData(), value);
        }
    }
}
