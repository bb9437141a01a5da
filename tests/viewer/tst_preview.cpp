/*
 * Tests the Preview control that hosts a report viewer: its properties and their ids, saving to a
 * property bag, loading and reloading reports, the tools it adds, and the period and SQL dialogs.
 * initTestCase builds one sample SQLite database in a temporary directory and registers the report
 * library with the object broker. init gives each test a fresh control and a MessageRecorder that
 * also notes the mouse pointer at each message. cleanup clears the global dialog hook and the
 * fixed today, and registers the library again after tests that remove it. Modal dialogs never
 * wait for a user: a DialogRunner hook receives each dialog and fills, clicks, accepts or rejects
 * it in place of the user.
 */
#include "activereport.h"
#include "automation.h"
#include "comerror.h"
#include "dateconversion.h"
#include "dialogrunner.h"
#include "dispatch.h"
#include "frmcustomdialog.h"
#include "frmreportdate.h"
#include "maskedbox.h"
#include "memoryrowsource.h"
#include "messageservice.h"
#include "monthview.h"
#include "mousepointer.h"
#include "objectbroker.h"
#include "preview.h"
#include "propertybag.h"
#include "protect.h"
#include "registry.h"
#include "reportlabel.h"
#include "reportpageview.h"
#include "reportsection.h"
#include "reportviewer.h"
#include "sampleoptions.h"
#include "statustext.h"
#include "trainingdatabase.h"
#include "viewerprinter.h"
#include "viewertool.h"
#include "viewertoolbar.h"
#include "viewertoolcollection.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

// Lets the icon enumeration serve as a data column in okWithoutDayKeepsDialogOpen.
Q_DECLARE_METATYPE(MessageService::Icon)

namespace {

const QString reportLibraryPath()
{
    // The build directory comes from the environment; with the variable unset, the path starts at
    // "/lib".
    return qEnvironmentVariable("QUORVIA_BUILD_DIR") + QStringLiteral("/lib/libQuorvAReps.so");
}

// A report of the engine that the viewer can show without the report
// library; it carries the period label only when asked to.
class StandInReport : public ActiveReport
{
public:
    // The header is 400 high. When asked, it holds a label named RepPeriod, 6000 by 400, whose
    // text is the given period. The period dialog tests use this to decide exactly which caption
    // the dialog reads.
    explicit StandInReport(bool withPeriod, const QString &period = {})
    {
        setName(QStringLiteral("Stand_In_Report"));
        setCaption(QStringLiteral("Stand In"));
        reportHeader()->setHeight(400);
        if (withPeriod)
            reportHeader()->addLabel(QStringLiteral("RepPeriod"), QRect(0, 0, 6000, 400), period);
        detail()->setHeight(300);
        detail()->addDataControl(QStringLiteral("DAOData1"));
    }
};

QString periodCaption(const QDate &first, const QDate &last)
{
    // The caption has the form "From <short first> To <short last>", and the tests compare label
    // captions against it.
    return QStringLiteral("From ") + DateConversion::shortDate(first) + QStringLiteral(" To ")
        + DateConversion::shortDate(last);
}

// Two dates, some weeks apart, whose short forms are as long as today's, so
// that they read back from a period caption by position. Each is looked for
// on its own: in a format without leading zeros the lengths of day and month
// vary independently.
QPair<QDate, QDate> datesAsLongAs(const QDate &today)
{
    // n is the length of today's short form. The search starts from a fixed day and moves one day
    // at a time for up to four years until a day's short form has that length. It returns an
    // invalid date if none does.
    const qsizetype n = DateConversion::shortDate(today).size();
    const auto next = [n](QDate day) {
        for (const QDate end = day.addYears(4); day < end; day = day.addDays(1))
            if (DateConversion::shortDate(day).size() == n)
                return day;
        return QDate();
    };
    const QDate first = next(QDate(2021, 3, 5));
    // The second search starts forty days after the first date, so the two dates differ and lie
    // some weeks apart. If the first search fails, both come back invalid, which the data function
    // rejects.
    return {first, first.isValid() ? next(first.addDays(40)) : QDate()};
}

QString labelCaption(QObject *report, const QString &label)
{
    QVariantList args{label};
    // The control is fetched by name through a late-bound call. A report without that label gives
    // a null control and therefore an empty caption.
    QObject *control = Dispatch::call(report, QStringLiteral("Control"), args).value<QObject *>();
    return control ? Dispatch::get(control, QStringLiteral("Caption")).toString() : QString();
}

// Calls `seen` with every object that is given a parent once it is complete:
// the reports that the viewer takes over among them.
class EventWatch : public QObject
{
public:
    explicit EventWatch(std::function<void(QObject *)> seen) : m_seen(std::move(seen))
    {
        // The filter covers every object of the application from construction to destruction, so
        // the watch lives only as long as the stack object that holds it.
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~EventWatch() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        Q_UNUSED(watched);
        // ChildAdded reaches the parent when a child is attached. The child is passed on whatever
        // its type, and the callback does the filtering.
        if (event->type() == QEvent::ChildAdded)
            m_seen(static_cast<QChildEvent *>(event)->child());
        // Returning false lets every event go on to its target, so the watch changes nothing it
        // sees.
        return false;
    }

private:
    std::function<void(QObject *)> m_seen;
};

} // namespace

