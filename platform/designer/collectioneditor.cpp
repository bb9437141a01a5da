/*
 * Builds the collection dialog and keeps its item list and property form in step with the
 * DesignCollection it edits. Each structural change (add, delete, move) goes to the collection
 * first and then to fill, which rebuilds the whole list and picks a row. showItem then rebuilds
 * the form for that row from the item's own writable, stored meta-properties. Each generated
 * editor writes straight into the item as the user edits, so the dialog changes the collection
 * live and never copies or restores values itself. The list shows captions from itemCaption, and
 * only the Name line editor re-captions its row while typing.
 */
#include "collectioneditor.h"

#include "componentregistry.h"
#include "designcollection.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <limits>

CollectionEditor::CollectionEditor(DesignCollection *collection, const QString &title, QWidget *parent)
    : QDialog(parent)
    , m_collection(collection)
    , m_list(new QListWidget(this))
    , m_page(new QWidget)
    , m_delete(new QPushButton(tr("&Delete"), this))
    , m_up(new QPushButton(tr("&Up"), this))
    , m_down(new QPushButton(tr("Do&wn"), this))
{
    setObjectName(QStringLiteral("CollectionEditor"));
    setWindowTitle(title);
    auto *add = new QPushButton(tr("&Add"), this);
    add->setObjectName(QStringLiteral("btnAdd"));
    m_delete->setObjectName(QStringLiteral("btnDelete"));
    m_up->setObjectName(QStringLiteral("btnUp"));
    m_down->setObjectName(QStringLiteral("btnDown"));
    connect(add, &QPushButton::clicked, this, &CollectionEditor::addItem);
    connect(m_delete, &QPushButton::clicked, this, &CollectionEditor::deleteItem);
    // Up and Down share moveItem, with a step of -1 or +1.
    connect(m_up, &QPushButton::clicked, this, [this] { moveItem(-1); });
    connect(m_down, &QPushButton::clicked, this, [this] { moveItem(1); });
    // Changing the selection rebuilds the property form for the new row.
    connect(m_list, &QListWidget::currentRowChanged, this, &CollectionEditor::showItem);

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {add, m_delete, m_up, m_down})
        buttons->addWidget(b);
    auto *left = new QVBoxLayout;
    left->addLayout(buttons);
    left->addWidget(m_list);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setWidget(m_page);
    m_form = new QFormLayout(m_page);

    auto *body = new QHBoxLayout;
    body->addLayout(left, 2);
    body->addWidget(scroll, 3);
    auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addWidget(box);
    resize(620, 420);
    // An empty collection starts with no row selected (-1), which leaves the form empty and
    // Delete, Up and Down disabled.
    fill(m_collection->count() > 0 ? 0 : -1);
}

void CollectionEditor::fill(int current)
{
    // Blocks currentRowChanged while the list is cleared and refilled, so showItem runs once,
    // explicitly at the end, rather than for each passing row.
    const QSignalBlocker block(m_list);
    m_list->clear();
    // The items are created first and captioned afterwards, because updateCaption finds each row
    // through m_list->item.
    for (int i = 0; i < m_collection->count(); ++i)
        m_list->addItem(QString());
    for (int i = 0; i < m_collection->count(); ++i)
        updateCaption(i);
    m_list->setCurrentRow(current);
    // Called directly because the blocked signal does not fire. This also covers a row number that
    // stays the same while the item at it differs, as after a delete or move.
    showItem(current);
}

void CollectionEditor::updateCaption(int row)
{
    // Captions read "row - caption", e.g. "2 - Second". item() is null for an out-of-range row,
    // which makes the call do nothing.
    if (QListWidgetItem *item = m_list->item(row))
        item->setText(QStringLiteral("%1 - %2").arg(row).arg(m_collection->itemCaption(row)));
}

void CollectionEditor::addItem()
{
    m_collection->addItem();
    // The new item is appended, so the last row becomes current.
    fill(m_collection->count() - 1);
}

void CollectionEditor::deleteItem()
{
    const int row = m_list->currentRow();
    if (row < 0)
        return;
    m_collection->removeItem(row);
    // Selects the row that took the deleted one's place, or the new last row. Deleting row 4 of 5
    // leaves 4 rows and selects min(4, 3) = 3. Deleting the only item gives min(0, -1) = -1, so
    // nothing is selected.
    fill(std::min(row, m_collection->count() - 1));
}

void CollectionEditor::moveItem(int by)
{
    const int row = m_list->currentRow();
    const int to = row + by;
    // Out-of-range moves are ignored: Up on row 0 gives to = -1, and Down on the last row gives to
    // = count.
    if (row < 0 || to < 0 || to >= m_collection->count())
        return;
    m_collection->moveItem(row, to);
    // The selection follows the moved item to its new row.
    fill(to);
}

