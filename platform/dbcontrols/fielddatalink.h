#pragma once

#include "adodataset.h"
#include "tdatasource.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QLineEdit;

// What a data-aware control holds: its data source and field name. It
// tells the control when the value to show changed (a scroll, a change of
// the field, opening or closing) and writes the control's value back,
// putting the data set into edit state as the data source allows.
class FieldDataLink : public QObject
{
    Q_OBJECT

public:
    explicit FieldDataLink(QObject *parent = nullptr);

    TDataSource *dataSource() const { return m_source; }
    void setDataSource(TDataSource *source);
    QString fieldName() const { return m_fieldName; }
    void setFieldName(const QString &name);

    AdoDataSet *dataSet() const;
    // The field of the open data set (nullptr otherwise).
    DataField *field() const;
    bool isActive() const { return field() != nullptr; }
    // Whether the control may change the value now or after an automatic edit.
    bool canModify() const;
    // Puts the data set into edit state (when allowed) and sets the value,
    // or the text read by the field's type; false shows nothing and leaves
    // the data set's message in errorText().
    bool setValue(const QVariant &value);
    // Puts the data set into edit state as the data source allows, as the
    // first change typed into a control does, so that what follows the state
    // (a navigator's Post and Cancel) shows it from that key on. True when
    // the data set is editing or inserting.
    bool edit();
    // edit() for the first key typed into a control's text box: going into
    // edit state shows the field anew, so what was typed, and where the
    // cursor stands, are put back. *showing is set meanwhile, for the
    // control to know that the text changes under it.
    void editKeepingTyped(QLineEdit *box, bool *showing);
    bool setText(const QString &text);
    QString errorText() const { return m_errorText; }

signals:
    // Show the field's value anew.
    void dataChanged();
    // The data set's state changed (read-only look, enabled).
    void stateChanged();

private:
    void reconnect();

    QPointer<TDataSource> m_source;
    QList<QMetaObject::Connection> m_links;
    QString m_fieldName;
    QString m_errorText;
};
