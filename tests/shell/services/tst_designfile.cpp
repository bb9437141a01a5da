// Design files: the hex line codec, export byte for byte, import, and the
// design-file commands of the main window.
#include "baritem.h"
#include "builtservers.h"
#include "barmanager.h"
#include "designfile.h"
#include "designbuilder.h"
#include "designstream.h"
#include "formdesigner.h"
#include "packagetrust.h"
#include "adoconnection.h"
#include "trainingdatabase.h"
#include "exceptionhandler.h"
#include "filedialog.h"
#include "propstore.h"
#include "qvsettings.h"
#include "messageservice.h"
#include "qvexception.h"
#include "registry.h"
#include "tqvmainform.h"

#include <QAction>
#include <QFileDialog>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTimer>
#include <QApplication>
#include <QMdiSubWindow>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

namespace {
// The registry key that every test here exports from and imports into. init deletes it, so each
// test function and each data row starts with an empty store.
const QString Store = QStringLiteral("Software\\Quorvia\\ComponentDesigner");

// Deterministic filler: byte i is (i*37+5) & 0xFF. For i = 0, 1 and 2 that gives 5, 42 and 79, and
// it wraps past 255 from i = 7 (264 & 0xFF = 8).
QByteArray bytesOfLength(int length)
{
    QByteArray bytes;
    for (int i = 0; i < length; ++i)
        bytes.append(char((i * 37 + 5) & 0xFF));
    return bytes;
}

// The value line as the file format describes it, built independently of
// the encoder: hex pairs from Qt, a NUL after each 32nd byte, one at the end.
QByteArray expectedHexLine(const QByteArray &bytes)
{
    QByteArray line;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        line += bytes.mid(i, 1).toHex().toUpper();
        // A NUL follows each full group of 32 bytes. For 40 bytes there is one after byte 32 and
        // then the closing one, two in all. For 64 bytes there are two group NULs plus the closing
        // one.
        if ((i + 1) % 32 == 0)
            line += '\0';
    }
    // The closing NUL is written even for empty input, so an empty value encodes as a single NUL.
    line += '\0';
    return line;
}

// A window's design as the designer stores it: a form named and captioned,
// with a script; a form text padded by its caption to make the stream
// `length` bytes long when that is given.
QByteArray designOf(const QString &form, const QString &caption = {}, const QString &script = {}, int length = 0)
{
    // Builds the stream for one title. It is called a second time only when padding is needed,
    // because the shortfall is known only after a first write.
    const auto make = [&](const QString &title) {
        const QString ui = QStringLiteral("<ui version=\"4.0\"><widget class=\"QWidget\" name=\"%1\">"
                                          "<property name=\"windowTitle\"><string>%2</string></property>"
                                          "</widget></ui>")
                               .arg(form, title);
        return DesignStream::write(DesignData{form, ui, script});
    };
    QByteArray design = make(caption);
    // Adds as many 'x' characters to the caption as bytes are missing. A 300-byte stream asked to
    // be 1000 long gets 700 more characters. A length of zero, or one below the current size,
    // leaves the design as it is.
    if (length > design.size())
        design = make(caption + QString(length - design.size(), QLatin1Char('x')));
    return design;
}

// A design file of the designs shipped with the program, as Save Design
// writes one for a store that holds them.
QByteArray shippedDesignFile(const QStringList &forms)
{
    QByteArray file;
    for (const QString &form : forms) {
        // Reads each form's shipped .qvd file from the source tree named by the environment and
        // joins them in the order given. One unreadable file makes the whole result empty, which
        // callers treat as a failure.
        QFile shipped(qEnvironmentVariable("QUORVIA_SOURCE_DIR") + QStringLiteral("/db/designs/") + form
                      + QStringLiteral(".qvd"));
        if (!shipped.open(QIODevice::ReadOnly))
            return {};
        file += shipped.readAll();
    }
    return file;
}

// The shipped design of a form (the stream), read from its design file.
QByteArray shippedDesign(const QString &form)
{
    const auto entries = DesignFile::parse(shippedDesignFile({form}));
    // parse returns an optional list. A file that does not parse, or that holds anything but
    // exactly one entry, yields an empty array.
    return entries && entries->size() == 1 ? entries->constFirst().value.binary : QByteArray();
}

// A design with its registration control's properties set as the designer
// keeps them, in the form text of `design`.
QByteArray withControlProperties(const QByteArray &design, const QString &control,
                                 const QList<QPair<QString, QString>> &properties)
{
    DesignData data;
    QString error;
    if (!DesignStream::read(design, &data, &error))
        return {};
    // The opening tag must match exactly, attribute order and all. If the control is not found,
    // the function returns an empty array, which the caller's isEmpty check catches.
    const QString open = QStringLiteral("<widget class=\"TAXRegistrationTree\" name=\"%1\">").arg(control);
    QString set;
    for (const auto &[name, value] : properties)
        set += QStringLiteral("<property name=\"%1\"><string>%2</string></property>").arg(name, value.toHtmlEscaped());
    const qsizetype at = data.ui.indexOf(open);
    if (at < 0)
        return {};
    // Inserted right after the opening tag, so the new properties come first among the control's
    // children.
    data.ui.insert(at + open.size(), set);
    return DesignStream::write(data);
}

// The program's shipped designs are the ones a form falls back to, for as
// long as the guard lives.
auto useShippedDesigns()
{
    const QByteArray kept = qgetenv("QUORVIA_DESIGNS_DIR");
    qputenv("QUORVIA_DESIGNS_DIR", QFile::encodeName(qEnvironmentVariable("QUORVIA_SOURCE_DIR") + QStringLiteral("/db/designs")));
    // The guard's lambda puts the kept value back when the returned guard is destroyed. Callers
    // must therefore hold it in a named variable for as long as the shipped designs are wanted.
    return qScopeGuard([kept] { qputenv("QUORVIA_DESIGNS_DIR", kept); });
}

QByteArray entryLine(const QString &name, const QByteArray &design)
{
    // One entry as the file lays it out: the marker line with the name, then the hex line, each
    // ended by CRLF.
    return QByteArray("[***Binary***") + name.toUtf8() + "]\r\n" + DesignFile::encodeHexLine(design) + "\r\n";
}

void clearStore()
{
    // Deletes the whole key with all its values, whatever earlier tests left behind.
    Registry::instance().deleteKey(Hive::CurrentUser, Store);
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // Truncate makes shorter content replace longer earlier content completely.
    QFile file(path);
    // A failed check here fails the running test but returns only from this helper.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

struct Snapshot
{
    QStringList names;
    QList<RegValue> values;
    // The defaulted comparison checks names and values in registry order, so a value that was
    // rewritten, added or reordered counts as a change.
    bool operator==(const Snapshot &other) const = default;
};

Snapshot snapshot()
{
    Snapshot s;
    s.names = Registry::instance().valueNames(Hive::CurrentUser, Store);
    for (const QString &name : s.names)
        s.values.append(*Registry::instance().value(Hive::CurrentUser, Store, name));
    return s;
}
} // namespace

class TestDesignFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void encodeHexLine_data();
    void encodeHexLine();
    void decodeHexLine_data();
    void decodeHexLine();
    void parseInteger_data();
    void parseInteger();

    void exportOneValue_data();
    void exportOneValue();
    void exportKeepsStoreOrder();
    void exportEmptyStore();

    void roundTrip_data();
    void roundTrip();
    void importDropsEmptyValues_data();
    void importDropsEmptyValues();
    void importJoinsBrokenString();
    void importEmptyFileChangesNothing();
    void damagedFileChangesNothing_data();
    void damagedFileChangesNothing();
    void importKeepsValuesNotNamed();
    void malformedMarkerLines_data();
    void malformedMarkerLines();
    void everyCutOfAFileParses();

    void saveDesignCommand();
    void saveDesignRefusedWithOpenForm();
    void exportOverFileThatCannotBeDeleted();
    void failedExportKeepsTheOldFile();
    void importTheStoreCannotHoldChangesNothing();
    void openDesignCommand();
    void openDesignCancelled();
    void importAppliesWindowBoundsAtOnce();
    void importTakesPackagesAndConnection_data();
    void importTakesPackagesAndConnection();
    void importAsksBeforeTakingPackages_data();
    void importAsksBeforeTakingPackages();
    void importAsksBeforeTakingScripts_data();
    void importAsksBeforeTakingScripts();
    void importQuestionNamesFormsByCaption_data();
    void importQuestionNamesFormsByCaption();
    void importAsksBeforeRedirectingRegistration_data();
    void importAsksBeforeRedirectingRegistration();
    void openDesignDamagedReportsError_data();
    void openDesignDamagedReportsError();
    void resetDesign_data();
    void resetDesign();
    void fileDialogsOpenWhereTheUserWas();
};

void TestDesignFile::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("Quorvia"));
}

void TestDesignFile::init()
{
    // init runs before each test function and before each data row, so values from one row never
    // reach the next.
    clearStore();
}

void TestDesignFile::encodeHexLine_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The empty case encodes to a single NUL.
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("one byte") << QByteArray("\x0a", 1);
    QTest::newRow("31 bytes") << bytesOfLength(31);
    QTest::newRow("32 bytes") << bytesOfLength(32);
    QTest::newRow("33 bytes") << bytesOfLength(33);
    QTest::newRow("40 bytes") << bytesOfLength(40);
    QTest::newRow("64 bytes") << bytesOfLength(64);
    // Every byte value once, so 0x00 and the high bytes must each encode as two upper-case digits.
    QTest::newRow("all byte values") << [] {
        QByteArray all;
        for (int i = 0; i < 256; ++i)
            all.append(char(i));
        return all;
    }();
}

