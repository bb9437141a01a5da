// The main window worked as a person works it, with real X input from
// xdotool under an X server of its own (xvfb-run), started as the program
// starts (stored settings, the embedded sample database) and started again
// where what the user did must outlive the run: registration after Data
// Settings, a report command placed on the main toolbar, and typing in the
// record view.
//
// Run by ctest like every test: the program starts itself again under
// xvfb-run; without xvfb-run, Xvfb or xdotool it skips, naming what is missing.
#include "adodataset.h"
#include "barcustomizedialog.h"
#include "barmanager.h"
#include "builtservers.h"
#include "datalinkdialog.h"
#include "messageservice.h"
#include "quorviaapplication.h"
#include "quorviareg.h"
#include "realinput.h"
#include "registry.h"
#include "sampleoptions.h"
#include "scriptbindings.h"
#include "tadoconnection.h"
#include "tadoquery.h"
#include "taxregistrationtree.h"
#include "tqvadoformdes.h"
#include "tqvmainform.h"
#include "tqvpreviewform.h"
#include "tqvregformdes.h"
#include "tqvsettingsform.h"
#include "trainingdatabase.h"
#include "twwdbedit.h"
#include "twwdbnavigator.h"
#include "twwnavbutton.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QToolBar>
#include <QTreeView>

using namespace RealInput;

namespace {
// The visible top-level window of a class (nullptr when there is none).
template <typename T>
T *shownWindow()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (auto *found = qobject_cast<T *>(window); found && found->isVisible())
            return found;
    }
    return nullptr;
}

QDialog *shownDialogNamed(const QString &name)
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        auto *dialog = qobject_cast<QDialog *>(window);
        if (dialog && dialog->isVisible() && dialog->objectName() == name)
            return dialog;
    }
    return nullptr;
}

// A modal window the test worked and that did not close is closed, so that
// a failing check never leaves the run waiting in its loop.
void closeIfStillOpen(QWidget *window)
{
    if (!waitFor([window] { return !window->isVisible(); }, 5000)) {
        if (auto *dialog = qobject_cast<QDialog *>(window))
            dialog->reject();
        else
            window->close();
    }
}
} // namespace

class TestRestartInput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void registrationAfterDataSettings();
    void reportCommandOnTheToolbarAfterRestart();
    void recordViewTypingEnablesPost();

private:
    // The program's start: the main window, the stored settings, the
    // embedded database when nothing is stored, the settings window.
    void start();
    // File > Exit with the mouse; the window goes as the program's does.
    void exitProgram();
    // A command of the main menu chosen with the mouse: the menu, then its item.
    void choose(const QString &menu, const QString &item);
    // Data Settings with the mouse, left with the dialog's button `which`.
    void dataSettings(QDialogButtonBox::StandardButton which);
    // A registration command chosen with the mouse: its window opens with
    // both trees listing rows.
    void registrationShowsRows(const QString &item, const QString &formName);
    // Clicks the command's button on the main toolbar: the report's preview opens.
    void reportFromTheToolbar();

    TqvMainForm *m_main = nullptr;
    MessageRecorder *m_messages = nullptr;
};

void TestRestartInput::initTestCase()
{
    if (!qEnvironmentVariableIsSet(UnderXvfb))
        QSKIP(qPrintable(QStringLiteral("real X input needs %1, which is not installed").arg(missingTools())));
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QCoreApplication::setApplicationName(QStringLiteral("Quorvia"));
    // the designs shipped with the program
    qputenv("QUORVIA_DESIGNS_DIR",
            QFile::encodeName(qEnvironmentVariable("QUORVIA_SOURCE_DIR") + QStringLiteral("/db/designs")));
    for (const char *name : {"libQuorvReg.so", "libQuorvAReps.so", "libQuorvARV.so"}) {
        QString error;
        QVERIFY2(registerBuiltServer(QLatin1String(name), &error), qPrintable(error));
    }
    QuorviaReg::Register();
    ScriptBindings::registerAll();
    // the sample database where the program looks for it
    const QString database = TrainingDatabase::defaultFile();
    QVERIFY(QDir().mkpath(QFileInfo(database).absolutePath()));
    QString error;
    QVERIFY2(TrainingDatabase::createSample(database, SampleOptions(), &error), qPrintable(error));
    m_messages = new MessageRecorder;
}

