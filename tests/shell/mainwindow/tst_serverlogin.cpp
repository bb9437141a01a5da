// A password-protected PostgreSQL server as the shared connection: chosen in
// Data Settings, used by every connection opened from the shared text (the
// registration windows and the previews open theirs that way), kept or not
// across a restart as "Allow saving password" says, never in the clear.
#include "adoconnection.h"
#include "adorecordset.h"
#include "baritem.h"
#include "connectionstring.h"
#include "datalinkdialog.h"
#include "datalinks.h"
#include "exceptionhandler.h"
#include "logindialog.h"
#include "messageservice.h"
#include "pgtestdatabase.h"
#include "protect.h"
#include "qvexception.h"
#include "tqvmainform.h"
#include "trainingdatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

class TestServerLogin : public QObject
{
    Q_OBJECT

private slots:
    void sharedConnectionAcrossRestart_data();
    void sharedConnectionAcrossRestart();
    void wrongPasswordNeverShown();
    void failureThroughTheHandlerHidesThePassword_data();
    void failureThroughTheHandlerHidesThePassword();
    void serverGoneAndBack();
    void postAfterServerRestart();

private:
    // Every file of the user's settings, for a search for the password.
    static QByteArray allSettings();
};

QByteArray TestServerLogin::allSettings()
{
    QByteArray all;
    for (const char *variable : {"QUORVIA_CONFIG_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
        QDirIterator it(qEnvironmentVariable(variable), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly))
                all += file.readAll();
        }
    }
    return all;
}

void TestServerLogin::sharedConnectionAcrossRestart_data()
{
    QTest::addColumn<bool>("allowSaving");
    QTest::newRow("password saved") << true;
    QTest::newRow("password for this session only") << false;
}

void TestServerLogin::sharedConnectionAcrossRestart()
{
    QFETCH(bool, allowSaving);
    QUORVIA_PG_DATABASE(server);
    QString error;
    QVERIFY2(TrainingDatabase::createOnServer(server.connectionString(), nullptr, &error), qPrintable(error));
    const QString password = PgTestDatabase::password();
    MessageRecorder recorder;

    // Data Settings: the server, its user and password, typed into the dialog.
    const DataLinks::Hook previousLink = DataLinks::setHook([&](DataLinkDialog &dialog) {
        dialog.setProvider(QStringLiteral("PostgreSQL"));
        dialog.hostEdit()->setText(PgTestDatabase::host());
        dialog.portBox()->setValue(PgTestDatabase::port());
        dialog.databaseEdit()->setText(server.name());
        dialog.userEdit()->setText(PgTestDatabase::user());
        dialog.passwordEdit()->setText(password);
        dialog.savePasswordBox()->setChecked(allowSaving);
        return true;
    });
    QString promptedPassword = QStringLiteral("<not asked>");
    const LoginDialog::Hook previousLogin = LoginDialog::setHook([&](LoginDialog &dialog) {
        promptedPassword = dialog.password();
        // The user types the password when none is shown.
        if (dialog.password().isEmpty())
            dialog.passwordEdit()->setText(password);
        return true;
    });
    auto restoreHooks = qScopeGuard([&] {
        DataLinks::setHook(previousLink);
        LoginDialog::setHook(previousLogin);
    });

    QString sharedText;
    {
        TqvMainForm form;
        form.item(QStringLiteral("mnuDataSettings"))->click();
        QVERIFY2(form.ADOConnection()->isOpen(), qPrintable(form.ADOConnection()->lastError().description));
        // The prompt showed the password typed in the dialog.
        QCOMPARE(promptedPassword, password);
        sharedText = form.ADOConnection()->connectionString();
        QVERIFY(!sharedText.contains(password));
        QVERIFY(Protect::isProtected(ConnectionString(sharedText).value(QStringLiteral("Password"))));
        // A connection opened from the shared text, as a registration window
        // or a preview opens its own, reaches the server without asking.
        AdoConnection consumer;
        QVERIFY2(consumer.open(sharedText), qPrintable(consumer.lastError().description));
        QCOMPARE(consumer.engine(), QStringLiteral("postgresql"));
        form.close(); // shut-down stores the connection
    }
    QVERIFY(!allSettings().contains(password.toUtf8()));
    QVERIFY(!allSettings().contains(sharedText.toUtf8()) || allowSaving);

    // Restart: the stored connection opens again; the prompt shows whether
    // a password is kept, and asks for it when not.
    promptedPassword = QStringLiteral("<not asked>");
    TqvMainForm reader;
    reader.MainPropStore().restore();
    QVERIFY2(reader.ADOConnection()->isOpen(), qPrintable(reader.ADOConnection()->lastError().description));
    QCOMPARE(promptedPassword, allowSaving ? password : QString());
    AdoConnection consumer;
    QVERIFY2(consumer.open(reader.ADOConnection()->connectionString()), qPrintable(consumer.lastError().description));
    QVERIFY(recorder.messages().isEmpty());
}

