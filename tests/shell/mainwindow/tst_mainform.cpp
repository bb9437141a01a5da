// The main window as the user meets it: its commands, bars, status panes,
// Data Settings, window commands, the Reports menu without the report
// library, Report Explorer and help.
#include "adoconnection.h"
#include "barcustomizedialog.h"
#include "baritem.h"
#include "busyanimation.h"
#include "exceptionhandler.h"
#include "barmanager.h"
#include "clockpane.h"
#include "datalinkdialog.h"
#include "datalinks.h"
#include "filedialog.h"
#include "launcher.h"
#include "logindialog.h"
#include "messageservice.h"
#include "mousepointer.h"
#include "packageloader.h"
#include "packagetrust.h"
#include "componentregistry.h"
#include "registry.h"
#include "scrollingpane.h"
#include "sizepanel.h"
#include "protect.h"
#include "qvsettings.h"
#include "recentfolder.h"
#include "tqvmainform.h"
#include "tqvsplashform.h"
#include "treeinspector.h"
#include "trainingdatabase.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QDockWidget>
#include <QLabel>
#include <QTextBrowser>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTest>
#include <QSignalSpy>

namespace {
// Registry path under the current user where the bar manager keeps its saved bar and menu layout;
// init() deletes it before every test so a layout saved by one test never reaches the next.
const QString BarKey = QStringLiteral("Software\\Quorvia\\MDIBarManager");
// Registry path under the current user for the designer store: the package list, the saved
// main-window properties and the report designer settings all sit under it, and init() deletes it
// before every test.
const QString Store = QStringLiteral("Software\\Quorvia\\ComponentDesigner");

// Lists a menu's or bar's actions in their order. A separator always becomes "-", whether it is
// visible or not. Other actions give their text only while visible, so commands hidden for the
// current layout drop out of the list.
QStringList visibleTexts(QWidget *widget)
{
    QStringList texts;
    const QList<QAction *> actions = widget->actions();
    for (QAction *action : actions) {
        if (action->isSeparator())
            texts << QStringLiteral("-");
        else if (action->isVisible())
            texts << action->text();
    }
    return texts;
}

// Child window that appends its object name to a shared list when it gets a close event. The list
// shows the order in which Close All closes the children.
class ClosingChild : public QWidget
{
public:
    explicit ClosingChild(QStringList *order) : m_order(order) {}

protected:
    // Records the name before the base close handling runs, so the list fills in the order the
    // close events arrive.
    void closeEvent(QCloseEvent *event) override
    {
        m_order->append(objectName());
        QWidget::closeEvent(event);
    }

private:
    // Borrowed pointer to the test's list, which must outlive every child that writes to it; the
    // child never frees it.
    QStringList *m_order;
};
} // namespace

// Test class for the main form. Each test builds its own TqvMainForm, and most tests keep a
// MessageRecorder alive while they run so the messages the form reports can be checked afterwards.
class TestMainForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void commandItems_data();
    void commandItems();
    void barsAndMenus_data();
    void barsAndMenus();
    void categories();
    void runTimeLayout();
    void welcomeTextAndClock();
    void busyCursor_data();
    void busyCursor();
    void reportsMenuWithoutLibrary();
    void reportItemsAdded();

    void packagesLoadOncePerRun();
    void packagesFromElsewhereNeedConfirmation_data();
    void packagesFromElsewhereNeedConfirmation();
    void dataSettings_data();
    void dataSettings();
    void dataSettingsThroughDataLinkDialog();
    void dataSettingsKeepsTheConnectionWhenThePasswordCannotBeProtected();
    void embeddedDatabaseOnFirstRun_data();
    void embeddedDatabaseOnFirstRun();

    void closeAll();
    void closeAllWithoutChildren();
    void tileAndCascade();
    void statusBarToggle();
    void designModeDoesNothingYet();

    void customLinkSavedAndRestored();
    void damagedBarLayoutKeepsDefault();
    void placedReportCommandComesBack_data();
    void placedReportCommandComesBack();
    void placedReportCommandOutlivesARunWithoutReports();
    void restoredBoundsFitTheScreen_data();
    void restoredBoundsFitTheScreen();
    void restoredWindowFitsTheScreen();
    void lastFolderKeptAcrossRestarts();

    void exploreReports_data();
    void exploreReports();
    void exploreStartsDesignerAndReloadsSettings();

    void splashWindow();
    void closingInDesignLayout();
    void customizeDialogPlacesLink();
    void helpFallsBackToHelpFolder();
    void ownWindowsOpenOverTheWorkspace();
    void aboutDialog();
    void maximisedChildTitleStaysOut();
};

// Runs once before any test. The form's title is compared with this name in welcomeTextAndClock.
void TestMainForm::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("Quorvia"));
}

// Runs before every test and before every data row. It clears the saved bar layout, the designer
// store and the stored report designer path, so a layout, package list or designer location
// written by an earlier run does not change what a new form shows.
void TestMainForm::init()
{
    Registry::instance().deleteKey(Hive::CurrentUser, BarKey);
    Registry::instance().deleteKey(Hive::CurrentUser, Store);
    TqvDesignerSettings::current()->setRDesignerLocation(QString());
}

void TestMainForm::commandItems_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("category");
    // One row per command item: the item's name, its caption with "&" before the mnemonic letter,
    // and the category it is filed under. The "Menus" category holds the items that open submenus.
    const char *rows[][3] = {
        {"mnuFile", "&File", "Menus"},
        {"mnuDataSettings", "Data Settings", "File"},
        {"mnuOpenDesign", "Open Design", "File"},
        {"mnuSaveDesign", "Save Design", "File"},
        {"mnuResetDesign", "Reset Design", "File"},
        {"mnuExit", "Exit", "File"},
        {"mnuView", "&View", "Menus"},
        {"mnuStatusBar", "Status Bar", "View"},
        {"mnuViewForm", "Form", "View"},
        {"mnuViewCode", "Code", "View"},
        {"mnuObjectInspector", "IDE Inspector", "View"},
        {"mnuTools", "&Tools", "Menus"},
        {"mnuParticipant", "Participant", "Tools"},
        {"mnuSuperParticipant", "Super Participant", "Tools"},
        {"mnuEvent", "Event", "Tools"},
        {"mnuSuperEvent", "Super Event", "Tools"},
        {"mnuDesignMode", "Design Mode", "Tools"},
        {"mnuSettings", "Settings", "Tools"},
        {"mnuReports", "&Reports", "Menus"},
        {"mnuExplore", "Report Explorer", "Reports"},
        {"mnuRegistration", "R&egistration", "Menus"},
        {"mnuRegSubEvent", "Register By SubEvent", "Registration"},
        {"mnuRegSuperEvent", "Register By SuperEvent", "Registration"},
        {"mnuRegSubSuperEvent", "Register Sub To Super Event", "Registration"},
        {"mnuWindow", "&Window", "Menus"},
        {"mnuTileHorz", "Tile Horizontally", "Window"},
        {"mnuTileVert", "Tile Vertically", "Window"},
        {"mnuCascade", "Cascade", "Window"},
        {"mnuArrange", "Arrange All", "Window"},
        {"mnuCloseAll", "Close All", "Window"},
        {"mnuHelp", "&Help", "Menus"},
        {"mnuContents", "Contents", "Help"},
        {"mnuAbout", "About", "Help"},
        {"mnuCustomADOForm", "Custom ADO Form", "Custom"},
        {"mnuCustomForm", "Custom Form", "Custom"},
        {"mnuCustomRegForm", "Custom Reg Form", "Custom"},
        {"mnuRunScript", "Custom Script", "Custom"},
        {"mnuCustomMenu", "Custom Menu", "Menus"},
    };
    // Each row is named after its item, so a failing row shows which command is wrong.
    for (const auto &row : rows)
        QTest::newRow(row[0]) << QString::fromLatin1(row[0]) << QString::fromLatin1(row[1])
                              << QString::fromLatin1(row[2]);
}

void TestMainForm::commandItems()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, category);
    // Created first and destroyed last, so it is alive for the whole life of the form.
    MessageRecorder recorder;
    TqvMainForm form;
    // Looks the command up by name; a null result means the form never created it.
    BarItem *barItem = form.item(name);
    QVERIFY(barItem);
    QCOMPARE(barItem->caption(), caption);
    QCOMPARE(barItem->category(), category);
}

