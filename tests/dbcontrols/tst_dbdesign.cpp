/*
 * Checks what a form designer needs from the data control pack, using Qt Test slots.
 * DbControlsRegistry supplies the palette page names and a component list. The tests build an
 * instance from each entry's factory and check it against the meta-object system, including a
 * round trip of its designable properties. The connection-string editor and the navigator-buttons
 * editor are driven through a ModalRunner hook, which receives each modal dialog, plays the user
 * and then accepts or rejects it.
 */
#include "datalinkdialog.h"
#include "dbcontrolsregistry.h"
#include "modalrunner.h"
#include "navigatorbuttonseditor.h"
#include "tadoconnection.h"
#include "tadoconnectioneditor.h"
#include "tadoquery.h"
#include "tconnectionstringproperty.h"
#include "twwdbnavigator.h"

#include <QLineEdit>
#include <QListWidget>
#include <QMetaProperty>
#include <QPushButton>
#include <QTest>
#include <QSignalSpy>

// What a designer needs of the control pack: the classes on their palette
// pages, properties that read back what is written, and the design-time
// editors of connection strings and navigator buttons.
class TestDbDesign : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every test function. The hooks capture test locals by reference, so a hook left
    // installed would reach into destroyed variables when a later test opens a dialog.
    void cleanup() { ModalRunner::setHook({}); }
    void palettePages();
    void registersOnce();
    void propertiesStreamBack();
    void connectionStringEditor_data();
    void connectionStringEditor();
    void connectionEditorVerb();
    void navigatorButtonsEditor();
};

void TestDbDesign::palettePages()
{
    // Compared as a list, so the order of the pages counts as well as their names.
    QCOMPARE(DbControlsRegistry::pages(), (QStringList{"Data Access", "IP Controls", "IP Dialogs"}));
    // Because append keeps registry order, each page's list below is checked in the order the
    // components were registered.
    QMap<QString, QStringList> byPage;
    for (const DbComponent &c : DbControlsRegistry::components())
        byPage[c.page].append(c.className);
    QCOMPARE(byPage.value(QStringLiteral("Data Access")),
             (QStringList{"TADOConnection", "TADOCommand", "TADODataSet", "TADOTable", "TADOQuery", "TADOStoredProc",
                          "TRDSConnection", "TDataSource", "TwwDataSource", "TwwTable", "TwwQuery", "TwwStoredProc",
                          "TwwQBE"}));
    QCOMPARE(byPage.value(QStringLiteral("IP Controls")),
             (QStringList{"TwwDBGrid", "TwwDBNavigator", "TwwDBEdit", "TwwDBComboBox", "TwwDBSpinEdit",
                          "TwwDBComboDlg", "TwwDBLookupCombo", "TwwDBLookupComboDlg", "TwwKeyCombo",
                          "TwwIncrementalSearch", "TwwDBRichEdit", "TwwDBMonthCalendar", "TwwDBDateTimePicker",
                          "TwwRecordViewPanel", "TwwDataInspector"}));
    QCOMPARE(byPage.value(QStringLiteral("IP Dialogs")),
             (QStringList{"TwwMemoDialog", "TwwSearchDialog", "TwwLocateDialog", "TwwLookupDialog", "TwwFilterDialog",
                          "TwwRecordViewDialog", "TwwIntl"}));
    // Registered components with an empty page name appear under the empty-string key. They are
    // not placed on any palette page.
    QCOMPARE(byPage.value(QString()), (QStringList{"TwwNavButton", "TwwCheckBox"}));
    // Each makes an instance of its class; widgets are widgets, the rest are not.
    QWidget host;
    // A visual component needs a parent widget, and a non-visual one is created without a parent.
    // When unique_ptr deletes a parented widget, QObject first removes it from the host's
    // children, so the host does not delete it a second time.
    for (const DbComponent &c : DbControlsRegistry::components()) {
        std::unique_ptr<QObject> o(c.create(c.visual ? &host : nullptr));
        QVERIFY(o);
        // The registry's class name must equal the meta-object class name of what the factory
        // returns.
        QCOMPARE(QString::fromLatin1(o->metaObject()->className()), c.className);
        QCOMPARE(o->isWidgetType(), c.visual);
    }
    // An unknown class name gives a null object instead of failing.
    QVERIFY(!DbControlsRegistry::create(QStringLiteral("TNoSuchThing")));
}

