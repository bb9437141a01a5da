#include "axregistrationtree.h"
#include "trainingdatabase.h"

#include "adoconnection.h"
#include "adoerror.h"
#include "activebar.h"
#include "adorecordset.h"
#include "barband.h"
#include "bartool.h"
#include "connectionstring.h"
#include "frmautoreg.h"
#include "propertybag.h"
#include "protect.h"
#include "datalinks.h"
#include "messageservice.h"
#include "mousepointer.h"
#include "nodeimages.h"
#include "noderequest.h"
#include "qvrs.h"
#include "treemodel.h"
#include "treeview.h"
#include "treeviewerror.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QScreen>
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
    qvSplitter = new QSplitter(Qt::Horizontal, this);
    qvSplitter->setObjectName(QStringLiteral("qvSplitter"));
    qvSplitter->setChildrenCollapsible(false);
    qvSplitter->addWidget(TreeView1);
    qvSplitter->addWidget(TreeView2);
    qvSplitter->setSizes({twipsToPixelsX(3990), twipsToPixelsX(5055)});
    Label1->setGeometry(0, 0, twipsToPixelsX(1365), twipsToPixelsY(285));
    Label2->setGeometry(twipsToPixelsX(4680), 0, twipsToPixelsX(795), twipsToPixelsY(285));
    qvSplitter->setGeometry(0, twipsToPixelsY(690), twipsToPixelsX(9195), twipsToPixelsY(4650));
    m_splitterHeight = qvSplitter->height();
    connect(qvSplitter, &QSplitter::splitterMoved, this, [this] { qvSplitter_Moved(); });
    buildMenus();
    connect(ActiveBar1, &ActiveBar::toolClick, this, [this](BarTool *tool) { ActiveBar1_ToolClick(tool); });
    TreeView1->viewport()->installEventFilter(this);
    TreeView2->viewport()->installEventFilter(this);

    // A newly placed control is 9195 by 5340 twips.
    resize(twipsToPixelsX(9195), twipsToPixelsY(5340) + ActiveBar1->sizeHint().height());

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
    UserControl_Terminate();
}

void AXRegistrationTree::UserControl_Terminate()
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
    // View All carries the mark until a view is chosen.
    if (BarTool *all = ActiveBar1->tool(QStringLiteral("7")))
        all->setChecked(true);
    if (BarTool *current = ActiveBar1->tool(QStringLiteral("6")))
        current->setChecked(false);
    // No requests before a connection exists.
    TreeView1->setOnDemand(0);
    TreeView2->setOnDemand(0);
}

QString AXRegistrationTree::defaultConnectionString()
{
    return QStringLiteral("Provider=SQLite;Data Source=") + TrainingDatabase::defaultFile();
}

QDateTime AXRegistrationTree::defaultTestCurrentDate(const QDate &today)
{
    return QDateTime(QDate(today.year() - 3, 1, 1), QTime(0, 0));
}

void AXRegistrationTree::storeNewControlValues()
{
    for (const PersistItem &item : persistTable())
        item.store(this, item.newValue());
}

