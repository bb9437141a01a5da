#include "activereport.h"
#include "adoconnection.h"
#include "adorecordset.h"
#include "modgiverep.h"
#include "qvrelobject.h"
#include "qvrepobject.h"
#include "reportdatacontrol.h"
#include "reportfield.h"
#include "reportformat.h"
#include "reportqueries.h"
#include "trainingdatabase.h"

#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The report library over a generated sample database: the queries run
// through the data access layer, and the designs' totals agree with the rows.
class TestRepData : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void queriesRun_data();
    void queriesRun();
    void budgetTotalsAgreeWithRows();
    void topicHoursOverPeriodAndHalfYear();
    void periodWithFirstAfterLastIsEmpty();

private:
    std::shared_ptr<AdoRecordset> open(const QString &sql);
    QString connectionText() const { return QStringLiteral("Provider=SQLite;Data Source=") + m_file; }

    QTemporaryDir m_dir;
    QString m_file;
    // The half-year queries select by the database's today, so the sample is
    // generated around today too.
    QDate m_today = QDate::currentDate();
};

void TestRepData::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_file = m_dir.filePath(QStringLiteral("TrainingDatabase.db"));
    SampleOptions options;
    options.participants = 120;
    options.events = 40;
    options.registrations = 600;
    options.today = m_today;
    QString error;
    QVERIFY2(TrainingDatabase::createSample(m_file, options, &error), qPrintable(error));
}

std::shared_ptr<AdoRecordset> TestRepData::open(const QString &sql)
{
    auto connection = std::make_shared<AdoConnection>();
    connection->setCursorLocation(AdoConnection::UseClient);
    if (!connection->open(connectionText())) {
        qWarning() << connection->lastError().description;
        return {};
    }
    auto rs = std::make_shared<AdoRecordset>();
    if (!rs->open(sql, connection, AdoRecordset::OpenStatic, AdoRecordset::LockReadOnly, AdoRecordset::CmdText)) {
        qWarning() << rs->lastError().description;
        return {};
    }
    return rs;
}

void TestRepData::queriesRun_data()
{
    QTest::addColumn<QString>("sql");
    for (const QString &name : ReportQueries::reportNames()) {
        QTest::newRow(qPrintable(name + QStringLiteral(" half-year"))) << ReportQueries::halfYearQuery(name);
        QTest::newRow(qPrintable(name + QStringLiteral(" period")))
            << ReportQueries::periodQuery(name, QDate(2020, 1, 1), QDate(2030, 12, 31));
    }
}

void TestRepData::queriesRun()
{
    QFETCH(QString, sql);
    const auto rs = open(sql);
    QVERIFY(rs);
    QVERIFY(rs->recordCount() >= 0);
}

void TestRepData::budgetTotalsAgreeWithRows()
{
    QVRelObject rel;
    rel.setRepConnectionString(connectionText());
    rel.setRepCursorLocation(AdoConnection::UseClient);
    rel.setRepCursorType(AdoRecordset::OpenStatic);
    rel.setRepLockType(AdoRecordset::LockReadOnly);
    QString name = QStringLiteral("Budget_Area_Report");
    QDateTime first(QDate(2020, 1, 1), QTime(0, 0));
    QDateTime last(QDate(2030, 12, 31), QTime(0, 0));
    QObject *object = rel.objReloadRepInstance(name, first, last);
    QVERIFY(object);
    std::unique_ptr<ActiveReport> report(qobject_cast<ActiveReport *>(object));
    QVERIFY(report);

    // The same rows, read straight from the recordset.
    const auto rs = open(rel.sqlString());
    QVERIFY(rs);
    QVERIFY(rs->recordCount() > 0);
    const int pay = rs->fieldIndex(QStringLiteral("PaymentAmount"));
    const int budget = rs->fieldIndex(QStringLiteral("Budget"));
    const int hours = rs->fieldIndex(QStringLiteral("NumberOfHours"));
    const int event = rs->fieldIndex(QStringLiteral("EventID"));
    double payments = 0;
    double budgets = 0;
    double totalHours = 0;
    QSet<QString> events;
    for (int row = 0; row < rs->recordCount(); ++row) {
        payments += rs->valueAt(row, pay).toDouble();
        const QString id = rs->valueAt(row, event).toString();
        if (!events.contains(id)) {
            events.insert(id);
            budgets += rs->valueAt(row, budget).toDouble();
            totalHours += rs->valueAt(row, hours).toDouble();
        }
    }

    QVERIFY(report->run());
    QVERIFY(report->pageCount() >= 1);
    const QString money = QStringLiteral("$#,##0.00;($#,##0.00)");
    QCOMPARE(report->field(QStringLiteral("PaySum2"))->text(), ReportFormat::format(payments, money));
    QCOMPARE(report->field(QStringLiteral("BudgetSum2"))->text(), ReportFormat::format(budgets, money));
    QCOMPARE(report->field(QStringLiteral("HoursSum2"))->number(), totalHours);
    // One table-of-contents entry per event.
    QCOMPARE(report->tableOfContents().size(), events.size());
    // The last page ends with the grand totals and every page has its footer.
    QVERIFY(report->pageTexts(report->pageCount() - 1).contains(ReportFormat::format(payments, money)));
    for (int p = 0; p < report->pageCount(); ++p)
        QVERIFY(report->pageTexts(p).contains(QString::number(report->pageCount())));
}

void TestRepData::topicHoursOverPeriodAndHalfYear()
{
    modGiveRep::setToday(m_today);
    QVRepObject rep;
    rep.setRepConnectionString(connectionText());
    rep.setRepCursorLocation(AdoConnection::UseClient);
    QString name = QStringLiteral("Class_Course_Topic_Hours_Report");
    QObject *object = rep.objGetRepInstance(name);
    QVERIFY(object);
    auto *report = qobject_cast<ActiveReport *>(object);
    QVERIFY(report->parent());
    QCOMPARE(rep.sqlString(), ReportQueries::halfYearQuery(name));
    QVERIFY(report->run());
    const RowSourcePtr rows = report->dataControl()->rowSource();
    QVERIFY(rows);
    QVERIFY(rows->rowCount() > 0);
    double expected = 0;
    const int hours = rows->columnIndex(QStringLiteral("NumberOfHours"));
    for (int r = 0; r < rows->rowCount(); ++r)
        expected += ReportFormat::toNumber(rows->value(r, hours));
    QCOMPARE(report->field(QStringLiteral("NumberOfHours_Grand_Total_Sum"))->number(), expected);
    modGiveRep::releaseReport(object);
    modGiveRep::setToday(QDate());
}

void TestRepData::periodWithFirstAfterLastIsEmpty()
{
    QVRelObject rel;
    rel.setRepConnectionString(connectionText());
    QString name = QStringLiteral("Budget_Area_Report");
    QDateTime first(QDate(2030, 12, 31), QTime(0, 0));
    QDateTime last(QDate(2020, 1, 1), QTime(0, 0));
    std::unique_ptr<QObject> object(rel.objReloadRepInstance(name, first, last));
    QVERIFY(object);
    auto *report = qobject_cast<ActiveReport *>(object.get());
    QVERIFY(report->run());
    QCOMPARE(report->dataControl()->rowSource()->rowCount(), 0);
    QCOMPARE(report->pageCount(), 1);
    QCOMPARE(report->field(QStringLiteral("PaySum2"))->text(), QStringLiteral("$0.00"));
}

QTEST_MAIN(TestRepData)
#include "tst_repdata.moc"
