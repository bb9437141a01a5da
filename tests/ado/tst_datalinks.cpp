/*
 * Tests the data-link prompts and the DataLinkDialog that reads and writes connection strings.
 * Each prompt is answered through a static hook: a lambda fills the dialog's widgets and returns
 * true or false in place of OK or Cancel, so no test waits on a modal window. initTestCase builds
 * one fixture database in a temporary directory, and several tests share it. cleanup clears the
 * hook after every test, so a lambda that captured a finished test's locals is not left installed.
 * Other tests build a DataLinkDialog directly and check how it hides and protects passwords, tests
 * connections and creates database files, with messages caught by MessageRecorder.
 */
#include "adoconnection.h"
#include "adorecordset.h"
#include "connectionstring.h"
#include "datalinkdialog.h"
#include "datalinks.h"
#include "fixturedatabase.h"
#include "messageservice.h"
#include "protect.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QSpinBox>
#include <QStyle>
#include <QTemporaryDir>
#include <QCheckBox>
#include <QTest>

// The dialogs are answered through the hook, so no test waits on a modal window.
class TestDataLinks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void promptEditFillsAndWrites_data();
    void promptEditFillsAndWrites();
    void promptNew_data();
    void promptNew();
    void passwordNeverInClear();
    void pathAndTitleShownWhole();
    void passwordThatCannotBeProtectedIsNotTaken();
    void allowSavingPassword_data();
    void allowSavingPassword();
    void testConnection_data();
    void testConnection();
    void createNewDatabase();
    void createRefusesExistingFile();

private:
    // Holds every file these tests create, and is removed along with the test object; its validity
    // is checked first in initTestCase.
    QTemporaryDir m_dir;
    // Path of the fixture database made once in initTestCase; promptEditFillsAndWrites,
    // testConnection and createRefusesExistingFile expect it to exist.
    QString m_file;
};

void TestDataLinks::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_file = m_dir.filePath(QStringLiteral("training.db"));
    QString error;
    // FixtureDatabase::create reports a failure through error, and QVERIFY2 prints that text, so a
    // broken fixture stops the whole run with its reason.
    QVERIFY2(FixtureDatabase::create(m_file, &error), qPrintable(error));
}

void TestDataLinks::cleanup()
{
    // A hook left from a data-driven row would answer the next test's dialogs with the wrong
    // values.
    DataLinks::setHook(nullptr);
}

void TestDataLinks::promptEditFillsAndWrites_data()
{
    // Each row runs the test once, with the hook returning this value as the user's OK or Cancel.
    QTest::addColumn<bool>("confirm");
    QTest::newRow("confirmed") << true;
    QTest::newRow("cancelled") << false;
}

void TestDataLinks::promptEditFillsAndWrites()
{
    QFETCH(bool, confirm);
    const QString other = m_dir.filePath(QStringLiteral("other.db"));
    // Mode is an item the dialog has no field for, so the confirmed branch can check that
    // promptEdit keeps it rather than rebuilding the text from the widgets alone.
    const QString original = FixtureDatabase::connectionString(m_file) + QStringLiteral(";Mode=Share Deny None");
    QString seenFile;
    QString seenProvider;
    // Reads what the dialog loaded before overwriting the file box, so the check shows that the
    // connection was loaded into the dialog before the hook ran.
    DataLinks::setHook([&](DataLinkDialog &dialog) {
        seenFile = dialog.fileEdit()->text();
        seenProvider = dialog.provider();
        dialog.fileEdit()->setText(other);
        return confirm;
    });
    AdoConnection conn;
    conn.setConnectionString(original);
    DataLinks links;
    // promptEdit returns the hook's answer: true writes the dialog back into conn, false leaves
    // it.
    QCOMPARE(links.promptEdit(conn), confirm);
    QCOMPARE(seenFile, m_file);
    QCOMPARE(seenProvider, QStringLiteral("SQLite"));
    if (confirm) {
        // The written text is parsed and compared by key, so the test does not depend on the order
        // or quoting of its items.
        const ConnectionString cs(conn.connectionString());
        QCOMPARE(cs.value(QStringLiteral("Data Source")), other);
        QCOMPARE(cs.value(QStringLiteral("Provider")), QStringLiteral("SQLite"));
        // Items the dialog does not edit are carried over.
        QCOMPARE(cs.value(QStringLiteral("Mode")), QStringLiteral("Share Deny None"));
    } else {
        // On cancel the text must match character for character, Mode included.
        QCOMPARE(conn.connectionString(), original);
    }
}

void TestDataLinks::promptNew_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::newRow("confirmed") << true;
    QTest::newRow("cancelled") << false;
}

