/*
 * Adapts one registered class name to Qt Designer's custom-widget interface. The name, tool tip
 * and include file all derive from the class name, and the group is fixed at construction. The
 * class is never offered as a container, and initialize only records that it ran, which
 * isInitialized then reports.
 */
#pragma once

#include <QObject>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

// One registered widget class as Qt Designer sees it.
class DesignWidget : public QObject, public QDesignerCustomWidgetInterface
{
    Q_OBJECT
    Q_INTERFACES(QDesignerCustomWidgetInterface)
public:
    DesignWidget(const QString &className, const QString &group, QObject *parent = nullptr);

    QString name() const override { return m_className; }
    QString group() const override { return m_group; }
    QString toolTip() const override { return m_className; }
    QString whatsThis() const override { return QString(); }
    // The include file is the lowercased class name plus .h, so TButton gives tbutton.h.
    QString includeFile() const override { return m_className.toLower() + QLatin1String(".h"); }
    QIcon icon() const override;
    bool isContainer() const override { return false; }
    QWidget *createWidget(QWidget *parent) override;
    QString domXml() const override;
    bool isInitialized() const override { return m_initialized; }
    void initialize(QDesignerFormEditorInterface *) override { m_initialized = true; }

private:
    QString m_className;
    QString m_group;
    bool m_initialized = false;
};
