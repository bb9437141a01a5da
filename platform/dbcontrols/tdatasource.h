#pragma once

#include "adodataset.h"

#include <QObject>
#include <QPointer>
#include <functional>

// The link between a data set and the controls that show it. Controls
// follow the data source; the data source follows its data set's state,
// rows and current row, and forgets a data set that is released.
class TDataSource : public QObject
{
    Q_OBJECT
    Q_PROPERTY(AdoDataSet *DataSet READ dataSet WRITE setDataSet)
    Q_PROPERTY(bool AutoEdit READ autoEdit WRITE setAutoEdit)
    Q_PROPERTY(bool Enabled READ isEnabled WRITE setEnabled)
    Q_PROPERTY(AdoDataSet::State State READ state STORED false)

public:
    using Event = std::function<void(TDataSource &)>;

    explicit TDataSource(QObject *parent = nullptr);

    AdoDataSet *dataSet() const { return m_dataSet; }
    void setDataSet(AdoDataSet *dataSet);
    bool autoEdit() const { return m_autoEdit; }
    void setAutoEdit(bool on) { m_autoEdit = on; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool on);
    AdoDataSet::State state() const;
    // The data set open (and the source enabled).
    bool isActive() const { return state() != AdoDataSet::Inactive; }

    // Puts the data set into edit state when AutoEdit allows it; true when
    // the data set is (now) editing.
    bool edit();

    // The host's state-change event (nullptr clears it).
    void setOnStateChange(Event handler) { m_onStateChange = std::move(handler); }
    bool hasOnStateChange() const { return bool(m_onStateChange); }

signals:
    void stateChanged(AdoDataSet::State state);
    void rowsChanged();
    void currentChanged();
    void fieldChanged(DataField *field);
    void dataSetChanged();

private:
    void dataSetStateChanged();

    QPointer<AdoDataSet> m_dataSet;
    QList<QMetaObject::Connection> m_links;
    Event m_onStateChange;
    bool m_autoEdit = true;
    bool m_enabled = true;
};
