#include "twwdbrichedit.h"

#include "dbmessage.h"


TwwDBRichEdit::TwwDBRichEdit(QWidget *parent)
    : QTextEdit(parent)
    , m_link(new FieldDataLink(this))
{
    connect(m_link, &FieldDataLink::dataChanged, this, &TwwDBRichEdit::showValue);
}

TwwDBRichEdit::~TwwDBRichEdit()
{
    // The link is a part of this control and goes after the control's own
    // part: what it signals from then on must not reach it.
    disconnect(m_link, nullptr, this, nullptr);
}

void TwwDBRichEdit::showValue()
{
    m_showing = true;
    DataField *f = m_link->field();
    m_shown = f ? f->text() : QString();
    m_rich = Qt::mightBeRichText(m_shown);
    if (m_rich)
        setHtml(m_shown);
    else
        setPlainText(m_shown);
    document()->setModified(false);
    setReadOnly(m_link->dataSource() && (!f || !m_link->canModify()));
    m_showing = false;
}

bool TwwDBRichEdit::commit()
{
    if (m_showing || !m_link->field())
        return true;
    // Plain text by its text; rich text by whether the user changed it
    // (its HTML form differs from the stored text even when unchanged).
    if (m_rich ? !document()->isModified() : toPlainText() == m_shown)
        return true;
    const QString text = m_rich ? toHtml() : toPlainText();
    if (!m_link->setText(text)) {
        DbMessage::error(m_link->errorText());
        showValue();
        return false;
    }
    document()->setModified(false);
    return true;
}

void TwwDBRichEdit::focusOutEvent(QFocusEvent *event)
{
    commit();
    QTextEdit::focusOutEvent(event);
}
