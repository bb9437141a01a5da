/*
 * Fills and resets ComError values. make builds an error and replaces an empty description with
 * the fixed text that standardDescription returns for a handful of numbers. raise stores such an
 * error only when the caller passed somewhere to put it, so callers that pass nullptr skip the
 * report.
 */
#include "comerror.h"

void ComError::clear()
{
    number = 0;
    description.clear();
    source.clear();
}

QString ComError::standardDescription(qint32 number)
{
    switch (number) {
    case 5:
        return QStringLiteral("Invalid procedure call or argument");
    case 6:
        return QStringLiteral("Overflow");
    case 13:
        return QStringLiteral("Type mismatch");
    case 48:
        return QStringLiteral("Error in loading DLL");
    case 53:
        return QStringLiteral("File not found");
    case 91:
        return QStringLiteral("Object variable or With block variable not set");
    case 429:
        return QStringLiteral("ActiveX component can't create object");
    case 438:
        return QStringLiteral("Object doesn't support this property or method");
    case 450:
        return QStringLiteral("Wrong number of arguments or invalid property assignment");
    case 453:
        return QStringLiteral("Specified DLL function not found");
    default:
        // Numbers without an entry give an empty string, and make then keeps that empty string as
        // the description.
        return {};
    }
}

// A non-empty description always wins. make(6) gives "Overflow", while make(7) keeps an empty
// description because 7 has no entry.
ComError ComError::make(qint32 number, QString description, QString source)
{
    ComError e;
    e.number = number;
    e.description = description.isEmpty() ? standardDescription(number) : std::move(description);
    e.source = std::move(source);
    return e;
}

// A null out does nothing, which lets every error out-parameter in the library default to nullptr.
void ComError::raise(ComError *out, qint32 number, QString description, QString source)
{
    if (out)
        *out = make(number, std::move(description), std::move(source));
}
