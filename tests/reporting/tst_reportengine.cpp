/*
 * Runs the report engine end to end with Qt Test. A fixture report over seven in-memory
 * registrations is grouped by area and then by event, run, and its printed output checked. Each
 * test builds a layout, adds controls or connects lambdas to section and report signals (Format,
 * BeforePrint, AfterPrint, ReportStart, Error), then calls run(). It then reads the results back
 * through printedItems, pageTexts, pageCount, printed and the table of contents. The needed order
 * is layout and handlers first, run second, inspection last. Rendering tests also paint a page
 * into a QImage or print to a PDF file through QPrinter.
 */
#include "activereport.h"
#include "memoryrowsource.h"
#include "messageservice.h"
#include "reportchart.h"
#include "reportdatacontrol.h"
#include "reportfield.h"
#include "reportlabel.h"
#include "reportprinter.h"
#include "reportsection.h"

#include <QFile>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The formats these tests expect (decimal point, dates) are the C locale's,
// whatever the desktop's: Qt reads the locale from LC_ALL when it first
// needs it, after this has run.
static void useCLocale()
{
    // C.UTF-8 keeps UTF-8 text while giving C formatting, so the money format in summaries_data
    // yields a "." decimal point and "," grouping, as its expected strings need.
    qputenv("LC_ALL", "C.UTF-8");
}
// Q_CONSTRUCTOR_FUNCTION runs useCLocale during static initialisation, before QTEST_MAIN builds
// the application, so no test sees the desktop's locale.
Q_CONSTRUCTOR_FUNCTION(useCLocale)

namespace {

// Registrations of two program areas: area, event id, hours, budget,
// payment, rating. Area A has events 1 and 2 (10 hours each, budgets 100 and
// 200, three payments of 50 each); area B has event 3 (6 hours, budget 40,
// one payment of -25).
RowSourcePtr registrations()
{
    // The column names listed here are what fields bind to by data field. Names not in this list,
    // such as CountClasses and ParticipantNumber, are used in summaries to show counts that need
    // no column.
    auto rows = std::make_shared<MemoryRowSource>(
        QStringList{"Area", "EventID", "NumberOfHours", "Budget", "PaymentAmount", "Rating"});
    // Hours and budget repeat on every row of an event, so a plain sum counts them once per row.
    // The distinct sums over CourseID count each event once: A's hours are 10 + 10 = 20, and the
    // budgets are 100 + 200 + 40 = 340.
    rows->appendRow({"A", 1, 10, 100.0, 50.0, 3});
    rows->appendRow({"A", 1, 10, 100.0, 50.0, 4});
    rows->appendRow({"A", 1, 10, 100.0, 50.0, 5});
    // This empty rating is the one the average row must skip: event 2 averages (4 + 4) / 2 = 4.00,
    // not (0 + 4 + 4) / 3.
    rows->appendRow({"A", 2, 10, 200.0, 50.0, QVariant()});
    rows->appendRow({"A", 2, 10, 200.0, 50.0, 4});
    rows->appendRow({"A", 2, 10, 200.0, 50.0, 4});
    rows->appendRow({"B", 3, 6, 40.0, -25.0, 2});
    return rows;
}

// A report with an area group and an event group inside it.
class FixtureReport : public ActiveReport
{
public:
    // Lays out one group per area with one group per event inside it. Each header, footer, detail,
    // report footer and page footer is 300 high, in the same units setPageSizeTwips takes. The
    // page header keeps no set height. The detail holds the payment field and the data control
    // DAOData1, which receives the row source.
    explicit FixtureReport(RowSourcePtr rows)
    {
        setName(QStringLiteral("Fixture_Report"));
        setCaption(QStringLiteral("Fixture"));
        reportHeader()->setHeight(600);
        reportHeader()->addLabel(QStringLiteral("Title"), QRect(0, 0, 6000, 400), QStringLiteral("Fixture Title"));
        // addGroup is called outer first; sectionOrderAndGroupBreaks shows GroupHeader0 laid out
        // before GroupHeader1. The event group's key "CourseID" is not a column of the rows but
        // the name of the event header's field bound to EventID. The three event footers expected
        // in summaries show this group breaking once per event.
        area = addGroup(QStringLiteral("GroupHeader0"), QStringLiteral("GroupFooter0"), QStringLiteral("Area"));
        event = addGroup(QStringLiteral("GroupHeader1"), QStringLiteral("GroupFooter1"), QStringLiteral("CourseID"));
        area.header->setHeight(300);
        area.header->addField(QStringLiteral("ProgArea"), QRect(0, 0, 2000, 300), QStringLiteral("Area"));
        event.header->setHeight(300);
        event.header->addField(QStringLiteral("CourseID"), QRect(0, 0, 1000, 300), QStringLiteral("EventID"));
        detail()->setHeight(300);
        detail()->addField(QStringLiteral("PayAmount"), QRect(3000, 0, 1500, 300), QStringLiteral("PaymentAmount"));
        detail()->addDataControl(QStringLiteral("DAOData1"));
        area.footer->setHeight(300);
        event.footer->setHeight(300);
        reportFooter()->setHeight(300);
        pageFooter()->setHeight(300);
        dataControl()->setRowSource(std::move(rows));
        // An explicitly empty device name counts as naming the printer (see
        // defaultPrinterUntilNamed), so the fixture leaves the system default printer's name
        // unused.
        printer()->setDeviceName(QString());
    }

    // Puts a field at x 5000, 2000 wide, in the given section and makes it a summary over
    // dataField. group and distinct are passed as section and control names (for example
    // "GroupHeader0", "CourseID"); grand totals pass an empty group. format is applied to the
    // result's output.
    ReportField *addSummary(ReportSection *section, const QString &name, const QString &dataField,
                            ReportField::SummaryType type, ReportField::SummaryFunction function,
                            ReportField::SummaryRunning running, const QString &group,
                            const QString &distinct, const QString &format)
    {
        ReportField *f = section->addField(name, QRect(5000, 0, 2000, 300), dataField);
        f->setSummary(type, function, running, group, distinct);
        f->setOutputFormat(format);
        return f;
    }

