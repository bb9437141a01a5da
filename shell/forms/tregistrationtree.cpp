/*
 * Implements the host for the registration tree control. The constructor asks the object broker
 * for the control by class id, makes it a child of this host sized to fill it, and binds its
 * events through bindEvents; resizeEvent keeps that size in step with the host. Every property
 * accessor passes its DispId to get or put and converts the returned QVariant to the Qt type. The
 * two boolean properties go through Automation's bool conversions, and the date property goes
 * through dateValue. The control is held in a QPointer, so once the control object is destroyed,
 * get and put receive a null object rather than a dangling one.
 */
#include "tregistrationtree.h"

#include "automation.h"
#include "comerror.h"
#include "designbuilder.h"
#include "dispatch.h"
#include "exceptionhandler.h"
#include "objectbroker.h"
#include "olecontrol.h"
#include "qvexception.h"


// Parsed from its braced string form on each call; this is the id the constructor hands to
// ObjectBroker::createByClsid.
QUuid TRegistrationTree::classId()
{
    return QUuid(QStringLiteral("{A84730D3-6DC3-11D4-BFD7-000000000000}"));
}

// Built the same way as classId, from a fixed braced string on each call.
QUuid TRegistrationTree::eventsId()
{
    return QUuid(QStringLiteral("{A84730D6-6DC3-11D4-BFD7-000000000000}"));
}

QUuid TRegistrationTree::defaultInterfaceId()
{
    return QUuid(QStringLiteral("{A84730D2-6DC3-11D4-BFD7-000000000000}"));
}

// Creation, reparenting, sizing and event binding run in this order. A throw at the broker check
// or in bindEvents leaves the constructor, so no half-built host is ever returned to a caller.
TRegistrationTree::TRegistrationTree(QWidget *parent) : QWidget(parent)
{
    // Filled by the broker when creation fails; when it carries nothing, the exception text falls
    // back to ComError's standard description.
    ComError error;
    QObject *control = ObjectBroker::createByClsid(classId(), &error);
    // Any broker result that is not a widget counts as failure, including null. A non-widget
    // object is deleted before the throw so it does not outlive the failed construction.
    auto *widget = qobject_cast<QWidget *>(control);
    if (!widget) {
        delete control;
        // This is the same exception class bindEvents throws for a failed connection, so callers
        // see one class for both creation and binding failures.
        throw QvException(QStringLiteral("EOleSysError"),
                          error.isSet() ? error.description : ComError::standardDescription(429));
    }
    // Stored before reparenting and binding, because bindEvents and every accessor reach the
    // control only through this member.
    m_control = widget;
    // The control fills the host. It is placed by hand: a layout would be
    // part of the window's design, and a design applied would take the
    // control out of it.
    widget->setParent(this);
    // rect() is the host's own area at its origin, so the control takes whatever size the host
    // already has now; resizeEvent handles every later change.
    widget->setGeometry(rect());
    // The control's own children are its business, not the designer's.
    DesignBuilder::setExcluded(widget);
    // Binding comes last. If it throws, the control is already a child, so the QWidget base
    // destructor that runs during unwinding deletes it along with the host.
    bindEvents();
}

// Nothing to release by hand: while the control is still a child, QWidget's destructor deletes it,
// and the QPointer needs no cleanup.
TRegistrationTree::~TRegistrationTree() = default;

void TRegistrationTree::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The QPointer and the cast together skip the resize when the control is gone or is not a
    // widget; the host itself still resizes.
    if (auto *widget = qobject_cast<QWidget *>(m_control.data()))
        widget->setGeometry(rect());
}

