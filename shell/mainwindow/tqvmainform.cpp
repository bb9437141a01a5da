/*
 * Main application window: an MDI workspace between two side panels, a status bar with a scrolling
 * message and a clock, a hidden top dock and menus built by a bar manager from a fixed table. The
 * constructor builds the widgets, then FormCreate loads the stored state (bar layout, package
 * list, property bindings, reports menu). One shared database connection is created lazily by
 * sharedConnection(), rebuilt when the data settings change and bound into the property store with
 * the window bounds. Design files are exported from and imported into the design store, reports
 * open as preview children, and closing runs CloseQuery and then FormClose once, which saves
 * everything and closes the connection.
 */
#include "tqvmainform.h"

#include "adoconnection.h"
#include "adoerror.h"
#include "baritem.h"
#include "barmanager.h"
#include "clockpane.h"
#include "comerror.h"
#include "connectionstring.h"
#include "datalinks.h"
#include "designfile.h"
#include "designfilereview.h"
#include "designtools.h"
#include "dispatch.h"
#include "exceptionhandler.h"
#include "launcher.h"
#include "messageservice.h"
#include "mousepointer.h"
#include "statustext.h"
#include "packageloader.h"
#include "packagetrust.h"
#include "objectbroker.h"
#include "protect.h"
#include "qvexception.h"
#include "recentfolder.h"
#include "registry.h"
#include "scriptinterruption.h"
#include "scrollingpane.h"
#include "sizepanel.h"
#include "tadoconnection.h"
#include "tarpreview.h"
#include "qvsettings.h"
#include "tqvaboutdialog.h"
#include "tqvdesignedhost.h"
#include "tqvpreviewform.h"
#include "tqvsettingsform.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScopeGuard>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTextBrowser>
#include <QThread>
#include <QToolBar>
#include <QUuid>
#include <cmath>

// Global pointer to the live main window. The constructor sets it, and the destructor clears it
// only while it still points at this window.
TqvMainForm *qvMainForm = nullptr;

namespace {
// Cursor codes used by screenCursor and setScreenCursor: 0 for the default pointer, -11 for the
// hourglass and -1 for none. Any other pointer travels as its MousePointer value negated.
constexpr qint16 crDefault = 0;
constexpr qint16 crNone = -1;
constexpr qint16 crHourGlass = -11;
constexpr quint16 HelpFinder = 11;

// These paths start with backslashes. storeKeyOf strips them before the Registry wrapper sees
// them, while BarRegistryPath goes to the bar manager as written.
const char *const BarRegistryPath = "\\Software\\Quorvia\\MDIBarManager";
const char *const DesignerRegistryPath = "\\Software\\Quorvia\\ComponentDesigner";
// The folder the file dialogs (designs, report PDFs) last used, kept with the
// program's settings but outside the design store, which design files carry.
const char *const FoldersRegistryPath = "\\Software\\Quorvia\\FileDialogs";
const char *const LastFolderValue = "LastFolder";
// LoadReportsMenu looks for this key under the classes root, and its first version subkey must
// carry a non-empty default value before the reports list object is created.
const char *const ReportsTypeLib = "TypeLib\\{88EADB76-6492-11D4-BFB9-000000000000}";
const char *const ListRepsClassId = "{88EADB90-6492-11D4-BFB9-000000000000}";
// Filter text in "description|pattern" form, given to both design file dialogs.
const char *const DesignFilter = "Quorvia Design Files|*.qvd";

// Function-local static, so there is one editor for the process, built on first use. While it is
// empty, mnuDataSettingsClick falls back to the DataLinks prompt.
TqvMainForm::ConnectionEditor &connectionEditorSlot()
{
    static TqvMainForm::ConnectionEditor editor;
    return editor;
}

// Removes every leading backslash, so "\Software\A" becomes "Software\A". A path made only of
// backslashes gives an empty key.
QString storeKeyOf(const char *path)
{
    QString key = QString::fromLatin1(path);
    while (key.startsWith(QLatin1Char('\\')))
        key.remove(0, 1);
    return key;
}

QString programFolder()
{
    return QCoreApplication::applicationDirPath();
}

// Draws a 32x32 transparent pixmap holding a rounded square in the colour, with a darker outline
// and white bold letters. Two or more letters use 12 px type so that, for example, "SP" fits; a
// single letter uses 16 px.
QIcon letterIcon(const QString &letters, const QColor &colour)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(colour.darker(140));
    painter.setBrush(colour);
    painter.drawRoundedRect(QRectF(2.5, 2.5, 27, 27), 6, 6);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(letters.size() > 1 ? 12 : 16);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, letters);
    painter.end();
    return QIcon(pixmap);
}
} // namespace

// Comma-separated property names handed to the property store. Each must match a name bound in
// bindPropStore, or it has no getter or setter.
QString TqvMainForm::mainPropStoreProperties()
{
    return QStringLiteral("QuorviaADODatabase.ConnectionString,QuorviaADODatabase.Connected,"
                          "MainForm.Width,MainForm.Height,MainForm.Left,MainForm.Top");
}

// Moves the current editor out and installs the new one, returning the old one so the caller can
// put it back later.
TqvMainForm::ConnectionEditor TqvMainForm::setConnectionEditor(ConnectionEditor editor)
{
    ConnectionEditor previous = std::move(connectionEditorSlot());
    connectionEditorSlot() = std::move(editor);
    return previous;
}

TqvMainForm::TqvMainForm(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("qvMainForm"));
    qvMainForm = this;
    MainWindowLink::setCurrent(this);
    // The long operations of the component libraries (a report that runs)
    // show their status text here, as the main window's own do.
    StatusText::setHandler({[this](const QString &text) { SetBusyCursor(text, false); },
                            [this] { UnSetBusyCursor(); }});
    // a script that runs long keeps the windows answering and can be stopped
    ScriptInterruption::install();
    // createComponents must run first, because FormCreate uses the marquee, the side panels, the
    // bar manager and the property store that it creates.
    createComponents();
    FormCreate();
}

TqvMainForm::~TqvMainForm()
{
    // Released before the child windows, so the data sets still open on it
    // close while the connection is there.
    delete m_sharedConnection.data();
    // Each global is reset only if it still names this window, so a main window created after this
    // one keeps its registration. The status-text handler is cleared together with the link,
    // because it calls back into this window.
    if (qvMainForm == this)
        qvMainForm = nullptr;
    if (MainWindowLink::current() == this) {
        MainWindowLink::setCurrent(nullptr);
        StatusText::setHandler({});
    }
}

