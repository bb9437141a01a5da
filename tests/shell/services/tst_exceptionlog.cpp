// The application-wide exception handler and its comma-separated log.
#include "eaccessviolation.h"
#include "einvalidoperation.h"
#include "exceptionhandler.h"
#include "exceptionlog.h"
#include "messageservice.h"
#include "quorviaapplication.h"
#include "qvexception.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QSignalSpy>

namespace {
// Reads RFC 4180 records: quoted fields may hold commas, quotes and line breaks.
QList<QStringList> parseCsv(const QString &text)
{
    // Splits text into records of fields; only a CR LF pair outside quotes ends a record, so a
    // lone CR or LF outside quotes stays in the field as plain text.
    QList<QStringList> records;
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Inside quotes every character, including commas and CR LF, is field text; a doubled
        // quote yields one quote and skips the second, and a single quote closes quoting. Example:
        // "say ""hi""" reads back as say "hi".
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            fields << field;
            field.clear();
        } else if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) {
            fields << field;
            records << fields;
            fields.clear();
            field.clear();
            ++i;
        } else {
            field += c;
        }
    }
    // Flushes the last record when the text does not end in CR LF; text that does end so, or empty
    // text, adds no trailing empty record.
    if (!field.isEmpty() || !fields.isEmpty()) {
        fields << field;
        records << fields;
    }
    return records;
}

// Returns an empty string when the file cannot be opened, which parseCsv turns into zero records,
// so a missing log fails the record count checks.
QString readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// Runs action from inside the delivery of a posted QEvent::User, so a test can make an exception
// leave event() as one thrown in the event loop would.
class Thrower : public QObject
{
public:
    std::function<void()> action;

protected:
    bool event(QEvent *e) override
    {
        // Only QEvent::User runs the action; all other events go to the base class unchanged.
        if (e->type() == QEvent::User) {
            action();
            return true;
        }
        return QObject::event(e);
    }
};
} // namespace

class TestExceptionLog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void quoteField_data();
    void quoteField();
    void logLineReadsBackAsTwelveFields_data();
    void logLineReadsBackAsTwelveFields();
    void headerOnlyForNewFile();
    void droppedExceptions_data();
    void droppedExceptions();
    void emptyMessageShowsStandardText();
    void eventLoopExceptionIsHandled();
    void activeScriptIsStopped();
    void defaultPathNamesTheProgram();

private:
    // Fresh for each test function: init creates the directory, handler and log path and cleanup
    // deletes them, so each test starts with no log file.
    QTemporaryDir *m_dir = nullptr;
    ExceptionHandler *m_handler = nullptr;
    QString m_logPath;
};

void TestExceptionLog::initTestCase()
{
    // The tests expect this name as the message title and as field 5 of a log line.
    QCoreApplication::setApplicationName(QStringLiteral("Quorvia"));
}

void TestExceptionLog::init()
{
    m_dir = new QTemporaryDir;
    m_logPath = m_dir->filePath(QStringLiteral("quorvia.LOG"));
    m_handler = new ExceptionHandler;
    // Points the handler's log into the temporary directory so the tests never write to the
    // default log path.
    m_handler->log().setPath(m_logPath);
}

void TestExceptionLog::cleanup()
{
    // The handler goes before the directory that holds its log.
    delete m_handler;
    delete m_dir;
}

void TestExceptionLog::quoteField_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("written");
    QTest::newRow("plain") << "plain text" << "plain text";
    // A comma, quote, CR or LF makes quoteField wrap the field in quotes with inner quotes
    // doubled; plain and empty fields are written as they are.
    QTest::newRow("comma") << "a,b" << "\"a,b\"";
    QTest::newRow("quote") << "say \"hi\"" << "\"say \"\"hi\"\"\"";
    QTest::newRow("line feed") << "one\ntwo" << "\"one\ntwo\"";
    QTest::newRow("carriage return") << "one\rtwo" << "\"one\rtwo\"";
    QTest::newRow("empty") << "" << "";
}

void TestExceptionLog::quoteField()
{
    QFETCH(QString, field);
    QFETCH(QString, written);
    QCOMPARE(ExceptionLog::quoteField(field), written);
    // Appending ",x" makes a record even for the empty row, whose lone empty field would otherwise
    // give parseCsv no record at all; field 0 must read back exactly as the input.
    QCOMPARE(parseCsv(ExceptionLog::quoteField(field) + QLatin1String(",x")).value(0).value(0), field);
}

void TestExceptionLog::logLineReadsBackAsTwelveFields_data()
{
    QTest::addColumn<QString>("message");
    // The CR LF must stay inside one quoted field rather than end the log record.
    QTest::newRow("comma and line break") << "Row 3, column 2 failed\r\nsecond line";
    QTest::newRow("quotes") << "Field \"Name\" is required";
    QTest::newRow("plain") << "Something failed";
}

