// A design that holds data-aware components keeps them, their settings and
// the links between them when it is stored and applied to a new window.
#include "formdesigner.h"
#include "messageservice.h"
#include "quorviareg.h"
#include "registry.h"
#include "tadoquery.h"
#include "tdatasource.h"
#include "twwdbgrid.h"
#include "twwdbnavigator.h"

#include <QDesignerFormWindowInterface>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// Checks that a design holding data-aware components is stored by FormDesigner when designing
// ends, and is applied to a later window that has the same object name. Each round-trip test
// clears the designer's registry key and builds a window in an inner scope. It designs the window,
// then ends design mode so the design is stored, and destroys the window. It then gives a bare
// window of the same name a new FormDesigner and waits for the stored components to appear, with
// no designError emitted. The last test checks the buttons of a navigator's designed copy.
class TestDesignedDbControls : public QObject
{
    Q_OBJECT
private slots:
    // Registration runs once, before any test, and every test below relies on it.
    void initTestCase() { QuorviaReg::Register(); }
    void componentsAndLinksRoundTrip();
    void enumerationPropertiesRoundTrip();
    void navigatorShowsOneBarWhileDesigned();
};

void TestDesignedDbControls::componentsAndLinksRoundTrip()
{
    // Kept for the whole test, so messages raised while designing are recorded by it.
    MessageRecorder messages;
    // Dropping the base key removes designs stored before, so the second window can only receive
    // what this test stores.
    Registry::instance().deleteKey(Hive::CurrentUser, FormDesigner::baseKey());
    // Two tab-separated column entries for the grid; the round trip must give them back exactly as
    // set.
    const QStringList lines{QStringLiteral("FamilyName\t20\tSurname\tF"), QStringLiteral("GivenName\t15\tFirst name\tF")};
    {
        // This window is destroyed at the end of the scope, so every component found later must
        // have been recreated from the stored design.
        QWidget window;
        window.setObjectName(QStringLiteral("frmDbRound"));
        window.resize(500, 400);
        auto *query = new TADOQuery(&window);
        query->setObjectName(QStringLiteral("FQuery"));
        query->setSql({QStringLiteral("SELECT * FROM Participant")});
        auto *source = new TDataSource(&window);
        source->setObjectName(QStringLiteral("FDataSource"));
        // The data source points at the query and the grid at the data source; these links must
        // survive the round trip as object references.
        source->setDataSet(query);
        auto *grid = new TwwDBGrid(&window);
        grid->setObjectName(QStringLiteral("wwDBGrid1"));
        grid->setGeometry(10, 10, 400, 300);
        grid->setDataSource(source);
        grid->setSelected(lines);
        auto *designer = new FormDesigner(&window);
        window.show();
        // Both calls must succeed; ending design mode is the step that stores the design under the
        // base key.
        QVERIFY(designer->setActive(true));
        QVERIFY(designer->setActive(false));
    }

    QWidget window;
    window.setObjectName(QStringLiteral("frmDbRound"));
    // The designer is never activated here; it applies the stored design to this window by itself,
    // which is why the lookup below waits with QTRY_VERIFY.
    auto *designer = new FormDesigner(&window);
    // Any designError emitted while the stored design is applied makes the count check below fail.
    QSignalSpy errors(designer, &FormDesigner::designError);
    QTRY_VERIFY(window.findChild<TwwDBGrid *>(QStringLiteral("wwDBGrid1")));
    QCOMPARE(errors.count(), 0);
    auto *grid = window.findChild<TwwDBGrid *>(QStringLiteral("wwDBGrid1"));
    auto *source = window.findChild<TDataSource *>(QStringLiteral("FDataSource"));
    auto *query = window.findChild<TADOQuery *>(QStringLiteral("FQuery"));
    QVERIFY(source);
    QVERIFY(query);
    QCOMPARE(query->sql(), QStringList{QStringLiteral("SELECT * FROM Participant")});
    QCOMPARE(grid->selected(), lines);
    QCOMPARE(grid->geometry(), QRect(10, 10, 400, 300));
    // dataSet() returns an AdoDataSet pointer, so the query is cast to that type for the
    // comparison.
    QCOMPARE(source->dataSet(), static_cast<AdoDataSet *>(query));
    QCOMPARE(grid->dataSource(), source);
}

