/*
 * Searches the source's active data set row by row for a field value, either from the first row or
 * from the row after the current one. It can also run a modal dialog that edits the search
 * settings. The dialog's First and Next buttons copy the widgets into the members and then call
 * find. Only a successful find closes the dialog with OK, so after a failed search the dialog
 * stays open for another try. fieldNames decides which fields the dialog offers.
 */
#include "twwlocatedialog.h"

#include "adodataset.h"
#include "datafield.h"
#include "dbmessage.h"
#include "modalrunner.h"
#include "tdatasource.h"

#include <algorithm>

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TwwLocateDialog::TwwLocateDialog(QObject *parent)
    : QObject(parent)
{
}

QStringList TwwLocateDialog::fieldNames() const
{
    QStringList out;
    AdoDataSet *ds = m_source && m_source->isActive() ? m_source->dataSet() : nullptr;
    if (!ds)
        return out;
    // With fsAllFields every field is offered; otherwise only the visible ones are.
    for (const DataField *f : ds->fields())
        if (m_fieldSelection == fsAllFields || f->isVisible())
            out.append(f->fieldName());
    // Sorting by name ignores case; sorting by field number keeps the data set's own order.
    if (m_sortFields == fsSortByFieldName)
        out.sort(Qt::CaseInsensitive);
    return out;
}

bool TwwLocateDialog::matches(const QString &text) const
{
    const Qt::CaseSensitivity cs = m_caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    switch (m_matchType) {
    case mtExactMatch:
        return text.compare(m_fieldValue, cs) == 0;
    case mtPartialMatchStart:
        return text.startsWith(m_fieldValue, cs);
    case mtPartialMatchAny:
        return text.contains(m_fieldValue, cs);
    }
    // Reached only for a value outside the enum.
    return false;
}

bool TwwLocateDialog::find(bool fromStart)
{
    AdoDataSet *ds = m_source && m_source->isActive() ? m_source->dataSet() : nullptr;
    if (!ds)
        return false;
    const DataField *f = ds->findField(m_searchField);
    if (!f) {
        if (m_showMessages)
            DbMessage::error(QStringLiteral("Field '%1' not found.").arg(m_searchField));
        return false;
    }
    // A failed browse-mode check always shows the data set's error, even when ShowMessages is off.
    if (!ds->checkBrowseMode()) {
        DbMessage::error(ds->errorText());
        return false;
    }
    const int count = ds->recordCount();
    // recNo is 1-based, as setRecNo(r + 1) shows, so starting at index recNo() begins just after
    // the current row: on record 3 the scan starts at index 3, the fourth row. A negative recNo is
    // clamped to 0.
    for (int r = fromStart ? 0 : std::max(0, ds->recNo()); r < count; ++r) {
        if (matches(f->editText(ds->valueAt(r, f)))) {
            // Turns the 0-based row index back into a 1-based record number.
            ds->setRecNo(r + 1);
            return true;
        }
    }
    // From the start, nothing matched at all; from the current row, only the later rows were
    // checked, hence the two messages.
    if (m_showMessages)
        DbMessage::notice(fromStart ? notFoundMessage() : noMoreMessage());
    return false;
}

bool TwwLocateDialog::findFirst()
{
    return find(true);
}

bool TwwLocateDialog::findNext()
{
    return find(false);
}

