#pragma once

#include <QString>
#include <QStringList>

// The comma-separated exception log. Every exception gives one record of
// twelve fields in the order of header(). A field that holds a comma, a
// double quote or a line break is written in double quotes with inner quotes
// doubled (RFC 4180), so that each record still reads back as twelve fields.
class ExceptionLog
{
public:
    static constexpr int FieldCount = 12;

    ExceptionLog() : m_path(defaultPath()) {}
    explicit ExceptionLog(const QString &path) : m_path(path) {}

    QString path() const { return m_path; }
    void setPath(const QString &path) { m_path = path; }

    // The program's path with its extension replaced by ".LOG" ("quorvia"
    // gives "quorvia.LOG"). When the program's folder cannot be written, the
    // file of that name in the user's data folder.
    static QString defaultPath();
    static QString header();
    static QString quoteField(const QString &field);
    static QString formatRecord(const QStringList &fields);
    // The date and time field: short date and long time of the system locale.
    static QString timeStamp();

    // Appends one record; a missing file is created with the header first.
    // False (with *error set) when the file cannot be written.
    bool append(const QStringList &fields, QString *error = nullptr) const;

private:
    QString m_path;
};
