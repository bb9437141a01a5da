// Ten million additions and string appends in the script engine, side by
// side with the same loop in QJSEngine running in its interpreter.
// Usage: vbscript_bench [iterations]

#include "scriptengine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJSEngine>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    // must be set before any JavaScript engine exists
    qputenv("QV4_FORCE_INTERPRETER", "1");
    QCoreApplication app(argc, argv);
    const qint64 iterations = argc > 1 ? std::atoll(argv[1]) : 10000000;
    QTextStream out(stdout);

    ScriptEngine vbs;
    const QString vbSource = QStringLiteral(
        "Function Bench(count)\n"
        "  Dim i, n, s\n"
        "  n = 0\n"
        "  s = \"\"\n"
        "  For i = 1 To count\n"
        "    n = n + i\n"
        "    s = s & \"x\"\n"
        "  Next\n"
        "  Bench = CStr(n) & \" \" & Len(s)\n"
        "End Function\n");
    if (!vbs.loadScript(vbSource)) {
        out << "compile error " << vbs.lastError().description << "\n";
        return 1;
    }
    QElapsedTimer timer;
    timer.start();
    const QString vbResult = vbs.callRoutine(QStringLiteral("Bench"), {iterations}).toString();
    const qint64 vbMs = timer.elapsed();

    QJSEngine js;
    const QJSValue bench = js.evaluate(QStringLiteral(
        "(function(count) {\n"
        "  var n = 0;\n"
        "  var s = \"\";\n"
        "  for (var i = 1; i <= count; i++) {\n"
        "    n = n + i;\n"
        "    s = s + \"x\";\n"
        "  }\n"
        "  return String(n) + \" \" + s.length;\n"
        "})"));
    timer.restart();
    const QJSValue jsValue = bench.call({QJSValue(double(iterations))});
    const qint64 jsMs = timer.elapsed();

    out << "iterations:      " << iterations << "\n";
    out << "VBScript engine: " << vbMs << " ms (" << vbResult << ")\n";
    out << "QJSEngine (interpreter): " << jsMs << " ms (" << jsValue.toString() << ")\n";
    const double ratio = jsMs > 0 ? double(vbMs) / double(jsMs) : 0.0;
    out << "ratio VBScript / QJSEngine: " << QString::number(ratio, 'f', 2) << " (target at most 2.00)\n";
    out.flush();
    return 0;
}
