#pragma once

#include "quorviareport.h"

// What the three organisation-trainee reports share: each row counts one
// trainee, or SubParticipants trainees for an organisation's registration;
// the outer group's footer shows the group's trainees and the report footer
// the grand total and a chart with one row per outer group.
class OrgTraineeReport : public QuorviaReport
{
    Q_OBJECT

protected:
    OrgTraineeReport(const QString &reportName, const QString &caption, const QString &title, QObject *parent);

    // The detail's Trainees and hidden RunSumOrgTrainees fields.
    void addTraineeFields(int left, int width);
    // The outer group's footer: the "for" label, the group's text, the
    // trainees and the hidden count; and the report footer with the grand
    // total and the chart. labelField names the outer group header's field
    // whose text labels the chart rows.
    void addTotals(const Group &outer, const QString &forCaption, const QString &forFieldName,
                   const QString &forDataField, const QString &labelField);

    // Per row, after the trainee count (the Trainee_Stats_ reports hide
    // repeated texts here).
    virtual void detailFormatted() {}
    virtual void reportStarted() {}

    ReportField *m_trainees = nullptr;

private:
    void ActiveReport_ReportStart();
    void Detail_Format();
    void GroupHeader0_Format();
    void GroupFooter1_BeforePrint();
    void GroupFooter1_AfterPrint();

    ReportField *m_runSumOrgTrainees = nullptr;
    ReportField *m_sumTrainees1 = nullptr;
    ReportField *m_countTrainees1 = nullptr;
    ReportField *m_grandTrainees = nullptr;
    ReportField *m_labelField = nullptr;
    ReportChart *m_chart = nullptr;
};