void TqvMainForm::createComponents()
{
    // The starting size is centred on the primary screen's available area by moving the window so
    // that its rectangle's centre meets that area's centre.
    resize(1000, 700);
    setWindowIcon(letterIcon(QStringLiteral("Q"), QColor(0x37, 0x47, 0x4f)));
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    auto *central = new QWidget(this);
    auto *row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The left panel starts open; the right one is closed down to its 7-pixel size bar.
    m_sizerLeft = new SizePanel(Qt::LeftEdge, central);
    m_sizerLeft->setObjectName(QStringLiteral("pnlSizerLeft"));
    m_mdiArea = new QMdiArea(central);
    m_mdiArea->setObjectName(QStringLiteral("MDIClient"));
    m_mdiArea->setBackground(palette().brush(QPalette::Dark));
    m_sizerRight = new SizePanel(Qt::RightEdge, central);
    m_sizerRight->setObjectName(QStringLiteral("pnlSizerRight"));
    m_sizerRight->setSizeBarWidth(7);
    m_sizerRight->closeHotSpot();
    row->addWidget(m_sizerLeft);
    row->addWidget(m_mdiArea, 1);
    row->addWidget(m_sizerRight);
    // The workspace is hidden only while the left panel both fills the client area and is itself
    // shown. Every apply() of that panel re-evaluates this.
    connect(m_sizerLeft, &SizePanel::layoutChanged, this, [this] {
        // Filling the client area, the code editor takes the workspace's place.
        m_mdiArea->setVisible(!(m_sizerLeft->fillsClient() && !m_sizerLeft->isHidden()));
    });
    setCentralWidget(central);

    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("stbMain"));
    m_marquee = new ScrollingPane(status);
    m_marquee->setObjectName(QStringLiteral("stbMarquee"));
    m_marquee->setScrollStep(1);
    m_marquee->setScrollDelay(150);
    m_clock = new ClockPane(status);
    m_clock->setObjectName(QStringLiteral("stbClock"));
    status->addWidget(m_marquee, 1);
    status->addPermanentWidget(m_clock);
    setStatusBar(status);

    // The top dock has no features, no title bar (an empty widget replaces it) and a tool window
    // fixed at 60 px high. Both start hidden, and FormClose calls ShowRunTimeTools whenever either
    // is visible.
    m_dockTop = new QDockWidget(this);
    m_dockTop->setObjectName(QStringLiteral("dckMDITop"));
    m_dockTop->setFeatures(QDockWidget::NoDockWidgetFeatures);
    m_dockTop->setAllowedAreas(Qt::TopDockWidgetArea);
    auto *noTitle = new QWidget(m_dockTop);
    noTitle->setLayout(new QHBoxLayout);
    noTitle->layout()->setContentsMargins(0, 0, 0, 0);
    m_dockTop->setTitleBarWidget(noTitle);
    m_toolWindowTop = new QWidget(m_dockTop);
    m_toolWindowTop->setObjectName(QStringLiteral("twMDITop"));
    m_toolWindowTop->setFixedHeight(60);
    m_toolWindowTop->setLayout(new QHBoxLayout);
    m_toolWindowTop->layout()->setContentsMargins(0, 0, 0, 0);
    m_dockTop->setWidget(m_toolWindowTop);
    addDockWidget(Qt::TopDockWidgetArea, m_dockTop);
    m_toolWindowTop->hide();
    m_dockTop->hide();

    m_exceptionHandler = new ExceptionHandler(this);
    // Gives the exception handler a way to stop a running script through this window.
    m_exceptionHandler->stopActiveScript = [this] { stopActiveScript(); };

    FLauncher = new Launcher(this);
    // the end of the report designer may be told from another thread: the
    // settings are reloaded on this one
    connect(FLauncher, &Launcher::finished, this, &TqvMainForm::FLauncherFinished, Qt::QueuedConnection);

    // Both dialogs start with the design extension and filter. ExploreReports changes the open
    // dialog's settings, which is why mnuOpenDesignClick sets them again.
    FOpenDialog.setDefaultExt(QStringLiteral("qvd"));
    FOpenDialog.setFilter(QString::fromLatin1(DesignFilter));
    FSaveDialog.setDefaultExt(QStringLiteral("qvd"));
    FSaveDialog.setFilter(QString::fromLatin1(DesignFilter));

    m_barManager = new BarManager(this);
    m_barManager->setObjectName(QStringLiteral("dxMDIBarManager"));
    // The items and links must exist before FormCreate loads the stored bar layout over them.
    createBarItems();

    m_connectionName = QStringLiteral("QuorviaADODatabase");
    // Creates the shared connection now, so it exists before the property store bindings and the
    // data-settings code reach it.
    sharedConnection();
}

void TqvMainForm::createBarItems()
{
    BarManager &bars = *m_barManager;
    bars.setCategories({QStringLiteral("File"), QStringLiteral("View"), QStringLiteral("Tools"),
                        QStringLiteral("Reports"), QStringLiteral("Registration"),
                        QStringLiteral("Help"), QStringLiteral("Window"), QStringLiteral("Menus"),
                        QStringLiteral("Custom")});
    bars.addBar(QStringLiteral("Main Menu"), BarManager::MenuBar);
    bars.addBar(QStringLiteral("Main Toolbar"), BarManager::ToolBar);

    // One row per bar item: its name, its caption, its category and whether it is a sub-item
    // container that other items are linked into.
    struct Entry
    {
        const char *name;
        const char *caption;
        const char *category;
        bool subItem;
    };
    static const Entry entries[] = {
        {"mnuFile", "&File", "Menus", true},
        {"mnuDataSettings", "Data Settings", "File", false},
        {"mnuOpenDesign", "Open Design", "File", false},
        {"mnuSaveDesign", "Save Design", "File", false},
        {"mnuResetDesign", "Reset Design", "File", false},
        {"mnuExit", "Exit", "File", false},
        {"mnuView", "&View", "Menus", true},
        {"mnuStatusBar", "Status Bar", "View", false},
        {"mnuViewForm", "Form", "View", false},
        {"mnuViewCode", "Code", "View", false},
        {"mnuObjectInspector", "IDE Inspector", "View", false},
        {"mnuTools", "&Tools", "Menus", true},
        {"mnuParticipant", "Participant", "Tools", false},
        {"mnuSuperParticipant", "Super Participant", "Tools", false},
        {"mnuEvent", "Event", "Tools", false},
        {"mnuSuperEvent", "Super Event", "Tools", false},
        {"mnuDesignMode", "Design Mode", "Tools", false},
        {"mnuSettings", "Settings", "Tools", false},
        {"mnuReports", "&Reports", "Menus", true},
        {"mnuExplore", "Report Explorer", "Reports", false},
        {"mnuRegistration", "R&egistration", "Menus", true},
        {"mnuRegSubEvent", "Register By SubEvent", "Registration", false},
        {"mnuRegSuperEvent", "Register By SuperEvent", "Registration", false},
        {"mnuRegSubSuperEvent", "Register Sub To Super Event", "Registration", false},
        {"mnuWindow", "&Window", "Menus", true},
        {"mnuTileHorz", "Tile Horizontally", "Window", false},
        {"mnuTileVert", "Tile Vertically", "Window", false},
        {"mnuCascade", "Cascade", "Window", false},
        {"mnuArrange", "Arrange All", "Window", false},
        {"mnuCloseAll", "Close All", "Window", false},
        {"mnuHelp", "&Help", "Menus", true},
        {"mnuContents", "Contents", "Help", false},
        {"mnuAbout", "About", "Help", false},
        {"mnuCustomADOForm", "Custom ADO Form", "Custom", false},
        {"mnuCustomForm", "Custom Form", "Custom", false},
        {"mnuCustomRegForm", "Custom Reg Form", "Custom", false},
        {"mnuRunScript", "Custom Script", "Custom", false},
        {"mnuCustomMenu", "Custom Menu", "Menus", true},
    };
    // Every item is created before any link is added, because each link names both a container and
    // an item by name.
    for (const Entry &entry : entries) {
        bars.addItem(QString::fromLatin1(entry.name), QString::fromLatin1(entry.caption),
                     QString::fromLatin1(entry.category), entry.subItem);
    }

    // Adds the listed items to a container in order. The bool in each pair goes to addLink as that
    // link's group flag.
    auto links = [&bars](const char *container, std::initializer_list<std::pair<const char *, bool>> list) {
        for (const auto &[name, group] : list)
            bars.addLink(QString::fromLatin1(container), QString::fromLatin1(name), {}, group);
    };
    links("mnuFile", {{"mnuDataSettings", false}, {"mnuOpenDesign", true}, {"mnuSaveDesign", false},
                      {"mnuResetDesign", false}, {"mnuExit", true}});
    links("mnuView", {{"mnuStatusBar", false}, {"mnuViewForm", false}, {"mnuViewCode", false},
                      {"mnuObjectInspector", false}});
    links("mnuTools", {{"mnuParticipant", false}, {"mnuSuperParticipant", false},
                       {"mnuEvent", false}, {"mnuSuperEvent", false}, {"mnuDesignMode", true},
                       {"mnuSettings", true}});
    links("mnuReports", {{"mnuExplore", false}});
    links("mnuRegistration", {{"mnuRegSubEvent", false}, {"mnuRegSuperEvent", false},
                              {"mnuRegSubSuperEvent", false}});
    links("mnuWindow", {{"mnuTileHorz", false}, {"mnuTileVert", false}, {"mnuCascade", false},
                        {"mnuArrange", false}, {"mnuCloseAll", true}});
    links("mnuHelp", {{"mnuContents", false}, {"mnuAbout", true}});
    // The main menu links the containers in the order they appear on the menu bar; the toolbar
    // below reuses four of the Tools items.
    links("Main Menu", {{"mnuFile", false}, {"mnuView", false}, {"mnuTools", false},
                        {"mnuReports", false}, {"mnuRegistration", false}, {"mnuWindow", false},
                        {"mnuHelp", false}});
    links("Main Toolbar", {{"mnuParticipant", false}, {"mnuSuperParticipant", false},
                           {"mnuEvent", false}, {"mnuSuperEvent", false}});

    // item() looks these up by the names from the table above, so a renamed table entry has to be
    // renamed here as well.
    item(QStringLiteral("mnuStatusBar"))->setCheckable(true);
    item(QStringLiteral("mnuStatusBar"))->setChecked(true);
    item(QStringLiteral("mnuDesignMode"))->setCheckable(true);
    item(QStringLiteral("mnuParticipant"))->setIcon(letterIcon(QStringLiteral("P"), QColor(0x2e, 0x7d, 0x32)));
    item(QStringLiteral("mnuSuperParticipant"))->setIcon(letterIcon(QStringLiteral("SP"), QColor(0x1b, 0x5e, 0x20)));
    item(QStringLiteral("mnuEvent"))->setIcon(letterIcon(QStringLiteral("E"), QColor(0x15, 0x65, 0xc0)));
    item(QStringLiteral("mnuSuperEvent"))->setIcon(letterIcon(QStringLiteral("SE"), QColor(0x0d, 0x47, 0xa1)));

    // on connects handlers that take no arguments; onSender, further down, connects those that
    // receive the clicked item.
    auto on = [this](const char *name, void (TqvMainForm::*handler)()) {
        connect(item(QString::fromLatin1(name)), &BarItem::clicked, this, handler);
    };
    on("mnuExit", &TqvMainForm::mnuExitClick);
    on("mnuTileHorz", &TqvMainForm::mnuTileHorzClick);
    on("mnuTileVert", &TqvMainForm::mnuTileVertClick);
    on("mnuCascade", &TqvMainForm::mnuCascadeClick);
    on("mnuArrange", &TqvMainForm::mnuArrangeClick);
    on("mnuCloseAll", &TqvMainForm::mnuCloseAllClick);
    on("mnuStatusBar", &TqvMainForm::mnuStatusBarClick);
    on("mnuDataSettings", &TqvMainForm::mnuDataSettingsClick);
    on("mnuAbout", &TqvMainForm::mnuAboutClick);
    on("mnuContents", &TqvMainForm::mnuContentsClick);
    on("mnuResetDesign", &TqvMainForm::mnuResetDesignClick);
    on("mnuSaveDesign", &TqvMainForm::mnuSaveDesignClick);
    on("mnuOpenDesign", &TqvMainForm::mnuOpenDesignClick);
    on("mnuExplore", &TqvMainForm::mnuExploreClick);
    connect(item(QStringLiteral("mnuDesignMode")), &BarItem::clicked, this,
            &TqvMainForm::mnuDesignModeClick);
    on("mnuViewForm", &TqvMainForm::mnuViewFormClick);
    on("mnuViewCode", &TqvMainForm::mnuViewCodeClick);
    // A handler chosen in the inspector is shown at once: the Code view.
    connect(DesignTools::instance(), &DesignTools::codeWanted, this, [this] {
        BarItem *code = item(QStringLiteral("mnuViewCode"));
        // The Code view opens only when its menu item is visible and enabled, so a state that
        // hides or disables the command also blocks the inspector's request.
        if (code->isVisible() && code->isEnabled())
            mnuViewCodeClick();
    });
    on("mnuObjectInspector", &TqvMainForm::mnuObjectInspectorClick);
    on("mnuSettings", &TqvMainForm::mnuSettingsClick);
    auto onSender = [this](const char *name, void (TqvMainForm::*handler)(QObject *)) {
        connect(item(QString::fromLatin1(name)), &BarItem::clicked, this, handler);
    };
    onSender("mnuParticipant", &TqvMainForm::mnuParticipantClick);
    onSender("mnuSuperParticipant", &TqvMainForm::mnuSuperParticipantClick);
    onSender("mnuEvent", &TqvMainForm::mnuEventClick);
    onSender("mnuSuperEvent", &TqvMainForm::mnuSuperEventClick);
    onSender("mnuCustomADOForm", &TqvMainForm::mnuCustomADOFormClick);
    onSender("mnuCustomForm", &TqvMainForm::mnuCustomFormClick);
    onSender("mnuRegSubEvent", &TqvMainForm::mnuRegSubEventClick);
    onSender("mnuRegSuperEvent", &TqvMainForm::mnuRegSuperEventClick);
    onSender("mnuRegSubSuperEvent", &TqvMainForm::mnuRegSubSuperEventClick);
    onSender("mnuCustomRegForm", &TqvMainForm::mnuCustomRegFormClick);
    onSender("mnuRunScript", &TqvMainForm::mnuRunScriptClick);

    // Marks the layout built here as the default one.
    bars.markDefaultLayout();
}

