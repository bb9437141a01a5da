#pragma once

#include "headinglabel.h"
#include "imagelist.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class ActiveBar;
class AdoConnection;
class AdoRecordset;
class BarTool;
class NodeRequest;
class PropertyBag;
class QSplitter;
class TreeNode;
class TreeView;

// The registration tree control: participants and events in two trees, side
// by side, over a database connection of its own.
//
// Its public face is its 40 properties (with their dispatch ids) and five
// events. Writing a property stores the value, tells the container by name
// (propertyChanged) and then refreshes or re-captions what depends on it,
// also when the value is unchanged. The events are raised synchronously: a
// value that a handler writes into foundRecord is seen when the signal returns.
class AXRegistrationTree : public QWidget
{
    Q_OBJECT
    Q_CLASSINFO("ProgID", "QuorviaRegCtl.AXRegistrationTree")
    Q_CLASSINFO("ClassID", "{A84730D3-6DC3-11D4-BFD7-000000000000}")
    Q_CLASSINFO("InterfaceID", "{A84730D2-6DC3-11D4-BFD7-000000000000}")
    Q_CLASSINFO("EventsID", "{A84730D6-6DC3-11D4-BFD7-000000000000}")
    Q_CLASSINFO("TypeLibrary", "QuorviaRegCtl")
    Q_CLASSINFO("TypeLibraryID", "{A84730CF-6DC3-11D4-BFD7-000000000000}")
    Q_CLASSINFO("Description", "Quorvia Registration Control")
    Q_CLASSINFO("DispId:ForceLogin", "1745027111")
    Q_CLASSINFO("DispId:EventStatusField", "1745027110")
    Q_CLASSINFO("DispId:ParticipantFirstNameField", "1745027109")
    Q_CLASSINFO("DispId:ParticipantSurnameField", "1745027108")
    Q_CLASSINFO("DispId:EventTitleField", "1745027107")
    Q_CLASSINFO("DispId:TestCurrentDate", "1745027106")
    Q_CLASSINFO("DispId:FinishedCode", "1745027105")
    Q_CLASSINFO("DispId:CancelledCode", "1745027104")
    Q_CLASSINFO("DispId:RegTable", "1745027103")
    Q_CLASSINFO("DispId:CurrentCheckField", "1745027102")
    Q_CLASSINFO("DispId:DelEventRegSQL", "1745027101")
    Q_CLASSINFO("DispId:AssignSubEventSuperEventSQL", "1745027100")
    Q_CLASSINFO("DispId:FindParticipantSQL", "1745027099")
    Q_CLASSINFO("DispId:FindSubEventSQL", "1745027098")
    Q_CLASSINFO("DispId:FindSuperEventSQL", "1745027097")
    Q_CLASSINFO("DispId:RegistrationType", "1745027096")
    Q_CLASSINFO("DispId:EventStatusCheckSQL", "1745027095")
    Q_CLASSINFO("DispId:ParticipantKeyField", "1745027094")
    Q_CLASSINFO("DispId:EventKeyField", "1745027093")
    Q_CLASSINFO("DispId:EventRegSubEventKeyField", "1745027092")
    Q_CLASSINFO("DispId:EventRegSuperEventKeyField", "1745027091")
    Q_CLASSINFO("DispId:RegCheckSubEventSQL", "1745027090")
    Q_CLASSINFO("DispId:RegCheckSuperEventSQL", "1745027089")
    Q_CLASSINFO("DispId:EventRegCheckSQL", "1745027088")
    Q_CLASSINFO("DispId:ParticipantTreeSubEventAddNodeSQL", "1745027087")
    Q_CLASSINFO("DispId:EventTreeSubEventAddNodeSQL", "1745027086")
    Q_CLASSINFO("DispId:ParticipantTreeSuperEventAddNodeSQL", "1745027085")
    Q_CLASSINFO("DispId:EventTreeSuperEventAddNodeSQL", "1745027084")
    Q_CLASSINFO("DispId:SubSuperEventSuperAddNodeSQL", "1745027083")
    Q_CLASSINFO("DispId:SubSuperEventSubAddNodeSQL", "1745027082")
    Q_CLASSINFO("DispId:ShowWhat", "1745027081")
    Q_CLASSINFO("DispId:MainParticipantTreeSQL", "1745027080")
    Q_CLASSINFO("DispId:MainSubEventTreeSQL", "1745027079")
    Q_CLASSINFO("DispId:MainSuperEventTreeSQL", "1745027078")
    Q_CLASSINFO("DispId:ConnectionString", "1745027077")
    Q_CLASSINFO("DispId:SubEvent", "1745027076")
    Q_CLASSINFO("DispId:SuperEvent", "1745027075")
    Q_CLASSINFO("DispId:SubParticipant", "1745027074")
    Q_CLASSINFO("DispId:SuperParticipant", "1745027073")
    Q_CLASSINFO("DispId:Connected", "1745027072")
    Q_CLASSINFO("EventDispId:Tree1FindEvent", "1")
    Q_CLASSINFO("EventDispId:Tree2FindEvent", "2")
    Q_CLASSINFO("EventDispId:ExitEvent", "3")
    Q_CLASSINFO("EventDispId:EditTableEvent", "4")
    Q_CLASSINFO("EventDispId:CreateRegistrationEvent", "5")
    Q_PROPERTY(bool ForceLogin READ forceLogin WRITE setForceLogin)
    Q_PROPERTY(QString EventStatusField READ eventStatusField WRITE setEventStatusField)
    Q_PROPERTY(QString ParticipantFirstNameField READ participantFirstNameField WRITE setParticipantFirstNameField)
    Q_PROPERTY(QString ParticipantSurnameField READ participantSurnameField WRITE setParticipantSurnameField)
    Q_PROPERTY(QString EventTitleField READ eventTitleField WRITE setEventTitleField)
    Q_PROPERTY(QDateTime TestCurrentDate READ testCurrentDate WRITE setTestCurrentDate)
    Q_PROPERTY(QString FinishedCode READ finishedCode WRITE setFinishedCode)
    Q_PROPERTY(QString CancelledCode READ cancelledCode WRITE setCancelledCode)
    Q_PROPERTY(QString RegTable READ regTable WRITE setRegTable)
    Q_PROPERTY(QString CurrentCheckField READ currentCheckField WRITE setCurrentCheckField)
    Q_PROPERTY(QString DelEventRegSQL READ delEventRegSQL WRITE setDelEventRegSQL)
    Q_PROPERTY(QString AssignSubEventSuperEventSQL READ assignSubEventSuperEventSQL WRITE setAssignSubEventSuperEventSQL)
    Q_PROPERTY(QString FindParticipantSQL READ findParticipantSQL WRITE setFindParticipantSQL)
    Q_PROPERTY(QString FindSubEventSQL READ findSubEventSQL WRITE setFindSubEventSQL)
    Q_PROPERTY(QString FindSuperEventSQL READ findSuperEventSQL WRITE setFindSuperEventSQL)
    Q_PROPERTY(int RegistrationType READ registrationType WRITE setRegistrationType)
    Q_PROPERTY(QString EventStatusCheckSQL READ eventStatusCheckSQL WRITE setEventStatusCheckSQL)
    Q_PROPERTY(QString ParticipantKeyField READ participantKeyField WRITE setParticipantKeyField)
    Q_PROPERTY(QString EventKeyField READ eventKeyField WRITE setEventKeyField)
    Q_PROPERTY(QString EventRegSubEventKeyField READ eventRegSubEventKeyField WRITE setEventRegSubEventKeyField)
    Q_PROPERTY(QString EventRegSuperEventKeyField READ eventRegSuperEventKeyField WRITE setEventRegSuperEventKeyField)
    Q_PROPERTY(QString RegCheckSubEventSQL READ regCheckSubEventSQL WRITE setRegCheckSubEventSQL)
    Q_PROPERTY(QString RegCheckSuperEventSQL READ regCheckSuperEventSQL WRITE setRegCheckSuperEventSQL)
    Q_PROPERTY(QString EventRegCheckSQL READ eventRegCheckSQL WRITE setEventRegCheckSQL)
    Q_PROPERTY(QString ParticipantTreeSubEventAddNodeSQL READ participantTreeSubEventAddNodeSQL WRITE setParticipantTreeSubEventAddNodeSQL)
    Q_PROPERTY(QString EventTreeSubEventAddNodeSQL READ eventTreeSubEventAddNodeSQL WRITE setEventTreeSubEventAddNodeSQL)
    Q_PROPERTY(QString ParticipantTreeSuperEventAddNodeSQL READ participantTreeSuperEventAddNodeSQL WRITE setParticipantTreeSuperEventAddNodeSQL)
    Q_PROPERTY(QString EventTreeSuperEventAddNodeSQL READ eventTreeSuperEventAddNodeSQL WRITE setEventTreeSuperEventAddNodeSQL)
    Q_PROPERTY(QString SubSuperEventSuperAddNodeSQL READ subSuperEventSuperAddNodeSQL WRITE setSubSuperEventSuperAddNodeSQL)
    Q_PROPERTY(QString SubSuperEventSubAddNodeSQL READ subSuperEventSubAddNodeSQL WRITE setSubSuperEventSubAddNodeSQL)
    Q_PROPERTY(int ShowWhat READ showWhat WRITE setShowWhat)
    Q_PROPERTY(QString MainParticipantTreeSQL READ mainParticipantTreeSQL WRITE setMainParticipantTreeSQL)
    Q_PROPERTY(QString MainSubEventTreeSQL READ mainSubEventTreeSQL WRITE setMainSubEventTreeSQL)
    Q_PROPERTY(QString MainSuperEventTreeSQL READ mainSuperEventTreeSQL WRITE setMainSuperEventTreeSQL)
    Q_PROPERTY(QString ConnectionString READ connectionString WRITE setConnectionString)
    Q_PROPERTY(QString SubEvent READ subEvent WRITE setSubEvent)
    Q_PROPERTY(QString SuperEvent READ superEvent WRITE setSuperEvent)
    Q_PROPERTY(QString SubParticipant READ subParticipant WRITE setSubParticipant)
    Q_PROPERTY(QString SuperParticipant READ superParticipant WRITE setSuperParticipant)
    Q_PROPERTY(bool Connected READ connected WRITE setConnected)

public:
    enum eRegistrationType { SubEventReg = 0, SuperEventReg = 1, SubEventSuperEventReg = 2 };
    Q_ENUM(eRegistrationType)
    enum e_ShowWhat { All = 0, Current = 1 };
    Q_ENUM(e_ShowWhat)

