#include "axregistrationtree.h"

#include "adoconnection.h"
#include "adoerror.h"
#include "adorecordset.h"
#include "datalinks.h"
#include "messageservice.h"
#include "mousepointer.h"
#include "nodeimages.h"
#include "noderequest.h"
#include "qvrs.h"
#include "treeview.h"
#include "treeviewerror.h"

#include <QCoreApplication>
#include <QFont>
#include <QLabel>
#include <QLocale>
#include <QRegularExpression>
#include <QSplitter>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <limits>
#include <optional>

namespace {

const QString AppTitle = QStringLiteral("Quorvia");

// A failing step of the control's own work; the handler that catches it
// decides whether the user hears of it.
struct StepFailure
{
    QString description;
};

void warn(const QString &text)
{
    MessageService::show(AppTitle, text, MessageService::Exclamation);
}

// Trailing blanks removed.
QString rtrim(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.left(end);
}

QString ltrim(const QString &text)
{
    qsizetype start = 0;
    while (start < text.size() && text.at(start) == QLatin1Char(' '))
        ++start;
    return text.mid(start);
}

// A text as a signed 16-bit integer: optional blanks and sign, digits only.
std::optional<qint16> toShort(const QString &text)
{
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    if (!ok || value < std::numeric_limits<qint16>::min() || value > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return qint16(value);
}

// A record key read from a row: whole numbers only.
std::optional<qlonglong> toKey(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return std::nullopt;
    bool ok = false;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        if (d != double(qlonglong(d)))
            return std::nullopt;
        return qlonglong(d);
    }
    default: {
        const qlonglong key = value.toString().trimmed().toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        return key;
    }
    }
}

// A value joined into a node text: numbers in plain digits, dates in the
// short form, an empty value as empty text.
QString valueText(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        if (d == double(qlonglong(d)))
            return QString::number(qlonglong(d));
        return QString::number(d, 'g', 15);
    }
    case QMetaType::QDate:
        return QLocale::system().toString(value.toDate(), QLocale::ShortFormat);
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        if (dt.time() == QTime(0, 0))
            return QLocale::system().toString(dt.date(), QLocale::ShortFormat);
        return QLocale::system().toString(dt, QLocale::ShortFormat);
    }
    default:
        return value.toString();
    }
}

// A value read for the Current filter as a date; nullopt for an empty value.
// Throws StepFailure for a value that is not a date.
std::optional<QDateTime> toDateTime(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return value.toDateTime();
    case QMetaType::QDate:
        return value.toDate().startOfDay();
    default:
        break;
    }
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    QDateTime dt = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(text, Qt::ISODate);
        if (d.isValid())
            dt = d.startOfDay();
    }
    if (!dt.isValid())
        throw StepFailure{QStringLiteral("Type mismatch")};
    return dt;
}

// The key of a top-level node as its tag: a blank before a key that is not
// negative, as the number's text form has it.
QString tagText(qlonglong key)
{
    return key < 0 ? QString::number(key) : QLatin1Char(' ') + QString::number(key);
}

const QString DefaultFindParticipantSQL = QStringLiteral(
    "SELECT [ParticipantNumber],[FamilyName],[GivenName],[JobTitle],[SuperParticipantName],[SuperParticipantType] FROM [Participant] ORDER BY [ParticipantNumber]");
const QString DefaultFindSubEventSQL = QStringLiteral(
    "SELECT [EventID],[Title],[Event_Number],[MainPresenter],[MainVenue],[VenueContactName], [StartDate] FROM [Event] WHERE [SubEventYN] = True Order by [EventID]");
const QString DefaultFindSuperEventSQL = QStringLiteral(
    "SELECT [EventID],[Title],[Event_Number],[MainPresenter],[MainVenue],[VenueContactName], [StartDate] FROM [Event] WHERE [SubEventYN] = False Order by [EventID]");
const QString DefaultRegCheckSubEventSQL = QStringLiteral(
    "SELECT Registration.ParticipantNumber, Registration.EventID FROM Registration, Event WHERE Registration.EventID = Event.EventID AND Event.SubEventYN = True");
const QString DefaultRegCheckSuperEventSQL = QStringLiteral(
    "SELECT Registration.ParticipantNumber, Registration.EventID FROM Registration, Event WHERE Registration.EventID = Event.EventID AND Event.SubEventYN = False");
const QString DefaultParticipantTreeSubEventAddNodeSQL = QStringLiteral(
    "SELECT DISTINCTROW Registration.RegistrationID, Registration.ParticipantNumber, Registration.EventID, Event.Title, Event.StartDate, Participant.FamilyName, Participant.GivenName, Event.DateLastUpdated FROM Participant INNER JOIN (Event INNER JOIN Registration ON Event.EventID = Registration.EventID) ON Participant.ParticipantNumber = Registration.ParticipantNumber WHERE Event.SubEventYN = True AND Registration.ParticipantNumber =");
