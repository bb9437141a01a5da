/*
 * Checks the JSON-file registry store. It covers value round trips for each type in both hives,
 * names that ignore case but keep their stored spelling, insertion order, and deletes. It also
 * covers how the store handles unreadable files, other writers, locks, failed writes, deep keys
 * and large keys. Each test points the config-dir environment variable at a fresh temporary
 * directory and reloads the shared Registry instance, so one test's state does not reach the next.
 * Tests write through the registry, often reload to check what reached the file, and use
 * storeFile, readFile and writeFile to put corrupt or foreign contents on disk.
 */
#include "registry.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// Registers RegValue and Hive with the metatype system so they can be test-data columns and QFETCH
// targets.
Q_DECLARE_METATYPE(RegValue)
Q_DECLARE_METATYPE(Hive)

namespace {

// The key most tests write under; backslashes separate key names.
const QString kBase = QStringLiteral("Software\\Quorvia\\Tests");

QByteArray allBytes()
{
    QByteArray b;
    // Every byte value from 0 to 255 once, in order, so a binary round trip covers NUL and 0xFF as
    // well.
    for (int i = 0; i < 256; ++i)
        b.append(char(i));
    return b;
}

// Test fixtures spell JSON with single quotes for readability.
QByteArray json(const char *text)
{
    // Every single quote becomes a double quote, so a fixture cannot hold a literal single quote;
    // {'a':1} becomes {"a":1}.
    return QByteArray(text).replace('\'', '"');
}

QString storeFile(Hive hive)
{
    // CurrentUser maps to HKCU.json and any other hive to HKCR.json, both in the current config
    // dir.
    return Registry::configDir() + (hive == Hive::CurrentUser ? QStringLiteral("/HKCU.json") : QStringLiteral("/HKCR.json"));
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A file that can't be opened reads as empty, the same as an empty file.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // True only when the file opened, was truncated and took every byte.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

} // namespace

class TestRegistry : public QObject
{
    Q_OBJECT

private:
    // Created in init and deleted in cleanup, which removes the directory with the store files in
    // it.
    QTemporaryDir *m_dir = nullptr;
    // One shared instance, so its loaded state outlives each test unless reload is called.
    Registry &reg() { return Registry::instance(); }

private slots:
    void init()
    {
        m_dir = new QTemporaryDir;
        QVERIFY(m_dir->isValid());
        // The config dir is a subdirectory that doesn't exist yet, so each test starts with no
        // store files.
        qputenv("QUORVIA_CONFIG_DIR", QFile::encodeName(m_dir->path() + QStringLiteral("/config")));
        reg().reload();
        // A missing store is not a load error.
        QVERIFY(reg().loadError().isEmpty());
    }

    void cleanup()
    {
        delete m_dir;
        m_dir = nullptr;
    }

    void configDirFollowsEnvironment()
    {
        QCOMPARE(Registry::configDir(), m_dir->path() + QStringLiteral("/config"));
        // With the variable empty, configDir uses the cleaned XDG_CONFIG_HOME plus the application
        // folder when that is set; in every case the path ends in that folder.
        qputenv("QUORVIA_CONFIG_DIR", QByteArray());
        const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
        if (!xdg.isEmpty())
            QCOMPARE(Registry::configDir(), QDir::cleanPath(xdg) + QStringLiteral("/Quorvia"));
        QVERIFY(Registry::configDir().endsWith(QStringLiteral("/Quorvia")));
    }

    void valueRoundTrip_data()
    {
        QTest::addColumn<Hive>("hive");
        QTest::addColumn<QString>("name");
        QTest::addColumn<RegValue>("value");
        QTest::newRow("string") << Hive::CurrentUser << "Packages" << RegValue::fromString(QStringLiteral("pkg1;pkg2"));
        QTest::newRow("empty string") << Hive::CurrentUser << "Empty" << RegValue::fromString(QString());
        QTest::newRow("unicode string, quotes, newline")
            << Hive::CurrentUser << "Text" << RegValue::fromString(QStringLiteral("Gr\u00fc\u00dfe \"x\"\\\n\u4e2d"));
        // An empty name stands for the key's default value.
        QTest::newRow("default value") << Hive::ClassesRoot << "" << RegValue::fromString(QStringLiteral("Quorvia Registration Control"));
        QTest::newRow("integer zero") << Hive::CurrentUser << "Zero" << RegValue::fromInteger(0);
        // Both ends of the qint32 range must survive the file.
        QTest::newRow("integer min") << Hive::CurrentUser << "Min" << RegValue::fromInteger(std::numeric_limits<qint32>::min());
        QTest::newRow("integer max") << Hive::ClassesRoot << "Max" << RegValue::fromInteger(std::numeric_limits<qint32>::max());
        QTest::newRow("binary all bytes") << Hive::CurrentUser << "MainForm" << RegValue::fromBinary(allBytes());
        QTest::newRow("binary empty") << Hive::CurrentUser << "Nothing" << RegValue::fromBinary(QByteArray());
    }

