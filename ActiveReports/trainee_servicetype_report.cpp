/*
 * Builds the trainees-by-service report on the OrgTraineeReport base. Rows group by service type
 * and then by organisation name, and each detail row shows a person's family and given names. The
 * base's addTraineeFields and addTotals place the org-trainee column and the service-type totals.
 * The only handler adds a table-of-contents entry after each organisation header prints.
 */
#include "trainee_servicetype_report.h"

#include "reportfield.h"
#include "reportsection.h"

Trainee_ServiceType_Report::Trainee_ServiceType_Report(QObject *parent)
    : OrgTraineeReport(QStringLiteral("Trainee_ServiceType_Report"), QStringLiteral("Trainees by Service Type and Name"),
                       QStringLiteral("Enrolled/Finished Trainees - by Service"), parent)
{
    // The columns meet edge to edge at 1500, 3600, 5900 and 7900, and the last ends at 7900 + 1400
    // = 9300.
    addColumnLabel(QStringLiteral("Service Type"), 0, 1500);
    addColumnLabel(QStringLiteral("Service Name"), 1500, 2100);
    addColumnLabel(QStringLiteral("Family or Org Name"), 3600, 2300);
    addColumnLabel(QStringLiteral("Given or Contact"), 5900, 2000);
    addColumnLabel(QStringLiteral("Org Trainees"), 7900, 1400, Qt::AlignRight);

    const Group service = addGroup(QStringLiteral("GroupHeader0"), QStringLiteral("GroupFooter1"),
                                   QStringLiteral("SuperParticipantType"));
    service.header->setHeight(340);
    addDataField(service.header, QStringLiteral("CentreType"), QStringLiteral("SuperParticipantType"), 0, 3000, 20)
        ->setFont(QStringLiteral("Times New Roman"), 11, true);
    const Group name = addGroup(QStringLiteral("GroupHeader1"), QStringLiteral("AddedGroupFooter_1"),
                                QStringLiteral("SuperParticipantName"));
    name.header->setHeight(300);
    addDataField(name.header, QStringLiteral("ServName"), QStringLiteral("SuperParticipantName"), 1500, 4400);
    // The name group keeps only its header: its footer has zero height and is hidden.
    name.footer->setHeight(0);
    name.footer->setVisible(false);

    detail()->setHeight(300);
    addDataField(detail(), QStringLiteral("FamName"), QStringLiteral("FamilyName"), 3600, 2300);
    addDataField(detail(), QStringLiteral("GivName"), QStringLiteral("GivenName"), 5900, 2000);
    // Placed at the same left and width as the Org Trainees label.
    addTraineeFields(7900, 1400);

    addTotals(service, QStringLiteral("Trainees (E or F) for : "), QStringLiteral("Service"),
              QStringLiteral("SuperParticipantType"), QStringLiteral("CentreType"));

    connect(name.header, &ReportSection::AfterPrint, this, &Trainee_ServiceType_Report::GroupHeader1_AfterPrint);
}

void Trainee_ServiceType_Report::GroupHeader1_AfterPrint()
{
    // Runs after each organisation header, passing the CentreType field name, so one entry is
    // added per organisation.
    addTocEntry(QStringLiteral("CentreType"));
}
