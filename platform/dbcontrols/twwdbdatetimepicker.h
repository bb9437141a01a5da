#pragma once

#include "tdatasource.h"
#include "fielddatalink.h"

#include <QDateTimeEdit>


// A date, time or date-and-time picker over one field, with a drop-down
// calendar for dates. The value goes to the field when editing finishes.
class TwwDBDateTimePicker : public QDateTimeEdit
{
    Q_OBJECT
    Q_PROPERTY(TDataSource *DataSource READ dataSource WRITE setDataSource)
    Q_PROPERTY(QString DataField READ dataField WRITE setDataField)
    Q_PROPERTY(Kind Kind READ kind WRITE setKind)

public:
    enum Kind { dtkDate, dtkTime, dtkDateTime };
    Q_ENUM(Kind)

    explicit TwwDBDateTimePicker(QWidget *parent = nullptr);
    ~TwwDBDateTimePicker() override;

    TDataSource *dataSource() const { return m_link->dataSource(); }
    void setDataSource(TDataSource *source) { m_link->setDataSource(source); }
    QString dataField() const { return m_link->fieldName(); }
    void setDataField(const QString &name) { m_link->setFieldName(name); }
    Kind kind() const { return m_kind; }
    void setKind(Kind kind);
    bool commit();

private:
    void showValue();

    FieldDataLink *m_link;
    Kind m_kind = dtkDate;
    bool m_showing = false;
};
