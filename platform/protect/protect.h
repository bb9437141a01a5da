#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Per-user protection of secrets kept in settings, in place of the platform's
// data protection: libsodium secretbox with a key file of the user's
// (<config dir>/protect.key, created with mode 0600 on first use).
class Protect
{
public:
    // Prefix of a protected password value inside a connection string.
    static constexpr const char *Marker = "qvprot1:";

    // Returns the connection string with its password item(s) protected.
    // A password already protected, or no password, leaves the text as it is.
    // When the key cannot be used the result is the empty text and *error says
    // why: a password is never handed back for storing in the clear.
    static QString protectConnectionString(const QString &connectionString,
                                           QString *error = nullptr);

    // Returns the connection string with its password item(s) in the clear.
    // A password that is already clear is returned unchanged. A protected item
    // that cannot be unprotected (damaged, or another user's key) gives
    // std::nullopt and sets *error; never a wrong password.
    static std::optional<QString> unprotectConnectionString(const QString &connectionString,
                                                            QString *error = nullptr);

    // The connection string as it may be kept in saved state: its password
    // protected. When the key cannot be used the password item is left out,
    // the rest of the connection kept, and *error says why (empty otherwise).
    static QString connectionStringToStore(const QString &connectionString, QString *error = nullptr);
    // A saved connection string with its password in the clear. A protected
    // password that cannot be read back is left empty, the rest kept, and
    // *error says why (empty otherwise).
    static QString connectionStringFromStore(const QString &connectionString, QString *error = nullptr);

    // Raw form: the protected value is the marker followed by base64 of nonce + ciphertext.
    // Empty text (and *error set) when the key cannot be used.
    static QString protect(const QString &clearText, QString *error = nullptr);
    static std::optional<QString> unprotect(const QString &protectedText, QString *error = nullptr);
    static bool isProtected(const QString &value);

    // The key file in use: <config dir>/protect.key, the config dir being
    // $QUORVIA_CONFIG_DIR, else <XDG config dir>/Quorvia.
    static QString keyFilePath();
};
