/*
 * Builds the trainees-by-service-type report on OrgTraineeReport. Rows group by service type, with
 * an inner break on title, and each detail row shows the title and org trainees. The
 * detailFormatted override hides a title equal to the previous row's; reportStarted clears the
 * remembered title at the start of each run. A TOC entry is added after each service-type header.
 */
#include "trainee_stats_service_report.h"

#include "reportfield.h"
#include "reportsection.h"

Trainee_Stats_Service_Report::Trainee_Stats_Service_Report(QObject *parent)
    : OrgTraineeReport(QStringLiteral("Trainee_Stats_Service_Report"),
                       QStringLiteral("Trainees by Service Type And Class or Course Title"),
                       QStringLiteral("Enrolled/Finished Trainees - by Service Type"), parent)
{
    addColumnLabel(QStringLiteral("Service Type"), 0, 2400);
    addColumnLabel(QStringLiteral("Class or Course Title"), 2400, 5500);
    addColumnLabel(QStringLiteral("Org Trainees"), 7900, 1400, Qt::AlignRight);

    const Group service = addGroup(QStringLiteral("GroupHeader0"), QStringLiteral("GroupFooter1"),
                                   QStringLiteral("SuperParticipantType"));
    service.header->setHeight(340);
    addDataField(service.header, QStringLiteral("CentreType"), QStringLiteral("SuperParticipantType"), 0, 3000, 20)
        ->setFont(QStringLiteral("Times New Roman"), 11, true);
    // The inner break on Title has no fields of its own.
    addHiddenGroup(QStringLiteral("AddedGroupHeader_1"), QStringLiteral("AddedGroupFooter_1"), QStringLiteral("Title"));

    detail()->setHeight(300);
    m_title = addDataField(detail(), QStringLiteral("Title"), QStringLiteral("Title"), 2400, 5500);
    addTraineeFields(7900, 1400);

    addTotals(service, QStringLiteral("Trainees (E or F) for :"), QStringLiteral("Service"),
              QStringLiteral("SuperParticipantType"), QStringLiteral("CentreType"));

    connect(service.header, &ReportSection::AfterPrint, this, &Trainee_Stats_Service_Report::GroupHeader0_AfterPrint);
}

void Trainee_Stats_Service_Report::reportStarted()
{
    // With the remembered title cleared, the first row of a run shows its title unless that title
    // is empty.
    m_lastTitle.clear();
}

void Trainee_Stats_Service_Report::detailFormatted()
{
    // A title repeated on consecutive rows prints once.
    m_title->setVisible(m_title->text() != m_lastTitle);
    // Example: titles A, A, B print as A, blank, B, even across a change of service type.
    m_lastTitle = m_title->text();
}

void Trainee_Stats_Service_Report::GroupHeader0_AfterPrint()
{
    // Passes the CentreType field name; one entry per service-type header.
    addTocEntry(QStringLiteral("CentreType"));
}
