/*
 * Checks what QuorviaReg::Register puts into the shared ComponentRegistry singleton. initTestCase
 * calls it once and each later slot reads the registry it filled, so the slots depend on that
 * first call. The slots cover the order of class names and pages, each page's components and their
 * creation, and classes with no page. They also cover the property and component editors, and show
 * that a second registration changes nothing. The navigator slot also checks the buttons editor
 * window that the registered editors open, then deletes it.
 */
#include "componentregistry.h"
#include "infopowr.h"
#include "navigatorbuttonseditor.h"
#include "quorviareg.h"
#include "tadoconnection.h"
#include "tdatasource.h"
#include "twwdbnavigator.h"

#include <QApplication>
#include <QHash>
#include <QPushButton>
#include <QPointer>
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
    void classesWithoutPage_data();
    void classesWithoutPage();
    void connectionStringEditor_data();
    void connectionStringEditor();
    void connectionComponentEditor();
    void navigatorEditorsOpenButtonsEditor_data();
    void navigatorEditorsOpenButtonsEditor();
};

void TestQuorviaReg::initTestCase()
{
    // The first call must return true; secondCallRegistersNothing expects false from the next
    // call.
    QVERIFY(QuorviaReg::Register());
}

void TestQuorviaReg::designerClassesFirst()
{
    // the designer's own classes come before every page's components
    QStringList expected;
    // Only the first seven registered names are compared, so the check passes only when
    // designerClasses lists exactly seven classes, in this order.
    for (const QMetaObject *m : QuorviaReg::designerClasses())
        expected << QString::fromLatin1(m->className());
    QCOMPARE(ComponentRegistry::instance().classNames().mid(0, 7), expected);
}

void TestQuorviaReg::pagesInOrder()
{
    // The exact page order is part of the check.
    QCOMPARE(ComponentRegistry::instance().pages(),
             (QStringList{"Data Access", "IP Controls", "IP Dialogs"}));
}

void TestQuorviaReg::pageComponents_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("components");
    // Each row gives a page and its components in the order components() must return them.
    QTest::newRow("Data Access") << "Data Access"
                                 << QStringList{"TADOConnection", "TADOCommand", "TADODataSet", "TADOTable",
                                                "TADOQuery", "TADOStoredProc", "TRDSConnection", "TDataSource",
                                                "TwwDataSource", "TwwTable", "TwwQuery", "TwwStoredProc", "TwwQBE"};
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

void TestQuorviaReg::pageComponents()
{
    QFETCH(QString, page);
    QFETCH(QStringList, components);
    const ComponentRegistry &registry = ComponentRegistry::instance();
    // The list comparison includes order. Each name is then looked up, its page compared, an
    // instance created, and its meta class name checked against the registered name.
    QCOMPARE(registry.components(page), components);
    for (const QString &name : components) {
        const ComponentRegistry::ComponentClass *c = registry.find(name);
        QVERIFY2(c, qPrintable(name));
        QCOMPARE(c->page, page);
        // Each object is created without a parent, and unique_ptr deletes it at the end of the
        // iteration.
        std::unique_ptr<QObject> object(registry.create(name, nullptr));
        QVERIFY2(object, qPrintable(name));
        QCOMPARE(QString::fromLatin1(object->metaObject()->className()), name);
        // A component registered as Kind::Widget must create a widget, and any other kind must
        // create a non-widget object.
        QCOMPARE(c->kind == ComponentRegistry::Kind::Widget, object->isWidgetType());
    }
}

void TestQuorviaReg::secondCallRegistersNothing()
{
    const ComponentRegistry &registry = ComponentRegistry::instance();
    // Snapshots names, pages and per-page components before repeating the registration.
    const QStringList classes = registry.classNames();
    const QStringList pages = registry.pages();
    QHash<QString, QStringList> components;
    for (const QString &page : pages)
        components.insert(page, registry.components(page));

    // Both registration calls must report that nothing was added on a repeat. Afterwards the lists
    // must be equal, order included.
    QVERIFY(!QuorviaReg::Register());
    QVERIFY(!Infopowr::Register());

    QCOMPARE(registry.classNames(), classes);
    QCOMPARE(registry.pages(), pages);
    for (const QString &page : pages)
        QCOMPARE(registry.components(page), components.value(page));
}

