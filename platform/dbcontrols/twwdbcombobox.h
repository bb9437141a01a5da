#pragma once

#include "tdatasource.h"
#include "fielddatalink.h"

#include <QComboBox>


// A combo box that shows and edits one field of the current row; its items
// are the choices offered. A grid or record view may copy it as the editor
// of a column (by its name).
class TwwDBComboBox : public QComboBox
{
    Q_OBJECT
    Q_PROPERTY(TDataSource *DataSource READ dataSource WRITE setDataSource)
    Q_PROPERTY(QString DataField READ dataField WRITE setDataField)
    Q_PROPERTY(QStringList Items READ items WRITE setItems)
    Q_PROPERTY(ComboStyle Style READ style WRITE setStyle)
    Q_PROPERTY(int DropDownCount READ dropDownCount WRITE setDropDownCount)
    Q_PROPERTY(bool ShowButton READ showButton WRITE setShowButton)
    Q_PROPERTY(bool Sorted READ sorted WRITE setSorted)

public:
    enum ComboStyle { csDropDown, csDropDownList };
    Q_ENUM(ComboStyle)

    explicit TwwDBComboBox(QWidget *parent = nullptr);
    ~TwwDBComboBox() override;

    TDataSource *dataSource() const { return m_link->dataSource(); }
    void setDataSource(TDataSource *source) { m_link->setDataSource(source); }
    QString dataField() const { return m_link->fieldName(); }
    void setDataField(const QString &name) { m_link->setFieldName(name); }
    QStringList items() const { return m_items; }
    void setItems(const QStringList &items);
    ComboStyle style() const { return m_style; }
    void setStyle(ComboStyle style);
    int dropDownCount() const { return maxVisibleItems(); }
    void setDropDownCount(int rows) { setMaxVisibleItems(rows); }
    bool showButton() const { return m_showButton; }
    void setShowButton(bool on);
    bool sorted() const { return m_sorted; }
    void setSorted(bool on);

    // Copies the choices and style to another combo box (a grid's editor).
    void copySettingsTo(QComboBox *other) const;
    // Writes the text to the field (as leaving the box does); a refusal is shown.
    void commit();

private:
    void showValue();
    // The data set into edit state at the first change typed, keeping it.
    void startEdit();
    void fillItems();

    FieldDataLink *m_link;
    QStringList m_items;
    ComboStyle m_style = csDropDown;
    bool m_showButton = true;
    bool m_sorted = false;
    bool m_showing = false;
};
