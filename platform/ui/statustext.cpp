/*
 * Forwards show and restore to a single process-wide pair of callbacks; a missing callback is
 * simply skipped.
 */
#include "statustext.h"

#include <utility>

namespace {
StatusText::Handler &handler()
{
    static StatusText::Handler h;
    return h;
}
} // namespace

StatusText::Handler StatusText::setHandler(Handler h)
{
    // The old handler is returned so the caller can put it back later.
    return std::exchange(handler(), std::move(h));
}

void StatusText::show(const QString &text)
{
    if (handler().show)
        handler().show(text);
}

void StatusText::restore()
{
    if (handler().restore)
        handler().restore();
}
