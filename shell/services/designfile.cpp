#include "designfile.h"

#include "designstream.h"
#include "propstore.h"
#include "qvexception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {
const QByteArray CrLf("\r\n");

QList<QByteArray> splitLines(const QByteArray &data)
{
    // A line ends at CR LF, at a lone LF or at a lone CR; text after the last
    // line end is a line of its own.
    QList<QByteArray> lines;
    QByteArray current;
    bool pending = false;
    for (qsizetype i = 0; i < data.size(); ++i) {
        const char c = data.at(i);
        if (c == '\r' || c == '\n') {
            lines.append(current);
            current.clear();
            pending = false;
            if (c == '\r' && i + 1 < data.size() && data.at(i + 1) == '\n')
                ++i;
        } else {
            current.append(c);
            pending = true;
        }
    }
    if (pending)
        lines.append(current);
    return lines;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

QString invalidInteger(const QString &text)
{
    return QStringLiteral("'%1' is not a valid integer value").arg(text);
}

// The value name of a marker line: the line without the marker's length at
// its start and without its last character; empty (the key's default value)
// when the line is not longer than that.
QString markerName(const QByteArray &marker, qsizetype markerLength)
{
    if (marker.size() <= markerLength)
        return {};
    return QString::fromUtf8(marker.mid(markerLength).chopped(1));
}

} // namespace

QString DesignFile::storeKey()
{
    return QStringLiteral("Software\\Quorvia\\ComponentDesigner");
}

QByteArray DesignFile::encodeHexLine(const QByteArray &bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    QByteArray line;
    line.reserve(bytes.size() * 2 + bytes.size() / 32 + 1);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes.at(i));
        line.append(digits[byte >> 4]);
        line.append(digits[byte & 0x0F]);
        if ((i + 1) % 32 == 0)
            line.append('\0');
    }
    line.append('\0');
    return line;
}

std::optional<QByteArray> DesignFile::decodeHexLine(const QByteArray &text, QString *error)
{
    QByteArray bytes;
    qsizetype i = 0;
    while (i < text.size()) {
        if (text.at(i) == '\0') {
            ++i;
            continue;
        }
        const QByteArray pair = text.mid(i, 2);
        const int high = hexDigit(text.at(i));
        const int low = i + 1 < text.size() ? hexDigit(text.at(i + 1)) : -1;
        if (high < 0 || low < 0) {
            if (error)
                *error = invalidInteger(QLatin1Char('$') + QString::fromLatin1(pair).remove(QChar(0)));
            return std::nullopt;
        }
        bytes.append(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return bytes;
}

std::optional<qint32> DesignFile::parseInteger(const QString &text, QString *error)
{
    bool ok = false;
    qint32 result = 0;
    if (text.startsWith(QLatin1Char('$'))) {
        const QString digits = text.mid(1);
        const bool plain = !digits.isEmpty() && digits.size() <= 8
                           && std::all_of(digits.cbegin(), digits.cend(), [](QChar c) {
                                  return c.isDigit() || (c.toUpper() >= QLatin1Char('A')
                                                         && c.toUpper() <= QLatin1Char('F'));
                              });
        if (plain) {
            const quint32 bits = digits.toUInt(&ok, 16);
            result = static_cast<qint32>(bits);
        }
    } else {
        const bool plain = !text.isEmpty() && !text.at(0).isSpace() && !text.back().isSpace();
        if (plain)
            result = text.toInt(&ok, 10);
    }
    if (!ok) {
        if (error)
            *error = invalidInteger(text);
        return std::nullopt;
    }
    return result;
}

QByteArray DesignFile::exportBytes(Hive hive, const QString &key)
{
    QByteArray out;
    const QList<NamedRegValue> values = Registry::instance().values(hive, key);
    for (const NamedRegValue &entry : values) {
        const QString &name = entry.name;
        const RegValue *value = &entry.value;
        switch (value->type) {
        case RegValue::String:
            out += QByteArray(StringMarker) + name.toUtf8() + ']' + CrLf;
            out += value->string.toUtf8() + CrLf;
            break;
        case RegValue::Integer:
            out += QByteArray(IntegerMarker) + name.toUtf8() + ']' + CrLf;
            out += QByteArray::number(value->integer) + CrLf;
            break;
        case RegValue::Binary:
            out += QByteArray(BinaryMarker) + name.toUtf8() + ']' + CrLf;
            if (!value->binary.isEmpty())
                out += encodeHexLine(value->binary) + CrLf;
            break;
        }
    }
    return out;
}

std::optional<QList<DesignFile::Entry>> DesignFile::parse(const QByteArray &data, QString *error, int *errorLine,
                                                          QString *errorEntry)
{
    QList<Entry> entries;
    QByteArray marker;
    QByteArray value;
    int valueLine = 0; // where the pending value begins
    int lineNumber = 0;
    bool failed = false;

    auto flush = [&] {
        if (marker.isEmpty() || value.isEmpty())
            return;
        QString message;
        QString name;
        if (marker.contains(IntegerMarker)) {
            name = markerName(marker, 14);
            const std::optional<qint32> number = parseInteger(QString::fromUtf8(value), &message);
            if (!number) {
                failed = true;
            } else {
                entries.append({name, RegValue::fromInteger(*number)});
            }
        } else if (marker.contains(BinaryMarker)) {
            name = markerName(marker, 13);
            const std::optional<QByteArray> bytes = decodeHexLine(value, &message);
            if (!bytes)
                failed = true;
            else
                entries.append({name, RegValue::fromBinary(*bytes)});
        } else if (marker.contains(StringMarker)) {
            name = markerName(marker, 13);
            entries.append({name, RegValue::fromString(QString::fromUtf8(value))});
        }
        if (failed && error)
            *error = message;
        if (failed && errorLine)
            *errorLine = valueLine;
        if (failed && errorEntry)
            *errorEntry = name;
    };

    const QList<QByteArray> lines = splitLines(data);
    for (const QByteArray &line : lines) {
        ++lineNumber;
        if (line.isEmpty()) {
            marker.clear();
            value.clear();
        } else if (line.contains(IntegerMarker) || line.contains(BinaryMarker)
                   || line.contains(StringMarker)) {
            flush();
            if (failed)
                return std::nullopt;
            marker = line;
            value.clear();
        } else {
            if (value.isEmpty())
                valueLine = lineNumber;
            value += line;
        }
    }
    flush();
    if (failed)
        return std::nullopt;
    return entries;
}

DesignFile::WriteResult DesignFile::write(Hive hive, const QString &key, const QString &fileName,
                                          QString *error)
{
    // The new file is written beside the old one and takes its place only
    // when complete: whatever fails, the old file stays as it was.
    const QFileInfo info(fileName);
    const bool existed = info.exists() || info.isSymLink();
    const QByteArray bytes = exportBytes(hive, key);
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return existed ? CannotDelete : CannotWrite;
    }
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return CannotWrite;
    }
    return Written;
}

