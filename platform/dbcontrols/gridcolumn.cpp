/*
 * Builds grid or record-view column descriptions, either from a data set's visible fields or from
 * tab-separated field-list lines. applyControlTypes() then overlays check-box or custom editors by
 * field name, and line() writes a column back in the field-list form.
 */
#include "gridcolumn.h"

#include "adodataset.h"

QList<GridColumn> GridColumn::fromFields(const AdoDataSet &dataSet)
{
    QList<GridColumn> out;
    for (const DataField *f : dataSet.fields()) {
        if (!f->isVisible())
            continue;
        GridColumn c;
        c.fieldName = f->fieldName();
        if (f->isBoolean())
            c.control = CheckBox;
        out.append(c);
    }
    return out;
}

QList<GridColumn> GridColumn::fromLines(const QStringList &lines)
{
    QList<GridColumn> out;
    for (const QString &line : lines) {
        const QStringList parts = line.split(QLatin1Char('\t'));
        GridColumn c;
        c.fieldName = parts.value(0).trimmed();
        if (c.fieldName.isEmpty())
            continue;
        // A missing or non-numeric width reads as 0 (the field's own width), and negatives are
        // clamped to 0. For example, "Name\t20\tFull name\tT" gives width 20, caption "Full name"
        // and read-only.
        c.width = std::max(0, parts.value(1).trimmed().toInt());
        c.caption = parts.value(2);
        c.readOnly = parts.value(3).trimmed().compare(QLatin1String("T"), Qt::CaseInsensitive) == 0;
        out.append(c);
    }
    return out;
}

void GridColumn::applyControlTypes(QList<GridColumn> *columns, const QStringList &controlTypes)
{
    // Lines with fewer than two parts are skipped, and unknown kinds leave the column unchanged.
    // Every column with the name gets the editor, so duplicate names are all affected.
    for (const QString &line : controlTypes) {
        const QStringList parts = line.split(QLatin1Char(';'));
        if (parts.size() < 2)
            continue;
        const QString kind = parts.at(1).trimmed();
        for (GridColumn &c : *columns) {
            if (c.fieldName != parts.at(0).trimmed())
                continue;
            if (kind.compare(QLatin1String("CheckBox"), Qt::CaseInsensitive) == 0) {
                c.control = CheckBox;
                // Missing checked or unchecked parts default to "True" and "False".
                c.checkedValue = parts.value(2, QStringLiteral("True"));
                c.uncheckedValue = parts.value(3, QStringLiteral("False"));
            } else if (kind.compare(QLatin1String("CustomEdit"), Qt::CaseInsensitive) == 0) {
                c.control = CustomEdit;
                c.editorName = parts.value(2).trimmed();
            }
        }
    }
}

// Only the four field-list parts are written, so the control type is not part of the line.
QString GridColumn::line() const
{
    return fieldName + QLatin1Char('\t') + QString::number(width) + QLatin1Char('\t') + caption + QLatin1Char('\t')
           + (readOnly ? QLatin1Char('T') : QLatin1Char('F'));
}