void TestMainForm::barsAndMenus_data()
{
    QTest::addColumn<QString>("container");
    QTest::addColumn<QStringList>("texts");
    // Top-level menus in menu-bar order. Registration stands between Reports and Window, and
    // Custom Menu has no default place on the bar.
    QTest::newRow("Main Menu") << "Main Menu"
                               << QStringList{"&File", "&View", "&Tools", "&Reports", "R&egistration",
                                              "&Window", "&Help"};
    // The main toolbar holds only the four participant and event commands.
    QTest::newRow("Main Toolbar") << "Main Toolbar"
                                  << QStringList{"Participant", "Super Participant", "Event", "Super Event"};
    // Each separator in a menu is written as "-", the same way visibleTexts reports it.
    QTest::newRow("File") << "mnuFile"
                          << QStringList{"Data Settings", "-", "Open Design", "Save Design",
                                         "Reset Design", "-", "Exit"};
    // Only Status Bar is visible in View; Form, Code and IDE Inspector belong to the design
    // layout.
    QTest::newRow("View") << "mnuView" << QStringList{"Status Bar"};
    QTest::newRow("Tools") << "mnuTools"
                           << QStringList{"Participant", "Super Participant", "Event", "Super Event",
                                          "-", "Design Mode", "-", "Settings"};
    QTest::newRow("Registration") << "mnuRegistration"
                                  << QStringList{"Register By SubEvent", "Register By SuperEvent",
                                                 "Register Sub To Super Event"};
    QTest::newRow("Window") << "mnuWindow"
                            << QStringList{"Tile Horizontally", "Tile Vertically", "Cascade",
                                           "Arrange All", "-", "Close All"};
    QTest::newRow("Help") << "mnuHelp" << QStringList{"Contents", "-", "About"};
    // The custom menu has no entries until the user places commands on it.
    QTest::newRow("Custom Menu") << "mnuCustomMenu" << QStringList{};
}

void TestMainForm::barsAndMenus()
{
    QFETCH(QString, container);
    QFETCH(QStringList, texts);
    MessageRecorder recorder;
    TqvMainForm form;
    QWidget *widget = nullptr;
    // Picks the container: the menu bar, a toolbar found by its caption, or otherwise a submenu
    // found by the name of the item that opens it.
    if (container == QLatin1String("Main Menu"))
        widget = form.barManager()->menuBar();
    else if (container == QLatin1String("Main Toolbar"))
        widget = form.barManager()->toolBar(container);
    else
        widget = form.barManager()->menu(container);
    QVERIFY(widget);
    QCOMPARE(visibleTexts(widget), texts);
    // The bar manager's menu bar is the widget the main window itself uses as its menu bar.
    if (container == QLatin1String("Main Menu"))
        QCOMPARE(form.menuBar(), widget);
}

void TestMainForm::categories()
{
    MessageRecorder recorder;
    TqvMainForm form;
    // The category order is the same as the order of the expected list. Help comes before Window
    // here, although the menu bar shows Window first.
    QCOMPARE(form.barManager()->categories(),
             QStringList({"File", "View", "Tools", "Reports", "Registration", "Help", "Window",
                          "Menus", "Custom"}));
    QCOMPARE(form.barManager()->bars(), QStringList({"Main Menu", "Main Toolbar"}));
    // The custom commands stand on no bar until the user places them.
    for (const QString &container : form.barManager()->containers()) {
        for (const BarLink &link : form.barManager()->links(container))
            QVERIFY2(form.item(link.item)->category() != QLatin1String("Custom"), qPrintable(container));
    }
    // The four toolbar commands each carry an icon.
    for (const char *name : {"mnuParticipant", "mnuSuperParticipant", "mnuEvent", "mnuSuperEvent"})
        QVERIFY(!form.item(QString::fromLatin1(name))->icon().isNull());
}

void TestMainForm::runTimeLayout()
{
    MessageRecorder recorder;
    TqvMainForm form;
    // isVisible() only turns true for shown windows, so the form is shown before the layout is
    // checked.
    form.show();
    // Run-time layout: the right sizer is hidden and disabled, with its hot spot closed.
    QVERIFY(!form.sizerRight()->isVisible());
    QVERIFY(!form.sizerRight()->isEnabled());
    QVERIFY(form.sizerRight()->isHotSpotClosed());
    // Default sizes: a 7-pixel size bar on the right, an 8-pixel left panel and a 60-pixel top
    // tool window.
    QCOMPARE(form.sizerRight()->sizeBarWidth(), 7);
    QVERIFY(!form.sizerLeft()->isVisible());
    QCOMPARE(form.sizerLeft()->panelWidth(), 8);
    QVERIFY(!form.dockTop()->isVisible());
    QCOMPARE(form.toolWindowTop()->height(), 60);
    QVERIFY(form.item(QStringLiteral("mnuStatusBar"))->isChecked());
    QVERIFY(!form.item(QStringLiteral("mnuDesignMode"))->isChecked());
    QVERIFY(form.barManager()->allowCustomizing());

    // Switching to the design layout shows the right sizer and the top dock and opens the hot
    // spot. It disables Exit, enables Design Mode, hides Reset Design, shows View Code and turns
    // bar customizing off.
    form.HideRunTimeTools();
    QVERIFY(form.sizerRight()->isVisible());
    QVERIFY(!form.sizerRight()->isHotSpotClosed());
    QVERIFY(form.dockTop()->isVisible());
    QVERIFY(!form.item(QStringLiteral("mnuExit"))->isEnabled());
    QVERIFY(form.item(QStringLiteral("mnuDesignMode"))->isEnabled());
    QVERIFY(!form.item(QStringLiteral("mnuResetDesign"))->isVisible());
    QVERIFY(form.item(QStringLiteral("mnuViewCode"))->isVisible());
    QVERIFY(!form.barManager()->allowCustomizing());

    // Switching back to the run-time layout undoes each of these changes, including hiding View
    // Code again and allowing customizing.
    form.ShowRunTimeTools();
    QVERIFY(!form.sizerRight()->isVisible());
    QVERIFY(!form.dockTop()->isVisible());
    QVERIFY(form.item(QStringLiteral("mnuExit"))->isEnabled());
    QVERIFY(form.item(QStringLiteral("mnuResetDesign"))->isVisible());
    QVERIFY(!form.item(QStringLiteral("mnuViewCode"))->isVisible());
    QVERIFY(form.barManager()->allowCustomizing());
}

void TestMainForm::welcomeTextAndClock()
{
    MessageRecorder recorder;
    TqvMainForm form;
    QCOMPARE(form.windowTitle(), QStringLiteral("Quorvia"));
    // The welcome text scrolls one step every 150 milliseconds, as the next checks show.
    QCOMPARE(form.marqueeText(), QStringLiteral("Welcome to Quorvia v3.00"));
    QVERIFY(form.marqueeScrolling());
    QCOMPARE(form.marquee()->scrollStep(), 1);
    QCOMPARE(form.marquee()->scrollDelay(), 150);
    // The clock pane shows today's date in the system locale's long format.
    QCOMPARE(form.clock()->text(), QLocale::system().toString(QDate::currentDate(), QLocale::LongFormat));
}

void TestMainForm::busyCursor_data()
{
    QTest::addColumn<bool>("busy");
    QTest::addColumn<int>("pointerBefore");
    // Each row sets a mouse pointer before the busy call and says whether the call asks for the
    // hour-glass.
    QTest::newRow("busy from default") << true << int(MousePointer::Default);
    QTest::newRow("marquee only") << false << int(MousePointer::Default);
    // The pointer is already the hour-glass before the call. After the unset call it must become
    // Default rather than the hour-glass.
    QTest::newRow("busy while already busy") << true << int(MousePointer::Hourglass);
}

void TestMainForm::busyCursor()
{
    QFETCH(bool, busy);
    QFETCH(int, pointerBefore);
    MessageRecorder recorder;
    TqvMainForm form;
    // Sets the pointer the busy call will find before it runs.
    MousePointer::set(pointerBefore);
    // The busy text replaces the welcome text and stops its scrolling.
    form.SetBusyCursor(QStringLiteral("Exploring Reports."), busy);
    QCOMPARE(form.marqueeText(), QStringLiteral("Exploring Reports."));
    QVERIFY(!form.marqueeScrolling());
    // With busy true the pointer becomes Hourglass. With busy false it stays as set, for example
    // Default in the "marquee only" row.
    QCOMPARE(MousePointer::current(), busy ? int(MousePointer::Hourglass) : pointerBefore);
    // Ends the busy state: the welcome text scrolls again and the pointer goes back to the one
    // saved before, or to Default when that was the hour-glass.
    form.UnSetBusyCursor();
    // An hour-glass is never saved as the pointer to come back to.
    QCOMPARE(MousePointer::current(), int(MousePointer::Default));
    QCOMPARE(form.marqueeText(), QStringLiteral("Welcome to Quorvia v3.00"));
    QVERIFY(form.marqueeScrolling());
}

void TestMainForm::reportsMenuWithoutLibrary()
{
    MessageRecorder recorder;
    TqvMainForm form;
    // With no report names added, the Reports menu holds only Report Explorer, with no separator
    // and no report commands.
    QCOMPARE(visibleTexts(form.barManager()->menu(QStringLiteral("mnuReports"))),
             QStringList(QStringLiteral("Report Explorer")));
    QVERIFY(form.reportCommands().isEmpty());
    // A missing report library raises no message to the user.
    QVERIFY(recorder.messages().isEmpty());
}

