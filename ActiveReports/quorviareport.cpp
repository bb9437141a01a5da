/*
 * Builds the frame every Quorvia report shares, and gives subclasses helpers that add labels and
 * fields in the house fonts. The constructor lays out the report header, the page-header rules,
 * the DAOData1 data control, the page footer and a report footer of zero height. It then connects
 * the handlers that stamp the current date into ReportDate and FooterDate when those sections
 * format. Subclasses add their columns, groups and footers after this constructor returns, and set
 * the report footer's height if they need one.
 */
#include "quorviareport.h"

#include "reportfield.h"
#include "reportlabel.h"
#include "reportline.h"
#include "reportprinter.h"
#include "reportsection.h"

#include <QDate>
#include <QDateTime>

namespace {

// The font name shared by every text in the frame and by the helpers.
const QString timesNewRoman = QStringLiteral("Times New Roman");

// Number of the engine's printer error.
constexpr int PrinterErrorNumber = 5007;

} // namespace

QuorviaReport::QuorviaReport(const QString &reportName, const QString &caption, const QString &title,
                             const QString &startDateLabel, int width, QObject *parent)
    : ActiveReport(parent)
{
    setName(reportName);
    setCaption(caption);
    // The width also places the right-hand header and footer items relative to the report's right
    // edge.
    setPrintWidth(width);

    // Report header.
    ReportSection *rh = reportHeader();
    rh->setHeight(1584);
    // The title runs over the whole width; product name and report date
    // stand at the right under it, start-date label and period at the left.
    ReportLabel *titleLabel = rh->addLabel(QStringLiteral("Title"), QRect(0, 40, width, 520), title);
    titleLabel->setFont(timesNewRoman, 20, true);
    titleLabel->setForeColor(navy());
    // Example: with width 9300, the product name and the report date span 4800 to 9300.
    ReportLabel *product = rh->addLabel(QStringLiteral("ProductName"), QRect(width - 4500, 560, 4500, 480),
                                        QStringLiteral("QUORVIA"));
    product->setFont(timesNewRoman, 20, true);
    product->setForeColor(navy());
    product->setAlignment(Qt::AlignRight | Qt::AlignTop);
    // Has no data field. ReportHeader_Format sets it to today's date.
    ReportField *date = rh->addField(QStringLiteral("ReportDate"), QRect(width - 4500, 1040, 4500, 480));
    date->setFont(timesNewRoman, 20, true);
    date->setForeColor(QColor(51, 51, 153));
    date->setAlignment(Qt::AlignRight | Qt::AlignTop);
    ReportLabel *start = rh->addLabel(QStringLiteral("StartDateLabel"), QRect(0, 760, 4600, 300), startDateLabel);
    start->setFont(timesNewRoman, 11, true);
    start->setForeColor(navy());
    ReportLabel *period = rh->addLabel(QStringLiteral("RepPeriod"), QRect(0, 1100, 4600, 300), designPeriodCaption());
    period->setFont(timesNewRoman, 11, true);
    period->setForeColor(navy());

    // Page header: the column labels go between two rules.
    ReportSection *ph = pageHeader();
    ph->setHeight(480);
    // The rules stand at 30 and 420. The column labels from addColumnLabel run from 90 to 390,
    // between them.
    ph->addLine(QStringLiteral("Line1"), QRect(0, 30, width, 0))->setForeColor(navy());
    ph->addLine(QStringLiteral("Line2"), QRect(0, 420, width, 0))->setForeColor(navy());

    // QVReportRequest::bindReport looks this control up by the name DAOData1 to give it a
    // recordset, so the name must not change.
    detail()->addDataControl(QStringLiteral("DAOData1"));

    // Page footer.
    ReportSection *pf = pageFooter();
    pf->setHeight(400);
    // Applies the footer style: bold 9 pt, navy, vertically centred.
    const auto footerText = [](ReportControl *c, Qt::Alignment alignment) {
        c->setFont(timesNewRoman, 9, true);
        c->setForeColor(navy());
        c->setAlignment(alignment | Qt::AlignVCenter);
    };
    // Has no data field. PageFooter_Format fills it with the current date and time.
    ReportField *footerDate = pf->addField(QStringLiteral("FooterDate"), QRect(0, 60, 4000, 280));
    footerDate->setOutputFormat(QStringLiteral("Long Date"));
    footerText(footerDate, Qt::AlignLeft);
    // With width 9300, "Page " spans 7200 to 7800, the number 7800 to 8300, " of " 8300 to 8700
    // and the page count 8700 to 9300.
    footerText(pf->addLabel(QStringLiteral("lblPage"), QRect(width - 2100, 60, 600, 280), QStringLiteral("Page ")),
               Qt::AlignRight);
    ReportField *pageNumber = pf->addField(QStringLiteral("PageNumber"), QRect(width - 1500, 60, 500, 280));
    // Counts pages cumulatively across the whole report, giving n in "Page n of m".
    pageNumber->setSummary(ReportField::PageTotal, ReportField::Count, ReportField::RunningAll);
    pageNumber->setOutputFormat(QStringLiteral("##0"));
    footerText(pageNumber, Qt::AlignHCenter);
    footerText(pf->addLabel(QStringLiteral("lblOf"), QRect(width - 1000, 60, 400, 280), QStringLiteral(" of ")),
               Qt::AlignHCenter);
    ReportField *pageCount = pf->addField(QStringLiteral("PageCount"), QRect(width - 600, 60, 600, 280));
    // The same page count, but with no running total, giving m.
    pageCount->setSummary(ReportField::PageTotal, ReportField::Count, ReportField::RunningNone);
    pageCount->setOutputFormat(QStringLiteral("##0"));
    footerText(pageCount, Qt::AlignLeft);

    // Stays zero until a subclass sets a height and adds controls.
    reportFooter()->setHeight(0);

    connect(rh, &ReportSection::Format, this, &QuorviaReport::ReportHeader_Format);
    connect(pf, &ReportSection::Format, this, &QuorviaReport::PageFooter_Format);
    connect(this, &ActiveReport::Error, this, &QuorviaReport::ActiveReport_Error);
}

