// The designed data form over a fixture database: its own components, the
// limits and refused edits that keep designs usable, the stamping of saved
// rows, the Record button, a damaged design, a form without data parts, the
// modal host and closing.
#include "adoformtesting.h"
#include "fixturedatabase.h"
#include "datafield.h"
#include "designstream.h"
#include "formdesigner.h"
#include "formpanel.h"
#include "componenticon.h"
#include "componentregistry.h"
#include "messageservice.h"
#include "modalrunner.h"
#include "qvsettings.h"
#include "quorviareg.h"
#include "registry.h"
#include "scriptengine.h"
#include "tadoquery.h"
#include "tdatasource.h"
#include "timagelist.h"
#include "tqvadoformdes.h"
#include "tqvinfogridform.h"
#include "tqvinforecordform.h"
#include "tqvmainform.h"
#include "tqvmodalform.h"
#include "twwdbgrid.h"
#include "twwdbnavigator.h"
#include "twwrecordviewdialog.h"
#include "twwrecordviewpanel.h"
#include "twwnavbutton.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QKeyEvent>
#include <QDesignerFormWindowCursorInterface>
#include <QDesignerFormEditorInterface>
#include <QDesignerFormWindowInterface>
#include <QDesignerPropertySheetExtension>
#include <QExtensionManager>
#include <QFrame>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {
// The exact text damagedDesign expects the message service to have recorded when a stored design
// cannot be read.
const QString DesignError =
    QStringLiteral("There are errors in the form design. You may need to reset the design for this form.");
} // namespace

// Each test slot works on a fresh fixture database and a fresh main window built in init(). Forms
// are opened into that window, mostly through openForm, and designs are stored beforehand with
// storeDesign under the current user's designer key, which init() deletes so that no design
// carries over from one test to the next.
class TestAdoForm : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void ownComponents();
    void navigatorButtons_data();
    void navigatorButtons();
    void limitList_data();
    void limitList();
    void refusedEdits_data();
    void refusedEdits();
    void stamping_data();
    void stamping();
    void stampingReadsTheSettings_data();
    void stampingReadsTheSettings();
    void rowInsertedThroughDesignedForm();
    void recordButtonWhileOpen();
    void recordButtonShowsCurrentRow();
    void customisedGrid_data();
    void customisedGrid();
    void designsScriptHandlesNewRows_data();
    void designsScriptHandlesNewRows();
    void formOpensWithItsDesignedQuery();
    void designedComponentsOverTheGrid();
    void designedQueryOnlyReads_data();
    void designedQueryOnlyReads();
    void droppedDataSetsReadRows_data();
    void droppedDataSetsReadRows();
    void scriptErrorsReachTheUser_data();
    void scriptErrorsReachTheUser();
    void damagedDesign();
    void formWithoutDataParts();
    void modalHostTakesCaptionAndSize();
    void closingReleasesAfterCloseHandling();
    void filterShownInCaption();

private:
    // Holds the designs directory and every per-test database file; QTemporaryDir removes it, with
    // its contents, when the test object goes away.
    QTemporaryDir m_dir;
    // Path of the database created for the current test function and data row.
    QString m_database;
    // Collects the messages shown to the user during a test, so tests can compare their text and
    // icon instead of showing dialogs.
    std::unique_ptr<MessageRecorder> m_messages;
    // The main window that hosts the forms and owns the shared connection; it is recreated for
    // each test and destroyed in cleanup().
    std::unique_ptr<TqvMainForm> m_main;
};

void TestAdoForm::initTestCase()
{
    // Registers the component classes so that forms and the palette can create them.
    QuorviaReg::Register();
    QVERIFY(m_dir.isValid());
    // Points the designs directory at the temporary directory, so nothing stored by the tests
    // lands outside it.
    qputenv("QUORVIA_DESIGNS_DIR", QFile::encodeName(m_dir.filePath(QStringLiteral("designs"))));
}

void TestAdoForm::init()
{
    m_messages.reset(); // the one before restores the handler it replaced
    m_messages = std::make_unique<MessageRecorder>();
    // Starts each test with no stored designs: a form opens with its built-in layout unless the
    // test stores a design first.
    Registry::instance().deleteKey(Hive::CurrentUser, FormDesigner::baseKey());
    // One database per test function and row, named from both with blanks turned into underscores.
    // For example, limitList with row "the form" gives limitListthe_form.db, so a data row never
    // sees rows changed by another.
    m_database = m_dir.filePath(QStringLiteral("%1.db").arg(QString::fromLatin1(QTest::currentTestFunction())
                                                             + QString::fromLatin1(QTest::currentDataTag())
                                                                   .replace(QLatin1Char(' '), QLatin1Char('_'))));
    QString error;
    QVERIFY2(FixtureDatabase::create(m_database, &error), qPrintable(error));
    m_main = std::make_unique<TqvMainForm>();
    // Every form's FQuery uses this shared connection, so it must point at the new database before
    // any form opens.
    m_main->sharedConnection()->setConnectionString(FixtureDatabase::connectionString(m_database));
    m_main->show();
}

void TestAdoForm::cleanup()
{
    // Destroying the main window takes its child forms with it, so a form left open by one test
    // does not reach the next.
    m_main.reset();
}

void TestAdoForm::ownComponents()
{
    // Built directly rather than through openForm, so the size checked next is the form's own
    // default before any host resizes it.
    auto *form = new TqvADOFormDes;
    form->setObjectName(QStringLiteral("frmOwn"));
    QCOMPARE(form->size(), QSize(543, 376));
    m_main->addChild(form)->show();
    // The form-level flag is on by default; whether a grid is actually built also depends on the
    // settings (see customisedGrid).
    QVERIFY(form->UseCustomInfoPowerGrid());
    QCOMPARE(form->FFormDesigner()->objectName(), QStringLiteral("FFormDesigner"));
    // The designer's defaults: VBScript as the script language, RecreateWindows off, changes
    // stored and component captions hidden.
    QCOMPARE(form->FFormDesigner()->property("ScriptLanguage").toString(), QStringLiteral("VBScript"));
    QVERIFY(!form->FFormDesigner()->property("RecreateWindows").toBool());
    QVERIFY(form->FFormDesigner()->storeChanges());
    QVERIFY(!form->FFormDesigner()->showComponentCaptions());

    // A new form's query uses the main window's shared connection and has no SQL until a design or
    // a test gives it some.
    QCOMPARE(form->FQuery()->connection(), m_main->sharedConnection());
    QVERIFY(form->FQuery()->sqlText().isEmpty());
    QCOMPARE(form->FDataSource()->dataSet(), static_cast<AdoDataSet *>(form->FQuery()));
    QCOMPARE(form->wwDBNavigator1()->dataSource(), form->FDataSource());
    // The image list holds a single picture of 16 by 16.
    QCOMPARE(form->FImageList()->count(), 1);
    QCOMPARE(form->FImageList()->picture(0).size(), QSize(16, 16));

    // the navigator panel stands at the bottom, the form panel fills the rest
    form->resize(600, 400);
    // With the form at 600 by 400, the navigator panel keeps its height of 55 at the bottom, so it
    // starts at y = 345. The main panel takes the 345 pixels above it, and the navigator fills its
    // own panel.
    QCOMPARE(form->pnlNav()->geometry(), QRect(0, 400 - 55, 600, 55));
    QCOMPARE(form->pnlMain()->geometry(), QRect(0, 0, 600, 400 - 55));
    QCOMPARE(form->wwDBNavigator1()->geometry(), QRect(0, 0, 600, 55));
    // No grid form is docked in the main panel until the query opens.
    QVERIFY(!FormPanel::form(form->pnlMain()));
}

