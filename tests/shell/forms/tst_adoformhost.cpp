// What every designed window has in common: the key of its stored design,
// the design shipped with the program when none is stored, the design tools
// in the main window while designing, and the script objects it sees.
#include "baritem.h"
#include "codeeditor.h"
#include "designfile.h"
#include "designstream.h"
#include "designtools.h"
#include "formdesigner.h"
#include "messageservice.h"
#include "registry.h"
#include "scriptengine.h"
#include "sizepanel.h"
#include "tqvdesignedhost.h"
#include "tqvmainform.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {
// A designed window as the program's hosts make it: components, then the designer set up.
class TestHost : public TqvDesignedHost
{
public:
    // Naming the window before SetupDesigner matters because the stored and shipped designs are
    // looked up by the window's name. In resetDesignBringsShippedDesignBack, the designs for
    // "frmReset" reach a TestHost built with that name.
    explicit TestHost(const QString &name)
    {
        setObjectName(name);
        resize(400, 300);
        SetupDesigner();
    }
    using TqvDesignedHost::AddScriptObjects;
    using TqvDesignedHost::FFormDesignerActiveChanging;
};

// The stream of a window holding one push button of that name.
QByteArray designWithButton(const QString &formName, const QString &buttonName)
{
    // The window and its designer exist only inside this call. Only the written stream outlives
    // them, so each call yields a separate design that can be stored or shipped.
    QWidget window;
    window.setObjectName(formName);
    auto *button = new QPushButton(buttonName, &window);
    button->setObjectName(buttonName);
    button->setGeometry(8, 8, 120, 30);
    FormDesigner designer(&window);
    return DesignStream::write(designer.design());
}

// A shipped design file has a header line naming the form, closed by "]" and CRLF, then the binary
// as one hex line. The loader checks that name against the window's, as the "shipped file naming
// another form" row shows.
QByteArray designFileOf(const QString &name, const QByteArray &binary)
{
    return QByteArray(DesignFile::BinaryMarker) + name.toUtf8() + "]\r\n" + DesignFile::encodeHexLine(binary) + "\r\n";
}

// This is true only when the file opens and every byte is written. A short write counts as
// failure.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The value is named after the form, under the designer's base key in the current-user hive. That
// is the stored design that takes precedence over the shipped one.
void store(const QString &name, const QByteArray &bytes)
{
    Registry::instance().setBinary(Hive::CurrentUser, FormDesigner::baseKey(), name, bytes);
}
} // namespace

// Each slot starts from an empty design store and an empty designs folder, because init clears
// both before every test function and data row.
class TestAdoFormHost : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void changesKey_data();
    void changesKey();
    void storedOrShippedDesign_data();
    void storedOrShippedDesign();
    void shippedDesignOnlyFromTheDesignsFolder_data();
    void shippedDesignOnlyFromTheDesignsFolder();
    void resetDesignBringsShippedDesignBack();
    void designToolsDockWhileDesigning();
    void activeChangedHandlerAttachedAgain();
    void otherDesignedWindowsAreScriptObjects();

private:
    // QUORVIA_DESIGNS_DIR points here for the whole run, so every shipped design file the tests
    // write lands here.
    QTemporaryDir m_designs;
    // A new recorder is made for each test, so queued answers and recorded messages never cross
    // from one test to the next.
    std::unique_ptr<MessageRecorder> m_messages;
};

// The variable is set before any host is built, so every load in the run reads shipped designs
// from the temporary folder.
void TestAdoFormHost::initTestCase()
{
    QVERIFY(m_designs.isValid());
    qputenv("QUORVIA_DESIGNS_DIR", QFile::encodeName(m_designs.path()));
}

void TestAdoFormHost::init()
{
    m_messages.reset(); // the one before restores the handler it replaced
    m_messages = std::make_unique<MessageRecorder>();
    // Deleting the base key removes every stored design at once. Rows that store nothing then find
    // none.
    Registry::instance().deleteKey(Hive::CurrentUser, FormDesigner::baseKey());
    // Only plain files are removed. The tests write nothing else into this folder.
    for (const QString &file : QDir(m_designs.path()).entryList(QDir::Files))
        QFile::remove(QDir(m_designs.path()).filePath(file));
}

