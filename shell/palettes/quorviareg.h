#pragma once

#include <QList>

struct QMetaObject;

// The program's registration with the run-time designer, run at start-up
// before the main window exists: the data-access page and its editors, then
// the data-aware control pack.
class QuorviaReg
{
public:
    // Registers once per process; a later call registers nothing and returns false.
    static bool Register();
    // The registration tree on the "Quorvia" page (a second call registers nothing).
    static bool registerRegistrationTree();
    // The designer's classes registered without a page, in order.
    static QList<const QMetaObject *> designerClasses();
};
