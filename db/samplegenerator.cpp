/*
 * Fills an opened database with a sample whose rows are drawn from the fixed word and number
 * tables by a seeded splitmix64 generator: participants (persons and the organisations they belong
 * to), events, registrations, class-to-course assignments and evaluations. run wraps everything in
 * one transaction, and writeAll calls the writers in a fixed order, stopping at the first failure.
 * The order is required, because writeParticipants fills m_isOrganisation and writeEvents fills
 * m_events, and the later writers read both. Every random choice goes through next, so the same
 * seed and options give the same database only while the calls keep their order.
 */
#include "samplegenerator.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

namespace {

const char *const FamilyNames[] = {
    "Anderson", "Baker",   "Campbell", "Chen",     "Clarke",  "Davies",   "Edwards", "Evans",
    "Fraser",   "Garcia",  "Gibson",   "Green",    "Hall",    "Harris",   "Hughes",  "Jackson",
    "Johnson",  "Kelly",   "King",     "Lee",      "Martin",  "Mitchell", "Morris",  "Murphy",
    "Nguyen",   "O'Brien", "Patel",    "Roberts",  "Robinson","Ryan",     "Scott",   "Singh",
    "Smith",    "Taylor",  "Thompson", "Walker",   "Watson",  "White",    "Williams","Wilson",
    "Wood",     "Wright",  "Young",    "Zhang",    "Kowalski","Papadopoulos", "Rossi", "Ahmed"};

const char *const GivenNames[] = {
    "Aisha",  "Alice",  "Amelia", "Andrew", "Ben",     "Charlotte", "Chloe",  "Daniel",
    "David",  "Emily",  "Emma",   "Grace",  "Hannah",  "Harry",     "Isabel", "Jack",
    "James",  "Jessica","John",   "Joshua", "Kate",    "Liam",      "Lucy",   "Mai",
    "Mark",   "Mary",   "Matthew","Mei",    "Michael", "Mohammed",  "Noah",   "Olivia",
    "Oscar",  "Paul",   "Priya",  "Rachel", "Ravi",    "Ruby",      "Samuel", "Sarah",
    "Sophie", "Thomas", "Tom",    "Wei",    "William", "Zoe"};

const char *const JobTitles[] = {
    "Care Worker",        "Team Leader",         "Program Coordinator", "Case Manager",
    "Support Worker",     "Registered Nurse",    "Administrator",       "Youth Worker",
    "Service Manager",    "Volunteer",           "Community Worker",    "Finance Officer",
    "Receptionist",       "Social Worker",       "Trainer",             "Client Services Officer",
    "Operations Manager", "Disability Support Worker", "Early Childhood Educator", "Counsellor"};

const char *const PlacePrefixes[] = {
    "Northside", "Riverside", "Harbour",  "Valley",   "Westfield", "Eastgate",
    "Hillcrest", "Lakeside",  "Greenfield","Bayview", "Parkland",  "Southbank",
    "Mountain View", "Coastal", "Central", "Brookvale"};

// Service types of organisations, with the words used in their names.
struct ServiceType
{
    // Value written to SuperParticipantType for an organisation and for the persons who work for
    // it.
    const char *type;
    // Words appended to a place prefix to form an organisation's name.
    const char *nameWords;
};
// Indexed by organisation index % 9, so the name words and the type of an organisation always come
// from the same entry.
const ServiceType ServiceTypes[] = {
    {"Aged Care", "Aged Care Services"},
    {"Disability", "Disability Support"},
    {"Community Health", "Community Health Centre"},
    {"Youth", "Youth Services"},
    {"Family Support", "Family Support Network"},
    {"Housing", "Housing Association"},
    {"Employment", "Employment Services"},
    {"Mental Health", "Mental Health Service"},
    {"Early Childhood", "Early Learning Centre"}};

const char *const PostCodes[] = {
    "2000", "2010", "2022", "2031", "2042", "2050", "2065", "2077", "2088", "2100",
    "2113", "2121", "2134", "2145", "2150", "2160", "2170", "2190", "2200", "2217",
    "2250", "2300", "2444", "2500", "2600", "2640", "2650", "2700", "2800", "2830"};

const char *const Topics[] = {
    "First Aid",          "Workplace Safety",   "Leadership",         "Communication",
    "Computer Skills",    "Customer Service",   "Mental Health Awareness", "Manual Handling",
    "Financial Management","Project Management", "Infection Control",  "Conflict Resolution",
    "Case Management",    "Medication Management"};

const char *const ClassPrefixes[] = {"Introduction to", "Advanced", "Refresher:", "Workshop:",
                                     "Essentials of",   "Applied",  "Practical"};
const char *const CoursePatterns[] = {"Certificate in %1", "Diploma of %1", "%1 Program",
                                      "%1 Intensive Course"};

// Areas other than the centre.
const char *const Areas[] = {"NORTH", "SOUTH", "EAST", "WEST", "REGIONAL", "OUTREACH"};

const char *const Venues[] = {
    "Training Centre Room 1", "Training Centre Room 2", "Town Hall",         "Community Centre",
    "Library Meeting Room",   "Regional Office",        "Civic Centre Hall", "Online",
    "Health Campus Lecture Theatre", "Riverside Conference Centre"};

// A fee of 0 makes writeRegistrations leave the payment amount and date NULL for every
// registration of that event.
const double Fees[] = {0, 45, 60, 75, 95, 120, 150, 180, 250, 395};
const int ClassHours[] = {2, 3, 4, 6, 7, 8, 12, 14, 16};
const int CourseHours[] = {20, 24, 30, 40, 60, 80, 120};

// "Competent" fills three of the seven entries, so it comes up more often than any other result.
const char *const Results[] = {"Competent", "Competent", "Competent", "Not Yet Competent",
                               "Pass",      "Attended",  "Distinction"};

const char *const EvalNotes[] = {
    "Very practical, would recommend.",   "Presenter was excellent.",
    "Too much content for the time.",     "Venue was hard to find.",
    "Useful examples from real workplaces.", "More hands-on practice please.",
    "Handouts arrived late.",             "Great discussion in the group."};

// Shared by every writer when prepare or exec fails, so the message names the table group and
// carries the driver's error text.
QString dbError(const QString &what, const QSqlQuery &query)
{
    return QStringLiteral("Cannot write the sample %1: %2").arg(what, query.lastError().text());
}

// Turns a UTF-8 table entry into a QString variant before it is bound.
QVariant text(const char *value)
{
    return QVariant(QString::fromUtf8(value));
}

} // namespace

