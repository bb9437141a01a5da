/*
 * Writes exception records as comma-separated lines to a log file. defaultPath picks a file beside
 * the program or in the user's data folder, and formatRecord quotes each field through quoteField.
 * append pads or trims the fields to FieldCount, writes the header first into a new or empty file,
 * and ends each line with CR LF.
 */
#include "exceptionlog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {
const char *const LineEnd = "\r\n";
}

QString ExceptionLog::defaultPath()
{
    const QFileInfo program(QCoreApplication::applicationFilePath());
    QString name = program.fileName();
    // The chop takes the suffix plus its dot, and only the last suffix: "quorvia.bin" gives
    // "quorvia", and "a.b.exe" gives "a.b".
    if (!program.suffix().isEmpty())
        name.chop(program.suffix().size() + 1);
    name += QLatin1String(".LOG");
    const QFileInfo folder(program.absolutePath());
    const QString beside = program.absolutePath() + QLatin1Char('/') + name;
    const QFileInfo existing(beside);
    // An existing log decides by its own write permission; a missing one needs a writable folder
    // so that it can be created.
    if (existing.exists() ? existing.isWritable() : folder.isWritable())
        return beside;
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return data + QLatin1Char('/') + name;
}

QString ExceptionLog::header()
{
    return QStringLiteral("DateTime,User,Exception Class,Exception Message,EXE,Application,"
                          "Sender Class, Sender ComponentName,Exception Address, System Class, "
                          "System Msg, System Address");
}

QString ExceptionLog::quoteField(const QString &field)
{
    // Compiled once and shared by every call.
    static const QRegularExpression special(QStringLiteral("[,\"\\r\\n]"));
    if (!field.contains(special))
        return field;
    QString quoted = field;
    // The field say "x" becomes "say ""x""" in quotes, so a reader sees one field.
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString ExceptionLog::formatRecord(const QStringList &fields)
{
    QStringList quoted;
    for (const QString &field : fields)
        quoted.append(quoteField(field));
    return quoted.join(QLatin1Char(','));
}

QString ExceptionLog::timeStamp()
{
    const QLocale locale = QLocale::system();
    const QDateTime now = QDateTime::currentDateTime();
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    // The long time format of some locales ends in the time zone; the log keeps the clock time.
    timeFormat.remove(QRegularExpression(QStringLiteral("\\s*t+\\s*$")));
    return locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ')
           + locale.toString(now.time(), timeFormat);
}

bool ExceptionLog::append(const QStringList &fields, QString *error) const
{
    QFile file(m_path);
    const bool existed = file.exists();
    // The folder may not exist yet, above all the user's data folder, and open would fail without
    // it.
    if (!existed)
        QDir().mkpath(QFileInfo(m_path).absolutePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    QByteArray bytes;
    // A file that exists but is empty also gets the header.
    if (!existed || file.size() == 0)
        bytes += header().toUtf8() + LineEnd;
    QStringList complete = fields;
    // Missing fields are padded with empty text, and mid drops any beyond the twelfth.
    while (complete.size() < FieldCount)
        complete.append(QString());
    bytes += formatRecord(complete.mid(0, FieldCount)).toUtf8() + LineEnd;
    // A short write counts as a failure.
    if (file.write(bytes) != bytes.size()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}
