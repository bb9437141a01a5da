/*
 * The factory builds the named report for the dates' calendar days, and then its data is bound.
 */
#include "qvrelobject.h"

#include "modgiverep.h"

QObject *QVRelObject::objReloadRepInstance(QString &my_RelName, QDateTime &my_RelFDate, QDateTime &my_RelEDate)
{
    return bindReport(modGiveRep::GiveRelRep(this, my_RelName, my_RelFDate.date(), my_RelEDate.date()));
}
