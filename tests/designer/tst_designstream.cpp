/*
 * Tests DesignStream, which packs a DesignData (form name, form text, script) into a byte stream
 * and reads it back. It also lists the widget and layout classes of a form text, refusing forms
 * that nest too deep or hold too many components. Data-driven rows pair a byte stream or form text
 * with a fragment of the expected error. The checks also require that a refused read or listing
 * leaves its output arguments as they were. The byte-level cases edit the header directly: the
 * stream starts with the magic, withVersion writes a big-endian version at offset 4, and byte 7 is
 * a flags byte.
 */
#include "designdata.h"
#include "designstream.h"

#include <QTest>
#include <QtEndian>

class TestDesignStream : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void refused_data();
    void refused();
    void brokenFormText_data();
    void brokenFormText();
    void limits_data();
    void limits();
    void formClasses();
};

namespace {
// The sample form holds a laid-out button and a non-visual component icon whose componentClass
// property names its real class, so formClasses must report that class instead of the icon's.
const QString SampleUi = QStringLiteral(
    "<ui version=\"4.0\"><widget class=\"QWidget\" name=\"frmTest\">"
    "<layout class=\"QVBoxLayout\" name=\"v\"><item><widget class=\"QPushButton\" name=\"btnOk\"/></item></layout>"
    "<widget class=\"ComponentIcon\" name=\"FQuery\"><property name=\"componentClass\"><string>TADOQuery</string>"
    "</property></widget></widget></ui>");

// A complete design; the script's non-ASCII character checks that text survives the byte encoding
// unchanged.
DesignData sample()
{
    return {QStringLiteral("frmTest"), SampleUi, QStringLiteral("Sub btnOk_clicked()\n  x = \"\u00e9\"\nEnd Sub\n")};
}

// Takes the stream by value and overwrites its version field in place: two big-endian bytes right
// after the four-byte magic. The stream must therefore be at least six bytes long.
QByteArray withVersion(QByteArray bytes, quint16 version)
{
    qToBigEndian(version, bytes.data() + 4);
    return bytes;
}
} // namespace

void TestDesignStream::roundTrip_data()
{
    // The rows cover a full design, a default-constructed one with every part empty, and one with
    // an empty form text, so empty strings must round-trip as well as filled ones.
    QTest::addColumn<DesignData>("data");
    QTest::newRow("form") << sample();
    QTest::newRow("empty") << DesignData{};
    QTest::newRow("script only") << DesignData{QStringLiteral("f"), QString(), QStringLiteral("Dim a")};
}

void TestDesignStream::roundTrip()
{
    QFETCH(DesignData, data);
    // write's output must begin with the magic, which the refused cases rely on when they cut or
    // patch the header.
    const QByteArray bytes = DesignStream::write(data);
    QVERIFY(bytes.startsWith("QVDS"));
    DesignData back;
    QString error;
    // QVERIFY2 prints read's own error text if the stream is refused.
    QVERIFY2(DesignStream::read(bytes, &back, &error), qPrintable(error));
    QCOMPARE(back, data);
}

void TestDesignStream::refused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    // Every damaged row is derived from this one good stream. flipped toggles bit 0x20 of its
    // middle byte, leaving the length intact, and the change must be caught by the checksum.
    const QByteArray good = DesignStream::write(sample());
    QByteArray flipped = good;
    flipped[good.size() / 2] = char(flipped[good.size() / 2] ^ 0x20);
    // Both an empty array and bytes that start like some other file format lack the magic, so they
    // get the same message.
    QTest::newRow("empty") << QByteArray() << "no form design";
    QTest::newRow("other data") << QByteArray("PK\x03\x04 zip") << "no form design";
    // A cut anywhere, whether after ten bytes or seven bytes short of the end, is reported as
    // incomplete. Two extra bytes after a complete stream are refused with their own message.
    QTest::newRow("header cut") << good.left(10) << "incomplete";
    QTest::newRow("payload cut") << good.left(good.size() - 7) << "incomplete";
    QTest::newRow("bit flipped") << flipped << "checksum";
    QTest::newRow("trailing bytes") << good + QByteArray("xx") << "after its end";
    // Version 2 must be refused as newer, and the message quotes the number. Version 0 gets a
    // message of its own.
    QTest::newRow("newer version") << withVersion(good, 2) << "newer version (2)";
    QTest::newRow("version 0") << withVersion(good, 0) << "version 0";
    QByteArray flags = good;
    // Setting byte 7 to 1 turns on a flag this reader does not know, and read must refuse the
    // stream rather than ignore the flag.
    flags[7] = 1;
    QTest::newRow("unknown flags") << flags << "features";
}