void TestRestartInput::init()
{
    // each case starts as a new user: nothing stored
    for (const char *key : {"Software\\Quorvia\\MDIBarManager", "Software\\Quorvia\\ComponentDesigner"})
        Registry::instance().deleteKey(Hive::CurrentUser, QString::fromLatin1(key));
    m_messages->clear();
}

void TestRestartInput::cleanup()
{
    if (m_main) {
        m_main->close();
        delete m_main;
        m_main = nullptr;
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestRestartInput::start()
{
    QVERIFY(!m_main);
    m_main = new TqvMainForm;
    m_main->ShowSettingsLoadError();
    m_main->MainPropStore().restore();
    m_main->UseEmbeddedDatabase(TrainingDatabase::defaultFile());
    qvSettingsForm = new TqvSettingsForm(m_main);
    m_main->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_main));
    m_main->activateWindow();
    QTRY_VERIFY_WITH_TIMEOUT(m_main->isActiveWindow(), 10000);
}

void TestRestartInput::exitProgram()
{
    QVERIFY(m_main);
    choose(QStringLiteral("mnuFile"), QStringLiteral("mnuExit"));
    QTRY_VERIFY_WITH_TIMEOUT(!m_main->isVisible(), 10000);
    delete m_main;
    m_main = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestRestartInput::choose(const QString &menuName, const QString &itemName)
{
    QVERIFY2(RealInput::chooseCommand(m_main->barManager(), menuName, itemName),
             qPrintable(menuName + QLatin1Char('>') + itemName));
}

void TestRestartInput::dataSettings(QDialogButtonBox::StandardButton which)
{
    bool answered = false;
    whenShown(this, [] { return shownWindow<DataLinkDialog>(); },
              [&answered, which](QWidget *dialog) {
                  auto *buttons = dialog->findChild<QDialogButtonBox *>();
                  QPushButton *button = buttons ? buttons->button(which) : nullptr;
                  if (button && waitFor([button] { return button->isVisible(); }))
                      answered = click(centre(button));
                  closeIfStillOpen(dialog);
              });
    choose(QStringLiteral("mnuFile"), QStringLiteral("mnuDataSettings"));
    QTRY_VERIFY_WITH_TIMEOUT(answered && !shownWindow<DataLinkDialog>(), 20000);
}

void TestRestartInput::registrationShowsRows(const QString &item, const QString &formName)
{
    choose(QStringLiteral("mnuRegistration"), item);
    TqvRegFormDes *window = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((window = m_main->findChild<TqvRegFormDes *>(formName)) && window->isVisible(), 10000);
    auto *left = window->findChild<QTreeView *>(QStringLiteral("TreeView1"));
    auto *right = window->findChild<QTreeView *>(QStringLiteral("TreeView2"));
    QVERIFY(left && right);
    QTRY_VERIFY2_WITH_TIMEOUT(left->model()->rowCount() > 0 && right->model()->rowCount() > 0,
                              qPrintable(formName + QStringLiteral(": empty trees")), 10000);
    QVERIFY(window->RegTree()->ConnectedYN());
}

// Data Settings left with Cancel, or with OK and no change, takes nothing
// from the registration windows, in this run or after a restart.
void TestRestartInput::registrationAfterDataSettings()
{
    start();
    QVERIFY(m_main->sharedConnection()->connected());

    dataSettings(QDialogButtonBox::Cancel);
    registrationShowsRows(QStringLiteral("mnuRegSubEvent"), QStringLiteral("frmmnuRegSubEvent"));
    dataSettings(QDialogButtonBox::Ok);
    registrationShowsRows(QStringLiteral("mnuRegSuperEvent"), QStringLiteral("frmmnuRegSuperEvent"));
    dataSettings(QDialogButtonBox::Cancel);
    exitProgram();

    // the next start: every registration type shows its rows
    start();
    registrationShowsRows(QStringLiteral("mnuRegSubEvent"), QStringLiteral("frmmnuRegSubEvent"));
    registrationShowsRows(QStringLiteral("mnuRegSuperEvent"), QStringLiteral("frmmnuRegSuperEvent"));
    registrationShowsRows(QStringLiteral("mnuRegSubSuperEvent"), QStringLiteral("frmmnuRegSubSuperEvent"));
    QVERIFY2(m_messages->messages().isEmpty(), qPrintable(m_messages->texts().join(QLatin1Char('|'))));
    exitProgram();
}

void TestRestartInput::reportFromTheToolbar()
{
    QToolBar *bar = m_main->barManager()->toolBar(QStringLiteral("Main Toolbar"));
    QVERIFY(bar);
    QAction *action = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            for (QAction *a : m_main->barManager()->linkActions(QStringLiteral("Main Toolbar")))
                if (a->text() == QLatin1String("Registration Payments Report"))
                    action = a;
            return action && bar->widgetForAction(action) && bar->widgetForAction(action)->isVisible();
        }(),
        10000);
    QVERIFY(click(centre(bar->widgetForAction(action))));
    QTRY_VERIFY_WITH_TIMEOUT(m_main->findPreview(QStringLiteral("Registration_Payments_Report")), 30000);
    TqvPreviewForm *preview = m_main->findPreview(QStringLiteral("Registration_Payments_Report"));
    QTRY_VERIFY_WITH_TIMEOUT(preview->isVisible(), 10000);
    // captioned as the report is
    QVERIFY2(preview->windowTitle().startsWith(QLatin1String("Registration Payments")),
             qPrintable(preview->windowTitle()));
}

