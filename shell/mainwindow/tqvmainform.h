#pragma once

#include "filedialog.h"
#include "mainwindowlink.h"
#include "propstore.h"
#include "tadoconnection.h"

#include <QMainWindow>
#include <QPointer>
#include <QTextBrowser>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class AdoConnection;
class BarItem;
class BarManager;
class ClockPane;
class ExceptionHandler;
class Launcher;
class QDockWidget;
class QMdiArea;
class QMdiSubWindow;

class ScriptRun;
class ScrollingPane;
class SizePanel;
class TqvDesignedHost;
class TqvPreviewForm;
class TreeInspector;

// The main window: a multiple-document frame with the menus and toolbar of
// its bar manager, the status panes, the shared database connection and the
// commands that act on the design store and the reports.
class TqvMainForm : public QMainWindow, public MainWindowLink
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ windowTitle)

public:
    static constexpr const char *Version = "v3.00";
    static QString mainPropStoreProperties();

    explicit TqvMainForm(QWidget *parent = nullptr);
    ~TqvMainForm() override;

    // Busy indicator of long operations.
    Q_INVOKABLE void SetBusyCursor(const QString &Msg, bool Busy) override;
    Q_INVOKABLE void UnSetBusyCursor() override;
    qint16 savedCursor() const { return FSavedCursor; }
    QString marqueeText() const;
    bool marqueeScrolling() const;

    // The shared connection component, named "QuorviaADODatabase"; created
    // when none exists. Data sets take it as their Connection and share its
    // connection; closing, replacing or releasing it closes them first.
    TADOConnection *sharedConnection() override;
    // The connection the component holds, for a use at once: Data Settings
    // replaces it, so keep the component (or its shared pointer), not this.
    AdoConnection *ADOConnection() override;
    bool hasConnection() const { return bool(m_sharedConnection); }
    // Opens the shared connection when it is closed, as a query that needs
    // it does (asking for a login where the database has one). When it
    // cannot be opened the user is told why (not after cancelling the
    // login). True when the connection is open.
    bool OpenSharedConnection();
    QString connectionName() const { return m_connectionName; }

    PropStore &MainPropStore() { return m_propStore; }
    // Bounds (with the window's frame) fitted onto a screen's available
    // area: moved onto it, then shrunk where they are larger than it.
    static QRect fittedBounds(const QRect &bounds, const QRect &available);
    // Fits the window onto the screen it stands on (the primary screen when
    // it stands on none): restored bounds may come from a larger screen.
    void FitOntoScreen();
    // First run: with no stored connection text, the user's embedded training
    // database (when it exists) becomes the shared connection and is opened.
    // True when it was opened.
    bool UseEmbeddedDatabase(const QString &file);
    // Tells the user when the stored settings could not be read and were
    // moved aside (nothing when they were read fine).
    void ShowSettingsLoadError();

    // Child windows of the workspace.
    // The window's own caption, the application title. The title bar may
    // show more (a maximised child window's title); this never does.
    QString caption() const override { return m_caption; }
    QMdiArea *mdiArea() const override { return m_mdiArea; }
    QMdiSubWindow *addChild(QWidget *form) override;
    // Puts a window of its own (help, IDE Inspector) over the workspace,
    // centred on it and never over the menu and tool bars; a window taller
    // or wider than the workspace is made to fit it.
    void placeOverWorkspace(QWidget *window) const;
    // Where a child window asked to stand at a place comes: stepped down and
    // right, one title bar at a time, past the other child windows standing
    // exactly there, as long as it stays inside the workspace.
    QPoint cascadedPlace(const QMdiSubWindow *window, QPoint wanted) const override;
    QList<QWidget *> mdiChildren() const;
    int MDIChildCount() const;

    BarManager *barManager() const { return m_barManager; }
    BarItem *item(const QString &name) const;
    SizePanel *sizerLeft() const { return m_sizerLeft; }
    SizePanel *sizerRight() const { return m_sizerRight; }
    // The same, as the windows below reach them: the main window itself, the
    // design mode command's check and the tool panels' client areas.
    QMainWindow *mainWindow() override { return this; }
    void setDesignModeChecked(bool on) override;
    QWidget *leftToolArea() const override;
    QWidget *rightToolArea() const override;
    QDockWidget *dockTop() const { return m_dockTop; }
    QWidget *toolWindowTop() const override { return m_toolWindowTop; }
    ScrollingPane *marquee() const { return m_marquee; }
    ClockPane *clock() const { return m_clock; }
    Launcher *launcher() const { return FLauncher; }
    FileDialog &openDialog() { return FOpenDialog; }
    FileDialog &saveDialog() { return FSaveDialog; }

    // Design files.
    Q_INVOKABLE void ExportDesign(const QString &FileName);
    Q_INVOKABLE void ImportDesign(const QString &FileName);
    // ImportDesign, telling whether the file was imported (false when the
    // user declined its scripts).
    bool importDesignFile(const QString &FileName);
    bool ResetDesign();

    // Layout of the window while designing and while running.
    Q_INVOKABLE void HideRunTimeTools() override;
    Q_INVOKABLE void ShowRunTimeTools() override;

    // Reports.
    void LoadReportsMenu();
    void AddReportItems(const QStringList &names);
    QStringList reportCommands() const;
    void ExploreReports();
    TqvPreviewForm *findPreview(const QString &reportName) const;

    // Where the external report designer is when the settings' RDesignerLocation is empty.
    static QString defaultReportDesignerPath();

    // Help.
    QString helpFile() const { return m_helpFile; }
    void setHelpFile(const QString &file) { m_helpFile = file; }
    bool FHelpRouterHelp(quint16 Command, qint32 Data, bool &CallHelp);
    QTextBrowser *helpBrowser() const { return m_helpBrowser; }

    // The designer package list, kept in the design store as "Packages".
    QString packageList() const { return m_packageList; }
    void setPackageList(const QString &list) { m_packageList = list; }
    // Loads the stored designer packages; once per run, by whichever
    // designed window opens first (later calls do nothing).
    void LoadPackages() override;
    bool packagesLoaded() const { return FPackagesLoaded; }

    // Edits a connection text; returns whether the user confirmed. Tests
    // replace it; the default is the data access layer's data-link dialog.
    using ConnectionEditor = std::function<bool(AdoConnection &connection, const QString &title)>;
    static ConnectionEditor setConnectionEditor(ConnectionEditor editor);

    ExceptionHandler *exceptionHandler() const { return m_exceptionHandler; }

    // Asked before the program ends: every designed window may end its
    // design and settle an edit not yet posted (the last window first);
    // false when one of them stays open, and the program with it.
    bool CloseQuery();

    // The close handler, for scripts: stores the window's state and closes
    // the shared connection; Action is left as it is.
    Q_INVOKABLE void FormClose(QObject *Sender, int &Action);

    // Form commands. The form name a command opens: for the Custom ADO Form,
    // Custom Form and Custom Reg Form buttons the caption of the clicked link
    // with "_" for each blank, for another component "frm" + its name.
    QString GetFormName(QObject *Sender) const;
    // A component of the application by name: an object the application
    // owns, a window, a child window of the workspace or a form docked in a
    // modal host; nullptr when there is none.
    QObject *findComponent(const QString &name) const override;
    // The workspace's child forms as the user sees them stacked, bottom first.
    QList<QWidget *> childFormsInStackingOrder() const override;
    // The designed windows among the child windows see each other as script
    // objects under their form names. RemoveFromScripts also releases the
    // form once its close handling has finished (the settings window lives on).
    Q_INVOKABLE void AddFormToScripts(QObject *Form, const QString &Name);
    Q_INVOKABLE void RemoveFromScripts(QObject *Form, const QString &Name) override;

    // The folder of the user's own scripts (Custom Script).
    static QString scriptsFolder();
    // The run of the last Custom Script (none when none was started or it was stopped).
    ScriptRun *scriptRunner() const;