    void valueRoundTrip()
    {
        QFETCH(Hive, hive);
        QFETCH(QString, name);
        QFETCH(RegValue, value);

        QVERIFY2(reg().setValue(hive, kBase, name, value), qPrintable(reg().lastError()));
        // The value is readable at once and the store file exists, so setValue wrote to disk right
        // away.
        QCOMPARE(reg().value(hive, kBase, name), std::optional<RegValue>(value));
        QVERIFY(QFile::exists(storeFile(hive)));

        // After reload only the file is read, so the checks below test what was written.
        reg().reload();
        QVERIFY(reg().loadError().isEmpty());
        const std::optional<RegValue> back = reg().value(hive, kBase, name);
        QVERIFY(back.has_value());
        // Types are compared as ints so a mismatch prints numbers; then the whole value is
        // compared.
        QCOMPARE(int(back->type), int(value.type));
        QVERIFY(*back == value);
        // The other hive does not see it.
        const Hive other = hive == Hive::CurrentUser ? Hive::ClassesRoot : Hive::CurrentUser;
        QVERIFY(!reg().value(other, kBase, name).has_value());
    }

    void typedSettersAndStringFallback()
    {
        QVERIFY(reg().setString(Hive::CurrentUser, kBase, QStringLiteral("S"), QStringLiteral("text")));
        QVERIFY(reg().setInteger(Hive::CurrentUser, kBase, QStringLiteral("I"), -7));
        QVERIFY(reg().setBinary(Hive::CurrentUser, kBase, QStringLiteral("B"), QByteArray("\x01\x02", 2)));
        reg().reload();
        QCOMPARE(reg().stringValue(Hive::CurrentUser, kBase, QStringLiteral("S"), QStringLiteral("fb")), QStringLiteral("text"));
        QCOMPARE(reg().stringValue(Hive::CurrentUser, kBase, QStringLiteral("I"), QStringLiteral("fb")), QStringLiteral("fb"));
        QCOMPARE(reg().stringValue(Hive::CurrentUser, kBase, QStringLiteral("Missing"), QStringLiteral("fb")), QStringLiteral("fb"));
        QCOMPARE(reg().value(Hive::CurrentUser, kBase, QStringLiteral("I"))->integer, -7);
        QCOMPARE(reg().value(Hive::CurrentUser, kBase, QStringLiteral("B"))->binary, QByteArray("\x01\x02", 2));
        // A value may change its type.
        QVERIFY(reg().setString(Hive::CurrentUser, kBase, QStringLiteral("I"), QStringLiteral("now text")));
        reg().reload();
        QCOMPARE(int(reg().value(Hive::CurrentUser, kBase, QStringLiteral("I"))->type), int(RegValue::String));
    }

    void enumerationKeepsInsertionOrder_data()
    {
        QTest::addColumn<QStringList>("names");
        // Orders that differ from sorted order; the empty name is the default value and gets no
        // sub-key.
        QTest::newRow("unsorted") << QStringList{"zeta", "Alpha", "mid", "beta"};
        QTest::newRow("reverse") << QStringList{"c", "b", "a"};
        QTest::newRow("with default value") << QStringList{"x", "", "A"};
    }

