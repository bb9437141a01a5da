#pragma once

#include "tdatasource.h"
#include "fielddatalink.h"

#include <QLineEdit>


// An edit box that shows and edits one field of the current row, with the
// field's edit mask or one of its own. The first change typed puts the data
// set into edit state; the value goes to the field when the user leaves the
// box or presses Enter; Escape shows the field's value again.
class TwwDBEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(TDataSource *DataSource READ dataSource WRITE setDataSource)
    Q_PROPERTY(QString DataField READ dataField WRITE setDataField)
    Q_PROPERTY(QString EditMask READ editMask WRITE setEditMask)

public:
    explicit TwwDBEdit(QWidget *parent = nullptr);
    ~TwwDBEdit() override;

    TDataSource *dataSource() const { return m_link->dataSource(); }
    void setDataSource(TDataSource *source) { m_link->setDataSource(source); }
    QString dataField() const { return m_link->fieldName(); }
    void setDataField(const QString &name) { m_link->setFieldName(name); }
    // Empty: the field's own mask.
    QString editMask() const { return m_editMask; }
    void setEditMask(const QString &mask);

    FieldDataLink *link() const { return m_link; }
    // Read-only whatever the data set allows (a locked record-view line).
    void setAlwaysReadOnly(bool on);
    // Writes the text to the field; false (message shown) when refused.
    bool commit();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showValue();
    // The data set into edit state at the first change typed, keeping it.
    void startEdit();

    FieldDataLink *m_link;
    QString m_editMask;
    bool m_showing = false;
    bool m_alwaysReadOnly = false;
};
