// libFuzzer entry: any text is compiled and, when it compiles, run with a
// bounded number of statements, so that neither the parser nor the
// interpreter may crash or hang on it.

#include "messageservice.h"
#include "scriptengine.h"
#include "scriptregistry.h"

#include <QCoreApplication>
#include <QString>

#include <cstdint>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>


extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "vbscript_fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QCoreApplication(argc, argv);
    }();
    Q_UNUSED(app);

    if (size > 4096)
        return 0;
    static ScriptRegistry *registry = [] {
        auto *r = new ScriptRegistry;
        r->addRoutine(QStringLiteral("Out"), {ScriptParameter{QStringLiteral("Variant")}}, QString(),
                      [](QVariantList &) { return QVariant(); });
        return r;
    }();
    // MsgBox and InputBox must not block
    static const bool quiet = [] {
        ScriptEngine::setInputBoxHandler([](const QString &, const QString &, const QString &def, bool *ok) {
            *ok = true;
            return def;
        });
        return true;
    }();
    Q_UNUSED(quiet);
    static const bool noBoxes = [] {
        MessageService::setHandler([](const MessageService::Message &) { return MessageService::ResultOk; });
        return true;
    }();
    Q_UNUSED(noBoxes);

    const QString source = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    ScriptEngine engine;
    engine.setRegistry(registry);
    if (!engine.loadScript(source))
        return 0;
    // an endless loop in the input is stopped from another thread
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::thread watchdog([&]() {
        std::unique_lock<std::mutex> lock(mutex);
        while (!done.wait_for(lock, std::chrono::milliseconds(100), [&]() { return finished; }))
            engine.stop();
    });
    engine.run();
    {
        std::lock_guard<std::mutex> lock(mutex);
        finished = true;
    }
    done.notify_one();
    watchdog.join();
    return 0;
}