// Does nothing when the registry reports no load error. Otherwise it warns once, with the error
// text on a new line after the explanation.
void TqvMainForm::ShowSettingsLoadError()
{
    const QString error = Registry::instance().loadError();
    if (error.isEmpty())
        return;
    showWarning(QStringLiteral("The stored settings could not be read and were set aside; ") + windowTitle()
                + QStringLiteral(" starts without them.") + QLatin1Char('\r') + error);
}

// Adopts the file as an embedded database only when no connection string is set yet and the path
// names an existing file; otherwise it returns false and leaves the connection untouched. The
// connection string is built with Provider and Data Source keys.
bool TqvMainForm::UseEmbeddedDatabase(const QString &file)
{
    TADOConnection *shared = sharedConnection();
    if (!shared->connectionString().isEmpty() || !QFileInfo(file).isFile())
        return false;
    ConnectionString text;
    text.setValue(QStringLiteral("Provider"), QStringLiteral("SQLite"));
    text.setValue(QStringLiteral("Data Source"), file);
    shared->setConnectionString(text.toString());
    // The embedded database has no logins of its own: nothing to ask the user.
    const bool prompt = shared->loginPrompt();
    shared->setLoginPrompt(false);
    const bool opened = shared->open();
    // The previous login-prompt setting comes back whether or not the open succeeded; the result
    // of open() is what the caller gets.
    shared->setLoginPrompt(prompt);
    return opened;
}

BarItem *TqvMainForm::item(const QString &name) const
{
    return m_barManager->item(name);
}

void TqvMainForm::setDesignModeChecked(bool on)
{
    // The lookup is tested for null here, so an unknown item simply leaves nothing checked.
    if (BarItem *designMode = item(QStringLiteral("mnuDesignMode")))
        designMode->setChecked(on);
}

QWidget *TqvMainForm::leftToolArea() const
{
    return m_sizerLeft->clientArea();
}

QWidget *TqvMainForm::rightToolArea() const
{
    return m_sizerRight->clientArea();
}

// Each binding pairs a getter, read when the store saves, with a setter, called when it restores.
// The connection string is bound before the connected flag, and the setter's own comment relies on
// the connected state being restored after the text.
void TqvMainForm::bindPropStore()
{
    m_propStore.bind(
        QStringLiteral("QuorviaADODatabase.ConnectionString"),
        [this] {
            // Never stored in the clear, never dropped: when the password
            // cannot be protected it alone is left out, and the user is told.
            QString why;
            // The password is kept only when "Persist Security Info" allows it.
            const QString stored = Protect::connectionStringToStore(
                AdoConnection::persistedText(ADOConnection()->connectionString()), &why);
            if (!why.isEmpty())
                showWarning(QStringLiteral("The password of the database connection could not be protected and was not saved.")
                            + QLatin1Char('\r') + why);
            return QVariant(stored);
        },
        [this](const QVariant &value) {
            // A password that cannot be read back is left empty (the login
            // asks for it), the rest of the connection is kept.
            QString why;
            const QString clear = Protect::connectionStringFromStore(value.toString(), &why);
            if (!why.isEmpty())
                showWarning(QStringLiteral("The saved password of the database connection could not be read, so it has been left empty.")
                            + QLatin1Char('\r') + why);
            // An open connection is closed before it takes another text (an
            // imported design), so that it never reads as open on the old
            // database and the data sets on it close first; the connected
            // state, restored next, reopens it. The connection keeps the
            // password protected; it is read when the connection opens.
            const QString kept = Protect::protectConnectionString(clear);
            // If protection gives back an empty string, the clear text is stored in the connection
            // instead.
            sharedConnection()->setConnectionString(kept.isEmpty() ? clear : kept);
        });
    m_propStore.bind(
        QStringLiteral("QuorviaADODatabase.Connected"),
        [this] { return QVariant(sharedConnection()->connected()); },
        [this](const QVariant &value) { sharedConnection()->setConnected(value.toBool()); });
    // Each bound setter changes one dimension or coordinate and keeps the other one at its current
    // value.
    m_propStore.bind(
        QStringLiteral("MainForm.Width"), [this] { return QVariant(width()); },
        [this](const QVariant &value) { resize(value.toInt(), height()); });
    m_propStore.bind(
        QStringLiteral("MainForm.Height"), [this] { return QVariant(height()); },
        [this](const QVariant &value) { resize(width(), value.toInt()); });
    m_propStore.bind(
        QStringLiteral("MainForm.Left"), [this] { return QVariant(x()); },
        [this](const QVariant &value) { move(value.toInt(), y()); });
    m_propStore.bind(
        QStringLiteral("MainForm.Top"), [this] { return QVariant(y()); },
        [this](const QVariant &value) { move(x(), value.toInt()); });
    // Bounds stored on another screen are fitted onto the one that is there.
    m_propStore.setOnRestored([this] { FitOntoScreen(); });
}

