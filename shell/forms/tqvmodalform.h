#pragma once

#include <QDialog>

class QFrame;

// The host of a designed form opened from another form's script: a plain
// dialog, centred on the main window and minimised until the docked form has
// loaded its design (the form then gives it its caption and size). Closing
// the dialog closes the docked form; a docked form closed by a script ends
// the dialog once the form is released.
class TqvModalForm : public QDialog
{
    Q_OBJECT

public:
    explicit TqvModalForm(QWidget *parent = nullptr);
    ~TqvModalForm() override;

    QFrame *FFormPanel() const { return m_formPanel; }
    // The docked form (nullptr when none).
    QWidget *form() const;
    void dockForm(QWidget *form);

    void done(int result) override;

private:
    QFrame *m_formPanel;
    QMetaObject::Connection m_formReleased;
};
