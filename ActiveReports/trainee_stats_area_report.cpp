/*
 * Builds the trainees-by-program-area report on OrgTraineeReport. Rows group by Area, with two
 * inner breaks on service type and title, and each detail row shows service type, title and org
 * trainees. Two base hooks are overridden to hide a service type or title that equals the previous
 * row's; the remembered values are cleared when a report starts. A TOC entry is added after each
 * area header.
 */
#include "trainee_stats_area_report.h"

#include "reportfield.h"
#include "reportsection.h"

Trainee_Stats_Area_Report::Trainee_Stats_Area_Report(QObject *parent)
    : OrgTraineeReport(QStringLiteral("Trainee_Stats_Area_Report"),
                       QStringLiteral("Trainees by Program Area and Class or Course Title"),
                       QStringLiteral("Enrolled/Finished Trainees - by Program Area"), parent)
{
    addColumnLabel(QStringLiteral("Program Area"), 0, 1600);
    addColumnLabel(QStringLiteral("Service Type"), 1600, 1900);
    addColumnLabel(QStringLiteral("Class or Course Title"), 3500, 4400);
    addColumnLabel(QStringLiteral("Org Trainees"), 7900, 1400, Qt::AlignRight);

    const Group area = addGroup(QStringLiteral("GroupHeader0"), QStringLiteral("GroupFooter1"), QStringLiteral("Area"));
    area.header->setHeight(340);
    addDataField(area.header, QStringLiteral("ProgramArea"), QStringLiteral("Area"), 0, 3000, 20)
        ->setFont(QStringLiteral("Times New Roman"), 11, true);
    // These two inner breaks have no fields of their own: service type first, then title within
    // it.
    addHiddenGroup(QStringLiteral("AddedGroupHeader_1"), QStringLiteral("AddedGroupFooter_1"),
                   QStringLiteral("SuperParticipantType"));
    addHiddenGroup(QStringLiteral("AddedGroupHeader_2"), QStringLiteral("AddedGroupFooter_2"), QStringLiteral("Title"));

    detail()->setHeight(300);
    m_centreType = addDataField(detail(), QStringLiteral("CentreType"), QStringLiteral("SuperParticipantType"), 1600,
                                1900);
    m_title = addDataField(detail(), QStringLiteral("Title"), QStringLiteral("Title"), 3500, 4400);
    addTraineeFields(7900, 1400);

    addTotals(area, QStringLiteral("Trainees (E or F) for : "), QStringLiteral("Program"), QStringLiteral("Area"),
              QStringLiteral("ProgramArea"));

    connect(area.header, &ReportSection::AfterPrint, this, &Trainee_Stats_Area_Report::GroupHeader0_AfterPrint);
}

// Clearing makes the first row of a run show both fields, unless a field's text is empty and so
// equals the cleared value.
void Trainee_Stats_Area_Report::reportStarted()
{
    m_lastServiceType.clear();
    m_lastTitle.clear();
}

void Trainee_Stats_Area_Report::detailFormatted()
{
    // A service type or title repeated on consecutive rows prints once.
    m_centreType->setVisible(m_centreType->text() != m_lastServiceType);
    // Example: titles A, A, B print as A, blank, B.
    m_lastServiceType = m_centreType->text();
    // Title is compared on its own, so a row with a new service type but the same title as the row
    // before still hides the title.
    m_title->setVisible(m_title->text() != m_lastTitle);
    m_lastTitle = m_title->text();
}

void Trainee_Stats_Area_Report::GroupHeader0_AfterPrint()
{
    // Passes ProgramArea, the field that shows Area.
    addTocEntry(QStringLiteral("ProgramArea"));
}
