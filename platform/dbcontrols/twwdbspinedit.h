#pragma once

#include "tdatasource.h"
#include "fielddatalink.h"

#include <QDoubleSpinBox>


// A spin editor of one numeric field of the current row, between a minimum
// and a maximum, by an increment. A grid or record view may copy it as the
// editor of a column (by its name).
class TwwDBSpinEdit : public QDoubleSpinBox
{
    Q_OBJECT
    Q_PROPERTY(TDataSource *DataSource READ dataSource WRITE setDataSource)
    Q_PROPERTY(QString DataField READ dataField WRITE setDataField)
    Q_PROPERTY(double MinValue READ minValue WRITE setMinValue)
    Q_PROPERTY(double MaxValue READ maxValue WRITE setMaxValue)
    Q_PROPERTY(double Increment READ increment WRITE setIncrement)

public:
    explicit TwwDBSpinEdit(QWidget *parent = nullptr);
    ~TwwDBSpinEdit() override;

    TDataSource *dataSource() const { return m_link->dataSource(); }
    void setDataSource(TDataSource *source) { m_link->setDataSource(source); }
    QString dataField() const { return m_link->fieldName(); }
    void setDataField(const QString &name) { m_link->setFieldName(name); }
    double minValue() const { return m_min; }
    void setMinValue(double v);
    double maxValue() const { return m_max; }
    void setMaxValue(double v);
    double increment() const { return singleStep(); }
    void setIncrement(double step);

    // Copies the range and step to another spin box (a grid's editor).
    void copySettingsTo(QDoubleSpinBox *other) const;
    // Writes the value to the field (as leaving the box does); a refusal is shown.
    void commit();

private:
    void applyRange(QDoubleSpinBox *box) const;
    void showValue();
    // The data set into edit state at the first change typed, keeping it.
    void startEdit();

    FieldDataLink *m_link;
    double m_min = 0;
    double m_max = 0;
    bool m_showing = false;
};
