/*
 * Shows a data source's rows in a QTableView over a DataGridModel and keeps the current cell and
 * the data set's current record in step both ways: followDataSet moves the cell on the source's
 * currentChanged or a model reset, and currentChanged moves the record when the user changes row.
 * m_following marks moves the grid makes itself so they are not fed back to the data set. Cell
 * edits pass through commitData, which notes the model's editFailed; a refused value keeps its
 * editor (m_refusedEditor, m_refusedIndex) open and focused, and closeEditor, currentChanged and
 * returnToRefusedCell bring the user back to it until Escape reverts it.
 */
#include "twwdbgrid.h"

#include "adodataset.h"
#include "datagriddelegate.h"
#include "datagridmodel.h"
#include "dbmessage.h"
#include "tdatasource.h"

#include <QHeaderView>
#include <QKeyEvent>

TwwDBGrid::TwwDBGrid(QWidget *parent)
    : QTableView(parent)
    , m_model(new DataGridModel(this))
    , m_options(dgEditing | dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines | dgTabs
                | dgConfirmDelete)
{
    setModel(m_model);
    setItemDelegate(new DataGridDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    // Row height is the font height plus 6 pixels; e.g. a 16-pixel font gives 22-pixel rows.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    // After a reset the columns get their widths again and the current cell goes back to the data
    // set's current record.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        applyColumns();
        followDataSet();
    });
    // editFailed counts as a refusal only during a commit this grid started; its message is shown
    // by the next connection.
    connect(m_model, &DataGridModel::editFailed, this, [this] {
        if (m_committing)
            m_commitRefused = true;
    });
    connect(m_model, &DataGridModel::editFailed, this, &TwwDBGrid::showError);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        // Clicks reach titleButtonClick only with TitleButtons on; setTitleButtons also makes the
        // header sections unclickable when off.
        if (m_titleButtons && section >= 0 && section < m_model->columnCount())
            emit titleButtonClick(m_model->column(section).fieldName);
    });
    // Applies the default options, alignment and title buttons to the view and headers from the
    // start.
    setOptions(m_options);
    setTitleAlignment(m_titleAlignment);
    setTitleButtons(false);
}

TwwDBGrid::~TwwDBGrid()
{
    // The model and the header are parts of the grid and go after the
    // grid's own part: what they signal from then on must not reach it.
    disconnect(m_model, nullptr, this, nullptr);
    disconnect(horizontalHeader(), nullptr, this, nullptr);
}

TDataSource *TwwDBGrid::dataSource() const
{
    return m_model->dataSource();
}

void TwwDBGrid::setDataSource(TDataSource *source)
{
    // The old source is disconnected first so the grid stops following the old source's current
    // record.
    if (TDataSource *old = m_model->dataSource())
        disconnect(old, &TDataSource::currentChanged, this, &TwwDBGrid::followDataSet);
    m_model->setDataSource(source);
    if (source)
        connect(source, &TDataSource::currentChanged, this, &TwwDBGrid::followDataSet);
}

void TwwDBGrid::setSelected(const QStringList &lines)
{
    m_selected = lines;
    QList<GridColumn> columns = GridColumn::fromLines(lines);
    // ControlType is applied each time the columns are rebuilt, which is why setControlType
    // rebuilds through setSelected.
    GridColumn::applyControlTypes(&columns, m_controlType);
    m_model->setColumns(columns);
}

void TwwDBGrid::setControlType(const QStringList &lines)
{
    m_controlType = lines;
    setSelected(m_selected);
}

void TwwDBGrid::setOptions(GridOptions options)
{
    m_options = options;
    horizontalHeader()->setVisible(options.testFlag(dgTitles));
    verticalHeader()->setVisible(options.testFlag(dgIndicator));
    horizontalHeader()->setSectionResizeMode(options.testFlag(dgColumnResize) ? QHeaderView::Interactive
                                                                                : QHeaderView::Fixed);
    // QTableView has one grid-line switch, so either column or row lines turn all lines on.
    setShowGrid(options.testFlag(dgColLines) || options.testFlag(dgRowLines));
    setTabKeyNavigation(options.testFlag(dgTabs));
    setSelectionBehavior(options.testFlag(dgRowSelect) ? QAbstractItemView::SelectRows
                                                        : QAbstractItemView::SelectItems);
    // Editing needs both dgEditing and ReadOnly off; setReadOnly reruns this method for that
    // reason.
    m_model->setEditable(options.testFlag(dgEditing) && !m_readOnly);
}

void TwwDBGrid::setTitleColor(const QColor &color)
{
    m_titleColor = color;
    QPalette p = horizontalHeader()->palette();
    // An invalid color returns the header to the grid's own button color.
    p.setColor(QPalette::Button, color.isValid() ? color : palette().color(QPalette::Button));
    horizontalHeader()->setPalette(p);
}

