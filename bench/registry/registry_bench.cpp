// Run as a desktop user runs the program (no TZ, default locale):
//   build/bin/registry_bench
#include "adocriteria.h"
#include "designfile.h"
#include "registry.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>

namespace {

// Best of three runs, in milliseconds.
double best(const std::function<void()> &work)
{
    // Starting from a huge value lets the first run always become the fastest; each run's
    // nanoseconds are divided by 1e6 to give milliseconds, and the least of the three is returned.
    double fastest = 1e300;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        fastest = std::min(fastest, timer.nsecsElapsed() / 1e6);
    }
    return fastest;
}

void report(const char *what, double ms, const char *limitName, double limitMs)
{
    // The limit is floored at 0.001 ms, so a baseline that measures zero still prints a finite
    // ratio: 5.0 ms against 0 gives 5000.00x.
    QTextStream(stdout) << what << ": " << QString::number(ms, 'f', 1) << " ms; " << limitName << ": "
                        << QString::number(limitMs, 'f', 1) << " ms; ratio "
                        << QString::number(ms / std::max(limitMs, 0.001), 'f', 2) << "x\n";
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    // A short write makes the chain false before commit is reached, so a failed write returns
    // false and the file at path is not replaced.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    qputenv("QUORVIA_CONFIG_DIR", QFile::encodeName(dir.filePath(QStringLiteral("config"))));
    Registry &registry = Registry::instance();
    const QString key = DesignFile::storeKey();

    // Importing a design file of 1,000 forms against one write of the store
    // file it leaves.
    for (const int entries : {200, 1000}) {
        QByteArray design;
        // Each entry is a section header naming one form, followed by one hex line of 200 equal
        // bytes, each char(i).
        for (int i = 0; i < entries; ++i)
            design += "[***Binary***frmForm" + QByteArray::number(i) + "]\r\n"
                + DesignFile::encodeHexLine(QByteArray(200, char(i))) + "\r\n";
        const QString file = dir.filePath(QStringLiteral("design.qvd"));
        writeFile(file, design);
        const double import = best([&] {
            // Deleting the key first makes each of the three runs import into an empty key rather
            // than over the values the previous run left.
            registry.deleteKey(Hive::CurrentUser, key);
            DesignFile::import(Hive::CurrentUser, key, file);
        });
        QFile store(Registry::configDir() + QStringLiteral("/HKCU.json"));
        store.open(QIODevice::ReadOnly);
        const QByteArray stored = store.readAll();
        // The baseline writes exactly the bytes of the store the import produced, so both sides
        // handle the same amount of data.
        const double write = best([&] { writeFile(dir.filePath(QStringLiteral("copy.json")), stored); });
        const QByteArray what = "import of " + QByteArray::number(entries) + " entries";
        report(what.constData(), import, "one write of the store", write);
    }

    // Loading a key with 40,000 values against parsing the same JSON.
    QByteArray json = "{\"format\":\"quorvia-registry\",\"version\":1,\"root\":{\"name\":\"\",\"values\":[";
    for (int i = 0; i < 40000; ++i)
        json += (i ? "," : "") + QByteArray("{\"name\":\"v") + QByteArray::number(i)
            + "\",\"type\":\"integer\",\"data\":" + QByteArray::number(i) + "}";
    json += "],\"keys\":[]}}";
    writeFile(Registry::configDir() + QStringLiteral("/HKCU.json"), json);
    qsizetype names = 0;
    const double load = best([&] {
        registry.reload();
        // Listing the names is part of the timed load, and the count is kept so that the check
        // below can fail the run when fewer or more than 40,000 values come back.
        names = registry.valueNames(Hive::CurrentUser, QString()).size();
    });
    const double parse = best([&] { QJsonDocument::fromJson(json); });
    report("load of a key with 40,000 values", load, "JSON parse alone", parse);
    if (names != 40000)
        return 1;

    // Parsing criteria of 40,000 and 80,000 comparisons joined by AND.
    for (const int terms : {40000, 80000}) {
        // One comparison plus terms - 1 repetitions of " AND EventID = 10"; with terms = 3 that
        // gives three comparisons joined by two ANDs.
        const QString text = QStringLiteral("EventID = 10") + QStringLiteral(" AND EventID = 10").repeated(terms - 1);
        const double criteria = best([&] {
            AdoCriteria c;
            QString error;
            c.parse(text, false, &error);
        });
        qsizetype parts = 0;
        // The piece count accumulates over the three runs, so 40,000 terms gives 120,000 in all.
        const double split = best([&] { parts += text.split(QStringLiteral(" AND ")).size(); });
        if (parts == 0)
            return 1;
        const QByteArray what = "criteria of " + QByteArray::number(terms) + " terms";
        report(what.constData(), criteria, "splitting the text", split);
    }
    return 0;
}
