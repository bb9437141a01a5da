#pragma once

#include "tdatasource.h"
#include <QObject>
#include <QPointer>
#include <QStringList>

class QDialog;

// The filter dialog: the user gives values for one or more fields and how
// they must match; the data set then shows only the rows where every given
// field matches (comparisons do not regard letter case). "Clear" shows all
// rows again.
class TwwFilterDialog : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(TDataSource *DataSource READ dataSource WRITE setDataSource)
    Q_PROPERTY(MatchType MatchType READ matchType WRITE setMatchType)

public:
    enum MatchType { mtExactMatch, mtPartialMatchStart, mtPartialMatchAny };
    Q_ENUM(MatchType)

    explicit TwwFilterDialog(QObject *parent = nullptr);

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption) { m_caption = caption; }
    TDataSource *dataSource() const { return m_source; }
    void setDataSource(TDataSource *source) { m_source = source; }
    MatchType matchType() const { return m_matchType; }
    void setMatchType(MatchType type) { m_matchType = type; }

    // The criteria for field = value pairs (empty values are left out);
    // values are quoted, so a value never changes the criteria's shape.
    static QString criteria(const QList<QPair<QString, QString>> &conditions, MatchType match);
    // Filters the data set by the conditions (none: no filter); false with
    // the data set's message when refused.
    bool apply(const QList<QPair<QString, QString>> &conditions);
    bool execute();

signals:
    void initDialog(QDialog *dialog);

private:
    QPointer<TDataSource> m_source;
    QString m_caption = QStringLiteral("Filter Dialog");
    MatchType m_matchType = mtPartialMatchStart;
};
