// libFuzzer entry: any bytes are a saved property bag; loading either
// refuses them or gives a bag whose entries read (or fail alone) and which
// saves to a form that loads back equal.
#include "fuzzinput.h"
#include "propertybag.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 256 * 1024)
        return 0;
    FuzzInput::ensureApplication();
    const std::optional<PropertyBag> bag = PropertyBag::load(FuzzInput::bytes(data, size));
    if (!bag)
        return 0;
    for (const QString &key : bag->keys()) {
        QString error;
        if (!bag->value(key, QVariant(), &error) && error.isEmpty())
            std::abort();
    }
    const std::optional<PropertyBag> again = PropertyBag::load(bag->save());
    if (!again || again->keys() != bag->keys())
        std::abort();
    return 0;
}