void TestDesignStream::refused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    // The output starts filled with "keep". After a refused read, formName and script must still
    // hold it, so read may not write partial results.
    DesignData data{QStringLiteral("keep"), QStringLiteral("keep"), QStringLiteral("keep")};
    QString error;
    QVERIFY(!DesignStream::read(bytes, &data, &error));
    QVERIFY2(error.contains(message), qPrintable(error));
    QCOMPARE(data.formName, QStringLiteral("keep"));
    QCOMPARE(data.script, QStringLiteral("keep"));
}

void TestDesignStream::brokenFormText_data()
{
    QTest::addColumn<QString>("ui");
    QTest::addColumn<QString>("message");
    // Each row is a form text that cannot be listed: XML that is cut off or empty, a document
    // without a form widget, a widget lacking its class attribute, or an icon whose componentClass
    // string is empty.
    QTest::newRow("cut short") << "<ui><widget class=\"QWidget\">" << "not well formed";
    QTest::newRow("empty") << "" << "not well formed";
    QTest::newRow("no form") << "<html/>" << "has no form";
    QTest::newRow("widget without class") << "<ui><widget name=\"a\"/></ui>" << "has no class";
    QTest::newRow("icon without class")
        << "<ui><widget class=\"ComponentIcon\" name=\"q\"><property name=\"componentClass\"><string/>"
           "</property></widget></ui>"
        << "has no class";
}

namespace {
// A form whose components stand `depth` levels inside each other.
QString nested(int depth)
{
    // Opens depth frames, each inside the previous one, then closes them all, so the deepest frame
    // sits depth levels below the form widget.
    QString ui = QStringLiteral("<ui><widget class=\"QWidget\" name=\"frm\">");
    for (int i = 0; i < depth; ++i)
        ui += QStringLiteral("<widget class=\"QFrame\" name=\"f%1\">").arg(i);
    for (int i = 0; i < depth; ++i)
        ui += QStringLiteral("</widget>");
    return ui + QStringLiteral("</widget></ui>");
}

// A form with `count` components side by side.
QString sideBySide(int count)
{
    // All count labels are direct children of the form widget, so only the component count grows
    // and the depth stays at one.
    QString ui = QStringLiteral("<ui><widget class=\"QWidget\" name=\"frm\">");
    for (int i = 0; i < count; ++i)
        ui += QStringLiteral("<widget class=\"QLabel\" name=\"l%1\"/>").arg(i);
    return ui + QStringLiteral("</widget></ui>");
}

// Component icons side by side, their class written as `classElement` (empty: left out).
QString iconsSideBySide(int count, const QString &classElement)
{
    QString ui = QStringLiteral("<ui><widget class=\"QWidget\" name=\"frm\">");
    // cls stays empty when classElement is, so the icons get no componentClass property. Otherwise
    // the property wraps the class in an element of that name, such as string or cstring.
    const QString cls = classElement.isEmpty()
                            ? QString()
                            : QStringLiteral("<property name=\"componentClass\"><%1>TADOQuery</%1></property>").arg(classElement);
    for (int i = 0; i < count; ++i)
        ui += QStringLiteral("<widget class=\"ComponentIcon\" name=\"q%1\">%2</widget>").arg(i).arg(cls);
    return ui + QStringLiteral("</widget></ui>");
}

// Layouts inside layouts, `depth` of them.
QString nestedLayouts(int depth)
{
    // Each level opens a layout and an item inside it, and the closing tags come in reverse. The
    // depth is made of layouts alone, with no widget between them.
    QString ui = QStringLiteral("<ui><widget class=\"QWidget\" name=\"frm\">");
    for (int i = 0; i < depth; ++i)
        ui += QStringLiteral("<layout class=\"QVBoxLayout\" name=\"v%1\"><item>").arg(i);
    for (int i = 0; i < depth; ++i)
        ui += QStringLiteral("</item></layout>");
    return ui + QStringLiteral("</widget></ui>");
}
} // namespace

