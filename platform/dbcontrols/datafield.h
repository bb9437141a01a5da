#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

class AdoDataSet;

// A field of a data set: the column it reads, how it is shown and edited.
// Default fields are made when the data set opens and released when it
// closes; persistent fields are made by the host (addField) and kept, and
// then only they are shown.
class DataField : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString FieldName READ fieldName WRITE setFieldName)
    Q_PROPERTY(QString DisplayLabel READ displayLabel WRITE setDisplayLabel)
    Q_PROPERTY(int DisplayWidth READ displayWidth WRITE setDisplayWidth)
    Q_PROPERTY(bool Visible READ isVisible WRITE setVisible)
    Q_PROPERTY(bool ReadOnly READ isReadOnly WRITE setReadOnly)
    Q_PROPERTY(QString EditMask READ editMask WRITE setEditMask)
    Q_PROPERTY(QString DisplayFormat READ displayFormat WRITE setDisplayFormat)
    Q_PROPERTY(DataType DataType READ dataType WRITE setDataType)
    Q_PROPERTY(int Index READ index STORED false)

public:
    enum DataType { Unknown, String, Integer, Float, Boolean, Date, DateTime, Time };
    Q_ENUM(DataType)

    DataField(AdoDataSet *dataSet, const QString &name, DataType type, bool persistent);

    AdoDataSet *dataSet() const { return m_dataSet; }
    bool isPersistent() const { return m_persistent; }
    int index() const;
    // The column of the open recordset (-1 while closed).
    int column() const { return m_column; }
    void setColumn(int column) { m_column = column; }

    QString fieldName() const { return m_name; }
    void setFieldName(const QString &name) { m_name = name; }
    // The field name until a label is given.
    QString displayLabel() const { return m_label.isEmpty() ? m_name : m_label; }
    void setDisplayLabel(const QString &label) { m_label = label; }
    int displayWidth() const;
    void setDisplayWidth(int width) { m_width = width; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool on);
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool on) { m_readOnly = on; }
    QString editMask() const { return m_editMask; }
    void setEditMask(const QString &mask) { m_editMask = mask; }
    // "t": the short time format; otherwise a QLocale date/time or number
    // pattern; empty: the type's own form.
    QString displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString &format) { m_displayFormat = format; }
    DataType dataType() const { return m_type; }
    void setDataType(DataType type) { m_type = type; }
    bool isBoolean() const { return m_type == Boolean; }

    // The value of the current row (invalid without one).
    QVariant value() const;
    bool isNull() const { return value().isNull(); }
    // Sets the value of the current row; the data set must be editing.
    bool setValue(const QVariant &value);
    // The text an editor shows and takes back; "True"/"False" for Booleans.
    QString text() const { return editText(value()); }
    bool setText(const QString &text);
    QString displayText() const { return displayTextOf(value()); }

    // The forms of any value of this field.
    QString displayTextOf(const QVariant &value) const;
    QString editText(const QVariant &value) const;
    // Text read as a value of this field's type; nullopt-like invalid
    // QVariant with ok false when it cannot be read.
    QVariant fromText(const QString &text, bool *ok) const;

signals:
    void changed();

private:
    AdoDataSet *m_dataSet;
    QString m_name;
    QString m_label;
    QString m_editMask;
    QString m_displayFormat;
    DataType m_type;
    int m_width = 0;
    int m_column = -1;
    bool m_visible = true;
    bool m_readOnly = false;
    bool m_persistent;
};
