#pragma once

#include "fieldcustomiser.h"

#include <QPointer>
#include <QWidget>

class AdoDataSet;
class TDataSource;
class TwwDBComboBox;
class TwwDBGrid;
class TwwDBSpinEdit;

// The grid in which a designed data form shows its query, shaped by the
// field definitions of the settings (captions, hidden and locked columns,
// masks, check boxes, combo boxes and spin editors, time fields) and
// filling their default values into new rows while it is shown.
class TqvInfoGridForm : public QWidget
{
    Q_OBJECT

public:
    explicit TqvInfoGridForm(QWidget *parent = nullptr);
    ~TqvInfoGridForm() override;

    TwwDBGrid *qvDBGrid() const { return m_grid; }
    // Editor n (1 to 20).
    TwwDBComboBox *wwDBComboBox(int n) const { return m_editors.combos.value(n - 1); }
    TwwDBSpinEdit *wwDBSpinEdit(int n) const { return m_editors.spins.value(n - 1); }
    // This form put its default values on the data set's after-insert event.
    bool defaultsInstalled() const { return FDefaultsInstalled; }

    Q_INVOKABLE void CustomiseInfoPwrGrid(TDataSource *DataSource);
    void FixTimeFields(AdoDataSet &DataSet);
    void SetDefaultValues(AdoDataSet &DataSet);
    // Takes the default values off the data set again.
    void FormClose();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    TwwDBGrid *m_grid;
    FieldCustomiser::Editors m_editors;
    QList<FieldRule> m_rules;
    QPointer<AdoDataSet> m_defaultsOn;
    bool FDefaultsInstalled = false;
};

// The grid form that scripts see as "InfoForm": none unless a script sets it.
extern TqvInfoGridForm *qvInfoGridForm;