const std::vector<AXRegistrationTree::PersistItem> &AXRegistrationTree::persistTable()
{
    const auto text = [](const QString &key, QString AXRegistrationTree::*member, const QString &value) {
        return PersistItem{key, QMetaType::QString, [value] { return QVariant(value); },
                           [member](AXRegistrationTree *c, const QVariant &v) { c->*member = v.toString(); }};
    };
    const auto number = [](const QString &key, int AXRegistrationTree::*member) {
        return PersistItem{key, QMetaType::Int, [] { return QVariant(int(0)); },
                           [member](AXRegistrationTree *c, const QVariant &v) { c->*member = v.toInt(); }};
    };
    const auto flag = [](const QString &key, bool AXRegistrationTree::*member) {
        return PersistItem{key, QMetaType::Bool, [] { return QVariant(false); },
                           [member](AXRegistrationTree *c, const QVariant &v) { c->*member = v.toBool(); }};
    };
    using C = AXRegistrationTree;
    static const std::vector<PersistItem> table = {
        PersistItem{QStringLiteral("ConnectionString"), QMetaType::QString,
                    [] { return QVariant(defaultConnectionString()); },
                    [](C *c, const QVariant &v) { c->m_ConnectionString = v.toString(); }},
        text(QStringLiteral("SubParticipant"), &C::m_SubParticipant, QStringLiteral("Trainee")),
        text(QStringLiteral("SuperParticipant"), &C::m_SuperParticipant, QStringLiteral("Organisation")),
        text(QStringLiteral("SubEvent"), &C::m_SubEvent, QStringLiteral("Class")),
        text(QStringLiteral("SuperEvent"), &C::m_SuperEvent, QStringLiteral("Course")),
        text(QStringLiteral("MainParticipantTreeSQL"), &C::m_MainParticipantTreeSQL,
             QStringLiteral("Select ParticipantNumber, DateLastUpdated, FamilyName, GivenName From Participant Order by ParticipantNumber")),
        text(QStringLiteral("MainSubEventTreeSQL"), &C::m_MainSubEventTreeSQL,
             QStringLiteral("Select EventID, DateLastUpdated, Title, SubEventYN From Event WHERE SubEventYN = True Order by EventID")),
        text(QStringLiteral("MainSuperEventTreeSQL"), &C::m_MainSuperEventTreeSQL,
             QStringLiteral("Select EventID, DateLastUpdated, Title, SubEventYN From Event WHERE SubEventYN = False Order by EventID")),
        number(QStringLiteral("ShowWhat"), &C::m_ShowWhat),
        text(QStringLiteral("ParticipantTreeSubEventAddNodeSQL"), &C::m_ParticipantTreeSubEventAddNodeSQL,
             DefaultParticipantTreeSubEventAddNodeSQL),
        text(QStringLiteral("EventTreeSubEventAddNodeSQL"), &C::m_EventTreeSubEventAddNodeSQL,
             DefaultEventTreeSubEventAddNodeSQL),
        text(QStringLiteral("ParticipantTreeSuperEventAddNodeSQL"), &C::m_ParticipantTreeSuperEventAddNodeSQL,
             DefaultParticipantTreeSuperEventAddNodeSQL),
        text(QStringLiteral("EventTreeSuperEventAddNodeSQL"), &C::m_EventTreeSuperEventAddNodeSQL,
             DefaultEventTreeSuperEventAddNodeSQL),
        text(QStringLiteral("SubSuperEventSuperAddNodeSQL"), &C::m_SubSuperEventSuperAddNodeSQL,
             DefaultSubSuperEventSuperAddNodeSQL),
        text(QStringLiteral("SubSuperEventSubAddNodeSQL"), &C::m_SubSuperEventSubAddNodeSQL,
             DefaultSubSuperEventSubAddNodeSQL),
        text(QStringLiteral("ParticipantKeyField"), &C::m_ParticipantKeyField, QStringLiteral("ParticipantNumber")),
        text(QStringLiteral("EventKeyField"), &C::m_EventKeyField, QStringLiteral("EventID")),
        text(QStringLiteral("EventRegSubEventKeyField"), &C::m_EventRegSubEventKeyField, QStringLiteral("SubEventID")),
        text(QStringLiteral("EventRegSuperEventKeyField"), &C::m_EventRegSuperEventKeyField,
             QStringLiteral("SuperEventID")),
        text(QStringLiteral("RegCheckSubEventSQL"), &C::m_RegCheckSubEventSQL, DefaultRegCheckSubEventSQL),
        text(QStringLiteral("RegCheckSuperEventSQL"), &C::m_RegCheckSuperEventSQL, DefaultRegCheckSuperEventSQL),
        text(QStringLiteral("EventRegCheckSQL"), &C::m_EventRegCheckSQL, QStringLiteral("SELECT * FROM EventRegistration")),
        text(QStringLiteral("EventStatusCheckSQL"), &C::m_EventStatusCheckSQL,
             QStringLiteral("SELECT DISTINCT EventID, Status FROM Event WHERE EventID =")),
        number(QStringLiteral("RegistrationType"), &C::m_RegistrationType),
        text(QStringLiteral("FindParticipantSQL"), &C::m_FindParticipantSQL, DefaultFindParticipantSQL),
        text(QStringLiteral("FindSubEventSQL"), &C::m_FindSubEventSQL, DefaultFindSubEventSQL),
        text(QStringLiteral("FindSuperEventSQL"), &C::m_FindSuperEventSQL, DefaultFindSuperEventSQL),
        text(QStringLiteral("AssignSubEventSuperEventSQL"), &C::m_AssignSubEventSuperEventSQL,
             QStringLiteral("SELECT * FROM EventRegistration")),
        text(QStringLiteral("DelEventRegSQL"), &C::m_DelEventRegSQL,
             QStringLiteral("SELECT * FROM EventRegistration WHERE EventRegID =")),
        text(QStringLiteral("CurrentCheckField"), &C::m_CurrentCheckField, QStringLiteral("DateLastUpdated")),
        text(QStringLiteral("RegTable"), &C::m_RegTable, QStringLiteral("Registration")),
        text(QStringLiteral("FinishedCode"), &C::m_FinishedCode, QStringLiteral("F")),
        text(QStringLiteral("CancelledCode"), &C::m_CancelledCode, QStringLiteral("C")),
        PersistItem{QStringLiteral("TestCurrentDate"), QMetaType::QDateTime,
                    [] { return QVariant(defaultTestCurrentDate()); },
                    [](C *c, const QVariant &v) { c->m_TestCurrentDate = v.toDateTime(); }},
        text(QStringLiteral("EventTitleField"), &C::m_EventTitleField, QStringLiteral("Title")),
        text(QStringLiteral("ParticipantFirstNameField"), &C::m_ParticipantFirstNameField, QStringLiteral("GivenName")),
        text(QStringLiteral("ParticipantSurnameField"), &C::m_ParticipantSurnameField, QStringLiteral("FamilyName")),
        text(QStringLiteral("EventStatusField"), &C::m_EventStatusField, QStringLiteral("Status")),
        flag(QStringLiteral("ForceLogin"), &C::m_ForceLogin),
        flag(QStringLiteral("Connected"), &C::m_Connected),
    };
    return table;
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
    // A heading is as wide as its text needs, and never narrower than designed.
    Label1->resize(qMax(twipsToPixelsX(1365), Label1->sizeHint().width()), Label1->height());
    Label2->resize(qMax(twipsToPixelsX(795), Label2->sizeHint().width()), Label2->height());
    placeRightHeading();
    RefreshMenuCaptions();
}

