/*
 * Splits "Name=Value" items separated by ';' into an ordered list of pairs and writes them back
 * out. readValue reads one value, quoted or plain, and quoted() adds quotes on output only where a
 * value would not read back the same without them. Name lookups scan the list in order and ignore
 * case. setValue and value act on the first match, remove acts on every match, and duplicates are
 * kept.
 */
#include "connectionstring.h"

namespace {

// Reads one value starting at pos (just after '='), up to the next ';' that
// is not inside quotes. Leaves pos on that ';' (or at the end).
QString readValue(const QString &text, qsizetype &pos)
{
    const qsizetype n = text.size();
    // Skipping leading blanks lets a value such as ' "x"' still be read as quoted.
    while (pos < n && text.at(pos).isSpace() && text.at(pos) != QLatin1Char(';'))
        ++pos;
    if (pos < n && (text.at(pos) == QLatin1Char('"') || text.at(pos) == QLatin1Char('\''))) {
        const QChar quote = text.at(pos);
        ++pos;
        QString value;
        // Without a closing quote the value runs to the end of the text, ';' included: Pwd="x;y
        // reads as x;y.
        while (pos < n) {
            const QChar c = text.at(pos);
            if (c == quote) {
                // A doubled quote stands for one quote character.
                if (pos + 1 < n && text.at(pos + 1) == quote) {
                    value += quote;
                    pos += 2;
                    continue;
                }
                ++pos;
                break;
            }
            value += c;
            ++pos;
        }
        // Anything between the closing quote and the next ';' is kept as it
        // stands rather than dropped, so that nothing is lost silently.
        const qsizetype rest = text.indexOf(QLatin1Char(';'), pos);
        // Example: Pwd="a b"c;X=1 gives the value "a bc" and leaves pos on the ';'.
        const qsizetype end = rest < 0 ? n : rest;
        const QString tail = text.mid(pos, end - pos).trimmed();
        pos = end;
        return value + tail;
    }
    // An unquoted value runs to the next ';' and is trimmed; an '=' inside it is kept, so A=b=c
    // gives the value "b=c".
    const qsizetype semi = text.indexOf(QLatin1Char(';'), pos);
    const qsizetype end = semi < 0 ? n : semi;
    const QString value = text.mid(pos, end - pos).trimmed();
    pos = end;
    return value;
}

// Quotes are needed when trimming would cut blanks, when a leading quote would be read as an
// opening quote, or when the value holds ';' or '='. An empty value is written bare as "Name=",
// which reads back as empty.
bool needsQuotes(const QString &value)
{
    if (value.isEmpty())
        return false;
    if (value.front().isSpace() || value.back().isSpace())
        return true;
    if (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\''))
        return true;
    return value.contains(QLatin1Char(';')) || value.contains(QLatin1Char('='));
}

// Example: a"b'c; holds both kinds of quote, so it is written as "a""b'c;", which readValue reads
// back as a"b'c;.
QString quoted(const QString &value)
{
    if (!needsQuotes(value))
        return value;
    if (!value.contains(QLatin1Char('"')))
        return QLatin1Char('"') + value + QLatin1Char('"');
    if (!value.contains(QLatin1Char('\'')))
        return QLatin1Char('\'') + value + QLatin1Char('\'');
    QString doubled = value;
    doubled.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}

} // namespace

ConnectionString::ConnectionString(const QString &text)
    : m_items(parse(text).m_items)
{
}

ConnectionString ConnectionString::parse(const QString &text)
{
    ConnectionString result;
    const qsizetype n = text.size();
    qsizetype pos = 0;
    while (pos < n) {
        const qsizetype eq = text.indexOf(QLatin1Char('='), pos);
        const qsizetype semi = text.indexOf(QLatin1Char(';'), pos);
        // A ';' before the next '=' (or no '=' left) ends an item with no value, so "Trusted;A=1"
        // gives ("Trusted", "") and ("A", "1").
        if (eq < 0 || (semi >= 0 && semi < eq)) {
            // An item without '=': a name with an empty value; blanks are skipped.
            const qsizetype end = semi < 0 ? n : semi;
            const QString name = text.mid(pos, end - pos).trimmed();
            if (!name.isEmpty())
                result.m_items.append({name, QString()});
            // Steps past the ';', or one past the end, which ends the loop.
            pos = end + 1;
            continue;
        }
        const QString name = text.mid(pos, eq - pos).trimmed();
        pos = eq + 1;
        const QString value = readValue(text, pos);
        // An item with an empty name, such as "=x", has its value read, so pos advances, but the
        // item is dropped.
        if (!name.isEmpty())
            result.m_items.append({name, value});
        // readValue leaves pos on the ';' or at the end of the text; either way this step moves on
        // to the next item or ends the loop.
        ++pos; // past ';'
    }
    return result;
}

QString ConnectionString::toString() const
{
    QStringList parts;
    parts.reserve(m_items.size());
    for (const auto &item : m_items)
        parts.append(item.first + QLatin1Char('=') + quoted(item.second));
    // An empty list gives an empty string.
    return parts.join(QLatin1Char(';'));
}

bool ConnectionString::contains(const QString &name) const
{
    for (const auto &item : m_items) {
        if (item.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString ConnectionString::value(const QString &name, const QString &fallback) const
{
    for (const auto &item : m_items) {
        if (item.first.compare(name, Qt::CaseInsensitive) == 0)
            return item.second;
    }
    return fallback;
}

void ConnectionString::setValue(const QString &name, const QString &value)
{
    for (auto &item : m_items) {
        if (item.first.compare(name, Qt::CaseInsensitive) == 0) {
            item.second = value;
            return;
        }
    }
    // A new name goes at the end, so the existing order is never disturbed.
    m_items.append({name, value});
}

void ConnectionString::remove(const QString &name)
{
    // Every item of that name is removed, not only the first one as setValue changes.
    m_items.removeIf([&name](const QPair<QString, QString> &item) {
        return item.first.compare(name, Qt::CaseInsensitive) == 0;
    });
}

bool ConnectionString::isPasswordItem(const QString &name)
{
    // The name is trimmed first, so " Pwd " counts as a password item.
    const QString n = name.trimmed();
    return n.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0
        || n.compare(QLatin1String("Pwd"), Qt::CaseInsensitive) == 0
        || n.compare(QLatin1String("Jet OLEDB:Database Password"), Qt::CaseInsensitive) == 0;
}