void TestDataLinks::promptNew()
{
    QFETCH(bool, confirm);
    DataLinks::setHook([&](DataLinkDialog &dialog) {
        // The provider is chosen by its item data, not by its shown text, so renaming the label
        // does not change the test.
        dialog.providerBox()->setCurrentIndex(dialog.providerBox()->findData(QStringLiteral("PostgreSQL")));
        dialog.hostEdit()->setText(QStringLiteral("db.example"));
        // A port other than PostgreSQL's usual 5432, so the written Port item can only have come
        // from the spin box.
        dialog.portBox()->setValue(6543);
        dialog.databaseEdit()->setText(QStringLiteral("training"));
        dialog.userEdit()->setText(QStringLiteral("clerk"));
        // The semicolon is the item separator of a connection string; getting it back whole after
        // unprotect shows the password survives both quoting and protection.
        dialog.passwordEdit()->setText(QStringLiteral("pa;ss"));
        return confirm;
    });
    DataLinks links;
    // promptNew gives a null pointer on cancel, and on OK a new connection that has not been
    // opened.
    const auto conn = links.promptNew();
    QCOMPARE(conn != nullptr, confirm);
    if (!conn)
        return;
    QCOMPARE(conn->state(), int(AdoConnection::StateClosed));
    const ConnectionString cs(conn->connectionString());
    QCOMPARE(cs.value(QStringLiteral("Provider")), QStringLiteral("PostgreSQL"));
    QCOMPARE(cs.value(QStringLiteral("Host")), QStringLiteral("db.example"));
    QCOMPARE(cs.value(QStringLiteral("Port")), QStringLiteral("6543"));
    QCOMPARE(cs.value(QStringLiteral("Database")), QStringLiteral("training"));
    QCOMPARE(cs.value(QStringLiteral("User ID")), QStringLiteral("clerk"));
    // The Password item holds protected text; value_or(QString()) turns a failed unprotect into an
    // empty string, so the comparison fails instead of crashing.
    QCOMPARE(Protect::unprotect(cs.value(QStringLiteral("Password"))).value_or(QString()), QStringLiteral("pa;ss"));
}

// The whole database path shows in its edit box, and the dialog is wide
// enough for its whole title, as Data Settings opens it.
void TestDataLinks::pathAndTitleShownWhole()
{
    const QString path = QStringLiteral("/home/training-administrator/.local/share/Quorvia/TrainingDatabase.db");
    const QString title = QStringLiteral("qvMainForm.QuorviaDatabase ConnectionString");
    QString shownPath;
    int pathWidth = 0;
    int pathRoom = 0;
    int titleWidth = 0;
    int dialogWidth = 0;
    DataLinks::setHook([&](DataLinkDialog &dialog) {
        // Showing the dialog and processing events lays it out, so the widths read below are the
        // real ones.
        dialog.show();
        QCoreApplication::processEvents();
        QLineEdit *edit = dialog.fileEdit();
        const QMargins margins = edit->textMargins();
        const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
        shownPath = edit->text();
        // The room for text is the box width minus the style frame on both sides, the text
        // margins, and a further 2 pixels on each side.
        pathRoom = edit->width() - 2 * frame - 2 * 2 - margins.left() - margins.right();
        pathWidth = edit->fontMetrics().horizontalAdvance(shownPath);
        QFont bold = dialog.font();
        bold.setBold(true);
        // The title is measured with a bold copy of the dialog's font, the wider of the two ways
        // it may be drawn.
        titleWidth = QFontMetrics(bold).horizontalAdvance(dialog.windowTitle());
        dialogWidth = dialog.width();
        // Cancelling means promptEdit returns false and the connection keeps its text.
        return false;
    });
    AdoConnection connection;
    connection.setConnectionString(QStringLiteral("Provider=SQLite;Data Source=%1").arg(path));
    QVERIFY(!DataLinks().promptEdit(connection, title));
    QCOMPARE(shownPath, path);
    QVERIFY2(pathWidth <= pathRoom, qPrintable(QStringLiteral("path %1 in %2").arg(pathWidth).arg(pathRoom)));
    // The title and the title bar's icon and buttons.
    QVERIFY2(dialogWidth >= titleWidth + 3 * 16, qPrintable(QStringLiteral("title %1 in %2").arg(titleWidth).arg(dialogWidth)));
}