void TestDesignFile::encodeHexLine()
{
    QFETCH(QByteArray, bytes);
    const QByteArray line = DesignFile::encodeHexLine(bytes);
    QCOMPARE(line, expectedHexLine(bytes));
    // The NUL count is size/32 + 1. That is 1 for 0 or 31 bytes, 2 for 32, 33 or 40 bytes, 3 for
    // 64 bytes and 9 for 256 bytes.
    QCOMPARE(line.count('\0'), bytes.size() / 32 + 1);
    // value_or substitutes a marker that no row's bytes equal, so a failed decode shows up as a
    // mismatch rather than passing by accident.
    QCOMPARE(DesignFile::decodeHexLine(line).value_or(QByteArray("failed")), bytes);
}

void TestDesignFile::decodeHexLine_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QByteArray>("bytes");
    // The decoder accepts lower-case digits, although the encoder writes upper case.
    QTest::newRow("lower case digits") << QByteArray("ab0f") << true << QByteArray("\xab\x0f", 2);
    // NULs may stand anywhere between whole pairs, several in a row, and are skipped.
    QTest::newRow("NULs anywhere between pairs")
        << QByteArray("\0A1\0\0B2\0", 8) << true << QByteArray("\xa1\xb2", 2);
    QTest::newRow("only NULs") << QByteArray("\0\0", 2) << true << QByteArray();
    QTest::newRow("invalid digit") << QByteArray("0G") << false << QByteArray();
    QTest::newRow("blank inside") << QByteArray("0 12") << false << QByteArray();
    QTest::newRow("lone last digit") << QByteArray("ABC") << false << QByteArray();
    // A NUL between the two digits of one pair is an error, unlike NULs between pairs.
    QTest::newRow("NUL splits a pair") << QByteArray("A\0B", 3) << false << QByteArray();
}

void TestDesignFile::decodeHexLine()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, valid);
    QFETCH(QByteArray, bytes);
    QString error;
    const std::optional<QByteArray> decoded = DesignFile::decodeHexLine(text, &error);
    QCOMPARE(decoded.has_value(), valid);
    if (valid)
        QCOMPARE(*decoded, bytes);
    else
        QVERIFY(!error.isEmpty());
}

void TestDesignFile::parseInteger_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint32>("value");
    QTest::newRow("zero") << "0" << true << 0;
    QTest::newRow("negative") << "-42" << true << -42;
    // The decimal range is exactly that of qint32. "2147483648", one past the largest, is refused.
    QTest::newRow("largest") << "2147483647" << true << std::numeric_limits<qint32>::max();
    QTest::newRow("smallest") << "-2147483648" << true << std::numeric_limits<qint32>::min();
    QTest::newRow("hexadecimal") << "$1F" << true << 31;
    // Hexadecimal text is read as a 32-bit pattern, so $FFFFFFFF comes back as -1 rather than
    // being refused as too large.
    QTest::newRow("hexadecimal bit pattern") << "$FFFFFFFF" << true << -1;
    QTest::newRow("too large") << "2147483648" << false << 0;
    QTest::newRow("not a number") << "12a" << false << 0;
    // No trimming is done: a leading blank makes the text invalid.
    QTest::newRow("blank around") << " 12" << false << 0;
    // Nine hex digits need more than 32 bits, so the text is refused even though its low 32 bits
    // are zero.
    QTest::newRow("hex too long") << "$100000000" << false << 0;
    QTest::newRow("lone dollar") << "$" << false << 0;
}

void TestDesignFile::parseInteger()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(qint32, value);
    const std::optional<qint32> parsed = DesignFile::parseInteger(text);
    QCOMPARE(parsed.has_value(), valid);
    if (valid)
        QCOMPARE(*parsed, value);
}

void TestDesignFile::exportOneValue_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<RegValue>("value");
    QTest::addColumn<QByteArray>("expected");
    const QByteArray crlf("\r\n");

    const QByteArray b32 = bytesOfLength(32);
    const QByteArray b40 = bytesOfLength(40);
    // For 32 bytes: 64 hex digits, then the NUL after the 32nd byte and the closing NUL, two NULs
    // side by side.
    QTest::newRow("binary of 32 bytes")
        << "frmmnuParticipant" << RegValue::fromBinary(b32)
        << QByteArray("[***Binary***frmmnuParticipant]") + crlf + b32.toHex().toUpper()
               + QByteArray(2, '\0') + crlf;
    // For 40 bytes: the first 32 bytes, a NUL, the remaining 8 bytes, and the closing NUL.
    QTest::newRow("binary of 40 bytes")
        << "MainForm" << RegValue::fromBinary(b40)
        << QByteArray("[***Binary***MainForm]") + crlf + b40.left(32).toHex().toUpper()
               + QByteArray(1, '\0') + b40.mid(32).toHex().toUpper() + QByteArray(1, '\0') + crlf;
    // A zero-byte binary writes only the marker line and no value line at all, unlike the empty
    // string below, which writes an empty line.
    QTest::newRow("binary of zero bytes")
        << "DefaultSettings" << RegValue::fromBinary(QByteArray())
        << QByteArray("[***Binary***DefaultSettings]") + crlf;
    QTest::newRow("empty string") << "Packages" << RegValue::fromString(QString())
                                  << QByteArray("[***String***Packages]") + crlf + crlf;
    // The string is written as it is, so its own CRLF splits the value across two file lines.
    // importJoinsBrokenString shows what that does on import.
    QTest::newRow("string with line break")
        << "Packages" << RegValue::fromString(QStringLiteral("first\r\nsecond"))
        << QByteArray("[***String***Packages]") + crlf + "first\r\nsecond" + crlf;
    QTest::newRow("negative integer") << "Count" << RegValue::fromInteger(-17)
                                      << QByteArray("[***Integer***Count]") + crlf + "-17" + crlf;
}

void TestDesignFile::exportOneValue()
{
    QFETCH(QString, name);
    QFETCH(RegValue, value);
    QFETCH(QByteArray, expected);
    // The same store content must come out identically from exportBytes and from write to a file.
    QVERIFY(Registry::instance().setValue(Hive::CurrentUser, Store, name, value));
    QCOMPARE(DesignFile::exportBytes(Hive::CurrentUser, Store), expected);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("one.qvd"));
    QCOMPARE(DesignFile::write(Hive::CurrentUser, Store, file), DesignFile::Written);
    QCOMPARE(readAll(file), expected);
}

void TestDesignFile::exportKeepsStoreOrder()
{
    Registry &registry = Registry::instance();
    registry.setString(Hive::CurrentUser, Store, QStringLiteral("Zulu"), QStringLiteral("z"));
    registry.setInteger(Hive::CurrentUser, Store, QStringLiteral("Alpha"), 1);
    registry.setBinary(Hive::CurrentUser, Store, QStringLiteral("Mike"), QByteArray("\x01", 1));
    // Splitting on '\n' leaves each '\r' at the line's end. Each value here takes one line, so
    // markers sit at the even indices.
    const QList<QByteArray> lines = DesignFile::exportBytes(Hive::CurrentUser, Store).split('\n');
    // Store order, not alphabetical order: Zulu was set first, so it comes first.
    QCOMPARE(lines.value(0), QByteArray("[***String***Zulu]\r"));
    QCOMPARE(lines.value(2), QByteArray("[***Integer***Alpha]\r"));
    QCOMPARE(lines.value(4), QByteArray("[***Binary***Mike]\r"));
}

void TestDesignFile::exportEmptyStore()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("empty.qvd"));
    // An absent key still gives a file, of zero bytes.
    QCOMPARE(DesignFile::write(Hive::CurrentUser, Store, file), DesignFile::Written);
    QVERIFY(QFile::exists(file));
    QCOMPARE(QFileInfo(file).size(), 0);

    // An existing key without values gives the same.
    QVERIFY(Registry::instance().createKey(Hive::CurrentUser, Store));
    QCOMPARE(DesignFile::write(Hive::CurrentUser, Store, file), DesignFile::Written);
    QCOMPARE(QFileInfo(file).size(), 0);
}