void TestMainForm::reportItemsAdded()
{
    MessageRecorder recorder;
    TqvMainForm form;
    // Report names are shown with underscores replaced by spaces, so "Budget_Area_Report" becomes
    // "Budget Area Report". A separator goes between Report Explorer and the first report.
    form.AddReportItems({QStringLiteral("Budget_Area_Report"), QStringLiteral("Payments")});
    QCOMPARE(visibleTexts(form.barManager()->menu(QStringLiteral("mnuReports"))),
             QStringList({"Report Explorer", "-", "Budget Area Report", "Payments"}));
    // reportCommands() lists the display captions, not the raw names.
    QCOMPARE(form.reportCommands(), QStringList({"Budget Area Report", "Payments"}));
}

// The stored designer packages load when the first designed window asks,
// and only then: a later window (or a changed list) loads nothing more.
void TestMainForm::packagesLoadOncePerRun()
{
    MessageRecorder recorder;
    // The canonical path is stored, so the path the loader records matches the one compared
    // against.
    const QString package = QFileInfo(QStringLiteral(TEST_PACKAGE_PATH)).canonicalFilePath();
    // Stores the package list as a single path in the designer store under "Packages".
    QVERIFY(Registry::instance().setString(Hive::CurrentUser, Store, QStringLiteral("Packages"), package));
    // a library outside the program's folder, confirmed on this computer
    QVERIFY(PackageTrust::confirm(package));
    TqvMainForm form;
    // Building the form loads nothing; packages load only when LoadPackages is called.
    QVERIFY(!form.packagesLoaded());
    QVERIFY(!PackageLoader::loadedPackages().contains(package));
    form.LoadPackages();
    QVERIFY(form.packagesLoaded());
    QVERIFY(PackageLoader::loadedPackages().contains(package));
    // A component from the test package is in the component registry once the package has loaded.
    QVERIFY(ComponentRegistry::instance().find(QStringLiteral("TPackageThing")));

    // A list changed afterwards is not read again this run: the missing
    // package is never tried, so nothing is reported.
    QVERIFY(Registry::instance().setString(Hive::CurrentUser, Store, QStringLiteral("Packages"),
                                           QStringLiteral("/nowhere/missing-package.so")));
    // Loading has already run once, so this call does not read the changed list again.
    form.LoadPackages();
    // Exactly one package is loaded, the first one, and the missing path was never tried.
    QCOMPARE(PackageLoader::loadedPackages(), QStringList{package});
    QVERIFY(recorder.messages().isEmpty());
}

void TestMainForm::packagesFromElsewhereNeedConfirmation_data()
{
    // A listed entry may contain "<program>", which is replaced by the program's folder, and
    // "<link>", which is replaced by the link's name without its extension.
    QTest::addColumn<QString>("listed"); // "<program>": the program's folder, "<link>": a link made there
    QTest::addColumn<QString>("link");   // the file name of a link in the program's folder to a real package
    // Whether the listed entry is confirmed before loading.
    QTest::addColumn<bool>("confirmed");
    // The start of the one message the user must be given.
    QTest::addColumn<QString>("message"); // what the user is told
    // %1 is the package's file name and %2 is the folder it resolves to.
    const QString refused = QStringLiteral("The component package \"%1\" in the folder %2 was not loaded: "
                                           "it is outside the program's folder and its use was not confirmed on this "
                                           "computer.");
    // Canonical program folder, and its parent, where "../libgadget.so" resolves to.
    const QString programFolder = QFileInfo(QCoreApplication::applicationDirPath()).canonicalFilePath();
    const QString parentFolder = QFileInfo(programFolder + QStringLiteral("/..")).canonicalFilePath();
    const QFileInfo package(QFileInfo(QStringLiteral(TEST_PACKAGE_PATH)).canonicalFilePath());
    // The process id makes the link name differ between test processes that run at the same time.
    const QString link = QStringLiteral("quorvia-test-link-%1").arg(QCoreApplication::applicationPid());
    QTest::newRow("elsewhere, not confirmed")
        << "/elsewhere/libgadget.so" << QString() << false << refused.arg("libgadget.so", "/elsewhere");
    QTest::newRow("out of the program's folder by ..")
        << "../libgadget.so" << QString() << false << refused.arg("libgadget.so", parentFolder);
    // The file the loader opens is the one judged: a link in the program's
    // folder to a library elsewhere, named through a folder that does not
    // exist and "..", or without the ".so" the loader adds.
    QTest::newRow("link through a missing folder and ..")
        << "<program>/./missing-folder/../<link>.so" << link + QStringLiteral(".so") << false
        << refused.arg(package.fileName(), package.absolutePath());
    // Listed without ".so"; the file opened is the link with ".so" added, and that resolves to the
    // package outside the folder.
    QTest::newRow("link named without .so")
        << "<program>/<link>" << link + QStringLiteral(".so") << false << refused.arg(package.fileName(), package.absolutePath());
    // tried (and missing here): what loading says
    QTest::newRow("elsewhere, confirmed")
        << "/elsewhere/libgadget.so" << QString() << true
        << "The component package \"/elsewhere/libgadget.so\" could not be loaded";
    // A path inside the program folder needs no confirmation. It is resolved against that folder
    // and fails to load because no file exists.
    QTest::newRow("in the program's folder")
        << "libgadget.so" << QString() << false
        << QStringLiteral("The component package \"%1/libgadget.so\" could not be loaded").arg(programFolder);
}

// A package list from a design file loads a library outside the program's
// folder only when the user confirmed it on this computer; otherwise the user
// is told why it was not loaded.
void TestMainForm::packagesFromElsewhereNeedConfirmation()
{
    QFETCH(QString, listed);
    QFETCH(QString, link);
    QFETCH(bool, confirmed);
    QFETCH(QString, message);
    MessageRecorder recorder;
    // Unlike the data function, this is not canonicalised; the link is made here and the
    // placeholders are filled from it.
    const QString programFolder = QCoreApplication::applicationDirPath();
    const QString linkPath = programFolder + QLatin1Char('/') + link;
    // Removes the link even when a QVERIFY returns early, so no stray link stays in the program
    // folder.
    auto removeLink = qScopeGuard([&] {
        if (!link.isEmpty())
            QFile::remove(linkPath);
    });
    // Rows with a link name get a symbolic link in the program folder pointing at the real test
    // package.
    if (!link.isEmpty())
        QVERIFY(QFile::link(QFileInfo(QStringLiteral(TEST_PACKAGE_PATH)).canonicalFilePath(), linkPath));
    // The "missing-folder" row depends on this folder not existing.
    QVERIFY(!QFileInfo::exists(programFolder + QStringLiteral("/missing-folder")));
    listed.replace(QLatin1String("<program>"), programFolder);
    // For a link named "quorvia-test-link-42.so" the placeholder becomes "quorvia-test-link-42".
    // "<link>.so" then gives the link's full name, and "<link>" alone names it without ".so".
    listed.replace(QLatin1String("<link>"), QFileInfo(link).completeBaseName());
    // Clears all stored confirmations, so only the confirm call below can make the entry trusted.
    Registry::instance().deleteKey(Hive::CurrentUser, PackageTrust::confirmationKey());
    QVERIFY(Registry::instance().setString(Hive::CurrentUser, Store, QStringLiteral("Packages"), listed));
    if (confirmed)
        QVERIFY(PackageTrust::confirm(listed));
    // No row loads a new package: refused entries are never opened and the confirmed and in-folder
    // paths do not exist. The loaded list must stay the same.
    const QStringList loadedBefore = PackageLoader::loadedPackages();
    TqvMainForm form;
    form.LoadPackages();
    // Exactly one message per row; the failure output shows the message actually given.
    QCOMPARE(recorder.texts().size(), 1);
    QVERIFY2(recorder.texts().constFirst().startsWith(message), qPrintable(recorder.texts().constFirst()));
    // Loading neither adds nor removes a confirmation.
    QCOMPARE(PackageTrust::isConfirmed(listed), confirmed);
    QCOMPARE(PackageLoader::loadedPackages(), loadedBefore);
}

void TestMainForm::dataSettings_data()
{
    // The connection's state before the command, whether the editor returns OK, whether it changes
    // the text, and the expected state afterwards.
    QTest::addColumn<bool>("openBefore");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<bool>("changeText");
    QTest::addColumn<bool>("openAfter");
    QTest::addColumn<bool>("newText");
    // Only OK with a changed text leaves the connection open on the new file.
    QTest::newRow("changed") << true << true << true << true << true;
    // Cancel, or OK without a change, leaves the connection closed: the next
    // query that needs it, or a registration window, opens it again.
    QTest::newRow("confirmed unchanged") << true << true << false << false << false;
    // Cancel leaves the old text in place and the connection closed, even though the editor
    // changed its copy.
    QTest::newRow("cancelled") << true << false << true << false << false;
    // Cancel on a connection that was never opened leaves it closed.
    QTest::newRow("cancelled while closed") << false << false << true << false << false;
    QTest::newRow("confirmed unchanged while closed") << false << true << false << false << false;
}

