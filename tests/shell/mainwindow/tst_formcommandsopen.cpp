// Opening designed forms from the main window's commands and from a form's
// script: open-or-raise, the modal host, Design Mode, Settings, and the open
// designed forms seeing each other as script objects in stacking order.
#include "adoformtesting.h"
#include "baritem.h"
#include "eaccessviolation.h"
#include "exceptionhandler.h"
#include "formdesigner.h"
#include "messageservice.h"
#include "mousepointer.h"
#include "quorviareg.h"
#include "quorvmdimain.h"
#include "qvexception.h"
#include "registry.h"
#include "scriptbindings.h"
#include "scriptengine.h"
#include "scripterror.h"
#include "scrollingpane.h"
#include "tqvadoformdes.h"
#include "tqvdesignedhost.h"
#include "tqvmainform.h"
#include "tqvmodalform.h"
#include "tadoconnection.h"
#include "tqvregformdes.h"
#include "tqvsettingsform.h"
#include "regctlfixture.h"
#include "builtservers.h"

#include <QDockWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

#include <memory>

namespace {
// The marquee text the tests expect once any busy text has been shown and replaced.
const QString Welcome = QStringLiteral("Welcome to Quorvia v3.00");

// Every text the status marquee was painted with.
class MarqueeWatch : public QObject
{
public:
    // The watch records on paint, so a busy text that is set and replaced before the marquee is
    // painted never reaches the list.
    explicit MarqueeWatch(TqvMainForm *form) : m_form(form) { form->marquee()->installEventFilter(this); }
    QStringList texts;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Only a text that differs from the last one recorded is added, so repeated paints of the
        // same text leave one entry and the list keeps the order the texts were seen in.
        if (event->type() == QEvent::Paint && (texts.isEmpty() || texts.constLast() != m_form->marqueeText()))
            texts << m_form->marqueeText();
        // Returning false lets the paint go on to the marquee.
        return false;
    }

private:
    // Not owned; every test builds the watch on the stack after the main form exists, so the form
    // outlives it.
    TqvMainForm *m_form;
};

// What the scripts of the open forms report, in the order they report it.
class Recorder : public QObject
{
    Q_OBJECT
public:
    QStringList calls;
    // Called after the text has been added to calls, so a hook that stops the script still leaves
    // its own text recorded, as the exception test expects for "fail".
    std::function<void(const QString &)> onAdd;
    // Q_INVOKABLE makes it callable from a form's script, where the tests register it as Order.
    Q_INVOKABLE void add(const QString &text)
    {
        calls << text;
        if (onAdd)
            onAdd(text);
    }
};

// A form other forms' scripts can bind to.
class Probe : public QObject
{
    Q_OBJECT
signals:
    // Once added to the scripts as Probe, emitting this runs each form's Sub Probe_ping.
    void ping();
};

} // namespace

// Each test gets a fresh main form and message recorder from init and cleanup, while the database
// fixture, registrations and designs directory are set up once for the whole run.
class TestFormCommandsOpen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void commandOpensForm_data();
    void commandOpensForm();
    void openOrRaise();
    void nonFormComponentOfThatName();
    void modalFromFormScript_data();
    void modalFromFormScript();
    void designMode_data();
    void designMode();
    void settingsCommand();
    void settingsCommandDesignsTheSettings();
    void registrationCommandOpensWindow_data();
    void registrationCommandOpensWindow();
    void commandWithoutCaptionOpensOneWindow_data();
    void commandWithoutCaptionOpensOneWindow();
    void scriptObjectsFollowStackingOrder();
    void closingWithdrawsScriptObject();
    void settingsWindowOutlivesRemoval();
    void exceptionStopsTheActiveFormsScript_data();
    void exceptionStopsTheActiveFormsScript();

private:
    // Clicks a command and returns the new topmost form, or null when the click opened no window.
    TqvADOFormDes *clickAndWait(const QString &itemName, const QString &linkCaption = {});

    // Holds the designs folder and the exception log of the last test; removed with the test
    // object.
    QTemporaryDir m_dir;
    RegCtlFixture m_fixture;
    // Collects the message boxes raised during one test; tests compare its texts against what they
    // expect.
    std::unique_ptr<MessageRecorder> m_messages;
    std::unique_ptr<TqvMainForm> m_main;
};