// A report command placed on the main toolbar through Customize works, and
// is still there, and works, after a restart.
void TestRestartInput::reportCommandOnTheToolbarAfterRestart()
{
    start();
    QToolBar *bar = m_main->barManager()->toolBar(QStringLiteral("Main Toolbar"));
    QVERIFY(bar);

    bool added = false;
    // Customize: Reports, Registration Payments Report, Main Toolbar, Add, Close.
    whenShown(this, [] { return shownWindow<BarCustomizeDialog>(); }, [&added](QWidget *window) {
        auto *dialog = static_cast<BarCustomizeDialog *>(window);
        const auto finish = qScopeGuard([dialog] { closeIfStillOpen(dialog); });
        QListWidget *categories = dialog->categoryList();
        const QList<QListWidgetItem *> reports = categories->findItems(QStringLiteral("Reports"), Qt::MatchExactly);
        if (reports.isEmpty()
            || !click(categories->viewport()->mapToGlobal(categories->visualItemRect(reports.constFirst()).center())))
            return;
        QListWidget *commands = dialog->commandList();
        QListWidgetItem *payments = nullptr;
        if (!waitFor([&] {
                const auto found = commands->findItems(QStringLiteral("Registration Payments Report"), Qt::MatchExactly);
                payments = found.isEmpty() ? nullptr : found.constFirst();
                return payments != nullptr;
            }))
            return;
        commands->scrollToItem(payments);
        if (!click(commands->viewport()->mapToGlobal(commands->visualItemRect(payments).center()))
            || !waitFor([&] { return commands->currentItem() == payments; }))
            return;
        // the container from the drop-down list
        QComboBox *containers = dialog->containerBox();
        if (!click(centre(containers)) || !waitFor([containers] { return containers->view()->isVisible(); }))
            return;
        const int row = containers->findText(QStringLiteral("Main Toolbar"));
        QAbstractItemView *list = containers->view();
        const QModelIndex index = list->model()->index(row, 0);
        if (row < 0 || !click(list->viewport()->mapToGlobal(list->visualRect(index).center()))
            || !waitFor([containers, row] { return containers->currentIndex() == row && !containers->view()->isVisible(); }))
            return;
        QPushButton *add = nullptr;
        QPushButton *close = nullptr;
        for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
            if (button->text() == QLatin1String("Add >"))
                add = button;
            else if (button->text().remove(QLatin1Char('&')) == QLatin1String("Close"))
                close = button;
        }
        if (!add || !close || !click(centre(add)))
            return;
        added = waitFor([dialog] {
            const QListWidget *links = dialog->linkList();
            return links->count() > 0 && links->item(links->count() - 1)->text() == QLatin1String("Registration Payments Report");
        });
        click(centre(close));
    });
    // the toolbar's own menu, opened with the right button on the bar
    whenShown(this, [] {
        QMenu *menu = shownWindow<QMenu>();
        return menu && !menu->actions().isEmpty() && menu->actions().constFirst()->text() == QLatin1String("Customize...")
                   ? menu
                   : nullptr;
    }, [](QWidget *menu) {
        QAction *customize = static_cast<QMenu *>(menu)->actions().constFirst();
        xdotoolDetached(clickArgs(menu->mapToGlobal(static_cast<QMenu *>(menu)->actionGeometry(customize).center())));
    });
    QVERIFY(click(bar->mapToGlobal(QPoint(bar->width() - 30, bar->height() / 2)), 3));
    QTRY_VERIFY_WITH_TIMEOUT(added && !shownWindow<BarCustomizeDialog>(), 30000);

    // it works in this run
    reportFromTheToolbar();
    exitProgram();

    // and after a restart it is where it was placed, and works
    start();
    reportFromTheToolbar();
    QVERIFY2(m_messages->messages().isEmpty(), qPrintable(m_messages->texts().join(QLatin1Char('|'))));
    exitProgram();
}

