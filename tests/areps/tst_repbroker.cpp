/*
 * Registers the report library from the build tree once, then creates its classes through the
 * broker by ProgID and by class id and reaches their members late bound, by name or by dispatch
 * id. The registration is state that the slots share in their declared order: creating objects and
 * the type-library check need it. The last slot unregisters the server and then expects creation
 * to fail with error number 429.
 */
#include "comerror.h"
#include "dispatch.h"
#include "objectbroker.h"
#include "quorvarepsserver.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <memory>

// The report library as the viewer and the main program reach it: loaded by
// the broker from its registration.
class TestRepBroker : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void createdByProgIdAndClassId_data();
    void createdByProgIdAndClassId();
    void typeLibraryRegistered();
    void unregisteredGivesError429();

private:
    QString m_library;
};

void TestRepBroker::initTestCase()
{
    // The library path comes from the environment; if the file is not there, the run stops and
    // prints the path it tried.
    m_library = QDir(qEnvironmentVariable("QUORVIA_BUILD_DIR")).filePath(QStringLiteral("lib/libQuorvAReps.so"));
    QVERIFY2(QFileInfo::exists(m_library), qPrintable(m_library));
    ComError error;
    QVERIFY2(ObjectBroker::registerServer(m_library, &error), qPrintable(error.description));
}

void TestRepBroker::createdByProgIdAndClassId_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("member");
    QTest::newRow("QVRepObject by ProgID") << "QuorvAReps.QVRepObject" << "objGetRepInstance";
    QTest::newRow("QVRelObject by ProgID") << "QuorvAReps.QVRelObject" << "objReloadRepInstance";
    // Given as a class id, so this row creates the object without the ProgID lookup.
    QTest::newRow("QVListReps by class id") << "{88EADB90-6492-11D4-BFB9-000000000000}" << "Reps";
}

void TestRepBroker::createdByProgIdAndClassId()
{
    QFETCH(QString, id);
    QFETCH(QString, member);
    ComError error;
    std::unique_ptr<QObject> object(ObjectBroker::create(id, &error));
    QVERIFY2(object, qPrintable(error.description));
    QVERIFY(Dispatch::hasMember(object.get(), member));
    // Whichever id created the object, the broker maps the class id to the absolute path of the
    // registered file.
    QCOMPARE(ObjectBroker::serverPath(QuorvARepsServer::repObjectClsid()), QFileInfo(m_library).absoluteFilePath());
    if (member == QLatin1String("Reps")) {
        const QString reps = Dispatch::getById(object.get(), 0x68030000, &error).toString();
        // Reps comes back as one text; its count of spaces fixes how many names the list holds,
        // and the budget report comes first.
        QCOMPARE(reps.count(QLatin1Char(' ')), 16);
        QVERIFY(reps.startsWith(QStringLiteral("Budget_Area_Report ")));
    } else {
        // A name the library does not know gives no object, late bound by id.
        QVariantList args{QStringLiteral("No_Such_Report")};
        if (member == QLatin1String("objReloadRepInstance"))
            args << QDateTime(QDate(2025, 1, 1), QTime(0, 0)) << QDateTime(QDate(2025, 6, 30), QTime(0, 0));
        const QVariant result = Dispatch::callById(object.get(), 0x60030008, args, &error);
        QVERIFY(!error.isSet());
        QVERIFY(!result.value<QObject *>());
        // The dispatch id that read Reps on the list object writes the SQL text on this one, and
        // reading SQL_String by name shows the value arrived.
        QVERIFY(Dispatch::putById(object.get(), 0x68030000, QStringLiteral("SELECT 1")));
        QCOMPARE(Dispatch::get(object.get(), QStringLiteral("SQL_String")).toString(), QStringLiteral("SELECT 1"));
    }
}

void TestRepBroker::typeLibraryRegistered()
{
    QVERIFY(ObjectBroker::isTypeLibraryRegistered(QuorvARepsServer::typeLibraryId(), QStringLiteral("1.0")));
    QCOMPARE(ObjectBroker::clsidFromProgId(QStringLiteral("QuorvAReps.QVRelObject")),
             std::optional<QUuid>(QuorvARepsServer::relObjectClsid()));
}

void TestRepBroker::unregisteredGivesError429()
{
    ComError error;
    // Stands last, since unregistering removes what the earlier slots rely on.
    QVERIFY(ObjectBroker::unregisterServer(m_library, &error));
    QVERIFY(!ObjectBroker::isTypeLibraryRegistered(QuorvARepsServer::typeLibraryId()));
    std::unique_ptr<QObject> object(ObjectBroker::create(QStringLiteral("QuorvAReps.QVRepObject"), &error));
    QVERIFY(!object);
    QCOMPARE(error.number, 429);
}

QTEST_MAIN(TestRepBroker)
#include "tst_repbroker.moc"
