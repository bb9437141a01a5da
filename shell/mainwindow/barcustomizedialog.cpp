/*
 * Edits a BarManager's layout in a modal dialog. Choosing a category lists its commands, choosing
 * a container lists its links, and choosing a link loads its caption and group switch into the
 * editors. Each button rebuilds the changed list from what the manager holds now, hands it back to
 * the manager and refills the link list, so the dialog keeps no copy of the layout.
 */
#include "barcustomizedialog.h"

#include "baritem.h"
#include "barmanager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

BarCustomizeDialog::BarCustomizeDialog(BarManager *manager, QWidget *parent)
    : QDialog(parent), m_manager(manager)
{
    setWindowTitle(tr("Customize"));
    m_categories = new QListWidget(this);
    m_categories->addItems(manager->categories());
    m_commands = new QListWidget(this);
    m_container = new QComboBox(this);
    for (const QString &container : manager->containers()) {
        BarItem *subItem = manager->item(container);
        // When an item of that name exists, its caption is shown without the accelerator ampersand
        // ("&Edit" as "Edit"); otherwise the container name is shown. The data is always the
        // container name used in manager calls.
        m_container->addItem(subItem ? subItem->caption().remove(QLatin1Char('&')) : container,
                             container);
    }
    m_links = new QListWidget(this);
    m_caption = new QLineEdit(this);
    m_group = new QCheckBox(tr("Begin a group"), this);

    auto *addButton = new QPushButton(tr("Add >"), this);
    auto *removeButton = new QPushButton(tr("< Remove"), this);
    auto *applyButton = new QPushButton(tr("Apply to link"), this);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("Categories:"), this), 0, 0);
    grid->addWidget(new QLabel(tr("Commands:"), this), 0, 1);
    grid->addWidget(m_container, 0, 3);
    grid->addWidget(m_categories, 1, 0);
    grid->addWidget(m_commands, 1, 1);
    auto *buttons = new QVBoxLayout;
    buttons->addStretch();
    buttons->addWidget(addButton);
    buttons->addWidget(removeButton);
    buttons->addStretch();
    grid->addLayout(buttons, 1, 2);
    grid->addWidget(m_links, 1, 3);

    auto *form = new QFormLayout;
    form->addRow(tr("Caption:"), m_caption);
    form->addRow(QString(), m_group);
    form->addRow(QString(), applyButton);

    auto *close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(form);
    layout->addWidget(close);

    connect(m_categories, &QListWidget::currentRowChanged, this, &BarCustomizeDialog::fillCommands);
    connect(m_container, &QComboBox::currentIndexChanged, this, &BarCustomizeDialog::fillLinks);
    // Reads the link from the manager at the new row; the range check skips row -1, which means no
    // link is selected.
    connect(m_links, &QListWidget::currentRowChanged, this, [this](int row) {
        const QList<BarLink> links = m_manager->links(m_container->currentData().toString());
        if (row >= 0 && row < links.size()) {
            m_caption->setText(links.at(row).caption);
            m_group->setChecked(links.at(row).beginGroup);
        }
    });
    connect(addButton, &QPushButton::clicked, this, &BarCustomizeDialog::addSelected);
    connect(removeButton, &QPushButton::clicked, this, &BarCustomizeDialog::removeSelected);
    connect(applyButton, &QPushButton::clicked, this, &BarCustomizeDialog::applyToSelected);
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Selecting the first category fills the command list through its signal. The combo box chose
    // its first container while being filled, before its signal was connected, so the links are
    // filled by hand.
    m_categories->setCurrentRow(0);
    fillLinks();
}

// Each entry keeps the item's name under Qt::UserRole, because the shown text has its ampersands
// removed and cannot be looked up.
void BarCustomizeDialog::fillCommands()
{
    m_commands->clear();
    if (!m_categories->currentItem())
        return;
    const QList<BarItem *> items = m_manager->itemsOfCategory(m_categories->currentItem()->text());
    for (BarItem *barItem : items) {
        auto *entry = new QListWidgetItem(QString(barItem->caption()).remove(QLatin1Char('&')),
                                          m_commands);
        entry->setData(Qt::UserRole, barItem->name());
    }
    m_commands->setCurrentRow(0);
}

// Reselects the row that was current if it still exists. A link without its own caption shows its
// item's caption; a group start reads like "--- Open".
void BarCustomizeDialog::fillLinks()
{
    const int keep = m_links->currentRow();
    m_links->clear();
    const QList<BarLink> links = m_manager->links(m_container->currentData().toString());
    for (const BarLink &link : links) {
        BarItem *barItem = m_manager->item(link.item);
        QString text = link.caption.isEmpty() && barItem ? barItem->caption() : link.caption;
        text.remove(QLatin1Char('&'));
        if (link.beginGroup)
            text.prepend(QLatin1String("--- "));
        m_links->addItem(text);
    }
    if (keep >= 0 && keep < m_links->count())
        m_links->setCurrentRow(keep);
}

void BarCustomizeDialog::addSelected()
{
    if (!m_commands->currentItem())
        return;
    m_manager->addLink(m_container->currentData().toString(),
                       m_commands->currentItem()->data(Qt::UserRole).toString(), m_caption->text(),
                       m_group->isChecked());
    fillLinks();
    m_links->setCurrentRow(m_links->count() - 1);
}

// With no selection the row is -1 and the manager changes nothing. Removing row 2 of 3 links
// leaves no row 2, so nothing stays selected.
void BarCustomizeDialog::removeSelected()
{
    m_manager->removeLink(m_container->currentData().toString(), m_links->currentRow());
    fillLinks();
}

// Going through setLinks makes this the user's arrangement, so a stored layout still waiting for
// items is dropped for this container.
void BarCustomizeDialog::applyToSelected()
{
    const QString container = m_container->currentData().toString();
    QList<BarLink> links = m_manager->links(container);
    const int row = m_links->currentRow();
    if (row < 0 || row >= links.size())
        return;
    links[row].caption = m_caption->text();
    links[row].beginGroup = m_group->isChecked();
    m_manager->setLinks(container, links);
    fillLinks();
}
