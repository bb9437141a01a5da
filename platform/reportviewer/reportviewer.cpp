/*
 * Shows a report's pages in a scroll area beside a table-of-contents pane, under a tool bar built
 * from a tool collection. setReportSource adopts a parentless report, runs it, and resets the
 * history, contents, zoom and page. All navigation goes through showPage, which clamps the page,
 * records history and calls updateActions to bring the actions, page box and zoom box into line.
 * Zoom is a factor where 1.0 means logical DPI / 1440 pixels per twip; the fit modes recompute it
 * whenever the viewport changes size. A tool click emits ToolClick before the built-in command
 * runs.
 */
#include "reportviewer.h"

#include "activereport.h"
#include "dialogrunner.h"
#include "messageservice.h"
#include "recentfolder.h"
#include "reportpageview.h"
#include "reportprinter.h"
#include "viewerprinter.h"
#include "viewertool.h"
#include "viewertoolbar.h"
#include "viewertoolcollection.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Item data role on column 0 holding the entry's 1-based page number.
constexpr int PageRole = Qt::UserRole + 1;

// Report objects may come from a server library that carries its own copy
// of the engine, so they are recognised by class name, not by meta-object
// identity.
ActiveReport *asActiveReport(QObject *object)
{
    // Null and objects of any other class give null, so the caller holds no report for them.
    if (object && object->inherits("ActiveReport"))
        return static_cast<ActiveReport *>(object);
    return nullptr;
}

// Runs a report through its own meta-object, so that the engine code of the
// library that built the report does the run (its type checks know its own
// classes).
void runReport(QObject *report)
{
    // Direct connection runs the report synchronously, so its pages and contents exist when
    // setReportSource next reads them.
    QMetaObject::invokeMethod(report, "run", Qt::DirectConnection);
}

QString plainCaption(QString caption)
{
    // Strips mnemonic markers for tool tips, e.g. "&Print..." becomes "Print...".
    return caption.remove(QLatin1Char('&'));
}

} // namespace

ReportViewer::ReportViewer(QWidget *parent)
    : QWidget(parent),
      m_toolBarObject(new ViewerToolBar(this)),
      m_printer(new ViewerPrinter(this)),
      m_splitter(new QSplitter(Qt::Horizontal, this)),
      m_toc(new QTreeWidget(m_splitter)),
      m_scroll(new QScrollArea(m_splitter)),
      m_pageView(new ReportPageView)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The pane stays hidden until fillToc finds entries and the user wants it.
    m_toc->setHeaderLabels({tr("Contents"), tr("Page")});
    m_toc->header()->setStretchLastSection(false);
    // Entries are never cut short: the column is as wide as its longest
    // entry, and the pane is made wide enough for it when they are filled in.
    m_toc->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_toc->setTextElideMode(Qt::ElideNone);
    m_toc->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_toc->setRootIsDecorated(false);
    m_toc->setMinimumWidth(80);
    m_toc->hide();
    // Both a click and an activation jump to the entry's page.
    connect(m_toc, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { tocClicked(item); });
    connect(m_toc, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) { tocClicked(item); });

    // The page view is created without a parent; setWidget makes the scroll area its owner.
    m_scroll->setWidget(m_pageView);
    // Watches viewport resizes so the fit zoom modes follow the available room.
    m_scroll->viewport()->installEventFilter(this);
    // The pages take the keyboard: the page keys turn pages, Ctrl+P prints.
    m_scroll->installEventFilter(this);
    m_scroll->setFocusPolicy(Qt::StrongFocus);
    // Focus given to the viewer lands on the scroll area, whose key presses the event filter sees.
    setFocusProxy(m_scroll);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_splitter->addWidget(m_toc);
    m_splitter->addWidget(m_scroll);
    // Only the pages pane takes extra width; fitTocPane later widens the contents pane from its
    // initial 180 pixels.
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({180, 600});

    // Tools are added with signals blocked, so the connection below and the single explicit
    // rebuild produce the first bar.
    addDefaultTools();
    connect(tools(), &ViewerToolCollection::changed, this, &ReportViewer::rebuildToolBar);
    rebuildToolBar();
    // Added after rebuildToolBar inserted the bar at index 0, so the bar sits above the splitter.
    layout->addWidget(m_splitter, 1);
    // Sets the page view's initial scale from the default zoom.
    applyZoom();
}