    explicit AXRegistrationTree(QWidget *parent = nullptr);
    ~AXRegistrationTree() override;

    // Properties, in type-library order.
    bool forceLogin() const { return m_ForceLogin; }
    void setForceLogin(bool vNewValue);
    QString eventStatusField() const { return m_EventStatusField; }
    void setEventStatusField(const QString &vNewValue);
    QString participantFirstNameField() const { return m_ParticipantFirstNameField; }
    void setParticipantFirstNameField(const QString &vNewValue);
    QString participantSurnameField() const { return m_ParticipantSurnameField; }
    void setParticipantSurnameField(const QString &vNewValue);
    QString eventTitleField() const { return m_EventTitleField; }
    void setEventTitleField(const QString &vNewValue);
    QDateTime testCurrentDate() const { return m_TestCurrentDate; }
    void setTestCurrentDate(const QDateTime &vNewValue);
    QString finishedCode() const { return m_FinishedCode; }
    void setFinishedCode(const QString &vNewValue);
    QString cancelledCode() const { return m_CancelledCode; }
    void setCancelledCode(const QString &vNewValue);
    QString regTable() const { return m_RegTable; }
    void setRegTable(const QString &vNewValue);
    QString currentCheckField() const { return m_CurrentCheckField; }
    void setCurrentCheckField(const QString &vNewValue);
    QString delEventRegSQL() const { return m_DelEventRegSQL; }
    void setDelEventRegSQL(const QString &vNewValue);
    QString assignSubEventSuperEventSQL() const { return m_AssignSubEventSuperEventSQL; }
    void setAssignSubEventSuperEventSQL(const QString &vNewValue);
    QString findParticipantSQL() const { return m_FindParticipantSQL; }
    void setFindParticipantSQL(const QString &vNewValue);
    QString findSubEventSQL() const { return m_FindSubEventSQL; }
    void setFindSubEventSQL(const QString &vNewValue);
    QString findSuperEventSQL() const { return m_FindSuperEventSQL; }
    void setFindSuperEventSQL(const QString &vNewValue);
    int registrationType() const { return m_RegistrationType; }
    void setRegistrationType(int vNewValue);
    QString eventStatusCheckSQL() const { return m_EventStatusCheckSQL; }
    void setEventStatusCheckSQL(const QString &vNewValue);
    QString participantKeyField() const { return m_ParticipantKeyField; }
    void setParticipantKeyField(const QString &vNewValue);
    QString eventKeyField() const { return m_EventKeyField; }
    void setEventKeyField(const QString &vNewValue);
    QString eventRegSubEventKeyField() const { return m_EventRegSubEventKeyField; }
    void setEventRegSubEventKeyField(const QString &vNewValue);
    QString eventRegSuperEventKeyField() const { return m_EventRegSuperEventKeyField; }
    void setEventRegSuperEventKeyField(const QString &vNewValue);
    QString regCheckSubEventSQL() const { return m_RegCheckSubEventSQL; }
    void setRegCheckSubEventSQL(const QString &vNewValue);
    QString regCheckSuperEventSQL() const { return m_RegCheckSuperEventSQL; }
    void setRegCheckSuperEventSQL(const QString &vNewValue);
    QString eventRegCheckSQL() const { return m_EventRegCheckSQL; }
    void setEventRegCheckSQL(const QString &vNewValue);
    QString participantTreeSubEventAddNodeSQL() const { return m_ParticipantTreeSubEventAddNodeSQL; }
    void setParticipantTreeSubEventAddNodeSQL(const QString &vNewValue);
    QString eventTreeSubEventAddNodeSQL() const { return m_EventTreeSubEventAddNodeSQL; }
    void setEventTreeSubEventAddNodeSQL(const QString &vNewValue);
    QString participantTreeSuperEventAddNodeSQL() const { return m_ParticipantTreeSuperEventAddNodeSQL; }
    void setParticipantTreeSuperEventAddNodeSQL(const QString &vNewValue);
    QString eventTreeSuperEventAddNodeSQL() const { return m_EventTreeSuperEventAddNodeSQL; }
    void setEventTreeSuperEventAddNodeSQL(const QString &vNewValue);
    QString subSuperEventSuperAddNodeSQL() const { return m_SubSuperEventSuperAddNodeSQL; }
    void setSubSuperEventSuperAddNodeSQL(const QString &vNewValue);
    QString subSuperEventSubAddNodeSQL() const { return m_SubSuperEventSubAddNodeSQL; }
    void setSubSuperEventSubAddNodeSQL(const QString &vNewValue);
    int showWhat() const { return m_ShowWhat; }
    void setShowWhat(int vNewValue);
    QString mainParticipantTreeSQL() const { return m_MainParticipantTreeSQL; }
    void setMainParticipantTreeSQL(const QString &vNewValue);
    QString mainSubEventTreeSQL() const { return m_MainSubEventTreeSQL; }
    void setMainSubEventTreeSQL(const QString &vNewValue);
    QString mainSuperEventTreeSQL() const { return m_MainSuperEventTreeSQL; }
    void setMainSuperEventTreeSQL(const QString &vNewValue);
    QString connectionString() const { return m_ConnectionString; }
    void setConnectionString(const QString &vNewValue);
    QString subEvent() const { return m_SubEvent; }
    void setSubEvent(const QString &vNewValue);
    QString superEvent() const { return m_SuperEvent; }
    void setSuperEvent(const QString &vNewValue);
    QString subParticipant() const { return m_SubParticipant; }
    void setSubParticipant(const QString &vNewValue);
    QString superParticipant() const { return m_SuperParticipant; }
    void setSuperParticipant(const QString &vNewValue);
    bool connected() const { return m_Connected; }
    void setConnected(bool vNewValue);