void TestAdoForm::navigatorButtons_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<int>("position");
    const QList<std::pair<const char *, const char *>> buttons{
        {"First", "Move to first record"},
        {"PriorPage", "Move backward 10 records"},
        {"Prior", "Move to prior record"},
        {"Next", "Move to next record"},
        {"NextPage", "Move forward 10 records"},
        {"Last", "Move to last record"},
        {"Insert", "Insert new record"},
        {"Delete", "Delete current record"},
        {"Edit", "Edit current record"},
        {"Post", "Post changes of current record"},
        {"Cancel", "Cancel changes made to current record"},
        {"Refresh", "Refresh the contents of the dataset"},
        {"FilterDialog", "Filter the dataset"},
        {"LocateDialog", "Locate a specific record"},
        {"Record", "View Current Record"},
    };
    // Each row's position is its index in the list above, which must match the navigator's button
    // order.
    int position = 0;
    // Rows are tagged by the bare button name, while the expected object name carries the
    // wwDBNavigator1 prefix.
    for (const auto &[name, hint] : buttons)
        QTest::newRow(name) << QStringLiteral("wwDBNavigator1") + QLatin1String(name) << QString::fromLatin1(hint)
                            << position++;
}

void TestAdoForm::navigatorButtons()
{
    QFETCH(QString, name);
    QFETCH(QString, hint);
    QFETCH(int, position);
    // No design is stored here, so the form opens with its built-in layout.
    TqvADOFormDes *form = openForm(*m_main, QStringLiteral("frmNav"));
    const QList<TwwNavButton *> buttons = form->wwDBNavigator1()->buttons();
    // The navigator holds exactly the fifteen buttons listed in the data function.
    QCOMPARE(buttons.size(), 15);
    TwwNavButton *button = buttons.at(position);
    QCOMPARE(button->objectName(), name);
    QCOMPARE(button->hint(), hint);
    QCOMPARE(button->toolTip(), hint);
    // Every button is disabled while the query is closed.
    QVERIFY(!button->isEnabled());
    // Only the Record entry's name ends in Record. It is a custom-style button with its own glyph,
    // and it is the one the form exposes as recordButton().
    if (name.endsWith(QLatin1String("Record"))) {
        QCOMPARE(button->style(), TwwNavButton::nbsCustom);
        QVERIFY(!button->glyph().isNull());
        QCOMPARE(button, form->recordButton());
    }
}

void TestAdoForm::limitList_data()
{
    QTest::addColumn<QString>("component");
    QTest::addColumn<int>("limits");
    // Every limit except Delete: the form's own parts may be changed in the designer but never
    // removed.
    const DesignLimits allButDelete = AllDesignLimits & ~DesignLimits(DesignLimit::Delete);
    QTest::newRow("the form") << "frmLimits" << int(allButDelete);
    QTest::newRow("pnlMain") << "pnlMain" << int(allButDelete);
    QTest::newRow("pnlNav") << "pnlNav" << int(allButDelete);
    QTest::newRow("FQuery") << "FQuery" << int(allButDelete);
    QTest::newRow("FImageList") << "FImageList" << int(allButDelete);
    // The data source gets only these four limits, unlike the form's other own parts.
    QTest::newRow("FDataSource")
        << "FDataSource"
        << int(DesignLimit::InsertInto | DesignLimit::Move | DesignLimit::Resize | DesignLimit::Show);
    // Names that are not among the form's protected parts get the full set, for example btnOk,
    // which limitList never creates at all.
    QTest::newRow("navigator") << "wwDBNavigator1" << int(AllDesignLimits);
    QTest::newRow("a designed control") << "btnOk" << int(AllDesignLimits);
}

void TestAdoForm::limitList()
{
    QFETCH(QString, component);
    QFETCH(int, limits);
    TqvADOFormDes *form = openForm(*m_main, QStringLiteral("frmLimits"));
    // Limits are looked up by component name, not by object.
    QCOMPARE(int(form->FFormDesigner()->limits(component)), limits);
    // a renamed window carries its limits along
    form->setObjectName(QStringLiteral("frmRenamed"));
    // After the rename, the form's reduced limits follow it to the new name. The old name falls
    // back to the full set, like any name the designer does not protect.
    QCOMPARE(int(form->FFormDesigner()->limits(QStringLiteral("frmRenamed"))),
             int(AllDesignLimits & ~DesignLimits(DesignLimit::Delete)));
    QCOMPARE(int(form->FFormDesigner()->limits(QStringLiteral("frmLimits"))), int(AllDesignLimits));
}

void TestAdoForm::refusedEdits_data()
{
    QTest::addColumn<QString>("component");
    QTest::addColumn<QString>("property");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("Name of the form") << "frmEdit" << "objectName" << false;
    QTest::newRow("Name of the panel") << "pnlMain" << "objectName" << false;
    QTest::newRow("Name of a designed control") << "btnOk" << "objectName" << false;
    QTest::newRow("OnClose of the form") << "frmEdit" << "OnClose" << false;
    QTest::newRow("OnCreate of the form") << "frmEdit" << "OnCreate" << false;
    QTest::newRow("OnClose of a control") << "btnOk" << "OnClose" << true;
    QTest::newRow("Connection of FQuery") << "FQuery" << "Connection" << false;
    QTest::newRow("ConnectionString of FQuery") << "FQuery" << "ConnectionString" << false;
    QTest::newRow("SQL of FQuery") << "FQuery" << "SQL" << true;
    QTest::newRow("ConnectionString of another query") << "qryOther" << "ConnectionString" << true;
    QTest::newRow("caption of the form") << "frmEdit" << "windowTitle" << true;
    QTest::newRow("any property of the data source") << "FDataSource" << "AutoEdit" << false;
}

void TestAdoForm::refusedEdits()
{
    QFETCH(QString, component);
    QFETCH(QString, property);
    QFETCH(bool, allowed);
    TqvADOFormDes *form = openForm(*m_main, QStringLiteral("frmEdit"));
    // A designed control and a second query are added so the rows can check that rules meant for
    // the form and its own query do not spread to other components.
    auto *button = new QPushButton(form->pnlMain());
    button->setObjectName(QStringLiteral("btnOk"));
    auto *other = new TADOQuery(form);
    other->setObjectName(QStringLiteral("qryOther"));
    // findChild searches only below the form, so the form itself is matched by its own name.
    QObject *target = component == form->objectName() ? form : form->findChild<QObject *>(component);
    QVERIFY(target);
    // The rows expect the following: names are locked for every component; the form's OnClose and
    // OnCreate are locked but a control's OnClose is not; FQuery's connection properties are
    // locked while its SQL is not; and every property of FDataSource is locked.
    QCOMPARE(form->FFormDesigner()->mayEditProperty(target, property), allowed);
}