bool TwwLocateDialog::execute()
{
    AdoDataSet *ds = m_source && m_source->isActive() ? m_source->dataSet() : nullptr;
    if (!ds)
        return false;
    // The dialog lives on the stack, and the widgets parented to it are deleted with it. It has a
    // parent window only when this component's parent is a widget.
    QDialog dialog(qobject_cast<QWidget *>(parent()));
    dialog.setObjectName(QStringLiteral("LocateDialogForm"));
    dialog.setWindowTitle(m_caption);
    auto *layout = new QVBoxLayout(&dialog);
    auto *valueLabel = new QLabel(QStringLiteral("Field &Value"), &dialog);
    auto *value = new QLineEdit(m_fieldValue, &dialog);
    value->setObjectName(QStringLiteral("SearchValue"));
    valueLabel->setBuddy(value);
    layout->addWidget(valueLabel);
    layout->addWidget(value);

    auto *middle = new QHBoxLayout;
    auto *fieldsBox = new QGroupBox(QStringLiteral("Fields"), &dialog);
    auto *fieldsLayout = new QVBoxLayout(fieldsBox);
    auto *fields = new QListWidget(fieldsBox);
    fields->setObjectName(QStringLiteral("FieldsList"));
    // The fields under their captions, sorted as the captions read; the
    // search goes by the field's name.
    QList<std::pair<QString, QString>> offered;
    for (const QString &name : fieldNames()) {
        const DataField *f = ds->findField(name);
        offered.append({f ? f->displayLabel() : name, name});
    }
    // fieldNames sorted by name; this sorts again by display label, and the stable sort keeps
    // equal captions in name order.
    if (m_sortFields == fsSortByFieldName)
        std::stable_sort(offered.begin(), offered.end(), [](const auto &a, const auto &b) {
            return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
        });
    int currentRow = -1;
    for (const auto &[caption, name] : offered) {
        auto *item = new QListWidgetItem(caption, fields);
        item->setData(Qt::UserRole, name);
        // The first item whose name equals the search field, ignoring case, becomes current. With
        // no match row 0 is current, so take reads the first field.
        if (currentRow < 0 && name.compare(m_searchField, Qt::CaseInsensitive) == 0)
            currentRow = fields->count() - 1;
    }
    fields->setCurrentRow(qMax(0, currentRow));
    fieldsLayout->addWidget(fields);
    middle->addWidget(fieldsBox, 1);

    auto *right = new QVBoxLayout;
    auto *matchBox = new QGroupBox(QStringLiteral("Match Type"), &dialog);
    auto *matchLayout = new QVBoxLayout(matchBox);
    // The array index equals the MatchType value: match[m_matchType] checks the stored type, and
    // take turns the checked index back into a MatchType.
    QRadioButton *match[3] = {new QRadioButton(QStringLiteral("&Exact Match"), matchBox),
                              new QRadioButton(QStringLiteral("Partial Match at &Beginning"), matchBox),
                              new QRadioButton(QStringLiteral("Partial Match &Anywhere"), matchBox)};
    for (int i = 0; i < 3; ++i) {
        match[i]->setObjectName(QStringLiteral("Match%1").arg(i));
        matchLayout->addWidget(match[i]);
    }
    match[m_matchType]->setChecked(true);
    right->addWidget(matchBox);
    auto *caseBox = new QCheckBox(QStringLiteral("&Case Sensitive"), &dialog);
    caseBox->setObjectName(QStringLiteral("CaseSensitive"));
    caseBox->setChecked(m_caseSensitive);
    right->addWidget(caseBox);
    right->addStretch(1);
    middle->addLayout(right);
    layout->addLayout(middle, 1);

    auto *buttons = new QDialogButtonBox(&dialog);
    auto *first = buttons->addButton(QStringLiteral("&First"), QDialogButtonBox::ActionRole);
    auto *next = buttons->addButton(QStringLiteral("&Next"), QDialogButtonBox::ActionRole);
    auto *cancel = buttons->addButton(QDialogButtonBox::Cancel);
    first->setObjectName(QStringLiteral("FirstButton"));
    next->setObjectName(QStringLiteral("NextButton"));
    cancel->setObjectName(QStringLiteral("CancelButton"));
    (m_defaultButton == dbFindFirst ? first : next)->setDefault(true);
    layout->addWidget(buttons);

    // Copies the widgets into the members before each search. The settings therefore stay changed
    // even if the search fails and the dialog is then cancelled.
    auto take = [&] {
        m_fieldValue = value->text();
        if (fields->currentItem())
            m_searchField = fields->currentItem()->data(Qt::UserRole).toString();
        for (int i = 0; i < 3; ++i)
            if (match[i]->isChecked())
                m_matchType = MatchType(i);
        m_caseSensitive = caseBox->isChecked();
    };
    // A failed search keeps the dialog open, and find's message appears over it.
    connect(first, &QPushButton::clicked, &dialog, [&] {
        take();
        if (findFirst())
            dialog.accept();
    });
    connect(next, &QPushButton::clicked, &dialog, [&] {
        take();
        if (findNext())
            dialog.accept();
    });
    connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    // At least 420 by 300, or larger if the contents need it.
    dialog.resize(dialog.sizeHint().expandedTo(QSize(420, 300)));
    value->setFocus();
    // Handlers may change the finished dialog before it shows, but the dialog is destroyed when
    // execute returns.
    emit initDialog(&dialog);
    // Accepted only through a successful First or Next.
    return ModalRunner::exec(&dialog) == QDialog::Accepted;
}
