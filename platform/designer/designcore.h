#pragma once

#include <QObject>
#include <QDesignerWidgetBoxInterface>
#include <QPointer>
#include <QStringList>

class DesignIntegration;
class FormDesigner;
class QDesignerFormEditorInterface;
class QDesignerObjectInspectorInterface;
class QDesignerPropertyEditorInterface;

// Qt Designer's components, made once per process on first use: the form
// editor core, the widget box (the component palette), the object inspector,
// the property editor and the integration. Component classes registered after
// this point are offered as soon as the event loop runs (or the next design
// begins).
class DesignCore : public QObject
{
    Q_OBJECT
public:
    static DesignCore *instance();

    QDesignerFormEditorInterface *core() const { return m_core; }
    QDesignerWidgetBoxInterface *widgetBox() const { return m_widgetBox; }
    QDesignerObjectInspectorInterface *objectInspector() const { return m_objectInspector; }
    QDesignerPropertyEditorInterface *propertyEditor() const { return m_propertyEditor; }

    // The designer whose form is being designed (one at a time). Its host's
    // window is the designer's top level: the source of every drag from the
    // palette or the form (a drag without a source never starts) and the
    // parent of the designer's own dialogs.
    FormDesigner *activeDesigner() const { return m_active; }
    void setActiveDesigner(FormDesigner *designer);

    // Fills the palette with the registered pages (before Qt's own).
    void addRegisteredPages();
    // Offers the classes registered since the palette was filled.
    void refreshPalette();
    // The palette offers only `items` (by class name), or everything.
    void setPaletteFilter(bool ownItemsOnly, const QStringList &items);
    // The pages and entries the palette offers now.
    QList<QDesignerWidgetBoxInterface::Category> shownCategories() const { return m_shown; }

signals:
    void paletteChanged();

private:
    DesignCore();
    void showPalette();

    QDesignerFormEditorInterface *m_core = nullptr;
    QDesignerWidgetBoxInterface *m_widgetBox = nullptr;
    QDesignerObjectInspectorInterface *m_objectInspector = nullptr;
    QDesignerPropertyEditorInterface *m_propertyEditor = nullptr;
    DesignIntegration *m_integration = nullptr;
    QPointer<FormDesigner> m_active;
    QList<QDesignerWidgetBoxInterface::Category> m_qtCategories;
    QList<QDesignerWidgetBoxInterface::Category> m_categories;
    QList<QDesignerWidgetBoxInterface::Category> m_shown;
    bool m_ownItemsOnly = false;
    QStringList m_items;
    int m_revision = -1;
    bool m_refreshPending = false;
};
