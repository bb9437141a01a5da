// The designs shipped for the main window's commands: each opens without a
// stored design of its own, shows the rows of its kind under readable
// captions, saves new rows as the right kind, comes back after Reset Design,
// and is what the design tool makes of the real window.
#include "adoformtesting.h"
#include "baritem.h"
#include "datafield.h"
#include "taxregistrationtree.h"
#include "tqvregformdes.h"
#include "defaultdesigns.h"
#include "designfile.h"
#include "designstream.h"
#include "formdesigner.h"
#include "messageservice.h"
#include "modalrunner.h"
#include "quorviareg.h"
#include "registry.h"
#include "sampleoptions.h"
#include "tadoquery.h"
#include "tqvadoformdes.h"
#include "tqvdesignedhost.h"
#include "tqvinfogridform.h"
#include "tqvinforecordform.h"
#include "twwdbgrid.h"
#include "twwrecordviewpanel.h"
#include "tqvmainform.h"
#include "trainingdatabase.h"
#include "builtservers.h"

#include <QDialog>
#include <QDir>
#include <QPointer>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTreeView>
#include <QMdiSubWindow>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <memory>

namespace {

// The design stored in a design file of one value.
std::optional<DesignData> designOf(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const auto entries = DesignFile::parse(f.readAll());
    // A design file here must hold exactly one entry; zero or several entries count as no design.
    if (!entries || entries->size() != 1)
        return std::nullopt;
    DesignData data;
    // With no error pointer, a decoding failure shows only as the empty optional.
    if (!DesignStream::read(entries->constFirst().value.binary, &data, nullptr))
        return std::nullopt;
    return data;
}

// What a design holds that a user sees: its components and their classes,
// its caption and its query.
QStringList outline(const DesignData &data)
{
    QStringList out;
    // Collects each widget's class and name in document order; for example, <widget
    // class="TwwDBGrid" name="qvDBGrid" gives "TwwDBGrid qvDBGrid".
    static const QRegularExpression widget(QStringLiteral("<widget class=\"([^\"]+)\" name=\"([^\"]+)\""));
    for (auto it = widget.globalMatch(data.ui); it.hasNext();) {
        const auto m = it.next();
        out << m.captured(1) + QLatin1Char(' ') + m.captured(2);
    }
    // DotMatchesEverythingOption lets a value span lines, the lazy .*? stops at the first closing
    // tag, and the \s* on both sides trims whitespace around the value, so indentation does not
    // affect the comparison.
    static const QRegularExpression texts(
        QStringLiteral("<property name=\"(windowTitle|SQL|Active|componentClass)\"[^>]*>\\s*(.*?)\\s*</property>"),
        QRegularExpression::DotMatchesEverythingOption);
    for (auto it = texts.globalMatch(data.ui); it.hasNext();) {
        const auto m = it.next();
        out << m.captured(1) + QLatin1Char('=') + m.captured(2);
    }
    // The script sits outside the markup, so it is compared whole.
    out << QStringLiteral("script=") + data.script;
    return out;
}
} // namespace

class TestDefaultDesigns : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void everyCommandHasADesign();
    void formsShowTheirRows_data();
    void formsShowTheirRows();
    void formsShowCaptionsOnly_data();
    void formsShowCaptionsOnly();
    void newRowsSavedAsTheirKind_data();
    void newRowsSavedAsTheirKind();
    void registrationWindowsShowTheirTrees_data();
    void registrationWindowsShowTheirTrees();
    void customCommandsOpenTheDefaultOfTheirKind_data();
    void customCommandsOpenTheDefaultOfTheirKind();
    void resetDesignBringsTheShippedOneBack();
    void designsAreWhatTheToolMakes();
    void iconsLieApart();

private:
    // Holds the sample database and the tool's output for the whole run; QTemporaryDir removes it
    // when the test object goes.
    QTemporaryDir m_dir;
    QString m_database;
    // Recreated for each test, so each test checks only the messages raised during its own run.
    std::unique_ptr<MessageRecorder> m_messages;
    // Rebuilt in init and destroyed in cleanup, so no form or design state carries over between
    // tests.
    std::unique_ptr<TqvMainForm> m_main;
};

