#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

// A text dialog: a multi-line text with OK and Cancel, both of which close it.
class frmCustomDialog : public QDialog
{
    Q_OBJECT

public:
    explicit frmCustomDialog(QWidget *parent = nullptr);

    QPlainTextEdit *txtCustom;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;
};
