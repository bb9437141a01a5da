/*
 * Builds the single Qt Designer form editor the process uses and keeps its widget box showing the
 * registered component classes. The constructor creates the core, widget box, inspector, property
 * editor and integration, and snapshots Qt's own palette categories. It then fills the palette and
 * installs registry hooks that schedule palette refreshes and mark the active form dirty.
 * addRegisteredPages rebuilds m_categories from the registry followed by Qt's categories.
 * showPalette filters m_categories into m_shown and reloads the widget box from it. Non-visual
 * components appear as ComponentIcon widgets whose IconPropertySheet shows the component's own
 * properties and offers enumeration numbers by their key names.
 */
#include "designcore.h"

#include "componenticon.h"
#include "componentregistry.h"
#include "designintegration.h"
#include "formdesigner.h"

#include <QCoreApplication>
#include <QDesignerComponents>
#include <QDesignerFormEditorInterface>
#include <QDesignerObjectInspectorInterface>
#include <QDesignerPropertyEditorInterface>
#include <QDesignerWidgetBoxInterface>
#include <QMetaProperty>
#include <QDesignerFormWindowInterface>
#include <QTimer>
#include <QWidget>
#include <QtPlugin>

#include <memory>

#include <QtDesigner/private/qdesigner_propertysheet_p.h>
#include <QtDesigner/private/qdesigner_utils_p.h>

// Links in the statically built plugin so it is among the plugins found when Qt Designer
// initializes them.
Q_IMPORT_PLUGIN(DesignWidgetCollection)

namespace {
// The inspector shows a non-visual component's own properties (its icon's
// dynamic ones), its name and its place, not the icon's widget properties.
class IconPropertySheet : public QDesignerPropertySheet
{
public:
    IconPropertySheet(ComponentIcon *object, QObject *parent)
        : QDesignerPropertySheet(object, parent)
    {
    }
    bool isVisible(int index) const override
    {
        // The component's own properties live on the icon as dynamic properties and follow the
        // base rule.
        if (isDynamicProperty(index))
            return QDesignerPropertySheet::isVisible(index);
        const QString name = propertyName(index);
        // Of the icon's own static properties, only objectName and geometry are shown.
        return (name == QLatin1String("objectName") || name == QLatin1String("geometry"))
               && QDesignerPropertySheet::isVisible(index);
    }
    // An enumeration of the component is offered by its names; the icon keeps its number.
    QVariant property(int index) const override
    {
        const QVariant value = QDesignerPropertySheet::property(index);
        if (!isDynamicProperty(index))
            return value;
        // Only dynamic properties whose name matches an enumeration property of the component
        // class are wrapped; anything else is returned as stored.
        const QMetaEnum me = componentEnum(propertyName(index));
        if (!me.isValid())
            return value;
        bool ok = false;
        const int number = value.toInt(&ok);
        if (!ok)
            return value;
        // Every key is added with its value, so the editor offers a choice of names. With keys
        // A=0, B=1 and C=2, a stored 2 shows as C.
        qdesigner_internal::DesignerMetaEnum meta(QString::fromLatin1(me.name()), QString::fromLatin1(me.scope()),
                                                  QStringLiteral("::"));
        for (int i = 0; i < me.keyCount(); ++i)
            meta.addKey(me.value(i), QString::fromLatin1(me.key(i)));
        return QVariant::fromValue(qdesigner_internal::PropertySheetEnumValue(number, meta));
    }
    void setProperty(int index, const QVariant &value) override
    {
        using EnumValue = qdesigner_internal::PropertySheetEnumValue;
        // When a key is chosen, the editor hands back an enum value. It is unwrapped to the plain
        // number, which property() expects to find.
        if (isDynamicProperty(index) && value.metaType() == QMetaType::fromType<EnumValue>()) {
            QDesignerPropertySheet::setProperty(index, value.value<EnumValue>().value);
            return;
        }
        QDesignerPropertySheet::setProperty(index, value);
        // Setting componentClass, as a drop or paste does, is the point where the class's missing
        // enumeration properties can be added.
        if (propertyName(index) == QLatin1String("componentClass"))
            addEnumerations();
    }

private:
    // A pasted icon reads its enumerations by their names only where the
    // property is there to say which enumeration it is: the class's
    // enumerations come with the class, at the class's own values.
    void addEnumerations()
    {
        // The factory registered in the constructor makes this sheet only for ComponentIcon
        // objects.
        const auto *icon = static_cast<const ComponentIcon *>(object());
        const QMetaObject *mo = icon->componentMetaObject();
        std::unique_ptr<QObject> sample;
        for (int i = mo ? QObject::staticMetaObject.propertyCount() : 0; mo && i < mo->propertyCount(); ++i) {
            const QMetaProperty mp = mo->property(i);
            const QString name = QString::fromLatin1(mp.name());
            // Only plain enumerations that are writable, stored and designable, and not yet on the
            // sheet, are added. A value already present, such as one from pasted XML, is kept.
            if (!mp.isEnumType() || mp.isFlagType() || !mp.isWritable() || !mp.isStored() || !mp.isDesignable()
                || indexOf(name) >= 0)
                continue;
            // The sample is made once, and only if some enumeration is missing. If it cannot be
            // made, nothing more is added.
            if (!sample)
                sample.reset(ComponentRegistry::instance().create(icon->componentClass(), nullptr));
            if (!sample)
                return;
            // The default comes from a fresh instance and is kept as a number.
            addDynamicProperty(name, mp.read(sample.get()).toInt());
        }
    }

