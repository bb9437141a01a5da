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

    // The forms of any value of this field. Dates and date-times show in
    // one form, in a grid and in an editor alike: the short date of the
    // international settings (or of the locale) with four-digit years, and
    // for a date-time the time with seconds.
    QString displayTextOf(const QVariant &value) const;
    QString editText(const QVariant &value) const;
    // Text read as a value of this field's type; nullopt-like invalid
    // QVariant with ok false when it cannot be read. Dates are read in the
    // form shown, as ISO dates (2027-02-28) and in the locale's numeric short
    // form (28/02/2027 in en_GB, 02/28/2027 in en_US), there also with a
    // two-digit year (2/28/27: 00 to 29 are 2000 to 2029, 30 to 99 are 1930 to
    // 1999); years outside 100 to 9999 and numbers that are NaN or infinite
    // are refused.
    QVariant fromText(const QString &text, bool *ok) const;
    // The edit text where an input mask fixes the layout: of the forms a
    // date is taken in (the shown one, ISO, the numeric short form) the
    // first that fits the mask; for other fields editText().
    QString editTextFitting(const QVariant &value, const QString &inputMask) const;
    // Why a text that fromText refuses is no value of this field, naming the
    // form expected with an example where the field holds dates.
    QString invalidText(const QString &text) const;
    // The form dates are shown in, and the locale's numeric short date form
    // (day, month and year as numbers, four-digit years).
    static QString dateForm();
    static QString numericDateForm();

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