void CollectionEditor::showItem(int row)
{
    // The form and its editors are rebuilt from scratch for each selection. removeRow deletes the
    // row's widgets, so the old editors and their connections go with them.
    while (m_form->rowCount() > 0)
        m_form->removeRow(0);
    m_editors.clear();
    // Up needs a row above and Down a row below; with row -1 all three buttons are disabled.
    m_delete->setEnabled(row >= 0);
    m_up->setEnabled(row > 0);
    m_down->setEnabled(row >= 0 && row + 1 < m_collection->count());
    // itemAt is asked for row -1 too; a null result leaves the form empty.
    QObject *item = m_collection->itemAt(row);
    if (!item)
        return;
    const QMetaObject *mo = item->metaObject();
    // Starts after QObject's own properties, so objectName and the other base properties get no
    // editor.
    for (int i = QObject::staticMetaObject.propertyCount(); i < mo->propertyCount(); ++i) {
        const QMetaProperty mp = mo->property(i);
        if (!mp.isWritable() || !mp.isStored())
            continue;
        const QString name = QString::fromLatin1(mp.name());
        const QVariant value = mp.read(item);
        QWidget *editor = nullptr;
        std::function<void()> refresh;
        if (mp.isEnumType()) {
            auto *combo = new QComboBox;
            const QMetaEnum e = mp.enumerator();
            for (int k = 0; k < e.keyCount(); ++k)
                combo->addItem(QString::fromLatin1(e.key(k)), e.value(k));
            // findData returns -1 when the stored value matches no key, which leaves the combo
            // with no current entry.
            combo->setCurrentIndex(combo->findData(value.toInt()));
            // Each editor is filled before it is connected, so setting its initial value does not
            // write back into the item.
            connect(combo, &QComboBox::currentIndexChanged, this,
                    [item, mp, combo] { mp.write(item, combo->currentData().toInt()); });
            editor = combo;
        } else if (mp.metaType().id() == QMetaType::Bool) {
            auto *check = new QCheckBox;
            check->setChecked(value.toBool());
            connect(check, &QCheckBox::toggled, this, [item, mp](bool on) { mp.write(item, on); });
            editor = check;
        } else if (mp.metaType().id() == QMetaType::Int) {
            auto *spin = new QSpinBox;
            // The full int range, so the spin box never clamps a stored value.
            spin->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
            spin->setValue(value.toInt());
            connect(spin, &QSpinBox::valueChanged, this, [item, mp](int v) { mp.write(item, v); });
            editor = spin;
        } else if (mp.metaType().id() == QMetaType::QStringList) {
            // one string a line
            auto *text = new QPlainTextEdit;
            text->setPlainText(value.toStringList().join(QLatin1Char('\n')));
            text->setTabChangesFocus(true);
            // The height of five lines of text plus a fixed 12 pixels for the frame.
            text->setFixedHeight(text->fontMetrics().lineSpacing() * 5 + 12);
            connect(text, &QPlainTextEdit::textChanged, this, [item, mp, text] {
                const QString t = text->toPlainText();
                // Empty text becomes an empty list, because splitting "" would give a list holding
                // one empty string.
                mp.write(item, t.isEmpty() ? QStringList() : t.split(QLatin1Char('\n')));
            });
            editor = text;
        } else {
            auto *line = new QLineEdit(value.toString());
            // textEdited fires only on user edits, not on setText. The refresh below therefore
            // neither writes back nor re-captions. The captured row stays valid because the form
            // is rebuilt whenever the row changes.
            connect(line, &QLineEdit::textEdited, this, [this, item, mp, row, name](const QString &t) {
                mp.write(item, t);
                // Only a property named exactly "Name" updates the list caption while typing.
                if (name == QLatin1String("Name"))
                    updateCaption(row);
            });
            // Only line edits get a refresh, so only properties edited as plain text can get the
            // "..." button below.
            refresh = [line, item, mp] { line->setText(mp.read(item).toString()); };
            editor = line;
        }
        editor->setObjectName(name);
        // editor() looks editors up here by property name.
        m_editors.insert(name, editor);
        // a property editor registered for the item's class opens from a button beside it
        if (ComponentRegistry::PropertyEditor registered = ComponentRegistry::instance().propertyEditor(item, name);
            registered && refresh) {
            auto *row_ = new QWidget;
            auto *h = new QHBoxLayout(row_);
            h->setContentsMargins(0, 0, 0, 0);
            h->addWidget(editor);
            auto *more = new QToolButton;
            more->setText(QStringLiteral("..."));
            h->addWidget(more);
            connect(more, &QToolButton::clicked, this, [this, registered, item, name, refresh] {
                // The line edit is reloaded from the item only when the registered editor reports
                // that it changed the value.
                if (registered(this, item, name))
                    refresh();
            });
            m_form->addRow(name, row_);
        } else {
            m_form->addRow(name, editor);
        }
    }
}