    // The enumeration (not a set of flags) behind a property of the icon's component class.
    QMetaEnum componentEnum(const QString &name) const
    {
        const QMetaObject *mo = static_cast<const ComponentIcon *>(object())->componentMetaObject();
        // An unknown class or property gives an invalid enumeration, so property() returns the raw
        // value.
        const int at = mo ? mo->indexOfProperty(name.toLatin1().constData()) : -1;
        if (at < 0)
            return {};
        const QMetaProperty mp = mo->property(at);
        // Sets of flags are left as numbers.
        return mp.isEnumType() && !mp.isFlagType() ? mp.enumerator() : QMetaEnum();
    }
};

} // namespace

DesignCore *DesignCore::instance()
{
    static DesignCore *core = new DesignCore; // lives for the run, parented to the application
    return core;
}

DesignCore::DesignCore()
    : QObject(QCoreApplication::instance())
{
    // The resources must be loaded before the widget box reads its XML from them. Plugins are
    // initialized only once the core exists.
    QDesignerComponents::initializeResources();
    m_core = QDesignerComponents::createFormEditor(this);
    QDesignerComponents::initializePlugins(m_core);
    // From now on, each ComponentIcon in a form gets an IconPropertySheet.
    QDesignerPropertySheetFactory<ComponentIcon, IconPropertySheet>::registerExtension(
        m_core->extensionManager());

    m_widgetBox = QDesignerComponents::createWidgetBox(m_core, nullptr);
    m_widgetBox->setFileName(QStringLiteral(":/qt-project.org/widgetbox/widgetbox.xml"));
    m_widgetBox->load();
    m_core->setWidgetBox(m_widgetBox);

    m_objectInspector = QDesignerComponents::createObjectInspector(m_core, nullptr);
    m_core->setObjectInspector(m_objectInspector);
    m_propertyEditor = QDesignerComponents::createPropertyEditor(m_core, nullptr);
    m_core->setPropertyEditor(m_propertyEditor);

    m_integration = new DesignIntegration(m_core, this);
    m_core->setIntegration(m_integration);
    // Qt's categories are snapshotted before addRegisteredPages clears the box, so every rebuild
    // can add them back.
    for (int i = 0; i < m_widgetBox->categoryCount(); ++i)
        m_qtCategories.append(m_widgetBox->category(i));
    addRegisteredPages();

    // A burst of registrations raises only one zero-timeout refresh: ten registrations in one
    // function lead to a single refreshPalette once the event loop runs.
    ComponentRegistry::instance().setRegistrationHook([this] {
        if (m_refreshPending)
            return;
        m_refreshPending = true;
        QTimer::singleShot(0, this, [this] {
            m_refreshPending = false;
            refreshPalette();
        });
    });
    // an editor window left open reports its changes to the design being edited
    ComponentRegistry::setModifiedHook([this](QObject *component) {
        // m_active is a QPointer, so a destroyed designer reads as null here.
        QDesignerFormWindowInterface *fw = m_active ? m_active->formWindow() : nullptr;
        auto *w = qobject_cast<QWidget *>(component);
        // Only widgets inside the active form's main container, or the container itself, mark the
        // form dirty. Non-widgets are ignored.
        if (fw && w && fw->mainContainer() && (w == fw->mainContainer() || fw->mainContainer()->isAncestorOf(w)))
            fw->setDirty(true);
    });
}

void DesignCore::setActiveDesigner(FormDesigner *designer)
{
    m_active = designer;
    QWidget *host = designer ? designer->host() : nullptr;
    // A null designer, or one without a host, clears the top level.
    m_core->setTopLevel(host ? host->window() : nullptr);
}

void DesignCore::refreshPalette()
{
    // An unchanged revision means nothing was registered since the palette was last filled.
    if (m_revision == ComponentRegistry::instance().revision())
        return;
    // Qt Designer asks the program's plugin again for its widget classes
    m_integration->updateCustomWidgetPlugins();
    addRegisteredPages();
}

void DesignCore::setPaletteFilter(bool ownItemsOnly, const QStringList &items)
{
    // An unchanged filter rebuilds nothing and emits nothing.
    if (ownItemsOnly == m_ownItemsOnly && items == m_items)
        return;
    m_ownItemsOnly = ownItemsOnly;
    m_items = items;
    showPalette();
}

