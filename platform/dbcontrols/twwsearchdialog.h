#pragma once

#include "tdatasource.h"
#include <QObject>
#include <QPointer>
#include <QStringList>

class QDialog;

// The search dialog: the rows of a data source in a grid, a field to
// search by and a search box that moves to the first row beginning with
// what is typed. OK keeps the row found; Cancel goes back to the row the
// dialog started on.
class TwwSearchDialog : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(TDataSource *DataSource READ dataSource WRITE setDataSource)
    Q_PROPERTY(QString SearchField READ searchField WRITE setSearchField)
    Q_PROPERTY(QStringList Selected READ selected WRITE setSelected)

public:
    explicit TwwSearchDialog(QObject *parent = nullptr);

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption) { m_caption = caption; }
    TDataSource *dataSource() const { return m_source; }
    void setDataSource(TDataSource *source) { m_source = source; }
    QString searchField() const { return m_searchField; }
    void setSearchField(const QString &name) { m_searchField = name; }
    QStringList selected() const { return m_selected; }
    void setSelected(const QStringList &lines) { m_selected = lines; }

    bool execute();

signals:
    void initDialog(QDialog *dialog);

private:
    QPointer<TDataSource> m_source;
    QString m_caption = QStringLiteral("Search");
    QString m_searchField;
    QStringList m_selected;
};