// Builds one handler per event dispatch id and connects each through Dispatch::connectEventById.
// Each handler decodes the control's positional arguments and re-emits them as a signal with this
// host as sender.
void TRegistrationTree::bindEvents()
{
    // A handler's exception goes to the application-wide handler here; it
    // never travels back into the control.
    const auto guarded = [this](const std::function<void()> &raise) {
        // Any exception from a slot, whatever its type, stops here and goes to ExceptionHandler
        // with this host as context.
        try {
            raise();
        } catch (...) {
            ExceptionHandler::handleCurrent(this);
        }
    };
    // Factory for the two find events, which differ only in the signal they emit: left selects
    // OnTree1FindEvent, otherwise OnTree2FindEvent.
    const auto find = [this, guarded](bool left) {
        return [this, guarded, left](QVariantList &args) {
            // Arguments are read by position with defaults, because QList::value returns an empty
            // QVariant past the end; a call with no arguments gives an empty search text and a
            // foundRecord of 0.
            const QString searchSQL = args.value(0).toString();
            // A local copy that the signal passes by reference, so a directly connected slot can
            // change it before it is copied back.
            qint16 foundRecord = args.value(1).value<qint16>();
            guarded([&] {
                if (left)
                    emit OnTree1FindEvent(this, searchSQL, foundRecord);
                else
                    emit OnTree2FindEvent(this, searchSQL, foundRecord);
            });
            // Written back only when the control supplied a second argument, so a short list is
            // never extended. For example, args {"x", 3} with a slot setting 7 leaves args[1] at
            // 7. The write also happens after a swallowed exception, keeping any value set before
            // the throw.
            if (args.size() > 1)
                args[1] = QVariant::fromValue(foundRecord);
        };
    };
    // Each entry pairs an event dispatch id with a handler that takes the control's argument list
    // by reference, so it can write results back.
    const QList<std::pair<int, Dispatch::EventHandler>> handlers{
        {DispTree1FindEvent, find(true)},
        {DispTree2FindEvent, find(false)},
        {DispExitEvent, [this, guarded](QVariantList &) { guarded([&] { emit OnExitEvent(this); }); }},
        {DispEditTableEvent,
         [this, guarded](QVariantList &args) {
             // A missing argument becomes an empty table name or record 0; nothing is written back
             // for this event.
             guarded([&] { emit OnEditTableEvent(this, args.value(0).toString(), args.value(1).value<qint16>()); });
         }},
        {DispCreateRegistrationEvent,
         [this, guarded](QVariantList &args) {
             guarded([&] {
                 // Both ids are read by position 0 and 1 as qint16, with 0 for any that is
                 // missing.
                 emit OnCreateRegistrationEvent(this, args.value(0).value<qint16>(), args.value(1).value<qint16>());
             });
         }},
    };
    // Connected in list order. The first failure throws out of the loop, so later events stay
    // unbound and earlier connections are not undone here.
    for (const auto &[dispId, handler] : handlers) {
        ComError error;
        if (!Dispatch::connectEventById(m_control, dispId, this, handler, &error))
            throw QvException(QStringLiteral("EOleSysError"), error.description);
    }
}

QVariant TRegistrationTree::get(int dispId) const
{
    // Every read goes through OleControl on the current control pointer; each accessor converts
    // the result to its own type.
    return OleControl::getById(m_control, dispId);
}

void TRegistrationTree::put(int dispId, const QVariant &value)
{
    // The value goes on as given; only the two bool setters convert first, with
    // Automation::fromBool.
    OleControl::putById(m_control, dispId, value);
}

// A double-typed value is read as an OLE automation date through Automation::fromOleDate. Any
// other value goes through QVariant's own conversion, which yields an invalid QDateTime when it
// cannot convert.
QDateTime TRegistrationTree::dateValue(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::Double)
        return Automation::fromOleDate(value.toDouble());
    return value.toDateTime();
}

bool TRegistrationTree::ForceLogin() const
{
    // Uses Automation::toBool rather than QVariant::toBool, mirroring the Automation::fromBool
    // used on write.
    return Automation::toBool(get(DispForceLogin));
}

void TRegistrationTree::setForceLogin(bool vNewValue)
{
    // The control receives whatever Automation::fromBool produces, not a plain Qt bool.
    put(DispForceLogin, QVariant::fromValue(Automation::fromBool(vNewValue)));
}

QString TRegistrationTree::EventStatusField() const
{
    // Every string property has this shape: toString on the control's value, which gives an empty
    // string for an invalid or unconvertible result.
    return get(DispEventStatusField).toString();
}

void TRegistrationTree::setEventStatusField(const QString &vNewValue)
{
    put(DispEventStatusField, vNewValue);
}

QString TRegistrationTree::ParticipantFirstNameField() const
{
    return get(DispParticipantFirstNameField).toString();
}

void TRegistrationTree::setParticipantFirstNameField(const QString &vNewValue)
{
    put(DispParticipantFirstNameField, vNewValue);
}

QString TRegistrationTree::ParticipantSurnameField() const
{
    return get(DispParticipantSurnameField).toString();
}

void TRegistrationTree::setParticipantSurnameField(const QString &vNewValue)
{
    put(DispParticipantSurnameField, vNewValue);
}

QString TRegistrationTree::EventTitleField() const
{
    return get(DispEventTitleField).toString();
}

void TRegistrationTree::setEventTitleField(const QString &vNewValue)
{
    put(DispEventTitleField, vNewValue);
}

QDateTime TRegistrationTree::TestCurrentDate() const
{
    return dateValue(get(DispTestCurrentDate));
}

void TRegistrationTree::setTestCurrentDate(const QDateTime &vNewValue)
{
    // Written as a QDateTime, while reading goes through dateValue, which also accepts a double
    // coming back from the control.
    put(DispTestCurrentDate, vNewValue);
}

QString TRegistrationTree::FinishedCode() const
{
    return get(DispFinishedCode).toString();
}

void TRegistrationTree::setFinishedCode(const QString &vNewValue)
{
    put(DispFinishedCode, vNewValue);
}

