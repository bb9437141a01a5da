// libFuzzer entry: any text is parsed as a Find and as a Filter criterion,
// bound to four columns and evaluated over rows of different kinds.
#include "adocriteria.h"
#include "fuzzinput.h"

#include <QDateTime>
#include <QVariant>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 64 * 1024)
        return 0;
    FuzzInput::ensureApplication();
    const QString text = FuzzInput::text(data, size);
    static const QVariant rows[][4] = {
        {QVariant(42), QVariant(QStringLiteral(" 12")), QVariant(QDateTime(QDate(2025, 7, 1), QTime(9, 30))), QVariant(true)},
        {QVariant(), QVariant(QStringLiteral("2025-07-01")), QVariant(-1.5), QVariant(QDate(1999, 12, 31))},
    };
    for (const bool single : {true, false}) {
        AdoCriteria criteria;
        QString error;
        if (!criteria.parse(text, single, &error)) {
            if (error.isEmpty())
                std::abort();  // a refusal always says why
            continue;
        }
        const QStringList fields = criteria.fieldNames();
        QString unknown;
        // Columns by the name's length; names of 5 characters and more are unknown.
        if (!criteria.bind([](const QString &name) { return name.size() < 5 ? int(name.size() % 4) : -1; }, &unknown))
            continue;
        for (const auto &row : rows)
            criteria.matches(row, 4);
    }
    return 0;
}
