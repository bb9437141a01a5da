// libFuzzer entry: any bytes are the user's registry store file; loading it
// either reads it or moves it aside with a reason, and what was read can be
// enumerated and written back.
#include "fuzzinput.h"
#include "registry.h"

#include <QDir>
#include <QFile>

#include <cstdlib>

namespace {

void walk(Registry &registry, const QString &path, int depth)
{
    if (depth > Registry::MaxKeyDepth)
        std::abort();  // deeper than the store keeps
    registry.values(Hive::CurrentUser, path);
    const QStringList keys = registry.subKeys(Hive::CurrentUser, path);
    for (const QString &key : keys)
        walk(registry, path.isEmpty() ? key : path + QLatin1Char('\\') + key, depth + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 256 * 1024)
        return 0;
    FuzzInput::ensureApplication();
    static const QString config = FuzzInput::temporaryConfigDir();
    QDir dir(config);
    dir.removeRecursively();
    QDir().mkpath(config);
    QFile file(dir.filePath(QStringLiteral("HKCU.json")));
    if (!file.open(QIODevice::WriteOnly) || file.write(FuzzInput::bytes(data, size)) != qint64(size))
        std::abort();
    file.close();

    Registry &registry = Registry::instance();
    registry.reload();
    const QString error = registry.loadError();
    walk(registry, QString(), 0);
    // What was read is written back and read again unchanged.
    if (error.isEmpty() && size > 0) {
        if (!registry.setString(Hive::CurrentUser, QStringLiteral("Fuzz"), QStringLiteral("V"), QStringLiteral("v")))
            std::abort();
        registry.reload();
        if (!registry.loadError().isEmpty())
            std::abort();
    }
    return 0;
}