// Registration is one-shot: the first call reports every component to the callback and returns
// true. A second call returns false and reports nothing. This depends on nothing earlier in the
// process having registered the components.
void TestDbDesign::registersOnce()
{
    QStringList seen;
    QVERIFY(DbControlsRegistry::registerComponents([&seen](const DbComponent &c) { seen.append(c.className); }));
    QCOMPARE(seen.size(), DbControlsRegistry::components().size());
    seen.clear();
    QVERIFY(!DbControlsRegistry::registerComponents([&seen](const DbComponent &c) { seen.append(c.className); }));
    QVERIFY(seen.isEmpty());
}

// Writes every stored, writable property of a simple type with a value
// other than its default and reads it back, as a property-by-property
// stream does.
void TestDbDesign::propertiesStreamBack()
{
    QWidget host;
    for (const DbComponent &c : DbControlsRegistry::components()) {
        std::unique_ptr<QObject> o(c.create(c.visual ? &host : nullptr));
        const QMetaObject *mo = o->metaObject();
        int own = 0;
        // Starting at QObject's property count skips objectName. Properties inherited from QWidget
        // remain, but their lower-case names fail the capital-letter test below.
        for (int i = QObject::staticMetaObject.propertyCount(); i < mo->propertyCount(); ++i) {
            const QMetaProperty p = mo->property(i);
            // The class's own (designable) properties: names begin with a capital.
            if (!p.isWritable() || !p.isStored() || !p.name()[0] || !QChar(QLatin1Char(p.name()[0])).isUpper())
                continue;
            ++own;
            QVariant value;
            if (p.isEnumType())
                value = p.enumerator().value(p.enumerator().keyCount() - 1);
            else if (p.metaType().id() == QMetaType::QString)
                value = QStringLiteral("x%1").arg(p.name());
            else if (p.metaType().id() == QMetaType::QStringList)
                value = QStringList{QStringLiteral("a\t5\tA\tF"), QStringLiteral("b")};
            else if (p.metaType().id() == QMetaType::Bool)
                value = !o->property(p.name()).toBool();
            else if (p.metaType().id() == QMetaType::Int)
                value = o->property(p.name()).toInt() + 3;
            else if (p.metaType().id() == QMetaType::Double)
                value = o->property(p.name()).toDouble() + 2.5;
            else
                continue;  // object links, colours, icons: set by the designer's own editors
            // Checked after a value is chosen, so these properties still count toward own even
            // though they are never written.
            if (QByteArray(p.name()) == "Active" || QByteArray(p.name()) == "Connected")
                continue;  // opening needs a database
            // setProperty returns false when the write is rejected. The message names the failing
            // Class.Property.
            QVERIFY2(o->setProperty(p.name(), value), qPrintable(c.className + QLatin1Char('.') + QLatin1String(p.name())));
            QVariant back = o->property(p.name());
            if (p.isEnumType())
                back = back.toInt();
            QVERIFY2(back == value, qPrintable(c.className + QLatin1Char('.') + QLatin1String(p.name())));
        }
        // The two page-less components are exempt, and TwwDataSource may have no own properties.
        // Every other component must have at least one.
        if (c.className != QLatin1String("TwwNavButton") && c.className != QLatin1String("TwwCheckBox"))
            QVERIFY2(own > 0 || c.className == QLatin1String("TwwDataSource"), qPrintable(c.className));
    }
}

void TestDbDesign::connectionStringEditor_data()
{
    // Each row gives what is typed into the dialog, whether OK or Cancel closes it, and what edit
    // should return. Cancel discards a change. OK with nothing typed reports no change, because
    // the string is the same.
    QTest::addColumn<QString>("file");     // typed into the dialog; empty: left alone
    QTest::addColumn<bool>("accept");
    QTest::addColumn<bool>("modified");
    QTest::newRow("changed, OK") << "/tmp/other.db" << true << true;
    QTest::newRow("changed, Cancel") << "/tmp/other.db" << false << false;
    QTest::newRow("unchanged, OK") << "" << true << false;
}

