/*
 * Opens one field of the source's current row in a plain text editor and, on OK, writes changed
 * text back through the data source. The editor is read-only unless the field is writable and
 * either the data set is already editing, or auto edit is on and the data set can be modified.
 */
#include "twwmemodialog.h"

#include "adodataset.h"
#include "dbmessage.h"
#include "modalrunner.h"
#include "tdatasource.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TwwMemoDialog::TwwMemoDialog(QObject *parent)
    : QObject(parent)
{
}

bool TwwMemoDialog::execute()
{
    AdoDataSet *ds = m_source && m_source->isActive() ? m_source->dataSet() : nullptr;
    DataField *f = ds ? ds->findField(m_dataField) : nullptr;
    if (!f)
        return false;
    QDialog dialog(qobject_cast<QWidget *>(parent()));
    dialog.setObjectName(QStringLiteral("MemoDialogForm"));
    // An empty caption falls back to the field's display label.
    dialog.setWindowTitle(m_caption.isEmpty() ? f->displayLabel() : m_caption);
    auto *layout = new QVBoxLayout(&dialog);
    auto *memo = new QPlainTextEdit(f->text(), &dialog);
    memo->setObjectName(QStringLiteral("MemoText"));
    memo->setLineWrapMode(m_wordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    const bool canChange = !f->isReadOnly() && (ds->isEditing() || (m_source->autoEdit() && ds->canModify()));
    memo->setReadOnly(!canChange);
    layout->addWidget(memo, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        // With unchanged text or a read-only editor, OK closes without touching the data set. A
        // failed edit or write shows the error and keeps the dialog open.
        if (canChange && memo->toPlainText() != f->text()) {
            if (!m_source->edit() || !f->setValue(memo->toPlainText())) {
                DbMessage::error(ds->errorText());
                return;
            }
        }
        dialog.accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    dialog.resize(460, 320);
    emit initDialog(&dialog);
    return ModalRunner::exec(&dialog) == QDialog::Accepted;
}