    // The values of a newly placed control.
    static QString defaultConnectionString();
    // 1 January, 00:00, of the year three years before today's.
    static QDateTime defaultTestCurrentDate(const QDate &today = QDate::currentDate());
    // The date of the Current filter as SQL text, in the form the data layer
    // reads as a date literal.
    static QString sqlDateText(const QDateTime &value);

    // A newly placed control: every property to its first value, captions,
    // and the write of Connected (false).
    void UserControl_InitProperties();
    // Loads the 40 properties from a container's bag (absent keys give their
    // defaults), then captions and the write of Connected. A value that does
    // not convert to its property's type loads nothing and returns false with
    // *error.
    bool UserControl_ReadProperties(const PropertyBag &bag, QString *error = nullptr);
    // Saves the 40 properties; values equal to their defaults are not stored.
    // The password of ConnectionString is stored protected, never in the clear.
    void UserControl_WriteProperties(PropertyBag &bag) const;
    void UserControl_Show();
    void UserControl_Resize();
    void qvSplitter_Moved();
    void UserControl_Terminate();

    // Registering and assigning the selected items.
    void RegisterSelected();
    // Appends the registration; false (and the user told) when the database refused it.
    bool CreateRegistration(qint16 participantId, qint16 eventId);
    void AssignSubEventToSuperEvent(qint16 subId, qint16 superId);
    void UnassignSelected(qint16 which);
    void ShowAutoRegistration(qint16 subId, qint16 superId);