void TestDbDesign::connectionStringEditor()
{
    QFETCH(QString, file);
    QFETCH(bool, accept);
    QFETCH(bool, modified);
    QObject form;
    // The form and component names build the dialog title "form.component ConnectionString" that
    // is checked below.
    form.setObjectName(QStringLiteral("qvADOFormDes"));
    auto *query = new TADOQuery(&form);
    query->setObjectName(QStringLiteral("FQuery"));
    const QString before = QStringLiteral("Provider=SQLite;Data Source=/tmp/first.db");
    query->setConnectionString(before);
    QString title;
    // The hook receives the dialog in place of a user. Its file box must already hold the Data
    // Source path taken from the current connection string.
    ModalRunner::setHook([&](QDialog *d) {
        title = d->windowTitle();
        auto *dialog = qobject_cast<DataLinkDialog *>(d);
        QVERIFY(dialog);
        QCOMPARE(dialog->fileEdit()->text(), QStringLiteral("/tmp/first.db"));
        if (!file.isEmpty())
            dialog->fileEdit()->setText(file);
        accept ? d->accept() : d->reject();
    });
    // edit returns true only when the connection string was actually changed.
    QCOMPARE(TConnectionStringProperty::edit(query), modified);
    QCOMPARE(title, QStringLiteral("qvADOFormDes.FQuery ConnectionString"));
    // Checked with contains, because the dialog builds the rest of the new string itself.
    if (modified)
        QVERIFY(query->connectionString().contains(file));
    else
        QCOMPARE(query->connectionString(), before);
}

void TestDbDesign::connectionEditorVerb()
{
    QObject form;
    form.setObjectName(QStringLiteral("frmTest"));
    auto *conn = new TADOConnection(&form);
    conn->setObjectName(QStringLiteral("ADOConnection1"));
    TADOConnectionEditor editor(conn);
    QCOMPARE(editor.verbCount(), 1);
    QCOMPARE(editor.verb(0), QStringLiteral("Edit &ConnectionString"));
    // The second argument is the number of verbs ahead of this editor's own. That pushes "Edit
    // &ConnectionString" to index 2, giving three verbs in all.
    TADOConnectionEditor withInherited(conn, 2);
    QCOMPARE(withInherited.verbCount(), 3);
    QCOMPARE(withInherited.verb(2), QStringLiteral("Edit &ConnectionString"));
    // Index 0 belongs to the inherited verbs, so this editor does not handle it and returns false.
    QVERIFY(!withInherited.executeVerb(0));
    QString title;
    ModalRunner::setHook([&](QDialog *d) {
        title = d->windowTitle();
        qobject_cast<DataLinkDialog *>(d)->fileEdit()->setText(QStringLiteral("/tmp/verb.db"));
        d->accept();
    });
    // On the plain editor, verb 0 is its own verb. It opens the dialog titled from the form and
    // connection names and stores the accepted path.
    QVERIFY(editor.executeVerb(0));
    QCOMPARE(title, QStringLiteral("frmTest.ADOConnection1 ConnectionString"));
    QVERIFY(conn->connectionString().contains(QStringLiteral("/tmp/verb.db")));
}

void TestDbDesign::navigatorButtonsEditor()
{
    TwwDBNavigator nav;
    nav.setObjectName(QStringLiteral("wwDBNavigator1"));
    // The QPointer turns null when the editor is deleted, which lets the end of the test detect
    // its self-deletion on close.
    NavigatorButtonsEditor *editor = NavigatorButtonsEditor::open(&nav);
    QPointer<NavigatorButtonsEditor> alive(editor);
    QCOMPARE(editor->windowTitle(), QStringLiteral("Editing wwDBNavigator1.Buttons"));
    QVERIFY(editor->windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(editor->addDialogsButton()->text(), QStringLiteral("Add InfoPower Dialogs"));
    QCOMPARE(editor->addDialogsButton()->toolTip(), QStringLiteral("Add InfoPower Dialogs"));
    // A new navigator has 14 buttons, and the list shows one entry per button.
    QCOMPARE(editor->list()->count(), 14);
    QSignalSpy modified(editor, &NavigatorButtonsEditor::modified);
    // Only the missing dialog buttons are added. Here that is one, so the navigator grows from 14
    // to 15 buttons and the list follows it.
    editor->addDialogsButton()->click();  // filter and locate are there: the record view is added
    QCOMPARE(nav.buttons().size(), 15);
    QCOMPARE(nav.buttons().last()->style(), TwwNavButton::nbsRecordViewDialog);
    QCOMPARE(editor->list()->count(), 15);
    QCOMPARE(modified.count(), 1);
    // addDialogButtons returns how many buttons it added. With none missing it adds 0 and emits no
    // further modified signal.
    QCOMPARE(editor->addDialogButtons(), 0);  // nothing more to add
    QCOMPARE(modified.count(), 1);
    // Deletion after close may be deferred, so QTRY_VERIFY spins the event loop until the QPointer
    // clears.
    editor->close();
    QTRY_VERIFY(alive.isNull());
}

QTEST_MAIN(TestDbDesign)
#include "tst_dbdesign.moc"