void TestDesignFile::roundTrip_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<RegValue>("value");
    QTest::addColumn<bool>("importable"); // a binary value imports only when it is what the program stores
    // A binary value exports and parses back, but on import it must be a design stream, a settings
    // stream or main window properties. Bare filler bytes are refused.
    QTest::newRow("binary 1 byte") << "frmmnuEvent" << RegValue::fromBinary(QByteArray(1, '\0')) << false;
    QTest::newRow("binary 32 bytes") << "frmmnuEvent" << RegValue::fromBinary(bytesOfLength(32)) << false;
    QTest::newRow("binary 40 bytes") << "frmmnuEvent" << RegValue::fromBinary(bytesOfLength(40)) << false;
    QTest::newRow("binary 1000 bytes") << "frmmnuEvent" << RegValue::fromBinary(bytesOfLength(1000)) << false;
    // designOf pads the caption until the stream is 64 bytes long, so this is a real, if small,
    // design.
    QTest::newRow("design of 64 bytes")
        << "frmmnuEvent" << RegValue::fromBinary(designOf(QStringLiteral("E"), {}, {}, 64)) << true;
    QTest::newRow("design of 1000 bytes")
        << "frmmnuEvent" << RegValue::fromBinary(designOf(QStringLiteral("frmmnuEvent"), QStringLiteral("Classes"),
                                                          QStringLiteral("Dim Count\r\n"), 1000))
        << true;
    {
        // the settings as the settings window stores them, a setting changed
        TqvDesignerSettings settings;
        settings.setObjectName(QStringLiteral("DefaultSettings"));
        settings.setProperty("UseCustomInfoPowerGrid", false);
        // The settings window's component is turned into form text. The check below makes sure the
        // changed setting is written, so the round trip carries a setting that differs from the
        // default.
        const DesignData data{QStringLiteral("DefaultSettings"), DesignBuilder().saveComponent(&settings), {}};
        QVERIFY(data.ui.contains(QLatin1String("UseCustomInfoPowerGrid")));
        QTest::newRow("settings") << "DefaultSettings" << RegValue::fromBinary(DesignStream::write(data)) << true;
    }
    QTest::newRow("main window's properties")
        << "MainForm"
        << RegValue::fromBinary(PropStore::encode({{QStringLiteral("MainForm.Width"), QVariant(800)}})) << true;
    // Non-ASCII letters and punctuation must survive the string's way through the file.
    QTest::newRow("string") << "frmmnuEvent" << RegValue::fromString(QStringLiteral("Packages; äöü, 100%")) << true;
    QTest::newRow("integer min") << "frmmnuEvent" << RegValue::fromInteger(std::numeric_limits<qint32>::min()) << true;
    QTest::newRow("integer zero") << "frmmnuEvent" << RegValue::fromInteger(0) << true;
}

void TestDesignFile::roundTrip()
{
    QFETCH(QString, name);
    QFETCH(RegValue, value);
    QFETCH(bool, importable);
    Registry &registry = Registry::instance();
    QVERIFY(registry.setValue(Hive::CurrentUser, Store, name, value));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("round.qvd"));
    QCOMPARE(DesignFile::write(Hive::CurrentUser, Store, file), DesignFile::Written);

    // the file reads back as the value, byte for byte
    const std::optional<QList<DesignFile::Entry>> entries = DesignFile::parse(readAll(file));
    QVERIFY(entries && entries->size() == 1);
    QCOMPARE(entries->constFirst().name, name);
    QVERIFY(entries->constFirst().value == value);

    // Emptied first, so a value read back afterwards can only have come from the file.
    clearStore();
    if (!importable) {
        // The refused binary throws and leaves nothing stored under its name.
        QVERIFY_THROWS_EXCEPTION(QvException, DesignFile::import(Hive::CurrentUser, Store, file));
        QVERIFY(!registry.value(Hive::CurrentUser, Store, name).has_value());
        return;
    }
    // import returns the number of values it wrote, here the one entry.
    QCOMPARE(DesignFile::import(Hive::CurrentUser, Store, file), 1);
    const std::optional<RegValue> back = registry.value(Hive::CurrentUser, Store, name);
    QVERIFY(back.has_value());
    QVERIFY(*back == value);
}

void TestDesignFile::importDropsEmptyValues_data()
{
    QTest::addColumn<RegValue>("value");
    QTest::newRow("empty string") << RegValue::fromString(QString());
    QTest::newRow("zero-byte binary") << RegValue::fromBinary(QByteArray());
}

void TestDesignFile::importDropsEmptyValues()
{
    QFETCH(RegValue, value);
    Registry &registry = Registry::instance();
    registry.setValue(Hive::CurrentUser, Store, QStringLiteral("Empty"), value);
    registry.setString(Hive::CurrentUser, Store, QStringLiteral("After"), QStringLiteral("kept"));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("drop.qvd"));
    QCOMPARE(DesignFile::write(Hive::CurrentUser, Store, file), DesignFile::Written);
    clearStore();
    // The file carries the empty value. Import skips it instead of failing, and still writes the
    // entry after it.
    DesignFile::import(Hive::CurrentUser, Store, file);
    QVERIFY(!registry.value(Hive::CurrentUser, Store, QStringLiteral("Empty")).has_value());
    QCOMPARE(registry.stringValue(Hive::CurrentUser, Store, QStringLiteral("After")),
             QStringLiteral("kept"));
}

void TestDesignFile::importJoinsBrokenString()
{
    Registry &registry = Registry::instance();
    registry.setString(Hive::CurrentUser, Store, QStringLiteral("Packages"),
                       QStringLiteral("first line\r\nsecond line"));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("broken.qvd"));
    QCOMPARE(DesignFile::write(Hive::CurrentUser, Store, file), DesignFile::Written);
    clearStore();
    DesignFile::import(Hive::CurrentUser, Store, file);
    // The file's line break inside the string is lost on import: the two lines are joined with
    // nothing between them.
    QCOMPARE(registry.stringValue(Hive::CurrentUser, Store, QStringLiteral("Packages")),
             QStringLiteral("first linesecond line"));
}

void TestDesignFile::importEmptyFileChangesNothing()
{
    // A file with no entry is no design file: nothing changes, and the
    // message says so, naming the file.
    Registry &registry = Registry::instance();
    // The store holds a value, so "nothing changes" is something the snapshot can actually
    // observe.
    registry.setString(Hive::CurrentUser, Store, QStringLiteral("Packages"), QStringLiteral("p"));
    const Snapshot before = snapshot();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("empty.qvd"));
    writeFile(file, QByteArray());
    QString message;
    try {
        DesignFile::import(Hive::CurrentUser, Store, file);
    } catch (const QvException &e) {
        message = e.message();
    }
    QCOMPARE(message, QStringLiteral("Nothing was imported from the design file %1: it holds no design entries.")
                          .arg(QDir::toNativeSeparators(file)));
    QVERIFY(snapshot() == before);
}

void TestDesignFile::malformedMarkerLines_data()
{
    // The name is the marker line without the marker's length at its start
    // and without its last character; a line too short for that names the
    // key's default value ("").
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("names");
    // The name is what lies between the marker and the line's last character. "[***Integer***" is
    // 14 characters, so a 14-character line leaves nothing and yields an empty name.
    QTest::newRow("integer marker with no name") << QByteArray("[***Integer***\r\n5\r\n") << QStringList{""};
    QTest::newRow("binary marker with no name") << QByteArray("[***Binary***\r\nAB\0\r\n", 20) << QStringList{""};
    QTest::newRow("string marker with no name") << QByteArray("[***String***\r\nx\r\n") << QStringList{""};
    // "[***String***]" is 14 characters, one more than its 13-character marker. That one is the
    // last character, so the name is again empty.
    QTest::newRow("string marker with only the bracket") << QByteArray("[***String***]\r\nx\r\n") << QStringList{""};
    QTest::newRow("integer marker one character long") << QByteArray("[***Integer***]\r\n7\r\n") << QStringList{""};
    // The marker need not start the line. "ab[***String***Name]" is 20 characters, so its name is
    // the 6 characters from index 13, "**Name".
    QTest::newRow("marker inside a line") << QByteArray("ab[***String***Name]\r\nx\r\n") << QStringList{"**Name"};
    // "x[***Integer***" is 15 characters: 15 minus the 14-character marker minus the last
    // character leaves no name.
    QTest::newRow("marker after a shorter prefix") << QByteArray("x[***Integer***\r\n1\r\n") << QStringList{""};
    // A marker on the last line, with no value line after it, makes no entry.
    QTest::newRow("marker with no name, last line") << QByteArray("[***Binary***") << QStringList{};
    // A nameless marker followed by an empty line makes no entry, and the "x" line after it is not
    // taken as one either.
    QTest::newRow("marker with no name, then an empty line") << QByteArray("[***String***\r\n\r\nx\r\n") << QStringList{};
    // The second marker line is not read as the first marker's value, and only one entry results.
    QTest::newRow("two markers with no name") << QByteArray("[***String***\r\n[***Integer***\r\n2\r\n") << QStringList{""};
}

void TestDesignFile::malformedMarkerLines()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, names);
    QString error;
    const std::optional<QList<DesignFile::Entry>> entries = DesignFile::parse(content, &error);
    // On failure, VERIFY2 prints the parser's own message.
    QVERIFY2(entries, qPrintable(error));
    QStringList seen;
    for (const DesignFile::Entry &entry : *entries)
        seen << entry.name;
    QCOMPARE(seen, names);
}

// A file cut anywhere, or with any one character missing, is read or refused
// with a message; it never stops the program (a debug or sanitizer build).
void TestDesignFile::everyCutOfAFileParses()
{
    const QByteArray file = QByteArray("[***String***Name]\r\ntext\r\n[***Integer***Count]\r\n-12\r\n"
                                       "[***Binary***Blob]\r\n")
                            + DesignFile::encodeHexLine(QByteArray("\x01\xAB", 2)) + "\r\n";
    int read = 0;
    // Lengths run up to file.size() inclusive, so the whole file is one of the cases.
    for (qsizetype length = 0; length <= file.size(); ++length) {
        QString error;
        if (DesignFile::parse(file.left(length), &error))
            ++read;
        else
            QVERIFY(!error.isEmpty());
    }
    // Each variant drops exactly one byte: the one at index gap.
    for (qsizetype gap = 0; gap < file.size(); ++gap) {
        QString error;
        const QByteArray cut = file.left(gap) + file.mid(gap + 1);
        if (DesignFile::parse(cut, &error))
            ++read;
        else
            QVERIFY(!error.isEmpty());
    }
    // At least some variants must parse, so the test cannot pass just because the parser refuses
    // everything.
    QVERIFY(read > 0);
}

