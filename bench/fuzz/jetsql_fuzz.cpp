// libFuzzer entry: any text is translated from Jet SQL for both engines; the
// translation either succeeds or fails with a description, never crashes.
#include "fuzzinput.h"
#include "jetsql.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 64 * 1024)
        return 0;
    const QString jet = FuzzInput::text(data, size);
    for (const QString &engine : {QStringLiteral("sqlite"), QStringLiteral("postgresql")}) {
        QString error;
        const auto sql = JetSql::translate(jet, engine, QDate(2026, 3, 15), &error);
        if (!sql && error.isEmpty())
            std::abort();  // a refusal always says why
    }
    return 0;
}