const QString DefaultEventTreeSubEventAddNodeSQL = QStringLiteral(
    "SELECT DISTINCTROW Registration.RegistrationID, Registration.ParticipantNumber, Registration.EventID, Event.Title, Event.StartDate, Participant.FamilyName, Participant.GivenName, Participant.DateLastUpdated FROM Participant INNER JOIN (Event INNER JOIN Registration ON Event.EventID = Registration.EventID) ON Participant.ParticipantNumber = Registration.ParticipantNumber WHERE Event.SubEventYN = True AND Registration.EventID =");
const QString DefaultParticipantTreeSuperEventAddNodeSQL = QStringLiteral(
    "SELECT DISTINCTROW Registration.RegistrationID, Registration.ParticipantNumber, Registration.EventID, Event.Title, Event.StartDate, Participant.FamilyName, Participant.GivenName, Event.DateLastUpdated FROM Participant INNER JOIN (Event INNER JOIN Registration ON Event.EventID = Registration.EventID) ON Participant.ParticipantNumber = Registration.ParticipantNumber WHERE Event.SubEventYN = False AND Registration.ParticipantNumber =");
const QString DefaultEventTreeSuperEventAddNodeSQL = QStringLiteral(
    "SELECT DISTINCTROW Registration.RegistrationID, Registration.ParticipantNumber, Registration.EventID, Event.Title, Event.StartDate, Participant.FamilyName, Participant.GivenName, Participant.DateLastUpdated FROM Participant INNER JOIN (Event INNER JOIN Registration ON Event.EventID = Registration.EventID) ON Participant.ParticipantNumber = Registration.ParticipantNumber WHERE Event.SubEventYN = False AND Registration.EventID =");
const QString DefaultSubSuperEventSuperAddNodeSQL = QStringLiteral(
    "SELECT DISTINCTROW EventRegistration.EventRegID, EventRegistration.SubEventID, EventRegistration.SuperEventID, Event.Title, Event.DateLastUpdated FROM (Event INNER JOIN EventRegistration ON Event.EventID = EventRegistration.SuperEventID) WHERE  Event.SubEventYN = False And EventRegistration.SubEventID =");
const QString DefaultSubSuperEventSubAddNodeSQL = QStringLiteral(
    "SELECT DISTINCTROW EventRegistration.EventRegID, EventRegistration.SubEventID, EventRegistration.SuperEventID, Event.Title, Event.DateLastUpdated FROM (Event INNER JOIN EventRegistration ON Event.EventID = EventRegistration.SubEventID) WHERE  Event.SubEventYN = True And EventRegistration.SuperEventID =");

} // namespace

AXRegistrationTree::AXRegistrationTree(QWidget *parent) : QWidget(parent)
{
    NodeImages::fill(ImageList1);

    QFont headingFont(QStringLiteral("Arial"));
    headingFont.setPointSize(12);
    headingFont.setBold(true);
    QFont treeFont(QStringLiteral("Arial"));
    treeFont.setPointSizeF(9.75);

    Label1 = new QLabel(QStringLiteral("Participants"));
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(headingFont);
    Label2 = new QLabel(QStringLiteral("Events"));
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFont(headingFont);

    TreeView1 = new TreeView;
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView2 = new TreeView;
    TreeView2->setObjectName(QStringLiteral("TreeView2"));

    // Each heading stands over its own tree in the splitter's pane, so the
    // right heading follows the split bar.
    qvSplitter = new QSplitter(Qt::Horizontal);
    qvSplitter->setObjectName(QStringLiteral("qvSplitter"));
    qvSplitter->setChildrenCollapsible(false);
    const auto addPane = [this, &treeFont](QLabel *heading, TreeView *tree) {
        auto *pane = new QWidget;
        auto *paneLayout = new QVBoxLayout(pane);
        paneLayout->setContentsMargins(2, 0, 2, 2);
        paneLayout->setSpacing(4);
        paneLayout->addWidget(heading);
        tree->setFont(treeFont);
        tree->setImages(&ImageList1);
        paneLayout->addWidget(tree, 1);
        qvSplitter->addWidget(pane);
    };
    addPane(Label1, TreeView1);
    addPane(Label2, TreeView2);
    qvSplitter->setStretchFactor(0, 4);
    qvSplitter->setStretchFactor(1, 5);

    // The menu bar goes above the splitter, at the top of this layout.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(qvSplitter, 1);

    // A newly placed control is 9195 by 5340 twips.
    resize(613, 356);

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

    UserControl_Initialize();
    storeNewControlValues();
    RefreshCaptions();
}

AXRegistrationTree::~AXRegistrationTree()
{
    MousePointer::set(MousePointer::Hourglass);
    CloseRecordset(m_rsTree1);
    CloseRecordset(m_rsTree2);
    if (m_Conn) {
        m_Conn->close();
        m_Conn.reset();
    }
    MousePointer::set(MousePointer::Default);
}

