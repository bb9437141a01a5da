/*
 * Qt tests for how the registration tree control opens and closes its database connection, and for
 * the recordset factory QVrs. Each connect row sets the connection text and the force-login flag.
 * It installs a DataLinks hook that stands in for the connection dialog, counting calls and then
 * cancelling or confirming a given text. It then switches Connected on and checks the dialog
 * count, the connection state, the tree contents and the sequence of propertyChanged names. The
 * fixture database is built once in initTestCase and shared by every test function.
 */
#include "adoconnection.h"
#include "adoerror.h"
#include "adorecordset.h"
#include "axregistrationtree.h"
#include "datalinkdialog.h"
#include "datalinks.h"
#include "messageservice.h"
#include "qvrs.h"
#include "regctlfixture.h"
#include "treeview.h"

#include <QSignalSpy>
#include <QTest>

// Opening and closing the control's connection, and the recordset factory.
class TestRegCtlConnection : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void connect_data();
    void connect();
    void connectTwice();
    void disconnectWithoutConnection();
    void disconnectEmptiesTrees();
    void factory_data();
    void factory();

private:
    RegCtlFixture m_fixture;
};

namespace {

// Collects the first argument of each recorded signal, the property name, in emission order, so
// tests can compare the whole sequence.
QStringList names(const QSignalSpy &spy)
{
    QStringList list;
    for (const QList<QVariant> &args : spy)
        list << args.first().toString();
    return list;
}

} // namespace

void TestRegCtlConnection::initTestCase()
{
    QString error;
    QVERIFY2(m_fixture.create(&error), qPrintable(error));
}

// The hook lambda captures a test's locals by reference, so it is removed after each test to keep
// later code from calling into a finished stack frame.
void TestRegCtlConnection::cleanup()
{
    DataLinks::setHook(nullptr);
}

void TestRegCtlConnection::connect_data()
{
    QTest::addColumn<QString>("text");       // ConnectionString before; "@" stands for the fixture
    QTest::addColumn<bool>("forceLogin");
    QTest::addColumn<QString>("dialogText"); // what the user confirms in the dialog; empty: cancel
    QTest::addColumn<int>("dialogs");        // how often the dialog is shown
    QTest::addColumn<bool>("connected");

    // The missing path makes opening fail and brings up the dialog; the other text names a
    // provider the control refuses.
    const QString missing = QStringLiteral("Provider=SQLite;Data Source=/nonexistent/TrainingDatabase.db");
    const QString jet = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\x.mdb");
    QTest::newRow("text opens") << "@" << false << QString() << 0 << true;
    QTest::newRow("missing file, dialog cancelled") << missing << false << QString() << 1 << false;
    QTest::newRow("missing file, fixed in the dialog") << missing << false << "@" << 1 << true;
    QTest::newRow("missing file, dialog text fails too") << missing << false << missing << 1 << false;
    QTest::newRow("refused provider, cancelled") << jet << false << QString() << 1 << false;
    QTest::newRow("empty text, dialog cancelled") << QString() << false << QString() << 1 << false;
    QTest::newRow("empty text, new text confirmed") << QString() << false << "@" << 1 << true;
    // With force login the dialog appears even when the text would open by itself.
    QTest::newRow("force login, confirmed") << "@" << true << "@" << 1 << true;
    QTest::newRow("force login, cancelled") << "@" << true << QString() << 1 << false;
    QTest::newRow("force login, empty text") << QString() << true << "@" << 1 << true;
}

void TestRegCtlConnection::connect()
{
    QFETCH(QString, text);
    QFETCH(bool, forceLogin);
    QFETCH(QString, dialogText);
    QFETCH(int, dialogs);
    QFETCH(bool, connected);
    if (text == QLatin1String("@"))
        text = m_fixture.connectionString();
    if (dialogText == QLatin1String("@"))
        dialogText = m_fixture.connectionString();

    int shown = 0;
    // The hook acts as the user: returning false cancels, and returning true accepts the text it
    // set on the dialog.
    DataLinks::setHook([&](DataLinkDialog &dialog) {
        ++shown;
        if (dialogText.isEmpty())
            return false;
        dialog.setConnectionString(dialogText);
        return true;
    });

    // No row may produce a recorded message, so every outcome here stays silent apart from the
    // dialog.
    MessageRecorder recorder;
    AXRegistrationTree control;
    control.setConnectionString(text);
    control.setForceLogin(forceLogin);
    // The spy is attached after the setters, so only the changes caused by connecting are
    // recorded.
    QSignalSpy changes(&control, &AXRegistrationTree::propertyChanged);
    control.setConnected(true);

    QCOMPARE(shown, dialogs);
    QCOMPARE(control.connected(), connected);
    // The trees are switched on whatever came of it.
    QCOMPARE(control.treeView1()->onDemand(), 1);
    QCOMPARE(control.treeView2()->onDemand(), 1);
    QVERIFY(recorder.messages().isEmpty());
    QStringList expected{QStringLiteral("Connected")};
    if (connected) {
        QVERIFY(control.connection()->isOpen());
        // The provider's text is written back (its file is the fixture's).
        QCOMPARE(control.connectionString(), control.connection()->connectionString());
        QVERIFY(control.connectionString().contains(m_fixture.file()));
        // ConnectionString is announced only when the written-back text differs from the one set,
        // and always after Connected.
        if (text != control.connectionString())
            expected << QStringLiteral("ConnectionString");
        QVERIFY(control.treeView1()->nodeCount() > 0);
        QVERIFY(control.treeView2()->nodeCount() > 0);
    } else {
        // After a failure the connection may be null, or it may exist but be closed.
        QVERIFY(!control.connection() || !control.connection()->isOpen());
        QCOMPARE(control.connectionString(), text);
        // A failed attempt emits Connected twice.
        expected << QStringLiteral("Connected");
        QCOMPARE(control.treeView1()->nodeCount(), 0);
        QCOMPARE(control.treeView2()->nodeCount(), 0);
    }
    QCOMPARE(names(changes), expected);
}

