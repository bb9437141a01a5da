/*
 * Checks the registration control through the late-bound path the main program uses. initTestCase
 * registers the built server library and prepares the fixture database, and every test depends on
 * that having run first. createControl then asks ObjectBroker for a fresh control by class id. The
 * tests read and write properties by dispatch id, look up and bind events by id, and check that
 * unbound ids are refused. The last test drives the control's own menu commands against the
 * fixture's data, records each event's id and arguments, and writes find answers back into the
 * argument list.
 */
#include "comerror.h"
#include "dispatch.h"
#include "messageservice.h"
#include "objectbroker.h"
#include "regctlfixture.h"
#include "builtservers.h"

#include <QAbstractItemView>
#include <QAction>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QTreeView>
#include <QUuid>
#include <QWidget>

#include <memory>

// The control as the main program binds it, knowing it only at run time:
// created from its registered library by class id, its 40 properties reached
// by dispatch ids 0x68030000 + n and its five events bound by ids 1 to 5. The
// events are raised by the control's own commands, chosen from its menus.
class TestRegCtlEvents : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void propertiesByDispatchId();
    void eventsByDispatchId_data();
    void eventsByDispatchId();
    void unknownEventId();
    void eventsArriveFromTheControlsCommands();

private:
    // Returns null, with a warning, when the broker fails or when the object it made is not a
    // widget. Otherwise the caller owns the widget.
    std::unique_ptr<QWidget> createControl();

    // Created once in initTestCase and shared by every test; it supplies the connection string and
    // the database file for the commands test.
    RegCtlFixture m_fixture;
};

// Class id passed to ObjectBroker::createByClsid for every control these tests make.
static const QUuid ClassId(QStringLiteral("{A84730D3-6DC3-11D4-BFD7-000000000000}"));
// Property n answers to FirstPropertyId + n, so the 40 ids run up to FirstPropertyId + 39;
// Connected is + 0 and ConnectionString + 5 further down.
static constexpr int FirstPropertyId = 0x68030000;

void TestRegCtlEvents::initTestCase()
{
    QString registerError;
    // The registration has to succeed before any control can be created by class id. A failing
    // check here stops the whole run, with the returned text as its message.
    QVERIFY2(registerBuiltServer(QStringLiteral("libQuorvReg.so"), &registerError), qPrintable(registerError));
    QString failure;
    QVERIFY2(m_fixture.create(&failure), qPrintable(failure));
}

std::unique_ptr<QWidget> TestRegCtlEvents::createControl()
{
    ComError error;
    // Held as a QObject in a unique_ptr so the object is still deleted when it is not a widget.
    std::unique_ptr<QObject> object(ObjectBroker::createByClsid(ClassId, &error));
    if (!object) {
        qWarning("%s", qPrintable(error.description));
        return {};
    }
    auto *widget = qobject_cast<QWidget *>(object.get());
    // Ownership moves to the returned pointer only when the cast succeeded. Otherwise the object
    // is deleted on return and the caller gets null.
    if (widget)
        object.release();
    return std::unique_ptr<QWidget>(widget);
}

void TestRegCtlEvents::propertiesByDispatchId()
{
    std::unique_ptr<QWidget> control = createControl();
    QVERIFY(control);
    QSet<QString> names;
    for (int n = 0; n < 40; ++n) {
        const int id = FirstPropertyId + n;
        const QString name = Dispatch::memberOf(control.get(), id);
        QVERIFY2(!name.isEmpty(), qPrintable(QString::number(id, 16)));
        // The name that dispatch reports must also be a Qt meta property, so the id table and the
        // meta object agree.
        QVERIFY2(control->metaObject()->indexOfProperty(name.toLatin1().constData()) >= 0, qPrintable(name));
        names.insert(name);
        // Each reads by id what it holds and takes its own value back by id.
        ComError error;
        const QVariant value = Dispatch::getById(control.get(), id, &error);
        QVERIFY2(!error.isSet(), qPrintable(name + QLatin1Char(' ') + error.description));
        QCOMPARE(value, control->property(name.toLatin1().constData()));
        // Writing the value just read back by id must succeed and leave it unchanged.
        QVERIFY2(Dispatch::putById(control.get(), id, value, &error), qPrintable(name + QLatin1Char(' ') + error.description));
        QCOMPARE(Dispatch::getById(control.get(), id), value);
    }
    // A duplicate name would shrink the set below 40, so this shows the 40 ids reach 40 different
    // properties.
    QCOMPARE(names.size(), 40);
    ComError error;
    // One past the last property reads as an invalid QVariant and sets error number 438.
    QVERIFY(!Dispatch::getById(control.get(), FirstPropertyId + 40, &error).isValid());
    QCOMPARE(error.number, 438);
}