// A failed QVERIFY here aborts every test, since nothing can open forms without the registrations
// and the database fixture.
void TestFormCommandsOpen::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("Quorvia"));
    QuorviaReg::Register();
    ScriptBindings::registerAll();
    QString registerError;
    QVERIFY2(registerBuiltServer(QStringLiteral("libQuorvReg.so"), &registerError), qPrintable(registerError));
    QString failure;
    QVERIFY2(m_fixture.create(&failure), qPrintable(failure));
    QVERIFY(m_dir.isValid());
    // Set before init creates any main form, so every form of the run sees the same designs folder
    // inside the temporary directory.
    qputenv("QUORVIA_DESIGNS_DIR", QFile::encodeName(m_dir.filePath(QStringLiteral("designs"))));
}

void TestFormCommandsOpen::init()
{
    // The old recorder is destroyed before the new one is made, so two never exist at once.
    m_messages.reset();
    m_messages = std::make_unique<MessageRecorder>();
    // Every stored design is deleted first, so each form opens at its own size unless a test
    // stores a design itself, as modalFromFormScript does.
    Registry::instance().deleteKey(Hive::CurrentUser, FormDesigner::baseKey());
    m_main = std::make_unique<TqvMainForm>();
    m_main->show();
    // Tests click commands only once the window is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
}

void TestFormCommandsOpen::cleanup()
{
    // The main form and its child windows go first, while the message recorder still exists.
    m_main.reset();
    m_messages.reset();
}

// The count is taken before the click so a click that only raised an existing window, or opened
// nothing, returns null.
TqvADOFormDes *TestFormCommandsOpen::clickAndWait(const QString &itemName, const QString &linkCaption)
{
    const int before = int(m_main->mdiChildren().size());
    m_main->item(itemName)->click(linkCaption);
    const QList<QWidget *> children = m_main->childFormsInStackingOrder();
    if (children.size() == before)
        return nullptr;
    // The newest window is last in the stacking order; the cast yields null when it is not a
    // designed ADO form.
    auto *form = qobject_cast<TqvADOFormDes *>(children.constLast());
    if (form) {
        QSignalSpy loaded(form, &TqvADOFormDes::OnFormLoaded);
        // A form that does not load within 5 s is still returned after a warning, so the caller's
        // checks report what is wrong.
        if (!loaded.wait(5000))
            qWarning("the form did not load its design");
    }
    return form;
}

// dataParts says whether the form has a query, a navigator and a data source; busyText is the
// marquee text expected while the form opens.
void TestFormCommandsOpen::commandOpensForm_data()
{
    QTest::addColumn<QString>("itemName");
    QTest::addColumn<QString>("linkCaption");
    QTest::addColumn<QString>("formName");
    QTest::addColumn<bool>("dataParts");
    QTest::addColumn<QString>("busyText");

    // A standard command opens the form named after its item with "frm" in front, e.g.
    // mnuParticipant opens frmmnuParticipant.
    QTest::newRow("participant") << "mnuParticipant" << "" << "frmmnuParticipant" << true << "Initialising ADO Form.";
    QTest::newRow("super participant") << "mnuSuperParticipant" << "" << "frmmnuSuperParticipant" << true
                                       << "Initialising ADO Form.";
    QTest::newRow("event") << "mnuEvent" << "" << "frmmnuEvent" << true << "Initialising ADO Form.";
    QTest::newRow("super event") << "mnuSuperEvent" << "" << "frmmnuSuperEvent" << true << "Initialising ADO Form.";
    // A custom command names the form after the link caption with spaces turned into underscores,
    // "Course Rooms" giving Course_Rooms; without one it takes the item caption, giving
    // Custom_ADO_Form.
    QTest::newRow("custom ADO form, own caption") << "mnuCustomADOForm" << "Course Rooms" << "Course_Rooms" << true
                                                  << "Initialising ADO Form.";
    QTest::newRow("custom ADO form, item caption") << "mnuCustomADOForm" << "" << "Custom_ADO_Form" << true
                                                   << "Initialising ADO Form.";
    // A plain custom form has none of the data parts and shows its own busy text.
    QTest::newRow("custom form") << "mnuCustomForm" << "Room Notes" << "Room_Notes" << false << "Initialising Form.";
}

