/*
 * Exercises ReportViewer through Qt Test, with a fresh viewer for each test. init builds that
 * viewer at 900 by 700 and gives it a PagedReport of three areas of sixty rows each, and cleanup
 * clears the dialog hook and destroys the viewer. The tests drive the viewer through its public
 * calls for navigation, zoom, the table of contents, PDF export, printing and the tool bar. They
 * check the outcome through accessors, QSignalSpy counts and child widgets found with findChild.
 * Modal dialogs are caught by a DialogRunner::setHook lambda, which reads the dialog and closes it
 * with done or reject, so no test waits for a user.
 */
#include "activereport.h"
#include "dialogrunner.h"
#include "recentfolder.h"
#include "memoryrowsource.h"
#include "reportdatacontrol.h"
#include "reportfield.h"
#include "reportpageview.h"
#include "reportprinter.h"
#include "reportsection.h"
#include "reportviewer.h"
#include "viewerprinter.h"
#include "viewertool.h"
#include "viewertoolbar.h"
#include "viewertoolcollection.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

namespace {

// A report over `areas` areas of `rowsPerArea` rows each; every area header
// adds a table-of-contents entry, so a long fixture has entries on several pages.
class PagedReport : public ActiveReport
{
public:
    PagedReport(int areas, int rowsPerArea, const QString &areaName = QStringLiteral("Area"))
    {
        setName(QStringLiteral("Paged_Report"));
        setCaption(QStringLiteral("Paged"));
        // Each row is an area value and an item value, so PagedReport(3, 60) yields 180 rows:
        // "Area 1" for the first 60, "Area 2" for the next 60, then "Area 3". Grouping on the Area
        // column below turns that into three groups.
        auto rows = std::make_shared<MemoryRowSource>(QStringList{"Area", "Item"});
        for (int a = 0; a < areas; ++a) {
            for (int r = 0; r < rowsPerArea; ++r)
                rows->appendRow({QStringLiteral("%1 %2").arg(areaName).arg(a + 1), QStringLiteral("Item %1").arg(r + 1)});
        }
        reportHeader()->setHeight(400);
        reportHeader()->addLabel(QStringLiteral("Title"), QRect(0, 0, 6000, 400), QStringLiteral("Paged Title"));
        // The group breaks whenever the Area value changes, so each area gets its own header.
        // Because the rows are appended area by area, that is exactly one header per area.
        Group area = addGroup(QStringLiteral("GroupHeader0"), QStringLiteral("GroupFooter0"), QStringLiteral("Area"));
        area.header->setHeight(300);
        ReportField *areaField = area.header->addField(QStringLiteral("AreaName"), QRect(0, 0, 3000, 300),
                                                      QStringLiteral("Area"));
        // Each time an area header formats, the current text of its AreaName field is added to the
        // table of contents. That gives one entry per area, which
        // tableOfContentsListsEntriesAndJumps counts as 3.
        connect(area.header, &ReportSection::Format, this, [this, areaField] { toc()->add(areaField->text()); });
        // The footer is zero high, so it takes no room on the page.
        area.footer->setHeight(0);
        detail()->setHeight(300);
        detail()->addField(QStringLiteral("ItemName"), QRect(500, 0, 3000, 300), QStringLiteral("Item"));
        detail()->addDataControl(QStringLiteral("DAOData1"));
        // Rows reach the report only through the data control. Without this call the report has no
        // rows, and the multi-page checks in the tests have nothing to lay out.
        dataControl()->setRowSource(rows);
    }
};

// Reads the captions by index, from 0 up to Count() - 1, so the list keeps the collection's order.
// Tests compare it before and after adding tools.
QStringList captionsOf(const ViewerToolCollection *tools)
{
    QStringList captions;
    for (int i = 0; i < tools->Count(); ++i)
        captions << tools->Item(i)->caption();
    return captions;
}

} // namespace

