/*
 * Tests the program's start-up registration with the run-time designer: the order of classes and
 * pages, each page's components, classes registered without a page, and a second call that adds
 * nothing. It also covers the property and component editors that registration hooks up for
 * connection strings, edit masks and navigator buttons. initTestCase registers the built
 * libQuorvReg.so server and calls QuorviaReg::Register once, and every test then reads the
 * ComponentRegistry singleton that this leaves behind. Inspector tests build a designed window
 * through design(), then click buttons on DesignTools' editor bar. A ModalRunner hook answers each
 * modal dialog and is cleared afterwards.
 */
#include "componentregistry.h"
#include "collectioneditor.h"
#include "datalinkdialog.h"
#include "editmask.h"
#include "editmaskeditor.h"
#include "designtools.h"
#include "formdesigner.h"
#include "messageservice.h"
#include "modalrunner.h"
#include "tadoquery.h"
#include "infopowr.h"
#include "comerror.h"
#include "exceptionhandler.h"
#include "objectbroker.h"
#include "taxregistrationtree.h"
#include "navigatorbuttonseditor.h"
#include "quorviareg.h"
#include "qvsettings.h"
#include "tadoconnection.h"
#include "tdatasource.h"
#include "twwdbnavigator.h"
#include "builtservers.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesignerFormWindowInterface>
#include <QHash>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QUndoStack>
#include <QPushButton>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// The program's start-up registration with the run-time designer.
class TestQuorviaReg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void designerClassesFirst();
    void pagesInOrder();
    void pageComponents_data();
    void pageComponents();
    void secondCallRegistersNothing();
    void registrationTreeWithoutItsControl();
    void classesWithoutPage_data();
    void classesWithoutPage();
    void connectionStringEditor_data();
    void connectionStringEditor();
    void connectionComponentEditor();
    void navigatorEditorsOpenButtonsEditor_data();
    void navigatorEditorsOpenButtonsEditor();
    void editMaskEditor_data();
    void editMaskEditor();
    void connectionStringFromInspector_data();
    void connectionStringFromInspector();
    void connectionVerbFromInspector();
    void navigatorEditorFromInspector_data();
    void navigatorEditorFromInspector();

private:
    // The window is owned here; the designer is the window's child, so the pointer is valid only
    // while the window lives.
    struct Design
    {
        std::unique_ptr<QWidget> window;
        FormDesigner *designer = nullptr;
        // Returns the form window's managed widget of that name, or null; unmanaged widgets
        // carrying the same name are skipped.
        QWidget *designed(const QString &name) const;
        // Searches the DesignTools singleton's editor bar by object name, so every Design shares
        // one bar, which shows the editors for the current selection.
        QToolButton *editorButton(const QString &name) const;
    };
    // A window with a connection, a query and a navigator, designed and `selected` selected.
    static Design design(const QString &selected);
    // Created in initTestCase so registration's messages are recorded as well;
    // registrationTreeWithoutItsControl clears it before checking texts.
    std::unique_ptr<MessageRecorder> m_messages;
};

QWidget *TestQuorviaReg::Design::designed(const QString &name) const
{
    for (QWidget *w : designer->formWindow()->mainContainer()->findChildren<QWidget *>(name))
        if (designer->formWindow()->isManaged(w))
            return w;
    return nullptr;
}

QToolButton *TestQuorviaReg::Design::editorButton(const QString &name) const
{
    return DesignTools::instance()->editorBar()->findChild<QToolButton *>(name);
}

// If activation fails, the Design comes back with its designer inactive and nothing selected,
// which callers catch by checking formWindow().
TestQuorviaReg::Design TestQuorviaReg::design(const QString &selected)
{
    Design d;
    d.window = std::make_unique<QWidget>();
    d.window->setObjectName(QStringLiteral("frmTest"));
    d.window->resize(400, 300);
    auto *connection = new TADOConnection(d.window.get());
    connection->setObjectName(QStringLiteral("ADOConnection1"));
    // The connection and the query start with the same connection string, which is the "before"
    // value the inspector tests compare against.
    connection->setConnectionString(QStringLiteral("Provider=SQLite;Data Source=/tmp/first.db"));
    auto *query = new TADOQuery(d.window.get());
    query->setObjectName(QStringLiteral("FQuery"));
    query->setConnectionString(QStringLiteral("Provider=SQLite;Data Source=/tmp/first.db"));
    auto *navigator = new TwwDBNavigator(d.window.get());
    navigator->setObjectName(QStringLiteral("wwDBNavigator1"));
    navigator->setGeometry(8, 8, 300, 25);
    d.designer = new FormDesigner(d.window.get());
    // Changes made by these tests are not to be stored as designs.
    d.designer->setStoreChanges(false);
    d.window->show();
    if (!d.designer->setActive(true))
        return d;
    // Only the named component ends up selected, so the editor bar offers its editors; if no
    // managed widget has that name, nothing is selected.
    d.designer->formWindow()->clearSelection(false);
    if (QWidget *w = d.designed(selected))
        d.designer->formWindow()->selectWidget(w, true);
    return d;
}

