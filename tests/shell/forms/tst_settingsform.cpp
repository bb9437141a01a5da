// The settings window: DefaultSettings loaded at creation, edited by
// designing the window, stored under "DefaultSettings" and applied at the
// next start; damaged stored settings; a window that cannot be closed; Report
// Explorer and the reload when the report designer ends.
#include "baritem.h"
#include "componentchangesstore.h"
#include "designcore.h"
#include "designstream.h"
#include "designtools.h"
#include "formdesigner.h"
#include "launcher.h"
#include "messageservice.h"
#include "qvsettings.h"
#include "registry.h"
#include "tqvmainform.h"
#include "tqvsettingsform.h"

#include <QComboBox>
#include <QDesignerFormEditorInterface>
#include <QDesignerFormWindowCursorInterface>
#include <QDesignerFormWindowInterface>
#include <QDesignerIntegration>
#include <QDesignerPropertyEditorInterface>
#include <QDesignerPropertySheetExtension>
#include <QExtensionManager>
#include <QMdiSubWindow>
#include <QMetaProperty>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTreeView>
#include <QTest>
#include <QSignalSpy>

#include <memory>
#include <thread>

using Damage = std::function<QByteArray(const QByteArray &stream)>;
// Registering the std::function as a metatype lets it serve as a QTest data column; each Damage
// takes the stored bytes and returns spoilt ones.
Q_DECLARE_METATYPE(Damage)

class TestSettingsForm : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void nothingStoredGivesDefaults();
    void editedStoredAndAppliedAtNextStart();
    void settingsCommandAndDesignMode();
    void enumerationsChosenByName();
    void damagedSettings_data();
    void damagedSettings();
    void closeWhileEditingEndsTheEditing();
    void programEndsWhileEditing();
    void editRefusals_data();
    void editRefusals();
    void reportExplorerUsesStoredLocation();
    void reloadOnUserInterfaceThread();

private:
    // One start of the program: the main window, then the settings window.
    void start();
    // Ends any editing first, so the end-of-design step runs while the main window still exists;
    // the settings window is then deleted before its parent, the main window, because deleting the
    // parent first would delete the child and leave m_settings to delete it a second time.
    void stop();
    // Only widgets the form window manages are form content; an unmanaged child with the same name
    // is skipped, and the result is nullptr when none is found.
    static QWidget *designed(const QString &name);
    // The change goes to whatever object the property editor shows at the moment, so callers first
    // wait until it shows the settings icon.
    static void edit(const QString &property, const QVariant &value);

    // Collects the messages the program shows, so a test can require none, or exactly one with a
    // given text and icon.
    std::unique_ptr<MessageRecorder> m_messages;
    std::unique_ptr<TqvMainForm> m_main;
    // Built with m_main as its Qt parent; see stop() for why the deletion order matters.
    std::unique_ptr<TqvSettingsForm> m_settings;
};