void TestMainForm::dataSettings()
{
    QFETCH(bool, openBefore);
    QFETCH(bool, confirm);
    QFETCH(bool, changeText);
    QFETCH(bool, openAfter);
    QFETCH(bool, newText);
    MessageRecorder recorder;
    QTemporaryDir dir;
    const QString oldFile = dir.filePath(QStringLiteral("old.db"));
    const QString newFile = dir.filePath(QStringLiteral("new.db"));
    // Creates two empty database files so that opening either of them can succeed.
    for (const QString &file : {oldFile, newFile}) {
        QFile db(file);
        QVERIFY(db.open(QIODevice::WriteOnly));
    }
    // The login hook accepts at once, so opening never waits on a dialog; the guard puts the
    // previous hook back.
    const LoginDialog::Hook previousLogin = LoginDialog::setHook([](LoginDialog &) { return true; });
    auto restoreLogin = qScopeGuard([&] { LoginDialog::setHook(previousLogin); });

    TqvMainForm form;
    const QString oldText = QStringLiteral("Provider=SQLite;Data Source=") + oldFile;
    form.ADOConnection()->setConnectionString(oldText);
    if (openBefore)
        QVERIFY(form.ADOConnection()->open());
    // Kept so the editor can check whether this same connection object is still open while it is
    // edited.
    AdoConnection *before = form.ADOConnection();

    QString title;
    QString seenText;
    QString marqueeDuring;
    int pointerDuring = -1;
    // Starts true, so the check below also fails if the editor is never called.
    bool sharedOpenDuring = true;
    // Stands in for the connection editor. It records what the form shows while editing, may
    // change the text, and returns OK or Cancel. The previous editor is put back right after the
    // click.
    const TqvMainForm::ConnectionEditor previous = TqvMainForm::setConnectionEditor(
        [&](AdoConnection &connection, const QString &caption) {
            title = caption;
            seenText = connection.connectionString();
            marqueeDuring = form.marqueeText();
            pointerDuring = MousePointer::current();
            sharedOpenDuring = before->isOpen();
            if (changeText)
                connection.setConnectionString(QStringLiteral("Provider=SQLite;Data Source=") + newFile);
            // true means OK and false means Cancel.
            return confirm;
        });
    form.item(QStringLiteral("mnuDataSettings"))->click();
    TqvMainForm::setConnectionEditor(previous);

    // The editor's caption names the form, the connection and the property being edited.
    QCOMPARE(title, QStringLiteral("qvMainForm.QuorviaDatabase ConnectionString"));
    QVERIFY(seenText.contains(oldFile));
    // During editing the form is busy: its own text is shown and the pointer is the hour-glass.
    QCOMPARE(marqueeDuring, QStringLiteral("Editing Data Settings."));
    QCOMPARE(pointerDuring, int(MousePointer::Hourglass));
    // The form's connection is closed before the editor opens.
    QVERIFY(!sharedOpenDuring);
    // In the "changed" row the connection reopens on new.db. In every other row it stays closed
    // and keeps old.db.
    QCOMPARE(form.ADOConnection()->isOpen(), openAfter);
    QCOMPARE(form.ADOConnection()->connectionString().contains(newFile), newText);
    QCOMPARE(form.ADOConnection()->connectionString().contains(oldFile), !newText);
    // The connection name stays the same whatever happened to its text.
    QCOMPARE(form.connectionName(), QStringLiteral("QuorviaADODatabase"));
    // The busy state ends after the command: default pointer and welcome text.
    QCOMPARE(MousePointer::current(), int(MousePointer::Default));
    QCOMPARE(form.marqueeText(), QStringLiteral("Welcome to Quorvia v3.00"));
    QVERIFY(recorder.messages().isEmpty());
}

void TestMainForm::dataSettingsThroughDataLinkDialog()
{
    MessageRecorder recorder;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("training.db"));
    {
        QFile db(file);
        QVERIFY(db.open(QIODevice::WriteOnly));
    }
    int logins = 0;
    // Counts login prompts and accepts each one; the count must stay zero.
    const LoginDialog::Hook previousLogin = LoginDialog::setHook([&](LoginDialog &) {
        ++logins;
        return true;
    });
    QString title;
    // Stands in for the data link dialog. It picks the SQLite provider when the provider box lists
    // it, enters the file and returns OK.
    const DataLinks::Hook previous = DataLinks::setHook([&](DataLinkDialog &dialog) {
        title = dialog.windowTitle();
        // findText with MatchContains finds any provider whose text contains "SQLite", and returns
        // -1 when none does.
        const int sqlite = dialog.providerBox()->findText(QStringLiteral("SQLite"), Qt::MatchContains);
        if (sqlite >= 0)
            dialog.providerBox()->setCurrentIndex(sqlite);
        dialog.fileEdit()->setText(file);
        return true;
    });
    TqvMainForm form;
    form.item(QStringLiteral("mnuDataSettings"))->click();
    DataLinks::setHook(previous);
    LoginDialog::setHook(previousLogin);
    QCOMPARE(title, QStringLiteral("qvMainForm.QuorviaDatabase ConnectionString"));
    // The form keeps the text built by the dialog and opens the connection with it.
    QVERIFY(form.ADOConnection()->connectionString().contains(file));
    QVERIFY(form.ADOConnection()->isOpen());
    // A database file has nothing to ask: no login box.
    QCOMPARE(logins, 0);
}