void TestRegCtlConnection::connectTwice()
{
    MessageRecorder recorder;
    AXRegistrationTree control;
    control.setConnectionString(m_fixture.connectionString());
    control.setConnected(true);
    QVERIFY(control.connected());
    // Kept to show that connecting again reuses the same connection object.
    const std::shared_ptr<AdoConnection> first = control.connection();
    const QString written = control.connectionString();

    QSignalSpy changes(&control, &AXRegistrationTree::propertyChanged);
    control.setConnected(true);
    QVERIFY(control.connected());
    // The same connection object, reopened; the text is already the provider's.
    QCOMPARE(control.connection(), first);
    QVERIFY(first->isOpen());
    QCOMPARE(control.connectionString(), written);
    // A second connect emits only Connected, because the text was already written back the first
    // time.
    QCOMPARE(names(changes), QStringList{QStringLiteral("Connected")});
    QVERIFY(control.treeView1()->nodeCount() > 0);
}

void TestRegCtlConnection::disconnectWithoutConnection()
{
    MessageRecorder recorder;
    AXRegistrationTree control;
    QSignalSpy changes(&control, &AXRegistrationTree::propertyChanged);
    // Switching off with no connection still emits Connected, creates no connection and leaves the
    // trees' on-demand mode at 0.
    control.setConnected(false);
    QVERIFY(!control.connected());
    QVERIFY(!control.connection());
    QCOMPARE(names(changes), QStringList{QStringLiteral("Connected")});
    QCOMPARE(control.treeView1()->onDemand(), 0);
    QCOMPARE(control.treeView2()->onDemand(), 0);
    QVERIFY(recorder.messages().isEmpty());
}

void TestRegCtlConnection::disconnectEmptiesTrees()
{
    MessageRecorder recorder;
    AXRegistrationTree control;
    control.setConnectionString(m_fixture.connectionString());
    control.setConnected(true);
    QVERIFY(control.treeView1()->nodeCount() > 0);
    control.setConnected(false);
    // Disconnecting closes the connection but keeps the object.
    QVERIFY(!control.connection()->isOpen());
    QCOMPARE(control.treeView1()->nodeCount(), 0);
    QCOMPARE(control.treeView2()->nodeCount(), 0);
    QCOMPARE(control.treeView1()->onDemand(), 0);
    // Switched off, a reload asks for nothing.
    control.treeView1()->refresh();
    QCOMPARE(control.treeView1()->nodeCount(), 0);
}

void TestRegCtlConnection::factory_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("commandType");
    QTest::addColumn<bool>("openConnection");
    QTest::addColumn<int>("result"); // 0 none, 1 open recordset, 2 recordset not open

    QTest::newRow("query") << "SELECT * FROM Registration" << 1 << true << 1;
    QTest::newRow("table name") << "Registration" << 2 << true << 1;
    QTest::newRow("table name, unknown command type") << "Registration" << 0 << true << 1;
    QTest::newRow("faulty command: retried, still not open") << "SELEC * FRM Registration" << 1 << true << 2;
    QTest::newRow("unknown table: retried, still not open") << "NoSuchTable" << 2 << true << 2;
    QTest::newRow("closed connection") << "SELECT * FROM Registration" << 1 << false << 0;
}

void TestRegCtlConnection::factory()
{
    QFETCH(QString, source);
    QFETCH(int, commandType);
    QFETCH(bool, openConnection);
    QFETCH(int, result);

    // The factory gets a connection shared with the test; with openConnection false it is passed
    // in closed.
    auto conn = std::make_shared<AdoConnection>();
    if (openConnection)
        QVERIFY2(conn->open(m_fixture.connectionString()), qPrintable(conn->lastError().description));

    std::shared_ptr<AdoRecordset> rs;
    {
        // The factory lives in its own scope so that it is destroyed before the final check on rs.
        QVrs factory;
        factory.rs_Source(source);
        factory.rs_CommandType(commandType);
        factory.rs_Cursor_Type(AdoRecordset::OpenStatic);
        rs = factory.NewQV_rs(conn);
        // 0 means no recordset was made, 1 an open one, and 2 one that stayed closed even after
        // the retry.
        QCOMPARE(rs ? (rs->isOpen() ? 1 : 2) : 0, result);
        if (result == 1) {
            // The count is matched against the fixture's registration list, which is what was
            // inserted into Registration.
            QCOMPARE(rs->recordCount(), int(RegCtlFixture::registrations().size()));
            // The recordset's active connection is the same shared pointer that was handed in.
            QCOMPARE(rs->activeConnection(), conn);
        }
    }
    // Releasing the factory closes what it opened.
    if (rs)
        QVERIFY(!rs->isOpen());
}

QTEST_MAIN(TestRegCtlConnection)
#include "tst_regctlconnection.moc"
