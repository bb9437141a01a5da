/*
 * Lets a combo-style edit fill its field from a lookup dialog. The owned dialog holds the lookup
 * table, field and selected lines, and the accessors only pass them through. The button's
 * custom-dialog signal runs lookup, which opens the dialog on the field's current value and writes
 * back the value picked.
 */
#include "twwdblookupcombodlg.h"

#include "dbmessage.h"
#include "twwlookupdialog.h"


TwwDBLookupComboDlg::TwwDBLookupComboDlg(QWidget *parent)
    : TwwDBComboDlg(parent)
    , m_dialog(new TwwLookupDialog(this))
{
    connect(this, &TwwDBComboDlg::customDlg, this, &TwwDBLookupComboDlg::lookup);
}

AdoDataSet *TwwDBLookupComboDlg::lookupTable() const { return m_dialog->lookupTable(); }
void TwwDBLookupComboDlg::setLookupTable(AdoDataSet *table) { m_dialog->setLookupTable(table); }
QString TwwDBLookupComboDlg::lookupField() const { return m_dialog->lookupField(); }
void TwwDBLookupComboDlg::setLookupField(const QString &name) { m_dialog->setLookupField(name); }
QStringList TwwDBLookupComboDlg::selected() const { return m_dialog->selected(); }
void TwwDBLookupComboDlg::setSelected(const QStringList &lines) { m_dialog->setSelected(lines); }

bool TwwDBLookupComboDlg::lookup()
{
    DataField *f = link()->field();
    // Without a field, or with a field that cannot be modified, the dialog is never opened.
    if (!f || !link()->canModify())
        return false;
    if (!m_dialog->execute(f->value()))
        return false;
    // If the field refuses the value, the error is shown and the stored value is shown again, so
    // the edit does not keep a value the field rejected.
    if (!link()->setValue(m_dialog->lookupValue())) {
        DbMessage::error(link()->errorText());
        showValue();
        return false;
    }
    return true;
}
