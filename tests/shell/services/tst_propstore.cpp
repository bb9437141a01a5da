// The main window's stored properties: connection text (password protected),
// connected state and bounds, kept as the binary value "MainForm".
#include "adoconnection.h"
#include "connectionstring.h"
#include "logindialog.h"
#include "messageservice.h"
#include "propstore.h"
#include "trainingdatabase.h"
#include "protect.h"
#include "registry.h"
#include "tqvmainform.h"

#include <QApplication>
#include <QTest>

namespace {
// Registry key under the current user that holds the stored values; init deletes it before each
// test.
const QString Store = QStringLiteral("Software\\Quorvia\\ComponentDesigner");

QByteArray storedMainForm()
{
    // Empty when the value is missing or not binary, so callers treat a missing store and an
    // undecodable one alike.
    const std::optional<RegValue> value =
        Registry::instance().value(Hive::CurrentUser, Store, QStringLiteral("MainForm"));
    return value && value->type == RegValue::Binary ? value->binary : QByteArray();
}

QVariant storedProperty(const QString &name)
{
    // Returns a null QVariant when the blob does not decode or the name is absent; the first
    // matching entry wins.
    const std::optional<PropStore::Values> values = PropStore::decode(storedMainForm());
    if (!values)
        return {};
    for (const auto &entry : *values) {
        if (entry.first == name)
            return entry.second;
    }
    return {};
}
} // namespace

class TestPropStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void encodeDecode_data();
    void encodeDecode();
    void decodeRejectsDamage_data();
    void decodeRejectsDamage();
    void restoreSkipsFailingProperty();
    void listedPropertiesOnly();

    void mainFormKeyAndList();
    void passwordRoundTrip_data();
    void passwordRoundTrip();
    void boundsRoundTrip();
    void connectedStateUnreachableIsSkipped_data();
    void connectedStateUnreachableIsSkipped();
    void firstStartWithEmptyStore();
    void storedDatabaseFileOpensWithoutLogin();
    void keyUnusableKeepsTheConnection();
    void damagedStoreIsReported();
};

void TestPropStore::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("Quorvia"));
}

void TestPropStore::init()
{
    // Every test starts with no stored values at all.
    Registry::instance().deleteKey(Hive::CurrentUser, Store);
}

void TestPropStore::encodeDecode_data()
{
    QTest::addColumn<PropStore::Values>("values");
    QTest::newRow("none") << PropStore::Values{};
    // Covers a text holding ';' and '=', a bool and a negative int; decode must return the same
    // names, order and values.
    QTest::newRow("mixed") << PropStore::Values{{QStringLiteral("A.Text"), QVariant(QStringLiteral("x;y=z"))},
                                                {QStringLiteral("A.Flag"), QVariant(true)},
                                                {QStringLiteral("A.Width"), QVariant(-5)}};
}

void TestPropStore::encodeDecode()
{
    QFETCH(PropStore::Values, values);
    const std::optional<PropStore::Values> back = PropStore::decode(PropStore::encode(values));
    QVERIFY(back.has_value());
    QCOMPARE(*back, values);
}

void TestPropStore::decodeRejectsDamage_data()
{
    QTest::addColumn<QByteArray>("data");
    const QByteArray good = PropStore::encode({{QStringLiteral("A.Width"), QVariant(10)}});
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("other stream") << QByteArray("not a property stream");
    // Dropping the last three bytes of a valid stream must be rejected too, not read as a shorter
    // list.
    QTest::newRow("cut short") << good.left(good.size() - 3);
}

void TestPropStore::decodeRejectsDamage()
{
    QFETCH(QByteArray, data);
    QVERIFY(!PropStore::decode(data).has_value());
}

void TestPropStore::restoreSkipsFailingProperty()
{
    PropStore store;
    store.setStoreKey(Store);
    store.setKey(QStringLiteral("Probe"));
    // The list is comma separated and tolerates a space after a comma.
    store.setProperties(QStringLiteral("A.First, A.Second,A.Third"));
    QStringList order;
    store.bind(QStringLiteral("A.First"), [] { return QVariant(1); },
               [&](const QVariant &) { order << QStringLiteral("first"); });
    store.bind(QStringLiteral("A.Second"), [] { return QVariant(2); },
               [&](const QVariant &) -> void { throw std::runtime_error("cannot set"); });
    store.bind(QStringLiteral("A.Third"), [] { return QVariant(3); },
               [&](const QVariant &value) { order << value.toString(); });
    QVERIFY(store.save());
    QCOMPARE(store.restore(), 2);
    QCOMPARE(order, QStringList({QStringLiteral("first"), QStringLiteral("3")}));
}