void TestQuorviaReg::initTestCase()
{
    m_messages = std::make_unique<MessageRecorder>();
    // the registration tree's control
    QString registerError;
    // The tree component needs this server; on failure the registration's error text becomes the
    // failure message.
    QVERIFY2(registerBuiltServer(QStringLiteral("libQuorvReg.so"), &registerError), qPrintable(registerError));
    // The first call reports that it registered something; secondCallRegistersNothing expects
    // false from any later call.
    QVERIFY(QuorviaReg::Register());
}

void TestQuorviaReg::designerClassesFirst()
{
    // the designer's own classes come before every page's components
    QStringList expected;
    for (const QMetaObject *m : QuorviaReg::designerClasses())
        expected << QString::fromLatin1(m->className());
    // The designer's classes must fill the first seven names in registration order; this holds
    // only while designerClasses() has exactly seven entries.
    QCOMPARE(ComponentRegistry::instance().classNames().mid(0, 7), expected);
}

void TestQuorviaReg::pagesInOrder()
{
    // The page names and their order must match exactly.
    QCOMPARE(ComponentRegistry::instance().pages(),
             (QStringList{"Data Access", "Quorvia", "IP Controls", "IP Dialogs"}));
}

void TestQuorviaReg::pageComponents_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("components");
    // Each row lists a page's components in the order the registry must report them.
    QTest::newRow("Data Access") << "Data Access"
                                 << QStringList{"TADOConnection", "TADOCommand", "TADODataSet", "TADOTable",
                                                "TADOQuery", "TADOStoredProc", "TRDSConnection", "TDataSource",
                                                "TwwDataSource", "TwwTable", "TwwQuery", "TwwStoredProc", "TwwQBE"};
    QTest::newRow("Quorvia") << "Quorvia" << QStringList{"TqvDesignerSettings", "TAXRegistrationTree"};
    QTest::newRow("IP Controls") << "IP Controls"
                                 << QStringList{"TwwDBGrid", "TwwDBNavigator", "TwwDBEdit", "TwwDBComboBox",
                                                "TwwDBSpinEdit", "TwwDBComboDlg", "TwwDBLookupCombo",
                                                "TwwDBLookupComboDlg", "TwwKeyCombo", "TwwIncrementalSearch",
                                                "TwwDBRichEdit", "TwwDBMonthCalendar", "TwwDBDateTimePicker",
                                                "TwwRecordViewPanel", "TwwDataInspector"};
    QTest::newRow("IP Dialogs") << "IP Dialogs"
                                << QStringList{"TwwMemoDialog", "TwwSearchDialog", "TwwLocateDialog",
                                               "TwwLookupDialog", "TwwFilterDialog", "TwwRecordViewDialog",
                                               "TwwIntl"};
}

// For each listed component, this checks that it is registered on that page and can be made
// without a parent. The made object must report the registered class name, and its kind must say
// Widget exactly when the object is a widget.
void TestQuorviaReg::pageComponents()
{
    QFETCH(QString, page);
    QFETCH(QStringList, components);
    const ComponentRegistry &registry = ComponentRegistry::instance();
    QCOMPARE(registry.components(page), components);
    for (const QString &name : components) {
        const ComponentRegistry::ComponentClass *c = registry.find(name);
        QVERIFY2(c, qPrintable(name));
        QCOMPARE(c->page, page);
        // Made without a parent, the object is owned and deleted here.
        std::unique_ptr<QObject> object(registry.create(name, nullptr));
        QVERIFY2(object, qPrintable(name));
        QCOMPARE(QString::fromLatin1(object->metaObject()->className()), name);
        QCOMPARE(c->kind == ComponentRegistry::Kind::Widget, object->isWidgetType());
    }
}