// A password that cannot be kept protected is never dropped silently: Data
// Settings tells the user why and leaves the connection as it was.
void TestMainForm::dataSettingsKeepsTheConnectionWhenThePasswordCannotBeProtected()
{
    MessageRecorder recorder;
    // Protecting any text here makes sure the key file exists before its permissions are changed.
    QVERIFY(!Protect::protect(QStringLiteral("make the key")).isEmpty());
    // Makes the key file readable by others; with that, protecting the password entered below
    // fails.
    QVERIFY(QFile::setPermissions(Protect::keyFilePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    // Puts back owner-only permissions, 0600, even when a check fails.
    auto restoreKey = qScopeGuard(
        [] { QFile::setPermissions(Protect::keyFilePath(), QFile::ReadOwner | QFile::WriteOwner); });
    // The dialog enters another file and a password, and returns OK.
    const DataLinks::Hook previous = DataLinks::setHook([&](DataLinkDialog &dialog) {
        dialog.fileEdit()->setText(QStringLiteral("/tmp/other.db"));
        dialog.passwordEdit()->setText(QStringLiteral("pw"));
        return true;
    });
    auto restoreHook = qScopeGuard([&] { DataLinks::setHook(previous); });
    TqvMainForm form;
    const QString before = QStringLiteral("Provider=SQLite;Data Source=/tmp/mine.db");
    form.ADOConnection()->setConnectionString(before);
    form.item(QStringLiteral("mnuDataSettings"))->click();
    // The failed protection leaves the connection text exactly as it was before the command.
    QCOMPARE(form.ADOConnection()->connectionString(), before);
    QCOMPARE(recorder.texts().size(), 1);
    QVERIFY(recorder.texts().at(0).startsWith(
        QStringLiteral("The password could not be protected, so it cannot be kept with the connection.\r")));
    // The message mentions the 0600 mode, which is owner read and write only.
    QVERIFY(recorder.texts().at(0).contains(QLatin1String("0600")));
}

void TestMainForm::embeddedDatabaseOnFirstRun_data()
{
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<bool>("storedText");
    QTest::addColumn<bool>("opened");
    // The embedded database opens only when its file exists and no connection text is stored.
    QTest::newRow("first run with the database") << true << false << true;
    QTest::newRow("no database file") << false << false << false;
    // A stored text wins: nothing is opened, even though the file exists.
    QTest::newRow("a stored connection wins") << true << true << false;
}

// With no stored connection the embedded database opens without a login
// prompt; a stored connection text, or no database file, leaves it alone.
void TestMainForm::embeddedDatabaseOnFirstRun()
{
    QFETCH(bool, fileExists);
    QFETCH(bool, storedText);
    QFETCH(bool, opened);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("TrainingDatabase.db"));
    // Creates the database file only in the rows that need it.
    if (fileExists)
        QVERIFY(TrainingDatabase::create(file));
    int logins = 0;
    // Counts login prompts and refuses each one, so any prompt would show up both in the count and
    // as a failed open.
    const LoginDialog::Hook previous = LoginDialog::setHook([&](LoginDialog &) {
        ++logins;
        return false;
    });
    auto restoreHook = qScopeGuard([&] { LoginDialog::setHook(previous); });
    TqvMainForm form;
    const QString stored = QStringLiteral("Provider=SQLite;Data Source=") + dir.filePath(QStringLiteral("other.db"));
    if (storedText)
        form.ADOConnection()->setConnectionString(stored);
    // The return value says whether the embedded database was opened.
    QCOMPARE(form.UseEmbeddedDatabase(file), opened);
    QCOMPARE(form.ADOConnection()->isOpen(), opened);
    // The embedded database is opened without ever asking for a login.
    QCOMPARE(logins, 0);
    if (opened)
        QVERIFY(form.ADOConnection()->connectionString().contains(file));
    if (storedText)
        QCOMPARE(form.ADOConnection()->connectionString(), stored);
    // The login prompt stays on for every later open.
    QVERIFY(form.ADOConnection()->loginPrompt());
}

void TestMainForm::closeAll()
{
    MessageRecorder recorder;
    TqvMainForm form;
    form.show();
    QStringList order;
    // The children are added in the order first, second, third.
    for (const char *name : {"first", "second", "third"}) {
        auto *child = new ClosingChild(&order);
        child->setObjectName(QString::fromLatin1(name));
        // addChild wraps the widget in a workspace subwindow and returns it, and that subwindow is
        // shown.
        form.addChild(child)->show();
    }
    QCOMPARE(form.MDIChildCount(), 3);
    form.item(QStringLiteral("mnuCloseAll"))->click();
    // Close All closes the children in reverse order of adding: the last one added closes first.
    QCOMPARE(order, QStringList({"third", "second", "first"}));
    // Polls until the count reaches zero, since the subwindows may only leave the workspace after
    // pending events run.
    QTRY_COMPARE(form.MDIChildCount(), 0);
}

void TestMainForm::closeAllWithoutChildren()
{
    MessageRecorder recorder;
    TqvMainForm form;
    // With no children, Close All must not activate any subwindow.
    QSignalSpy activated(form.mdiArea(), &QMdiArea::subWindowActivated);
    form.item(QStringLiteral("mnuCloseAll"))->click();
    QCOMPARE(form.MDIChildCount(), 0);
    QCOMPARE(activated.size(), 0);
    QVERIFY(recorder.messages().isEmpty());
}

void TestMainForm::tileAndCascade()
{
    MessageRecorder recorder;
    TqvMainForm form;
    // A fixed size gives the workspace room for three tiled windows.
    form.resize(900, 700);
    form.show();
    QList<QMdiSubWindow *> windows;
    for (int i = 0; i < 3; ++i) {
        windows << form.addChild(new QWidget);
        windows.last()->show();
    }
    // Tiling is measured against the workspace viewport, in its own coordinates.
    const QRect area = form.mdiArea()->viewport()->rect();

    form.item(QStringLiteral("mnuTileHorz"))->click();
    for (int i = 0; i < 3; ++i) {
        // Tile Horizontally stacks the windows at full width. With a 600-pixel high viewport their
        // tops are 0, 200 and 400.
        QCOMPARE(windows.at(i)->geometry().width(), area.width());
        QCOMPARE(windows.at(i)->geometry().top(), area.height() * i / 3);
    }
    form.item(QStringLiteral("mnuTileVert"))->click();
    for (int i = 0; i < 3; ++i) {
        // Tile Vertically places them side by side at full height. With a 900-pixel wide viewport
        // their left edges are 0, 300 and 600.
        QCOMPARE(windows.at(i)->geometry().height(), area.height());
        QCOMPARE(windows.at(i)->geometry().left(), area.width() * i / 3);
    }
    form.item(QStringLiteral("mnuCascade"))->click();
    // Cascade places each window lower than the one before it.
    QVERIFY(windows.at(1)->geometry().top() > windows.at(0)->geometry().top());
    QVERIFY(windows.at(2)->geometry().top() > windows.at(1)->geometry().top());

    // Arrange All lays the minimised windows out along the bottom of the workspace.
    windows.at(0)->showMinimized();
    windows.at(2)->showMinimized();
    form.item(QStringLiteral("mnuArrange"))->click();
    // The bottom edge of each icon is the viewport's last row, at height minus one.
    QCOMPARE(windows.at(0)->geometry().bottom(), area.height() - 1);
    QCOMPARE(windows.at(2)->geometry().bottom(), area.height() - 1);
    QCOMPARE(windows.at(0)->geometry().left(), 0);
    // The first icon starts at the left edge and the third comes right after it, because the
    // middle window is not minimised.
    QCOMPARE(windows.at(2)->geometry().left(), windows.at(0)->geometry().right() + 1);
}

void TestMainForm::statusBarToggle()
{
    MessageRecorder recorder;
    TqvMainForm form;
    form.show();
    BarItem *statusItem = form.item(QStringLiteral("mnuStatusBar"));
    // Each click toggles the status bar, and the item's check mark follows it.
    statusItem->click();
    QVERIFY(!form.statusBar()->isVisible());
    QVERIFY(!statusItem->isChecked());
    statusItem->click();
    QVERIFY(form.statusBar()->isVisible());
    QVERIFY(statusItem->isChecked());
}

void TestMainForm::designModeDoesNothingYet()
{
    MessageRecorder recorder;
    TqvMainForm form;
    // Clicking Design Mode in the run-time layout leaves the item unchecked and the top dock
    // hidden.
    form.item(QStringLiteral("mnuDesignMode"))->click();
    QVERIFY(!form.item(QStringLiteral("mnuDesignMode"))->isChecked());
    QVERIFY(!form.dockTop()->isVisible());
}

void TestMainForm::customLinkSavedAndRestored()
{
    MessageRecorder recorder;
    QString clickedCaption;
    {
        // The first form is made and destroyed inside this block; destroying it saves the layout
        // the second form reads.
        TqvMainForm form;
        // Places Custom ADO Form on the custom menu under a caption of its own.
        form.barManager()->addLink(QStringLiteral("mnuCustomMenu"), QStringLiteral("mnuCustomADOForm"),
                                   QStringLiteral("Course Budget"));
        // An empty caption keeps the item's own caption, "Custom Script". The last argument starts
        // a group, so a separator comes before the link.
        form.barManager()->addLink(QStringLiteral("mnuCustomMenu"), QStringLiteral("mnuRunScript"), {}, true);
        // Puts the custom menu on the menu bar under the caption "My Forms".
        form.barManager()->addLink(QStringLiteral("Main Menu"), QStringLiteral("mnuCustomMenu"),
                                   QStringLiteral("My Forms"));
        form.close();
    }
    // Closing the form wrote the layout to the registry.
    QVERIFY(Registry::instance().keyExists(Hive::CurrentUser, BarKey));
    TqvMainForm form;
    QCOMPARE(visibleTexts(form.barManager()->menu(QStringLiteral("mnuCustomMenu"))),
             QStringList({"Course Budget", "-", "Custom Script"}));
    // The placed menu appears last on the menu bar.
    QCOMPARE(visibleTexts(form.barManager()->menuBar()).last(), QStringLiteral("My Forms"));

    // A click through a link tells the item which caption it was clicked by.
    BarItem *custom = form.item(QStringLiteral("mnuCustomADOForm"));
    // clickedCaption is read inside the handler, while the click caused by the link is still being
    // handled.
    connect(custom, &BarItem::clicked, this, [&](BarItem *sender) { clickedCaption = sender->clickedCaption(); });
    // The first link action of the custom menu is the "Course Budget" link.
    form.barManager()->linkActions(QStringLiteral("mnuCustomMenu")).at(0)->trigger();
    QCOMPARE(clickedCaption, QStringLiteral("Course Budget"));

    // A reset gives the default layout again, and the custom menu is empty once more.
    form.barManager()->resetLayout();
    QVERIFY(form.barManager()->links(QStringLiteral("mnuCustomMenu")).isEmpty());
}

void TestMainForm::damagedBarLayoutKeepsDefault()
{
    MessageRecorder recorder;
    // The saved File menu entry is not valid JSON, so it is ignored and File keeps its default
    // entries.
    Registry::instance().setString(Hive::CurrentUser, BarKey, QStringLiteral("mnuFile"), QStringLiteral("{not json"));
    // The Help entry is valid, but it names an item that does not exist. That link is skipped and
    // About is kept.
    Registry::instance().setString(Hive::CurrentUser, BarKey, QStringLiteral("mnuHelp"),
                                   QStringLiteral("[{\"item\":\"mnuAbout\"},{\"item\":\"noSuchItem\"}]"));
    TqvMainForm form;
    QCOMPARE(visibleTexts(form.barManager()->menu(QStringLiteral("mnuFile"))).first(),
             QStringLiteral("Data Settings"));
    // Only About is left in Help: the saved entry replaced the default, Contents and its separator
    // included.
    QCOMPARE(visibleTexts(form.barManager()->menu(QStringLiteral("mnuHelp"))), QStringList(QStringLiteral("About")));
}

void TestMainForm::exploreReports_data()
{
    QTest::addColumn<bool>("pick");
    QTest::newRow("dialog cancelled") << false;
    QTest::newRow("designer located") << true;
}

void TestMainForm::exploreReports()
{
    QFETCH(bool, pick);
    MessageRecorder recorder;
    TqvMainForm form;
    // No report designer is at the default path, so the explorer has to ask where it is.
    QVERIFY(!QFile::exists(TqvMainForm::defaultReportDesignerPath()));
    QTemporaryDir dir;
    const QString designer = dir.filePath(QStringLiteral("designer.sh"));
    {
        QFile script(designer);
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The designer is a shell script that exits at once, so it finishes quickly.
        script.write("#!/bin/sh\nexit 0\n");
        // The owner execute bit lets the script be started as a program.
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    }
    QString filter;
    QString marquee;
    // Stands in for the file dialog. It records the dialog's filter and the text shown while it is
    // open, and returns the script, or an empty string when the row cancels.
    const FileDialog::Hook previous = FileDialog::setHook([&](const FileDialog &dialog) {
        filter = dialog.filter();
        marquee = form.marqueeText();
        return pick ? designer : QString();
    });
    // settingsReloaded is emitted after the started designer ends, as the waits below show.
    QSignalSpy reloaded(&form, &TqvMainForm::settingsReloaded);
    form.item(QStringLiteral("mnuExplore"))->click();
    FileDialog::setHook(previous);

    // Before the dialog the user is told, as information, to locate the designer.
    QCOMPARE(recorder.texts(), QStringList(QStringLiteral("Please locate the Quorvia Report Designer.")));
    QCOMPARE(recorder.messages().at(0).icon, MessageService::Information);
    QCOMPARE(marquee, QStringLiteral("Exploring Reports."));
    // The picked path is stored as the designer location; a cancel stores nothing.
    QCOMPARE(TqvDesignerSettings::current()->RDesignerLocation(), pick ? designer : QString());
    // Right after the click one designer process is running when a path was picked.
    QCOMPARE(form.launcher()->running(), pick ? 1 : 0);
    // The form's open dialog is left with no file name.
    QVERIFY(form.openDialog().fileName().isEmpty());
    if (pick)
        QVERIFY(reloaded.wait(10000));
    else
        QCOMPARE(reloaded.size(), 0);
    // In both rows the welcome text is back once the command ends.
    QCOMPARE(form.marqueeText(), QStringLiteral("Welcome to Quorvia v3.00"));
}

void TestMainForm::exploreStartsDesignerAndReloadsSettings()
{
    MessageRecorder recorder;
    TqvMainForm form;
    QTemporaryDir dir;
    const QString designer = dir.filePath(QStringLiteral("designer.sh"));
    {
        QFile script(designer);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nexit 0\n");
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    }
    // A designer location is already set, so the explorer starts it without asking the user.
    TqvDesignerSettings::current()->setRDesignerLocation(designer);
    QSignalSpy reloaded(&form, &TqvMainForm::settingsReloaded);
    form.item(QStringLiteral("mnuExplore"))->click();
    QVERIFY(recorder.messages().isEmpty());
    // Exactly one reload, after the designer has ended and is no longer counted as running.
    QVERIFY(reloaded.wait(10000));
    QCOMPARE(reloaded.size(), 1);
    QCOMPARE(form.launcher()->running(), 0);
}

void TestMainForm::splashWindow()
{
    // A guarded pointer becomes null once the animation it watches is deleted.
    QPointer<BusyAnimation> animation;
    {
        TqvSplashForm splash;
        animation = splash.animation();
        QVERIFY(animation);
        QVERIFY(animation->isVisible());
        // The animation is shown without being modal, so the splash screen does not block the
        // user.
        QVERIFY(!animation->isModal());
        QCOMPARE(animation->caption(), QStringLiteral("Quorvia is Loading ..."));
        splash.close();
        // Closing the splash deletes its animation.
        QVERIFY(animation.isNull());
    }
}

void TestMainForm::closingInDesignLayout()
{
    MessageRecorder recorder;
    TqvMainForm form;
    form.show();
    // This package list is saved to the registry when the form closes.
    form.setPackageList(QStringLiteral("dclstd"));
    form.HideRunTimeTools();
    form.item(QStringLiteral("mnuDesignMode"))->setChecked(true);
    // Design layout, Design Mode checked and a busy text with no hour-glass: closing must undo all
    // three.
    form.SetBusyCursor(QStringLiteral("Designing"), false);
    QVERIFY(form.dockTop()->isVisible());
    bool dockVisibleAtSave = true;
    // Binds a property that is saved on close. Its getter records whether the top dock is still
    // visible at the moment the properties are saved, and its setter ignores restored values.
    form.MainPropStore().bind(QStringLiteral("MainForm.Top"),
                              [&] {
                                  dockVisibleAtSave = form.dockTop()->isVisible();
                                  return QVariant(form.y());
                              },
                              [](const QVariant &) {});
    form.close();
    // The dock was already hidden when the properties were saved, so the run-time layout comes
    // back before saving.
    QVERIFY(!dockVisibleAtSave);
    QVERIFY(!form.item(QStringLiteral("mnuDesignMode"))->isChecked());
    QCOMPARE(form.marqueeText(), QStringLiteral("Welcome to Quorvia v3.00"));
    // Closing stores the package list, the main-window properties and the bar layout.
    QCOMPARE(Registry::instance().stringValue(Hive::CurrentUser, Store, QStringLiteral("Packages")),
             QStringLiteral("dclstd"));
    QVERIFY(Registry::instance().value(Hive::CurrentUser, Store, QStringLiteral("MainForm")).has_value());
    QVERIFY(Registry::instance().keyExists(Hive::CurrentUser, BarKey));
}

void TestMainForm::customizeDialogPlacesLink()
{
    MessageRecorder recorder;
    TqvMainForm form;
    BarCustomizeDialog dialog(form.barManager());
    // Selects the Custom category. Its four commands are listed in creation order: Custom ADO
    // Form, Custom Form, Custom Reg Form and Custom Script.
    dialog.categoryList()->setCurrentRow(int(form.barManager()->categories().indexOf(QStringLiteral("Custom"))));
    QCOMPARE(dialog.commandList()->count(), 4);
    dialog.commandList()->setCurrentRow(2); // Custom Reg Form
    // The target container is picked by the data the box holds, which is the menu's item name.
    dialog.containerBox()->setCurrentIndex(dialog.containerBox()->findData(QStringLiteral("mnuTools")));
    dialog.captionEdit()->setText(QStringLiteral("Course Registrations"));
    // A checked group box starts a group, so a separator comes before the new link.
    dialog.groupBox()->setChecked(true);
    dialog.addSelected();
    const QList<BarLink> links = form.barManager()->links(QStringLiteral("mnuTools"));
    // The new link is last in Tools, with its item, caption and group flag.
    QCOMPARE(links.last(), (BarLink{QStringLiteral("mnuCustomRegForm"), QStringLiteral("Course Registrations"), true}));
    // Tools shows 8 entries by default, separators included, so the new separator and link follow
    // from index 8.
    QCOMPARE(visibleTexts(form.barManager()->menu(QStringLiteral("mnuTools"))).mid(8),
             QStringList({"-", "Course Registrations"}));

    // The new link is last in the dialog's link list; removing it leaves one fewer link in Tools.
    dialog.linkList()->setCurrentRow(dialog.linkList()->count() - 1);
    dialog.removeSelected();
    QCOMPARE(form.barManager()->links(QStringLiteral("mnuTools")).size(), links.size() - 1);
}

void TestMainForm::helpFallsBackToHelpFolder()
{
    MessageRecorder recorder;
    TqvMainForm form;
    QTemporaryDir dir;
    // Only Help/ holds the guide; no file exists next to the path given to the form.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Help")));
    const QString beside = dir.filePath(QStringLiteral("Quorvia.html"));
    const QString inHelp = dir.filePath(QStringLiteral("Help/Quorvia.html"));
    {
        QFile guide(inHelp);
        QVERIFY(guide.open(QIODevice::WriteOnly));
        guide.write("<html><body><h1>Guide</h1></body></html>");
    }
    form.setHelpFile(beside);
    bool callHelp = true;
    // With the given file missing, the help call still succeeds, leaves callHelp true and switches
    // the help file to the copy in Help/.
    QVERIFY(form.FHelpRouterHelp(11, 0, callHelp));
    QVERIFY(callHelp);
    QCOMPARE(form.helpFile(), inHelp);

    // Contents opens the help browser on that file.
    form.item(QStringLiteral("mnuContents"))->click();
    QVERIFY(form.helpBrowser());
    QCOMPARE(form.helpBrowser()->source(), QUrl::fromLocalFile(inHelp));
    QVERIFY(form.helpBrowser()->toPlainText().contains(QStringLiteral("Guide")));

    // With neither file the user is told, and nothing else happens.
    form.setHelpFile(dir.filePath(QStringLiteral("missing/Quorvia.html")));
    form.item(QStringLiteral("mnuContents"))->click();
    // The user gets exactly one message, with an exclamation icon.
    QCOMPARE(recorder.messages().size(), 1);
    QCOMPARE(recorder.messages().at(0).icon, MessageService::Exclamation);
}

// The help window and the IDE Inspector come over the workspace, below the
// menu and the tool bar, not at the corner of the screen.
void TestMainForm::ownWindowsOpenOverTheWorkspace()
{
    MessageRecorder recorder;
    TqvMainForm form;
    // A fixed position and size away from the screen corner, so a window placed at the corner
    // would fail the checks.
    form.setGeometry(QRect(QPoint(160, 120), QSize(1000, 720)));
    form.show();
    // Waits until the window is on screen, so positions in global coordinates are real.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTemporaryDir dir;
    const QString guide = dir.filePath(QStringLiteral("Quorvia.html"));
    {
        QFile file(guide);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<html><body><h1>Guide</h1></body></html>");
    }
    form.setHelpFile(guide);

    // A widget's rectangle in global screen coordinates, which is what a top-level window's frame
    // is measured in.
    const auto globalRect = [](const QWidget *w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); };
    // A window passes when it is shown, its frame touches neither the menu bar nor the main
    // toolbar, and the frame lies wholly inside the workspace. Failures print the window's name
    // and position.
    const auto check = [&](QWidget *window) {
        QVERIFY(window);
        QVERIFY(window->isVisible());
        const QRect menu = globalRect(form.barManager()->menuBar());
        const QRect tools = globalRect(form.barManager()->toolBar(QStringLiteral("Main Toolbar")));
        const QRect workspace = globalRect(form.mdiArea());
        const QRect frame = window->frameGeometry();
        const QString where = window->objectName() + QLatin1Char(' ') + QString::number(frame.x()) + QLatin1Char(',')
                              + QString::number(frame.y());
        QVERIFY2(!frame.intersects(menu), qPrintable(where));
        QVERIFY2(!frame.intersects(tools), qPrintable(where));
        QVERIFY2(workspace.contains(frame), qPrintable(where));
    };
    form.item(QStringLiteral("mnuContents"))->click();
    check(form.helpBrowser());
    // The IDE Inspector is offered while designing.
    form.helpBrowser()->close();
    // The IDE Inspector is opened only in the design layout.
    form.HideRunTimeTools();
    form.item(QStringLiteral("mnuObjectInspector"))->click();
    QPointer<QWidget> inspector = TreeInspector::existing();
    // The inspector is a top-level window that outlives the form, so it is deleted when the test
    // ends.
    auto closeInspector = qScopeGuard([&] {
        if (inspector)
            delete inspector.data();
    });
    check(inspector);
}

