/*
 * Runs ADOReg and Infopowr registration once; later calls return false and do nothing.
 */
#include "quorviareg.h"

#include "adoreg.h"
#include "infopowr.h"

bool QuorviaReg::Register()
{
    static bool done = false;
    if (done)
        return false;
    done = true;
    ADOReg::Register();
    Infopowr::Register();
    return true;
}