void DesignCore::showPalette()
{
    m_shown.clear();
    for (const QDesignerWidgetBoxInterface::Category &all : std::as_const(m_categories)) {
        if (!m_ownItemsOnly) {
            m_shown.append(all);
            continue;
        }
        // Each category is copied with only the entries named in m_items. Pages left empty are
        // dropped, so a one-name filter shows one page with one entry.
        QDesignerWidgetBoxInterface::Category category(all.name());
        for (int i = 0; i < all.widgetCount(); ++i)
            if (m_items.contains(all.widget(i).name()))
                category.addWidget(all.widget(i));
        if (category.widgetCount() > 0)
            m_shown.append(category);
    }
    // Removing from the end keeps the remaining indices valid.
    while (m_widgetBox->categoryCount() > 0)
        m_widgetBox->removeCategory(m_widgetBox->categoryCount() - 1);
    for (const QDesignerWidgetBoxInterface::Category &category : std::as_const(m_shown))
        m_widgetBox->addCategory(category);
    emit paletteChanged();
}

namespace {

QString escaped(const QString &s)
{
    // Escapes <, >, & and quotes, so names and values can sit in both XML attributes and text.
    return s.toHtmlEscaped();
}

// The widget box entry of a non-visual class: an icon with the class's
// default property values as dynamic properties.
QString nonVisualXml(const QString &className)
{
    QString name = className;
    // A leading T is dropped only before a capital: "TTimer" becomes "Timer", while "Table" stays
    // as it is.
    if (name.size() > 1 && name.at(0) == QLatin1Char('T') && name.at(1).isUpper())
        name.remove(0, 1);
    // The widget is a ComponentIcon; the componentClass property carries the real class. The
    // default object name adds 1, as in "Timer1".
    QString xml = QStringLiteral("<ui language=\"c++\"><widget class=\"%1\" name=\"%2\">"
                                 "<property name=\"componentClass\"><string>%3</string></property>")
                      .arg(QLatin1String(ComponentIcon::staticMetaObject.className()), escaped(name + QLatin1Char('1')),
                           escaped(className));
    // Without a sample, the entry carries only componentClass.
    QObject *sample = ComponentRegistry::instance().create(className, nullptr);
    if (sample) {
        const QMetaObject *mo = sample->metaObject();
        for (int i = QObject::staticMetaObject.propertyCount(); i < mo->propertyCount(); ++i) {
            const QMetaProperty mp = mo->property(i);
            if (!mp.isWritable() || !mp.isStored() || !mp.isDesignable())
                continue;
            const QVariant v = mp.read(sample);
            QString element;
            // Enumeration values usually have their own meta-type, so they reach the default
            // branch and are written as numbers. Other kinds get no element and are left out.
            switch (v.metaType().id()) {
            case QMetaType::Bool:
                element = QStringLiteral("<bool>%1</bool>").arg(v.toBool() ? u"true" : u"false");
                break;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
                element = QStringLiteral("<number>%1</number>").arg(v.toLongLong());
                break;
            case QMetaType::Double:
                element = QStringLiteral("<double>%1</double>").arg(v.toDouble());
                break;
            case QMetaType::QString:
                element = QStringLiteral("<string>%1</string>").arg(escaped(v.toString()));
                break;
            case QMetaType::QStringList: {
                // a query's SQL: one entry per line
                element = QStringLiteral("<stringlist>");
                for (const QString &line : v.toStringList())
                    element += QStringLiteral("<string>%1</string>").arg(escaped(line));
                element += QStringLiteral("</stringlist>");
                break;
            }
            default:
                if (mp.isEnumType())
                    element = QStringLiteral("<number>%1</number>").arg(v.toInt());
                break;
            }
            if (!element.isEmpty())
                xml += QStringLiteral("<property name=\"%1\" stdset=\"0\">%2</property>")
                           .arg(QLatin1String(mp.name()), element);
        }
        delete sample;
    }
    xml += QStringLiteral("</widget></ui>");
    return xml;
}

} // namespace

void DesignCore::addRegisteredPages()
{
    const ComponentRegistry &registry = ComponentRegistry::instance();
    // The revision is recorded so refreshPalette can skip a fill that has nothing new.
    m_revision = registry.revision();
    // the program's own pages come first, Qt's widgets after them
    m_categories.clear();
    for (const QString &page : registry.pages()) {
        QDesignerWidgetBoxInterface::Category category(page);
        for (const QString &cls : registry.components(page)) {
            const auto *c = registry.find(cls);
            QString xml;
            // Visual classes become plain widgets of their own class, with the T-stripped name and
            // no number added.
            if (c->kind == ComponentRegistry::Kind::NonVisual) {
                xml = nonVisualXml(cls);
            } else {
                QString name = cls;
                if (name.size() > 1 && name.at(0) == QLatin1Char('T') && name.at(1).isUpper())
                    name.remove(0, 1);
                xml = QStringLiteral("<ui language=\"c++\"><widget class=\"%1\" name=\"%2\"/></ui>")
                          .arg(cls, name);
            }
            category.addWidget(QDesignerWidgetBoxInterface::Widget(cls, xml));
        }
        m_categories.append(category);
    }
    for (const QDesignerWidgetBoxInterface::Category &category : std::as_const(m_qtCategories))
        if (!registry.pages().contains(category.name()))
            m_categories.append(category);
    showPalette();
}
