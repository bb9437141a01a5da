#pragma once

#include "adodataset.h"
#include "twwdbcombodlg.h"

#include <QStringList>

class TwwLookupDialog;

// A lookup edit with a button that opens the lookup dialog over the lookup
// data set; the row chosen gives the field its LookupField value.
class TwwDBLookupComboDlg : public TwwDBComboDlg
{
    Q_OBJECT
    Q_PROPERTY(AdoDataSet *LookupTable READ lookupTable WRITE setLookupTable)
    Q_PROPERTY(QString LookupField READ lookupField WRITE setLookupField)
    Q_PROPERTY(QStringList Selected READ selected WRITE setSelected)

public:
    explicit TwwDBLookupComboDlg(QWidget *parent = nullptr);

    AdoDataSet *lookupTable() const;
    void setLookupTable(AdoDataSet *table);
    QString lookupField() const;
    void setLookupField(const QString &name);
    QStringList selected() const;
    void setSelected(const QStringList &lines);
    TwwLookupDialog *dialog() const { return m_dialog; }

    // Opens the lookup dialog; true when a row was chosen and written.
    bool lookup();

private:
    TwwLookupDialog *m_dialog;
};
