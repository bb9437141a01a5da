// The main window's shared connection as the data sets of the open forms use
// it: Data Settings, a restored connection text and shut-down close every
// query on it while the connection is still there, and a query left behind
// never reaches a connection that is gone.
#include "adoconnection.h"
#include "baritem.h"
#include "datalinkdialog.h"
#include "datalinks.h"
#include "logindialog.h"
#include "messageservice.h"
#include "propstore.h"
#include "registry.h"
#include "tadoconnection.h"
#include "tadoquery.h"
#include "tqvmainform.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {
const QString BarKey = QStringLiteral("Software\\Quorvia\\MDIBarManager");
const QString Store = QStringLiteral("Software\\Quorvia\\ComponentDesigner");

QString sqliteText(const QString &file)
{
    return QStringLiteral("Provider=SQLite;Data Source=") + file;
}

// A database file with one participant, whose surname tells the files apart.
bool makeDatabase(const QString &file, const QString &surname)
{
    QFile empty(file);
    if (!empty.open(QIODevice::WriteOnly))
        return false;
    empty.close();
    AdoConnection connection;
    if (!connection.open(sqliteText(file)))
        return false;
    QSqlQuery query(connection.database());
    const bool made = query.exec(QStringLiteral("CREATE TABLE Participant (ID INTEGER PRIMARY KEY, Surname TEXT)"))
                      && query.exec(QStringLiteral("INSERT INTO Participant (ID, Surname) VALUES (1, '%1')").arg(surname));
    connection.close();
    return made;
}

QString storedSurname(const QString &file)
{
    AdoConnection connection;
    if (!connection.open(sqliteText(file)))
        return {};
    QSqlQuery query(connection.database());
    QString surname;
    if (query.exec(QStringLiteral("SELECT Surname FROM Participant WHERE ID = 1")) && query.next())
        surname = query.value(0).toString();
    connection.close();
    return surname;
}

// Records, each time the query goes inactive, whether the connection it
// used was still open at that moment.
struct CloseWatch
{
    QList<bool> connectionOpenWhenClosed;

    void watch(TADOQuery &query)
    {
        QObject::connect(&query, &AdoDataSet::stateChanged, &query, [this, &query](AdoDataSet::State state) {
            if (state == AdoDataSet::Inactive)
                connectionOpenWhenClosed << (query.connection() && query.connection()->connected());
        });
    }
};

// A query of an open form: on the shared connection, open, with an edit
// pending that must never reach the database.
bool openWithPendingEdit(TADOQuery &query, TqvMainForm &form)
{
    query.setObjectName(QStringLiteral("FQuery"));
    query.setConnection(form.sharedConnection());
    query.setSqlText(QStringLiteral("SELECT ID, Surname FROM Participant"));
    return query.open() && query.edit() && query.setFieldValue(query.findField(QStringLiteral("Surname")), QStringLiteral("Pending"));
}
} // namespace

class TestSharedConnection : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void theQueriesOfOpenFormsShareTheConnection();
    void dataSettingsClosesTheQueriesFirst_data();
    void dataSettingsClosesTheQueriesFirst();
    void anotherStoredTextClosesTheQueriesFirst();
    void closingTheMainWindowWithAnOpenQuery();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_oldFile;
    QString m_newFile;
};

void TestSharedConnection::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("Quorvia"));
    // A database file asks for no login; answer one anyway, never block.
    LoginDialog::setHook([](LoginDialog &) { return true; });
}

void TestSharedConnection::init()
{
    Registry::instance().deleteKey(Hive::CurrentUser, BarKey);
    Registry::instance().deleteKey(Hive::CurrentUser, Store);
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_oldFile = m_dir->filePath(QStringLiteral("old.db"));
    m_newFile = m_dir->filePath(QStringLiteral("new.db"));
    QVERIFY(makeDatabase(m_oldFile, QStringLiteral("Old")));
    QVERIFY(makeDatabase(m_newFile, QStringLiteral("New")));
}

void TestSharedConnection::theQueriesOfOpenFormsShareTheConnection()
{
    MessageRecorder recorder;
    TqvMainForm form;
    TADOConnection *shared = form.sharedConnection();
    QCOMPARE(shared->objectName(), QStringLiteral("QuorviaADODatabase"));
    QCOMPARE(form.findChild<TADOConnection *>(QStringLiteral("QuorviaADODatabase")), shared);
    QVERIFY(shared->loginPrompt());
    QCOMPARE(form.ADOConnection(), shared->connection().get());
    shared->setConnectionString(sqliteText(m_oldFile));

    TADOQuery first;
    TADOQuery second;
    for (TADOQuery *query : {&first, &second}) {
        query->setConnection(shared);
        query->setSqlText(QStringLiteral("SELECT Surname FROM Participant"));
        QVERIFY2(query->open(), qPrintable(query->errorText()));
        QCOMPARE(query->valueOf(QStringLiteral("Surname")).toString(), QStringLiteral("Old"));
        QCOMPARE(query->activeConnection(), shared->connection());
    }
    QVERIFY(form.ADOConnection()->isOpen());
}

void TestSharedConnection::dataSettingsClosesTheQueriesFirst_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<bool>("changeText");
    QTest::newRow("changed") << true << true;
    QTest::newRow("confirmed unchanged") << true << false;
    QTest::newRow("cancelled") << false << true;
}

