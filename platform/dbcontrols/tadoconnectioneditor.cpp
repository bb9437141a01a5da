/*
 * Adds one designer verb, at the index right after the inherited ones, that opens the
 * connection-string editor on the connection.
 */
#include "tadoconnectioneditor.h"

#include "tadoconnection.h"
#include "tconnectionstringproperty.h"

TADOConnectionEditor::TADOConnectionEditor(TADOConnection *connection, int inheritedVerbs)
    : m_connection(connection)
    , m_inherited(inheritedVerbs)
{
}

QString TADOConnectionEditor::verb(int index) const
{
    return index == m_inherited ? QStringLiteral("Edit &ConnectionString") : QString();
}

bool TADOConnectionEditor::executeVerb(int index, QWidget *parent)
{
    // An inherited index, or a connection already destroyed (the QPointer reads null), does
    // nothing.
    if (index != m_inherited || !m_connection)
        return false;
    return TConnectionStringProperty::edit(m_connection, parent);
}
