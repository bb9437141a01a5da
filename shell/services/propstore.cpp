/*
 * Keeps bound properties as one binary value in the registry. save reads each listed, bound
 * property through its getter and encodes the name-value pairs after a "QVPS" tag, a format
 * version and a count. restore decodes that value and gives each listed property its stored value
 * through the setter. Bindings are looked up by lower-cased name, so list entries match bind names
 * in any case. Both calls do nothing without a key.
 */
#include "propstore.h"

#include <QDataStream>
#include <QIODevice>

namespace {
const QByteArray Magic("QVPS");
constexpr quint32 FormatVersion = 1;
} // namespace

void PropStore::setProperties(const QString &commaText)
{
    m_properties.clear();
    // Only empty parts are dropped: "A.X,,B.Y" gives two names.
    const QStringList parts = commaText.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &part : parts)
        m_properties.append(part.trimmed());
}

void PropStore::bind(const QString &property, Getter getter, Setter setter)
{
    // A second bind of the same name in any case replaces the first.
    m_bindings.insert(property.toLower(), {std::move(getter), std::move(setter)});
}

QByteArray PropStore::encode(const Values &values)
{
    QByteArray data;
    QDataStream stream(&data, QIODevice::WriteOnly);
    // A fixed stream version keeps the bytes the same whatever the Qt default is; decode reads
    // with the same version.
    stream.setVersion(QDataStream::Qt_6_4);
    stream.writeRawData(Magic.constData(), int(Magic.size()));
    stream << FormatVersion << quint32(values.size());
    for (const auto &entry : values)
        stream << entry.first << entry.second;
    return data;
}

std::optional<PropStore::Values> PropStore::decode(const QByteArray &data)
{
    if (!data.startsWith(Magic))
        return std::nullopt;
    QDataStream stream(data);
    stream.setVersion(QDataStream::Qt_6_4);
    stream.skipRawData(int(Magic.size()));
    quint32 version = 0;
    quint32 count = 0;
    stream >> version >> count;
    // A stream that ends early or has another version gives nullopt, and nothing is applied.
    if (stream.status() != QDataStream::Ok || version != FormatVersion)
        return std::nullopt;
    Values values;
    for (quint32 i = 0; i < count; ++i) {
        QString name;
        QVariant value;
        stream >> name >> value;
        // One unreadable entry rejects the whole value, so restore never applies part of it.
        if (stream.status() != QDataStream::Ok)
            return std::nullopt;
        values.append({name, value});
    }
    return values;
}

bool PropStore::save() const
{
    if (m_key.isEmpty())
        return false;
    Values values;
    for (const QString &property : m_properties) {
        const auto binding = m_bindings.constFind(property.toLower());
        // A property without a binding or a getter is left out, and the rest keep the list's
        // order.
        if (binding == m_bindings.cend() || !binding->first)
            continue;
        try {
            values.append({property, binding->first()});
        } catch (...) {
            // A property that cannot be read is left out.
        }
    }
    // Even an empty list writes a value, with a count of zero, over what was stored.
    return Registry::instance().setBinary(Hive::CurrentUser, m_storeKey, m_key, encode(values));
}

int PropStore::restore() const
{
    if (m_key.isEmpty())
        return 0;
    const std::optional<RegValue> stored =
        Registry::instance().value(Hive::CurrentUser, m_storeKey, m_key);
    // A missing value or one of another type applies nothing.
    if (!stored || stored->type != RegValue::Binary)
        return 0;
    const std::optional<Values> values = decode(stored->binary);
    if (!values)
        return 0;
    int applied = 0;
    for (const QString &property : m_properties) {
        const auto binding = m_bindings.constFind(property.toLower());
        if (binding == m_bindings.cend() || !binding->second)
            continue;
        // Only the first stored entry with the same name counts. The loop stops there even when
        // its setter threw.
        for (const auto &entry : *values) {
            if (entry.first.compare(property, Qt::CaseInsensitive) != 0)
                continue;
            try {
                binding->second(entry.second);
                ++applied;
            } catch (...) {
                // Unreadable or unsettable properties are skipped silently.
            }
            break;
        }
    }
    // The step runs only when at least one value was applied.
    if (applied > 0 && m_onRestored)
        m_onRestored();
    return applied;
}