// Moves the rectangle back inside the available area, then clips its size. Moves left or up come
// first and moves right or down second, so for an oversized rectangle the top-left corner wins.
// Example: 400x300 at x=1800 on a 1920x1080 area has its right edge at 2199, so moveRight(1919)
// puts it at x=1520. An invalid area returns the bounds unchanged.
QRect TqvMainForm::fittedBounds(const QRect &bounds, const QRect &available)
{
    if (!available.isValid())
        return bounds;
    QRect fitted = bounds;
    if (fitted.right() > available.right())
        fitted.moveRight(available.right());
    if (fitted.bottom() > available.bottom())
        fitted.moveBottom(available.bottom());
    if (fitted.left() < available.left())
        fitted.moveLeft(available.left());
    if (fitted.top() < available.top())
        fitted.moveTop(available.top());
    fitted.setWidth(qMin(fitted.width(), available.width()));
    fitted.setHeight(qMin(fitted.height(), available.height()));
    return fitted;
}

void TqvMainForm::FitOntoScreen()
{
    // A maximised or full-screen window keeps the geometry the window manager gave it.
    if (isMaximized() || isFullScreen())
        return;
    // The frame the window manager adds: known once the window was shown,
    // else as high as the style's title bar.
    QMargins frame(geometry().left() - frameGeometry().left(), geometry().top() - frameGeometry().top(),
                   frameGeometry().right() - geometry().right(), frameGeometry().bottom() - geometry().bottom());
    if (frame.isNull() && !isVisible())
        frame.setTop(style()->pixelMetric(QStyle::PM_TitleBarHeight));
    // move() places the frame, resize() the client area.
    const QRect outer(pos(), size().grownBy(frame));
    // The screen under the frame's centre is used, falling back to the primary screen. Without any
    // screen, nothing moves.
    QScreen *screen = QGuiApplication::screenAt(outer.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect fitted = fittedBounds(outer, screen->availableGeometry());
    // Bounds that already fit are left alone, so no resize or move happens.
    if (fitted == outer)
        return;
    // The client area is the fitted rectangle minus the frame, but never smaller than the minimum
    // size. The frame is then moved to the fitted corner.
    resize(fitted.size().shrunkBy(frame).expandedTo(minimumSize()));
    move(fitted.topLeft());
}

QString TqvMainForm::storedPackageList() const
{
    // Reads the "Packages" string under the design store key.
    return Registry::instance().stringValue(Hive::CurrentUser, storeKeyOf(DesignerRegistryPath),
                                            QStringLiteral("Packages"));
}

void TqvMainForm::LoadPackages()
{
    // The flag is set before any work, so a second call, even one made during loading, returns at
    // once.
    if (FPackagesLoaded)
        return;
    FPackagesLoaded = true;
    // A design file may carry a package list: a library from elsewhere loads
    // only when the user confirmed it on this computer.
    QStringList refused;
    const QStringList allowed = PackageTrust::allowed(PackageLoader::parseList(storedPackageList()), &refused);
    if (!refused.isEmpty())
        showWarning(refused.join(QLatin1Char('\r')));
    PackageLoader::load(allowed);
}

void TqvMainForm::FormCreate()
{
    // 1. Designs, settings and the property store live under the design store key.
    m_propStore.setStoreKey(storeKeyOf(DesignerRegistryPath));
    // Kept from start-up. FormClose writes it back, and importDesignFile replaces it only when an
    // import changed the stored list.
    m_packageList = storedPackageList();
    // The file dialogs open where the user last was, also after a restart.
    RecentFolder::setStore(
        [] {
            return Registry::instance().stringValue(Hive::CurrentUser, storeKeyOf(FoldersRegistryPath),
                                                    QString::fromLatin1(LastFolderValue));
        },
        [](const QString &folder) {
            Registry::instance().setString(Hive::CurrentUser, storeKeyOf(FoldersRegistryPath),
                                           QString::fromLatin1(LastFolderValue), folder);
        });

    // 2. Bar layout.
    m_barManager->setRegistryPath(QString::fromLatin1(BarRegistryPath));
    m_barManager->setStoreInRegistry(true);
    m_barManager->loadFromRegistry();

    // 3. Help file.
    m_helpFile = programFolder() + QLatin1String("/Quorvia.html");

    // 4. Caption and welcome text.
    m_caption = QCoreApplication::applicationName();
    setWindowTitle(m_caption);
    // UnSetBusyCursor rebuilds exactly this text, so any change to it must be made in both places.
    m_marquee->setText(QLatin1String("Welcome to ") + caption() + QLatin1Char(' ')
                       + QLatin1String(Version));
    m_marquee->setScrolling(true);

    // 5. Side panels.
    m_sizerLeft->setPanelWidth(8);
    m_sizerRight->setPanelWidth(int(std::lrint(width() / 3.0)));

    // 6. Property store.
    m_propStore.setKey(QStringLiteral("MainForm"));
    m_propStore.setProperties(mainPropStoreProperties());
    // The property names are set before the bindings that serve them.
    bindPropStore();

    // 7. Run-time layout.
    ShowRunTimeTools();

    // 8. Reports menu; a failure is reported and the window still opens.
    try {
        // Any exception from the reports menu, including the QvExceptions it throws, goes to the
        // exception handler, so start-up continues.
        LoadReportsMenu();
    } catch (...) {
        ExceptionHandler::handleCurrent(this);
    }
}

TADOConnection *TqvMainForm::sharedConnection()
{
    // Creates a new connection whenever none exists. mnuDataSettingsClick deletes the old one and
    // calls this at once, so the replacement gets the same name and has the login prompt switched
    // on.
    if (!m_sharedConnection) {
        m_connectionName = QStringLiteral("QuorviaADODatabase");
        m_sharedConnection = new TADOConnection(this);
        m_sharedConnection->setObjectName(m_connectionName);
        m_sharedConnection->setLoginPrompt(true);
    }
    return m_sharedConnection;
}

bool TqvMainForm::OpenSharedConnection()
{
    TADOConnection *shared = sharedConnection();
    // Returns true at once when already connected; a failed open goes on to the error handling
    // below.
    if (shared->connected())
        return true;
    if (shared->open())
        return true;
    // The user who cancelled the login knows why.
    if (shared->connection()->lastError().number == AdoError::LoginCancelled)
        return false;
    // An empty connection string gets a hint pointing at Data Settings instead of the driver's
    // error text.
    const QString why = shared->connectionString().isEmpty()
                            ? QStringLiteral("No database has been chosen; choose one with File > Data Settings.")
                            : shared->errorText();
    showWarning(QStringLiteral("An error occurred establishing a connection to the database.") + QLatin1Char('\r')
                + why);
    return false;
}

AdoConnection *TqvMainForm::ADOConnection()
{
    // Returns a raw pointer into the shared connection, which is usable only while that connection
    // lives. mnuDataSettingsClick and the destructor delete it.
    return sharedConnection()->connection().get();
}

qint16 TqvMainForm::screenCursor()
{
    // Hourglass maps to -11 and the default pointer to 0; any other pointer is negated, so pointer
    // 5 reads as -5 and setScreenCursor turns -5 back into 5.
    const int pointer = MousePointer::current();
    if (pointer == MousePointer::Hourglass)
        return crHourGlass;
    return pointer == MousePointer::Default ? crDefault : qint16(-pointer);
}

void TqvMainForm::setScreenCursor(qint16 cursor)
{
    if (cursor == crHourGlass)
        MousePointer::set(MousePointer::Hourglass);
    else if (cursor == crDefault || cursor == crNone)
        MousePointer::set(MousePointer::Default);
    else
        MousePointer::set(-cursor);
}

void TqvMainForm::SetBusyCursor(const QString &Msg, bool Busy)
{
    // Scrolling stops so the message stays readable. The repaint draws it at once, before the
    // caller's work keeps the event loop from painting.
    m_marquee->setScrolling(false);
    m_marquee->setText(Msg);
    m_marquee->repaint();
    const qint16 current = screenCursor();
    // The cursor in use is saved only when it is neither none nor the hourglass, so nested busy
    // calls keep the original pointer to return to.
    if (current != crNone && current != crHourGlass)
        FSavedCursor = current;
    // With Busy false, as the status-text handler passes it, only the message changes and the
    // pointer stays as it is.
    if (Busy)
        setScreenCursor(crHourGlass);
}

void TqvMainForm::UnSetBusyCursor()
{
    // A saved crNone turns into the default pointer.
    setScreenCursor(FSavedCursor == crNone ? crDefault : FSavedCursor);
    m_marquee->setText(QLatin1String("Welcome to ") + caption() + QLatin1Char(' ')
                       + QLatin1String(Version));
    m_marquee->setScrolling(true);
}

QString TqvMainForm::marqueeText() const
{
    return m_marquee->text();
}

bool TqvMainForm::marqueeScrolling() const
{
    return m_marquee->isScrolling();
}

QMdiSubWindow *TqvMainForm::addChild(QWidget *form)
{
    // The size is taken before addSubWindow, which may resize the form it embeds.
    const QSize formSize = form->size();
    QMdiSubWindow *window = m_mdiArea->addSubWindow(form);
    // A form without a layout gives no size hint: its frame takes the form's
    // own size (else it would open at the frame's smallest size).
    if (!form->sizeHint().isValid())
        window->resize(formSize.grownBy(window->contentsMargins()));
    // Closing the frame deletes it together with the form it holds.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setObjectName(form->objectName());
    // A form that still carries the application's icon (same cache key) gets the main window's
    // letter icon on its frame instead.
    if (form->windowIcon().cacheKey() == QApplication::windowIcon().cacheKey())
        window->setWindowIcon(windowIcon());
    // A form released on its own takes its frame along (queued, so that a
    // frame that is itself being destroyed is left alone).
    connect(form, &QObject::destroyed, window,
            [window] { QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection); });
    return window;
}