void TestDesignFile::damagedFileChangesNothing_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("exceptionClass");
    // what the message says besides the file's name and that nothing was imported
    QTest::addColumn<QString>("says");
    // A good entry comes first in most rows. A failure later in the file must not leave it
    // applied, which the snapshot checks.
    const QByteArray good = QByteArray("[***String***Packages]\r\nnew packages\r\n");
    const auto binary = [](const char *name, const QByteArray &bytes) -> QByteArray {
        return QByteArray("[***Binary***") + name + "]\r\n" + DesignFile::encodeHexLine(bytes) + "\r\n";
    };
    QTest::newRow("integer that is no number")
        << good + "[***Integer***Count]\r\ntwelve\r\n" << "EConvertError"
        << "the entry \"Count\" is damaged: line 4: 'twelve' is not a valid integer value.";
    QTest::newRow("hexadecimal integer with bad digits")
        << good + "\r\n[***Integer***Count]\r\n$ZZ\r\n" << "EConvertError"
        << "the entry \"Count\" is damaged: line 5: '$ZZ' is not a valid integer value.";
    QTest::newRow("invalid hex digit")
        << good + "[***Binary***MainForm]\r\n0A1Z" + QByteArray(1, '\0') + "\r\n" << "EConvertError"
        << "the entry \"MainForm\" is damaged: line 4: ";
    QTest::newRow("odd number of hex digits")
        << good + "[***Binary***MainForm]\r\n0A1" + QByteArray(1, '\0') + "\r\n" << "EConvertError"
        << "the entry \"MainForm\" is damaged: line 4: ";
    // Empty content means no file is written, so import meets a missing file and throws
    // EInOutError instead.
    QTest::newRow("missing file") << QByteArray() << "EInOutError" << "Cannot open";

    // Random bytes hold no entry at all.
    QByteArray noise;
    quint32 seed = 20261215;
    for (int i = 0; i < 4096; ++i) {
        // Each step updates a 32-bit state and keeps its top byte, so the same 4096 bytes come out
        // on every run.
        seed = seed * 1664525u + 1013904223u;
        noise.append(char(seed >> 24));
    }
    // Makes sure the noise holds no marker by chance, so "no design entries" really applies.
    QVERIFY(!noise.contains("[***"));
    QTest::newRow("random bytes") << noise << "EConvertError" << "it holds no design entries.";
    QTest::newRow("only markers") << QByteArray("[***Binary***frmmnuEvent]\r\n[***String***Packages]\r\n")
                                  << "EConvertError" << "it holds no design entries.";

    // Binary values that decode but are not what the program stores.
    const QByteArray design = designOf(QStringLiteral("frmmnuEvent"), QStringLiteral("Classes"));
    QTest::newRow("design cut short") << good + binary("frmmnuEvent", design.left(design.size() - 10))
                                      << "EConvertError"
                                      << "the entry \"frmmnuEvent\" is damaged: The stored design is incomplete.";
    QByteArray flipped = design;
    // Flipping the lowest bit of one byte 20 from the end keeps the length, so only the checksum
    // can catch it.
    flipped[flipped.size() - 20] = char(flipped.at(flipped.size() - 20) ^ 0x01);
    QTest::newRow("design with a changed byte")
        << good + binary("frmmnuEvent", flipped) << "EConvertError"
        << "the entry \"frmmnuEvent\" is damaged: The stored design is damaged: its checksum does not match.";
    QTest::newRow("bytes that are no design") << good + binary("frmmnuEvent", bytesOfLength(40)) << "EConvertError"
                                              << "the entry \"frmmnuEvent\" is damaged: The stored design is damaged: "
                                                 "it is no form design.";
    QTest::newRow("design whose form text is not well formed")
        << good + binary("frmmnuEvent", DesignStream::write({QStringLiteral("frmmnuEvent"), QStringLiteral("<ui><widget"), {}}))
        << "EConvertError" << "the entry \"frmmnuEvent\" is damaged: The stored design is damaged: its form text is not well formed";
    QTest::newRow("damaged main window properties")
        << good + binary("MainForm", bytesOfLength(40)) << "EConvertError"
        << "the entry \"MainForm\" is damaged: The main window's stored properties are damaged.";
    QTest::newRow("a good design, then a damaged one")
        << binary("frmmnuEvent", design) + binary("frmmnuParticipant", design.left(30)) + good << "EConvertError"
        << "the entry \"frmmnuParticipant\" is damaged: The stored design is incomplete.";
}

void TestDesignFile::damagedFileChangesNothing()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, exceptionClass);
    QFETCH(QString, says);
    Registry &registry = Registry::instance();
    registry.setString(Hive::CurrentUser, Store, QStringLiteral("Packages"), QStringLiteral("old"));
    // Existing values that a successful import would overwrite, so the snapshot would show a
    // partial write.
    registry.setBinary(Hive::CurrentUser, Store, QStringLiteral("MainForm"), bytesOfLength(8));
    const Snapshot before = snapshot();

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("damaged.qvd"));
    // Empty content writes no file, which gives the missing-file row.
    if (!content.isEmpty())
        writeFile(file, content);
    QString thrown;
    try {
        DesignFile::import(Hive::CurrentUser, Store, file);
    } catch (const QvException &e) {
        // thrown stays empty when nothing is thrown, so the comparison below fails in that case.
        thrown = e.className();
        // The message names the file in native separators, says nothing was imported, and carries
        // the row's own text.
        QVERIFY2(e.message().contains(QDir::toNativeSeparators(file)), qPrintable(e.message()));
        QVERIFY2(e.message().contains(QLatin1String("Nothing was imported")), qPrintable(e.message()));
        QVERIFY2(e.message().contains(says), qPrintable(e.message()));
    }
    QCOMPARE(thrown, exceptionClass);
    QVERIFY(snapshot() == before);
}

void TestDesignFile::importKeepsValuesNotNamed()
{
    Registry &registry = Registry::instance();
    registry.setString(Hive::CurrentUser, Store, QStringLiteral("Untouched"), QStringLiteral("u"));
    registry.setInteger(Hive::CurrentUser, Store, QStringLiteral("Count"), 1);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("partial.qvd"));
    // The leading $ makes "$10" hexadecimal, so Count becomes 16.
    writeFile(file, "[***Integer***Count]\r\n$10\r\n");
    // import writes only the values the file names. Untouched keeps its value.
    QCOMPARE(DesignFile::import(Hive::CurrentUser, Store, file), 1);
    QCOMPARE(registry.value(Hive::CurrentUser, Store, QStringLiteral("Count"))->integer, 16);
    QCOMPARE(registry.stringValue(Hive::CurrentUser, Store, QStringLiteral("Untouched")),
             QStringLiteral("u"));
}

void TestDesignFile::saveDesignCommand()
{
    MessageRecorder recorder;
    TqvMainForm form;
    Registry::instance().setString(Hive::CurrentUser, Store, QStringLiteral("Packages"),
                                   QStringLiteral("pkg"));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("saved.qvd"));
    QString askedFilter;
    // setHook returns the hook that was installed before. It is put back after the click, so later
    // tests get the dialogs they expect.
    const FileDialog::Hook previous = FileDialog::setHook([&](const FileDialog &dialog) {
        askedFilter = dialog.filter();
        return file;
    });
    form.item(QStringLiteral("mnuSaveDesign"))->click();
    FileDialog::setHook(previous);

    // The filter is written as description|pattern.
    QCOMPARE(askedFilter, QStringLiteral("Quorvia Design Files|*.qvd"));
    // The save dialog's file name is cleared after the command.
    QVERIFY(form.saveDialog().fileName().isEmpty());
    const QByteArray written = readAll(file);
    // The property store is saved first, so the file carries "MainForm".
    QVERIFY(written.contains("[***Binary***MainForm]\r\n"));
    QVERIFY(written.contains("[***String***Packages]\r\npkg\r\n"));
    // The file equals a fresh export taken afterwards. The command therefore writes the store as
    // it stands once the property store has been saved.
    QCOMPARE(written, DesignFile::exportBytes(Hive::CurrentUser, Store));
    QVERIFY(recorder.messages().isEmpty());
    // The marquee scrolls again once the command is done.
    QVERIFY(form.marqueeScrolling());
}

void TestDesignFile::saveDesignRefusedWithOpenForm()
{
    MessageRecorder recorder;
    TqvMainForm form;
    // A visible child window blocks both commands before any file dialog is shown.
    form.addChild(new QWidget)->show();
    bool asked = false;
    const FileDialog::Hook previous = FileDialog::setHook([&](const FileDialog &) {
        asked = true;
        return QString();
    });
    form.item(QStringLiteral("mnuSaveDesign"))->click();
    form.item(QStringLiteral("mnuOpenDesign"))->click();
    FileDialog::setHook(previous);
    QVERIFY(!asked);
    QCOMPARE(recorder.texts(),
             QStringList({QStringLiteral("All forms must be closed to save the current design."),
                          QStringLiteral("All forms must be closed to import a design file.")}));
    // Only the first message's icon is checked.
    QCOMPARE(recorder.messages().at(0).icon, MessageService::Exclamation);
}

