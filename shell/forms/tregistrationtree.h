/*
 * Declares the host widget for the registration tree control. The Q_PROPERTY list maps each
 * control property onto a getter and setter pair. DispId gives the dispatch id each pair passes to
 * get or put, and EventDispId gives the ids that bindEvents connects to the five signals. The
 * DESIGNABLE and STORED flags decide what the form designer shows and what a stored design keeps.
 * ControlInterface and DefaultInterface expose the control object itself as read-only, unstored
 * properties.
 */
#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QVariant>
#include <QWidget>

// Host of the registration tree control. The control is created by its class
// id through the object broker, so the program links none of its code; its
// 40 properties are read and written through its dispatch interface by
// dispatch id and published here under the control's own names, and its five
// events are bound by their dispatch ids and raised again as signals, with
// this host as the sender.
//
// A control class that is not registered makes the constructor throw a
// QvException of class EOleSysError carrying the broker's message.
//
// The control properties that the program sets itself (Connected, ForceLogin,
// RegistrationType, ShowWhat) are not offered to the designer. The
// connection text is set from the program's connection whenever a window
// opens; a window's stored design does not keep it, so no password of it is
// ever stored there and a design never ties a window to one database.
class TRegistrationTree : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool ForceLogin READ ForceLogin WRITE setForceLogin DESIGNABLE false)
    Q_PROPERTY(QString EventStatusField READ EventStatusField WRITE setEventStatusField)
    Q_PROPERTY(QString ParticipantFirstNameField READ ParticipantFirstNameField WRITE setParticipantFirstNameField)
    Q_PROPERTY(QString ParticipantSurnameField READ ParticipantSurnameField WRITE setParticipantSurnameField)
    Q_PROPERTY(QString EventTitleField READ EventTitleField WRITE setEventTitleField)
    Q_PROPERTY(QDateTime TestCurrentDate READ TestCurrentDate WRITE setTestCurrentDate)
    Q_PROPERTY(QString FinishedCode READ FinishedCode WRITE setFinishedCode)
    Q_PROPERTY(QString CancelledCode READ CancelledCode WRITE setCancelledCode)
    Q_PROPERTY(QString RegTable READ RegTable WRITE setRegTable)
    Q_PROPERTY(QString CurrentCheckField READ CurrentCheckField WRITE setCurrentCheckField)
    Q_PROPERTY(QString DelEventRegSQL READ DelEventRegSQL WRITE setDelEventRegSQL)
    Q_PROPERTY(QString AssignSubEventSuperEventSQL READ AssignSubEventSuperEventSQL WRITE setAssignSubEventSuperEventSQL)
    Q_PROPERTY(QString FindParticipantSQL READ FindParticipantSQL WRITE setFindParticipantSQL)
    Q_PROPERTY(QString FindSubEventSQL READ FindSubEventSQL WRITE setFindSubEventSQL)
    Q_PROPERTY(QString FindSuperEventSQL READ FindSuperEventSQL WRITE setFindSuperEventSQL)
    Q_PROPERTY(int RegistrationType READ RegistrationType WRITE setRegistrationType DESIGNABLE false)
    Q_PROPERTY(QString EventStatusCheckSQL READ EventStatusCheckSQL WRITE setEventStatusCheckSQL)
    Q_PROPERTY(QString ParticipantKeyField READ ParticipantKeyField WRITE setParticipantKeyField)
    Q_PROPERTY(QString EventKeyField READ EventKeyField WRITE setEventKeyField)
    Q_PROPERTY(QString EventRegSubEventKeyField READ EventRegSubEventKeyField WRITE setEventRegSubEventKeyField)
    Q_PROPERTY(QString EventRegSuperEventKeyField READ EventRegSuperEventKeyField WRITE setEventRegSuperEventKeyField)
    Q_PROPERTY(QString RegCheckSubEventSQL READ RegCheckSubEventSQL WRITE setRegCheckSubEventSQL)
    Q_PROPERTY(QString RegCheckSuperEventSQL READ RegCheckSuperEventSQL WRITE setRegCheckSuperEventSQL)
    Q_PROPERTY(QString EventRegCheckSQL READ EventRegCheckSQL WRITE setEventRegCheckSQL)
    Q_PROPERTY(QString ParticipantTreeSubEventAddNodeSQL READ ParticipantTreeSubEventAddNodeSQL WRITE setParticipantTreeSubEventAddNodeSQL)
    Q_PROPERTY(QString EventTreeSubEventAddNodeSQL READ EventTreeSubEventAddNodeSQL WRITE setEventTreeSubEventAddNodeSQL)
    Q_PROPERTY(QString ParticipantTreeSuperEventAddNodeSQL READ ParticipantTreeSuperEventAddNodeSQL WRITE setParticipantTreeSuperEventAddNodeSQL)
    Q_PROPERTY(QString EventTreeSuperEventAddNodeSQL READ EventTreeSuperEventAddNodeSQL WRITE setEventTreeSuperEventAddNodeSQL)
    Q_PROPERTY(QString SubSuperEventSuperAddNodeSQL READ SubSuperEventSuperAddNodeSQL WRITE setSubSuperEventSuperAddNodeSQL)
    Q_PROPERTY(QString SubSuperEventSubAddNodeSQL READ SubSuperEventSubAddNodeSQL WRITE setSubSuperEventSubAddNodeSQL)
    Q_PROPERTY(int ShowWhat READ ShowWhat WRITE setShowWhat DESIGNABLE false)
    Q_PROPERTY(QString MainParticipantTreeSQL READ MainParticipantTreeSQL WRITE setMainParticipantTreeSQL)
    Q_PROPERTY(QString MainSubEventTreeSQL READ MainSubEventTreeSQL WRITE setMainSubEventTreeSQL)
    Q_PROPERTY(QString MainSuperEventTreeSQL READ MainSuperEventTreeSQL WRITE setMainSuperEventTreeSQL)
    Q_PROPERTY(QString ConnectionString READ ConnectionString WRITE setConnectionString STORED false DESIGNABLE false)
    Q_PROPERTY(QString SubEvent READ SubEvent WRITE setSubEvent)
    Q_PROPERTY(QString SuperEvent READ SuperEvent WRITE setSuperEvent)
    Q_PROPERTY(QString SubParticipant READ SubParticipant WRITE setSubParticipant)
    Q_PROPERTY(QString SuperParticipant READ SuperParticipant WRITE setSuperParticipant)
    Q_PROPERTY(bool Connected READ Connected WRITE setConnected DESIGNABLE false)
    Q_PROPERTY(QObject *ControlInterface READ ControlInterface STORED false DESIGNABLE false)
    Q_PROPERTY(QObject *DefaultInterface READ DefaultInterface STORED false DESIGNABLE false)