void TestFormCommandsOpen::commandOpensForm()
{
    QFETCH(QString, itemName);
    QFETCH(QString, linkCaption);
    QFETCH(QString, formName);
    QFETCH(bool, dataParts);
    QFETCH(QString, busyText);
    // Made before the click so the busy text painted while the form opens is caught.
    MarqueeWatch watch(m_main.get());
    TqvADOFormDes *form = clickAndWait(itemName, linkCaption);
    QVERIFY(form);
    QCOMPARE(form->objectName(), formName);
    // The main form is the loader of every form opened from its commands.
    QCOMPARE(form->LoaderFormName(), QStringLiteral("qvMainForm"));
    QCOMPARE(m_main->findComponent(formName), form);
    // The three data parts are present together or absent together, following the row.
    QCOMPARE(bool(form->FQuery()), dataParts);
    QCOMPARE(bool(form->wwDBNavigator1()), dataParts);
    QCOMPARE(bool(form->FDataSource()), dataParts);
    QVERIFY(form->pnlMain());
    QVERIFY(!form->parentWidget()->isMinimized());
    // Without a design of its own the window shows the form at its own size.
    QCOMPARE(form->size(), QSize(543, 376));
    QVERIFY(watch.texts.contains(busyText));
    // Once the form is open the marquee is back to the welcome text and the mouse pointer is back
    // to the default.
    QCOMPARE(m_main->marqueeText(), Welcome);
    QCOMPARE(MousePointer::current(), int(MousePointer::Default));
    QVERIFY(m_messages->messages().isEmpty());
}

// Clicking the command of an open form creates no second window; it restores the minimized window
// and brings it to the front.
void TestFormCommandsOpen::openOrRaise()
{
    TqvADOFormDes *participant = clickAndWait(QStringLiteral("mnuParticipant"));
    QVERIFY(participant);
    auto *frame = qobject_cast<QMdiSubWindow *>(participant->parentWidget());
    QVERIFY(frame);
    // Minimized first, then covered by the Event form, so the second click has to both restore and
    // raise it.
    frame->showMinimized();
    TqvADOFormDes *event = clickAndWait(QStringLiteral("mnuEvent"));
    QVERIFY(event);
    QCOMPARE(m_main->childFormsInStackingOrder().constLast(), event);

    MarqueeWatch watch(m_main.get());
    // Clicked directly rather than through clickAndWait, since no new window and no load are
    // expected.
    m_main->item(QStringLiteral("mnuParticipant"))->click();
    QCOMPARE(m_main->mdiChildren().size(), 2);
    QVERIFY(!frame->isMinimized());
    QCOMPARE(m_main->childFormsInStackingOrder().constLast(), participant);
    QCOMPARE(m_main->mdiArea()->activeSubWindow(), frame);
    // Nothing is opened, so nothing is initialised.
    QVERIFY(!watch.texts.contains(QStringLiteral("Initialising ADO Form.")));
}

// A component of the form's name that is not a form blocks the open instead of being replaced.
void TestFormCommandsOpen::nonFormComponentOfThatName()
{
    // Parented to the application, outside the main form, yet findComponent still finds it by
    // name; the stack object leaves its parent when the test ends.
    QObject component(QCoreApplication::instance());
    component.setObjectName(QStringLiteral("frmmnuEvent"));
    m_main->item(QStringLiteral("mnuEvent"))->click();
    QCOMPARE(m_main->mdiChildren().size(), 0);
    QCOMPARE(m_main->findComponent(QStringLiteral("frmmnuEvent")), &component);
    // Opened by a script, the same name opens nothing either.
    ShowADOForm(QStringLiteral("qvMainForm"), QStringLiteral("frmmnuEvent"));
    QCOMPARE(m_main->mdiChildren().size(), 0);
}

void TestFormCommandsOpen::modalFromFormScript_data()
{
    QTest::addColumn<bool>("dataParts");
    QTest::addColumn<QString>("busyText");
    QTest::newRow("data form") << true << "Initialising Modal ADO Form.";
    QTest::newRow("plain form") << false << "Initialising Modal Form.";
}

