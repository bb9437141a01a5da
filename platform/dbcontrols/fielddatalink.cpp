/*
 * Links a data-aware control to a field of a TDataSource's data set. Setting the source rewires
 * four source signals to dataChanged() (stateChanged() also emits stateChanged()), and renaming
 * the field emits dataChanged(). field() resolves the field on each call, so every read and write
 * goes through the current data set. setValue() and setText() put the data set into edit state
 * through the source and leave any failure message in m_errorText.
 */
#include "fielddatalink.h"

#include "tdatasource.h"

#include <QLineEdit>

FieldDataLink::FieldDataLink(QObject *parent)
    : QObject(parent)
{
}

void FieldDataLink::setDataSource(TDataSource *source)
{
    // Setting the same source again is a no-op, so controls are not refreshed needlessly.
    if (source == m_source)
        return;
    m_source = source;
    reconnect();
}

void FieldDataLink::setFieldName(const QString &name)
{
    if (name == m_fieldName)
        return;
    m_fieldName = name;
    emit dataChanged();
}

void FieldDataLink::reconnect()
{
    // Old connections are dropped first so that a previous source no longer drives this link. Both
    // signals are then emitted even when the new source is null, so controls blank themselves.
    // m_source is a QPointer, so a deleted source reads as null.
    for (const auto &link : std::as_const(m_links))
        disconnect(link);
    m_links.clear();
    if (m_source) {
        m_links << connect(m_source, &TDataSource::currentChanged, this, &FieldDataLink::dataChanged)
                << connect(m_source, &TDataSource::rowsChanged, this, &FieldDataLink::dataChanged)
                << connect(m_source, &TDataSource::dataSetChanged, this, &FieldDataLink::dataChanged)
                << connect(m_source, &TDataSource::stateChanged, this, [this] {
                       emit stateChanged();
                       emit dataChanged();
                   });
    }
    emit stateChanged();
    emit dataChanged();
}

AdoDataSet *FieldDataLink::dataSet() const
{
    return m_source ? m_source->dataSet() : nullptr;
}

DataField *FieldDataLink::field() const
{
    AdoDataSet *ds = dataSet();
    // The data set being present is not enough. The source must be active and a field name set,
    // otherwise the lookup is skipped.
    if (!ds || !m_source->isActive() || m_fieldName.isEmpty())
        return nullptr;
    return ds->findField(m_fieldName);
}

bool FieldDataLink::canModify() const
{
    DataField *f = field();
    if (!f || f->isReadOnly())
        return false;
    AdoDataSet *ds = dataSet();
    // Modifiable when the set is already editing, or when the source edits automatically and the
    // data set allows changes.
    return ds->isEditing() || (m_source->autoEdit() && ds->canModify());
}

bool FieldDataLink::edit()
{
    DataField *f = field();
    if (!f || f->isReadOnly())
        return false;
    return dataSet()->isEditing() || m_source->edit();
}

// Returns early while the text is being put back (*showing), when the set is already editing, or
// when there is no field or box. This makes the routine act only on the first key typed.
void FieldDataLink::editKeepingTyped(QLineEdit *box, bool *showing)
{
    AdoDataSet *ds = dataSet();
    if (*showing || !field() || !ds || ds->isEditing() || !box)
        return;
    const QString typed = box->text();
    const int cursor = box->cursorPosition();
    if (!edit())
        return;
    // *showing is raised around setText() so that the control's text-changed handling can tell
    // this restore from typing.
    if (box->text() != typed) {
        *showing = true;
        box->setText(typed);
        *showing = false;
    }
    box->setCursorPosition(cursor);
}

bool FieldDataLink::setValue(const QVariant &value)
{
    m_errorText.clear();
    DataField *f = field();
    if (!f)
        return false;
    // Besides plain equality, nullness must match too, so a null value and an equal non-null one
    // are still written.
    if (f->value() == value && f->value().isNull() == value.isNull())
        return true;
    if (!m_source->edit()) {
        m_errorText = dataSet()->errorText();
        // A fallback message is used when the data set gives no reason for refusing edit state.
        if (m_errorText.isEmpty())
            m_errorText = QStringLiteral("Dataset not in edit or insert mode.");
        return false;
    }
    if (!f->setValue(value)) {
        m_errorText = dataSet()->errorText();
        return false;
    }
    return true;
}

bool FieldDataLink::setText(const QString &text)
{
    m_errorText.clear();
    DataField *f = field();
    if (!f)
        return false;
    bool ok = false;
    // The text is converted by the field's own type. On failure the field's invalid-text message
    // is kept and the data set is not touched.
    const QVariant v = f->fromText(text, &ok);
    if (!ok) {
        m_errorText = f->invalidText(text);
        return false;
    }
    return setValue(v);
}