void AXRegistrationTree::ShowCurrentNodes()
{
    reloadForView(true);
}

void AXRegistrationTree::ShowAllNodes()
{
    reloadForView(false);
}

void AXRegistrationTree::reloadForView(bool current)
{
    // The trees build their SQL afresh from ShowWhat when they ask again.
    MousePointer::set(MousePointer::Hourglass);
    TreeView1->refresh();
    TreeView2->refresh();
    setViewMarks(current);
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

// ---------------------------------------------------------------------------
// Layout

int AXRegistrationTree::twipsToPixelsX(double twips) const
{
    return qRound(twips * logicalDpiX() / 1440.0);
}

int AXRegistrationTree::twipsToPixelsY(double twips) const
{
    return qRound(twips * logicalDpiY() / 1440.0);
}

void AXRegistrationTree::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    UserControl_Show();
}

void AXRegistrationTree::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    UserControl_Resize();
}

void AXRegistrationTree::UserControl_Show()
{
    MousePointer::set(MousePointer::Hourglass);
    UserControl_Resize();
    RefreshTrees();
    MousePointer::set(MousePointer::Default);
}

void AXRegistrationTree::placeRightHeading()
{
    // The left edge of the right tree, in the control's coordinates.
    const QList<int> sizes = qvSplitter->sizes();
    const int treeLeft = qvSplitter->x() + (sizes.isEmpty() ? 0 : sizes.first()) + qvSplitter->handleWidth();
    const int label1Right = Label1->x() + Label1->width();
    const int gap = twipsToPixelsX(120);
    const int left = label1Right < treeLeft ? treeLeft + gap : label1Right + gap;
    Label2->move(left, Label2->y());
}

void AXRegistrationTree::UserControl_Resize()
{
    // Below the menu bar, which takes the top of the control.
    const int barHeight = ActiveBar1->sizeHint().height();
    ActiveBar1->setGeometry(0, 0, width(), barHeight);
    Label1->move(0, barHeight);
    Label2->move(Label2->x(), barHeight);
    placeRightHeading();
    const int top = Label1->y() + Label1->height() + twipsToPixelsY(120);
    const int height = this->height() - top;
    // A height that would be negative is refused; the splitter keeps its last one.
    if (height >= 0)
        m_splitterHeight = height;
    qvSplitter->setGeometry(0, top, width(), m_splitterHeight);
}

void AXRegistrationTree::qvSplitter_Moved()
{
    placeRightHeading();
}

// ---------------------------------------------------------------------------
// Menus

void AXRegistrationTree::buildMenus()
{
    ActiveBar *bar = ActiveBar1;
    BarBand *mainMenu = bar->addBand(QStringLiteral("MainMenu"));
    BarBand *file = bar->addBand(QStringLiteral("File"));
    BarBand *view = bar->addBand(QStringLiteral("View"));
    BarBand *search = bar->addBand(QStringLiteral("Search"));
    BarBand *unassign = bar->addBand(QStringLiteral("UnAssign"));

    const auto title = [&](qint32 id, const QString &name, const QString &caption) {
        BarTool *tool = bar->addTool(id, name);
        tool->setCaption(caption);
        tool->setSubBand(name);
        mainMenu->insert(-1, tool);
    };
    title(59395, QStringLiteral("File"), QStringLiteral("&File"));
    title(59396, QStringLiteral("View"), QStringLiteral("&View"));
    title(59397, QStringLiteral("Search"), QStringLiteral("&Search"));
    title(59398, QStringLiteral("UnAssign"), QStringLiteral("&UnAssign"));

    const auto tool = [](BarBand *band, qint32 id, const QString &name, const QString &caption) {
        band->add(id, name)->setCaption(caption);
    };
    tool(file, 57600, QStringLiteral("New"), QStringLiteral("&New"));
    tool(file, 20011, QString(), QStringLiteral("&Open1"));
    tool(file, 20012, QString(), QStringLiteral("&Open2"));
    tool(file, 57665, QStringLiteral("Close"), QStringLiteral("&Close"));
    tool(view, 6, QStringLiteral("ViewCurrent"), QStringLiteral("View Current"));
    tool(view, 7, QStringLiteral("ViewAll"), QStringLiteral("View All"));
    tool(search, 20021, QString(), QStringLiteral("&Search1"));
    tool(search, 20022, QString(), QStringLiteral("&Search2"));
    tool(unassign, 20031, QString(), QStringLiteral("UnAssign1"));
    tool(unassign, 20032, QString(), QStringLiteral("UnAssign2"));
    bar->recalcLayout();
    bar->refresh();
}

void AXRegistrationTree::setViewMarks(bool current)
{
    if (BarTool *tool = ActiveBar1->tool(QStringLiteral("6")))
        tool->setChecked(current);
    if (BarTool *tool = ActiveBar1->tool(QStringLiteral("7")))
        tool->setChecked(!current);
}

