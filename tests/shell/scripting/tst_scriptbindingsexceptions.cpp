// Exceptions of program code called from a form's script reach the
// application-wide handler with their class, as they do from a direct call.
#include "eaccessviolation.h"
#include "einvalidoperation.h"
#include "exceptionhandler.h"
#include "exceptionlog.h"
#include "messageservice.h"
#include "qvexception.h"
#include "scriptengine.h"
#include "scriptregistry.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {
// A component of a designed form whose program code fails.
class SaveButton : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Result MEMBER m_result)

public:
    // Set by the test before each call. Save only forwards to it, so the test row decides which
    // exception class leaves the program code that the button and the script both call.
    std::function<void()> failure;
    Q_INVOKABLE void Save() { failure(); }
    // The script writes here through the Result property after its call to Save. It stays empty
    // when the handler ends the script before that second line runs.
    QString m_result;

signals:
    void clicked();
};

// What the handler did with one exception.
struct Outcome
{
    // One entry per exceptionHandled signal, holding that signal's arguments as the spy recorded
    // them, so both runs compare as whole lists.
    QList<QVariantList> handled; // class, message, cancelled
    QStringList shown;
    QStringList logLines;        // without the time stamp

    bool operator==(const Outcome &other) const
    {
        return handled == other.handled && shown == other.shown && logLines == other.logLines;
    }
};

// Drops the first comma-separated field of each CRLF-ended line, so two runs logged at different
// times compare equal. A log that was never written gives an empty list.
QStringList logLinesWithoutTime(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    for (QString &line : lines)
        line = line.section(QLatin1Char(','), 1);
    return lines;
}
} // namespace

class TestScriptBindingsExceptions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void handledAsForADirectCall_data();
    void handledAsForADirectCall();
};

void TestScriptBindingsExceptions::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("Quorvia"));
}

void TestScriptBindingsExceptions::handledAsForADirectCall_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<bool>("dropped");
    QTest::addColumn<bool>("scriptHandlesIt");
    QTest::newRow("invalid operation") << QStringLiteral("EInvalidOperation") << true << false;
    QTest::newRow("access violation") << QStringLiteral("EAccessViolation") << true << false;
    QTest::newRow("database error") << QStringLiteral("EDatabaseError") << false << false;
    QTest::newRow("database error, On Error Resume Next") << QStringLiteral("EDatabaseError") << false << true;
}

void TestScriptBindingsExceptions::handledAsForADirectCall()
{
    QFETCH(QString, className);
    QFETCH(bool, dropped);
    QFETCH(bool, scriptHandlesIt);
    const QString message = QStringLiteral("Field 'Surname' must have a value");

    QTemporaryDir dir;
    ExceptionHandler handler;
    handler.log().setPath(dir.filePath(QStringLiteral("quorvia.LOG")));
    MessageRecorder recorder;
    QSignalSpy spy(&handler, &ExceptionHandler::exceptionHandled);

    SaveButton button;
    button.setObjectName(QStringLiteral("btnSave"));
    // Rows naming a class without a C++ type of its own go through the generic QvException, which
    // carries the class name as text.
    button.failure = [&]() {
        if (className == QLatin1String("EInvalidOperation"))
            throw EInvalidOperation(message);
        if (className == QLatin1String("EAccessViolation"))
            throw EAccessViolation(message);
        throw QvException(className, message);
    };
    // Collects what the handler did, then clears the spy, the recorder and the log file. The
    // script run then starts from nothing, and its outcome can be compared with the direct one as
    // a whole.
    const auto outcome = [&]() {
        Outcome o;
        for (const QVariantList &args : std::as_const(spy))
            o.handled.append(args);
        o.shown = recorder.texts();
        o.logLines = logLinesWithoutTime(handler.log().path());
        spy.clear();
        recorder.clear();
        QFile::remove(handler.log().path());
        return o;
    };

    // the program code called directly from the button's click
    try {
        button.Save();
    } catch (...) {
        // Called inside the catch block, so the handler sees the exception that is in flight, as
        // an application-wide catch would see it.
        ExceptionHandler::handleCurrent(&button);
    }
    const Outcome direct = outcome();
    QCOMPARE(direct.handled, QList<QVariantList>({{className, message, dropped}}));
    QCOMPARE(direct.shown, dropped ? QStringList() : QStringList(message));
    // A dropped class leaves no log. Any other class writes two lines, and the second carries the
    // class and the message right after the stripped time field.
    QCOMPARE(direct.logLines.size(), dropped ? 0 : 2);
    if (!dropped)
        QCOMPARE(direct.logLines.at(1).section(QLatin1Char(','), 1, 2), className + QLatin1Char(',') + message);

    // the same code called from the form's script handling the click
    ScriptRegistry registry;
    // Binds Save on SaveButton objects to the Save slot, so the script's btnSave.Save reaches the
    // same failing program code as the direct call.
    registry.addMethod(QStringLiteral("SaveButton"), QStringLiteral("Save"), {}, QString(),
                       ScriptRegistry::slotCaller("Save"));
    ScriptEngine engine;
    engine.setRegistry(&registry);
    engine.addObject(button.objectName(), &button);
    bool runningWhenStopped = false;
    // The handler's hook records whether the script was still running when the handler stopped it.
    // This shows that the handler, not the engine's own error reporting, ended the script.
    handler.stopActiveScript = [&]() {
        runningWhenStopped = engine.isRunning();
        engine.stop();
    };
    QSignalSpy scriptErrors(&engine, &ScriptEngine::runtimeError);
    // With On Error Resume Next the script catches the failure itself, so the handler must see
    // nothing at all.
    const QString resume = scriptHandlesIt ? QStringLiteral("On Error Resume Next\n") : QString();
    QVERIFY(engine.loadScript(QStringLiteral("Sub btnSave_clicked\n") + resume
                              + QStringLiteral("btnSave.Save\nbtnSave.Result = Err.Number & \" \" & Err.Description\n"
                                               "End Sub")));
    // The engine runs the loaded Sub btnSave_clicked for this signal, the way a form's script
    // handles a click.
    emit button.clicked();
    const Outcome fromScript = outcome();
    QCOMPARE(scriptErrors.count(), 0);
    if (scriptHandlesIt) {
        QCOMPARE(fromScript, Outcome());
        // The script concatenates Err.Number, a space and Err.Description, so the exception's
        // message must reach the script unchanged.
        QCOMPARE(button.m_result, QStringLiteral("440 ") + message);
        return;
    }
    QCOMPARE(fromScript, direct);
    QVERIFY(runningWhenStopped);
    QVERIFY(button.m_result.isEmpty()); // the handler ended the script's code
    QCOMPARE(engine.lastError().number, 440);
}

QTEST_MAIN(TestScriptBindingsExceptions)
#include "tst_scriptbindingsexceptions.moc"
