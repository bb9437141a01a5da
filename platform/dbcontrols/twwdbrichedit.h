#pragma once

#include "tdatasource.h"
#include "fielddatalink.h"

#include <QTextEdit>


// A rich-text editor of one text field: a field holding rich text (HTML)
// is shown formatted and written back as rich text; a plain one stays plain.
// The text goes to the field when the editor loses the focus.
class TwwDBRichEdit : public QTextEdit
{
    Q_OBJECT
    Q_PROPERTY(TDataSource *DataSource READ dataSource WRITE setDataSource)
    Q_PROPERTY(QString DataField READ dataField WRITE setDataField)

public:
    explicit TwwDBRichEdit(QWidget *parent = nullptr);
    ~TwwDBRichEdit() override;

    TDataSource *dataSource() const { return m_link->dataSource(); }
    void setDataSource(TDataSource *source) { m_link->setDataSource(source); }
    QString dataField() const { return m_link->fieldName(); }
    void setDataField(const QString &name) { m_link->setFieldName(name); }
    bool commit();

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    void showValue();

    FieldDataLink *m_link;
    QString m_shown;
    bool m_rich = false;
    bool m_showing = false;
};