void AXRegistrationTree::ActiveBar1_ToolClick(BarTool *tool)
{
    if (!tool)
        return;
    const QString name = tool->name();
    if (name == QLatin1String("New")) {
        RegisterSelected();
        return;
    }
    if (name == QLatin1String("Close")) {
        RaiseExit();
        return;
    }
    if (name == QLatin1String("ViewCurrent")) {
        setShowWhat(Current);
        return;
    }
    if (name == QLatin1String("ViewAll")) {
        setShowWhat(All);
        return;
    }
    switch (tool->id()) {
    case 20011:
        OpenLeftItem();
        break;
    case 20012:
        OpenRightItem();
        break;
    case 20021:
        FindInLeftTree();
        break;
    case 20022:
        FindInRightTree();
        break;
    case 20031:
        if (m_RegistrationType == SubEventSuperEventReg)
            UnassignSelected(1);
        break;
    case 20032:
        if (m_RegistrationType == SubEventSuperEventReg)
            UnassignSelected(2);
        break;
    default:
        break;
    }
}

void AXRegistrationTree::RefreshMenuCaptions()
{
    ActiveBar *bar = ActiveBar1;
    if (!bar)
        return;
    const QString left = Label1->text();
    const QString right = Label2->text();
    const bool assigning = m_RegistrationType == SubEventSuperEventReg;

    if (BarBand *file = bar->band(QStringLiteral("File"))) {
        file->removeAll();
        file->insert(-1, bar->tool(QStringLiteral("New")));
        if (!assigning) {
            file->add(20011, left.trimmed())->setCaption(QStringLiteral("Open ") + right + QStringLiteral(" in ") + left);
            file->add(20012, right.trimmed())->setCaption(QStringLiteral("Open ") + left + QStringLiteral(" in ") + right);
        }
        file->insert(-1, bar->tool(QStringLiteral("Close")));
    }
    if (BarBand *search = bar->band(QStringLiteral("Search"))) {
        search->removeAll();
        search->add(20021, QLatin1Char('2') + left.trimmed())->setCaption(QStringLiteral("Search for a ") + left);
        search->add(20022, QLatin1Char('2') + right.trimmed())->setCaption(QStringLiteral("Search for a ") + right);
    }
    if (BarBand *mainMenu = bar->band(QStringLiteral("MainMenu"))) {
        for (int i = 0; i < mainMenu->count(); ++i) {
            BarTool *tool = mainMenu->tool(i);
            if (tool && tool->name() == QLatin1String("UnAssign")) {
                tool->setVisible(assigning);
                tool->setEnabled(assigning);
            }
        }
    }
    if (assigning) {
        if (BarBand *unassign = bar->band(QStringLiteral("UnAssign"))) {
            unassign->removeAll();
            unassign->setWrapTools(true);
            unassign->add(20031, QLatin1Char('3') + left.trimmed())
                ->setCaption(QStringLiteral("Unassign a ") + right + QStringLiteral(" from a ") + left);
            unassign->add(20032, QLatin1Char('3') + right.trimmed())
                ->setCaption(QStringLiteral("Unassign a ") + left + QStringLiteral(" from a ") + right);
        }
    }
    bar->recalcLayout();
    bar->refresh();
}

void AXRegistrationTree::RaiseExit()
{
    MousePointer::set(MousePointer::Default);
    emit ExitEvent();
}

// ---------------------------------------------------------------------------
// Registering and assigning

