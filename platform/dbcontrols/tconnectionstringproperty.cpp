#include "tconnectionstringproperty.h"

#include "datalinkdialog.h"
#include "modalrunner.h"

#include <QVariant>

QString TConnectionStringProperty::dialogTitle(const QObject *component)
{
    // A component without a parent gives a title that starts with the dot, for example ".Conn1
    // ConnectionString".
    const QString owner = component->parent() ? component->parent()->objectName() : QString();
    return owner + QLatin1Char('.') + component->objectName() + QStringLiteral(" ConnectionString");
}

bool TConnectionStringProperty::edit(QObject *component, QWidget *parent)
{
    if (!component)
        return false;
    const QString before = component->property("ConnectionString").toString();
    DataLinkDialog dialog(parent);
    dialog.setWindowTitle(dialogTitle(component));
    dialog.setConnectionString(before);
    // The dialog writes texts in its own form: the text as it would give it back unchanged.
    const QString unchanged = dialog.connectionString();
    if (ModalRunner::exec(&dialog) != QDialog::Accepted)
        return false;
    const QString after = dialog.connectionString();
    // Comparing with both the stored text and the dialog's own form means a cancel-like confirm,
    // or a reformatting alone, never counts as a change.
    if (after == before || after == unchanged)
        return false;
    component->setProperty("ConnectionString", after);
    // Reading the property back shows whether the component kept the text; a setter that rejects
    // or rewrites it returns false, and the design is not marked modified.
    return component->property("ConnectionString").toString() == after;
}