void TestQuorviaReg::secondCallRegistersNothing()
{
    const ComponentRegistry &registry = ComponentRegistry::instance();
    const QStringList classes = registry.classNames();
    const QStringList pages = registry.pages();
    QHash<QString, QStringList> components;
    for (const QString &page : pages)
        components.insert(page, registry.components(page));

    // Both registration functions must report that they added nothing, and every snapshot taken
    // above must stay equal.
    QVERIFY(!QuorviaReg::Register());
    QVERIFY(!Infopowr::Register());

    QCOMPARE(registry.classNames(), classes);
    QCOMPARE(registry.pages(), pages);
    for (const QString &page : pages)
        QCOMPARE(registry.components(page), components.value(page));
}

void TestQuorviaReg::registrationTreeWithoutItsControl()
{
    // the palette's registration tree when the control's library is not registered:
    // the application-wide handler's message, no component, no crash
    const QString library = builtLibrary(QStringLiteral("libQuorvReg.so"));
    // With the control's server unregistered, making a TAXRegistrationTree must fail.
    QVERIFY(ObjectBroker::unregisterServer(library));
    // The local handler's spy counts the exceptions handled while making the tree.
    ExceptionHandler handler;
    QSignalSpy handled(&handler, &ExceptionHandler::exceptionHandled);
    // Cleared so that only the message from this failure is compared.
    m_messages->clear();
    QWidget window;
    std::unique_ptr<QObject> tree(ComponentRegistry::instance().create(QStringLiteral("TAXRegistrationTree"), &window));
    // the designer's sample of a new component's values says nothing
    std::unique_ptr<QObject> sample(ComponentRegistry::instance().create(QStringLiteral("TAXRegistrationTree"), nullptr));
    // Registered again before the first check, so a failing QVERIFY cannot leave later tests
    // without the server.
    QVERIFY(ObjectBroker::registerServer(library));
    QVERIFY(!tree);
    QVERIFY(!sample);
    QCOMPARE(handled.size(), 1);
    // Exactly one message, the standard COM description for that error code.
    QCOMPARE(m_messages->texts(), QStringList{ComError::standardDescription(429)});
    // registered again, it is made
    tree.reset(ComponentRegistry::instance().create(QStringLiteral("TAXRegistrationTree"), nullptr));
    QVERIFY(qobject_cast<TAXRegistrationTree *>(tree.get()));
}

// The navigator button, check box, image button and seven designer classes are registered but
// placed on no page.
void TestQuorviaReg::classesWithoutPage_data()
{
    QTest::addColumn<QString>("className");
    QTest::newRow("navigator button") << "TwwNavButton";
    QTest::newRow("check box") << "TwwCheckBox";
    QTest::newRow("image button") << "TwwIButton";
    for (const char *designer : {"TDCScriptDsgn", "TDCMemoScriptDsgn", "TDCLiteScriptDsgn", "TDCLiteMemoScriptDsgn",
                                 "TDCLiteDesigner", "TDCChangesStore", "TDreamDesigner"})
        QTest::newRow(designer) << QString::fromLatin1(designer);
}

// Such a class has an empty page and is listed in classNames() but in no page's components, yet it
// can still be made and reports its own class name.
void TestQuorviaReg::classesWithoutPage()
{
    QFETCH(QString, className);
    const ComponentRegistry &registry = ComponentRegistry::instance();
    const ComponentRegistry::ComponentClass *c = registry.find(className);
    QVERIFY(c);
    QVERIFY(c->page.isEmpty());
    QVERIFY(registry.classNames().contains(className));
    for (const QString &page : registry.pages())
        QVERIFY(!registry.components(page).contains(className));
    std::unique_ptr<QObject> object(registry.create(className, nullptr));
    QVERIFY(object);
    QCOMPARE(QString::fromLatin1(object->metaObject()->className()), className);
}

// The nine connection and data-set classes have a ConnectionString editor; TDataSource and
// TwwDBGrid have none.
void TestQuorviaReg::connectionStringEditor_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<bool>("hasEditor");
    for (const char *name : {"TADOConnection", "TADOCommand", "TADODataSet", "TADOTable", "TADOQuery",
                             "TADOStoredProc", "TwwTable", "TwwQuery", "TwwStoredProc"})
        QTest::newRow(name) << QString::fromLatin1(name) << true;
    QTest::newRow("data source") << "TDataSource" << false;
    QTest::newRow("grid") << "TwwDBGrid" << false;
}

