/*
 * Supplies Qt Designer with one registered class. Its icon and widgets come from the component
 * registry. The component-icon class is made directly, and a class the registry cannot make as a
 * widget gets a plain QWidget. The drop text names the object after the class.
 */
#include "designwidget.h"

#include "componenticon.h"
#include "componentregistry.h"

DesignWidget::DesignWidget(const QString &className, const QString &group, QObject *parent)
    : QObject(parent)
    , m_className(className)
    , m_group(group)
{
}

QIcon DesignWidget::icon() const
{
    return ComponentRegistry::instance().icon(m_className);
}

QWidget *DesignWidget::createWidget(QWidget *parent)
{
    if (m_className == QLatin1String(ComponentIcon::staticMetaObject.className()))
        return new ComponentIcon(parent);
    auto *w = qobject_cast<QWidget *>(ComponentRegistry::instance().create(m_className, parent));
    return w ? w : new QWidget(parent);
}

QString DesignWidget::domXml() const
{
    QString name = m_className;
    // A leading T before a capital letter is dropped from the object name only. For example,
    // TButton gives the name Button, while Tree stays Tree.
    if (name.size() > 1 && name.at(0) == QLatin1Char('T') && name.at(1).isUpper())
        name.remove(0, 1);
    return QStringLiteral("<ui language=\"c++\"><widget class=\"%1\" name=\"%2\"/></ui>").arg(m_className, name);
}
