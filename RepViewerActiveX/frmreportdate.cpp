/*
 * Runs the report period dialog: two calendars and two date boxes, laid out from twip positions at
 * a scale large enough for the calendars. Clicking a calendar day writes that day into its box in
 * the short date format, and showing the dialog sets each calendar from its box. ShowForReport
 * stores the control, the viewer and the report name, refreshes the viewer and runs the dialog
 * modally. OK checks that both calendars have a day and both boxes hold dates, then hides the
 * dialog, refreshes the viewer and reloads the report from midnight of each date.
 */
#include "frmreportdate.h"

#include "dateconversion.h"
#include "dialogrunner.h"
#include "maskedbox.h"
#include "messageservice.h"
#include "monthview.h"
#include "mousepointer.h"
#include "preview.h"
#include "reportviewer.h"

#include <QDateTime>
#include <QFont>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {

// Positions are kept in twips as the dialog was laid out; the scale is the
// screen's, enlarged where a month calendar needs more room to be legible.
struct Placer
{
    double scale;
    void place(QWidget *w, int left, int top, int width, int height) const
    {
        // Each value is scaled and rounded on its own; at a scale of 0.1, txtStart's 1080 and 3240
        // land at 108 and 324.
        w->setGeometry(qRound(left * scale), qRound(top * scale), qRound(width * scale), qRound(height * scale));
    }
};

// The date a box holds. A short date may give the year with two digits
// only, which reads as a year of the window around today; when the box
// shows its calendar's day, the calendar's date is the one meant, also in
// another century.
std::optional<QDate> boxDate(const MaskEdBox *box, const MonthView *calendar)
{
    const QDate picked = calendar->value();
    // When the text equals the calendar's day as shortDate writes it, the calendar's full date is
    // used; re-parsing that text with a two-digit year could move the date into the window around
    // today.
    if (picked.isValid() && box->text() == DateConversion::shortDate(picked))
        return picked;
    return DateConversion::toDate(box->text());
}

} // namespace

frmReportDate::frmReportDate(QWidget *parent)
    : QDialog(parent),
      txtStart(new MaskEdBox(this)),
      MonthStart(new MonthView(this)),
      MonthEnd(new MonthView(this)),
      txtEnd(new MaskEdBox(this)),
      Label1(new QLabel(QStringLiteral("From :"), this)),
      Label2(new QLabel(QStringLiteral("To : "), this)),
      cmdOK(new QPushButton(QStringLiteral("OK"), this))
{
    setObjectName(QStringLiteral("frmReportDate"));
    setWindowTitle(QStringLiteral("Set Report Start and End Date"));
    txtStart->setObjectName(QStringLiteral("txtStart"));
    MonthStart->setObjectName(QStringLiteral("MonthStart"));
    MonthEnd->setObjectName(QStringLiteral("MonthEnd"));
    txtEnd->setObjectName(QStringLiteral("txtEnd"));
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2->setObjectName(QStringLiteral("Label2"));
    cmdOK->setObjectName(QStringLiteral("cmdOK"));

    for (MaskEdBox *box : {txtStart, txtEnd}) {
        box->setFormat(QStringLiteral("dd/mm/yyyy"));
        box->setPromptChar(QStringLiteral("_"));
    }
    QFont labelFont(QStringLiteral("Arial"), 12);
    labelFont.setBold(true);
    Label1->setFont(labelFont);
    Label2->setFont(labelFont);

    // Pixels per twip at the screen's logical DPI.
    const double screen = logicalDpiX() / 1440.0;
    const QSize calendar = MonthStart->minimumSizeHint();
    // The scale is the largest of three: the screen's, and what the calendar's minimum width and
    // height need to fill its 2700 by 2370 twip slot. At 96 dpi (0.0667), a calendar needing 300
    // pixels of width gives 0.111, which wins, and every control and the dialog are enlarged
    // alike.
    const double scale = std::max({screen, calendar.width() / 2700.0, calendar.height() / 2370.0});
    const Placer p{scale};
    p.place(txtStart, 1080, 3240, 1335, 375);
    p.place(MonthStart, 600, 720, 2700, 2370);
    p.place(MonthEnd, 4080, 720, 2700, 2370);
    p.place(txtEnd, 4920, 3240, 1335, 375);
    p.place(Label1, 600, 120, 2655, 495);
    p.place(Label2, 4080, 120, 1575, 375);
    p.place(cmdOK, 3120, 3240, 1215, 375);
    // The fixed size leaves no resize for the layout to follow.
    setFixedSize(qRound(7395 * scale), qRound(3705 * scale));

    setTabOrder(txtStart, MonthStart);
    setTabOrder(MonthStart, MonthEnd);
    setTabOrder(MonthEnd, txtEnd);
    setTabOrder(txtEnd, cmdOK);

    connect(MonthStart, &MonthView::DateClick, this, [this](const QDate &date) {
        txtStart->setText(DateConversion::shortDate(date));
        cmdOK->setFocus();
    });
    connect(MonthEnd, &MonthView::DateClick, this, [this](const QDate &date) {
        txtEnd->setText(DateConversion::shortDate(date));
        cmdOK->setFocus();
    });
    connect(cmdOK, &QPushButton::clicked, this, &frmReportDate::okClicked);
}

void frmReportDate::ShowForReport(Preview *preview, ReportViewer *viewer, const QString &reportName)
{
    m_preview = preview;
    m_viewer = viewer;
    m_reportName = reportName;
    if (m_viewer)
        m_viewer->Refresh();
    setModal(true);
    DialogRunner::exec(this);
    // This also runs after the dialog has closed, so the held pointers are cleared whichever way
    // it closed.
    unload();
}

void frmReportDate::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Calendars are set from the boxes on every show.
    activate();
}

void frmReportDate::activate()
{
    MousePointer::set(MousePointer::Default);
    // A box holding no date leaves its calendar without a day.
    MonthStart->setValue(DateConversion::toDate(txtStart->text()).value_or(QDate()));
    MonthEnd->setValue(DateConversion::toDate(txtEnd->text()).value_or(QDate()));
    cmdOK->setFocus();
}

void frmReportDate::okClicked()
{
    // The calendars are checked before the boxes, so a missing day reports the day message and not
    // the date message.
    if (MonthStart->day() == 0 || MonthEnd->day() == 0) {
        MessageService::show(Preview::applicationTitle(), needDayMessage());
        return;
    }
    const std::optional<QDate> first = boxDate(txtStart, MonthStart);
    const std::optional<QDate> last = boxDate(txtEnd, MonthEnd);
    if (!first || !last) {
        // Typed text that is no date: nothing is reloaded, the dialog stays.
        MessageService::show(Preview::applicationTitle(), notADateMessage(), MessageService::Exclamation);
        (first ? txtEnd : txtStart)->setFocus();
        return;
    }

    QDateTime firstDate(*first, QTime(0, 0));
    QDateTime lastDate(*last, QTime(0, 0));
    QString name = m_reportName;
    // The dialog is hidden before the viewer refresh and the reload; done follows them.
    hide();
    // Both QPointer fields become null by themselves if their object is destroyed, so each is
    // tested before use.
    if (m_viewer)
        m_viewer->Refresh();
    if (m_preview)
        m_preview->ReloadReport(name, firstDate, lastDate);
    done(QDialog::Accepted);
}

void frmReportDate::done(int result)
{
    QDialog::done(result);
    // Unload runs on every close path, including a reject.
    unload();
}

void frmReportDate::unload()
{
    m_viewer = nullptr;
    m_preview = nullptr;
    MousePointer::set(MousePointer::Default);
}