void TestDefaultDesigns::initTestCase()
{
    QuorviaReg::Register();
    QVERIFY(m_dir.isValid());
    QString registerError;
    QVERIFY2(registerBuiltServer(QStringLiteral("libQuorvReg.so"), &registerError), qPrintable(registerError));
    // Set once, before any main window exists, to the same shipped directory the tests below read
    // directly.
    qputenv("QUORVIA_DESIGNS_DIR", SHIPPED_DESIGNS_DIR);
    SampleOptions options;
    // One sample database is shared by every test, so rows added by one test are still there for
    // later ones.
    options.participants = 160;
    options.events = 30;
    options.registrations = 200;
    m_database = m_dir.filePath(QStringLiteral("sample.db"));
    QString error;
    QVERIFY2(TrainingDatabase::createSample(m_database, options, &error), qPrintable(error));
}

void TestDefaultDesigns::init()
{
    // The recorder is made before the main window, so it is in place for anything the window or
    // its forms raise.
    m_messages = std::make_unique<MessageRecorder>();
    // Deleting every stored design for the current user means each form opens from its shipped
    // design, whatever an earlier test stored.
    Registry::instance().deleteKey(Hive::CurrentUser, FormDesigner::baseKey());
    m_main = std::make_unique<TqvMainForm>();
    m_main->resize(1100, 800);
    QVERIFY(m_main->UseEmbeddedDatabase(m_database));
    m_main->show();
}

void TestDefaultDesigns::cleanup()
{
    // The window goes before the recorder, the reverse of the order they were made.
    m_main.reset();
    m_messages.reset();
}

void TestDefaultDesigns::everyCommandHasADesign()
{
    // Seven command forms and the three defaults that custom commands start from. Each needs a
    // .qvd file of that name whose single design carries the same form name.
    const QStringList names{"frmmnuParticipant", "frmmnuSuperParticipant", "frmmnuEvent", "frmmnuSuperEvent",
                            "frmmnuRegSubEvent", "frmmnuRegSuperEvent", "frmmnuRegSubSuperEvent",
                            "DefaultADODesignerForm", "DefaultDesignerForm", "DefaultRegDesignerForm"};
    for (const QString &name : names) {
        const QString file = QDir(QString::fromLocal8Bit(SHIPPED_DESIGNS_DIR)).filePath(name + QStringLiteral(".qvd"));
        const auto design = designOf(file);
        QVERIFY2(design, qPrintable(file));
        QCOMPARE(design->formName, name);
    }
}

void TestDefaultDesigns::formsShowTheirRows_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QString>("flag");
    QTest::addColumn<bool>("flagValue");
    QTest::newRow("trainees") << "frmmnuParticipant" << "Trainees"
                              << QStringList{"Family Name", "Given Name", "Job Title", "Organisation", "Post Code"}
                              << "SuperParticipant" << false;
    QTest::newRow("organisations") << "frmmnuSuperParticipant" << "Organisations"
                                   << QStringList{"Name", "Organisation Name", "Type", "Post Code"}
                                   << "SuperParticipant" << true;
    QTest::newRow("classes") << "frmmnuEvent" << "Classes"
                             << QStringList{"Class ID", "Title", "Start Date", "Hours", "Presenter", "Venue"}
                             << "SubEventYN" << true;
    QTest::newRow("courses") << "frmmnuSuperEvent" << "Courses"
                             << QStringList{"Course ID", "Title", "Start Date", "Hours", "Presenter", "Venue"}
                             << "SubEventYN" << false;
}

void TestDefaultDesigns::formsShowTheirRows()
{
    QFETCH(QString, form);
    QFETCH(QString, caption);
    QFETCH(QStringList, columns);
    QFETCH(QString, flag);
    QFETCH(bool, flagValue);

    TqvADOFormDes *window = openForm(*m_main, form);
    // No message may be raised while opening; on failure, the message lists every text that was
    // raised.
    QVERIFY2(m_messages->texts().isEmpty(), qPrintable(m_messages->texts().join(QLatin1Char('\n'))));
    QCOMPARE(window->windowTitle(), caption);
    // the window opens at its designed size, not at its frame's smallest
    QCOMPARE(window->size(), QSize(543, 376));
    // The MDI frame around the form must not open minimized.
    QVERIFY(!window->parentWidget()->isMinimized());

    TADOQuery *query = window->FQuery();
    QVERIFY(query->isActive());
    QVERIFY(query->recordCount() > 0);
    for (const QString &column : columns)
        QVERIFY2(query->findField(column), qPrintable(column));
    // One table holds both kinds: Participant holds trainees and organisations, and Event holds
    // classes and courses. This flag tells them apart, so every row the form shows must carry this
    // form's value.
    const DataField *flagField = query->findField(flag);
    QVERIFY(flagField);
    int rows = 0;
    // Walks and counts every row; matching recordCount shows that no row was skipped.
    for (query->first(); !query->eof(); query->next(), ++rows)
        QCOMPARE(query->fieldValue(flagField).toBool(), flagValue);
    QCOMPARE(rows, query->recordCount());
}