    // The texts the named control printed, in order over all pages.
    QStringList printed(const QString &control) const
    {
        // Pages are walked from 0 upward and items in their stored order. Matching on the control
        // name is exact and case-sensitive. A control printed several times yields one entry per
        // printing, and a control that never prints yields an empty list.
        QStringList texts;
        for (int p = 0; p < pageCount(); ++p) {
            const QList<PrintedItem> items = printedItems(p);
            for (const PrintedItem &item : items) {
                if (item.control == control)
                    texts << item.text;
            }
        }
        return texts;
    }

    // Handles returned by addGroup; tests use header and footer to add fields and to connect
    // section signals.
    Group area;
    Group event;
};

} // namespace

// Each private slot is a test. A slot ending in _data supplies the rows for the slot of the same
// name, which QTest runs once per row.
class TestReportEngine : public QObject
{
    Q_OBJECT

private slots:
    void summaries_data();
    void summaries();
    void sectionOrderAndGroupBreaks();
    void hiddenSectionStillRaisesEvents();
    void summaryOverwrittenInBeforePrint();
    void pageNumberOfPageCount();
    void tableOfContentsRecordsPages();
    void printerErrorCanBeCancelled_data();
    void printerErrorCanBeCancelled();
    void emptyRowSource();
    void lateBoundMembers();
    void controlsFoundByTheirCurrentName();
    void defaultPrinterUntilNamed();
    void chartRows();
    void rendersAndExportsPdf();
    void printsToPrinter_data();
    void printsToPrinter();
    void growingSectionSplitsAcrossPages();
    void textShrinksToItsBox_data();
    void textShrinksToItsBox();
    void fittedTextKeepsAGapToItsNeighbour_data();
    void fittedTextKeepsAGapToItsNeighbour();
    void wrappedTextsGrowAsLaidOut_data();
    void wrappedTextsGrowAsLaidOut();
};

void TestReportEngine::summaries_data()
{
    // The enums travel as int columns and are cast back to their types in summaries.
    QTest::addColumn<QString>("dataField");
    QTest::addColumn<QString>("section");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("function");
    QTest::addColumn<int>("running");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("distinct");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QStringList>("expected");

    // Positive;negative sections: a negative value prints in parentheses without its sign, so -25
    // becomes ($25.00).
    const QString money = QStringLiteral("$#,##0.00;($#,##0.00)");
    // Area A has six payments of 50, giving 300; area B has one of -25.
    QTest::newRow("group sum per area")
        << "PaymentAmount" << "GroupFooter0" << int(ReportField::GroupTotal) << int(ReportField::Sum)
        << int(ReportField::RunningNone) << "GroupHeader0" << "" << money
        << QStringList{"$300.00", "($25.00)"};
    // Event 1 has three payments of 50 (150), event 2 likewise (150), and event 3 has -25.
    QTest::newRow("group sum per event")
        << "PaymentAmount" << "GroupFooter1" << int(ReportField::GroupTotal) << int(ReportField::Sum)
        << int(ReportField::RunningNone) << "GroupHeader1" << "" << money
        << QStringList{"$150.00", "$150.00", "($25.00)"};
    // Event 1 rates 3, 4, 5, giving 4.00. Event 2 rates empty, 4, 4, which gives 4.00 only when
    // the empty rating is left out of both sum and count. Event 3 rates 2, giving 2.00.
    QTest::newRow("average skips empty ratings")
        << "Rating" << "GroupFooter1" << int(ReportField::GroupTotal) << int(ReportField::Average)
        << int(ReportField::RunningGroup) << "GroupHeader1" << "" << "0.00"
        << QStringList{"4.00", "4.00", "2.00"};
    // Area A's hours repeat 10 on all six rows, but distinct over CourseID gives 10 + 10 = 20.
    // Area B gives 6.
    QTest::newRow("group distinct sum of hours over events")
        << "NumberOfHours" << "GroupFooter0" << int(ReportField::GroupTotal) << int(ReportField::DistinctSum)
        << int(ReportField::RunningNone) << "GroupHeader0" << "CourseID" << ""
        << QStringList{"20", "6"};
    // One budget per event: 100 + 200 + 40 = 340.
    QTest::newRow("grand distinct sum of budgets over events")
        << "Budget" << "ReportFooter" << int(ReportField::GrandTotal) << int(ReportField::DistinctSum)
        << int(ReportField::RunningNone) << "" << "CourseID" << money << QStringList{"$340.00"};
    // The three event ids 1, 2 and 3 give 3, although CountClasses is no column of the rows.
    QTest::newRow("grand distinct count of events, column not returned")
        << "CountClasses" << "ReportFooter" << int(ReportField::GrandTotal) << int(ReportField::DistinctCount)
        << int(ReportField::RunningNone) << "" << "CourseID" << "" << QStringList{"3"};
    // Six rows in area A and one in B, counted on a column the rows lack.
    QTest::newRow("group count of rows, column not returned")
        << "ParticipantNumber" << "GroupFooter0" << int(ReportField::GroupTotal) << int(ReportField::Count)
        << int(ReportField::RunningNone) << "GroupHeader0" << "" << "" << QStringList{"6", "1"};
    // A running sum shown in the detail adds 50 per row up to 300, then restarts at the area
    // break, so B shows -25.
    QTest::newRow("running sum within the area")
        << "PaymentAmount" << "Detail" << int(ReportField::GroupTotal) << int(ReportField::Sum)
        << int(ReportField::RunningGroup) << "GroupHeader0" << "" << "0"
        << QStringList{"50", "100", "150", "200", "250", "300", "-25"};
    // RunningAll is not reset at area breaks: 300 after A, then 300 - 25 = 275 after B.
    QTest::newRow("running sum over the report")
        << "PaymentAmount" << "GroupFooter0" << int(ReportField::GroupTotal) << int(ReportField::Sum)
        << int(ReportField::RunningAll) << "GroupHeader0" << "" << "0" << QStringList{"300", "275"};
    // 6 × 50 - 25 = 275.
    QTest::newRow("grand sum")
        << "PaymentAmount" << "ReportFooter" << int(ReportField::GrandTotal) << int(ReportField::Sum)
        << int(ReportField::RunningNone) << "" << "" << money << QStringList{"$275.00"};
}

