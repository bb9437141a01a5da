/*
 * Checks the connection object against a fixture file and a 4096-byte junk file, both made once
 * per run in a temporary folder. A refused open must leave the object closed, with a numbered
 * error naming the cause and the given text untouched. An accepted text must come back normalised,
 * with any password protected. The login prompt, reopening and loose properties are checked too,
 * and each prompt test installs a LoginDialog hook and restores the previous one.
 */
#include "adoconnection.h"
#include "connectionstring.h"
#include "fixturedatabase.h"
#include "logindialog.h"
#include "protect.h"

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

class TestAdoConnection : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void refusedOpens_data();
    void refusedOpens();
    void missingFileIsNeverCreated();
    void normalisedText_data();
    void normalisedText();
    void providerSetOnItsOwn();
    void openCloseReopen();
    void loginPrompt_data();
    void loginPrompt();
    void loginPromptOnlyWithSomethingToAsk_data();
    void loginPromptOnlyWithSomethingToAsk();
    void dynamicProperties();

private:
    // QTemporaryDir removes the folder and everything in it when the test object is destroyed at
    // the end of the run.
    QTemporaryDir m_dir;
    QString m_file;
};

void TestAdoConnection::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_file = m_dir.filePath(QStringLiteral("training.db"));
    QString error;
    QVERIFY2(FixtureDatabase::create(m_file, &error), qPrintable(error));
    // Four kilobytes of the letter x make a file that exists but is no database. It is used both
    // to be refused and to prove that an open never rewrites it.
    QFile junk(m_dir.filePath(QStringLiteral("junk.db")));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
}

void TestAdoConnection::refusedOpens_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint32>("number");
    QTest::addColumn<QString>("mentions");
    // This file is never made, so the open must fail; missingFileIsNeverCreated checks separately
    // that the failure creates nothing.
    const QString missing = m_dir.filePath(QStringLiteral("missing.db"));
    QTest::newRow("missing file") << QStringLiteral("Provider=SQLite;Data Source=") + missing << AdoError::Unspecified
                                  << missing;
    QTest::newRow("empty data source") << "Provider=SQLite;Data Source=" << AdoError::Unspecified << "Data Source";
    QTest::newRow("a folder") << QStringLiteral("Provider=SQLite;Data Source=") + m_dir.path() << AdoError::Unspecified
                              << m_dir.path();
    QTest::newRow("not a database") << QStringLiteral("Provider=SQLite;Data Source=") + m_dir.filePath(QStringLiteral("junk.db"))
                                    << AdoError::Unspecified << "junk.db";
    // A Jet text with a Windows path must be refused with a message that names Jet.
    QTest::newRow("Jet") << "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\Program Files\\Quorvia\\Data\\"
                            "TrainingDatabase.mdb;Persist Security Info=False"
                         << AdoError::Unspecified << "Jet databases are not supported";
    // This is the only row expecting ProviderNotFound; every other refusal is Unspecified, with
    // the cause given in the description.
    QTest::newRow("unknown provider") << "Provider=SQLOLEDB;Data Source=server" << AdoError::ProviderNotFound << "SQLOLEDB";
    // The marker is followed by text that does not unprotect. The description must mention the
    // password, because the file itself exists and opens.
    QTest::newRow("damaged protected password")
        << QStringLiteral("Provider=SQLite;Data Source=%1;Password=%2garbage").arg(m_file, QString::fromLatin1(Protect::Marker))
        << AdoError::Unspecified << "password";
    // 99999 lies outside the range of TCP ports, and the description must repeat the number.
    QTest::newRow("bad port") << "Provider=PostgreSQL;Host=localhost;Port=99999;Database=x" << AdoError::Unspecified << "99999";
}

void TestAdoConnection::refusedOpens()
{
    QFETCH(QString, text);
    QFETCH(quint32, number);
    QFETCH(QString, mentions);
    AdoConnection conn;
    QVERIFY(!conn.open(text));
    QCOMPARE(conn.lastError().number, number);
    // The match ignores case, so a row only needs a key word such as "Data Source" or "password",
    // whatever capitals the message uses.
    QVERIFY2(conn.lastError().description.contains(mentions, Qt::CaseInsensitive),
             qPrintable(conn.lastError().description));
    // state() returns int, so the enum is converted to give QCOMPARE matching types.
    QCOMPARE(conn.state(), int(AdoConnection::StateClosed));
    QVERIFY(!conn.database().isValid());
    // The text stays as it was given.
    QCOMPARE(conn.connectionString(), text);
}

void TestAdoConnection::missingFileIsNeverCreated()
{
    const QString missing = m_dir.filePath(QStringLiteral("never.db"));
    AdoConnection conn;
    QVERIFY(!conn.open(QStringLiteral("Provider=SQLite;Data Source=") + missing));
    // The failed open must not leave an empty file behind, as an SQLite open that creates files on
    // demand would.
    QVERIFY(!QFile::exists(missing));
    const QString junk = m_dir.filePath(QStringLiteral("junk.db"));
    QVERIFY(!conn.open(QStringLiteral("Provider=SQLite;Data Source=") + junk));
    QFile f(junk);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The file must still hold the same 4096 x's byte for byte, so the refused open wrote nothing
    // into it.
    QCOMPARE(f.readAll(), QByteArray(4096, 'x'));
}