bool DesignFile::checkEntry(const Entry &entry, QString *error)
{
    if (entry.value.type != RegValue::Binary)
        return true;
    // The main window's properties: the property store's stream.
    if (entry.name.compare(QLatin1String(MainFormValue), Qt::CaseInsensitive) == 0) {
        if (!PropStore::decode(entry.value.binary)) {
            *error = QStringLiteral("The main window's stored properties are damaged.");
            return false;
        }
        return true;
    }
    // Any other binary value is a window's design: the designer refuses a
    // stream that is cut short or damaged, and a form text that is not well
    // formed, when the window opens; here it is refused before it is stored.
    // (A design without a form text keeps the window's components as they are.)
    DesignData data;
    if (!DesignStream::read(entry.value.binary, &data, error))
        return false;
    QStringList widgets;
    QStringList layouts;
    return data.ui.isEmpty() || DesignStream::formClasses(data.ui, &widgets, &layouts, error);
}

QStringList DesignFile::formsWithScripts(const QList<Entry> &entries)
{
    // A form's design is a binary value holding the designer's stream; its
    // script is kept there beside the components. A stream the designer
    // would refuse never runs, so it carries no script.
    QStringList forms;
    for (const Entry &entry : entries) {
        if (entry.value.type != RegValue::Binary)
            continue;
        DesignData data;
        QString ignored;
        if (DesignStream::read(entry.value.binary, &data, &ignored) && !data.script.trimmed().isEmpty()
            && !forms.contains(entry.name))
            forms.append(entry.name);
    }
    return forms;
}

int DesignFile::import(Hive hive, const QString &key, const QString &fileName,
                       const std::function<bool(const Entry &)> &keep,
                       const std::function<bool(const QList<Entry> &)> &accept)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        throw QvException(QStringLiteral("EInOutError"),
                          QStringLiteral("Cannot open the design file %1: %2. Nothing was imported.")
                              .arg(fileName, file.errorString()));
    }
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        throw QvException(QStringLiteral("EInOutError"),
                          QStringLiteral("Cannot read the design file %1: %2. Nothing was imported.")
                              .arg(fileName, file.errorString()));
    }
    file.close();

    // The whole file is read and checked before anything is written: a file
    // with no entry, or with any entry that is not what the program stores,
    // imports nothing.
    const QString shownName = QDir::toNativeSeparators(fileName);
    const auto refuse = [&shownName](const QString &why) {
        return QvException(QStringLiteral("EConvertError"),
                           QStringLiteral("Nothing was imported from the design file %1: %2").arg(shownName, why));
    };
    QString message;
    int line = 0;
    QString damaged;
    const std::optional<QList<Entry>> entries = parse(data, &message, &line, &damaged);
    if (!entries) {
        throw refuse(QStringLiteral("the entry \"%1\" is damaged: line %2: %3.")
                         .arg(damaged, QString::number(line), message));
    }
    if (entries->isEmpty())
        throw refuse(QStringLiteral("it holds no design entries."));
    for (const Entry &entry : *entries) {
        QString why;
        if (!checkEntry(entry, &why)) {
            if (why.endsWith(QLatin1Char('.')))
                why.chop(1);
            throw refuse(QStringLiteral("the entry \"%1\" is damaged: %2.").arg(entry.name, why));
        }
    }

    if (accept && !accept(*entries))
        return -1;

    // One change of the store for the whole file: every entry is written,
    // or none.
    QList<NamedRegValue> values;
    values.reserve(entries->size());
    for (const Entry &entry : *entries)
        if (!keep || keep(entry))
            values.append(NamedRegValue{entry.name, entry.value});
    Registry &registry = Registry::instance();
    if (!registry.setValues(hive, key, values)) {
        throw QvException(QStringLiteral("ERegistryException"),
                          QStringLiteral("Failed to write the design into key %1: %2").arg(key, registry.lastError()));
    }
    return int(values.size());
}