void TestPropStore::listedPropertiesOnly()
{
    PropStore store;
    store.setStoreKey(Store);
    store.setKey(QStringLiteral("Probe"));
    store.setProperties(QStringLiteral("A.Listed"));
    int unlistedSets = 0;
    store.bind(QStringLiteral("A.Listed"), [] { return QVariant(7); }, [](const QVariant &) {});
    // A bound property not named in the list is neither saved nor set on restore.
    store.bind(QStringLiteral("A.Unlisted"), [] { return QVariant(8); },
               [&](const QVariant &) { ++unlistedSets; });
    QVERIFY(store.save());
    const std::optional<RegValue> raw =
        Registry::instance().value(Hive::CurrentUser, Store, QStringLiteral("Probe"));
    QVERIFY(raw.has_value());
    const std::optional<PropStore::Values> values = PropStore::decode(raw->binary);
    QVERIFY(values.has_value());
    QCOMPARE(values->size(), 1);
    QCOMPARE(values->at(0).first, QStringLiteral("A.Listed"));
    store.restore();
    QCOMPARE(unlistedSets, 0);
}

void TestPropStore::mainFormKeyAndList()
{
    MessageRecorder recorder;
    TqvMainForm form;
    QCOMPARE(form.MainPropStore().key(), QStringLiteral("MainForm"));
    // The store key and the property list are fixed by the main form; saving a fresh form writes a
    // non-empty value.
    QCOMPARE(form.MainPropStore().properties(),
             QStringLiteral("QuorviaADODatabase.ConnectionString,QuorviaADODatabase.Connected,"
                            "MainForm.Width,MainForm.Height,MainForm.Left,MainForm.Top"));
    QVERIFY(form.MainPropStore().save());
    QVERIFY(!storedMainForm().isEmpty());
}

void TestPropStore::passwordRoundTrip_data()
{
    QTest::addColumn<bool>("storedInClear");
    // Only the exact value "True" keeps the password; "False" and an absent entry both drop it.
    QTest::addColumn<QString>("persist"); // "Persist Security Info"
    QTest::newRow("written by the program") << false << QStringLiteral("True");
    QTest::newRow("stored earlier in the clear") << true << QStringLiteral("True");
    QTest::newRow("password not to be saved") << false << QStringLiteral("False");
    QTest::newRow("saving not said") << false << QString();
}

void TestPropStore::passwordRoundTrip()
{
    QFETCH(bool, storedInClear);
    QFETCH(QString, persist);
    const bool saved = persist == QLatin1String("True");
    MessageRecorder recorder;
    // The ';' in the password checks that it survives inside the connection text.
    const QString secret = QStringLiteral("S3cret;pw");
    ConnectionString text;
    text.setValue(QStringLiteral("Provider"), QStringLiteral("PostgreSQL"));
    text.setValue(QStringLiteral("Host"), QStringLiteral("db.example"));
    text.setValue(QStringLiteral("User ID"), QStringLiteral("trainer"));
    text.setValue(QStringLiteral("Password"), secret);
    if (!persist.isEmpty())
        text.setValue(QStringLiteral("Persist Security Info"), persist);
    const QString connection = text.toString();

    if (storedInClear) {
        // Writes the store directly, as an older value holding the password in the clear.
        const PropStore::Values old{
            {QStringLiteral("QuorviaADODatabase.ConnectionString"), QVariant(connection)},
            {QStringLiteral("QuorviaADODatabase.Connected"), QVariant(false)}};
        QVERIFY(Registry::instance().setBinary(Hive::CurrentUser, Store, QStringLiteral("MainForm"),
                                               PropStore::encode(old)));
    } else {
        // Otherwise the main form saves the connection itself, which must store the password
        // protected.
        TqvMainForm writer;
        writer.ADOConnection()->setConnectionString(connection);
        QVERIFY(writer.MainPropStore().save());
        const QString stored = storedProperty(QStringLiteral("QuorviaADODatabase.ConnectionString")).toString();
        // Neither the decoded text nor the raw bytes may contain the password in the clear; when
        // it is kept, it is stored protected.
        QVERIFY(!stored.contains(secret));
        QVERIFY(!storedMainForm().contains(secret.toUtf8()));
        QCOMPARE(ConnectionString(stored).contains(QStringLiteral("Password")), saved);
        if (saved)
            QVERIFY(Protect::isProtected(ConnectionString(stored).value(QStringLiteral("Password"))));
    }

    TqvMainForm reader;
    reader.MainPropStore().restore();
    // Restoring only sets the connection text; the connection must stay closed and no message may
    // appear.
    const ConnectionString restored(reader.ADOConnection()->connectionString());
    // Restored protected, also when stored in the clear; read when the connection opens.
    QCOMPARE(restored.contains(QStringLiteral("Password")), saved);
    if (saved) {
        QVERIFY(Protect::isProtected(restored.value(QStringLiteral("Password"))));
        // Unprotecting the restored password gives back the original secret.
        QCOMPARE(Protect::unprotect(restored.value(QStringLiteral("Password"))).value_or(QString()), secret);
    }
    QCOMPARE(restored.value(QStringLiteral("User ID")), QStringLiteral("trainer"));
    QVERIFY(!reader.ADOConnection()->isOpen());
    QVERIFY(recorder.messages().isEmpty());
}

