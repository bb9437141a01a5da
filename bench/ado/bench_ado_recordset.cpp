// Opens a static recordset of 100,000 rows and fetches the same SQL with a
// plain forward-only QSqlQuery, side by side, and prints both times and the
// ratio. The target is a recordset at most 1.5 times the raw fetch. The same
// text is also opened as a design's query is (a reading that cannot write),
// against the same limit.
//
// Usage: bench_ado_recordset [rows] [runs] [server]
// server: a PostgreSQL connection text "Provider=PostgreSQL;Host=H;Port=P;
// Database=D;User ID=U[;Password=W]" naming an empty database, which is
// filled with the sample; without it an SQLite file is used.

#include "adoconnection.h"
#include "adorecordset.h"
#include "trainingdatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <memory>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    const int rows = args.size() > 1 ? args.at(1).toInt() : 100000;
    const int runs = args.size() > 2 ? std::max(1, args.at(2).toInt()) : 5;

    const QString server = args.size() > 3 ? args.at(3) : QString();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench.db"));
    SampleOptions options;
    options.participants = std::max(1000, rows / 20);
    options.events = std::max(200, rows / 100);
    options.registrations = rows;
    options.seed = 3;
    options.today = QDate(2026, 3, 15);
    QString error;
    const bool filled = server.isEmpty() ? TrainingDatabase::createSample(file, options, &error)
                                         : TrainingDatabase::createOnServer(server, &options, &error);
    if (!filled) {
        out << "cannot build the sample database: " << error << Qt::endl;
        return 1;
    }
    auto conn = std::make_shared<AdoConnection>();
    if (!conn->open(server.isEmpty() ? QStringLiteral("Provider=SQLite;Data Source=") + file : server)) {
        out << "cannot open: " << conn->lastError().description << Qt::endl;
        return 1;
    }
    const QString sql = QStringLiteral("SELECT * FROM Registration ORDER BY RegistrationID");

    out << "engine: " << conn->engine() << Qt::endl;
    out << "TZ: " << (qEnvironmentVariableIsSet("TZ") ? qEnvironmentVariable("TZ") : QStringLiteral("(unset)"))
        << Qt::endl;
    qint64 bestRaw = -1;
    qint64 bestRead = -1;
    qint64 bestRs = -1;
    qint64 bestDesign = -1;
    int rawCount = 0;
    int rsCount = 0;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer t;
        t.start();
        {
            QSqlQuery q(conn->database());
            q.setForwardOnly(true);
            q.exec(sql);
            const int columns = q.record().count();
            int n = 0;
            QVariant sink;
            while (q.next()) {
                for (int i = 0; i < columns; ++i)
                    sink = q.value(i);
                ++n;
            }
            rawCount = n;
        }
        const qint64 raw = t.nsecsElapsed();

        // Timed: the open, which runs the SQL and takes the snapshot; the
        // recordset is released after the clock stops.
        auto rs = std::make_unique<AdoRecordset>();
        t.restart();
        if (!rs->open(sql, conn, AdoRecordset::OpenStatic, AdoRecordset::LockBatchOptimistic, AdoRecordset::CmdText)) {
            out << "recordset failed: " << rs->lastError().description << Qt::endl;
            return 1;
        }
        rsCount = rs->recordCount();
        const qint64 opened = t.nsecsElapsed();
        // Not part of the ratio: every value of the snapshot read once, which
        // is when date-time values are made.
        t.restart();
        QVariant sink;
        const int columns = rs->fieldCount();
        for (int r = 0; r < rsCount; ++r)
            for (int c = 0; c < columns; ++c)
                sink = rs->valueAt(r, c);
        const qint64 read = t.nsecsElapsed();
        bestRead = bestRead < 0 ? read : std::min(bestRead, read);
        rs.reset();
        // A design's query: the same text through the reading that cannot write.
        rs = std::make_unique<AdoRecordset>();
        rs->setReadOnlyQuery(true);
        t.restart();
        if (!rs->open(sql, conn, AdoRecordset::OpenStatic, AdoRecordset::LockBatchOptimistic, AdoRecordset::CmdText)) {
            out << "design query failed: " << rs->lastError().description << Qt::endl;
            return 1;
        }
        const qint64 design = t.nsecsElapsed();
        if (rs->recordCount() != rsCount) {
            out << "design query read " << rs->recordCount() << " rows" << Qt::endl;
            return 1;
        }
        rs.reset();
        bestDesign = bestDesign < 0 ? design : std::min(bestDesign, design);
        bestRaw = bestRaw < 0 ? raw : std::min(bestRaw, raw);
        bestRs = bestRs < 0 ? opened : std::min(bestRs, opened);
    }
    const double ratio = double(bestRs) / double(bestRaw);
    out << "rows: raw " << rawCount << ", recordset " << rsCount << Qt::endl;
    out << "raw QSqlQuery fetch: " << QString::number(bestRaw / 1e6, 'f', 1) << " ms (best of " << runs << ")" << Qt::endl;
    out << "static recordset open: " << QString::number(bestRs / 1e6, 'f', 1) << " ms (best of " << runs << ")" << Qt::endl;
    out << "design query open: " << QString::number(bestDesign / 1e6, 'f', 1) << " ms (best of " << runs
        << "), ratio " << QString::number(double(bestDesign) / double(bestRaw), 'f', 2) << Qt::endl;
    out << "every value read once afterwards: " << QString::number(bestRead / 1e6, 'f', 1) << " ms" << Qt::endl;
    out << "ratio: " << QString::number(ratio, 'f', 2) << (ratio <= 1.5 ? " (target 1.5 met)" : " (target 1.5 missed)")
        << Qt::endl;
    return rawCount == rsCount ? 0 : 1;
}
