#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

// A text dialog: a multi-line text with OK and Cancel, both of which close it.
// It opens at its designed size and may be made larger; the text grows with it.
class frmCustomDialog : public QDialog
{
    Q_OBJECT

public:
    explicit frmCustomDialog(QWidget *parent = nullptr);

    QPlainTextEdit *txtCustom;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QSize m_laidOutFor;
};