// Centres a top-level window over the workspace, using global coordinates. The window first
// shrinks to fit when the workspace has room left after the frame. A window still larger than the
// area is pinned to its top-left corner, because the offset is never negative.
void TqvMainForm::placeOverWorkspace(QWidget *window) const
{
    if (!window || !m_mdiArea)
        return;
    const QRect area(m_mdiArea->mapToGlobal(QPoint(0, 0)), m_mdiArea->size());
    // The frame the window manager adds: known once the window was shown,
    // else as wide as the style's title bar.
    QMargins frame(window->geometry().left() - window->frameGeometry().left(),
                   window->geometry().top() - window->frameGeometry().top(),
                   window->frameGeometry().right() - window->geometry().right(),
                   window->frameGeometry().bottom() - window->geometry().bottom());
    if (frame.isNull() && !window->isVisible())
        frame.setTop(style()->pixelMetric(QStyle::PM_TitleBarHeight));
    const QSize room = area.size().shrunkBy(frame);
    if (room.width() > 0 && room.height() > 0)
        window->resize(window->size().boundedTo(room));
    // Example: a workspace 800x600 at (100,50) and a 640x560 window with a 30 px title frame gives
    // room of 800x570, so the size stays. The outer frame is 640x590, and the window moves to
    // (180,55).
    const QSize outer = window->size().grownBy(frame);
    // move() places the frame of a window.
    window->move(area.left() + qMax(0, (area.width() - outer.width()) / 2),
                 area.top() + qMax(0, (area.height() - outer.height()) / 2));
}

// Starting at the wanted point, steps diagonally while another visible, non-minimised child
// already sits exactly there. It stops before a step would push the window past the viewport and
// then returns the still-taken point. With a null window there is no bound check, only the taken
// test.
QPoint TqvMainForm::cascadedPlace(const QMdiSubWindow *window, QPoint wanted) const
{
    if (!m_mdiArea)
        return wanted;
    const QList<QMdiSubWindow *> others = m_mdiArea->subWindowList();
    const auto taken = [&](QPoint place) {
        return std::any_of(others.begin(), others.end(), [&](const QMdiSubWindow *other) {
            return other != window && !other->isHidden() && !other->isMinimized() && other->pos() == place;
        });
    };
    // One step is a title bar's height plus 2 px, the same step the cascade and the report
    // previews use.
    const int step = style()->pixelMetric(QStyle::PM_TitleBarHeight) + 2;
    const QRect area = m_mdiArea->viewport()->rect();
    QPoint place = wanted;
    while (taken(place)) {
        const QPoint next = place + QPoint(step, step);
        if (window && (next.x() + window->width() > area.width() || next.y() + window->height() > area.height()))
            break;
        place = next;
    }
    return place;
}

QList<QWidget *> TqvMainForm::mdiChildren() const
{
    QList<QWidget *> children;
    // Returned in creation order; frames holding no widget are skipped.
    const QList<QMdiSubWindow *> windows = m_mdiArea->subWindowList(QMdiArea::CreationOrder);
    for (QMdiSubWindow *window : windows) {
        if (window->widget())
            children.append(window->widget());
    }
    return children;
}

int TqvMainForm::MDIChildCount() const
{
    // Counts every frame, including minimised and hidden ones, so the design save and open refuse
    // to run while any child exists.
    return int(m_mdiArea->subWindowList().size());
}

void TqvMainForm::mnuExitClick()
{
    close();
}

void TqvMainForm::tile(Qt::Orientation orientation)
{
    QList<QMdiSubWindow *> windows;
    const QList<QMdiSubWindow *> all = m_mdiArea->subWindowList(QMdiArea::CreationOrder);
    // Only shown, non-minimised children take part, in creation order, and maximised ones are
    // restored first.
    for (QMdiSubWindow *window : all) {
        if (!window->isMinimized() && window->isVisible())
            windows.append(window);
    }
    if (windows.isEmpty())
        return;
    const QRect area = m_mdiArea->viewport()->rect();
    const int count = int(windows.size());
    for (int i = 0; i < count; ++i) {
        QMdiSubWindow *window = windows.at(i);
        if (window->isMaximized())
            window->showNormal();
        if (orientation == Qt::Horizontal) {
            // Each edge comes from integer division, so the strips always cover the whole area.
            // Height 100 over 3 windows gives edges 0, 33, 66 and 100, that is strips of 33, 33
            // and 34.
            const int top = area.height() * i / count;
            const int bottom = area.height() * (i + 1) / count;
            window->setGeometry(0, top, area.width(), bottom - top);
        } else {
            const int left = area.width() * i / count;
            const int right = area.width() * (i + 1) / count;
            window->setGeometry(left, 0, right - left, area.height());
        }
    }
}

void TqvMainForm::mnuTileHorzClick()
{
    tile(Qt::Horizontal);
}

void TqvMainForm::mnuTileVertClick()
{
    tile(Qt::Vertical);
}

void TqvMainForm::mnuCascadeClick()
{
    // Each window steps down and right by a title bar's height and takes
    // three quarters of the workspace, the active one ending on top.
    const QRect area = m_mdiArea->viewport()->rect();
    const int step = style()->pixelMetric(QStyle::PM_TitleBarHeight) + 2;
    const QSize size(area.width() * 3 / 4, area.height() * 3 / 4);
    QMdiSubWindow *active = m_mdiArea->activeSubWindow();
    int index = 0;
    const QList<QMdiSubWindow *> windows = m_mdiArea->subWindowList(QMdiArea::CreationOrder);
    for (QMdiSubWindow *window : windows) {
        if (window->isMinimized() || !window->isVisible())
            continue;
        if (window->isMaximized())
            window->showNormal();
        int offset = step * index;
        // The cascade starts again at the top-left once a window would pass the viewport. With
        // 800x600 and a 22 px step, the 600x450 window at index 7 (offset 154) would end at 604
        // and so wraps to 0.
        if (offset + size.height() > area.height() || offset + size.width() > area.width()) {
            index = 0;
            offset = 0;
        }
        window->setGeometry(QRect(QPoint(offset, offset), size));
        // Each window is raised in turn, so later windows lie on top. The one that was active is
        // made active again at the end.
        window->raise();
        ++index;
    }
    if (active)
        m_mdiArea->setActiveSubWindow(active);
}