// A column name as the database has it rather than a caption: one word of
// several run together ("DateLastUpdated") or joined by "_".
static bool isRawName(const QString &text)
{
    if (text.contains(QLatin1Char(' ')))
        return false;
    if (text.contains(QLatin1Char('_')))
        return true;
    // Examples: "Date Last Updated" has a space, so false; "Post_Code" is true for its underscore;
    // "DateLastUpdated" is true at the lowercase e before the uppercase L; "Title" is false,
    // having no such pair.
    for (qsizetype i = 1; i < text.size(); ++i)
        if (text.at(i - 1).isLower() && text.at(i).isUpper())
            return true;
    return false;
}

void TestDefaultDesigns::formsShowCaptionsOnly_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("flag");
    QTest::newRow("trainees") << "frmmnuParticipant" << "SuperParticipant";
    QTest::newRow("organisations") << "frmmnuSuperParticipant" << "SuperParticipant";
    QTest::newRow("classes") << "frmmnuEvent" << "SubEventYN";
    QTest::newRow("courses") << "frmmnuSuperEvent" << "SubEventYN";
}

// Every column the grid and the record view show is under a caption, whole;
// the flag that is the same on every row of the form is not shown, though
// the query still has it for saving.
void TestDefaultDesigns::formsShowCaptionsOnly()
{
    QFETCH(QString, form);
    QFETCH(QString, flag);
    TqvADOFormDes *window = openForm(*m_main, form);
    QVERIFY(window->FQuery()->isActive());
    QVERIFY(window->FQuery()->findField(flag));
    auto *grid = window->findChild<TwwDBGrid *>(QStringLiteral("qvDBGrid"));
    QVERIFY(grid);
    QAbstractItemModel *model = grid->model();
    QVERIFY(model->columnCount() > 0);
    QStringList headers;
    for (int c = 0; c < model->columnCount(); ++c) {
        // Hidden columns are skipped; this is how the flag column stays in the query yet is not
        // shown.
        if (grid->isColumnHidden(c))
            continue;
        const QString header = model->headerData(c, Qt::Horizontal).toString();
        headers << header;
        QVERIFY2(!isRawName(header), qPrintable(header));
        // The caption, measured in the header's own font, must be strictly narrower than its
        // column, so no caption is cut off.
        const int text = grid->horizontalHeader()->fontMetrics().horizontalAdvance(header);
        QVERIFY2(text < grid->columnWidth(c), qPrintable(QStringLiteral("%1: %2 in %3").arg(header).arg(text).arg(grid->columnWidth(c))));
    }
    // The update stamp must appear under its spaced caption rather than its database name.
    QVERIFY(headers.contains(QStringLiteral("Date Last Updated")));

    QStringList labels;
    // The record view is a modal dialog, so its labels are read from a hook that runs on the
    // dialog. Each shown field's label comes from the panel's form layout; the field name is used
    // when no label is found, so a missing label fails the raw-name check.
    ModalRunner::setHook([&](QDialog *dialog) {
        auto *panel = dialog->findChild<TwwRecordViewPanel *>();
        if (!panel)
            return;
        auto *layout = qobject_cast<QFormLayout *>(panel->widget()->layout());
        for (const QString &field : panel->shownFields()) {
            auto *label = layout ? qobject_cast<QLabel *>(layout->labelForField(panel->editorFor(field))) : nullptr;
            labels << (label ? label->text() : field);
        }
    });
    // Clears the hook however the test exits, so dialogs in later tests are not inspected.
    auto restore = qScopeGuard([] { ModalRunner::setHook({}); });
    ExecuteRecordViewDialog(window->FDataSource(), false);
    QVERIFY(!labels.isEmpty());
    for (const QString &label : labels)
        QVERIFY2(!isRawName(label), qPrintable(label));
    // The record view must show the same captions, in the same order, as the grid's visible
    // columns.
    QCOMPARE(labels, headers);
}

