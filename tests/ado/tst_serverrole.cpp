#include "adoconnection.h"
#include "messageservice.h"
#include "pgtestdatabase.h"
#include "testengine.h"

#include <QCoreApplication>
#include <QTest>
#include <QUuid>

#include <memory>

// A role that is a superuser or may replicate can change the server beyond
// the training data (replication slots that outlive a rolled-back reading,
// the server's files and settings). Opening a connection with such a role
// tells the user once per run, without stopping the work. The roles are
// made on the suite's throw-away server and dropped again.
class TestServerRole : public QObject
{
    Q_OBJECT

private slots:
    // First: the notice is once per run, so no connection may come before it.
    void noticeOncePerRun();
    void privilegedRole_data();
    void privilegedRole();
    void sqliteHasNoRole();
    void cleanup();

private:
    // A login role with the given attributes (and memberships); its name.
    QString makeRole(const QString &kind, const QString &attributes, const QString &memberOf = {});
    std::unique_ptr<AdoConnection> openAs(const PgTestDatabase &database, const QString &role);

    QString m_password = QUuid::createUuid().toString(QUuid::Id128);
    QStringList m_roles;
};

QString TestServerRole::makeRole(const QString &kind, const QString &attributes, const QString &memberOf)
{
    const QString name = QStringLiteral("qv_role_%1_%2").arg(kind).arg(QCoreApplication::applicationPid());
    QString error;
    if (!PgTestDatabase::runOnServer(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2' %3").arg(name, m_password, attributes),
                                     &error)) {
        qWarning("%s", qPrintable(error));
        return {};
    }
    m_roles.prepend(name);
    if (!memberOf.isEmpty()) {
        const QString group = name + QStringLiteral("_group");
        if (!PgTestDatabase::runOnServer(QStringLiteral("CREATE ROLE %1 NOLOGIN %2").arg(group, memberOf), &error)
            || !PgTestDatabase::runOnServer(QStringLiteral("GRANT %1 TO %2").arg(group, name), &error)) {
            qWarning("%s", qPrintable(error));
            return {};
        }
        m_roles.prepend(group);
    }
    return name;
}

std::unique_ptr<AdoConnection> TestServerRole::openAs(const PgTestDatabase &database, const QString &role)
{
    auto connection = std::make_unique<AdoConnection>();
    const QString text = QStringLiteral("Provider=PostgreSQL;Host=%1;Port=%2;Database=%3;User ID=%4;Password=%5")
                             .arg(PgTestDatabase::host())
                             .arg(PgTestDatabase::port())
                             .arg(database.name(), role, m_password);
    if (!connection->open(text))
        qWarning("%s", qPrintable(connection->lastError().description));
    return connection;
}

void TestServerRole::cleanup()
{
    QString error;
    for (const QString &role : std::as_const(m_roles))
        if (!PgTestDatabase::runOnServer(QStringLiteral("DROP ROLE IF EXISTS %1").arg(role), &error))
            qWarning("%s", qPrintable(error));
    m_roles.clear();
}

void TestServerRole::noticeOncePerRun()
{
    QUORVIA_PG_DATABASE(database);
    MessageRecorder recorder;
    const QString plain = makeRole(QStringLiteral("plain"), QStringLiteral("NOSUPERUSER NOREPLICATION"));
    const QString super = makeRole(QStringLiteral("super"), QStringLiteral("SUPERUSER"));
    const QString replication = makeRole(QStringLiteral("replication"), QStringLiteral("REPLICATION"));
    QVERIFY(!plain.isEmpty() && !super.isEmpty() && !replication.isEmpty());

    // A plain role: nothing to tell.
    std::unique_ptr<AdoConnection> connection = openAs(database, plain);
    QVERIFY(connection->isOpen());
    QVERIFY(recorder.notices().isEmpty());
    connection.reset();

    // A superuser: told once, as a notice, no message box waits for an answer.
    connection = openAs(database, super);
    QVERIFY(connection->isOpen());
    QCOMPARE(recorder.notices().size(), 1);
    const MessageService::Message notice = recorder.notices().first();
    QCOMPARE(notice.text, QStringLiteral("Quorvia is connected to the database server as %1, which is a superuser or may "
                                         "replicate. Such a role can change the server beyond the training data; ask "
                                         "the server's administrator for a role that is neither.")
                              .arg(super));
    QCOMPARE(notice.title, QStringLiteral("Quorvia"));
    QCOMPARE(notice.icon, MessageService::Exclamation);
    QVERIFY(recorder.messages().isEmpty());
    // The connection works on.
    QVERIFY(connection->isOpen());

    // Other connections of the same run, with such roles, tell nothing more.
    std::unique_ptr<AdoConnection> second = openAs(database, replication);
    QVERIFY(second->isOpen());
    std::unique_ptr<AdoConnection> third = openAs(database, super);
    QVERIFY(third->isOpen());
    QVERIFY(third->reconnect());
    QCOMPARE(recorder.notices().size(), 1);
    QVERIFY(recorder.messages().isEmpty());
}

void TestServerRole::privilegedRole_data()
{
    QTest::addColumn<QString>("attributes");
    QTest::addColumn<QString>("memberOf");  // attributes of a role this one is granted; empty: none
    QTest::addColumn<bool>("privileged");
    QTest::newRow("plain") << QStringLiteral("NOSUPERUSER NOREPLICATION") << QString() << false;
    QTest::newRow("may create databases and roles") << QStringLiteral("CREATEDB CREATEROLE") << QString() << false;
    QTest::newRow("member of a plain role") << QString() << QStringLiteral("NOSUPERUSER") << false;
    QTest::newRow("superuser") << QStringLiteral("SUPERUSER") << QString() << true;
    QTest::newRow("replication") << QStringLiteral("REPLICATION") << QString() << true;
    QTest::newRow("superuser and replication") << QStringLiteral("SUPERUSER REPLICATION") << QString() << true;
    QTest::newRow("member of a superuser role") << QString() << QStringLiteral("SUPERUSER") << true;
    QTest::newRow("member of a replication role") << QString() << QStringLiteral("REPLICATION") << true;
}

void TestServerRole::privilegedRole()
{
    QFETCH(QString, attributes);
    QFETCH(QString, memberOf);
    QFETCH(bool, privileged);
    QUORVIA_PG_DATABASE(database);
    MessageRecorder recorder;
    const QString role = makeRole(QStringLiteral("kind"), attributes, memberOf);
    QVERIFY(!role.isEmpty());
    std::unique_ptr<AdoConnection> connection = openAs(database, role);
    QVERIFY(connection->isOpen());
    QString reported;
    QCOMPARE(connection->privilegedRole(&reported), privileged);
    QCOMPARE(reported, role);
    connection->close();
    QVERIFY(!connection->privilegedRole());
}

void TestServerRole::sqliteHasNoRole()
{
    TestDatabase database;
    QString error;
    QVERIFY2(database.createEmpty(&error), qPrintable(error));
    MessageRecorder recorder;
    AdoConnection connection;
    QVERIFY2(connection.open(database.connectionString()), qPrintable(connection.lastError().description));
    QVERIFY(!connection.privilegedRole());
    QVERIFY(recorder.notices().isEmpty());
}

QTEST_MAIN(TestServerRole)
#include "tst_serverrole.moc"
