/*
 * Implements the viewer control. setReportLoaded(true) checks the three properties and runs
 * LoadReport, which creates a report-library object, pushes the connection settings into it
 * through applyLibrarySettings and sets the report it returns as the viewer's source, keeping the
 * report's caption. A failed load or reload ends in a message and setReportLoaded(false), which
 * drops the viewer's source and the library object together. The tool bar routes its two added
 * tools through toolClicked to SetPeriod, which reads the shown period and opens the date dialog,
 * and to ViewSQL, which shows the library object's SQL text.
 */
#include "preview.h"

#include "comerror.h"
#include "dateconversion.h"
#include "dialogrunner.h"
#include "dispatch.h"
#include "frmcustomdialog.h"
#include "frmreportdate.h"
#include "maskedbox.h"
#include "messageservice.h"
#include "mousepointer.h"
#include "statustext.h"
#include "objectbroker.h"
#include "propertybag.h"
#include "protect.h"
#include "automation.h"
#include "reportviewer.h"
#include "viewerprinter.h"
#include "viewertool.h"
#include "viewertoolbar.h"
#include "viewertoolcollection.h"

#include <QPushButton>
#include <QScopeGuard>
#include <QPlainTextEdit>
#include <exception>
#include <iterator>
#include <memory>

namespace {

// ProgID created by LoadReport; ReloadReport creates the one on the next line instead.
const QString repObjectProgId = QStringLiteral("QuorvAReps.QVRepObject");
const QString relObjectProgId = QStringLiteral("QuorvAReps.QVRelObject");
// Used when creating a library object fails without a number of its own; reportFailure turns it
// into the "not installed or registered" message.
constexpr int errorCannotCreate = 429;

// 1440 twips make an inch, so at 96 dpi 6840 twips give 6840*96/1440 = 456 pixels.
int twipsToPixels(int twips, int dpi)
{
    return qRound(twips * dpi / 1440.0);
}

} // namespace

Preview::Preview(QWidget *parent) : QWidget(parent), arv(new ReportViewer(this))
{
    arv->setMessageTitle(applicationTitle());
    // 6840 by 5865 twips come to 456 by 391 pixels at 96 dpi.
    resize(twipsToPixels(6840, logicalDpiX()), twipsToPixels(5865, logicalDpiY()));
    arv->setGeometry(0, 0, width(), height());

    // The printer settings, in the order the viewer takes them: copies,
    // orientation, duplex, paper bin, colour mode, print to file, collate.
    ViewerPrinter *printer = arv->printer();
    printer->putEntry(25, 1);
    printer->putEntry(35, 1);
    printer->putEntry(31, 1);
    printer->putEntry(33, 15);
    printer->putEntry(29, 1);
    printer->putEntry(13, 0);
    printer->putEntry(27, 0);

    SetupViewerToolbar();
    // A direct connection runs SetPeriod or ViewSQL inside the viewer's emit, before ToolClick
    // returns.
    connect(arv, &ReportViewer::ToolClick, this, &Preview::toolClicked, Qt::DirectConnection);
}

Preview::~Preview()
{
    // Drops the viewer's source and deletes the library object, which the control owns through a
    // raw pointer.
    setReportLoaded(false);
}

void Preview::SetupViewerToolbar()
{
    ViewerToolCollection *tools = arv->toolBar()->tools();
    for (int i = 0; i < tools->Count(); ++i) {
        const QString caption = tools->Item(i)->caption();
        // Either caption already present means the tools were added before, so a second call adds
        // no duplicates.
        if (caption == setPeriodCaption() || caption == viewSqlCaption())
            return;
    }

    // History paging has no meaning for these reports: out of use.
    tools = arv->toolBar()->tools();
    for (int i = 0; i < tools->Count(); ++i) {
        ViewerTool *tool = tools->Item(i);
        // Matched by exact caption, ampersand included; any other spelling stays visible.
        if (tool->caption() == QLatin1String("&Back...") || tool->caption() == QLatin1String("&Forward...")) {
            tool->setVisible(0);
            tool->setEnabled(0);
        }
    }

    arv->toolBar()->tools()->Add(setPeriodCaption());
    // An untitled tool; the code takes the last item as the one just added and makes it a
    // separator, so the bar ends Set Period, separator, View SQL.
    arv->toolBar()->tools()->Add(QString());
    tools = arv->toolBar()->tools();
    tools->Item(tools->Count() - 1)->setStyle(ViewerTool::SeparatorStyle);
    arv->toolBar()->tools()->Add(viewSqlCaption());
}