void TestDefaultDesigns::newRowsSavedAsTheirKind_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("check");
    QTest::newRow("trainee") << "frmmnuParticipant" << "Family Name"
                             << "SELECT SuperParticipant = 0 FROM Participant WHERE FamilyName = ?";
    QTest::newRow("organisation") << "frmmnuSuperParticipant" << "Name"
                                  << "SELECT SuperParticipant = 1 FROM Participant WHERE FamilyName = ?";
    QTest::newRow("class") << "frmmnuEvent" << "Title" << "SELECT SubEventYN = 1 FROM Event WHERE Title = ?";
    QTest::newRow("course") << "frmmnuSuperEvent" << "Title" << "SELECT SubEventYN = 0 FROM Event WHERE Title = ?";
}

void TestDefaultDesigns::newRowsSavedAsTheirKind()
{
    QFETCH(QString, form);
    QFETCH(QString, column);
    QFETCH(QString, check);

    TqvADOFormDes *window = openForm(*m_main, form);
    TADOQuery *query = window->FQuery();
    QVERIFY(query->isActive());
    // A value that names the form, so the checks below find only the row just added.
    const QString value = QStringLiteral("Zz new %1").arg(form);
    QVERIFY(query->append());
    // Only the visible column is set; the kind flag is left to the form to fill in when the row is
    // saved.
    QVERIFY(query->setFieldValue(query->findField(column), value));
    QVERIFY2(query->post(), qPrintable(query->errorText()));

    // A separate named connection reads the database file directly, so the checks see what was
    // written rather than the form's own query.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
    db.setDatabaseName(m_database);
    QVERIFY(db.open());
    {
        QSqlQuery q(db);
        QVERIFY(q.prepare(check));
        q.addBindValue(value);
        QVERIFY(q.exec());
        QVERIFY(q.next());
        QVERIFY2(q.value(0).toBool(), "saved as the other kind");
        QSqlQuery stamp(db);
        // Picks the table from the check text, and below that table's name column, so the same new
        // row is found again.
        const QString table = check.contains(QLatin1String("FROM Event")) ? QStringLiteral("Event")
                                                                         : QStringLiteral("Participant");
        // The saved row must also carry a DateLastUpdated stamp, and exactly one row may match the
        // value.
        QVERIFY(stamp.exec(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE DateLastUpdated IS NOT NULL AND %2 = '%3'")
                               .arg(table, table == QLatin1String("Event") ? QStringLiteral("Title")
                                                                           : QStringLiteral("FamilyName"),
                                    value)));
        QVERIFY(stamp.next());
        QCOMPARE(stamp.value(0).toInt(), 1);
    }
    db.close();
    // Drops the last handle to the connection before removeDatabase, so the connection is no
    // longer in use when it is removed.
    db = {};
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
}

void TestDefaultDesigns::registrationWindowsShowTheirTrees_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<int>("regType");
    QTest::addColumn<QString>("caption");
    QTest::newRow("by class") << "frmmnuRegSubEvent" << 0 << "Register By SubEvent";
    QTest::newRow("by course") << "frmmnuRegSuperEvent" << 1 << "Register By SuperEvent";
    QTest::newRow("class to course") << "frmmnuRegSubSuperEvent" << 2 << "Register Sub To Super Event";
}

void TestDefaultDesigns::registrationWindowsShowTheirTrees()
{
    QFETCH(QString, form);
    QFETCH(int, regType);
    QFETCH(QString, caption);

    // as the command opens it: the program's settings first, the design after
    auto *window = new TqvRegFormDes;
    window->setLoaderFormName(m_main->objectName());
    window->hide();
    window->setObjectName(form);
    // Connection string, registration type and Connected are set before the design loads; the
    // checks after loading show that the design kept these values.
    TAXRegistrationTree *tree = window->RegTree();
    tree->setProperty("ConnectionString", m_main->sharedConnection()->connectionString());
    tree->setProperty("RegistrationType", regType);
    tree->setProperty("Connected", true);
    QSignalSpy loaded(window, &TqvRegFormDes::OnRegFormLoaded);
    // The window is hidden here and shows itself once loaded, as isVisible below checks.
    QVERIFY(loaded.wait(5000));
    QVERIFY2(m_messages->texts().isEmpty(), qPrintable(m_messages->texts().join(QLatin1Char('\n'))));
    QCOMPARE(window->windowTitle(), caption);
    QVERIFY(window->isVisible());
    QCOMPARE(tree->property("RegistrationType").toInt(), regType);
    QVERIFY(tree->property("Connected").toBool());
    // both trees show their first rows
    const QList<QTreeView *> views = tree->findChildren<QTreeView *>();
    // The tree must hold exactly two tree views; QTRY_VERIFY keeps retrying because their models
    // may fill after the load signal.
    QCOMPARE(views.size(), 2);
    for (QTreeView *view : views)
        QTRY_VERIFY(view->model() && view->model()->rowCount() > 0);
}

