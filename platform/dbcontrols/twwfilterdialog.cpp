/*
 * Builds and runs a filter dialog over a data source's data set. criteria turns field-value pairs
 * into a quoted filter expression; apply sets it on the data set and restores the previous filter
 * on refusal. execute fills a table with the visible fields, lets the user choose a match type,
 * and on OK runs apply, keeping the dialog open while the data set refuses.
 */
#include "twwfilterdialog.h"

#include "adodataset.h"
#include "dbmessage.h"
#include "modalrunner.h"
#include "tdatasource.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

TwwFilterDialog::TwwFilterDialog(QObject *parent)
    : QObject(parent)
{
}

QString TwwFilterDialog::criteria(const QList<QPair<QString, QString>> &conditions, MatchType match)
{
    QStringList parts;
    for (const auto &c : conditions) {
        // Pairs without a value are left out. So are field names containing ']', which the bracket
        // quoting cannot enclose.
        if (c.second.isEmpty() || c.first.contains(QLatin1Char(']')))
            continue;
        QString value = c.second;
        // Wildcards typed by the user stay plain characters of the value.
        value.remove(QLatin1Char('*')).remove(QLatin1Char('%'));
        // Example: Name with "O'Br*" at the start gives [Name] LIKE 'O''Br*'. The typed star is
        // removed and the quote is doubled. Several pairs are joined with AND; no usable pair
        // gives an empty string.
        value.replace(QLatin1String("'"), QLatin1String("''"));
        const QString field = QLatin1Char('[') + c.first + QLatin1Char(']');
        switch (match) {
        case mtExactMatch:
            parts.append(field + QStringLiteral(" = '") + value + QLatin1Char('\''));
            break;
        case mtPartialMatchStart:
            parts.append(field + QStringLiteral(" LIKE '") + value + QStringLiteral("*'"));
            break;
        case mtPartialMatchAny:
            parts.append(field + QStringLiteral(" LIKE '*") + value + QStringLiteral("*'"));
            break;
        }
    }
    return parts.join(QStringLiteral(" AND "));
}

bool TwwFilterDialog::apply(const QList<QPair<QString, QString>> &conditions)
{
    AdoDataSet *ds = m_source && m_source->isActive() ? m_source->dataSet() : nullptr;
    if (!ds)
        return false;
    const QString text = criteria(conditions, m_matchType);
    // An empty criteria removes the filter instead of setting an empty one.
    if (text.isEmpty())
        return ds->setFiltered(false);
    const QString before = ds->filter();
    const bool wasFiltered = ds->isFiltered();
    if (!ds->setFiltered(false) || !ds->setFilter(text) || !ds->setFiltered(true)) {
        // The first error's text is taken before the restore, so errors raised while restoring
        // cannot replace it.
        const QString why = ds->errorText();
        ds->setFilter(before);
        ds->setFiltered(wasFiltered);
        // The restored filter and flag leave the data set as it was before the call.
        return ds->fail(why);
    }
    return true;
}

bool TwwFilterDialog::execute()
{
    AdoDataSet *ds = m_source && m_source->isActive() ? m_source->dataSet() : nullptr;
    if (!ds)
        return false;
    QDialog dialog(qobject_cast<QWidget *>(parent()));
    dialog.setObjectName(QStringLiteral("FilterDialogForm"));
    dialog.setWindowTitle(m_caption);
    auto *layout = new QVBoxLayout(&dialog);
    auto *table = new QTableWidget(0, 2, &dialog);
    table->setObjectName(QStringLiteral("FilterFields"));
    table->setHorizontalHeaderLabels({QStringLiteral("Field"), QStringLiteral("Value")});
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
    // Hidden fields get no row. Each row keeps the field name in UserRole for apply, shows the
    // label, and has a read-only name cell.
    for (const DataField *f : ds->fields()) {
        if (!f->isVisible())
            continue;
        const int row = table->rowCount();
        table->insertRow(row);
        auto *name = new QTableWidgetItem(f->displayLabel());
        name->setData(Qt::UserRole, f->fieldName());
        name->setFlags(Qt::ItemIsEnabled);
        table->setItem(row, 0, name);
        table->setItem(row, 1, new QTableWidgetItem());
    }
    table->resizeColumnToContents(0);
    layout->addWidget(table, 1);
    auto *matchBox = new QGroupBox(QStringLiteral("Match Type"), &dialog);
    auto *matchLayout = new QHBoxLayout(matchBox);
    QRadioButton *match[3] = {new QRadioButton(QStringLiteral("&Exact Match"), matchBox),
                              new QRadioButton(QStringLiteral("Partial Match at &Beginning"), matchBox),
                              new QRadioButton(QStringLiteral("Partial Match &Anywhere"), matchBox)};
    for (QRadioButton *b : match)
        matchLayout->addWidget(b);
    // The radio buttons are in the enum's order, so the match type indexes them directly.
    match[m_matchType]->setChecked(true);
    layout->addWidget(matchBox);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    auto *clear = buttons->addButton(QStringLiteral("C&lear"), QDialogButtonBox::ResetRole);
    clear->setObjectName(QStringLiteral("ClearButton"));
    layout->addWidget(buttons);
    // Clear only empties the values. Confirming with all values empty then removes the filter
    // through apply.
    connect(clear, &QPushButton::clicked, &dialog, [&] {
        for (int r = 0; r < table->rowCount(); ++r)
            table->item(r, 1)->setText(QString());
    });
    connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        // The chosen match type is stored even if apply then refuses.
        for (int i = 0; i < 3; ++i)
            if (match[i]->isChecked())
                m_matchType = MatchType(i);
        QList<QPair<QString, QString>> conditions;
        for (int r = 0; r < table->rowCount(); ++r)
            conditions.append({table->item(r, 0)->data(Qt::UserRole).toString(), table->item(r, 1)->text()});
        // On refusal, the error is shown and the dialog stays open for another try.
        if (!apply(conditions)) {
            DbMessage::error(ds->errorText());
            return;
        }
        dialog.accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    dialog.resize(420, 360);
    // Emitted before the dialog runs, so the host can adjust it.
    emit initDialog(&dialog);
    return ModalRunner::exec(&dialog) == QDialog::Accepted;
}
