/*
 * Tests for Protect, which seals secrets with a per-user key file and seals or opens the password
 * items inside connection strings. Before each test function, init points an environment variable
 * at a fresh temporary config directory, and cleanup restores that variable afterwards. As a
 * result, the key file at keyFilePath starts out absent every time and no two tests share a key.
 * The tests fix the contract: sealed values carry a marker and differ on every call. unprotect
 * rejects damaged values, a different key, a missing key and a key file whose mode is not 0600.
 * The storing helpers never write a clear password.
 */
#include "connectionstring.h"
#include "protect.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

class tst_Protect : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void roundTrip_data();
    void roundTrip();
    void protectedValueHidesPassword();
    void connectionStringRoundTrip_data();
    void connectionStringRoundTrip();
    void clearTextReadUnchanged_data();
    void clearTextReadUnchanged();
    void alreadyProtectedLeftAsIs();
    void damagedItem_data();
    void damagedItem();
    void otherUsersKeyRefused();
    void keyFileMode();
    void widePermissionsRefused();
    void missingKeyWhenUnprotecting();
    void connectionStringForStoring_data();
    void connectionStringForStoring();

private:
    // Owned by the test; created in init and deleted in cleanup.
    QTemporaryDir *m_dir = nullptr;
    QByteArray m_savedConfigDir;
};

void tst_Protect::init()
{
    // The previous value is saved so cleanup can put it back once the temporary directory is gone.
    m_savedConfigDir = qgetenv("QUORVIA_CONFIG_DIR");
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
    // The config dir points at a cfg subdirectory that does not exist yet, so the first protect
    // call must create the directory along with the key.
    qputenv("QUORVIA_CONFIG_DIR", QFile::encodeName(m_dir->path() + QStringLiteral("/cfg")));
}

void tst_Protect::cleanup()
{
    qputenv("QUORVIA_CONFIG_DIR", m_savedConfigDir);
    // Deleting the QTemporaryDir removes the directory and any key file inside it, so the next
    // test starts without a key.
    delete m_dir;
    m_dir = nullptr;
}

void tst_Protect::roundTrip_data()
{
    QTest::addColumn<QString>("secret");
    QTest::newRow("word") << QStringLiteral("s3cret");
    QTest::newRow("separators") << QStringLiteral("a;b=\"c'");
    QTest::newRow("unicode") << QStringLiteral("\u00fcber\u20ac");
    // A 500-character secret checks that protect has no length limit below that size.
    QTest::newRow("long") << QString(500, QLatin1Char('x'));
}

void tst_Protect::roundTrip()
{
    QFETCH(QString, secret);
    QString error;
    const QString sealed = Protect::protect(secret, &error);
    // On failure protect returns an empty string and fills *error, which then becomes the failure
    // message.
    QVERIFY2(!sealed.isEmpty(), qPrintable(error));
    QVERIFY(Protect::isProtected(sealed));
    // unprotect returns an optional that is empty on failure, with the reason in *error.
    const auto back = Protect::unprotect(sealed, &error);
    QVERIFY2(back.has_value(), qPrintable(error));
    QCOMPARE(*back, secret);
}

void tst_Protect::protectedValueHidesPassword()
{
    const QString secret = QStringLiteral("VerySecretPassword");
    const QString a = Protect::protect(secret);
    const QString b = Protect::protect(secret);
    QVERIFY(!a.contains(secret));
    // The decoded payload is checked as well, so the secret is not merely base64-encoded.
    QVERIFY(!QString::fromLatin1(QByteArray::fromBase64(a.mid(8).toLatin1())).contains(secret));
    // Two seals of the same secret differ, so equal passwords cannot be spotted by comparing
    // stored values.
    QVERIFY2(a != b, "a fresh nonce per protection");
}

void tst_Protect::connectionStringRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("passwordName");
    QTest::newRow("Password") << QStringLiteral("Provider=QPSQL;Host=db;User ID=sam;Password=\"Pa55;w=rd\"")
                              << QStringLiteral("Password");
    QTest::newRow("Pwd quoted") << QStringLiteral("Provider=QPSQL;Pwd=\" spaced;\";Database=t")
                                << QStringLiteral("Pwd");
    QTest::newRow("Jet database password")
        << QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=x.mdb;Jet OLEDB:Database Password=jet")
        << QStringLiteral("Jet OLEDB:Database Password");
}

