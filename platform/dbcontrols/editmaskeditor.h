#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QListWidget;

// The design-time editor of an edit mask ("!99/99/0000;1;_": the mask,
// whether literals are saved with the value, the character for blanks): the
// three parts apart, a line to try the mask on, and sample masks to start from.
class EditMaskEditor : public QDialog
{
    Q_OBJECT
public:
    explicit EditMaskEditor(QWidget *parent = nullptr);

    void setEditMask(const QString &mask);
    QString editMask() const;

    // Edits property `property` (a mask) of `component`; true when it changed.
    static bool edit(QObject *component, const QString &property, QWidget *parent = nullptr);

    QLineEdit *maskEdit() const { return m_mask; }
    QLineEdit *blankEdit() const { return m_blank; }
    QCheckBox *saveLiteralsBox() const { return m_saveLiterals; }
    QLineEdit *testEdit() const { return m_test; }
    QListWidget *samples() const { return m_samples; }

private:
    void updateTest();

    QLineEdit *m_mask;
    QLineEdit *m_blank;
    QCheckBox *m_saveLiterals;
    QLineEdit *m_test;
    QListWidget *m_samples;
};
