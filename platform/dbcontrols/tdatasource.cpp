/*
 * Holds a guarded pointer to one data set and the list of connections made to it, and re-emits its
 * rows, fields, current-row and field signals as its own. The source's state is the data set's
 * state when one is set and the source is enabled, and Inactive otherwise. Each change of that
 * derived state goes through dataSetStateChanged, which runs the host's handler before emitting
 * stateChanged.
 */
#include "tdatasource.h"

TDataSource::TDataSource(QObject *parent)
    : QObject(parent)
{
}

void TDataSource::setDataSet(AdoDataSet *dataSet)
{
    if (dataSet == m_dataSet)
        return;
    // The old links are cut first so the previous data set's signals stop reaching this source.
    for (const auto &link : std::as_const(m_links))
        disconnect(link);
    m_links.clear();
    // The state is taken before the pointer changes; for example, swapping one browsing data set
    // for another emits dataSetChanged but no state change.
    const AdoDataSet::State before = state();
    m_dataSet = dataSet;
    if (dataSet) {
        m_links << connect(dataSet, &AdoDataSet::stateChanged, this, &TDataSource::dataSetStateChanged)
                << connect(dataSet, &AdoDataSet::rowsChanged, this, &TDataSource::rowsChanged)
                << connect(dataSet, &AdoDataSet::fieldsChanged, this, &TDataSource::rowsChanged)
                << connect(dataSet, &AdoDataSet::currentChanged, this, &TDataSource::currentChanged)
                << connect(dataSet, &AdoDataSet::fieldChanged, this, &TDataSource::fieldChanged)
                << connect(dataSet, &QObject::destroyed, this, [this] {
                       // The links died with the sender, so the list is only cleared; the source
                       // then reports Inactive.
                       m_dataSet.clear();
                       m_links.clear();
                       dataSetStateChanged();
                       emit dataSetChanged();
                   });
    }
    emit dataSetChanged();
    if (state() != before)
        dataSetStateChanged();
}

void TDataSource::setEnabled(bool on)
{
    if (on == m_enabled)
        return;
    const AdoDataSet::State before = state();
    m_enabled = on;
    emit dataSetChanged();
    if (state() != before)
        dataSetStateChanged();
}

AdoDataSet::State TDataSource::state() const
{
    return m_dataSet && m_enabled ? m_dataSet->state() : AdoDataSet::Inactive;
}

bool TDataSource::edit()
{
    if (!m_dataSet || !m_enabled)
        return false;
    if (m_dataSet->isEditing())
        return true;
    // With AutoEdit off, or with the data set in any state other than Browse, editing is refused.
    if (!m_autoEdit || m_dataSet->state() != AdoDataSet::Browse)
        return false;
    return m_dataSet->edit();
}

void TDataSource::dataSetStateChanged()
{
    const AdoDataSet::State s = state();
    // The handler is copied so that a handler which clears or replaces itself does not destroy the
    // function while it runs.
    const Event handler = m_onStateChange;
    if (handler)
        handler(*this);
    emit stateChanged(s);
}
