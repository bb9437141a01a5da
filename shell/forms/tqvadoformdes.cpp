/*
 * A designable data window built in code: a navigator panel along the bottom over a query and its
 * data source, and a main panel above it. The constructor wires the query's after-open and
 * before-post steps and the data source's state change as callbacks that capture the window, then
 * runs FormCreate to set up the designer. While a design loads, the after-open step does not
 * customise; the load itself calls CustomiseGrid once afterwards, as do ending a design and later
 * openings of the query, and the first call that finds the main panel empty docks a customised
 * grid into it. Before each save, the query's SQL decides the flag columns and the check column is
 * stamped. The destructor and releaseDataParts cut the callbacks so the parts cannot call back
 * into a window that is going away.
 */
#include "tqvadoformdes.h"

#include "asciiupper.h"
#include "datafield.h"
#include "formdesigner.h"
#include "formpanel.h"
#include "mainwindowlink.h"
#include "messageservice.h"
#include "qvsettings.h"
#include "tadoquery.h"
#include "tdatasource.h"
#include "timagelist.h"
#include "tqvinfogridform.h"
#include "tqvinforecordform.h"
#include "tqvmodalform.h"
#include "twwdbnavigator.h"
#include "twwnavbutton.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QFrame>
#include <QMdiSubWindow>
#include <QPainter>
#include <QScopeGuard>

namespace {
const char *const DesignErrorText =
    "There are errors in the form design. You may need to reset the design for this form.";

// Sets a Boolean field by a condition found in the SQL text, the two forms
// tested in the order given; a field the data set does not have is skipped.
void stampFlag(AdoDataSet &dataSet, const QString &sql, const QString &fieldName, bool firstValue)
{
    // The caller passes upper-cased SQL, so the name is upper-cased too and the test is a plain
    // substring match of text such as SUBEVENTYN = TRUE.
    const QString field = asciiUpper(fieldName);
    const auto form = [](bool value) { return value ? QLatin1String(" = TRUE") : QLatin1String(" = FALSE"); };
    // The first form found decides. With firstValue true and SQL containing SUBEVENTYN = FALSE,
    // the TRUE test misses, the FALSE test hits and the field is set to false; SQL with neither
    // form leaves the row untouched.
    for (const bool value : {firstValue, !firstValue}) {
        if (sql.contains(field + form(value))) {
            if (DataField *f = dataSet.findField(fieldName))
                dataSet.setFieldValue(f, value);
            // Returns on the first hit even when the data set lacks the field, so the other form
            // is never tried.
            return;
        }
    }
}

// The Record button's glyph: a small record card.
QPixmap recordGlyph()
{
    // Drawn at the image list's default 16 by 16, so add() stores it unscaled.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QColor(0x30, 0x40, 0x60));
    painter.setBrush(QColor(0xf4, 0xf6, 0xfa));
    painter.drawRect(1, 2, 13, 11);
    painter.fillRect(2, 3, 12, 3, QColor(0x3a, 0x6e, 0xa5));
    for (int y : {8, 10})
        painter.drawLine(4, y, 11, y);
    return pixmap;
}
} // namespace

