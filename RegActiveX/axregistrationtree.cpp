// The registration tree control: construction, property writes and the
// connection. The rest of the class is defined by concern in the
// axregistrationtree*.cpp files beside this one.

#include "axregistrationtree.h"
#include "axregistrationtreehelpers.h"
#include "activebar.h"
#include "adoconnection.h"
#include "bartool.h"
#include "connectionstring.h"
#include "datalinks.h"
#include "mousepointer.h"
#include "nodeimages.h"
#include "noderequest.h"
#include "treeview.h"

#include <QFont>
#include <QLabel>
#include <QSplitter>

using namespace AXRegistrationTreeHelpers;

// Builds the two trees side by side in a splitter that cannot be collapsed, both sharing
// ImageList1 and one font, under two heading labels and the menu bar. It then routes each tree's
// signals to shared handlers tagged with the tree's number, and finishes with
// UserControl_Initialize, storeNewControlValues and RefreshCaptions, in that order.
AXRegistrationTree::AXRegistrationTree(QWidget *parent) : QWidget(parent)
{
    // Both trees are given this member's address below, so they share one image set.
    NodeImages::fill(ImageList1);

    QFont headingFont(QStringLiteral("Arial"));
    headingFont.setPointSize(12);
    headingFont.setBold(true);
    QFont treeFont(QStringLiteral("Arial"));
    treeFont.setPointSizeF(9.75);

    Label1 = new HeadingLabel(QStringLiteral("Participants"));
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(headingFont);
    Label2 = new HeadingLabel(QStringLiteral("Events"));
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFont(headingFont);

    TreeView1 = new TreeView;
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setFont(treeFont);
    TreeView1->setImages(&ImageList1);
    TreeView2 = new TreeView;
    TreeView2->setObjectName(QStringLiteral("TreeView2"));
    TreeView2->setFont(treeFont);
    TreeView2->setImages(&ImageList1);

    // The children are placed by UserControl_Resize, in twips of the design,
    // below the menu bar.
    ActiveBar1 = new ActiveBar(this);
    ActiveBar1->setObjectName(QStringLiteral("ActiveBar1"));
    Label1->setParent(this);
    Label2->setParent(this);
    // Neither tree can be dragged down to zero width.
    qvSplitter = new QSplitter(Qt::Horizontal, this);
    qvSplitter->setObjectName(QStringLiteral("qvSplitter"));
    qvSplitter->setChildrenCollapsible(false);
    qvSplitter->addWidget(TreeView1);
    qvSplitter->addWidget(TreeView2);
    // The initial split is 3990 and 5055 twips; the Events label above is placed to match, at
    // 4680.
    qvSplitter->setSizes({twipsToPixelsX(3990), twipsToPixelsX(5055)});
    Label1->setGeometry(0, 0, twipsToPixelsX(1365), twipsToPixelsY(285));
    Label2->setGeometry(twipsToPixelsX(4680), 0, twipsToPixelsX(795), twipsToPixelsY(285));
    // The splitter starts 690 twips down and is 4650 tall, so it ends at 5340, the design height
    // used below.
    qvSplitter->setGeometry(0, twipsToPixelsY(690), twipsToPixelsX(9195), twipsToPixelsY(4650));
    m_splitterHeight = qvSplitter->height();
    connect(qvSplitter, &QSplitter::splitterMoved, this, [this] { qvSplitter_Moved(); });
    buildMenus();
    connect(ActiveBar1, &ActiveBar::toolClick, this, [this](BarTool *tool) { ActiveBar1_ToolClick(tool); });
    // Events on both trees' viewports pass through this object's eventFilter first.
    TreeView1->viewport()->installEventFilter(this);
    TreeView2->viewport()->installEventFilter(this);

    // A newly placed control is 9195 by 5340 twips.
    resize(twipsToPixelsX(9195), twipsToPixelsY(5340) + ActiveBar1->sizeHint().height());

    // Each handler receives the tree number, 1 or 2, so one set of handlers serves both trees; a
    // node request is answered from that tree's root recordset.
    const auto wire = [this](TreeView *tree, qint16 number) {
        connect(tree, &TreeView::childCountRequest, this,
                [this, number](TreeNode *node, int *answer) { onChildCountRequest(number, node, answer); });
        connect(tree, &TreeView::nodeRequest, this, [this, number](NodeRequest *request) {
            FillRootNodes(request, rootRecordset(number), number);
        });
        connect(tree, &TreeView::nodeClick, this,
                [this, number](TreeNode *node) { onNodeClick(number, node); });
        connect(tree, &TreeView::nodeDblClick, this, [this, number] { onNodeDblClick(number); });
    };
    wire(TreeView1, 1);
    wire(TreeView2, 2);

    // The tools and on-demand mode are set first, and storeNewControlValues and RefreshCaptions
    // then run on the finished widgets.
    UserControl_Initialize();
    storeNewControlValues();
    RefreshCaptions();
}

