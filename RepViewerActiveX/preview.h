#pragma once

#include <QDate>
#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QWidget>

class ComError;
class PropertyBag;
class ReportViewer;
class ViewerTool;

// The report viewer control: a host sets ConnectionString, Provider and
// ReportName and switches ReportLoaded on; the control creates the report
// through the report library (by ProgID, late bound), shows it in its viewer
// and publishes the report's caption in ReportCaption. Two tools of the
// viewer, "Set Period" and "View SQL", reload the report over another period
// and show its SQL. The control never passes an error to its host: a failure
// ends in a message box (title "QuorvARV") and an unloaded control.
class Preview : public QWidget
{
    Q_OBJECT
    Q_CLASSINFO("DispId:ReportLoaded", "1745027076")
    Q_CLASSINFO("DispId:Provider", "1745027075")
    Q_CLASSINFO("DispId:ConnectionString", "1745027074")
    Q_CLASSINFO("DispId:ReportName", "1745027073")
    Q_CLASSINFO("DispId:ReportCaption", "1745027072")
    Q_PROPERTY(bool ReportLoaded READ reportLoaded WRITE setReportLoaded)
    Q_PROPERTY(QString Provider READ provider WRITE setProvider)
    Q_PROPERTY(QString ConnectionString READ connectionString WRITE setConnectionString)
    Q_PROPERTY(QString ReportName READ reportName WRITE setReportName)
    Q_PROPERTY(QString ReportCaption READ reportCaption WRITE setReportCaption)

public:
    static QString applicationTitle() { return QStringLiteral("QuorvARV"); }
    static QString setPeriodCaption() { return QStringLiteral("Set Period"); }
    static QString viewSqlCaption() { return QStringLiteral("View SQL"); }

    // Creation: the viewer's printer settings and its tool bar.
    explicit Preview(QWidget *parent = nullptr);
    // Terminate: unloads the report.
    ~Preview() override;

    bool reportLoaded() const { return m_ReportLoaded; }
    // True loads the report (the three connection properties and the name
    // must be set), false unloads it. The flag keeps the value put.
    void setReportLoaded(bool value);
    QString provider() const { return m_Provider; }
    void setProvider(const QString &value) { m_Provider = value; }
    QString connectionString() const { return m_ConnectionString; }
    void setConnectionString(const QString &value) { m_ConnectionString = value; }
    QString reportName() const { return m_ReportName; }
    void setReportName(const QString &value) { m_ReportName = value; }
    QString reportCaption() const { return m_ReportCaption; }
    void setReportCaption(const QString &value) { m_ReportCaption = value; }

    // The container's notifications: a new control, reading and writing the
    // stored properties. The password inside ConnectionString is stored
    // protected. Reading ends at an entry of the bag that cannot be read
    // (false, *error says why).
    void InitProperties();
    bool ReadProperties(const PropertyBag &bag, QString *error = nullptr);
    void WriteProperties(PropertyBag &bag) const;

    // Inside the control's library.
    void LoadReport();
    void ReloadReport(QString &name, QDateTime &firstDate, QDateTime &lastDate);
    void SetupViewerToolbar();
    void SetPeriod();
    void ViewSQL();
    void ShowPeriodDialog(QString &name, const QDate &firstDate, const QDate &lastDate);

    ReportViewer *viewer() const { return arv; }
    // The report-library object held, nullptr when none.
    QObject *reportLibraryObject() const { return m_repObject; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void toolClicked(ViewerTool *tool);
    void applyLibrarySettings(QObject *object, ComError *error);
    void releaseLibraryObject();
    void reportFailure(const ComError &error);

    ReportViewer *arv;
    QObject *m_repObject = nullptr;

    bool m_ReportLoaded = false;
    QString m_Provider;
    QString m_ConnectionString;
    QString m_ReportName;
    QString m_ReportCaption;
};
