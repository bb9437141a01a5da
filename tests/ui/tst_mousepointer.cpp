/*
 * Checks that MousePointer::set keeps at most one wait-cursor override on the application's cursor
 * stack. Each row applies raw values in order and then compares current() and the number of
 * overrides left. cleanup resets the pointer after every test and requires an empty stack.
 */
#include "mousepointer.h"

#include <QApplication>
#include <QCursor>
#include <QTest>

class tst_MousePointer : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void sequence_data();
    void sequence();
    void restoresOverridesOfOthers();
};

namespace {
// Pops every override cursor and counts them, leaving the stack empty. For example, three set(11)
// calls leave one override, so this returns 1.
int overrideDepth()
{
    int depth = 0;
    while (QGuiApplication::overrideCursor()) {
        QGuiApplication::restoreOverrideCursor();
        ++depth;
    }
    return depth;
}
} // namespace

// Runs after each test function and each row; resetting must leave no override.
void tst_MousePointer::cleanup()
{
    MousePointer::set(MousePointer::Default);
    QVERIFY(!QGuiApplication::overrideCursor());
}

void tst_MousePointer::sequence_data()
{
    QTest::addColumn<QList<int>>("steps");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("depth");
    QTest::newRow("hour-glass") << QList<int>{11} << 11 << 1;
    QTest::newRow("hour-glass twice is one override") << QList<int>{11, 11, 11} << 11 << 1;
    QTest::newRow("restored") << QList<int>{11, 0} << 0 << 0;
    QTest::newRow("restore without hour-glass") << QList<int>{0} << 0 << 0;
    QTest::newRow("again after restore") << QList<int>{11, 0, 11} << 11 << 1;
}

void tst_MousePointer::sequence()
{
    QFETCH(QList<int>, steps);
    QFETCH(int, current);
    QFETCH(int, depth);
    for (int step : std::as_const(steps))
        MousePointer::set(step);
    QCOMPARE(MousePointer::current(), current);
    if (depth > 0) {
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    QCOMPARE(overrideDepth(), depth);
}

// An I-beam override pushed by other code sits below the wait cursor; resetting to Default removes
// both, leaving no override at all.
void tst_MousePointer::restoresOverridesOfOthers()
{
    QGuiApplication::setOverrideCursor(QCursor(Qt::IBeamCursor));
    MousePointer::set(MousePointer::Hourglass);
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    MousePointer::set(MousePointer::Default);
    QVERIFY(!QGuiApplication::overrideCursor());
    QCOMPARE(MousePointer::current(), int(MousePointer::Default));
}

QTEST_MAIN(tst_MousePointer)
#include "tst_mousepointer.moc"