void AXRegistrationTree::UserControl_Initialize()
{
    // No requests before a connection exists.
    TreeView1->setOnDemand(0);
    TreeView2->setOnDemand(0);
}

QString AXRegistrationTree::defaultConnectionString()
{
    return QStringLiteral("Provider=SQLite;Data Source=")
        + QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/Quorvia/TrainingDatabase.db");
}

QDateTime AXRegistrationTree::defaultTestCurrentDate(const QDate &today)
{
    return QDateTime(QDate(today.year() - 3, 1, 1), QTime(0, 0));
}

void AXRegistrationTree::storeNewControlValues()
{
    m_ConnectionString = defaultConnectionString();
    m_SubParticipant = QStringLiteral("Trainee");
    m_SuperParticipant = QStringLiteral("Organisation");
    m_SubEvent = QStringLiteral("Class");
    m_SuperEvent = QStringLiteral("Course");
    m_MainParticipantTreeSQL = QStringLiteral(
        "Select ParticipantNumber, DateLastUpdated, FamilyName, GivenName From Participant Order by ParticipantNumber");
    m_MainSubEventTreeSQL = QStringLiteral(
        "Select EventID, DateLastUpdated, Title, SubEventYN From Event WHERE SubEventYN = True Order by EventID");
    m_MainSuperEventTreeSQL = QStringLiteral(
        "Select EventID, DateLastUpdated, Title, SubEventYN From Event WHERE SubEventYN = False Order by EventID");
    m_ShowWhat = All;
    m_ParticipantTreeSubEventAddNodeSQL = DefaultParticipantTreeSubEventAddNodeSQL;
    m_EventTreeSubEventAddNodeSQL = DefaultEventTreeSubEventAddNodeSQL;
    m_ParticipantTreeSuperEventAddNodeSQL = DefaultParticipantTreeSuperEventAddNodeSQL;
    m_EventTreeSuperEventAddNodeSQL = DefaultEventTreeSuperEventAddNodeSQL;
    m_SubSuperEventSuperAddNodeSQL = DefaultSubSuperEventSuperAddNodeSQL;
    m_SubSuperEventSubAddNodeSQL = DefaultSubSuperEventSubAddNodeSQL;
    m_ParticipantKeyField = QStringLiteral("ParticipantNumber");
    m_EventKeyField = QStringLiteral("EventID");
    m_EventRegSubEventKeyField = QStringLiteral("SubEventID");
    m_EventRegSuperEventKeyField = QStringLiteral("SuperEventID");
    m_RegCheckSubEventSQL = DefaultRegCheckSubEventSQL;
    m_RegCheckSuperEventSQL = DefaultRegCheckSuperEventSQL;
    m_EventRegCheckSQL = QStringLiteral("SELECT * FROM EventRegistration");
    m_EventStatusCheckSQL = QStringLiteral("SELECT DISTINCT EventID, Status FROM Event WHERE EventID =");
    m_RegistrationType = SubEventReg;
    m_FindParticipantSQL = DefaultFindParticipantSQL;
    m_FindSubEventSQL = DefaultFindSubEventSQL;
    m_FindSuperEventSQL = DefaultFindSuperEventSQL;
    m_AssignSubEventSuperEventSQL = QStringLiteral("SELECT * FROM EventRegistration");
    m_DelEventRegSQL = QStringLiteral("SELECT * FROM EventRegistration WHERE EventRegID =");
    m_CurrentCheckField = QStringLiteral("DateLastUpdated");
    m_RegTable = QStringLiteral("Registration");
    m_FinishedCode = QStringLiteral("F");
    m_CancelledCode = QStringLiteral("C");
    m_TestCurrentDate = defaultTestCurrentDate();
    m_EventTitleField = QStringLiteral("Title");
    m_ParticipantFirstNameField = QStringLiteral("GivenName");
    m_ParticipantSurnameField = QStringLiteral("FamilyName");
    m_EventStatusField = QStringLiteral("Status");
    m_ForceLogin = false;
    m_Connected = false;
}

void AXRegistrationTree::UserControl_InitProperties()
{
    storeNewControlValues();
    RefreshCaptions();
    setConnected(m_Connected);
}

// ---------------------------------------------------------------------------
// Property writes

void AXRegistrationTree::setForceLogin(bool vNewValue)
{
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
    emit propertyChanged(QStringLiteral("Connected"));

    if (vNewValue) {
        OpenConnection();
        if (!m_Conn || m_Conn->state() != AdoConnection::StateOpen) {
            // Stores false, closes and empties the trees; the trees are then
            // switched on below all the same, and find no rows.
            setConnected(false);
        } else {
            const QString reported = m_Conn->connectionString();
            if (reported != m_ConnectionString)
                setConnectionString(reported);
        }
    } else if (m_Conn && m_Conn->state() != AdoConnection::StateClosed) {
        m_Conn->close();
    }

    if (vNewValue) {
        TreeView1->setOnDemand(1);
        TreeView2->setOnDemand(1);
        TreeView1->refresh();
        TreeView2->refresh();
        TreeView1->refresh();
        TreeView2->refresh();
    } else {
        TreeView1->setOnDemand(0);
        TreeView2->setOnDemand(0);
        if (TreeView1->nodeCount() > 0)
            TreeView1->clearNodes();
        if (TreeView2->nodeCount() > 0)
            TreeView2->clearNodes();
    }
    if (m_Conn)
        m_Conn->clearError();
}

