#pragma once

#include <QObject>
#include <QString>

// The report's printer settings. An empty device name means no particular
// printer: pages are laid out on the report's own paper size. Until a name is
// set the report prints on the system's default printer, which is looked up
// when it is first asked for.
class ReportPrinter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString deviceName READ deviceName WRITE setDeviceName)

public:
    explicit ReportPrinter(QObject *parent = nullptr) : QObject(parent) {}

    QString deviceName() const { return m_named ? m_deviceName : defaultPrinterName(); }
    void setDeviceName(const QString &name)
    {
        m_deviceName = name;
        m_named = true;
    }
    // True once a device name has been set; the default printer is known to
    // exist, a set name is checked when the report runs.
    bool isNamed() const { return m_named; }

    // The system's default printer, asked once per process: the lookup goes
    // through the print system and costs more than running a small report.
    static QString defaultPrinterName();

private:
    QString m_deviceName;
    bool m_named = false;
};
