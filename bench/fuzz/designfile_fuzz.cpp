// libFuzzer entry: any bytes are read as a design file; the reader returns
// the entries or refuses the file with a reason.
#include "designfile.h"
#include "fuzzinput.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 256 * 1024)
        return 0;
    QString error;
    const auto entries = DesignFile::parse(FuzzInput::bytes(data, size), &error);
    if (!entries && error.isEmpty())
        std::abort();
    return 0;
}
