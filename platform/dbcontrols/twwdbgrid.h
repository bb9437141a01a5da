#pragma once

#include "tdatasource.h"
#include <QColor>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStringList>
#include <QTableView>

class DataGridModel;

// The data grid: the rows of a data source in columns, following the data
// set's current row both ways. Columns come from the field-list lines of
// Selected ("name<TAB>width<TAB>caption<TAB>T|F") or, when it is empty,
// from the visible fields; ControlType gives columns a check box
// ("name;CheckBox;True;False") or a named custom editor
// ("name;CustomEdit;wwDBComboBox1"). A cell edited in place puts the data
// set into edit state; the row is posted when the user leaves it (or with
// Enter on a row in edit state); Escape cancels the row's changes. A
// refused post shows the database's message and keeps the row. A value the
// field refuses keeps its cell editor open, with its text and the focus,
// until it is put right or abandoned with Escape.
class TwwDBGrid : public QTableView
{
    Q_OBJECT
    Q_PROPERTY(TDataSource *DataSource READ dataSource WRITE setDataSource)
    Q_PROPERTY(QStringList Selected READ selected WRITE setSelected)
    Q_PROPERTY(QStringList ControlType READ controlType WRITE setControlType)
    Q_PROPERTY(GridOptions Options READ options WRITE setOptions)
    Q_PROPERTY(QColor TitleColor READ titleColor WRITE setTitleColor)
    Q_PROPERTY(int FixedCols READ fixedCols WRITE setFixedCols)
    Q_PROPERTY(ScrollBars ScrollBars READ scrollBars WRITE setScrollBars)
    Q_PROPERTY(TitleAlign TitleAlignment READ titleAlignment WRITE setTitleAlignment)
    Q_PROPERTY(int TitleLines READ titleLines WRITE setTitleLines)
    Q_PROPERTY(bool TitleButtons READ titleButtons WRITE setTitleButtons)
    Q_PROPERTY(bool ReadOnly READ isReadOnly WRITE setReadOnly)

public:
    enum GridOption {
        dgEditing = 0x1,
        dgTitles = 0x2,
        dgIndicator = 0x4,
        dgColumnResize = 0x8,
        dgColLines = 0x10,
        dgRowLines = 0x20,
        dgTabs = 0x40,
        dgRowSelect = 0x80,
        dgAlwaysShowSelection = 0x100,
        dgConfirmDelete = 0x200,
    };
    Q_DECLARE_FLAGS(GridOptions, GridOption)
    Q_FLAG(GridOptions)
    enum ScrollBars { ssNone, ssHorizontal, ssVertical, ssBoth };
    Q_ENUM(ScrollBars)
    enum TitleAlign { taLeftJustify, taCenter, taRightJustify };
    Q_ENUM(TitleAlign)

    explicit TwwDBGrid(QWidget *parent = nullptr);
    ~TwwDBGrid() override;

    TDataSource *dataSource() const;
    void setDataSource(TDataSource *source);
    QStringList selected() const { return m_selected; }
    void setSelected(const QStringList &lines);
    QStringList controlType() const { return m_controlType; }
    void setControlType(const QStringList &lines);
    GridOptions options() const { return m_options; }
    void setOptions(GridOptions options);
    QColor titleColor() const { return m_titleColor; }
    void setTitleColor(const QColor &color);
    // Stored with designs; columns do not freeze on this platform.
    int fixedCols() const { return m_fixedCols; }
    void setFixedCols(int columns) { m_fixedCols = columns; }
    ScrollBars scrollBars() const { return m_scrollBars; }
    void setScrollBars(ScrollBars bars);
    TitleAlign titleAlignment() const { return m_titleAlignment; }
    void setTitleAlignment(TitleAlign align);
    int titleLines() const { return m_titleLines; }
    void setTitleLines(int lines);
    bool titleButtons() const { return m_titleButtons; }
    void setTitleButtons(bool on);
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool on);

    DataGridModel *gridModel() const { return m_model; }
    // The editor that a CustomEdit column names: a child of the grid's window.
    QObject *findEditor(const QString &name) const;

    // Writes the text of the cell being edited to its field and closes its
    // editor; false when the field refused it (the message is shown, the
    // editor stays open with its text). True when no cell is being edited.
    bool commitEditor();
    // The cell editor open now (nullptr when none).
    QWidget *openEditor() const;

signals:
    void titleButtonClick(const QString &fieldName);

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void keyPressEvent(QKeyEvent *event) override;
    void commitData(QWidget *editor) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void applyColumns();
    void followDataSet();
    void followDataSetForced();
    void showError(const QString &text);
    // Back to the cell whose value was refused, its editor with the focus.
    void returnToRefusedCell();

    DataGridModel *m_model;
    QPointer<QWidget> m_refusedEditor;
    QPersistentModelIndex m_refusedIndex;
    QStringList m_selected;
    QStringList m_controlType;
    GridOptions m_options;
    QColor m_titleColor;
    ScrollBars m_scrollBars = ssBoth;
    TitleAlign m_titleAlignment = taLeftJustify;
    int m_fixedCols = 0;
    int m_titleLines = 1;
    bool m_titleButtons = false;
    bool m_readOnly = false;
    bool m_following = false;
    bool m_committing = false;
    bool m_commitRefused = false;
    bool m_refusalShown = false; // in the event that was refused
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TwwDBGrid::GridOptions)
