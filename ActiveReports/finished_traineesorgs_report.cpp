/*
 * Lists finishers grouped by family or organisation name and then by class or course title. The
 * family header shows the name, the given name or contact, and the participant number. Each title
 * header shows a navy "Title" label beside the title, and detail lines show the result and the
 * evaluation notes. A rule closes each title group, the family and report footers take no space,
 * and a table-of-contents entry from the family-name field follows each title header.
 */
#include "finished_traineesorgs_report.h"

#include "reportfield.h"
#include "reportlabel.h"
#include "reportline.h"
#include "reportsection.h"

Finished_TraineesOrgs_Report::Finished_TraineesOrgs_Report(QObject *parent)
    : QuorviaReport(QStringLiteral("Finished_TraineesOrgs_Report"), QStringLiteral("Finished Trainees and Organisations"),
                    QStringLiteral("Finished Trainees and Organisations"), QStringLiteral("Class/Course Start Date"),
                    9300, parent)
{
    addColumnLabel(QStringLiteral("Family / Org Name"), 0, 2300);
    addColumnLabel(QStringLiteral("Given / Contact"), 2300, 1900);
    addColumnLabel(QStringLiteral("Number"), 4200, 1000);
    addColumnLabel(QStringLiteral("Result"), 5250, 1600);
    addColumnLabel(QStringLiteral("Outcomes"), 6900, 2400);

    const Group family = addGroup(QStringLiteral("ghFamilyName"), QStringLiteral("gfFamilyName"),
                                  QStringLiteral("FamilyName"));
    family.header->setHeight(340);
    addDataField(family.header, QStringLiteral("txtGVFamilyName"), QStringLiteral("FamilyName"), 0, 2300, 20)
        ->setFont(QStringLiteral("Times New Roman"), 11, true);
    addDataField(family.header, QStringLiteral("Field1"), QStringLiteral("GivenName"), 2300, 1900, 20);
    // Zero-padded to seven digits.
    addDataField(family.header, QStringLiteral("txtTrainee_Org_TraineeNumber"), QStringLiteral("ParticipantNumber"),
                 4200, 1000, 20)
        ->setOutputFormat(QStringLiteral("0000000"));

    const Group title = addGroup(QStringLiteral("GroupHeader1"), QStringLiteral("GroupFooter1"),
                                 QStringLiteral("Title"));
    title.header->setHeight(300);
    // The label occupies 300 to 900, and the title field starts at 900, directly after it.
    ReportLabel *titleLabel = title.header->addLabel(QStringLiteral("lblTitle"), QRect(300, 0, 600, 300),
                                                     QStringLiteral("Title"));
    titleLabel->setFont(QStringLiteral("Times New Roman"), 10, true);
    titleLabel->setForeColor(navy());
    titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    addDataField(title.header, QStringLiteral("txtClass_Course_Title"), QStringLiteral("Title"), 900, 4300);

    // The outcomes are the event's evaluation notes: a multi-line box that
    // grows with its text.
    detail()->setHeight(320);
    // Top alignment keeps the result level with the first line of the notes beside it.
    addDataField(detail(), QStringLiteral("Field2"), QStringLiteral("Result"), 5250, 1600)
        ->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ReportField *notes = addDataField(detail(), QStringLiteral("txtEvaluation_Outcomes"), QStringLiteral("EvalNotes"),
                                      6900, 2400);
    notes->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    title.footer->setHeight(80);
    // A rule from 300 to 9300 separates one title group from the next.
    title.footer->addLine(QStringLiteral("Line3"), QRect(300, 40, 9000, 0));
    family.footer->setHeight(0);
    reportFooter()->setHeight(0);

    connect(title.header, &ReportSection::AfterPrint, this, &Finished_TraineesOrgs_Report::GroupHeader1_AfterPrint);
}

void Finished_TraineesOrgs_Report::GroupHeader1_AfterPrint()
{
    // Runs once per title header, so a family with several titles gets one entry for each title.
    addTocEntry(QStringLiteral("txtGVFamilyName"));
}