    void enumerationKeepsInsertionOrder()
    {
        QFETCH(QStringList, names);
        for (const QString &n : std::as_const(names)) {
            QVERIFY(reg().setInteger(Hive::CurrentUser, kBase, n, 1));
            // A sub-key is made for every name except the empty one.
            if (!n.isEmpty())
                QVERIFY(reg().createKey(Hive::CurrentUser, kBase + QLatin1Char('\\') + n));
        }
        // Overwriting keeps the place.
        QVERIFY(reg().setInteger(Hive::CurrentUser, kBase, names.first(), 2));
        QStringList keyNames = names;
        // Sub-key names are the value names without the empty one.
        keyNames.removeAll(QString());

        // Values and sub-keys are listed in the order first written, both before and after the
        // reload below.
        QCOMPARE(reg().valueNames(Hive::CurrentUser, kBase), names);
        QCOMPARE(reg().subKeys(Hive::CurrentUser, kBase), keyNames);
        reg().reload();
        QCOMPARE(reg().valueNames(Hive::CurrentUser, kBase), names);
        QCOMPARE(reg().subKeys(Hive::CurrentUser, kBase), keyNames);
        // Creating the base path made the single sub-key under Software.
        QCOMPARE(reg().subKeys(Hive::CurrentUser, QStringLiteral("Software")), QStringList{QStringLiteral("Quorvia")});
    }

    void namesIgnoreCaseAndKeepIt_data()
    {
        QTest::addColumn<QString>("createdPath");
        QTest::addColumn<QString>("createdName");
        QTest::addColumn<QString>("askedPath");
        QTest::addColumn<QString>("askedName");
        // The asked spellings differ only in case, and the last also starts with a backslash,
        // which is ignored.
        QTest::newRow("upper") << "Software\\Quorvia\\ComponentDesigner" << "MainForm"
                               << "SOFTWARE\\QUORVIA\\COMPONENTDESIGNER" << "MAINFORM";
        QTest::newRow("lower") << "Software\\Quorvia\\ComponentDesigner" << "Packages"
                               << "software\\quorvia\\componentdesigner" << "packages";
        QTest::newRow("leading backslash") << "Software\\Quorvia\\MDIBarManager" << "Bar"
                                           << "\\Software\\quorvia\\mdibarmanager" << "bAR";
    }

    void namesIgnoreCaseAndKeepIt()
    {
        QFETCH(QString, createdPath);
        QFETCH(QString, createdName);
        QFETCH(QString, askedPath);
        QFETCH(QString, askedName);

        QVERIFY(reg().setString(Hive::CurrentUser, createdPath, createdName, QStringLiteral("one")));
        QVERIFY(reg().keyExists(Hive::CurrentUser, askedPath));
        QCOMPARE(reg().stringValue(Hive::CurrentUser, askedPath, askedName), QStringLiteral("one"));

        // Writing under the other spelling changes the same value and key.
        QVERIFY(reg().setString(Hive::CurrentUser, askedPath, askedName, QStringLiteral("two")));
        // createKey of an existing key under another spelling succeeds without adding a key.
        QVERIFY(reg().createKey(Hive::CurrentUser, askedPath));
        reg().reload();
        // Only the first spelling is listed, so the second write updated the value rather than
        // adding another.
        QCOMPARE(reg().valueNames(Hive::CurrentUser, createdPath), QStringList{createdName});
        // For A\B\C the parent is A\B, and its only sub-key must be listed as C, spelled as first
        // created.
        const QStringList parts = createdPath.split(QLatin1Char('\\'));
        QCOMPARE(reg().subKeys(Hive::CurrentUser, parts.mid(0, parts.size() - 1).join(QLatin1Char('\\'))),
                 QStringList{parts.last()});
        QCOMPARE(reg().stringValue(Hive::CurrentUser, createdPath, createdName), QStringLiteral("two"));
    }