void Preview::InitProperties()
{
    // Only the stored values are reset; the viewer and any held library object are left as they
    // are.
    m_ReportName.clear();
    m_ConnectionString.clear();
    m_Provider.clear();
    m_ReportCaption.clear();
    m_ReportLoaded = false;
}

bool Preview::ReadProperties(const PropertyBag &bag, QString *error)
{
    // An entry that cannot be read ends the reading; the container is told.
    auto read = [&](const char *key, const QVariant &defaultValue) {
        // An empty result means the bag failed and has filled *error; the caller then returns
        // false.
        return bag.value(QString::fromLatin1(key), defaultValue, error);
    };
    // The flag is only stored: the host puts it again to load.
    const auto loaded = read("ReportLoaded", false);
    if (!loaded)
        return false;
    // Set directly, not through setReportLoaded, so reading the bag never loads a report.
    m_ReportLoaded = Automation::toBool(*loaded);
    // Pairs with keys by index: the two arrays must keep the same order.
    QString *const targets[] = {&m_ReportName, &m_ReportCaption, &m_Provider, &m_ConnectionString};
    const char *const keys[] = {"ReportName", "ReportCaption", "Provider", "ConnectionString"};
    for (size_t i = 0; i < std::size(keys); ++i) {
        const auto text = read(keys[i], QString());
        if (!text)
            return false;
        *targets[i] = text->toString();
    }
    // The password comes back in the clear; one that cannot be read back is
    // left empty, never guessed.
    QString why;
    // Runs after every key has been read. A failure only sets why and shows a message; reading
    // still returns true.
    m_ConnectionString = Protect::connectionStringFromStore(m_ConnectionString, &why);
    if (!why.isEmpty())
        MessageService::show(applicationTitle(),
                             QStringLiteral("The saved password of the connection could not be read, so it has been left empty.")
                                 + QLatin1Char('\r') + why,
                             MessageService::Exclamation);
    return true;
}

void Preview::WriteProperties(PropertyBag &bag) const
{
    // The password is never handed to the bag in the clear: when it cannot
    // be protected it is left out.
    QString why;
    // On failure the message is shown but every property is still written, the connection as
    // returned here.
    const QString connection = Protect::connectionStringToStore(m_ConnectionString, &why);
    if (!why.isEmpty())
        MessageService::show(applicationTitle(),
                             QStringLiteral("The password of the connection could not be protected and was not saved.")
                                 + QLatin1Char('\r') + why,
                             MessageService::Exclamation);
    bag.write(QStringLiteral("ReportLoaded"), m_ReportLoaded, false);
    bag.write(QStringLiteral("Provider"), m_Provider, QString());
    bag.write(QStringLiteral("ReportCaption"), m_ReportCaption, QString());
    bag.write(QStringLiteral("ReportName"), m_ReportName, QString());
    bag.write(QStringLiteral("ConnectionString"), connection, QString());
}

