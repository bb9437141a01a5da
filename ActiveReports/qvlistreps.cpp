/*
 * Passes on the factory's report name list unchanged.
 */
#include "qvlistreps.h"

#include "modgiverep.h"

QString QVListReps::Reps() const
{
    return modGiveRep::GiveRepNames();
}