void TqvMainForm::mnuArrangeClick()
{
    // Minimised child windows line up along the bottom of the workspace.
    const QRect area = m_mdiArea->viewport()->rect();
    int left = 0;
    int bottom = area.height();
    const QList<QMdiSubWindow *> windows = m_mdiArea->subWindowList(QMdiArea::CreationOrder);
    for (QMdiSubWindow *window : windows) {
        if (!window->isMinimized())
            continue;
        const QSize size = window->size();
        // A new row starts one window height higher when the next icon would pass the right edge.
        // The first icon in a row never wraps, so an icon wider than the area still gets placed.
        if (left > 0 && left + size.width() > area.width()) {
            left = 0;
            bottom -= size.height();
        }
        window->move(left, bottom - size.height());
        left += size.width();
    }
}

void TqvMainForm::mnuCloseAllClick()
{
    const QList<QMdiSubWindow *> windows = m_mdiArea->subWindowList(QMdiArea::CreationOrder);
    // Closes the last-created window first. Each frame is held by a guarded pointer, because
    // closing one window may already have deleted another by the time its turn comes; such a
    // window is skipped. Frames that hold no designed host close without being asked.
    for (qsizetype i = windows.size() - 1; i >= 0; --i) {
        QPointer<QMdiSubWindow> window = windows.at(i);
        // A window the user keeps open (Cancel, or a change that was
        // refused) stops the closing of the ones before it.
        auto *host = window ? qobject_cast<TqvDesignedHost *>(window->widget()) : nullptr;
        if (host && !host->CloseQuery())
            return;
        if (window)
            window->close();
    }
}

void TqvMainForm::mnuStatusBarClick()
{
    BarItem *statusItem = item(QStringLiteral("mnuStatusBar"));
    // The check state is taken from the bar's actual visibility, not from the item, so the two
    // come back into step even if they drifted apart.
    statusItem->setChecked(!statusBar()->isVisible());
    statusBar()->setVisible(statusItem->isChecked());
}

void TqvMainForm::mnuDataSettingsClick()
{
    SetBusyCursor(QStringLiteral("Editing Data Settings."), true);
    // Edits a separate connection, so the shared one is replaced only when the user confirms a
    // different text.
    auto temporary = std::make_unique<AdoConnection>();
    const QString temporaryName = QStringLiteral("QuorviaDatabase");
    // On every exit, exceptions included, the temporary connection is closed and released and the
    // busy cursor is restored.
    auto cleanUp = qScopeGuard([&] {
        temporary->close();
        temporary.reset();
        UnSetBusyCursor();
    });
    TADOConnection *shared = sharedConnection();

    // Closing tells every data set on the connection first.
    shared->close();
    const QString before = shared->connectionString();
    temporary->setConnectionString(before);
    if (!shared->provider().isEmpty())
        temporary->setProvider(shared->provider());

    // Title built from the window's object name, a dot, the temporary name and "
    // ConnectionString".
    const QString title = objectName() + QLatin1Char('.') + temporaryName
                          + QLatin1String(" ConnectionString");
    bool confirmed = false;
    if (connectionEditorSlot())
        confirmed = connectionEditorSlot()(*temporary, title);
    else
        confirmed = DataLinks().promptEdit(*temporary, title);
    // A confirmed edit that gives back the same text counts as no change.
    const bool changed = confirmed && temporary->connectionString() != before;

    if (changed) {
        // Released: the data sets on it are told and let go of it (a form's
        // query opened again says it has no connection); forms opened later
        // find the new one by its name.
        delete m_sharedConnection.data();
        // sharedConnection() builds the replacement, because the guarded pointer is empty after
        // the delete.
        TADOConnection *fresh = sharedConnection();
        fresh->setConnectionString(temporary->connectionString());
        // A failure to open leaves the connection closed, without a message.
        fresh->open();
    }
}

void TqvMainForm::mnuAboutClick()
{
    TqvAboutDialog dialog(caption(), QLatin1String(Version), this);
    // Modal dialog on the stack, destroyed when exec() returns.
    dialog.exec();
}

bool TqvMainForm::FHelpRouterHelp(quint16 Command, qint32 Data, bool &CallHelp)
{
    Q_UNUSED(Command);
    Q_UNUSED(Data);
    Q_UNUSED(CallHelp);
    // When the help file is missing, a file with the same name in a Help subfolder of its folder
    // is tried: "<folder>/X.html" becomes "<folder>/Help/X.html". The arguments are ignored, and
    // the result is always true.
    const QFileInfo file(m_helpFile);
    if (!file.exists()) {
        const QString fallback =
            file.absolutePath() + QLatin1String("/Help/") + file.fileName();
        if (QFileInfo::exists(fallback))
            m_helpFile = fallback;
    }
    return true;
}

void TqvMainForm::mnuContentsClick()
{
    bool callHelp = true;
    // callHelp starts true and is not changed by the router, so the file check below always runs.
    FHelpRouterHelp(HelpFinder, 0, callHelp);
    if (!callHelp)
        return;
    if (!QFileInfo::exists(m_helpFile)) {
        showWarning(QLatin1String("Cannot find the help file ") + QDir::toNativeSeparators(m_helpFile)
                    + QLatin1Char('.'));
        return;
    }
    // The browser is created on first use and placed over the workspace only then. Later calls
    // reuse it and just load the file and bring it forward.
    if (!m_helpBrowser) {
        m_helpBrowser = new QTextBrowser(this);
        m_helpBrowser->setObjectName(QStringLiteral("HelpBrowser"));
        m_helpBrowser->setWindowFlag(Qt::Window);
        m_helpBrowser->setAttribute(Qt::WA_DeleteOnClose);
        m_helpBrowser->setOpenExternalLinks(true);
        m_helpBrowser->resize(640, 560);
        placeOverWorkspace(m_helpBrowser);
    }
    m_helpBrowser->setWindowTitle(caption() + QLatin1String(" Help"));
    m_helpBrowser->setSource(QUrl::fromLocalFile(m_helpFile));
    m_helpBrowser->show();
    m_helpBrowser->raise();
}

void TqvMainForm::showWarning(const QString &text)
{
    // Both message helpers use the window caption as the title and offer only OK.
    MessageService::show(caption(), text, MessageService::Exclamation, MessageService::Ok);
}

void TqvMainForm::showInformation(const QString &text)
{
    MessageService::show(caption(), text, MessageService::Information, MessageService::Ok);
}

// ---- design store and design files ---------------------------------------

bool TqvMainForm::ResetDesign()
{
    // Asks about each value under the design store key, one by one. It returns true if at least
    // one value was deleted, and false when the key is missing, holds nothing or every answer was
    // No.
    Registry &registry = Registry::instance();
    const QString key = storeKeyOf(DesignerRegistryPath);
    if (!registry.keyExists(Hive::CurrentUser, key))
        return false;
    bool deleted = false;
    const QStringList names = registry.valueNames(Hive::CurrentUser, key);
    for (const QString &name : names) {
        const auto answer = MessageService::show(
            caption(), QLatin1String("Reset design information for ") + name + QLatin1String(" ?"),
            MessageService::Question, MessageService::YesNo);
        if (answer == MessageService::ResultYes && registry.deleteValue(Hive::CurrentUser, key, name))
            deleted = true;
    }
    return deleted;
}

void TqvMainForm::mnuResetDesignClick()
{
    const auto answer = MessageService::show(
        caption(),
        caption() + QLatin1String(" must be closed after the reset.") + QLatin1Char('\r')
            + QLatin1String("Do you wish to continue ?"),
        MessageService::Question, MessageService::YesNo);
    if (answer != MessageService::ResultYes)
        return;
    // The information appears only when something was actually deleted.
    if (ResetDesign()) {
        showInformation(QLatin1String("Design information has been reset.") + QLatin1Char('\r')
                        + caption() + QLatin1String(" should now be closed."));
    }
}