void TestQuorviaReg::connectionStringEditor()
{
    QFETCH(QString, className);
    QFETCH(bool, hasEditor);
    const ComponentRegistry &registry = ComponentRegistry::instance();
    std::unique_ptr<QObject> object(registry.create(className, nullptr));
    QVERIFY(object);
    // propertyEditor() yields a value that tests false when there is no editor; no class has one
    // for Name.
    QCOMPARE(bool(registry.propertyEditor(object.get(), QStringLiteral("ConnectionString"))), hasEditor);
    QVERIFY(!registry.propertyEditor(object.get(), QStringLiteral("Name")));
}

void TestQuorviaReg::connectionComponentEditor()
{
    const ComponentRegistry &registry = ComponentRegistry::instance();
    TADOConnection connection;
    const ComponentRegistry::ComponentEditor *editor = registry.componentEditor(&connection);
    QVERIFY(editor);
    // The connection's component editor offers exactly one verb.
    QCOMPARE(editor->verbs, QStringList{"Edit &ConnectionString"});
    TDataSource source;
    QVERIFY(!registry.componentEditor(&source));
}

void TestQuorviaReg::navigatorEditorsOpenButtonsEditor_data()
{
    QTest::addColumn<bool>("componentEditor");
    QTest::newRow("component editor") << true;
    QTest::newRow("buttons property editor") << false;
}

// Both the navigator's component editor and its Buttons property editor must open a
// NavigatorButtonsEditor. The call returns false, reporting no change, and leaves the editor open
// as a visible top-level window.
void TestQuorviaReg::navigatorEditorsOpenButtonsEditor()
{
    QFETCH(bool, componentEditor);
    const ComponentRegistry &registry = ComponentRegistry::instance();
    TwwDBNavigator navigator;
    navigator.setObjectName(QStringLiteral("wwDBNavigator1"));

    bool changed = true;
    if (componentEditor) {
        const ComponentRegistry::ComponentEditor *editor = registry.componentEditor(&navigator);
        QVERIFY(editor);
        changed = editor->run(nullptr, &navigator, 0);
    } else {
        const ComponentRegistry::PropertyEditor editor = registry.propertyEditor(&navigator, QStringLiteral("Buttons"));
        QVERIFY(editor);
        changed = editor(nullptr, &navigator, QStringLiteral("Buttons"));
    }
    QVERIFY(!changed);

    QPointer<NavigatorButtonsEditor> opened;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *e = qobject_cast<NavigatorButtonsEditor *>(w); e && e->isVisible())
            opened = e;
    QVERIFY(opened);
    QCOMPARE(opened->windowTitle(), QStringLiteral("Editing wwDBNavigator1.Buttons"));
    QVERIFY(opened->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(opened->addDialogsButton()->text(), QStringLiteral("Add InfoPower Dialogs"));
    // Nothing else closes the editor; deleting it keeps it from staying open into later tests.
    delete opened.data();
}

// An edit mask holds the mask, the save-literals flag and the blank character, separated by
// semicolons. In the second row, for example, the mask is left as "!90:00", literals are unchecked
// (0) and the blank is "*", so the result is "!90:00;0;*".
void TestQuorviaReg::editMaskEditor_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("mask");   // typed; empty: left alone
    QTest::addColumn<bool>("literals");
    QTest::addColumn<QString>("blank");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("after");
    QTest::newRow("changed") << "!90:00;1;_" << "!99/99/0000" << true << "_" << true << "!99/99/0000;1;_";
    QTest::newRow("literals not saved, blank *") << "!90:00;1;_" << "" << false << "*" << true << "!90:00;0;*";
    // A rejected dialog keeps the old mask even though a new one was typed.
    QTest::newRow("cancelled") << "!90:00;1;_" << "!99/99/0000" << true << "_" << false << "!90:00;1;_";
    QTest::newRow("unchanged") << "!90:00;1;_" << "" << true << "_" << true << "!90:00;1;_";
    // Starting from no mask, typing "00000" with the default flag and blank gives "00000;1;_".
    QTest::newRow("from none") << "" << "00000" << true << "_" << true << "00000;1;_";
}