void TestDefaultDesigns::customCommandsOpenTheDefaultOfTheirKind_data()
{
    QTest::addColumn<QString>("itemName");
    QTest::addColumn<QString>("linkCaption");
    QTest::addColumn<QString>("formName");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("caption");
    QTest::newRow("custom ADO form") << "mnuCustomADOForm" << "" << "Custom_ADO_Form" << "TqvADOFormDes"
                                     << "Custom ADO Form";
    QTest::newRow("custom ADO form, own caption") << "mnuCustomADOForm" << "Course Rooms" << "Course_Rooms"
                                                  << "TqvADOFormDes" << "Course Rooms";
    QTest::newRow("custom form") << "mnuCustomForm" << "" << "Custom_Form" << "TqvADOFormDes" << "Custom Form";
    QTest::newRow("custom reg form") << "mnuCustomRegForm" << "" << "Custom_Reg_Form" << "TqvRegFormDes"
                                     << "Custom Reg Form";
}

// A Custom command's form has no design shipped for its name: it starts
// from the default design of its kind, titled after the command, and keeps
// the design the user makes of it under its own name.
void TestDefaultDesigns::customCommandsOpenTheDefaultOfTheirKind()
{
    QFETCH(QString, itemName);
    QFETCH(QString, linkCaption);
    QFETCH(QString, formName);
    QFETCH(QString, className);
    QFETCH(QString, caption);
    // Runs the command twice. The first opening starts from the default of its kind and stores a
    // design under formName; the second must open again under the same name, class and caption.
    for (int opening = 0; opening < 2; ++opening) {
        // With no link caption the name comes from the command ("Custom_ADO_Form", titled "Custom
        // ADO Form"); "Course Rooms" gives "Course_Rooms", with spaces becoming underscores in the
        // name.
        m_main->item(itemName)->click(linkCaption);
        QTRY_COMPARE(m_main->mdiChildren().size(), 1);
        // QPointer becomes null once the window is deleted, which the wait after close relies on.
        QPointer<TqvDesignedHost> window = qobject_cast<TqvDesignedHost *>(m_main->mdiChildren().constFirst());
        QVERIFY(window);
        QCOMPARE(window->objectName(), formName);
        QCOMPARE(QString::fromLatin1(window->metaObject()->className()), className);
        QTRY_COMPARE(window->windowTitle(), caption);
        QTRY_VERIFY(window->isVisible());
        QVERIFY2(m_messages->texts().isEmpty(), qPrintable(m_messages->texts().join(QLatin1Char('\n'))));
        if (opening == 0) {
            // the design made of it is its own from now on
            window->BeginDesign();
            window->EndDesign();
            // Leaving design mode must have stored a design under the form's own name.
            QVERIFY(Registry::instance().value(Hive::CurrentUser, FormDesigner::baseKey(), formName));
        }
        window->close();
        // Closing must delete the window, not merely hide it.
        QTRY_VERIFY(!window);
        QTRY_VERIFY(m_main->mdiChildren().isEmpty());
    }
}

void TestDefaultDesigns::resetDesignBringsTheShippedOneBack()
{
    TqvADOFormDes *window = openForm(*m_main, QStringLiteral("frmmnuEvent"));
    // Changes the caption, then stores it by entering and leaving design mode.
    window->setWindowTitle(QStringLiteral("My classes"));
    window->BeginDesign();
    window->EndDesign();
    delete window;
    // Waits for the workspace to drop the deleted form before it is opened again.
    QTRY_VERIFY(m_main->mdiChildren().isEmpty());

    window = openForm(*m_main, QStringLiteral("frmmnuEvent"));
    // The stored design now wins over the shipped one.
    QCOMPARE(window->windowTitle(), QStringLiteral("My classes"));
    delete window;
    QTRY_VERIFY(m_main->mdiChildren().isEmpty());

    // Queues a Yes for the confirmation that ResetDesign asks for, so the reset goes ahead with no
    // user.
    m_messages->queueAnswer(MessageService::ResultYes);
    QVERIFY(m_main->ResetDesign());
    window = openForm(*m_main, QStringLiteral("frmmnuEvent"));
    // After the reset the shipped caption is back, and the form's query still opens.
    QCOMPARE(window->windowTitle(), QStringLiteral("Classes"));
    QVERIFY(window->FQuery()->isActive());
}