void TestDesignStream::limits_data()
{
    QTest::addColumn<QString>("ui");
    QTest::addColumn<QString>("message"); // empty: read
    // Each limit is probed exactly. The limit itself must be read, one more must be refused, and a
    // far larger count must be refused with the same message.
    QTest::newRow("nested to the limit") << nested(DesignStream::MaxNesting) << QString();
    QTest::newRow("nested one more") << nested(DesignStream::MaxNesting + 1) << "nested more than 64 levels deep";
    QTest::newRow("nested 50,000 deep") << nested(50000) << "nested more than 64 levels deep";
    QTest::newRow("layouts 50,000 deep") << nestedLayouts(50000) << "nested more than 64 levels deep";
    // MaxComponents - 1 labels plus the form widget make MaxComponents widgets, which must still
    // be accepted. One label more is refused.
    QTest::newRow("side by side to the limit") << sideBySide(DesignStream::MaxComponents - 1) << QString();
    QTest::newRow("side by side one more") << sideBySide(DesignStream::MaxComponents) << "more than 2000 components";
    QTest::newRow("30,000 side by side") << sideBySide(30000) << "more than 2000 components";
    // non-visual components count whatever their class is written as
    for (const QString &element : {QStringLiteral("string"), QStringLiteral("cstring"), QString()}) {
        // Names the row after the class element, or "class left out" for the empty string, so each
        // row name is unique.
        const QString how = element.isEmpty() ? QStringLiteral("class left out") : element;
        QTest::addRow("icons (%s) to the limit", qPrintable(how))
            << iconsSideBySide(DesignStream::MaxComponents - 1, element) << QString();
        QTest::addRow("icons (%s) one more", qPrintable(how))
            << iconsSideBySide(DesignStream::MaxComponents, element) << "more than 2000 components";
        QTest::addRow("20,000 icons (%s)", qPrintable(how))
            << iconsSideBySide(20000, element) << "more than 2000 components";
    }
}

void TestDesignStream::limits()
{
    QFETCH(QString, ui);
    QFETCH(QString, message);
    QStringList widgets, layouts;
    QString error;
    // formClasses returns false and fills error when it refuses the text.
    const bool read = DesignStream::formClasses(ui, &widgets, &layouts, &error);
    // An empty message marks a row that must be read; on failure the error is printed.
    if (message.isEmpty()) {
        QVERIFY2(read, qPrintable(error));
        return;
    }
    QVERIFY(!read);
    QVERIFY2(error.contains(message), qPrintable(error));
}

void TestDesignStream::brokenFormText()
{
    QFETCH(QString, ui);
    QFETCH(QString, message);
    // widgets starts with one entry and must hold exactly that entry after the refusal, so
    // formClasses leaves its output lists alone when it fails.
    QStringList widgets{QStringLiteral("keep")}, layouts;
    QString error;
    QVERIFY(!DesignStream::formClasses(ui, &widgets, &layouts, &error));
    QVERIFY2(error.contains(message), qPrintable(error));
    QCOMPARE(widgets, QStringList{QStringLiteral("keep")});
}

void TestDesignStream::formClasses()
{
    QStringList widgets, layouts;
    QString error;
    // The lists come in document order: the form, the button inside the layout, then the icon's
    // class. The layout goes into its own list.
    QVERIFY(DesignStream::formClasses(SampleUi, &widgets, &layouts, &error));
    // a non-visual component is named by its component class, not by its icon
    QCOMPARE(widgets, (QStringList{QStringLiteral("QWidget"), QStringLiteral("QPushButton"), QStringLiteral("TADOQuery")}));
    QCOMPARE(layouts, QStringList{QStringLiteral("QVBoxLayout")});
    // a class written as a byte string is a class all the same (and is checked as one)
    QString cstring = SampleUi;
    // Only the element holding the component class changes, from string to cstring.
    cstring.replace(QStringLiteral("<string>TADOQuery</string>"), QStringLiteral("<cstring>TADOQuery</cstring>"));
    // widgets still holds the first call's three entries. Getting exactly three again shows that
    // formClasses replaces the lists rather than appending to them.
    QVERIFY(DesignStream::formClasses(cstring, &widgets, &layouts, &error));
    QCOMPARE(widgets, (QStringList{QStringLiteral("QWidget"), QStringLiteral("QPushButton"), QStringLiteral("TADOQuery")}));
}

// No widgets are built here, only streams and text, so a GUI-less application is enough.
QTEST_GUILESS_MAIN(TestDesignStream)
#include "tst_designstream.moc"
