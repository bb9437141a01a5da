// libFuzzer entry for the change store's stream reader: the first byte picks
// the part under test (the whole stream, the payload without its checksum, or
// the form text's class scan), the rest is the input. None may crash, hang or
// hand out data from a stream it refused.

#include "designdata.h"
#include "designstream.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "designstream_fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app = new QCoreApplication(argc, argv);
    Q_UNUSED(app);
    if (size < 1 || size > 65536)
        return 0;
    const QByteArray input(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    DesignData out;
    out.formName = QStringLiteral("untouched");
    QString error;
    bool ok = false;
    switch (data[0] % 3) {
    case 0:
        ok = DesignStream::read(input, &out, &error);
        break;
    case 1:
        ok = DesignStream::readPayload(input, &out, &error);
        break;
    default: {
        QStringList widgets, layouts;
        ok = DesignStream::formClasses(QString::fromUtf8(input), &widgets, &layouts, &error);
        out.formName.clear();
        break;
    }
    }
    // a refused stream gives a message and leaves the output alone
    if (!ok && (error.isEmpty() || (data[0] % 3 != 2 && out.formName != QLatin1String("untouched"))))
        std::abort();
    // what was read writes back to the same bytes
    if (ok && data[0] % 3 == 0 && DesignStream::write(out) != input)
        std::abort();
    return 0;
}