void TestReportEngine::summaries()
{
    QFETCH(QString, dataField);
    QFETCH(QString, section);
    QFETCH(int, type);
    QFETCH(int, function);
    QFETCH(int, running);
    QFETCH(QString, group);
    QFETCH(QString, distinct);
    QFETCH(QString, format);
    QFETCH(QStringList, expected);

    FixtureReport report(registrations());
    // qobject_cast yields null for an unknown name or a non-section, and QVERIFY then ends the row
    // before the pointer is used.
    auto *target = qobject_cast<ReportSection *>(report.section(section));
    QVERIFY(target);
    report.addSummary(target, QStringLiteral("Total"), dataField, ReportField::SummaryType(type),
                      ReportField::SummaryFunction(function), ReportField::SummaryRunning(running), group,
                      distinct, format);
    // printed reads the pages of this run, so run must succeed first.
    QVERIFY(report.run());
    QCOMPARE(report.printed(QStringLiteral("Total")), expected);
}

void TestReportEngine::sectionOrderAndGroupBreaks()
{
    // Area A returns after B: it forms a further group of its own.
    auto rows = std::make_shared<MemoryRowSource>(QStringList{"Area", "EventID", "PaymentAmount"});
    // Rows A, B, A show that a group breaks on each change of value; the rows are not sorted into
    // groups first.
    rows->appendRow({"A", 1, 1});
    rows->appendRow({"B", 2, 2});
    rows->appendRow({"A", 3, 3});
    FixtureReport report(rows);

    QStringList events;
    for (ReportSection *s : report.sections()) {
        const QString name = s->objectName();
        // name is captured by value so each lambda records its own section, while events is shared
        // by reference.
        connect(s, &ReportSection::Format, this, [&events, name] { events << name; });
    }
    connect(&report, &ActiveReport::ReportStart, this, [&events] { events << QStringLiteral("ReportStart"); });
    QVERIFY(report.run());

    // Every row here starts a new area and event, so each detail is wrapped in both headers and
    // both footers. The page header formats after the report header, and the report footer before
    // the page footer.
    const QStringList expected{
        "ReportStart",  "ReportHeader", "PageHeader",   "GroupHeader0", "GroupHeader1", "Detail",
        "GroupFooter1", "GroupFooter0", "GroupHeader0", "GroupHeader1", "Detail",       "GroupFooter1",
        "GroupFooter0", "GroupHeader0", "GroupHeader1", "Detail",       "GroupFooter1", "GroupFooter0",
        "ReportFooter", "PageFooter"};
    QCOMPARE(events, expected);
    QCOMPARE(report.printed(QStringLiteral("ProgArea")), (QStringList{"A", "B", "A"}));
    // Section order of the layout itself.
    QStringList order;
    for (ReportSection *s : report.sections())
        order << s->objectName();
    // Layout order puts PageFooter before ReportFooter, though the events above format
    // ReportFooter first.
    QCOMPARE(order, (QStringList{"ReportHeader", "PageHeader", "GroupHeader0", "GroupHeader1", "Detail",
                                 "GroupFooter1", "GroupFooter0", "PageFooter", "ReportFooter"}));
}

void TestReportEngine::hiddenSectionStillRaisesEvents()
{
    FixtureReport report(registrations());
    // The detail is hidden, yet the spies below expect each of its three events once per row.
    report.detail()->setVisible(false);
    QSignalSpy format(report.detail(), &ReportSection::Format);
    QSignalSpy before(report.detail(), &ReportSection::BeforePrint);
    QSignalSpy after(report.detail(), &ReportSection::AfterPrint);
    // Section code keeps a running value in a hidden field.
    ReportField *running = report.detail()->addField(QStringLiteral("RunningHours"), QRect(0, 0, 100, 100));
    running->setVisible(false);
    ReportField *hours = report.detail()->addField(QStringLiteral("Hours"), QRect(0, 0, 100, 100),
                                                  QStringLiteral("NumberOfHours"));
    connect(report.detail(), &ReportSection::Format, this,
            [running, hours] { running->setValue(running->number() + hours->number()); });
    QVERIFY(report.run());

    // registrations() is built again only to count its rows (7).
    const int rows = registrations()->rowCount();
    QCOMPARE(format.count(), rows);
    QCOMPARE(before.count(), rows);
    QCOMPARE(after.count(), rows);
    // PayAmount is visible itself but lives in the hidden detail, so it prints nothing.
    QVERIFY(report.printed(QStringLiteral("PayAmount")).isEmpty());
    QVERIFY(report.printed(QStringLiteral("RunningHours")).isEmpty());
    QCOMPARE(running->number(), 10.0 * 6 + 6);
}

