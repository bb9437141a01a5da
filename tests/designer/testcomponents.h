#pragma once

#include <QLabel>
#include <QObject>
#include <QString>

// A non-visual component for the designer tests: a query with its SQL,
// active state and lock kind.
class TTestQuery : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString SQL READ sql WRITE setSql)
    Q_PROPERTY(bool Active READ isActive WRITE setActive)
    Q_PROPERTY(int MaxRecords MEMBER m_maxRecords)
    Q_PROPERTY(LockKind LockType MEMBER m_lockType)
public:
    enum LockKind { ltReadOnly, ltPessimistic, ltOptimistic, ltBatchOptimistic };
    Q_ENUM(LockKind)

    Q_INVOKABLE explicit TTestQuery(QObject *parent = nullptr)
        : QObject(parent)
    {
    }
    QString sql() const { return m_sql; }
    void setSql(const QString &sql) { m_sql = sql; }
    bool isActive() const { return m_active; }
    void setActive(bool active) { m_active = active; }

signals:
    void AfterOpen();

private:
    QString m_sql;
    bool m_active = false;
    int m_maxRecords = 0;
public:
    LockKind m_lockType = ltOptimistic;
};

// A widget class of the program's own for the palette.
class TTestLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TTestLabel(QWidget *parent = nullptr)
        : QLabel(parent)
    {
    }
};
