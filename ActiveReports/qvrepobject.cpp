/*
 * The factory builds the named report by name, and then its data is bound.
 */
#include "qvrepobject.h"

#include "modgiverep.h"

QObject *QVRepObject::objGetRepInstance(QString &strRepName)
{
    return bindReport(modGiveRep::GiveRep(this, strRepName));
}