// A form opened from another form's script shows in a modal host outside the MDI area, with the
// title and size of its stored design.
void TestFormCommandsOpen::modalFromFormScript()
{
    QFETCH(bool, dataParts);
    QFETCH(QString, busyText);
    // The stored design gives the host a title and size different from the form's own 543 by 376.
    storeDesign(QStringLiteral("frmPickCourse"), [](TqvADOFormDes *form) {
        form->setWindowTitle(QStringLiteral("Pick A Course"));
        form->resize(610, 430);
    });
    TqvADOFormDes *event = clickAndWait(QStringLiteral("mnuEvent"));
    QVERIFY(event);

    // Every check runs from the timer inside the host's event loop, since the script call only
    // returns once the host is rejected.
    MarqueeWatch watch(m_main.get());
    QString title;
    QSize size;
    bool modal = false;
    bool wasChild = true;
    QPointer<TqvADOFormDes> picked;
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, this, [&] {
        auto *host = qobject_cast<TqvModalForm *>(QApplication::activeModalWidget());
        // Polls every 10 ms until a modal host is up and not minimized.
        if (!host || host->windowState().testFlag(Qt::WindowMinimized))
            return;
        poll.stop();
        title = host->windowTitle();
        size = host->size();
        modal = host->isModal();
        picked = qobject_cast<TqvADOFormDes *>(host->form());
        // The form must have been put into the host, not among the MDI children.
        wasChild = m_main->mdiChildren().contains(host->form());
        // The check counts as modal only if the Event form's script also sees the picked form
        // under its own name.
        if (picked && event->scriptEngine())
            modal = modal && event->scriptEngine()->object(QStringLiteral("frmPickCourse")) == picked.data();
        // Rejecting the host ends the modal loop and lets callRoutine return.
        host->reject();
    });
    poll.start();
    // A guard that closes any modal window after 5 s so a failing run does not hang; with poll as
    // context it is dropped once poll is destroyed.
    QTimer::singleShot(5000, &poll, [&] {
        if (auto *host = QApplication::activeModalWidget())
            host->close();
    });
    // The Event form's script opens the other form under its own name as loader.
    QVERIFY(event->scriptEngine()->loadScript(
        QStringLiteral("Sub PickCourse()\n  %1 \"frmmnuEvent\", \"frmPickCourse\"\nEnd Sub\n")
            .arg(QLatin1String(dataParts ? "ShowADOForm" : "ShowForm"))));
    // Returns only after the poll has rejected the host.
    event->scriptEngine()->callRoutine(QStringLiteral("PickCourse"));
    // Error number 0 means the script ran without a script error.
    QCOMPARE(event->scriptEngine()->lastError().number, 0);

    QVERIFY(modal);
    QVERIFY(!wasChild);
    QCOMPARE(title, QStringLiteral("Pick A Course"));
    QCOMPARE(size, QSize(610, 430));
    QVERIFY(watch.texts.contains(busyText));
    QCOMPARE(m_main->marqueeText(), Welcome);
    // Closing the host closed the form; it is released and gone from the other form's script.
    QTRY_VERIFY(!picked);
    QVERIFY(!event->scriptEngine()->object(QStringLiteral("frmPickCourse")));
    QVERIFY(!m_main->findComponent(QStringLiteral("frmPickCourse")));
    // Only the Event window remains.
    QCOMPARE(m_main->mdiChildren().size(), 1);
}

void TestFormCommandsOpen::designMode_data()
{
    // designedChildren is the number of designed forms opened first, plainChild adds a window that
    // is not designed, designs says whether Design Mode should start.
    QTest::addColumn<int>("designedChildren");
    QTest::addColumn<bool>("plainChild");
    QTest::addColumn<bool>("designs");
    QTest::addColumn<QStringList>("messages");

    QTest::newRow("no child window") << 0 << false << false << QStringList{};
    QTest::newRow("one designed form") << 1 << false << true << QStringList{};
    // With two designed forms Design Mode refuses and says why.
    QTest::newRow("two designed forms") << 2 << false << false
                                        << QStringList{"Only one form can be designed at a time."};
    QTest::newRow("one window that is not designed") << 0 << true << false << QStringList{};
}

