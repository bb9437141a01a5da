/*
 * Data-driven Qt tests of ReportFormat. Each _data slot builds a table of rows, and its partner
 * slot fetches each row and compares one call of ReportFormat::format or ReportFormat::toNumber
 * with the expected result. Number patterns cover sections split by ';' for positive, negative and
 * zero values, grouping, digit padding and rounding. Date rows take their expected text from the
 * system locale, so they hold under any locale. The plain rows format with no pattern, and the
 * toNumber rows check both the converted value and the flag saying whether the input counted as a
 * number.
 */
#include "reportformat.h"

#include <QDate>
#include <QLocale>
#include <QTest>

class TestReportFormat : public QObject
{
    Q_OBJECT

private slots:
    void numberPatterns_data();
    void numberPatterns();
    void dates_data();
    void dates();
    void plainValues_data();
    void plainValues();
    void toNumber_data();
    void toNumber();
};

void TestReportFormat::numberPatterns_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");

    // Two sections: the first serves zero and positive values, and the second, after ';', serves
    // negatives, printing the absolute value inside parentheses. For example, -25 becomes
    // "($25.00)".
    const QString money = QStringLiteral("$#,##0.00;($#,##0.00)");
    QTest::newRow("money") << QVariant(300.0) << money << "$300.00";
    QTest::newRow("money negative in parentheses") << QVariant(-25) << money << "($25.00)";
    QTest::newRow("money thousands") << QVariant(1234567.891) << money << "$1,234,567.89";
    QTest::newRow("money zero keeps one digit") << QVariant(0) << money << "$0.00";
    // A double holds 2.005 slightly below 2.005, so this row only gives "$2.01" if the formatter
    // rounds the decimal value rather than the nearest binary one.
    QTest::newRow("money rounds half away from zero") << QVariant(2.005) << money << "$2.01";
    QTest::newRow("money from numeric text") << QVariant(QStringLiteral("50")) << money << "$50.00";
    // Each 0 forces a digit, so 42 is padded to seven places; a longer number is never cut, as the
    // next row expects.
    QTest::newRow("seven digits") << QVariant(42) << "0000000" << "0000042";
    QTest::newRow("seven digits, longer number") << QVariant(123456789) << "0000000" << "123456789";
    // '#' prints a digit only when one is needed, so 3 prints as "3"; the final 0 keeps zero from
    // printing as nothing.
    QTest::newRow("page number") << QVariant(3) << "##0" << "3";
    QTest::newRow("page number zero") << QVariant(0) << "##0" << "0";
    QTest::newRow("two decimals") << QVariant(4) << "0.00" << "4.00";
    QTest::newRow("two decimals rounding") << QVariant(11.0 / 3.0) << "0.00" << "3.67";
    QTest::newRow("negative without section") << QVariant(-7.5) << "0.00" << "-7.50";
    // -0.001 rounds to 0.00 at two places, and the rounded zero prints with no minus sign.
    QTest::newRow("negative rounding to zero loses sign") << QVariant(-0.001) << "0.00" << "0.00";
    // A third section serves zero, and its quoted text is printed without the quotes.
    QTest::newRow("zero section") << QVariant(0) << "0;(0);\"none\"" << "none";
    // Text that is not a number passes through a number pattern unchanged, unlike numeric text
    // such as "50" above.
    QTest::newRow("text under number pattern stays") << QVariant(QStringLiteral("n/a")) << "0.00" << "n/a";
    QTest::newRow("null prints nothing") << QVariant() << money << "";
}

void TestReportFormat::numberPatterns()
{
    QFETCH(QVariant, value);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    QCOMPARE(ReportFormat::format(value, format), expected);
}

void TestReportFormat::dates_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");

    // Expected strings are built from the locale's own long and short date formats for the same
    // day, so no row depends on the language of the machine.
    const QDate day(2026, 7, 1);
    const QLocale locale = QLocale::system();
    QTest::newRow("long date of a date") << QVariant(day) << "Long Date"
                                         << locale.toString(day, locale.dateFormat(QLocale::LongFormat));
    // Under Long Date only the date part of a date-time is shown; the 15:30 time is dropped.
    QTest::newRow("long date of a date and time")
        << QVariant(QDateTime(day, QTime(15, 30))) << "Long Date"
        << locale.toString(day, locale.dateFormat(QLocale::LongFormat));
    QTest::newRow("short date") << QVariant(day) << "Short Date"
                                << locale.toString(day, locale.dateFormat(QLocale::ShortFormat));
    // ISO text is read as a date before it is formatted.
    QTest::newRow("long date of ISO text") << QVariant(QStringLiteral("2026-07-01")) << "Long Date"
                                           << locale.toString(day, locale.dateFormat(QLocale::LongFormat));
    // An empty pattern on a date falls back to the short date.
    QTest::newRow("no format: short date") << QVariant(day) << ""
                                           << locale.toString(day, locale.dateFormat(QLocale::ShortFormat));
    QTest::newRow("long date of text that is no date") << QVariant(QStringLiteral("soon")) << "Long Date"
                                                       << "soon";
}

void TestReportFormat::dates()
{
    QFETCH(QVariant, value);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    // Keeps a locale that produced an empty string from letting an empty result pass.
    QVERIFY(!expected.isEmpty());
    QCOMPARE(ReportFormat::format(value, format), expected);
}

void TestReportFormat::plainValues_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");
    // A double with no fraction prints with no decimal point: 20.0 gives "20".
    QTest::newRow("whole double") << QVariant(20.0) << "20";
    QTest::newRow("fraction") << QVariant(2.5) << "2.5";
    QTest::newRow("integer") << QVariant(qint64(118)) << "118";
    QTest::newRow("text") << QVariant(QStringLiteral("CENTRE")) << "CENTRE";
    // Booleans print capitalised as "True", not as QVariant's own "true".
    QTest::newRow("bool") << QVariant(true) << "True";
    QTest::newRow("null") << QVariant() << "";
}

void TestReportFormat::plainValues()
{
    QFETCH(QVariant, value);
    QFETCH(QString, expected);
    QCOMPARE(ReportFormat::format(value, QString()), expected);
}

void TestReportFormat::toNumber_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<double>("expected");
    QTest::addColumn<bool>("numeric");
    // Null and empty text both convert to 0 but are not counted as numbers, unlike the text "0"
    // below.
    QTest::newRow("empty counts as 0") << QVariant() << 0.0 << false;
    QTest::newRow("empty text counts as 0") << QVariant(QString()) << 0.0 << false;
    QTest::newRow("start text 0") << QVariant(QStringLiteral("0")) << 0.0 << true;
    // Spaces around numeric text are ignored.
    QTest::newRow("numeric text") << QVariant(QStringLiteral(" 78 ")) << 78.0 << true;
    QTest::newRow("number") << QVariant(12.5) << 12.5 << true;
    QTest::newRow("word") << QVariant(QStringLiteral("ten")) << 0.0 << false;
}

void TestReportFormat::toNumber()
{
    QFETCH(QVariant, value);
    QFETCH(double, expected);
    QFETCH(bool, numeric);
    // Starts the flag at the opposite of the expected value, so the second comparison fails if
    // toNumber never writes it.
    bool isNumber = !numeric;
    QCOMPARE(ReportFormat::toNumber(value, &isNumber), expected);
    QCOMPARE(isNumber, numeric);
}

QTEST_GUILESS_MAIN(TestReportFormat)
#include "tst_reportformat.moc"
