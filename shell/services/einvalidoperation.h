#pragma once

#include "qvexception.h"

// An operation that the object's current state does not allow (for example
// focusing a hidden window). The exception handler drops these silently.
class EInvalidOperation : public QvException
{
public:
    explicit EInvalidOperation(const QString &message)
        : QvException(QStringLiteral("EInvalidOperation"), message)
    {
    }
};