TqvADOFormDes::TqvADOFormDes(QWidget *parent) : TqvDesignedHost(parent)
{
    resize(543, 376);

    m_pnlNav = new QFrame(this);
    m_pnlNav->setObjectName(QStringLiteral("pnlNav"));
    m_pnlNav->setFrameShape(QFrame::NoFrame);
    // The same 55 is the height alignPanels falls back to when the panel has none.
    m_pnlNav->resize(width(), 55);

    m_imageList = new TImageList(this);
    m_imageList->setObjectName(QStringLiteral("FImageList"));
    // The glyph becomes index 0, which the Record button takes below.
    m_imageList->add(recordGlyph());

    m_navigator = new TwwDBNavigator(m_pnlNav);
    m_navigator->setObjectName(QStringLiteral("wwDBNavigator1"));
    m_navigator->setAutosizeStyle(TwwDBNavigator::asSizeNavButtons);
    m_navigator->setShowHint(true);
    m_navigator->setRepeatInitialDelay(500);
    m_navigator->setRepeatInterval(100);
    // recordButton finds this button again by its object name, so renaming it breaks the Record
    // click and its enabling.
    TwwNavButton *record =
        m_navigator->addButton(TwwNavButton::nbsCustom, QStringLiteral("View Current Record"), m_imageList->icon(0));
    record->setObjectName(QStringLiteral("wwDBNavigator1Record"));
    m_navigator->setGeometry(m_pnlNav->rect());

    m_pnlMain = FormPanel::create(QStringLiteral("pnlMain"), this);

    m_query = new TADOQuery(this);
    m_query->setObjectName(QStringLiteral("FQuery"));
    // Without a main window link the query is left with no connection.
    if (MainWindowLink *mainWindow = MainWindowLink::current())
        m_query->setConnection(mainWindow->sharedConnection());
    // These callbacks capture this, which is why the destructor and releaseDataParts clear them.
    m_query->setAfterOpen([this](AdoDataSet &) { FQueryAfterOpen(); });
    m_query->setBeforePost([this](AdoDataSet &dataSet) { FQueryBeforePost(dataSet); });

    m_dataSource = new TDataSource(this);
    m_dataSource->setObjectName(QStringLiteral("FDataSource"));
    m_dataSource->setDataSet(m_query);
    m_dataSource->setOnStateChange([this](TDataSource &) { FDataSourceStateChange(); });

    m_navigator->setDataSource(m_dataSource);
    // Only the Record button is handled here; clicks on the other buttons are ignored by this
    // handler.
    connect(m_navigator, &TwwDBNavigator::clicked, this, [this](TwwNavButton *button) {
        if (button == recordButton())
            wwDBNavigator1RecordClick();
    });
    // every button disabled until the data set opens
    for (TwwNavButton *button : m_navigator->buttons())
        button->setEnabled(false);

    // Each rename runs limitWindowByName again.
    connect(this, &QObject::objectNameChanged, this, &TqvADOFormDes::limitWindowByName);
    // A filter in force shows in the caption until it is cleared.
    connect(m_query, &AdoDataSet::rowsChanged, this, &TqvADOFormDes::showFilterInCaption);
    connect(m_query, &AdoDataSet::stateChanged, this, &TqvADOFormDes::showFilterInCaption);
    // showFilterInCaption writes the frame's or modal host's title, not this form's, so it does
    // not retrigger this connection.
    connect(this, &QWidget::windowTitleChanged, this, &TqvADOFormDes::showFilterInCaption);
    // The panels get their geometry before FormCreate runs.
    alignPanels();
    FormCreate();
}

TqvADOFormDes::~TqvADOFormDes()
{
    // The data set's events reach into this window: they go first. The
    // query and the navigator are parts of the window and go after its own
    // part: what they signal from then on must not reach it.
    if (m_query) {
        m_query->setAfterOpen(nullptr);
        m_query->setBeforePost(nullptr);
        disconnect(m_query, nullptr, this, nullptr);
    }
    if (m_dataSource)
        m_dataSource->setOnStateChange(nullptr);
    if (m_navigator)
        disconnect(m_navigator, nullptr, this, nullptr);
}

void TqvADOFormDes::FormCreate()
{
    move(0, 0);
    // The window's own switch; the settings' switch must also be on for CustomiseGrid to act.
    m_useCustomInfoPowerGrid = true;
    SetupDesigner();
}

TwwNavButton *TqvADOFormDes::recordButton() const
{
    return m_navigator ? m_navigator->findChild<TwwNavButton *>(QStringLiteral("wwDBNavigator1Record")) : nullptr;
}

void TqvADOFormDes::SetupLimits()
{
    // Every limit except Delete, so these parts can be designed but not removed in the designer.
    const DesignLimits allButDelete = AllDesignLimits & ~DesignLimits(DesignLimit::Delete);
    limitWindowByName();
    for (QObject *component : {static_cast<QObject *>(m_pnlMain.data()), static_cast<QObject *>(m_pnlNav.data()),
                               static_cast<QObject *>(m_query.data()), static_cast<QObject *>(m_imageList.data())})
        if (component)
            FFormDesigner()->setLimits(component->objectName(), allButDelete);
    // The data source gets a narrower set: insert into, move, resize and show.
    if (m_dataSource)
        FFormDesigner()->setLimits(m_dataSource->objectName(), DesignLimit::InsertInto | DesignLimit::Move
                                                                   | DesignLimit::Resize | DesignLimit::Show);
}

