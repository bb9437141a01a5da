/*
 * Builds and runs the registration window. The constructor lays out the main and navigation
 * panels, the registration tree control and the locate dialog; FormCreate then adds the find
 * query, the registration table and the data source that the control's requests use. The tree's
 * signals arrive as find, edit, create and exit requests. Find runs the search SQL and reports the
 * chosen row's position. Edit and create open the registration table, locate the row, show it in
 * the record view (or in a replacement dialog or handler) and post it with the check stamp. The
 * current registration ID ties these steps together, and closeHandling deletes the data parts,
 * after which every request is refused.
 */
#include "tqvregformdes.h"

#include "datafield.h"
#include "fieldcustomiser.h"
#include "formdesigner.h"
#include "mainwindowlink.h"
#include "messageservice.h"
#include "qvexception.h"
#include "tadoquery.h"
#include "tadotable.h"
#include "tdatasource.h"
#include "tqvinforecordform.h"
#include "twwlocatedialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QFrame>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMetaMethod>
#include <QScopeGuard>

#include <cmath>
#include <exception>

namespace {
TqvRegFormDes::RecordViewDialog &recordViewDialog()
{
    // A function-local static, created on first use; it stays empty until setRecordViewDialog
    // stores a dialog.
    static TqvRegFormDes::RecordViewDialog dialog;
    return dialog;
}

// Half of a length to the nearest whole number, halves to the even neighbour.
int half(int length)
{
    // std::nearbyint under the default rounding mode sends halves to the even neighbour: 545 gives
    // 272.5 and so 272, while 547 gives 273.5 and so 274.
    return int(std::nearbyint(length / 2.0));
}
} // namespace

TqvRegFormDes::RecordViewDialog TqvRegFormDes::setRecordViewDialog(RecordViewDialog dialog)
{
    // The old dialog is moved out first so the caller gets it back; an empty argument leaves the
    // slot empty, which editRegistrationRow treats as the record view.
    RecordViewDialog previous = std::move(recordViewDialog());
    recordViewDialog() = std::move(dialog);
    return previous;
}

QString TqvRegFormDes::designErrorText()
{
    return QStringLiteral("There are errors in the form design. You may need to reset the design for this form.");
}

TqvRegFormDes::TqvRegFormDes(QWidget *parent) : TqvDesignedHost(parent)
{
    resize(545, 374);

    m_pnlMain = new QFrame(this);
    m_pnlMain->setObjectName(QStringLiteral("pnlMain"));
    m_pnlMain->setFrameShape(QFrame::NoFrame);

    m_regTree = new TAXRegistrationTree(m_pnlMain);
    m_regTree->setObjectName(QStringLiteral("RegTree"));
    m_regTree->setConnectedYN(false);
    m_regTree->setForceLoginYN(false);
    m_regTree->setRegType(TAXRegistrationTree::ParticipantSubEvent);
    m_regTree->setRegShowWhat(TAXRegistrationTree::ShowAll);
    // The find requests of both trees go to the same handler.
    connect(m_regTree, &TRegistrationTree::OnTree1FindEvent, this, &TqvRegFormDes::qvRegTreeTreeFindEvent);
    connect(m_regTree, &TRegistrationTree::OnTree2FindEvent, this, &TqvRegFormDes::qvRegTreeTreeFindEvent);
    connect(m_regTree, &TRegistrationTree::OnExitEvent, this, &TqvRegFormDes::qvRegTreeExitEvent);
    connect(m_regTree, &TRegistrationTree::OnEditTableEvent, this, &TqvRegFormDes::qvRegTreeEditTableEvent);
    connect(m_regTree, &TRegistrationTree::OnCreateRegistrationEvent, this,
            &TqvRegFormDes::qvRegTreeCreateRegistrationEvent);

    m_pnlNav = new QFrame(this);
    m_pnlNav->setObjectName(QStringLiteral("pnlNav"));
    m_pnlNav->setFrameShape(QFrame::NoFrame);
    // Only the height counts here: alignPanels stretches the panel to the window's width and
    // places it at the bottom.
    m_pnlNav->resize(width(), 39);

    m_locateDialog = new TwwLocateDialog(this);
    m_locateDialog->setObjectName(QStringLiteral("FLocateDialog"));
    m_locateDialog->setCaption(QStringLiteral("Locate Field Value"));
    m_locateDialog->setMatchType(TwwLocateDialog::mtPartialMatchStart);
    m_locateDialog->setCaseSensitive(false);
    m_locateDialog->setSortFields(TwwLocateDialog::fsSortByFieldName);
    m_locateDialog->setDefaultButton(TwwLocateDialog::dbFindFirst);
    m_locateDialog->setFieldSelection(TwwLocateDialog::fsAllFields);
    m_locateDialog->setShowMessages(true);

    // Setting a name later applies the window's own limits again.
    connect(this, &QObject::objectNameChanged, this, &TqvRegFormDes::limitWindowByName);
    // The panels are laid out before the design is set up, so they have a geometry even before any
    // resize event.
    alignPanels();
    FormCreate();
}