// A property of a component's own enumeration is kept in the design.
void TestDesignedDbControls::enumerationPropertiesRoundTrip()
{
    MessageRecorder messages;
    Registry::instance().deleteKey(Hive::CurrentUser, FormDesigner::baseKey());
    {
        QWidget window;
        window.setObjectName(QStringLiteral("frmEnumRound"));
        auto *navigator = new TwwDBNavigator(&window);
        navigator->setObjectName(QStringLiteral("wwDBNavigator1"));
        // A fresh navigator defaults to asSizeNavButtons, so asNone below is a real change that
        // the design must carry.
        QCOMPARE(TwwDBNavigator(nullptr).autosizeStyle(), TwwDBNavigator::asSizeNavButtons);
        navigator->setAutosizeStyle(TwwDBNavigator::asNone);
        auto *designer = new FormDesigner(&window);
        window.show();
        QVERIFY(designer->setActive(true));
        QVERIFY(designer->setActive(false));
    }
    QWidget window;
    window.setObjectName(QStringLiteral("frmEnumRound"));
    auto *designer = new FormDesigner(&window);
    QSignalSpy errors(designer, &FormDesigner::designError);
    QTRY_VERIFY(window.findChild<TwwDBNavigator *>(QStringLiteral("wwDBNavigator1")));
    QCOMPARE(errors.count(), 0);
    QCOMPARE(window.findChild<TwwDBNavigator *>(QStringLiteral("wwDBNavigator1"))->autosizeStyle(),
             TwwDBNavigator::asNone);
}

// The navigator's designed copy must show each of its buttons once, all on a single row.
void TestDesignedDbControls::navigatorShowsOneBarWhileDesigned()
{
    MessageRecorder messages;
    Registry::instance().deleteKey(Hive::CurrentUser, FormDesigner::baseKey());
    QWidget window;
    window.setObjectName(QStringLiteral("frmNavigatorBar"));
    window.resize(500, 200);
    auto *navigator = new TwwDBNavigator(&window);
    navigator->setObjectName(QStringLiteral("wwDBNavigator1"));
    navigator->setGeometry(8, 100, 420, 25);
    // The live navigator's button count, taken before designing, is the expected count for both
    // the designed copy and the live one afterwards.
    const int buttons = navigator->buttons().size();
    auto *designer = new FormDesigner(&window);
    window.show();
    QVERIFY(designer->setActive(true));
    QDesignerFormWindowInterface *fw = designer->formWindow();
    TwwDBNavigator *designed = nullptr;
    // Several children can carry this name; only the one the form window manages is the designed
    // copy, and the last one found wins.
    for (auto *n : fw->mainContainer()->findChildren<TwwDBNavigator *>(QStringLiteral("wwDBNavigator1")))
        if (fw->isManaged(n))
            designed = n;
    QVERIFY(designed);
    // each button once, all on one line
    QStringList shown;
    QSet<int> rows;
    // Only direct children count, and only buttons visible within the designed navigator itself.
    for (auto *b : designed->findChildren<TwwNavButton *>(Qt::FindDirectChildrenOnly))
        if (b->isVisibleTo(designed)) {
            shown << b->objectName();
            rows.insert(b->geometry().top());
        }
    QCOMPARE(shown.size(), buttons);
    // If the set of names is as large as the count, no button was shown twice.
    QCOMPARE(QSet<QString>(shown.cbegin(), shown.cend()).size(), buttons);
    // A single distinct top coordinate means every shown button sits on one row.
    QCOMPARE(rows.size(), 1);
    QVERIFY(designer->setActive(false));
    // Ending design mode leaves the live navigator with the same number of buttons it had before.
    QCOMPARE(navigator->buttons().size(), buttons);
}

QTEST_MAIN(TestDesignedDbControls)
#include "tst_designeddbcontrols.moc"