QString TqvADOFormDes::defaultDesignName() const
{
    // Once releaseDataParts has deleted the query, the guarded pointer is null and the plain
    // default design is used.
    return m_query ? QStringLiteral("DefaultADODesignerForm") : QStringLiteral("DefaultDesignerForm");
}

bool TqvADOFormDes::AllowEditProperty(QObject *Instance, const QString &PropertyName)
{
    // Name is locked for every component, because this window and its designer limits find parts
    // by their object names.
    if (PropertyName == QLatin1String("Name"))
        return false;
    if (Instance == this && (PropertyName == QLatin1String("OnClose") || PropertyName == QLatin1String("OnCreate")))
        return false;
    // The query's connection comes from the shared connection set in the constructor, so the
    // design may not change it.
    if (qobject_cast<TADOQuery *>(Instance) && Instance->objectName() == QLatin1String("FQuery")
        && (PropertyName == QLatin1String("Connection") || PropertyName == QLatin1String("ConnectionString")))
        return false;
    return true;
}

QWidget *TqvADOFormDes::frameWindow()
{
    // Inside an MDI area the frame is the sub-window; otherwise the form itself, which
    // showFilterInCaption then resolves to a modal host.
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        return frame;
    return this;
}

QString TqvADOFormDes::shownCaption() const
{
    QString caption = windowTitle();
    // Example: title Events on an open query filtered by " Year=2020 " gives "Events [Filter:
    // Year=2020]"; an empty or blank filter adds nothing.
    if (m_query && m_query->isActive() && m_query->isFiltered() && !m_query->filter().trimmed().isEmpty())
        caption += QLatin1String(" [Filter: ") + m_query->filter().trimmed() + QLatin1Char(']');
    return caption;
}

void TqvADOFormDes::showFilterInCaption()
{
    // Only the frame's caption: the form's own is part of its design.
    QWidget *frame = frameWindow();
    // A form that is neither in a sub-window nor the form of a modal host keeps its caption
    // untouched.
    if (frame == this) {
        auto *modal = qobject_cast<TqvModalForm *>(window());
        if (!modal || modal->form() != this)
            return;
        frame = modal;
    }
    frame->setWindowTitle(shownCaption());
}

void TqvADOFormDes::FFormDesignerLoadChanges(bool *Processed)
{
    QWidget *frame = frameWindow();
    // Minimised while the design loads and restored only on success, so after a failed load the
    // frame stays minimised behind the message.
    frame->setWindowState(frame->windowState() | Qt::WindowMinimized);
    QString error;
    // The query the design opens gets its grid once the design's script is
    // bound: a handler of the script counts as the data set's own.
    m_loadingDesign = true;
    const bool loaded = loadDesign(&error);
    m_loadingDesign = false;
    if (loaded) {
        frame->setWindowState(frame->windowState() & ~Qt::WindowMinimized);
    } else {
        MessageService::show(QCoreApplication::applicationName(), QString::fromLatin1(DesignErrorText),
                             MessageService::Stop, MessageService::Ok);
    }
    *Processed = true;
    // Runs whether or not the load succeeded, once for the load, standing in for the after-open
    // calls skipped during it.
    CustomiseGrid();

    // A modal host is a separate top-level window, so it is found by scanning them and matched by
    // the form it holds.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        auto *modal = qobject_cast<TqvModalForm *>(window);
        if (modal && modal->form() == this) {
            // Sized once restored: a minimised window shown on screen goes
            // back to the size it had before when it is restored.
            const QSize designed = size();
            modal->setWindowTitle(windowTitle());
            modal->setWindowState(modal->windowState() & ~Qt::WindowMinimized);
            modal->resize(designed);
        }
    }
    emit OnFormLoaded(LoaderFormName());
}

void TqvADOFormDes::EndDesign()
{
    // A design session may leave the query open with no grid docked, so the grid is tried again.
    TqvDesignedHost::EndDesign();
    CustomiseGrid();
}

