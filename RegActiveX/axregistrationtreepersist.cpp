// The registration tree control: the values of a newly placed control and
// the properties saved in and loaded from the container's bag.

#include "axregistrationtree.h"
#include "axregistrationtreehelpers.h"
#include "connectionstring.h"
#include "propertybag.h"
#include "protect.h"
#include "trainingdatabase.h"

#include <limits>
#include <optional>

using namespace AXRegistrationTreeHelpers;

namespace {

// These are the default SQL texts for the persisted properties. The AddNode and status-check texts
// end in "=", so they are incomplete on their own and a key value has to be appended before they
// can run.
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

// This is the default for ConnectionString: an SQLite provider whose data source is
// TrainingDatabase::defaultFile().
QString AXRegistrationTree::defaultConnectionString()
{
    return QStringLiteral("Provider=SQLite;Data Source=") + TrainingDatabase::defaultFile();
}

// The result is midnight on 1 January three years before the given day; a today in year Y gives 1
// January of Y-3 at 00:00.
QDateTime AXRegistrationTree::defaultTestCurrentDate(const QDate &today)
{
    return QDateTime(QDate(today.year() - 3, 1, 1), QTime(0, 0));
}

// Each persisted member is set to its table default through that entry's store function.
void AXRegistrationTree::storeNewControlValues()
{
    for (const PersistItem &item : persistTable())
        item.store(this, item.newValue());
}

// The table is built once as a function-local static. Its order matters:
// UserControl_ReadProperties takes the first entry as ConnectionString and stores values by index.
// Text entries capture a fixed default, numbers default to 0 and flags to false. The
// ConnectionString and TestCurrentDate defaults are computed each time newValue is called, so the
// test date follows the current day. Each key must also name a Qt property, because
// UserControl_WriteProperties reads values by key.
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

// Defaults are stored first, so RefreshCaptions and setConnected see them; a fresh control passes
// the default false to setConnected.
void AXRegistrationTree::UserControl_InitProperties()
{
    storeNewControlValues();
    RefreshCaptions();
    setConnected(m_Connected);
}

// ---------------------------------------------------------------------------
// Saved state

namespace {

// A bag value as the property's type; nullopt when it does not convert.
std::optional<QVariant> convertStored(const QVariant &value, int type)
{
    // A value that cannot be turned into the property's type gives nullopt, which makes the whole
    // load fail.
    switch (type) {
    case QMetaType::QString:
        if (value.canConvert<QString>())
            return QVariant(value.toString());
        return std::nullopt;
    // The value is read as 64-bit and range-checked so that an out-of-range number is rejected
    // rather than truncated: 3000000000 is refused, while "42" becomes 42.
    case QMetaType::Int: {
        bool ok = false;
        const qlonglong number = value.toLongLong(&ok);
        if (!ok || number < std::numeric_limits<qint32>::min() || number > std::numeric_limits<qint32>::max())
            return std::nullopt;
        return QVariant(int(number));
    }
    // A real bool passes through unchanged, and a number counts as true when non-zero. A string
    // such as "1" becomes true, but "true" fails toLongLong and is rejected.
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
    // A valid date-time passes through, a valid date becomes the start of that day, and anything
    // else must parse as ISO text with milliseconds or it is rejected.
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
    // A table entry of any other type can never load.
    default:
        return std::nullopt;
    }
}

// The default a property has in the bag, at this moment.
QVariant bagDefault(const QString &key, const QVariant &newValue)
{
    // In the bag, ConnectionString defaults to an empty string rather than to the SQLite default
    // used for a new control; the same default is passed to both read and write.
    if (key == QLatin1String("ConnectionString"))
        return QVariant(QString());
    return newValue;
}

} // namespace

bool AXRegistrationTree::UserControl_ReadProperties(const PropertyBag &bag, QString *error)
{
    // Every value is converted before any is stored, so a bad entry loads nothing.
    std::vector<QVariant> values;
    // A missing entry reads as its bag default, which then goes through the same conversion as a
    // stored value.
    for (const PersistItem &item : persistTable()) {
        const QVariant stored = bag.read(item.key, bagDefault(item.key, item.newValue()));
        const std::optional<QVariant> value = convertStored(stored, item.type);
        // On the first failure the error, if a pointer was given, names the key, and nothing is
        // stored; the control keeps its previous values.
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
    QString why;
    // A non-empty why marks a stored password that could not be read back. The warning joins the
    // fixed message and that reason with '\r', and loading still goes on.
    connection = QVariant(Protect::connectionStringFromStore(connection.toString(), &why));
    if (!why.isEmpty())
        warn(QStringLiteral("The saved password of the connection could not be read, so it has been left empty.")
             + QLatin1Char('\r') + why);

    // values was filled from the same static table in the same order, so the index pairs each
    // value with its entry.
    const std::vector<PersistItem> &table = persistTable();
    for (size_t i = 0; i < table.size(); ++i)
        table[i].store(this, values[i]);
    // The captions and the connection state are refreshed only after every value is stored, so
    // they see the loaded set as a whole.
    RefreshCaptions();
    setConnected(m_Connected);
    return true;
}

void AXRegistrationTree::UserControl_WriteProperties(PropertyBag &bag) const
{
    for (const PersistItem &item : persistTable()) {
        // Each value is read through the Qt property system by its key; a key with no matching
        // property yields an invalid QVariant.
        QVariant value = property(item.key.toLatin1().constData());
        if (item.key == QLatin1String("ConnectionString")) {
            // When the key cannot be used the password is left out rather
            // than stored in the clear.
            QString why;
            // The connection string is converted by Protect before it reaches the bag. A non-empty
            // why means the password was dropped, and the warning carries the reason after '\r'.
            value = QVariant(Protect::connectionStringToStore(value.toString(), &why));
            if (!why.isEmpty())
                warn(QStringLiteral("The password of the connection could not be protected and was not saved.")
                     + QLatin1Char('\r') + why);
        }
        // The same bag default used when reading is passed here, so ConnectionString is compared
        // against an empty string.
        bag.write(item.key, value, bagDefault(item.key, item.newValue()));
    }
}