void tst_Protect::connectionStringRoundTrip()
{
    QFETCH(QString, text);
    QFETCH(QString, passwordName);
    const ConnectionString original(text);
    const QString password = original.value(passwordName);
    QVERIFY(!password.isEmpty());

    QString error;
    const QString sealed = Protect::protectConnectionString(text, &error);
    QVERIFY2(!sealed.isEmpty(), qPrintable(error));
    const ConnectionString sealedCs(sealed);
    // Looking the item up by its original name shows that the name is kept and only the value is
    // replaced by a sealed one.
    QVERIFY(Protect::isProtected(sealedCs.value(passwordName)));
    QVERIFY(!sealed.contains(password));
    // Every other item stays as it was, in its place.
    QCOMPARE(sealedCs.items().size(), original.items().size());
    for (qsizetype i = 0; i < original.items().size(); ++i) {
        QCOMPARE(sealedCs.items().at(i).first, original.items().at(i).first);
        // Password items are skipped here because their values are the ones expected to change.
        if (!ConnectionString::isPasswordItem(original.items().at(i).first))
            QCOMPARE(sealedCs.items().at(i).second, original.items().at(i).second);
    }

    const auto clear = Protect::unprotectConnectionString(sealed, &error);
    QVERIFY2(clear.has_value(), qPrintable(error));
    // Comparing parsed items instead of raw text lets the quoting differ after the round trip, as
    // long as every value comes back.
    QCOMPARE(ConnectionString(*clear).items(), original.items());
}

void tst_Protect::clearTextReadUnchanged_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("clear password") << QStringLiteral("Provider=QPSQL;Password=plain ;User ID=x");
    QTest::newRow("no password") << QStringLiteral("Provider=QSQLITE;Data Source=/tmp/t.db");
    QTest::newRow("empty") << QString();
}

void tst_Protect::clearTextReadUnchanged()
{
    QFETCH(QString, text);
    QString error;
    const auto read = Protect::unprotectConnectionString(text, &error);
    QVERIFY2(read.has_value(), qPrintable(error));
    // Text with no sealed item comes back exactly as given, including the trailing blank after
    // plain, so it is not reparsed and rewritten.
    QCOMPARE(*read, text);
    // Reading clear text needs no key and creates none.
    QVERIFY(!QFile::exists(Protect::keyFilePath()));
}

void tst_Protect::alreadyProtectedLeftAsIs()
{
    // protectConnectionString does not seal an already sealed password again, and text without a
    // password item comes back unchanged.
    const QString once = Protect::protectConnectionString(QStringLiteral("A=1;Password=x"));
    QVERIFY(!once.isEmpty());
    QCOMPARE(Protect::protectConnectionString(once), once);
    const QString noPassword = QStringLiteral("Provider=QSQLITE;Data Source=a.db");
    QCOMPARE(Protect::protectConnectionString(noPassword), noPassword);
}

void tst_Protect::damagedItem_data()
{
    // Each number picks a kind of damage that the switch in damagedItem applies to a fresh seal.
    QTest::addColumn<int>("damage");
    QTest::newRow("flipped character") << 0;
    QTest::newRow("truncated") << 1;
    QTest::newRow("not base64") << 2;
    QTest::newRow("marker only") << 3;
}