void TqvADOFormDes::CustomiseGrid()
{
    // Nothing to customise without an open data set.
    if (!m_dataSource || !m_dataSource->dataSet() || !m_dataSource->dataSet()->isActive())
        return;
    // Both switches must be on, and a panel that already holds a docked window is left alone, so a
    // panel gets a grid at most once.
    if (!TqvDesignerSettings::current()->UseCustomInfoPowerGrid() || !m_pnlMain || FormPanel::form(m_pnlMain)
        || !m_useCustomInfoPowerGrid)
        return;
    // The scope guard undoes the busy cursor on every way out of this method.
    if (MainWindowLink *mainWindow = MainWindowLink::current())
        mainWindow->SetBusyCursor(QStringLiteral("Customising InfoPower Grid."), true);
    auto unsetBusy = qScopeGuard([] {
        if (MainWindowLink *mainWindow = MainWindowLink::current())
            mainWindow->UnSetBusyCursor();
    });
    // The new grid form has no parent until dock makes it a child of the panel, which then owns
    // it.
    FormPanel::dock(m_pnlMain, new TqvInfoGridForm);
    if (auto *grid = qobject_cast<TqvInfoGridForm *>(FormPanel::form(m_pnlMain)))
        grid->CustomiseInfoPwrGrid(m_dataSource);
}

void TqvADOFormDes::FQueryAfterOpen()
{
    // During a design load this is skipped; the load makes its own single CustomiseGrid call when
    // it ends.
    if (!m_loadingDesign)
        CustomiseGrid();
}

void TqvADOFormDes::FQueryBeforePost(AdoDataSet &DataSet)
{
    const TqvDesignerSettings *settings = TqvDesignerSettings::current();
    // Upper-cased so the upper-case forms stampFlag looks for match however the SQL is written;
    // with no query the empty text matches nothing and no flag is set.
    const QString sql = m_query ? asciiUpper(m_query->sqlText()) : QString();
    // The event flag is tested for TRUE first, the participant flag for FALSE first.
    stampFlag(DataSet, sql, settings->SubSuperEventField(), true);
    stampFlag(DataSet, sql, settings->SubSuperParticipantField(), false);
    // A data set without the check column gets no stamp.
    if (DataField *stamp = DataSet.findField(settings->CurrentCheckField()))
        DataSet.setFieldValue(stamp, QDateTime::currentDateTime());
}

void TqvADOFormDes::FDataSourceStateChange()
{
    // This handler enables only the Record button, and only while the data set is open.
    if (TwwNavButton *record = recordButton())
        record->setEnabled(m_dataSource && m_dataSource->dataSet() && m_dataSource->dataSet()->isActive());
}

void TqvADOFormDes::wwDBNavigator1RecordClick()
{
    if (m_navigator)
        ExecuteRecordViewDialog(m_navigator->dataSource(), false);
}

void TqvADOFormDes::releaseDataParts()
{
    // The query is closed and cut from the shared connection and its callbacks before it is
    // deleted.
    if (m_query) {
        m_query->close();
        m_query->setConnection(nullptr);
        m_query->setAfterOpen(nullptr);
        m_query->setBeforePost(nullptr);
        delete m_query.data();
    }
    // Each guarded member turns null as its object goes, so the methods that test them then skip
    // the released parts.
    delete m_navigator.data();
    if (m_dataSource)
        m_dataSource->setOnStateChange(nullptr);
    delete m_dataSource.data();
    delete m_pnlNav.data();
    delete m_imageList.data();
    // With the navigator panel gone, the main panel takes the window's full height.
    alignPanels();
}

void TqvADOFormDes::closeHandling()
{
    // m_closing makes a repeated close request do nothing, and a CloseQuery that refuses leaves
    // the window as it was.
    if (m_closing || !CloseQuery())
        return;
    m_closing = true;
    emit OnFormUnloaded(this);
    ReleaseAfterClose();
}

void TqvADOFormDes::resizeEvent(QResizeEvent *event)
{
    TqvDesignedHost::resizeEvent(event);
    alignPanels();
}

void TqvADOFormDes::alignPanels()
{
    int bottom = height();
    if (m_pnlNav) {
        // A panel of zero height gets the default 55.
        const int navHeight = m_pnlNav->height() > 0 ? m_pnlNav->height() : 55;
        m_pnlNav->setGeometry(0, bottom - navHeight, width(), navHeight);
        bottom -= navHeight;
        if (m_navigator)
            m_navigator->setGeometry(m_pnlNav->rect());
    }
    if (m_pnlMain)
        m_pnlMain->setGeometry(0, 0, width(), std::max(0, bottom));
}
