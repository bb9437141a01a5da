#include "twwdbcombodlg.h"

#include "dbmessage.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

TwwDBComboDlg::TwwDBComboDlg(QWidget *parent)
    : QWidget(parent)
    , m_link(new FieldDataLink(this))
    , m_edit(new QLineEdit(this))
    , m_button(new QToolButton(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_button);
    m_button->setText(QStringLiteral("..."));
    m_button->setFocusPolicy(Qt::NoFocus);
    setFocusProxy(m_edit);
    connect(m_button, &QToolButton::clicked, this, &TwwDBComboDlg::customDlg);
    connect(m_link, &FieldDataLink::dataChanged, this, &TwwDBComboDlg::showValue);
    connect(m_edit, &QLineEdit::editingFinished, this, [this] {
        if (!m_showing && !m_edit->isReadOnly() && m_link->field() && m_link->field()->text() != m_edit->text())
            setText(m_edit->text());
    });
}

TwwDBComboDlg::~TwwDBComboDlg()
{
    // The link, the edit and the button are parts of this control and go
    // after its own part: what they signal from then on (the edit's
    // editingFinished when it loses the focus with the control) must not
    // reach it.
    disconnect(m_link, nullptr, this, nullptr);
    disconnect(m_edit, nullptr, this, nullptr);
    disconnect(m_button, nullptr, this, nullptr);
}

QString TwwDBComboDlg::text() const
{
    return m_edit->text();
}

bool TwwDBComboDlg::setText(const QString &text)
{
    if (!m_link->setText(text)) {
        DbMessage::error(m_link->errorText());
        showValue();
        return false;
    }
    showValue();
    return true;
}

void TwwDBComboDlg::showValue()
{
    m_showing = true;
    DataField *f = m_link->field();
    m_edit->setText(f ? f->text() : QString());
    m_edit->setReadOnly(m_link->dataSource() && (!f || !m_link->canModify()));
    setEnabled(!m_link->dataSource() || f);
    m_showing = false;
}