void TestDesignFile::exportOverFileThatCannotBeDeleted()
{
    MessageRecorder recorder;
    TqvMainForm form;
    // A folder that is not empty stands for a file that cannot be deleted.
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("locked.qvd"));
    // mkpath makes locked.qvd a folder with a folder inside it, so the old "file" cannot be
    // removed.
    QVERIFY(QDir().mkpath(target + QStringLiteral("/inside")));
    Registry::instance().setString(Hive::CurrentUser, Store, QStringLiteral("Packages"), QStringLiteral("p"));
    QCOMPARE(DesignFile::write(Hive::CurrentUser, Store, target), DesignFile::CannotDelete);
    // The command reports the failure as a message and leaves the folder alone, instead of
    // throwing.
    form.ExportDesign(target);
    QCOMPARE(recorder.texts(), QStringList(target + QStringLiteral(" already exists and could not be deleted.")));
    QCOMPARE(recorder.messages().at(0).icon, MessageService::Exclamation);
    QVERIFY(QFileInfo(target + QStringLiteral("/inside")).isDir());
    QVERIFY(form.marqueeScrolling());
}

namespace {
// Files larger than `bytes` cannot be written while it lives: a full disk as
// the program meets it (the write fails part-way).
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        // With SIGXFSZ ignored, writing past the limit makes the write fail with an error, as
        // POSIX specifies, instead of ending the process.
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        // Only the soft limit is lowered. The hard limit stays as it was, so the destructor can
        // raise the soft limit back.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    rlimit m_saved{};
    void (*m_handler)(int) = nullptr;
};
} // namespace

void TestDesignFile::failedExportKeepsTheOldFile()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("design.qvd"));
    writeFile(target, "the previous design\r\n");
    // 64 KiB of bytes become more than 128 KiB of hex text, far past the 16 KiB limit used below.
    QVERIFY(Registry::instance().setBinary(Hive::CurrentUser, Store, QStringLiteral("frmBig"), bytesOfLength(64 * 1024)));
    QString error;
    {
        FileSizeLimit full(16 * 1024);
        // The inner scope lifts the limit again before the checks that follow.
        QCOMPARE(DesignFile::write(Hive::CurrentUser, Store, target, &error), DesignFile::CannotWrite);
    }
    QVERIFY(!error.isEmpty());
    // The target still has its earlier content after the failed write.
    QCOMPARE(readAll(target), QByteArray("the previous design\r\n"));
    // Nothing half-written is left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("design.qvd")});

    // The main window's command reports the failure and keeps the old file too.
    TqvMainForm form;
    {
        FileSizeLimit full(16 * 1024);
        // Through the main window the failed write throws a QvException, unlike the cannot-delete
        // case, which is reported as a message.
        QVERIFY_THROWS_EXCEPTION(QvException, form.ExportDesign(target));
    }
    QCOMPARE(readAll(target), QByteArray("the previous design\r\n"));

    // Once the limit is lifted, the same target is written in full.
    QCOMPARE(DesignFile::write(Hive::CurrentUser, Store, target), DesignFile::Written);
    QVERIFY(readAll(target).contains("[***Binary***frmBig]"));
}

void TestDesignFile::importTheStoreCannotHoldChangesNothing()
{
    // A design of forty forms, of which the store file can take about half:
    // the import fails as a whole and the store keeps what it had.
    QVERIFY(Registry::instance().setString(Hive::CurrentUser, Store, QStringLiteral("Packages"), QStringLiteral("old")));
    QByteArray design;
    for (int i = 0; i < 40; ++i) {
        // 40 design entries, each a 1000-byte stream, which the hex line roughly doubles in size.
        // Together with Packages below, the file has 41 entries.
        design += "[***Binary***frmForm" + QByteArray::number(i) + "]\r\n"
                  + DesignFile::encodeHexLine(designOf(QStringLiteral("frmForm%1").arg(i), {}, {}, 1000)) + "\r\n";
    }
    design += "[***String***Packages]\r\nnew\r\n";
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("forms.qvd"));
    writeFile(file, design);
    const Snapshot before = snapshot();
    // The store's backing file for the current-user hive. Its size is the base for the limit
    // below.
    const qint64 storeSize = QFileInfo(Registry::configDir() + QStringLiteral("/HKCU.json")).size();
    QVERIFY(storeSize > 0);
    {
        // The limit allows the current store size plus 20 × 1400 = 28,000 bytes, not enough for
        // all 40 designs.
        FileSizeLimit full(rlim_t(storeSize + 20 * 1400));
        QVERIFY_THROWS_EXCEPTION(QvException, DesignFile::import(Hive::CurrentUser, Store, file));
    }
    // Reads the store back from disk, so the snapshot shows what was kept there and not what
    // stayed in memory.
    Registry::instance().reload();
    QVERIFY(snapshot() == before);

    // With no limit the same file imports all 41 entries.
    QCOMPARE(DesignFile::import(Hive::CurrentUser, Store, file), 41);
    QCOMPARE(Registry::instance().valueNames(Hive::CurrentUser, Store).size(), 41);
    QCOMPARE(Registry::instance().stringValue(Hive::CurrentUser, Store, QStringLiteral("Packages")), QStringLiteral("new"));
}

void TestDesignFile::openDesignCommand()
{
    MessageRecorder recorder;
    TqvMainForm form;
    // A different filter is set beforehand, so the command must set its own.
    form.openDialog().setFilter(QStringLiteral("Executable Files|*"));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("in.qvd"));
    writeFile(file, "[***String***frmmnuEvent]\r\nimported\r\n");
    QString askedFilter;
    QString askedExt;
    const FileDialog::Hook previous = FileDialog::setHook([&](const FileDialog &dialog) {
        askedFilter = dialog.filter();
        askedExt = dialog.defaultExt();
        return file;
    });
    form.item(QStringLiteral("mnuOpenDesign"))->click();
    FileDialog::setHook(previous);

    QCOMPARE(askedFilter, QStringLiteral("Quorvia Design Files|*.qvd"));
    QCOMPARE(askedExt, QStringLiteral("qvd"));
    QCOMPARE(Registry::instance().stringValue(Hive::CurrentUser, Store, QStringLiteral("frmmnuEvent")),
             QStringLiteral("imported"));
    QCOMPARE(recorder.texts(),
             QStringList(QStringLiteral("Design information has been imported.\rQuorvia should now be restarted.")));
    QCOMPARE(recorder.messages().at(0).icon, MessageService::Information);
    // The open dialog's file name is cleared after the command.
    QVERIFY(form.openDialog().fileName().isEmpty());
}

void TestDesignFile::openDesignCancelled()
{
    MessageRecorder recorder;
    TqvMainForm form;
    const Snapshot before = snapshot();
    // An empty string from the hook stands for Cancel: no message and no change.
    const FileDialog::Hook previous = FileDialog::setHook([](const FileDialog &) { return QString(); });
    form.item(QStringLiteral("mnuOpenDesign"))->click();
    FileDialog::setHook(previous);
    QVERIFY(recorder.messages().isEmpty());
    QVERIFY(snapshot() == before);
}

void TestDesignFile::importAppliesWindowBoundsAtOnce()
{
    MessageRecorder recorder;
    TqvMainForm form;
    // smaller than before and than the screen (bounds that do not fit the
    // screen are fitted onto it)
    const QSize before = form.size().boundedTo(QSize(700, 600));
    const QSize imported(before.width() - 123, before.height() - 77);
    const PropStore::Values values{{QStringLiteral("MainForm.Width"), QVariant(imported.width())},
                                   {QStringLiteral("MainForm.Height"), QVariant(imported.height())}};
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bounds.qvd"));
    writeFile(file, QByteArray("[***Binary***MainForm]\r\n")
                        + DesignFile::encodeHexLine(PropStore::encode(values)) + "\r\n");
    // The window takes the imported bounds at once, not at the next start.
    form.ImportDesign(file);
    QCOMPARE(form.size(), imported);
    QVERIFY(form.marqueeScrolling());
}

void TestDesignFile::importTakesPackagesAndConnection_data()
{
    QTest::addColumn<bool>("connected");
    QTest::newRow("imported connected") << true;
    QTest::newRow("imported closed") << false;
}

// Open Design while the shared connection is open: the imported connection
// text is the one in use afterwards, and the imported package list is the one
// kept at shut-down.
void TestDesignFile::importTakesPackagesAndConnection()
{
    QFETCH(bool, connected);
    MessageRecorder recorder;
    recorder.queueAnswer(MessageService::ResultYes); // the imported package list is wanted
    QTemporaryDir dir;
    const QString oldDb = dir.filePath(QStringLiteral("old.db"));
    const QString newDb = dir.filePath(QStringLiteral("new.db"));
    // Two databases, so the test can tell which one the connection uses after the import.
    QVERIFY(TrainingDatabase::create(oldDb));
    QVERIFY(TrainingDatabase::create(newDb));
    Registry::instance().setString(Hive::CurrentUser, Store, QStringLiteral("Packages"), QStringLiteral("old"));
    {
        // The window is destroyed before the registry is checked, so the package list compared
        // below is the one it kept at shut-down.
        TqvMainForm form;
        QCOMPARE(form.packageList(), QStringLiteral("old"));
        form.ADOConnection()->setConnectionString(QStringLiteral("Provider=SQLite;Data Source=") + oldDb);
        QVERIFY(form.ADOConnection()->open());

        const PropStore::Values values{
            {QStringLiteral("QuorviaADODatabase.ConnectionString"),
             QVariant(QStringLiteral("Provider=SQLite;Data Source=") + newDb)},
            {QStringLiteral("QuorviaADODatabase.Connected"), QVariant(connected)}};
        const QString file = dir.filePath(QStringLiteral("moved.qvd"));
        writeFile(file, QByteArray("[***String***Packages]\r\nnew\r\n[***Binary***MainForm]\r\n")
                            + DesignFile::encodeHexLine(PropStore::encode(values)) + "\r\n");
        form.ImportDesign(file);

        QCOMPARE(form.packageList(), QStringLiteral("new"));
        QVERIFY(form.ADOConnection()->connectionString().contains(newDb));
        QCOMPARE(form.ADOConnection()->isOpen(), connected);
        if (connected)
            QCOMPARE(form.ADOConnection()->database().databaseName(), QFileInfo(newDb).absoluteFilePath());
        form.close();
    }
    QCOMPARE(Registry::instance().stringValue(Hive::CurrentUser, Store, QStringLiteral("Packages")),
             QStringLiteral("new"));
    QCOMPARE(recorder.messages().size(), 1);
    // The one message is the package question. Its default is No.
    QCOMPARE(recorder.messages().constFirst().buttons, MessageService::YesNoDefaultNo);
}