void TestAdoForm::stamping_data()
{
    // The columns give the query, how to find the row, which flag column to read back and its
    // expected value, and whether the row must carry a DateLastUpdated stamp afterwards.
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("keyField");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("flagField");
    QTest::addColumn<QVariant>("expectedFlag");
    QTest::addColumn<bool>("stamped");

    // Event 20 is a super event (SubEventYN False), participant 40 an organisation.
    QTest::newRow("event condition = TRUE")
        << "SELECT * FROM Event WHERE EventID = 20 OR SubEventYN = TRUE" << "EventID" << 20 << "SubEventYN"
        << QVariant(true) << true;
    // The condition is looked for after upper-casing the SQL, so lower-case text matches too. Here
    // SUBEVENTYN = TRUE sets the flag on event 20, although it was stored False.
    QTest::newRow("event condition in lower case")
        << "select * from event where eventid = 20 or subeventyn = true" << "EventID" << 20 << "SubEventYN"
        << QVariant(true) << true;
    // Without the blanks around the equals sign the text does not match, so event 20 keeps its
    // False flag, but the row is still stamped.
    QTest::newRow("event condition without blanks")
        << "SELECT * FROM Event WHERE EventID = 20 OR SubEventYN=TRUE" << "EventID" << 20 << "SubEventYN"
        << QVariant(false) << true;
    // A FALSE condition writes False into the flag of the located event.
    QTest::newRow("event condition = FALSE")
        << "SELECT * FROM Event WHERE EventID = 10 OR SubEventYN = FALSE" << "EventID" << 10 << "SubEventYN"
        << QVariant(false) << true;
    // When both conditions appear, the expected flag follows the tag: for events the TRUE form
    // decides, here making event 20 True.
    QTest::newRow("event condition in both forms: TRUE first")
        << "SELECT * FROM Event WHERE EventID = 20 OR SubEventYN = FALSE OR SubEventYN = TRUE" << "EventID" << 20
        << "SubEventYN" << QVariant(true) << true;
    // The participant flag follows the same text rule as the event flag, on its own column.
    QTest::newRow("participant condition = TRUE")
        << "SELECT * FROM Participant WHERE ParticipantNumber = 1 OR SuperParticipant = TRUE"
        << "ParticipantNumber" << 1 << "SuperParticipant" << QVariant(true) << true;
    // For participants the FALSE form decides, turning participant 40's stored True into False.
    QTest::newRow("participant condition in both forms: FALSE first")
        << "SELECT * FROM Participant WHERE ParticipantNumber = 40 OR SuperParticipant = TRUE "
           "OR SuperParticipant = FALSE"
        << "ParticipantNumber" << 40 << "SuperParticipant" << QVariant(false) << true;
    // The family name holds dotless i letters. Since only ASCII letters are upper-cased, these
    // never turn into I, so the text never reads SUPERPARTICIPANT = FALSE and participant 40 keeps
    // True.
    QTest::newRow("only ASCII letters are upper-cased")
        << QStringLiteral("SELECT * FROM Participant WHERE ParticipantNumber = 40 OR FamilyName = "
                          "'superpart\u0131c\u0131pant = false'")
        << "ParticipantNumber" << 40 << "SuperParticipant" << QVariant(true) << true;
    // Without any condition the flag stays as stored, True for participant 40; only the stamp
    // changes.
    QTest::newRow("no condition: the flag left alone")
        << "SELECT * FROM Participant WHERE ParticipantNumber = 40" << "ParticipantNumber" << 40
        << "SuperParticipant" << QVariant(true) << true;
    // The SQL names SuperParticipant = TRUE, but that column is not among those selected, so
    // participant 1 keeps its stored False.
    QTest::newRow("participant field not in the query")
        << "SELECT ParticipantNumber, FamilyName, DateLastUpdated FROM Participant WHERE SuperParticipant = TRUE "
           "OR ParticipantNumber = 1"
        << "ParticipantNumber" << 1 << "SuperParticipant" << QVariant(false) << true;
    // EventRegistration has no DateLastUpdated column, so no stamp is expected and no flag is read
    // back.
    QTest::newRow("no DateLastUpdated column")
        << "SELECT * FROM EventRegistration" << "EventRegID" << 1 << "" << QVariant() << false;
}

void TestAdoForm::stamping()
{
    QFETCH(QString, sql);
    QFETCH(QString, keyField);
    QFETCH(int, key);
    QFETCH(QString, flagField);
    QFETCH(QVariant, expectedFlag);
    QFETCH(bool, stamped);
    TqvADOFormDes *form = openForm(*m_main, QStringLiteral("frmStamp"));
    TADOQuery *query = form->FQuery();
    query->setSqlText(sql);
    QVERIFY2(query->open(), qPrintable(query->errorText()));
    QVERIFY(query->locate(keyField, key));
    // The window allowed for the stamp is widened by one second on each side of the post.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    QVERIFY(query->edit());
    // a change of a column that stamping never touches
    DataField *other = query->field(1);
    // Writing a column's own value back gives post a change to write while leaving the flag and
    // stamp columns to the code under test; column 1 serves as the column that stamping never
    // touches.
    QVERIFY(query->setFieldValue(other, query->fieldValue(other)));
    QVERIFY2(query->post(), qPrintable(query->errorText()));
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);

    // read back from the database
    TADOQuery check;
    check.setConnection(m_main->sharedConnection());
    // The table is the word after FROM, matched without regard to case. For example, "select *
    // from event where ..." gives event.
    const QString table = sql.section(QRegularExpression(QStringLiteral("\\s+(?i:from)\\s+")), 1).section(QLatin1Char(' '), 0, 0);
    // A separate query on the same connection reads the row as stored, not as the form's data set
    // holds it.
    check.setSqlText(QStringLiteral("SELECT * FROM %1 WHERE %2 = %3").arg(table, keyField).arg(key));
    QVERIFY2(check.open(), qPrintable(check.errorText()));
    QCOMPARE(check.recordCount(), 1);
    if (!flagField.isEmpty())
        QCOMPARE(check.valueOf(flagField).toBool(), expectedFlag.toBool());
    DataField *stamp = check.findField(QStringLiteral("DateLastUpdated"));
    // The stamp column exists only where the table has one, and when it does, its value must fall
    // inside the window around the post.
    QCOMPARE(bool(stamp), stamped);
    if (stamped) {
        const QDateTime value = check.fieldValue(stamp).toDateTime();
        QVERIFY2(value >= before && value <= after, qPrintable(value.toString(Qt::ISODate)));
    }
}

void TestAdoForm::stampingReadsTheSettings_data()
{
    QTest::addColumn<QString>("eventField");
    QTest::addColumn<QString>("checkField");
    QTest::addColumn<bool>("expectedFlag");
    QTest::addColumn<bool>("stamped");
    // Event 20: SubEventYN False; the SQL asks for SubEventYN = TRUE.
    QTest::newRow("defaults") << "SubEventYN" << "DateLastUpdated" << true << true;
    // Field names from the settings are matched without regard to case.
    QTest::newRow("field named in lower case") << "subeventyn" << "dateLastUpdated" << true << true;
    // With Area as the event field, the SQL's SubEventYN = TRUE no longer matches the condition,
    // so event 20 stays False; the read-back also checks that Area keeps CENTRE.
    QTest::newRow("another event field") << "Area" << "DateLastUpdated" << false << true;
    // A stamp field the query lacks means no stamp is written, so DateLastUpdated keeps its
    // fixture value, which is older than the edit.
    QTest::newRow("stamp field the query lacks") << "SubEventYN" << "LastChecked" << true << false;
}

void TestAdoForm::stampingReadsTheSettings()
{
    QFETCH(QString, eventField);
    QFETCH(QString, checkField);
    QFETCH(bool, expectedFlag);
    QFETCH(bool, stamped);
    // The settings are shared by all forms, so their flag and stamp field names are saved here and
    // put back by the scope guard, even when a check fails.
    TqvDesignerSettings *settings = TqvDesignerSettings::current();
    const QString keptEvent = settings->SubSuperEventField();
    const QString keptCheck = settings->CurrentCheckField();
    auto restore = qScopeGuard([&] {
        settings->setSubSuperEventField(keptEvent);
        settings->setCurrentCheckField(keptCheck);
    });
    settings->setSubSuperEventField(eventField);
    settings->setCurrentCheckField(checkField);

    TqvADOFormDes *form = openForm(*m_main, QStringLiteral("frmStampSettings"));
    TADOQuery *query = form->FQuery();
    query->setSqlText(QStringLiteral("SELECT * FROM Event WHERE EventID = 20 OR SubEventYN = TRUE"));
    QVERIFY2(query->open(), qPrintable(query->errorText()));
    QVERIFY(query->locate(QStringLiteral("EventID"), 20));
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    QVERIFY(query->edit());
    // A real change to Title gives post something to write.
    QVERIFY(query->setFieldValue(query->findField(QStringLiteral("Title")), QStringLiteral("Care Course II")));
    QVERIFY2(query->post(), qPrintable(query->errorText()));

    TADOQuery check;
    check.setConnection(m_main->sharedConnection());
    check.setSqlText(QStringLiteral("SELECT SubEventYN, Area, DateLastUpdated FROM Event WHERE EventID = 20"));
    QVERIFY2(check.open(), qPrintable(check.errorText()));
    QCOMPARE(check.valueOf(QStringLiteral("SubEventYN")).toBool(), expectedFlag);
    QCOMPARE(check.valueOf(QStringLiteral("Area")).toString(), QStringLiteral("CENTRE"));
    // The stamp counts as written when DateLastUpdated is no older than the second before the
    // edit.
    QCOMPARE(check.valueOf(QStringLiteral("DateLastUpdated")).toDateTime() >= before, stamped);
}

