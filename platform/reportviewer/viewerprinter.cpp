/*
 * Links the printer settings to their interface entries and passes them to a QPrinter. putEntry
 * and entry look up an entry's property name in the table and go through the Qt property system,
 * so writing by entry or by name reaches the same member.
 */
#include "viewerprinter.h"

#include <QPrinter>

namespace {

struct EntryName
{
    int entry;
    const char *property;
};

constexpr EntryName entries[] = {
    {13, "PrintToFile"}, {25, "Copies"}, {27, "Collate"},    {29, "ColorMode"},
    {31, "Duplex"},      {33, "PaperBin"}, {35, "Orientation"},
};

const char *propertyOf(int entry)
{
    for (const EntryName &e : entries) {
        if (e.entry == entry)
            return e.property;
    }
    return nullptr;
}

} // namespace

bool ViewerPrinter::putEntry(int entry, const QVariant &value)
{
    const char *name = propertyOf(entry);
    bool ok = false;
    // A value that does not convert to an int is refused, as is an unknown entry, and nothing is
    // set.
    const int number = value.toInt(&ok);
    if (!name || !ok)
        return false;
    return setProperty(name, number);
}

QVariant ViewerPrinter::entry(int entry) const
{
    const char *name = propertyOf(entry);
    return name ? property(name) : QVariant();
}

void ViewerPrinter::applyTo(QPrinter *printer) const
{
    if (!printer)
        return;
    // A copy count below 1, such as 0 or -3, prints one copy.
    printer->setCopyCount(qMax(1, m_copies));
    printer->setCollateCopies(m_collate != 0);
    printer->setColorMode(m_colorMode == 1 ? QPrinter::GrayScale : QPrinter::Color);
    switch (m_duplex) {
    case 2:
        printer->setDuplex(QPrinter::DuplexLongSide);
        break;
    case 3:
        printer->setDuplex(QPrinter::DuplexShortSide);
        break;
    default:
        printer->setDuplex(QPrinter::DuplexNone);
        break;
    }
    // Any bin other than 15 leaves the choice of source to the printer.
    printer->setPaperSource(m_paperBin == 15 ? QPrinter::FormSource : QPrinter::Auto);
    // With print to file off, an output file name already set on the printer is cleared, so the
    // job goes to the device.
    if (m_printToFile == 0)
        printer->setOutputFileName(QString());
}