// Closes the recordsets and the connection when the control is destroyed.
AXRegistrationTree::~AXRegistrationTree()
{
    UserControl_Terminate();
}

void AXRegistrationTree::UserControl_Terminate()
{
    // The hourglass shows while both recordsets and the connection close. The connection pointer
    // is then reset, so a later OpenConnection creates a new one.
    MousePointer::set(MousePointer::Hourglass);
    CloseRecordset(m_rsTree1);
    CloseRecordset(m_rsTree2);
    if (m_Conn) {
        m_Conn->close();
        m_Conn.reset();
    }
    MousePointer::set(MousePointer::Default);
}

// Called once from the constructor, before storeNewControlValues.
void AXRegistrationTree::UserControl_Initialize()
{
    // View All carries the mark until a view is chosen.
    if (BarTool *all = ActiveBar1->tool(QStringLiteral("7")))
        all->setChecked(true);
    if (BarTool *current = ActiveBar1->tool(QStringLiteral("6")))
        current->setChecked(false);
    // No requests before a connection exists.
    TreeView1->setOnDemand(0);
    TreeView2->setOnDemand(0);
}

// ---------------------------------------------------------------------------
// Property writes

void AXRegistrationTree::setForceLogin(bool vNewValue)
{
    // Each setter stores its value and emits propertyChanged with the property's name; what
    // follows depends on the property. Field names, RegTable, the key fields and the tree SQL
    // refresh both trees. The codes, ForceLogin, ConnectionString and the check, find, delete and
    // assign SQL are only stored. The event and participant names redraw the captions. ForceLogin
    // takes effect only when OpenConnection runs.
    m_ForceLogin = vNewValue;
    emit propertyChanged(QStringLiteral("ForceLogin"));
}

void AXRegistrationTree::setEventStatusField(const QString &vNewValue)
{
    m_EventStatusField = vNewValue;
    emit propertyChanged(QStringLiteral("EventStatusField"));
    refreshBothTrees();
}

void AXRegistrationTree::setParticipantFirstNameField(const QString &vNewValue)
{
    m_ParticipantFirstNameField = vNewValue;
    emit propertyChanged(QStringLiteral("ParticipantFirstNameField"));
    refreshBothTrees();
}

void AXRegistrationTree::setParticipantSurnameField(const QString &vNewValue)
{
    m_ParticipantSurnameField = vNewValue;
    emit propertyChanged(QStringLiteral("ParticipantSurnameField"));
    refreshBothTrees();
}

void AXRegistrationTree::setEventTitleField(const QString &vNewValue)
{
    m_EventTitleField = vNewValue;
    emit propertyChanged(QStringLiteral("EventTitleField"));
    refreshBothTrees();
}

void AXRegistrationTree::setTestCurrentDate(const QDateTime &vNewValue)
{
    m_TestCurrentDate = vNewValue;
    emit propertyChanged(QStringLiteral("TestCurrentDate"));
    // TestCurrentDate and CurrentCheckField affect only the Current view, so they redraw only
    // while that view is shown.
    if (m_ShowWhat == Current)
        ShowCurrentNodes();
}

void AXRegistrationTree::setFinishedCode(const QString &vNewValue)
{
    m_FinishedCode = vNewValue;
    emit propertyChanged(QStringLiteral("FinishedCode"));
}

void AXRegistrationTree::setCancelledCode(const QString &vNewValue)
{
    m_CancelledCode = vNewValue;
    emit propertyChanged(QStringLiteral("CancelledCode"));
}

void AXRegistrationTree::setRegTable(const QString &vNewValue)
{
    m_RegTable = vNewValue;
    emit propertyChanged(QStringLiteral("RegTable"));
    refreshBothTrees();
}

