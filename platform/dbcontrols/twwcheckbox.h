/*
 * Declares a check box tied to one field through a FieldDataLink. The link's dataChanged redraws
 * the box from the field, and a click writes ValueChecked or ValueUnchecked back. The box is
 * checked only when the field's text equals ValueChecked, ignoring case, so any other text shows
 * unchecked. m_showing marks the control's own updates so commit ignores them.
 */
#pragma once

#include "tdatasource.h"
#include "fielddatalink.h"

#include <QCheckBox>


// A check box over one field of the current row: checked when the field
// holds ValueChecked ("True"); clicking writes ValueChecked or ValueUnchecked.
class TwwCheckBox : public QCheckBox
{
    Q_OBJECT
    Q_PROPERTY(TDataSource *DataSource READ dataSource WRITE setDataSource)
    Q_PROPERTY(QString DataField READ dataField WRITE setDataField)
    Q_PROPERTY(QString ValueChecked READ valueChecked WRITE setValueChecked)
    Q_PROPERTY(QString ValueUnchecked READ valueUnchecked WRITE setValueUnchecked)

public:
    explicit TwwCheckBox(QWidget *parent = nullptr);
    ~TwwCheckBox() override;

    TDataSource *dataSource() const { return m_link->dataSource(); }
    void setDataSource(TDataSource *source) { m_link->setDataSource(source); }
    QString dataField() const { return m_link->fieldName(); }
    void setDataField(const QString &name) { m_link->setFieldName(name); }
    QString valueChecked() const { return m_checked; }
    void setValueChecked(const QString &value);
    QString valueUnchecked() const { return m_unchecked; }
    void setValueUnchecked(const QString &value);

private:
    void showValue();
    void commit(bool checked);

    FieldDataLink *m_link;
    // The comparison ignores case, so "true" or "TRUE" also show checked.
    QString m_checked = QStringLiteral("True");
    QString m_unchecked = QStringLiteral("False");
    // This is true while showValue sets the box, and commit does nothing during that time.
    bool m_showing = false;
};