void TwwDBGrid::setScrollBars(ScrollBars bars)
{
    m_scrollBars = bars;
    const bool h = bars == ssHorizontal || bars == ssBoth;
    const bool v = bars == ssVertical || bars == ssBoth;
    setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(v ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void TwwDBGrid::setTitleAlignment(TitleAlign align)
{
    m_titleAlignment = align;
    const Qt::Alignment h = align == taCenter ? Qt::AlignHCenter : align == taRightJustify ? Qt::AlignRight : Qt::AlignLeft;
    horizontalHeader()->setDefaultAlignment(h | Qt::AlignVCenter);
}

void TwwDBGrid::setTitleLines(int lines)
{
    // Fewer than one line is raised to one; e.g. 2 lines with a 15-pixel font give a minimum
    // header height of 36.
    m_titleLines = std::max(1, lines);
    horizontalHeader()->setMinimumHeight(fontMetrics().height() * m_titleLines + 6);
}

void TwwDBGrid::setTitleButtons(bool on)
{
    m_titleButtons = on;
    horizontalHeader()->setSectionsClickable(on);
}

void TwwDBGrid::setReadOnly(bool on)
{
    m_readOnly = on;
    setOptions(m_options);
}

QObject *TwwDBGrid::findEditor(const QString &name) const
{
    if (name.isEmpty())
        return nullptr;
    // Searches the grid's own children first, then each ancestor's in turn, so the nearest object
    // of that name is found.
    for (QObject *o = const_cast<TwwDBGrid *>(this); o; o = o->parent()) {
        if (QObject *found = o->findChild<QObject *>(name))
            return found;
    }
    return nullptr;
}

void TwwDBGrid::applyColumns()
{
    // The wider of the average character and the digit zero is the unit width.
    const int charWidth = std::max(fontMetrics().averageCharWidth(), fontMetrics().horizontalAdvance(QLatin1Char('0')));
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const GridColumn &col = m_model->column(c);
        const DataField *f = m_model->fieldAt(c);
        // A column's own width in characters wins, else the field's display width, else 10
        // characters.
        int chars = col.width > 0 ? col.width : (f ? f->displayWidth() : 10);
        const QString title = m_model->headerData(c, Qt::Horizontal).toString();
        // A title never shows cut when its column is given no width of its own.
        const int titleWidth = fontMetrics().horizontalAdvance(title) + 12;
        // E.g. 10 characters at 7 pixels give 78 pixels; a title 90 pixels wide then raises a
        // column with no width of its own to 102.
        int width = chars * charWidth + 8;
        if (col.width <= 0)
            width = std::max(width, titleWidth);
        setColumnWidth(c, width);
    }
}

void TwwDBGrid::followDataSet()
{
    TDataSource *source = m_model->dataSource();
    AdoDataSet *ds = source && source->isActive() ? source->dataSet() : nullptr;
    // Nothing to follow without an active data set or with an empty model.
    if (!ds || m_model->rowCount() == 0 || m_model->columnCount() == 0)
        return;
    // recNo counts from 1, model rows from 0.
    const int row = ds->recNo() - 1;
    // A record outside the model's rows, or one whose row is already current, changes nothing.
    if (row < 0 || row >= m_model->rowCount() || (currentIndex().isValid() && currentIndex().row() == row))
        return;
    // m_following keeps currentChanged from writing this move back to the data set.
    m_following = true;
    // Keeps the current column; with no current cell, the first.
    const int column = currentIndex().isValid() ? currentIndex().column() : 0;
    setCurrentIndex(m_model->index(row, column));
    m_following = false;
}

QWidget *TwwDBGrid::openEditor() const
{
    // A refused editor counts as open even when the view has left editing state.
    if (m_refusedEditor)
        return m_refusedEditor;
    return state() == QAbstractItemView::EditingState ? indexWidget(currentIndex()) : nullptr;
}

bool TwwDBGrid::commitEditor()
{
    QWidget *editor = openEditor();
    if (!editor)
        return true;
    commitData(editor);
    // The refused editor stays open and the caller gets false.
    if (m_refusedEditor == editor)
        return false;
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

void TwwDBGrid::commitData(QWidget *editor)
{
    // One key or click may try a refused value more than once (the focus
    // moves, then the cell): it is tried, and refused, once.
    if (editor && editor == m_refusedEditor && m_refusalShown) {
        // Marks this try refused without asking the model again, so the message is not shown a
        // second time.
        m_commitRefused = true;
        return;
    }
    // m_committing lets the editFailed handler tell refusals of this commit from other failures.
    m_committing = true;
    m_commitRefused = false;
    QTableView::commitData(editor);
    m_committing = false;
    if (m_commitRefused && editor) {
        m_refusedEditor = editor;
        // the cell under the editor (the current cell may have moved on already)
        m_refusedIndex = indexAt(editor->geometry().center());
        // until the user types or clicks again
        m_refusalShown = true;
        editor->removeEventFilter(this);
        editor->installEventFilter(this);
    } else if (m_refusedEditor == editor) {
        m_refusedEditor = nullptr;
        m_refusedIndex = QPersistentModelIndex();
    }
}

bool TwwDBGrid::eventFilter(QObject *watched, QEvent *event)
{
    // A key or click inside the refused editor lets the next commit try the value and show its
    // message again.
    if (watched == m_refusedEditor && (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress))
        m_refusalShown = false;
    return QTableView::eventFilter(watched, event);
}

void TwwDBGrid::mousePressEvent(QMouseEvent *event)
{
    m_refusalShown = false;
    QTableView::mousePressEvent(event);
}

void TwwDBGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (editor && editor == m_refusedEditor) {
        // RevertModelCache, sent for Escape, is the only hint that lets a refused editor close,
        // and it clears the refusal.
        if (hint != QAbstractItemDelegate::RevertModelCache) {
            // The refused value stays in its cell, to be put right or
            // abandoned with Escape; nothing typed next goes elsewhere.
            returnToRefusedCell();
            return;
        }
        m_refusedEditor = nullptr;
        m_refusedIndex = QPersistentModelIndex();
    }
    QTableView::closeEditor(editor, hint);
}

void TwwDBGrid::returnToRefusedCell()
{
    if (!m_refusedEditor)
        return;
    // m_following stops currentChanged from moving the data set's record while the grid returns to
    // the cell.
    if (m_refusedIndex.isValid() && currentIndex() != QModelIndex(m_refusedIndex)) {
        m_following = true;
        selectionModel()->setCurrentIndex(m_refusedIndex, QItemSelectionModel::ClearAndSelect);
        m_following = false;
    }
    m_refusedEditor->setFocus(Qt::OtherFocusReason);
}

void TwwDBGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (m_refusedEditor && m_refusedIndex.isValid() && current != QModelIndex(m_refusedIndex)) {
        // A cell whose value was refused is not left behind.
        QMetaObject::invokeMethod(this, &TwwDBGrid::returnToRefusedCell, Qt::QueuedConnection);
        return;
    }
    // Only a row change the user made moves the record; a move within one row, or one the grid
    // made itself, is left alone.
    if (m_following || !current.isValid() || (previous.isValid() && previous.row() == current.row()))
        return;
    TDataSource *source = m_model->dataSource();
    AdoDataSet *ds = source && source->isActive() ? source->dataSet() : nullptr;
    if (!ds || ds->recNo() == current.row() + 1)
        return;
    // Reading recNo again afterwards is how a refused move is found.
    ds->setRecNo(current.row() + 1);
    if (ds->recNo() != current.row() + 1) {
        // The row could not be left (its change was refused): back to it.
        const QString why = ds->errorText();
        // The forced follow skips followDataSet's checks, so the cell returns to the data set's
        // record even though that row is not current.
        QMetaObject::invokeMethod(this, [this] { followDataSetForced(); }, Qt::QueuedConnection);
        showError(why);
    }
}

