#pragma once

#include <QList>
#include <QPoint>
#include <QString>

class AdoConnection;
class QMainWindow;
class QMdiArea;
class QMdiSubWindow;
class QObject;
class QWidget;
class TADOConnection;

// What the windows below the main window ask of it: its workspace, its
// shared connection, its busy indicator, its tool panels for the design
// tools and its list of script objects. The main window implements it and
// makes itself the current one while it lives, so the designed windows and
// the report previews reach it without depending on it.
class MainWindowLink
{
public:
    virtual ~MainWindowLink();

    // The main window of the run; nullptr when there is none.
    static MainWindowLink *current();
    static void setCurrent(MainWindowLink *link);

    // The main window itself: its place, size and colours, its docks, and
    // the object scripts see as "qvMainForm".
    virtual QMainWindow *mainWindow() = 0;
    // The application title of the main window.
    virtual QString caption() const = 0;

    // Busy indicator of long operations.
    virtual void SetBusyCursor(const QString &Msg, bool Busy) = 0;
    virtual void UnSetBusyCursor() = 0;

    // The shared connection component, created when none exists, and the
    // connection it holds, for a use at once.
    virtual TADOConnection *sharedConnection() = 0;
    virtual AdoConnection *ADOConnection() = 0;

    // Child windows of the workspace.
    virtual QMdiArea *mdiArea() const = 0;
    virtual QMdiSubWindow *addChild(QWidget *form) = 0;
    virtual QPoint cascadedPlace(const QMdiSubWindow *window, QPoint wanted) const = 0;
    virtual QList<QWidget *> childFormsInStackingOrder() const = 0;
    virtual QObject *findComponent(const QString &name) const = 0;

    // Script objects: a designed window leaving the workspace's scripts,
    // released once its close handling has finished.
    virtual void RemoveFromScripts(QObject *Form, const QString &Name) = 0;

    // Designing: the stored designer packages (once per run), the check of
    // the design mode command, the run-time tools hidden while designing,
    // and the places the design tools dock into.
    virtual void LoadPackages() = 0;
    virtual void setDesignModeChecked(bool on) = 0;
    virtual void HideRunTimeTools() = 0;
    virtual void ShowRunTimeTools() = 0;
    virtual QWidget *toolWindowTop() const = 0;
    virtual QWidget *leftToolArea() const = 0;
    virtual QWidget *rightToolArea() const = 0;

protected:
    MainWindowLink() = default;
    MainWindowLink(const MainWindowLink &) = delete;
    MainWindowLink &operator=(const MainWindowLink &) = delete;
};