void TestAdoForm::rowInsertedThroughDesignedForm()
{
    // the Super Event form: its design filters on SubEventYN = False
    storeDesign(QStringLiteral("frmmnuSuperEvent"), [](TqvADOFormDes *form) {
        form->setWindowTitle(QStringLiteral("Super Events"));
        // The design's SQL holds SubEventYN = False, which upper-cases to SUBEVENTYN = FALSE and
        // so forces that flag on every row posted through the form.
        form->FQuery()->setSqlText(QStringLiteral("SELECT * FROM Event WHERE SubEventYN = False ORDER BY EventID"));
    });
    TqvADOFormDes *form = openForm(*m_main, QStringLiteral("frmmnuSuperEvent"));
    // Polled, since the stored design reaches the opened form only after events are processed.
    QTRY_COMPARE(form->windowTitle(), QStringLiteral("Super Events"));
    QCOMPARE(form->FQuery()->connection(), m_main->sharedConnection());
    QVERIFY2(form->FQuery()->open(), qPrintable(form->FQuery()->errorText()));
    TwwDBNavigator *navigator = form->wwDBNavigator1();
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);

    // Insert and post go through the navigator, as a user would drive them, rather than through
    // the data set directly.
    navigator->buttonClicked(TwwNavButton::nbsInsert);
    QCOMPARE(form->FQuery()->state(), AdoDataSet::Insert);
    AdoDataSet *data = form->FQuery();
    QVERIFY(data->setFieldValue(data->findField(QStringLiteral("EventID")), 30));
    QVERIFY(data->setFieldValue(data->findField(QStringLiteral("Title")), QStringLiteral("Leadership")));
    // Set True here, yet the check below expects False: the design's condition overrides the value
    // typed in.
    QVERIFY(data->setFieldValue(data->findField(QStringLiteral("SubEventYN")), true));
    navigator->buttonClicked(TwwNavButton::nbsPost);
    QCOMPARE(form->FQuery()->state(), AdoDataSet::Browse);

    // edited: a new title, the stamp again
    QVERIFY(data->locate(QStringLiteral("EventID"), 30));
    navigator->buttonClicked(TwwNavButton::nbsEdit);
    QVERIFY(data->setFieldValue(data->findField(QStringLiteral("Title")), QStringLiteral("Leadership II")));
    navigator->buttonClicked(TwwNavButton::nbsPost);
    QCOMPARE(form->FQuery()->state(), AdoDataSet::Browse);
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);

    TADOQuery check;
    check.setConnection(m_main->sharedConnection());
    check.setSqlText(QStringLiteral("SELECT Title, SubEventYN, DateLastUpdated FROM Event WHERE EventID = 30"));
    QVERIFY2(check.open(), qPrintable(check.errorText()));
    QCOMPARE(check.recordCount(), 1);
    QCOMPARE(check.valueOf(QStringLiteral("Title")).toString(), QStringLiteral("Leadership II"));
    QCOMPARE(check.valueOf(QStringLiteral("SubEventYN")).toBool(), false);
    const QDateTime stamp = check.valueOf(QStringLiteral("DateLastUpdated")).toDateTime();
    // The stamp lies within the window that spans both posts.
    QVERIFY(stamp >= before && stamp <= after);
}

void TestAdoForm::recordButtonWhileOpen()
{
    TqvADOFormDes *form = openForm(*m_main, QStringLiteral("frmRecord"));
    TwwNavButton *record = form->recordButton();
    TADOQuery *query = form->FQuery();
    query->setSqlText(QStringLiteral("SELECT * FROM Participant"));
    // The button follows whether the data set is open: it is disabled before open and after close,
    // and enabled through edit and cancel.
    QVERIFY(!record->isEnabled());
    QVERIFY(query->open());
    QVERIFY(record->isEnabled());
    QVERIFY(query->edit());
    QVERIFY(record->isEnabled());
    QVERIFY(query->cancel());
    QVERIFY(record->isEnabled());
    query->close();
    QVERIFY(!record->isEnabled());
    // an empty result is open all the same
    query->setSqlText(QStringLiteral("SELECT * FROM Participant WHERE ParticipantNumber < 0"));
    // An empty result is still an open data set, so the button is enabled with no rows.
    QVERIFY(query->open());
    QVERIFY(record->isEnabled());
    // a data source without a data set
    form->FDataSource()->setDataSet(nullptr);
    // Detaching the data set disables the button, even though the query itself is still open.
    QVERIFY(!record->isEnabled());
}

void TestAdoForm::recordButtonShowsCurrentRow()
{
    TqvADOFormDes *form = openForm(*m_main, QStringLiteral("frmRecordView"));
    form->FQuery()->setSqlText(QStringLiteral("SELECT ParticipantNumber, FamilyName FROM Participant"));
    QVERIFY(form->FQuery()->open());
    QVERIFY(form->FQuery()->locate(QStringLiteral("ParticipantNumber"), 12));
    TDataSource *shown = nullptr;
    QStringList fields;
    QString status;
    // The hook runs while the record dialog is shown modally, letting the test read what the
    // dialog displays before it closes. It is cleared right after the click, so later tests show
    // dialogs normally.
    ModalRunner::setHook([&](QDialog *dialog) {
        shown = qvInfoRecordForm->FRecordViewDialog()->dataSource();
        if (auto *panel = dialog->findChild<TwwRecordViewPanel *>())
            fields = panel->shownFields();
        status = m_main->marqueeText();
    });
    form->recordButton()->click();
    ModalRunner::setHook({});
    // The dialog's record view reads through the form's own data source.
    QCOMPARE(shown, form->FDataSource());
    QCOMPARE(fields, (QStringList{QStringLiteral("ParticipantNumber"), QStringLiteral("FamilyName")}));
    // While the dialog is up, the main window's marquee reports editing.
    QCOMPARE(status, QStringLiteral("Editing Record."));
    // Closing the dialog leaves the current row where it was, on participant 12.
    QCOMPARE(form->FQuery()->valueOf(QStringLiteral("ParticipantNumber")).toInt(), 12);
}

void TestAdoForm::customisedGrid_data()
{
    QTest::addColumn<bool>("settingsGrid");
    QTest::addColumn<bool>("formGrid");
    QTest::addColumn<bool>("built");
    QTest::newRow("both on") << true << true << true;
    QTest::newRow("off in the settings") << false << true << false;
    QTest::newRow("off for the form") << true << false << false;
}