ReportLabel *QuorviaReport::addColumnLabel(const QString &caption, int left, int width, Qt::Alignment alignment)
{
    // The name comes from the current control count, which grows with each control added, so
    // successive calls give different names.
    const QString name = QStringLiteral("lblColumn%1").arg(pageHeader()->controls().size());
    ReportLabel *l = pageHeader()->addLabel(name, QRect(left, 90, width, 300), caption);
    l->setFont(timesNewRoman, 11, true);
    l->setForeColor(navy());
    l->setAlignment(alignment | Qt::AlignVCenter);
    return l;
}

ReportField *QuorviaReport::addDataField(ReportSection *section, const QString &name, const QString &dataField,
                                         int left, int width, int top, Qt::Alignment alignment)
{
    // The height is fixed at 300. Longer text fits because of the word wrap and section growth
    // below.
    ReportField *f = section->addField(name, QRect(left, top, width, 300), dataField);
    f->setFont(timesNewRoman, 11);
    f->setAlignment(alignment | Qt::AlignVCenter);
    // A text longer than its column wraps and the row grows to hold it.
    f->setWordWrap(true);
    // Applies to the whole section, so one long field makes the entire row taller.
    section->setCanGrow(true);
    return f;
}

ReportLabel *QuorviaReport::addTotalLabel(ReportSection *section, const QString &name, const QString &caption,
                                          int left, int width, int top)
{
    ReportLabel *l = section->addLabel(name, QRect(left, top, width, 280), caption);
    l->setFont(timesNewRoman, 10, true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return l;
}

ReportField *QuorviaReport::addTotalField(ReportSection *section, const QString &name, const QString &dataField,
                                          int left, int width, int top, Qt::Alignment alignment)
{
    ReportField *f = section->addField(name, QRect(left, top, width, 280), dataField);
    // Unlike the other texts, total fields use Arial and are not bold.
    f->setFont(QStringLiteral("Arial"), 9.75);
    f->setAlignment(alignment | Qt::AlignVCenter);
    return f;
}

void QuorviaReport::addTocEntry(const QString &fieldName)
{
    // If no field has that name, no entry is added.
    if (ReportField *f = field(fieldName))
        toc()->add(f->text());
}

ActiveReport::Group QuorviaReport::addHiddenGroup(const QString &headerName, const QString &footerName,
                                                 const QString &groupField)
{
    // The group still splits the rows by groupField. Only its bands are hidden.
    const Group group = addGroup(headerName, footerName, groupField);
    for (ReportSection *s : {group.header, group.footer}) {
        s->setHeight(0);
        s->setVisible(false);
    }
    return group;
}

void QuorviaReport::ReportHeader_Format()
{
    // Uses the date at format time, not a date from the data. Nothing happens if a subclass
    // removed the field.
    if (ReportField *f = field(QStringLiteral("ReportDate")))
        f->setValue(QDate::currentDate());
}

void QuorviaReport::PageFooter_Format()
{
    if (ReportField *f = field(QStringLiteral("FooterDate")))
        f->setValue(QDateTime::currentDateTime());
}

void QuorviaReport::ActiveReport_Error(ReportError *error)
{
    // Only the printer error is handled. The device name is cleared and the error is not
    // displayed; any other error is left to the engine.
    if (error->number == PrinterErrorNumber) {
        printer()->setDeviceName(QString());
        error->cancelDisplay = true;
    }
}