namespace {
// Registry key of the current user under which the settings are stored; init() deletes it before
// every test.
const QString Store = QStringLiteral("Software\\Quorvia\\ComponentDesigner");
// Name of the stored value, and also the object name of the settings and of the widget that stands
// for them in the designed form.
const QString Value = QStringLiteral("DefaultSettings");
// The exact and only message expected when the stored settings cannot be used.
const QString ErrorText = QStringLiteral(
    "There are errors in your settings. You may need to reset the design for the DefaultSettings component.");

// Every published value of the settings, field definitions included.
QString values(TqvDesignerSettings *s)
{
    QStringList out;
    const QMetaObject *mo = s->metaObject();
    // Starts after QObject's properties, so objectName is left out; an enumeration is written as
    // its number, and the field definitions are appended as text, e.g.
    // "Tag=...|CurrentCheckField=DateLastUpdated|...|" followed by the collection text, so that
    // two objects compare value by value.
    for (int i = QObject::staticMetaObject.propertyCount(); i < mo->propertyCount(); ++i) {
        const QMetaProperty mp = mo->property(i);
        out << QString::fromLatin1(mp.name()) + QLatin1Char('=')
                   + (mp.isEnumType() ? QString::number(mp.read(s).toInt()) : mp.read(s).toString());
    }
    return out.join(QLatin1Char('|')) + QLatin1Char('|') + s->FieldDefinitions()->toText();
}

// Two definitions as collection text, the form that setCollectionText and fromText accept: the
// first has no Name, the second is named Hours with MaxVal 40; later tests check both after a
// restart.
QString twoDefinitions()
{
    TqvFieldControls items;
    TqvFieldControl *sex = items.add();
    sex->setFieldName(QStringLiteral("Sex"));
    sex->setDisplayName(QStringLiteral("Gender"));
    sex->setItems({QStringLiteral("Male"), QStringLiteral("Female")});
    TqvFieldControl *hours = items.add();
    hours->setName(QStringLiteral("Hours"));
    hours->setFieldName(QStringLiteral("NumberOfHours"));
    hours->setMinVal(1);
    hours->setMaxVal(40);
    hours->setIsLocked(true);
    hours->setItems({QStringLiteral("8"), QStringLiteral("16")});
    return items.toText();
}

// The raw stored bytes, or empty when nothing is stored; the tests read empty as not yet stored.
QByteArray storedSettings()
{
    const auto v = Registry::instance().value(Hive::CurrentUser, Store, Value);
    return v ? v->binary : QByteArray();
}

// Writes a shell script that exits at once, so a launch of it ends quickly; returns an empty path
// when the file cannot be opened, which the caller checks.
QString writeScript(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("designer.sh"));
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly))
        return {};
    script.write("#!/bin/sh\nexit 0\n");
    // The owner execute bit is added to the existing permissions; without it the script could not
    // be started as a program.
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    return path;
}
} // namespace

void TestSettingsForm::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("Quorvia"));
}

// A new recorder and no stored key, so each test starts with nothing stored and no messages.
void TestSettingsForm::init()
{
    m_messages = std::make_unique<MessageRecorder>();
    Registry::instance().deleteKey(Hive::CurrentUser, Store);
}

void TestSettingsForm::cleanup()
{
    stop();
    m_messages.reset();
}

// The main window is built and shown first because the settings window is its child; the global
// qvSettingsForm is pointed at the new window, since designed() reaches the form through it.
void TestSettingsForm::start()
{
    m_main = std::make_unique<TqvMainForm>();
    m_main->show();
    m_settings = std::make_unique<TqvSettingsForm>(m_main.get());
    qvSettingsForm = m_settings.get();
    QCoreApplication::processEvents(); // the designer's first pass
}

void TestSettingsForm::stop()
{
    if (m_settings && m_settings->designing())
        m_settings->EndDesign();
    m_settings.reset();
    m_main.reset();
}

QWidget *TestSettingsForm::designed(const QString &name)
{
    // Searches the form window's main container, which holds the widgets being designed.
    QDesignerFormWindowInterface *fw = qvSettingsForm->FFormDesigner()->formWindow();
    for (QWidget *w : fw->mainContainer()->findChildren<QWidget *>(name))
        if (fw->isManaged(w))
            return w;
    return nullptr;
}

void TestSettingsForm::edit(const QString &property, const QVariant &value)
{
    // as the inspector does: the property of its current object
    DesignCore::instance()->core()->integration()->updateProperty(property, value, true);
}

