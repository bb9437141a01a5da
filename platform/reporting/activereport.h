#pragma once

#include "reporterror.h"
#include "reporttoc.h"

#include <QFont>
#include <QList>
#include <QMargins>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class QPainter;
class QPrinter;
class ReportChart;
class ReportControl;
class ReportDataControl;
class ReportField;
class ReportLabel;
class ReportPrinter;
class ReportSection;

// A banded report: the layout, its run over the rows of its data control,
// and the pages the run produces.
//
// Sections print in this order: report header, page header, group headers
// from the outermost to the innermost, detail, group footers from the
// innermost to the outermost, page footer, report footer. A report design is
// a subclass that builds its layout in its constructor and connects the
// section events (Format, BeforePrint, AfterPrint) and the report's
// ReportStart and Error.
//
// Positions are in twips (1440 to the inch). The pages are kept as the text
// each control showed when its section printed, so the same pages render to
// the screen, a printer and PDF.
class ActiveReport : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName)
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
    Q_PROPERTY(int printWidth READ printWidth WRITE setPrintWidth)
    Q_PROPERTY(int pageCount READ pageCount)
    Q_PROPERTY(QObject *printer READ printerObject)
    Q_PROPERTY(QObject *toc READ tocObject)

public:
    struct Group
    {
        ReportSection *header = nullptr;
        ReportSection *footer = nullptr;
    };

    // What a printed control showed, for inspection.
    struct PrintedItem
    {
        QString control;
        QString section;
        QString text;
        QRect rect;
        // Labels and fields: the font and text flags the text is drawn with,
        // and the part of the box it is drawn into.
        QFont font;
        int flags = 0;
        QRect textRect;
    };

    explicit ActiveReport(QObject *parent = nullptr);
    ~ActiveReport() override;

    QString name() const { return objectName(); }
    void setName(const QString &name) { setObjectName(name); }
    QString caption() const { return m_caption; }
    void setCaption(const QString &caption) { m_caption = caption; }
    int printWidth() const { return m_printWidth; }
    void setPrintWidth(int twips) { m_printWidth = twips; }

    // Paper and margins in twips (default: Letter with one-inch margins).
    QSize pageSizeTwips() const { return m_pageSize; }
    void setPageSizeTwips(const QSize &size) { m_pageSize = size; }
    QMargins marginsTwips() const { return m_margins; }
    void setMarginsTwips(const QMargins &margins) { m_margins = margins; }

    ReportSection *reportHeader() const { return m_reportHeader; }
    ReportSection *pageHeader() const { return m_pageHeader; }
    ReportSection *detail() const { return m_detail; }
    ReportSection *pageFooter() const { return m_pageFooter; }
    ReportSection *reportFooter() const { return m_reportFooter; }
    // Adds a group inside the groups added before (the first is the outermost).
    Group addGroup(const QString &headerName, const QString &footerName, const QString &groupField);
    const QList<Group> &groups() const { return m_groups; }
    // All sections in print order.
    QList<ReportSection *> sections() const;

    Q_INVOKABLE QObject *section(const QString &name) const;
    // A control of any section by name (without regard to case).
    Q_INVOKABLE QObject *control(const QString &name) const;
    ReportField *field(const QString &name) const;
    ReportLabel *label(const QString &name) const;
    ReportChart *chart(const QString &name) const;
    // The first data control of the detail section.
    ReportDataControl *dataControl() const;

    ReportPrinter *printer() const { return m_printer; }
    QObject *printerObject() const;
    ReportToc *toc() const { return m_toc; }
    QObject *tocObject() const;
    QList<ReportToc::Entry> tableOfContents() const { return m_toc->entries(); }

    // Runs the report over the data control's rows and lays out the pages.
    // A report may be run again; every run starts with a new table of contents.
    Q_INVOKABLE bool run();
    bool hasRun() const { return m_hasRun; }
    int pageCount() const { return int(m_pages.size()); }

    // Draws page `page` (0-based) scaled into target (device coordinates).
    void renderPage(QPainter *painter, int page, const QRectF &target) const;
    // Writes every page to a PDF file; the file appears only when complete.
    bool exportPdf(const QString &path, QString *error = nullptr);
    // Prints every page (or from..to, 1-based, when given) to the printer as
    // it is given: the report's own printer is where a print dialog starts,
    // not where it must end.
    bool print(QPrinter *printer, int fromPage = 0, int toPage = 0);

    QList<PrintedItem> printedItems(int page) const;

    // The control's font, made smaller where the text would not fit its box
    // (wrapped or on one line, as the control draws it).
    static QFont fittedFont(const ReportControl *control, const QRect &box, const QString &text);
    // Where the text is drawn: its box, less a gap on the side the text runs
    // towards when it had to be made smaller (it would otherwise touch the
    // text of the box beside it).
    static QRect fittedTextBox(const ReportControl *control, const QRect &box, const QString &text);
    // That gap, in twips (less in a box narrower than eight gaps): a text
    // that would come nearer the edge of its box is drawn smaller.
    static constexpr int FittedTextGap = 90;
    QStringList pageTexts(int page) const;

signals:
    void ReportStart();
    void Error(ReportError *error);

protected:
    // Raises Error; shows the engine's message unless a handler cancelled it.
    void raiseError(int number, const QString &description);
    // The engine's own message for an error no handler cancelled.
    virtual void showError(const ReportError &error);

private:
    class Run;
    struct Placed
    {
        const ReportControl *control;
        QRect rect;
        QString text;
        bool pageCount = false;
    };
    struct Page
    {
        QList<Placed> items;
    };

    ReportSection *m_reportHeader;
    ReportSection *m_pageHeader;
    ReportSection *m_detail;
    ReportSection *m_pageFooter;
    ReportSection *m_reportFooter;
    QList<Group> m_groups;
    ReportPrinter *m_printer;
    ReportToc *m_toc;
    QString m_caption;
    int m_printWidth = 9360;
    QSize m_pageSize{12240, 15840};
    QMargins m_margins{1440, 1440, 1440, 1440};
    QList<Page> m_pages;
    bool m_hasRun = false;
    // Controls found by name: the designs' events look fields up on every
    // row. Forgotten whenever one of them is renamed.
    mutable QHash<QString, QPointer<QObject>> m_foundControls;
    mutable QString m_lastName;
    mutable QPointer<QObject> m_lastFound;
    void forgetFoundControls() const;

    friend class Run;
};