void AXRegistrationTree::OpenConnection()
{
    qint16 attempts = 0;
    DataLinks dataLinks;
    while (attempts < 1) {
        // Preparing the connection: a failure here is reported.
        if (m_Conn) {
            m_Conn->clearError();
            if (m_Conn->state() != AdoConnection::StateClosed)
                m_Conn->close();
        } else {
            m_Conn = std::make_shared<AdoConnection>();
        }
        m_Conn->setConnectionString(m_ConnectionString);
        m_Conn->setProperty(QStringLiteral("Prompt"), qint32(4));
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
        const auto promptNew = [&] {
            const std::shared_ptr<AdoConnection> created = dataLinks.promptNew();
            if (!created) {
                cancelled = true;
                return;
            }
            m_Conn->setConnectionString(created->connectionString());
            m_Conn->open();
        };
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
        m_Conn->clearError();
        if (cancelled)
            break;
        if (m_Conn->state() == AdoConnection::StateClosed)
            ++attempts;
        else
            break;
    }
}

// ---------------------------------------------------------------------------
// SQL builder

QString AXRegistrationTree::sqlDateText(const QDateTime &value)
{
    // Month first with a four-digit year, the form the data layer reads as a
    // date literal whatever the regional settings.
    QString text = value.date().toString(QStringLiteral("M/d/yyyy"));
    if (value.time() != QTime(0, 0))
        text += QLatin1Char(' ') + value.time().toString(QStringLiteral("HH:mm:ss"));
    return text;
}

QString AXRegistrationTree::ApplyCurrentFilter(const QString &sql) const
{
    const QString filter = QLatin1Char('[') + m_CurrentCheckField + QStringLiteral("] >= #")
        + sqlDateText(m_TestCurrentDate) + QLatin1Char('#');
    if (m_ShowWhat != Current)
        return sql;
    const QString upper = sql.toUpper();
    const qsizetype orderBy = upper.indexOf(QLatin1String("ORDER BY"));
    if (orderBy >= 0) {
        const QString head = sql.left(orderBy);
        const QString tail = sql.mid(orderBy);
        const QString connector = head.toUpper().contains(QLatin1String("WHERE"))
            ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ");
        return rtrim(head) + connector + filter + QLatin1Char(' ') + ltrim(tail);
    }
    const QString connector = upper.contains(QLatin1String("WHERE")) ? QStringLiteral(" AND ")
                                                                      : QStringLiteral(" WHERE ");
    return sql + connector + filter;
}

QString AXRegistrationTree::BuildSQL(const QString &key, qint16 kind) const
{
    const int type = m_RegistrationType;
    if (type < 0 || type > 2)
        return {};

    // A key appended to an add-node template must be a whole number, so that
    // no text read from the database can change what the statement does.
    static const QRegularExpression wholeNumber(QStringLiteral("^[+-]?[0-9]+$"));
    const auto withKey = [&](const QString &templ) -> QString {
        if (!wholeNumber.match(key).hasMatch())
            return {};
        return rtrim(templ) + QLatin1Char(' ') + key;
    };

    switch (kind) {
    case 1:
        return ApplyCurrentFilter(type == SubEventSuperEventReg ? m_MainSubEventTreeSQL
                                                                : m_MainParticipantTreeSQL);
    case 2:
        return ApplyCurrentFilter(type == SubEventReg ? m_MainSubEventTreeSQL
                                                      : m_MainSuperEventTreeSQL);
    case 3:
        return withKey(type == SubEventReg     ? m_ParticipantTreeSubEventAddNodeSQL
                       : type == SuperEventReg ? m_ParticipantTreeSuperEventAddNodeSQL
                                               : m_SubSuperEventSuperAddNodeSQL);
    case 4:
        return withKey(type == SubEventReg     ? m_EventTreeSubEventAddNodeSQL
                       : type == SuperEventReg ? m_EventTreeSuperEventAddNodeSQL
                                               : m_SubSuperEventSubAddNodeSQL);
    case 5: {
        const qsizetype bars = key.indexOf(QLatin1String("||"));
        if (bars < 0)
            return {};
        const std::optional<qint16> left = toShort(key.left(bars));
        const std::optional<qint16> right = toShort(key.right(key.size() - bars - 2));
        if (!left || !right)
            return {};
        QString sql = rtrim(type == SubEventReg     ? m_RegCheckSubEventSQL
                            : type == SuperEventReg ? m_RegCheckSuperEventSQL
                                                    : m_EventRegCheckSQL);
        sql += sql.toUpper().contains(QLatin1String("WHERE")) ? QStringLiteral(" AND ")
                                                               : QStringLiteral(" WHERE ");
        if (type == SubEventSuperEventReg) {
            sql += m_EventRegSubEventKeyField + QStringLiteral(" = ") + QString::number(*left)
                + QStringLiteral(" AND ") + m_EventRegSuperEventKeyField + QStringLiteral(" = ")
                + QString::number(*right);
        } else {
            sql += m_RegTable + QLatin1Char('.') + m_ParticipantKeyField + QStringLiteral(" = ")
                + QString::number(*left) + QStringLiteral(" AND ") + m_RegTable + QLatin1Char('.')
                + m_EventKeyField + QStringLiteral(" = ") + QString::number(*right);
        }
        return sql;
    }
    case 6: {
        if (type == SubEventSuperEventReg)
            return {};
        const std::optional<qint16> event = toShort(key);
        if (!event)
            return {};
        return rtrim(m_EventStatusCheckSQL) + QLatin1Char(' ') + QString::number(*event);
    }
    default:
        return {};
    }
}