void AXRegistrationTree::RegisterSelected()
{
    TreeNode *leftNode = TreeView1->selectedItem();
    TreeNode *rightNode = TreeView2->selectedItem();
    if (!leftNode || !rightNode) {
        warn(QStringLiteral("You must select a valid item from each tree."));
        return;
    }
    QString leftKey = leftNode->key();
    QString rightKey = rightNode->key();
    const QString leftText = leftNode->text();
    const QString rightText = rightNode->text();

    std::optional<QVrs> factory;
    try {
        if (!leftKey.startsWith(QLatin1Char('T'))) {
            warn(QStringLiteral("You must select a valid item from each tree ."));
            return;
        }
        if (!rightKey.startsWith(QLatin1Char('D'))) {
            warn(QStringLiteral("You must select a valid item from each tree."));
            return;
        }
        leftKey = leftKey.mid(1);
        rightKey = rightKey.mid(1);

        // Already registered?
        factory.emplace();
        factory->rs_Source(BuildSQL(leftKey + QStringLiteral("||") + rightKey, 5));
        factory->rs_CommandType(AdoRecordset::CmdText);
        factory->rs_Cursor_Type(AdoRecordset::OpenStatic);
        std::shared_ptr<AdoRecordset> rs = factory->NewQV_rs(m_Conn);
        if (!rs)
            throw StepFailure{};
        if (rs->recordCount() > 0) {
            factory.reset();
            warn(leftText + QLatin1Char('\r') + QStringLiteral("is already registered in ") + QLatin1Char('\r')
                 + rightText);
            return;
        }
        factory.reset();

        const std::optional<qint16> left = toShort(leftKey);
        const std::optional<qint16> right = toShort(rightKey);
        if (!left || !right)
            throw StepFailure{QStringLiteral("Overflow")};
        if (m_RegistrationType == SubEventSuperEventReg) {
            AssignSubEventToSuperEvent(*left, *right);
            return;
        }

        // The event must be neither finished nor cancelled.
        factory.emplace();
        factory->rs_Source(BuildSQL(rightKey, 6));
        factory->rs_CommandType(AdoRecordset::CmdText);
        factory->rs_Cursor_Type(AdoRecordset::OpenStatic);
        rs = factory->NewQV_rs(m_Conn);
        if (!rs)
            throw StepFailure{};
        if (rs->recordCount() == 0 || rs->eof())
            throw StepFailure{QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. "
                                             "Requested operation requires a current record.")};
        const int statusIndex = rs->fieldIndex(m_EventStatusField);
        if (statusIndex < 0)
            throw StepFailure{QStringLiteral("Item cannot be found in the collection corresponding to the "
                                             "requested name or ordinal.")};
        const QVariant status = rs->value(statusIndex);
        QString refusal;
        if (!status.isNull() && status.isValid()) {
            const QString code = status.toString();
            if (code == m_FinishedCode)
                refusal = QStringLiteral("It is Finished.");
            else if (code == m_CancelledCode)
                refusal = QStringLiteral("It is Cancelled.");
        }
        factory.reset();
        if (!refusal.isEmpty()) {
            warn(leftText + QLatin1Char('\r') + QStringLiteral("can not be registered in ") + QLatin1Char('\r')
                 + rightText + QLatin1Char('.') + QLatin1Char('\r') + refusal);
            return;
        }

        MousePointer::set(MousePointer::Hourglass);
        CreateRegistration(*left, *right);
        emit CreateRegistrationEvent(*left, *right);
        RefreshTrees();
        MousePointer::set(MousePointer::Default);
    } catch (const StepFailure &failure) {
        // The hour-glass stays as it was: a failure here ends the operation.
        warn(QStringLiteral("A database error occurred.") + QLatin1Char('\r') + failure.description);
        factory.reset();
    } catch (const TreeViewError &error) {
        warn(QStringLiteral("A database error occurred.") + QLatin1Char('\r') + error.description());
        factory.reset();
    }
}

void AXRegistrationTree::CreateRegistration(qint16 participantId, qint16 eventId)
{
    QVrs factory;
    factory.rs_Source(m_RegTable);
    factory.rs_CommandType(AdoRecordset::CmdTable);
    factory.rs_Cursor_Type(AdoRecordset::OpenStatic);
    const std::shared_ptr<AdoRecordset> rs = factory.NewQV_rs(m_Conn);
    QString description;
    bool ok = rs != nullptr;
    if (ok) {
        ok = rs->addNew() && rs->setValue(m_ParticipantKeyField, QVariant(participantId))
            && rs->setValue(m_EventKeyField, QVariant(eventId)) && rs->updateBatch(AdoRecordset::AffectAll)
            && rs->requery(-1);
        if (!ok) {
            description = rs->lastError().description;
            // Nothing half-added stays behind in the snapshot.
            rs->cancelBatch();
        }
    }
    if (!ok)
        warn(QStringLiteral("An error occurred creating the new registration.") + QLatin1Char('\r') + description);
}

void AXRegistrationTree::AssignSubEventToSuperEvent(qint16 subId, qint16 superId)
{
    try {
        {
            QVrs factory;
            factory.rs_Source(m_AssignSubEventSuperEventSQL);
            factory.rs_CommandType(AdoRecordset::CmdText);
            factory.rs_Cursor_Type(AdoRecordset::OpenStatic);
            const std::shared_ptr<AdoRecordset> rs = factory.NewQV_rs(m_Conn);
            if (!rs)
                throw StepFailure{};
            if (!(rs->addNew() && rs->setValue(1, QVariant(subId)) && rs->setValue(2, QVariant(superId))
                  && rs->updateBatch(AdoRecordset::AffectAll) && rs->requery(-1))) {
                const QString description = rs->lastError().description;
                rs->cancelBatch();
                throw StepFailure{description};
            }
        }
        RefreshTrees();
        for (TreeView *tree : {TreeView1, TreeView2}) {
            TreeNode *selected = tree->selectedItem();
            if (!selected)
                throw StepFailure{QStringLiteral("Object variable not set")};
            tree->setNodeExpanded(tree->item(selected->key()), true);
        }
    } catch (const StepFailure &) {
        warn(QStringLiteral("An error occurred assigning the ") + m_SubEvent + QStringLiteral(" to the ")
             + m_SuperEvent + QLatin1Char('.'));
        return;
    } catch (const TreeViewError &) {
        warn(QStringLiteral("An error occurred assigning the ") + m_SubEvent + QStringLiteral(" to the ")
             + m_SuperEvent + QLatin1Char('.'));
        return;
    }
    if (MessageService::show(AppTitle, QStringLiteral("Do you want to attempt automatic registration?"),
                             MessageService::Question, MessageService::YesNo)
        == MessageService::ResultYes)
        ShowAutoRegistration(subId, superId);
}

