#pragma once

#include "reporttoc.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

class ActiveReport;
class QComboBox;
class QLabel;
class QPrinter;
class QScrollArea;
class QSpinBox;
class QSplitter;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class QAction;
class QKeyEvent;
class ReportPageView;
class ViewerPrinter;
class ViewerTool;
class ViewerToolBar;
class ViewerToolCollection;

// A print preview of a report: its pages one at a time with page navigation
// and zoom (a percentage, fit width, whole page), the report's table of
// contents beside the pages, printing through the print dialog and PDF from
// the same pages. Its tool bar is a collection of tools that a host can
// extend; every click on a tool raises ToolClick (synchronously) before the
// viewer runs the tool's own command, if it has one.
//
// The report shown (the report source) belongs to the viewer while it is
// shown: a report without a parent is adopted and deleted when it is
// replaced or the viewer goes; a report someone else keeps (it has a parent)
// is only let go.
class ReportViewer : public QWidget
{
    Q_OBJECT
    Q_CLASSINFO("DispId:ReportSource", "0")
    Q_CLASSINFO("DispId:ToolBar", "6")
    Q_CLASSINFO("DispId:Printer", "192")
    Q_CLASSINFO("DispId:Refresh", "205")
    Q_PROPERTY(QObject *ReportSource READ reportSource WRITE setReportSource)
    Q_PROPERTY(QObject *ToolBar READ toolBarObject)
    Q_PROPERTY(QObject *Printer READ printerObject)

public:
    enum ZoomMode { CustomZoom, FitWidth, WholePage };
    Q_ENUM(ZoomMode)

    explicit ReportViewer(QWidget *parent = nullptr);
    ~ReportViewer() override;

    // The report shown, or nullptr. Putting a report runs it and shows its
    // first page; putting nullptr empties the viewer. Only report objects of
    // the report engine are shown; anything else empties the viewer.
    QObject *reportSource() const;
    void setReportSource(QObject *report);

    ViewerToolBar *toolBar() const { return m_toolBarObject; }
    ViewerToolCollection *tools() const;
    ViewerPrinter *printer() const { return m_printer; }
    QObject *toolBarObject() const;
    QObject *printerObject() const;

    // Repaints the page and brings the tool bar up to date; changes nothing else.
    Q_INVOKABLE void Refresh();

    // Pages: 0-based; pageCount() is 0 without a report.
    int pageCount() const;
    int currentPage() const { return m_page; }
    void setCurrentPage(int page);
    void firstPage();
    void previousPage();
    void nextPage();
    void lastPage();
    // Back and forward through the pages shown before.
    bool canGoBack() const { return m_historyIndex > 0; }
    bool canGoForward() const { return m_historyIndex >= 0 && m_historyIndex < m_history.size() - 1; }
    void back();
    void forward();

    // Zoom as a factor (1.0 = 100%); in the fit modes the factor that fits.
    double zoom() const { return m_zoom; }
    ZoomMode zoomMode() const { return m_zoomMode; }
    void setZoom(double factor);
    void setZoomMode(ZoomMode mode);
    void zoomIn();
    void zoomOut();
    // The zoom steps, in percent.
    static QList<int> zoomLevels();
    static double minimumZoom() { return 0.1; }
    static double maximumZoom() { return 8.0; }

    QList<ReportToc::Entry> tableOfContents() const;
    bool isTocVisible() const;
    void setTocVisible(bool visible);

    // The print dialog, then the pages chosen in it. False when cancelled or
    // printing failed.
    bool print();
    // Prints to a prepared printer (1-based page range; 0 for all).
    bool printTo(QPrinter *printer, int fromPage = 0, int toPage = 0);
    // Writes the pages shown to a PDF file, the same pages as on screen.
    bool exportPdf(const QString &path, QString *error = nullptr);
    // Asks for a file name, then writes the PDF.
    bool exportPdfWithDialog();

    // What a click on the tool does: raises ToolClick, then runs the tool's
    // own command. A tool out of use or a separator does nothing.
    void clickTool(ViewerTool *tool);

    // The title of the viewer's own messages.
    void setMessageTitle(const QString &title) { m_messageTitle = title; }

    // The tool bar widget and the action of a tool (nullptr for a hidden tool
    // or a separator).
    QToolBar *toolBarWidget() const { return m_toolBar; }
    QAction *actionFor(ViewerTool *tool) const { return m_actions.value(tool); }
    ReportPageView *pageView() const { return m_pageView; }
    QTreeWidget *tocWidget() const { return m_toc; }

signals:
    void ToolClick(ViewerTool *tool);
    void currentPageChanged(int page);
    void zoomChanged(double factor);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Page Up, Page Down, Home and End turn the pages, Ctrl+P prints.
    bool handleKey(QKeyEvent *event);
    void addDefaultTools();
    void rebuildToolBar();
    void updateActions();
    void runCommand(ViewerTool *tool);
    void showPage(int page, bool remember);
    void applyZoom();
    double fitZoom(ZoomMode mode) const;
    double pixelsPerTwipAt100() const;
    void fillToc();
    // Widens the contents pane to show its entries whole, up to two fifths
    // of the viewer.
    void fitTocPane();
    void releaseReport();
    void tocClicked(QTreeWidgetItem *item);

    ViewerToolBar *m_toolBarObject;
    ViewerPrinter *m_printer;
    QPointer<QObject> m_report;
    ActiveReport *m_activeReport = nullptr;
    bool m_ownsReport = false;

    QToolBar *m_toolBar = nullptr;
    QHash<ViewerTool *, QAction *> m_actions;
    QComboBox *m_zoomBox = nullptr;
    QSpinBox *m_pageBox = nullptr;
    QLabel *m_pageCountLabel = nullptr;
    QSplitter *m_splitter;
    QTreeWidget *m_toc;
    QScrollArea *m_scroll;
    ReportPageView *m_pageView;

    int m_page = 0;
    QList<int> m_history;
    int m_historyIndex = -1;
    double m_zoom = 1.0;
    // A report opens with its page width fitting the window.
    ZoomMode m_zoomMode = FitWidth;
    bool m_tocWanted = true;
    QString m_messageTitle;
};
