#include "twwcheckbox.h"

#include "dbmessage.h"


TwwCheckBox::TwwCheckBox(QWidget *parent)
    : QCheckBox(parent)
    , m_link(new FieldDataLink(this))
{
    connect(m_link, &FieldDataLink::dataChanged, this, &TwwCheckBox::showValue);
    connect(this, &QCheckBox::clicked, this, &TwwCheckBox::commit);
}

TwwCheckBox::~TwwCheckBox()
{
    // The link is a part of this control and goes after the control's own
    // part: what it signals from then on must not reach it.
    disconnect(m_link, nullptr, this, nullptr);
}

void TwwCheckBox::setValueChecked(const QString &value)
{
    m_checked = value;
    showValue();
}

void TwwCheckBox::setValueUnchecked(const QString &value)
{
    m_unchecked = value;
    showValue();
}

void TwwCheckBox::showValue()
{
    m_showing = true;
    DataField *f = m_link->field();
    setChecked(f && f->text().compare(m_checked, Qt::CaseInsensitive) == 0);
    setEnabled(!m_link->dataSource() || (f && m_link->canModify()));
    m_showing = false;
}

void TwwCheckBox::commit(bool checked)
{
    if (m_showing || !m_link->field())
        return;
    if (!m_link->setText(checked ? m_checked : m_unchecked)) {
        DbMessage::error(m_link->errorText());
        showValue();
    }
}
