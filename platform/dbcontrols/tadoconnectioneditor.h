#pragma once

#include <QPointer>
#include <QString>

class QWidget;
class TADOConnection;

// The design-time component editor of a connection: the designer's own
// verbs (inherited, none here) and "Edit &ConnectionString", which opens
// the connection-string editor on the connection.
class TADOConnectionEditor
{
public:
    explicit TADOConnectionEditor(TADOConnection *connection, int inheritedVerbs = 0);

    int verbCount() const { return m_inherited + 1; }
    // The extra verb's caption; inherited verbs are the designer's (empty here).
    QString verb(int index) const;
    // Runs the extra verb; true when the design is to be marked modified.
    bool executeVerb(int index, QWidget *parent = nullptr);

private:
    QPointer<TADOConnection> m_connection;
    int m_inherited;
};