QString AXRegistrationTree::FindCriterion(const QString &tag, qint16 treeNumber) const
{
    const QString like = QStringLiteral(" LIKE ");
    switch (m_RegistrationType) {
    case SubEventReg:
    case SuperEventReg:
        if (treeNumber == 1)
            return m_ParticipantKeyField + like + tag;
        if (treeNumber == 2)
            return m_EventKeyField + like + tag;
        return {};
    case SubEventSuperEventReg:
        return m_EventKeyField + like + tag;
    default:
        return {};
    }
}

QString AXRegistrationTree::TreeCaption(const QString &tree) const
{
    const bool left = tree == QLatin1String("tree1");
    const bool right = tree == QLatin1String("tree2");
    if (!left && !right)
        return {};
    switch (m_RegistrationType) {
    case SubEventReg:
        return left ? m_SubParticipant + QLatin1Char('/') + m_SuperParticipant : m_SubEvent;
    case SuperEventReg:
        return left ? m_SubParticipant + QLatin1Char('/') + m_SuperParticipant : m_SuperEvent;
    case SubEventSuperEventReg:
        return left ? m_SubEvent : m_SuperEvent;
    default:
        return {};
    }
}

// ---------------------------------------------------------------------------
// Captions and views

void AXRegistrationTree::RefreshCaptions()
{
    Label1->setText(TreeCaption(QStringLiteral("tree1")));
    Label2->setText(TreeCaption(QStringLiteral("tree2")));
}

void AXRegistrationTree::ShowCurrentNodes()
{
    reloadForView();
}

void AXRegistrationTree::ShowAllNodes()
{
    reloadForView();
}

void AXRegistrationTree::reloadForView()
{
    // The trees build their SQL afresh from ShowWhat when they ask again.
    MousePointer::set(MousePointer::Hourglass);
    TreeView1->refresh();
    TreeView2->refresh();
    MousePointer::set(MousePointer::Default);
    for (TreeView *tree : {TreeView1, TreeView2}) {
        try {
            tree->setSelectedItem(tree->item(1));
        } catch (const TreeViewError &) {
        }
    }
}

// ---------------------------------------------------------------------------
// Tree loading

TreeView *AXRegistrationTree::treeByNumber(qint16 treeNumber) const
{
    return treeNumber == 1 ? TreeView1 : TreeView2;
}

std::shared_ptr<AdoRecordset> &AXRegistrationTree::rootRecordset(qint16 treeNumber)
{
    return treeNumber == 1 ? m_rsTree1 : m_rsTree2;
}

void AXRegistrationTree::onChildCountRequest(qint16 treeNumber, TreeNode *node, int *answer)
{
    const qint16 level = node ? qint16(node->level()) : qint16(0);
    CountRootNodes(rootRecordset(treeNumber), level, treeNumber, answer);
}

void AXRegistrationTree::CountRootNodes(std::shared_ptr<AdoRecordset> &rootRecordset, qint16 level,
                                        qint16 treeNumber, int *answer)
{
    const QString sql = level == 0 ? BuildSQL(QString(), treeNumber == 1 ? 1 : 2) : QString();
    if (sql.isEmpty()) {
        *answer = 0;
        return;
    }
    rootRecordset = std::make_shared<AdoRecordset>();
    rootRecordset->setCursorLocation(AdoConnection::UseClient);
    const bool opened = m_Conn && m_Conn->state() == AdoConnection::StateOpen
        && rootRecordset->open(sql, m_Conn, AdoRecordset::OpenStatic,
                               AdoRecordset::LockBatchOptimistic, AdoRecordset::CmdText);
    if (!opened || rootRecordset->recordCount() == 0) {
        rootRecordset->clearError();
        *answer = 0;
    }
}