void TestQuorviaReg::editMaskEditor()
{
    QFETCH(QString, before);
    QFETCH(QString, mask);
    QFETCH(bool, literals);
    QFETCH(QString, blank);
    QFETCH(bool, accept);
    QFETCH(QString, after);
    // the settings' field definitions, in the designer's collection editor
    TqvFieldControls controls;
    // A single field definition edited in the designer's collection editor, with its EditMask set
    // to the row's starting value.
    TqvFieldControl *item = controls.add();
    item->setFieldName(QStringLiteral("StartTime"));
    item->setEditMask(before);
    CollectionEditor collection(&controls, QStringLiteral("Editing DefaultSettings.FieldDefinitions"));
    // Row 0 is selected so the property editors show the item just added.
    collection.itemList()->setCurrentRow(0);
    auto *line = qobject_cast<QLineEdit *>(collection.editor(QStringLiteral("EditMask")));
    QVERIFY(line);
    // The first tool button under the line edit's parent is taken to be the registered editor's
    // button.
    auto *more = line->parentWidget()->findChild<QToolButton *>();
    QVERIFY(more); // the registered editor's button beside the mask

    QString shownMask;
    // Called with the dialog when it runs modally: it records the shown mask, fills in the row's
    // values, then accepts or rejects.
    ModalRunner::setHook([&](QDialog *d) {
        auto *editor = qobject_cast<EditMaskEditor *>(d);
        QVERIFY(editor);
        shownMask = editor->editMask();
        if (!mask.isEmpty())
            editor->maskEdit()->setText(mask);
        editor->saveLiteralsBox()->setChecked(literals);
        editor->blankEdit()->setText(blank);
        // the test line takes the mask as a control would
        QCOMPARE(editor->testEdit()->inputMask(), EditMask::toInputMask(editor->editMask()));
        accept ? d->accept() : d->reject();
    });
    more->click();
    // Cleared so no later dialog is answered by this hook.
    ModalRunner::setHook({});
    // The dialog opened with the old mask, and the item and the line edit must both hold the same
    // result.
    QCOMPARE(shownMask, before);
    QCOMPARE(item->EditMask(), after);
    QCOMPARE(line->text(), after);
}

void TestQuorviaReg::connectionStringFromInspector_data()
{
    QTest::addColumn<QString>("component");
    QTest::addColumn<QString>("file"); // typed into the dialog; empty: left alone
    QTest::addColumn<bool>("accept");
    // When refused, a handler connected to editProperty sets allow to false for ConnectionString,
    // so no dialog opens and nothing changes.
    QTest::addColumn<bool>("refused"); // the window refuses editing ConnectionString
    QTest::addColumn<bool>("modified");
    QTest::newRow("connection changed") << "ADOConnection1" << "/tmp/other.db" << true << false << true;
    QTest::newRow("connection cancelled") << "ADOConnection1" << "/tmp/other.db" << false << false << false;
    QTest::newRow("connection unchanged") << "ADOConnection1" << "" << true << false << false;
    QTest::newRow("query changed") << "FQuery" << "/tmp/query.db" << true << false << true;
    QTest::newRow("query cancelled") << "FQuery" << "/tmp/query.db" << false << false << false;
    QTest::newRow("refused by the window") << "FQuery" << "/tmp/query.db" << true << true << false;
}

void TestQuorviaReg::connectionStringFromInspector()
{
    QFETCH(QString, component);
    QFETCH(QString, file);
    QFETCH(bool, accept);
    QFETCH(bool, refused);
    QFETCH(bool, modified);
    Design d = design(component);
    QVERIFY(d.designer->formWindow());
    if (refused)
        connect(d.designer, &FormDesigner::editProperty, d.designer,
                [](QObject *, const QString &property, bool *allow) {
                    if (property == QLatin1String("ConnectionString"))
                        *allow = false;
                });
    QWidget *icon = d.designed(component);
    QVERIFY(icon);
    // The designed icon must report the registered class of the component it stands for.
    QCOMPARE(FormDesigner::componentClass(icon), QString::fromLatin1(component == QLatin1String("FQuery") ? "TADOQuery" : "TADOConnection"));
    const QString before = icon->property("ConnectionString").toString();

    QStringList titles;
    ModalRunner::setHook([&](QDialog *dlg) {
        titles << dlg->windowTitle();
        // An empty file leaves the dialog's file field as it is.
        if (!file.isEmpty())
            qobject_cast<DataLinkDialog *>(dlg)->fileEdit()->setText(file);
        accept ? dlg->accept() : dlg->reject();
    });
    // the inspector offers the property's dialog button
    QTRY_VERIFY(d.editorButton(QStringLiteral("edit_ConnectionString")));
    QToolButton *button = d.editorButton(QStringLiteral("edit_ConnectionString"));
    QCOMPARE(button->text(), QStringLiteral("ConnectionString..."));
    button->click();
    ModalRunner::setHook({});

    // The dialog's title names the window and the component; when refused, no dialog is shown at
    // all.
    QCOMPARE(titles, refused ? QStringList() : QStringList{QStringLiteral("frmTest.") + component + QStringLiteral(" ConnectionString")});
    // Only an accepted dialog with a new file marks the design modified; an accepted but unchanged
    // dialog leaves it clean.
    QCOMPARE(d.designer->formWindow()->isDirty(), modified);
    if (modified) {
        QVERIFY(icon->property("ConnectionString").toString().contains(file));
        // an undo takes the change back
        d.designer->formWindow()->commandHistory()->undo();
        QCOMPARE(icon->property("ConnectionString").toString(), before);
        d.designer->formWindow()->commandHistory()->redo();
    } else {
        QCOMPARE(icon->property("ConnectionString").toString(), before);
    }
    // the window runs the design
    QVERIFY(d.designer->setActive(false));
    const QString live = d.window->findChild<QObject *>(component)->property("ConnectionString").toString();
    QCOMPARE(live.contains(file) && !file.isEmpty(), modified);
}

