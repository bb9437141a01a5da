#pragma once

#include "adodataset.h"
#include "tdatasource.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>


// The lookup dialog: the rows of a lookup data set in a grid with a search
// box over the first column; OK chooses the current row, whose LookupField
// value lookupValue() then gives.
class TwwLookupDialog : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(AdoDataSet *LookupTable READ lookupTable WRITE setLookupTable)
    Q_PROPERTY(QString LookupField READ lookupField WRITE setLookupField)
    Q_PROPERTY(QStringList Selected READ selected WRITE setSelected)

public:
    explicit TwwLookupDialog(QObject *parent = nullptr);

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption) { m_caption = caption; }
    AdoDataSet *lookupTable() const { return m_table; }
    void setLookupTable(AdoDataSet *table) { m_table = table; }
    QString lookupField() const { return m_lookupField; }
    void setLookupField(const QString &name) { m_lookupField = name; }
    QStringList selected() const { return m_selected; }
    void setSelected(const QStringList &lines) { m_selected = lines; }

    // Runs the dialog on the lookup row whose LookupField is `current`
    // (when there is one); true when closed with OK.
    bool execute(const QVariant &current = {});
    QVariant lookupValue() const { return m_value; }

signals:
    void initDialog(class QDialog *dialog);

private:
    QPointer<AdoDataSet> m_table;
    QString m_caption = QStringLiteral("Lookup");
    QString m_lookupField;
    QStringList m_selected;
    QVariant m_value;
};