public:
    // Parsed from a fixed string on each call; classId is the id the constructor hands to the
    // object broker.
    static QUuid classId();
    static QUuid eventsId();
    static QUuid defaultInterfaceId();

    // Each id is a shared base plus an offset. The offsets run downward from 0x27 for ForceLogin
    // to 0x00 for Connected, one per property, in the order of the Q_PROPERTY list and the
    // accessors; for example, DispRegTable is the base plus 0x1F, that is 31. Each offset must
    // match the control's own id for that property, or get and put reach the wrong member.
    enum DispId : int {
        DispForceLogin = 0x68030000 + 0x27,
        DispEventStatusField = 0x68030000 + 0x26,
        DispParticipantFirstNameField = 0x68030000 + 0x25,
        DispParticipantSurnameField = 0x68030000 + 0x24,
        DispEventTitleField = 0x68030000 + 0x23,
        DispTestCurrentDate = 0x68030000 + 0x22,
        DispFinishedCode = 0x68030000 + 0x21,
        DispCancelledCode = 0x68030000 + 0x20,
        DispRegTable = 0x68030000 + 0x1F,
        DispCurrentCheckField = 0x68030000 + 0x1E,
        DispDelEventRegSQL = 0x68030000 + 0x1D,
        DispAssignSubEventSuperEventSQL = 0x68030000 + 0x1C,
        DispFindParticipantSQL = 0x68030000 + 0x1B,
        DispFindSubEventSQL = 0x68030000 + 0x1A,
        DispFindSuperEventSQL = 0x68030000 + 0x19,
        DispRegistrationType = 0x68030000 + 0x18,
        DispEventStatusCheckSQL = 0x68030000 + 0x17,
        DispParticipantKeyField = 0x68030000 + 0x16,
        DispEventKeyField = 0x68030000 + 0x15,
        DispEventRegSubEventKeyField = 0x68030000 + 0x14,
        DispEventRegSuperEventKeyField = 0x68030000 + 0x13,
        DispRegCheckSubEventSQL = 0x68030000 + 0x12,
        DispRegCheckSuperEventSQL = 0x68030000 + 0x11,
        DispEventRegCheckSQL = 0x68030000 + 0x10,
        DispParticipantTreeSubEventAddNodeSQL = 0x68030000 + 0x0F,
        DispEventTreeSubEventAddNodeSQL = 0x68030000 + 0x0E,
        DispParticipantTreeSuperEventAddNodeSQL = 0x68030000 + 0x0D,
        DispEventTreeSuperEventAddNodeSQL = 0x68030000 + 0x0C,
        DispSubSuperEventSuperAddNodeSQL = 0x68030000 + 0x0B,
        DispSubSuperEventSubAddNodeSQL = 0x68030000 + 0x0A,
        DispShowWhat = 0x68030000 + 0x09,
        DispMainParticipantTreeSQL = 0x68030000 + 0x08,
        DispMainSubEventTreeSQL = 0x68030000 + 0x07,
        DispMainSuperEventTreeSQL = 0x68030000 + 0x06,
        DispConnectionString = 0x68030000 + 0x05,
        DispSubEvent = 0x68030000 + 0x04,
        DispSuperEvent = 0x68030000 + 0x03,
        DispSubParticipant = 0x68030000 + 0x02,
        DispSuperParticipant = 0x68030000 + 0x01,
        // Offset zero, so this id equals the shared base itself.
        DispConnected = 0x68030000 + 0x00,
    };
    // Registers DispId with the meta-object system, so QMetaEnum and QDebug can turn a value back
    // into its name.
    Q_ENUM(DispId)
    enum EventDispId : int {
        // Small ids with no relation to the DispId base. bindEvents pairs 1 and 2 with the two
        // find signals, 3 with exit, 4 with edit table and 5 with create registration.
        DispTree1FindEvent = 1,
        DispTree2FindEvent = 2,
        DispExitEvent = 3,
        DispEditTableEvent = 4,
        DispCreateRegistrationEvent = 5,
    };

    // Throws a QvException both when the control cannot be created and when any event cannot be
    // bound, so a caller never receives a host without a working control.
    explicit TRegistrationTree(QWidget *parent = nullptr);
    // Defaulted; QWidget's destructor deletes the control while it is still a child.
    ~TRegistrationTree() override;

    // The control's default interface (the control object itself), kept for
    // the host's life.
    QObject *ControlInterface() const { return m_control; }
    // Returns the same object as ControlInterface; both read null once the control object is
    // deleted, because m_control is a QPointer.
    QObject *DefaultInterface() const { return m_control; }

    // Properties, in the control's type-library order.
    bool ForceLogin() const;
    // Each setter writes straight to the control and none of the properties declares NOTIFY, so no
    // change signal follows a write.
    void setForceLogin(bool vNewValue);
    QString EventStatusField() const;
    void setEventStatusField(const QString &vNewValue);
    QString ParticipantFirstNameField() const;
    void setParticipantFirstNameField(const QString &vNewValue);
    QString ParticipantSurnameField() const;
    void setParticipantSurnameField(const QString &vNewValue);
    QString EventTitleField() const;
    void setEventTitleField(const QString &vNewValue);
    // Reads go through dateValue, so a double from the control still arrives as a QDateTime.
    QDateTime TestCurrentDate() const;
    void setTestCurrentDate(const QDateTime &vNewValue);
    QString FinishedCode() const;
    void setFinishedCode(const QString &vNewValue);
    QString CancelledCode() const;
    void setCancelledCode(const QString &vNewValue);
    QString RegTable() const;
    void setRegTable(const QString &vNewValue);
    QString CurrentCheckField() const;
    void setCurrentCheckField(const QString &vNewValue);
    QString DelEventRegSQL() const;
    void setDelEventRegSQL(const QString &vNewValue);
    QString AssignSubEventSuperEventSQL() const;
    void setAssignSubEventSuperEventSQL(const QString &vNewValue);
    QString FindParticipantSQL() const;
    void setFindParticipantSQL(const QString &vNewValue);
    QString FindSubEventSQL() const;
    void setFindSubEventSQL(const QString &vNewValue);
    QString FindSuperEventSQL() const;
    void setFindSuperEventSQL(const QString &vNewValue);
    int RegistrationType() const;
    void setRegistrationType(int vNewValue);
    QString EventStatusCheckSQL() const;
    void setEventStatusCheckSQL(const QString &vNewValue);
    QString ParticipantKeyField() const;
    void setParticipantKeyField(const QString &vNewValue);
    QString EventKeyField() const;
    void setEventKeyField(const QString &vNewValue);
    QString EventRegSubEventKeyField() const;
    void setEventRegSubEventKeyField(const QString &vNewValue);
    QString EventRegSuperEventKeyField() const;
    void setEventRegSuperEventKeyField(const QString &vNewValue);
    QString RegCheckSubEventSQL() const;
    void setRegCheckSubEventSQL(const QString &vNewValue);
    QString RegCheckSuperEventSQL() const;
    void setRegCheckSuperEventSQL(const QString &vNewValue);
    QString EventRegCheckSQL() const;
    void setEventRegCheckSQL(const QString &vNewValue);
    QString ParticipantTreeSubEventAddNodeSQL() const;
    void setParticipantTreeSubEventAddNodeSQL(const QString &vNewValue);
    QString EventTreeSubEventAddNodeSQL() const;
    void setEventTreeSubEventAddNodeSQL(const QString &vNewValue);
    QString ParticipantTreeSuperEventAddNodeSQL() const;
    void setParticipantTreeSuperEventAddNodeSQL(const QString &vNewValue);
    QString EventTreeSuperEventAddNodeSQL() const;
    void setEventTreeSuperEventAddNodeSQL(const QString &vNewValue);
    QString SubSuperEventSuperAddNodeSQL() const;
    void setSubSuperEventSuperAddNodeSQL(const QString &vNewValue);
    QString SubSuperEventSubAddNodeSQL() const;
    void setSubSuperEventSubAddNodeSQL(const QString &vNewValue);
    int ShowWhat() const;
    void setShowWhat(int vNewValue);
    QString MainParticipantTreeSQL() const;
    void setMainParticipantTreeSQL(const QString &vNewValue);
    QString MainSubEventTreeSQL() const;
    void setMainSubEventTreeSQL(const QString &vNewValue);
    QString MainSuperEventTreeSQL() const;
    void setMainSuperEventTreeSQL(const QString &vNewValue);
    QString ConnectionString() const;
    void setConnectionString(const QString &vNewValue);
    QString SubEvent() const;
    void setSubEvent(const QString &vNewValue);
    QString SuperEvent() const;
    void setSuperEvent(const QString &vNewValue);
    QString SubParticipant() const;
    void setSubParticipant(const QString &vNewValue);
    QString SuperParticipant() const;
    void setSuperParticipant(const QString &vNewValue);
    bool Connected() const;
    void setConnected(bool vNewValue);