void TestFormCommandsOpen::designMode()
{
    QFETCH(int, designedChildren);
    QFETCH(bool, plainChild);
    QFETCH(bool, designs);
    QFETCH(QStringList, messages);
    const char *commands[] = {"mnuParticipant", "mnuEvent"};
    QList<TqvADOFormDes *> forms;
    // designedChildren is at most 2, the size of commands.
    for (int i = 0; i < designedChildren; ++i)
        forms << clickAndWait(QString::fromLatin1(commands[i]));
    if (plainChild)
        m_main->addChild(new QWidget)->show();

    BarItem *designMode = m_main->item(QStringLiteral("mnuDesignMode"));
    MarqueeWatch watch(m_main.get());
    designMode->click();
    QCOMPARE(m_messages->texts(), messages);
    QCOMPARE(designMode->isChecked(), designs);
    QCOMPARE(m_main->dockTop()->isVisible(), designs);
    for (TqvADOFormDes *form : forms)
        QCOMPARE(form->FFormDesigner()->isActive(), designs && form == forms.constLast());
    if (!designs) {
        QCOMPARE(m_main->marqueeText(), Welcome);
        return;
    }
    QCOMPARE(m_main->marqueeText(), QStringLiteral("Designing"));
    QVERIFY(!m_main->marqueeScrolling());
    QCOMPARE(MousePointer::current(), int(MousePointer::Default));
    // Form commands are disabled while designing and come back when design ends.
    QVERIFY(!m_main->item(QStringLiteral("mnuParticipant"))->isEnabled());

    // A second click ends the design.
    designMode->click();
    QVERIFY(!forms.constLast()->FFormDesigner()->isActive());
    QVERIFY(!designMode->isChecked());
    QVERIFY(!m_main->dockTop()->isVisible());
    QVERIFY(m_main->item(QStringLiteral("mnuParticipant"))->isEnabled());
    QCOMPARE(m_main->marqueeText(), Welcome);
    QVERIFY(m_main->marqueeScrolling());
}

// With a form open, Settings refuses with an exclamation message and starts no design.
void TestFormCommandsOpen::settingsCommand()
{
    TqvADOFormDes *form = clickAndWait(QStringLiteral("mnuParticipant"));
    QVERIFY(form);
    m_main->item(QStringLiteral("mnuSettings"))->click();
    QCOMPARE(m_messages->texts(), QStringList{"All forms must be closed to edit settings."});
    QCOMPARE(m_messages->messages().constFirst().icon, MessageService::Exclamation);
    QVERIFY(!form->FFormDesigner()->isActive());
    QCOMPARE(m_main->marqueeText(), Welcome);
}

void TestFormCommandsOpen::settingsCommandDesignsTheSettings()
{
    // A settings form parented to the main form; the posted events for it run before the click.
    auto *settings = new TqvSettingsForm(m_main.get());
    QCoreApplication::processEvents();
    BarItem *designMode = m_main->item(QStringLiteral("mnuDesignMode"));
    m_main->item(QStringLiteral("mnuSettings"))->click();
    QVERIFY(m_messages->messages().isEmpty());
    QVERIFY(settings->FFormDesigner()->isActive());
    QVERIFY(designMode->isChecked());
    QVERIFY(m_main->dockTop()->isVisible());
    // Designing the settings shows its own marquee text, which does not scroll.
    QCOMPARE(m_main->marqueeText(), QStringLiteral("Editing Settings"));
    QVERIFY(!m_main->marqueeScrolling());
    QCOMPARE(MousePointer::current(), int(MousePointer::Default));

    // Design Mode ends the settings design; the window lives on.
    designMode->click();
    QVERIFY(m_messages->messages().isEmpty());
    QVERIFY(!settings->FFormDesigner()->isActive());
    QVERIFY(!designMode->isChecked());
    QVERIFY(!m_main->dockTop()->isVisible());
    QCOMPARE(m_main->marqueeText(), Welcome);
    // Polled until no MDI child is counted, while the settings form itself still exists and is
    // still found by name.
    QTRY_COMPARE(m_main->MDIChildCount(), 0);
    QCOMPARE(m_main->findComponent(QStringLiteral("qvSettingsForm")), settings);
}

