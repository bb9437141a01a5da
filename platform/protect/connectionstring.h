#pragma once

#include <QList>
#include <QPair>
#include <QString>

// A connection string of the form "Name=Value;Name=Value". Item names compare
// without regard to case; the order of items is kept. Values that hold ';',
// '=' or leading/trailing blanks are quoted with '"' (or '\'' when the value
// holds '"') when the string is written back, and such quoted values are
// understood when it is read.
class ConnectionString
{
public:
    ConnectionString() = default;
    explicit ConnectionString(const QString &text);

    static ConnectionString parse(const QString &text);
    QString toString() const;

    bool contains(const QString &name) const;
    QString value(const QString &name, const QString &fallback = {}) const;
    // Replaces the first item of that name, or appends a new item.
    void setValue(const QString &name, const QString &value);
    void remove(const QString &name);
    // Appends an item, even when one of that name exists already.
    void append(const QString &name, const QString &value) { m_items.append({name, value}); }
    bool isEmpty() const { return m_items.isEmpty(); }
    const QList<QPair<QString, QString>> &items() const { return m_items; }

    // The names under which a password item may appear ("Password", "Pwd",
    // and the Jet database password "Jet OLEDB:Database Password").
    static bool isPasswordItem(const QString &name);

private:
    QList<QPair<QString, QString>> m_items;
};
