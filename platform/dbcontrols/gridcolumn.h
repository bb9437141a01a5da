#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One column of a grid or one line of a record view: a field-list line
// "name<TAB>width<TAB>caption<TAB>T|F" and the field's special editor, from
// a control-type line "name;CheckBox;True;False" or "name;CustomEdit;editor".
struct GridColumn
{
    enum Control { Plain, CheckBox, CustomEdit };

    QString fieldName;
    int width = 0;        // characters; 0: the field's own display width
    QString caption;      // empty: the field's label
    bool readOnly = false;
    Control control = Plain;
    QString checkedValue = QStringLiteral("True");
    QString uncheckedValue = QStringLiteral("False");
    QString editorName;   // CustomEdit: the object name of the editor to copy

    // One column per visible field of the data set, Booleans with a check box.
    static QList<GridColumn> fromFields(const class AdoDataSet &dataSet);
    // Reads the field-list lines; lines without a field name are skipped.
    static QList<GridColumn> fromLines(const QStringList &lines);
    // Gives the columns their special editors from control-type lines.
    static void applyControlTypes(QList<GridColumn> *columns, const QStringList &controlTypes);
    QString line() const;
};