void TestRegCtlEvents::eventsByDispatchId_data()
{
    QTest::addColumn<int>("dispId");
    QTest::addColumn<QString>("name");
    // Rows 1 to 5 pair each dispatch id with the event name the control must report for it.
    QTest::newRow("1") << 1 << QStringLiteral("Tree1FindEvent");
    QTest::newRow("2") << 2 << QStringLiteral("Tree2FindEvent");
    QTest::newRow("3") << 3 << QStringLiteral("ExitEvent");
    QTest::newRow("4") << 4 << QStringLiteral("EditTableEvent");
    QTest::newRow("5") << 5 << QStringLiteral("CreateRegistrationEvent");
}

void TestRegCtlEvents::eventsByDispatchId()
{
    QFETCH(int, dispId);
    QFETCH(QString, name);
    std::unique_ptr<QWidget> control = createControl();
    QVERIFY(control);
    QCOMPARE(Dispatch::eventOf(control.get(), dispId), name);
    ComError error;
    // An empty handler is enough here, since only the binding by id is under test.
    QVERIFY(Dispatch::connectEventById(control.get(), dispId, this, [](QVariantList &) {}, &error));
    QVERIFY2(!error.isSet(), qPrintable(error.description));
}

void TestRegCtlEvents::unknownEventId()
{
    std::unique_ptr<QWidget> control = createControl();
    QVERIFY(control);
    // 0 and 6 lie just outside the event ids 1 to 5, and FirstPropertyId is a property id. Each
    // must be refused with the same number and source.
    for (const int id : {0, 6, FirstPropertyId}) {
        ComError error;
        QVERIFY(!Dispatch::connectEventById(control.get(), id, this, [](QVariantList &) {}, &error));
        QCOMPARE(error.number, 438);
        QCOMPARE(error.source, QStringLiteral("AXRegistrationTree"));
    }
}

// The menu command with that caption.
static bool choose(QWidget *control, const QString &caption)
{
    // Searches every QAction under the control for an exact caption match, so captions must carry
    // their & as in "&New". Returns false, with a warning, when nothing matches.
    for (QAction *action : control->findChildren<QAction *>()) {
        if (action->text() == caption) {
            action->trigger();
            return true;
        }
    }
    qWarning("no command %s", qPrintable(caption));
    return false;
}

static QString selectedText(QTreeView *tree)
{
    const QModelIndexList selected = tree->selectionModel()->selectedIndexes();
    // Empty when nothing is selected, so the contains() checks that use it then fail.
    return selected.isEmpty() ? QString() : selected.first().data().toString();
}