// The key rule these rows pin down: a given key wins. Otherwise a window keys by its own name. A
// component inside a window gets the window's name before its own, skipping the panel between
// them: btnOk on pnlMain in frmA gives "frmAbtnOk". A component with no window keeps its own name.
void TestAdoFormHost::changesKey_data()
{
    QTest::addColumn<QString>("changesKey");
    QTest::addColumn<QString>("component");
    QTest::addColumn<QString>("expected");
    QTest::newRow("given key") << "MyKey" << "frmA" << "MyKey";
    QTest::newRow("window") << "" << "frmA" << "frmA";
    QTest::newRow("window in the workspace") << "" << "frmMdi" << "frmMdi";
    QTest::newRow("control on a panel of the window") << "" << "btnOk" << "frmAbtnOk";
    QTest::newRow("non-visual component of the window") << "" << "FQuery" << "frmAFQuery";
    QTest::newRow("component of no window") << "" << "lonely" << "lonely";
}

void TestAdoFormHost::changesKey()
{
    QFETCH(QString, changesKey);
    QFETCH(QString, component);
    QFETCH(QString, expected);
    QWidget form;
    form.setObjectName(QStringLiteral("frmA"));
    auto *panel = new QWidget(&form);
    panel->setObjectName(QStringLiteral("pnlMain"));
    auto *button = new QPushButton(panel);
    button->setObjectName(QStringLiteral("btnOk"));
    auto *query = new QObject(&form);
    query->setObjectName(QStringLiteral("FQuery"));
    QObject lonely;
    lonely.setObjectName(QStringLiteral("lonely"));
    QMdiArea area;
    auto *mdiForm = new QWidget;
    mdiForm->setObjectName(QStringLiteral("frmMdi"));
    // The frame carries the form's own name. If the frame were taken as an enclosing window, the
    // key would read "frmMdifrmMdi" instead of the expected "frmMdi".
    area.addSubWindow(mdiForm)->setObjectName(QStringLiteral("frmMdi"));

    // frmMdi and lonely are not descendants of form, so they are picked directly. The recursive
    // findChild reaches btnOk through pnlMain.
    QObject *target = component == QLatin1String("frmA") ? &form
                      : component == QLatin1String("frmMdi") ? mdiForm
                      : component == QLatin1String("lonely") ? &lonely
                                                             : form.findChild<QObject *>(component);
    // This fails the row instead of passing a null object when a row names a component that is not
    // in the tree.
    QVERIFY(target);
    QCOMPARE(ObtainChangesKey(changesKey, target), expected);
}

void TestAdoFormHost::storedOrShippedDesign_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QByteArray>("shippedFile");
    QTest::addColumn<QString>("expectedButton");
    QTest::addColumn<bool>("loads");
    // Both designs are for frmHost and differ only in the button's name, so the button found after
    // loading tells which design was applied.
    const QByteArray storedDesign = designWithButton(QStringLiteral("frmHost"), QStringLiteral("btnStored"));
    const QByteArray shippedDesign = designWithButton(QStringLiteral("frmHost"), QStringLiteral("btnShipped"));
    QByteArray damaged = storedDesign;
    // XOR with 0x55 always changes the byte. The rows built on this copy expect loadDesign to fail
    // with an error.
    damaged[damaged.size() - 3] = char(damaged.at(damaged.size() - 3) ^ 0x55);

    QTest::newRow("stored design wins") << storedDesign << designFileOf("frmHost", shippedDesign) << "btnStored"
                                        << true;
    QTest::newRow("none stored: the shipped one") << QByteArray() << designFileOf("frmHost", shippedDesign)
                                                  << "btnShipped" << true;
    // With nothing stored and nothing shipped, loading still succeeds. It leaves the window as
    // built, with no button.
    QTest::newRow("neither: the window as it is") << QByteArray() << QByteArray() << "" << true;
    // The file has the right name on disk, but its header names another form. The load reports
    // success and applies nothing.
    QTest::newRow("shipped file naming another form") << QByteArray() << designFileOf("frmOther", shippedDesign)
                                                      << "" << true;
    QTest::newRow("damaged stored design") << damaged << designFileOf("frmHost", shippedDesign) << "" << false;
    QTest::newRow("damaged shipped design") << QByteArray() << designFileOf("frmHost", damaged) << "" << false;
    // The header is well formed, but "ZZ" is not hex. This is a failure with an error, unlike a
    // missing file.
    QTest::newRow("shipped file not a design file") << QByteArray() << QByteArray("[***Binary***frmHost]\r\nZZ\r\n")
                                                    << "" << false;
}

