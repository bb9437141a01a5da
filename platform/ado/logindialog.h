#pragma once

#include <QDialog>
#include <QString>
#include <functional>

class QLineEdit;

// Asks for the user name and password of a connection whose login prompt is on.
class LoginDialog : public QDialog
{
    Q_OBJECT

public:
    explicit LoginDialog(const QString &user = {}, QWidget *parent = nullptr);

    QString user() const;
    QString password() const;
    QLineEdit *userEdit() const { return m_user; }
    QLineEdit *passwordEdit() const { return m_password; }

    // Shows the dialog (or the hook), filled with *user and *password (the
    // password masked); true with *user and *password set when the user confirms.
    static bool ask(QString *user, QString *password, const QString &databaseName = {});

    // Replaces showing the dialog modally (tests); returns the previous hook.
    using Hook = std::function<bool(LoginDialog &)>;
    static Hook setHook(Hook hook);

private:
    QLineEdit *m_user = nullptr;
    QLineEdit *m_password = nullptr;
};