void TestDesignFile::importAsksBeforeTakingPackages_data()
{
    QTest::addColumn<MessageService::Result>("answer");
    QTest::newRow("No, the default") << MessageService::ResultNo;
    QTest::newRow("Yes") << MessageService::ResultYes;
}

// Open Design of a file with a package list asks first, naming each library
// and its folder; only Yes takes the list and confirms its libraries on this
// computer. The rest of the file is imported either way.
void TestDesignFile::importAsksBeforeTakingPackages()
{
    QFETCH(MessageService::Result, answer);
    MessageRecorder recorder;
    recorder.queueAnswer(answer);
    // Earlier confirmations are deleted, so isConfirmed reflects only this import.
    Registry::instance().deleteKey(Hive::CurrentUser, PackageTrust::confirmationKey());
    Registry::instance().setString(Hive::CurrentUser, Store, QStringLiteral("Packages"), QStringLiteral("old"));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("gadgets.qvd"));
    const QByteArray gadget = designOf(QStringLiteral("frmGadget"), QStringLiteral("Gadgets"));
    writeFile(file, QByteArray("[***Binary***frmGadget]\r\n") + DesignFile::encodeHexLine(gadget)
                        + "\r\n[***String***Packages]\r\n/opt/gadgets/libgadget.so;/tmp/x/libother.so\r\n");
    {
        TqvMainForm form;
        form.ImportDesign(file);
        form.close();
    }
    QCOMPARE(recorder.messages().size(), 1);
    const MessageService::Message question = recorder.messages().constFirst();
    QCOMPARE(question.buttons, MessageService::YesNoDefaultNo);
    QCOMPARE(question.icon, MessageService::Question);
    // Each library is named by its file name and its folder.
    for (const char *named : {"\"libgadget.so\" in the folder /opt/gadgets", "\"libother.so\" in the folder /tmp/x"})
        QVERIFY2(question.text.contains(QLatin1String(named)), qPrintable(question.text));

    const bool yes = answer == MessageService::ResultYes;
    QCOMPARE(Registry::instance().stringValue(Hive::CurrentUser, Store, QStringLiteral("Packages")),
             yes ? QStringLiteral("/opt/gadgets/libgadget.so;/tmp/x/libother.so") : QStringLiteral("old"));
    // The design entry is imported whatever the answer to the package question.
    QCOMPARE(Registry::instance().value(Hive::CurrentUser, Store, QStringLiteral("frmGadget"))->binary, gadget);
    QCOMPARE(PackageTrust::isConfirmed(QStringLiteral("/opt/gadgets/libgadget.so")), yes);
    QCOMPARE(PackageTrust::isConfirmed(QStringLiteral("/tmp/x/libother.so")), yes);
    // the confirmations never travel with an exported design
    QVERIFY(!DesignFile::exportBytes(Hive::CurrentUser, Store).contains("Confirmed"));
}

void TestDesignFile::importAsksBeforeTakingScripts_data()
{
    QTest::addColumn<MessageService::Result>("answer");
    QTest::newRow("No, the default") << MessageService::ResultNo;
    QTest::newRow("Yes") << MessageService::ResultYes;
}

// Open Design of a file whose forms carry scripts asks once, naming those
// forms, before anything is written: No imports nothing at all (not even
// what carries no script), Yes imports the file and goes on to the package
// question.
void TestDesignFile::importAsksBeforeTakingScripts()
{
    QFETCH(MessageService::Result, answer);
    const bool yes = answer == MessageService::ResultYes;
    MessageRecorder recorder;
    recorder.queueAnswer(answer);
    // Used only if the package question is asked, which happens only after a Yes.
    recorder.queueAnswer(MessageService::ResultNo); // the package list, when asked
    Registry::instance().setString(Hive::CurrentUser, Store, QStringLiteral("Packages"), QStringLiteral("old"));

    const auto design = [](const QString &form, const QString &script) {
        const DesignData data{form, QStringLiteral("<ui version=\"4.0\"><widget class=\"QWidget\" name=\"%1\"/></ui>").arg(form),
                              script};
        return DesignFile::encodeHexLine(DesignStream::write(data));
    };
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("scripted.qvd"));
    writeFile(file, QByteArray("[***Binary***frmmnuParticipant]\r\n")
                        + design(QStringLiteral("frmmnuParticipant"),
                                 QStringLiteral("Sub FQueryAfterOpen(DataSet)\r\n  DataSet.Delete\r\nEnd Sub\r\n"))
                        + "\r\n[***Binary***frmmnuEvent]\r\n" + design(QStringLiteral("frmmnuEvent"), QStringLiteral(" \r\n"))
                        + "\r\n[***Binary***frmmnuRegSubEvent]\r\n"
                        + design(QStringLiteral("frmmnuRegSubEvent"), QStringLiteral("Dim Count\r\n"))
                        + "\r\n[***String***Greeting]\r\nhello\r\n[***String***Packages]\r\n/opt/gadgets/libgadget.so\r\n");
    Snapshot before;
    Snapshot after;
    {
        TqvMainForm form;
        // Taken with the window already built, so the comparison covers only what the command
        // does.
        before = snapshot();
        const FileDialog::Hook previous = FileDialog::setHook([&](const FileDialog &) { return file; });
        form.item(QStringLiteral("mnuOpenDesign"))->click();
        FileDialog::setHook(previous);
        // Taken before close, which writes the window's own values.
        after = snapshot();
        form.close();
    }

    QVERIFY(!recorder.messages().isEmpty());
    const MessageService::Message question = recorder.messages().constFirst();
    QCOMPARE(question.buttons, MessageService::YesNoDefaultNo);
    QCOMPARE(question.icon, MessageService::Question);
    QCOMPARE(question.text,
             QStringLiteral("The design file holds scripts for these forms:\rfrmmnuParticipant\rfrmmnuRegSubEvent\r"
                            "Scripts run when their forms are used, and can change the training data. Import only a "
                            "design from a source you trust. Import this design file ?"));
    if (!yes) {
        QCOMPARE(recorder.messages().size(), 1); // no package question, no "imported"
        QVERIFY(after == before);
        return;
    }
    // Three messages: the script question, the package question and the "imported" notice.
    QCOMPARE(recorder.messages().size(), 3);
    QVERIFY(recorder.texts().at(1).contains(QLatin1String("\"libgadget.so\" in the folder /opt/gadgets")));
    QCOMPARE(recorder.texts().at(2),
             QStringLiteral("Design information has been imported.\rQuorvia should now be restarted."));
    for (const char *form : {"frmmnuParticipant", "frmmnuEvent", "frmmnuRegSubEvent"})
        QVERIFY(Registry::instance().value(Hive::CurrentUser, Store, QLatin1String(form)).has_value());
    QCOMPARE(Registry::instance().stringValue(Hive::CurrentUser, Store, QStringLiteral("Greeting")), QStringLiteral("hello"));
    // Packages stays "old" because the second queued answer, No, refused the list.
    QCOMPARE(Registry::instance().stringValue(Hive::CurrentUser, Store, QStringLiteral("Packages")), QStringLiteral("old"));
}

void TestDesignFile::importQuestionNamesFormsByCaption_data()
{
    // forms of the file as "name=caption of its design in the file", each with a script
    QTest::addColumn<QStringList>("inFile");
    // a design already in use here, as "name=caption" (none when empty)
    QTest::addColumn<QString>("storedHere");
    QTest::addColumn<QString>("named"); // the forms as the question names them
    QTest::newRow("by the shipped caption") << QStringList{"frmmnuParticipant=Imported People"} << "" << "Trainees";
    QTest::newRow("by the caption in use here")
        << QStringList{"frmmnuParticipant=Imported People"} << "frmmnuParticipant=Staff" << "Staff";
    QTest::newRow("a form new here, by its caption in the file") << QStringList{"Gadget_Form=Gadgets"} << "" << "Gadgets";
    QTest::newRow("a form with no caption, by its name") << QStringList{"Gadget_Form="} << "" << "Gadget_Form";
    QTest::newRow("two forms, two captions")
        << QStringList{"frmmnuParticipant=", "frmmnuEvent="} << "" << "Trainees\rClasses";
    // When two forms share one caption, each is named by its caption followed by its form name in
    // parentheses.
    QTest::newRow("two forms of one caption, each with its name")
        << QStringList{"frmmnuParticipant=", "Trainee_List=Trainees"} << ""
        << "Trainees (frmmnuParticipant)\rTrainees (Trainee_List)";
}