signals:
    // The control's events, raised synchronously while the control waits; a
    // value a handler leaves in foundRecord goes back to the control.
    void OnTree1FindEvent(QObject *Sender, const QString &searchSQL, qint16 &foundRecord);
    // Same shape as OnTree1FindEvent; bindEvents emits this one for event id 2 and copies
    // foundRecord back the same way.
    void OnTree2FindEvent(QObject *Sender, const QString &searchSQL, qint16 &foundRecord);
    // Only the sender is passed; bindEvents ignores any arguments the control sends with this
    // event.
    void OnExitEvent(QObject *Sender);
    // TableName and RecordNo are the control's first two event arguments, read by position; unlike
    // the find signals, nothing flows back to the control.
    void OnEditTableEvent(QObject *Sender, const QString &TableName, qint16 RecordNo);
    // Both ids arrive as qint16 and are limited to the range -32768 to 32767.
    void OnCreateRegistrationEvent(QObject *Sender, qint16 NewParticipantID, qint16 NewEventID);

protected:
    // Keeps the control filling the host after each resize; without it, the control would keep the
    // size the host had at construction.
    void resizeEvent(QResizeEvent *event) override;
    // A property of the control by dispatch id; a failure of the control's
    // dispatch interface throws a QvException of class EOleError.
    QVariant get(int dispId) const;
    // Writes a property by dispatch id and passes the value on unchanged; any conversion a
    // property needs happens in the caller, as the bool setters do.
    void put(int dispId, const QVariant &value);

private:
    // Runs from the constructor after m_control is set and throws at the first event it cannot
    // connect.
    void bindEvents();
    // Static because it uses no instance state; it turns a raw property value into a QDateTime.
    static QDateTime dateValue(const QVariant &value);

    // Weak reference to the control. It reads null once the control object is deleted, and
    // resizeEvent and the interface getters rely on that.
    QPointer<QObject> m_control;
};