void TestAdoForm::customisedGrid()
{
    QFETCH(bool, settingsGrid);
    QFETCH(bool, formGrid);
    QFETCH(bool, built);
    // Saved and restored by the scope guard, because the setting is shared across forms.
    TqvDesignerSettings *settings = TqvDesignerSettings::current();
    const bool kept = settings->UseCustomInfoPowerGrid();
    auto restore = qScopeGuard([&] { settings->setUseCustomInfoPowerGrid(kept); });
    settings->setUseCustomInfoPowerGrid(settingsGrid);

    TqvADOFormDes *form = openForm(*m_main, QStringLiteral("frmGrid"));
    // The form flag is set before the query opens, since the grid is built on opening.
    form->setUseCustomInfoPowerGrid(formGrid);
    form->FQuery()->setSqlText(QStringLiteral("SELECT * FROM Participant"));
    // Nothing is built before the query opens.
    QVERIFY(!FormPanel::form(form->pnlMain()));
    QVERIFY(form->FQuery()->open());
    // The grid is built only when both the settings and the form ask for it.
    auto *grid = qobject_cast<TqvInfoGridForm *>(FormPanel::form(form->pnlMain()));
    QCOMPARE(bool(grid), built);
    // Building the grid leaves the marquee's welcome text alone.
    QVERIFY(m_main->marqueeText().startsWith(QLatin1String("Welcome to")));
    if (!built)
        return;
    QCOMPARE(grid->qvDBGrid()->dataSource(), form->FDataSource());
    // The grid fills the main panel.
    QCOMPARE(grid->geometry(), form->pnlMain()->rect());
    // built once per window: opening again keeps it
    form->FQuery()->close();
    QVERIFY(form->FQuery()->open());
    // Closing and reopening reuses the grid built the first time, so the panel holds exactly one.
    QCOMPARE(FormPanel::form(form->pnlMain()), static_cast<QWidget *>(grid));
    QCOMPARE(form->pnlMain()->findChildren<TqvInfoGridForm *>().size(), 1);
    // the grid is no part of the form's design
    QVERIFY(!form->FFormDesigner()->design().ui.contains(QLatin1String("qvDBGrid")));
}

void TestAdoForm::designsScriptHandlesNewRows_data()
{
    QTest::addColumn<bool>("scripted");
    QTest::newRow("no handler: the settings' default value") << false;
    QTest::newRow("the design's script handles new rows") << true;
}

// A design whose script handles its query's after-insert event: that handler
// is the data set's own, so the settings' default values stay out of new rows.
void TestAdoForm::designsScriptHandlesNewRows()
{
    QFETCH(bool, scripted);
    // A field definition with a default value for Title; new rows get this default unless the
    // design's script handles the query's after-insert event.
    TqvFieldControls *definitions = TqvDesignerSettings::current()->FieldDefinitions();
    // The guard clears every definition when the test ends, so the Title default does not reach
    // later tests.
    auto restore = qScopeGuard([definitions] { definitions->clear(); });
    TqvFieldControl *title = definitions->add();
    title->setFieldName(QStringLiteral("Title"));
    title->setDefaultValue(QStringLiteral("New class"));
    storeDesign(QStringLiteral("frmScriptedRows"), [scripted](TqvADOFormDes *form) {
        form->FQuery()->setSqlText(QStringLiteral("SELECT * FROM Event ORDER BY EventID"));
        // Stored as active, so the form opens its query and builds the grid when it loads.
        form->FQuery()->setActive(true);
        // The handler's name ties it to FQuery's after-insert event. It only changes the caption,
        // which lets the test see that it ran.
        if (scripted)
            form->FFormDesigner()->setScript(QStringLiteral("Sub FQuery_AfterInsertEvent()\n"
                                                            "    frmScriptedRows.windowTitle = \"inserted\"\n"
                                                            "End Sub\n"));
    });
    TqvADOFormDes *form = openForm(*m_main, QStringLiteral("frmScriptedRows"));
    QVERIFY(form->FQuery()->isActive());
    QVERIFY(qobject_cast<TqvInfoGridForm *>(FormPanel::form(form->pnlMain())));
    form->wwDBNavigator1()->buttonClicked(TwwNavButton::nbsInsert);
    QCOMPARE(form->FQuery()->state(), AdoDataSet::Insert);
    // With the handler present, Title stays empty; without it, the settings' default fills the
    // field.
    QCOMPARE(form->FQuery()->findField(QStringLiteral("Title"))->text(),
             scripted ? QString() : QStringLiteral("New class"));
    QCOMPARE(form->windowTitle() == QLatin1String("inserted"), scripted);
    QVERIFY(form->FQuery()->cancel());
    // Neither case may produce a message, such as a script error.
    QVERIFY2(m_messages->messages().isEmpty(), qPrintable(m_messages->texts().join(QLatin1Char('|'))));
}

void TestAdoForm::formOpensWithItsDesignedQuery()
{
    storeDesign(QStringLiteral("frmmnuParticipant"), [](TqvADOFormDes *form) {
        form->setWindowTitle(QStringLiteral("Participant"));
        form->FQuery()->setSqlText(QStringLiteral("SELECT * FROM Participant WHERE SuperParticipant = False"));
        // Active stored in the design opens the query as the form loads.
        form->FQuery()->setActive(true);
    });
    TqvADOFormDes *form = openForm(*m_main, QStringLiteral("frmmnuParticipant"));
    QCOMPARE(form->windowTitle(), QStringLiteral("Participant"));
    QVERIFY(form->FQuery()->isActive());
    // Three participants in the fixture have SuperParticipant False.
    QCOMPARE(form->FQuery()->recordCount(), 3);
    QVERIFY(form->recordButton()->isEnabled());
    auto *grid = qobject_cast<TqvInfoGridForm *>(FormPanel::form(form->pnlMain()));
    QVERIFY(grid);
    QCOMPARE(grid->qvDBGrid()->dataSource(), form->FDataSource());
    // A design applied without errors leaves the window unminimized, unlike in damagedDesign.
    QVERIFY(!form->parentWidget()->isMinimized());
}

void TestAdoForm::designedComponentsOverTheGrid()
{
    // What the user placed on the form panel stays over the grid when the
    // form opens again (the grid comes after the design is applied).
    storeDesign(QStringLiteral("frmmnuParticipant"), [](TqvADOFormDes *form) {
        form->FQuery()->setSqlText(QStringLiteral("SELECT * FROM Participant"));
        form->FQuery()->setActive(true);
        // The button lives on pnlMain in the stored design.
        auto *button = new QPushButton(QStringLiteral("Mine"), form->pnlMain());
        button->setObjectName(QStringLiteral("btnMine"));
        button->setGeometry(40, 40, 96, 32);
    });
    TqvADOFormDes *form = openForm(*m_main, QStringLiteral("frmmnuParticipant"));
    auto *grid = qobject_cast<TqvInfoGridForm *>(FormPanel::form(form->pnlMain()));
    QVERIFY(grid);
    auto *button = form->pnlMain()->findChild<QPushButton *>(QStringLiteral("btnMine"));
    QVERIFY(button);
    QVERIFY(button->isVisible());
    // childAt at the button's centre returns the button, so it sits above the grid in stacking
    // order.
    QCOMPARE(form->pnlMain()->childAt(button->geometry().center()), button);
    // the form's non-visual components show no icon at run time
    for (ComponentIcon *icon : form->findChildren<ComponentIcon *>())
        QVERIFY2(!icon->isVisible(), qPrintable(icon->objectName()));

    // While designing the grid shows in its place, beneath the components
    // and leaving the clicks to the panel.
    form->BeginDesign();
    // Designing moves the form into the designer's form window, which holds its own widgets; the
    // managed pnlMain is the one the designer edits.
    QDesignerFormWindowInterface *fw = form->FFormDesigner()->formWindow();
    QVERIFY(fw);
    QWidget *panel = nullptr;
    // Only the widget named pnlMain that the form window manages is taken as the designed panel.
    for (QWidget *w : fw->mainContainer()->findChildren<QWidget *>(QStringLiteral("pnlMain")))
        if (fw->isManaged(w))
            panel = w;
    QVERIFY(panel);
    // In the designer, the grid is represented by a label holding a picture at the grid's
    // geometry; the label is unmanaged and transparent to the mouse.
    auto *picture = panel->findChild<QLabel *>(QStringLiteral("qt_designBackdrop"));
    QVERIFY(picture);
    QVERIFY(!fw->isManaged(picture));
    QVERIFY(picture->isVisible());
    QCOMPARE(picture->geometry(), grid->geometry());
    QVERIFY(!picture->pixmap().isNull());
    QVERIFY(picture->testAttribute(Qt::WA_TransparentForMouseEvents));
    QWidget *designedButton = panel->findChild<QPushButton *>(QStringLiteral("btnMine"));
    QVERIFY(designedButton);
    QCOMPARE(panel->childAt(designedButton->geometry().center()), designedButton);
    // A point near the panel's lower-right corner hits nothing, because the picture lets clicks
    // fall through to the panel itself.
    QCOMPARE(panel->childAt(QPoint(panel->width() - 20, panel->height() - 20)), nullptr);
    // the picture is no part of the design
    form->EndDesign();
    // Ending the design stores it without the picture, and the run-time button is on top again.
    QVERIFY(!form->FFormDesigner()->design().ui.contains(QLatin1String("qt_designBackdrop")));
    QCOMPARE(form->pnlMain()->childAt(button->geometry().center()), button);
}

