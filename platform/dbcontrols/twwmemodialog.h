#pragma once

#include "tdatasource.h"
#include <QObject>
#include <QPointer>

class QDialog;

// The memo dialog: one text field of the current row in a large editor;
// OK writes the text to the field (the data set goes into edit state; the
// row is posted as any other change).
class TwwMemoDialog : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(TDataSource *DataSource READ dataSource WRITE setDataSource)
    Q_PROPERTY(QString DataField READ dataField WRITE setDataField)
    Q_PROPERTY(bool WordWrap READ wordWrap WRITE setWordWrap)

public:
    explicit TwwMemoDialog(QObject *parent = nullptr);

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption) { m_caption = caption; }
    TDataSource *dataSource() const { return m_source; }
    void setDataSource(TDataSource *source) { m_source = source; }
    QString dataField() const { return m_dataField; }
    void setDataField(const QString &name) { m_dataField = name; }
    bool wordWrap() const { return m_wordWrap; }
    void setWordWrap(bool on) { m_wordWrap = on; }

    // True when closed with OK and the text was taken by the field.
    bool execute();

signals:
    void initDialog(QDialog *dialog);

private:
    QPointer<TDataSource> m_source;
    QString m_caption;
    QString m_dataField;
    bool m_wordWrap = true;
};