void tst_Protect::damagedItem()
{
    QFETCH(int, damage);
    const QString sealed = Protect::protect(QStringLiteral("secret-password"));
    QVERIFY(!sealed.isEmpty());
    QString bad = sealed;
    const qsizetype markerLength = qsizetype(qstrlen(Protect::Marker));
    switch (damage) {
    case 0: {
        // A character 30 places past the marker lies inside the encoded payload; swapping it
        // between A and B keeps the text decodable but changes the payload.
        const qsizetype at = markerLength + 30;
        bad[at] = bad.at(at) == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
        break;
    }
    case 1:
        bad.chop(8);
        break;
    case 2:
        bad = QLatin1String(Protect::Marker) + QStringLiteral("!!not*base64!!");
        break;
    case 3:
        bad = QLatin1String(Protect::Marker);
        break;
    }
    QString error;
    QVERIFY(!Protect::unprotect(bad, &error).has_value());
    // Every kind of damage reports the same damaged reason, and the message must never echo the
    // secret.
    QVERIFY(error.contains(QStringLiteral("damaged")));
    QVERIFY(!error.contains(QStringLiteral("secret-password")));

    error.clear();
    const QString cs = QStringLiteral("Provider=QPSQL;Password=") + bad;
    // The damaged value passes through ConnectionString so it is quoted the way toString writes
    // it; the connection-string path must fail too, rather than pass the bad value through.
    QVERIFY(!Protect::unprotectConnectionString(ConnectionString(cs).toString(), &error).has_value());
    QVERIFY(!error.isEmpty());
}

void tst_Protect::otherUsersKeyRefused()
{
    const QString sealed = Protect::protect(QStringLiteral("mine"));
    QVERIFY(!sealed.isEmpty());
    // Another key in another config dir stands for another user.
    QTemporaryDir other;
    // A second config dir means a second key, which is how another user is modelled here.
    qputenv("QUORVIA_CONFIG_DIR", QFile::encodeName(other.path()));
    // This call creates the other key; without it, unprotect would fail on a missing key instead
    // of on a wrong one.
    QVERIFY(!Protect::protect(QStringLiteral("theirs")).isEmpty());
    QString error;
    QVERIFY(!Protect::unprotect(sealed, &error).has_value());
    QVERIFY(!error.isEmpty());
}

void tst_Protect::keyFileMode()
{
    // The key is created by the first protect call, not before.
    QVERIFY(!QFile::exists(Protect::keyFilePath()));
    QVERIFY(!Protect::protect(QStringLiteral("x")).isEmpty());
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(Protect::keyFilePath()).constData(), &st), 0);
    // The key must be readable and writable by the owner only; masking with 0777 strips the
    // file-type bits from st_mode.
    QCOMPARE(int(st.st_mode & 0777), 0600);
    QVERIFY(S_ISREG(st.st_mode));
    // No temporary file is left beside the key.
    const QStringList entries = QDir(m_dir->path() + QStringLiteral("/cfg")).entryList(QDir::Files | QDir::Hidden);
    // Hidden files are listed too, so finding only protect.key shows that creating the key leaves
    // no temporary file behind.
    QCOMPARE(entries, QStringList{QStringLiteral("protect.key")});
    // The same key is used from then on.
    const QString sealed = Protect::protect(QStringLiteral("again"));
    // value_or turns a failed unprotect into an empty string, so the comparison reports it.
    QCOMPARE(Protect::unprotect(sealed).value_or(QString()), QStringLiteral("again"));
}

void tst_Protect::widePermissionsRefused()
{
    const QString sealed = Protect::protect(QStringLiteral("pw"));
    QVERIFY(!sealed.isEmpty());
    const QByteArray keyPath = QFile::encodeName(Protect::keyFilePath());
    // Widening the mode to 0644 makes every later use of the key refuse, for sealing and opening
    // alike.
    QCOMPARE(::chmod(keyPath.constData(), 0644), 0);

    QString error;
    QVERIFY(!Protect::unprotect(sealed, &error).has_value());
    // The error names the required mode.
    QVERIFY(error.contains(QStringLiteral("0600")));
    error.clear();
    QVERIFY(Protect::protect(QStringLiteral("pw"), &error).isEmpty());
    QVERIFY(!error.isEmpty());
    error.clear();
    QVERIFY(Protect::protectConnectionString(QStringLiteral("Password=pw"), &error).isEmpty());
    QVERIFY(!error.isEmpty());
    // The refused key is neither replaced nor loosened further.
    struct stat st;
    QCOMPARE(::stat(keyPath.constData(), &st), 0);
    // Protect neither rewrites nor re-modes a key file it refuses.
    QCOMPARE(int(st.st_mode & 0777), 0644);

    QCOMPARE(::chmod(keyPath.constData(), 0600), 0);
    // Restoring 0600 makes the earlier seal readable again, showing that the key itself was never
    // touched.
    QCOMPARE(Protect::unprotect(sealed).value_or(QString()), QStringLiteral("pw"));
}