ReportViewer::~ReportViewer()
{
    // Detaches the page view and deletes an adopted report before Qt destroys the child widgets.
    releaseReport();
}

ViewerToolCollection *ReportViewer::tools() const
{
    return m_toolBarObject->tools();
}

QObject *ReportViewer::toolBarObject() const
{
    return m_toolBarObject;
}

QObject *ReportViewer::printerObject() const
{
    return m_printer;
}

void ReportViewer::addDefaultTools()
{
    ViewerToolCollection *t = tools();
    // Suppresses one changed signal per addition; the constructor rebuilds once afterwards. The
    // order of these calls is the tool bar order.
    const QSignalBlocker blocker(t);
    t->addCommand(QStringLiteral("&Table of Contents"), ViewerTool::TableOfContents);
    t->addSeparator();
    t->addCommand(QStringLiteral("&Print..."), ViewerTool::Print);
    t->addCommand(QStringLiteral("Export P&DF..."), ViewerTool::ExportPdf);
    t->addSeparator();
    t->addCommand(QStringLiteral("Zoom &Out"), ViewerTool::ZoomOut);
    t->addCommand(QStringLiteral("Zoom &In"), ViewerTool::ZoomIn);
    t->addCommand(QStringLiteral("Fit &Width"), ViewerTool::FitWidth);
    t->addCommand(QStringLiteral("&Whole Page"), ViewerTool::WholePage);
    t->addSeparator();
    t->addCommand(QStringLiteral("&First Page"), ViewerTool::FirstPage);
    t->addCommand(QStringLiteral("P&revious Page"), ViewerTool::PreviousPage);
    t->addCommand(QStringLiteral("&Next Page"), ViewerTool::NextPage);
    t->addCommand(QStringLiteral("&Last Page"), ViewerTool::LastPage);
    t->addSeparator();
    t->addCommand(QStringLiteral("&Back..."), ViewerTool::Back);
    t->addCommand(QStringLiteral("&Forward..."), ViewerTool::Forward);
}

