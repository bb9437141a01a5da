// A data grid over a query of 100,000 rows: the time until its first
// screen is painted (the query opened through a data set, the grid laid
// out and drawn) against the raw forward-only QSqlQuery fetch of the same
// rows, measured in the same run; then the scroll to the last row. The
// target is a first screen within 2 times the raw fetch.
//
// Memory: the heap in use after opening is measured for the grid (data set,
// data source, model, view) and for a plain recordset of the same query;
// the grid reads through the recordset, so the two per-row figures should
// be about the same (one copy of the rows).
//
// Usage: bench_dbgrid [rows] [runs]

#include "adoconnection.h"
#include "adorecordset.h"
#include "tadoconnection.h"
#include "tadoquery.h"
#include "tdatasource.h"
#include "trainingdatabase.h"
#include "twwdbgrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextStream>

#include <malloc.h>

#include <algorithm>
#include <memory>

namespace {

// The query, data source and grid of a data form, shown and not yet open.
struct GridForm
{
    GridForm(TADOConnection *conn, const QString &sql)
    {
        query.setConnection(conn);
        query.setSqlText(sql);
        source.setDataSet(&query);
        grid.setDataSource(&source);
        grid.resize(900, 600);
        grid.show();
    }
    TADOQuery query;
    TDataSource source;
    TwwDBGrid grid;
};

qint64 heapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return qint64(m.uordblks + m.hblkhd);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    const int rows = args.size() > 1 ? args.at(1).toInt() : 100000;
    const int runs = args.size() > 2 ? std::max(1, args.at(2).toInt()) : 3;

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench.db"));
    SampleOptions options;
    options.participants = std::max(1000, rows / 20);
    options.events = std::max(200, rows / 100);
    options.registrations = rows;
    options.seed = 5;
    options.today = QDate(2026, 3, 15);
    QString error;
    if (!TrainingDatabase::createSample(file, options, &error)) {
        out << "cannot build the sample database: " << error << Qt::endl;
        return 1;
    }
    const QString connection = QStringLiteral("Provider=SQLite;Data Source=") + file;
    const QString sql = QStringLiteral("SELECT * FROM Registration ORDER BY RegistrationID");

    TADOConnection conn;
    conn.setConnectionString(connection);
    if (!conn.open()) {
        out << "cannot open: " << conn.errorText() << Qt::endl;
        return 1;
    }

    qint64 bestRaw = -1;
    qint64 bestLayer = -1;
    qint64 bestFirst = -1;
    qint64 bestScroll = -1;
    int rawCount = 0;
    int gridCount = 0;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer t;
        t.start();
        {
            QSqlQuery q(conn.connection()->database());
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

        // The data layer alone: the recordset that the data set opens.
        t.restart();
        {
            AdoRecordset rs;
            rs.open(sql, conn.connection(), AdoRecordset::OpenStatic, AdoRecordset::LockOptimistic,
                    AdoRecordset::CmdText);
        }
        const qint64 layer = t.nsecsElapsed();

        GridForm form(&conn, sql);
        TADOQuery &query = form.query;
        TwwDBGrid &grid = form.grid;
        QCoreApplication::processEvents();
        t.restart();
        if (!query.open()) {
            out << "query failed: " << query.errorText() << Qt::endl;
            return 1;
        }
        grid.repaint();  // the first screen, painted
        const qint64 first = t.nsecsElapsed();
        gridCount = grid.model()->rowCount();
        t.restart();
        query.last();  // the grid follows the data set to the last row
        grid.repaint();
        const qint64 scroll = t.nsecsElapsed();
        if (grid.verticalScrollBar()->value() != grid.verticalScrollBar()->maximum()) {
            out << "the grid did not scroll to the end" << Qt::endl;
            return 1;
        }
        bestRaw = bestRaw < 0 ? raw : std::min(bestRaw, raw);
        bestLayer = bestLayer < 0 ? layer : std::min(bestLayer, layer);
        bestFirst = bestFirst < 0 ? first : std::min(bestFirst, first);
        bestScroll = bestScroll < 0 ? scroll : std::min(bestScroll, scroll);
    }

    // Memory: the grid over the query, then a plain recordset of it.
    qint64 gridBytes = 0;
    {
        const qint64 before = heapInUse();
        GridForm form(&conn, sql);
        form.query.open();
        form.grid.repaint();
        form.query.last();
        form.grid.repaint();
        gridBytes = heapInUse() - before;
    }
    qint64 recordsetBytes = 0;
    {
        const qint64 before = heapInUse();
        AdoRecordset rs;
        rs.open(sql, conn.connection(), AdoRecordset::OpenStatic, AdoRecordset::LockOptimistic, AdoRecordset::CmdText);
        recordsetBytes = heapInUse() - before;
    }

    out << "rows: " << rawCount << " fetched raw, " << gridCount << " in the grid" << Qt::endl;
    out << "raw forward-only QSqlQuery fetch: " << QString::number(bestRaw / 1e6, 'f', 1) << " ms" << Qt::endl;
    out << "recordset open alone (data layer): " << QString::number(bestLayer / 1e6, 'f', 1) << " ms ("
        << QString::number(double(bestLayer) / double(bestRaw), 'f', 2) << "x raw)" << Qt::endl;
    out << "grid first screen (open + paint): " << QString::number(bestFirst / 1e6, 'f', 1) << " ms" << Qt::endl;
    out << "ratio first screen / raw fetch:   " << QString::number(double(bestFirst) / double(bestRaw), 'f', 2)
        << " (target <= 2.00)" << Qt::endl;
    out << "scroll to the last row + paint:   " << QString::number(bestScroll / 1e6, 'f', 2) << " ms" << Qt::endl;
    out << "memory per row, grid:             " << gridBytes / std::max(1, gridCount) << " bytes" << Qt::endl;
    out << "memory per row, plain recordset:  " << recordsetBytes / std::max(1, gridCount) << " bytes" << Qt::endl;
    return bestFirst <= 2 * bestRaw ? 0 : 2;
}
