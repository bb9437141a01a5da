// libFuzzer entry: any text is read as a connection string, written back and
// read again; its password items go through unprotecting (which must refuse
// damaged items with a reason).
#include "connectionstring.h"
#include "fuzzinput.h"
#include "protect.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 64 * 1024)
        return 0;
    FuzzInput::ensureApplication();
    static const bool configured = [] {
        FuzzInput::temporaryConfigDir();
        return !Protect::protect(QStringLiteral("seed")).isEmpty();  // makes the key
    }();
    if (!configured)
        std::abort();
    const QString text = FuzzInput::text(data, size);
    const ConnectionString parsed(text);
    const QString written = parsed.toString();
    const ConnectionString again(written);
    if (again.items().size() != parsed.items().size())
        std::abort();  // writing back keeps every item
    for (const auto &item : parsed.items()) {
        parsed.value(item.first);
        ConnectionString::isPasswordItem(item.first);
    }
    QString error;
    const auto clear = Protect::unprotectConnectionString(text, &error);
    if (!clear && error.isEmpty())
        std::abort();
    Protect::connectionStringFromStore(text, &error);
    return 0;
}