public slots:
    void mnuExitClick();
    void mnuTileHorzClick();
    void mnuTileVertClick();
    void mnuCascadeClick();
    void mnuArrangeClick();
    void mnuCloseAllClick();
    void mnuStatusBarClick();
    void mnuDataSettingsClick();
    void mnuAboutClick();
    void mnuContentsClick();
    void mnuResetDesignClick();
    void mnuSaveDesignClick();
    void mnuOpenDesignClick();
    void mnuExploreClick();
    void mnuCustomReportsClick(BarItem *sender);
    void mnuDesignModeClick(BarItem *sender);
    void FLauncherFinished();
    void mnuViewFormClick();
    void mnuViewCodeClick();
    void mnuObjectInspectorClick();
    void mnuRunScriptClick(QObject *Sender);
    void mnuParticipantClick(QObject *Sender);
    void mnuSuperParticipantClick(QObject *Sender);
    void mnuEventClick(QObject *Sender);
    void mnuSuperEventClick(QObject *Sender);
    void mnuCustomADOFormClick(QObject *Sender);
    void mnuCustomFormClick(QObject *Sender);
    void mnuSettingsClick();
    void mnuRegSubEventClick(QObject *Sender);
    void mnuRegSuperEventClick(QObject *Sender);
    void mnuRegSubSuperEventClick(QObject *Sender);
    void mnuCustomRegFormClick(QObject *Sender);

