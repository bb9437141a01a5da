#pragma once

#include "qvexception.h"

// A call made through an object that no longer exists (or never did). The
// exception handler drops these silently.
class EAccessViolation : public QvException
{
public:
    explicit EAccessViolation(const QString &message)
        : QvException(QStringLiteral("EAccessViolation"), message)
    {
    }
};