void TestReportEngine::summaryOverwrittenInBeforePrint()
{
    FixtureReport report(registrations());
    // Counts EventID per area with no format, so the numbers print without decimals.
    ReportField *sum = report.addSummary(report.area.footer, QStringLiteral("SumTrainees1"), QStringLiteral("EventID"),
                                         ReportField::GroupTotal, ReportField::Count, ReportField::RunningNone,
                                         QStringLiteral("GroupHeader0"), {}, {});
    QList<double> seenAtFormat;
    // Format sees the engine's counts 6 and 1. The BeforePrint handler adds 100, and the printed
    // 106 and 101 show that a value set in BeforePrint is what prints, with no recount after it.
    connect(report.area.footer, &ReportSection::Format, this, [&] { seenAtFormat << sum->number(); });
    connect(report.area.footer, &ReportSection::BeforePrint, this, [sum] { sum->setValue(sum->number() + 100); });
    QVERIFY(report.run());
    // The engine's count is there before the section's events; the code's value prints.
    QCOMPARE(seenAtFormat, (QList<double>{6, 1}));
    QCOMPARE(report.printed(QStringLiteral("SumTrainees1")), (QStringList{"106", "101"}));
}

void TestReportEngine::pageNumberOfPageCount()
{
    FixtureReport report(registrations());
    ReportField *number = report.pageFooter()->addField(QStringLiteral("PageNumber"), QRect(0, 0, 600, 300));
    number->setSummary(ReportField::PageTotal, ReportField::Count, ReportField::RunningAll);
    number->setOutputFormat(QStringLiteral("##0"));
    ReportField *count = report.pageFooter()->addField(QStringLiteral("PageCount"), QRect(1000, 0, 600, 300));
    count->setSummary(ReportField::PageTotal, ReportField::Count, ReportField::RunningNone);
    count->setOutputFormat(QStringLiteral("##0"));
    // Report header, page header and footer take 600 + 0 + 300 twips; every
    // other band 300. The fixture prints 7 + 3 + 2 + 3 + 2 + 1 bands
    // (details, event headers, area headers, event footers, area footers,
    // report footer) = 18 bands of 300 twips after the report header.
    report.setMarginsTwips(QMargins(0, 0, 0, 0));
    // Zero margins and a height of 2700 leave 2400 after the 300 page footer, room for eight bands
    // of 300.
    report.setPageSizeTwips(QSize(12000, 300 * 8 + 300));
    QVERIFY(report.run());

    // The first page holds (2400 - 600) / 300 = 6 bands after the report header. The remaining 18
    // - 6 = 12 need (12 + 7) / 8 = 2 more pages, which is a rounded-up division, so there are 3
    // pages.
    const int bandsFirstPage = (300 * 8 - 600) / 300;
    const int remaining = 18 - bandsFirstPage;
    const int expectedPages = 1 + (remaining + 7) / 8;
    QCOMPARE(expectedPages, 3);
    QCOMPARE(report.pageCount(), expectedPages);
    for (int p = 0; p < report.pageCount(); ++p) {
        QStringList numbers;
        for (const ActiveReport::PrintedItem &item : report.printedItems(p)) {
            if (item.section == QLatin1String("PageFooter"))
                numbers << item.text;
        }
        // The expected order, number then count, matches the order the two fields were added and
        // their x positions 0 and 1000. On page 2 the footer prints "2" then "3".
        QCOMPARE(numbers, (QStringList{QString::number(p + 1), QString::number(expectedPages)}));
    }
    // Every band stays inside its page body.
    for (int p = 0; p < report.pageCount(); ++p) {
        for (const ActiveReport::PrintedItem &item : report.printedItems(p)) {
            if (item.section != QLatin1String("PageFooter"))
                QVERIFY2(item.rect.bottom() < 300 * 8, qPrintable(item.control));
        }
    }
}

void TestReportEngine::tableOfContentsRecordsPages()
{
    FixtureReport report(registrations());
    // The same three-page setup as pageNumberOfPageCount, so area B can start on a later page than
    // A.
    report.setMarginsTwips(QMargins(0, 0, 0, 0));
    report.setPageSizeTwips(QSize(12000, 300 * 8 + 300));
    auto *area = report.field(QStringLiteral("ProgArea"));
    // The entry is added after the area header prints, so it records the page that header landed
    // on; area captures the field's current text.
    connect(report.area.header, &ReportSection::AfterPrint, this, [&report, area] { report.toc()->add(area->text()); });
    QVERIFY(report.run());
    const QList<ReportToc::Entry> toc = report.tableOfContents();
    QCOMPARE(toc.size(), 2);
    QCOMPARE(toc.at(0).text, QStringLiteral("A"));
    // Page numbers in the table of contents are 1-based.
    QCOMPARE(toc.at(0).page, 1);
    QCOMPARE(toc.at(1).text, QStringLiteral("B"));
    // Area B's header lands on the page that prints it.
    int pageOfB = -1;
    for (int p = 0; p < report.pageCount(); ++p) {
        // Empty pages are skipped. pageOfB keeps the last page whose texts contain "B", made
        // 1-based to match the table.
        if (report.printedItems(p).size() && report.pageTexts(p).contains(QStringLiteral("B")))
            pageOfB = p + 1;
    }
    QCOMPARE(toc.at(1).page, pageOfB);
    // A second run starts a new table of contents.
    QVERIFY(report.run());
    QCOMPARE(report.tableOfContents().size(), 2);
}

void TestReportEngine::printerErrorCanBeCancelled_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<int>("messages");
    // Cancelling means no message is shown; otherwise the engine shows one.
    QTest::newRow("handler cancels the message") << true << 0;
    QTest::newRow("engine shows its message") << false << 1;
}