// A Custom command whose link and item have no caption opens the form of
// the default name of its kind: one window, however often it is clicked, and
// its design is stored under that name.
void TestFormCommandsOpen::commandWithoutCaptionOpensOneWindow_data()
{
    QTest::addColumn<QString>("itemName");
    QTest::addColumn<QString>("formName");
    QTest::newRow("custom ADO form") << "mnuCustomADOForm" << "DefaultADODesignerForm";
    QTest::newRow("custom form") << "mnuCustomForm" << "DefaultDesignerForm";
    QTest::newRow("custom reg form") << "mnuCustomRegForm" << "DefaultRegDesignerForm";
}

// Three quick clicks, with events run after each, must still leave exactly one window.
void TestFormCommandsOpen::commandWithoutCaptionOpensOneWindow()
{
    QFETCH(QString, itemName);
    QFETCH(QString, formName);
    // a registration window opens the shared connection: a database is there
    m_main->sharedConnection()->setConnectionString(m_fixture.connectionString());
    BarItem *command = m_main->item(itemName);
    // An empty caption leaves no caption to name the form, so it falls back to the default name of
    // its kind.
    command->setCaption(QString());
    for (int click = 0; click < 3; ++click) {
        command->click();
        QCoreApplication::processEvents();
    }
    // Polled, because the window appears only after the clicks have been handled.
    QTRY_COMPARE(m_main->mdiChildren().size(), 1);
    auto *window = qobject_cast<TqvDesignedHost *>(m_main->mdiChildren().constFirst());
    QVERIFY(window);
    QCOMPARE(window->objectName(), formName);
    QTRY_VERIFY(window->isVisible());
    // Events are run once more and the count checked again, so a window opened late by a queued
    // click would show.
    QCoreApplication::processEvents();
    QCOMPARE(m_main->mdiChildren().size(), 1);
    // Beginning and ending a design stores it under the window's name; the stored value must have
    // binary data.
    window->BeginDesign();
    window->EndDesign();
    const auto stored = Registry::instance().value(Hive::CurrentUser, FormDesigner::baseKey(), formName);
    QVERIFY(stored && !stored->binary.isEmpty());
    // On failure the unexpected message texts are shown joined with '|'.
    QVERIFY2(m_messages->messages().isEmpty(), qPrintable(m_messages->texts().join(QLatin1Char('|'))));
}

void TestFormCommandsOpen::registrationCommandOpensWindow_data()
{
    QTest::addColumn<QString>("itemName");
    QTest::addColumn<QString>("linkCaption");
    QTest::addColumn<QString>("formName");
    // regType is the registration type the control must report: 0 by class, 1 by course, 2 class
    // to course.
    QTest::addColumn<int>("regType");
    QTest::addColumn<bool>("sharedOpen");

    QTest::newRow("by class, closed connection") << "mnuRegSubEvent" << "" << "frmmnuRegSubEvent" << 0 << false;
    QTest::newRow("by class, open connection") << "mnuRegSubEvent" << "" << "frmmnuRegSubEvent" << 0 << true;
    QTest::newRow("by course") << "mnuRegSuperEvent" << "" << "frmmnuRegSuperEvent" << 1 << true;
    QTest::newRow("class to course") << "mnuRegSubSuperEvent" << "" << "frmmnuRegSubSuperEvent" << 2 << true;
    QTest::newRow("custom registration") << "mnuCustomRegForm" << "Room Bookings" << "Room_Bookings" << 0 << false;
}

// Registration commands open a registration form that uses the main form's shared connection,
// opening it first when it is closed.
void TestFormCommandsOpen::registrationCommandOpensWindow()
{
    QFETCH(QString, itemName);
    QFETCH(QString, linkCaption);
    QFETCH(QString, formName);
    QFETCH(int, regType);
    QFETCH(bool, sharedOpen);
    TADOConnection *shared = m_main->sharedConnection();
    shared->setConnectionString(m_fixture.connectionString());
    // Rows with sharedOpen open the connection before the click, the others leave it closed.
    if (sharedOpen)
        QVERIFY(shared->open());
    MarqueeWatch watch(m_main.get());
    m_main->item(itemName)->click(linkCaption);
    // Found by name rather than through clickAndWait, since a registration form becomes a child
    // window only once its design is applied.
    auto *form = qobject_cast<TqvRegFormDes *>(m_main->findComponent(formName));
    QVERIFY(form);
    QCOMPARE(form->LoaderFormName(), QStringLiteral("qvMainForm"));
    QVERIFY(watch.texts.contains(QStringLiteral("Initialising Registration.")));
    QCOMPARE(m_main->marqueeText(), Welcome);
    // The control takes the shared connection's string and the registration type of the command.
    QCOMPARE(form->RegTree()->ConnectionString(), shared->connectionString());
    QCOMPARE(form->RegTree()->RegistrationType(), regType);
    // A closed shared connection is opened first: the control is connected
    // whenever the database opens.
    QVERIFY(form->RegTree()->Connected());
    QVERIFY(shared->connected());
    // A child window once its design is applied.
    QTRY_VERIFY(m_main->mdiChildren().contains(form));

    // Clicked again: the same window, brought back.
    qobject_cast<QMdiSubWindow *>(form->parentWidget())->showMinimized();
    m_main->item(itemName)->click(linkCaption);
    QCOMPARE(m_main->MDIChildCount(), 1);
    QVERIFY(!form->parentWidget()->isMinimized());
    QVERIFY(m_messages->messages().isEmpty());
}

