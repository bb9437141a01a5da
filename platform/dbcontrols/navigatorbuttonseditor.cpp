/*
 * Non-modal dialog that edits a TwwDBNavigator's button list. Every action changes the navigator
 * directly, then refresh() rebuilds the list from navigator->buttons() and modified() is emitted.
 * List rows and navigator buttons share indexes, which is what delete and move rely on. The
 * navigator is held in a QPointer, so each action first checks that it still exists.
 */
#include "navigatorbuttonseditor.h"

#include "twwdbnavigator.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

NavigatorButtonsEditor::NavigatorButtonsEditor(TwwDBNavigator *navigator, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
    , m_navigator(navigator)
    , m_list(new QListWidget(this))
    , m_addDialogs(new QPushButton(QStringLiteral("Add InfoPower Dialogs"), this))
{
    setObjectName(QStringLiteral("NavigatorButtonsEditor"));
    // The title uses the navigator's object name read at construction, so renaming later does not
    // update it.
    setWindowTitle(QStringLiteral("Editing ") + navigator->objectName() + QStringLiteral(".Buttons"));
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_list, 1);
    auto *side = new QVBoxLayout;
    auto *add = new QPushButton(QStringLiteral("&Add"), this);
    auto *remove = new QPushButton(QStringLiteral("&Delete"), this);
    auto *up = new QPushButton(QStringLiteral("Move &Up"), this);
    auto *down = new QPushButton(QStringLiteral("Move Dow&n"), this);
    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    m_addDialogs->setObjectName(QStringLiteral("AddDialogsButton"));
    m_addDialogs->setToolTip(QStringLiteral("Add InfoPower Dialogs"));
    m_addDialogs->setIcon(TwwNavButton::defaultGlyph(TwwNavButton::nbsRecordViewDialog));
    for (QWidget *w : {static_cast<QWidget *>(add), static_cast<QWidget *>(remove), static_cast<QWidget *>(up),
                       static_cast<QWidget *>(down), static_cast<QWidget *>(divider),
                       static_cast<QWidget *>(m_addDialogs)})
        side->addWidget(w);
    side->addStretch(1);
    layout->addLayout(side);
    connect(add, &QPushButton::clicked, this, [this] {
        if (!m_navigator)
            return;
        m_navigator->addButton(TwwNavButton::nbsCustom);
        refresh();
        emit modified();
    });
    // The row is also checked against the navigator's current button count, in case the list and
    // navigator are out of step.
    connect(remove, &QPushButton::clicked, this, [this] {
        const int row = m_list->currentRow();
        if (!m_navigator || row < 0 || row >= m_navigator->buttons().size())
            return;
        m_navigator->removeButton(m_navigator->buttons().at(row));
        refresh();
        emit modified();
    });
    connect(up, &QPushButton::clicked, this, [this] { move(-1); });
    connect(down, &QPushButton::clicked, this, [this] { move(1); });
    connect(m_addDialogs, &QPushButton::clicked, this, &NavigatorButtonsEditor::addDialogButtons);
    refresh();
    resize(360, 320);
}

NavigatorButtonsEditor *NavigatorButtonsEditor::open(TwwDBNavigator *navigator, QWidget *parent)
{
    auto *editor = new NavigatorButtonsEditor(navigator, parent);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->show();
    editor->raise();
    return editor;
}

// The previous row is kept, clamped to the new last row. An empty list gives -1, meaning no
// selection.
void NavigatorButtonsEditor::refresh()
{
    const int row = m_list->currentRow();
    m_list->clear();
    if (!m_navigator)
        return;
    for (TwwNavButton *b : m_navigator->buttons())
        m_list->addItem(new QListWidgetItem(b->icon(), b->objectName()));
    m_list->setCurrentRow(std::min(row, m_list->count() - 1));
}

// Reordering rebuilds every button. The buttons are captured in the new order, the navigator is
// emptied through setButtonStyles({}), and each is added back with its style, hint and glyph. For
// example, row 2 with step -1 swaps rows 1 and 2.
void NavigatorButtonsEditor::move(int step)
{
    const int row = m_list->currentRow();
    if (!m_navigator || row < 0)
        return;
    const QList<TwwNavButton *> buttons = m_navigator->buttons();
    const int to = row + step;
    if (to < 0 || to >= buttons.size())
        return;
    // Rebuild in the new order, keeping each button's hint, glyph and name.
    QList<TwwNavButton *> order = buttons;
    order.move(row, to);
    struct Saved { TwwNavButton::Style style; QString hint; QIcon glyph; QString name; };
    QList<Saved> saved;
    for (TwwNavButton *b : order)
        saved.append({b->style(), b->hint(), b->glyph(), b->objectName()});
    m_navigator->setButtonStyles({});
    for (const Saved &s : saved) {
        TwwNavButton *b = m_navigator->addButton(s.style, s.hint, s.glyph);
        // Only custom buttons get their saved name back. The others take whatever name addButton()
        // gives their style.
        if (s.style == TwwNavButton::nbsCustom)
            b->setObjectName(s.name);
    }
    refresh();
    // refresh() would reselect the old row, so the moved button's new row is selected explicitly.
    m_list->setCurrentRow(to);
    emit modified();
}

// A style already on the navigator is skipped, so repeated clicks add nothing. modified() is
// emitted only when at least one button was added.
int NavigatorButtonsEditor::addDialogButtons()
{
    if (!m_navigator)
        return 0;
    int added = 0;
    for (TwwNavButton::Style s : {TwwNavButton::nbsFilterDialog, TwwNavButton::nbsLocateDialog,
                                  TwwNavButton::nbsRecordViewDialog}) {
        if (!m_navigator->button(s)) {
            m_navigator->addButton(s);
            ++added;
        }
    }
    refresh();
    if (added > 0)
        emit modified();
    return added;
}