void TestReportEngine::printerErrorCanBeCancelled()
{
    QFETCH(bool, cancel);
    QFETCH(int, messages);
    // The recorder's messages() is what the engine displayed during this test, checked against the
    // row's count.
    MessageRecorder recorder;
    FixtureReport report(registrations());
    // A device name no printer has makes the run raise an Error numbered 5007.
    report.printer()->setDeviceName(QStringLiteral("No Such Printer 4711"));
    QList<int> numbers;
    connect(&report, &ActiveReport::Error, this, [&](ReportError *error) {
        numbers << error->number;
        if (cancel && error->number == 5007) {
            report.printer()->setDeviceName(QString());
            error->cancelDisplay = true;
        }
    });
    // The run still returns true and all seven detail payments print, so the printer error does
    // not stop the report.
    QVERIFY(report.run());
    QCOMPARE(numbers, QList<int>{5007});
    QCOMPARE(recorder.messages().size(), messages);
    QCOMPARE(report.printer()->deviceName().isEmpty(), cancel);
    // The report still runs to its end.
    QCOMPARE(report.printed(QStringLiteral("PayAmount")).size(), 7);
}

void TestReportEngine::emptyRowSource()
{
    // A source with an Area column and no rows.
    FixtureReport report(std::make_shared<MemoryRowSource>(QStringList{"Area"}));
    QSignalSpy detail(report.detail(), &ReportSection::Format);
    QSignalSpy footer(report.reportFooter(), &ReportSection::Format);
    QVERIFY(report.run());
    // With no rows there is no detail, but the report footer formats once and one page prints,
    // carrying the report header's title.
    QCOMPARE(detail.count(), 0);
    QCOMPARE(footer.count(), 1);
    QCOMPARE(report.pageCount(), 1);
    QVERIFY(report.pageTexts(0).contains(QStringLiteral("Fixture Title")));
}

void TestReportEngine::lateBoundMembers()
{
    FixtureReport report(registrations());
    report.reportHeader()->addLabel(QStringLiteral("RepPeriod"), QRect(0, 400, 4000, 200), QStringLiteral("x"));
    // control() returns a plain QObject, as late-bound code would see it.
    QObject *label = report.control(QStringLiteral("RepPeriod"));
    QVERIFY(label);
    // QObject::setProperty returns true only for a declared property; an undeclared name would
    // become a dynamic property and return false. The QVERIFY therefore shows "caption" is a real
    // property of the label.
    QVERIFY(label->setProperty("caption", QStringLiteral("From a To b")));
    QCOMPARE(report.label(QStringLiteral("RepPeriod"))->caption(), QStringLiteral("From a To b"));
    QCOMPARE(report.property("caption").toString(), QStringLiteral("Fixture"));
    QCOMPARE(report.property("name").toString(), QStringLiteral("Fixture_Report"));
    QObject *data = report.control(QStringLiteral("DAOData1"));
    QVERIFY(data);
    // The recordset goes in through the property, as a late-bound put does.
    auto rows = std::make_shared<MemoryRowSource>(QStringList{"Area", "PaymentAmount"}, QList<QVariantList>{{"Z", 9}});
    // The recordset replaces the source the fixture set, so the run prints the single area "Z".
    QVERIFY(data->setProperty("recordset", QVariant::fromValue<RowSourcePtr>(rows)));
    QVERIFY(report.run());
    QCOMPARE(report.printed(QStringLiteral("ProgArea")), QStringList{"Z"});
}

void TestReportEngine::controlsFoundByTheirCurrentName()
{
    FixtureReport report(registrations());
    ReportField *area = report.field(QStringLiteral("ProgArea"));
    QVERIFY(area);
    // Name lookup ignores case.
    QCOMPARE(report.field(QStringLiteral("PROGAREA")), area);
    area->setObjectName(QStringLiteral("Area2"));
    // After the rename, the old name no longer finds the field and the new one does (again in
    // another case). A control added later under the old name is found by it.
    QVERIFY(!report.control(QStringLiteral("ProgArea")));
    QCOMPARE(report.field(QStringLiteral("area2")), area);
    ReportLabel *late =
        report.reportFooter()->addLabel(QStringLiteral("ProgArea"), QRect(0, 0, 2000, 200), QStringLiteral("x"));
    QCOMPARE(report.control(QStringLiteral("ProgArea")), late);
}

void TestReportEngine::defaultPrinterUntilNamed()
{
    // A bare report whose printer was never named.
    ActiveReport report;
    QVERIFY(!report.printer()->isNamed());
    // The unnamed printer reports the system default's name, and running with it raises no Error.
    QCOMPARE(report.printer()->deviceName(), QPrinterInfo::defaultPrinterName());
    int errors = 0;
    connect(&report, &ActiveReport::Error, this, [&errors] { ++errors; });
    QVERIFY(report.run());
    QCOMPARE(errors, 0);
    report.printer()->setDeviceName(QString());
    // Setting an empty name still marks the printer as named, and its name then stays empty.
    QVERIFY(report.printer()->isNamed());
    QCOMPARE(report.printer()->deviceName(), QString());
}