void AXRegistrationTree::setCurrentCheckField(const QString &vNewValue)
{
    m_CurrentCheckField = vNewValue;
    emit propertyChanged(QStringLiteral("CurrentCheckField"));
    if (m_ShowWhat == Current)
        ShowCurrentNodes();
}

void AXRegistrationTree::setDelEventRegSQL(const QString &vNewValue)
{
    m_DelEventRegSQL = vNewValue;
    emit propertyChanged(QStringLiteral("DelEventRegSQL"));
}

void AXRegistrationTree::setAssignSubEventSuperEventSQL(const QString &vNewValue)
{
    m_AssignSubEventSuperEventSQL = vNewValue;
    emit propertyChanged(QStringLiteral("AssignSubEventSuperEventSQL"));
}

void AXRegistrationTree::setFindParticipantSQL(const QString &vNewValue)
{
    m_FindParticipantSQL = vNewValue;
    emit propertyChanged(QStringLiteral("FindParticipantSQL"));
}

void AXRegistrationTree::setFindSubEventSQL(const QString &vNewValue)
{
    m_FindSubEventSQL = vNewValue;
    emit propertyChanged(QStringLiteral("FindSubEventSQL"));
}

void AXRegistrationTree::setFindSuperEventSQL(const QString &vNewValue)
{
    m_FindSuperEventSQL = vNewValue;
    emit propertyChanged(QStringLiteral("FindSuperEventSQL"));
}

void AXRegistrationTree::setRegistrationType(int vNewValue)
{
    // Affects both the captions and the trees.
    m_RegistrationType = vNewValue;
    emit propertyChanged(QStringLiteral("RegistrationType"));
    RefreshCaptions();
    refreshBothTrees();
}

void AXRegistrationTree::setEventStatusCheckSQL(const QString &vNewValue)
{
    m_EventStatusCheckSQL = vNewValue;
    emit propertyChanged(QStringLiteral("EventStatusCheckSQL"));
}

void AXRegistrationTree::setParticipantKeyField(const QString &vNewValue)
{
    m_ParticipantKeyField = vNewValue;
    emit propertyChanged(QStringLiteral("ParticipantKeyField"));
    refreshBothTrees();
}

void AXRegistrationTree::setEventKeyField(const QString &vNewValue)
{
    m_EventKeyField = vNewValue;
    emit propertyChanged(QStringLiteral("EventKeyField"));
    refreshBothTrees();
}

void AXRegistrationTree::setEventRegSubEventKeyField(const QString &vNewValue)
{
    m_EventRegSubEventKeyField = vNewValue;
    emit propertyChanged(QStringLiteral("EventRegSubEventKeyField"));
    refreshBothTrees();
}

void AXRegistrationTree::setEventRegSuperEventKeyField(const QString &vNewValue)
{
    m_EventRegSuperEventKeyField = vNewValue;
    emit propertyChanged(QStringLiteral("EventRegSuperEventKeyField"));
    refreshBothTrees();
}

void AXRegistrationTree::setRegCheckSubEventSQL(const QString &vNewValue)
{
    m_RegCheckSubEventSQL = vNewValue;
    emit propertyChanged(QStringLiteral("RegCheckSubEventSQL"));
}

void AXRegistrationTree::setRegCheckSuperEventSQL(const QString &vNewValue)
{
    m_RegCheckSuperEventSQL = vNewValue;
    emit propertyChanged(QStringLiteral("RegCheckSuperEventSQL"));
}

void AXRegistrationTree::setEventRegCheckSQL(const QString &vNewValue)
{
    m_EventRegCheckSQL = vNewValue;
    emit propertyChanged(QStringLiteral("EventRegCheckSQL"));
}

void AXRegistrationTree::setParticipantTreeSubEventAddNodeSQL(const QString &vNewValue)
{
    m_ParticipantTreeSubEventAddNodeSQL = vNewValue;
    emit propertyChanged(QStringLiteral("ParticipantTreeSubEventAddNodeSQL"));
    refreshBothTrees();
}

void AXRegistrationTree::setEventTreeSubEventAddNodeSQL(const QString &vNewValue)
{
    m_EventTreeSubEventAddNodeSQL = vNewValue;
    emit propertyChanged(QStringLiteral("EventTreeSubEventAddNodeSQL"));
    refreshBothTrees();
}