void AXRegistrationTree::FillRootNodes(NodeRequest *request,
                                       std::shared_ptr<AdoRecordset> &rootRecordset,
                                       qint16 treeNumber)
{
    const int level = request->parentNode() ? request->parentNode()->level() : 0;
    if (!rootRecordset || !rootRecordset->isOpen())
        return;
    if (request->count() > std::numeric_limits<qint16>::max())
        return;
    AdoRecordset &rs = *rootRecordset;
    const bool back = request->towardsFirst();
    TreeNode *reference = request->referenceNode();
    if (!reference) {
        if (back)
            rs.moveLast();
        else
            rs.moveFirst();
    } else {
        if (level == 0) {
            const QString criterion = FindCriterion(reference->tag().toString(), treeNumber);
            if (criterion.isEmpty() || !rs.find(criterion, 0, AdoRecordset::SearchForward, 1)
                || rs.absolutePosition() == AdoRecordset::PosEOF) {
                rs.clearError();
                return;
            }
        }
        if (back)
            rs.movePrevious();
        else
            rs.moveNext();
    }
    const qint16 wanted = qint16(request->count());
    for (qint16 i = 0; i < wanted; ++i) {
        if (rs.bof() || rs.eof())
            break;
        if (level == 0)
            AddRootNode(request, rs, treeNumber);
        if (back)
            rs.movePrevious();
        else
            rs.moveNext();
    }
    rs.clearError();
}

TreeNode *AXRegistrationTree::AddRootNode(NodeRequest *request, AdoRecordset &rootRecordset,
                                          qint16 treeNumber)
{
    const auto field = [&](const QString &name) -> QVariant {
        const int index = rootRecordset.fieldIndex(name);
        if (index < 0)
            throw StepFailure{QStringLiteral("Item cannot be found in the collection")};
        return rootRecordset.value(index);
    };
    try {
        const int type = m_RegistrationType;
        if (type < 0 || type > 2)
            return nullptr;
        const bool participants = treeNumber == 1 && type != SubEventSuperEventReg;
        const std::optional<qlonglong> key =
            toKey(field(participants ? m_ParticipantKeyField : m_EventKeyField));
        if (!key)
            return nullptr;
        const QString nodeKey = QLatin1String(treeNumber == 1 ? "T" : "D") + QString::number(*key);
        QString text;
        QString image;
        if (participants) {
            text = valueText(field(m_ParticipantFirstNameField)) + QLatin1Char(' ')
                + valueText(field(m_ParticipantSurnameField));
            image = QStringLiteral("Participant");
        } else {
            text = QStringLiteral("Code: ") + QString::number(*key) + QStringLiteral(" Title: ")
                + valueText(field(m_EventTitleField));
            const bool sub = (treeNumber == 2 && type == SubEventReg)
                || (treeNumber == 1 && type == SubEventSuperEventReg);
            image = sub ? QStringLiteral("SubEvent") : QStringLiteral("SuperEvent");
        }
        return request->add(nodeKey, text, image, tagText(*key));
    } catch (const StepFailure &) {
    } catch (const TreeViewError &) {
    }
    rootRecordset.clearError();
    return nullptr;
}

void AXRegistrationTree::onNodeClick(qint16 treeNumber, TreeNode *node)
{
    TreeView *tree = treeByNumber(treeNumber);
    try {
        if (tree->dropHighlight()) {
            tree->setDropHighlight(nullptr);
            m_InDrag = false;
        }
        const QChar letter = treeNumber == 1 ? QLatin1Char('T') : QLatin1Char('D');
        if (node && node->childCount() == 0 && node->key().startsWith(letter))
            LoadChildNodes(tree, treeNumber);
    } catch (const TreeViewError &) {
    } catch (const StepFailure &) {
    }
}

void AXRegistrationTree::onNodeDblClick(qint16 treeNumber)
{
    TreeView *tree = treeByNumber(treeNumber);
    try {
        TreeNode *selected = tree->selectedItem();
        if (!selected)
            return;
        if (treeNumber == 1 && selected->key().startsWith(QLatin1Char('C')))
            OpenLeftItem();
        else if (treeNumber == 2 && selected->key().startsWith(QLatin1Char('U')))
            OpenRightItem();
    } catch (const TreeViewError &) {
    }
}