class TestPreview : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Registered at run time so that ViewerTool pointers can be carried in QVariant values.
        qRegisterMetaType<ViewerTool *>();
        QVERIFY(m_dir.isValid());
        // A single database serves every test. The counts below give the reports rows to show.
        m_database = m_dir.filePath(QStringLiteral("TrainingDatabase.db"));
        SampleOptions options;
        options.participants = 80;
        options.events = 30;
        options.registrations = 400;
        QString error;
        QVERIFY2(TrainingDatabase::createSample(m_database, options, &error), qPrintable(error));
        ComError e;
        // The report library must be registered before any test creates report objects through the
        // broker.
        QVERIFY2(ObjectBroker::registerServer(reportLibraryPath(), &e), qPrintable(e.description));
    }

    void init()
    {
        m_messages = std::make_unique<MessageRecorder>();
        m_pointersAtMessages.clear();
        // The callback records the pointer at each message, so expectOneMessage can check that the
        // hour-glass was gone before the message appeared.
        m_messages->onMessage = [this](const MessageService::Message &) {
            m_pointersAtMessages << MousePointer::current();
        };
        m_preview = std::make_unique<Preview>();
        // The control is set up as a host sets up a new one, and the creation tests check the
        // state this leaves.
        m_preview->InitProperties();
    }

    void cleanup()
    {
        // The dialog hook and the fixed today are global, so they must not leak into the next
        // test. The control is destroyed before the recorder. Registering the library again
        // restores it after tests that unregistered it.
        DialogRunner::setHook({});
        DateConversion::setToday({});
        m_preview.reset();
        m_messages.reset();
        ObjectBroker::registerServer(reportLibraryPath());
    }

    // While a report loads or reloads, the host's status text says so and the
    // pointer is the hour-glass; both are restored afterwards, also when the
    // load fails.
    void busyWhileTheReportRuns_data()
    {
        // A row with an empty failure expects a successful run. Any other row expects exactly that
        // message text.
        QTest::addColumn<bool>("reload");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("libraryRegistered");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("failure");
        const QString first = loadableNames().constFirst();
        QTest::newRow("load") << false << first << true << "Loading Report." << QString();
        QTest::newRow("load of an unknown report")
            << false << "No_Such_Report" << true << "Loading Report." << "The report could not be loaded.";
        QTest::newRow("load without the report library")
            << false << first << false << "Loading Report." << "The Quorvia Report dll is not installed or registered.";
        QTest::newRow("reload") << true << first << true << "Reloading Report." << QString();
        QTest::newRow("reload of an unknown report")
            << true << "No_Such_Report" << true << "Reloading Report." << "The report could not be reloaded.";
    }

    void busyWhileTheReportRuns()
    {
        QFETCH(bool, reload);
        QFETCH(QString, name);
        QFETCH(bool, libraryRegistered);
        QFETCH(QString, status);
        QFETCH(QString, failure);
        // A reload needs a report already loaded. That first load runs before the status handler
        // below is installed, so its status texts are not recorded.
        if (reload)
            load(loadableNames().constFirst());

        // The status texts shown and not yet restored, innermost last.
        QStringList shown;
        // shown works as a stack of the texts on display. calls keeps shows and restores in order,
        // so the final check can see exactly one of each.
        QStringList calls;
        const StatusText::Handler before = StatusText::setHandler(
            {[&](const QString &text) {
                 shown.append(text);
                 calls.append(QStringLiteral("show ") + text);
             },
             [&] {
                 if (!shown.isEmpty())
                     shown.removeLast();
                 calls.append(QStringLiteral("restore"));
             }});
        // The previous handler comes back however the test leaves, including the early return of a
        // failed check.
        const auto removeHandler = qScopeGuard([&] { StatusText::setHandler(before); });

        // What the user sees while the report runs (when it starts) and when
        // a failure is reported.
        QStringList whileRunning;
        QSet<QObject *> watched;
        // A report created during the load is caught as it gains a parent. Each report is
        // connected only once, and its ReportStart records the pointer and the status texts shown
        // at that moment.
        const auto watchReport = [&](QObject *object) {
            if (!object || !object->inherits("ActiveReport") || watched.contains(object))
                return;
            watched.insert(object);
            connect(static_cast<ActiveReport *>(object), &ActiveReport::ReportStart, this, [&] {
                whileRunning.append(QStringLiteral("%1 %2").arg(MousePointer::current()).arg(shown.join(QLatin1Char('|'))));
            });
        };
        // The report already held, from the earlier load in the reload rows, has its parent
        // already, so it is watched directly.
        watchReport(m_preview->viewer()->reportSource());
        EventWatch watch(watchReport);
        QStringList atMessages;
        // This replaces the callback from init, because here the status text at the message
        // matters as well.
        m_messages->onMessage = [&](const MessageService::Message &) {
            atMessages.append(QStringLiteral("%1 %2").arg(MousePointer::current()).arg(shown.join(QLatin1Char('|'))));
        };
        if (!libraryRegistered) {
            ComError e;
            QVERIFY2(ObjectBroker::unregisterServer(reportLibraryPath(), &e), qPrintable(e.description));
        }

        if (reload) {
            QDateTime firstDate(QDate(2020, 1, 1), QTime(0, 0));
            QDateTime lastDate(QDate(2030, 12, 31), QTime(0, 0));
            m_preview->ReloadReport(name, firstDate, lastDate);
        } else {
            setConnection(name);
            m_preview->setReportLoaded(true);
        }

        // The expected record at ReportStart is the hour-glass value followed by the row's status
        // text.
        const QString busy = QStringLiteral("%1 %2").arg(int(MousePointer::Hourglass)).arg(status);
        if (failure.isEmpty()) {
            QVERIFY2(m_messages->messages().isEmpty(), qPrintable(m_messages->texts().join(QLatin1Char('|'))));
            QVERIFY(m_preview->viewer()->pageCount() > 0);
            // The report must start exactly once, with the hour-glass and only this one status
            // text shown.
            QCOMPARE(whileRunning, QStringList{busy});
        } else {
            QCOMPARE(m_messages->texts(), QStringList{failure});
            // The message comes with the default pointer, the status text still shown.
            QCOMPARE(atMessages, QStringList{QStringLiteral("%1 %2").arg(int(MousePointer::Default)).arg(status)});
            // A failed load never reaches the report's start.
            QVERIFY(whileRunning.isEmpty());
        }
        // Afterwards: restored once, the default pointer.
        QCOMPARE(calls, (QStringList{QStringLiteral("show ") + status, QStringLiteral("restore")}));
        QVERIFY(shown.isEmpty());
        QCOMPARE(MousePointer::current(), int(MousePointer::Default));
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }

    // Properties and their identity.

    void dispatchIds_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<int>("dispId");
        // Each member name must map to its fixed id, and the id must map back to the name.
        QTest::newRow("ReportLoaded") << "ReportLoaded" << 0x68030004;
        QTest::newRow("Provider") << "Provider" << 0x68030003;
        QTest::newRow("ConnectionString") << "ConnectionString" << 0x68030002;
        QTest::newRow("ReportName") << "ReportName" << 0x68030001;
        QTest::newRow("ReportCaption") << "ReportCaption" << 0x68030000;
    }

    void dispatchIds()
    {
        QFETCH(QString, member);
        QFETCH(int, dispId);
        QCOMPARE(Dispatch::dispIdOf(m_preview.get(), member), dispId);
        QCOMPARE(Dispatch::memberOf(m_preview.get(), dispId), member);
        // The string properties start empty, can be written by id and read by name, and produce no
        // message. ReportLoaded is a flag, read through the automation boolean and false on a new
        // control.
        if (member != QLatin1String("ReportLoaded")) {
            QCOMPARE(Dispatch::getById(m_preview.get(), dispId).toString(), QString());
            QVERIFY(Dispatch::putById(m_preview.get(), dispId, QString(QStringLiteral("value of ") + member)));
            QCOMPARE(Dispatch::get(m_preview.get(), member).toString(), QStringLiteral("value of ") + member);
            QVERIFY(m_messages->messages().isEmpty());
        } else {
            QCOMPARE(Automation::toBool(Dispatch::getById(m_preview.get(), dispId)), false);
        }
    }

    void writtenPropertiesLeaveDefaultsOut_data()
    {
        QTest::addColumn<QStringList>("set");
        QTest::addColumn<QStringList>("stored");
        QTest::newRow("all defaults") << QStringList{} << QStringList{};
        // Only properties moved away from their default are stored. They come out in one fixed
        // order, Provider, ReportCaption, ReportName, ConnectionString, whatever order they were
        // set in.
        QTest::newRow("all set")
            << QStringList{"ConnectionString", "ReportName", "Provider", "ReportCaption"}
            << QStringList{"Provider", "ReportCaption", "ReportName", "ConnectionString"};
        QTest::newRow("name only") << QStringList{"ReportName"} << QStringList{"ReportName"};
    }

    void writtenPropertiesLeaveDefaultsOut()
    {
        QFETCH(QStringList, set);
        QFETCH(QStringList, stored);
        for (const QString &member : set)
            QVERIFY(Dispatch::put(m_preview.get(), member, QString(member + QStringLiteral(" text"))));
        PropertyBag bag;
        m_preview->WriteProperties(bag);
        QCOMPARE(bag.keys(), stored);

        Preview other;
        // A second control reads the bag back to the same values, so every key written can also be
        // read.
        other.ReadProperties(bag);
        for (const QString &member : set)
            QCOMPARE(Dispatch::get(&other, member).toString(), member + QStringLiteral(" text"));
    }

    // The password inside ConnectionString reaches the bag only protected,
    // and comes back unchanged; a state saved in the clear still loads.
    void passwordKeptProtectedInTheBag()
    {
        const QString text = QStringLiteral("Provider=PostgreSQL;Host=db;User ID=anna;Password=s3cret;Database=t");
        m_preview->setConnectionString(text);
        PropertyBag bag;
        m_preview->WriteProperties(bag);
        // save() gives the bytes a host would keep, so the password must be absent from all of
        // them, not only from the one entry.
        QVERIFY(!bag.save().contains("s3cret"));
        QVERIFY(bag.read(QStringLiteral("ConnectionString"), QString()).toString().contains(QLatin1String(Protect::Marker)));
        Preview loaded;
        QVERIFY(loaded.ReadProperties(bag));
        QCOMPARE(loaded.connectionString(), text);

        PropertyBag clear;
        clear.write(QStringLiteral("ConnectionString"), text, QString());
        Preview fromClear;
        QVERIFY(fromClear.ReadProperties(clear));
        QCOMPARE(fromClear.connectionString(), text);
        QVERIFY(m_messages->messages().isEmpty());

        // A key that cannot be used: the password is left out, with the reason.
        QVERIFY(QFile::setPermissions(Protect::keyFilePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                                                  | QFile::ReadOther));
        PropertyBag unprotected;
        m_preview->WriteProperties(unprotected);
        QVERIFY(QFile::setPermissions(Protect::keyFilePath(), QFile::ReadOwner | QFile::WriteOwner));
        QVERIFY(!unprotected.save().contains("s3cret"));
        // Only the Password part is dropped. The other parts keep their order and separators.
        QCOMPARE(unprotected.read(QStringLiteral("ConnectionString"), QString()).toString(),
                 QStringLiteral("Provider=PostgreSQL;Host=db;User ID=anna;Database=t"));
        QCOMPARE(m_messages->messages().size(), 1);
        QCOMPARE(m_messages->messages().at(0).title, Preview::applicationTitle());
        QVERIFY(m_messages->texts().at(0).startsWith(
            QStringLiteral("The password of the connection could not be protected and was not saved.\r")));
        QVERIFY(m_messages->texts().at(0).contains(QLatin1String("0600")));
    }

    // An entry of the bag that cannot be read ends the reading with its reason.
    void unreadableEntryEndsReading()
    {
        // The second entry is typed as a 16-bit integer but holds 99999, beyond 32767, so it
        // cannot be read.
        const std::optional<PropertyBag> bag = PropertyBag::load(
            "{\"format\":\"quorvia-propertybag\",\"version\":1,\"entries\":["
            "{\"key\":\"ReportName\",\"type\":\"string\",\"value\":\"Budget_Area_Report\"},"
            "{\"key\":\"Provider\",\"type\":\"int16\",\"value\":99999}]}");
        QVERIFY(bag.has_value());
        QString error;
        QVERIFY(!m_preview->ReadProperties(*bag, &error));
        QVERIFY2(error.contains(QLatin1String("Provider")), qPrintable(error));
        // The entry read before the bad one stays applied. Reading stops at the failure without
        // undoing earlier entries.
        QCOMPARE(m_preview->reportName(), QStringLiteral("Budget_Area_Report"));
    }

    void readingLoadedFlagLoadsNothing()
    {
        PropertyBag bag;
        bag.write(QStringLiteral("ReportLoaded"), true, false);
        bag.write(QStringLiteral("ReportName"), QStringLiteral("Budget_Area_Report"), QString());
        bag.write(QStringLiteral("Provider"), QStringLiteral("SQLite"), QString());
        bag.write(QStringLiteral("ConnectionString"), connectionString(), QString());
        // Every property a load needs is present, yet reading the flag as true only sets it and
        // runs no load.
        m_preview->ReadProperties(bag);
        QVERIFY(m_preview->reportLoaded());
        QCOMPARE(m_preview->reportLibraryObject(), nullptr);
        QCOMPARE(m_preview->viewer()->reportSource(), nullptr);
        QVERIFY(m_messages->messages().isEmpty());

        PropertyBag written;
        m_preview->WriteProperties(written);
        // The kept flag is written again, and it comes first among the keys.
        QCOMPARE(written.keys().constFirst(), QStringLiteral("ReportLoaded"));
    }

    // Creation: the viewer's printer and tool bar.

    void creationSetsPrinter_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<int>("value");
        // Each row pairs a printer entry with the value the control gives it on creation.
        QTest::newRow("25") << 25 << 1;
        QTest::newRow("35") << 35 << 1;
        QTest::newRow("31") << 31 << 1;
        QTest::newRow("33") << 33 << 15;
        QTest::newRow("29") << 29 << 1;
        QTest::newRow("13") << 13 << 0;
        QTest::newRow("27") << 27 << 0;
    }

    void creationSetsPrinter()
    {
        QFETCH(int, entry);
        QFETCH(int, value);
        QCOMPARE(m_preview->viewer()->printer()->entry(entry).toInt(), value);
    }

    void creationAddsTheTwoTools()
    {
        ViewerToolCollection *tools = m_preview->viewer()->toolBar()->tools();
        const int count = tools->Count();
        QVERIFY(count >= 3);
        // The control appends three tools at the end: Set Period, then a separator with no
        // caption, then View SQL.
        QCOMPARE(tools->Item(count - 3)->caption(), QStringLiteral("Set Period"));
        QCOMPARE(tools->Item(count - 2)->caption(), QString());
        QVERIFY(tools->Item(count - 2)->isSeparator());
        QCOMPARE(tools->Item(count - 1)->caption(), QStringLiteral("View SQL"));
        // Every tool except separators and the Back and Forward history tools must be usable and
        // have an action. The history tools are left without either.
        for (ViewerTool *tool : tools->tools()) {
            const bool history = tool->caption() == QLatin1String("&Back...")
                || tool->caption() == QLatin1String("&Forward...");
            QCOMPARE(tool->isUsable(), !history && !tool->isSeparator());
            QCOMPARE(m_preview->viewer()->actionFor(tool) != nullptr, !history && !tool->isSeparator());
        }
        QVERIFY(m_preview->viewer()->actionFor(tools->Item(count - 1)));
    }

    void secondSetupAddsNoTools_data()
    {
        QTest::addColumn<QString>("keep");
        QTest::addColumn<int>("added");
        // Tools are found by caption. Renaming both makes the setup add all three again, but while
        // either caption remains it adds none.
        QTest::newRow("both tools there") << "both" << 0;
        QTest::newRow("Set Period only") << "Set Period" << 0;
        QTest::newRow("View SQL only") << "View SQL" << 0;
        QTest::newRow("neither") << "none" << 3;
    }

    void secondSetupAddsNoTools()
    {
        QFETCH(QString, keep);
        QFETCH(int, added);
        ViewerToolCollection *tools = m_preview->viewer()->toolBar()->tools();
        ViewerTool *setPeriod = tools->Item(tools->Count() - 3);
        ViewerTool *viewSql = tools->Item(tools->Count() - 1);
        if (keep != QLatin1String("both") && keep != QLatin1String("Set Period"))
            setPeriod->setCaption(QStringLiteral("Period"));
        if (keep != QLatin1String("both") && keep != QLatin1String("View SQL"))
            viewSql->setCaption(QStringLiteral("SQL"));
        // Back is made usable first. The setup turns it off again only when it adds the tools, so
        // when nothing is added it stays as it is set here.
        ViewerTool *back = tools->toolFor(ViewerTool::Back);
        back->setVisible(1);
        back->setEnabled(1);

        const int before = tools->Count();
        m_preview->SetupViewerToolbar();
        QCOMPARE(tools->Count(), before + added);
        QCOMPARE(back->isUsable(), added == 0);
    }

    // Loading.

    void missingPropertyIsReported_data()
    {
        QTest::addColumn<QString>("missing");
        QTest::newRow("connection string") << "ConnectionString";
        QTest::newRow("report name") << "ReportName";
        QTest::newRow("provider") << "Provider";
    }

    void missingPropertyIsReported()
    {
        QFETCH(QString, missing);
        setConnection(QStringLiteral("Budget_Area_Report"));
        // With one of the three needed properties cleared, the load stops before the library is
        // asked. Unlike a failed load, the flag still reads true, while nothing is held.
        QVERIFY(Dispatch::put(m_preview.get(), missing, QString()));
        m_preview->setReportLoaded(true);
        expectOneMessage(QStringLiteral("A required property has not been set."), MessageService::Exclamation);
        QVERIFY(m_preview->reportLoaded());
        QCOMPARE(m_preview->reportCaption(), QString());
        QCOMPARE(m_preview->reportLibraryObject(), nullptr);
        QCOMPARE(m_preview->viewer()->reportSource(), nullptr);
    }

    void loadByName_data()
    {
        QTest::addColumn<QString>("name");
        // One row for each report that loadableNames finds the library able to design.
        for (const QString &name : loadableNames())
            QTest::newRow(qPrintable(name)) << name;
    }

    void loadByName()
    {
        QFETCH(QString, name);
        setConnection(name);
        m_preview->setReportLoaded(true);
        QVERIFY2(m_messages->messages().isEmpty(), qPrintable(m_messages->texts().join(QLatin1Char('|'))));
        QVERIFY(m_preview->reportLoaded());
        QObject *report = m_preview->viewer()->reportSource();
        QVERIFY(report);
        QCOMPARE(Dispatch::get(report, QStringLiteral("Name")).toString(), name);
        const QString caption = Dispatch::get(report, QStringLiteral("Caption")).toString();
        QVERIFY(!caption.isEmpty());
        QCOMPARE(m_preview->reportCaption(), caption);
        QVERIFY(m_preview->viewer()->pageCount() > 0);
        // After a load by name, the period label reads "From ...", and the same text appears on
        // the first rendered page.
        const QString period = labelCaption(report, QStringLiteral("RepPeriod"));
        QVERIFY(period.startsWith(QStringLiteral("From ")));
        // The first page shows what the report printed, its period among it.
        QVERIFY(report->inherits("ActiveReport"));
        QVERIFY(static_cast<ActiveReport *>(report)->pageTexts(0).contains(period));
        // The load holds a QVRepObject with its SQL built and with cursor location and command
        // timeout reading 3 and 30.
        QObject *library = m_preview->reportLibraryObject();
        QVERIFY(library);
        QCOMPARE(QString::fromLatin1(library->metaObject()->className()), QStringLiteral("QVRepObject"));
        QVERIFY(!Dispatch::get(library, QStringLiteral("SQL_String")).toString().isEmpty());
        QCOMPARE(Dispatch::get(library, QStringLiteral("RepCursor_Location")).toInt(), 3);
        QCOMPARE(Dispatch::get(library, QStringLiteral("RepCommand_TimeOut")).toInt(), 30);
        QCOMPARE(MousePointer::current(), int(MousePointer::Default));
    }

    void loadedReportGoesToPdf()
    {
        load(loadableNames().constFirst());
        const QString path = m_dir.filePath(QStringLiteral("loaded.pdf"));
        QString error;
        QVERIFY2(m_preview->viewer()->exportPdf(path, &error), qPrintable(error));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString pdf = QString::fromLatin1(file.readAll());
        QVERIFY(pdf.startsWith(QStringLiteral("%PDF")));
        int pages = 0;
        // The pattern matches "/Type /Page" followed by any character but "s", so the "/Pages"
        // tree node is not counted. The number of page objects must equal the viewer's page count.
        for (auto it = QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]")).globalMatch(pdf); it.hasNext(); it.next())
            ++pages;
        QCOMPARE(pages, m_preview->viewer()->pageCount());
    }

    void reportNotLoaded_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("missingDatabase");
        // Names must match exactly, so other letter case or a trailing blank fails like an unknown
        // name. A database file that does not exist fails the same way even with a valid name.
        QTest::newRow("unknown name") << "No_Such_Report" << false;
        QTest::newRow("other letter case") << "budget_area_report" << false;
        QTest::newRow("trailing blank") << "Budget_Area_Report " << false;
        QTest::newRow("database missing") << "Budget_Area_Report" << true;
    }

    void reportNotLoaded()
    {
        QFETCH(QString, name);
        QFETCH(bool, missingDatabase);
        setConnection(name);
        if (missingDatabase)
            m_preview->setConnectionString(QStringLiteral("Provider=SQLite;Data Source=")
                                           + m_dir.filePath(QStringLiteral("nowhere.db")));
        m_preview->setReportLoaded(true);
        expectOneMessage(QStringLiteral("The report could not be loaded."), MessageService::Exclamation);
        // A failed load clears the flag, unlike a missing property.
        QVERIFY(!m_preview->reportLoaded());
        QCOMPARE(m_preview->reportCaption(), QString());
        QCOMPARE(m_preview->reportLibraryObject(), nullptr);
        QCOMPARE(m_preview->viewer()->reportSource(), nullptr);
        QCOMPARE(MousePointer::current(), int(MousePointer::Default));
    }

    void unregisteredLibraryIsReported()
    {
        ComError e;
        QVERIFY2(ObjectBroker::unregisterServer(reportLibraryPath(), &e), qPrintable(e.description));
        setConnection(loadableNames().constFirst());
        m_preview->setReportLoaded(true);
        // Without the library, the message carries the Stop icon instead of the Exclamation used
        // for other failures.
        expectOneMessage(QStringLiteral("The Quorvia Report dll is not installed or registered."), MessageService::Stop);
        QVERIFY(!m_preview->reportLoaded());
        QCOMPARE(m_preview->reportLibraryObject(), nullptr);
        QCOMPARE(m_preview->reportCaption(), QString());
        QCOMPARE(MousePointer::current(), int(MousePointer::Default));
    }

    void secondLoadReusesLibraryObject()
    {
        load(loadableNames().constFirst());
        QObject *library = m_preview->reportLibraryObject();
        QPointer<QObject> first(m_preview->viewer()->reportSource());
        // Setting the flag true again while loaded goes through the same library object and shows
        // a fresh report.
        m_preview->setReportLoaded(true);
        QVERIFY(m_messages->messages().isEmpty());
        QCOMPARE(m_preview->reportLibraryObject(), library);
        QVERIFY(m_preview->viewer()->reportSource());
        QVERIFY(!m_preview->reportCaption().isEmpty());
        // For every loadable report except that one name, the replaced report object must be gone.
        if (loadableNames().constFirst() != QLatin1String("Class_Course_Topic_Hours_Report"))
            QVERIFY2(first.isNull(), "the report replaced is released");
    }

    void unload_data()
    {
        QTest::addColumn<bool>("loaded");
        QTest::newRow("with a report") << true;
        QTest::newRow("with nothing held") << false;
    }

    void unload()
    {
        QFETCH(bool, loaded);
        if (loaded)
            load(loadableNames().constFirst());
        else
            m_preview->setReportCaption(QStringLiteral("Left over"));
        m_preview->setReportLoaded(false);
        QVERIFY(!m_preview->reportLoaded());
        QCOMPARE(m_preview->reportCaption(), QString());
        QCOMPARE(m_preview->reportLibraryObject(), nullptr);
        QCOMPARE(m_preview->viewer()->reportSource(), nullptr);
        QVERIFY(m_messages->messages().isEmpty());
    }

    void terminateReleasesTheReport()
    {
        const QString name = QStringLiteral("Budget_Area_Report");
        // The test needs that particular report and skips when the library cannot design it.
        if (!loadableNames().contains(name))
            QSKIP("the report library has no design of its own yet");
        load(name);
        QPointer<QObject> report(m_preview->viewer()->reportSource());
        QPointer<QObject> library(m_preview->reportLibraryObject());
        // Destroying the control alone must release both the report and the library object, which
        // the guarded pointers show by becoming null.
        m_preview.reset();
        QVERIFY(report.isNull());
        QVERIFY(library.isNull());
    }

    void resizeMovesTheViewer()
    {
        m_preview->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_preview.get()));
        // The viewer fills the control exactly after each resize, both when the control grows and
        // when it shrinks.
        m_preview->resize(640, 480);
        QCOMPARE(m_preview->viewer()->geometry(), QRect(0, 0, 640, 480));
        m_preview->resize(300, 200);
        QCOMPARE(m_preview->viewer()->geometry(), QRect(0, 0, 300, 200));
    }

    // Tool clicks.

    void toolClickRunsItsCommand_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("Set Period") << "Set Period" << "frmReportDate";
        QTest::newRow("View SQL") << "View SQL" << "frmCustomDialog";
        // A tool of the viewer itself opens no dialog. The hook records the object name of each
        // dialog that is shown.
        QTest::newRow("a viewer tool") << "&Next Page" << "";
    }

    void toolClickRunsItsCommand()
    {
        QFETCH(QString, caption);
        QFETCH(QString, dialog);
        load(loadableNames().constFirst());
        QStringList opened;
        DialogRunner::setHook([&](QDialog *d) { opened << d->objectName(); });
        ViewerToolCollection *tools = m_preview->viewer()->toolBar()->tools();
        ViewerTool *tool = nullptr;
        for (int i = 0; i < tools->Count(); ++i) {
            if (tools->Item(i)->caption() == caption)
                tool = tools->Item(i);
        }
        QVERIFY(tool);
        // Triggering the tool's action follows the path of a button press.
        m_preview->viewer()->actionFor(tool)->trigger();
        QCOMPARE(opened, dialog.isEmpty() ? QStringList() : QStringList{dialog});
    }

    // The period dialog.

    void periodDialogReadsTheCaption_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("readable");
        // Today's date sets how many characters are read: days and months of
        // one and of two digits, both sides of the half-year and of the year
        // turn, a leap day.
        const QList<QPair<const char *, QDate>> days{{"one-digit day", QDate(2027, 1, 2)},
                                                     {"two-digit day", QDate(2026, 12, 15)},
                                                     {"30 Jun", QDate(2027, 6, 30)},
                                                     {"1 Jul", QDate(2027, 7, 1)},
                                                     {"31 Dec", QDate(2027, 12, 31)},
                                                     {"29 Feb", QDate(2028, 2, 29)}};
        // For each today there is one readable row, built from dates whose short forms match
        // today's length, and one row with no dates.
        for (const auto &[label, today] : days) {
            const QPair<QDate, QDate> dates = datesAsLongAs(today);
            QVERIFY(dates.first.isValid() && dates.second.isValid());
            QTest::addRow("dates as long as today's, %s", label)
                << today << periodCaption(dates.first, dates.second) << true;
            QTest::addRow("no dates at all, %s", label) << today << "For Previous 6 Monthly Period" << false;
        }
        QTest::newRow("empty") << QDate(2027, 1, 2) << "" << false;
        // Dates in another form cannot be read by position from the caption, so both boxes fall
        // back to today.
        QTest::newRow("dates in another form") << QDate(2026, 12, 15) << "From 2021/03/05 To 2021/09/08" << false;
    }

    void periodDialogReadsTheCaption()
    {
        QFETCH(QDate, today);
        QFETCH(QString, caption);
        QFETCH(bool, readable);
        // Fixing today sets the length of the dates read from the caption and the date used when
        // reading fails.
        DateConversion::setToday(today);
        m_preview->viewer()->setReportSource(new StandInReport(true, caption));
        const QPair<QDate, QDate> dates = datesAsLongAs(today);
        QStringList boxes;
        QList<QDate> calendars;
        DialogRunner::setHook([&](QDialog *d) {
            auto *dialog = qobject_cast<frmReportDate *>(d);
            QVERIFY(dialog);
            boxes << dialog->txtStart->text() << dialog->txtEnd->text();
            calendars << dialog->MonthStart->value() << dialog->MonthEnd->value();
            QCOMPARE(dialog->heldPreview(), m_preview.get());
            QCOMPARE(dialog->heldViewer(), m_preview->viewer());
        });
        m_preview->SetPeriod();
        // A readable caption puts its two dates into the boxes and calendars. Otherwise both sides
        // show today.
        const QDate first = readable ? dates.first : today;
        const QDate last = readable ? dates.second : today;
        QCOMPARE(boxes, (QStringList{DateConversion::shortDate(first), DateConversion::shortDate(last)}));
        QCOMPARE(calendars, (QList<QDate>{first, last}));
        QVERIFY(m_messages->messages().isEmpty());
        QCOMPARE(MousePointer::current(), int(MousePointer::Default));
    }

    void periodDialogWithoutPeriodLabel_data()
    {
        QTest::addColumn<bool>("report");
        QTest::newRow("report without the period label") << true;
        QTest::newRow("no report shown") << false;
    }

    void periodDialogWithoutPeriodLabel()
    {
        QFETCH(bool, report);
        if (report)
            m_preview->viewer()->setReportSource(new StandInReport(false));
        QStringList boxes;
        DialogRunner::setHook([&](QDialog *d) {
            auto *dialog = qobject_cast<frmReportDate *>(d);
            QVERIFY(dialog);
            boxes << dialog->txtStart->text() << dialog->txtEnd->text();
        });
        m_preview->SetPeriod();
        // Without the label, both boxes show today. With no report at all, no dialog opens and
        // boxes stays empty.
        const QString today = DateConversion::shortDate(QDate::currentDate());
        QCOMPARE(boxes, (report ? QStringList{today, today} : QStringList()));
        QVERIFY(m_messages->messages().isEmpty());
    }

    void setPeriodThenOkReloads_data()
    {
        QTest::addColumn<int>("firstOffset");
        QTest::addColumn<int>("lastOffset");
        QTest::newRow("a period") << -40 << 0;
        // In the second row the first day comes after the last, and the reload still goes through
        // with the days as picked.
        QTest::newRow("first after last") << 10 << -30;
    }

    void setPeriodThenOkReloads()
    {
        QFETCH(int, firstOffset);
        QFETCH(int, lastOffset);
        const QString name = loadableNames().constFirst();
        load(name);
        const QString halfYearSql = librarySql();
        const QDate first = QDate::currentDate().addDays(firstOffset);
        const QDate last = QDate::currentDate().addDays(lastOffset);
        QString untouchedEnd;
        DialogRunner::setHook([&](QDialog *d) {
            auto *dialog = qobject_cast<frmReportDate *>(d);
            QVERIFY(dialog);
            // Clicking a calendar fills only its own box, so the click on the start calendar
            // leaves the end box as it was.
            untouchedEnd = dialog->txtEnd->text();
            clickDate(dialog->MonthStart, first);
            QCOMPARE(dialog->txtStart->text(), DateConversion::shortDate(first));
            QCOMPARE(dialog->txtEnd->text(), untouchedEnd);
            clickDate(dialog->MonthEnd, last);
            QCOMPARE(dialog->txtEnd->text(), DateConversion::shortDate(last));
            dialog->cmdOK->click();
            QVERIFY(!dialog->isVisible());
        });
        clickTool(QStringLiteral("Set Period"));
        QVERIFY2(m_messages->messages().isEmpty(), qPrintable(m_messages->texts().join(QLatin1Char('|'))));

        QObject *library = m_preview->reportLibraryObject();
        QVERIFY(library);
        // After a reload, the library object held is a QVRelObject rather than the QVRepObject of
        // a first load.
        QCOMPARE(QString::fromLatin1(library->metaObject()->className()), QStringLiteral("QVRelObject"));
        QObject *report = m_preview->viewer()->reportSource();
        QVERIFY(report);
        QCOMPARE(labelCaption(report, QStringLiteral("RepPeriod")), periodCaption(first, last));
        QCOMPARE(m_preview->reportCaption(), Dispatch::get(report, QStringLiteral("Caption")).toString());
        QCOMPARE(m_preview->reportName(), name);
        QVERIFY(m_preview->reportLoaded());
        QCOMPARE(MousePointer::current(), int(MousePointer::Default));

        // The SQL is the library's for that period.
        const QString periodSql = librarySql();
        // The reload's SQL differs from the load's and matches what a separate request builds for
        // the same name and days.
        QVERIFY(periodSql != halfYearSql);
        QCOMPARE(periodSql, sqlOfPeriod(name, first, last));
    }

    void periodInAnyCentury_data()
    {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        // Years outside the two-digit window would land in another century if read back from a
        // two-digit box, so the reload must use the days picked on the calendars.
        QTest::newRow("before the two-digit window") << QDate(1940, 1, 1) << QDate(1940, 12, 31);
        QTest::newRow("after the two-digit window")
            << QDate(QDate::currentDate().year() + 25, 2, 1) << QDate(QDate::currentDate().year() + 25, 3, 31);
    }

    void periodInAnyCentury()
    {
        // The boxes show the short date, whose year may have two digits; the
        // days picked on the calendars are the period reloaded.
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        const QString name = loadableNames().constFirst();
        load(name);
        DialogRunner::setHook([&](QDialog *d) {
            auto *dialog = qobject_cast<frmReportDate *>(d);
            QVERIFY(dialog);
            clickDate(dialog->MonthStart, first);
            clickDate(dialog->MonthEnd, last);
            dialog->cmdOK->click();
        });
        clickTool(QStringLiteral("Set Period"));
        QVERIFY2(m_messages->messages().isEmpty(), qPrintable(m_messages->texts().join(QLatin1Char('|'))));
        QVERIFY(m_preview->viewer()->reportSource());
        QCOMPARE(librarySql(), sqlOfPeriod(name, first, last));
        // The SQL carries the first day as month/day/four-digit year.
        QVERIFY2(librarySql().contains(first.toString(QStringLiteral("MM/dd/yyyy"))), qPrintable(librarySql()));
    }

    void okWithoutDayKeepsDialogOpen_data()
    {
        QTest::addColumn<QString>("startText");
        QTest::addColumn<QString>("endText");
        QTest::addColumn<QString>("message");
        QTest::addColumn<MessageService::Icon>("icon");
        const QString today = DateConversion::shortDate(QDate::currentDate());
        // A box that holds no date when the dialog activates gives the need-a-day message with no
        // icon. End text that is no date, typed after activation, gives the not-a-date message
        // with Exclamation.
        QTest::newRow("start box no date on activation")
            << "31 Febtember" << today << frmReportDate::needDayMessage() << MessageService::NoIcon;
        QTest::newRow("end box empty on activation") << today << "" << frmReportDate::needDayMessage()
                                                      << MessageService::NoIcon;
        QTest::newRow("typed after activation")
            << today << "typed:rubbish" << frmReportDate::notADateMessage() << MessageService::Exclamation;
    }

    void okWithoutDayKeepsDialogOpen()
    {
        QFETCH(QString, startText);
        QFETCH(QString, endText);
        QFETCH(QString, message);
        QFETCH(MessageService::Icon, icon);
        load(loadableNames().constFirst());
        QObject *library = m_preview->reportLibraryObject();
        QObject *report = m_preview->viewer()->reportSource();
        bool stayedOpen = false;
        DialogRunner::setHook([&](QDialog *d) {
            auto *dialog = qobject_cast<frmReportDate *>(d);
            QVERIFY(dialog);
            // When the end text starts with "typed:", a valid date goes in first. The text after
            // that six-character prefix replaces it only after activate(), so the dialog sees it
            // as typed.
            const bool typedLater = endText.startsWith(QLatin1String("typed:"));
            dialog->txtStart->setText(startText);
            dialog->txtEnd->setText(typedLater ? today() : endText);
            dialog->activate();
            if (typedLater)
                dialog->txtEnd->setText(endText.mid(6));
            dialog->cmdOK->click();
            stayedOpen = dialog->isVisible();
        });
        m_preview->SetPeriod();
        // OK with a bad box keeps the dialog open, and the library object, the report and the flag
        // are left as they were.
        QVERIFY(stayedOpen);
        expectOneMessage(message, icon);
        QCOMPARE(m_preview->reportLibraryObject(), library);
        QCOMPARE(m_preview->viewer()->reportSource(), report);
        QVERIFY(m_preview->reportLoaded());
        QCOMPARE(MousePointer::current(), int(MousePointer::Default));
    }

    void closingTheDialogReloadsNothing()
    {
        load(loadableNames().constFirst());
        QObject *library = m_preview->reportLibraryObject();
        QPointer<frmReportDate> seen;
        DialogRunner::setHook([&](QDialog *d) {
            seen = qobject_cast<frmReportDate *>(d);
            // Rejecting stands for closing the dialog without OK.
            d->reject();
        });
        m_preview->SetPeriod();
        // The dialog is gone by the time SetPeriod returns, so the guarded pointer is null.
        QVERIFY2(seen.isNull(), "each use drops its dialog");
        QCOMPARE(m_preview->reportLibraryObject(), library);
        QVERIFY(m_messages->messages().isEmpty());
        QCOMPARE(MousePointer::current(), int(MousePointer::Default));
    }

    void reloadFailureIsReported()
    {
        load(loadableNames().constFirst());
        QString name = QStringLiteral("No_Such_Report");
        QDateTime first(QDate::currentDate().addDays(-10), QTime(0, 0));
        QDateTime last(QDate::currentDate(), QTime(0, 0));
        m_preview->ReloadReport(name, first, last);
        // Reloading an unknown name unloads everything: the flag, the caption, the library object
        // and the viewer's report are all cleared.
        expectOneMessage(QStringLiteral("The report could not be reloaded."), MessageService::Exclamation);
        QVERIFY(!m_preview->reportLoaded());
        QCOMPARE(m_preview->reportCaption(), QString());
        QCOMPARE(m_preview->reportLibraryObject(), nullptr);
        QCOMPARE(m_preview->viewer()->reportSource(), nullptr);
    }

    void reloadWithoutLibraryUnloads()
    {
        load(loadableNames().constFirst());
        ComError e;
        QVERIFY2(ObjectBroker::unregisterServer(reportLibraryPath(), &e), qPrintable(e.description));
        QString name = m_preview->reportName();
        QDateTime first(QDate::currentDate().addDays(-10), QTime(0, 0));
        QDateTime last(QDate::currentDate(), QTime(0, 0));
        m_preview->ReloadReport(name, first, last);
        // As with a load, a missing library gives the Stop icon.
        expectOneMessage(QStringLiteral("The Quorvia Report dll is not installed or registered."), MessageService::Stop);
        QVERIFY(!m_preview->reportLoaded());
        QCOMPARE(m_preview->reportCaption(), QString());
        QCOMPARE(m_preview->reportLibraryObject(), nullptr);
        // The old report is not left on screen.
        QCOMPARE(m_preview->viewer()->reportSource(), nullptr);
        QCOMPARE(m_preview->viewer()->pageCount(), 0);
    }

    void loadAfterReloadReportsTheFailure()
    {
        load(loadableNames().constFirst());
        QString name = m_preview->reportName();
        QDateTime first(QDate::currentDate().addDays(-10), QTime(0, 0));
        QDateTime last(QDate::currentDate(), QTime(0, 0));
        // The reload succeeds and leaves its QVRelObject held in place of the object from the
        // load.
        m_preview->ReloadReport(name, first, last);
        QVERIFY(m_messages->messages().isEmpty());
        // The object held now offers no half-year request.
        m_preview->setReportLoaded(true);
        QCOMPARE(m_messages->messages().size(), 1);
        QCOMPARE(m_messages->messages().constFirst().icon, MessageService::Exclamation);
        QVERIFY(!m_messages->messages().constFirst().text.isEmpty());
        // The failed load then unloads: the flag is cleared and no library object is held.
        QVERIFY(!m_preview->reportLoaded());
        QCOMPARE(m_preview->reportLibraryObject(), nullptr);
    }

    // View SQL.

    void viewSqlShowsTheSqlReadOnly_data()
    {
        QTest::addColumn<bool>("reloaded");
        QTest::newRow("after a load") << false;
        QTest::newRow("after a reload") << true;
    }

    void viewSqlShowsTheSqlReadOnly()
    {
        QFETCH(bool, reloaded);
        load(loadableNames().constFirst());
        if (reloaded) {
            QString name = m_preview->reportName();
            QDateTime first(QDate::currentDate().addDays(-100), QTime(0, 0));
            QDateTime last(QDate::currentDate().addDays(-50), QTime(0, 0));
            m_preview->ReloadReport(name, first, last);
        }
        const QString sql = librarySql();
        QVERIFY(!sql.isEmpty());
        QString title;
        QString text;
        bool readOnly = false;
        bool cancelShown = true;
        int okCentre = -1;
        int dialogCentre = -2;
        DialogRunner::setHook([&](QDialog *d) {
            auto *dialog = qobject_cast<frmCustomDialog *>(d);
            QVERIFY(dialog);
            title = dialog->windowTitle();
            text = dialog->txtCustom->toPlainText();
            readOnly = dialog->txtCustom->isReadOnly();
            // Cancel counts as shown if it is either visible or enabled, so the dialog must both
            // hide it and disable it.
            cancelShown = dialog->cmdCancel->isVisible() || dialog->cmdCancel->isEnabled();
            okCentre = dialog->cmdOK->geometry().center().x();
            // Comparing the x of OK's centre with half the dialog's width checks that OK is
            // centred to within a pixel.
            dialogCentre = dialog->width() / 2;
            dialog->cmdOK->click();
        });
        clickTool(QStringLiteral("View SQL"));
        // The title is a fixed prefix followed by the control's report caption.
        QCOMPARE(title, QStringLiteral("Quorvia SQL for : ") + m_preview->reportCaption());
        QCOMPARE(text, sql);
        QVERIFY(readOnly);
        QVERIFY(!cancelShown);
        QVERIFY(qAbs(okCentre - dialogCentre) <= 1);
        QVERIFY(m_messages->messages().isEmpty());
    }

    void viewSqlTextGrowsWithItsDialog()
    {
        load(loadableNames().constFirst());
        QSize designed;
        QSize grown;
        QSize textBefore;
        QSize textAfter;
        int okCentreOffset = 0;
        int gapBelowText = 0;
        DialogRunner::setHook([&](QDialog *d) {
            auto *dialog = qobject_cast<frmCustomDialog *>(d);
            QVERIFY(dialog);
            designed = dialog->size();
            textBefore = dialog->txtCustom->size();
            // Growing the dialog by 300 by 200 must grow the text box by exactly the same amount,
            // keep OK centred, and keep a positive gap between the text and OK below it.
            dialog->resize(designed + QSize(300, 200));
            grown = dialog->size();
            textAfter = dialog->txtCustom->size();
            okCentreOffset = dialog->cmdOK->geometry().center().x() - dialog->width() / 2;
            gapBelowText = dialog->cmdOK->y() - dialog->txtCustom->geometry().bottom();
            d->accept();
        });
        clickTool(QStringLiteral("View SQL"));
        QCOMPARE(grown, designed + QSize(300, 200));
        QCOMPARE(textAfter, textBefore + QSize(300, 200));
        QVERIFY(qAbs(okCentreOffset) <= 1);
        QVERIFY(gapBelowText > 0);
    }

    void viewSqlWithNothingToShow_data()
    {
        QTest::addColumn<bool>("loaded");
        QTest::newRow("no report loaded") << false;
        QTest::newRow("empty SQL") << true;
    }

    void viewSqlWithNothingToShow()
    {
        QFETCH(bool, loaded);
        if (loaded) {
            load(loadableNames().constFirst());
            // With the SQL emptied, as with no report at all, ViewSQL opens no dialog and shows no
            // message.
            QVERIFY(Dispatch::put(m_preview->reportLibraryObject(), QStringLiteral("SQL_String"), QString()));
        }
        bool opened = false;
        DialogRunner::setHook([&](QDialog *) { opened = true; });
        m_preview->ViewSQL();
        QVERIFY(!opened);
        QVERIFY(m_messages->messages().isEmpty());
    }

    void viewSqlFailureIsReported()
    {
        load(loadableNames().constFirst());
        // The viewer lost its report behind the control's back.
        m_preview->viewer()->setReportSource(nullptr);
        bool opened = false;
        DialogRunner::setHook([&](QDialog *) { opened = true; });
        // The library object is still held but the viewer has no report, so ViewSQL reports an
        // error instead of opening the dialog.
        m_preview->ViewSQL();
        QVERIFY(!opened);
        expectOneMessage(QStringLiteral("An error occurred returning the SQL for this report."),
                         MessageService::Exclamation);
    }

    // Through the broker, as the main program hosts it.

    void controlCreatedByProgId()
    {
        const QString control = qEnvironmentVariable("QUORVIA_BUILD_DIR") + QStringLiteral("/lib/libQuorvARV.so");
        ComError e;
        // Registers the control's own library, separate from the report library registered in
        // initTestCase, and checks the type library entry and the class key it writes.
        QVERIFY2(ObjectBroker::registerServer(control, &e), qPrintable(e.description));
        QVERIFY(ObjectBroker::isTypeLibraryRegistered(QUuid(QStringLiteral("{5FAF8213-70BF-11D4-BFDD-000000000000}"))));
        QCOMPARE(ObjectBroker::typeLibraryHelpString(QUuid(QStringLiteral("{5FAF8213-70BF-11D4-BFDD-000000000000}")),
                                                     QStringLiteral("1.0")),
                 QStringLiteral("QuorviaARV"));
        // The registry is reloaded so that keys written by the registration become visible.
        Registry::instance().reload();
        QVERIFY(Registry::instance().keyExists(Hive::ClassesRoot,
                                               QStringLiteral("CLSID\\{5FAF8215-70BF-11D4-BFDD-000000000000}\\Control")));
        std::unique_ptr<QObject> preview(
            ObjectBroker::createByClsid(QUuid(QStringLiteral("{5FAF8215-70BF-11D4-BFDD-000000000000}")), &e));
        QVERIFY2(preview, qPrintable(e.description));
        QVERIFY(preview->isWidgetType());
        QCOMPARE(QString::fromLatin1(preview->metaObject()->className()), QStringLiteral("Preview"));
        const QString name = loadableNames().constFirst();
        // Properties are set only by the ids pinned in dispatchIds, as a late-bound host would set
        // them. The flag is written in its automation boolean form.
        QVERIFY(Dispatch::putById(preview.get(), 0x68030002, connectionString()));
        QVERIFY(Dispatch::putById(preview.get(), 0x68030003, QStringLiteral("SQLite")));
        QVERIFY(Dispatch::putById(preview.get(), 0x68030001, name));
        QVERIFY(Dispatch::putById(preview.get(), 0x68030004, QVariant::fromValue(Automation::fromBool(true))));
        QVERIFY(Automation::toBool(Dispatch::getById(preview.get(), 0x68030004)));
        // A load driven through the ids leaves a non-empty report caption.
        QVERIFY(!Dispatch::getById(preview.get(), 0x68030000).toString().isEmpty());
        // Creation by programmatic name must succeed as well as creation by class id.
        std::unique_ptr<QObject> byProgId(ObjectBroker::create(QStringLiteral("QuorviaARV.Preview"), &e));
        QVERIFY2(byProgId, qPrintable(e.description));
    }

    // What a user sees: the report's first page under the tool bar with the
    // two added tools, and the two dialogs. QUORVIA_SCREENSHOT_DIR keeps the
    // pictures for a look.
    void loadedPreviewAsShown()
    {
        const QString shots = qEnvironmentVariable("QUORVIA_SCREENSHOT_DIR", m_dir.path());
        m_preview->resize(1100, 800);
        m_preview->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_preview.get()));
        load(loadableNames().constFirst());
        // Fitting the page to the width and then processing events lets layout and painting settle
        // before the checks.
        m_preview->viewer()->setZoomMode(ReportViewer::FitWidth);
        QCoreApplication::processEvents();

        QToolBar *bar = m_preview->viewer()->toolBarWidget();
        QVERIFY(bar->isVisible());
        const QRect barRect = bar->geometry();
        for (const QString &caption : {QStringLiteral("Set Period"), QStringLiteral("View SQL")}) {
            ViewerTool *tool = findTool(caption);
            QVERIFY(tool);
            QWidget *button = bar->widgetForAction(m_preview->viewer()->actionFor(tool));
            QVERIFY2(button && button->isVisible(), qPrintable(caption));
            // Each added button must be visible and lie wholly inside the bar, measured in the
            // bar's own coordinates.
            QVERIFY2(QRect(QPoint(0, 0), barRect.size()).contains(button->geometry()), qPrintable(caption + " lies inside the bar"));
        }

        const QImage image = m_preview->grab().toImage();
        QVERIFY(image.save(shots + QStringLiteral("/preview.png")));
        const QRect page = m_preview->viewer()->pageView()->pageRect();
        QVERIFY(page.width() > 400);
        const QImage pageImage = m_preview->viewer()->pageView()->grab(page).toImage();
        int ink = 0;
        // Every second pixel in each direction is sampled, and dark pixels with gray below 128 are
        // counted. More than 100 shows that the page was painted with content.
        for (int y = 0; y < pageImage.height(); y += 2) {
            for (int x = 0; x < pageImage.width(); x += 2)
                ink += qGray(pageImage.pixel(x, y)) < 128 ? 1 : 0;
        }
        QVERIFY2(ink > 100, "the first page shows the report");

        DialogRunner::setHook([&](QDialog *d) {
            QCoreApplication::processEvents();
            d->grab().save(shots + QLatin1Char('/') + d->objectName() + QStringLiteral(".png"));
            // Every visible direct child must lie inside the dialog's rectangle, so no control is
            // cut off.
            for (QWidget *child : d->findChildren<QWidget *>()) {
                if (child->isVisible() && child->parentWidget() == d)
                    QVERIFY2(d->rect().contains(child->geometry()), qPrintable(child->objectName()));
            }
            // Rejecting closes each dialog so that the next call can go ahead.
            d->reject();
        });
        // The hook grabs and checks the period dialog and then the SQL dialog.
        m_preview->SetPeriod();
        m_preview->ViewSQL();
    }

