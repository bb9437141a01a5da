/*
 * Runs the database tool as a child process and checks what it leaves on disk. createAndSample
 * builds databases with create and sample and opens them through the SQLite driver to count rows
 * and run the integrity and foreign-key checks; refused feeds it bad arguments or targets and
 * requires a non-zero exit, a message on standard error and an unchanged folder.
 * partialFilesOfKilledRunsRemoved kills a large run mid-build and checks that the next run for the
 * same target removes the hidden partial file it left, while sparing a locked one and look-alike
 * names. Every test puts the target path as the second argument, after the command.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

class tst_QuorviaDbTool : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void createAndSample_data();
    void createAndSample();
    void refused_data();
    void refused();
    void partialFilesOfKilledRunsRemoved();

private:
    // Outcome of one run; exitCode stays -1 if the process crashed or was killed.
    struct Run
    {
        int exitCode = -1;
        QString out;
        QString err;
    };
    Run run(const QStringList &args);
    QString m_tool;
    QTemporaryDir m_dir;
};

tst_QuorviaDbTool::Run tst_QuorviaDbTool::run(const QStringList &args)
{
    QProcess process;
    process.start(m_tool, args);
    Run result;
    // A timeout of -1 waits without limit.
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.exitCode = process.exitCode();
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

void tst_QuorviaDbTool::initTestCase()
{
    const QString build = qEnvironmentVariable("QUORVIA_BUILD_DIR");
    QVERIFY(!build.isEmpty());
    // The tool path is built from the build folder named by an environment variable; initTestCase
    // stops early if it is unset or the file is not executable.
    m_tool = build + QStringLiteral("/bin/quorvia-db");
    QVERIFY2(QFileInfo(m_tool).isExecutable(), qPrintable(m_tool));
    QVERIFY(m_dir.isValid());
}

void tst_QuorviaDbTool::createAndSample_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("participants");
    QTest::addColumn<int>("registrations");
    QTest::newRow("create") << QStringList{QStringLiteral("create")} << 0 << 0;
    // 40 participants, 12 events and 200 registrations; the checks below expect exactly the given
    // participant and registration counts.
    QTest::newRow("sample sized") << QStringList{QStringLiteral("sample"), QStringLiteral("--participants"), QStringLiteral("40"),
                                                 QStringLiteral("--events"), QStringLiteral("12"),
                                                 QStringLiteral("--registrations"), QStringLiteral("200"),
                                                 QStringLiteral("--seed"), QStringLiteral("7")}
                                  << 40 << 200;
    // The --name=value form must be read the same as the two-argument form.
    QTest::newRow("sample with = form") << QStringList{QStringLiteral("sample"), QStringLiteral("--participants=30"),
                                                       QStringLiteral("--events=10"), QStringLiteral("--registrations=300")}
                                        << 30 << 300;
}

void tst_QuorviaDbTool::createAndSample()
{
    QFETCH(QStringList, args);
    QFETCH(int, participants);
    QFETCH(int, registrations);
    // The data tag names the file, so the sample sized row writes "sample sized.db" and each row
    // gets its own file.
    const QString file = m_dir.filePath(QStringLiteral("%1.db").arg(QTest::currentDataTag()));
    // Inserting at index 1 gives, for example, sample <path> --participants 40 ...
    args.insert(1, file);
    const Run r = run(args);
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QVERIFY(QFileInfo::exists(file));
    // One connection name per row; removeDatabase runs after the block so the QSqlDatabase copy is
    // already gone and not found still in use.
    const QString name = QStringLiteral("tool_%1").arg(QTest::currentDataTag());
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("SELECT (SELECT COUNT(*) FROM Participant), (SELECT COUNT(*) FROM Registration)")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), participants);
        QCOMPARE(q.value(1).toInt(), registrations);
        // integrity_check returns a single row "ok" for a sound file, and foreign_key_check
        // returns no rows when no reference dangles.
        QVERIFY(q.exec(QStringLiteral("PRAGMA integrity_check")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("ok"));
        QVERIFY(q.exec(QStringLiteral("PRAGMA foreign_key_check")));
        QVERIFY(!q.next());
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

void tst_QuorviaDbTool::refused_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("file");   // relative to the test folder; "" for none
    QTest::addColumn<bool>("existing"); // the file is there before and must stay unchanged
    const QString s = QStringLiteral("sample");
    QTest::newRow("create over existing file") << QStringList{QStringLiteral("create")} << QStringLiteral("keep.db") << true;
    QTest::newRow("sample over existing file") << QStringList{s} << QStringLiteral("keep.db") << true;
    QTest::newRow("missing folder") << QStringList{QStringLiteral("create")} << QStringLiteral("none/x.db") << false;
    QTest::newRow("not a number") << QStringList{s, QStringLiteral("--participants"), QStringLiteral("ten")}
                                  << QStringLiteral("n1.db") << false;
    QTest::newRow("negative number") << QStringList{s, QStringLiteral("--events"), QStringLiteral("-4")}
                                     << QStringLiteral("n2.db") << false;
    QTest::newRow("number too large") << QStringList{s, QStringLiteral("--registrations"), QStringLiteral("99999999999")}
                                      << QStringLiteral("n3.db") << false;
    QTest::newRow("seed not a number") << QStringList{s, QStringLiteral("--seed"), QStringLiteral("1x")}
                                       << QStringLiteral("n4.db") << false;
    // 10 participants and 10 events allow 100 distinct pairs, so 101 registrations must be
    // refused.
    QTest::newRow("too many registrations")
        << QStringList{s, QStringLiteral("--participants"), QStringLiteral("10"), QStringLiteral("--events"),
                       QStringLiteral("10"), QStringLiteral("--registrations"), QStringLiteral("101")}
        << QStringLiteral("n5.db") << false;
    QTest::newRow("unknown option") << QStringList{s, QStringLiteral("--colour"), QStringLiteral("red")}
                                    << QStringLiteral("n6.db") << false;
    QTest::newRow("option without value") << QStringList{s, QStringLiteral("--seed")} << QStringLiteral("n7.db") << false;
    QTest::newRow("unknown command") << QStringList{QStringLiteral("drop")} << QStringLiteral("n8.db") << false;
}

void tst_QuorviaDbTool::refused()
{
    QFETCH(QStringList, args);
    QFETCH(QString, file);
    QFETCH(bool, existing);
    const QString path = m_dir.filePath(file);
    if (existing) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("not a database");
    }
    // The listing includes hidden entries, so a partial file left by a refused run would change
    // it.
    const QStringList before = QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    args.insert(1, path);
    const Run r = run(args);
    QVERIFY(r.exitCode > 0);
    QVERIFY(!r.err.trimmed().isEmpty());
    // For the missing folder row this also shows that the tool did not create the "none" folder.
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    if (existing) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("not a database"));
    } else {
        QVERIFY(!QFileInfo::exists(path));
    }
}

// A run killed while it builds leaves its hidden partial file; the next run
// for the same target removes it, but not one that a running build holds,
// nor files that are not the tool's.
void tst_QuorviaDbTool::partialFilesOfKilledRunsRemoved()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("k.db"));
    // A sample this large takes long enough that its hidden partial file can be seen before the
    // kill.
    const QStringList big{QStringLiteral("sample"), target, QStringLiteral("--participants"), QStringLiteral("20000"),
                          QStringLiteral("--events"), QStringLiteral("2000"), QStringLiteral("--registrations"),
                          QStringLiteral("400000")};
    QProcess killed;
    killed.start(m_tool, big);
    QVERIFY(killed.waitForStarted());
    const QStringList partialPattern{QStringLiteral(".k.db.*")};
    // Polls for up to 20 seconds until a hidden file named after the target appears.
    QTRY_VERIFY_WITH_TIMEOUT(!QDir(dir.path()).entryList(partialPattern, QDir::Files | QDir::Hidden).isEmpty(), 20000);
    killed.kill();
    QVERIFY(killed.waitForFinished());
    const QStringList left = QDir(dir.path()).entryList(partialPattern, QDir::Files | QDir::Hidden);
    QVERIFY(!left.isEmpty());
    // The killed run must not have put anything at the target name.
    QVERIFY(!QFileInfo::exists(target));

    // One that a build still writes (it holds the lock), and files that only look alike.
    const QString held = dir.filePath(QStringLiteral(".k.db.Held01"));
    // Each file is created empty and closed when its QFile goes out of scope; k.db.ABCDEF has no
    // leading dot, and the test expects both look-alikes to be kept.
    for (const QString &name : {held, dir.filePath(QStringLiteral(".k.db.notours")), dir.filePath(QStringLiteral("k.db.ABCDEF"))}) {
        QFile f(name);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    const int fd = ::open(QFile::encodeName(held).constData(), O_RDONLY);
    QVERIFY(fd >= 0);
    // LOCK_NB makes the test fail at once instead of blocking if the lock cannot be taken; the
    // lock stands for a build still in progress until the descriptor is closed after the run.
    QCOMPARE(::flock(fd, LOCK_EX | LOCK_NB), 0);

    const Run r = run({QStringLiteral("sample"), target, QStringLiteral("--participants"), QStringLiteral("10"),
                       QStringLiteral("--events"), QStringLiteral("10"), QStringLiteral("--registrations"),
                       QStringLiteral("20")});
    ::close(fd);
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    // The expected list holds none of the names recorded in left, so every partial of the killed
    // run must be gone, while the held file, both look-alikes and the new database remain.
    QStringList after = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    after.sort();
    QCOMPARE(after, (QStringList{QStringLiteral(".k.db.Held01"), QStringLiteral(".k.db.notours"), QStringLiteral("k.db"),
                                 QStringLiteral("k.db.ABCDEF")}));
}

QTEST_GUILESS_MAIN(tst_QuorviaDbTool)
#include "tst_quorviadbtool.moc"
