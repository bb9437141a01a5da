#pragma once

#include <QList>

struct QMetaObject;

// The data-access components on the designer's "Data Access" page, with the
// connection-string property editor of the connection, the command and every
// data set, and the connection's component editor.
class ADOReg
{
public:
    static void Register();
    // The page's classes in palette order.
    static QList<const QMetaObject *> componentClasses();
};