void ReportViewer::rebuildToolBar()
{
    // A tool may change from inside a click on the tool bar: the old bar is
    // only hidden here and goes when control returns to the event loop.
    if (m_toolBar) {
        m_toolBar->hide();
        m_toolBar->setParent(nullptr);
        m_toolBar->deleteLater();
    }
    // The old actions belong to the old bar; the map is refilled below from visible tools only.
    m_actions.clear();
    m_toolBar = new QToolBar(this);
    m_toolBar->setIconSize(QSize(16, 16));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Relies on the constructor's QVBoxLayout; index 0 keeps the bar above the splitter.
    static_cast<QVBoxLayout *>(layout())->insertWidget(0, m_toolBar);

    QStyle *s = style();
    // Commands without a case, such as FitWidth and WholePage, get an empty icon.
    const auto iconFor = [s](ViewerTool::Command command) -> QIcon {
        switch (command) {
        case ViewerTool::TableOfContents:
            return s->standardIcon(QStyle::SP_FileDialogListView);
        case ViewerTool::Print:
            return QIcon::fromTheme(QStringLiteral("document-print"));
        case ViewerTool::ExportPdf:
            return s->standardIcon(QStyle::SP_DialogSaveButton);
        case ViewerTool::ZoomOut:
            return QIcon::fromTheme(QStringLiteral("zoom-out"));
        case ViewerTool::ZoomIn:
            return QIcon::fromTheme(QStringLiteral("zoom-in"));
        case ViewerTool::FirstPage:
            return s->standardIcon(QStyle::SP_MediaSkipBackward);
        case ViewerTool::PreviousPage:
            return s->standardIcon(QStyle::SP_MediaSeekBackward);
        case ViewerTool::NextPage:
            return s->standardIcon(QStyle::SP_MediaSeekForward);
        case ViewerTool::LastPage:
            return s->standardIcon(QStyle::SP_MediaSkipForward);
        case ViewerTool::Back:
            return s->standardIcon(QStyle::SP_ArrowBack);
        case ViewerTool::Forward:
            return s->standardIcon(QStyle::SP_ArrowForward);
        default:
            return QIcon();
        }
    };

    // Starting as true drops leading separators and collapses runs of separators, including those
    // left around hidden tools.
    bool lastWasSeparator = true;
    for (ViewerTool *tool : tools()->tools()) {
        if (tool->visible() == 0)
            continue;
        if (tool->isSeparator()) {
            if (!lastWasSeparator)
                m_toolBar->addSeparator();
            lastWasSeparator = true;
            continue;
        }
        QAction *action = m_toolBar->addAction(iconFor(tool->command()), tool->caption());
        action->setToolTip(plainCaption(tool->caption()));
        // The raw tool pointer is captured; clickTool guards against the tool vanishing during the
        // ToolClick signal.
        connect(action, &QAction::triggered, this, [this, tool] { clickTool(tool); });
        m_actions.insert(tool, action);
        lastWasSeparator = false;

        // The zoom box follows the Whole Page action; item data -1 is fit width, -2 is whole page,
        // anything else is a percentage.
        if (tool->command() == ViewerTool::WholePage) {
            m_zoomBox = new QComboBox(m_toolBar);
            m_zoomBox->setToolTip(tr("Zoom"));
            m_zoomBox->addItem(tr("Fit Width"), -1);
            m_zoomBox->addItem(tr("Whole Page"), -2);
            for (int level : zoomLevels())
                m_zoomBox->addItem(QString::number(level) + QLatin1Char('%'), level);
            // activated fires only on a user choice, so updateActions setting the index does not
            // feed back here.
            connect(m_zoomBox, &QComboBox::activated, this, [this](int index) {
                const int value = m_zoomBox->itemData(index).toInt();
                if (value == -1)
                    setZoomMode(FitWidth);
                else if (value == -2)
                    setZoomMode(WholePage);
                else
                    setZoom(value / 100.0);
            });
            m_toolBar->addWidget(m_zoomBox);
        } else if (tool->command() == ViewerTool::PreviousPage) {
            // Shows 1-based pages; with keyboard tracking off, a typed number takes effect only
            // when committed, not on every keystroke.
            m_pageBox = new QSpinBox(m_toolBar);
            m_pageBox->setToolTip(tr("Page"));
            m_pageBox->setKeyboardTracking(false);
            connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int value) {
                // Converts to the 0-based page; an equal value is ignored, so no extra history
                // entry is made.
                if (value - 1 != m_page)
                    setCurrentPage(value - 1);
            });
            m_toolBar->addWidget(m_pageBox);
            m_pageCountLabel = new QLabel(m_toolBar);
            m_pageCountLabel->setContentsMargins(4, 0, 4, 0);
            m_toolBar->addWidget(m_pageCountLabel);
        }
    }
    // With the tool absent or hidden, no box was built on this bar, and the old box went with the
    // old bar, so the pointer is cleared for updateActions.
    if (!tools()->toolFor(ViewerTool::WholePage) || !m_actions.contains(tools()->toolFor(ViewerTool::WholePage)))
        m_zoomBox = nullptr;
    if (!tools()->toolFor(ViewerTool::PreviousPage)
        || !m_actions.contains(tools()->toolFor(ViewerTool::PreviousPage))) {
        m_pageBox = nullptr;
        m_pageCountLabel = nullptr;
    }
    // Brings the new actions and boxes up to date with the current page and zoom.
    updateActions();
}