    void deleteValueAndKey()
    {
        // A key with two sub-keys, next to a sibling under the same parent that must survive its
        // deletion.
        const QString clsid = QStringLiteral("CLSID\\{A84730D3-6DC3-11D4-BFD7-000000000000}");
        QVERIFY(reg().setString(Hive::ClassesRoot, clsid, QString(), QStringLiteral("desc")));
        QVERIFY(reg().setString(Hive::ClassesRoot, clsid + QStringLiteral("\\InprocServer32"), QString(), QStringLiteral("/x.so")));
        QVERIFY(reg().setString(Hive::ClassesRoot, clsid + QStringLiteral("\\ProgID"), QString(), QStringLiteral("A.B")));
        QVERIFY(reg().setString(Hive::ClassesRoot, QStringLiteral("CLSID\\{other}"), QString(), QStringLiteral("keep")));
        QVERIFY(reg().setString(Hive::ClassesRoot, clsid, QStringLiteral("Extra"), QStringLiteral("v")));

        // Deleting by another case works, and only the default value is left.
        QVERIFY(reg().deleteValue(Hive::ClassesRoot, clsid, QStringLiteral("EXTRA")));
        QCOMPARE(reg().valueNames(Hive::ClassesRoot, clsid), QStringList{QString()});
        // A second delete of the same value reports false.
        QVERIFY(!reg().deleteValue(Hive::ClassesRoot, clsid, QStringLiteral("Extra")));

        // A lower-cased path deletes the key together with its sub-keys.
        QVERIFY(reg().deleteKey(Hive::ClassesRoot, clsid.toLower()));
        reg().reload();
        QVERIFY(!reg().keyExists(Hive::ClassesRoot, clsid));
        QVERIFY(!reg().keyExists(Hive::ClassesRoot, clsid + QStringLiteral("\\InprocServer32")));
        QCOMPARE(reg().subKeys(Hive::ClassesRoot, QStringLiteral("CLSID")), QStringList{QStringLiteral("{other}")});
        QCOMPARE(reg().stringValue(Hive::ClassesRoot, QStringLiteral("CLSID\\{other}"), QString()), QStringLiteral("keep"));
        // Deleting a key that is already gone reports false, and the empty path, the hive root, is
        // refused.
        QVERIFY(!reg().deleteKey(Hive::ClassesRoot, clsid));
        QVERIFY(!reg().deleteKey(Hive::ClassesRoot, QString()));
    }

    void missingKeysReadEmpty()
    {
        QVERIFY(!reg().keyExists(Hive::CurrentUser, QStringLiteral("No\\Such")));
        QVERIFY(reg().subKeys(Hive::CurrentUser, QStringLiteral("No\\Such")).isEmpty());
        QVERIFY(reg().valueNames(Hive::CurrentUser, QStringLiteral("No\\Such")).isEmpty());
        QVERIFY(!reg().value(Hive::CurrentUser, QStringLiteral("No\\Such"), QString()).has_value());
        // Reads create no store file.
        QVERIFY(!QFile::exists(storeFile(Hive::CurrentUser))); // reading creates nothing
    }

    void unreadableStoreIsMovedAsideAndKept_data()
    {
        QTest::addColumn<Hive>("hive");
        QTest::addColumn<QByteArray>("content");
        // The length is given because the bytes contain a NUL; sizeof counts the terminator, hence
        // the minus one.
        QTest::newRow("garbage") << Hive::CurrentUser << QByteArray("\x00\xff not json", sizeof("\x00\xff not json") - 1);
        QTest::newRow("truncated") << Hive::CurrentUser
                                   << json("{'format':'quorvia-registry','version':1,'root':{'values':[{'name':'A','ty");
        // Valid JSON but not the store's format.
        QTest::newRow("foreign json") << Hive::ClassesRoot << json("{'hello':[1,2,3]}");
        QTest::newRow("empty file") << Hive::ClassesRoot << QByteArray();
        QTest::newRow("bad base64") << Hive::CurrentUser
                                    << json("{'format':'quorvia-registry','version':1,'root':{'name':'','keys':[],"
                                                  "'values':[{'name':'B','type':'binary','data':'***'}]}}");
        QTest::newRow("integer out of range") << Hive::CurrentUser
                                              << json("{'format':'quorvia-registry','version':1,'root':{'name':'','keys':[],"
                                                            "'values':[{'name':'I','type':'integer','data':4294967296}]}}");
    }