void TestQuorviaReg::classesWithoutPage_data()
{
    QTest::addColumn<QString>("className");
    // Two helper classes and seven designer classes, all expected to be registered without a page.
    QTest::newRow("navigator button") << "TwwNavButton";
    QTest::newRow("check box") << "TwwCheckBox";
    for (const char *designer : {"TDCScriptDsgn", "TDCMemoScriptDsgn", "TDCLiteScriptDsgn", "TDCLiteMemoScriptDsgn",
                                 "TDCLiteDesigner", "TDCChangesStore", "TDreamDesigner"})
        QTest::newRow(designer) << QString::fromLatin1(designer);
}

void TestQuorviaReg::classesWithoutPage()
{
    QFETCH(QString, className);
    const ComponentRegistry &registry = ComponentRegistry::instance();
    // Such a class is found and listed in classNames, but has an empty page, appears in no page's
    // components and can still be created.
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

void TestQuorviaReg::connectionStringEditor_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<bool>("hasEditor");
    // These nine data-access classes expect a ConnectionString editor; TDataSource and the grid
    // expect none.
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
    // Converting the PropertyEditor to bool tests whether one is registered. Name has no editor
    // for any class in the rows.
    QCOMPARE(bool(registry.propertyEditor(object.get(), QStringLiteral("ConnectionString"))), hasEditor);
    QVERIFY(!registry.propertyEditor(object.get(), QStringLiteral("Name")));
}

void TestQuorviaReg::connectionComponentEditor()
{
    const ComponentRegistry &registry = ComponentRegistry::instance();
    TADOConnection connection;
    // TADOConnection's component editor offers exactly one verb; TDataSource has no component
    // editor.
    const ComponentRegistry::ComponentEditor *editor = registry.componentEditor(&connection);
    QVERIFY(editor);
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

void TestQuorviaReg::navigatorEditorsOpenButtonsEditor()
{
    QFETCH(bool, componentEditor);
    const ComponentRegistry &registry = ComponentRegistry::instance();
    TwwDBNavigator navigator;
    navigator.setObjectName(QStringLiteral("wwDBNavigator1"));

    // Starts true so the check below passes only when the editor ran and returned false.
    bool changed = true;
    if (componentEditor) {
        const ComponentRegistry::ComponentEditor *editor = registry.componentEditor(&navigator);
        QVERIFY(editor);
        // Runs verb 0 with no parent widget. Both paths are expected to report no change while
        // leaving a buttons editor window open.
        changed = editor->run(nullptr, &navigator, 0);
    } else {
        const ComponentRegistry::PropertyEditor editor = registry.propertyEditor(&navigator, QStringLiteral("Buttons"));
        QVERIFY(editor);
        changed = editor(nullptr, &navigator, QStringLiteral("Buttons"));
    }
    QVERIFY(!changed);

    QPointer<NavigatorButtonsEditor> opened;
    // Takes the last visible NavigatorButtonsEditor among top-level windows. The QPointer keeps
    // the checks and the delete below tied to that window.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *e = qobject_cast<NavigatorButtonsEditor *>(w); e && e->isVisible())
            opened = e;
    QVERIFY(opened);
    // The title joins the object name and the property name.
    QCOMPARE(opened->windowTitle(), QStringLiteral("Editing wwDBNavigator1.Buttons"));
    QVERIFY(opened->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(opened->addDialogsButton()->text(), QStringLiteral("Add InfoPower Dialogs"));
    // Deleting the window keeps the next data row from finding this editor instead of its own.
    delete opened.data();
}

QTEST_MAIN(TestQuorviaReg)
#include "tst_quorviareg.moc"
