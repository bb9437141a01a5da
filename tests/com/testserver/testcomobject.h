#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariant>

// The one class of the test server library: properties with dispatch ids, a
// method with by-reference arguments and events, one with a by-reference
// parameter.
class TestComObject : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("DispId:Caption", "1745027072")   // 0x68030000
    Q_CLASSINFO("DispId:Count", "1745027073")     // 0x68030001
    Q_CLASSINFO("DispId:Enabled", "1745027074")   // 0x68030002
    Q_CLASSINFO("DispId:Started", "1745027075")   // 0x68030003
    Q_CLASSINFO("DispId:AddTo", "10")
    Q_CLASSINFO("DispId:AskHost", "11")
    Q_CLASSINFO("DispId:FindEvent", "1")
    Q_CLASSINFO("EventDispId:FindEvent", "1")
    Q_CLASSINFO("EventDispId:Changed", "2")
    Q_CLASSINFO("EventDispId:Vanished", "3")   // declared, but no such signal
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(qint16 Count READ count WRITE setCount)
    Q_PROPERTY(bool Enabled READ enabled WRITE setEnabled)
    Q_PROPERTY(QDateTime Started READ started WRITE setStarted)
    Q_PROPERTY(QString ReadOnlyName READ readOnlyName)

public:
    explicit TestComObject(QObject *parent = nullptr);

    QString caption() const { return m_caption; }
    void setCaption(const QString &value) { m_caption = value; }
    qint16 count() const { return m_count; }
    void setCount(qint16 value) { m_count = value; }
    bool enabled() const { return m_enabled; }
    void setEnabled(bool value) { m_enabled = value; }
    QDateTime started() const { return m_started; }
    void setStarted(const QDateTime &value) { m_started = value; }
    QString readOnlyName() const { return QStringLiteral("fixed"); }

    // Adds amount to total (in and out) and returns the new total as text.
    Q_INVOKABLE QString AddTo(QVariant &total, int amount);
    // Doubles value in place; returns nothing.
    Q_INVOKABLE void Twice(qint16 &value);
    // Caption and count as one text.
    Q_INVOKABLE QString Describe() const;
    // Raises FindEvent with -1 in foundRecord and returns what the host left there.
    Q_INVOKABLE int AskHost(const QString &searchSQL);

signals:
    void FindEvent(const QString &searchSQL, qint16 &foundRecord);
    void Changed(const QString &what, int count);

private:
    QString m_caption = QStringLiteral("start");
    qint16 m_count = 0;
    bool m_enabled = false;
    QDateTime m_started;
};