// A script object added through the main form reaches every open designed form, and its events run
// in their scripts from the topmost window down.
void TestFormCommandsOpen::scriptObjectsFollowStackingOrder()
{
    Recorder recorder;
    QList<TqvADOFormDes *> forms;
    for (const char *command : {"mnuParticipant", "mnuSuperParticipant", "mnuEvent"}) {
        TqvADOFormDes *form = clickAndWait(QString::fromLatin1(command));
        QVERIFY(form);
        // Each form's script gets the same recorder as Order and a Probe_ping handler that reports
        // the form's name.
        form->addScriptObject(QStringLiteral("Order"), &recorder);
        QVERIFY(form->scriptEngine()->loadScript(QStringLiteral("Sub Probe_ping()\n  Order.add \"%1\"\nEnd Sub\n")
                                                     .arg(form->objectName())));
        forms << form;
    }
    // The user brings the first one to the front: it is now the last in the stacking order.
    m_main->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(forms.at(0)->parentWidget()));
    QCOMPARE(m_main->childFormsInStackingOrder(),
             (QList<QWidget *>{forms.at(1), forms.at(2), forms.at(0)}));

    Probe probe;
    m_main->AddFormToScripts(&probe, QStringLiteral("Probe"));
    // The handlers run topmost first: forms 0, 2, 1 in stacking order read from the end.
    emit probe.ping();
    // From the topmost window down.
    QCOMPARE(recorder.calls,
             (QStringList{"frmmnuParticipant", "frmmnuEvent", "frmmnuSuperParticipant"}));

    // A window of that name is left out.
    recorder.calls.clear();
    // A null object removes by name alone; afterwards ping reaches no script.
    m_main->RemoveFromScripts(nullptr, QStringLiteral("Probe"));
    emit probe.ping();
    QVERIFY(recorder.calls.isEmpty());
    // Added under a form's own name, the object goes to every other form but not to the form of
    // that name, whose entry stays unchanged.
    m_main->AddFormToScripts(&probe, QStringLiteral("frmmnuEvent"));
    QVERIFY(forms.at(2)->scriptEngine()->object(QStringLiteral("frmmnuEvent")) != &probe);
    QCOMPARE(forms.at(0)->scriptEngine()->object(QStringLiteral("frmmnuEvent")), &probe);
}

// Closing a window takes it out of the other forms' scripts at once, before the form itself is
// deleted.
void TestFormCommandsOpen::closingWithdrawsScriptObject()
{
    TqvADOFormDes *participant = clickAndWait(QStringLiteral("mnuParticipant"));
    TqvADOFormDes *event = clickAndWait(QStringLiteral("mnuEvent"));
    QVERIFY(participant && event);
    // Each sees the other: the later one got the earlier at its creation, the earlier one the later when it opened.
    QCOMPARE(event->scriptEngine()->object(QStringLiteral("frmmnuParticipant")), participant);
    QCOMPARE(participant->scriptEngine()->object(QStringLiteral("frmmnuEvent")), event);

    QPointer<TqvADOFormDes> closed = event;
    qobject_cast<QMdiSubWindow *>(event->parentWidget())->close();
    // Checked at once, without polling: the withdrawal happens during the close.
    QVERIFY(!participant->scriptEngine()->object(QStringLiteral("frmmnuEvent")));
    // The form itself is deleted later, so this is polled.
    QTRY_VERIFY(!closed);
    QTRY_COMPARE(m_main->mdiChildren().size(), 1);
    QVERIFY(!m_main->findComponent(QStringLiteral("frmmnuEvent")));

    // Opening it again gives a new window, seen again by the other one.
    TqvADOFormDes *again = clickAndWait(QStringLiteral("mnuEvent"));
    QVERIFY(again);
    QCOMPARE(participant->scriptEngine()->object(QStringLiteral("frmmnuEvent")), again);
}

