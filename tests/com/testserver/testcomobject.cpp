/*
 * Implements the invokable methods: AddTo and Twice write their results back through reference
 * arguments, and AskHost returns whatever a FindEvent handler leaves in found.
 */
#include "testcomobject.h"

TestComObject::TestComObject(QObject *parent)
    : QObject(parent)
{
}

QString TestComObject::AddTo(QVariant &total, int amount)
{
    total = total.toInt() + amount;
    return total.toString();
}

void TestComObject::Twice(qint16 &value)
{
    value = qint16(value * 2);
}

int TestComObject::AskHost(const QString &searchSQL)
{
    qint16 found = -1;
    emit FindEvent(searchSQL, found);
    return found;
}

QString TestComObject::Describe() const
{
    return m_caption + QLatin1Char('/') + QString::number(m_count);
}
