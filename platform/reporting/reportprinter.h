#pragma once

#include <QObject>
#include <QString>

// The report's printer settings. An empty device name means no particular
// printer: pages are laid out on the report's own paper size.
class ReportPrinter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString deviceName READ deviceName WRITE setDeviceName)

public:
    explicit ReportPrinter(QObject *parent = nullptr) : QObject(parent) {}

    QString deviceName() const { return m_deviceName; }
    void setDeviceName(const QString &name) { m_deviceName = name; }

private:
    QString m_deviceName;
};
