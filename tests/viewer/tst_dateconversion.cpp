/*
 * Checks the date helpers against the running locale: short dates are written and read back, a few
 * other written forms are read, some texts must give no date, and a two-digit year is widened
 * relative to a given today. Each data function feeds its rows to the test of the same name
 * through QFETCH.
 */
#include "dateconversion.h"

#include <QLocale>
#include <QTest>

// Dates are written in the system's short format and read back from it; the
// tests run under a fixed locale, so the expected texts are built from the
// same locale rather than written out.
class TestDateConversion : public QObject
{
    Q_OBJECT

private slots:
    void shortDateRoundTrips_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::newRow("start of a year") << QDate(2026, 1, 1);
        QTest::newRow("end of a half-year") << QDate(2025, 6, 30);
        QTest::newRow("leap day") << QDate(2024, 2, 29);
        QTest::newRow("last century") << QDate(1999, 12, 31);
    }

    void shortDateRoundTrips()
    {
        QFETCH(QDate, date);
        const QString text = DateConversion::shortDate(date);
        // The expected text is built from the system locale's own short format, so the row holds
        // under any locale and pins the helper to that format.
        QCOMPARE(text, QLocale::system().toString(date, QLocale::system().dateFormat(QLocale::ShortFormat)));
        QCOMPARE(DateConversion::toDate(text), std::optional<QDate>(date));
        // Blanks around the text do not matter.
        QCOMPARE(DateConversion::toDate(QStringLiteral("  ") + text + QStringLiteral(" ")), std::optional<QDate>(date));
    }

    void otherForms_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("day/month/year") << "05/03/2021" << QDate(2021, 3, 5);
        QTest::newRow("short day/month/year") << "5/3/2021" << QDate(2021, 3, 5);
        QTest::newRow("ISO") << "2021-03-05" << QDate(2021, 3, 5);
    }

    void otherForms()
    {
        QFETCH(QString, text);
        QFETCH(QDate, expected);
        const QString shortFormat = DateConversion::shortDateFormat();
        // In a month-first format the fixed rows would read as another day and month, so the test
        // skips rather than fails.
        if (shortFormat.startsWith(QLatin1Char('M')))
            QSKIP("a month-first locale reads these differently");
        QCOMPARE(DateConversion::toDate(text), std::optional<QDate>(expected));
    }

    void noDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks") << "   ";
        QTest::newRow("words") << "For Previous 6 Monthly Period";
        // A day that does not exist must not roll over into the next month. A text that starts
        // with a date but goes on, as in the next row, must give no date at all rather than its
        // leading part.
        QTest::newRow("no such day") << "31/02/2021";
        QTest::newRow("cut off at a position") << "1/1/25 To 2";
        QTest::newRow("prompt characters") << "__/__/____";
    }

    void noDate()
    {
        QFETCH(QString, text);
        QCOMPARE(DateConversion::toDate(text), std::nullopt);
    }

    void twoDigitYears_data()
    {
        QTest::addColumn<int>("yy");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("expected");
        // The rows pin the edge of the window. With today in 2026, 45 becomes 2045, which is
        // nineteen ahead. But 46 becomes 1946, because 2046 would be twenty ahead. The last row
        // shows the window moving with today into the next century.
        QTest::newRow("this year") << 26 << QDate(2026, 12, 14) << 2026;
        QTest::newRow("nineteen ahead") << 45 << QDate(2026, 12, 14) << 2045;
        QTest::newRow("twenty ahead is last century") << 46 << QDate(2026, 12, 14) << 1946;
        QTest::newRow("eighty back") << 46 << QDate(2026, 1, 1) << 1946;
        QTest::newRow("across a century") << 5 << QDate(2095, 6, 1) << 2105;
    }

    void twoDigitYears()
    {
        QFETCH(int, yy);
        QFETCH(QDate, today);
        QFETCH(int, expected);
        QCOMPARE(DateConversion::expandTwoDigitYear(yy, today), expected);
    }
};

QTEST_MAIN(TestDateConversion)
#include "tst_dateconversion.moc"