void AXRegistrationTree::UnassignSelected(qint16 which)
{
    const QString failed = QStringLiteral("The delete operation could not be completed.");
    if (which != 1 && which != 2) {
        warn(failed);
        return;
    }
    TreeView *tree = treeByNumber(which);
    TreeView *other = treeByNumber(which == 1 ? 2 : 1);
    TreeNode *selected = tree->selectedItem();
    const QString key = selected ? selected->key() : QString();
    const QChar letter = which == 1 ? QLatin1Char('C') : QLatin1Char('U');
    if (!key.startsWith(letter)) {
        warn(QStringLiteral("You must select a ") + (which == 1 ? m_SuperEvent : m_SubEvent)
             + (which == 1 ? QStringLiteral(" within the left-hand tree.")
                           : QStringLiteral(" within the right-hand tree.")));
        return;
    }
    const std::optional<qint16> assignment = toShort(key.mid(1));
    if (!assignment) {
        warn(failed);
        return;
    }
    if (MessageService::show(AppTitle,
                             QStringLiteral("Are you sure you want to un-assign - ") + QLatin1Char('\r')
                                 + selected->text(),
                             MessageService::Question, MessageService::YesNo)
        != MessageService::ResultYes)
        return;

    {
        QVrs factory;
        factory.rs_Source(rtrim(m_DelEventRegSQL) + QLatin1Char(' ') + QString::number(*assignment));
        factory.rs_CommandType(AdoRecordset::CmdText);
        factory.rs_Cursor_Type(AdoRecordset::OpenStatic);
        const std::shared_ptr<AdoRecordset> rs = factory.NewQV_rs(m_Conn);
        if (!rs || rs->recordCount() == 0) {
            warn(QStringLiteral("The selected item could not be located in the database."));
            return;
        }
        if (!rs->deleteRecord(AdoRecordset::AffectCurrent) || !rs->updateBatch(AdoRecordset::AffectAll)) {
            rs->cancelBatch();
            warn(failed);
            return;
        }
    }

    try {
        if (TreeNode *node = tree->findNode(key))
            tree->removeAt(node->index());
        const QString otherKey = QLatin1String(which == 1 ? "U" : "C") + key.mid(1);
        if (TreeNode *node = other->findNode(otherKey))
            other->removeAt(node->index());
    } catch (const TreeViewError &) {
    }
}

void AXRegistrationTree::ShowAutoRegistration(qint16 subId, qint16 superId)
{
    auto *dialog = new FrmAutoReg(this);
    dialog->searchSource = QStringLiteral("SELECT * FROM ") + m_RegTable;
    dialog->subEventCaption = m_SubEvent;
    dialog->superEventCaption = m_SuperEvent;
    dialog->subeventID = subId;
    dialog->supereventID = superId;
    dialog->conn = m_Conn;
    dialog->Form_Load();
    dialog->exec();
    dialog->conn.reset();
    delete dialog;
}

// ---------------------------------------------------------------------------
// Find requests

void AXRegistrationTree::FindInLeftTree()
{
    findInTree(1);
}

void AXRegistrationTree::FindInRightTree()
{
    findInTree(2);
}

void AXRegistrationTree::findInTree(qint16 treeNumber)
{
    qint16 foundRecord = -1;
    QString sql;
    switch (m_RegistrationType) {
    case SubEventReg:
        sql = treeNumber == 1 ? m_FindParticipantSQL : m_FindSubEventSQL;
        break;
    case SuperEventReg:
        sql = treeNumber == 1 ? m_FindParticipantSQL : m_FindSuperEventSQL;
        break;
    case SubEventSuperEventReg:
        sql = treeNumber == 1 ? m_FindSubEventSQL : m_FindSuperEventSQL;
        break;
    default:
        return;
    }
    sql = ApplyCurrentFilter(sql);
    MousePointer::set(MousePointer::Hourglass);
    if (treeNumber == 1)
        emit Tree1FindEvent(sql, foundRecord);
    else
        emit Tree2FindEvent(sql, foundRecord);
    MousePointer::set(MousePointer::Default);
    if (foundRecord >= 0)
        SelectFoundNode(treeByNumber(treeNumber == 1 ? 2 : 1), treeByNumber(treeNumber), foundRecord);
}

void AXRegistrationTree::SelectFoundNode(TreeView *otherTree, TreeView *searchedTree, qint32 position)
{
    // The other tree stays still while the searched one pages.
    otherTree->setUpdatesEnabled(false);
    try {
        searchedTree->refresh();
        while (position > searchedTree->nodeCount()) {
            const int held = searchedTree->nodeCount();
            TreeNode *before = searchedTree->firstVisible();
            const QString beforeKey = before ? before->key() : QString();
            searchedTree->setFirstVisible(searchedTree->item(searchedTree->lastVisiblePosition()));
            TreeNode *first = searchedTree->firstVisible();
            TreeNode *last = searchedTree->item(searchedTree->lastVisiblePosition());
            if (!first || first->text() == last->text())
                break;
            // Neither scrolled nor grew: the end of the rows has been reached.
            if (searchedTree->nodeCount() == held && first->key() == beforeKey)
                break;
        }
        if (position >= 1 && position <= searchedTree->nodeCount()) {
            TreeNode *node = searchedTree->item(position);
            searchedTree->setSelectedItem(node);
            searchedTree->scrollTo(searchedTree->treeModel()->indexFromNode(node));
        }
    } catch (const TreeViewError &) {
    }
    otherTree->setUpdatesEnabled(true);
}

