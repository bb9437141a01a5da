/*
 * Checks ComError, a record of an error's number, description and source. make fills in the
 * standard description for a known number and leaves it empty for an unknown one, while a
 * description passed in takes its place; clear empties all three fields, and raise writes into an
 * optional target.
 */
#include "comerror.h"

#include <QTest>

class TestComError : public QObject
{
    Q_OBJECT

private slots:
    void standardDescriptions_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("description");
        QTest::newRow("429") << 429 << "ActiveX component can't create object";
        QTest::newRow("6") << 6 << "Overflow";
        QTest::newRow("13") << 13 << "Type mismatch";
        QTest::newRow("438") << 438 << "Object doesn't support this property or method";
        QTest::newRow("5") << 5 << "Invalid procedure call or argument";
        QTest::newRow("91") << 91 << "Object variable or With block variable not set";
        // 31337 has no standard text, so the description stays empty, yet the record must still
        // count as set.
        QTest::newRow("unknown number") << 31337 << QString();
    }

    void standardDescriptions()
    {
        QFETCH(int, number);
        QFETCH(QString, description);
        const ComError e = ComError::make(number, {}, QStringLiteral("QuorvAReps.QVRepObject"));
        QCOMPARE(e.number, number);
        QCOMPARE(e.description, description);
        QCOMPARE(e.source, QStringLiteral("QuorvAReps.QVRepObject"));
        QVERIFY(e.isSet());
    }

    void ownDescriptionWinsAndClearResets()
    {
        ComError e = ComError::make(429, QStringLiteral("custom"), QStringLiteral("src"));
        QCOMPARE(e.description, QStringLiteral("custom"));
        e.clear();
        QVERIFY(!e.isSet());
        QCOMPARE(e.number, 0);
        QVERIFY(e.description.isEmpty());
        QVERIFY(e.source.isEmpty());

        ComError out;
        // raise given only a number fills in the same text that standardDescription returns for
        // it.
        ComError::raise(&out, 6);
        QCOMPARE(out.description, ComError::standardDescription(6));
        ComError::raise(nullptr, 6); // no target: nothing happens, no crash
    }
};

QTEST_GUILESS_MAIN(TestComError)
#include "tst_comerror.moc"