void TestAdoConnection::normalisedText_data()
{
    QTest::addColumn<QString>("extra");
    QTest::addColumn<bool>("passwordKept");  // in the open connection's text, protected
    QTest::addColumn<bool>("passwordStored"); // in the form kept in settings
    QTest::newRow("no password") << "" << false << false;
    QTest::newRow("password, persist true") << "User ID=admin;Password=s3cret;Persist Security Info=True" << true << true;
    QTest::newRow("password, persist false") << "User ID=admin;Password=s3cret;Persist Security Info=False" << true
                                             << false;
    QTest::newRow("password, persist not given") << "Password=s3cret" << true << false;
    QTest::newRow("password given protected") << QStringLiteral("Password=%1;Persist Security Info=True")
                                                     .arg(Protect::protect(QStringLiteral("s3cret")))
                                              << true << true;
}

void TestAdoConnection::normalisedText()
{
    QFETCH(QString, extra);
    QFETCH(bool, passwordKept);
    QFETCH(bool, passwordStored);
    AdoConnection conn;
    // The text uses a relative path, a lower-case provider and the provider placed after the data
    // source. It must come back with "SQLite" and the absolute path, as the comparisons below
    // require.
    const QString relative = QDir::current().relativeFilePath(m_file);
    QVERIFY2(conn.open(QStringLiteral("Data Source=%1;Provider=sqlite;%2").arg(relative, extra)),
             qPrintable(conn.lastError().description));
    const QString text = conn.connectionString();
    const ConnectionString cs(text);
    QCOMPARE(cs.value(QStringLiteral("Provider")), QStringLiteral("SQLite"));
    QCOMPARE(cs.value(QStringLiteral("Data Source")), QFileInfo(m_file).absoluteFilePath());
    // The clear password must never appear in the connection's own text in any row, even when it
    // was given in clear.
    QVERIFY(!text.contains(QLatin1String("s3cret")));
    QCOMPARE(cs.contains(QStringLiteral("Password")), passwordKept);
    if (passwordKept) {
        QVERIFY(Protect::isProtected(cs.value(QStringLiteral("Password"))));
        // unprotect yields an optional. value_or(QString()) turns a failure into an empty string,
        // which fails the comparison instead of being dereferenced.
        QCOMPARE(Protect::unprotect(cs.value(QStringLiteral("Password"))).value_or(QString()), QStringLiteral("s3cret"));
    }
    // persistedText is the form kept in settings. Per the rows, the password survives it only with
    // Persist Security Info=True. The "given protected" row shows that an already protected
    // password unprotects to s3cret, so it was not protected a second time.
    const ConnectionString stored(AdoConnection::persistedText(text));
    QCOMPARE(stored.contains(QStringLiteral("Password")), passwordStored);
    QCOMPARE(stored.value(QStringLiteral("Data Source")), cs.value(QStringLiteral("Data Source")));
    // The provider's text opens again, to the same text.
    conn.close();
    // open() with no argument reuses the stored text. It must open again and leave that text
    // exactly as it was, so normalising is stable on a second pass.
    QVERIFY(conn.open());
    QCOMPARE(conn.connectionString(), text);
}

void TestAdoConnection::providerSetOnItsOwn()
{
    AdoConnection conn;
    // The provider is set before a text that holds only the data source. The open must combine the
    // two and put Provider=SQLite at the front of the normalised text.
    conn.setProvider(QStringLiteral("SQLite"));
    conn.setConnectionString(QStringLiteral("Data Source=") + m_file);
    QCOMPARE(conn.provider(), QStringLiteral("SQLite"));
    QVERIFY2(conn.open(), qPrintable(conn.lastError().description));
    // engine() answers in lower case even though the provider was given as SQLite.
    QCOMPARE(conn.engine(), QStringLiteral("sqlite"));
    QVERIFY(conn.connectionString().startsWith(QLatin1String("Provider=SQLite;")));
    // A provider item in the text wins over the one set alone.
    AdoConnection jet;
    jet.setProvider(QStringLiteral("SQLite"));
    // This open fails although a working provider was set, which shows that the text's Provider
    // item replaced it.
    QVERIFY(!jet.open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=x.mdb")));
    QVERIFY(jet.lastError().description.contains(QLatin1String("Jet")));
}

void TestAdoConnection::openCloseReopen()
{
    AdoConnection conn;
    QCOMPARE(conn.state(), int(AdoConnection::StateClosed));
    QVERIFY(conn.open(FixtureDatabase::connectionString(m_file)));
    QCOMPARE(conn.state(), int(AdoConnection::StateOpen));
    QVERIFY(conn.database().isOpen());
    // A second open on an open connection fails with ObjectOpen and leaves the connection open.
    QVERIFY(!conn.open());
    QCOMPARE(conn.lastError().number, AdoError::ObjectOpen);
    QCOMPARE(conn.state(), int(AdoConnection::StateOpen));
    conn.close();
    QCOMPARE(conn.state(), int(AdoConnection::StateClosed));
    conn.close();  // closing twice is harmless
    // Reopening after close succeeds and clears the earlier ObjectOpen error.
    QVERIFY(conn.open());
    QVERIFY(!conn.lastError().isSet());
}

void TestAdoConnection::loginPrompt_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::newRow("confirmed") << true;
    QTest::newRow("cancelled") << false;
}

