#pragma once

#include <QObject>
#include <QPointer>

class AlignPalette;
class PaletteBar;
class QStackedWidget;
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
    // The palette's strip of pages, shown instead of the page tree where the
    // palette window has little height (docked along the top).
    PaletteBar *paletteBar();
    QWidget *inspectorWindow();
    // The alignment palette, shown while designing when the designer asks for it.
    AlignPalette *alignPalette();
    // The inspector's buttons for the current component's registered property
    // editors and component-editor verbs.
    QWidget *editorBar();
    CodeEditor *codeEditor();
    // The events list of the inspector.
    QTreeWidget *eventList();

    void attach(FormDesigner *designer);
    void detach(FormDesigner *designer);
    void selectionChanged(FormDesigner *designer);

    // Goes to (or adds) the handler of an event of the current component:
    // the code editor is brought into view with its cursor in the handler.
    void goToHandler(const QString &objectName, const QString &eventName);

    // The inspector's buttons that open the collection editors of the current component.
    QWidget *collectionButtons();
    // Runs the current component's editor of `property` / its verb.
    bool editProperty(const QString &property);
    bool executeVerb(int verb);
    // The property editor's caption of the current component, "name : class".
    QString classCaption() const;

signals:
    // The code editor is wanted in view (a handler was chosen): a host that
    // docked it shows it.
    void codeWanted();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DesignTools();
    void fillEvents();
    void fillCollections();
    void fillEditors();
    void showComponentClasses();
    QWidget *currentComponent() const;
    bool hint(QWidget *widget, QEvent *event);
    bool paintClassCaption(QWidget *label);
    bool editOnDoubleClick(QWidget *widget);
    void showPaletteView(int index);
    // Widens the property editor's name column to its longest name (the
    // values keep a narrow column).
    void fitPropertyNames();

    QPointer<FormDesigner> m_designer;
    QPointer<QWidget> m_palette;
    QPointer<QStackedWidget> m_paletteViews;
    QPointer<PaletteBar> m_paletteBar;
    QPointer<QWidget> m_inspector;
    QPointer<QTabWidget> m_tabs;
    QPointer<QTreeWidget> m_events;
    QPointer<CodeEditor> m_editor;
    QPointer<QWidget> m_collections;
    QPointer<AlignPalette> m_align;
    QPointer<QWidget> m_editorBar;
    bool m_fixingClasses = false;
    bool m_fitPending = false;
    QPointer<QWidget> m_classCaption; // the property editor's "name : class" line
};