void TestRegCtlEvents::eventsArriveFromTheControlsCommands()
{
    // Recorder of the messages the control reports; the checks after New and at the end expect it
    // to be empty.
    MessageRecorder recorder;
    std::unique_ptr<QWidget> control = createControl();
    QVERIFY(control);
    control->resize(640, 400);
    control->show();
    // The control must be shown and exposed so the trees have real geometry for the mouse click
    // further down.
    QVERIFY(QTest::qWaitForWindowExposed(control.get()));

    struct Arrival
    {
        // The id the handler was bound for, not one taken from the control.
        int dispId;
        QVariantList args;
    };
    QList<Arrival> arrivals;
    // Participant 5 is the sixth row of the participant search, class 10 the
    // first of the class search.
    const QHash<int, qint16> answers{{1, qint16(6)}, {2, qint16(1)}};
    // All five ids are bound before any command runs, so arrivals lists events in the order the
    // commands raise them.
    for (int id = 1; id <= 5; ++id) {
        ComError error;
        QVERIFY(Dispatch::connectEventById(
            control.get(), id, this,
            [&, id](QVariantList &args) {
                // The copy is taken before the answer is written, which is why the recorded find
                // arguments still hold the -1 the control sent.
                arrivals.append({id, args});
                // args[1] is the by-reference slot the control reads after the handler returns.
                // Ids 3 to 5 have no answer and are left untouched.
                if (answers.contains(id))
                    args[1] = answers.value(id);
            },
            &error));
    }

    const int ConnectionString = FirstPropertyId + 5;
    // 0x18 is property 24.
    const int RegistrationType = FirstPropertyId + 0x18;
    const int Connected = FirstPropertyId;
    QVERIFY(Dispatch::putById(control.get(), ConnectionString, m_fixture.connectionString()));
    QVERIFY(Dispatch::putById(control.get(), RegistrationType, 0));
    // Connection string and type are set before Connected. The check below shows the -1 written is
    // read back as true.
    QVERIFY(Dispatch::putById(control.get(), Connected, -1));
    QCOMPARE(Dispatch::getById(control.get(), Connected), QVariant(true));
    QCoreApplication::processEvents();

    auto *left = control->findChild<QTreeView *>(QStringLiteral("TreeView1"));
    auto *right = control->findChild<QTreeView *>(QStringLiteral("TreeView2"));
    QVERIFY(left && right);

    // The two find requests: the control passes -1 and selects the row the
    // host answered with.
    QVERIFY(choose(control.get(), QStringLiteral("Search for a Trainee/Organisation")));
    QVERIFY(choose(control.get(), QStringLiteral("Search for a Class")));
    QCOMPARE(arrivals.size(), 2);
    QCOMPARE(arrivals.at(0).dispId, 1);
    // The SQL passed is the control's own FindParticipantSQL property, read by name.
    QCOMPARE(arrivals.at(0).args.at(0), Dispatch::get(control.get(), QStringLiteral("FindParticipantSQL")));
    QCOMPARE(arrivals.at(0).args.at(1), QVariant::fromValue(qint16(-1)));
    QCOMPARE(arrivals.at(1).dispId, 2);
    QCOMPARE(arrivals.at(1).args.at(0), Dispatch::get(control.get(), QStringLiteral("FindSubEventSQL")));
    QCOMPARE(arrivals.at(1).args.at(1), QVariant::fromValue(qint16(-1)));
    // Shows the answers were used: row 6 on the left and row 1 on the right became the selections.
    QVERIFY2(selectedText(left).contains(QStringLiteral("Evans")), qPrintable(selectedText(left)));
    QVERIFY2(selectedText(right).contains(QStringLiteral("Excel Basics")), qPrintable(selectedText(right)));

    // Registering the two found nodes.
    QVERIFY(choose(control.get(), QStringLiteral("&New")));
    QVERIFY2(recorder.messages().isEmpty(), qPrintable(recorder.texts().join(QLatin1Char('|'))));
    QCOMPARE(arrivals.size(), 3);
    QCOMPARE(arrivals.at(2).dispId, 5);
    // New raises event 5 with the two selected keys as 16-bit values, participant 5 and class 10.
    QCOMPARE(arrivals.at(2).args, (QVariantList{QVariant::fromValue(qint16(5)), QVariant::fromValue(qint16(10))}));
    int registrationId = 0;
    {
        // A separate connection named "events" reads the row New created. The braces end db and q
        // before removeDatabase drops that name.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("events"));
        db.setDatabaseName(m_fixture.file());
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("SELECT RegistrationID FROM Registration WHERE ParticipantNumber = 5 AND EventID = 10")));
        QVERIFY(q.next());
        registrationId = q.value(0).toInt();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("events"));

    // Opening the new registration under the participant.
    const QModelIndexList selected = left->selectionModel()->selectedIndexes();
    QVERIFY(!selected.isEmpty());
    const QModelIndex participant = selected.first();
    // The participant may not have loaded its children yet, so a click on its row is used to
    // expand it. It must then have exactly one child, the new registration.
    if (left->model()->rowCount(participant) == 0)
        QTest::mouseClick(left->viewport(), Qt::LeftButton, {}, left->visualRect(participant).center());
    QCOMPARE(left->model()->rowCount(participant), 1);
    left->selectionModel()->select(left->model()->index(0, 0, participant), QItemSelectionModel::ClearAndSelect);
    // Opening the selected registration raises event 4 with the table name and the id just read
    // from the database.
    QVERIFY(choose(control.get(), QStringLiteral("Open Class in Trainee/Organisation")));
    QCOMPARE(arrivals.size(), 4);
    QCOMPARE(arrivals.at(3).dispId, 4);
    QCOMPARE(arrivals.at(3).args,
             (QVariantList{QStringLiteral("Registration"), QVariant::fromValue(qint16(registrationId))}));

    // Close raises event 3 with no arguments and shows no message.
    QVERIFY(choose(control.get(), QStringLiteral("&Close")));
    QCOMPARE(arrivals.size(), 5);
    QCOMPARE(arrivals.at(4).dispId, 3);
    QVERIFY(arrivals.at(4).args.isEmpty());
    QVERIFY(recorder.messages().isEmpty());
}

QTEST_MAIN(TestRegCtlEvents)
#include "tst_regctlevents.moc"
