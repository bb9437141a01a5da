#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QLabel;

// The dialog in which the user chooses the data provider and its settings.
// The password is shown only masked in its own edit box.
class DataLinkDialog : public QDialog
{
    Q_OBJECT

public:
    explicit DataLinkDialog(QWidget *parent = nullptr);

    // Fills the dialog from a connection text (a protected password is
    // unprotected for the edit box only).
    void setConnectionString(const QString &text);
    // The connection text of the dialog's settings; the password item is
    // protected. When it cannot be protected the password item is left out
    // and *error says why (empty otherwise).
    QString connectionString(QString *error = nullptr) const;

    // OK closes the dialog only when the password can be kept protected;
    // otherwise the user is told why and the dialog stays open.
    void accept() override;
    // The message that tells why the password cannot be kept.
    static QString passwordNotKeptText(const QString &why);

    QString provider() const;
    void setProvider(const QString &provider);

    // Tries to open a connection with the dialog's settings; the result text
    // goes to resultText() and to a message box through MessageService.
    bool testConnection();
    // Creates a new empty training database in the file chosen (asking for
    // the file when none is given yet). False, with the reason, on failure.
    bool createNewDatabase(const QString &file = {});
    QString resultText() const { return m_resultText; }

    // The editors, for tests and for the user.
    QComboBox *providerBox() const { return m_provider; }
    QLineEdit *fileEdit() const { return m_file; }
    QLineEdit *hostEdit() const { return m_host; }
    QSpinBox *portBox() const { return m_port; }
    QLineEdit *databaseEdit() const { return m_database; }
    QLineEdit *userEdit() const { return m_user; }
    QLineEdit *passwordEdit() const { return m_password; }
    QCheckBox *savePasswordBox() const { return m_savePassword; }
    QPushButton *testButton() const { return m_test; }
    QPushButton *browseButton() const { return m_browse; }
    QPushButton *createButton() const { return m_create; }

    QSize sizeHint() const override;

protected:
    void changeEvent(QEvent *event) override;

private:
    void browse();
    void providerChanged();
    // Wide enough for the whole file path (up to most of the screen's width)
    // and for the whole title in the title bar.
    void fitFileEdit();
    void fitTitle();

    QComboBox *m_provider = nullptr;
    QStackedWidget *m_pages = nullptr;
    QWidget *m_login = nullptr;
    QLineEdit *m_file = nullptr;
    QLineEdit *m_host = nullptr;
    QSpinBox *m_port = nullptr;
    QLineEdit *m_database = nullptr;
    QLineEdit *m_user = nullptr;
    QLineEdit *m_password = nullptr;
    QCheckBox *m_savePassword = nullptr;
    QPushButton *m_browse = nullptr;
    QPushButton *m_create = nullptr;
    QPushButton *m_test = nullptr;
    QString m_resultText;
    int m_titleWidth = 0;
    QString m_otherItems;
    QString m_protectedPassword;
    QString m_persistItem;
};
