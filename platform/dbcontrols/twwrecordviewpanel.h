#pragma once

#include "tdatasource.h"
#include "gridcolumn.h"

#include <QPointer>
#include <QScrollArea>
#include <QStringList>

class QFormLayout;

// The current row as a form: one labelled editor per field-list line
// ("name<TAB>width<TAB>caption<TAB>T|F"), or per visible field when there
// are none. A control-type line gives a field a check box
// ("name;CheckBox;True;False") or a copy of a named combo box or spin
// editor ("name;CustomEdit;wwDBComboBox1"); other fields get an edit box
// with the field's mask. Read-only lines ("T") cannot be changed.
class TwwRecordViewPanel : public QScrollArea
{
    Q_OBJECT
    Q_PROPERTY(TDataSource *DataSource READ dataSource WRITE setDataSource)
    Q_PROPERTY(QStringList Selected READ selected WRITE setSelected)
    Q_PROPERTY(QStringList ControlType READ controlType WRITE setControlType)

public:
    explicit TwwRecordViewPanel(QWidget *parent = nullptr);

    TDataSource *dataSource() const { return m_source; }
    void setDataSource(TDataSource *source);
    QStringList selected() const { return m_selected; }
    void setSelected(const QStringList &lines);
    QStringList controlType() const { return m_controlType; }
    void setControlType(const QStringList &lines);
    // Where named custom editors are looked for besides the panel's parents.
    void setEditorOwner(QObject *owner) { m_editorOwner = owner; rebuild(); }

    // The editor of a field (nullptr when the field has none).
    QWidget *editorFor(const QString &fieldName) const;
    QStringList shownFields() const;
    // Writes the focused editor's text to its field.
    bool commitEditors();

private:
    void rebuild();
    QObject *findEditor(const QString &name) const;
    QWidget *makeEditor(const GridColumn &column, const class DataField *field);

    QPointer<TDataSource> m_source;
    QPointer<QObject> m_editorOwner;
    QStringList m_selected;
    QStringList m_controlType;
    QWidget *m_body = nullptr;
    QList<QPair<QString, QWidget *>> m_editors;
    bool m_wasActive = false;
};