void AXRegistrationTree::setParticipantTreeSuperEventAddNodeSQL(const QString &vNewValue)
{
    m_ParticipantTreeSuperEventAddNodeSQL = vNewValue;
    emit propertyChanged(QStringLiteral("ParticipantTreeSuperEventAddNodeSQL"));
    refreshBothTrees();
}

void AXRegistrationTree::setEventTreeSuperEventAddNodeSQL(const QString &vNewValue)
{
    m_EventTreeSuperEventAddNodeSQL = vNewValue;
    emit propertyChanged(QStringLiteral("EventTreeSuperEventAddNodeSQL"));
    refreshBothTrees();
}

void AXRegistrationTree::setSubSuperEventSuperAddNodeSQL(const QString &vNewValue)
{
    m_SubSuperEventSuperAddNodeSQL = vNewValue;
    emit propertyChanged(QStringLiteral("SubSuperEventSuperAddNodeSQL"));
    refreshBothTrees();
}

void AXRegistrationTree::setSubSuperEventSubAddNodeSQL(const QString &vNewValue)
{
    m_SubSuperEventSubAddNodeSQL = vNewValue;
    emit propertyChanged(QStringLiteral("SubSuperEventSubAddNodeSQL"));
    refreshBothTrees();
}

void AXRegistrationTree::setShowWhat(int vNewValue)
{
    m_ShowWhat = vNewValue;
    emit propertyChanged(QStringLiteral("ShowWhat"));
    // Any value other than All shows the current nodes.
    if (vNewValue == All)
        ShowAllNodes();
    else
        ShowCurrentNodes();
}

void AXRegistrationTree::setMainParticipantTreeSQL(const QString &vNewValue)
{
    m_MainParticipantTreeSQL = vNewValue;
    emit propertyChanged(QStringLiteral("MainParticipantTreeSQL"));
    refreshBothTrees();
}

void AXRegistrationTree::setMainSubEventTreeSQL(const QString &vNewValue)
{
    m_MainSubEventTreeSQL = vNewValue;
    emit propertyChanged(QStringLiteral("MainSubEventTreeSQL"));
    refreshBothTrees();
}

void AXRegistrationTree::setMainSuperEventTreeSQL(const QString &vNewValue)
{
    m_MainSuperEventTreeSQL = vNewValue;
    emit propertyChanged(QStringLiteral("MainSuperEventTreeSQL"));
    refreshBothTrees();
}

void AXRegistrationTree::setConnectionString(const QString &vNewValue)
{
    // No reconnect happens here; the new string is used at the next OpenConnection.
    m_ConnectionString = vNewValue;
    emit propertyChanged(QStringLiteral("ConnectionString"));
}

void AXRegistrationTree::setSubEvent(const QString &vNewValue)
{
    m_SubEvent = vNewValue;
    emit propertyChanged(QStringLiteral("SubEvent"));
    RefreshCaptions();
}

void AXRegistrationTree::setSuperEvent(const QString &vNewValue)
{
    m_SuperEvent = vNewValue;
    emit propertyChanged(QStringLiteral("SuperEvent"));
    RefreshCaptions();
}

void AXRegistrationTree::setSubParticipant(const QString &vNewValue)
{
    m_SubParticipant = vNewValue;
    emit propertyChanged(QStringLiteral("SubParticipant"));
    RefreshCaptions();
}

void AXRegistrationTree::setSuperParticipant(const QString &vNewValue)
{
    m_SuperParticipant = vNewValue;
    emit propertyChanged(QStringLiteral("SuperParticipant"));
    RefreshCaptions();
}
// Called by the setters whose value changes what the trees load.
void AXRegistrationTree::refreshBothTrees()
{
    TreeView1->refresh();
    TreeView2->refresh();
}

// ---------------------------------------------------------------------------
// Connection