    void unreadableStoreIsMovedAsideAndKept()
    {
        QFETCH(Hive, hive);
        QFETCH(QByteArray, content);
        const Hive other = hive == Hive::CurrentUser ? Hive::ClassesRoot : Hive::CurrentUser;
        // The other hive gets a value first, to show that the failure stays within one hive.
        QVERIFY(reg().setString(other, kBase, QStringLiteral("Good"), QStringLiteral("kept")));
        QVERIFY(QDir().mkpath(Registry::configDir()));
        QVERIFY(writeFile(storeFile(hive), content));

        reg().reload();
        const QString error = reg().loadError();
        QVERIFY(!error.isEmpty());
        // The load error names the bad file and says it was moved.
        QVERIFY2(error.contains(storeFile(hive)), qPrintable(error));
        QVERIFY(error.contains(QStringLiteral("moved")));

        // Exactly one copy named after the store file with a ".corrupt-" suffix exists and holds
        // the unchanged bytes; the store file itself is gone.
        const QStringList aside = QDir(Registry::configDir())
                                      .entryList({QFileInfo(storeFile(hive)).fileName() + QStringLiteral(".corrupt-*")}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QCOMPARE(readFile(Registry::configDir() + QLatin1Char('/') + aside.first()), content);
        QVERIFY(!QFile::exists(storeFile(hive)));
        // The bad hive reads as empty while the other keeps its value.
        QVERIFY(reg().valueNames(hive, kBase).isEmpty());
        QCOMPARE(reg().stringValue(other, kBase, QStringLiteral("Good")), QStringLiteral("kept"));

        // The hive works again, and the copy set aside is left alone.
        QVERIFY(reg().setString(hive, kBase, QStringLiteral("New"), QStringLiteral("v")));
        reg().reload();
        QVERIFY(reg().loadError().isEmpty());
        QCOMPARE(reg().stringValue(hive, kBase, QStringLiteral("New")), QStringLiteral("v"));
        // The copy still holds the same bytes after the hive was written again.
        QCOMPARE(readFile(Registry::configDir() + QLatin1Char('/') + aside.first()), content);
    }

    void changesOfAnotherWriterAreSeenAndKept()
    {
        // Another process (or another copy of this store in a loaded library)
        // replaces the file; this instance must neither miss nor overwrite it.
        QVERIFY(reg().setString(Hive::CurrentUser, kBase, QStringLiteral("A"), QStringLiteral("a")));
        // This snapshot holds A but not B.
        const QByteArray snapshotWithA = readFile(storeFile(Hive::CurrentUser));
        QVERIFY(reg().setString(Hive::CurrentUser, kBase, QStringLiteral("B"), QStringLiteral("b")));
        QVERIFY(!reg().valueNames(Hive::CurrentUser, kBase).isEmpty());

        // QSaveFile writes a temporary file and renames it over the store on commit, so the store
        // is replaced whole.
        QSaveFile other(storeFile(Hive::CurrentUser));
        QVERIFY(other.open(QIODevice::WriteOnly));
        // The copy comes first because replace edits in place; the stored string "a" becomes "from
        // other".
        other.write(QByteArray(snapshotWithA).replace("\"a\"", "\"from other\""));
        QVERIFY(other.commit());

        // Without a reload, the next read picks up the replaced file, so B, which only this
        // instance wrote, is gone.
        QCOMPARE(reg().stringValue(Hive::CurrentUser, kBase, QStringLiteral("A")), QStringLiteral("from other"));
        QVERIFY(!reg().value(Hive::CurrentUser, kBase, QStringLiteral("B")).has_value());
        // A write after that builds on the other writer's content: after reloading, only A and C
        // exist.
        QVERIFY(reg().setString(Hive::CurrentUser, kBase, QStringLiteral("C"), QStringLiteral("c")));
        reg().reload();
        QCOMPARE(reg().valueNames(Hive::CurrentUser, kBase), (QStringList{QStringLiteral("A"), QStringLiteral("C")}));
        QCOMPARE(reg().stringValue(Hive::CurrentUser, kBase, QStringLiteral("A")), QStringLiteral("from other"));
    }

    void failedWriteReportsAndChangesNothing()
    {
        QVERIFY(reg().setString(Hive::CurrentUser, kBase, QStringLiteral("A"), QStringLiteral("a")));
        // A config dir below a plain file can be neither read nor written.
        const QString blocker = m_dir->path() + QStringLiteral("/blocker");
        QVERIFY(writeFile(blocker, "file, not a directory"));
        // mkpath cannot create a directory below a plain file.
        qputenv("QUORVIA_CONFIG_DIR", QFile::encodeName(blocker + QStringLiteral("/config")));
        reg().reload();
        QVERIFY(!reg().setString(Hive::CurrentUser, kBase, QStringLiteral("A"), QStringLiteral("b")));
        QVERIFY(!reg().lastError().isEmpty());
        // The failed write left nothing in memory either.
        QVERIFY(!reg().value(Hive::CurrentUser, kBase, QStringLiteral("A")).has_value());
        QVERIFY(!reg().createKey(Hive::CurrentUser, QStringLiteral("X")));
        // A failed createKey leaves no key behind.
        QVERIFY(!reg().keyExists(Hive::CurrentUser, QStringLiteral("X")));

        // The real store is untouched.
        qputenv("QUORVIA_CONFIG_DIR", QFile::encodeName(m_dir->path() + QStringLiteral("/config")));
        reg().reload();
        // Back on the real path, the value written before is unchanged.
        QCOMPARE(reg().stringValue(Hive::CurrentUser, kBase, QStringLiteral("A")), QStringLiteral("a"));
    }

    void keysDeeperThanTheStoreReadsAreRefused_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<bool>("accepted");
        // One row sits at the Registry limit, one is one past it, and one is far past it.
        QTest::newRow("at the limit") << Registry::MaxKeyDepth << true;
        QTest::newRow("one past the limit") << Registry::MaxKeyDepth + 1 << false;
        QTest::newRow("far past the limit") << 5000 << false;
    }

