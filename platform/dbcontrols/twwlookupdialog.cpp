/*
 * Shows the rows of the lookup data set in a read-only grid under an incremental search box, after
 * first moving to the row whose lookup field equals the given value. OK or a double click accepts
 * the dialog. The lookup field of the row then current is kept as the lookup value.
 */
#include "twwlookupdialog.h"

#include "adodataset.h"
#include "datagridmodel.h"
#include "modalrunner.h"
#include "tdatasource.h"
#include "twwdbgrid.h"
#include "twwincrementalsearch.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QVBoxLayout>

TwwLookupDialog::TwwLookupDialog(QObject *parent)
    : QObject(parent)
{
}

bool TwwLookupDialog::execute(const QVariant &current)
{
    if (!m_table || !m_table->isActive())
        return false;
    // An invalid or null value leaves the data set on its current row.
    if (current.isValid() && !current.isNull())
        m_table->locate(m_lookupField, current);
    QDialog dialog(qobject_cast<QWidget *>(parent()));
    dialog.setObjectName(QStringLiteral("LookupDialogForm"));
    dialog.setWindowTitle(m_caption);
    auto *layout = new QVBoxLayout(&dialog);
    // A local data source ties the grid and the search box to the table only while the dialog
    // exists.
    TDataSource source;
    source.setDataSet(m_table);
    source.setAutoEdit(false);
    auto *search = new TwwIncrementalSearch(&dialog);
    search->setObjectName(QStringLiteral("LookupSearch"));
    search->setDataSource(&source);
    layout->addWidget(search);
    auto *grid = new TwwDBGrid(&dialog);
    grid->setObjectName(QStringLiteral("LookupGrid"));
    grid->setReadOnly(true);
    grid->setSelected(m_selected);
    grid->setDataSource(&source);
    layout->addWidget(grid, 1);
    // The search goes by the grid's first column, so it is set after the grid has taken the source
    // and built its columns.
    if (grid->gridModel()->columnCount() > 0)
        search->setSearchField(grid->gridModel()->column(0).fieldName);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    connect(grid, &QAbstractItemView::doubleClicked, &dialog, &QDialog::accept);
    dialog.resize(480, 360);
    search->setFocus();
    emit initDialog(&dialog);
    // The table may be gone by the time the dialog closes, and a record number below 1 means there
    // is no current row; in both cases nothing is chosen.
    if (ModalRunner::exec(&dialog) != QDialog::Accepted || !m_table || m_table->recNo() < 1)
        return false;
    m_value = m_table->valueOf(m_lookupField);
    return true;
}