void TqvMainForm::mnuSaveDesignClick()
{
    // Refused while any child window exists, minimised or hidden ones included.
    if (MDIChildCount() > 0) {
        showWarning(QStringLiteral("All forms must be closed to save the current design."));
        return;
    }
    // The file name is cleared on every exit, so the next save starts without the previous name.
    auto clearName = qScopeGuard([this] { FSaveDialog.setFileName(QString()); });
    if (FSaveDialog.execute(this))
        ExportDesign(FSaveDialog.fileName());
}

void TqvMainForm::ExportDesign(const QString &FileName)
{
    SetBusyCursor(QStringLiteral("Exporting Design."), true);
    auto cleanUp = qScopeGuard([this] { UnSetBusyCursor(); });
    // The property store is saved first, so the file carries the window's current values.
    m_propStore.save();
    QString error;
    // An existing file that cannot be deleted only warns. A file that cannot be created throws,
    // and the scope guard still restores the cursor.
    switch (DesignFile::write(Hive::CurrentUser, storeKeyOf(DesignerRegistryPath), FileName, &error)) {
    case DesignFile::Written:
        break;
    case DesignFile::CannotDelete:
        showWarning(FileName + QLatin1String(" already exists and could not be deleted."));
        break;
    case DesignFile::CannotWrite:
        throw QvException(QStringLiteral("EFCreateError"),
                          QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, error));
    }
}

void TqvMainForm::mnuOpenDesignClick()
{
    if (MDIChildCount() > 0) {
        showWarning(QStringLiteral("All forms must be closed to import a design file."));
        return;
    }
    auto clearName = qScopeGuard([this] { FOpenDialog.setFileName(QString()); });
    // Extension and filter are set again because ExploreReports may have left them on executables.
    FOpenDialog.setDefaultExt(QStringLiteral("qvd"));
    FOpenDialog.setFilter(QString::fromLatin1(DesignFilter));
    if (!FOpenDialog.execute(this))
        return;
    if (!importDesignFile(FOpenDialog.fileName()))
        return;
    showInformation(QLatin1String("Design information has been imported.") + QLatin1Char('\r')
                    + caption() + QLatin1String(" should now be restarted."));
}

void TqvMainForm::ImportDesign(const QString &FileName)
{
    // Imports without the confirmation message; the result is dropped.
    importDesignFile(FileName);
}

bool TqvMainForm::importDesignFile(const QString &FileName)
{
    SetBusyCursor(QStringLiteral("Importing Design."), true);
    // Taken before the import, so the guard can tell whether the file changed the stored package
    // list.
    const QString packagesBefore = storedPackageList();
    auto cleanUp = qScopeGuard([this, packagesBefore] {
        // Runs on every exit: the property store is restored from the store (possibly with
        // imported values), a changed package list is adopted and the cursor is restored.
        m_propStore.restore();
        // An imported package list is the one kept from now on; shut-down
        // would otherwise write the old one back over it.
        const QString packages = storedPackageList();
        if (packages != packagesBefore)
            m_packageList = packages;
        UnSetBusyCursor();
    });
    // A package list makes the program load those libraries at its next
    // start: the user decides, library by library named, and No is the default.
    QStringList confirmed;
    // Called for each entry. Entries other than a string named "Packages" (any case), and empty
    // lists, pass with true. A declined list returns false, and confirmed keeps the packages only
    // after a Yes.
    const auto askForPackages = [this, &confirmed](const DesignFile::Entry &entry) {
        if (entry.name.compare(QLatin1String("Packages"), Qt::CaseInsensitive) != 0
            || entry.value.type != RegValue::String)
            return true;
        const QStringList packages = PackageLoader::parseList(entry.value.string);
        if (packages.isEmpty())
            return true;
        QStringList lines;
        for (const QString &package : packages)
            lines.append(PackageTrust::describe(package));
        const QString text = QLatin1String("The design file names component packages, program libraries that ")
                             + caption() + QLatin1String(" loads when it starts:") + QLatin1Char('\r')
                             + lines.join(QLatin1Char('\r')) + QLatin1Char('\r')
                             + QLatin1String("Load only libraries from a source you trust. Import these packages ?");
        if (MessageService::show(caption(), text, MessageService::Question, MessageService::YesNoDefaultNo)
            != MessageService::ResultYes)
            return false;
        confirmed = packages;
        return true;
    };
    // Forms' scripts run when their forms are used, with the forms' access to
    // the data, and a registration control's write settings decide what its
    // window adds, changes and deletes: the user decides once for the whole
    // file, naming those forms by their captions, and No (the default)
    // imports nothing.
    const auto askForScripts = [this](const QList<DesignFile::Entry> &entries) {
        const QStringList scripted = DesignFile::formsWithScripts(entries);
        const QStringList redirected = DesignFileReview::formsRedirectingRegistration(entries);
        if (scripted.isEmpty() && redirected.isEmpty())
            return true;
        // Display names are looked up for both lists at once and then split by the scripted count.
        // With 2 scripted forms and 1 redirected one, names 0 and 1 go to scripts and name 2 to
        // registration, so shownNames must return one name per input, in order.
        const QStringList shown = DesignFileReview::shownNames(scripted + redirected, entries);
        const QStringList scriptNames = shown.mid(0, scripted.size());
        const QStringList registrationNames = shown.mid(scripted.size());
        QString text;
        if (!scripted.isEmpty()) {
            text += QLatin1String("The design file holds scripts for these forms:") + QLatin1Char('\r')
                    + scriptNames.join(QLatin1Char('\r')) + QLatin1Char('\r')
                    + QLatin1String("Scripts run when their forms are used, and can change the training data. ");
        }
        if (!redirected.isEmpty()) {
            text += QLatin1String(scripted.isEmpty() ? "The design file changes" : "It also changes")
                    + QLatin1String(" which tables and rows the registration control writes in these windows:")
                    + QLatin1Char('\r') + registrationNames.join(QLatin1Char('\r')) + QLatin1Char('\r')
                    + QLatin1String("Registering, assigning and un-assigning there would add, change or delete "
                                    "other training data than the shipped design does. ");
        }
        text += QLatin1String("Import only a design from a source you trust. Import this design file ?");
        return MessageService::show(caption(), text, MessageService::Question, MessageService::YesNoDefaultNo)
               == MessageService::ResultYes;
    };
    // A negative result means nothing was imported, and packages answered Yes to are not confirmed
    // either.
    if (DesignFile::import(Hive::CurrentUser, storeKeyOf(DesignerRegistryPath), FileName, askForPackages,
                           askForScripts)
        < 0)
        return false;
    // Packages are marked as trusted only after the import succeeded.
    for (const QString &package : std::as_const(confirmed))
        PackageTrust::confirm(package);
    return true;
}

// ---- reports ---------------------------------------------------------------

void TqvMainForm::LoadReportsMenu()
{
    // Returns quietly when the type library key, its first version subkey or that subkey's default
    // value is missing. Failures to create the list object or to read its Reps property throw
    // instead.
    Registry &registry = Registry::instance();
    const QString typeLib = QString::fromLatin1(ReportsTypeLib);
    if (!registry.keyExists(Hive::ClassesRoot, typeLib))
        return;
    const QStringList versions = registry.subKeys(Hive::ClassesRoot, typeLib);
    if (versions.isEmpty())
        return;
    const QString help = registry.stringValue(Hive::ClassesRoot,
                                              typeLib + QLatin1Char('\\') + versions.constFirst(),
                                              QString());
    if (help.isEmpty())
        return;

    ComError error;
    std::unique_ptr<QObject> list(
        ObjectBroker::createByClsid(QUuid(QString::fromLatin1(ListRepsClassId)), &error));
    if (!list)
        throw QvException(QStringLiteral("EOleSysError"), error.description);
    const QVariant reps = Dispatch::get(list.get(), QStringLiteral("Reps"), &error);
    if (error.isSet())
        throw QvException(QStringLiteral("EOleError"), error.description);
    if (reps.isNull() || !reps.isValid())
        return;
    QString text = reps.toString();
    if (text.isEmpty())
        return;
    // Spaces and commas both separate names, and empty pieces are dropped: "A B,,C" gives A, B and
    // C.
    text.replace(QLatin1Char(' '), QLatin1Char(','));
    AddReportItems(text.split(QLatin1Char(','), Qt::SkipEmptyParts));
}

