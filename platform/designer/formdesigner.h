#pragma once

#include "designdata.h"
#include "designlimits.h"
#include "scripterror.h"

#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QRect>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

#include <QDesignerFormWindowInterface>
class QWidget;
class ScriptEngine;
class CodeEditor;

// The run-time designer of one host window. Active on turns the live window
// into a Qt Designer form in place (the same window becomes editable); Active
// off applies the new design to the window, loads its script and, when changes
// are stored, writes the design to the design store.
//
// The limit list restricts what may be done with each component (by name);
// together with the edit-property event it is checked after every change,
// whatever the path (property editor, in-place editing, keys, menus, cut,
// dragging): a change it refuses is undone at once.
class FormDesigner : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool Active READ isActive WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(bool ShowInspector MEMBER m_showInspector)
    Q_PROPERTY(bool ShowComponentCaptions READ showComponentCaptions WRITE setShowComponentCaptions)
    Q_PROPERTY(bool SnapToGrid MEMBER m_snapToGrid)
    Q_PROPERTY(bool RecreateWindows MEMBER m_recreateWindows)
    Q_PROPERTY(bool ShowHints MEMBER m_showHints)
    Q_PROPERTY(bool ShowAlignPalette MEMBER m_showAlignPalette)
    Q_PROPERTY(bool Stored MEMBER m_stored)
    Q_PROPERTY(bool StoreChanges MEMBER m_storeChanges)
    Q_PROPERTY(bool ToolsOnTop MEMBER m_toolsOnTop)
    Q_PROPERTY(QString ScriptLanguage MEMBER m_scriptLanguage)
    Q_PROPERTY(QString ChangesKey MEMBER m_changesKey)
    Q_PROPERTY(bool PaletteCustomizable MEMBER m_paletteCustomizable)
    Q_PROPERTY(bool PaletteOwnItemsOnly MEMBER m_paletteOwnItemsOnly)
    Q_PROPERTY(QStringList PaletteItems MEMBER m_paletteItems)
    Q_PROPERTY(bool NamesReadOnly MEMBER m_namesReadOnly)
    Q_PROPERTY(bool InspectorHidesEvents MEMBER m_inspectorHidesEvents)
public:
    // The design store key under HKEY_CURRENT_USER.
    static QString baseKey();
    static void setBaseKey(const QString &key);

    explicit FormDesigner(QWidget *host);
    ~FormDesigner() override;

    QWidget *host() const { return m_host; }
    bool isActive() const { return m_active; }
    // Returns false when the change was refused (active changing) or failed.
    bool setActive(bool active);

    bool showComponentCaptions() const { return m_showCaptions; }
    void setShowComponentCaptions(bool shown);
    bool namesReadOnly() const { return m_namesReadOnly; }
    bool inspectorHidesEvents() const { return m_inspectorHidesEvents; }
    bool snapToGrid() const { return m_snapToGrid; }
    bool toolsOnTop() const { return m_toolsOnTop; }
    bool showHints() const { return m_showHints; }
    bool showAlignPalette() const { return m_showAlignPalette; }
    bool recreateWindows() const { return m_recreateWindows; }
    // Whether the user may change the palette (its pages, entries and view).
    bool paletteCustomizable() const { return m_paletteCustomizable; }
    // The palette offers only the classes in paletteItems() (none when empty).
    bool paletteOwnItemsOnly() const { return m_paletteOwnItemsOnly; }
    QStringList paletteItems() const { return m_paletteItems; }
    QString changesKey() const { return m_changesKey; }
    void setChangesKey(const QString &key) { m_changesKey = key; }
    bool storeChanges() const { return m_storeChanges; }
    void setStoreChanges(bool store) { m_storeChanges = store; }
    // The design store value of this window: the changes key, else the window's name.
    QString designKey() const;

    // The limit list: what may be done with a component (all by default).
    void setLimits(const QString &componentName, DesignLimits limits);
    DesignLimits limits(const QString &componentName) const;

    // Whether a property of a component may be edited now: the limit list's
    // edit right, read-only names and the edit-property event.
    // componentName: the component's name before the change (a rename).
    bool mayEditProperty(QObject *designObject, const QString &propertyName, const QString &componentName = {});

    // The window's VBScript code and its engine (one per designed window).
    QString script() const { return m_script; }
    void setScript(const QString &script);
    ScriptEngine *scriptEngine() const { return m_engine; }

    // The current design of the window (what the store would write).
    DesignData design() const;
    // Applies a design to the window: components, properties, script. On
    // failure nothing is changed and *error says why.
    bool applyDesign(const DesignData &data, QString *error);
    // Reads and applies the stored design (nothing stored: true, nothing changes).
    bool loadChangesFromStore(QString *error);
    // Writes the current design to the design store.
    bool saveChangesToStore(QString *error);

    // While designing: the Qt Designer form that stands in the window.
    QDesignerFormWindowInterface *formWindow() const { return m_formWindow; }
    // Drops a component of the palette's entry for `className` onto the form
    // at `position` (form coordinates), as a drag from the palette does.
    bool dropComponent(const QString &className, const QPoint &position);
    // Starts dragging the palette's entry for `className` (the designer's
    // forms take the drop); false when the palette has no such entry.
    static bool dragComponent(const QString &className);
    // The code editor showing this window's script while designing.
    CodeEditor *codeEditor() const;

    // Collection properties of a component of the form being designed (its
    // icon, for a non-visual component). Their items are edited in a
    // collection editor opened from the inspector; the change is one step of
    // the form's undo history, checked like any other edit.
    QStringList collectionProperties(QWidget *designObject) const;
    // The items of a collection property as text (empty: no items).
    QString collectionText(QWidget *designObject, const QString &property) const;
    int collectionCount(QWidget *designObject, const QString &property) const;
    bool setCollectionText(QWidget *designObject, const QString &property, const QString &text);
    // Opens the collection editor; true when the items were changed.
    bool editCollection(QWidget *designObject, const QString &property, QWidget *dialogParent = nullptr);
    // The class a designed component stands for (a non-visual component's own
    // class, not its icon's).
    static QString componentClass(const QObject *designObject);
    // Runs the registered editor of a property of a designed component (when
    // the property may be edited now); a change goes onto the form's undo
    // stack and marks the design modified. True when the property changed.
    bool runPropertyEditor(QWidget *designObject, const QString &property, QWidget *dialogParent = nullptr);
    // Runs verb `verb` of the component's registered editor (an editor
    // without verbs: its edit is verb 0); true when the component changed.
    bool runComponentEditor(QWidget *designObject, int verb, QWidget *dialogParent = nullptr);

