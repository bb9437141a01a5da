/*
 * Lays out the registration statistics report, which prints each class or course title's details
 * and then one line per registration status with its number of rows. The detail rows print
 * nothing, and Detail_Format only counts them. Before a status footer prints, its handler writes
 * the count into RegCount and spells out the E, F or W code; after the footer prints, another
 * handler clears the count for the next status. Each status header adds a table-of-contents entry
 * with the title's text.
 */
#include "registration_status_report.h"

#include "reportfield.h"
#include "reportline.h"
#include "reportsection.h"

Registration_Status_Report::Registration_Status_Report(QObject *parent)
    : QuorviaReport(QStringLiteral("Registration_Status_Report"),
                    QStringLiteral("Class and Course Registration Statistics"),
                    QStringLiteral("Class and Course Registration Statistics (E/F/W)"),
                    QStringLiteral("Class/Course Start Date"), 9300, parent)
{
    addColumnLabel(QStringLiteral("Class or Course Title"), 0, 3500);
    addColumnLabel(QStringLiteral("Code"), 3500, 700);
    addColumnLabel(QStringLiteral("Class or Course No."), 4200, 2000);
    addColumnLabel(QStringLiteral("Status"), 6300, 1400);
    addColumnLabel(QStringLiteral("Start Date"), 7700, 1600);

    // Every title field stands 10 below the top of the 320-high header.
    const Group title = addGroup(QStringLiteral("ghTitle"), QStringLiteral("gfTitle"), QStringLiteral("Title"));
    title.header->setHeight(320);
    addDataField(title.header, QStringLiteral("txtGVTitle"), QStringLiteral("Title"), 0, 3500, 10)
        ->setFont(QStringLiteral("Times New Roman"), 11, true);
    addDataField(title.header, QStringLiteral("txtClass_Course_CourseID"), QStringLiteral("Event.EventID"), 3500, 700,
                 10);
    addDataField(title.header, QStringLiteral("txtClass_Course_Class_Course_Number"),
                 QStringLiteral("Event.Event_Number"), 4200, 2000, 10);
    addDataField(title.header, QStringLiteral("txtClass_Course_Status"), QStringLiteral("Status"), 6300, 1400, 10);
    addDataField(title.header, QStringLiteral("txtClass_Course_StartDate"), QStringLiteral("StartDate"), 7700, 1600, 10)
        ->setOutputFormat(QStringLiteral("Short Date"));

    // The header has zero height, but it is not hidden, and its AfterPrint handler adds the
    // table-of-contents entry.
    const Group status = addGroup(QStringLiteral("ghRegistrationStatus"), QStringLiteral("gfRegistrationStatus"),
                                  QStringLiteral("RegistrationStatus"));
    status.header->setHeight(0);

    // The rows feed only the counter.
    detail()->setHeight(0);
    detail()->setVisible(false);

    status.footer->setHeight(300);
    addTotalLabel(status.footer, QStringLiteral("lblTrainees"), QStringLiteral("Trainees :"), 3500, 1200, 10);
    // Prints the raw status code unless gfRegistrationStatus_BeforePrint replaces it.
    m_registrationStatus = addDataField(status.footer, QStringLiteral("txtRegistrationStatus"),
                                        QStringLiteral("RegistrationStatus"), 4700, 1500, 0);
    // Has no data field. Its text is the counter, set before each status footer prints.
    m_regCount = addTotalField(status.footer, QStringLiteral("RegCount"), {}, 6300, 700, 10);

    // A separator between titles: a rule through the middle (45) of a 90-high band.
    title.footer->setHeight(90);
    title.footer->addLine(QStringLiteral("Line3"), QRect(0, 45, 9300, 0));
    reportFooter()->setHeight(0);

    connect(this, &ActiveReport::ReportStart, this, &Registration_Status_Report::ActiveReport_ReportStart);
    connect(detail(), &ReportSection::Format, this, &Registration_Status_Report::Detail_Format);
    connect(status.footer, &ReportSection::BeforePrint, this,
            &Registration_Status_Report::gfRegistrationStatus_BeforePrint);
    connect(status.footer, &ReportSection::AfterPrint, this,
            &Registration_Status_Report::gfRegistrationStatus_AfterPrint);
    connect(status.header, &ReportSection::AfterPrint, this,
            &Registration_Status_Report::ghRegistrationStatus_AfterPrint);
}

void Registration_Status_Report::ActiveReport_ReportStart()
{
    // Clears the count so that a rerun starts from zero.
    m_counter = 0;
}

void Registration_Status_Report::Detail_Format()
{
    // Counts the rows since the last status footer.
    ++m_counter;
}

void Registration_Status_Report::gfRegistrationStatus_BeforePrint()
{
    // Example: three rows with status E print "3" and "Enrolled". Any code other than E, F or W
    // stays as it came.
    m_regCount->setText(QString::number(m_counter));
    const QString code = m_registrationStatus->text();
    if (code == QLatin1String("E"))
        m_registrationStatus->setText(QStringLiteral("Enrolled"));
    else if (code == QLatin1String("F"))
        m_registrationStatus->setText(QStringLiteral("Finished"));
    else if (code == QLatin1String("W"))
        m_registrationStatus->setText(QStringLiteral("Waiting"));
}

void Registration_Status_Report::gfRegistrationStatus_AfterPrint()
{
    // Runs after printing, so that this group's count is shown before it is cleared.
    m_counter = 0;
}

void Registration_Status_Report::ghRegistrationStatus_AfterPrint()
{
    // A title with E and F rows gets two entries, both carrying the title's text.
    addTocEntry(QStringLiteral("txtGVTitle"));
}