class TestReportViewer : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Registering ViewerTool * lets QSignalSpy store ToolClick arguments, and lets
        // value<ViewerTool *>() read them back in toolClickIsRaisedBeforeTheToolsCommand.
        qRegisterMetaType<ViewerTool *>();
        m_viewer = std::make_unique<ReportViewer>();
        m_viewer->resize(900, 700);
        // The report has no parent, so the viewer becomes its only holder.
        // reportSourceShowsAndOwnsReport shows that the viewer deletes it when letting it go,
        // which is why m_report is never deleted here.
        m_report = new PagedReport(3, 60);
        m_viewer->setReportSource(m_report);
    }

    void cleanup()
    {
        // Clears the hook so a lambda that captured a finished test's locals is never run by a
        // later dialog.
        DialogRunner::setHook({});
        // Destroying the viewer here, instead of waiting for the next init, ends each test with no
        // viewer or report left over.
        m_viewer.reset();
    }

    void reportSourceShowsAndOwnsReport()
    {
        // A QPointer turns null once its object is deleted, so it can show whether the viewer
        // released the report by deleting it.
        QPointer<QObject> report(m_report);
        QCOMPARE(m_viewer->reportSource(), m_report);
        QVERIFY(m_report->hasRun());
        QCOMPARE(m_viewer->pageCount(), m_report->pageCount());
        // The navigation, history and key tests need a first page, a last page and at least one
        // page between them.
        QVERIFY2(m_viewer->pageCount() > 2, "the fixture must span several pages");

        m_viewer->setReportSource(nullptr);
        QCOMPARE(m_viewer->reportSource(), nullptr);
        QCOMPARE(m_viewer->pageCount(), 0);
        // The report had no parent when it was set as the source, so clearing the source destroys
        // it.
        QVERIFY2(report.isNull(), "a report without an owner goes with the viewer's hold");
    }

    void reportKeptElsewhereIsOnlyLetGo()
    {
        // keeper is the report's parent. When keeper goes out of scope at the end of the test it
        // deletes the report, after the viewer has let go of it.
        QObject keeper;
        auto *kept = new PagedReport(1, 5);
        kept->setParent(&keeper);
        QPointer<QObject> guard(kept);
        m_viewer->setReportSource(kept);
        QCOMPARE(m_viewer->reportSource(), kept);
        m_viewer->setReportSource(nullptr);
        // A report with a parent outlives the viewer's release, and its parent is left as it was.
        QVERIFY(!guard.isNull());
        QCOMPARE(kept->parent(), &keeper);
    }

    void nonReportSourceEmptiesViewer()
    {
        QObject notAReport;
        // A plain QObject is not an ActiveReport. The viewer ends up with no source and no pages
        // rather than holding the object.
        m_viewer->setReportSource(&notAReport);
        QCOMPARE(m_viewer->reportSource(), nullptr);
        QCOMPARE(m_viewer->pageCount(), 0);
    }

    void toolCollectionAddsAtTheEnd_data()
    {
        QTest::addColumn<QStringList>("added");
        QTest::newRow("one") << QStringList{"Set Period"};
        // An empty caption in the middle of the list must still be added and keep its place.
        QTest::newRow("with empty caption") << QStringList{"Set Period", "", "View SQL"};
        // Duplicate captions are both added; Add does not merge them.
        QTest::newRow("duplicate captions") << QStringList{"A", "A"};
    }

    void toolCollectionAddsAtTheEnd()
    {
        QFETCH(QStringList, added);
        ViewerToolCollection *tools = m_viewer->toolBar()->tools();
        const QStringList before = captionsOf(tools);
        QSignalSpy changed(tools, &ViewerToolCollection::changed);
        for (const QString &caption : added)
            QVERIFY(tools->Add(caption));
        // changed fires once for each Add, so three adds give three signals.
        QCOMPARE(changed.count(), added.size());
        QCOMPARE(tools->Count(), before.size() + added.size());
        QCOMPARE(captionsOf(tools), before + added);
        // Indexes outside 0 to Count() - 1 give nullptr on both sides rather than failing.
        QCOMPARE(tools->Item(-1), nullptr);
        QCOMPARE(tools->Item(tools->Count()), nullptr);
        // The tool bar object hands out the same collection every time.
        QCOMPARE(m_viewer->toolBar()->toolsObject(), tools);
    }

    void toolStatesDecideWhatTheBarShows_data()
    {
        QTest::addColumn<int>("enabled");
        QTest::addColumn<int>("visible");
        QTest::addColumn<int>("style");
        QTest::addColumn<bool>("hasAction");
        QTest::addColumn<bool>("clickRaised");
        // Columns: enabled, visible, style, whether the bar has an action for the tool, and
        // whether clickTool raises ToolClick.
        QTest::newRow("in use") << 1 << 1 << 0 << true << true;
        QTest::newRow("disabled") << 0 << 1 << 0 << true << false;
        // A hidden tool gets no action on the bar at all, and clicking it raises nothing.
        QTest::newRow("hidden and disabled") << 0 << 0 << 0 << false << false;
        // Style 2, in the row named separator, gives no action and no ToolClick, even though the
        // tool is enabled and visible.
        QTest::newRow("separator") << 1 << 1 << 2 << false << false;
    }

    void toolStatesDecideWhatTheBarShows()
    {
        QFETCH(int, enabled);
        QFETCH(int, visible);
        QFETCH(int, style);
        QFETCH(bool, hasAction);
        QFETCH(bool, clickRaised);
        // Each row adds a new tool and then sets visible, enabled and style on it. The bar has to
        // follow changes made after the tool was added.
        ViewerTool *tool = m_viewer->toolBar()->tools()->Add(QStringLiteral("Custom"));
        tool->setVisible(visible);
        tool->setEnabled(enabled);
        tool->setStyle(style);
        QAction *action = m_viewer->actionFor(tool);
        QCOMPARE(action != nullptr, hasAction);
        if (action) {
            QCOMPARE(action->isEnabled(), enabled != 0);
            // When the tool has an action, that same QAction sits on the tool bar widget.
            QVERIFY(m_viewer->toolBarWidget()->actions().contains(action));
        }
        QSignalSpy clicked(m_viewer.get(), &ReportViewer::ToolClick);
        // clickTool raises ToolClick only for the rows with clickRaised set: an enabled, visible
        // tool in style 0.
        m_viewer->clickTool(tool);
        QCOMPARE(clicked.count(), clickRaised ? 1 : 0);
    }

    void toolClickIsRaisedBeforeTheToolsCommand()
    {
        ViewerTool *next = m_viewer->toolBar()->tools()->toolFor(ViewerTool::NextPage);
        QVERIFY(next);
        // Stays -1 unless the handler runs for the next-page tool, which makes a missed signal
        // show up in the comparison.
        int pageSeenInHandler = -1;
        connect(m_viewer.get(), &ReportViewer::ToolClick, this,
                [&](ViewerTool *tool) {
                    if (tool == next)
                        pageSeenInHandler = m_viewer->currentPage();
                });
        QSignalSpy clicked(m_viewer.get(), &ReportViewer::ToolClick);
        m_viewer->actionFor(next)->trigger();
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.at(0).at(0).value<ViewerTool *>(), next);
        // The handler saw page 0 and the page is 1 afterwards. So ToolClick is emitted first, and
        // the tool's command runs after every handler returns.
        QCOMPARE(pageSeenInHandler, 0);
        QCOMPARE(m_viewer->currentPage(), 1);
    }

    void pageNavigation_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("countFromEnd");
        QTest::addColumn<int>("offset");
        // Columns: the steps to run, whether the expected page counts back from the last page, and
        // the offset added to the base of 0 or pageCount() - 1.
        QTest::newRow("next") << QStringList{"next"} << false << 1;
        QTest::newRow("previous at the first page") << QStringList{"previous"} << false << 0;
        QTest::newRow("last") << QStringList{"last"} << true << 0;
        QTest::newRow("next at the last page") << QStringList{"last", "next"} << true << 0;
        // With, for example, 4 pages, the expected page is 3 + (-1) = 2.
        QTest::newRow("last then previous") << QStringList{"last", "previous"} << true << -1;
        QTest::newRow("first after last") << QStringList{"last", "first"} << false << 0;
        // Going past the end stops at the last page rather than failing.
        QTest::newRow("beyond the end") << QStringList{"goto 9999"} << true << 0;
        // A negative target, reached after one next, lands on page 0.
        QTest::newRow("before the start") << QStringList{"next", "goto -5"} << false << 0;
    }

    void pageNavigation()
    {
        QFETCH(QStringList, steps);
        QFETCH(bool, countFromEnd);
        QFETCH(int, offset);
        for (const QString &step : std::as_const(steps)) {
            if (step == QLatin1String("next"))
                m_viewer->nextPage();
            else if (step == QLatin1String("previous"))
                m_viewer->previousPage();
            else if (step == QLatin1String("first"))
                m_viewer->firstPage();
            else if (step == QLatin1String("last"))
                m_viewer->lastPage();
            else
                m_viewer->setCurrentPage(step.section(QLatin1Char(' '), 1).toInt());
        }
        // Pages are counted from 0, so the last page is pageCount() - 1.
        const int expected = (countFromEnd ? m_viewer->pageCount() - 1 : 0) + offset;
        QCOMPARE(m_viewer->currentPage(), expected);
        // The page view shows the same page number as the viewer.
        QCOMPARE(m_viewer->pageView()->page(), expected);

        // The navigation tools follow the page.
        ViewerToolCollection *tools = m_viewer->toolBar()->tools();
        // Previous is enabled only after the first page, and Next only before the last.
        QCOMPARE(m_viewer->actionFor(tools->toolFor(ViewerTool::PreviousPage))->isEnabled(), expected > 0);
        QCOMPARE(m_viewer->actionFor(tools->toolFor(ViewerTool::NextPage))->isEnabled(),
                 expected < m_viewer->pageCount() - 1);
    }

    void pageChangeIsSignalled()
    {
        QSignalSpy spy(m_viewer.get(), &ReportViewer::currentPageChanged);
        m_viewer->lastPage();
        // The second lastPage does not change the page, so it emits no signal. Only a real change
        // is reported.
        m_viewer->lastPage();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), m_viewer->pageCount() - 1);
    }

    void backAndForwardRetracePages()
    {
        QVERIFY(!m_viewer->canGoBack());
        // Each page change is recorded in the history. After 0 to 1 to last, back goes to 1 and
        // then to 0, where there is nothing left to go back to.
        m_viewer->nextPage();
        m_viewer->lastPage();
        const int last = m_viewer->currentPage();
        m_viewer->back();
        QCOMPARE(m_viewer->currentPage(), 1);
        m_viewer->back();
        QCOMPARE(m_viewer->currentPage(), 0);
        QVERIFY(!m_viewer->canGoBack());
        m_viewer->forward();
        // Two forward steps replay both recorded moves, ending on the last page with no forward
        // history left.
        m_viewer->forward();
        QCOMPARE(m_viewer->currentPage(), last);
        QVERIFY(!m_viewer->canGoForward());
    }

    void zoomSteps_data()
    {
        QTest::addColumn<double>("start");
        QTest::addColumn<QString>("step");
        QTest::addColumn<double>("expected");
        // Zoom In and Zoom Out move between fixed steps: 0.75, 1.0 and 1.25 lie next to each
        // other, 0.25 is the smallest step and 4.0 the largest.
        QTest::newRow("in from 100%") << 1.0 << "in" << 1.25;
        QTest::newRow("out from 100%") << 1.0 << "out" << 0.75;
        // From a value between steps, zoom in moves to the next step above: 0.6 goes to 0.75.
        QTest::newRow("in from between steps") << 0.6 << "in" << 0.75;
        // Past the smallest or largest step, the result is held at minimumZoom() or maximumZoom().
        QTest::newRow("out from the smallest step") << 0.25 << "out" << ReportViewer::minimumZoom();
        QTest::newRow("in from the largest step") << 4.0 << "in" << ReportViewer::maximumZoom();
        // The "none" rows test setZoom alone: values out of range are clamped to the same bounds.
        QTest::newRow("too large is bounded") << 50.0 << "none" << ReportViewer::maximumZoom();
        QTest::newRow("zero is bounded") << 0.0 << "none" << ReportViewer::minimumZoom();
    }

    void zoomSteps()
    {
        QFETCH(double, start);
        QFETCH(QString, step);
        QFETCH(double, expected);
        m_viewer->setZoom(start);
        if (step == QLatin1String("in"))
            m_viewer->zoomIn();
        else if (step == QLatin1String("out"))
            m_viewer->zoomOut();
        QCOMPARE(m_viewer->zoom(), expected);
        // Any explicit zoom puts the viewer in CustomZoom mode, so fit modes stop resizing the
        // page.
        QCOMPARE(m_viewer->zoomMode(), ReportViewer::CustomZoom);
        // The page is drawn at that zoom.
        const double pixels = m_report->pageSizeTwips().width() * m_viewer->logicalDpiX() / 1440.0 * expected;
        QCOMPARE(m_viewer->pageView()->pageRect().width(), qRound(pixels));
    }

    void fitModesFitTheRoom_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QSize>("size");
        QTest::newRow("width, wide") << int(ReportViewer::FitWidth) << QSize(1000, 500);
        QTest::newRow("width, tall") << int(ReportViewer::FitWidth) << QSize(500, 1000);
        QTest::newRow("whole page, wide") << int(ReportViewer::WholePage) << QSize(1000, 500);
        QTest::newRow("whole page, tall") << int(ReportViewer::WholePage) << QSize(500, 1000);
    }

    void fitModesFitTheRoom()
    {
        QFETCH(int, mode);
        QFETCH(QSize, size);
        m_viewer->resize(size);
        // The viewer must be shown and exposed before the scroll area's viewport has the size that
        // the fit is computed from.
        m_viewer->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_viewer.get()));
        m_viewer->setZoomMode(ReportViewer::ZoomMode(mode));
        const auto *scroll = m_viewer->findChild<QScrollArea *>();
        QVERIFY(scroll);
        const QSize room = scroll->viewport()->size();
        const QRect page = m_viewer->pageView()->pageRect();
        // The page plus a margin on each side must fit the viewport width, so no horizontal scroll
        // bar is needed.
        QVERIFY2(page.width() + 2 * ReportPageView::Margin <= room.width(),
                 qPrintable(QStringLiteral("%1 in %2").arg(page.width()).arg(room.width())));
        // The fit must also use the room: in at least one direction the page fills 80% of it or
        // more.
        QVERIFY(page.width() + 2 * ReportPageView::Margin >= room.width() * 0.8
                || page.height() + 2 * ReportPageView::Margin >= room.height() * 0.8);
        // Only WholePage promises that the page height fits as well; FitWidth may scroll down.
        if (mode == ReportViewer::WholePage)
            QVERIFY(page.height() + 2 * ReportPageView::Margin <= room.height());

        // The fit follows the viewer's size.
        QSignalSpy zoomed(m_viewer.get(), &ReportViewer::zoomChanged);
        // Doubling the size makes the fit mode recompute the zoom, and the test expects exactly
        // one zoomChanged and a wider page.
        m_viewer->resize(size * 2);
        QCOMPARE(zoomed.count(), 1);
        QVERIFY(m_viewer->pageView()->pageRect().width() > page.width());
    }

    void fitWidthFollowsTheContentsBeside()
    {
        m_viewer->resize(900, 700);
        m_viewer->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_viewer.get()));
        m_viewer->setZoomMode(ReportViewer::FitWidth);
        // The table of contents opens shown, taking width beside the pages.
        QVERIFY(m_viewer->isTocVisible());
        const int withContents = m_viewer->pageView()->pageRect().width();
        m_viewer->setTocVisible(false);
        // Lets the layout resize the scroll area before the new fit width is measured.
        QCoreApplication::processEvents();
        const auto *scroll = m_viewer->findChild<QScrollArea *>();
        const int without = m_viewer->pageView()->pageRect().width();
        // With the contents hidden, the page grows to take the freed width and still fits inside
        // the viewport.
        QVERIFY2(without > withContents, qPrintable(QStringLiteral("%1 vs %2").arg(without).arg(withContents)));
        QVERIFY(without + 2 * ReportPageView::Margin <= scroll->viewport()->width());
    }

    void tableOfContentsListsEntriesAndJumps()
    {
        // One entry for each of the three areas, added as each area header formats.
        const QList<ReportToc::Entry> entries = m_report->tableOfContents();
        QCOMPARE(entries.size(), 3);
        QTreeWidget *toc = m_viewer->tocWidget();
        QCOMPARE(toc->topLevelItemCount(), int(entries.size()));
        QVERIFY(m_viewer->isTocVisible());
        for (int i = 0; i < entries.size(); ++i)
            QCOMPARE(toc->topLevelItem(i)->text(0), entries.at(i).text);

        const ReportToc::Entry &lastEntry = entries.constLast();
        // Entry pages are compared with currentPage() + 1 below, so entry pages count from 1 while
        // the viewer counts from 0.
        QVERIFY2(lastEntry.page > 1, "the fixture's last area starts after the first page");
        // Emitting the tree's itemClicked stands in for a mouse click on the last entry.
        emit toc->itemClicked(toc->topLevelItem(int(entries.size()) - 1), 0);
        QCOMPARE(m_viewer->currentPage(), lastEntry.page - 1);

        // The table-of-contents tool hides the contents when they are shown.
        m_viewer->clickTool(m_viewer->toolBar()->tools()->toolFor(ViewerTool::TableOfContents));
        QVERIFY(!m_viewer->isTocVisible());
    }

    void tableOfContentsEntriesShowWhole()
    {
        m_viewer->resize(1000, 700);
        m_viewer->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_viewer.get()));
        // A long area name makes long entries. The new source replaces m_report, which the viewer
        // deletes because it has no parent.
        m_viewer->setReportSource(new PagedReport(3, 4, QStringLiteral("Refresher: Mental Health Awareness")));
        // Lets the viewer lay out the new contents before column widths are read.
        QCoreApplication::processEvents();
        QTreeWidget *toc = m_viewer->tocWidget();
        QCOMPARE(toc->topLevelItemCount(), 3);
        QVERIFY(toc->isVisible());
        const int contents = toc->columnWidth(0);
        for (int i = 0; i < toc->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = toc->topLevelItem(i);
            const int text = toc->fontMetrics().horizontalAdvance(item->text(0));
            // The whole entry text must fit within the first column, so no entry is cut short.
            QVERIFY2(text < contents, qPrintable(QStringLiteral("%1 in %2").arg(text).arg(contents)));
        }
        // Both columns in sight, without scrolling.
        QVERIFY2(contents + toc->columnWidth(1) <= toc->viewport()->width(),
                 qPrintable(QStringLiteral("%1 + %2 in %3")
                                .arg(contents)
                                .arg(toc->columnWidth(1))
                                .arg(toc->viewport()->width())));
    }

    void pageIsDrawnOnScreen()
    {
        m_viewer->setZoom(1.0);
        // Grabs the page view as drawn on screen, to count dark pixels inside the page.
        const QImage image = m_viewer->pageView()->grab().toImage();
        const QRect page = m_viewer->pageView()->pageRect();
        int ink = 0;
        // Samples every second pixel, keeping 2 pixels in from each edge so the page border is not
        // counted.
        for (int y = page.top() + 2; y < page.bottom() - 2; y += 2) {
            for (int x = page.left() + 2; x < page.right() - 2; x += 2) {
                // Pixels with a gray level under 128 count as ink from drawn text.
                if (qGray(image.pixel(x, y)) < 128)
                    ++ink;
            }
        }
        QVERIFY2(ink > 50, "the page shows its text");
    }

    void pdfHoldsEveryPage()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("report.pdf"));
        QString error;
        // On failure the error text is shown as the test message.
        QVERIFY2(m_viewer->exportPdf(path, &error), qPrintable(error));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray pdf = file.readAll();
        QVERIFY(pdf.startsWith("%PDF"));
        // Each page object holds "/Type /Page" followed by some character other than s. That
        // excludes "/Type /Pages", which marks the page tree rather than a page.
        const auto pages = QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]")).globalMatch(QString::fromLatin1(pdf));
        int count = 0;
        // Copies the iterator and steps through it, counting one match per page object.
        for (auto it = pages; it.hasNext(); it.next())
            ++count;
        QCOMPARE(count, m_viewer->pageCount());
    }

    void pdfWithoutReportFails()
    {
        m_viewer->setReportSource(nullptr);
        QTemporaryDir dir;
        QString error;
        // With no report, export fails with a message and writes no file.
        QVERIFY(!m_viewer->exportPdf(dir.filePath(QStringLiteral("none.pdf")), &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("none.pdf"))));
    }

    // The Export PDF dialog opens where the program's file dialogs open: the
    // folder of the file last chosen, else documents, else home.
    void pdfDialogOpensWhereTheUserWas()
    {
        // HOME is pointed at a temporary folder so the documents location and the home folder both
        // resolve inside it. The scope guard puts the saved value back even if a check fails.
        QTemporaryDir home;
        const QByteArray savedHome = qgetenv("HOME");
        const auto restoreHome = qScopeGuard([&] { qputenv("HOME", savedHome); });
        qputenv("HOME", QFile::encodeName(home.path()));
        // This resolves under the new HOME, but the folder does not exist until it is created
        // further down.
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        const QString reports = home.filePath(QStringLiteral("reports"));
        QVERIFY(QDir().mkpath(reports));
        const QString chosen = reports + QStringLiteral("/paged.pdf");

        QStringList shownIn;
        // The hook records where each file dialog opens. The second dialog picks a file in reports
        // and is accepted; every other dialog is cancelled.
        DialogRunner::setHook([&](QDialog *dialog) {
            auto *files = qobject_cast<QFileDialog *>(dialog);
            if (!files)
                return;
            shownIn.append(files->directory().absolutePath());
            if (shownIn.size() == 2) {
                files->selectFile(chosen);
                dialog->done(QDialog::Accepted);
            } else {
                files->reject();
            }
        });
        // The first export has no earlier file and no documents folder, so its dialog opens in
        // home and is cancelled.
        QVERIFY(!m_viewer->exportPdfWithDialog()); // nothing chosen yet, no documents folder
        QVERIFY(QDir().mkpath(documents));
        QVERIFY(m_viewer->exportPdfWithDialog()); // the documents folder; a file chosen elsewhere
        QVERIFY(QFile::exists(chosen));
        // The third dialog opens in reports, where the file was saved, and is cancelled.
        QVERIFY(!m_viewer->exportPdfWithDialog()); // where that file went
        QCOMPARE(shownIn, QStringList({home.path(), documents, reports}));
        // The remembered folder is the one the chosen file went to.
        QCOMPARE(RecentFolder::initialDir(), reports);
    }

    void printGoesThroughThePrintDialog_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("printed") << true;
        QTest::newRow("cancelled") << false;
    }

    void printGoesThroughThePrintDialog()
    {
        QFETCH(bool, accept);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("printed.pdf"));
        // The printer's copies and color mode are set before the dialog opens, to check that they
        // carry over to the dialog's QPrinter.
        m_viewer->printer()->setCopies(2);
        m_viewer->printer()->setColorMode(1);
        int copiesSeen = 0;
        QPrinter::ColorMode colourSeen = QPrinter::Color;
        bool dialogSeen = false;
        DialogRunner::setHook([&](QDialog *dialog) {
            auto *printDialog = qobject_cast<QPrintDialog *>(dialog);
            if (!printDialog)
                return;
            dialogSeen = true;
            QPrinter *printer = printDialog->printer();
            copiesSeen = printer->copyCount();
            colourSeen = printer->colorMode();
            // Output goes to a PDF file with one copy, so nothing reaches a real printer. The file
            // exists only if the dialog was accepted.
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(path);
            printer->setCopyCount(1);
            dialog->done(accept ? QDialog::Accepted : QDialog::Rejected);
        });
        // print returns whether the dialog was accepted.
        QCOMPARE(m_viewer->print(), accept);
        QVERIFY(dialogSeen);
        QCOMPARE(copiesSeen, 2);
        // Color mode 1 on the viewer's printer shows up as GrayScale in the dialog.
        QCOMPARE(colourSeen, QPrinter::GrayScale);
        QCOMPARE(QFile::exists(path), accept);
    }

    void keysTurnPages_data()
    {
        // A from or to value of -1 stands for the last page, which is only known once the report
        // has been laid out.
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("to");
        QTest::newRow("Page Down") << 0 << int(Qt::Key_PageDown) << 1;
        QTest::newRow("Page Up") << 2 << int(Qt::Key_PageUp) << 1;
        QTest::newRow("End") << 0 << int(Qt::Key_End) << -1;
        QTest::newRow("Home") << 2 << int(Qt::Key_Home) << 0;
        QTest::newRow("Page Up on the first page") << 0 << int(Qt::Key_PageUp) << 0;
        QTest::newRow("Page Down on the last page") << -1 << int(Qt::Key_PageDown) << -1;
    }

    void keysTurnPages()
    {
        QFETCH(int, from);
        QFETCH(int, key);
        QFETCH(int, to);
        const int last = m_viewer->pageCount() - 1;
        m_viewer->setCurrentPage(from < 0 ? last : from);
        // The keys reach the pages' scroll area, which has the focus.
        auto *pages = m_viewer->findChild<QScrollArea *>();
        QVERIFY(pages);
        // The viewer hands its focus to the scroll area, so keys typed into the viewer arrive
        // there.
        QCOMPARE(m_viewer->focusProxy(), pages);
        QTest::keyClick(pages, Qt::Key(key));
        QCOMPARE(m_viewer->currentPage(), to < 0 ? last : to);
    }

    void ctrlPPrints()
    {
        bool dialogSeen = false;
        DialogRunner::setHook([&](QDialog *dialog) {
            // Records whether the dialog was a print dialog, then cancels it so nothing is
            // printed.
            dialogSeen = qobject_cast<QPrintDialog *>(dialog) != nullptr;
            dialog->done(QDialog::Rejected);
        });
        QTest::keyClick(m_viewer->findChild<QScrollArea *>(), Qt::Key_P, Qt::ControlModifier);
        QVERIFY(dialogSeen);
    }

    void reportOpensAtPageWidth()
    {
        // A separate viewer that is shown before any report is set, unlike the shared one.
        ReportViewer viewer;
        viewer.resize(700, 500);
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        viewer.setReportSource(new PagedReport(1, 5));
        // A report set on a shown viewer opens at page width.
        QCOMPARE(viewer.zoomMode(), ReportViewer::FitWidth);
        const int pageWidth = viewer.pageView()->width();
        auto *pages = viewer.findChild<QScrollArea *>();
        QVERIFY(pageWidth <= pages->viewport()->width());
        // The page view fills the viewport width, leaving less than 40 pixels over.
        QVERIFY(pageWidth >= pages->viewport()->width() - 40);
    }

    void printerChosenInTheDialogWins()
    {
        // The report names its own printer; the dialog starts there, but the
        // pages go where the user sends them.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("chosen.pdf"));
        // The report's own printer names a device, and the print dialog must still be able to send
        // the pages somewhere else.
        m_report->printer()->setDeviceName(QStringLiteral("Office Laser"));
        DialogRunner::setHook([&](QDialog *dialog) {
            auto *printDialog = qobject_cast<QPrintDialog *>(dialog);
            QVERIFY(printDialog);
            printDialog->printer()->setOutputFormat(QPrinter::PdfFormat);
            printDialog->printer()->setOutputFileName(path);
            dialog->done(QDialog::Accepted);
        });
        QVERIFY(m_viewer->print());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The test counts "/Parent" and expects one for each page, so every page reached the
        // chosen file.
        QCOMPARE(int(file.readAll().count("/Parent")), m_viewer->pageCount());
        // Printing leaves the report's printer settings as they were.
        QCOMPARE(m_report->printer()->deviceName(), QStringLiteral("Office Laser"));
    }

    void printerTakesSettingsByEntry_data()
    {
        // Columns: entry number, value to write, and the name of the printer property expected to
        // show that value.
        QTest::addColumn<int>("entry");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("property");
        QTest::newRow("13") << 13 << 0 << "PrintToFile";
        QTest::newRow("25") << 25 << 3 << "Copies";
        QTest::newRow("27") << 27 << 1 << "Collate";
        QTest::newRow("29") << 29 << 1 << "ColorMode";
        QTest::newRow("31") << 31 << 2 << "Duplex";
        QTest::newRow("33") << 33 << 15 << "PaperBin";
        QTest::newRow("35") << 35 << 2 << "Orientation";
    }

    void printerTakesSettingsByEntry()
    {
        QFETCH(int, entry);
        QFETCH(int, value);
        QFETCH(QString, property);
        ViewerPrinter *printer = m_viewer->printer();
        // Writes by entry number, then reads the value back both by entry and through the Qt
        // property system by name.
        QVERIFY(printer->putEntry(entry, value));
        QCOMPARE(printer->entry(entry).toInt(), value);
        QCOMPARE(printer->property(property.toLatin1().constData()).toInt(), value);
    }

    void printerRefusesUnknownEntries()
    {
        ViewerPrinter *printer = m_viewer->printer();
        // Entry 14 is not in the table, so it is refused and reads back as an invalid QVariant.
        QVERIFY(!printer->putEntry(14, 1));
        QVERIFY(!printer->entry(14).isValid());
        // A value that does not convert to a number is refused, and copies() still reads 1.
        QVERIFY(!printer->putEntry(25, QStringLiteral("many")));
        QCOMPARE(printer->copies(), 1);
    }

    void refreshChangesNothing()
    {
        m_viewer->nextPage();
        m_viewer->setZoom(1.5);
        const int count = m_viewer->toolBar()->tools()->Count();
        // Refresh keeps page, zoom, source and tools as they were.
        m_viewer->Refresh();
        QCOMPARE(m_viewer->currentPage(), 1);
        QCOMPARE(m_viewer->zoom(), 1.5);
        QCOMPARE(m_viewer->reportSource(), m_report);
        QCOMPARE(m_viewer->toolBar()->tools()->Count(), count);
    }

private:
    // Owns the viewer for one test; init creates it and cleanup destroys it.
    std::unique_ptr<ReportViewer> m_viewer;
    // Not an owner: the viewer holds this report and deletes it when letting it go.
    ActiveReport *m_report = nullptr;
};

// Creates the application and runs each private slot, calling init before it and cleanup after.
// The moc include is needed because the Q_OBJECT class is declared in this file.
QTEST_MAIN(TestReportViewer)
#include "tst_reportviewer.moc"