// The state is a fixed mix of the seed, so equal seeds start from equal states and give identical
// samples.
SampleGenerator::SampleGenerator(const SampleOptions &options)
    : m_options(options)
    , m_state(0x9E3779B97F4A7C15ull ^ (quint64(options.seed) * 0xD1B54A32D192ED03ull))
{
    const QDate today = options.today;
    // First day of the half-year holding today: a day in month 8 gives day 1 of month 7, and
    // m_previousHalf then starts on day 1 of month 1 of the same year.
    m_currentHalf = QDate(today.year(), today.month() <= 6 ? 1 : 7, 1);
    m_previousHalf = m_currentHalf.addMonths(-6);
}

quint64 SampleGenerator::next()
{
    // splitmix64: small, fast and the same everywhere, so a seed always
    // gives the same database.
    quint64 z = (m_state += 0x9E3779B97F4A7C15ull);
    // Each call advances the state by a constant, then scrambles the copy with two
    // xor-shift-multiply rounds and a final xor-shift.
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

quint64 SampleGenerator::below(quint64 n)
{
    // n == 0 returns 0 without calling next, so it does not advance the sequence.
    return n == 0 ? 0 : next() % n;
}

int SampleGenerator::between(int low, int high)
{
    // Both bounds are inclusive: between(7, 18) draws below(12) and returns 7 to 18.
    return low + int(below(quint64(high - low + 1)));
}

bool SampleGenerator::chance(int percent)
{
    // True for draws 0 to percent - 1, so chance(15) holds for 15 of the 100 possible values.
    return below(100) < quint64(percent);
}

QDate SampleGenerator::dateIn(const QDate &first, const QDate &last)
{
    // Both ends are inclusive; when first equals last, below(1) is 0 and the result is first.
    return first.addDays(qint64(below(quint64(first.daysTo(last) + 1))));
}

QString SampleGenerator::lastUpdated()
{
    // Most rows were saved within the last two years; some long ago, so that
    // a Current view (from 1 January three years back) hides them.
    const QDate today = m_options.today;
    QDate day;
    // Old rows fall anywhere from 1 January seven years back to 31 December four years back; the
    // rest fall in the last 720 days.
    if (chance(15))
        day = dateIn(QDate(today.year() - 7, 1, 1), QDate(today.year() - 4, 12, 31));
    else
        day = dateIn(today.addDays(-720), today);
    return stamp(day);
}

QString SampleGenerator::stamp(const QDate &day)
{
    // Hour, minute and second are drawn in that order, giving a time from 07:00:00 to 18:59:59.
    const QTime time(between(7, 18), between(0, 59), between(0, 59));
    // ISO date and time joined by a space, the form used for every DateLastUpdated value.
    return day.toString(Qt::ISODate) + QLatin1Char(' ') + time.toString(Qt::ISODate);
}

QString SampleGenerator::personName()
{
    return QString::fromUtf8(pick(GivenNames)) + QLatin1Char(' ') + QString::fromUtf8(pick(FamilyNames));
}

bool SampleGenerator::run(QSqlDatabase &db, QString *error)
{
    if (!db.transaction()) {
        // The message is written only when the caller passed a non-null error.
        if (error)
            *error = QStringLiteral("Cannot start writing the sample: %1").arg(db.lastError().text());
        return false;
    }
    if (!writeAll(db, error)) {
        // The failing writer has already set the message; the rollback discards the rows written
        // before it.
        db.rollback();
        return false;
    }
    if (!db.commit()) {
        if (error)
            *error = QStringLiteral("Cannot complete the sample: %1").arg(db.lastError().text());
        // The commit failed, so the rollback undoes whatever of the transaction still stands.
        db.rollback();
        return false;
    }
    return true;
}

bool SampleGenerator::writeAll(QSqlDatabase &db, QString *error)
{
    // The && chain stops at the first writer that fails, and fixes the order in which the random
    // sequence is consumed.
    return writeParticipants(db, error) && writeEvents(db, error) && writeRegistrations(db, error)
           && writeAssignments(db, error) && writeEvaluations(db, error);
}

bool SampleGenerator::writeParticipants(QSqlDatabase &db, QString *error)
{
    const int count = m_options.participants;
    // One in eight rows is an organisation (numbers 1, 9, 17, ...); the
    // persons work for one of them.
    m_isOrganisation.resize(count);
    QList<int> organisations;
    for (int i = 0; i < count; ++i) {
        // A sample with a single participant has no organisation; otherwise indices 0, 8, 16 and
        // so on are organisations.
        m_isOrganisation[i] = count > 1 && i % 8 == 0;
        if (m_isOrganisation[i])
            organisations.append(i);
    }
    constexpr int prefixCount = int(std::size(PlacePrefixes));
    constexpr int typeCount = int(std::size(ServiceTypes));
    // Nine service types per place prefix: index 10 gives prefix 1 with type 1. From index 144 on,
    // the prefixes repeat with a number, so index 144 gives prefix 0 with type 0 and the suffix "
    // 2", keeping every name distinct.
    auto organisationName = [](int index) {
        const ServiceType &type = ServiceTypes[index % typeCount];
        const int combination = index / typeCount;
        QString name = QString::fromUtf8(PlacePrefixes[combination % prefixCount]) + QLatin1Char(' ')
                       + QString::fromUtf8(type.nameWords);
        if (combination >= prefixCount)
            name += QStringLiteral(" %1").arg(combination / prefixCount + 1);
        return name;
    };

    QSqlQuery query(db);
    if (!query.prepare(QStringLiteral(
            "INSERT INTO Participant (ParticipantNumber, FamilyName, GivenName, JobTitle, "
            "SuperParticipant, SuperParticipantName, SuperParticipantType, PostCode, DateLastUpdated) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"))) {
        if (error)
            *error = dbError(QStringLiteral("participants"), query);
        return false;
    }
    for (int i = 0; i < count; ++i) {
        query.addBindValue(i + 1);
        if (m_isOrganisation[i]) {
            // Participant index 16 becomes organisation index 2, the same index used for its
            // persons below.
            const int orgIndex = i / 8;
            const QString name = organisationName(orgIndex);
            query.addBindValue(name);
            // Organisations get empty given name and job title rather than NULL; binding order
            // must follow the column list of the prepared statement.
            query.addBindValue(QString(QLatin1String("")));
            query.addBindValue(QString(QLatin1String("")));
            query.addBindValue(true);
            query.addBindValue(name);
            query.addBindValue(text(ServiceTypes[orgIndex % typeCount].type));
        } else {
            query.addBindValue(text(pick(FamilyNames)));
            query.addBindValue(text(pick(GivenNames)));
            query.addBindValue(text(pick(JobTitles)));
            query.addBindValue(false);
            // chance(10) is drawn only when organisations exist; when none exist, or for one
            // person in ten, both organisation columns stay NULL.
            if (!organisations.isEmpty() && !chance(10)) {
                // Picks the participant index of an organisation and divides by 8 to get the
                // organisation index its name and type were built from.
                const int orgIndex = organisations.at(qsizetype(below(quint64(organisations.size())))) / 8;
                query.addBindValue(organisationName(orgIndex));
                query.addBindValue(text(ServiceTypes[orgIndex % typeCount].type));
            } else {
                // A private trainee without an organisation.
                query.addBindValue(QVariant(QMetaType::fromType<QString>()));
                // A null variant typed as string, so the column receives NULL with a text type.
                query.addBindValue(QVariant(QMetaType::fromType<QString>()));
            }
        }
        query.addBindValue(text(pick(PostCodes)));
        // Drawn last for each row, after the postcode.
        query.addBindValue(lastUpdated());
        if (!query.exec()) {
            if (error)
                *error = dbError(QStringLiteral("participants"), query);
            return false;
        }
    }
    return true;
}

bool SampleGenerator::writeEvents(QSqlDatabase &db, QString *error)
{
    const int count = m_options.events;
    const QDate today = m_options.today;
    // Last day of the previous half-year.
    const QDate previousEnd = m_currentHalf.addDays(-1);
    // Last day of the current half-year.
    const QDate currentEnd = m_currentHalf.addMonths(6).addDays(-1);
    m_events.resize(count);

    QSqlQuery query(db);
    if (!query.prepare(QStringLiteral(
            "INSERT INTO Event (EventID, Title, Event_Number, MainPresenter, MainVenue, "
            "VenueContactName, StartDate, Status, SubEventYN, NumberOfHours, Area, Budget, Topic, "
            "DateLastUpdated) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"))) {
        if (error)
            *error = dbError(QStringLiteral("events"), query);
        return false;
    }
    for (int i = 0; i < count; ++i) {
        const int id = i + 1;
        EventInfo &info = m_events[i];
        // A fixed pattern of kinds, periods and areas, so that even a small
        // sample has classes and courses, centre and other areas in both
        // half-years.
        info.subEvent = !(id % 10 == 2 || id % 10 == 5 || id % 10 == 8);
        // Ids with id % 5 of 0 or 1 start in the previous half and 2 or 3 in the current half. Ids
        // 4, 9, 14 and so on start either in the half-year before the previous one or within three
        // months after the current half ends.
        switch (id % 5) {
        case 0:
        case 1:
            info.start = dateIn(m_previousHalf, previousEnd);
            break;
        case 2:
        case 3:
            info.start = dateIn(m_currentHalf, currentEnd);
            break;
        default:
            info.start = chance(50) ? dateIn(m_previousHalf.addMonths(-6), m_previousHalf.addDays(-1))
                                    : dateIn(currentEnd.addDays(1), currentEnd.addMonths(3));
            break;
        }
        // An open event has an empty status (not NULL).
        const QString open = QString(QLatin1String(""));
        // For a past event, C is drawn 8% of the time, then F 85% of the remainder, else open; a
        // future event is C 5% of the time and open otherwise.
        if (info.start < today)
            info.status = chance(8) ? QStringLiteral("C") : chance(85) ? QStringLiteral("F") : open;
        else
            info.status = chance(5) ? QStringLiteral("C") : open;
        info.fee = pick(Fees);

        const QString topic = QString::fromUtf8(pick(Topics));
        const QString title = info.subEvent
                                  ? QString::fromUtf8(pick(ClassPrefixes)) + QLatin1Char(' ') + topic
                                  : QString::fromUtf8(pick(CoursePatterns)).arg(topic);
        // Ids 1, 4, 7 and so on, one in three, are in the centre.
        const QString area = id % 3 == 1 ? QStringLiteral("CENTRE") : QString::fromUtf8(pick(Areas));
        const int hours = info.subEvent ? pick(ClassHours) : pick(CourseHours);
        // Classes get 200 to 5000 in steps of 50; courses get 2000 to 30000 in steps of 100.
        const double budget = info.subEvent ? 50.0 * between(4, 100) : 100.0 * between(20, 300);

        query.addBindValue(id);
        query.addBindValue(title);
        // The year of the start date and the zero-padded id, so id 42 gives EV followed by that
        // year, a hyphen and 0042.
        query.addBindValue(QStringLiteral("EV%1-%2").arg(info.start.year()).arg(id, 4, 10, QLatin1Char('0')));
        query.addBindValue(personName());
        query.addBindValue(text(pick(Venues)));
        query.addBindValue(personName());
        query.addBindValue(info.start.toString(Qt::ISODate));
        query.addBindValue(info.status);
        query.addBindValue(info.subEvent);
        query.addBindValue(double(hours));
        query.addBindValue(area);
        query.addBindValue(budget);
        query.addBindValue(topic);
        query.addBindValue(lastUpdated());
        if (!query.exec()) {
            if (error)
                *error = dbError(QStringLiteral("events"), query);
            return false;
        }
    }
    return true;
}

bool SampleGenerator::writeRegistrations(QSqlDatabase &db, QString *error)
{
    const qint64 events = m_options.events;
    // Each pair is encoded as participant index × events + event index, so the values run from 0
    // to pairs - 1.
    const qint64 pairs = qint64(m_options.participants) * events;
    const qint64 wanted = m_options.registrations;

    // Distinct (participant, event) pairs, drawn with Floyd's sampling so
    // that even a nearly full table takes one step per row.
    QSet<qint64> taken;
    taken.reserve(wanted);
    QList<qint64> chosen;
    chosen.reserve(wanted);
    // Floyd's step: t is drawn from 0..j, and since every earlier value is below j, j itself is
    // free when t is already taken. With 6 pairs and 2 wanted: j = 4 might take 3; at j = 5 a
    // second draw of 3 takes 5 instead.
    for (qint64 j = pairs - wanted; j < pairs; ++j) {
        const qint64 t = qint64(below(quint64(j) + 1));
        const qint64 value = taken.contains(t) ? j : t;
        taken.insert(value);
        chosen.append(value);
    }
    // Rows in (participant, event) order, which keeps the unique index on
    // that pair cheap to build.
    std::sort(chosen.begin(), chosen.end());

    QSqlQuery query(db);
    if (!query.prepare(QStringLiteral(
            "INSERT INTO Registration (ParticipantNumber, EventID, RegistrationStatus, "
            "SubParticipants, PaymentAmount, PaymentDate, Result, DateLastUpdated) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"))) {
        if (error)
            *error = dbError(QStringLiteral("registrations"), query);
        return false;
    }
    const QDate today = m_options.today;
    const QVariant nullText(QMetaType::fromType<QString>());
    const QVariant nullNumber(QMetaType::fromType<double>());
    for (const qint64 pair : std::as_const(chosen)) {
        // Decodes the pair back into zero-based participant and event indices.
        const int participant = int(pair / events);
        const int event = int(pair % events);
        const EventInfo &info = m_events.at(event);
        const bool organisation = m_isOrganisation.at(participant);

        QString status;
        // Status depends on the event: cancelled events give W 70% of the time, else E; future
        // events give E 75%, else W; F events give F 72%, then E 55% of the rest, else W; other
        // past events give E 60%, then F 60% of the rest, else W.
        if (info.status == QLatin1String("C"))
            status = chance(70) ? QStringLiteral("W") : QStringLiteral("E");
        else if (info.start >= today)
            status = chance(75) ? QStringLiteral("E") : QStringLiteral("W");
        else if (info.status == QLatin1String("F"))
            status = chance(72) ? QStringLiteral("F") : chance(55) ? QStringLiteral("E") : QStringLiteral("W");
        else
            status = chance(60) ? QStringLiteral("E") : chance(60) ? QStringLiteral("F") : QStringLiteral("W");

        // chance(85) is drawn only for organisations, which get 1 to 25 sub-participants; persons
        // always get 0.
        const int subParticipants = organisation && chance(85) ? between(1, 25) : 0;

        QVariant amount = nullNumber;
        QVariant paid = nullText;
        // No payment when the event is free, for 60% of W registrations, and for a further 6% of
        // the rest.
        if (info.fee > 0 && !(status == QLatin1String("W") && chance(60)) && !chance(6)) {
            // An organisation pays per sub-participant, with 0 counted as one; a fee of 45 with 10
            // sub-participants gives 450, or -450 as a refund.
            const double heads = organisation ? double(std::max(1, subParticipants)) : 1.0;
            // Some payments are refunds, entered as negative amounts.
            const double sign = chance(4) ? -1.0 : 1.0;
            amount = sign * info.fee * heads;
            // Paid 0 to 40 days before the event starts.
            paid = info.start.addDays(-between(0, 40)).toString(Qt::ISODate);
        }
        // Only F registrations carry a result.
        const QVariant result = status == QLatin1String("F") ? text(pick(Results)) : nullText;

        query.addBindValue(participant + 1);
        query.addBindValue(event + 1);
        query.addBindValue(status);
        query.addBindValue(subParticipants);
        query.addBindValue(amount);
        query.addBindValue(paid);
        query.addBindValue(result);
        // A registration is last saved around its event, never after today.
        const QDate latest = std::min(info.start.addDays(30), today);
        // Taking the lower of start - 60 and latest keeps the range in order: for an event 100
        // days ahead, latest is today and start - 60 is later, so the stamp falls on today.
        query.addBindValue(stamp(dateIn(std::min(info.start.addDays(-60), latest), latest)));
        if (!query.exec()) {
            if (error)
                *error = dbError(QStringLiteral("registrations"), query);
            return false;
        }
    }
    return true;
}

bool SampleGenerator::writeAssignments(QSqlDatabase &db, QString *error)
{
    QList<int> classes;
    QList<int> courses;
    for (qsizetype i = 0; i < m_events.size(); ++i)
        (m_events.at(i).subEvent ? classes : courses).append(int(i) + 1);
    // Without both classes and courses there is nothing to link, and this counts as success.
    if (classes.isEmpty() || courses.isEmpty())
        return true;

    QSqlQuery query(db);
    if (!query.prepare(QStringLiteral("INSERT INTO EventRegistration (SubEventID, SuperEventID) VALUES (?, ?)"))) {
        if (error)
            *error = dbError(QStringLiteral("assignments"), query);
        return false;
    }
    // Each course is made up of two to five distinct classes.
    for (const int course : std::as_const(courses)) {
        // Capping at the number of classes lets the loop below always find enough distinct members
        // and end.
        const int wanted = std::min<int>(between(2, 5), int(classes.size()));
        QList<int> members;
        while (members.size() < wanted) {
            const int candidate = classes.at(qsizetype(below(quint64(classes.size()))));
            if (!members.contains(candidate))
                members.append(candidate);
        }
        // Members of one course are written in ascending class id order.
        std::sort(members.begin(), members.end());
        for (const int member : std::as_const(members)) {
            query.addBindValue(member);
            query.addBindValue(course);
            if (!query.exec()) {
                if (error)
                    *error = dbError(QStringLiteral("assignments"), query);
                return false;
            }
        }
    }
    return true;
}

bool SampleGenerator::writeEvaluations(QSqlDatabase &db, QString *error)
{
    QSqlQuery query(db);
    if (!query.prepare(QStringLiteral(
            "INSERT INTO Evaluation (EventID, EvalOption1, EvalOption2, EvalOption3, EvalOption4, "
            "EvalNotes) VALUES (?, ?, ?, ?, ?, ?)"))) {
        if (error)
            *error = dbError(QStringLiteral("evaluations"), query);
        return false;
    }
    const QDate today = m_options.today;
    // Ratings lean to the good end, as they do.
    auto rating = [this]() {
        // Ten entries weighted toward high ratings: 5 and 4 take three entries each, 3 two, 1 and
        // 2 one each.
        static const int scale[] = {1, 2, 3, 3, 4, 4, 4, 5, 5, 5};
        return pick(scale);
    };
    for (qsizetype i = 0; i < m_events.size(); ++i) {
        const EventInfo &info = m_events.at(i);
        // Future and cancelled events get no evaluations.
        if (info.start >= today || info.status == QLatin1String("C"))
            continue;
        // One to six evaluation rows for each remaining event.
        const int answers = between(1, 6);
        for (int a = 0; a < answers; ++a) {
            query.addBindValue(int(i) + 1);
            query.addBindValue(rating());
            query.addBindValue(rating());
            query.addBindValue(rating());
            query.addBindValue(rating());
            // Half of the rows get a note; the rest get a NULL string.
            query.addBindValue(chance(50) ? text(pick(EvalNotes)) : QVariant(QMetaType::fromType<QString>()));
            if (!query.exec()) {
                if (error)
                    *error = dbError(QStringLiteral("evaluations"), query);
                return false;
            }
        }
    }
    return true;
}