void AXRegistrationTree::LoadChildNodes(TreeView *tree, qint16 treeNumber)
{
    TreeNode *selected = tree->selectedItem();
    if (!selected)
        throw TreeViewError(91, QStringLiteral("Object variable not set"));
    const QString recordKey = selected->key().mid(1);
    const QString sql = BuildSQL(recordKey, treeNumber == 1 ? 3 : 4);
    if (sql.isEmpty())
        return;

    QVrs factory;
    factory.rs_Source(sql);
    factory.rs_CommandType(AdoRecordset::CmdText);
    factory.rs_Cursor_Type(AdoRecordset::OpenStatic);
    const std::shared_ptr<AdoRecordset> rs = factory.NewQV_rs(m_Conn);
    if (!rs || !rs->isOpen())
        return;
    rs->clearError();
    rs->moveLast();
    const int count = rs->recordCount();
    if (count <= 0 || rs->lastError().isSet())
        return;

    try {
        rs->moveFirst();
        for (int i = 0; i < count; ++i) {
            if (rs->eof())
                throw StepFailure{rs->lastError().description};
            if (m_ShowWhat == All) {
                AddChildNode(tree, *rs, treeNumber);
            } else {
                const int index = rs->fieldIndex(m_CurrentCheckField);
                if (index < 0)
                    throw StepFailure{QStringLiteral("Item cannot be found in the collection")};
                const std::optional<QDateTime> checked = toDateTime(rs->value(index));
                if (checked && *checked >= m_TestCurrentDate)
                    AddChildNode(tree, *rs, treeNumber);
                rs->clearError();
            }
            if (!rs->moveNext() && rs->lastError().isSet())
                throw StepFailure{rs->lastError().description};
        }
    } catch (const StepFailure &) {
        warn(QStringLiteral("A record in the database could not be accessed."));
    }
    rs->clearError();
}

TreeNode *AXRegistrationTree::AddChildNode(TreeView *tree, AdoRecordset &childRecordset,
                                           qint16 treeNumber)
{
    const int type = m_RegistrationType;
    if (type < 0 || type > 2)
        return nullptr;
    const auto at = [&](int position) -> QVariant {
        if (position >= childRecordset.fieldCount())
            throw StepFailure{QStringLiteral("Item cannot be found in the collection")};
        return childRecordset.value(position);
    };
    try {
        const bool left = treeNumber == 1;
        const QString parentKey =
            QLatin1String(left ? "T" : "D") + valueText(at(left ? 1 : 2));
        const QString childKey = QLatin1String(left ? "C" : "U") + valueText(at(0));
        QString text;
        QString image;
        if (left) {
            text = QStringLiteral("Code: ") + valueText(at(2)) + QStringLiteral(" Title: ")
                + valueText(at(3));
            image = type == SubEventReg ? QStringLiteral("SubEvent") : QStringLiteral("SuperEvent");
        } else if (type == SubEventSuperEventReg) {
            text = QStringLiteral("Code: ") + valueText(at(1)) + QStringLiteral(" Title: ")
                + valueText(at(3));
            image = QStringLiteral("SubEvent");
        } else {
            text = valueText(at(6)) + QLatin1Char(' ') + valueText(at(5));
            image = QStringLiteral("Participant");
        }
        return tree->addChild(parentKey, childKey, text, image);
    } catch (const StepFailure &) {
    } catch (const TreeViewError &) {
    }
    childRecordset.clearError();
    return nullptr;
}

// ---------------------------------------------------------------------------
// Refresh and selection

void AXRegistrationTree::RefreshTrees()
{
    try {
        if (TreeView1->nodeCount() == 0)
            return;
        if (TreeView2->nodeCount() == 0)
            return;
        const qint16 position = EnsureSelection();
        RefreshNodeChildren(position, TreeView1, TreeView2, 1);
        TreeNode *selected = TreeView2->selectedItem();
        if (!selected)
            throw TreeViewError(91, QStringLiteral("Object variable not set"));
        const std::optional<qint16> rightPosition = toShort(QString::number(selected->index()));
        if (!rightPosition)
            throw TreeViewError(6, QStringLiteral("Overflow"));
        RefreshNodeChildren(*rightPosition, TreeView2, TreeView1, 2);
    } catch (const TreeViewError &error) {
        if (error.number() != TreeViewError::ElementNotFound)
            warn(QStringLiteral("An error occurred updating the tree.") + QLatin1Char('\r')
                 + QStringLiteral("You may need to reload the form."));
    }
}

qint16 AXRegistrationTree::EnsureSelection()
{
    try {
        if (!TreeView2->selectedItem())
            TreeView2->setSelectedItem(TreeView2->item(1));
    } catch (const TreeViewError &) {
    }
    try {
        TreeNode *selected = TreeView1->selectedItem();
        if (!selected) {
            TreeView1->setSelectedItem(TreeView1->item(1));
            selected = TreeView1->selectedItem();
        }
        if (selected && selected->index() <= std::numeric_limits<qint16>::max())
            return qint16(selected->index());
    } catch (const TreeViewError &) {
    }
    return 0;
}

