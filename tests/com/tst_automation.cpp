/*
 * Tests the conversions between automation values and Qt types: the truth of variants, the 16-bit
 * boolean form -1/0, and OLE dates counted in days from 1899-12-30 with the fraction as the time
 * of day. They also cover conversion to a 16-bit integer with half-to-even rounding and numbered
 * errors, and the general convert to a target meta type. Failures are reported both through an
 * optional ComError and through an empty std::optional, and the tests check that the two agree.
 */
#include "automation.h"
#include "comerror.h"

#include <QTest>

#include <cmath>

class TestAutomation : public QObject
{
    Q_OBJECT

private slots:
    // Numbers are true when they are non-zero. Text is true only when it reads True or -1; any
    // other text, and an empty variant, is false.
    void booleans_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("expected");
        QTest::newRow("true") << QVariant(true) << true;
        QTest::newRow("false") << QVariant(false) << false;
        QTest::newRow("-1 short") << QVariant::fromValue(qint16(-1)) << true;
        QTest::newRow("0 short") << QVariant::fromValue(qint16(0)) << false;
        QTest::newRow("1 int") << QVariant(1) << true;
        QTest::newRow("0.0") << QVariant(0.0) << false;
        QTest::newRow("text True") << QVariant(QStringLiteral("True")) << true;
        QTest::newRow("text false") << QVariant(QStringLiteral("false")) << false;
        QTest::newRow("text -1") << QVariant(QStringLiteral("-1")) << true;
        QTest::newRow("text other") << QVariant(QStringLiteral("maybe")) << false;
        QTest::newRow("empty") << QVariant() << false;
    }

    void booleans()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, expected);
        QCOMPARE(Automation::toBool(value), expected);
        // Round trip through the 16-bit form.
        QCOMPARE(Automation::toBool(QVariant::fromValue(Automation::fromBool(expected))), expected);
    }

    void fromBoolIsMinusOneOrZero()
    {
        // True is -1, with all bits set, not 1.
        QCOMPARE(Automation::fromBool(true), qint16(-1));
        QCOMPARE(Automation::fromBool(false), qint16(0));
    }

    // The integer part counts days from 1899-12-30, and the absolute fraction is the time of day,
    // counted forward from that day's midnight even for negative values. So -1.25 is one day back,
    // 1899-12-29, plus 0.25 of a day, which is 06:00, not 18:00 on 1899-12-28.
    void oleDates_data()
    {
        QTest::addColumn<double>("ole");
        QTest::addColumn<QDateTime>("dateTime");
        QTest::newRow("epoch") << 0.0 << QDateTime(QDate(1899, 12, 30), QTime(0, 0));
        QTest::newRow("2000-01-01 noon") << 36526.5 << QDateTime(QDate(2000, 1, 1), QTime(12, 0));
        QTest::newRow("-1.25") << -1.25 << QDateTime(QDate(1899, 12, 29), QTime(6, 0));
        // For -2.75, day -2 is 1899-12-28, and 0.75 of a day adds 18:00.
        QTest::newRow("-2.75") << -2.75 << QDateTime(QDate(1899, 12, 28), QTime(18, 0));
        QTest::newRow("1.75") << 1.75 << QDateTime(QDate(1899, 12, 31), QTime(18, 0));
        QTest::newRow("leap day") << 45351.25 << QDateTime(QDate(2024, 2, 29), QTime(6, 0));
    }

    void oleDates()
    {
        QFETCH(double, ole);
        QFETCH(QDateTime, dateTime);
        QCOMPARE(Automation::fromOleDate(ole), dateTime);
        // Each row is checked in both directions.
        QCOMPARE(Automation::toOleDate(dateTime), ole);
    }

    void oleDateRoundTrip_data()
    {
        QTest::addColumn<QDateTime>("dateTime");
        // Milliseconds must survive the round trip, also before the epoch and at the last
        // millisecond of a day.
        QTest::newRow("with ms") << QDateTime(QDate(2024, 2, 29), QTime(13, 45, 30, 250));
        QTest::newRow("before epoch") << QDateTime(QDate(1850, 6, 1), QTime(23, 59, 59, 999));
        QTest::newRow("last ms of a day") << QDateTime(QDate(2031, 12, 31), QTime(23, 59, 59, 999));
        QTest::newRow("year 100") << QDateTime(QDate(100, 1, 1), QTime(0, 0, 1));
    }

    void oleDateRoundTrip()
    {
        QFETCH(QDateTime, dateTime);
        const double ole = Automation::toOleDate(dateTime);
        QCOMPARE(Automation::fromOleDate(ole), dateTime);
        // The value is negative exactly when the date is before 1899-12-30.
        QCOMPARE(ole < 0, dateTime.date() < QDate(1899, 12, 30));
    }

    void oleDateOutOfRange_data()
    {
        QTest::addColumn<double>("ole");
        QTest::newRow("nan") << std::nan("");
        QTest::newRow("infinity") << HUGE_VAL;
        // NaN, infinity and values past the supported years must give an invalid QDateTime.
        QTest::newRow("after 9999") << 2958466.0 + 1.0;
        QTest::newRow("before 100") << -657435.0;
    }

    void oleDateOutOfRange()
    {
        QFETCH(double, ole);
        QVERIFY(!Automation::fromOleDate(ole).isValid());
        // An invalid QDateTime converts to 0.0.
        QCOMPARE(Automation::toOleDate(QDateTime()), 0.0);
    }

    // Non-integers round half to even: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2, while 2.51
    // gives 3. Rounding comes before the range check, so 32767.5 becomes 32768 and fails, but
    // -32768.5 becomes -32768 and fits.
    void toShort_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("expected");
        QTest::newRow("32767") << QVariant(32767) << 0 << 32767;
        QTest::newRow("32768") << QVariant(32768) << 6 << 0;
        QTest::newRow("-32768") << QVariant(-32768) << 0 << -32768;
        QTest::newRow("-32769") << QVariant(-32769) << 6 << 0;
        QTest::newRow("abc") << QVariant(QStringLiteral("abc")) << 13 << 0;
        QTest::newRow("empty text") << QVariant(QString()) << 13 << 0;
        QTest::newRow("2.5 rounds down to even") << QVariant(2.5) << 0 << 2;
        QTest::newRow("3.5 rounds up to even") << QVariant(3.5) << 0 << 4;
        QTest::newRow("-2.5") << QVariant(-2.5) << 0 << -2;
        QTest::newRow("2.51") << QVariant(2.51) << 0 << 3;
        QTest::newRow("32767.5 overflows") << QVariant(32767.5) << 6 << 0;
        QTest::newRow("-32768.5 stays") << QVariant(-32768.5) << 0 << -32768;
        // Text is trimmed, parsed as a number (an exponent is allowed), then rounded the same way.
        // &H hex text is read as 16 bits, so &HFFFF gives -1.
        QTest::newRow("numeric text") << QVariant(QStringLiteral(" 123 ")) << 0 << 123;
        QTest::newRow("text 2.5") << QVariant(QStringLiteral("2.5")) << 0 << 2;
        QTest::newRow("text exponent") << QVariant(QStringLiteral("1.5e2")) << 0 << 150;
        QTest::newRow("text overflow") << QVariant(QStringLiteral("40000")) << 6 << 0;
        QTest::newRow("hex text") << QVariant(QStringLiteral("&H7FFF")) << 0 << 32767;
        QTest::newRow("hex -1") << QVariant(QStringLiteral("&HFFFF")) << 0 << -1;
        // true becomes -1, and an empty variant becomes 0 with no error.
        QTest::newRow("true") << QVariant(true) << 0 << -1;
        QTest::newRow("false") << QVariant(false) << 0 << 0;
        QTest::newRow("empty variant") << QVariant() << 0 << 0;
        // Wider integer types fail when the value is outside the 16-bit range.
        QTest::newRow("64-bit too big") << QVariant(qint64(10000000000)) << 6 << 0;
        QTest::newRow("unsigned too big") << QVariant(quint64(70000)) << 6 << 0;
        QTest::newRow("list") << QVariant(QStringList{QStringLiteral("1")}) << 13 << 0;
    }

    void toShort()
    {
        QFETCH(QVariant, value);
        QFETCH(int, error);
        QFETCH(int, expected);
        ComError e;
        const std::optional<qint16> result = Automation::toShort(value, &e);
        // The error number comes back through e, and a result exists only when that number is 0.
        // On failure the description must be the standard text for that number.
        QCOMPARE(e.number, error);
        QCOMPARE(result.has_value(), error == 0);
        if (error == 0)
            QCOMPARE(int(*result), expected);
        else
            QCOMPARE(e.description, ComError::standardDescription(error));
        // Without an error object the result is the same.
        QCOMPARE(Automation::toShort(value).has_value(), error == 0);
    }

    void convertToTypes_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("error");
        QTest::addColumn<QVariant>("expected");
        // double 7.5 to int gives 8 by the same half-to-even rounding, because 8 is even.
        QTest::newRow("int to short") << QVariant(12) << int(QMetaType::Short) << 0 << QVariant::fromValue(qint16(12));
        QTest::newRow("int to short overflow") << QVariant(70000) << int(QMetaType::Short) << 6 << QVariant();
        QTest::newRow("double to int") << QVariant(7.5) << int(QMetaType::Int) << 0 << QVariant(8);
        QTest::newRow("bool to string") << QVariant(true) << int(QMetaType::QString) << 0 << QVariant(QStringLiteral("True"));
        QTest::newRow("-1 to bool") << QVariant(-1) << int(QMetaType::Bool) << 0 << QVariant(true);
        // toBool gives false for unknown text, but convert to bool rejects it with an error.
        QTest::newRow("text to bool") << QVariant(QStringLiteral("nope")) << int(QMetaType::Bool) << 13 << QVariant();
        QTest::newRow("ole to date")
            << QVariant(36526.5) << int(QMetaType::QDateTime) << 0 << QVariant(QDateTime(QDate(2000, 1, 1), QTime(12, 0)));
        QTest::newRow("date to double")
            << QVariant(QDateTime(QDate(2000, 1, 1), QTime(12, 0))) << int(QMetaType::Double) << 0 << QVariant(36526.5);
        QTest::newRow("text to date") << QVariant(QStringLiteral("x")) << int(QMetaType::QDateTime) << 13 << QVariant();
        QTest::newRow("anything to variant") << QVariant(QStringLiteral("s")) << int(QMetaType::QVariant) << 0
                                             << QVariant(QStringLiteral("s"));
    }

    void convertToTypes()
    {
        QFETCH(QVariant, value);
        QFETCH(int, target);
        QFETCH(int, error);
        QFETCH(QVariant, expected);
        ComError e;
        const std::optional<QVariant> result = Automation::convert(value, QMetaType(target), &e);
        QCOMPARE(e.number, error);
        QCOMPARE(result.has_value(), error == 0);
        if (result) {
            // The meta type must match as well, so a qint16 12 does not pass for an int 12.
            QCOMPARE(result->metaType(), expected.metaType());
            QCOMPARE(*result, expected);
        }
    }
};

QTEST_GUILESS_MAIN(TestAutomation)
#include "tst_automation.moc"