void ReportViewer::updateActions()
{
    const int pages = pageCount();
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it) {
        ViewerTool *tool = it.key();
        bool available = true;
        // A tool's action is enabled only when the tool itself is enabled and its command can act
        // now.
        switch (tool->command()) {
        case ViewerTool::TableOfContents:
            available = !tableOfContents().isEmpty();
            it.value()->setCheckable(true);
            it.value()->setChecked(isTocVisible());
            break;
        case ViewerTool::Print:
        case ViewerTool::ExportPdf:
            available = pages > 0;
            break;
        case ViewerTool::ZoomOut:
            // The small tolerance disables the action once qBound has set the zoom exactly to the
            // limit.
            available = m_zoom > minimumZoom() + 1e-9;
            break;
        case ViewerTool::ZoomIn:
            available = m_zoom < maximumZoom() - 1e-9;
            break;
        case ViewerTool::FirstPage:
        case ViewerTool::PreviousPage:
            available = m_page > 0;
            break;
        case ViewerTool::NextPage:
        case ViewerTool::LastPage:
            // With no pages this compares 0 < -1, so both actions are disabled.
            available = m_page < pages - 1;
            break;
        case ViewerTool::Back:
            available = canGoBack();
            break;
        case ViewerTool::Forward:
            available = canGoForward();
            break;
        default:
            break;
        }
        it.value()->setEnabled(tool->enabled() != 0 && available);
    }
    if (m_pageBox) {
        // Blocked so that setting the range and value does not call setCurrentPage. With 5 pages
        // on index 2 the box reads 3 "of 5"; with none it is 0 and disabled.
        const QSignalBlocker blocker(m_pageBox);
        m_pageBox->setRange(pages > 0 ? 1 : 0, pages);
        m_pageBox->setValue(pages > 0 ? m_page + 1 : 0);
        m_pageBox->setEnabled(pages > 0);
        m_pageCountLabel->setText(tr("of %1").arg(pages));
    }
    if (m_zoomBox) {
        const QSignalBlocker blocker(m_zoomBox);
        int index = -1;
        if (m_zoomMode == FitWidth)
            index = m_zoomBox->findData(-1);
        else if (m_zoomMode == WholePage)
            index = m_zoomBox->findData(-2);
        else
            index = m_zoomBox->findData(qRound(m_zoom * 100));
        // A zoom not in the list, e.g. 0.8 from setZoom, has no item: the box turns editable to
        // show "80%".
        if (index < 0) {
            m_zoomBox->setEditable(true);
            m_zoomBox->setEditText(QString::number(qRound(m_zoom * 100)) + QLatin1Char('%'));
        } else {
            m_zoomBox->setEditable(false);
            m_zoomBox->setCurrentIndex(index);
        }
    }
}

QObject *ReportViewer::reportSource() const
{
    return m_report.data();
}

void ReportViewer::setReportSource(QObject *report)
{
    // Only a report that inherits ActiveReport is kept; anything else, or null, leaves the viewer
    // empty after release.
    if (report && report == m_report.data()) {
        // The same report again: run it anew, its data may have changed.
        if (m_activeReport)
            runReport(m_activeReport);
    } else {
        releaseReport();
        ActiveReport *active = asActiveReport(report);
        if (active) {
            m_report = active;
            m_activeReport = active;
            // A parentless report is adopted by parenting it to the viewer; a report with a parent
            // stays with that parent.
            m_ownsReport = !active->parent();
            if (m_ownsReport)
                active->setParent(this);
            runReport(active);
        }
    }
    m_history.clear();
    m_historyIndex = -1;
    // m_page is zeroed first, so the showPage call below records page 0 and refreshes but emits no
    // currentPageChanged.
    m_page = 0;
    m_pageView->setReport(m_activeReport);
    fillToc();
    applyZoom();
    showPage(0, true);
}

void ReportViewer::releaseReport()
{
    // Fields are cleared before the delete so nothing reads them while the report is destroyed.
    QObject *old = m_report.data();
    const bool owned = m_ownsReport;
    m_report = nullptr;
    m_activeReport = nullptr;
    m_ownsReport = false;
    if (m_pageView)
        m_pageView->setReport(nullptr);
    // Deletes only an adopted report that is still the viewer's child; one reparented elsewhere is
    // left alone.
    if (old && owned && old->parent() == this)
        delete old;
}

void ReportViewer::Refresh()
{
    // The QPointer cleared on deletion while the raw pointer did not, so the page view and
    // contents are emptied here.
    if (m_report.isNull() && m_activeReport) {
        // The report went away behind the viewer's back.
        m_activeReport = nullptr;
        m_pageView->setReport(nullptr);
        fillToc();
    }
    m_pageView->update();
    updateActions();
}

int ReportViewer::pageCount() const
{
    // Both pointers are checked because only the QPointer notices deletion; no report gives 0
    // pages.
    return (m_report && m_activeReport) ? m_activeReport->pageCount() : 0;
}

void ReportViewer::setCurrentPage(int page)
{
    showPage(page, true);
}

void ReportViewer::showPage(int page, bool remember)
{
    const int pages = pageCount();
    // With 10 pages, 12 becomes 9 and -1 becomes 0; with no pages every request becomes 0.
    page = pages > 0 ? qBound(0, page, pages - 1) : 0;
    const bool changed = page != m_page;
    m_page = page;
    m_pageView->setPage(page);
    // Going to a new page cuts off the forward entries and appends: history [0, 3, 5] at index 1
    // followed by page 7 becomes [0, 3, 7] at index 2. Repeating the current entry adds nothing.
    if (remember && pages > 0 && (m_historyIndex < 0 || m_history.at(m_historyIndex) != page)) {
        m_history = m_history.mid(0, m_historyIndex + 1);
        m_history.append(page);
        m_historyIndex = int(m_history.size()) - 1;
    }
    // Each page is shown from its top.
    m_scroll->verticalScrollBar()->setValue(0);
    updateActions();
    if (changed)
        emit currentPageChanged(page);
}

