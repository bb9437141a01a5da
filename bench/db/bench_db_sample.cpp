// Times the sample database with 100,000 registrations, then runs the
// integrity and foreign-key checks on it. Usage:
//   bench_db_sample [--registrations N] [--participants N] [--events N] [--keep FILE]
#include "trainingdatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    SampleOptions options;
    // Defaults for the timing run; each can be changed by its flag.
    options.participants = 5000;
    options.events = 400;
    options.registrations = 100000;
    QString keep;
    const QStringList args = QCoreApplication::arguments();
    // Arguments are read as name–value pairs. A last flag with no value is dropped, unknown names
    // are skipped, and a value that is not a number gives 0. For example, "--events 50 --keep"
    // sets events to 50 and ignores --keep.
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        const QString &name = args.at(i);
        const QString &value = args.at(i + 1);
        if (name == QLatin1String("--keep"))
            keep = value;
        else if (name == QLatin1String("--registrations"))
            options.registrations = value.toInt();
        else if (name == QLatin1String("--participants"))
            options.participants = value.toInt();
        else if (name == QLatin1String("--events"))
            options.events = value.toInt();
    }

    QTextStream out(stdout);
    QTemporaryDir dir;
    if (!dir.isValid()) {
        out << "cannot make a temporary folder\n";
        return 1;
    }
    // With --keep the file goes to the given path and stays. Otherwise it lives in the temporary
    // folder, which is removed when the program ends.
    const QString file = keep.isEmpty() ? dir.filePath(QStringLiteral("bench.db")) : keep;

    QElapsedTimer timer;
    timer.start();
    QString error;
    if (!TrainingDatabase::createSample(file, options, &error)) {
        out << "sample failed: " << error << '\n';
        return 1;
    }
    // restart() returns the milliseconds spent creating the sample and starts timing the checks.
    const qint64 sampleMs = timer.restart();
    // On failure, error holds the reason; it is printed in place of "ok".
    const bool sound = TrainingDatabase::verify(file, &error);
    const qint64 checkMs = timer.elapsed();

    out << "sample: " << options.participants << " participants, " << options.events << " events, "
        << options.registrations << " registrations: " << sampleMs << " ms ("
        << QFile(file).size() / 1024 << " KiB)\n";
    out << "integrity_check + foreign_key_check: " << checkMs << " ms: "
        << (sound ? QStringLiteral("ok") : error) << '\n';
    // The exit code is 0 only when both checks passed.
    return sound ? 0 : 1;
}
