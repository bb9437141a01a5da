#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

#include "preview.h"
#include "reportviewer.h"

class MaskEdBox;
class MonthView;
class QLabel;
class QPushButton;

// The period dialog of the viewer control: a first and a last date, each
// picked in a month calendar or typed into the box under it. OK reloads the
// report over the two dates through the control that opened the dialog.
class frmReportDate : public QDialog
{
    Q_OBJECT

public:
    explicit frmReportDate(QWidget *parent = nullptr);

    // Holds the control, its viewer and the report name and shows the dialog
    // modally; returns when it has closed.
    void ShowForReport(Preview *preview, ReportViewer *viewer, const QString &reportName);

    // The dialog's activation: calendars from the boxes, focus to OK.
    void activate();
    // OK: reloads over the dates in the boxes when both calendars have a day.
    void okClicked();

    static QString needDayMessage() { return QStringLiteral("You need to set the day for each calendar before continuing."); }
    static QString notADateMessage()
    {
        return QStringLiteral("Please enter a valid date in both the From and the To box before continuing.");
    }

    MaskEdBox *txtStart;
    MonthView *MonthStart;
    MonthView *MonthEnd;
    MaskEdBox *txtEnd;
    QLabel *Label1;
    QLabel *Label2;
    QPushButton *cmdOK;

    Preview *heldPreview() const { return m_preview; }
    ReportViewer *heldViewer() const { return m_viewer; }

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void unload();

    QPointer<Preview> m_preview;
    QPointer<ReportViewer> m_viewer;
    QString m_reportName;
};