void TestDataLinks::passwordNeverInClear()
{
    DataLinkDialog dialog;
    // Password echo mode masks the typed characters on screen.
    QCOMPARE(dialog.passwordEdit()->echoMode(), QLineEdit::Password);
    // The string arrives with its password already protected, so the dialog has to unprotect it to
    // fill the box.
    dialog.setConnectionString(QStringLiteral("Provider=PostgreSQL;Host=h;Database=d;User ID=u;Password=%1")
                                   .arg(Protect::protect(QStringLiteral("hidden"))));
    // The edit box holds the clear password (masked); the text it gives back does not.
    QCOMPARE(dialog.passwordEdit()->text(), QStringLiteral("hidden"));
    QVERIFY(!dialog.connectionString().contains(QLatin1String("hidden")));
    // Confirming unchanged settings gives back the same protected text.
    QCOMPARE(dialog.connectionString(), dialog.connectionString());
    const QString kept = Protect::protect(QStringLiteral("kept"));
    const QString text = QStringLiteral("Provider=PostgreSQL;Host=h;Port=5432;Database=d;User ID=u;Password=%1").arg(kept);
    dialog.setConnectionString(text);
    // An untouched password comes back as the same protected text that was passed in, not as a
    // fresh protection.
    QCOMPARE(ConnectionString(dialog.connectionString()).value(QStringLiteral("Password")), kept);
    dialog.passwordEdit()->setText(QStringLiteral("new one"));
    const QString changed = ConnectionString(dialog.connectionString()).value(QStringLiteral("Password"));
    // After an edit the Password item is new protected text that unprotects to what was typed.
    QVERIFY(changed != kept);
    QCOMPARE(Protect::unprotect(changed).value_or(QString()), QStringLiteral("new one"));
    // The second setConnectionString replaced the first string's fields: host read back, and Port
    // 5432 now set from the text.
    QCOMPARE(dialog.hostEdit()->text(), QStringLiteral("h"));
    QCOMPARE(dialog.portBox()->value(), 5432);
}

// When the key cannot be used, OK keeps the dialog open and says why, and a
// confirmed dialog does not change the connection: the password is never
// dropped silently.
void TestDataLinks::passwordThatCannotBeProtectedIsNotTaken()
{
    MessageRecorder recorder;
    // Protecting once makes sure the key file exists before its permissions are changed.
    QVERIFY(!Protect::protect(QStringLiteral("make the key")).isEmpty());
    // Adding ReadOther makes the key readable by others; the reason given below is expected to
    // name mode 0600.
    QVERIFY(QFile::setPermissions(Protect::keyFilePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    // The guard puts owner-only permissions back even when a check returns early, so later tests
    // can still protect passwords.
    auto restoreKey = qScopeGuard(
        [] { QFile::setPermissions(Protect::keyFilePath(), QFile::ReadOwner | QFile::WriteOwner); });
    DataLinkDialog dialog;
    dialog.setConnectionString(QStringLiteral("Provider=PostgreSQL;Host=h;Database=d;User ID=u"));
    dialog.passwordEdit()->setText(QStringLiteral("typed"));
    QString why;
    // With a pointer, connectionString reports why the password was left out; the text it returns
    // must not hold the clear password.
    const QString text = dialog.connectionString(&why);
    QVERIFY(why.contains(QLatin1String("0600")));
    QVERIFY(!text.contains(QLatin1String("typed")));
    // open() shows the dialog without a modal loop, so accept can be called from here.
    dialog.open();
    dialog.accept();
    // The refused accept leaves the dialog open, and its result stays Rejected.
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // Exactly one message was shown, starting with this sentence and a carriage return.
    QCOMPARE(recorder.texts().size(), 1);
    QVERIFY(recorder.texts().at(0).startsWith(
        QStringLiteral("The password could not be protected, so it cannot be kept with the connection.\r")));
    dialog.reject();

    recorder.clear();
    // setHook returns the hook it replaces; the guard below restores it when the test ends.
    const DataLinks::Hook previous = DataLinks::setHook([](DataLinkDialog &d) {
        d.passwordEdit()->setText(QStringLiteral("typed"));
        return true;
    });
    auto restoreHook = qScopeGuard([&] { DataLinks::setHook(previous); });
    AdoConnection connection;
    const QString before = QStringLiteral("Provider=PostgreSQL;Host=h;Port=5432;Database=d;User ID=u");
    connection.setConnectionString(before);
    // Both prompts refuse the confirmed dialog, and each shows one message, hence two in total.
    QVERIFY(!DataLinks().promptEdit(connection));
    QCOMPARE(connection.connectionString(), before);
    QVERIFY(!DataLinks().promptNew());
    QCOMPARE(recorder.texts().size(), 2);
}

void TestDataLinks::allowSavingPassword_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("checked");      // the box as the dialog opens
    QTest::addColumn<bool>("check");        // the user's choice
    QTest::addColumn<QString>("persist");   // "Persist Security Info" written back
    QTest::addColumn<bool>("stored");       // the password in the settings' form
    // Every row's server string holds the password p; the rows differ only in Persist Security
    // Info and the user's tick.
    const QString server = QStringLiteral("Provider=PostgreSQL;Host=h;Database=d;User ID=u;Password=p");
    QTest::newRow("not said, left") << server << false << false << "False" << false;
    QTest::newRow("not said, ticked") << server << false << true << "True" << true;
    QTest::newRow("saved, unticked") << server + QStringLiteral(";Persist Security Info=True") << true << false
                                     << "False" << false;
    // Lower-case true still ticks the box on opening.
    QTest::newRow("saved, left") << server + QStringLiteral(";Persist Security Info=true") << true << true << "True"
                                 << true;
    // A SQLite file has no login; its text keeps what it had.
    QTest::newRow("sqlite file") << QStringLiteral("Provider=SQLite;Data Source=/x.db") << false << false << ""
                                 << false;
}

void TestDataLinks::allowSavingPassword()
{
    QFETCH(QString, text);
    QFETCH(bool, checked);
    QFETCH(bool, check);
    QFETCH(QString, persist);
    QFETCH(bool, stored);
    DataLinkDialog dialog;
    dialog.setConnectionString(text);
    // The box opens ticked only when the text says Persist Security Info is true.
    QCOMPARE(dialog.savePasswordBox()->isChecked(), checked);
    dialog.savePasswordBox()->setChecked(check);
    const QString result = dialog.connectionString();
    // The written item is True or False for a server login, and has no value at all for a SQLite
    // file.
    QCOMPARE(ConnectionString(result).value(QStringLiteral("Persist Security Info")), persist);
    // persistedText gives the form that would be kept; the Password item is there only when saving
    // it was allowed.
    QCOMPARE(ConnectionString(AdoConnection::persistedText(result)).contains(QStringLiteral("Password")), stored);
}

void TestDataLinks::testConnection_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("works");
    QTest::newRow("existing database") << m_file << true;
    // A file that does not exist, so the test must fail and must not create it.
    QTest::newRow("missing file") << m_dir.filePath(QStringLiteral("nothing.db")) << false;
}