void TestAdoFormHost::storedOrShippedDesign()
{
    QFETCH(QByteArray, stored);
    QFETCH(QByteArray, shippedFile);
    QFETCH(QString, expectedButton);
    QFETCH(bool, loads);
    // An empty column means nothing is stored. init has already removed any earlier value.
    if (!stored.isEmpty())
        store(QStringLiteral("frmHost"), stored);
    // The shipped file is found by the form name plus ".qvd" in the designs folder.
    if (!shippedFile.isEmpty())
        QVERIFY(writeFile(QDir(m_designs.path()).filePath(QStringLiteral("frmHost.qvd")), shippedFile));

    TqvDesignedHost host;
    host.setObjectName(QStringLiteral("frmHost"));
    QString error;
    QCOMPARE(host.loadDesign(&error), loads);
    // Every failure here comes with an error text, and every success comes with none.
    QCOMPARE(error.isEmpty(), loads);
    const QList<QPushButton *> buttons = host.findChildren<QPushButton *>();
    // Each design holds at most one button. The no-design rows must leave none.
    QCOMPARE(buttons.size(), expectedButton.isEmpty() ? 0 : 1);
    if (!expectedButton.isEmpty())
        QCOMPARE(buttons.first()->objectName(), expectedButton);
    // a failed load leaves the window's components its script objects all the same
    QCOMPARE(host.scriptEngine()->object(QStringLiteral("frmHost")), static_cast<QObject *>(&host));
}

void TestAdoFormHost::shippedDesignOnlyFromTheDesignsFolder_data()
{
    QTest::addColumn<QString>("formName");
    QTest::newRow("up and into a folder") << "../outside/frmOut";
    QTest::newRow("absolute path") << "PATH/frmOut";
}

void TestAdoFormHost::shippedDesignOnlyFromTheDesignsFolder()
{
    QFETCH(QString, formName);
    // a design file beside the designs folder, named as the form name would reach it
    QTemporaryDir root;
    // outside and designs are siblings under root. From designs, "../outside/frmOut" reaches the
    // file written below.
    const QString outside = root.filePath(QStringLiteral("outside"));
    QVERIFY(QDir().mkpath(outside));
    const QString designs = root.filePath(QStringLiteral("designs"));
    QVERIFY(QDir().mkpath(designs));
    // The second row's form name becomes an absolute path to the same file.
    formName.replace(QLatin1String("PATH"), outside);
    // The header names the form exactly as asked, so only the file's location could make it
    // refused.
    const QByteArray file = designFileOf(formName, designWithButton(formName, QStringLiteral("btnOutside")));
    QVERIFY(writeFile(QDir(outside).filePath(QStringLiteral("frmOut.qvd")), file));
    const QByteArray kept = qgetenv("QUORVIA_DESIGNS_DIR");
    qputenv("QUORVIA_DESIGNS_DIR", QFile::encodeName(designs));
    // The guard restores the run's designs folder even when a QVERIFY below returns early.
    auto restore = qScopeGuard([&] { qputenv("QUORVIA_DESIGNS_DIR", kept); });

    QByteArray design;
    QString error;
    // A refused location reads as "no shipped design": success, an empty design and no error, not
    // a failure.
    QVERIFY(TqvDesignedHost::shippedDesign(formName, &design, &error));
    QVERIFY(design.isEmpty());
    QVERIFY(error.isEmpty());
}

