#pragma once

#include "tdatasource.h"
#include "fielddatalink.h"

#include <QCalendarWidget>


// A month calendar over one date field: it shows the field's date and
// writes the day the user picks.
class TwwDBMonthCalendar : public QCalendarWidget
{
    Q_OBJECT
    Q_PROPERTY(TDataSource *DataSource READ dataSource WRITE setDataSource)
    Q_PROPERTY(QString DataField READ dataField WRITE setDataField)

public:
    explicit TwwDBMonthCalendar(QWidget *parent = nullptr);
    ~TwwDBMonthCalendar() override;

    TDataSource *dataSource() const { return m_link->dataSource(); }
    void setDataSource(TDataSource *source) { m_link->setDataSource(source); }
    QString dataField() const { return m_link->fieldName(); }
    void setDataField(const QString &name) { m_link->setFieldName(name); }

private:
    void showValue();
    void commit(const QDate &date);

    FieldDataLink *m_link;
    bool m_showing = false;
};
