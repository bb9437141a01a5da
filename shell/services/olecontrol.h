#pragma once

#include <QObject>
#include <QVariant>

// A hosted control's properties reached by dispatch id, as the program's
// control hosts use them: a failure of the control's dispatch interface is a
// QvException of class EOleError. Without a control nothing is read or written.
namespace OleControl {

QVariant getById(QObject *control, int dispId);
void putById(QObject *control, int dispId, const QVariant &value);

} // namespace OleControl