void TestMainForm::aboutDialog()
{
    MessageRecorder recorder;
    TqvMainForm form;
    QString title;
    QStringList labels;
    // Clicking About runs a modal dialog and blocks. This timer fires inside the dialog's own
    // event loop, reads its title and labels, and accepts it so the click returns.
    QTimer::singleShot(0, this, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        QVERIFY(dialog);
        title = dialog->windowTitle();
        const QList<QLabel *> found = dialog->findChildren<QLabel *>();
        for (QLabel *label : found)
            labels << label->text();
        static_cast<QDialog *>(dialog)->accept();
    });
    form.item(QStringLiteral("mnuAbout"))->click();
    QCOMPARE(title, QStringLiteral("About Quorvia"));
    QVERIFY(labels.contains(QStringLiteral("Quorvia")));
    QVERIFY(labels.contains(QStringLiteral("v3.00")));
    // No modal dialog is left open once the click has returned.
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

// A maximised child window shows its title in the main window's title bar;
// the program's own caption stays "Quorvia".
void TestMainForm::maximisedChildTitleStaysOut()
{
    MessageRecorder recorder;
    TqvMainForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto *child = new QWidget;
    child->setWindowTitle(QStringLiteral("Participant"));
    QMdiSubWindow *window = form.addChild(child);
    window->showMaximized();
    // Activating the maximised child puts its title into the main window's title.
    form.mdiArea()->setActiveSubWindow(window);
    QCoreApplication::processEvents();
    QVERIFY2(form.windowTitle().contains(QStringLiteral("Participant")), qPrintable(form.windowTitle()));

    QString aboutTitle;
    QStringList labels;
    QTimer::singleShot(0, this, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        // Without a dialog the handler returns early; the title stays empty and the comparison
        // below fails.
        if (!dialog)
            return;
        aboutTitle = dialog->windowTitle();
        for (QLabel *label : dialog->findChildren<QLabel *>())
            labels << label->text();
        static_cast<QDialog *>(dialog)->accept();
    });
    form.item(QStringLiteral("mnuAbout"))->click();
    QCOMPARE(aboutTitle, QStringLiteral("About Quorvia"));
    QVERIFY(labels.contains(QStringLiteral("Quorvia")));

    // Setting and clearing a busy text brings back the welcome text while a child is maximised.
    form.SetBusyCursor(QStringLiteral("Working."), false);
    form.UnSetBusyCursor();
    QCOMPARE(form.marqueeText(), QStringLiteral("Welcome to Quorvia v3.00"));

    QTemporaryDir dir;
    const QString guide = dir.filePath(QStringLiteral("Quorvia.html"));
    {
        QFile file(guide);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<html><body><h1>Guide</h1></body></html>");
    }
    form.setHelpFile(guide);
    form.item(QStringLiteral("mnuContents"))->click();
    QVERIFY(form.helpBrowser());
    // The help window has its own title, not the maximised child's.
    QCOMPARE(form.helpBrowser()->windowTitle(), QStringLiteral("Quorvia Help"));
    QVERIFY(recorder.messages().isEmpty());
}