void TestExceptionLog::logLineReadsBackAsTwelveFields()
{
    QFETCH(QString, message);
    MessageRecorder recorder;
    QObject sender;
    // The comma in the sender's object name checks that this field is quoted as well.
    sender.setObjectName(QStringLiteral("mnuOpenDesign, copy"));
    try {
        throw QvException(QStringLiteral("EConvertError"), message);
    } catch (...) {
        ExceptionHandler::handleCurrent(&sender);
    }
    QCOMPARE(recorder.texts(), QStringList(message));
    QCOMPARE(recorder.messages().at(0).icon, MessageService::Exclamation);
    QCOMPARE(recorder.messages().at(0).title, QStringLiteral("Quorvia"));

    const QList<QStringList> records = parseCsv(readText(m_logPath));
    // One header record plus one line; the header has no field that needs quoting, so joining its
    // parsed fields with commas gives header() back.
    QCOMPARE(records.size(), 2);
    QCOMPARE(records.at(0).size(), ExceptionLog::FieldCount);
    QCOMPARE(records.at(0).join(QLatin1Char(',')), ExceptionLog::header());
    const QStringList fields = records.at(1);
    QCOMPARE(fields.size(), ExceptionLog::FieldCount);
    // Field 0 only has to be non-empty, field 8 must be eight upper-case hex digits, and fields 9
    // to 11 stay empty for this exception.
    QVERIFY(!fields.at(0).isEmpty());
    QCOMPARE(fields.at(1), QString());
    QCOMPARE(fields.at(2), QStringLiteral("EConvertError"));
    QCOMPARE(fields.at(3), message);
    QCOMPARE(fields.at(4), QCoreApplication::applicationFilePath());
    QCOMPARE(fields.at(5), QStringLiteral("Quorvia"));
    // Field 6 holds the sender's class name and field 7 its object name.
    QCOMPARE(fields.at(6), QStringLiteral("QObject"));
    QCOMPARE(fields.at(7), sender.objectName());
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-F]{8}$")).match(fields.at(8)).hasMatch());
    QCOMPARE(fields.mid(9), QStringList({QString(), QString(), QString()}));
}

void TestExceptionLog::headerOnlyForNewFile()
{
    MessageRecorder recorder;
    for (int i = 0; i < 3; ++i) {
        try {
            throw std::runtime_error("failure");
        } catch (...) {
            ExceptionHandler::handleCurrent(nullptr);
        }
    }
    const QList<QStringList> records = parseCsv(readText(m_logPath));
    // Three handled exceptions in a row give four records: the header is written only when the log
    // file is created.
    QCOMPARE(records.size(), 4);
    QCOMPARE(records.at(0).join(QLatin1Char(',')), ExceptionLog::header());
    for (int i = 1; i < 4; ++i) {
        // For a standard exception the class field holds its qualified type name.
        QCOMPARE(records.at(i).value(2), QStringLiteral("std::runtime_error"));
        // Without a sender both sender fields stay empty.
        QCOMPARE(records.at(i).value(6), QString());
        QCOMPARE(records.at(i).value(7), QString());
    }
}

void TestExceptionLog::droppedExceptions_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("invalid operation") << 0;
    QTest::newRow("access violation") << 1;
}

void TestExceptionLog::droppedExceptions()
{
    QFETCH(int, kind);
    MessageRecorder recorder;
    QSignalSpy handled(m_handler, &ExceptionHandler::exceptionHandled);
    try {
        if (kind == 0)
            throw EInvalidOperation(QStringLiteral("Cannot focus a disabled or invisible window"));
        throw EAccessViolation(QStringLiteral("Access violation at address 00000000"));
    } catch (...) {
        ExceptionHandler::handleCurrent(nullptr);
    }
    // These two kinds are dropped silently, with no message box and no log file, yet
    // exceptionHandled is still emitted once, with true as its third argument.
    QVERIFY(recorder.messages().isEmpty());
    QVERIFY(!QFile::exists(m_logPath));
    QCOMPARE(handled.size(), 1);
    QCOMPARE(handled.at(0).at(2).toBool(), true);
}

void TestExceptionLog::emptyMessageShowsStandardText()
{
    MessageRecorder recorder;
    try {
        throw QvException(QStringLiteral("EAbort"), QString());
    } catch (...) {
        ExceptionHandler::handleCurrent(nullptr);
    }
    // An empty message is replaced by a fixed standard text in the box, while the log keeps the
    // message field empty.
    QCOMPARE(recorder.texts(), QStringList(QStringLiteral("An exception occured in your application.")));
    QCOMPARE(parseCsv(readText(m_logPath)).value(1).value(3), QString());
}

void TestExceptionLog::eventLoopExceptionIsHandled()
{
    MessageRecorder recorder;
    Thrower thrower;
    thrower.setObjectName(QStringLiteral("thrower"));
    thrower.action = [] { throw QvException(QStringLiteral("EDatabaseError"), QStringLiteral("lost")); };
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    // Delivering the posted event here throws out of Thrower::event; the test expects the
    // exception shown and logged with the thrower's object name as sender.
    QCoreApplication::sendPostedEvents(&thrower, QEvent::User);
    QCOMPARE(recorder.texts(), QStringList(QStringLiteral("lost")));
    QCOMPARE(parseCsv(readText(m_logPath)).value(1).value(7), QStringLiteral("thrower"));
}

void TestExceptionLog::activeScriptIsStopped()
{
    MessageRecorder recorder;
    int stops = 0;
    // Counts calls instead of stopping a real script.
    m_handler->stopActiveScript = [&] { ++stops; };
    for (int kind = 0; kind < 2; ++kind) {
        try {
            if (kind == 0)
                throw EAccessViolation(QStringLiteral("no object"));
            throw QvException(QStringLiteral("EOleException"), QStringLiteral("script error"));
        } catch (...) {
            ExceptionHandler::handleCurrent(nullptr);
        }
    }
    // Both the dropped access violation and the shown exception stop the active script, but only
    // the second puts up a message.
    QCOMPARE(stops, 2);
    QCOMPARE(recorder.texts(), QStringList(QStringLiteral("script error")));
}

void TestExceptionLog::defaultPathNamesTheProgram()
{
    const QString path = ExceptionLog::defaultPath();
    // The default log is named after the program file's complete base name with the ".LOG" suffix.
    QVERIFY(path.endsWith(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName()
                          + QLatin1String(".LOG")));
}

int main(int argc, char *argv[])
{
    // The program's own application object is built here instead of using QTEST_MAIN, so every
    // test runs under it.
    QuorviaApplication app(argc, argv);
    TestExceptionLog test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_exceptionlog.moc"
