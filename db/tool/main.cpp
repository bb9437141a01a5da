// quorvia-db: creates an empty training database or one with sample data.
#include "trainingdatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTextStream>

#include <optional>

namespace {

// One stream on standard error, built on first use and shared by usage and fail so their text
// comes out in order; each caller flushes after writing.
QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

// Returns 2 for a malformed command line, as against 1 from fail when a well-formed command could
// not be carried out.
int usage()
{
    err() << "usage: quorvia-db create TARGET\n"
             "       quorvia-db sample TARGET [--participants N] [--events N] [--registrations N] [--seed S]\n"
             "TARGET is a SQLite database file to be made, or a PostgreSQL connection text\n"
             "\"Provider=PostgreSQL;Host=H;Port=P;Database=D;User ID=U\" naming an existing, empty\n"
             "database (the password is read from PGPASSWORD or ~/.pgpass when the text has none).\n";
    err().flush();
    return 2;
}

int fail(const QString &message)
{
    err() << "quorvia-db: " << message << '\n';
    err().flush();
    return 1;
}

// Accepts only a whole number from 0 to max; toLongLong refuses other characters and the leading
// plus sign is refused here. With max 0x7FFFFFFF, "42" gives 42, while "-1", "+5" and "2147483648"
// give no value.
std::optional<qint64> number(const QString &text, qint64 max)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok || value < 0 || value > max || text.startsWith(QLatin1Char('+')))
        return std::nullopt;
    return value;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quorvia-db"));
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() < 2)
        return usage();
    const QString command = args.at(0);
    const QString file = args.at(1);
    // Only the presence of a Provider item decides; anything else is taken as a file path, and the
    // provider's value is checked later by createOnServer.
    const bool server = TrainingDatabase::isConnectionText(file);
    // A connection text is never echoed: it may hold a password.
    const QString shown = server ? QStringLiteral("on the server") : file;

    if (command == QLatin1String("create")) {
        if (args.size() != 2)
            return usage();
        QString error;
        if (!(server ? TrainingDatabase::createOnServer(file, nullptr, &error) : TrainingDatabase::create(file, &error)))
            return fail(error);
        QTextStream(stdout) << "Created the empty training database " << shown << '\n';
        return 0;
    }
    if (command != QLatin1String("sample"))
        return usage();

    SampleOptions options;
    // Each option is "--name=value" or "--name value"; the second form consumes the next argument
    // through ++i. For example "--events=50" splits into "--events" and "50", and a last option
    // with nothing after it fails.
    for (qsizetype i = 2; i < args.size(); ++i) {
        QString name = args.at(i);
        QString value;
        const qsizetype eq = name.indexOf(QLatin1Char('='));
        if (name.startsWith(QLatin1String("--")) && eq > 0) {
            value = name.mid(eq + 1);
            name.truncate(eq);
        } else if (i + 1 < args.size()) {
            value = args.at(++i);
        } else {
            return fail(QStringLiteral("%1 needs a value.").arg(name));
        }
        if (name == QLatin1String("--seed")) {
            // The seed may use the whole unsigned 32-bit range, while counts are only capped at
            // the largest int here; their real ranges are checked later by checkSampleOptions in
            // both createSample and createOnServer.
            const auto seed = number(value, 0xFFFFFFFFll);
            if (!seed)
                return fail(QStringLiteral("The seed \"%1\" is not a number from 0 to 4294967295.").arg(value));
            options.seed = quint32(*seed);
            continue;
        }
        // Points at the SampleOptions field the option names, so one parse and range check serves
        // all three counts.
        int *target = nullptr;
        if (name == QLatin1String("--participants"))
            target = &options.participants;
        else if (name == QLatin1String("--events"))
            target = &options.events;
        else if (name == QLatin1String("--registrations"))
            target = &options.registrations;
        else
            return fail(QStringLiteral("Unknown option %1.").arg(name));
        const auto n = number(value, 0x7FFFFFFFll);
        if (!n)
            return fail(QStringLiteral("The value \"%1\" of %2 is not a whole number of 0 or more.").arg(value, name));
        *target = int(*n);
    }

    QElapsedTimer timer;
    timer.start();
    QString error;
    // A server target is validated, filled and committed in one call; a file target is built, then
    // verified read-only, and a file that fails verification is removed before the error is
    // reported.
    if (server) {
        // The server checks every key and reference as the rows go in.
        if (!TrainingDatabase::createOnServer(file, &options, &error))
            return fail(error);
    } else if (!TrainingDatabase::createSample(file, options, &error)) {
        return fail(error);
    } else if (!TrainingDatabase::verify(file, &error)) {
        // Never leave a database behind that failed its checks.
        QFile::remove(file);
        return fail(error);
    }
    // The elapsed time covers generation, index building and, for a file, the verification.
    QTextStream(stdout) << "Created the sample training database " << shown << " (" << options.participants
                        << " participants, " << options.events << " events, " << options.registrations
                        << " registrations, seed " << options.seed << ") in " << timer.elapsed() << " ms\n";
    return 0;
}
