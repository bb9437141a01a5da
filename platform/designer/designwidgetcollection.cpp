#include "designwidgetcollection.h"

#include "componenticon.h"
#include "componentregistry.h"
#include "designwidget.h"

DesignWidgetCollection::DesignWidgetCollection(QObject *parent)
    : QObject(parent)
{
}

QList<QDesignerCustomWidgetInterface *> DesignWidgetCollection::customWidgets() const
{
    auto *self = const_cast<DesignWidgetCollection *>(this);
    if (m_widgets.isEmpty()) {
        // the icon is listed on no page; non-visual classes are offered through it
        m_widgets.append(new DesignWidget(QString::fromLatin1(ComponentIcon::staticMetaObject.className()),
                                          QStringLiteral("[invisible]"), self));
    }
    // asked again when classes were registered later: those are added
    const ComponentRegistry &registry = ComponentRegistry::instance();
    for (const QString &cls : registry.classNames()) {
        const auto *c = registry.find(cls);
        if (c->kind == ComponentRegistry::Kind::Widget && !m_offered.contains(cls)) {
            m_offered.insert(cls);
            m_widgets.append(new DesignWidget(cls, QStringLiteral("[invisible]"), self));
        }
    }
    return m_widgets;
}