void TwwDBGrid::followDataSetForced()
{
    m_following = true;
    TDataSource *source = m_model->dataSource();
    AdoDataSet *ds = source && source->isActive() ? source->dataSet() : nullptr;
    // recNo 1..rowCount maps to rows 0..rowCount-1; the column is kept, or 0 when no cell is
    // current (column -1).
    if (ds && ds->recNo() > 0 && ds->recNo() <= m_model->rowCount())
        setCurrentIndex(m_model->index(ds->recNo() - 1, std::max(0, currentIndex().column())));
    m_following = false;
}

void TwwDBGrid::keyPressEvent(QKeyEvent *event)
{
    m_refusalShown = false; // a new key: a refused value is tried (and told) again
    TDataSource *source = m_model->dataSource();
    AdoDataSet *ds = source && source->isActive() ? source->dataSet() : nullptr;
    // Escape and Enter act on the whole row only while no cell editor is open; with an editor they
    // go on to QTableView.
    if (ds && ds->isEditing() && state() != QAbstractItemView::EditingState) {
        if (event->key() == Qt::Key_Escape) {
            ds->cancel();
            return;
        }
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            if (!ds->post())
                showError(ds->errorText());
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

void TwwDBGrid::showError(const QString &text)
{
    // Each error the grid shows, including the model's editFailed texts, goes through here.
    DbMessage::error(text);
}