TqvRegFormDes::~TqvRegFormDes()
{
    // The control goes after this window's own part: its requests no longer reach it.
    if (m_regTree)
        disconnect(m_regTree, nullptr, this, nullptr);
    // The before-post hook captures this window, so it is cleared before the table, a child, is
    // deleted after this body.
    if (m_regTable)
        m_regTable->setBeforePost(nullptr);
}

void TqvRegFormDes::FormCreate()
{
    m_findQuery = new TADOQuery(this);
    m_regTable = new TADOTable(this);
    m_regSource = new TDataSource(this);
    // -1 means no registration has been edited yet; CurrentRegistrationID returns it while the
    // table is closed.
    m_currentRegistrationID = -1;
    SetupDesigner();
}

void TqvRegFormDes::SetupLimits()
{
    // The four built-in parts get every design limit except Delete.
    const DesignLimits allButDelete = AllDesignLimits & ~DesignLimits(DesignLimit::Delete);
    limitWindowByName();
    for (const QObject *component : {static_cast<QObject *>(m_pnlMain.data()), static_cast<QObject *>(m_pnlNav.data()),
                                     static_cast<QObject *>(m_locateDialog.data()),
                                     static_cast<QObject *>(m_regTree.data())})
        FFormDesigner()->setLimits(component->objectName(), allButDelete);
}

QString TqvRegFormDes::defaultDesignName() const
{
    return QStringLiteral("DefaultRegDesignerForm");
}

bool TqvRegFormDes::AllowEditProperty(QObject *Instance, const QString &PropertyName)
{
    // No component may be renamed, and the window's own OnClose and OnCreate cannot be edited.
    if (PropertyName == QLatin1String("Name"))
        return false;
    return !(Instance == this && (PropertyName == QLatin1String("OnClose") || PropertyName == QLatin1String("OnCreate")));
}

void TqvRegFormDes::FFormDesignerLoadChanges(bool *Processed)
{
    // A child window of the main window, as large as the window was made and
    // centred on the main window. The frame keeps that place while it is
    // minimised, out of sight, during the loading.
    QWidget *frame = this;
    if (MainWindowLink *mainWindow = MainWindowLink::current()) {
        const QSize windowSize = size();
        // A frame that is already an MDI sub-window is reused; otherwise the main window adds one,
        // sized to the window as it was constructed.
        frame = qobject_cast<QMdiSubWindow *>(parentWidget());
        if (!frame) {
            frame = mainWindow->addChild(this);
            frame->resize(windowSize);
        }
        const QWidget *mainForm = mainWindow->mainWindow();
        // For a 1024x768 main window and a 545x374 frame, x is 512 - 272 = 240 and y is 384 - 187
        // - 50 = 147.
        const QPoint centred(half(mainForm->width()) - half(frame->width()),
                             half(mainForm->height()) - half(frame->height()) - 50);
        // Another window already standing there is not covered exactly.
        frame->move(mainWindow->cascadedPlace(qobject_cast<QMdiSubWindow *>(frame), centred));
    }
    // The minimised bit is OR-ed in, so the frame's other state flags stay.
    frame->setWindowState(frame->windowState() | Qt::WindowMinimized);

    QString error;
    // A failed load is reported but does not stop the window from being shown.
    if (!loadDesign(&error))
        MessageService::show(QCoreApplication::applicationName(), designErrorText(), MessageService::Stop,
                             MessageService::Ok);

    frame->setWindowState(frame->windowState() & ~Qt::WindowMinimized);
    // One pixel wider lays the loaded design out afresh.
    frame->resize(frame->width() + 1, frame->height());
    show();
    frame->show();
    *Processed = true;
    // Raised only after the window is shown, with the name of the window that loaded it.
    emit OnRegFormLoaded(LoaderFormName());
}