    // Commands.
    void ActiveBar1_ToolClick(BarTool *tool);
    void RefreshMenuCaptions();
    void RaiseExit();

    // Find requests and drops.
    void FindInLeftTree();
    void FindInRightTree();
    void SelectFoundNode(TreeView *otherTree, TreeView *searchedTree, qint32 position);
    void DropOnTree(const QString &treeName);
    bool inDrag() const { return m_InDrag; }
    // Key of the drag source (the node selected at the last press), empty before any press.
    QString dragNodeKey() const { return m_DragNode.key; }

    // Lengths of the design in twips, converted at the screen's logical DPI.
    int twipsToPixelsX(double twips) const;
    int twipsToPixelsY(double twips) const;

    // SQL texts built from the properties; see the source for the rules.
    QString BuildSQL(const QString &key, qint16 kind) const;
    QString ApplyCurrentFilter(const QString &sql) const;
    QString FindCriterion(const QString &tag, qint16 treeNumber) const;
    QString TreeCaption(const QString &tree) const;

    // Tree upkeep.
    void RefreshCaptions();
    void ShowCurrentNodes();
    void ShowAllNodes();
    void RefreshTrees();
    void OpenLeftItem();
    void OpenRightItem();

    TreeView *treeView1() const { return TreeView1; }
    TreeView *treeView2() const { return TreeView2; }
    QLabel *label1() const { return Label1; }
    QLabel *label2() const { return Label2; }
    QSplitter *splitter() const { return qvSplitter; }
    ActiveBar *activeBar() const { return ActiveBar1; }
    const ImageList &imageList() const { return ImageList1; }
    std::shared_ptr<AdoConnection> connection() const { return m_Conn; }

signals:
    // The container's change notification, by property name.
    void propertyChanged(const QString &name);

