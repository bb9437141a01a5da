#pragma once

#include <QObject>
#include <QPointer>

class DesignIntegration;
class FormDesigner;
class QDesignerFormEditorInterface;
class QDesignerObjectInspectorInterface;
class QDesignerPropertyEditorInterface;
class QDesignerWidgetBoxInterface;

// Qt Designer's components, made once per process on first use: the form
// editor core, the widget box (the component palette), the object inspector,
// the property editor and the integration. Component classes registered after
// this point are not offered until the next run.
class DesignCore : public QObject
{
    Q_OBJECT
public:
    static DesignCore *instance();

    QDesignerFormEditorInterface *core() const { return m_core; }
    QDesignerWidgetBoxInterface *widgetBox() const { return m_widgetBox; }
    QDesignerObjectInspectorInterface *objectInspector() const { return m_objectInspector; }
    QDesignerPropertyEditorInterface *propertyEditor() const { return m_propertyEditor; }

    // The designer whose form is being designed (one at a time).
    FormDesigner *activeDesigner() const { return m_active; }
    void setActiveDesigner(FormDesigner *designer) { m_active = designer; }

    // Fills the palette with the registered pages (after the standard ones).
    void addRegisteredPages();

private:
    DesignCore();

    QDesignerFormEditorInterface *m_core = nullptr;
    QDesignerWidgetBoxInterface *m_widgetBox = nullptr;
    QDesignerObjectInspectorInterface *m_objectInspector = nullptr;
    QDesignerPropertyEditorInterface *m_propertyEditor = nullptr;
    DesignIntegration *m_integration = nullptr;
    QPointer<FormDesigner> m_active;
};
