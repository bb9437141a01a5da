#pragma once

#include "tdatasource.h"
#include <QLineEdit>
#include <QPointer>


// A search box: as the user types, the data set moves to the first row
// whose search field begins with the text (any letter case); when none
// does, the row stays.
class TwwIncrementalSearch : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(TDataSource *DataSource READ dataSource WRITE setDataSource)
    Q_PROPERTY(QString SearchField READ searchField WRITE setSearchField)

public:
    explicit TwwIncrementalSearch(QWidget *parent = nullptr);

    TDataSource *dataSource() const { return m_source; }
    void setDataSource(TDataSource *source) { m_source = source; }
    QString searchField() const { return m_searchField; }
    void setSearchField(const QString &name) { m_searchField = name; }
    // Moves to the first match of the text; false when there is none.
    bool search(const QString &text);

private:
    QPointer<TDataSource> m_source;
    QString m_searchField;
};
