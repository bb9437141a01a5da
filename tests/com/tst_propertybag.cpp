/*
 * Tests a key-value store that drops values equal to their defaults, keeps keys in first-write
 * order, and saves to and loads from a versioned JSON byte form. write() decides whether a key is
 * stored, contains() and keys() show the result, and read() falls back to the caller's default for
 * absent keys. The save-and-load tests round-trip each listed value type through save() and load()
 * and require the same keys, types, values and bytes. The load tests separate input that fails as
 * a whole, where load() returns no bag, from one unreadable entry, which loads and fails only when
 * that key is read.
 */
#include "propertybag.h"

#include <QDateTime>
#include <QTest>
#include <QTimeZone>

#include <cmath>

class TestPropertyBag : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives a value, the default it is written with and whether write() must keep it.
    // Equality is checked across types, so a 32-bit 0 matches a 16-bit 0 default, while 65536 must
    // be stored although its low 16 bits are 0.
    void valueEqualToDefaultIsNotStored_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("defaultValue");
        QTest::addColumn<bool>("stored");
        QTest::newRow("same text") << QVariant(QStringLiteral("Trainee")) << QVariant(QStringLiteral("Trainee")) << false;
        QTest::newRow("other text") << QVariant(QStringLiteral("Pupil")) << QVariant(QStringLiteral("Trainee")) << true;
        QTest::newRow("case differs") << QVariant(QStringLiteral("trainee")) << QVariant(QStringLiteral("Trainee")) << true;
        QTest::newRow("empty text") << QVariant(QString()) << QVariant(QString()) << false;
        QTest::newRow("32-bit 0, 16-bit default") << QVariant(0) << QVariant::fromValue(qint16(0)) << false;
        QTest::newRow("32-bit 2, 16-bit default") << QVariant(2) << QVariant::fromValue(qint16(0)) << true;
        QTest::newRow("32-bit beyond 16 bits") << QVariant(65536) << QVariant::fromValue(qint16(0)) << true;
        QTest::newRow("16-bit false, bool default") << QVariant::fromValue(qint16(0)) << QVariant(false) << false;
        // qint16(-1) is non-zero, so it differs from a false default and must be stored, while
        // qint16(0) counts as equal to false.
        QTest::newRow("16-bit true, bool default") << QVariant::fromValue(qint16(-1)) << QVariant(false) << true;
        QTest::newRow("same date") << QVariant(QDateTime(QDate(2021, 1, 1), QTime(0, 0)))
                                   << QVariant(QDateTime(QDate(2021, 1, 1), QTime(0, 0))) << false;
        QTest::newRow("other date") << QVariant(QDateTime(QDate(2022, 1, 1), QTime(0, 0)))
                                    << QVariant(QDateTime(QDate(2021, 1, 1), QTime(0, 0))) << true;
        // Text that cannot be turned into the numeric default counts as different, not as equal to
        // 0.
        QTest::newRow("text not convertible to default") << QVariant(QStringLiteral("abc")) << QVariant(0) << true;
    }

    void valueEqualToDefaultIsNotStored()
    {
        QFETCH(QVariant, value);
        QFETCH(QVariant, defaultValue);
        QFETCH(bool, stored);

        PropertyBag bag;
        bag.write(QStringLiteral("Key"), value, defaultValue);
        QCOMPARE(bag.contains(QStringLiteral("Key")), stored);
        // When nothing is stored, read() must give back the default itself, so in the 32-bit 0 row
        // the result is the qint16 default, not the written int.
        QCOMPARE(bag.read(QStringLiteral("Key"), defaultValue), stored ? value : defaultValue);

        // Writing the default afterwards removes an earlier stored value.
        PropertyBag other;
        // An invalid default never equals the text, so this write stores the key and gives the
        // second write something to remove.
        other.write(QStringLiteral("Key"), QStringLiteral("something else"), QVariant());
        QVERIFY(other.contains(QStringLiteral("Key")));
        other.write(QStringLiteral("Key"), value, defaultValue);
        QCOMPARE(other.contains(QStringLiteral("Key")), stored);
    }

    void readAbsentKeyGivesDefault()
    {
        PropertyBag bag;
        bag.write(QStringLiteral("SubEvent"), QStringLiteral("Lesson"), QStringLiteral("Class"));
        QCOMPARE(bag.read(QStringLiteral("SuperEvent"), QStringLiteral("Course")), QVariant(QStringLiteral("Course")));
        QCOMPARE(bag.read(QStringLiteral("SubEvent"), QStringLiteral("Class")), QVariant(QStringLiteral("Lesson")));
        // Keys are exact names.
        QCOMPARE(bag.read(QStringLiteral("subevent"), QStringLiteral("Class")), QVariant(QStringLiteral("Class")));
    }

    void keysInWriteOrder()
    {
        PropertyBag bag;
        const QStringList order{QStringLiteral("ConnectionString"), QStringLiteral("SubParticipant"),
                                QStringLiteral("ShowWhat"), QStringLiteral("Connected")};
        // The -value suffix and the empty default make every write here a stored one.
        for (const QString &k : order)
            bag.write(k, QString(k + QStringLiteral("-value")), QString());
        // Rewriting an existing key must not move it to the end of keys().
        bag.write(order.at(1), QStringLiteral("again"), QString()); // keeps its place
        QCOMPARE(bag.keys(), order);
        // Writing the empty default removes the key, and the remaining keys keep their old
        // relative order.
        bag.write(order.at(2), QString(), QString()); // back to default: gone
        QCOMPARE(bag.keys(), (QStringList{order.at(0), order.at(1), order.at(3)}));
    }

    void saveAndLoadKeepTypes_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("string") << QVariant(QStringLiteral("Provider=SQLite;Data Source=x.db;\u00e9\"\n"));
        QTest::newRow("bool") << QVariant(true);
        QTest::newRow("int16") << QVariant::fromValue(qint16(-32768));
        QTest::newRow("int32") << QVariant(qint32(-2147483647 - 1));
        QTest::newRow("uint32") << QVariant(quint32(4294967295u));
        // 9007199254740993 is 2^53 + 1, the first integer a double cannot hold, so a value carried
        // as a double would come back as 9007199254740992.
        QTest::newRow("int64 beyond double precision") << QVariant(qint64(9007199254740993LL));
        QTest::newRow("double") << QVariant(0.1);
        QTest::newRow("double infinity") << QVariant(-HUGE_VAL);
        QTest::newRow("binary") << QVariant(QByteArray("\x00\x01\xfe\xff", 4));
        QTest::newRow("date") << QVariant(QDate(2023, 1, 1));
        QTest::newRow("local date time with ms") << QVariant(QDateTime(QDate(2023, 1, 1), QTime(7, 8, 9, 10)));
        QTest::newRow("utc date time") << QVariant(QDateTime(QDate(1999, 12, 31), QTime(23, 59), QTimeZone::utc()));
        // Years the ISO text cannot hold, and dates that are not set.
        QTest::newRow("date after 9999") << QVariant(QDate(20000, 2, 29));
        // QDate has no year 0, so -4713 lies before year 1 and, like year 20000, needs a form
        // other than four-digit ISO text.
        QTest::newRow("date before year 1") << QVariant(QDate(-4713, 1, 2));
        QTest::newRow("local date time after 9999") << QVariant(QDateTime(QDate(10000, 1, 1), QTime(0, 0, 0, 1)));
        QTest::newRow("utc date time before year 1")
            << QVariant(QDateTime(QDate(-100, 12, 31), QTime(23, 59, 59, 999), QTimeZone::utc()));
        // QTimeZone(int) takes seconds east of UTC, so this is an offset of -18000 seconds rather
        // than a UTC or local time.
        QTest::newRow("offset date time after 9999") << QVariant(QDateTime(QDate(12345, 6, 7), QTime(8, 9), QTimeZone(-5 * 3600)));
        // QDate() and QDateTime() are null values; they must come back as null values of the same
        // type rather than make the load fail.
        QTest::newRow("date not set") << QVariant(QDate());
        QTest::newRow("date time not set") << QVariant(QDateTime());
    }

    void saveAndLoadKeepTypes()
    {
        QFETCH(QVariant, value);
        PropertyBag bag;
        // A second key before Value makes the keys() comparison also check that order survives the
        // round trip.
        bag.write(QStringLiteral("First"), QStringLiteral("x"), QString());
        bag.write(QStringLiteral("Value"), value, QVariant());
        const std::optional<PropertyBag> loaded = PropertyBag::load(bag.save());
        QVERIFY(loaded.has_value());
        QCOMPARE(loaded->keys(), bag.keys());
        const QVariant back = loaded->read(QStringLiteral("Value"), QVariant());
        // Comparing meta types catches a value that comes back equal but of another type, such as
        // a qint16 read back as int.
        QCOMPARE(back.metaType(), value.metaType());
        QCOMPARE(back, value);
        QVERIFY(*loaded == bag);
        // Saving the loaded bag must give the same bytes, so save() output depends only on the
        // contents.
        QCOMPARE(loaded->save(), bag.save()); // stable form
    }

    void loadRejectsForeignData_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not json") << QByteArray("\x01\x02garbage");
        // Valid JSON without the expected format and version fields must be refused as a whole.
        QTest::newRow("other json") << QByteArray("{\"entries\":[]}");
        // A key repeated within the entries makes the whole load fail, unlike a single bad entry,
        // which still loads.
        QTest::newRow("duplicate key")
            << QByteArray("{\"format\":\"quorvia-propertybag\",\"version\":1,\"entries\":[{\"key\":\"A\",\"type\":\"bool\",\"value\":true},"
                          "{\"key\":\"A\",\"type\":\"bool\",\"value\":false}]}");
    }

    void loadRejectsForeignData()
    {
        QFETCH(QByteArray, data);
        QVERIFY(!PropertyBag::load(data).has_value());
    }

    void badEntryFailsAlone_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::newRow("unknown type") << QByteArray("{\"key\":\"A\",\"type\":\"blob\"}");
        // 40000 is above 32767, the largest qint16.
        QTest::newRow("int16 out of range") << QByteArray("{\"key\":\"A\",\"type\":\"int16\",\"value\":40000}");
        QTest::newRow("date saved as empty text") << QByteArray("{\"key\":\"A\",\"type\":\"datetime\",\"value\":\"\"}");
        QTest::newRow("day number out of range")
            << QByteArray("{\"key\":\"A\",\"type\":\"date\",\"value\":{\"julianDay\":\"99999999999999999999\"}}");
        // 86400000 ms is exactly 24 hours, one past the last millisecond of a day, 86399999.
        QTest::newRow("time of day out of range")
            << QByteArray("{\"key\":\"A\",\"type\":\"datetime\",\"value\":{\"julianDay\":\"0\",\"msecs\":86400000,\"time\":\"utc\"}}");
    }

    // One entry that cannot be read leaves the others readable; reading it
    // fails with a reason, and saving again keeps it as it was.
    void badEntryFailsAlone()
    {
        QFETCH(QByteArray, entry);
        // The entry under test sits between two good ones, so a reader that stopped at the first
        // failure would lose After.
        const QByteArray data = "{\"format\":\"quorvia-propertybag\",\"version\":1,\"entries\":["
                                "{\"key\":\"Before\",\"type\":\"string\",\"value\":\"b\"},"
            + entry + ",{\"key\":\"After\",\"type\":\"bool\",\"value\":true}]}";
        const std::optional<PropertyBag> bag = PropertyBag::load(data);
        QVERIFY(bag.has_value());
        QCOMPARE(bag->keys(), (QStringList{QStringLiteral("Before"), QStringLiteral("A"), QStringLiteral("After")}));
        QCOMPARE(bag->read(QStringLiteral("Before"), QString()), QVariant(QStringLiteral("b")));
        QCOMPARE(bag->read(QStringLiteral("After"), false), QVariant(true));
        QString error;
        // value() reports failure as an empty optional and names the key in quotes in the error
        // text.
        QVERIFY(!bag->value(QStringLiteral("A"), 0, &error).has_value());
        QVERIFY2(error.contains(QLatin1String("\"A\"")), qPrintable(error));
        // read() gives an invalid QVariant here, not the default 0, so a bad entry is not mistaken
        // for an absent one.
        QVERIFY(!bag->read(QStringLiteral("A"), 0).isValid());

        // The unreadable entry must survive save() and load() unchanged, so the reloaded bag
        // compares equal.
        const std::optional<PropertyBag> again = PropertyBag::load(bag->save());
        QVERIFY(again.has_value());
        QVERIFY(*again == *bag);

        PropertyBag rewritten = *bag;
        // Writing a valid value over the bad entry replaces it and makes the key readable again.
        rewritten.write(QStringLiteral("A"), 7, 0);
        QCOMPARE(rewritten.value(QStringLiteral("A"), 0), std::optional<QVariant>(QVariant(7)));
    }

    void emptyBagRoundTrips()
    {
        PropertyBag bag;
        QVERIFY(bag.isEmpty());
        const std::optional<PropertyBag> loaded = PropertyBag::load(bag.save());
        QVERIFY(loaded.has_value());
        QVERIFY(loaded->isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestPropertyBag)
#include "tst_propertybag.moc"