QString TRegistrationTree::CancelledCode() const
{
    return get(DispCancelledCode).toString();
}

void TRegistrationTree::setCancelledCode(const QString &vNewValue)
{
    put(DispCancelledCode, vNewValue);
}

QString TRegistrationTree::RegTable() const
{
    return get(DispRegTable).toString();
}

void TRegistrationTree::setRegTable(const QString &vNewValue)
{
    put(DispRegTable, vNewValue);
}

QString TRegistrationTree::CurrentCheckField() const
{
    return get(DispCurrentCheckField).toString();
}

void TRegistrationTree::setCurrentCheckField(const QString &vNewValue)
{
    put(DispCurrentCheckField, vNewValue);
}

QString TRegistrationTree::DelEventRegSQL() const
{
    return get(DispDelEventRegSQL).toString();
}

void TRegistrationTree::setDelEventRegSQL(const QString &vNewValue)
{
    put(DispDelEventRegSQL, vNewValue);
}

QString TRegistrationTree::AssignSubEventSuperEventSQL() const
{
    return get(DispAssignSubEventSuperEventSQL).toString();
}

void TRegistrationTree::setAssignSubEventSuperEventSQL(const QString &vNewValue)
{
    put(DispAssignSubEventSuperEventSQL, vNewValue);
}

QString TRegistrationTree::FindParticipantSQL() const
{
    return get(DispFindParticipantSQL).toString();
}

void TRegistrationTree::setFindParticipantSQL(const QString &vNewValue)
{
    put(DispFindParticipantSQL, vNewValue);
}

QString TRegistrationTree::FindSubEventSQL() const
{
    return get(DispFindSubEventSQL).toString();
}

void TRegistrationTree::setFindSubEventSQL(const QString &vNewValue)
{
    put(DispFindSubEventSQL, vNewValue);
}

QString TRegistrationTree::FindSuperEventSQL() const
{
    return get(DispFindSuperEventSQL).toString();
}

void TRegistrationTree::setFindSuperEventSQL(const QString &vNewValue)
{
    put(DispFindSuperEventSQL, vNewValue);
}

int TRegistrationTree::RegistrationType() const
{
    // toInt yields 0 for a value that does not convert, so a failed conversion reads the same as a
    // real 0.
    return get(DispRegistrationType).toInt();
}

void TRegistrationTree::setRegistrationType(int vNewValue)
{
    put(DispRegistrationType, vNewValue);
}

QString TRegistrationTree::EventStatusCheckSQL() const
{
    return get(DispEventStatusCheckSQL).toString();
}

void TRegistrationTree::setEventStatusCheckSQL(const QString &vNewValue)
{
    put(DispEventStatusCheckSQL, vNewValue);
}

QString TRegistrationTree::ParticipantKeyField() const
{
    return get(DispParticipantKeyField).toString();
}

void TRegistrationTree::setParticipantKeyField(const QString &vNewValue)
{
    put(DispParticipantKeyField, vNewValue);
}

QString TRegistrationTree::EventKeyField() const
{
    return get(DispEventKeyField).toString();
}

void TRegistrationTree::setEventKeyField(const QString &vNewValue)
{
    put(DispEventKeyField, vNewValue);
}

QString TRegistrationTree::EventRegSubEventKeyField() const
{
    return get(DispEventRegSubEventKeyField).toString();
}

void TRegistrationTree::setEventRegSubEventKeyField(const QString &vNewValue)
{
    put(DispEventRegSubEventKeyField, vNewValue);
}

QString TRegistrationTree::EventRegSuperEventKeyField() const
{
    return get(DispEventRegSuperEventKeyField).toString();
}

void TRegistrationTree::setEventRegSuperEventKeyField(const QString &vNewValue)
{
    put(DispEventRegSuperEventKeyField, vNewValue);
}

QString TRegistrationTree::RegCheckSubEventSQL() const
{
    return get(DispRegCheckSubEventSQL).toString();
}

void TRegistrationTree::setRegCheckSubEventSQL(const QString &vNewValue)
{
    put(DispRegCheckSubEventSQL, vNewValue);
}

QString TRegistrationTree::RegCheckSuperEventSQL() const
{
    return get(DispRegCheckSuperEventSQL).toString();
}

void TRegistrationTree::setRegCheckSuperEventSQL(const QString &vNewValue)
{
    put(DispRegCheckSuperEventSQL, vNewValue);
}

QString TRegistrationTree::EventRegCheckSQL() const
{
    return get(DispEventRegCheckSQL).toString();
}

void TRegistrationTree::setEventRegCheckSQL(const QString &vNewValue)
{
    put(DispEventRegCheckSQL, vNewValue);
}

QString TRegistrationTree::ParticipantTreeSubEventAddNodeSQL() const
{
    return get(DispParticipantTreeSubEventAddNodeSQL).toString();
}