void AXRegistrationTree::setConnected(bool vNewValue)
{
    m_Connected = vNewValue;
    // The shown-refusals set is emptied on every write, whether true or false.
    m_shownRefusals.clear();
    emit propertyChanged(QStringLiteral("Connected"));

    if (vNewValue) {
        // Success is judged by the state reached, since OpenConnection clears errors before it
        // returns.
        OpenConnection();
        if (!m_Conn || m_Conn->state() != AdoConnection::StateOpen) {
            // Stores false, closes and empties the trees; the trees are then
            // switched on below all the same, and find no rows.
            setConnected(false);
        } else {
            // The connection may report a string that differs from the property, e.g. after a
            // data-link dialog edited it. The property then takes the reported string, which emits
            // its own propertyChanged.
            const QString reported = m_Conn->connectionString();
            if (reported != m_ConnectionString)
                setConnectionString(reported);
        }
    } else if (m_Conn && m_Conn->state() != AdoConnection::StateClosed) {
        // Only a connection that is not already closed gets closed; the object itself is kept for
        // reuse.
        m_Conn->close();
    }

    if (vNewValue) {
        // With on-demand mode on, the trees can request their nodes, and the refreshes load those
        // nodes from the new connection.
        TreeView1->setOnDemand(1);
        TreeView2->setOnDemand(1);
        TreeView1->refresh();
        TreeView2->refresh();
        TreeView1->refresh();
        TreeView2->refresh();
    } else {
        TreeView1->setOnDemand(0);
        TreeView2->setOnDemand(0);
        // Nodes are cleared only when there are some.
        if (TreeView1->nodeCount() > 0)
            TreeView1->clearNodes();
        if (TreeView2->nodeCount() > 0)
            TreeView2->clearNodes();
    }
    // Any error left by opening, closing or refreshing is cleared at the end of every write.
    if (m_Conn)
        m_Conn->clearError();
}

// Opens m_Conn from m_ConnectionString, using the data-link dialogs when the string is empty, when
// ForceLogin is set, or when a silent open fails. It warns only on a failure to prepare the
// connection and returns no result, so the caller checks the state.
void AXRegistrationTree::OpenConnection()
{
    // The body runs once: every path either breaks or raises attempts to 1, which ends the loop.
    qint16 attempts = 0;
    DataLinks dataLinks;
    while (attempts < 1) {
        // Preparing the connection: a failure here is reported.
        if (m_Conn) {
            m_Conn->clearError();
            if (m_Conn->state() != AdoConnection::StateClosed)
                m_Conn->close();
        } else {
            // Created on first use and kept across calls.
            m_Conn = std::make_shared<AdoConnection>();
        }
        m_Conn->setConnectionString(m_ConnectionString);
        m_Conn->setProperty(QStringLiteral("Prompt"), qint32(4));
        // An error from setting the string or the Prompt property ends the attempt with a warning,
        // whose description follows a carriage return.
        if (m_Conn->lastError().isSet()) {
            warn(QStringLiteral("An error occurred establishing a connection to the database.")
                 + QLatin1Char('\r') + m_Conn->lastError().description);
            m_Conn->clearError();
            ++attempts;
            continue;
        }

        // Opening, with the data-link dialog where needed; failures are
        // read from the state reached.
        bool cancelled = false;
        // Shows the new-connection dialog; a null result marks the attempt cancelled, otherwise
        // its string is copied onto m_Conn and opened.
        const auto promptNew = [&] {
            const std::shared_ptr<AdoConnection> created = dataLinks.promptNew();
            if (!created) {
                cancelled = true;
                return;
            }
            m_Conn->setConnectionString(created->connectionString());
            m_Conn->open();
        };
        // Three cases: with no string, the user is asked for a new one; with ForceLogin, the edit
        // dialog always comes before opening; otherwise a silent open is tried first and the
        // dialog appears only if the connection stays closed.
        if (m_Conn->connectionString().isEmpty()) {
            promptNew();
        } else if (m_ForceLogin) {
            if (dataLinks.promptEdit(*m_Conn))
                m_Conn->open(m_Conn->connectionString(), QString(), QString(), -1);
            else
                cancelled = true;
        } else {
            m_Conn->open();
            if (m_Conn->state() == AdoConnection::StateClosed) {
                if (dataLinks.promptEdit(*m_Conn))
                    m_Conn->open();
                else
                    cancelled = true;
            }
        }
        // Errors from the open are dropped here; the outcome is read from the connection's state.
        m_Conn->clearError();
        if (cancelled)
            break;
        // A closed connection counts as a failed attempt, which ends the loop; an open one breaks
        // out.
        if (m_Conn->state() == AdoConnection::StateClosed)
            ++attempts;
        else
            break;
    }
}
