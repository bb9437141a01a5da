// The sixteen reports print the same totals over the same sample data whether
// it lives in a SQLite file or on a PostgreSQL server.
#include "activereport.h"
#include "jetsql.h"
#include "messageservice.h"
#include "modgiverep.h"
#include "qvrelobject.h"
#include "qvrepobject.h"
#include "reportprinter.h"
#include "reportsection.h"
#include "testengine.h"

#include <QTest>

// Fills the same sample into a SQLite file and onto a PostgreSQL server, then compares the footer
// texts of each report for both the half-year and the period.
class TestEngineTotals : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void sameTotals_data();
    void sameTotals();

private:
    // The texts of every group and report footer, page by page, or why not.
    static QStringList totals(const QString &connection, const QString &name, bool period, const QDate &first,
                              const QDate &last, QString *error);

    // Uses the default engine, which the prefix check in initTestCase requires to be SQLite.
    TestDatabase m_file;
    std::unique_ptr<TestDatabase> m_server;
    const QDate m_today{2026, 7, 15};
    const QDate m_first{2025, 7, 1};
    const QDate m_last{2026, 6, 30};
};

void TestEngineTotals::initTestCase()
{
    // Skipping in initTestCase skips every row of the test.
    if (!PgTestDatabase::configured())
        QSKIP("No PostgreSQL test server: run the test through ctest.");
    SampleOptions options;
    options.participants = 150;
    options.events = 48;
    options.registrations = 700;
    options.today = m_today;
    QString error;
    QVERIFY2(m_file.createSample(options, &error), qPrintable(error));
    // The variable is set only while m_server is created and filled, so m_file stays on SQLite.
    qputenv("QUORVIA_TEST_ENGINE", "postgresql");
    m_server = std::make_unique<TestDatabase>();
    QVERIFY2(m_server->createSample(options, &error), qPrintable(error));
    qunsetenv("QUORVIA_TEST_ENGINE");
    // These checks make sure the two databases really run on different engines.
    QVERIFY(m_file.connectionString().startsWith(QLatin1String("Provider=SQLite")));
    QVERIFY(m_server->connectionString().startsWith(QLatin1String("Provider=PostgreSQL")));
    modGiveRep::setToday(m_today);
    JetSql::setClock(QDateTime(m_today, QTime(12, 0)));
}

void TestEngineTotals::cleanupTestCase()
{
    modGiveRep::setToday(QDate());
    JetSql::setClock(QDateTime());
}

void TestEngineTotals::sameTotals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("period");
    for (const QString &name : modGiveRep::reportNames()) {
        QTest::newRow(qPrintable(name + QStringLiteral(" half-year"))) << name << false;
        QTest::newRow(qPrintable(name + QStringLiteral(" period"))) << name << true;
    }
}

// Requests the report the same way reportOverSample does. Each printed item in a group or report
// footer becomes "section/control=text", in page and print order.
QStringList TestEngineTotals::totals(const QString &connection, const QString &name, bool period, const QDate &first,
                                     const QDate &last, QString *error)
{
    MessageRecorder messages;
    QString requested = name;
    QObject *object = nullptr;
    if (period) {
        QVRelObject rel;
        rel.setRepConnectionString(connection);
        QDateTime from(first, QTime(0, 0));
        QDateTime to(last, QTime(0, 0));
        object = rel.objReloadRepInstance(requested, from, to);
    } else {
        QVRepObject rep;
        rep.setRepConnectionString(connection);
        object = rep.objGetRepInstance(requested);
    }
    auto *report = qobject_cast<ActiveReport *>(object);
    if (!report) {
        *error = QStringLiteral("no report: ") + messages.texts().join(QLatin1Char(' '));
        return {};
    }
    report->printer()->setDeviceName(QString());
    QStringList texts;
    if (!report->run()) {
        *error = QStringLiteral("the report did not run");
    } else {
        for (int page = 0; page < report->pageCount(); ++page) {
            for (const ActiveReport::PrintedItem &item : report->printedItems(page)) {
                // Items whose section is not found, or is of another kind, are left out.
                const auto *section = qobject_cast<ReportSection *>(report->section(item.section));
                if (section && (section->kind() == ReportSection::GroupFooter || section->kind() == ReportSection::ReportFooter))
                    texts.append(item.section + QLatin1Char('/') + item.control + QLatin1Char('=') + item.text);
            }
        }
        // Recorded messages fill error but do not drop the texts already collected.
        if (!messages.texts().isEmpty())
            *error = messages.texts().join(QLatin1Char(' '));
    }
    // Reached after a failed run too; only the case with no report returns earlier.
    modGiveRep::releaseReport(object);
    return texts;
}

void TestEngineTotals::sameTotals()
{
    QFETCH(QString, name);
    QFETCH(bool, period);
    QDate first = m_first;
    QDate last = m_last;
    // first and last reach the factory only in period rows, because the half-year branch of totals
    // does not use them.
    if (!period) {
        const auto half = modGiveRep::previousHalfYear(m_today);
        first = half.first;
        last = half.second;
    }
    QString fileError;
    QString serverError;
    const QStringList onFile = totals(m_file.connectionString(), name, period, first, last, &fileError);
    const QStringList onServer = totals(m_server->connectionString(), name, period, first, last, &serverError);
    // Both runs finish before either error is checked, so each database is queried even when the
    // other fails.
    QVERIFY2(fileError.isEmpty(), qPrintable(fileError));
    QVERIFY2(serverError.isEmpty(), qPrintable(serverError));
    // Two empty lists would compare equal, so at least one footer text is required.
    QVERIFY(!onFile.isEmpty());
    // The comparison is element by element, so the same texts in a different order also fail.
    QCOMPARE(onServer, onFile);
}

QTEST_MAIN(TestEngineTotals)
#include "tst_enginetotals.moc"