void TestAdoFormHost::resetDesignBringsShippedDesignBack()
{
    // The reset is started from the main form's menu handler, so a main form must exist.
    TqvMainForm main;
    QVERIFY(writeFile(QDir(m_designs.path()).filePath(QStringLiteral("frmReset.qvd")),
                      designFileOf("frmReset", designWithButton("frmReset", "btnShipped"))));
    store(QStringLiteral("frmReset"), designWithButton("frmReset", "btnMine"));
    {
        TestHost host(QStringLiteral("frmReset"));
        // The check is polled because the design need not be in place when the constructor
        // returns.
        QTRY_VERIFY(host.findChild<QPushButton *>(QStringLiteral("btnMine")));
        QVERIFY(!host.findChild<QPushButton *>(QStringLiteral("btnShipped")));
    }
    m_messages->queueAnswer(MessageService::ResultYes); // continue
    m_messages->queueAnswer(MessageService::ResultYes); // reset frmReset
    // The two queued answers are taken in the order shown. The reset then removes the stored value
    // for frmReset.
    main.mnuResetDesignClick();
    QVERIFY(!Registry::instance().value(Hive::CurrentUser, FormDesigner::baseKey(), QStringLiteral("frmReset")));

    // A fresh host finds nothing stored, so it falls back to the shipped file written above.
    TestHost host(QStringLiteral("frmReset"));
    QTRY_VERIFY(host.findChild<QPushButton *>(QStringLiteral("btnShipped")));
    QVERIFY(!host.findChild<QPushButton *>(QStringLiteral("btnMine")));
    // the shipped design is not written to the store until the user designs
    QVERIFY(!Registry::instance().value(Hive::CurrentUser, FormDesigner::baseKey(), QStringLiteral("frmReset")));
}

void TestAdoFormHost::designToolsDockWhileDesigning()
{
    TqvMainForm main;
    main.show();
    auto *host = new TestHost(QStringLiteral("frmTools"));
    auto *hiddenEdit = new QLineEdit(host);
    hiddenEdit->setObjectName(QStringLiteral("edtHidden"));
    // A hidden widget with a native-window attribute has no native handle yet (checked below).
    // Beginning design is expected to create one.
    hiddenEdit->setAttribute(Qt::WA_NativeWindow);
    hiddenEdit->hide();
    main.addChild(host)->show();
    QVERIFY(!hiddenEdit->internalWinId());
    DesignTools *tools = DesignTools::instance();
    BarItem *designMode = main.item(QStringLiteral("mnuDesignMode"));
    // The strip's height before designing is kept, so ending design can be checked to restore it
    // exactly.
    const int stripHeight = main.toolWindowTop()->height();

    host->BeginDesign();
    QVERIFY(host->FFormDesigner()->isActive());
    QVERIFY(designMode->isChecked());
    QVERIFY(main.toolWindowTop()->isAncestorOf(tools->paletteWindow()));
    QVERIFY(main.sizerRight()->clientArea()->isAncestorOf(tools->inspectorWindow()));
    QVERIFY(main.sizerLeft()->clientArea()->isAncestorOf(tools->codeEditor()));
    for (QWidget *tool : {tools->paletteWindow(), tools->inspectorWindow()}) {
        QVERIFY(!tool->isWindow());
        QVERIFY(tool->isVisibleTo(&main));
    }
    QVERIFY(main.sizerRight()->isVisible());
    QVERIFY(main.toolWindowTop()->isVisible());
    QVERIFY(main.toolWindowTop()->height() >= 150); // the palette shows its entries
    // The reset-design command is hidden while designing and shown again once design ends.
    QVERIFY(!main.item(QStringLiteral("mnuResetDesign"))->isVisible());
    QVERIFY(hiddenEdit->internalWinId());

    host->EndDesign();
    QVERIFY(!host->FFormDesigner()->isActive());
    QVERIFY(!designMode->isChecked());
    // After design ends, all three tools leave the main window and become hidden, parentless tool
    // windows.
    for (QWidget *tool : {tools->paletteWindow(), tools->inspectorWindow(), static_cast<QWidget *>(tools->codeEditor())}) {
        QVERIFY(!tool->parentWidget());
        QVERIFY(tool->windowFlags().testFlag(Qt::Tool));
        QVERIFY(!tool->isVisible());
    }
    QVERIFY(!main.sizerRight()->isVisible());
    QVERIFY(!main.toolWindowTop()->isVisible());
    QCOMPARE(main.toolWindowTop()->height(), stripHeight);
    QVERIFY(main.item(QStringLiteral("mnuResetDesign"))->isVisible());

    // a window closed while designed takes the tools out of the main window
    host->BeginDesign();
    QVERIFY(main.toolWindowTop()->isAncestorOf(tools->paletteWindow()));
    // Deleting a host while it is being designed ends the design. The tools are unparented, not
    // destroyed, because they belong to DesignTools rather than the host.
    delete host;
    QVERIFY(!designMode->isChecked());
    QVERIFY(!main.toolWindowTop()->isVisible());
    QVERIFY(!tools->paletteWindow()->parentWidget());
    QVERIFY(!tools->inspectorWindow()->parentWidget());
}

