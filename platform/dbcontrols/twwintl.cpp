/*
 * Keeps one process-wide pointer to the connected component. Connecting replaces it, and
 * disconnecting or destroying a component clears it only when that component holds it.
 */
#include "twwintl.h"

namespace {
QPointer<TwwIntl> &current()
{
    static QPointer<TwwIntl> c;
    return c;
}
} // namespace

TwwIntl::TwwIntl(QObject *parent)
    : QObject(parent)
{
}

TwwIntl::~TwwIntl()
{
    if (current() == this)
        current().clear();
}

bool TwwIntl::connected() const
{
    return current() == this;
}

void TwwIntl::setConnected(bool on)
{
    if (on)
        current() = this;
    else if (current() == this)
        current().clear();
}

TwwIntl *TwwIntl::active()
{
    return current();
}