    void Tree1FindEvent(const QString &searchSQL, qint16 &foundRecord);
    void Tree2FindEvent(const QString &searchSQL, qint16 &foundRecord);
    void ExitEvent();
    void EditTableEvent(const QString &TableName, qint16 RecordNo);
    void CreateRegistrationEvent(qint16 NewParticipantID, qint16 NewEventID);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // One persistent property: its key, its type in the bag, the value of a
    // newly placed control and how it is stored without side effects.
    struct PersistItem
    {
        QString key;
        int type;
        std::function<QVariant()> newValue;
        std::function<void(AXRegistrationTree *, const QVariant &)> store;
    };
    static const std::vector<PersistItem> &persistTable();

    struct DragSource
    {
        qint16 treeNumber = 0;
        QString key;
        QString text;
    };

    void UserControl_Initialize();
    void buildMenus();
    void setViewMarks(bool current);
    void findInTree(qint16 treeNumber);
    void TreeView_MouseDown(qint16 treeNumber, int button, qreal x, qreal y);
    void TreeView_MouseMove(qint16 treeNumber, int button, qreal x, qreal y);
    void TreeView_DragOver(qint16 treeNumber, qreal x, qreal y);
    void TreeView_DragDrop(qint16 treeNumber);
    qint16 treeUnder(const QPointF &globalPos, QPointF *local) const;
    void placeHeadings();
    void storeNewControlValues();
    void OpenConnection();
    void refreshBothTrees();
    void reloadForView(bool current);

    TreeView *treeByNumber(qint16 treeNumber) const;
    std::shared_ptr<AdoRecordset> &rootRecordset(qint16 treeNumber);
    void onChildCountRequest(qint16 treeNumber, TreeNode *node, int *answer);
    void onNodeClick(qint16 treeNumber, TreeNode *node);
    void onNodeDblClick(qint16 treeNumber);
    void CountRootNodes(std::shared_ptr<AdoRecordset> &rootRecordset, qint16 level,
                        qint16 treeNumber, int *answer);
    void FillRootNodes(NodeRequest *request, std::shared_ptr<AdoRecordset> &rootRecordset,
                       qint16 treeNumber);
    TreeNode *AddRootNode(NodeRequest *request, AdoRecordset &rootRecordset, qint16 treeNumber);
    // The root recordset's columns a top-level node is made from (-1: not
    // returned by the root SQL), looked up once for a whole page.
    struct RootFields
    {
        bool participants = false;
        int key = -1;
        int first = -1;
        int second = -1;  // surname, or the event title
    };
    RootFields rootFields(const AdoRecordset &rootRecordset, qint16 treeNumber) const;
    TreeNode *addRootNode(NodeRequest *request, AdoRecordset &rootRecordset, qint16 treeNumber,
                          const RootFields &fields);
    void LoadChildNodes(TreeView *tree, qint16 treeNumber);
    TreeNode *AddChildNode(TreeView *tree, AdoRecordset &childRecordset, qint16 treeNumber);