// Removing the settings form from the scripts only withdraws it and must not delete it.
void TestFormCommandsOpen::settingsWindowOutlivesRemoval()
{
    TqvADOFormDes *participant = clickAndWait(QStringLiteral("mnuParticipant"));
    QVERIFY(participant);
    // A stack widget, so any deferred delete of it would be caught by the pointer below.
    QWidget settings;
    settings.setObjectName(QStringLiteral("qvSettingsForm"));
    participant->addScriptObject(QStringLiteral("qvSettingsForm"), &settings);
    QPointer<QWidget> alive = &settings;
    m_main->RemoveFromScripts(&settings, QStringLiteral("qvSettingsForm"));
    QVERIFY(!participant->scriptEngine()->object(QStringLiteral("qvSettingsForm")));
    // Flushes every deferred delete so a deleteLater on the widget would have taken effect before
    // the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QVERIFY(alive);
}

void TestFormCommandsOpen::exceptionStopsTheActiveFormsScript_data()
{
    // A database error is shown and logged, an access violation is dropped with no message and no
    // log.
    QTest::addColumn<bool>("accessViolation");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("shown and logged") << false << QStringList{"The row could not be read."};
    QTest::newRow("dropped") << true << QStringList{};
}

// An exception handled while a form's script runs stops that script at the failing call.
void TestFormCommandsOpen::exceptionStopsTheActiveFormsScript()
{
    QFETCH(bool, accessViolation);
    QFETCH(QStringList, messages);
    // Removed first so the existence check at the end reflects this run only.
    QFile::remove(m_dir.filePath(QStringLiteral("stop.LOG")));
    m_main->exceptionHandler()->log().setPath(m_dir.filePath(QStringLiteral("stop.LOG")));
    TqvADOFormDes *form = clickAndWait(QStringLiteral("mnuParticipant"));
    QVERIFY(form);
    // Made the active window so it is the form whose script the handler stops.
    m_main->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(form->parentWidget()));
    Recorder recorder;
    form->addScriptObject(QStringLiteral("Order"), &recorder);
    ScriptEngine *engine = form->scriptEngine();
    QVERIFY(engine->loadScript(QStringLiteral("Sub Go()\n  Order.add \"before\"\n  Order.add \"fail\"\n"
                                              "  Order.add \"after\"\nEnd Sub\n")));
    // The program code that the script calls fails while the script runs.
    bool running = false;
    recorder.onAdd = [&](const QString &text) {
        if (text != QLatin1String("fail"))
            return;
        // Records whether the script was still running when the failing program code was reached.
        running = engine->isRunning();
        try {
            if (accessViolation)
                throw EAccessViolation(QStringLiteral("Access violation"));
            throw QvException(QStringLiteral("EDatabaseError"), QStringLiteral("The row could not be read."));
        } catch (...) {
            // handleCurrent deals with the exception in flight inside catch (...), for the form
            // given.
            ExceptionHandler::handleCurrent(form);
        }
    };
    engine->callRoutine(QStringLiteral("Go"));
    QVERIFY(running);
    // "after" is missing because the script stopped at the failing call; "fail" was recorded
    // before the hook threw.
    QCOMPARE(recorder.calls, (QStringList{"before", "fail"}));
    QCOMPARE(engine->lastError().number, int(ScriptErrors::Stopped));
    QCOMPARE(m_messages->texts(), messages);
    // The log file exists only when the exception was shown.
    QCOMPARE(QFile::exists(m_dir.filePath(QStringLiteral("stop.LOG"))), !messages.isEmpty());
}

QTEST_MAIN(TestFormCommandsOpen)
#include "tst_formcommandsopen.moc"