void tst_Protect::missingKeyWhenUnprotecting()
{
    const QString sealed = Protect::protect(QStringLiteral("pw"));
    // Removing the key after sealing models a lost key; unprotect must fail rather than make a new
    // key that could never open the seal.
    QVERIFY(QFile::remove(Protect::keyFilePath()));
    QString error;
    QVERIFY(!Protect::unprotect(sealed, &error).has_value());
    QVERIFY(!error.isEmpty());
    QVERIFY2(!QFile::exists(Protect::keyFilePath()), "unprotecting never makes a new key");
}

void tst_Protect::connectionStringForStoring_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("keyUsable");
    QTest::addColumn<QString>("stored");  // "protected" for the protected form
    QTest::newRow("password protected") << "Provider=SQLite;Password=pw;Data Source=a.db" << true << "protected";
    QTest::newRow("no password") << "Provider=SQLite;Data Source=a.db" << true << "Provider=SQLite;Data Source=a.db";
    // With an unusable key the password item is dropped entirely, and the other items keep their
    // order.
    QTest::newRow("key unusable: password left out") << "Provider=SQLite;Pwd=pw;Data Source=a.db" << false
                                                     << "Provider=SQLite;Data Source=a.db";
    QTest::newRow("key unusable, no password") << "Provider=SQLite;Data Source=a.db" << false
                                               << "Provider=SQLite;Data Source=a.db";
}

// The form kept in saved state: protected, or without the password and with
// the reason; never the clear password and never an empty connection.
void tst_Protect::connectionStringForStoring()
{
    QFETCH(QString, text);
    QFETCH(bool, keyUsable);
    QFETCH(QString, stored);
    // The key is made first, so the unusable rows can widen the mode of a file that already
    // exists.
    QVERIFY(!Protect::protect(QStringLiteral("make the key")).isEmpty());
    const QByteArray keyPath = QFile::encodeName(Protect::keyFilePath());
    if (!keyUsable)
        QCOMPARE(::chmod(keyPath.constData(), 0644), 0);
    // error starts out non-empty to show that connectionStringToStore clears it when nothing goes
    // wrong.
    QString error = QStringLiteral("stale");
    const QString result = Protect::connectionStringToStore(text, &error);
    // Every row that has a password uses the value pw, so the presence of pw tells whether a
    // password was given.
    const bool passwordGiven = text.contains(QLatin1String("pw"));
    // An error is reported only when a password had to be left out.
    QCOMPARE(error.isEmpty(), keyUsable || !passwordGiven);
    if (stored == QLatin1String("protected")) {
        QVERIFY(!result.contains(QLatin1String("=pw")));
        QVERIFY(result.contains(QLatin1String(Protect::Marker)));
    } else {
        QCOMPARE(result, stored);
    }
    // Read back: the clear text when the key is usable; a password that
    // cannot be read is left empty with the reason.
    QCOMPARE(::chmod(keyPath.constData(), 0600), 0);
    const QString back = Protect::connectionStringFromStore(result, &error);
    QVERIFY(error.isEmpty());
    // With an unusable key, the stored form already lacks the password, so reading gives that
    // reduced text back.
    QCOMPARE(back, keyUsable ? text : stored);
    if (stored == QLatin1String("protected")) {
        QCOMPARE(::chmod(keyPath.constData(), 0644), 0);
        // When the key becomes unusable after storing, reading keeps the password item with an
        // empty value and gives the reason, rather than failing the whole connection.
        QCOMPARE(Protect::connectionStringFromStore(result, &error),
                 QStringLiteral("Provider=SQLite;Password=;Data Source=a.db"));
        QVERIFY(error.contains(QLatin1String("0600")));
        QCOMPARE(::chmod(keyPath.constData(), 0600), 0);
    }
}

QTEST_GUILESS_MAIN(tst_Protect)
#include "tst_protect.moc"
