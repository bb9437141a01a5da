#pragma once

#include <QString>

class QObject;
class QWidget;

// The design-time editor of a component's "ConnectionString": it opens the
// data-link dialog titled "<owner>.<name> ConnectionString" on the text, and
// stores the edited text only when the user confirms a changed text.
class TConnectionStringProperty
{
public:
    // True when the property changed (the design is then modified).
    static bool edit(QObject *component, QWidget *parent = nullptr);
    static QString dialogTitle(const QObject *component);
};
