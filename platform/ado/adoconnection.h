#pragma once

#include "adoerror.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// A database connection with the behaviour of an ADO connection, over Qt Sql.
//
// The connection text has the form "Provider=...;Data Source=...;...".
// Providers:
//  - "SQLite": Data Source is the database file. A missing file is an open
//    failure; nothing is ever created by opening.
//  - "PostgreSQL": Host, Port, Database (or Initial Catalog), User ID, Password.
//  - "Microsoft.Jet.OLEDB.4.0": recognised, and refused with a clear error.
// The provider may also be given on its own with setProvider(); an item in
// the connection text wins over it.
//
// After a successful open, connectionString() reports the provider's
// normalised text; the password that opened it (given or typed at the login
// prompt) is kept in it protected, never in the clear, so that other
// connections opened from the text reach the same server. "Persist Security
// Info" decides whether it is stored: see persistedText().
class AdoConnection
{
public:
    enum State { StateClosed = 0, StateOpen = 1 };
    enum CursorLocation { UseServer = 2, UseClient = 3 };

    AdoConnection();
    ~AdoConnection();
    AdoConnection(const AdoConnection &) = delete;
    AdoConnection &operator=(const AdoConnection &) = delete;

    QString connectionString() const;
    void setConnectionString(const QString &text);
    QString provider() const;
    void setProvider(const QString &provider);

    // Opens the connection; `text`, when given, replaces the connection text
    // first; `user` and `password`, when given, win over the text's items.
    bool open(const QString &text = {}, const QString &user = {}, const QString &password = {},
              int options = -1);
    void close();
    int state() const;
    bool isOpen() const { return state() == StateOpen; }

    int commandTimeout() const { return m_commandTimeout; }
    void setCommandTimeout(int seconds) { m_commandTimeout = seconds; }
    int connectionTimeout() const { return m_connectionTimeout; }
    void setConnectionTimeout(int seconds) { m_connectionTimeout = seconds; }
    int cursorLocation() const { return m_cursorLocation; }
    void setCursorLocation(int location) { m_cursorLocation = location; }

    // When on, open() first asks for user name and password in the login
    // dialog (LoginDialog); cancelling it fails the open.
    bool loginPrompt() const { return m_loginPrompt; }
    void setLoginPrompt(bool on) { m_loginPrompt = on; }

    // Dynamic provider properties, by name without regard to case ("Prompt").
    void setProperty(const QString &name, const QVariant &value);
    QVariant property(const QString &name) const;

    const AdoError &lastError() const { return m_error; }
    void clearError() { m_error.clear(); }

    // The engine of the open connection: "sqlite" or "postgresql" (empty when closed).
    QString engine() const { return m_engine; }
    // The Qt database of the open connection (invalid when closed).
    QSqlDatabase database() const;

    // The form of a connection text to keep in settings: its password item
    // stays only when "Persist Security Info" is true (the data-link
    // dialog's "Allow saving password"); otherwise it is left out, and the
    // login prompt asks for it when the text is opened again.
    static QString persistedText(const QString &text);

    // On the server: whether the session's role reaches beyond the training
    // data: it is a superuser or may replicate, or it may take on a role that
    // is or may (a superuser's or a replication role's member). `role` gets
    // the session's role. False on SQLite, when closed, and when the server
    // does not answer. Opening a connection with such a role tells the user
    // once per program run (a notice, MessageService::notify).
    bool privilegedRole(QString *role = nullptr) const;

    // Whether the server has closed this open connection's session (it went
    // away or was restarted); always false for SQLite.
    bool serverLost() const;
    // Opens a new session with the connection's own text (its password kept
    // protected in it), asking nothing; false with lastError() when the
    // server cannot be reached.
    bool reconnect();
    // Closed because its server could not be reached again (reconnect failed);
    // the next recordset opened on it tries again.
    bool lostServer() const { return m_lost; }

    // Sets the error (used by the recordset to report through its connection).
    void setError(quint32 number, const QString &description, const QString &source = {});

private:
    bool openSqlite(const QString &file);
    bool openPostgres(const QString &host, int port, const QString &database, const QString &user,
                      const QString &password);

    QString m_connectionString;
    QString m_provider;
    QString m_connectionName;
    QString m_engine;
    QHash<QString, QVariant> m_properties;
    AdoError m_error;
    int m_commandTimeout = 30;
    int m_connectionTimeout = 15;
    int m_cursorLocation = UseServer;
    bool m_loginPrompt = false;
    bool m_open = false;
    bool m_lost = false;
};