// The import question names the forms whose scripts a file carries by the
// captions a user knows them by.
void TestDesignFile::importQuestionNamesFormsByCaption()
{
    QFETCH(QStringList, inFile);
    QFETCH(QString, storedHere);
    QFETCH(QString, named);
    const auto shipped = useShippedDesigns();
    // A design stored under the form designer's key is the one in use here, and its caption wins
    // over the shipped one.
    const QString formsKey = FormDesigner::baseKey();
    if (!storedHere.isEmpty()) {
        const QStringList parts = storedHere.split(QLatin1Char('='));
        QVERIFY(Registry::instance().setBinary(Hive::CurrentUser, formsKey, parts.at(0), designOf(parts.at(0), parts.at(1))));
    }
    QByteArray content;
    for (const QString &form : inFile) {
        const QStringList parts = form.split(QLatin1Char('='));
        content += entryLine(parts.at(0), designOf(parts.at(0), parts.at(1), QStringLiteral("Dim Count\r\n")));
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("named.qvd"));
    writeFile(file, content);
    MessageRecorder recorder;
    // No is answered, so nothing may be imported, whichever forms are named.
    recorder.queueAnswer(MessageService::ResultNo);
    Snapshot before;
    Snapshot after;
    {
        TqvMainForm form;
        before = snapshot();
        form.ImportDesign(file);
        after = snapshot();
        form.close();
    }
    QCOMPARE(recorder.texts(),
             QStringList(QStringLiteral("The design file holds scripts for these forms:\r%1\rScripts run when their "
                                        "forms are used, and can change the training data. Import only a design from "
                                        "a source you trust. Import this design file ?")
                             .arg(named)));
    QVERIFY(after == before); // No imports nothing
}

void TestDesignFile::importAsksBeforeRedirectingRegistration_data()
{
    QTest::addColumn<QString>("form");       // the window whose design the file carries
    QTest::addColumn<QString>("control");    // its registration control
    QTest::addColumn<QString>("property");   // what the design sets on the control
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("script");     // the design's script
    QTest::addColumn<MessageService::Result>("answer");
    QTest::addColumn<QString>("question");   // empty: none asked

    const QString tail = QStringLiteral("Import only a design from a source you trust. Import this design file ?");
    const auto asked = [&tail](const QString &window) -> QString {
        return QStringLiteral("The design file changes which tables and rows the registration control writes in "
                              "these windows:\r%1\rRegistering, assigning and un-assigning there would add, change or "
                              "delete other training data than the shipped design does. ")
                   .arg(window)
               + tail;
    };
    const auto no = MessageService::ResultNo;
    const auto yes = MessageService::ResultYes;
    // Kept as plain text here. withControlProperties escapes it when it goes into the form text.
    const QString deleting = QStringLiteral("SELECT * FROM Participant WHERE ParticipantNumber = 5 OR 0 <>");
    const QString adding = QStringLiteral("SELECT GivenName, ParticipantNumber, FamilyName FROM Participant");
    QTest::newRow("un-assigning deletes trainees, No")
        << "frmmnuRegSubSuperEvent" << "RegTree" << "DelEventRegSQL" << deleting << "" << no
        << asked(QStringLiteral("Register Sub To Super Event"));
    QTest::newRow("un-assigning deletes trainees, Yes")
        << "frmmnuRegSubSuperEvent" << "RegTree" << "DelEventRegSQL" << deleting << "" << yes
        << asked(QStringLiteral("Register Sub To Super Event"));
    QTest::newRow("assigning adds trainees, No")
        << "frmmnuRegSubSuperEvent" << "RegTree" << "AssignSubEventSuperEventSQL" << adding << "" << no
        << asked(QStringLiteral("Register Sub To Super Event"));
    QTest::newRow("assigning adds trainees, Yes")
        << "frmmnuRegSubSuperEvent" << "RegTree" << "AssignSubEventSuperEventSQL" << adding << "" << yes
        << asked(QStringLiteral("Register Sub To Super Event"));
    QTest::newRow("registrations into another table")
        << "frmmnuRegSubEvent" << "RegTree" << "RegTable" << "Participant" << "" << no
        << asked(QStringLiteral("Register By SubEvent"));
    QTest::newRow("another participant key") << "frmmnuRegSuperEvent" << "RegTree" << "ParticipantKeyField"
                                             << "PostCode" << "" << no << asked(QStringLiteral("Register By SuperEvent"));
    QTest::newRow("another event key") << "frmmnuRegSuperEvent" << "RegTree" << "EventKeyField" << "NumberOfHours"
                                       << "" << no << asked(QStringLiteral("Register By SuperEvent"));
    QTest::newRow("another stamped column") << "frmmnuRegSubEvent" << "RegTree" << "CurrentCheckField" << "Result"
                                            << "" << no << asked(QStringLiteral("Register By SubEvent"));
    QTest::newRow("assignment keys from another table")
        << "frmmnuRegSubSuperEvent" << "RegTree" << "SubSuperEventSuperAddNodeSQL"
        << "SELECT ParticipantNumber, 1, 2, FamilyName FROM Participant WHERE ParticipantNumber =" << "" << no
        << asked(QStringLiteral("Register Sub To Super Event"));
    QTest::newRow("another database") << "frmmnuRegSubEvent" << "RegTree" << "ConnectionString"
                                      << "Provider=SQLite;Data Source=/tmp/elsewhere.db" << "" << no
                                      << asked(QStringLiteral("Register By SubEvent"));
    QTest::newRow("a window not shipped, compared with a new control")
        << "Custom_Reg_Form" << "RegTree" << "RegTable" << "Participant" << "" << no
        << asked(QStringLiteral("Custom Reg Form")); // the caption of its design in the file
    QTest::newRow("a control dropped onto a data form")
        << "frmmnuParticipant" << "AXRegistrationTree1" << "DelEventRegSQL" << deleting << "" << no
        << asked(QStringLiteral("Trainees"));
    QTest::newRow("scripts and a redirected control, No")
        << "frmmnuRegSubEvent" << "RegTree" << "RegTable" << "Participant" << "Dim Count\r\n" << no
        << QStringLiteral("The design file holds scripts for these forms:\rRegister By SubEvent\rScripts run when their "
                          "forms are used, and can change the training data. It also changes which tables and rows the "
                          "registration control writes in these windows:\rRegister By SubEvent\rRegistering, assigning "
                          "and un-assigning there would add, change or delete other training data than the shipped "
                          "design does. ")
               + tail;
    QTest::newRow("the shipped value written out: not asked")
        << "frmmnuRegSubEvent" << "RegTree" << "RegTable" << "Registration" << "" << no << "";
    QTest::newRow("a noun, which decides no write: not asked")
        << "frmmnuRegSubEvent" << "RegTree" << "SubEvent" << "Lesson" << "" << no << "";
}

// Open Design of a file whose registration windows write elsewhere than the
// shipped design asks first, naming those windows; No imports nothing and
// shows no "imported" message, Yes imports the file.
void TestDesignFile::importAsksBeforeRedirectingRegistration()
{
    QFETCH(QString, form);
    QFETCH(QString, control);
    QFETCH(QString, property);
    QFETCH(QString, value);
    QFETCH(QString, script);
    QFETCH(MessageService::Result, answer);
    QFETCH(QString, question);
    QString error;
    // Must succeed before designs holding the registration control are handled. On failure the
    // loader's message is printed.
    QVERIFY2(registerBuiltServer(QStringLiteral("libQuorvReg.so"), &error), qPrintable(error));
    const auto shipped = useShippedDesigns();

    // the window's shipped design (a data form's with a control dropped onto
    // it; a window not shipped as the kind's default), the property set
    QByteArray base;
    if (form == QLatin1String("frmmnuParticipant")) {
        DesignData data;
        QVERIFY(DesignStream::read(shippedDesign(form), &data, &error));
        // The last </widget> closes the window's own widget, so the control becomes the window's
        // last child.
        const qsizetype end = data.ui.lastIndexOf(QStringLiteral("</widget>")); // the window's own
        QVERIFY(end > 0);
        data.ui.insert(end, QStringLiteral("<widget class=\"TAXRegistrationTree\" name=\"%1\"></widget>").arg(control));
        base = DesignStream::write(data);
    } else {
        // Custom_Reg_Form has no shipped design, so DefaultRegDesignerForm's design is taken as
        // its base.
        base = shippedDesign(form == QLatin1String("Custom_Reg_Form") ? QStringLiteral("DefaultRegDesignerForm") : form);
    }
    QByteArray design = withControlProperties(base, control, {{property, value}});
    QVERIFY(!design.isEmpty());
    if (!script.isEmpty()) {
        DesignData data;
        QVERIFY(DesignStream::read(design, &data, &error));
        data.script = script;
        design = DesignStream::write(data);
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("registration.qvd"));
    // The Greeting entry shows that the rest of the file is imported together with the design, or
    // not at all.
    writeFile(file, entryLine(form, design) + "[***String***Greeting]\r\nhello\r\n");

    MessageRecorder recorder;
    recorder.queueAnswer(answer);
    Snapshot before;
    Snapshot after;
    {
        TqvMainForm mainForm;
        before = snapshot();
        const FileDialog::Hook previous = FileDialog::setHook([&](const FileDialog &) { return file; });
        mainForm.item(QStringLiteral("mnuOpenDesign"))->click();
        FileDialog::setHook(previous);
        after = snapshot();
        mainForm.close();
    }
    const QString imported = QStringLiteral("Design information has been imported.\rQuorvia should now be restarted.");
    if (question.isEmpty()) {
        QCOMPARE(recorder.texts(), QStringList{imported});
    } else {
        QVERIFY(!recorder.messages().isEmpty());
        const MessageService::Message asked = recorder.messages().constFirst();
        QCOMPARE(asked.text, question);
        QCOMPARE(asked.buttons, MessageService::YesNoDefaultNo);
        QCOMPARE(asked.icon, MessageService::Question);
        if (answer != MessageService::ResultYes) {
            QCOMPARE(recorder.messages().size(), 1); // no "imported"
            QVERIFY(after == before);
            return;
        }
        QCOMPARE(recorder.texts(), (QStringList{question, imported}));
    }
    // The stored binary is the file's design byte for byte, not a version rebuilt from it.
    QCOMPARE(Registry::instance().value(Hive::CurrentUser, Store, form)->binary, design);
    QCOMPARE(Registry::instance().stringValue(Hive::CurrentUser, Store, QStringLiteral("Greeting")), QStringLiteral("hello"));
}