void TestSharedConnection::dataSettingsClosesTheQueriesFirst()
{
    QFETCH(bool, confirm);
    QFETCH(bool, changeText);
    const bool replaced = confirm && changeText;
    MessageRecorder recorder;
    TqvMainForm form;
    QPointer<TADOConnection> before = form.sharedConnection();
    before->setConnectionString(sqliteText(m_oldFile));
    TADOQuery query;
    CloseWatch watch;
    watch.watch(query);
    QVERIFY2(openWithPendingEdit(query, form), qPrintable(query.errorText()));

    bool queryActiveDuringDialog = true;
    const DataLinks::Hook previous = DataLinks::setHook([&](DataLinkDialog &dialog) {
        queryActiveDuringDialog = query.isActive();
        if (changeText) {
            const int sqlite = dialog.providerBox()->findText(QStringLiteral("SQLite"), Qt::MatchContains);
            if (sqlite >= 0)
                dialog.providerBox()->setCurrentIndex(sqlite);
            dialog.fileEdit()->setText(m_newFile);
        }
        return confirm;
    });
    auto restoreHook = qScopeGuard([&] { DataLinks::setHook(previous); });
    form.item(QStringLiteral("mnuDataSettings"))->click();

    // Closed before the dialog, while its connection was still open, and
    // the pending edit was dropped, not written.
    QVERIFY(!queryActiveDuringDialog);
    QCOMPARE(watch.connectionOpenWhenClosed, QList<bool>{true});
    QCOMPARE(query.state(), AdoDataSet::Inactive);
    QVERIFY(!query.activeConnection());
    QCOMPARE(storedSurname(m_oldFile), QStringLiteral("Old"));
    QVERIFY(recorder.messages().isEmpty());

    TADOConnection *after = form.sharedConnection();
    QCOMPARE(after->objectName(), QStringLiteral("QuorviaADODatabase"));
    QCOMPARE(after->connected(), replaced);
    QCOMPARE(after->connectionString().contains(m_newFile), replaced);
    if (replaced) {
        // The old connection is gone and the query let go of it: opening
        // it again says so, and never reaches either database.
        QVERIFY(!before);
        QVERIFY(!query.connection());
        QVERIFY(!query.open());
        QVERIFY(query.errorText().contains(QLatin1String("Missing Connection")));
        QCOMPARE(query.state(), AdoDataSet::Inactive);
        // A form opened afterwards uses the new connection.
        TADOQuery later;
        later.setConnection(after);
        later.setSqlText(QStringLiteral("SELECT Surname FROM Participant"));
        QVERIFY2(later.open(), qPrintable(later.errorText()));
        QCOMPARE(later.valueOf(QStringLiteral("Surname")).toString(), QStringLiteral("New"));
    } else {
        // The same connection, left closed; the next query that needs it
        // opens it.
        QCOMPARE(after, before.data());
        QCOMPARE(query.connection(), after);
        QVERIFY2(query.open(), qPrintable(query.errorText()));
        QVERIFY(after->connected());
        QCOMPARE(query.valueOf(QStringLiteral("Surname")).toString(), QStringLiteral("Old"));
    }
}

// An imported design brings another connection text: the queries on the
// shared connection close before it moves to the other database.
void TestSharedConnection::anotherStoredTextClosesTheQueriesFirst()
{
    MessageRecorder recorder;
    {
        TqvMainForm writer;
        writer.sharedConnection()->setConnectionString(sqliteText(m_newFile));
        QVERIFY(writer.MainPropStore().save());
    }
    TqvMainForm form;
    form.sharedConnection()->setConnectionString(sqliteText(m_oldFile));
    TADOQuery query;
    CloseWatch watch;
    watch.watch(query);
    QVERIFY2(openWithPendingEdit(query, form), qPrintable(query.errorText()));

    form.MainPropStore().restore();
    QCOMPARE(watch.connectionOpenWhenClosed, QList<bool>{true});
    QCOMPARE(query.state(), AdoDataSet::Inactive);
    QCOMPARE(storedSurname(m_oldFile), QStringLiteral("Old"));
    QVERIFY(form.sharedConnection()->connectionString().contains(m_newFile));
    QVERIFY2(query.open(), qPrintable(query.errorText()));
    QCOMPARE(query.valueOf(QStringLiteral("Surname")).toString(), QStringLiteral("New"));
}

void TestSharedConnection::closingTheMainWindowWithAnOpenQuery()
{
    MessageRecorder recorder;
    TADOQuery query; // outlives the main window
    CloseWatch watch;
    watch.watch(query);
    {
        TqvMainForm form;
        form.sharedConnection()->setConnectionString(sqliteText(m_oldFile));
        QVERIFY2(openWithPendingEdit(query, form), qPrintable(query.errorText()));
        form.show();
        QVERIFY(form.close());
        QCOMPARE(watch.connectionOpenWhenClosed, QList<bool>{true});
        QCOMPARE(query.state(), AdoDataSet::Inactive);
        QVERIFY(!form.sharedConnection()->connected());
    }
    QCOMPARE(storedSurname(m_oldFile), QStringLiteral("Old"));
    QVERIFY(!query.connection());
    QVERIFY(!query.open());
    QVERIFY(query.errorText().contains(QLatin1String("Missing Connection")));

    // The connection was stored open, so the next run opens it again.
    TqvMainForm next;
    next.MainPropStore().restore();
    QVERIFY(next.sharedConnection()->connected());
    QVERIFY(next.sharedConnection()->connectionString().contains(m_oldFile));
}

QTEST_MAIN(TestSharedConnection)
#include "tst_sharedconnection.moc"