signals:
    void activeChanging(bool active, bool *allow);
    void activeChanged(bool active);
    void editProperty(QObject *instance, const QString &propertyName, bool *allowEdit);
    // Raised once, on the first pass of the event loop after the designer was
    // made; a handler that loads the design itself sets *processed.
    void loadChanges(bool *processed);
    void saveChanges(bool *processed);
    // A design that could not be applied (the window stays as it was).
    void designError(const QString &message);
    // A compile or run-time error of the window's script; the code editor
    // marks its line while designing.
    void scriptError(const ScriptError &error);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct ComponentState
    {
        QPointer<QWidget> widget;
        QString name;
        QString parentName;
        QRect geometry;
        QHash<QByteArray, QVariant> properties;
    };

    // A window that is no part of the design (a form docked in a panel, a
    // control's own window) is shown while designing as a faint picture in
    // its place, so that the user sees where it will be.
    struct Backdrop
    {
        QString holder; // the component it lies in (empty: the window itself)
        QRect geometry;
        QPixmap picture;
    };
    QList<Backdrop> backdrops() const;
    void showBackdrops(const QList<Backdrop> &backdrops);

    void firstPass();
    bool beginDesign();
    void endDesign();
    QObject *liveObject(QObject *designObject, const QString &name) const;
    QList<ComponentState> snapshot() const;
    void checkChange();
    void checkSelection();
    void bindScript();
    // The collection of the component's class (a new one, owned by the caller) holding `text`.
    class DesignCollection *collectionCopy(QWidget *designObject, const QString &property) const;
    // Keeps the text form of collections out of the property editor.
    void tidyInspectorProperties(QWidget *designObject) const;
    // The form text as designs store it: with the collections of the form's
    // components (the form window leaves hidden properties out) and their
    // enumerations by number (the form window writes the names).
    QString storedForm(const QString &ui) const;
    void showScriptError(const ScriptError &error);
    bool runOnComponent(QWidget *designObject, const std::function<bool(QObject *)> &run);
    void recreateHiddenWindows();

    QPointer<QWidget> m_host;
    bool m_active = false;
    bool m_showInspector = true;
    bool m_showCaptions = false;
    bool m_snapToGrid = true;
    bool m_recreateWindows = false;
    bool m_showHints = true;
    bool m_showAlignPalette = false;
    bool m_stored = true;
    bool m_storeChanges = true;
    bool m_toolsOnTop = true;
    QString m_scriptLanguage = QStringLiteral("VBScript");
    QString m_changesKey;
    bool m_paletteCustomizable = true;
    bool m_paletteOwnItemsOnly = false;
    QStringList m_paletteItems;
    bool m_namesReadOnly = false;
    bool m_inspectorHidesEvents = false;

    QHash<QString, DesignLimits> m_limits;
    QString m_script;
    QString m_ui; // the form text last applied or designed
    ScriptEngine *m_engine;
    QStringList m_boundNames;
    ScriptError m_scriptError;

    QPointer<QDesignerFormWindowInterface> m_formWindow;
    QList<ComponentState> m_snapshot;
    QHash<QWidget *, bool> m_hidden; // live widgets hidden while designing -> were visible
    bool m_reverting = false;
};