void TestAdoFormHost::activeChangedHandlerAttachedAgain()
{
    TqvMainForm main;
    auto *host = new TestHost(QStringLiteral("frmAgain"));
    main.addChild(host)->show();
    BarItem *designMode = main.item(QStringLiteral("mnuDesignMode"));
    host->BeginDesign();
    QVERIFY(designMode->isChecked());
    // the designer drops the host's handlers while designing
    host->FFormDesigner()->disconnect(host);
    // Only activeChanging is connected again. EndDesign must still uncheck the design-mode item,
    // so unchecking follows this one handler.
    connect(host->FFormDesigner(), &FormDesigner::activeChanging, host, &TestHost::FFormDesignerActiveChanging);
    host->EndDesign();
    QVERIFY(!host->FFormDesigner()->isActive());
    QVERIFY(!designMode->isChecked());
}

void TestAdoFormHost::otherDesignedWindowsAreScriptObjects()
{
    TqvMainForm main;
    auto *first = new TestHost(QStringLiteral("frmFirst"));
    main.addChild(first)->show();
    auto *plain = new QWidget;
    plain->setObjectName(QStringLiteral("frmPlain"));
    main.addChild(plain)->show();
    auto *second = new TestHost(QStringLiteral("frmSecond"));
    main.addChild(second)->show();
    auto *third = new TestHost(QStringLiteral("frmThird"));
    main.addChild(third)->show();

    // Only the third host's engine is filled and checked. The windows opened before it are
    // registered there by name.
    third->AddScriptObjects();
    ScriptEngine *engine = third->scriptEngine();
    QCOMPARE(engine->object(QStringLiteral("Application")), static_cast<QObject *>(qApp));
    QCOMPARE(engine->object(QStringLiteral("qvMainForm")), static_cast<QObject *>(&main));
    QCOMPARE(engine->object(QStringLiteral("frmFirst")), static_cast<QObject *>(first));
    QCOMPARE(engine->object(QStringLiteral("frmSecond")), static_cast<QObject *>(second));
    // A plain widget is not a designed window, so it is not registered, although it is open in the
    // same workspace.
    QVERIFY(!engine->object(QStringLiteral("frmPlain")));
    // InfoForm is not open in this test, so no object by that name is registered.
    QVERIFY(!engine->object(QStringLiteral("InfoForm")));
}

QTEST_MAIN(TestAdoFormHost)
#include "tst_adoformhost.moc"