void AXRegistrationTree::RefreshNodeChildren(qint16 position, TreeView *tree, TreeView *otherTree,
                                             qint16 treeNumber)
{
    try {
        TreeNode *node = tree->item(position);
        QString nodeKey;
        bool wasExpanded = false;
        if (node->level() == 1) {
            nodeKey = node->key();
            tree->setSelectedItem(node);
            wasExpanded = node->expanded();
            if (node->childCount() > 0)
                RemoveChildNodes(tree, node);
        } else {
            const QString childKey = node->key();
            node = node->parent();
            if (!node)
                throw TreeViewError(91, QStringLiteral("Object variable not set"));
            nodeKey = node->key();
            tree->setSelectedItem(node);
            wasExpanded = node->expanded();
            RemoveChildNodes(tree, tree->item(nodeKey));

            // The same row under its parent in the other tree.
            const QString matchKey =
                QLatin1String(treeNumber == 1 ? "U" : "C") + childKey.mid(1);
            try {
                TreeNode *match = otherTree->item(matchKey);
                otherTree->setSelectedItem(match);
                TreeNode *otherParent = match->parent();
                if (otherParent) {
                    const QString otherKey = otherParent->key();
                    otherTree->setSelectedItem(otherParent);
                    const bool otherExpanded = otherParent->expanded();
                    RemoveChildNodes(otherTree, otherParent);
                    LoadChildNodes(otherTree, treeNumber == 1 ? 2 : 1);
                    TreeNode *reloaded = otherTree->item(otherKey);
                    otherTree->setNodeExpanded(reloaded, otherExpanded);
                    otherTree->setSelectedItem(reloaded);
                }
            } catch (const TreeViewError &) {
            } catch (const StepFailure &) {
            }
        }
        // Removal lets the event loop run: find the node again by its key.
        tree->setSelectedItem(tree->item(nodeKey));
        LoadChildNodes(tree, treeNumber);
        try {
            TreeNode *reloaded = tree->item(nodeKey);
            tree->setNodeExpanded(reloaded, wasExpanded);
            tree->setSelectedItem(reloaded);
        } catch (const TreeViewError &) {
        }
    } catch (const TreeViewError &) {
        warn(QStringLiteral("An error occurred refreshing the tree.") + QLatin1Char('\r')
             + QStringLiteral("You may need to reload the form."));
    } catch (const StepFailure &) {
        warn(QStringLiteral("An error occurred refreshing the tree.") + QLatin1Char('\r')
             + QStringLiteral("You may need to reload the form."));
    }
}

void AXRegistrationTree::RemoveChildNodes(TreeView *tree, TreeNode *node)
{
    try {
        if (!node || !node->firstChild())
            return;
        const QString parentKey = node->key();
        const int first = node->firstChild()->firstSibling()->index();
        const int last = node->firstChild()->lastSibling()->index();
        if (first > std::numeric_limits<qint16>::max() || last > std::numeric_limits<qint16>::max())
            return;
        for (int position = last; position >= first; --position) {
            // The event loop runs between removals; stop when what stands at
            // this position is no longer a child of the node.
            TreeNode *child = tree->item(position);
            if (!child->parent() || child->parent()->key() != parentKey)
                return;
            tree->removeAt(position);
            QCoreApplication::processEvents();
        }
    } catch (const TreeViewError &) {
    }
}

void AXRegistrationTree::CloseRecordset(std::shared_ptr<AdoRecordset> &recordset)
{
    if (recordset && recordset->state() != AdoRecordset::StateClosed)
        recordset->close();
    recordset.reset();
}

// ---------------------------------------------------------------------------
// Open requests

void AXRegistrationTree::OpenLeftItem()
{
    openItem(1);
}

void AXRegistrationTree::OpenRightItem()
{
    openItem(2);
}

void AXRegistrationTree::openItem(qint16 treeNumber)
{
    TreeView *tree = treeByNumber(treeNumber);
    QString key;
    try {
        if (TreeNode *selected = tree->selectedItem())
            key = selected->key();
    } catch (const TreeViewError &) {
    }
    const QChar letter = treeNumber == 1 ? QLatin1Char('C') : QLatin1Char('U');
    if (key.startsWith(letter)) {
        const std::optional<qint16> recordNo = toShort(key.mid(1));
        if (!recordNo) {
            // Record numbers cross to the host as 16-bit numbers; a larger
            // one cannot name the row, so nothing is opened.
            warn(QStringLiteral("The selected item cannot be opened: its number ") + key.mid(1)
                 + QStringLiteral(" is outside the range -32768 to 32767."));
            return;
        }
        MousePointer::set(MousePointer::Hourglass);
        emit EditTableEvent(m_RegTable, *recordNo);
        MousePointer::set(MousePointer::Default);
        return;
    }
    const QString participants = m_SubParticipant + QLatin1Char('/') + m_SuperParticipant;
    QString noun;
    switch (m_RegistrationType) {
    case SubEventReg:
        noun = treeNumber == 1 ? m_SubEvent : participants;
        break;
    case SuperEventReg:
        noun = treeNumber == 1 ? m_SuperEvent : participants;
        break;
    case SubEventSuperEventReg:
        noun = treeNumber == 1 ? m_SuperEvent : m_SubEvent;
        break;
    default:
        return;
    }
    warn(QStringLiteral("You must select a ") + noun
         + (treeNumber == 1 ? QStringLiteral(" within the left-hand tree.")
                            : QStringLiteral(" within the right-hand tree.")));
}