void ReportViewer::firstPage()
{
    showPage(0, true);
}

void ReportViewer::previousPage()
{
    // At page 0 this asks for -1, which showPage clamps to 0 with no change.
    showPage(m_page - 1, true);
}

void ReportViewer::nextPage()
{
    showPage(m_page + 1, true);
}

void ReportViewer::lastPage()
{
    // With no pages this asks for -1, which clamps to 0.
    showPage(pageCount() - 1, true);
}

void ReportViewer::back()
{
    if (!canGoBack())
        return;
    --m_historyIndex;
    // Not remembered, so the entries ahead stay for forward().
    showPage(m_history.at(m_historyIndex), false);
}

void ReportViewer::forward()
{
    if (!canGoForward())
        return;
    ++m_historyIndex;
    showPage(m_history.at(m_historyIndex), false);
}

QList<int> ReportViewer::zoomLevels()
{
    // Percentages used for the zoom box items and for the zoomIn and zoomOut steps.
    return {25, 50, 75, 100, 125, 150, 200, 300, 400};
}

void ReportViewer::setZoom(double factor)
{
    // Any explicit factor leaves the fit modes.
    m_zoomMode = CustomZoom;
    m_zoom = qBound(minimumZoom(), factor, maximumZoom());
    applyZoom();
}

void ReportViewer::setZoomMode(ZoomMode mode)
{
    m_zoomMode = mode;
    applyZoom();
}

void ReportViewer::zoomIn()
{
    // Rounded to a percentage, then the next higher level: 0.87 gives 87 and steps to 100%; past
    // 400% it goes to maximumZoom.
    const int current = qRound(m_zoom * 100);
    for (int level : zoomLevels()) {
        if (level > current) {
            setZoom(level / 100.0);
            return;
        }
    }
    setZoom(maximumZoom());
}

void ReportViewer::zoomOut()
{
    // The next lower level: 87 steps to 75%; below 25% it goes to minimumZoom.
    const int current = qRound(m_zoom * 100);
    const QList<int> levels = zoomLevels();
    for (auto it = levels.crbegin(); it != levels.crend(); ++it) {
        if (*it < current) {
            setZoom(*it / 100.0);
            return;
        }
    }
    setZoom(minimumZoom());
}

double ReportViewer::pixelsPerTwipAt100() const
{
    // At 96 DPI this is 96 / 1440, so at 100% a 12240-twip page is 816 pixels wide.
    return logicalDpiX() / 1440.0;
}

double ReportViewer::fitZoom(ZoomMode mode) const
{
    const QSize page = (m_report && m_activeReport) ? m_activeReport->pageSizeTwips() : QSize(12240, 15840);
    const QSize room = m_scroll->viewport()->size() - QSize(2 * ReportPageView::Margin, 2 * ReportPageView::Margin);
    const double perTwip = pixelsPerTwipAt100();
    // An empty page, no room or no DPI gives 1.0 instead of a division by zero or a negative
    // factor.
    if (page.isEmpty() || room.width() <= 0 || room.height() <= 0 || perTwip <= 0)
        return 1.0;
    // Fit width leaves room for the vertical scroll bar the page will need.
    const int scrollBar = m_scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // With a 900 x 700 viewport the room is 868 x 668; with a 16-pixel scroll bar and an 816 x
    // 1056 page at 100%, fit width is (868 - 16) / 816, about 1.04, and whole page is min(868 /
    // 816, 668 / 1056), about 0.63.
    const double byWidth = (room.width() - (mode == FitWidth ? scrollBar : 0)) / (page.width() * perTwip);
    const double byHeight = room.height() / (page.height() * perTwip);
    return mode == WholePage ? qMin(byWidth, byHeight) : byWidth;
}

void ReportViewer::applyZoom()
{
    const double before = m_zoom;
    if (m_zoomMode != CustomZoom)
        m_zoom = qBound(minimumZoom(), fitZoom(m_zoomMode), maximumZoom());
    m_pageView->setScale(m_zoom * pixelsPerTwipAt100());
    updateActions();
    // zoomChanged is emitted only when the factor moved, e.g. not on a resize that leaves the fit
    // unchanged.
    if (!qFuzzyCompare(before, m_zoom))
        emit zoomChanged(m_zoom);
}

