/*
 * Reaches a control's properties through Dispatch by id and turns any error it reports into a
 * QvException with its description. A null control reads as an empty QVariant and takes no write.
 */
#include "olecontrol.h"

#include "comerror.h"
#include "dispatch.h"
#include "qvexception.h"

namespace OleControl {

QVariant getById(QObject *control, int dispId)
{
    if (!control)
        return {};
    ComError error;
    const QVariant value = Dispatch::getById(control, dispId, &error);
    if (error.isSet())
        throw QvException(QStringLiteral("EOleError"), error.description);
    return value;
}

void putById(QObject *control, int dispId, const QVariant &value)
{
    if (!control)
        return;
    ComError error;
    Dispatch::putById(control, dispId, value, &error);
    if (error.isSet())
        throw QvException(QStringLiteral("EOleError"), error.description);
}

} // namespace OleControl