qint32 TqvRegFormDes::CurrentRegistrationID() const
{
    // While the table is open, the value comes from its current row's first field, for example 42
    // on the row whose ID is 42. When the table is closed, it is the ID stored by the last edit or
    // create.
    if (m_regTable && m_regTable->isActive())
        if (const DataField *first = m_regTable->field(0))
            return m_regTable->fieldValue(first).toInt();
    return m_currentRegistrationID;
}

qint32 TqvRegFormDes::GetCurrentRegistrationID()
{
    return CurrentRegistrationID();
}

void TqvRegFormDes::qvRegTreeExitEvent(QObject *)
{
    close();
}

bool TqvRegFormDes::answersRequests() const
{
    // Each part is held through a QPointer, so deleting any of them, as closeHandling does, makes
    // the window refuse requests.
    return !m_closing && m_regTree && m_findQuery && m_regTable && m_regSource && m_locateDialog;
}

void TqvRegFormDes::qvRegTreeTreeFindEvent(QObject *, const QString &searchSQL, qint16 &foundRecord)
{
    if (!answersRequests())
        return;
    // A previous search is closed before the data source, connection string and SQL are changed.
    if (m_findQuery->isActive())
        m_findQuery->close();
    m_regSource->setDataSet(m_findQuery);
    m_findQuery->setConnectionString(m_regTree->ConnectionString());
    m_findQuery->setSqlText(searchSQL);
    // Set up after the SQL is in place, so every return, including a failed open or a cancelled
    // locate, closes the query, clears its SQL and detaches the source.
    const auto cleanUp = qScopeGuard([this] {
        m_findQuery->close();
        m_findQuery->setSqlText(QString());
        m_regSource->setDataSet(nullptr);
    });
    if (!m_findQuery->open())
        return;
    // The locate dialog offers the columns under captions, as a form's does.
    FieldCustomiser::captionRawFields(*m_findQuery);
    m_locateDialog->setDataSource(m_regSource);
    if (!m_locateDialog->execute())
        return;
    // The control takes the answer as a 16-bit position: a row beyond that
    // range would select another node, so it selects none.
    const int position = m_findQuery->recNo();
    if (position >= 0 && position <= 32767)
        foundRecord = qint16(position);
}

bool TqvRegFormDes::openRegTable(const QString &tableName)
{
    if (m_regTable->isActive())
        m_regTable->close();
    m_regSource->setDataSet(m_regTable);
    m_regTable->setConnectionString(m_regTree->ConnectionString());
    m_regTable->setTableDirect(true);
    m_regTable->setTableName(tableName);
    if (m_regTable->open()) {
        // The record view shows the table's columns under captions, not
        // under their names in the database.
        FieldCustomiser::captionRawFields(*m_regTable);
        return true;
    }
    // A failed open leaves nothing set: the table name is cleared and the source detached.
    closeRegTable();
    return false;
}

void TqvRegFormDes::closeRegTable()
{
    m_regTable->setBeforePost(nullptr);
    m_regTable->close();
    m_regTable->setTableName(QString());
    m_regSource->setDataSet(nullptr);
}