void ReportViewer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The viewport filter also refits; both calls give the same factor, and the second emits
    // nothing.
    if (m_zoomMode != CustomZoom)
        applyZoom();
}

bool ReportViewer::handleKey(QKeyEvent *event)
{
    // Checked before the modifier test, since the Print shortcut carries modifiers; it is consumed
    // even with no pages.
    if (event->matches(QKeySequence::Print)) {
        if (pageCount() > 0)
            print();
        return true;
    }
    // Any modifier other than Shift or keypad leaves the key unhandled, so e.g. Ctrl+End reaches
    // the scroll area.
    if (event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier))
        return false;
    switch (event->key()) {
    case Qt::Key_PageDown:
        nextPage();
        return true;
    case Qt::Key_PageUp:
        previousPage();
        return true;
    case Qt::Key_Home:
        firstPage();
        return true;
    case Qt::Key_End:
        lastPage();
        return true;
    default:
        return false;
    }
}

void ReportViewer::keyPressEvent(QKeyEvent *event)
{
    if (!handleKey(event))
        QWidget::keyPressEvent(event);
}

bool ReportViewer::eventFilter(QObject *watched, QEvent *event)
{
    // Handled keys are consumed so the scroll area does not also scroll on Page Up or Page Down.
    if (watched == m_scroll && event->type() == QEvent::KeyPress && handleKey(static_cast<QKeyEvent *>(event)))
        return true;
    // The room for the page changes with the viewer and with the contents
    // beside it: the fit modes follow it.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize && m_zoomMode != CustomZoom)
        applyZoom();
    return QWidget::eventFilter(watched, event);
}

QList<ReportToc::Entry> ReportViewer::tableOfContents() const
{
    return (m_report && m_activeReport) ? m_activeReport->tableOfContents() : QList<ReportToc::Entry>();
}

bool ReportViewer::isTocVisible() const
{
    // isHidden reflects the pane's own state, so this is right even before the viewer itself is
    // shown.
    return !m_toc->isHidden();
}

void ReportViewer::setTocVisible(bool visible)
{
    // The wish is kept so that fillToc shows the pane once a report with entries arrives.
    m_tocWanted = visible;
    // The pane is shown only when it has entries, whatever was asked.
    m_toc->setVisible(visible && m_toc->topLevelItemCount() > 0);
    if (m_zoomMode != CustomZoom)
        applyZoom();
    updateActions();
}

void ReportViewer::fillToc()
{
    m_toc->clear();
    for (const ReportToc::Entry &entry : tableOfContents()) {
        auto *item = new QTreeWidgetItem(m_toc, {entry.text, QString::number(entry.page)});
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        // The page stays 1-based here; tocClicked converts it.
        item->setData(0, PageRole, entry.page);
        item->setToolTip(0, tr("Page %1").arg(entry.page));
    }
    m_toc->setVisible(m_tocWanted && m_toc->topLevelItemCount() > 0);
    fitTocPane();
}

void ReportViewer::fitTocPane()
{
    if (m_toc->topLevelItemCount() == 0)
        return;
    // Both columns and the frame, with room for a vertical scroll bar; the
    // pages keep at least three fifths of the width.
    int needed = 2 * m_toc->frameWidth() + m_toc->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_toc);
    const int margin = 2 * (m_toc->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_toc) + 1) + 4;
    for (int column = 0; column < m_toc->columnCount(); ++column) {
        int widest = m_toc->header()->sectionSizeHint(column);
        for (int i = 0; i < m_toc->topLevelItemCount(); ++i)
            widest = qMax(widest, m_toc->fontMetrics().horizontalAdvance(m_toc->topLevelItem(i)->text(column)) + margin);
        needed += widest;
    }
    const QList<int> sizes = m_splitter->sizes();
    const int total = sizes.size() == 2 ? sizes.at(0) + sizes.at(1) : 0;
    if (total <= 0)
        return;
    // The pane grows to fit but never shrinks below its current width, and is capped at two
    // fifths: total 780, needed 250, current 180 gives min(250, 312) = 250, so the sizes become
    // 250 and 530.
    const int pane = qMin(qMax(needed, sizes.at(0)), total * 2 / 5);
    if (pane != sizes.at(0))
        m_splitter->setSizes({pane, total - pane});
}