// ---------------------------------------------------------------------------
// Drag and drop

qint16 AXRegistrationTree::treeUnder(const QPointF &globalPos, QPointF *local) const
{
    for (qint16 number : {qint16(1), qint16(2)}) {
        QWidget *viewport = treeByNumber(number)->viewport();
        const QPointF at = viewport->mapFromGlobal(globalPos);
        if (viewport->isVisible() && QRectF(viewport->rect()).contains(at)) {
            *local = at;
            return number;
        }
    }
    return 0;
}

bool AXRegistrationTree::eventFilter(QObject *watched, QEvent *event)
{
    const qint16 number = watched == TreeView1->viewport()   ? qint16(1)
                          : watched == TreeView2->viewport() ? qint16(2)
                                                             : qint16(0);
    if (number == 0)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        if (m_dragGesture)
            return true;
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QPointF at = mouse->position();
        TreeNode *under = nullptr;
        try {
            under = treeByNumber(number)->hitTest(at.x(), at.y());
        } catch (const TreeViewError &) {
        }
        TreeView_MouseDown(number, int(mouse->button()), at.x(), at.y());
        // A press over empty space keeps the selection as it is.
        return under == nullptr;
    }
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (m_dragGesture) {
            QPointF local;
            const qint16 over = treeUnder(mouse->globalPosition(), &local);
            if (over != 0)
                TreeView_DragOver(over, local.x(), local.y());
            return true;
        }
        if (mouse->buttons() == Qt::NoButton)
            return false;
        const QPointF at = mouse->position();
        TreeView_MouseMove(number, int(mouse->buttons()), at.x(), at.y());
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (!m_dragGesture)
            return false;
        m_dragGesture = false;
        treeByNumber(1)->viewport()->unsetCursor();
        treeByNumber(2)->viewport()->unsetCursor();
        const auto *mouse = static_cast<QMouseEvent *>(event);
        QPointF local;
        const qint16 over = treeUnder(mouse->globalPosition(), &local);
        if (over != 0)
            TreeView_DragDrop(over);
        return true;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void AXRegistrationTree::TreeView_MouseDown(qint16 treeNumber, int button, qreal x, qreal y)
{
    Q_UNUSED(button);
    TreeView *tree = treeByNumber(treeNumber);
    try {
        if (TreeNode *node = tree->hitTest(qRound(x), qRound(y)))
            tree->setSelectedItem(node);
        TreeNode *selected = tree->selectedItem();
        m_DragNode = selected ? DragSource{treeNumber, selected->key(), selected->text()} : DragSource{};
    } catch (const TreeViewError &) {
    }
}

void AXRegistrationTree::TreeView_MouseMove(qint16 treeNumber, int button, qreal x, qreal y)
{
    if (button != 1)
        return;
    TreeView *tree = treeByNumber(treeNumber);
    try {
        if (tree->hitTest(x, y))
            return;
        TreeNode *selected = tree->selectedItem();
        if (!selected || selected->level() != 1)
            return;
        m_InDrag = true;
        m_dragGesture = true;
        // The dragged node's picture follows as the pointer.
        const QCursor cursor(Qt::DragCopyCursor);
        TreeView1->viewport()->setCursor(cursor);
        TreeView2->viewport()->setCursor(cursor);
    } catch (const TreeViewError &) {
    }
}

void AXRegistrationTree::TreeView_DragOver(qint16 treeNumber, qreal x, qreal y)
{
    if (!m_InDrag)
        return;
    const QChar letter = treeNumber == 1 ? QLatin1Char('D') : QLatin1Char('T');
    if (!m_DragNode.key.startsWith(letter))
        return;
    TreeView *tree = treeByNumber(treeNumber);
    try {
        tree->setDropHighlight(tree->hitTest(x, y));
    } catch (const TreeViewError &) {
    }
}

void AXRegistrationTree::TreeView_DragDrop(qint16 treeNumber)
{
    TreeView *tree = treeByNumber(treeNumber);
    TreeView *other = treeByNumber(treeNumber == 1 ? 2 : 1);
    try {
        TreeNode *highlight = tree->dropHighlight();
        if (!highlight) {
            tree->setDropHighlight(nullptr);
            other->setDropHighlight(nullptr);
            m_InDrag = false;
            return;
        }
        if (highlight->text() == m_DragNode.text) {
            tree->setDropHighlight(nullptr);
            m_InDrag = false;
            return;
        }
        DropOnTree(treeNumber == 1 ? QStringLiteral("Tree1") : QStringLiteral("Tree2"));
        tree->setDropHighlight(nullptr);
        m_InDrag = false;
    } catch (const TreeViewError &) {
    }
}

