// A small in-process server with the report list object and a viewer
// control, registered by the main window's tests.
#include "comserver.h"
#include "fakelistreps.h"
#include "fakepreviewcontrol.h"

namespace {
QList<ComClassEntry> fakeClasses()
{
    return {
        {QUuid(QStringLiteral("{88EADB90-6492-11D4-BFB9-000000000000}")),
         QStringLiteral("QuorvAReps.QVListReps"), QStringLiteral("QVListReps"),
         QStringLiteral("Report list"), [] { return new FakeListReps; }},
        {QUuid(QStringLiteral("{5FAF8215-70BF-11D4-BFDD-000000000000}")),
         QStringLiteral("QuorviaARV.Preview"), QStringLiteral("Preview"),
         QStringLiteral("Report viewer"), [] { return new FakePreviewControl; }},
    };
}

ComTypeLibEntry fakeTypeLib()
{
    return {QUuid(QStringLiteral("{88EADB76-6492-11D4-BFB9-000000000000}")), QStringLiteral("1.0"),
            QStringLiteral("QuorvAReps"), QStringLiteral("QuorvAReps")};
}
} // namespace

QUORVIA_COM_SERVER(fakeClasses, fakeTypeLib)
