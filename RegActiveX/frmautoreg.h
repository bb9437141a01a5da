#pragma once

#include <QDialog>
#include <QString>
#include <memory>

class AdoConnection;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;

// The automatic registration dialog: carries the registrations of one event
// of an assigned pair over to the other event, in either direction.
//
// The control sets the public fields, calls Form_Load() and shows the dialog
// modally. Each direction button runs one carry-over over the shared
// connection; rows are written one at a time, and the messages tell what was
// done. The dialog never owns the connection.
class FrmAutoReg : public QDialog
{
    Q_OBJECT

public:
    explicit FrmAutoReg(QWidget *parent = nullptr);
    ~FrmAutoReg() override;

    // Public fields, in their order of declaration.
    qint16 subeventID = 0;
    qint16 supereventID = 0;
    QString subEventCaption;
    QString superEventCaption;
    QString searchSource;
    std::shared_ptr<AdoConnection> conn;

    // Builds the texts from the captions and resets the progress bar.
    void Form_Load();
    // The direction buttons: 1 sub event to super event, 2 the reverse.
    void cmdSub_Click();
    void cmdSuper_Click();
    void cmdCancel_Click();
    // One carry-over; any direction but 2 runs from the sub event.
    void CarryOverRegistrations(qint16 direction);

    QLabel *label3() const { return Label3; }
    QLabel *label2() const { return Label2; }
    QPushButton *subButton() const { return cmdSub; }
    QPushButton *superButton() const { return cmdSuper; }
    QPushButton *closeButton() const { return cmdCancel; }
    QProgressBar *progressBar() const { return progAuto; }

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void runDirection(qint16 direction);
    int twipsX(double twips) const;
    int twipsY(double twips) const;

    QFrame *picSub = nullptr;
    QLabel *Label3 = nullptr;
    QPushButton *cmdSub = nullptr;
    QFrame *picSuper = nullptr;
    QLabel *Label2 = nullptr;
    QPushButton *cmdSuper = nullptr;
    QProgressBar *progAuto = nullptr;
    QPushButton *cmdCancel = nullptr;
};