void TestReportEngine::chartRows()
{
    FixtureReport report(registrations());
    report.reportFooter()->setHeight(4000);
    ReportChart *chart = report.reportFooter()->addChart(QStringLiteral("MSChart1"), QRect(0, 300, 8000, 3600));
    chart->setTitle(QStringLiteral("Enrolled and Finished Trainees"));
    // rowCount starts at 0. The handler runs once per area header, grows the count, and moves row
    // forward only from the second area. Area A therefore labels row 1 and area B row 2, leaving
    // rowCount 2 and row 2.
    chart->setRowCount(0);
    connect(report.area.header, &ReportSection::Format, this, [&report, chart] {
        chart->setRowCount(chart->rowCount() + 1);
        if (chart->rowCount() > 1)
            chart->setRow(chart->row() + 1);
        chart->setRowLabel(report.field(QStringLiteral("ProgArea"))->text());
    });
    QVERIFY(report.run());
    QCOMPARE(chart->rowCount(), 2);
    QCOMPARE(chart->row(), 2);
    QCOMPARE(chart->labelAt(1), QStringLiteral("A"));
    QCOMPARE(chart->labelAt(2), QStringLiteral("B"));
    // Rows run from 1 to rowCount, so 3 and 0 are refused with false.
    QVERIFY(!chart->setRow(3));
    QVERIFY(!chart->setRow(0));
    // setData sets the current row, 2, from the string "16", and valueAt reads it back as 16.0.
    chart->setData(QStringLiteral("16"));
    QCOMPARE(chart->valueAt(2), 16.0);

    QImage image(850, 1100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // The last page is painted scaled into the whole 850 × 1100 image.
    report.renderPage(&painter, report.pageCount() - 1, QRectF(image.rect()));
    painter.end();
    // Something was drawn where the chart sits.
    int dark = 0;
    // Every third pixel in both directions is sampled. More than 100 samples with gray below 200
    // count as drawn content on the white fill.
    for (int y = 0; y < image.height(); y += 3) {
        for (int x = 0; x < image.width(); x += 3)
            dark += qGray(image.pixel(x, y)) < 200 ? 1 : 0;
    }
    QVERIFY(dark > 100);
}

void TestReportEngine::rendersAndExportsPdf()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    FixtureReport report(registrations());
    const QString path = dir.filePath(QStringLiteral("fixture.pdf"));
    QString error;
    // exportPdf is called with no earlier run(), so it produces pages on its own.
    QVERIFY2(report.exportPdf(path, &error), qPrintable(error));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    // A PDF file begins with "%PDF" and ends with "%%EOF"; trimmed() allows trailing whitespace.
    QVERIFY(pdf.startsWith("%PDF"));
    QVERIFY(pdf.trimmed().endsWith("%%EOF"));

    // A file that cannot be written leaves nothing behind.
    const QString bad = dir.filePath(QStringLiteral("missing/folder/x.pdf"));
    // The folder does not exist, so the export must fail, fill error and leave no file behind.
    QVERIFY(!report.exportPdf(bad, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFile::exists(bad));
}

void TestReportEngine::printsToPrinter_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("pages");
    // 0 and 0 print all three pages; 2 and 2 print only page 2. A range of 2 to 9 is cut at the
    // last page, giving pages 2 and 3.
    QTest::newRow("all pages") << 0 << 0 << 3;
    QTest::newRow("second page only") << 2 << 2 << 1;
    QTest::newRow("range past the end") << 2 << 9 << 2;
}

void TestReportEngine::printsToPrinter()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, pages);
    QTemporaryDir dir;
    FixtureReport report(registrations());
    report.setMarginsTwips(QMargins(0, 0, 0, 0));
    report.setPageSizeTwips(QSize(12000, 300 * 8 + 300));
    QVERIFY(report.run());
    QCOMPARE(report.pageCount(), 3);

    // A PDF-format QPrinter writes to the file named below, so no real printer is used.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString path = dir.filePath(QStringLiteral("printed.pdf"));
    printer.setOutputFileName(path);
    QVERIFY(report.print(&printer, from, to));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    // Each page object of the document names its parent page tree.
    QCOMPARE(int(pdf.count("/Parent")), pages);
}

void TestReportEngine::growingSectionSplitsAcrossPages()
{
    // One row whose note wraps into far more lines than a page holds.
    QStringList sentences;
    // 400 sentences make one note much longer than a page holds.
    for (int i = 1; i <= 400; ++i)
        sentences << QStringLiteral("Sentence %1 of the evaluation note.").arg(i);
    const QString note = sentences.join(QLatin1Char(' '));
    auto rows = std::make_shared<MemoryRowSource>(QStringList{"Result", "EvalNotes"});
    rows->appendRow({QStringLiteral("Pass"), note});

    ActiveReport report;
    report.printer()->setDeviceName(QString());
    report.pageHeader()->setHeight(300);
    report.pageHeader()->addLabel(QStringLiteral("Heading"), QRect(0, 0, 3000, 300), QStringLiteral("Outcomes"));
    report.detail()->setHeight(600);
    // setCanGrow lets the 600-high detail grow to the wrapped note's height, which forces it
    // across pages.
    report.detail()->setCanGrow(true);
    report.detail()->addField(QStringLiteral("Result"), QRect(0, 0, 1500, 300), QStringLiteral("Result"));
    ReportField *notes = report.detail()->addField(QStringLiteral("Notes"), QRect(1600, 0, 7000, 600),
                                                   QStringLiteral("EvalNotes"));
    notes->setWordWrap(true);
    report.detail()->addDataControl(QStringLiteral("DAOData1"));
    report.pageFooter()->setHeight(400);
    report.pageFooter()->addLabel(QStringLiteral("Footer"), QRect(0, 0, 3000, 400), QStringLiteral("Page foot"));
    report.dataControl()->setRowSource(rows);
    QVERIFY(report.run());
    QVERIFY(report.pageCount() >= 3);

    const int bodyTop = report.marginsTwips().top();
    // The body ends above the 400-high page footer; the check below also adds the 300-high page
    // header to the top.
    const int bodyBottom = report.pageSizeTwips().height() - report.marginsTwips().bottom() - 400;
    QStringList printedNote;
    for (int p = 0; p < report.pageCount(); ++p) {
        bool headingSeen = false;
        bool noteSeen = false;
        for (const ActiveReport::PrintedItem &item : report.printedItems(p)) {
            headingSeen = headingSeen || item.control == QLatin1String("Heading");
            if (item.control == QLatin1String("Notes")) {
                noteSeen = true;
                printedNote << item.text;
                // Every part of the note lies between the page header and the footer.
                QVERIFY2(item.rect.top() >= bodyTop + 300 && item.rect.bottom() <= bodyBottom,
                         qPrintable(QStringLiteral("page %1: %2..%3").arg(p + 1).arg(item.rect.top()).arg(item.rect.bottom())));
            }
        }
        // Every page the detail spans must show part of the note, the page heading and the page
        // footer.
        QVERIFY(noteSeen);
        QVERIFY(headingSeen);
        QVERIFY(report.pageTexts(p).contains(QStringLiteral("Page foot")));
    }
    // Nothing of the note is lost or repeated.
    QCOMPARE(printedNote.join(QLatin1Char(' ')).simplified(), note);
    // The one-line Result field appears once on the first page.
    QCOMPARE(report.pageTexts(0).count(QStringLiteral("Pass")), 1);
}

