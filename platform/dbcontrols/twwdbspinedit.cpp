/*
 * Edits one numeric field through a double spin box. The min and max values and the step are
 * applied by applyRange, which can also copy them to another spin box. The link's data-changed
 * signal shows the value, typing puts the data set into edit state, and finishing editing writes
 * the value back. m_showing keeps the control's own redisplay from being written back or starting
 * an edit.
 */
#include "twwdbspinedit.h"

#include "dbmessage.h"

#include <QLineEdit>

#include <cmath>
#include <limits>

TwwDBSpinEdit::TwwDBSpinEdit(QWidget *parent)
    : QDoubleSpinBox(parent)
    , m_link(new FieldDataLink(this))
{
    // The step is set before applyRange, so the decimals are computed from a step of 1.
    setSingleStep(1);
    applyRange(this);
    connect(m_link, &FieldDataLink::dataChanged, this, &TwwDBSpinEdit::showValue);
    connect(this, &QDoubleSpinBox::editingFinished, this, &TwwDBSpinEdit::commit);
    connect(lineEdit(), &QLineEdit::textEdited, this, &TwwDBSpinEdit::startEdit);
}

TwwDBSpinEdit::~TwwDBSpinEdit()
{
    // The link is a part of this control and goes after the control's own
    // part: what it signals from then on must not reach it.
    disconnect(m_link, nullptr, this, nullptr);
    // The line edit is a child destroyed later, in the base destructor, so its signal is cut here
    // too.
    disconnect(lineEdit(), &QLineEdit::textEdited, this, &TwwDBSpinEdit::startEdit);
}

void TwwDBSpinEdit::applyRange(QDoubleSpinBox *box) const
{
    // Minimum and maximum both 0: no limit.
    if (m_min < m_max)
        box->setRange(m_min, m_max);
    else
        box->setRange(-std::numeric_limits<int>::max(), std::numeric_limits<int>::max());
    box->setSingleStep(singleStep());
    // Example: step 1, min 0 and max 100 show 0 decimals; a step of 0.5 shows 2.
    const bool whole = std::floor(singleStep()) == singleStep() && std::floor(m_min) == m_min
                       && std::floor(m_max) == m_max;
    box->setDecimals(whole ? 0 : 2);
}

void TwwDBSpinEdit::setMinValue(double v)
{
    m_min = v;
    applyRange(this);
}

void TwwDBSpinEdit::setMaxValue(double v)
{
    m_max = v;
    applyRange(this);
}

void TwwDBSpinEdit::setIncrement(double step)
{
    setSingleStep(step);
    applyRange(this);
}

void TwwDBSpinEdit::copySettingsTo(QDoubleSpinBox *other) const
{
    applyRange(other);
}

void TwwDBSpinEdit::showValue()
{
    m_showing = true;
    DataField *f = m_link->field();
    // A missing field or a null field clears the text instead of showing 0.
    if (f && !f->isNull())
        setValue(f->value().toDouble());
    else
        clear();
    setEnabled(m_link->dataSource() == nullptr || f != nullptr);
    m_showing = false;
}

void TwwDBSpinEdit::startEdit()
{
    m_link->editKeepingTyped(lineEdit(), &m_showing);
}

void TwwDBSpinEdit::commit()
{
    DataField *f = m_link->field();
    if (m_showing || !f)
        return;
    // An unchanged value is not written, so leaving the box without editing does not touch the
    // row.
    if (!f->isNull() && f->value().toDouble() == value())
        return;
    // Empty text writes null. Otherwise the value is written with 15 significant digits, e.g. 2.5
    // as "2.5".
    if (!m_link->setText(cleanText().isEmpty() ? QString() : QString::number(value(), 'g', 15))) {
        DbMessage::error(m_link->errorText());
        showValue();
    }
}
