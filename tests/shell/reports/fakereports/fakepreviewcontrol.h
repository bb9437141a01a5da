/*
 * Stands in for the report viewer: a label that records each property write in order and shows a
 * caption built from the report name once loading is switched on. setReportLoaded uses whatever
 * name was set before it, so the order of writes decides the caption. SetOrder lets a test read
 * the record back.
 */
#pragma once

#include <QLabel>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// Stands in for the report viewer control in the main window's tests. It
// records the order in which its properties are set; loading a report named
// "Broken" fails and leaves the caption empty.
class FakePreviewControl : public QLabel
{
    Q_OBJECT
    Q_CLASSINFO("DispId:ReportLoaded", "0x68030004")
    Q_CLASSINFO("DispId:Provider", "0x68030003")
    Q_CLASSINFO("DispId:ConnectionString", "0x68030002")
    Q_CLASSINFO("DispId:ReportName", "0x68030001")
    Q_CLASSINFO("DispId:ReportCaption", "0x68030000")
    Q_PROPERTY(qint16 ReportLoaded READ reportLoaded WRITE setReportLoaded)
    Q_PROPERTY(QString Provider READ provider WRITE setProvider)
    Q_PROPERTY(QString ConnectionString READ connectionString WRITE setConnectionString)
    Q_PROPERTY(QString ReportName READ reportName WRITE setReportName)
    Q_PROPERTY(QString ReportCaption READ reportCaption)
    Q_PROPERTY(QStringList SetOrder READ setOrder)

public:
    // A loaded report reads as -1 and an unloaded one as 0, the COM convention for a 16-bit
    // Boolean.
    qint16 reportLoaded() const { return m_loaded ? -1 : 0; }
    void setReportLoaded(qint16 on)
    {
        m_order << QStringLiteral("ReportLoaded");
        // Any non-zero value loads the report unless the name set before is "Broken"; with no name
        // set, the load still succeeds.
        m_loaded = on != 0 && m_name != QLatin1String("Broken");
        // The name Payment_Status gives "Caption of Payment_Status". A failed or switched-off load
        // empties both the caption and the label text.
        m_caption = m_loaded ? QStringLiteral("Caption of ") + m_name : QString();
        setText(m_caption);
    }
    QString provider() const { return m_provider; }
    void setProvider(const QString &value)
    {
        m_order << QStringLiteral("Provider");
        m_provider = value;
    }
    QString connectionString() const { return m_connection; }
    void setConnectionString(const QString &value)
    {
        m_order << QStringLiteral("ConnectionString");
        m_connection = value;
    }
    QString reportName() const { return m_name; }
    void setReportName(const QString &value)
    {
        m_order << QStringLiteral("ReportName");
        m_name = value;
    }
    QString reportCaption() const { return m_caption; }
    // Every write to a settable property is recorded, repeats included, e.g. ConnectionString,
    // Provider, ReportName, ReportLoaded.
    QStringList setOrder() const { return m_order; }

private:
    QString m_provider;
    QString m_connection;
    QString m_name;
    QString m_caption;
    QStringList m_order;
    bool m_loaded = false;
};