void TestReportEngine::textShrinksToItsBox_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("wrap");
    QTest::newRow("short text, one line") << QStringLiteral("Code") << false;
    QTest::newRow("long text, one line") << QStringLiteral("Total Registration Payments of the Whole Period :") << false;
    QTest::newRow("long text, wrapping, fixed height")
        << QStringLiteral("Enrolled and finished trainees of every organisation and service type") << true;
    QTest::newRow("one long word, wrapping") << QStringLiteral("Supercalifragilisticexpialidocious-Trainees") << true;
}

void TestReportEngine::textShrinksToItsBox()
{
    QFETCH(QString, text);
    QFETCH(bool, wrap);
    ActiveReport report;
    report.printer()->setDeviceName(QString());
    report.reportHeader()->setHeight(600);
    // The box is 1800 wide and 300 high. The long texts cannot fit at the set size, either on one
    // line or wrapped in that height.
    ReportLabel *label = report.reportHeader()->addLabel(QStringLiteral("Caption"), QRect(0, 0, 1800, 300), text);
    label->setFont(QStringLiteral("Times New Roman"), 11, true);
    label->setWordWrap(wrap);
    QVERIFY(report.run());
    const QList<ActiveReport::PrintedItem> items = report.printedItems(0);
    QCOMPARE(items.size(), 1);
    const ActiveReport::PrintedItem &item = items.constFirst();
    // The text is measured with the font, flags and rect the engine printed it with. The result
    // must lie inside the item's rect, with half a unit of slack for rounding.
    const QRectF drawn = QFontMetricsF(item.font).boundingRect(QRectF(item.rect), item.flags, item.text);
    QVERIFY2(QRectF(item.rect).adjusted(-0.5, -0.5, 0.5, 0.5).contains(drawn),
             qPrintable(QStringLiteral("%1 x %2 in %3 x %4").arg(drawn.width()).arg(drawn.height())
                            .arg(item.rect.width()).arg(item.rect.height())));
    // A text that fits keeps the design's size.
    if (text.size() < 10)
        QCOMPARE(item.font.pixelSize(), label->drawingFont().pixelSize());
    else
        QVERIFY(item.font.pixelSize() < label->drawingFont().pixelSize());
}

// A title drawn smaller to fit its box does not run into the code printed in
// the box beside it: a gap stays between the two texts as drawn.
void TestReportEngine::fittedTextKeepsAGapToItsNeighbour_data()
{
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<bool>("rightAligned"); // the long text right-aligned, its neighbour on its left
    QTest::newRow("one line") << false << false;
    QTest::newRow("wrapping") << true << false;
    QTest::newRow("right-aligned") << false << true;
}

void TestReportEngine::fittedTextKeepsAGapToItsNeighbour()
{
    QFETCH(bool, wrap);
    QFETCH(bool, rightAligned);
    ActiveReport report;
    report.printer()->setDeviceName(QString());
    report.reportHeader()->setHeight(320);
    // Left-aligned, the title spans 0 to 3500 and the code 3500 to 4200, touching. Right-aligned,
    // it is mirrored: the code spans 0 to 700 and the title 700 to 4200.
    const QRect longBox = rightAligned ? QRect(700, 0, 3500, 320) : QRect(0, 0, 3500, 320);
    const QRect codeBox = rightAligned ? QRect(0, 0, 700, 320) : QRect(3500, 0, 700, 320);
    ReportLabel *title = report.reportHeader()->addLabel(QStringLiteral("Title"), longBox,
                                                         QStringLiteral("Refresher: Mental Health Awareness"));
    title->setFont(QStringLiteral("Times New Roman"), 11, true);
    title->setWordWrap(wrap);
    if (rightAligned)
        title->setAlignment(Qt::AlignRight | Qt::AlignTop);
    ReportLabel *code = report.reportHeader()->addLabel(QStringLiteral("Code"), codeBox, QStringLiteral("71"));
    code->setFont(QStringLiteral("Times New Roman"), 10);
    if (rightAligned)
        code->setAlignment(Qt::AlignRight | Qt::AlignTop);
    QVERIFY(report.run());
    QHash<QString, ActiveReport::PrintedItem> items;
    for (const ActiveReport::PrintedItem &item : report.printedItems(0))
        items.insert(item.control, item);
    QVERIFY(items.contains(QStringLiteral("Title")) && items.contains(QStringLiteral("Code")));
    // Measures where the glyphs lie inside the item's textRect, using the printed font and flags.
    const auto ink = [](const ActiveReport::PrintedItem &item) {
        return QFontMetricsF(item.font).boundingRect(QRectF(item.textRect), item.flags, item.text);
    };
    const ActiveReport::PrintedItem &fitted = items.value(QStringLiteral("Title"));
    QVERIFY2(fitted.font.pixelSize() < title->drawingFont().pixelSize(), "the title, which would reach the edge of its box, must be drawn smaller");
    const QRectF titleInk = ink(fitted);
    const QRectF codeInk = ink(items.value(QStringLiteral("Code")));
    QVERIFY(QRectF(fitted.rect).adjusted(-0.5, -0.5, 0.5, 0.5).contains(titleInk));
    // The gap is taken on the side where the two texts meet. FittedTextGap - 1 allows one unit of
    // rounding.
    const qreal gap = rightAligned ? titleInk.left() - codeInk.right() : codeInk.left() - titleInk.right();
    QVERIFY2(gap >= ActiveReport::FittedTextGap - 1,
             qPrintable(QStringLiteral("a gap of %1 twips between the texts").arg(gap)));
}