void AXRegistrationTree::DropOnTree(const QString &treeName)
{
    try {
        const bool onLeft = treeName == QLatin1String("Tree1");
        const bool onRight = treeName == QLatin1String("Tree2");
        if (!onLeft && !onRight)
            return;
        TreeView *target = onLeft ? TreeView1 : TreeView2;
        TreeView *source = onLeft ? TreeView2 : TreeView1;
        TreeNode *highlight = target->dropHighlight();
        const QChar dragged = onLeft ? QLatin1Char('D') : QLatin1Char('T');
        const QChar dropped = onLeft ? QLatin1Char('T') : QLatin1Char('D');
        if (!highlight || !m_DragNode.key.startsWith(dragged) || !highlight->key().startsWith(dropped))
            return;
        TreeNode *draggedNode = source->item(m_DragNode.key);
        source->setSelectedItem(nullptr);
        target->setSelectedItem(nullptr);
        source->setSelectedItem(draggedNode);
        target->setSelectedItem(highlight);
        source->setDropHighlight(nullptr);
        target->setDropHighlight(nullptr);
        RegisterSelected();
    } catch (const TreeViewError &) {
    }
}

// ---------------------------------------------------------------------------
// Saved state

namespace {

// A bag value as the property's type; nullopt when it does not convert.
std::optional<QVariant> convertStored(const QVariant &value, int type)
{
    switch (type) {
    case QMetaType::QString:
        if (value.canConvert<QString>())
            return QVariant(value.toString());
        return std::nullopt;
    case QMetaType::Int: {
        bool ok = false;
        const qlonglong number = value.toLongLong(&ok);
        if (!ok || number < std::numeric_limits<qint32>::min() || number > std::numeric_limits<qint32>::max())
            return std::nullopt;
        return QVariant(int(number));
    }
    case QMetaType::Bool:
        if (value.typeId() == QMetaType::Bool)
            return value;
        if (value.canConvert<qlonglong>()) {
            bool ok = false;
            const qlonglong number = value.toLongLong(&ok);
            if (ok)
                return QVariant(number != 0);
        }
        return std::nullopt;
    case QMetaType::QDateTime: {
        if (value.typeId() == QMetaType::QDateTime && value.toDateTime().isValid())
            return value;
        if (value.typeId() == QMetaType::QDate && value.toDate().isValid())
            return QVariant(value.toDate().startOfDay());
        const QDateTime parsed = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
        if (parsed.isValid())
            return QVariant(parsed);
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// The default a property has in the bag, at this moment.
QVariant bagDefault(const QString &key, const QVariant &newValue)
{
    if (key == QLatin1String("ConnectionString"))
        return QVariant(QString());
    return newValue;
}

} // namespace

bool AXRegistrationTree::UserControl_ReadProperties(const PropertyBag &bag, QString *error)
{
    // Every value is converted before any is stored, so a bad entry loads nothing.
    std::vector<QVariant> values;
    for (const PersistItem &item : persistTable()) {
        const QVariant stored = bag.read(item.key, bagDefault(item.key, item.newValue()));
        const std::optional<QVariant> value = convertStored(stored, item.type);
        if (!value) {
            if (error)
                *error = QStringLiteral("The saved value of ") + item.key + QStringLiteral(" is not of its type.");
            return false;
        }
        values.push_back(*value);
    }

    // A protected password comes back in the clear; one that cannot be read
    // back is left empty, never guessed.
    QVariant &connection = values.front();
    QString text = connection.toString();
    ConnectionString parsed(text);
    bool protectedItem = false;
    for (const auto &item : parsed.items()) {
        if (ConnectionString::isPasswordItem(item.first) && Protect::isProtected(item.second))
            protectedItem = true;
    }
    if (protectedItem) {
        QString why;
        const std::optional<QString> clear = Protect::unprotectConnectionString(text, &why);
        if (clear) {
            text = *clear;
        } else {
            ConnectionString emptied;
            for (const auto &item : parsed.items())
                emptied.append(item.first, ConnectionString::isPasswordItem(item.first) ? QString() : item.second);
            text = emptied.toString();
            warn(QStringLiteral("The saved password of the connection could not be read, so it has been left empty.")
                 + QLatin1Char('\r') + why);
        }
        connection = QVariant(text);
    }

    const std::vector<PersistItem> &table = persistTable();
    for (size_t i = 0; i < table.size(); ++i)
        table[i].store(this, values[i]);
    RefreshCaptions();
    setConnected(m_Connected);
    return true;
}

void AXRegistrationTree::UserControl_WriteProperties(PropertyBag &bag) const
{
    for (const PersistItem &item : persistTable()) {
        QVariant value = property(item.key.toLatin1().constData());
        if (item.key == QLatin1String("ConnectionString")) {
            const QString text = value.toString();
            QString why;
            QString stored = Protect::protectConnectionString(text, &why);
            if (stored.isEmpty() && !text.isEmpty()) {
                // The key cannot be used: the password is left out rather
                // than stored in the clear.
                ConnectionString withoutPassword;
                const ConnectionString original(text);
                for (const auto &entry : original.items()) {
                    if (!ConnectionString::isPasswordItem(entry.first))
                        withoutPassword.append(entry.first, entry.second);
                }
                stored = withoutPassword.toString();
                warn(QStringLiteral("The password of the connection could not be protected and was not saved.")
                     + QLatin1Char('\r') + why);
            }
            value = QVariant(stored);
        }
        bag.write(item.key, value, bagDefault(item.key, item.newValue()));
    }
}
