// quorvia-regsvr [-u] <library>: registers or unregisters an in-process
// server library in the per-user class registry.

#include "comerror.h"
#include "objectbroker.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

void printLine(FILE *stream, const QString &text)
{
    // Converted to the local 8-bit encoding before being written, followed by a newline.
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fputc('\n', stream);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    const QString usage = QStringLiteral("Usage: quorvia-regsvr [-u] <library.so>");

    bool unregister = false;
    // "-u" or "/u" is honoured only as the first argument.
    if (!args.isEmpty() && (args.first() == QLatin1String("-u") || args.first() == QLatin1String("/u"))) {
        unregister = true;
        args.removeFirst();
    }
    // Exactly one non-empty library argument must remain. The exit codes are 2 for usage errors, 1
    // for a failed call and 0 for success.
    if (args.size() != 1 || args.first().isEmpty()) {
        printLine(stderr, usage);
        return 2;
    }
    const QString library = args.first();
    ComError error;
    const bool ok = unregister ? ObjectBroker::unregisterServer(library, &error)
                               : ObjectBroker::registerServer(library, &error);
    if (!ok) {
        // Shows the description and number that the broker raised.
        printLine(stderr, QStringLiteral("quorvia-regsvr: %1 (error %2)").arg(error.description).arg(error.number));
        return 1;
    }
    printLine(stdout, unregister ? QStringLiteral("DllUnregisterServer in %1 succeeded.").arg(library)
                                 : QStringLiteral("DllRegisterServer in %1 succeeded.").arg(library));
    return 0;
}