void TqvRegFormDes::editRegistrationRow()
{
    // Looked up only once. A connected OnEditRegTable handler comes before both the replacement
    // dialog and the record view.
    static const QMetaMethod editSignal = QMetaMethod::fromSignal(&TqvRegFormDes::OnEditRegTable);
    if (isSignalConnected(editSignal))
        emit OnEditRegTable(this);
    else if (recordViewDialog())
        recordViewDialog()(m_regSource, true);
    else
        ExecuteRecordViewDialog(m_regSource, true);
}

void TqvRegFormDes::postRegistrationRow()
{
    // Thrown as a QvException of type EOleException that carries the table's error text.
    if (!m_regTable->post())
        throw QvException(QStringLiteral("EOleException"), m_regTable->errorText());
}

bool TqvRegFormDes::onRegistrationRow(const AdoDataSet &dataSet) const
{
    const DataField *first = dataSet.field(0);
    // With no first field or no rows, there is no registration row.
    if (!first || dataSet.isEmpty())
        return false;
    const QVariant value = dataSet.fieldValue(first);
    // A null value is ruled out first, so it cannot pass as ID 0 through its numeric conversion.
    return !value.isNull() && value.toLongLong() == m_currentRegistrationID;
}

bool TqvRegFormDes::returnToRegistrationRow()
{
    if (!m_regTable->isActive())
        return false;
    if (onRegistrationRow(*m_regTable))
        return true;
    // A change left pending on another row is that row's, posted as it is.
    if (m_regTable->isEditing())
        postRegistrationRow();
    const DataField *first = m_regTable->field(0);
    // Located by the first field, the same key that CurrentRegistrationID reads.
    return first && m_regTable->locate(first->fieldName(), QVariant(m_currentRegistrationID));
}

void TqvRegFormDes::showTreesAnew()
{
    // The control brings the registrations under its selected nodes up to
    // date whenever its host shows it.
    auto *control = qobject_cast<QWidget *>(m_regTree ? m_regTree->ControlInterface() : nullptr);
    if (!control || !control->isVisible())
        return;  // shown later, it is brought up to date then
    // Focus is noted before hiding, because hiding a widget moves focus away from it.
    const QPointer<QWidget> focused = QApplication::focusWidget();
    const bool focusInside = focused && control->isAncestorOf(focused);
    // The hide and show pair makes the control refresh itself. Focus that was inside is restored
    // afterwards, but only while that widget still exists and is visible.
    control->hide();
    control->show();
    if (focusInside && focused && focused->isVisible())
        focused->setFocus(Qt::OtherFocusReason);
}

void TqvRegFormDes::qvRegTreeEditTableEvent(QObject *, const QString &TableName, qint16 RecordNo)
{
    if (!answersRequests())
        return;
    // Only participant registrations are edited; for any other type the request changes nothing.
    const TAXRegistrationTree::qvRegistrationType type = m_regTree->RegType();
    if (type != TAXRegistrationTree::ParticipantSubEvent && type != TAXRegistrationTree::ParticipantSuperEvent)
        return;
    if (!openRegTable(TableName))
        return;
    const auto cleanUp = qScopeGuard([this] { closeRegTable(); });
    const DataField *first = m_regTable->field(0);
    // RecordNo is the registration ID held in the table's first field, widened to 32 bits for the
    // locate.
    if (!first || !m_regTable->locate(first->fieldName(), QVariant(qint32(RecordNo))))
        return;
    // Stored only once the row is found, so a failed locate keeps the previous ID.
    m_currentRegistrationID = RecordNo;
    // The record view may post another row the user moved to: that one is
    // not stamped.
    m_regTable->setBeforePost([this](AdoDataSet &dataSet) {
        if (onRegistrationRow(dataSet))
            StampCurrentCheck(dataSet);
    });
    // The before-post hook stays until closeRegTable clears it when this request ends.
    editRegistrationRow();
    if (!returnToRegistrationRow()) {
        // Deleted while it was shown: no other row is stamped, and the trees
        // no longer show it.
        showTreesAnew();
        return;
    }
    // The row is put into edit and posted again, which fires the before-post hook and stamps it
    // even if the user changed nothing.
    if (!m_regTable->edit())
        throw QvException(QStringLiteral("EOleException"), m_regTable->errorText());
    postRegistrationRow();
}