void Preview::setReportLoaded(bool value)
{
    // The flag is set before anything runs. A failed load resets it through the nested
    // setReportLoaded(false), while a missing property leaves it true with nothing loaded.
    m_ReportLoaded = value;
    if (value) {
        // All three are needed: for example, an empty Provider only shows the message below.
        if (!m_ConnectionString.isEmpty() && !m_ReportName.isEmpty() && !m_Provider.isEmpty()) {
            // Running a large report takes a while: the host's status text
            // says so until the load has ended, also when it failed.
            StatusText::show(QStringLiteral("Loading Report."));
            // The guard restores the status text on every way out, including when LoadReport
            // unloads the control from within.
            const auto restoreStatus = qScopeGuard([] { StatusText::restore(); });
            MousePointer::set(MousePointer::Hourglass);
            // May call setReportLoaded(false) itself on failure; the pointer is set back to
            // Default just after in either case.
            LoadReport();
            MousePointer::set(MousePointer::Default);
        } else {
            MessageService::show(applicationTitle(), QStringLiteral("A required property has not been set."),
                                 MessageService::Exclamation);
        }
        return;
    }
    // A reload lets the library object go before it asks for the new report,
    // so a report may still be shown when none is held: it goes too.
    if (m_repObject || arv->reportSource()) {
        // The viewer lets go of the report before the library object that returned it is deleted.
        arv->setReportSource(nullptr);
        releaseLibraryObject();
    }
    // Cleared on every unload, also when nothing was held.
    m_ReportCaption.clear();
}

void Preview::releaseLibraryObject()
{
    // Deleting nullptr does nothing, so a repeated release is harmless.
    delete m_repObject;
    m_repObject = nullptr;
}

void Preview::applyLibrarySettings(QObject *object, ComError *error)
{
    struct Setting
    {
        const char *member;
        QVariant value;
    };
    // Each member is put by name through late binding, in this order.
    const Setting settings[] = {
        {"RepProvider_Name", m_Provider},
        {"RepConnection_String", m_ConnectionString},
        {"RepCursor_Type", qint32(2)},        // dynamic cursor
        {"RepLock_Type", qint32(4)},          // batch optimistic locking
        {"RepCommand_TimeOut", qint16(30)},   // seconds
        {"RepConnection_TimeOut", qint16(15)}, // seconds
        {"RepCursor_Location", qint32(3)},    // client-side cursor
    };
    for (const Setting &s : settings) {
        // The first failed put stops the loop; the later settings are not applied and *error holds
        // the failure for the caller to check.
        if (!Dispatch::put(object, QLatin1String(s.member), s.value, error))
            return;
    }
}

void Preview::LoadReport()
{
    ComError error;
    // The loop runs once, so each break leads to the single reportFailure call at the end.
    do {
        // A library object already held is reused; a new one is created only when none is held.
        if (!m_repObject) {
            m_repObject = ObjectBroker::create(repObjectProgId, &error);
            if (!m_repObject) {
                // A failed create that left no error is given number 429, so the not-installed
                // message is shown.
                if (!error.isSet())
                    error = ComError::make(errorCannotCreate, {}, repObjectProgId);
                break;
            }
        }
        // The old report is dropped before the settings and the new request, so it is never shown
        // beside a half-made one.
        if (arv->reportSource())
            arv->setReportSource(nullptr);

        applyLibrarySettings(m_repObject, &error);
        if (error.isSet())
            break;

        QVariantList args{m_ReportName};
        const QVariant report = Dispatch::call(m_repObject, QStringLiteral("objGetRepInstance"), args, &error);
        if (error.isSet())
            break;
        // A result that holds no QObject gives nullptr, which the next check catches.
        arv->setReportSource(report.value<QObject *>());

        // No report without an error: a message of its own and an unload, without going through
        // reportFailure.
        if (!arv->reportSource()) {
            MousePointer::set(MousePointer::Default);
            MessageService::show(applicationTitle(), QStringLiteral("The report could not be loaded."),
                                 MessageService::Exclamation);
            setReportLoaded(false);
            return;
        }
        // If reading the caption fails, the report is unloaded by reportFailure although it has
        // already been handed to the viewer.
        const QString caption = Dispatch::get(arv->reportSource(), QStringLiteral("Caption"), &error).toString();
        if (error.isSet())
            break;
        // Stored only once the read succeeded, so a failure leaves the caption that unloading
        // cleared.
        m_ReportCaption = caption;
        return;
    } while (false);
    reportFailure(error);
}

