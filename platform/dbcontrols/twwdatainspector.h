#pragma once

#include "tdatasource.h"
#include <QPointer>
#include <QTableWidget>


// The current row as a two-column list: one line per visible field, its
// label and its value; a value edited in place goes to the field.
class TwwDataInspector : public QTableWidget
{
    Q_OBJECT
    Q_PROPERTY(TDataSource *DataSource READ dataSource WRITE setDataSource)

public:
    explicit TwwDataInspector(QWidget *parent = nullptr);

    TDataSource *dataSource() const { return m_source; }
    void setDataSource(TDataSource *source);

private:
    void rebuild();
    void showValues();
    void edited(QTableWidgetItem *item);

    QPointer<TDataSource> m_source;
    bool m_showing = false;
};