signals:
    // The settings were reloaded (the report designer has ended).
    void settingsReloaded();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // The "Packages" value of the design store.
    QString storedPackageList() const;
    void FormCreate();
    void FormClose();
    void createComponents();
    void createBarItems();
    void bindPropStore();
    void stopActiveScript();
    void ExpandSizerRight();
    void CollapseSizers();
    void AugmentIDEInspector();
    void ToggleDesignMode();
    TqvDesignedHost *settingsWindow() const;
    // Open-or-raise: the form of the command's name brought to the front,
    // else opened.
    void OpenADOForm(QObject *Sender);
    void OpenPlainForm(QObject *Sender);
    void OpenRegForm(QObject *Sender, qint32 RegType);
    // True when a component of that name exists; a form is restored when
    // minimised and brought to the front.
    bool raiseComponent(const QString &name);
    void tile(Qt::Orientation orientation);
    void showWarning(const QString &text);
    void showInformation(const QString &text);

    static qint16 screenCursor();
    static void setScreenCursor(qint16 cursor);

    QMdiArea *m_mdiArea = nullptr;
    SizePanel *m_sizerLeft = nullptr;
    SizePanel *m_sizerRight = nullptr;
    QDockWidget *m_dockTop = nullptr;
    QWidget *m_toolWindowTop = nullptr;
    ScrollingPane *m_marquee = nullptr;
    ClockPane *m_clock = nullptr;
    BarManager *m_barManager = nullptr;
    ExceptionHandler *m_exceptionHandler = nullptr;
    Launcher *FLauncher = nullptr;
    FileDialog FOpenDialog{FileDialog::Open};
    FileDialog FSaveDialog{FileDialog::Save};
    PropStore m_propStore;
    QPointer<TADOConnection> m_sharedConnection;
    QString m_connectionName;
    QString m_helpFile;
    QString m_packageList;
    QPointer<QTextBrowser> m_helpBrowser;
    QPointer<ScriptRun> FScriptRunner;
    QString m_caption;
    QStringList m_reportItems;
    qint16 FSavedCursor = 0;
    bool m_closed = false;
    bool FPackagesLoaded = false;
};

// The one main window of the run.
extern TqvMainForm *qvMainForm;
