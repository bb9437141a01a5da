#pragma once

#include "adodataset.h"

#include <QStringList>

// A query by example. This platform has no query-by-example engine: the
// component keeps its settings for designs, and opening it fails with a
// clear message.
class TwwQBE : public AdoDataSet
{
    Q_OBJECT
    Q_PROPERTY(QStringList QBE READ qbe WRITE setQbe)

public:
    explicit TwwQBE(QObject *parent = nullptr) : AdoDataSet(parent) {}

    QStringList qbe() const { return m_qbe; }
    void setQbe(const QStringList &lines) { m_qbe = lines; }

protected:
    QString unsupportedReason() const override
    {
        return QStringLiteral("%1: Query by example is not supported on this platform.").arg(objectName());
    }

private:
    QStringList m_qbe;
};
