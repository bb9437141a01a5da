#pragma once

#include <QStyledItemDelegate>

class TwwDBGrid;

// The in-place editors of a data grid: a copy of the column's named custom
// editor (combo box or spin editor), or a line edit with the field's edit
// mask.
class DataGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit DataGridDelegate(TwwDBGrid *grid);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    TwwDBGrid *m_grid;
};