void TestPropStore::boundsRoundTrip()
{
    MessageRecorder recorder;
    {
        // bounds that fit the test's screen (bounds that do not are fitted)
        TqvMainForm writer;
        writer.resize(612, 434);
        writer.move(33, 44);
        writer.close(); // shut-down saves the store
    }
    // The writer has closed and been destroyed by here; width and height are checked in the store
    // before a new form restores them along with the position.
    QCOMPARE(storedProperty(QStringLiteral("MainForm.Width")).toInt(), 612);
    QCOMPARE(storedProperty(QStringLiteral("MainForm.Height")).toInt(), 434);
    TqvMainForm reader;
    reader.MainPropStore().restore();
    QCOMPARE(reader.width(), 612);
    QCOMPARE(reader.height(), 434);
    QCOMPARE(reader.pos(), QPoint(33, 44));
}

void TestPropStore::connectedStateUnreachableIsSkipped_data()
{
    QTest::addColumn<bool>("loginConfirmed");
    QTest::newRow("login cancelled") << false;
    QTest::newRow("database unreachable") << true;
}

void TestPropStore::connectedStateUnreachableIsSkipped()
{
    QFETCH(bool, loginConfirmed);
    MessageRecorder recorder;
    int logins = 0;
    // The hook replaces the login box; it counts each call and answers with the row's choice.
    const LoginDialog::Hook previous = LoginDialog::setHook([&](LoginDialog &) {
        ++logins;
        return loginConfirmed;
    });
    // Puts the previous hook back when the test ends, also when a check fails early.
    auto restoreHook = qScopeGuard([&] { LoginDialog::setHook(previous); });
    const PropStore::Values stored{
        {QStringLiteral("QuorviaADODatabase.ConnectionString"),
         QVariant(QStringLiteral("Provider=SQLite;Data Source=/nonexistent/folder/none.db;User ID=anna"))},
        {QStringLiteral("QuorviaADODatabase.Connected"), QVariant(true)},
        {QStringLiteral("MainForm.Width"), QVariant(700)}};
    QVERIFY(Registry::instance().setBinary(Hive::CurrentUser, Store, QStringLiteral("MainForm"),
                                           PropStore::encode(stored)));
    // Restoring the stored connected state leads to one login request through the hook.
    TqvMainForm form;
    form.MainPropStore().restore();
    // Whether the login is cancelled or the database cannot be reached, the connection stays
    // closed, no message appears and the stored width is still applied.
    QCOMPARE(logins, 1);
    QVERIFY(!form.ADOConnection()->isOpen());
    QCOMPARE(form.width(), 700);
    QVERIFY(recorder.messages().isEmpty());
}

void TestPropStore::firstStartWithEmptyStore()
{
    MessageRecorder recorder;
    TqvMainForm form;
    const QSize designed = form.size();
    // With an empty store restore sets nothing and returns 0, leaving the designed size, an empty
    // connection text and a closed connection.
    QCOMPARE(form.MainPropStore().restore(), 0);
    QCOMPARE(form.size(), designed);
    QVERIFY(form.ADOConnection()->connectionString().isEmpty());
    QVERIFY(!form.ADOConnection()->isOpen());
}

// The second start on a database file: the stored connected state opens it
// again, and a file has nothing to ask, so no login box comes up.
void TestPropStore::storedDatabaseFileOpensWithoutLogin()
{
    MessageRecorder recorder;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("TrainingDatabase.db"));
    QVERIFY(TrainingDatabase::create(file));
    int logins = 0;
    const LoginDialog::Hook previous = LoginDialog::setHook([&](LoginDialog &) {
        ++logins;
        // Would cancel any login box, so an opened connection shows that none was asked for.
        return false;
    });
    auto restoreHook = qScopeGuard([&] { LoginDialog::setHook(previous); });
    const PropStore::Values stored{
        {QStringLiteral("QuorviaADODatabase.ConnectionString"),
         QVariant(QStringLiteral("Provider=SQLite;Data Source=") + file)},
        {QStringLiteral("QuorviaADODatabase.Connected"), QVariant(true)}};
    QVERIFY(Registry::instance().setBinary(Hive::CurrentUser, Store, QStringLiteral("MainForm"),
                                           PropStore::encode(stored)));
    TqvMainForm form;
    form.MainPropStore().restore();
    // Opening the file needs no login, and the connection keeps its login prompt setting.
    QCOMPARE(logins, 0);
    QVERIFY(form.ADOConnection()->isOpen());
    QVERIFY(form.ADOConnection()->loginPrompt());
    QVERIFY(recorder.messages().isEmpty());
}