    void keysDeeperThanTheStoreReadsAreRefused()
    {
        QFETCH(int, depth);
        QFETCH(bool, accepted);
        QVERIFY(reg().setString(Hive::CurrentUser, kBase, QStringLiteral("Other"), QStringLiteral("kept")));
        // A path of depth names, each "k": depth 3 gives k\k\k.
        const QString deep = QStringList(depth, QStringLiteral("k")).join(QLatin1Char('\\'));
        QCOMPARE(reg().setString(Hive::CurrentUser, deep, QStringLiteral("V"), QStringLiteral("deep")), accepted);
        // One more level is always refused: at the limit it goes past, and beyond the limit it was
        // already too deep.
        QCOMPARE(reg().createKey(Hive::CurrentUser, deep + QStringLiteral("\\More")), false);
        if (!accepted)
            QVERIFY2(reg().lastError().contains(QLatin1String("nested")), qPrintable(reg().lastError()));
        // What was written reads back, and the other keys are kept.
        reg().reload();
        // The store still loads cleanly after both accepted and refused deep writes.
        QVERIFY2(reg().loadError().isEmpty(), qPrintable(reg().loadError()));
        QCOMPARE(reg().stringValue(Hive::CurrentUser, kBase, QStringLiteral("Other")), QStringLiteral("kept"));
        // Without a fallback, a missing value reads as an empty string.
        QCOMPARE(reg().stringValue(Hive::CurrentUser, deep, QStringLiteral("V")), accepted ? QStringLiteral("deep") : QString());
    }

    void lockLeftByAGoneWriterIsTakenOver_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty lock file") << QByteArray();
        // A leftover lock file, either empty or naming a process that is no longer running.
        QTest::newRow("lock file of a gone process") << QByteArray("999999\nquorvia\nhost\n");
    }

    void lockLeftByAGoneWriterIsTakenOver()
    {
        QFETCH(QByteArray, content);
        QVERIFY(QDir().mkpath(Registry::configDir()));
        // The lock file sits next to the store, named by adding ".lock".
        QVERIFY(writeFile(storeFile(Hive::CurrentUser) + QStringLiteral(".lock"), content));
        QVERIFY2(reg().setString(Hive::CurrentUser, kBase, QStringLiteral("A"), QStringLiteral("a")),
                 qPrintable(reg().lastError()));
        reg().reload();
        QCOMPARE(reg().stringValue(Hive::CurrentUser, kBase, QStringLiteral("A")), QStringLiteral("a"));
    }

    void lockOfALiveWriterIsRespected()
    {
        QVERIFY(reg().setString(Hive::CurrentUser, kBase, QStringLiteral("A"), QStringLiteral("a")));
        // Another writer holds the lock for the whole wait.
        const QByteArray lockPath = QFile::encodeName(storeFile(Hive::CurrentUser) + QStringLiteral(".lock"));
        // Takes an exclusive flock on the registry's lock file without blocking; 0 means this
        // process now holds it.
        const int fd = ::open(lockPath.constData(), O_RDWR | O_CREAT, 0600);
        QVERIFY(fd >= 0);
        QCOMPARE(::flock(fd, LOCK_EX | LOCK_NB), 0);
        // While the lock is held the write fails and names the lock as the reason.
        QVERIFY(!reg().setString(Hive::CurrentUser, kBase, QStringLiteral("A"), QStringLiteral("b")));
        QVERIFY2(reg().lastError().contains(QLatin1String("locked by another program")), qPrintable(reg().lastError()));
        ::close(fd);
        // Closing the descriptor releases the flock, so the next write gets through.
        QVERIFY(reg().setString(Hive::CurrentUser, kBase, QStringLiteral("A"), QStringLiteral("b")));
        QCOMPARE(reg().stringValue(Hive::CurrentUser, kBase, QStringLiteral("A")), QStringLiteral("b"));
    }