// Creates the application object and runs every test slot of the class.
QTEST_MAIN(TestMainForm)
namespace {
// Three report names given to AddReportItems. Going by the test data, the report items are
// numbered in list order: mnuCustomReport1 is Budget Area Report, 2 is Registration Payments
// Report and 3 is Status Report.
const QStringList ReportNames{QStringLiteral("Budget_Area_Report"), QStringLiteral("Registration_Payments_Report"),
                              QStringLiteral("Status_Report")};

// Captions of a container's links as the bar manager stores them. A link without its own caption
// shows its item's caption, and separators are not included, unlike visibleTexts.
QStringList linkTexts(BarManager *bars, const QString &container)
{
    QStringList texts;
    for (const BarLink &link : bars->links(container))
        texts << (link.caption.isEmpty() ? bars->item(link.item)->caption() : link.caption);
    return texts;
}
} // namespace

// A command the user placed on a bar or a menu comes back at the next start
// where it was placed, whatever its category: the report commands, made
// from the report library after the bar layout is read, as the others.
void TestMainForm::placedReportCommandComesBack_data()
{
    QTest::addColumn<QString>("container");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("expected");
    // A report command placed at the end of the main toolbar, after the four default commands.
    QTest::newRow("report on the main toolbar")
        << "Main Toolbar" << "mnuCustomReport2" << ""
        << QStringList{"Participant", "Super Participant", "Event", "Super Event", "Registration Payments Report"};
    // A report placed with its own caption shows that caption instead of the report's name.
    QTest::newRow("report with a caption of its own on the custom menu")
        << "mnuCustomMenu" << "mnuCustomReport3" << "Status" << QStringList{"Status"};
    // The expected Tools list has no separators, since linkTexts lists links only.
    QTest::newRow("report in another category's menu")
        << "mnuTools" << "mnuCustomReport1" << ""
        << QStringList{"Participant", "Super Participant", "Event", "Super Event", "Design Mode", "Settings",
                       "Budget Area Report"};
    // A command that is not a report, placed the same way, as a check to compare against.
    QTest::newRow("registration command on the main toolbar")
        << "Main Toolbar" << "mnuRegSubEvent" << ""
        << QStringList{"Participant", "Super Participant", "Event", "Super Event", "Register By SubEvent"};
}