void TestServerLogin::wrongPasswordNeverShown()
{
    QUORVIA_PG_DATABASE(server);
    const QString wrong = QStringLiteral("Wr0ng-pa55word");
    AdoConnection conn;
    conn.setLoginPrompt(true);
    const LoginDialog::Hook previousLogin = LoginDialog::setHook([&](LoginDialog &dialog) {
        dialog.passwordEdit()->setText(wrong);
        return true;
    });
    const bool opened = conn.open(server.connectionString(false));
    LoginDialog::setHook(previousLogin);
    QVERIFY(!opened);
    QVERIFY2(conn.lastError().description.contains(QStringLiteral("password authentication failed")),
             qPrintable(conn.lastError().description));
    QVERIFY(!conn.lastError().description.contains(wrong));
    QVERIFY(!conn.connectionString().contains(wrong));
    // The right password opens the same connection.
    conn.setLoginPrompt(false);
    QVERIFY2(conn.open(server.connectionString(true)), qPrintable(conn.lastError().description));
    QVERIFY(!conn.connectionString().contains(PgTestDatabase::password()));
}

void TestServerLogin::failureThroughTheHandlerHidesThePassword_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("password");
    const QString secret = PgTestDatabase::password();
    QTest::newRow("wrong password") << PgTestDatabase::host() << PgTestDatabase::port() << QString()
                                    << QStringLiteral("Wr0ng-pa55word");
    QTest::newRow("unreachable host") << QStringLiteral("127.0.0.1") << 1 << QString() << secret;
    QTest::newRow("no such database") << PgTestDatabase::host() << PgTestDatabase::port()
                                      << QStringLiteral("no_such_database") << secret;
}

// A connection with a password typed in the clear fails; the failure goes
// through the application-wide handler as the shell raises it. Neither the
// message, nor the exception log, nor the debug output shows the password.
void TestServerLogin::failureThroughTheHandlerHidesThePassword()
{
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, database);
    QFETCH(QString, password);
    QUORVIA_PG_DATABASE(server);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    ExceptionHandler handler;
    handler.log().setPath(dir.filePath(QStringLiteral("quorvia.LOG")));
    MessageRecorder recorder;
    static QStringList output;
    output.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
        output.append(text);
    });
    const QString text = QStringLiteral("Provider=PostgreSQL;Host=%1;Port=%2;Database=%3;User ID=%4;Password=%5")
                             .arg(host)
                             .arg(port)
                             .arg(database.isEmpty() ? server.name() : database, PgTestDatabase::user(), password);
    AdoConnection conn;
    const bool opened = conn.open(text);
    try {
        if (!opened)
            throw QvException(QStringLiteral("EOleError"), conn.lastError().description);
    } catch (...) {
        ExceptionHandler::handleCurrent(nullptr);
    }
    qInstallMessageHandler(previous);

    QVERIFY(!opened);
    QCOMPARE(recorder.texts().size(), 1);
    QVERIFY(!recorder.texts().first().isEmpty());
    QFile log(handler.log().path());
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray logged = log.readAll();
    QVERIFY(logged.contains("EOleError"));
    for (const QString &shown : recorder.texts() + output + QStringList({QString::fromUtf8(logged), conn.connectionString()}))
        QVERIFY2(!shown.contains(password), qPrintable(shown));
}