// Unlike LoadReport, this neither checks the properties nor reuses the held object: it always
// releases it and creates the other ProgID.
void Preview::ReloadReport(QString &name, QDateTime &firstDate, QDateTime &lastDate)
{
    StatusText::show(QStringLiteral("Reloading Report."));
    const auto restoreStatus = qScopeGuard([] { StatusText::restore(); });
    MousePointer::set(MousePointer::Hourglass);
    // Releasing here, before the new object exists, is why setReportLoaded(false) also checks the
    // viewer's source on its own.
    releaseLibraryObject();
    arv->Refresh();

    ComError error;
    do {
        m_repObject = ObjectBroker::create(relObjectProgId, &error);
        if (!m_repObject) {
            if (!error.isSet())
                error = ComError::make(errorCannotCreate, {}, relObjectProgId);
            break;
        }
        if (arv->reportSource())
            arv->setReportSource(nullptr);

        applyLibrarySettings(m_repObject, &error);
        if (error.isSet())
            break;

        // Passed in the order name, first date, last date.
        QVariantList args{name, firstDate, lastDate};
        const QVariant report =
            Dispatch::call(m_repObject, QStringLiteral("objReloadRepInstance"), args, &error);
        if (error.isSet())
            break;
        arv->setReportSource(report.value<QObject *>());

        if (!arv->reportSource()) {
            MousePointer::set(MousePointer::Default);
            MessageService::show(applicationTitle(), QStringLiteral("The report could not be reloaded."),
                                 MessageService::Exclamation);
            setReportLoaded(false);
            return;
        }
        const QString caption = Dispatch::get(arv->reportSource(), QStringLiteral("Caption"), &error).toString();
        if (error.isSet())
            break;
        m_ReportCaption = caption;
        // Unlike LoadReport, the pointer is reset here, since no caller does it after a reload.
        MousePointer::set(MousePointer::Default);
        return;
    } while (false);
    reportFailure(error);
}

void Preview::reportFailure(const ComError &error)
{
    MousePointer::set(MousePointer::Default);
    // Error 429 gets the Stop icon; any other error gets the exclamation icon.
    if (error.number == errorCannotCreate) {
        MessageService::show(applicationTitle(), QStringLiteral("The Quorvia Report dll is not installed or registered."),
                             MessageService::Stop);
    } else {
        // Text falls back from the error's description, to the standard text for its number, to
        // "Error N" (e.g. "Error 91" when neither is known).
        QString text = error.description;
        if (text.isEmpty())
            text = ComError::standardDescription(error.number);
        if (text.isEmpty())
            text = QStringLiteral("Error %1").arg(error.number);
        MessageService::show(applicationTitle(), text, MessageService::Exclamation);
    }
    // Every failure passed here ends with the control unloaded.
    setReportLoaded(false);
}

void Preview::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Keeps the viewer covering the whole control at every size.
    arv->setGeometry(0, 0, width(), height());
}

void Preview::toolClicked(ViewerTool *tool)
{
    if (!tool)
        return;
    const QString caption = tool->caption();
    // Captions other than the two added tools do nothing here.
    if (caption == setPeriodCaption())
        SetPeriod();
    else if (caption == viewSqlCaption())
        ViewSQL();
}