namespace {
// Counts participants through its own query on the given connection. It returns -1 when that query
// fails to open, so a failure shows as a mismatch rather than as zero.
int participantRows(TADOConnection *connection)
{
    TADOQuery count;
    count.setConnection(connection);
    count.setSqlText(QStringLiteral("SELECT COUNT(*) AS N FROM Participant"));
    return count.open() ? count.valueOf(QStringLiteral("N")).toInt() : -1;
}
} // namespace

void TestAdoForm::designedQueryOnlyReads_data()
{
    // path picks how the statement reaches FQuery: a stored design, the design's script, or the
    // property inspector while designing. named is the word the refusal message must contain.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("named");
    const QString del = QStringLiteral("DELETE FROM Participant");
    QTest::newRow("design applied") << "design" << del << "DELETE";
    // Two statements are refused, even though the first one reads.
    QTest::newRow("design applied, two statements")
        << "design" << QStringLiteral("SELECT * FROM Event; DELETE FROM Participant") << "several statements";
    // SELECT ... INTO is refused although it starts with SELECT, since it makes a table.
    QTest::newRow("design applied, make-table")
        << "design" << QStringLiteral("SELECT * INTO Gone FROM Participant") << "INTO";
    QTest::newRow("script sets SQL and opens") << "script" << del << "DELETE";
    QTest::newRow("Active set in the inspector") << "inspector" << QStringLiteral("UPDATE Participant SET JobTitle = 'x'")
                                                 << "UPDATE";
}

void TestAdoForm::designedQueryOnlyReads()
{
    QFETCH(QString, path);
    QFETCH(QString, sql);
    QFETCH(QString, named);
    const QString name = QStringLiteral("frmmnuParticipant");
    const QString select = QStringLiteral("SELECT * FROM Participant");
    // The row count is taken first; it must not change, which shows the statement never ran.
    const int before = participantRows(m_main->sharedConnection());
    QVERIFY(before > 0);

    if (path == QLatin1String("design")) {
        // a design from elsewhere: its stored query is the statement, opened
        QVERIFY(storeDesignWithQuery(name, sql));
    } else if (path == QLatin1String("script")) {
        storeDesign(name, [&sql](TqvADOFormDes *form) {
            // The script sets SQL as a one-line array and then opens the query, as a user's script
            // would.
            form->FFormDesigner()->setScript(QStringLiteral("FQuery.SQL = Array(\"%1\")\nFQuery.Active = True\n").arg(sql));
        });
    }
    // Messages from storing the design are dropped, so only the refusal is counted.
    m_messages->clear();
    TqvADOFormDes *form = openForm(*m_main, name);
    // The inspector path sets SQL and Active on the designer's icon for FQuery; these take effect
    // when the design ends.
    if (path == QLatin1String("inspector")) {
        form->BeginDesign();
        QDesignerFormWindowInterface *fw = form->FFormDesigner()->formWindow();
        QVERIFY(fw);
        QWidget *icon = nullptr;
        for (QWidget *w : fw->mainContainer()->findChildren<QWidget *>(QStringLiteral("FQuery")))
            if (fw->isManaged(w))
                icon = w;
        QVERIFY(icon);
        fw->cursor()->setWidgetProperty(icon, QStringLiteral("SQL"), QStringList{sql});
        fw->cursor()->setWidgetProperty(icon, QStringLiteral("Active"), true);
        form->EndDesign();
    }

    // refused before it reached the database, with a message naming the form
    QCOMPARE(participantRows(m_main->sharedConnection()), before);
    QVERIFY(!form->FQuery()->isActive());
    // Exactly one message is expected, prefixed by the form's name and a colon, naming the refused
    // keyword and mentioning SELECT. The query's error text must be the same string.
    QCOMPARE(m_messages->texts().size(), 1);
    const QString message = m_messages->texts().constFirst();
    QVERIFY2(message.startsWith(name + QLatin1String(": ")) && message.contains(named)
                 && message.contains(QLatin1String("SELECT")),
             qPrintable(message));
    QCOMPARE(form->FQuery()->errorText(), message);

    // the form stays usable: a query that reads opens
    form->FQuery()->setSqlText(select);
    // After the refusal, a plain SELECT still opens on the same query and sees every row.
    QVERIFY(form->FQuery()->open());
    QCOMPARE(form->FQuery()->recordCount(), before);
}

void TestAdoForm::droppedDataSetsReadRows_data()
{
    // Every data set the palette offers, with the property that gives it its
    // rows' command: dropped onto a data form, the inspector shows that
    // property, the connection text and Active, and with them set it reads rows
    // (a stored procedure and a query by example have no rows on this platform).
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("reads");
    // The SQL is given as two lines, the form the inspector uses for a string-list property.
    const QVariant sqlLines = QStringList{QStringLiteral("SELECT *"), QStringLiteral("FROM Participant")};
    // For each class: the property carrying its command, the value a user would type, and whether
    // it yields rows here.
    const QHash<QString, std::tuple<QString, QVariant, bool>> commands{
        {QStringLiteral("TADOQuery"), {QStringLiteral("SQL"), sqlLines, true}},
        {QStringLiteral("TwwQuery"), {QStringLiteral("SQL"), sqlLines, true}},
        {QStringLiteral("TADODataSet"), {QStringLiteral("CommandText"), QStringLiteral("SELECT * FROM Participant"), true}},
        {QStringLiteral("TADOTable"), {QStringLiteral("TableName"), QStringLiteral("Participant"), true}},
        {QStringLiteral("TwwTable"), {QStringLiteral("TableName"), QStringLiteral("Participant"), true}},
        {QStringLiteral("TADOStoredProc"), {QStringLiteral("ProcedureName"), QStringLiteral("ListTrainees"), false}},
        {QStringLiteral("TwwStoredProc"), {QStringLiteral("ProcedureName"), QStringLiteral("ListTrainees"), false}},
        {QStringLiteral("TwwQBE"), {QStringLiteral("QBE"), QStringList{QStringLiteral("Participant")}, false}},
    };
    // The registry must be filled before its pages are walked.
    QuorviaReg::Register();
    const ComponentRegistry &registry = ComponentRegistry::instance();
    for (const QString &page : registry.pages()) {
        for (const QString &cls : registry.components(page)) {
            const ComponentRegistry::ComponentClass *c = registry.find(cls);
            // Only palette classes whose meta-object inherits AdoDataSet become rows; classes
            // without a meta-object are skipped.
            if (!c || !c->metaObject || !c->metaObject->inherits(&AdoDataSet::staticMetaObject))
                continue;
            // A data set class added to the palette without an entry in the table above fails
            // here, so the table must grow with the palette.
            QVERIFY2(commands.contains(cls), qPrintable(cls + QStringLiteral(" has no row here")));
            const auto &[command, value, reads] = commands.value(cls);
            QTest::newRow(qPrintable(cls)) << cls << command << value << reads;
        }
    }
}