// When the protection key cannot be used the connection is kept without
// its password (never emptied, so the next start does not fall back to the
// sample database), and the user is told why, on saving and on restoring.
void TestPropStore::keyUnusableKeepsTheConnection()
{
    MessageRecorder recorder;
    const QString connection =
        QStringLiteral("Provider=PostgreSQL;Host=db.example;User ID=trainer;Password=S3cret;Persist Security Info=True");
    {
        TqvMainForm writer;
        writer.ADOConnection()->setConnectionString(connection);
        QVERIFY(writer.MainPropStore().save());  // makes the key, stores the password protected
    }
    // Adding read access for others makes the key unusable; the message is expected to mention the
    // 0600 mode.
    QVERIFY(QFile::setPermissions(Protect::keyFilePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));

    TqvMainForm reader;
    reader.MainPropStore().restore();
    // The password entry is kept with an empty value rather than the connection being dropped.
    QCOMPARE(reader.ADOConnection()->connectionString(),
             QStringLiteral("Provider=PostgreSQL;Host=db.example;User ID=trainer;Password=;Persist Security Info=True"));
    QCOMPARE(recorder.texts().size(), 1);
    QVERIFY(recorder.texts().at(0).startsWith(
        QStringLiteral("The saved password of the database connection could not be read, so it has been left empty.\r")));
    QVERIFY(recorder.texts().at(0).contains(QLatin1String("0600")));
    QCOMPARE(recorder.messages().at(0).icon, MessageService::Exclamation);

    // Saving the full connection text again leaves the password entry out entirely, and one
    // message reports it.
    recorder.clear();
    reader.ADOConnection()->setConnectionString(connection);
    QVERIFY(reader.MainPropStore().save());
    QCOMPARE(storedProperty(QStringLiteral("QuorviaADODatabase.ConnectionString")).toString(),
             QStringLiteral("Provider=PostgreSQL;Host=db.example;User ID=trainer;Persist Security Info=True"));
    QVERIFY(!storedMainForm().contains("S3cret"));
    QCOMPARE(recorder.texts().size(), 1);
    QVERIFY(recorder.texts().at(0).startsWith(
        QStringLiteral("The password of the database connection could not be protected and was not saved.\r")));
    // Sets the key file back to owner-only access.
    QVERIFY(QFile::setPermissions(Protect::keyFilePath(), QFile::ReadOwner | QFile::WriteOwner));
}

void TestPropStore::damagedStoreIsReported()
{
    MessageRecorder recorder;
    {
        TqvMainForm form;
        form.ShowSettingsLoadError();
        // An intact store gives nothing to report.
        QVERIFY(recorder.messages().isEmpty());  // nothing to tell
    }
    // Writing a value first makes sure the store file exists before it is overwritten with text
    // that is not valid JSON.
    QVERIFY(Registry::instance().setString(Hive::CurrentUser, Store, QStringLiteral("Packages"), QStringLiteral("p")));
    QFile store(Registry::configDir() + QStringLiteral("/HKCU.json"));
    QVERIFY(store.open(QIODevice::WriteOnly | QIODevice::Truncate));
    store.write("{ damaged");
    store.close();
    // Reloading reads the damaged file; the form then reports it once, and the text mentions
    // ".corrupt-". QVERIFY2 prints the actual text if the check fails.
    Registry::instance().reload();
    TqvMainForm form;
    form.ShowSettingsLoadError();
    QCOMPARE(recorder.texts().size(), 1);
    QVERIFY2(recorder.texts().at(0).startsWith(
                 QStringLiteral("The stored settings could not be read and were set aside; Quorvia starts without them.\r")),
             qPrintable(recorder.texts().at(0)));
    QVERIFY(recorder.texts().at(0).contains(QLatin1String(".corrupt-")));
    QCOMPARE(recorder.messages().at(0).icon, MessageService::Exclamation);
}

QTEST_MAIN(TestPropStore)
#include "tst_propstore.moc"
