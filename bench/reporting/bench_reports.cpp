// Running and paginating a report over a large sample database, compared
// with running its query alone, and PDF export speed.
//
//   bench_reports [registrations=100000] [work folder]
//
// Targets: report run and pagination at most 2x the query alone; PDF export
// at least 50 pages per second.
#include "activereport.h"
#include "adoconnection.h"
#include "adorecordset.h"
#include "adorowsource.h"
#include "modgiverep.h"
#include "qvrelobject.h"
#include "reportdatacontrol.h"
#include "reportqueries.h"
#include "trainingdatabase.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <memory>

namespace {

std::shared_ptr<AdoRecordset> openQuery(const QString &connection, const QString &sql)
{
    auto conn = std::make_shared<AdoConnection>();
    conn->setCursorLocation(AdoConnection::UseClient);
    if (!conn->open(connection))
        return {};
    auto rs = std::make_shared<AdoRecordset>();
    if (!rs->open(sql, conn, AdoRecordset::OpenStatic, AdoRecordset::LockReadOnly, AdoRecordset::CmdText))
        return {};
    return rs;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int registrations = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    QTemporaryDir temp;
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : temp.path();
    QDir().mkpath(folder);
    const QString file = QDir(folder).filePath(QStringLiteral("bench-reports-%1.db").arg(registrations));

    if (!QFile::exists(file)) {
        SampleOptions options;
        options.registrations = registrations;
        options.participants = qMax(500, registrations / 5);
        options.events = qMax(120, registrations / 50);
        options.today = QDate::currentDate();
        QString error;
        QElapsedTimer t;
        t.start();
        if (!TrainingDatabase::createSample(file, options, &error)) {
            std::fprintf(stderr, "sample database failed: %s\n", qPrintable(error));
            return 1;
        }
        std::printf("sample database: %d registrations in %.1f s\n", registrations, t.elapsed() / 1000.0);
    }
    const QString connection = QStringLiteral("Provider=SQLite;Data Source=") + file;
    const QString name = QStringLiteral("Class_Course_Topic_Hours_Report");
    const QString sql = ReportQueries::periodQuery(name, QDate(2000, 1, 1), QDate(2040, 12, 31));

    // 1. The query alone.
    QElapsedTimer t;
    t.start();
    auto rs = openQuery(connection, sql);
    const double queryMs = double(t.nsecsElapsed()) / 1e6;
    if (!rs) {
        std::fprintf(stderr, "query failed\n");
        return 1;
    }
    const int rows = rs->recordCount();
    rs.reset();

    // 2. The factory (query included), then the run with pagination.
    QVRelObject rel;
    rel.setRepConnectionString(connection);
    rel.setRepCursorLocation(AdoConnection::UseClient);
    rel.setRepCursorType(AdoRecordset::OpenStatic);
    rel.setRepLockType(AdoRecordset::LockReadOnly);
    QString repName = name;
    QDateTime first(QDate(2000, 1, 1), QTime(0, 0));
    QDateTime last(QDate(2040, 12, 31), QTime(0, 0));
    t.restart();
    auto *report = qobject_cast<ActiveReport *>(rel.objReloadRepInstance(repName, first, last));
    const double factoryMs = double(t.nsecsElapsed()) / 1e6;
    if (!report) {
        std::fprintf(stderr, "report failed\n");
        return 1;
    }
    t.restart();
    report->run();
    const double runMs = double(t.nsecsElapsed()) / 1e6;

    std::printf("rows: %d, pages: %d\n", rows, report->pageCount());
    std::printf("query alone:                 %9.1f ms\n", queryMs);
    std::printf("factory (query + binding):   %9.1f ms\n", factoryMs);
    std::printf("report run and pagination:   %9.1f ms\n", runMs);
    std::printf("query + report / query:      %9.2f x (target <= 2.00)\n", (factoryMs + runMs) / queryMs);

    // 3. PDF export.
    const QString pdf = QDir(folder).filePath(QStringLiteral("bench-reports.pdf"));
    const int pages = report->pageCount();
    t.restart();
    QString error;
    if (!report->exportPdf(pdf, &error)) {
        std::fprintf(stderr, "PDF export failed: %s\n", qPrintable(error));
        return 1;
    }
    const double pdfMs = double(t.nsecsElapsed()) / 1e6;
    std::printf("PDF export:                  %9.1f ms for %d pages = %.0f pages/s (target >= 50)\n", pdfMs,
                pages, pages / (pdfMs / 1000.0));
    QFile::remove(pdf);
    modGiveRep::releaseReport(report);
    return 0;
}