void TestAdoForm::droppedDataSetsReadRows()
{
    QFETCH(QString, className);
    QFETCH(QString, command);
    QFETCH(QVariant, value);
    QFETCH(bool, reads);
    TqvADOFormDes *form = openForm(*m_main, QStringLiteral("frmDropped"));
    form->BeginDesign();
    QDesignerFormWindowInterface *fw = form->FFormDesigner()->formWindow();
    QVERIFY(fw);
    // the new component's icon: not the form's own query's
    const QList<ComponentIcon *> before = fw->mainContainer()->findChildren<ComponentIcon *>();
    QVERIFY(form->FFormDesigner()->dropComponent(className, QPoint(300, 60)));
    ComponentIcon *icon = nullptr;
    // The new icon is the managed one of the dropped class that was not there before.
    for (ComponentIcon *candidate : fw->mainContainer()->findChildren<ComponentIcon *>())
        if (fw->isManaged(candidate) && candidate->componentClass() == className && !before.contains(candidate))
            icon = candidate;
    QVERIFY2(icon, qPrintable(fw->contents()));
    const QString name = icon->objectName();

    // what the inspector shows of it
    auto *sheet = qt_extension<QDesignerPropertySheetExtension *>(fw->core()->extensionManager(), icon);
    QVERIFY(sheet);
    for (const QString &property : {command, QStringLiteral("ConnectionString"), QStringLiteral("Active")}) {
        const int index = sheet->indexOf(property);
        QVERIFY2(index >= 0 && sheet->isVisible(index), qPrintable(property));
    }

    // given as a user gives them there
    fw->cursor()->setWidgetProperty(icon, command, value);
    fw->cursor()->setWidgetProperty(icon, QStringLiteral("ConnectionString"),
                                    FixtureDatabase::connectionString(m_database));
    // Active is set only for classes that yield rows here; the stored procedures and the
    // query-by-example class get only their command.
    if (reads)
        fw->cursor()->setWidgetProperty(icon, QStringLiteral("Active"), true);
    form->EndDesign();

    // After the design ends, the icon's component exists as a data set directly under the form,
    // under the icon's name, with its command as set.
    auto *dataSet = form->findChild<AdoDataSet *>(name, Qt::FindDirectChildrenOnly);
    QVERIFY(dataSet);
    QCOMPARE(dataSet->property(command.toLatin1().constData()), value);
    if (!reads)
        return;
    QVERIFY2(dataSet->isActive(), qPrintable(dataSet->errorText()));
    // An active data set reads every participant.
    QCOMPARE(dataSet->recordCount(), participantRows(m_main->sharedConnection()));
    QVERIFY(dataSet->recordCount() > 0);
}

void TestAdoForm::scriptErrorsReachTheUser_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("key"); // pressed while the script runs (0: none)
    QTest::addColumn<int>("modifiers");
    // The message names the form, the line the script stopped on and the reason.
    QTest::addColumn<QString>("message");
    // Escape stops the endless loop on its second line.
    QTest::newRow("endless loop, Escape") << "Dim n\nDo : Loop\n" << int(Qt::Key_Escape) << int(Qt::NoModifier)
                                          << "frmLoop: VBScript runtime error on line 2: User interrupt occurred";
    QTest::newRow("endless loop, Ctrl+Break")
        << "Dim n\nn = 0\nDo\n  n = n + 1\nLoop\n" << int(Qt::Key_Pause) << int(Qt::ControlModifier)
        << "frmLoop: VBScript runtime error on line 4: User interrupt occurred";
    // No key is pressed: the runtime error ends the script on its own.
    QTest::newRow("division by zero") << "Dim n\nn = 1 / 0\n" << 0 << 0
                                      << "frmLoop: VBScript runtime error on line 2: Division by zero";
}

void TestAdoForm::scriptErrorsReachTheUser()
{
    QFETCH(QString, script);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, message);
    // stored as another desk would have saved it (running it here would not end)
    storeDesign(QStringLiteral("frmLoop"), [](TqvADOFormDes *) {});
    // The stored design is read back, given the script and written again, so the script first runs
    // when the form loads below.
    const auto stored = Registry::instance().value(Hive::CurrentUser, FormDesigner::baseKey(), QStringLiteral("frmLoop"));
    QVERIFY(stored);
    DesignData data;
    QString error;
    QVERIFY(DesignStream::read(stored->binary, &data, &error));
    data.script = script;
    QVERIFY(Registry::instance().setBinary(Hive::CurrentUser, FormDesigner::baseKey(), QStringLiteral("frmLoop"),
                                           DesignStream::write(data)));
    // Messages from storing the design are dropped.
    m_messages->clear();

    auto *form = new TqvADOFormDes;
    form->setObjectName(QStringLiteral("frmLoop"));
    // The spy waits for loading to finish, which includes running the script.
    QSignalSpy loaded(form, &TqvADOFormDes::OnFormLoaded);
    m_main->addChild(form)->show();
    // once the script runs long: a close request and another key are dropped, the key stops it
    if (key) {
        // Posted once the script has run past the engine's busy delay: a close of the main window
        // and a plain A, both of which must be dropped, then the stopping key.
        QTimer::singleShot(ScriptEngine::BusyDelay + 100, form, [this, form, key, modifiers] {
            QCoreApplication::postEvent(m_main.get(), new QCloseEvent);
            QCoreApplication::postEvent(form, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a")));
            QCoreApplication::postEvent(form, new QKeyEvent(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers)));
        });
    }
    // Allows up to ten seconds for the load to finish.
    QVERIFY(loaded.wait(10000));
    QCOMPARE(m_messages->texts(), QStringList{message});
    // Script errors show with the exclamation icon, unlike the stop icon of a damaged design.
    QCOMPARE(m_messages->messages().constFirst().icon, MessageService::Exclamation);
    QVERIFY(!form->scriptEngine()->isRunning());

    // the window works again: its design was applied, its query opens
    QVERIFY(m_main->isVisible());
    // The posted close was dropped, so the main window is still shown, and the form is not
    // minimized as a damaged design's would be.
    QVERIFY(!form->parentWidget()->isMinimized());
    form->FQuery()->setSqlText(QStringLiteral("SELECT * FROM Participant"));
    QVERIFY(form->FQuery()->open());
}

void TestAdoForm::damagedDesign()
{
    // A minimal design stream for the form, with its last byte altered so that reading it back
    // fails.
    QByteArray damaged = DesignStream::write(DesignData{QStringLiteral("frmDamaged"), QStringLiteral("<ui/>"), {}});
    damaged[damaged.size() - 1] = char(damaged.at(damaged.size() - 1) ^ 0x21);
    Registry::instance().setBinary(Hive::CurrentUser, FormDesigner::baseKey(), QStringLiteral("frmDamaged"), damaged);

    auto *form = new TqvADOFormDes;
    form->setObjectName(QStringLiteral("frmDamaged"));
    // The loader name is only passed through: OnFormLoaded reports it as its first argument.
    form->setLoaderFormName(QStringLiteral("qvMainForm"));
    QSignalSpy loaded(form, &TqvADOFormDes::OnFormLoaded);
    m_main->addChild(form)->show();
    // Polled, since loading completes after events are processed.
    QTRY_COMPARE(loaded.count(), 1);
    QCOMPARE(loaded.first().first().toString(), QStringLiteral("qvMainForm"));
    QCOMPARE(m_messages->texts(), QStringList{DesignError});
    QCOMPARE(m_messages->messages().first().icon, MessageService::Stop);
    // A design that cannot be read leaves the form minimized.
    QVERIFY(form->parentWidget()->isMinimized());

    // still usable: its query opens and the navigator moves
    form->FQuery()->setSqlText(QStringLiteral("SELECT * FROM Participant ORDER BY ParticipantNumber"));
    QVERIFY(form->FQuery()->open());
    form->wwDBNavigator1()->buttonClicked(TwwNavButton::nbsLast);
    // Last moves to participant 40, the highest number under the ORDER BY.
    QCOMPARE(form->FQuery()->valueOf(QStringLiteral("ParticipantNumber")).toInt(), 40);
    // the message is shown once only
    QTest::qWait(20);
    // A short wait lets pending events run, so a second copy of the message would have shown up by
    // now.
    QCOMPARE(m_messages->texts().size(), 1);
}

