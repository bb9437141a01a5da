// The script engine's core operations, each timed on its own against the same
// code in QJSEngine running in its interpreter (QV4_FORCE_INTERPRETER=1): a
// plain addition loop, script function calls, array element updates, host
// property reads and string appends. Each workload runs several times, the
// engines taking turns; the best run of each counts, and both engines must
// compute the same result. Appends are
// also timed at three sizes to show that they grow linearly.
// Usage: vbscript_bench [scale]   (scale multiplies the iteration counts; default 1)

#include "scriptengine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJSEngine>
#include <QObject>
#include <QTextStream>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace {

// The host object both engines read.
class Counter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int count READ count)
public:
    int count() const { return 3; }
};

struct Workload
{
    const char *name;
    qint64 iterations;
    const char *vb; // Function Bench(count) ... End Function
    const char *js; // (function(count) { ... })
};

constexpr int Runs = 7;

qint64 timed(const std::function<QString()> &run, QString *result)
{
    QElapsedTimer timer;
    timer.start();
    *result = run();
    return timer.nsecsElapsed();
}

qint64 best(const std::function<QString()> &run, QString *result)
{
    qint64 fastest = -1;
    for (int i = 0; i < Runs; ++i) {
        const qint64 ns = timed(run, result);
        if (fastest < 0 || ns < fastest)
            fastest = ns;
    }
    return fastest;
}

} // namespace

int main(int argc, char **argv)
{
    // must be set before any JavaScript engine exists
    qputenv("QV4_FORCE_INTERPRETER", "1");
    QCoreApplication app(argc, argv);
    const double scale = argc > 1 ? std::atof(argv[1]) : 1.0;
    QTextStream out(stdout);

    const Workload workloads[] = {
        {"addition loop", 2000000,
         "Function Bench(count)\n  Dim i, n\n  n = 0\n  For i = 1 To count\n    n = n + i\n  Next\n  Bench = CStr(n)\nEnd Function\n",
         "(function(count) { var n = 0; for (var i = 1; i <= count; i++) { n = n + i; } return String(n); })"},
        {"function calls", 500000,
         "Function Add(a, b)\n  Add = a + b\nEnd Function\n"
         "Function Bench(count)\n  Dim i, n\n  n = 0\n  For i = 1 To count\n    n = Add(n, i)\n  Next\n  Bench = CStr(n)\nEnd Function\n",
         "(function(count) { function add(a, b) { return a + b; } var n = 0;"
         " for (var i = 1; i <= count; i++) { n = add(n, i); } return String(n); })"},
        {"array element updates", 1000000,
         "Function Bench(count)\n  Dim i, a(99), t\n  For i = 0 To 99\n    a(i) = 0\n  Next\n"
         "  For i = 1 To count\n    a(i Mod 100) = a(i Mod 100) + i\n  Next\n"
         "  t = 0\n  For i = 0 To 99\n    t = t + a(i)\n  Next\n  Bench = CStr(t)\nEnd Function\n",
         "(function(count) { var a = new Array(100); for (var i = 0; i < 100; i++) a[i] = 0;"
         " for (var i = 1; i <= count; i++) { a[i % 100] = a[i % 100] + i; }"
         " var t = 0; for (var i = 0; i < 100; i++) t = t + a[i]; return String(t); })"},
        {"host property reads", 300000,
         "Function Bench(count)\n  Dim i, n\n  n = 0\n  For i = 1 To count\n    n = n + Host.count\n  Next\n  Bench = CStr(n)\nEnd Function\n",
         "(function(count) { var n = 0; for (var i = 1; i <= count; i++) { n = n + Host.count; } return String(n); })"},
        {"string appends", 200000,
         "Function Bench(count)\n  Dim i, s\n  s = \"\"\n  For i = 1 To count\n    s = s & \"x\" & \"y\"\n  Next\n"
         "  Bench = Len(s)\nEnd Function\n",
         "(function(count) { var s = \"\"; for (var i = 1; i <= count; i++) { s = s + \"x\" + \"y\"; } return s.length; })"},
    };

    Counter host;
    ScriptEngine vbs;
    vbs.addObject(QStringLiteral("Host"), &host);
    QJSEngine js;
    js.globalObject().setProperty(QStringLiteral("Host"), js.newQObject(&host));
    QJSEngine::setObjectOwnership(&host, QJSEngine::CppOwnership);

    bool allWithin = true;
    bool allEqual = true;
    out << "best of " << Runs << " runs; ratio = VBScript engine / QJSEngine interpreter (target at most 2.00)\n";
    for (const Workload &w : workloads) {
        const qint64 n = qint64(double(w.iterations) * scale);
        if (!vbs.loadScript(QString::fromLatin1(w.vb))) {
            out << w.name << ": compile error " << vbs.lastError().description << "\n";
            return 1;
        }
        const QJSValue fn = js.evaluate(QString::fromLatin1(w.js));
        QString vbResult, jsResult;
        // the engines take turns, so that a busy moment of the machine does not fall on one of them only
        qint64 vbNs = -1, jsNs = -1;
        for (int i = 0; i < Runs; ++i) {
            const qint64 v = timed([&]() { return vbs.callRoutine(QStringLiteral("Bench"), {n}).toString(); }, &vbResult);
            const qint64 j = timed([&]() { return fn.call({QJSValue(double(n))}).toString(); }, &jsResult);
            vbNs = vbNs < 0 ? v : std::min(vbNs, v);
            jsNs = jsNs < 0 ? j : std::min(jsNs, j);
        }
        const bool equal = vbResult == jsResult;
        const double ratio = jsNs > 0 ? double(vbNs) / double(jsNs) : 0.0;
        allEqual = allEqual && equal;
        allWithin = allWithin && ratio <= 2.0;
        out << QString::fromLatin1(w.name).leftJustified(24) << " n=" << n << "  VBScript " << vbNs / 1000000.0
            << " ms  QJSEngine " << jsNs / 1000000.0 << " ms  ratio " << QString::number(ratio, 'f', 2)
            << (equal ? QString(QStringLiteral("  results equal (") + vbResult + QLatin1Char(')'))
                      : QString(QStringLiteral("  RESULTS DIFFER: ") + vbResult + QStringLiteral(" / ") + jsResult))
            << "\n";
        out.flush();
    }

    // appends must grow linearly: time per append at three sizes
    const Workload &appends = workloads[4];
    vbs.loadScript(QString::fromLatin1(appends.vb));
    out << "string appends per size (linear when the time per append stays flat):\n";
    for (qint64 n : {50000, 100000, 200000}) {
        const qint64 count = qint64(double(n) * scale);
        QString result;
        const qint64 ns = best([&]() { return vbs.callRoutine(QStringLiteral("Bench"), {count}).toString(); }, &result);
        out << "  n=" << count << "  " << ns / 1000000.0 << " ms  " << QString::number(double(ns) / double(count), 'f', 1)
            << " ns per append\n";
    }
    out << (allEqual ? "all results equal" : "SOME RESULTS DIFFER") << "; "
        << (allWithin ? "every workload within 2x" : "SOME WORKLOADS ABOVE 2x") << "\n";
    out.flush();
    return allEqual ? 0 : 1;
}

#include "vbscript_bench.moc"