void TqvMainForm::AddReportItems(const QStringList &names)
{
    // Needs both a menu bar and the Reports menu; otherwise nothing is added.
    if (!m_barManager->menuBar() || !item(QStringLiteral("mnuReports")))
        return;
    bool first = true;
    for (const QString &name : names) {
        // Numbering continues from the reports already added, so a second call after two items
        // starts at mnuCustomReport3.
        const QString itemName = QStringLiteral("mnuCustomReport%1").arg(m_reportItems.size() + 1);
        QString caption = name;
        caption.replace(QLatin1Char('_'), QLatin1Char(' '));
        BarItem *button = m_barManager->addItem(itemName, caption, QStringLiteral("Reports"));
        button->setVisible(true);
        connect(button, &BarItem::clicked, this, &TqvMainForm::mnuCustomReportsClick);
        // Only the first new link gets the true flag, the group flag that addLink also takes in
        // createBarItems.
        m_barManager->addDefaultLink(QStringLiteral("mnuReports"), itemName, first);
        m_reportItems.append(itemName);
        first = false;
    }
    // One refresh after all items, not one per item.
    m_barManager->refresh();
}

QStringList TqvMainForm::reportCommands() const
{
    QStringList captions;
    // Captions come back in the order the items were added, with spaces in place of underscores.
    for (const QString &name : m_reportItems)
        captions.append(item(name)->caption());
    return captions;
}

TqvPreviewForm *TqvMainForm::findPreview(const QString &reportName) const
{
    const QList<QWidget *> children = mdiChildren();
    // Searches from the newest child, so the latest preview of a report is found first.
    for (qsizetype i = children.size() - 1; i >= 0; --i) {
        auto *preview = qobject_cast<TqvPreviewForm *>(children.at(i));
        if (preview && preview->preview()->reportName() == reportName)
            return preview;
    }
    return nullptr;
}

void TqvMainForm::mnuCustomReportsClick(BarItem *sender)
{
    if (!sender)
        return;
    QString name = sender->caption();
    // Turns the caption back into the report name by reversing AddReportItems' underscore-to-space
    // change: "Sales By Month" becomes "Sales_By_Month".
    name.replace(QLatin1Char(' '), QLatin1Char('_'));

    // A report already open is brought forward, restored if minimised, instead of opening a second
    // preview.
    if (TqvPreviewForm *open = findPreview(name)) {
        auto *window = qobject_cast<QMdiSubWindow *>(open->parentWidget());
        if (window) {
            if (window->isMinimized())
                window->showNormal();
            m_mdiArea->setActiveSubWindow(window);
            window->raise();
        }
        return;
    }

    // A report reads the shared connection's database. When that is a
    // database file that cannot be opened, the user hears why here, rather
    // than of a report that could not be loaded.
    AdoConnection *shared = ADOConnection();
    // The open is attempted here only for a closed connection whose Provider is SQLite, compared
    // without regard to case. Other providers go straight on to the preview.
    if (!shared->isOpen()
        && ConnectionString(shared->connectionString())
                   .value(QStringLiteral("Provider"))
                   .compare(QLatin1String("SQLite"), Qt::CaseInsensitive)
               == 0
        && !shared->open()) {
        showWarning(QStringLiteral("The database could not be opened.") + QLatin1Char('\r')
                    + shared->lastError().description);
        return;
    }

    auto *form = new TqvPreviewForm(shared);
    // A preview whose viewer control could not be created is deleted before its error is thrown.
    if (!form->preview()->control()) {
        const QString message = form->preview()->creationError().description;
        delete form;
        throw QvException(QStringLiteral("EOleSysError"), message);
    }
    QMdiSubWindow *window = addChild(form);
    // The system places and sizes a new preview window: the whole width of the
    // workspace, so that the viewer's tool bar shows every tool, and nine tenths
    // of its height (never below the designed size), stepped down from the last one.
    const QRect area = m_mdiArea->viewport()->rect();
    // Example: a 900x600 workspace gives 900x540, and one only 400 wide still gets 544.
    const QSize size(qMax(544, area.width()), qMax(375, area.height() * 9 / 10));
    const int step = style()->pixelMetric(QStyle::PM_TitleBarHeight) + 2;
    int offset = step * int(m_mdiArea->subWindowList().size() - 1);
    if (offset + size.height() > area.height() || offset + size.width() > area.width())
        offset = 0;
    window->setGeometry(QRect(QPoint(offset, offset), size));
    window->show();
    form->preview()->setReportName(name);
    form->preview()->setReportLoaded(true);
    form->setWindowTitle(form->preview()->reportCaption());
}

QString TqvMainForm::defaultReportDesignerPath()
{
    return programFolder() + QLatin1String("/RDesigner/QuorvRDesigner");
}

void TqvMainForm::mnuExploreClick()
{
    ExploreReports();
}

void TqvMainForm::ExploreReports()
{
    SetBusyCursor(QStringLiteral("Exploring Reports."), true);
    auto cleanUp = qScopeGuard([this] { UnSetBusyCursor(); });
    TqvDesignerSettings *settings = TqvDesignerSettings::current();
    // An empty stored location falls back to the designer under the program folder.
    QString path = settings->RDesignerLocation().isEmpty() ? defaultReportDesignerPath() : settings->RDesignerLocation();
    if (!QFileInfo::exists(path)) {
        showInformation(QStringLiteral("Please locate the Quorvia Report Designer."));
        // The open dialog's extension and filter are switched to executables and left that way;
        // mnuOpenDesignClick sets them back.
        FOpenDialog.setDefaultExt(QString());
        FOpenDialog.setFilter(QStringLiteral("Executable Files|*"));
        if (FOpenDialog.execute(this)) {
            path = FOpenDialog.fileName();
            // A cancelled search leaves path empty, so nothing is launched.
            settings->setRDesignerLocation(path); // stored with the next save of the settings
        } else {
            path.clear();
        }
        FOpenDialog.setFileName(QString());
    }
    if (!path.isEmpty()) {
        FLauncher->setFileName(path);
        FLauncher->launch();
    }
}

void TqvMainForm::FLauncherFinished()
{
    // The queued connection made in createComponents brings the finished signal onto this window's
    // thread.
    Q_ASSERT(QThread::currentThread() == thread());
    // The settings form is reloaded only if it exists; settingsReloaded is emitted in every case.
    if (qvSettingsForm)
        qvSettingsForm->LoadSettings();
    emit settingsReloaded();
}

// ---- shut-down -------------------------------------------------------------

bool TqvMainForm::CloseQuery()
{
    // The designed windows, the last one first, as Close All visits them.
    const QList<QMdiSubWindow *> windows = m_mdiArea->subWindowList(QMdiArea::CreationOrder);
    // The first designed host that refuses stops the query; frames without a host never refuse.
    for (qsizetype i = windows.size() - 1; i >= 0; --i) {
        QPointer<QMdiSubWindow> window = windows.at(i);
        auto *host = window ? qobject_cast<TqvDesignedHost *>(window->widget()) : nullptr;
        if (host && !host->CloseQuery())
            return false;
    }
    return true;
}

void TqvMainForm::closeEvent(QCloseEvent *event)
{
    // m_closed makes the query and FormClose run only once. A later close event skips both and
    // goes straight to the base class.
    if (!m_closed && !CloseQuery()) {
        event->ignore();
        return;
    }
    if (!m_closed) {
        FormClose();
        m_closed = true;
    }
    QMainWindow::closeEvent(event);
}

void TqvMainForm::FormClose(QObject *Sender, int &Action)
{
    // Event-style overload; both arguments are ignored.
    Q_UNUSED(Sender);
    Q_UNUSED(Action);
    FormClose();
}

void TqvMainForm::FormClose()
{
    BarItem *designMode = item(QStringLiteral("mnuDesignMode"));
    // Design mode's layout is put back to the run-time tools before the bar layout is saved.
    if (m_dockTop->isVisible() || m_toolWindowTop->isVisible() || designMode->isChecked())
        ShowRunTimeTools();
    designMode->setChecked(false);
    UnSetBusyCursor();
    // The property store is saved while the connection is still open, so the stored connected
    // state is the live one. The bar layout and package list follow, and the connection closes
    // last.
    m_propStore.save();
    m_barManager->saveToRegistry();
    Registry::instance().setString(Hive::CurrentUser, storeKeyOf(DesignerRegistryPath),
                                   QStringLiteral("Packages"), m_packageList);
    // Its open state is stored; now the queries of the open forms close
    // before the connection does.
    sharedConnection()->close();
}
