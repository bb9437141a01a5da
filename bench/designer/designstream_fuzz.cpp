// libFuzzer entry for the change store's stream reader: the first byte picks
// the part under test (the whole stream, the payload without its checksum, the
// form text's class scan, or building and painting a window from the form
// text, offscreen), the rest is the input. None may crash, hang or hand out
// data from a stream it refused.

#include "designbuilder.h"
#include "designdata.h"
#include "designstream.h"

#include <QApplication>
#include <QWidget>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "designstream_fuzz";
    static char *argv[] = {name, nullptr};
    static QApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    Q_UNUSED(app);
    if (size < 1 || size > 65536)
        return 0;
    const QByteArray input(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    DesignData out;
    out.formName = QStringLiteral("untouched");
    QString error;
    bool ok = false;
    const int part = data[0] % 4;
    switch (part) {
    case 0:
        ok = DesignStream::read(input, &out, &error);
        break;
    case 1:
        ok = DesignStream::readPayload(input, &out, &error);
        break;
    case 2: {
        QStringList widgets, layouts;
        ok = DesignStream::formClasses(QString::fromUtf8(input), &widgets, &layouts, &error);
        out.formName.clear();
        break;
    }
    default: {
        // the window as a form opens it from a stored design, then painted
        QWidget host;
        host.setObjectName(QStringLiteral("frmFuzz"));
        host.resize(320, 240);
        ok = DesignBuilder().apply(QString::fromUtf8(input), &host, &error);
        if (ok)
            host.grab();
        out.formName.clear();
        break;
    }
    }
    // a refused stream gives a message and leaves the output alone
    if (!ok && (error.isEmpty() || (part < 2 && out.formName != QLatin1String("untouched"))))
        std::abort();
    // what was read writes back to the same bytes
    if (ok && part == 0 && DesignStream::write(out) != input)
        std::abort();
    return 0;
}
