/*
 * Ties a QLineEdit to one field: showValue draws the field's text under the chosen mask,
 * textEdited asks the link to start editing, and editingFinished runs commit to write the text
 * back. m_showing marks showValue's own setText, so commit ignores that text while it is being
 * set.
 */
#include "twwdbedit.h"

#include "editmask.h"
#include "dbmessage.h"

#include <QKeyEvent>
#include <QRegularExpression>

TwwDBEdit::TwwDBEdit(QWidget *parent)
    : QLineEdit(parent)
    , m_link(new FieldDataLink(this))
{
    connect(m_link, &FieldDataLink::dataChanged, this, &TwwDBEdit::showValue);
    connect(this, &QLineEdit::editingFinished, this, &TwwDBEdit::commit);
    connect(this, &QLineEdit::textEdited, this, &TwwDBEdit::startEdit);
}

TwwDBEdit::~TwwDBEdit()
{
    // The link is a part of this control and goes after the control's own
    // part: what it signals from then on must not reach it.
    disconnect(m_link, nullptr, this, nullptr);
}

void TwwDBEdit::setEditMask(const QString &mask)
{
    m_editMask = mask;
    showValue();
}

void TwwDBEdit::setAlwaysReadOnly(bool on)
{
    m_alwaysReadOnly = on;
    showValue();
}

void TwwDBEdit::showValue()
{
    m_showing = true;
    DataField *f = m_link->field();
    // The control's own mask wins; an empty one falls back to the field's mask.
    const QString mask = m_editMask.isEmpty() && f ? f->editMask() : m_editMask;
    const QString input = EditMask::toInputMask(mask);
    if (inputMask() != input)
        setInputMask(input);
    setText(f ? f->editTextFitting(f->value(), input) : QString());
    setCursorPosition(0);  // a long value shows from its beginning
    // AlwaysReadOnly wins; otherwise read-only only when a source is set and the field is missing
    // or the link refuses changes.
    setReadOnly(m_alwaysReadOnly || (m_link->dataSource() && (!f || !m_link->canModify())));
    // Disabled only when a source is set but the field is not found.
    setEnabled(!m_link->dataSource() || f);
    m_showing = false;
}

void TwwDBEdit::startEdit()
{
    m_link->editKeepingTyped(this, &m_showing);
}

bool TwwDBEdit::commit()
{
    DataField *f = m_link->field();
    if (m_showing || !f || isReadOnly())
        return true;
    QString now = text();
    // A mask not fully filled is either untouched or half-typed; e.g. a date mask with nothing
    // typed leaves only separators such as "//", with no letter or digit, and is written as an
    // empty value.
    if (!inputMask().isEmpty() && !hasAcceptableInput()) {
        // Nothing entered is an empty value; a half-filled mask is refused.
        if (!now.contains(QRegularExpression(QStringLiteral("[\\p{L}\\p{N}]"))))
            now.clear();
        else {
            DbMessage::error(QStringLiteral("Invalid input value. Use escape key to abandon changes."));
            return false;
        }
    }
    // Comparing with the field's text rendered the same way as showValue means an untouched box
    // writes nothing.
    if (f->editTextFitting(f->value(), inputMask()) == now)
        return true;
    if (!m_link->setText(now)) {
        DbMessage::error(m_link->errorText());
        showValue();
        return false;
    }
    return true;
}

void TwwDBEdit::keyPressEvent(QKeyEvent *event)
{
    // Escape restores the field's text only when the box differs from it; otherwise the key goes
    // on to QLineEdit.
    if (event->key() == Qt::Key_Escape && m_link->field() && text() != m_link->field()->text()) {
        showValue();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