void TestAdoForm::formWithoutDataParts()
{
    TqvADOFormDes *form = openForm(*m_main, QStringLiteral("frmPlain"));
    // QPointer turns null when the query is deleted, which shows that releasing destroys it rather
    // than merely detaching it.
    QPointer<TADOQuery> query = form->FQuery();
    query->setSqlText(QStringLiteral("SELECT * FROM Participant"));
    // The shared connection is opened first, so the test can see that releasing does not close it.
    m_main->sharedConnection()->setConnected(true);
    form->releaseDataParts();
    QVERIFY(!query);
    QVERIFY(!form->FQuery() && !form->FDataSource() && !form->wwDBNavigator1() && !form->pnlNav()
            && !form->FImageList());
    QVERIFY(!form->findChild<TDataSource *>());
    QVERIFY(!form->findChild<TwwDBNavigator *>());
    // With the navigator panel gone, the main panel takes the whole form.
    QCOMPARE(form->pnlMain()->geometry(), form->rect());
    // the shared connection stays open for the others
    QVERIFY(m_main->sharedConnection()->connected());

    // designing such a form stores no data parts
    QTRY_VERIFY(!form->parentWidget()->isMinimized());
    // A design cycle on the stripped form must finish, leave the designer inactive and store no
    // FQuery, and no grid may appear.
    form->BeginDesign();
    form->EndDesign();
    QVERIFY(!form->FFormDesigner()->isActive());
    QVERIFY(!form->FFormDesigner()->design().ui.contains(QLatin1String("FQuery")));
    QVERIFY(!FormPanel::form(form->pnlMain()));
}

void TestAdoForm::modalHostTakesCaptionAndSize()
{
    storeDesign(QStringLiteral("frmDetails"), [](TqvADOFormDes *form) {
        form->setWindowTitle(QStringLiteral("Event Details"));
        form->resize(600, 420);
    });
    // The host must end up at exactly the size the design gives the form.
    const QSize designed(600, 420);

    // A new host starts named qvModalForm, at 544 by 375, minimized and centred on the main
    // window.
    auto *modal = new TqvModalForm;
    QCOMPARE(modal->objectName(), QStringLiteral("qvModalForm"));
    QCOMPARE(modal->size(), QSize(544, 375));
    QVERIFY(modal->windowState().testFlag(Qt::WindowMinimized));
    QCOMPARE(modal->pos() + modal->rect().center(), m_main->geometry().center());
    auto *form = new TqvADOFormDes;
    form->setObjectName(QStringLiteral("frmDetails"));
    form->setLoaderFormName(QStringLiteral("frmmnuEvent"));
    QSignalSpy loaded(form, &TqvADOFormDes::OnFormLoaded);
    // Docking starts the form's loading. Once loading finishes, the host takes the design's
    // caption and size and is shown unminimized.
    modal->dockForm(form);
    QCOMPARE(modal->form(), form);
    QTRY_COMPARE(loaded.count(), 1);
    QCOMPARE(loaded.first().first().toString(), QStringLiteral("frmmnuEvent"));
    QCOMPARE(modal->windowTitle(), QStringLiteral("Event Details"));
    QCOMPARE(modal->size(), designed);
    QVERIFY(!modal->windowState().testFlag(Qt::WindowMinimized));

    // closing the host closes the docked form, released afterwards
    QPointer<TqvADOFormDes> docked = form;
    // Rejecting the host unloads the form once, right away, while its deletion follows later,
    // hence the polled check.
    QSignalSpy unloaded(form, &TqvADOFormDes::OnFormUnloaded);
    modal->reject();
    QCOMPARE(unloaded.count(), 1);
    QTRY_VERIFY(!docked);
    // The host itself is deleted by the test.
    delete modal;
}

void TestAdoForm::closingReleasesAfterCloseHandling()
{
    TqvADOFormDes *form = openForm(*m_main, QStringLiteral("frmClose"));
    QPointer<TqvADOFormDes> alive = form;
    QPointer<QMdiSubWindow> frame = qobject_cast<QMdiSubWindow *>(form->parentWidget());
    QSignalSpy unloaded(form, &TqvADOFormDes::OnFormUnloaded);
    bool aliveInHandler = false;
    // The handler records whether the form is still alive, and is the sender, when OnFormUnloaded
    // fires.
    connect(form, &TqvADOFormDes::OnFormUnloaded, this, [&](QObject *sender) {
        aliveInHandler = alive && sender == alive;
    });
    // Closing the MDI frame is the user's route; unloading must happen during the close, and
    // deletion only afterwards.
    frame->close();
    QCOMPARE(unloaded.count(), 1);
    QVERIFY(aliveInHandler);
    QVERIFY(alive); // not inside its own close handling
    // The form and then its frame go away once events run, leaving the main window with no MDI
    // children.
    QTRY_VERIFY(!alive);
    QTRY_VERIFY(!frame);
    QCOMPARE(m_main->MDIChildCount(), 0);
}

void TestAdoForm::filterShownInCaption()
{
    TqvADOFormDes *form = openForm(*m_main, QStringLiteral("frmFiltered"));
    form->setWindowTitle(QStringLiteral("Trainees"));
    auto *frame = qobject_cast<QMdiSubWindow *>(form->parentWidget());
    QVERIFY(frame);
    form->FQuery()->setSqlText(QStringLiteral("SELECT * FROM Participant"));
    QVERIFY(form->FQuery()->open());
    // Unfiltered, the frame shows the form's caption unchanged.
    QCOMPARE(frame->windowTitle(), QStringLiteral("Trainees"));

    // as the navigator's filter dialog sets it
    QVERIFY(form->FQuery()->setFilter(QStringLiteral("FamilyName = 'Smith'")));
    QVERIFY(form->FQuery()->setFiltered(true));
    // While filtered, the frame's caption appends the filter text in brackets, for example
    // Trainees [Filter: FamilyName = 'Smith'].
    QCOMPARE(frame->windowTitle(), QStringLiteral("Trainees [Filter: FamilyName = 'Smith']"));
    // a caption set while it is in force keeps it shown; the form's own caption stays its own
    form->setWindowTitle(QStringLiteral("Participants"));
    // The suffix lives only on the frame; the form's own caption stays as set.
    QCOMPARE(frame->windowTitle(), QStringLiteral("Participants [Filter: FamilyName = 'Smith']"));
    QCOMPARE(form->windowTitle(), QStringLiteral("Participants"));

    // cleared, or the query closed: the caption alone
    QVERIFY(form->FQuery()->setFiltered(false));
    // Turning filtering off drops the suffix and turning it on again restores it; closing the
    // query drops it even with the filter still set.
    QCOMPARE(frame->windowTitle(), QStringLiteral("Participants"));
    QVERIFY(form->FQuery()->setFiltered(true));
    QCOMPARE(frame->windowTitle(), QStringLiteral("Participants [Filter: FamilyName = 'Smith']"));
    form->FQuery()->close();
    QCOMPARE(frame->windowTitle(), QStringLiteral("Participants"));
}

// QTEST_MAIN creates the application object and runs every private slot in declaration order, each
// data row between init() and cleanup().
QTEST_MAIN(TestAdoForm)
#include "tst_adoform.moc"
