// Connecting the registration tree control and showing the first page of its
// left tree, against the raw forward-only fetch of the left tree's top-level
// SQL measured in the same run; and how memory grows as more of the tree is
// paged in.
//
//   bench_regctl_connect [participants=100000] [runs=3]
//
// Runs offscreen unless QT_QPA_PLATFORM says otherwise. Prints one line per
// measurement and the ratio against the target (at most 2x).

#include "adoconnection.h"
#include "jetsql.h"
#include "axregistrationtree.h"
#include "messageservice.h"
#include "treemodel.h"
#include "treeview.h"
#include "trainingdatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <unistd.h>

namespace {

double residentMegabytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    if (fields.size() < 2)
        return 0;
    return fields.at(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Bytes in use on the heap: unlike the resident size, it falls when memory is freed.
double heapMegabytes()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int participants = args.size() > 1 ? args.at(1).toInt() : 100000;
    const int runs = args.size() > 2 ? qMax(1, args.at(2).toInt()) : 3;
    MessageRecorder recorder; // nothing may block on a message box

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("TrainingDatabase.db"));
    SampleOptions options;
    options.participants = participants;
    options.events = 400;
    options.registrations = qMin(participants, 50000);
    QString error;
    QElapsedTimer timer;
    timer.start();
    if (!TrainingDatabase::createSample(file, options, &error)) {
        std::fprintf(stderr, "cannot create the sample database: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("TZ: %s\n", qEnvironmentVariableIsSet("TZ") ? qPrintable(qEnvironmentVariable("TZ")) : "(unset)");
    std::printf("sample database: %d participants, built in %lld ms\n", participants, timer.elapsed());
    const QString connectionString = QStringLiteral("Provider=SQLite;Data Source=") + file;

    // The physical limit: the left tree's top-level SQL, translated as the
    // control's recordset translates it, fetched with a plain forward-only
    // QSqlQuery reading every column of every row.
    QString sql;
    {
        AXRegistrationTree probe;
        sql = probe.BuildSQL(QString(), 1);
    }
    const std::optional<QString> translated = JetSql::translate(sql, QStringLiteral("sqlite"));
    if (!translated) {
        std::fprintf(stderr, "cannot translate the SQL: %s\n", qPrintable(sql));
        return 1;
    }
    auto rawConnection = std::make_shared<AdoConnection>();
    if (!rawConnection->open(connectionString)) {
        std::fprintf(stderr, "cannot open: %s\n", qPrintable(rawConnection->lastError().description));
        return 1;
    }
    QList<double> raw;
    int rows = 0;
    const auto fetchRaw = [&] {
        timer.restart();
        QSqlQuery q(rawConnection->database());
        q.setForwardOnly(true);
        if (!q.exec(*translated)) {
            std::fprintf(stderr, "cannot run the SQL: %s\n", qPrintable(q.lastError().text()));
            return false;
        }
        const int columns = q.record().count();
        QVariant sink;
        int n = 0;
        while (q.next()) {
            for (int i = 0; i < columns; ++i)
                sink = q.value(i);
            ++n;
        }
        raw.append(double(timer.nsecsElapsed()) / 1e6);
        rows = n;
        return true;
    };

    // The control: connect and show the first page of the left tree.
    QList<double> shown;
    double rssBefore = 0;
    double rssAfter = 0;
    int firstPage = 0;
    for (int run = 0; run < runs; ++run) {
        if (!fetchRaw())
            return 1;
        QWidget window;
        auto *control = new AXRegistrationTree(&window);
        window.resize(760, 480);
        control->resize(760, 480);
        window.show();
        QCoreApplication::processEvents();
        rssBefore = residentMegabytes();
        timer.restart();
        control->setConnectionString(connectionString);
        control->setConnected(true);
        firstPage = control->treeView1()->nodeCount();
        control->treeView2()->nodeCount();
        shown.append(double(timer.nsecsElapsed()) / 1e6);
        rssAfter = residentMegabytes();
        if (!control->connected() || firstPage == 0) {
            std::fprintf(stderr, "the control did not connect\n");
            return 1;
        }
    }
    const double ratio = median(shown) / qMax(0.001, median(raw));
    std::printf("raw forward-only fetch of the top-level SQL: %d rows, median %.1f ms\n", rows,
                median(raw));
    std::printf("connect and first page: %d nodes, median %.1f ms\n", firstPage, median(shown));
    std::printf("ratio %.2fx (target at most 2x): %s\n", ratio, ratio <= 2.0 ? "met" : "NOT met");

    // Memory: the fetched rows against the nodes made from them.
    {
        QWidget window;
        auto *control = new AXRegistrationTree(&window);
        window.resize(760, 480);
        window.show();
        QCoreApplication::processEvents();
        const double start = heapMegabytes();
        control->setConnectionString(connectionString);
        control->setConnected(true);
        TreeView *left = control->treeView1();
        const int nodes0 = left->nodeCount();
        QCoreApplication::processEvents();
        const double connected = heapMegabytes();
        // Page in 20,000 more nodes, as scrolling would.
        const int extra = qMin(20000, rows - nodes0);
        int nodes = left->nodeCount();
        while (nodes < nodes0 + extra) {
            if (left->requestNodes(nullptr, left->treeModel()->root()->lastChild(), 1000, false) == 0)
                break;
            nodes = left->nodeCount();
        }
        const double paged = heapMegabytes();
        const double perNodeKb = nodes > nodes0 ? (paged - connected) * 1024.0 / (nodes - nodes0) : 0;
        std::printf("heap: %.1f MB before connecting, %.1f MB with %d rows fetched and %d nodes "
                    "(%.0f bytes a row)\n",
                    start, connected, rows, nodes0,
                    rows > 0 ? (connected - start) * 1024.0 * 1024.0 / rows : 0.0);
        std::printf("heap: %.1f MB with %d nodes paged in (%.2f KB a node); all %d rows as nodes "
                    "would add about %.0f MB\n",
                    paged, nodes, perNodeKb, rows, perNodeKb * rows / 1024.0);
    }
    std::printf("(rss in the timing runs: %.1f MB before, %.1f MB after)\n", rssBefore, rssAfter);
    return 0;
}