void TRegistrationTree::setParticipantTreeSubEventAddNodeSQL(const QString &vNewValue)
{
    put(DispParticipantTreeSubEventAddNodeSQL, vNewValue);
}

QString TRegistrationTree::EventTreeSubEventAddNodeSQL() const
{
    return get(DispEventTreeSubEventAddNodeSQL).toString();
}

void TRegistrationTree::setEventTreeSubEventAddNodeSQL(const QString &vNewValue)
{
    put(DispEventTreeSubEventAddNodeSQL, vNewValue);
}

QString TRegistrationTree::ParticipantTreeSuperEventAddNodeSQL() const
{
    return get(DispParticipantTreeSuperEventAddNodeSQL).toString();
}

void TRegistrationTree::setParticipantTreeSuperEventAddNodeSQL(const QString &vNewValue)
{
    put(DispParticipantTreeSuperEventAddNodeSQL, vNewValue);
}

QString TRegistrationTree::EventTreeSuperEventAddNodeSQL() const
{
    return get(DispEventTreeSuperEventAddNodeSQL).toString();
}

void TRegistrationTree::setEventTreeSuperEventAddNodeSQL(const QString &vNewValue)
{
    put(DispEventTreeSuperEventAddNodeSQL, vNewValue);
}

QString TRegistrationTree::SubSuperEventSuperAddNodeSQL() const
{
    return get(DispSubSuperEventSuperAddNodeSQL).toString();
}

void TRegistrationTree::setSubSuperEventSuperAddNodeSQL(const QString &vNewValue)
{
    put(DispSubSuperEventSuperAddNodeSQL, vNewValue);
}

QString TRegistrationTree::SubSuperEventSubAddNodeSQL() const
{
    return get(DispSubSuperEventSubAddNodeSQL).toString();
}

void TRegistrationTree::setSubSuperEventSubAddNodeSQL(const QString &vNewValue)
{
    put(DispSubSuperEventSubAddNodeSQL, vNewValue);
}

int TRegistrationTree::ShowWhat() const
{
    // Same conversion as RegistrationType: 0 both for a real 0 and for a value toInt cannot
    // convert.
    return get(DispShowWhat).toInt();
}

void TRegistrationTree::setShowWhat(int vNewValue)
{
    put(DispShowWhat, vNewValue);
}

QString TRegistrationTree::MainParticipantTreeSQL() const
{
    return get(DispMainParticipantTreeSQL).toString();
}

void TRegistrationTree::setMainParticipantTreeSQL(const QString &vNewValue)
{
    put(DispMainParticipantTreeSQL, vNewValue);
}

QString TRegistrationTree::MainSubEventTreeSQL() const
{
    return get(DispMainSubEventTreeSQL).toString();
}

void TRegistrationTree::setMainSubEventTreeSQL(const QString &vNewValue)
{
    put(DispMainSubEventTreeSQL, vNewValue);
}

QString TRegistrationTree::MainSuperEventTreeSQL() const
{
    return get(DispMainSuperEventTreeSQL).toString();
}

void TRegistrationTree::setMainSuperEventTreeSQL(const QString &vNewValue)
{
    put(DispMainSuperEventTreeSQL, vNewValue);
}

QString TRegistrationTree::ConnectionString() const
{
    // Read from the control each time; this host keeps no copy of the connection text.
    return get(DispConnectionString).toString();
}

void TRegistrationTree::setConnectionString(const QString &vNewValue)
{
    put(DispConnectionString, vNewValue);
}

QString TRegistrationTree::SubEvent() const
{
    return get(DispSubEvent).toString();
}

void TRegistrationTree::setSubEvent(const QString &vNewValue)
{
    put(DispSubEvent, vNewValue);
}

QString TRegistrationTree::SuperEvent() const
{
    return get(DispSuperEvent).toString();
}

void TRegistrationTree::setSuperEvent(const QString &vNewValue)
{
    put(DispSuperEvent, vNewValue);
}

QString TRegistrationTree::SubParticipant() const
{
    return get(DispSubParticipant).toString();
}

void TRegistrationTree::setSubParticipant(const QString &vNewValue)
{
    put(DispSubParticipant, vNewValue);
}

QString TRegistrationTree::SuperParticipant() const
{
    return get(DispSuperParticipant).toString();
}

void TRegistrationTree::setSuperParticipant(const QString &vNewValue)
{
    put(DispSuperParticipant, vNewValue);
}

bool TRegistrationTree::Connected() const
{
    // Same Automation bool conversions as ForceLogin, in both directions.
    return Automation::toBool(get(DispConnected));
}

void TRegistrationTree::setConnected(bool vNewValue)
{
    put(DispConnected, QVariant::fromValue(Automation::fromBool(vNewValue)));
}