void Preview::SetPeriod()
{
    const QDate today = DateConversion::today();
    // Width of a short date in this locale, e.g. 10 for "15/03/2026"; used below to cut both dates
    // out of the caption.
    const int n = int(DateConversion::shortDate(today).size());

    // Every step is tried; one that fails only means the dates fall back to today.
    bool failed = false;
    QString period;
    QString name;
    QObject *report = arv->reportSource();
    if (!report) {
        failed = true;
    } else {
        ComError error;
        QVariantList args{QStringLiteral("RepPeriod")};
        // Asks the report for its control named RepPeriod, whose caption holds the period shown.
        QObject *label = Dispatch::call(report, QStringLiteral("Control"), args, &error).value<QObject *>();
        if (error.isSet() || !label) {
            failed = true;
        } else {
            period = Dispatch::get(label, QStringLiteral("Caption"), &error).toString();
            failed = error.isSet();
        }
        // A separate error, so the name is still read when the label lookup failed; the name is
        // read whenever a report is held.
        ComError nameError;
        name = Dispatch::get(report, QStringLiteral("Name"), &nameError).toString();
        failed = failed || nameError.isSet();
    }

    QDate first = today;
    QDate last = today;
    if (!failed) {
        // The caption is "From <first> To <last>": the dates are read by
        // position, each as long as today's date.
        const std::optional<QDate> from = DateConversion::toDate(period.mid(5, n));
        const std::optional<QDate> to = DateConversion::toDate(period.right(n));
        // Both dates must convert; otherwise both stay today, never one of each.
        if (from && to) {
            first = *from;
            last = *to;
        }
    }
    // Called even after a failure. With no report the name is empty, and ShowPeriodDialog returns
    // without showing anything.
    ShowPeriodDialog(name, first, last);
}

void Preview::ShowPeriodDialog(QString &name, const QDate &firstDate, const QDate &lastDate)
{
    auto dialog = std::make_unique<frmReportDate>();
    // Without a report name there is nothing to reload, so no dialog is shown.
    if (name.isEmpty())
        return;
    try {
        MousePointer::set(MousePointer::Hourglass);
        dialog->txtStart->setText(DateConversion::shortDate(firstDate));
        dialog->txtEnd->setText(DateConversion::shortDate(lastDate));
        dialog->ShowForReport(this, arv, name);
    } catch (const std::exception &failure) {
        MessageService::show(applicationTitle(), QString::fromLocal8Bit(failure.what()));
        MessageService::show(applicationTitle(), QStringLiteral("An error occurred returning the date for: ") + name
                                                     + QLatin1Char('.'),
                             MessageService::Exclamation);
    }
}

void Preview::ViewSQL()
{
    auto dialog = std::make_unique<frmCustomDialog>();
    // Without a library object there is no SQL to show.
    if (!m_repObject)
        return;

    ComError error;
    do {
        const QString sql = Dispatch::get(m_repObject, QStringLiteral("SQL_String"), &error).toString();
        if (error.isSet())
            break;
        // Empty SQL ends silently, with no dialog and no message.
        if (sql.isEmpty())
            return;
        QObject *report = arv->reportSource();
        if (!report) {
            // The number is never shown: any error here ends in the same general message below.
            error = ComError::make(91);
            break;
        }
        const QString caption = Dispatch::get(report, QStringLiteral("Caption"), &error).toString();
        if (error.isSet())
            break;

        dialog->setWindowTitle(QStringLiteral("Quorvia SQL for : ") + caption);
        // Turns the dialog into a read-only text view with only OK showing.
        dialog->txtCustom->setVisible(true);
        dialog->txtCustom->setPlainText(sql);
        dialog->txtCustom->setReadOnly(true);
        dialog->cmdCancel->setVisible(false);
        dialog->cmdCancel->setEnabled(false);
        dialog->cmdOK->setVisible(true);
        dialog->cmdOK->setEnabled(true);
        // Centres OK across the dialog: a 400-pixel dialog and an 80-pixel button give x = 200 -
        // 40 = 160, with the height kept.
        dialog->cmdOK->move(dialog->width() / 2 - dialog->cmdOK->width() / 2, dialog->cmdOK->y());
        DialogRunner::exec(dialog.get());
        // Runs after the modal dialog has closed.
        arv->Refresh();
        return;
    } while (false);
    // Unlike a failed load, this leaves the report loaded.
    MessageService::show(applicationTitle(), QStringLiteral("An error occurred returning the SQL for this report."),
                         MessageService::Exclamation);
}