void TestDesignFile::openDesignDamagedReportsError_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("says"); // after the file's name
    QTest::newRow("integer that is no number")
        << QByteArray("[***String***Packages]\r\nnew\r\n[***Integer***Count]\r\nx1\r\n")
        << "the entry \"Count\" is damaged: line 4: 'x1' is not a valid integer value.";
    QByteArray noise;
    // Byte i is (i*7919+13) % 251, so every value lies in 0 to 250. For i = 0 and 1 that gives 13
    // and 151.
    for (int i = 0; i < 3000; ++i)
        noise.append(char((i * 7919 + 13) % 251));
    QTest::newRow("random bytes") << noise << "it holds no design entries.";
    // The first 30,000 bytes of a real design file: two whole designs and a cut one.
    const QByteArray real = shippedDesignFile({QStringLiteral("frmmnuRegSubEvent"), QStringLiteral("frmmnuRegSuperEvent"),
                                               QStringLiteral("frmmnuParticipant")});
    // The file must be longer than 30001 bytes, so both cut lengths fall inside it.
    QVERIFY(real.size() > 30001);
    for (const int length : {30000, 30001}) {
        QString says = QStringLiteral("the entry \"frmmnuParticipant\" is damaged: ");
        // a cut between the two digits of a byte is no hex line; else the design is incomplete
        const qsizetype lineStart = real.lastIndexOf("\r\n", length - 1) + 2;
        const QByteArray digits = real.mid(lineStart, length - lineStart).replace('\0', QByteArray());
        says += digits.size() % 2 ? QStringLiteral("line 6: ") : QStringLiteral("The stored design is incomplete.");
        QTest::addRow("first %d bytes of a design file", length) << real.left(length) << says;
    }
}

void TestDesignFile::openDesignDamagedReportsError()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, says);
    MessageRecorder recorder;
    TqvMainForm form;
    // The handler's log goes under XDG_DATA_HOME, under a name of this test's own.
    form.exceptionHandler()->log().setPath(QDir(QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")))
                                               .filePath(QStringLiteral("damaged.LOG")));
    Registry::instance().setString(Hive::CurrentUser, Store, QStringLiteral("Packages"), QStringLiteral("old"));
    const Snapshot before = snapshot();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bad.qvd"));
    writeFile(file, content);
    const FileDialog::Hook previous = FileDialog::setHook([&](const FileDialog &) { return file; });
    // Through the menu, as the user chooses it: the failure goes to the exception handler.
    const QList<QAction *> actions = form.barManager()->linkActions(QStringLiteral("mnuFile"));
    QAction *open = nullptr;
    for (QAction *action : actions) {
        if (action->objectName() == QLatin1String("mnuOpenDesign"))
            open = action;
    }
    QVERIFY(open);
    open->trigger();
    FileDialog::setHook(previous);

    // one message, naming the file and what is wrong with it; no "imported"
    QCOMPARE(recorder.messages().size(), 1);
    const QString expected = QStringLiteral("Nothing was imported from the design file %1: ")
                                 .arg(QDir::toNativeSeparators(file)) + says;
    // startsWith, because hex-line errors go on with the decoder's own wording after the pinned
    // part.
    QVERIFY2(recorder.messages().at(0).text.startsWith(expected), qPrintable(recorder.messages().at(0).text));
    QCOMPARE(recorder.messages().at(0).icon, MessageService::Exclamation);
    QVERIFY(snapshot() == before);
    QVERIFY(form.marqueeScrolling());
}

void TestDesignFile::resetDesign_data()
{
    QTest::addColumn<QList<int>>("answers"); // confirmation, then one per value
    QTest::addColumn<QStringList>("remaining");
    QTest::addColumn<bool>("finalMessage");
    const int yes = MessageService::ResultYes;
    const int no = MessageService::ResultNo;
    // No at the confirmation asks nothing more and deletes nothing.
    QTest::newRow("not confirmed") << QList<int>{no} << QStringList{"MainForm", "Packages"} << false;
    QTest::newRow("no to every value") << QList<int>{yes, no, no} << QStringList{"MainForm", "Packages"} << false;
    // Values are asked about in store order, MainForm first. Only Packages, answered Yes, is
    // removed.
    QTest::newRow("yes to the second") << QList<int>{yes, no, yes} << QStringList{"MainForm"} << true;
    QTest::newRow("yes to all") << QList<int>{yes, yes, yes} << QStringList{} << true;
}

void TestDesignFile::resetDesign()
{
    QFETCH(QList<int>, answers);
    QFETCH(QStringList, remaining);
    QFETCH(bool, finalMessage);
    MessageRecorder recorder;
    TqvMainForm form;
    Registry &registry = Registry::instance();
    registry.setBinary(Hive::CurrentUser, Store, QStringLiteral("MainForm"), QByteArray("x"));
    registry.setString(Hive::CurrentUser, Store, QStringLiteral("Packages"), QStringLiteral("p"));
    for (int answer : answers)
        recorder.queueAnswer(MessageService::Result(answer));
    form.item(QStringLiteral("mnuResetDesign"))->click();
    QCOMPARE(registry.valueNames(Hive::CurrentUser, Store), remaining);
    QStringList expected{QStringLiteral("Quorvia must be closed after the reset.\rDo you wish to continue ?")};
    // The per-value questions come only after the confirmation is answered Yes, which is the case
    // in every row with more than one answer.
    if (answers.size() > 1) {
        expected << QStringLiteral("Reset design information for MainForm ?")
                 << QStringLiteral("Reset design information for Packages ?");
    }
    if (finalMessage)
        expected << QStringLiteral("Design information has been reset.\rQuorvia should now be closed.");
    QCOMPARE(recorder.texts(), expected);

    // After a reset the program writes its own values again when it closes.
    form.close();
    QVERIFY(registry.value(Hive::CurrentUser, Store, QStringLiteral("MainForm")).has_value());
    QVERIFY(registry.value(Hive::CurrentUser, Store, QStringLiteral("Packages")).has_value());
}

QTEST_MAIN(TestDesignFile)
void TestDesignFile::fileDialogsOpenWhereTheUserWas()
{
    // A home of its own, with no folders named in the user's settings.
    QTemporaryDir home;
    // HOME is replaced for this test. The guard puts it back even when a check fails and returns
    // early.
    const QByteArray savedHome = qgetenv("HOME");
    auto restore = qScopeGuard([&] { qputenv("HOME", savedHome); });
    qputenv("HOME", QFile::encodeName(home.path()));
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);

    // Nothing chosen yet (or the folder of the last choice is gone): the
    // documents folder when there is one, else the home folder.
    {
        // This folder is removed when the block ends, so the folder of the last choice no longer
        // exists.
        QTemporaryDir gone;
        const FileDialog::Hook previous = FileDialog::setHook([&](const FileDialog &) { return gone.filePath(QStringLiteral("a.qvd")); });
        FileDialog chooser(FileDialog::Open);
        QVERIFY(chooser.execute());
        FileDialog::setHook(previous);
    }
    // The new home has no documents folder yet, so the dialog falls back to the home folder.
    QCOMPARE(FileDialog::initialDir(), QDir::homePath());
    QCOMPARE(QDir::homePath(), home.path());
    // Once the documents folder exists, it becomes the starting folder.
    QVERIFY(QDir().mkpath(documents));
    QCOMPARE(FileDialog::initialDir(), documents);

    // Then the folder of the file last chosen, in the open and the save dialog alike.
    MessageRecorder recorder;
    TqvMainForm form;
    const QString designs = home.filePath(QStringLiteral("designs"));
    QVERIFY(QDir().mkpath(designs));
    const FileDialog::Hook previous = FileDialog::setHook([&](const FileDialog &) -> QString { return designs + QStringLiteral("/all.qvd"); });
    form.item(QStringLiteral("mnuSaveDesign"))->click();
    FileDialog::setHook(previous);
    QVERIFY(QFile::exists(designs + QStringLiteral("/all.qvd")));
    // After the save, the starting folder is that of the file just chosen.
    QCOMPARE(FileDialog::initialDir(), designs);

    // The dialog the user sees opens there.
    QString shownIn;
    // The timer fires inside the dialog's modal loop. It reads the folder of the real QFileDialog
    // and rejects it, so execute returns false.
    QTimer::singleShot(0, this, [&] {
        if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            shownIn = dialog->directory().absolutePath();
            dialog->reject();
        }
    });
    // No hook is installed here, so the real dialog is shown.
    QVERIFY(!form.openDialog().execute(&form));
    QCOMPARE(shownIn, designs);
}

#include "tst_designfile.moc"
