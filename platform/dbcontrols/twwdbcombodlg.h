#pragma once

#include "tdatasource.h"
#include "fielddatalink.h"

#include <QWidget>

class QLineEdit;
class QToolButton;

// An edit box of one field with a button beside it; the button raises
// customDlg(), in which the host shows a dialog of its own and may set the
// field's text (setText).
class TwwDBComboDlg : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(TDataSource *DataSource READ dataSource WRITE setDataSource)
    Q_PROPERTY(QString DataField READ dataField WRITE setDataField)

public:
    explicit TwwDBComboDlg(QWidget *parent = nullptr);
    ~TwwDBComboDlg() override;

    TDataSource *dataSource() const { return m_link->dataSource(); }
    void setDataSource(TDataSource *source) { m_link->setDataSource(source); }
    QString dataField() const { return m_link->fieldName(); }
    void setDataField(const QString &name) { m_link->setFieldName(name); }

    QString text() const;
    // Writes a text to the field (as if typed); false, message shown, when refused.
    bool setText(const QString &text);
    QLineEdit *edit() const { return m_edit; }
    QToolButton *button() const { return m_button; }

signals:
    void customDlg();

protected:
    FieldDataLink *link() const { return m_link; }
    void showValue();

private:
    FieldDataLink *m_link;
    QLineEdit *m_edit;
    QToolButton *m_button;
    bool m_showing = false;
};