void TestAdoConnection::loginPrompt()
{
    QFETCH(bool, confirm);
    QString seenUser;
    QString seenPassword;
    bool masked = false;
    // The hook stands in for showing the dialog. It records what the dialog was filled with, types
    // a new password and returns the row's choice. setHook returns the hook it replaces, so that
    // hook can be restored.
    const auto previous = LoginDialog::setHook([&](LoginDialog &dialog) {
        seenUser = dialog.user();
        masked = dialog.passwordEdit()->echoMode() == QLineEdit::Password;
        seenPassword = dialog.passwordEdit()->text();
        dialog.passwordEdit()->setText(QStringLiteral("typed"));
        return confirm;
    });
    AdoConnection conn;
    conn.setLoginPrompt(true);
    // The prompt shows the stored password (masked), read from its protected form.
    const bool opened = conn.open(FixtureDatabase::connectionString(m_file) + QStringLiteral(";User ID=anna;Password=")
                                  + Protect::protect(QStringLiteral("stored")));
    // The hook is restored right after the open and before any comparison. A failing QCOMPARE
    // returns from the slot and would otherwise leave this hook in place for later tests.
    LoginDialog::setHook(previous);
    QCOMPARE(seenUser, QStringLiteral("anna"));
    QCOMPARE(seenPassword, QStringLiteral("stored"));
    QVERIFY(masked);
    QCOMPARE(opened, confirm);
    QCOMPARE(conn.state(), confirm ? int(AdoConnection::StateOpen) : int(AdoConnection::StateClosed));
    if (!confirm)
        QCOMPARE(conn.lastError().number, AdoError::LoginCancelled);
    // The typed password must not show in clear in the resulting text, whether the prompt was
    // confirmed or cancelled.
    QVERIFY(!conn.connectionString().contains(QLatin1String("typed")));
    if (confirm) {
        // The typed password stays with the text, protected, for the next connection.
        const QString kept = ConnectionString(conn.connectionString()).value(QStringLiteral("Password"));
        QVERIFY(Protect::isProtected(kept));
        QCOMPARE(Protect::unprotect(kept).value_or(QString()), QStringLiteral("typed"));
    }
}

void TestAdoConnection::loginPromptOnlyWithSomethingToAsk_data()
{
    QTest::addColumn<QString>("extra");
    QTest::addColumn<int>("prompts");
    // The fixture text alone has no user or password, so setLoginPrompt(true) must not show the
    // box. A user or a password in the text brings exactly one prompt.
    QTest::newRow("database file alone") << QString() << 0;
    QTest::newRow("a user named") << QStringLiteral(";User ID=anna") << 1;
    QTest::newRow("a password given") << QStringLiteral(";Password=secret") << 1;
}

// A database file has no logins of its own: with nothing in its text to ask
// about, it opens without the login box.
void TestAdoConnection::loginPromptOnlyWithSomethingToAsk()
{
    QFETCH(QString, extra);
    QFETCH(int, prompts);
    int asked = 0;
    // The hook counts dialogs and confirms each one, so every row must open whether it was
    // prompted or not.
    const auto previous = LoginDialog::setHook([&](LoginDialog &) {
        ++asked;
        return true;
    });
    AdoConnection conn;
    conn.setLoginPrompt(true);
    const bool opened = conn.open(FixtureDatabase::connectionString(m_file) + extra);
    LoginDialog::setHook(previous);
    QVERIFY2(opened, qPrintable(conn.lastError().description));
    QCOMPARE(asked, prompts);
}

void TestAdoConnection::dynamicProperties()
{
    AdoConnection conn;
    // An unknown property reads back as an invalid QVariant, not as zero.
    QVERIFY(!conn.property(QStringLiteral("Prompt")).isValid());
    conn.setProperty(QStringLiteral("Prompt"), 4);
    // Property names match without regard to case: set as Prompt, read as prompt.
    QCOMPARE(conn.property(QStringLiteral("prompt")).toInt(), 4);
    conn.setCommandTimeout(5);
    conn.setConnectionTimeout(7);
    conn.setCursorLocation(AdoConnection::UseClient);
    QCOMPARE(conn.commandTimeout(), 5);
    QCOMPARE(conn.connectionTimeout(), 7);
    QCOMPARE(conn.cursorLocation(), int(AdoConnection::UseClient));
}

// QTEST_MAIN provides a full application object, which the login dialog's widgets need.
QTEST_MAIN(TestAdoConnection)
#include "tst_adoconnection.moc"
