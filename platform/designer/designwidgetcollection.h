#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>

// The designer plugin, built into the program, that offers the registered
// widget classes and the non-visual component icon to Qt Designer's
// components.
class DesignWidgetCollection : public QObject, public QDesignerCustomWidgetCollectionInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QDesignerCustomWidgetCollectionInterface")
    Q_INTERFACES(QDesignerCustomWidgetCollectionInterface)
public:
    explicit DesignWidgetCollection(QObject *parent = nullptr);
    QList<QDesignerCustomWidgetInterface *> customWidgets() const override;

private:
    mutable QList<QDesignerCustomWidgetInterface *> m_widgets;
    mutable QSet<QString> m_offered;
};
