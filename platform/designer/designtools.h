#pragma once

#include <QObject>
#include <QPointer>

class CodeEditor;
class FormDesigner;
class QTreeWidget;
class QTreeWidgetItem;
class QTabWidget;
class QWidget;

// The design tools shared by every designer: the component palette, the
// object inspector (object tree, properties, and events with their VBScript
// handlers) and the code editor. Each is a window of its own that a host may
// dock (reparent) while designing; undocked they float as tool windows.
class DesignTools : public QObject
{
    Q_OBJECT
public:
    static DesignTools *instance();

    QWidget *paletteWindow();
    QWidget *inspectorWindow();
    CodeEditor *codeEditor();
    // The events list of the inspector.
    QTreeWidget *eventList();

    void attach(FormDesigner *designer);
    void detach(FormDesigner *designer);
    void selectionChanged(FormDesigner *designer);

    // Goes to (or adds) the handler of an event of the current component.
    void goToHandler(const QString &objectName, const QString &eventName);

    // The inspector's buttons that open the collection editors of the current component.
    QWidget *collectionButtons();

private:
    DesignTools();
    void fillEvents();
    void fillCollections();

    QPointer<FormDesigner> m_designer;
    QPointer<QWidget> m_palette;
    QPointer<QWidget> m_inspector;
    QPointer<QTabWidget> m_tabs;
    QPointer<QTreeWidget> m_events;
    QPointer<CodeEditor> m_editor;
    QPointer<QWidget> m_collections;
};