void TestQuorviaReg::connectionVerbFromInspector()
{
    Design d = design(QStringLiteral("ADOConnection1"));
    QVERIFY(d.designer->formWindow());
    // verb_0 is the button for the component editor's first verb, and its text is the verb itself.
    QTRY_VERIFY(d.editorButton(QStringLiteral("verb_0")));
    QToolButton *verb = d.editorButton(QStringLiteral("verb_0"));
    QCOMPARE(verb->text(), QStringLiteral("Edit &ConnectionString"));
    QString title;
    ModalRunner::setHook([&](QDialog *dlg) {
        title = dlg->windowTitle();
        qobject_cast<DataLinkDialog *>(dlg)->fileEdit()->setText(QStringLiteral("/tmp/verb.db"));
        dlg->accept();
    });
    verb->click();
    ModalRunner::setHook({});
    // The verb opens the same connection-string dialog, and accepting a new file marks the design
    // modified.
    QCOMPARE(title, QStringLiteral("frmTest.ADOConnection1 ConnectionString"));
    QVERIFY(d.designer->formWindow()->isDirty());
    QVERIFY(d.designed(QStringLiteral("ADOConnection1"))->property("ConnectionString").toString().contains(QStringLiteral("/tmp/verb.db")));

    // a navigator has no connection-string editor
    Design other = design(QStringLiteral("wwDBNavigator1"));
    QTRY_VERIFY(other.editorButton(QStringLiteral("edit_Buttons")));
    QVERIFY(!other.editorButton(QStringLiteral("edit_ConnectionString")));
}

void TestQuorviaReg::navigatorEditorFromInspector_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("component editor") << "verb_0";
    QTest::newRow("buttons property") << "edit_Buttons";
    QTest::newRow("double-click") << "";
}

// Each way of opening, verb, Buttons property button or a double-click inside the navigator's 300
// by 25 designed widget, shows the buttons editor, which may appear later; hence the retrying
// search.
void TestQuorviaReg::navigatorEditorFromInspector()
{
    QFETCH(QString, button);
    Design d = design(QStringLiteral("wwDBNavigator1"));
    QVERIFY(d.designer->formWindow());
    QTRY_VERIFY(d.editorButton(QStringLiteral("edit_Buttons")));
    if (button.isEmpty())
        QTest::mouseDClick(d.designed(QStringLiteral("wwDBNavigator1")), Qt::LeftButton, {}, QPoint(150, 12));
    else
        d.editorButton(button)->click();
    NavigatorButtonsEditor *opened = nullptr;
    const auto findOpened = [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *e = qobject_cast<NavigatorButtonsEditor *>(w); e && e->isVisible())
                opened = e;
        return opened != nullptr;
    };
    QTRY_VERIFY(findOpened());
    QCOMPARE(opened->windowTitle(), QStringLiteral("Editing wwDBNavigator1.Buttons"));
    QVERIFY(opened->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(opened->addDialogsButton()->text(), QStringLiteral("Add InfoPower Dialogs"));
    // Opening the editor leaves the design clean; only adding the dialogs modifies it.
    QVERIFY(!d.designer->formWindow()->isDirty());
    // adding the dialogs changes the design's navigator: the design is modified
    opened->addDialogsButton()->click();
    QVERIFY(d.designer->formWindow()->isDirty());
    // Deleted here, since nothing else closes the editor.
    delete opened;
}

QTEST_MAIN(TestQuorviaReg)
#include "tst_quorviareg.moc"