    void batchWritesEveryValueOnce()
    {
        QVERIFY(reg().setString(Hive::CurrentUser, kBase, QStringLiteral("Kept"), QStringLiteral("k")));
        QVERIFY(reg().setInteger(Hive::CurrentUser, kBase, QStringLiteral("Over"), 1));
        QList<NamedRegValue> batch;
        for (int i = 0; i < 2000; ++i)
            batch.append({QStringLiteral("V%1").arg(i), RegValue::fromInteger(i)});
        // OVER matches the stored Over when case is ignored.
        batch.append({QStringLiteral("OVER"), RegValue::fromString(QStringLiteral("replaced"))});
        // An empty batch still creates its key.
        QVERIFY(reg().setValues(Hive::CurrentUser, kBase + QStringLiteral("\\New"), {}));
        QVERIFY(reg().keyExists(Hive::CurrentUser, kBase + QStringLiteral("\\New")));
        QVERIFY(reg().setValues(Hive::CurrentUser, kBase, batch));
        reg().reload();
        const QList<NamedRegValue> all = reg().values(Hive::CurrentUser, kBase);
        // Two stored values plus 2000 new ones; OVER replaced Over instead of adding a value.
        QCOMPARE(all.size(), 2002);
        // Stored values keep their places and new ones follow in batch order, so V1999 is last at
        // index 2001.
        QCOMPARE(all.at(0).name, QStringLiteral("Kept"));
        QCOMPARE(all.at(1).name, QStringLiteral("Over"));  // the stored case is kept
        // Over takes the new type and value from the batch.
        QCOMPARE(all.at(1).value, RegValue::fromString(QStringLiteral("replaced")));
        QCOMPARE(all.at(2001).name, QStringLiteral("V1999"));
        QCOMPARE(all.at(2001).value, RegValue::fromInteger(1999));
    }

    void largeKeysLoad()
    {
        // 40,000 values and 20,000 sub-keys in one key load back, and a
        // name given twice is still found.
        QByteArray file = "{\"format\":\"quorvia-registry\",\"version\":1,\"root\":{\"name\":\"\",\"values\":[";
        // The root holds values v0 to v39999 and sub-keys k0 to k19999. Each sub-key has only a
        // name, and values are listed before keys.
        for (int i = 0; i < 40000; ++i)
            file += (i ? "," : "") + QByteArray("{\"name\":\"v") + QByteArray::number(i) + "\",\"type\":\"integer\",\"data\":"
                + QByteArray::number(i) + "}";
        file += "],\"keys\":[";
        for (int i = 0; i < 20000; ++i)
            file += (i ? "," : "") + QByteArray("{\"name\":\"k") + QByteArray::number(i) + "\"}";
        file += "]}}";
        QVERIFY(QDir().mkpath(Registry::configDir()));
        QVERIFY(writeFile(storeFile(Hive::CurrentUser), file));
        reg().reload();
        QVERIFY2(reg().loadError().isEmpty(), qPrintable(reg().loadError()));
        QCOMPARE(reg().valueNames(Hive::CurrentUser, QString()).size(), 40000);
        QCOMPARE(reg().subKeys(Hive::CurrentUser, QString()).size(), 20000);
        // V39999 is found although it is stored as v39999.
        QCOMPARE(reg().value(Hive::CurrentUser, QString(), QStringLiteral("V39999")), std::optional(RegValue::fromInteger(39999)));

        // Renaming the last sub-key to K0 makes two sub-keys equal when case is ignored, which
        // loading reports as appearing twice.
        QVERIFY(writeFile(storeFile(Hive::CurrentUser), QByteArray(file).replace("\"k19999\"", "\"K0\"")));
        reg().reload();
        QVERIFY(reg().loadError().contains(QLatin1String("appears twice")));
    }
};

// Runs without a GUI application, since these tests show no widgets.
QTEST_GUILESS_MAIN(TestRegistry)
#include "tst_registry.moc"