void TestMainForm::placedReportCommandComesBack()
{
    QFETCH(QString, container);
    QFETCH(QString, item);
    QFETCH(QString, caption);
    QFETCH(QStringList, expected);
    MessageRecorder recorder;
    {
        TqvMainForm form;
        form.AddReportItems(ReportNames);
        // Places the command at the end of the container, with no separator.
        form.barManager()->addLink(container, item, caption);
        QCOMPARE(linkTexts(form.barManager(), container), expected);
        form.close();
    }
    // The next start: the layout is read when the window is made, the
    // report commands come afterwards.
    TqvMainForm form;
    form.AddReportItems(ReportNames);
    QCOMPARE(linkTexts(form.barManager(), container), expected);
    // Each link that comes back also has an action in the container.
    QCOMPARE(form.barManager()->linkActions(container).size(), expected.size());
    // The Reports menu itself as it was.
    QCOMPARE(visibleTexts(form.barManager()->menu(QStringLiteral("mnuReports"))),
             QStringList({"Report Explorer", "-", "Budget Area Report", "Registration Payments Report",
                          "Status Report"}));
    // The placed link runs its command.
    int clicked = 0;
    // the command itself is not run: only that the link reaches it
    disconnect(form.item(item), &BarItem::clicked, nullptr, nullptr);
    connect(form.item(item), &BarItem::clicked, this, [&clicked] { ++clicked; });
    // The placed link is the container's last action.
    form.barManager()->linkActions(container).constLast()->trigger();
    QCOMPARE(clicked, 1);
    // A reset still gives the layout of the program.
    form.barManager()->resetLayout();
    // After a reset the placed command is gone from the container.
    QVERIFY(!linkTexts(form.barManager(), container).contains(expected.constLast()));
}

// A run in which the report library is missing keeps the placed report
// command for the run after it; a change by the user ends the wait.
void TestMainForm::placedReportCommandOutlivesARunWithoutReports()
{
    MessageRecorder recorder;
    const QStringList placed{"Participant", "Super Participant", "Event", "Super Event",
                             "Registration Payments Report"};
    {
        TqvMainForm form;
        form.AddReportItems(ReportNames);
        // Places the second report at the end of the main toolbar.
        form.barManager()->addLink(QStringLiteral("Main Toolbar"), QStringLiteral("mnuCustomReport2"));
        form.close();
    }
    {
        // Without AddReportItems the report item does not exist, so the toolbar shows only its
        // four default commands.
        TqvMainForm form; // no report library this time
        QCOMPARE(linkTexts(form.barManager(), QStringLiteral("Main Toolbar")), placed.mid(0, 4));
        // Closing this run must not drop the saved report link, which is waiting for a run that
        // has reports again.
        form.close();
    }
    {
        TqvMainForm form;
        form.AddReportItems(ReportNames);
        // With the reports back, the placed link returns in its place.
        QCOMPARE(linkTexts(form.barManager(), QStringLiteral("Main Toolbar")), placed);
        // the user takes it away again: gone for good
        QVERIFY(form.barManager()->removeLink(QStringLiteral("Main Toolbar"), 4));
        form.close();
    }
    TqvMainForm form;
    form.AddReportItems(ReportNames);
    // After the removal the link does not come back, even when reports are present.
    QCOMPARE(linkTexts(form.barManager(), QStringLiteral("Main Toolbar")), placed.mid(0, 4));
}

void TestMainForm::restoredBoundsFitTheScreen_data()
{
    QTest::addColumn<QRect>("bounds");
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QRect>("fitted");
    const QRect small(0, 0, 1024, 768);
    // Too large both ways: 1380x840 shrinks to 1024x768 and moves to 0,0.
    QTest::newRow("from a larger screen") << QRect(700, 500, 1380, 840) << small << QRect(0, 0, 1024, 768);
    QTest::newRow("fits as it is") << QRect(10, 20, 800, 600) << small << QRect(10, 20, 800, 600);
    // 700+600=1300 is past 1024, so x becomes 1024-600=424. 500+400=900 is past 768, so y becomes
    // 768-400=368. The size is kept.
    QTest::newRow("moved back from the right and the bottom")
        << QRect(700, 500, 600, 400) << small << QRect(424, 368, 600, 400);
    // Negative coordinates are moved up to the screen's left and top edges.
    QTest::newRow("moved back from the left and the top")
        << QRect(-200, -50, 600, 400) << small << QRect(0, 0, 600, 400);
    // Only the width, 1300, is shrunk to 1024 and x moved to 0. y stays 100, since 100+500=600
    // fits in 768.
    QTest::newRow("too wide only") << QRect(100, 100, 1300, 500) << small << QRect(0, 100, 1024, 500);
    QTest::newRow("too high only") << QRect(100, 100, 500, 900) << small << QRect(100, 0, 500, 768);
    // The screen starts at x 1600, so x 1500 moves to 1600. 1600+1000=2600 fits within 2880.
    QTest::newRow("a screen beside another one")
        << QRect(1500, 40, 1000, 700) << QRect(1600, 0, 1280, 1024) << QRect(1600, 40, 1000, 700);
    // The work area starts at y 32 and is 736 high, so the window moves down to 32 and is cut to
    // 736 high.
    QTest::newRow("a work area below a panel")
        << QRect(0, 0, 1024, 768) << QRect(0, 32, 1024, 736) << QRect(0, 32, 1024, 736);
}

void TestMainForm::restoredBoundsFitTheScreen()
{
    QFETCH(QRect, bounds);
    QFETCH(QRect, screen);
    QFETCH(QRect, fitted);
    // fittedBounds is static, so it is checked without building a form.
    QCOMPARE(TqvMainForm::fittedBounds(bounds, screen), fitted);
}

// Bounds stored on a larger screen come back fitted onto the screen that is
// there: moved onto it, then shrunk.
void TestMainForm::restoredWindowFitsTheScreen()
{
    MessageRecorder recorder;
    QScreen *screen = QGuiApplication::primaryScreen();
    QVERIFY(screen);
    const QRect available = screen->availableGeometry();
    {
        TqvMainForm form;
        form.setMinimumSize(0, 0);
        // Starts seven eighths of the way across and halfway down the available area, with a size
        // 356 wider and 72 taller than the area, then saves.
        form.move(available.left() + available.width() * 7 / 8, available.top() + available.height() / 2);
        form.resize(available.width() + 356, available.height() + 72);
        QVERIFY(form.MainPropStore().save());
    }
    TqvMainForm form;
    // restore() returns how many properties it applied, so zero means nothing was restored.
    QVERIFY(form.MainPropStore().restore() > 0);
    // Joins the frame and the client rectangle, so the window's full outer width is checked.
    const QRect outer = form.frameGeometry().united(QRect(form.pos(), form.size()));
    QVERIFY2(available.contains(QRect(form.pos(), form.size())),
             qPrintable(QStringLiteral("%1,%2 %3x%4 on %5x%6")
                            .arg(form.x()).arg(form.y()).arg(form.width()).arg(form.height())
                            .arg(available.width()).arg(available.height())));
    QVERIFY(outer.width() <= available.width());
    // Fitting keeps at least three quarters of the available width and height.
    QVERIFY(form.width() >= available.width() * 3 / 4);
    QVERIFY(form.height() >= available.height() * 3 / 4);
}

// The folder last used by the file dialogs is kept with the settings and
// is where they open after a restart.
void TestMainForm::lastFolderKeptAcrossRestarts()
{
    MessageRecorder recorder;
    QTemporaryDir before;
    QTemporaryDir designs;
    const QString folderKey = QStringLiteral("Software\\Quorvia\\FileDialogs");
    // Sets the folder the next start should read.
    QVERIFY(Registry::instance().setString(Hive::CurrentUser, folderKey, QStringLiteral("LastFolder"), before.path()));
    {
        // a start reads the folder kept by the run before
        TqvMainForm form;
        // The form's start sets the file dialogs' first folder to the stored one.
        QCOMPARE(FileDialog::initialDir(), before.path());
        // Save Design into another folder
        const FileDialog::Hook previous = FileDialog::setHook(
            [&](const FileDialog &) { return designs.filePath(QStringLiteral("mine.qvd")); });
        auto restoreHook = qScopeGuard([&] { FileDialog::setHook(previous); });
        form.item(QStringLiteral("mnuSaveDesign"))->click();
        QVERIFY(QFileInfo::exists(designs.filePath(QStringLiteral("mine.qvd"))));
        // Saving moves the dialogs' first folder to the folder of the saved file.
        QCOMPARE(FileDialog::initialDir(), designs.path());
    }
    // kept for the next run, which opens there
    QCOMPARE(Registry::instance().stringValue(Hive::CurrentUser, folderKey, QStringLiteral("LastFolder")),
             designs.path());
    TqvMainForm form;
    QCOMPARE(FileDialog::initialDir(), designs.path());
    // the report viewer's Export PDF goes through the same folder
    RecentFolder::remember(before.filePath(QStringLiteral("report.pdf")));
    QCOMPARE(Registry::instance().stringValue(Hive::CurrentUser, folderKey, QStringLiteral("LastFolder")),
             before.path());
}

#include "tst_mainform.moc"
