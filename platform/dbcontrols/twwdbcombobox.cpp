/*
 * Ties a combo box to one field through a FieldDataLink, and dataChanged redisplays the field's
 * text. The text is committed when an item is activated or editing finishes; for a non-editable
 * box, any change of the current text commits it. The first keystroke typed puts the data set into
 * edit through the link. The items are kept in m_items and refilled, sorted when asked, whenever
 * they or the sorting change. m_showing marks the control's own changes so none of them is
 * committed.
 */
#include "twwdbcombobox.h"

#include "dbmessage.h"

#include <QLineEdit>

TwwDBComboBox::TwwDBComboBox(QWidget *parent)
    : QComboBox(parent)
    , m_link(new FieldDataLink(this))
{
    // The box starts editable, matching the default csDropDown style.
    setEditable(true);
    setMaxVisibleItems(8);
    setInsertPolicy(QComboBox::NoInsert);
    connect(m_link, &FieldDataLink::dataChanged, this, &TwwDBComboBox::showValue);
    connect(this, &QComboBox::activated, this, &TwwDBComboBox::commit);
    // An editable box commits on activation and on editingFinished, so only a non-editable list
    // commits on each text change.
    connect(this, &QComboBox::currentTextChanged, this, [this] {
        if (!m_showing && !isEditable())
            commit();
    });
    // A line edit exists only while the box is editable; setStyle makes these connections for a
    // line edit created later.
    if (lineEdit()) {
        connect(lineEdit(), &QLineEdit::editingFinished, this, &TwwDBComboBox::commit);
        connect(lineEdit(), &QLineEdit::textEdited, this, &TwwDBComboBox::startEdit);
    }
}

TwwDBComboBox::~TwwDBComboBox()
{
    // The link, the line edit and the list are parts of this control and go
    // after the control's own part: what they signal from then on (the
    // combo's own text change as its list goes) must not reach it.
    disconnect(m_link, nullptr, this, nullptr);
    if (lineEdit()) {
        disconnect(lineEdit(), &QLineEdit::editingFinished, this, &TwwDBComboBox::commit);
        disconnect(lineEdit(), &QLineEdit::textEdited, this, &TwwDBComboBox::startEdit);
    }
    disconnect(this, &QComboBox::currentTextChanged, this, nullptr);
}

void TwwDBComboBox::setItems(const QStringList &items)
{
    m_items = items;
    fillItems();
}

void TwwDBComboBox::fillItems()
{
    m_showing = true;
    // clear() changes the current text, and m_showing keeps that change away from the field.
    clear();
    QStringList shown = m_items;
    if (m_sorted)
        shown.sort(Qt::CaseInsensitive);
    addItems(shown);
    m_showing = false;
    showValue();
}

void TwwDBComboBox::setStyle(ComboStyle style)
{
    m_style = style;
    setEditable(style == csDropDown);
    if (lineEdit()) {
        // UniqueConnection avoids doubled connections when the style is set to drop-down again on
        // the same line edit.
        connect(lineEdit(), &QLineEdit::editingFinished, this, &TwwDBComboBox::commit, Qt::UniqueConnection);
        connect(lineEdit(), &QLineEdit::textEdited, this, &TwwDBComboBox::startEdit, Qt::UniqueConnection);
    }
    showValue();
}

void TwwDBComboBox::setShowButton(bool on)
{
    m_showButton = on;
    // The arrow is hidden by giving the drop-down area zero width; an empty sheet brings back the
    // default look.
    setStyleSheet(on ? QString() : QStringLiteral("QComboBox::drop-down { width: 0px; border: none; }"));
}

void TwwDBComboBox::setSorted(bool on)
{
    m_sorted = on;
    fillItems();
}

void TwwDBComboBox::copySettingsTo(QComboBox *other) const
{
    // This sorts the same way as fillItems, so the copy shows the items in the same order.
    QStringList shown = m_items;
    if (m_sorted)
        shown.sort(Qt::CaseInsensitive);
    other->addItems(shown);
    other->setEditable(m_style == csDropDown);
    other->setMaxVisibleItems(maxVisibleItems());
    other->setInsertPolicy(QComboBox::NoInsert);
}

void TwwDBComboBox::showValue()
{
    m_showing = true;
    DataField *f = m_link->field();
    const QString text = f ? f->text() : QString();
    // findText gives -1 for a text that is not among the items, for example a field value "Other",
    // and setCurrentIndex(-1) then clears the selection.
    const int at = findText(text);
    if (isEditable())
        setEditText(text);
    setCurrentIndex(at);
    // setCurrentIndex replaces the edit text with the item's text or an empty one, so the field's
    // text is written again afterwards.
    if (isEditable())
        setEditText(text);
    // An unbound box is enabled; a bound box is disabled while its field is not found.
    setEnabled(m_link->dataSource() == nullptr || f != nullptr);
    m_showing = false;
}

void TwwDBComboBox::startEdit()
{
    m_link->editKeepingTyped(lineEdit(), &m_showing);
}

void TwwDBComboBox::commit()
{
    if (m_showing || !m_link->field())
        return;
    // Unchanged text is skipped, so leaving the box without a change never starts an edit.
    if (m_link->field()->text() == currentText())
        return;
    // When the field refuses the text, the message is shown and showValue puts the field's text
    // back.
    if (!m_link->setText(currentText())) {
        DbMessage::error(m_link->errorText());
        showValue();
    }
}