// The same texts in columns of two widths and two fonts: every row is as
// tall as laying its text out in each column needs, in a first run and in
// a second one that finds the texts measured.
void TestReportEngine::wrappedTextsGrowAsLaidOut_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("fill"); // > 0: words added until they take this share of the narrow column
    QTest::newRow("short") << QStringLiteral("Excel") << 0.0;
    QTest::newRow("wraps in the narrow column only")
        << QStringLiteral("Advanced Case Management for Workers") << 0.0;
    QTest::newRow("nine tenths of the width") << QString() << 0.9;
    QTest::newRow("just within the width") << QString() << 0.99;
    QTest::newRow("just over the width") << QString() << 1.02;
    QTest::newRow("line break") << QStringLiteral("First line\nsecond line") << 0.0;
    QTest::newRow("letters the font lacks") << QStringLiteral("Kurs \u65e5\u672c\u8a9e Einf\u00fchrung") << 0.0;
    QTest::newRow("soft hyphens") << QStringLiteral("Zusammen\u00adarbeit Zusammen\u00adarbeit") << 0.0;
    QTest::newRow("kerning pairs") << QStringLiteral("AVAVAVAV WAWAWA ToTo") << 0.0;
}

void TestReportEngine::wrappedTextsGrowAsLaidOut()
{
    QFETCH(QString, text);
    QFETCH(double, fill);
    ActiveReport report;
    report.printer()->setDeviceName(QString());
    report.detail()->setHeight(300);
    report.detail()->setCanGrow(true);
    struct Column
    {
        const char *name;
        const char *family;
        qreal size;
        int left;
        int width;
    };
    // Narrow spans 0 to 2100, Wide 2200 to 6200 and Small 6300 to 8400. Small has Narrow's width
    // with another family and size.
    const Column columns[] = {{"Narrow", "Times New Roman", 11, 0, 2100},
                              {"Wide", "Times New Roman", 11, 2200, 4000},
                              {"Small", "Arial", 9, 6300, 2100}};
    QList<ReportField *> fields;
    for (const Column &column : columns) {
        ReportField *f = report.detail()->addField(QLatin1String(column.name),
                                                   QRect(column.left, 0, column.width, 300), QStringLiteral("Title"));
        f->setFont(QLatin1String(column.family), column.size);
        f->setWordWrap(true);
        fields << f;
    }
    const QFont narrowFont = fields.first()->drawingFont();
    // Builds text of "ab" words until its advance reaches fill × 2100. When one more word would
    // overshoot and the text already passes 80 % of the target, an "i" is added instead, to land
    // close to it. For fill 1.02 the target is 2142, just wider than the narrow column, so the
    // text must wrap there. The loop stops after 200 steps.
    if (fill > 0) {
        // Short words until the text takes the share asked for.
        const QFontMetricsF metrics(narrowFont);
        const qreal wanted = fill * columns[0].width;
        text.clear();
        for (int i = 0; metrics.horizontalAdvance(text) < wanted && i < 200; ++i) {
            QString longer = text.isEmpty() ? QStringLiteral("ab") : text + QStringLiteral(" ab");
            if (metrics.horizontalAdvance(longer) > wanted && metrics.horizontalAdvance(text) > 0.8 * wanted)
                longer = text + QLatin1Char('i');
            text = longer;
        }
    }
    auto rows = std::make_shared<MemoryRowSource>(QStringList{"Title"});
    // Rows text, text, "Excel", text: equal texts must get equal heights, and a different text
    // between them must not carry over a measured height.
    for (const QString &row : {text, text, QStringLiteral("Excel"), text})
        rows->appendRow({row});
    report.detail()->addDataControl(QStringLiteral("DAOData1"));
    report.dataControl()->setRowSource(rows);

    QList<ActiveReport::PrintedItem> firstRun;
    for (int run = 0; run < 2; ++run) {
        QVERIFY(report.run());
        QCOMPARE(report.pageCount(), 1);
        const QList<ActiveReport::PrintedItem> items = report.printedItems(0);
        int checked = 0;
        for (const ActiveReport::PrintedItem &item : items) {
            ReportField *f = report.field(item.control);
            QVERIFY(f);
            // The field's width and a near-unbounded height (1 << 24) with word wrap give the
            // height the text needs. Each printed item must be exactly max(300, needed): the
            // design height at least, and no taller than the layout requires.
            const int needed = QFontMetrics(f->drawingFont())
                                   .boundingRect(QRect(0, 0, f->width(), 1 << 24),
                                                 int(f->alignment()) | Qt::TextWordWrap, item.text)
                                   .height();
            QVERIFY2(item.rect.height() == qMax(300, needed),
                     qPrintable(QStringLiteral("run %1, %2: %3 high, laid out %4: %5")
                                    .arg(run + 1).arg(item.control).arg(item.rect.height()).arg(needed)
                                    .arg(item.text)));
            ++checked;
        }
        // Four rows of three columns give 12 items on the single page.
        QCOMPARE(checked, 4 * 3);
        if (run == 0) {
            firstRun = items;
            continue;
        }
        // The second run must reproduce every text and rect exactly, even though the texts were
        // already measured.
        for (int i = 0; i < items.size(); ++i) {
            QCOMPARE(items.at(i).text, firstRun.at(i).text);
            QCOMPARE(items.at(i).rect, firstRun.at(i).rect);
        }
    }
}

// QTEST_MAIN creates the application and runs each slot. The moc include is needed because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestReportEngine)
#include "tst_reportengine.moc"