// Typing into a field of the record view enables the navigator's Post and
// Cancel from the first key.
void TestRestartInput::recordViewTypingEnablesPost()
{
    start();
    choose(QStringLiteral("mnuTools"), QStringLiteral("mnuParticipant"));
    TqvADOFormDes *form = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((form = m_main->findChild<TqvADOFormDes *>(QStringLiteral("frmmnuParticipant")))
                                 && form->isVisible(),
                             10000);
    auto *record = form->findChild<TwwNavButton *>(QStringLiteral("wwDBNavigator1Record"));
    QVERIFY(record);
    QTRY_VERIFY_WITH_TIMEOUT(record->isEnabled() && record->isVisible(), 10000);

    struct Seen
    {
        bool dialog = false;
        int stateBefore = -1;
        bool postBefore = true;
        bool cancelBefore = true;
        bool postAfterKey = false;
        bool cancelAfterKey = false;
        QString typed;
        QString afterCancel;
        QString original;
    } seen;
    whenShown(this, [] { return shownDialogNamed(QStringLiteral("RecordViewForm")); }, [&seen](QWidget *dialog) {
        const auto finish = qScopeGuard([dialog] { closeIfStillOpen(dialog); });
        seen.dialog = true;
        auto *navigator = dialog->findChild<TwwDBNavigator *>(QStringLiteral("RecordViewNavigator"));
        auto *edit = dialog->findChild<TwwDBEdit *>(QStringLiteral("RecordViewEdit_Job Title"));
        auto *buttons = dialog->findChild<QDialogButtonBox *>();
        if (!navigator || !edit || !buttons)
            return;
        TwwNavButton *post = navigator->button(TwwNavButton::nbsPost);
        TwwNavButton *cancel = navigator->button(TwwNavButton::nbsCancel);
        if (!post || !cancel || !waitFor([edit] { return edit->isVisible(); }))
            return;
        seen.stateBefore = int(navigator->dataSource()->dataSet()->state());
        seen.postBefore = post->isEnabled();
        seen.cancelBefore = cancel->isEnabled();
        seen.original = edit->text();
        // into the field, to its end, one key
        if (!click(centre(edit)) || !waitFor([edit] { return edit->hasFocus(); })
            || !xdotool({QStringLiteral("key"), QStringLiteral("End"), QStringLiteral("sleep"), QStringLiteral("0.1"),
                         QStringLiteral("type"), QStringLiteral("x")}))
            return;
        waitFor([edit, &seen] { return edit->text() == seen.original + QLatin1Char('x'); }, 5000);
        seen.typed = edit->text();
        waitFor([post] { return post->isEnabled(); }, 2000);
        seen.postAfterKey = post->isEnabled();
        seen.cancelAfterKey = cancel->isEnabled();
        // the navigator's Cancel takes the key back; the dialog's Cancel closes it
        if (cancel->isEnabled() && click(centre(cancel)))
            waitFor([post] { return !post->isEnabled(); }, 5000);
        seen.afterCancel = edit->text();
        click(centre(buttons->button(QDialogButtonBox::Cancel)));
    });
    QVERIFY(click(centre(record)));
    QTRY_VERIFY_WITH_TIMEOUT(seen.dialog && !shownDialogNamed(QStringLiteral("RecordViewForm")), 30000);

    QCOMPARE(seen.stateBefore, int(AdoDataSet::Browse));
    QVERIFY(!seen.postBefore);
    QVERIFY(!seen.cancelBefore);
    QCOMPARE(seen.typed, seen.original + QLatin1Char('x'));
    QVERIFY(seen.postAfterKey);
    QVERIFY(seen.cancelAfterKey);
    QCOMPARE(seen.afterCancel, seen.original);
    QVERIFY(!form->FQuery()->isEditing());
    QVERIFY2(m_messages->messages().isEmpty(), qPrintable(m_messages->texts().join(QLatin1Char('|'))));
    exitProgram();
}

int main(int argc, char *argv[])
{
    // Again under an X server of its own, with Qt's X11 platform plugin.
    restartUnderXvfb(argc, argv);
    QuorviaApplication app(argc, argv);
    TestRestartInput test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_restartinput.moc"
