/*
 * Runs a modal search over a data source's rows and reports whether it was closed with OK. Each
 * run builds a fresh dialog: a search box, a key combo that picks the field searched, and a
 * read-only grid of the selected columns. The search field chosen is kept for the next run, and
 * Cancel returns the data set to the bookmark taken before opening.
 */
#include "twwsearchdialog.h"

#include "adodataset.h"
#include "modalrunner.h"
#include "tdatasource.h"
#include "twwdbgrid.h"
#include "twwincrementalsearch.h"
#include "twwkeycombo.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TwwSearchDialog::TwwSearchDialog(QObject *parent)
    : QObject(parent)
{
}

bool TwwSearchDialog::execute()
{
    AdoDataSet *ds = m_source && m_source->isActive() ? m_source->dataSet() : nullptr;
    // A data set that cannot be brought to browse mode, such as one with a refused pending edit,
    // opens no window.
    if (!ds || !ds->checkBrowseMode())
        return false;
    const QVariant start = ds->bookmark();
    QDialog dialog(qobject_cast<QWidget *>(parent()));
    dialog.setObjectName(QStringLiteral("SearchDialogForm"));
    dialog.setWindowTitle(m_caption);
    auto *layout = new QVBoxLayout(&dialog);
    auto *row = new QHBoxLayout;
    auto *search = new TwwIncrementalSearch(&dialog);
    search->setObjectName(QStringLiteral("SearchValue"));
    search->setDataSource(m_source);
    auto *keys = new TwwKeyCombo(&dialog);
    keys->setObjectName(QStringLiteral("SearchFieldCombo"));
    keys->setDataSource(m_source);
    keys->setSearchControl(search);
    if (!m_searchField.isEmpty())
        keys->setCurrentIndex(std::max(0, keys->findText(m_searchField, Qt::MatchFixedString)));
    auto *label = new QLabel(QStringLiteral("&Search for:"), &dialog);
    label->setBuddy(search);
    row->addWidget(label);
    row->addWidget(search, 1);
    row->addWidget(keys);
    layout->addLayout(row);
    auto *grid = new TwwDBGrid(&dialog);
    grid->setObjectName(QStringLiteral("SearchGrid"));
    grid->setReadOnly(true);
    grid->setSelected(m_selected);
    grid->setDataSource(m_source);
    layout->addWidget(grid, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    dialog.resize(520, 380);
    search->setFocus();
    emit initDialog(&dialog);
    const bool ok = ModalRunner::exec(&dialog) == QDialog::Accepted;
    // Kept even after Cancel, so the next run opens on the last field used.
    m_searchField = search->searchField();
    AdoDataSet *still = m_source && m_source->isActive() ? m_source->dataSet() : nullptr;
    // The start bookmark is used only when still valid for the data set now open.
    if (!ok && still && still->bookmarkValid(start))
        still->gotoBookmark(start);
    return ok;
}
