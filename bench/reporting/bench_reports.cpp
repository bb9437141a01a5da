// Running and paginating a report over a large sample database, compared
// with running its query alone, and PDF export speed.
//
//   bench_reports [registrations=100000] [work folder | server] [report name: that report alone]
//
// server: a PostgreSQL connection text "Provider=PostgreSQL;Host=H;Port=P;
// Database=D;User ID=U[;Password=W]" naming a database; when it holds no
// training tables yet it is filled with the sample and analysed, as the
// server's own maintenance does soon after a load.
//
// Every report over all the rows, compared with the raw forward-only fetch of
// its query (the physical limit), measured in the same run. Run it as a user
// runs the program: no TZ variable, the desktop's locale.
//
// Targets: opening, running and paginating any report at most 2x the raw
// fetch of its query; PDF export at least 50 pages per second.
#include "activereport.h"
#include "adoconnection.h"
#include "adorecordset.h"
#include "adorowsource.h"
#include "connectionstring.h"
#include "jetsql.h"
#include "modgiverep.h"
#include "qvrelobject.h"
#include "reportdatacontrol.h"
#include "reportfonts.h"
#include "reportprinter.h"
#include "reportqueries.h"
#include "trainingdatabase.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetrics>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <memory>
#include <optional>


int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int registrations = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    QTemporaryDir temp;
    const QString target = argc > 2 ? QString::fromLocal8Bit(argv[2]) : temp.path();
    const bool server = TrainingDatabase::isConnectionText(target);
    const QString engine = server ? QStringLiteral("postgresql") : QStringLiteral("sqlite");
    if (!server)
        QDir().mkpath(target);
    const QString file = server ? QString()
                                : QDir(target).filePath(QStringLiteral("bench-reports-%1.db").arg(registrations));

    QSqlDatabase raw = QSqlDatabase::addDatabase(server ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"),
                                                 QStringLiteral("raw"));
    if (server) {
        const ConnectionString cs(target);
        raw.setHostName(cs.value(QStringLiteral("Host")));
        raw.setPort(cs.value(QStringLiteral("Port"), QStringLiteral("5432")).toInt());
        raw.setDatabaseName(cs.value(QStringLiteral("Database")));
        raw.setUserName(cs.value(QStringLiteral("User ID")));
        raw.setPassword(cs.value(QStringLiteral("Password")));
    } else {
        raw.setDatabaseName(file);
    }
    const bool filled = server ? raw.open() && raw.tables().contains(QStringLiteral("registration"), Qt::CaseInsensitive)
                               : QFile::exists(file);
    if (!filled) {
        SampleOptions options;
        options.registrations = registrations;
        options.participants = qMax(500, registrations / 5);
        options.events = qMax(120, registrations / 50);
        options.today = QDate::currentDate();
        QString error;
        QElapsedTimer t;
        t.start();
        if (!(server ? TrainingDatabase::createOnServer(target, &options, &error)
                     : TrainingDatabase::createSample(file, options, &error))) {
            std::fprintf(stderr, "sample database failed: %s\n", qPrintable(error));
            return 1;
        }
        if (server && !(raw.open() && QSqlQuery(raw).exec(QStringLiteral("ANALYZE")))) {
            std::fprintf(stderr, "analysing the sample failed: %s\n", qPrintable(raw.lastError().text()));
            return 1;
        }
        std::printf("sample database: %d registrations in %.1f s\n", registrations, t.elapsed() / 1000.0);
    }
    const QString connection = server ? target : QStringLiteral("Provider=SQLite;Data Source=") + file;
    const QDate from(2000, 1, 1);
    const QDate to(2040, 12, 31);
    std::printf("engine %s, TZ %s, locale %s\n", qPrintable(engine),
                qEnvironmentVariableIsSet("TZ") ? qPrintable(qEnvironmentVariable("TZ")) : "unset",
                qPrintable(QLocale::system().name()));

    if (!(raw.isOpen() || raw.open()) || (!server && !JetSql::registerFunctions(raw))) {
        std::fprintf(stderr, "raw connection failed: %s\n", qPrintable(raw.lastError().text()));
        return 1;
    }
    // The physical limit: the translated query through a forward-only
    // QSqlQuery, every value of every row fetched.
    const auto rawFetch = [&raw, &engine](const QString &jet, int *rows) {
        const std::optional<QString> translated = JetSql::translate(jet, engine);
        QElapsedTimer t;
        t.start();
        QSqlQuery q(raw);
        q.setForwardOnly(true);
        if (!translated || !q.exec(*translated))
            return -1.0;
        const int columns = q.record().count();
        int n = 0;
        while (q.next()) {
            for (int c = 0; c < columns; ++c)
                q.value(c);
            ++n;
        }
        *rows = n;
        return double(t.nsecsElapsed()) / 1e6;
    };

    // The running program has its fonts loaded before any report: so has
    // the benchmark, and no report's run pays for starting the font system.
    for (const char *family : {"Times New Roman", "Arial"})
        QFontMetrics(ReportFonts::font(QString::fromLatin1(family), 11, false, false)).horizontalAdvance(QStringLiteral("0"));

    std::printf("%-38s %8s %6s %9s %9s %9s %8s %8s %10s\n", "report (period 2000-2040)", "rows", "pages", "raw ms",
                "open ms", "run ms", "run/raw", "all/raw", "first/raw");
    double worst = 0;
    double worstEngine = 0;
    ActiveReport *kept = nullptr;
    const QString only = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    for (const QString &name : modGiveRep::reportNames()) {
        if (!only.isEmpty() && name != only)
            continue;
        const QString sql = ReportQueries::periodQuery(name, from, to);
        int rows = 0;
        // The first fetch warms the file cache; a query that takes seconds
        // is measured once, one that takes milliseconds seven times, as
        // other work on the machine easily doubles a single short run.
        double rawMs = rawFetch(sql, &rows);
        const int repeats = rawMs < 100 ? 7 : rawMs < 5000 ? 3 : 1;
        if (rawMs < 5000) {
            rawMs = 1e300;
            for (int i = 0; i < repeats; ++i)
                rawMs = qMin(rawMs, rawFetch(sql, &rows));
        }

        // Each side at its best, so neither pays for first-time costs the
        // other does not; the report's first run is shown as well (it also
        // measures the texts that later runs find measured).
        double openMs = 1e300;
        double runMs = 1e300;
        double firstMs = 0;
        int pages = 0;
        ActiveReport *report = nullptr;
        for (int i = 0; i < repeats; ++i) {
            if (report)
                modGiveRep::releaseReport(report);
            QVRelObject rel;
            rel.setRepConnectionString(connection);
            rel.setRepCursorLocation(AdoConnection::UseClient);
            rel.setRepCursorType(AdoRecordset::OpenStatic);
            rel.setRepLockType(AdoRecordset::LockReadOnly);
            QString repName = name;
            QDateTime first(from, QTime(0, 0));
            QDateTime last(to, QTime(0, 0));
            QElapsedTimer t;
            t.start();
            report = qobject_cast<ActiveReport *>(rel.objReloadRepInstance(repName, first, last));
            const double opened = double(t.nsecsElapsed()) / 1e6;
            openMs = qMin(openMs, opened);
            if (!report) {
                std::fprintf(stderr, "%s failed\n", qPrintable(name));
                return 1;
            }
            report->printer()->setDeviceName(QString());
            t.restart();
            report->run();
            const double ran = double(t.nsecsElapsed()) / 1e6;
            runMs = qMin(runMs, ran);
            if (i == 0)
                firstMs = opened + ran;
            pages = report->pageCount();
        }
        const double engine = runMs / rawMs;
        const double all = (openMs + runMs) / rawMs;
        worst = qMax(worst, all);
        worstEngine = qMax(worstEngine, engine);
        std::printf("%-38s %8d %6d %9.1f %9.1f %9.1f %7.2fx %7.2fx %9.2fx\n", qPrintable(name), rows, pages,
                    rawMs, openMs, runMs, engine, all, firstMs / rawMs);
        if (name == QLatin1String("Class_Course_Topic_Hours_Report"))
            kept = report;
        else
            modGiveRep::releaseReport(report);
    }
    std::printf("report engine's own cost (run + pagination) / raw fetch: worst %.2fx\n", worstEngine);
    std::printf("open + run + pagination / raw fetch:                   worst %.2fx (target <= 2.00)\n", worst);
    ActiveReport *report = kept;
    if (!report)
        return 0;
    QElapsedTimer t;

    // 3. PDF export.
    const QString pdf = QDir(server ? temp.path() : target).filePath(QStringLiteral("bench-reports.pdf"));
    const int pages = report->pageCount();
    t.start();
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