void TestDataLinks::testConnection()
{
    QFETCH(QString, file);
    QFETCH(bool, works);
    MessageRecorder recorder;
    DataLinkDialog dialog;
    dialog.setConnectionString(FixtureDatabase::connectionString(file));
    // testConnection returns the outcome, and shows exactly one message whose text is the dialog's
    // resultText.
    QCOMPARE(dialog.testConnection(), works);
    QCOMPARE(recorder.messages().size(), 1);
    QCOMPARE(recorder.messages().first().text, dialog.resultText());
    // Information on success, Exclamation on failure.
    QCOMPARE(recorder.messages().first().icon, works ? MessageService::Information : MessageService::Exclamation);
    if (!works)
        QVERIFY(dialog.resultText().contains(file));
    // SQLite can create a file on open; this checks that the failed test left no empty database
    // behind.
    QVERIFY(works || !QFile::exists(file));
}

void TestDataLinks::createNewDatabase()
{
    MessageRecorder recorder;
    const QString file = m_dir.filePath(QStringLiteral("new.db"));
    DataLinkDialog dialog;
    // On failure the dialog's resultText is printed.
    QVERIFY2(dialog.createNewDatabase(file), qPrintable(dialog.resultText()));
    // A new database also fills the file box, so the dialog's connection string points at it.
    QCOMPARE(dialog.fileEdit()->text(), file);
    auto conn = std::make_shared<AdoConnection>();
    // The connection string the dialog now gives must open the new file.
    QVERIFY2(conn->open(dialog.connectionString()), qPrintable(conn->lastError().description));
    const QStringList tables = {QStringLiteral("Participant"), QStringLiteral("Event"), QStringLiteral("Registration"),
                                QStringLiteral("EventRegistration"), QStringLiteral("Evaluation")};
    for (const QString &t : tables) {
        AdoRecordset rs;
        // Each expected table must exist in the new file and hold no rows.
        QVERIFY2(rs.open(t, conn, 3, 1, 2), qPrintable(t + QStringLiteral(": ") + rs.lastError().description));
        QCOMPARE(rs.recordCount(), 0);
    }
}

void TestDataLinks::createRefusesExistingFile()
{
    MessageRecorder recorder;
    QFile before(m_file);
    QVERIFY(before.open(QIODevice::ReadOnly));
    // The bytes before the refused call, to check the file is unchanged afterwards.
    const QByteArray content = before.readAll();
    before.close();
    DataLinkDialog dialog;
    // An existing file is refused with one Exclamation message and is not overwritten.
    QVERIFY(!dialog.createNewDatabase(m_file));
    QCOMPARE(recorder.messages().size(), 1);
    QCOMPARE(recorder.messages().first().icon, MessageService::Exclamation);
    QFile after(m_file);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), content);
}

// QTEST_MAIN creates a full application object, which the dialog's widgets need.
QTEST_MAIN(TestDataLinks)
#include "tst_datalinks.moc"
