#pragma once

#include <QByteArray>
#include <QString>
#include <QWidget>

class FormDesigner;
class ScriptEngine;
struct ScriptError;

// The design-store value name of a stored design: ChangesKey when it is not
// empty; otherwise the name of the component's owner followed directly by the
// component's name. A window (a designed form, a dialog) is owned by the
// application, whose name is empty, so its key is its own name; any other
// component is owned by the window it stands on.
QString ObtainChangesKey(const QString &ChangesKey, QObject *Component);

// The base of every designed window of the program (data form, registration
// window, settings window): a window whose components, layout and script come
// from the design store and can be designed in place. It owns the window's
// run-time designer and handles the designer's events the same way for every
// host: design mode follows the designer, the design tools are docked into the
// main window while designing and undocked afterwards, and the open designed
// windows reach each other as script objects.
//
// A host sets up its own components, then calls SetupDesigner(). The hosts
// differ in their limit list (SetupLimits), the property edits they refuse
// (AllowEditProperty) and how they load their design (FFormDesignerLoadChanges).
class TqvDesignedHost : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString LoaderFormName READ LoaderFormName)

public:
    explicit TqvDesignedHost(QWidget *parent = nullptr);
    ~TqvDesignedHost() override;

    // The name of the window that opened this one.
    QString LoaderFormName() const { return m_loaderFormName; }
    void setLoaderFormName(const QString &name) { m_loaderFormName = name; }

    FormDesigner *FFormDesigner() const { return m_designer; }
    ScriptEngine *scriptEngine() const;

    // Design mode on (when off) and off (when on).
    Q_INVOKABLE virtual void BeginDesign();
    Q_INVOKABLE virtual void EndDesign();

    // Asked before the window closes (its own close button, Close All, the
    // program's exit), so that nothing is lost without a word: a design in
    // progress ends, which stores it; a value still being typed goes to its
    // field; a row not yet posted is posted, dropped or kept as the user
    // answers "Save changes to the current record?". False: the window stays
    // open (the user cancelled, or a value or the post was refused and the
    // message shown).
    virtual bool CloseQuery();

    // Named objects of this window's script.
    void addScriptObject(const QString &name, QObject *object);
    void removeScriptObject(const QString &name);

    // Releases the closed window once its close handling has finished and no
    // code of its own script runs any more: a script still running (one that
    // waits for a modal form it opened, say) comes back to a live window. A
    // release held for the script hides the window at once.
    void releaseWhenIdle();
    // Closed, with the release held until its script has finished.
    bool releasePending() const { return m_releasePending; }

    // Applies the stored design of this window (the value named by
    // ObtainChangesKey). When the store holds none, the design shipped for the
    // form name applies: the binary value of that name in the design file
    // designsDir()/<form name>.qvd. A form name with no design shipped of its
    // own (a Custom command's form, named after its caption) starts from the
    // default design of its kind (defaultDesignName), titled after the form
    // name with a blank for each "_". No design at all: nothing changes and
    // the result is true. A design that cannot be read or applied gives false
    // with *error; the window keeps what was applied before.
    bool loadDesign(QString *error);

    // Where the shipped designs are: QUORVIA_DESIGNS_DIR, else the "designs"
    // folder beside the program.
    static QString designsDir();
    // The shipped design of a form (empty when there is none); false with
    // *error when the design file exists but cannot be read.
    static bool shippedDesign(const QString &formName, QByteArray *design, QString *error);

    // The designer's events, common to every host (scripts may call them too).
    void FFormDesignerActiveChanging(bool Active, bool *Allow);
    void FFormDesignerActiveChanged(bool Active);
    void FFormDesignerEditProperty(QObject *Instance, const QString &PropertyName, bool *AllowEdit);

    // The close handler, for scripts: Action comes back "none" (0), as the
    // window is never released inside its own close handling; then the
    // window's close handling runs (closeHandling), as for a close.
    Q_INVOKABLE void FormClose(QObject *Sender, int &Action);

    // The designer's tools in the main window while designing (palette above
    // the workspace, inspector on the right, code editor on the left, with
    // the design layout), and floating again afterwards (run-time layout).
    void DockDesignTools();
    void UndockDesignTools();

protected:
    // A close is refused (the window is never released inside its own close
    // handling); closeHandling() does what closing the window means, by
    // default ReleaseAfterClose().
    void closeEvent(QCloseEvent *event) override;
    virtual void closeHandling() { ReleaseAfterClose(); }
    // Packages once per run, the limit list, then the script objects.
    void SetupDesigner();
    // At the end of the window's close handling: withdrawn from the other
    // designed windows' scripts and released once that handling has finished.
    void ReleaseAfterClose();
    // "Application", "qvSettingsForm", "qvMainForm", "InfoForm", then every
    // other designed window of the main window, topmost last.
    virtual void AddScriptObjects();
    // The window's own limit entry: everything but deleting it, under its
    // current name (the name is set after creation, so it follows it).
    void limitWindowByName();
    // The designer's limit list of this kind of window.
    virtual void SetupLimits() {}
    // The shipped design that a window of this kind starts from when its form
    // name has none of its own (empty: none).
    virtual QString defaultDesignName() const { return {}; }
    // Whether the inspector may change a property of a component (Instance is
    // the live component, this window for the window itself).
    virtual bool AllowEditProperty(QObject *Instance, const QString &PropertyName);
    // Loads the design once the message loop runs (the window's name is set
    // by then); sets *Processed. The default applies loadDesign().
    virtual void FFormDesignerLoadChanges(bool *Processed);

    // A compile or run-time error of the window's script, with its line.
    void ShowScriptError(const ScriptError &error);

    // Gives every hidden or disabled windowed (native) component its window,
    // so the designer can show and select it.
    void RecreateHiddenWindows();

private:
    FormDesigner *m_designer = nullptr;
    QString m_loaderFormName;
    QString m_limitedName;
    bool m_releasePending = false;
};
