#pragma once

#include "fieldcustomiser.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class AdoDataSet;
class QDialog;
class TADOQuery;
class TDataSource;
class TwwDBComboBox;
class TwwDBSpinEdit;
class TwwRecordViewDialog;

// An invisible form made for one record-view dialog: the dialog, the
// twenty combo boxes and twenty spin editors that the field definitions
// give fields, and two lookup queries that name, in the status bar, whom
// and which event a registration row is about.
class TqvInfoRecordForm : public QWidget
{
    Q_OBJECT

public:
    explicit TqvInfoRecordForm(QWidget *parent = nullptr);
    ~TqvInfoRecordForm() override;

    TwwRecordViewDialog *FRecordViewDialog() const { return m_dialog; }
    // Editor n (1 to 20).
    TwwDBComboBox *wwDBComboBox(int n) const { return m_editors.combos.value(n - 1); }
    TwwDBSpinEdit *wwDBSpinEdit(int n) const { return m_editors.spins.value(n - 1); }
    TADOQuery *FADOQuery1() const { return m_query1; }
    TADOQuery *FADOQuery2() const { return m_query2; }

    // Edits the current row of the data source's data set in the dialog,
    // shaped by the field definitions of the settings; true when closed
    // with OK. With IsRegistration, a registration window's row: no Insert
    // button, and the status bar names the participant and the event.
    Q_INVOKABLE bool ShowRecordViewDialog(TDataSource *DataSource, bool IsRegistration);

    // The status text for the data set's current row.
    void AfterScrollEvent(AdoDataSet &DataSet);
    void FRecordViewDialogInitDialog(QDialog &Dialog);
    void SetDefaultValues(AdoDataSet &DataSet);
    void FixTimeFields(AdoDataSet &DataSet);

private:
    void openLookups(QObject *registrationTree);
    // Moves the query to the row whose first column equals the data set's
    // field of that name; false when there is none.
    static bool findRowOf(TADOQuery *query, AdoDataSet &dataSet);
    static QString textOf(TADOQuery *query, const QString &column, bool *found = nullptr);

    TwwRecordViewDialog *m_dialog;
    FieldCustomiser::Editors m_editors;
    TADOQuery *m_query1;
    TADOQuery *m_query2;
    QList<FieldRule> m_rules;
    QString m_eventTitleField;
    QString m_firstNameField;
    QString m_surnameField;
};

// The form of the record-view dialog being shown (none otherwise).
extern TqvInfoRecordForm *qvInfoRecordForm;

// Shows the data source's current row in the record-view dialog, with the
// status text "Editing Record." meanwhile; the form is freed and the status
// restored whatever happens. True when the user closed it with OK.
bool ExecuteRecordViewDialog(TDataSource *DataSource, bool IsRegistration);