void TqvRegFormDes::StampCurrentCheck(AdoDataSet &DataSet)
{
    // A CurrentCheckField that names no field of the data set stamps nothing.
    if (const DataField *stamp = DataSet.findField(m_regTree->CurrentCheckField()))
        DataSet.setFieldValue(stamp, QDateTime::currentDateTime());
}

void TqvRegFormDes::qvRegTreeCreateRegistrationEvent(QObject *, qint16 NewParticipantID, qint16 NewEventID)
{
    if (!answersRequests())
        return;
    if (!openRegTable(m_regTree->RegTable()))
        return;
    const auto cleanUp = qScopeGuard([this] { closeRegTable(); });
    // A composite locate: the two key field names are joined by ";" and the IDs follow in the same
    // order, for example "PartID;EventID" with 7 and 12.
    const QString keys = m_regTree->ParticipantKeyField() + QLatin1Char(';') + m_regTree->EventKeyField();
    // If the row is not found, nothing is shown, stamped or posted.
    if (!m_regTable->locate(keys, QVariantList{qint32(NewParticipantID), qint32(NewEventID)}))
        return;
    // The new row's first field becomes the ID that returnToRegistrationRow looks for after the
    // dialog.
    if (const DataField *first = m_regTable->field(0))
        m_currentRegistrationID = m_regTable->fieldValue(first).toInt();

    // The row is stamped and posted whatever became of the dialog; a failure
    // of the dialog is reported afterwards.
    std::exception_ptr dialogFailure;
    const TAXRegistrationTree::qvRegistrationType type = m_regTree->RegType();
    if (type == TAXRegistrationTree::ParticipantSubEvent || type == TAXRegistrationTree::ParticipantSuperEvent) {
        try {
            editRegistrationRow();
        } catch (...) {
            // The exception is kept rather than rethrown, so the stamp and the post below still
            // happen.
            dialogFailure = std::current_exception();
        }
    }
    // Only the new row is stamped, and only while it is there: deleted in
    // the record view, nothing else is written (the control shows its
    // trees anew after a registration).
    if (returnToRegistrationRow()) {
        m_regTable->edit();
        StampCurrentCheck(*m_regTable);
        postRegistrationRow();
    }
    // The dialog's exception reaches the caller only after the row is posted; the cleanup guard
    // closes the table as it leaves.
    if (dialogFailure)
        std::rethrow_exception(dialogFailure);
}

void TqvRegFormDes::closeHandling()
{
    // A second close, or a close the form refuses, does nothing.
    if (m_closing || !CloseQuery())
        return;
    // Set before the signal, so handlers of OnRegFormUnloaded already find requests refused.
    m_closing = true;
    emit OnRegFormUnloaded(this);
    if (m_findQuery)
        m_findQuery->close();
    if (m_regTable) {
        m_regTable->setBeforePost(nullptr);
        m_regTable->close();
    }
    // Deleted explicitly; the QPointers then read null, which answersRequests and the destructor
    // both check.
    delete m_findQuery.data();
    delete m_regTable.data();
    delete m_regSource.data();
    ReleaseAfterClose();
}

void TqvRegFormDes::resizeEvent(QResizeEvent *event)
{
    TqvDesignedHost::resizeEvent(event);
    // Keeps the panels and the tree fitted to the new size.
    alignPanels();
}

void TqvRegFormDes::alignPanels()
{
    int bottom = height();
    if (m_pnlNav) {
        // A panel with no height falls back to 39 pixels, the height it is given in the
        // constructor.
        const int navHeight = m_pnlNav->height() > 0 ? m_pnlNav->height() : 39;
        m_pnlNav->setGeometry(0, bottom - navHeight, width(), navHeight);
        bottom -= navHeight;
    }
    if (m_pnlMain) {
        // Clamped at 0 when the window is shorter than the navigation panel; the tree fills the
        // whole main panel.
        m_pnlMain->setGeometry(0, 0, width(), std::max(0, bottom));
        if (m_regTree)
            m_regTree->setGeometry(m_pnlMain->rect());
    }
}