// Opens the editing through the menu as a user would, then reads and changes an enumeration
// through the property editor's own tree and list.
void TestSettingsForm::enumerationsChosenByName()
{
    // the inspector offers an enumeration of the settings by its names and
    // stores the chosen one by its number
    start();
    m_main->item(QStringLiteral("mnuSettings"))->click();
    QVERIFY(m_settings->designing());
    QTreeView *properties = nullptr;
    // The property editor holds more than one tree view; only a visible one is in use, and the
    // last visible one found is taken.
    for (QTreeView *view : DesignCore::instance()->propertyEditor()->findChildren<QTreeView *>())
        if (view->isVisible())
            properties = view;
    QVERIFY(properties);
    // Finds the row whose name matches exactly, anywhere in the tree, and returns its value cell
    // in column 1, or an invalid index when there is no such row.
    const auto valueCell = [properties](const char *name) {
        const QAbstractItemModel *model = properties->model();
        const QModelIndexList found = model->match(model->index(0, 0), Qt::DisplayRole, QLatin1String(name), 1,
                                                   Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? QModelIndex() : found.first().siblingAtColumn(1);
    };
    // Waits, because the editor fills its model only after events have been processed.
    QTRY_VERIFY(valueCell("RDesignerDatabaseType").isValid());
    QCOMPARE(valueCell("RDesignerDatabaseType").data().toString(), QStringLiteral("dtMSAccess"));
    QCOMPARE(valueCell("RDesignerSQLType").data().toString(), QStringLiteral("sqSQL2"));

    // chosen in the value cell's list, as with the mouse
    const QModelIndex cell = valueCell("RDesignerDatabaseType");
    properties->setCurrentIndex(cell);
    // The list opens inside the view's viewport after events run, hence the retrying check for the
    // combo box.
    properties->edit(cell);
    QComboBox *list = nullptr;
    QTRY_VERIFY((list = properties->viewport()->findChild<QComboBox *>()) != nullptr);
    const QStringList keys = [list] {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out.append(list->itemText(i));
        return out;
    }();
    // The first offered key is dtAdvantage, and dtOracle is among the offered keys.
    QCOMPARE(keys.first(), QStringLiteral("dtAdvantage"));
    QVERIFY(keys.contains(QStringLiteral("dtOracle")));
    // Choosing the list entry commits the value; the cell updates later, so the comparison
    // retries.
    list->setCurrentIndex(keys.indexOf(QStringLiteral("dtOracle")));
    QTRY_COMPARE(valueCell("RDesignerDatabaseType").data().toString(), QStringLiteral("dtOracle"));

    // Design Mode ends the editing, which stores the settings; no message may appear.
    m_main->item(QStringLiteral("mnuDesignMode"))->click();
    QVERIFY(!m_settings->designing());
    QCOMPARE(m_settings->DefaultSettings()->RDesignerDatabaseType(), TqvDesignerSettings::dtOracle);
    QVERIFY(m_messages->messages().isEmpty());
    // stored by number, as the shipped and older designs hold it, and read back at the next start
    QVERIFY(storedSettings().contains("<number>6</number>"));
    QVERIFY(!storedSettings().contains("dtOracle"));
    stop();
    // A restart reads the settings back from the store.
    start();
    QCOMPARE(m_settings->DefaultSettings()->RDesignerDatabaseType(), TqvDesignerSettings::dtOracle);
    QCOMPARE(m_settings->DefaultSettings()->RDesignerSQLType(), TqvDesignerSettings::sqSQL2);
    QVERIFY(m_messages->messages().isEmpty());
}

// With nothing stored, DefaultSettings equals a newly built object value by value, and current()
// points at it.
void TestSettingsForm::nothingStoredGivesDefaults()
{
    start();
    TqvDesignerSettings fresh;
    QCOMPARE(values(m_settings->DefaultSettings()), values(&fresh));
    QCOMPARE(m_settings->DefaultSettings()->FieldDefinitions()->count(), 0);
    QCOMPARE(m_settings->DefaultSettings()->objectName(), Value);
    QCOMPARE(TqvDesignerSettings::current(), m_settings->DefaultSettings());
    QVERIFY(m_messages->messages().isEmpty());
    // at rest: a hidden borderless window of its own
    QVERIFY(!m_settings->isVisible());
    QVERIFY(m_settings->isWindow());
    QVERIFY(m_settings->windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(m_settings->size(), QSize(192, 73));
    QCOMPARE(m_settings->objectName(), QStringLiteral("qvSettingsForm"));
    QVERIFY(!m_settings->designing());
    // its designer
    const FormDesigner *designer = m_settings->FFormDesigner();
    QVERIFY(designer->inspectorHidesEvents());
    QVERIFY(designer->namesReadOnly());
    QVERIFY(!designer->property("PaletteCustomizable").toBool());
    QVERIFY(designer->property("PaletteOwnItemsOnly").toBool());
    QVERIFY(designer->property("PaletteItems").toStringList().isEmpty());
    QVERIFY(designer->showComponentCaptions());
    QVERIFY(designer->snapToGrid());
    QVERIFY(designer->storeChanges());
    QCOMPARE(designer->property("ScriptLanguage").toString(), QStringLiteral("VBScript"));
}

// BeginDesign puts the window into an MDI subwindow of the main window's area at 0,0, sized 200 by
// 100, and checks Design Mode.
void TestSettingsForm::editedStoredAndAppliedAtNextStart()
{
    start();
    m_settings->BeginDesign();
    QVERIFY(m_settings->designing());
    QVERIFY(m_settings->FFormDesigner()->isActive());
    auto *window = qobject_cast<QMdiSubWindow *>(m_settings->parentWidget());
    QVERIFY(window);
    QCOMPARE(window->mdiArea(), m_main->mdiArea());
    QCOMPARE(window->geometry(), QRect(0, 0, 200, 100));
    QVERIFY(m_settings->isVisible());
    QVERIFY(m_main->item(QStringLiteral("mnuDesignMode"))->isChecked());
    // the inspector shows the settings, without events
    QWidget *icon = designed(Value);
    QVERIFY(icon);
    QTRY_COMPARE(DesignCore::instance()->propertyEditor()->object(), icon);
    // its own values, not those of the icon that stands for it
    auto *sheet = qt_extension<QDesignerPropertySheetExtension *>(
        DesignCore::instance()->core()->extensionManager(), icon);
    // The icon's property sheet shows the settings' own properties, such as CurrentCheckField, and
    // hides those of the widget, such as enabled.
    QVERIFY(sheet->isVisible(sheet->indexOf(QStringLiteral("CurrentCheckField"))));
    QVERIFY(!sheet->isVisible(sheet->indexOf(QStringLiteral("enabled"))));
    // The field definitions are edited through a collection button named after the property.
    QVERIFY(DesignTools::instance()->collectionButtons()->findChild<QPushButton *>(QStringLiteral("FieldDefinitions")));

    edit(QStringLiteral("CurrentCheckField"), QStringLiteral("Stamp"));
    edit(QStringLiteral("UseCustomInfoPowerGrid"), false);
    edit(QStringLiteral("RDesignerMaxGroupRecords"), 99);
    // An enumeration is passed by number, as the inspector does.
    edit(QStringLiteral("RDesignerDatabaseType"), int(TqvDesignerSettings::dtOracle));
    edit(QStringLiteral("RDesignerLocation"), QStringLiteral("/opt/designer"));
    // setCollectionText replaces the whole collection from the text and returns false when it
    // cannot.
    QVERIFY(m_settings->FFormDesigner()->setCollectionText(icon, QStringLiteral("FieldDefinitions"), twoDefinitions()));
    QVERIFY(storedSettings().isEmpty()); // stored when the design ends

    // Ending the design stores the settings, hides the window again as a window of its own, and
    // removes the MDI child.
    m_settings->EndDesign();
    QVERIFY(!m_settings->designing());
    QVERIFY(!m_settings->FFormDesigner()->isActive());
    QVERIFY(!m_settings->isVisible());
    QVERIFY(m_settings->isWindow());
    QCOMPARE(m_main->MDIChildCount(), 0);
    QVERIFY(!m_main->item(QStringLiteral("mnuDesignMode"))->isChecked());
    QVERIFY(!storedSettings().isEmpty());
    const QString edited = values(m_settings->DefaultSettings());
    QVERIFY(m_messages->messages().isEmpty());

    // the next start applies them
    stop();
    start();
    TqvDesignerSettings *s = m_settings->DefaultSettings();
    QCOMPARE(values(s), edited);
    QCOMPARE(s->CurrentCheckField(), QStringLiteral("Stamp"));
    QCOMPARE(s->UseCustomInfoPowerGrid(), false);
    QCOMPARE(s->RDesignerMaxGroupRecords(), 99);
    QCOMPARE(s->RDesignerDatabaseType(), TqvDesignerSettings::dtOracle);
    QCOMPARE(s->RDesignerLocation(), QStringLiteral("/opt/designer"));
    QCOMPARE(s->SubSuperEventField(), QStringLiteral("SubEventYN"));
    QCOMPARE(s->FieldDefinitions()->count(), 2);
    QCOMPARE(s->FieldDefinitions()->Items(0)->Items(), (QStringList{QStringLiteral("Male"), QStringLiteral("Female")}));
    QCOMPARE(s->FieldDefinitions()->Items(1)->MaxVal(), 40);
    QCOMPARE(s->FieldDefinitions()->Items(1)->Name(), QStringLiteral("Hours"));
    QVERIFY(m_messages->messages().isEmpty());
}

void TestSettingsForm::settingsCommandAndDesignMode()
{
    // the main window's Settings command starts the editing, Design Mode ends it
    start();
    m_main->item(QStringLiteral("mnuSettings"))->click();
    QVERIFY(m_settings->designing());
    // The Settings command shows "Editing Settings" in the main window's marquee.
    QCOMPARE(m_main->marqueeText(), QStringLiteral("Editing Settings"));
    QVERIFY(m_main->item(QStringLiteral("mnuDesignMode"))->isChecked());
    // the window being edited is titled; the inspector shows whole property names
    auto *frame = qobject_cast<QMdiSubWindow *>(m_settings->parentWidget());
    QVERIFY(frame);
    QCOMPARE(frame->windowTitle(), QStringLiteral("Settings"));
    QTreeView *properties = nullptr;
    for (QTreeView *view : DesignCore::instance()->propertyEditor()->findChildren<QTreeView *>())
        if (view->isVisible())
            properties = view;
    QVERIFY(properties);
    // Each property name must fit its name column: the row's width must be at least the text's
    // width; the failure text gives the name and both widths.
    for (const char *name : {"CurrentCheckField", "UseCustomInfoPowerGrid", "RDesignerMaxGroupRecords"}) {
        const auto row = [&] {
            const QModelIndexList found = properties->model()->match(properties->model()->index(0, 0), Qt::DisplayRole,
                                                                     QLatin1String(name), 1,
                                                                     Qt::MatchExactly | Qt::MatchRecursive);
            return found.value(0);
        };
        QTRY_VERIFY2(row().isValid(), name);
        QTRY_VERIFY2(properties->visualRect(row()).width() >= properties->fontMetrics().horizontalAdvance(QLatin1String(name)),
                     qPrintable(QStringLiteral("%1: %2 of %3").arg(QLatin1String(name)).arg(properties->visualRect(row()).width())
                                    .arg(properties->fontMetrics().horizontalAdvance(QLatin1String(name)))));
    }
    QWidget *icon = designed(Value);
    QVERIFY(icon);
    QVERIFY(m_settings->FFormDesigner()->setCollectionText(icon, QStringLiteral("FieldDefinitions"), twoDefinitions()));
    m_main->item(QStringLiteral("mnuDesignMode"))->click();
    QVERIFY(!m_settings->designing());
    QVERIFY(!m_main->item(QStringLiteral("mnuDesignMode"))->isChecked());
    QCOMPARE(m_main->MDIChildCount(), 0);
    QCOMPARE(m_settings->DefaultSettings()->FieldDefinitions()->count(), 2);
    TqvDesignerSettings back;
    QString error;
    // An independent load under the same name into a new object must give the values now in
    // memory; the error text is printed when loading fails.
    QVERIFY2(ComponentChangesStore(&back, Value).load(&error), qPrintable(error));
    QCOMPARE(values(&back), values(m_settings->DefaultSettings()));
    QVERIFY(m_messages->messages().isEmpty());
}

void TestSettingsForm::damagedSettings_data()
{
    QTest::addColumn<Damage>("damage");
    // Drops the last 9 bytes of the stream.
    QTest::newRow("cut short") << Damage([](const QByteArray &s) { return s.left(s.size() - 9); });
    QTest::newRow("other data") << Damage([](const QByteArray &) { return QByteArray("not a design"); });
    // a stream in order whose form text no longer fits the settings
    const auto replaced = [](const char *from, const char *to) {
        return Damage([from, to](const QByteArray &s) {
            DesignData data;
            QString error;
            DesignStream::read(s, &data, &error);
            data.ui.replace(QString::fromLatin1(from), QString::fromLatin1(to));
            return DesignStream::write(data);
        });
    };
    // Renames a field definition property so that it is unknown.
    QTest::newRow("field definitions damaged") << replaced("FieldName", "FieldNam");
    // Swaps in the class name of another component.
    QTest::newRow("another component's") << replaced("TqvDesignerSettings", "TqvFieldControls");
}

// Valid settings are saved in their own scope first, then overwritten with the damaged bytes
// before the program starts.
void TestSettingsForm::damagedSettings()
{
    QFETCH(Damage, damage);
    {
        TqvDesignerSettings edited;
        edited.setCurrentCheckField(QStringLiteral("Stamp"));
        QString error;
        QVERIFY(edited.FieldDefinitions()->fromText(twoDefinitions(), &error));
        QVERIFY(ComponentChangesStore(&edited, Value).save(&error));
    }
    QVERIFY(Registry::instance().setBinary(Hive::CurrentUser, Store, Value, damage(storedSettings())));
    start();
    // Exactly one message, the expected text, with the Stop icon; the program still shows its main
    // window and holds the defaults.
    QCOMPARE(m_messages->texts(), QStringList(ErrorText));
    QCOMPARE(m_messages->messages().at(0).icon, MessageService::Stop);
    // the program goes on with the defaults
    TqvDesignerSettings fresh;
    QCOMPARE(values(m_settings->DefaultSettings()), values(&fresh));
    QVERIFY(m_main->isVisible());
}

void TestSettingsForm::closeWhileEditingEndsTheEditing()
{
    start();
    m_settings->BeginDesign();
    QTRY_COMPARE(DesignCore::instance()->propertyEditor()->object(), designed(Value));
    edit(QStringLiteral("CurrentCheckField"), QStringLiteral("Stamp"));
    // QPointer turns null when the object is deleted, which shows whether closing took the window
    // or its frame with it.
    QPointer<TqvSettingsForm> form = m_settings.get();
    QPointer<QMdiSubWindow> window = qobject_cast<QMdiSubWindow *>(m_settings->parentWidget());
    QVERIFY(window);
    QVERIFY(m_settings->isVisible());
    // the frame's close button ends the editing, which stores it; the window
    // itself lives on, hidden
    QVERIFY(!window->close());
    QVERIFY(!m_settings->designing());
    QVERIFY(!m_settings->FFormDesigner()->isActive());
    QVERIFY(!m_settings->isVisible());
    QVERIFY(!m_main->item(QStringLiteral("mnuDesignMode"))->isChecked());
    QCOMPARE(m_main->MDIChildCount(), 0);
    QVERIFY(!storedSettings().isEmpty());
    QCOMPARE(m_settings->DefaultSettings()->CurrentCheckField(), QStringLiteral("Stamp"));
    QVERIFY(m_messages->messages().isEmpty());
    // Deferred deletions are run, so a deleteLater issued during the close would already have
    // taken effect before the QPointer check.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(form);
    QCOMPARE(qvSettingsForm, form.data());
    // at rest a close is refused and changes nothing
    QVERIFY(!m_settings->close());
    QVERIFY(form);
    QVERIFY(!m_settings->isVisible());
}

void TestSettingsForm::programEndsWhileEditing()
{
    // the main window closes and goes with the settings window while they are edited
    start();
    m_settings->BeginDesign();
    QTRY_COMPARE(DesignCore::instance()->propertyEditor()->object(), designed(Value));
    edit(QStringLiteral("CurrentCheckField"), QStringLiteral("Stamp"));
    QPointer<TqvSettingsForm> form = m_settings.get();
    // Closing the main window ends the editing, and the settings are stored.
    m_main->close();
    QVERIFY(form);
    // the editing ended with the program and was stored
    QVERIFY(!m_settings->designing());
    QVERIFY(!storedSettings().isEmpty());
    // The main window is the window's Qt parent and deletes it; the unique_ptr gives it up, so it
    // is not deleted twice.
    m_settings.release(); // the main window owns it
    m_main.reset();
    QVERIFY(!form);
    // Afterwards the global pointer is cleared and current() falls back to the default values.
    QCOMPARE(qvSettingsForm, nullptr);
    QCOMPARE(TqvDesignerSettings::current()->CurrentCheckField(), QStringLiteral("DateLastUpdated"));
    // the next start has the edit
    start();
    QCOMPARE(m_settings->DefaultSettings()->CurrentCheckField(), QStringLiteral("Stamp"));
}

void TestSettingsForm::editRefusals_data()
{
    // Each row names the object and a property and whether the designer allows editing it.
    QTest::addColumn<bool>("ofForm"); // the window itself, else DefaultSettings
    QTest::addColumn<QString>("property");
    QTest::addColumn<bool>("allowed");
    // On the window, OnClose, OnCreate and OnDestroy are refused, while onClose is allowed, so
    // names are matched with their case.
    QTest::newRow("form OnClose") << true << "OnClose" << false;
    QTest::newRow("form OnCreate") << true << "OnCreate" << false;
    QTest::newRow("form OnDestroy") << true << "OnDestroy" << false;
    QTest::newRow("form caption") << true << "windowTitle" << true;
    QTest::newRow("form onclose") << true << "onClose" << true;
    // On the settings, OnClose, values and field definitions may be edited, but objectName may
    // not.
    QTest::newRow("settings OnClose") << false << "OnClose" << true;
    QTest::newRow("settings value") << false << "CurrentCheckField" << true;
    QTest::newRow("settings items") << false << "FieldDefinitions" << true;
    QTest::newRow("settings name") << false << "objectName" << false;
}

void TestSettingsForm::editRefusals()
{
    QFETCH(bool, ofForm);
    QFETCH(QString, property);
    QFETCH(bool, allowed);
    start();
    m_settings->BeginDesign();
    FormDesigner *designer = m_settings->FFormDesigner();
    QWidget *object = ofForm ? designer->formWindow()->mainContainer() : designed(Value);
    QVERIFY(object);
    QCOMPARE(designer->mayEditProperty(object, property), allowed);
    // every action on the settings but deleting them
    const DesignLimits limits = designer->limits(Value);
    QVERIFY(!limits.testFlag(DesignLimit::Delete));
    QCOMPARE(limits | DesignLimit::Delete, AllDesignLimits);
}

// The location saved before the start points at the script; Explore starts it without asking for a
// location, the launcher counts one running program, and settingsReloaded comes within ten
// seconds.
void TestSettingsForm::reportExplorerUsesStoredLocation()
{
    QTemporaryDir dir;
    const QString designer = writeScript(dir);
    QVERIFY(!designer.isEmpty());
    {
        TqvDesignerSettings stored;
        stored.setRDesignerLocation(designer);
        QString error;
        QVERIFY(ComponentChangesStore(&stored, Value).save(&error));
    }
    start();
    QCOMPARE(TqvDesignerSettings::current()->RDesignerLocation(), designer);
    // The spy exists before the click, so the signal cannot be missed.
    QSignalSpy reloaded(m_main.get(), &TqvMainForm::settingsReloaded);
    m_main->item(QStringLiteral("mnuExplore"))->click();
    QVERIFY(m_messages->messages().isEmpty()); // found, not asked for
    QCOMPARE(m_main->launcher()->running(), 1);
    QVERIFY(reloaded.wait(10000));
}

// The end of the report designer is signalled from another thread; the reload must run later on
// the test's own thread and apply the stored settings over the value changed in memory.
void TestSettingsForm::reloadOnUserInterfaceThread()
{
    {
        TqvDesignerSettings stored;
        stored.setRDesignerLocation(QStringLiteral("/stored/designer"));
        QString error;
        QVERIFY(ComponentChangesStore(&stored, Value).save(&error));
    }
    start();
    TqvDesignerSettings *s = m_settings->DefaultSettings();
    s->setRDesignerLocation(QStringLiteral("/picked/in/memory"));
    QThread *reloadedOn = nullptr;
    QString locationThen;
    // A direct connection runs the lambda on whichever thread emits, so reloadedOn records where
    // the reload happened.
    connect(m_main.get(), &TqvMainForm::settingsReloaded, this, [&] {
        reloadedOn = QThread::currentThread();
        locationThen = s->RDesignerLocation();
    }, Qt::DirectConnection);
    // the end of the report designer, told from the launcher's waiting thread
    std::thread waiter([launcher = m_main->launcher()] { emit launcher->finished(); });
    waiter.join();
    // Right after join nothing has run yet; the reload is waiting for this thread's event loop,
    // which the retrying check then spins.
    QCOMPARE(reloadedOn, nullptr); // nothing ran on the waiting thread
    QTRY_VERIFY(reloadedOn);
    QCOMPARE(reloadedOn, QThread::currentThread());
    // the stored settings applied over the one in memory
    QCOMPARE(locationThen, QStringLiteral("/stored/designer"));
}

QTEST_MAIN(TestSettingsForm)
#include "tst_settingsform.moc"