// The server goes away in the middle of a session: the next action says so
// clearly, nothing written before is lost, and once the server is back the
// next action works again on the same connection, without a restart.
void TestServerLogin::serverGoneAndBack()
{
    QUORVIA_PG_DATABASE(server);
    QString error;
    QVERIFY2(TrainingDatabase::createOnServer(server.connectionString(), nullptr, &error), qPrintable(error));
    const auto conn = std::make_shared<AdoConnection>();
    QVERIFY2(conn->open(server.connectionString()), qPrintable(conn->lastError().description));
    {
        AdoRecordset rs;
        QVERIFY(rs.open(QStringLiteral("Participant"), conn, AdoRecordset::OpenStatic, AdoRecordset::LockBatchOptimistic,
                        AdoRecordset::CmdTable));
        QVERIFY(rs.addNew() && rs.setValue(QStringLiteral("FamilyName"), QStringLiteral("Posted")) && rs.updateBatch());
    }
    // A change made before the server goes away and written after.
    AdoRecordset writer;
    QVERIFY(writer.open(QStringLiteral("Participant"), conn, AdoRecordset::OpenStatic, AdoRecordset::LockBatchOptimistic,
                        AdoRecordset::CmdTable));
    auto adminExec = [&](const QString &sql) {
        QString why;
        const bool ok = PgTestDatabase::runOnServer(sql, &why);
        if (!ok)
            qWarning("%s: %s", qPrintable(sql), qPrintable(why));
        return ok;
    };
    // Away: every session of the database ends and no new one is let in.
    QVERIFY(adminExec(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS false").arg(server.name())));
    QVERIFY(adminExec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '%1' "
                                     "AND pid <> pg_backend_pid()").arg(server.name())));
    QTest::qWait(200); // the sessions end
    QVERIFY(writer.addNew() && writer.setValue(QStringLiteral("FamilyName"), QStringLiteral("Pending")));
    QVERIFY(!writer.updateBatch());
    QVERIFY2(writer.lastError().description.startsWith(QStringLiteral("The connection to the database server was lost")),
             qPrintable(writer.lastError().description));
    QVERIFY(writer.lastError().description.contains(QStringLiteral("Nothing of these changes was written")));
    QVERIFY(!writer.lastError().description.contains(PgTestDatabase::password()));
    {
        AdoRecordset rs;
        QVERIFY(!rs.open(QStringLiteral("SELECT FamilyName FROM Participant"), conn, 3, 1, 1));
        QVERIFY2(rs.lastError().description.startsWith(QStringLiteral("The connection to the database server was lost")),
                 qPrintable(rs.lastError().description));
        QVERIFY(!rs.lastError().description.contains(PgTestDatabase::password()));
    }
    // Back: the next action opens a new session by itself.
    QVERIFY(adminExec(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS true").arg(server.name())));
    AdoRecordset rs;
    QVERIFY2(rs.open(QStringLiteral("SELECT FamilyName FROM Participant"), conn, 3, 1, 1),
             qPrintable(rs.lastError().description));
    QCOMPARE(rs.recordCount(), 1);
    QCOMPARE(rs.value(0).toString(), QStringLiteral("Posted"));
    // The change kept while the server was away is written now.
    QVERIFY2(writer.updateBatch(), qPrintable(writer.lastError().description));
    AdoRecordset after;
    QVERIFY(after.open(QStringLiteral("SELECT FamilyName FROM Participant ORDER BY FamilyName"), conn, 3, 1, 1));
    QCOMPARE(after.recordCount(), 2);
    QCOMPARE(after.value(0).toString(), QStringLiteral("Pending"));
}

// A post after the server ended the session (a restart): the row being
// edited is written on a new session once the server is back, and kept
// with its typed values while it is away.
void TestServerLogin::postAfterServerRestart()
{
    QUORVIA_PG_DATABASE(server);
    QString error;
    QVERIFY2(TrainingDatabase::createOnServer(server.connectionString(), nullptr, &error), qPrintable(error));
    const auto conn = std::make_shared<AdoConnection>();
    QVERIFY2(conn->open(server.connectionString()), qPrintable(conn->lastError().description));
    {
        AdoRecordset rs;
        QVERIFY(rs.open(QStringLiteral("Participant"), conn, AdoRecordset::OpenStatic, AdoRecordset::LockOptimistic,
                        AdoRecordset::CmdTable));
        QVERIFY(rs.addNew() && rs.setValue(QStringLiteral("FamilyName"), QStringLiteral("Posted")) && rs.update());
    }
    auto adminExec = [](const QString &sql) {
        QString why;
        const bool ok = PgTestDatabase::runOnServer(sql, &why);
        if (!ok)
            qWarning("%s: %s", qPrintable(sql), qPrintable(why));
        return ok;
    };
    const QString endSessions = QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = "
                                               "'%1' AND pid <> pg_backend_pid()").arg(server.name());
    AdoRecordset editor;
    QVERIFY(editor.open(QStringLiteral("SELECT * FROM Participant"), conn, AdoRecordset::OpenStatic,
                        AdoRecordset::LockOptimistic, AdoRecordset::CmdText));
    // The session ends and the server is back at once: the post just works.
    QVERIFY(adminExec(endSessions));
    QTest::qWait(200);
    QVERIFY(editor.setValue(QStringLiteral("JobTitle"), QStringLiteral("Nurse")));
    QVERIFY2(editor.update(), qPrintable(editor.lastError().description));
    // Away: the post is refused with a clear word and the typed value stays.
    QVERIFY(adminExec(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS false").arg(server.name())));
    QVERIFY(adminExec(endSessions));
    QTest::qWait(200);
    QVERIFY(editor.setValue(QStringLiteral("JobTitle"), QStringLiteral("Matron")));
    QVERIFY(!editor.update());
    QVERIFY2(editor.lastError().description.startsWith(QStringLiteral("The connection to the database server was lost")),
             qPrintable(editor.lastError().description));
    QCOMPARE(editor.editMode(), int(AdoRecordset::EditInProgress));
    QCOMPARE(editor.value(QStringLiteral("JobTitle")).toString(), QStringLiteral("Matron"));
    // Back: the same post writes the typed value.
    QVERIFY(adminExec(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS true").arg(server.name())));
    QVERIFY2(editor.update(), qPrintable(editor.lastError().description));
    AdoRecordset after;
    QVERIFY(after.open(QStringLiteral("SELECT JobTitle FROM Participant"), conn, 3, 1, 1));
    QCOMPARE(after.value(0).toString(), QStringLiteral("Matron"));
}

QTEST_MAIN(TestServerLogin)
#include "tst_serverlogin.moc"