private:
    ViewerTool *findTool(const QString &caption) const
    {
        // Returns the first tool with exactly that caption, or null if there is none.
        ViewerToolCollection *tools = m_preview->viewer()->toolBar()->tools();
        for (int i = 0; i < tools->Count(); ++i) {
            if (tools->Item(i)->caption() == caption)
                return tools->Item(i);
        }
        return nullptr;
    }

    QString connectionString() const { return QStringLiteral("Provider=SQLite;Data Source=") + m_database; }
    // Today's short form, used for a box that should hold a valid date.
    static QString today() { return DateConversion::shortDate(QDate::currentDate()); }

    // The report names the report library resolves to a design.
    static QStringList loadableNames()
    {
        // The names are found once and kept for the whole run, because finding them creates one
        // request per report. An empty result is looked up again on the next call.
        static QStringList names;
        if (names.isEmpty()) {
            ComError e;
            std::unique_ptr<QObject> list(ObjectBroker::create(QStringLiteral("QuorvAReps.QVListReps"), &e));
            // The list object returns all names as one string, split here on blanks. Without the
            // object, the list is empty.
            const QStringList all = list ? Dispatch::get(list.get(), QStringLiteral("Reps")).toString().split(
                                               QLatin1Char(' '), Qt::SkipEmptyParts)
                                         : QStringList();
            for (const QString &name : all) {
                std::unique_ptr<QObject> request(ObjectBroker::create(QStringLiteral("QuorvAReps.QVRepObject")));
                QString n = name;
                QVariantList args{n};
                // A name counts if the request returns a report instance or at least builds its
                // SQL.
                if (Dispatch::call(request.get(), QStringLiteral("objGetRepInstance"), args).value<QObject *>()
                    || !Dispatch::get(request.get(), QStringLiteral("SQL_String")).toString().isEmpty()) {
                    // Has a design: its SQL was built even though no data was bound.
                    names << name;
                }
            }
        }
        return names;
    }

    void setConnection(const QString &name)
    {
        // Sets the three properties a load needs: the sample database over SQLite and the given
        // report name.
        m_preview->setConnectionString(connectionString());
        m_preview->setProvider(QStringLiteral("SQLite"));
        m_preview->setReportName(name);
    }

    void load(const QString &name)
    {
        // Loads and checks for no message and a report shown. A failed QVERIFY returns only from
        // this helper, so the calling test goes on.
        setConnection(name);
        m_preview->setReportLoaded(true);
        QVERIFY2(m_messages->messages().isEmpty(), qPrintable(m_messages->texts().join(QLatin1Char('|'))));
        QVERIFY(m_preview->viewer()->reportSource());
    }

    QString librarySql() const
    {
        // The SQL that the held library object built for its current report.
        return Dispatch::get(m_preview->reportLibraryObject(), QStringLiteral("SQL_String")).toString();
    }

    QString sqlOfPeriod(const QString &name, const QDate &first, const QDate &last) const
    {
        // Asks a separate QVRelObject for the report over the given days and returns the SQL it
        // built, for comparison with the control's.
        std::unique_ptr<QObject> request(ObjectBroker::create(QStringLiteral("QuorvAReps.QVRelObject")));
        Dispatch::put(request.get(), QStringLiteral("RepProvider_Name"), QStringLiteral("SQLite"));
        Dispatch::put(request.get(), QStringLiteral("RepConnection_String"), connectionString());
        QVariantList args{name, QDateTime(first, QTime(0, 0)), QDateTime(last, QTime(0, 0))};
        std::unique_ptr<QObject> report(
            Dispatch::call(request.get(), QStringLiteral("objReloadRepInstance"), args).value<QObject *>());
        // A report with a parent is owned by that parent, so the unique_ptr gives it up instead of
        // deleting it. A report without a parent is deleted on return.
        if (report && report->parent())
            report.release();
        return Dispatch::get(request.get(), QStringLiteral("SQL_String")).toString();
    }

    void clickTool(const QString &caption)
    {
        ViewerToolCollection *tools = m_preview->viewer()->toolBar()->tools();
        for (int i = 0; i < tools->Count(); ++i) {
            if (tools->Item(i)->caption() == caption) {
                // Clicks through the viewer rather than the action. The test fails when no tool
                // has the caption.
                m_preview->viewer()->clickTool(tools->Item(i));
                return;
            }
        }
        QFAIL("no such tool");
    }

    static void clickDate(MonthView *calendar, const QDate &date)
    {
        calendar->setSelectedDate(date);
        // Selecting a date does not emit clicked, so the signal is raised here as a user's click
        // would raise it.
        emit calendar->clicked(date);
    }

    void expectOneMessage(const QString &text, MessageService::Icon icon)
    {
        // Exactly one message must have come, with the default pointer when it appeared, the given
        // text and icon, the control's title and only an OK button.
        QCOMPARE(m_pointersAtMessages, QList<int>{int(MousePointer::Default)});
        QCOMPARE(m_messages->texts(), QStringList{text});
        QCOMPARE(m_messages->messages().constFirst().icon, icon);
        QCOMPARE(m_messages->messages().constFirst().title, QStringLiteral("QuorvARV"));
        QCOMPARE(m_messages->messages().constFirst().buttons, MessageService::Ok);
    }

    // Holds the database and output files for the whole run, and is removed with the test object.
    QTemporaryDir m_dir;
    QString m_database;
    std::unique_ptr<MessageRecorder> m_messages;
    // Pointer values recorded by the callback that init installs, one for each message.
    QList<int> m_pointersAtMessages;
    // Declared after the recorder, so it is destroyed first.
    std::unique_ptr<Preview> m_preview;
};

QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