void TestDefaultDesigns::designsAreWhatTheToolMakes()
{
    const QString out = m_dir.filePath(QStringLiteral("made"));
    QProcess tool;
    // The tool's error output goes to the test's own, so its failures show in the test log.
    tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The tool is given the output directory and the built library, and has up to a minute to
    // finish.
    tool.start(QStringLiteral(DESIGN_TOOL), {out, builtLibrary(QStringLiteral("libQuorvReg.so"))});
    QVERIFY(tool.waitForFinished(60000));
    QCOMPARE(tool.exitCode(), 0);

    const QDir shipped(QString::fromLocal8Bit(SHIPPED_DESIGNS_DIR));
    const QStringList files = QDir(out).entryList({QStringLiteral("*.qvd")}, QDir::Files, QDir::Name);
    // Both lists are sorted by name, so the tool must make exactly the shipped set of files.
    QCOMPARE(files, shipped.entryList({QStringLiteral("*.qvd")}, QDir::Files, QDir::Name));
    for (const QString &file : files) {
        const auto made = designOf(QDir(out).filePath(file));
        const auto ship = designOf(shipped.filePath(file));
        QVERIFY2(made && ship, qPrintable(file));
        // Only the outline is compared, so geometry and other properties it leaves out may differ.
        QCOMPARE(outline(*ship), outline(*made));
    }
}

namespace {
// The places of a design's non-visual components (their icons), by name.
QHash<QString, QRect> iconPlaces(const QString &ui)
{
    // A stack of open widget elements. An entry holds the widget's name when it is a ComponentIcon
    // and is empty otherwise, so a geometry is credited only to the innermost open widget, and
    // only when that widget is an icon.
    QHash<QString, QRect> out;
    QXmlStreamReader xml(ui);
    QStringList icons; // per open widget element: the icon's name, or empty
    QString property;
    QRect rect;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"widget") {
                const bool icon = xml.attributes().value(QLatin1String("class")) == u"ComponentIcon";
                icons.append(icon ? xml.attributes().value(QLatin1String("name")).toString() : QString());
            } else if (xml.name() == u"property") {
                property = xml.attributes().value(QLatin1String("name")).toString();
            } else if (property == QLatin1String("geometry") && !icons.isEmpty() && !icons.constLast().isEmpty()) {
                if (xml.name() == u"x")
                    rect.moveLeft(xml.readElementText().toInt());
                else if (xml.name() == u"y")
                    rect.moveTop(xml.readElementText().toInt());
                else if (xml.name() == u"width")
                    rect.setWidth(xml.readElementText().toInt());
                else if (xml.name() == u"height") {
                    // Height comes last of the four in the markup's rect, so the place is stored
                    // once it is read.
                    rect.setHeight(xml.readElementText().toInt());
                    out.insert(icons.constLast(), rect);
                }
            }
        } else if (xml.isEndElement()) {
            // Closing tags pop the stack and clear the current property, so a later rect is not
            // credited to an outer widget.
            if (xml.name() == u"widget")
                icons.removeLast();
            else if (xml.name() == u"property")
                property.clear();
        }
    }
    return out;
}
} // namespace

void TestDefaultDesigns::iconsLieApart()
{
    // each non-visual component of a shipped design can be seen and clicked
    const QDir shipped(QString::fromLocal8Bit(SHIPPED_DESIGNS_DIR));
    int seen = 0;
    for (const QString &file : shipped.entryList({QStringLiteral("*.qvd")}, QDir::Files, QDir::Name)) {
        const auto design = designOf(shipped.filePath(file));
        QVERIFY2(design, qPrintable(file));
        const QHash<QString, QRect> places = iconPlaces(design->ui);
        seen += places.size();
        for (auto a = places.cbegin(); a != places.cend(); ++a) {
            // QRect::isValid needs a positive width and height, so each icon has an area that can
            // be clicked.
            QVERIFY2(a->isValid(), qPrintable(file + QLatin1Char(' ') + a.key()));
            // Each pair is checked once: b starts after a, so n icons give n(n-1)/2 checks, for
            // example 3 for 3 icons.
            for (auto b = std::next(a); b != places.cend(); ++b)
                QVERIFY2(!a->intersects(*b), qPrintable(QStringLiteral("%1: %2 and %3 lie on each other")
                                                             .arg(file, a.key(), b.key())));
        }
    }
    // At least one icon must be found across all files, so a parser that finds nothing cannot
    // pass.
    QVERIFY(seen > 0);
}

QTEST_MAIN(TestDefaultDesigns)
#include "tst_defaultdesigns.moc"
