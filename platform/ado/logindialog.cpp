/*
 * Builds a prompt for a user name and a masked password and runs it through ask, which fills both
 * fields, shows the dialog modally or passes it to a hook that stands in for exec, and copies the
 * fields back only when the dialog is accepted. The one hook, set through setHook, is shared by
 * every call to ask.
 */
#include "logindialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
// Empty until setHook stores one; while it is empty, ask runs the dialog with exec.
LoginDialog::Hook g_hook;
}

LoginDialog::LoginDialog(const QString &user, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Database Login"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_user = new QLineEdit(user, this);
    m_user->setObjectName(QStringLiteral("userEdit"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("passwordEdit"));
    m_password->setEchoMode(QLineEdit::Password);
    form->addRow(tr("&User Name:"), m_user);
    form->addRow(tr("&Password:"), m_password);
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // With a known user name the cursor starts in the password field, so the user can type the
    // password straight away.
    if (!user.isEmpty())
        m_password->setFocus();
}

QString LoginDialog::user() const
{
    return m_user->text();
}

QString LoginDialog::password() const
{
    return m_password->text();
}

bool LoginDialog::ask(QString *user, QString *password, const QString &databaseName)
{
    LoginDialog dialog(user ? *user : QString());
    // A stored password shows as its masked characters: OK uses it as it is.
    if (password)
        dialog.m_password->setText(*password);
    if (!databaseName.isEmpty())
        dialog.setWindowTitle(tr("Database Login") + QStringLiteral(" - ") + databaseName);
    // The hook gets the filled dialog and its return value decides acceptance; it may edit the
    // fields through userEdit and passwordEdit first.
    const bool accepted = g_hook ? g_hook(dialog) : dialog.exec() == QDialog::Accepted;
    // On cancel, *user and *password keep the values they came in with.
    if (!accepted)
        return false;
    if (user)
        *user = dialog.user();
    if (password)
        *password = dialog.password();
    return true;
}

LoginDialog::Hook LoginDialog::setHook(Hook hook)
{
    // Returning the old hook lets a caller put it back when done.
    Hook previous = std::move(g_hook);
    g_hook = std::move(hook);
    return previous;
}