    // Positions in a tree's nodes collection are full-width: a tree may hold
    // more than 32767 nodes.
    int EnsureSelection();
    void RefreshNodeChildren(int position, TreeView *tree, TreeView *otherTree, qint16 treeNumber);
    void RemoveChildNodes(TreeView *tree, TreeNode *node);
    static void CloseRecordset(std::shared_ptr<AdoRecordset> &recordset);
    void openItem(qint16 treeNumber);
    // The property whose text BuildSQL uses for a kind (empty for none).
    QString sqlProperty(qint16 kind) const;
    // Whether a text built from a property reads rows only (a single
    // SELECT); otherwise the refusal is shown and the caller runs nothing.
    // The trees, which ask for their rows again and again, show it once per
    // connection and text (`once`). An empty text passes: it runs nothing.
    bool readsRows(const QString &sql, const QString &property, bool once = false);
    // Whether an opened rowset has the fields that EventRegSubEventKeyField
    // and EventRegSuperEventKeyField name at those positions (names compared
    // without regard to case or a table in front).
    bool isAssignmentRowset(const AdoRecordset &rs, int subPosition, int superPosition) const;
    // Whether the rowset that DelEventRegSQL found is the chosen assignment
    // alone: exactly one row; its field named at the end of DelEventRegSQL
    // holds the assignment key; its sub event field (left tree) or super
    // event field (right tree) holds the key of the chosen child's parent
    // node (`parentKey`, with its letter).
    bool isChosenAssignment(AdoRecordset &rs, qint16 assignment, qint16 which, const QString &parentKey) const;

    // Property values.
    bool m_ForceLogin = false;
    QString m_EventStatusField{};
    QString m_ParticipantFirstNameField{};
    QString m_ParticipantSurnameField{};
    QString m_EventTitleField{};
    QDateTime m_TestCurrentDate{};
    QString m_FinishedCode{};
    QString m_CancelledCode{};
    QString m_RegTable{};
    QString m_CurrentCheckField{};
    QString m_DelEventRegSQL{};
    QString m_AssignSubEventSuperEventSQL{};
    QString m_FindParticipantSQL{};
    QString m_FindSubEventSQL{};
    QString m_FindSuperEventSQL{};
    int m_RegistrationType = 0;
    QString m_EventStatusCheckSQL{};
    QString m_ParticipantKeyField{};
    QString m_EventKeyField{};
    QString m_EventRegSubEventKeyField{};
    QString m_EventRegSuperEventKeyField{};
    QString m_RegCheckSubEventSQL{};
    QString m_RegCheckSuperEventSQL{};
    QString m_EventRegCheckSQL{};
    QString m_ParticipantTreeSubEventAddNodeSQL{};
    QString m_EventTreeSubEventAddNodeSQL{};
    QString m_ParticipantTreeSuperEventAddNodeSQL{};
    QString m_EventTreeSuperEventAddNodeSQL{};
    QString m_SubSuperEventSuperAddNodeSQL{};
    QString m_SubSuperEventSubAddNodeSQL{};
    int m_ShowWhat = 0;
    QString m_MainParticipantTreeSQL{};
    QString m_MainSubEventTreeSQL{};
    QString m_MainSuperEventTreeSQL{};
    QString m_ConnectionString{};
    QString m_SubEvent{};
    QString m_SuperEvent{};
    QString m_SubParticipant{};
    QString m_SuperParticipant{};
    bool m_Connected = false;
    // Refusals of the trees' texts already shown since the last connect.
    QStringList m_shownRefusals;

    std::shared_ptr<AdoConnection> m_Conn;
    std::shared_ptr<AdoRecordset> m_rsTree1;
    std::shared_ptr<AdoRecordset> m_rsTree2;
    bool m_InDrag = false;
    DragSource m_DragNode;
    // The mouse button is still held on the drag that set m_InDrag.
    bool m_dragGesture = false;
    int m_splitterHeight = 0;

    ActiveBar *ActiveBar1 = nullptr;
    HeadingLabel *Label1 = nullptr;
    HeadingLabel *Label2 = nullptr;
    QSplitter *qvSplitter = nullptr;
    TreeView *TreeView1 = nullptr;
    TreeView *TreeView2 = nullptr;
    ImageList ImageList1;
};
