#pragma once

#include "twwincrementalsearch.h"
#include "tdatasource.h"

#include <QComboBox>
#include <QPointer>


// Lists the fields of a data source's data set to search by; the field
// chosen becomes the search field of the incremental search it serves.
class TwwKeyCombo : public QComboBox
{
    Q_OBJECT
    Q_PROPERTY(TDataSource *DataSource READ dataSource WRITE setDataSource)
    Q_PROPERTY(TwwIncrementalSearch *SearchControl READ searchControl WRITE setSearchControl)

public:
    explicit TwwKeyCombo(QWidget *parent = nullptr);

    TDataSource *dataSource() const { return m_source; }
    void setDataSource(TDataSource *source);
    TwwIncrementalSearch *searchControl() const { return m_search; }
    void setSearchControl(TwwIncrementalSearch *search);

private:
    void fill();
    void chosen();

    QPointer<TDataSource> m_source;
    QPointer<TwwIncrementalSearch> m_search;
};
