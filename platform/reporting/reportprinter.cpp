/*
 * Looks up the default printer once and keeps that first answer.
 */
#include "reportprinter.h"

#include <QPrinterInfo>

QString ReportPrinter::defaultPrinterName()
{
    static const QString name = QPrinterInfo::defaultPrinterName();
    return name;
}