void ReportViewer::tocClicked(QTreeWidgetItem *item)
{
    if (!item)
        return;
    const int page = item->data(0, PageRole).toInt();
    // Missing or zero page data is ignored.
    if (page > 0)
        showPage(page - 1, true);
}

bool ReportViewer::printTo(QPrinter *printer, int fromPage, int toPage)
{
    if (!printer || !m_report || !m_activeReport)
        return false;
    return m_activeReport->print(printer, fromPage, toPage);
}

bool ReportViewer::print()
{
    if (pageCount() == 0)
        return false;
    QPrinter printer(QPrinter::HighResolution);
    m_printer->applyTo(&printer);
    // The dialog starts at the report's own printer; the one chosen in it wins.
    const QString reportPrinter = m_activeReport->printer()->deviceName();
    if (!reportPrinter.isEmpty() && QPrinterInfo::availablePrinterNames().contains(reportPrinter))
        printer.setPrinterName(reportPrinter);
    QPrintDialog dialog(&printer, this);
    // Page numbers in the dialog are 1-based.
    dialog.setMinMax(1, pageCount());
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (DialogRunner::exec(&dialog) != QDialog::Accepted)
        return false;
    // All pages leaves from and to at 0; a range passes the dialog's 1-based numbers; the current
    // page passes m_page + 1.
    int from = 0;
    int to = 0;
    if (printer.printRange() == QPrinter::PageRange) {
        from = printer.fromPage();
        to = printer.toPage();
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        from = to = m_page + 1;
    }
    if (!printTo(&printer, from, to)) {
        MessageService::show(m_messageTitle, tr("The report could not be printed."), MessageService::Exclamation);
        return false;
    }
    return true;
}

bool ReportViewer::exportPdf(const QString &path, QString *error)
{
    if (!m_report || !m_activeReport) {
        if (error)
            *error = tr("There is no report to export.");
        return false;
    }
    return m_activeReport->exportPdf(path, error);
}

bool ReportViewer::exportPdfWithDialog()
{
    if (pageCount() == 0)
        return false;
    QFileDialog dialog(this, tr("Export PDF"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(tr("PDF Files (*.pdf)"));
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setDirectory(RecentFolder::initialDir());
    if (DialogRunner::exec(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    const QString file = dialog.selectedFiles().constFirst();
    // The folder is remembered even if the export then fails.
    RecentFolder::remember(file);
    QString error;
    if (!exportPdf(file, &error)) {
        // The reason from exportPdf follows the fixed text after a carriage return.
        MessageService::show(m_messageTitle, tr("The PDF file could not be written.") + QLatin1Char('\r') + error,
                             MessageService::Exclamation);
        return false;
    }
    return true;
}

void ReportViewer::clickTool(ViewerTool *tool)
{
    // Separators and disabled tools do nothing, even from a stale action.
    if (!tool || tool->isSeparator() || tool->enabled() == 0)
        return;
    // A ToolClick handler may delete the tool; the guard then skips the built-in command.
    const QPointer<ViewerTool> guard(tool);
    emit ToolClick(tool);
    if (guard)
        runCommand(tool);
}

void ReportViewer::runCommand(ViewerTool *tool)
{
    switch (tool->command()) {
    // Tools without a command only raise ToolClick.
    case ViewerTool::NoCommand:
        break;
    case ViewerTool::TableOfContents:
        setTocVisible(!isTocVisible());
        break;
    case ViewerTool::Print:
        print();
        break;
    case ViewerTool::ExportPdf:
        exportPdfWithDialog();
        break;
    case ViewerTool::ZoomOut:
        zoomOut();
        break;
    case ViewerTool::ZoomIn:
        zoomIn();
        break;
    case ViewerTool::FitWidth:
        setZoomMode(FitWidth);
        break;
    case ViewerTool::WholePage:
        setZoomMode(WholePage);
        break;
    case ViewerTool::FirstPage:
        firstPage();
        break;
    case ViewerTool::PreviousPage:
        previousPage();
        break;
    case ViewerTool::NextPage:
        nextPage();
        break;
    case ViewerTool::LastPage:
        lastPage();
        break;
    case ViewerTool::Back:
        back();
        break;
    case ViewerTool::Forward:
        forward();
        break;
    }
}
