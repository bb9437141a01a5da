#pragma once

#include "adodataset.h"
#include "tdatasource.h"

#include "fielddatalink.h"

#include <QComboBox>
#include <QPointer>
#include <QStringList>

class DataGridModel;

// A combo box whose choices are the rows of a lookup data set: it shows the
// lookup row's display field (the first line of Selected, else the lookup
// field) and writes the chosen row's LookupField value into DataField. The
// choices are read through the lookup data set, not copied.
class TwwDBLookupCombo : public QComboBox
{
    Q_OBJECT
    Q_PROPERTY(TDataSource *DataSource READ dataSource WRITE setDataSource)
    Q_PROPERTY(QString DataField READ dataField WRITE setDataField)
    Q_PROPERTY(AdoDataSet *LookupTable READ lookupTable WRITE setLookupTable)
    Q_PROPERTY(QString LookupField READ lookupField WRITE setLookupField)
    Q_PROPERTY(QStringList Selected READ selected WRITE setSelected)

public:
    explicit TwwDBLookupCombo(QWidget *parent = nullptr);
    ~TwwDBLookupCombo() override;

    TDataSource *dataSource() const { return m_link->dataSource(); }
    void setDataSource(TDataSource *source) { m_link->setDataSource(source); }
    QString dataField() const { return m_link->fieldName(); }
    void setDataField(const QString &name) { m_link->setFieldName(name); }
    AdoDataSet *lookupTable() const;
    void setLookupTable(AdoDataSet *table);
    QString lookupField() const { return m_lookupField; }
    void setLookupField(const QString &name);
    QStringList selected() const { return m_selected; }
    void setSelected(const QStringList &lines);

    // The display text for a stored value (empty when no lookup row has it).
    QString displayFor(const QVariant &value) const;

private:
    void configure();
    void showValue();
    void chosen(int row);

    FieldDataLink *m_link;
    TDataSource *m_lookupSource;
    DataGridModel *m_model;
    QString m_lookupField;
    QStringList m_selected;
    bool m_showing = false;
};
