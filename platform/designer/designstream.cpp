/*
 * Encodes one designed window's form name, form text and script into a checked byte stream, and
 * reads it back. A stream is refused when it is not of this kind, is cut short, carries flags or a
 * newer version, has bytes after its end, or has a wrong checksum. write builds the payload from
 * three length-prefixed UTF-8 texts, then puts in front a 16-byte header holding the payload's
 * length and CRC-32. read checks that header step by step before readPayload parses the texts into
 * a scratch DesignData, which is copied out only on success. formClasses separately walks a form
 * text's XML, listing the classes it names while enforcing the limits and unique component names.
 */
#include "designstream.h"

#include "componenticon.h"

#include <QCoreApplication>
#include <QSet>
#include <QXmlStreamReader>
#include <QtEndian>

#include <array>

namespace {

// Compared against the first four bytes by read; the array has no terminating zero, so it is
// always used with an explicit length of 4.
constexpr char Magic[4] = {'Q', 'V', 'D', 'S'};
// Four magic bytes, 16-bit version, 16-bit flags, 32-bit payload length and 32-bit checksum:
// 4+2+2+4+4 = 16 bytes before the payload.
constexpr int HeaderSize = 16;

// Big-endian, so the stream reads the same on any host byte order; e.g. 5 is written as 00 00 00
// 05.
void appendU32(QByteArray &out, quint32 v)
{
    char b[4];
    qToBigEndian(v, b);
    out.append(b, 4);
}

// The prefix is the byte count of the UTF-8 form, not the QString's character count; "é" is one
// character but is prefixed by 2.
void appendText(QByteArray &out, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    appendU32(out, quint32(utf8.size()));
    out.append(utf8);
}

// Advances *pos past one length-prefixed text. Returns false, leaving *text unchanged, when fewer
// than 4 count bytes remain or the count exceeds the bytes left.
bool takeText(const QByteArray &in, qsizetype *pos, QString *text)
{
    if (in.size() - *pos < 4)
        return false;
    const quint32 length = qFromBigEndian<quint32>(in.constData() + *pos);
    *pos += 4;
    // Compared in 64 bits so a count near 2^32 cannot wrap when set against the remaining size; a
    // text that takes exactly the remaining bytes passes.
    if (quint64(length) > quint64(in.size() - *pos))
        return false;
    *text = QString::fromUtf8(in.constData() + *pos, qsizetype(length));
    *pos += qsizetype(length);
    return true;
}

// Gives the free helpers and the static members one translation context; DesignStream declares no
// tr of its own.
QString tr(const char *text)
{
    return QCoreApplication::translate("DesignStream", text);
}

} // namespace

// Table-driven CRC-32, as the header format describes. The table is built once on the first call
// and each byte then costs one lookup. The register starts at all ones and is inverted at the end,
// so an empty array yields 0.
quint32 DesignStream::crc32(const QByteArray &bytes)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    quint32 crc = 0xFFFFFFFFu;
    for (const char ch : bytes)
        crc = table[(crc ^ quint8(ch)) & 0xFFu] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// The payload is built first so its size and checksum are known when the header is written. The
// texts go in the order readPayload takes them: form name, form text, script.
QByteArray DesignStream::write(const DesignData &data)
{
    QByteArray payload;
    appendText(payload, data.formName);
    appendText(payload, data.ui);
    appendText(payload, data.script);

    QByteArray out;
    out.reserve(HeaderSize + payload.size());
    out.append(Magic, 4);
    char v[2];
    // Version at offset 4, then two flag bytes that are always zero here; read refuses any stream
    // whose flags are not zero.
    qToBigEndian(CurrentVersion, v);
    out.append(v, 2);
    // Appended with an explicit length so both embedded NUL bytes are written.
    out.append("\0\0", 2);
    // Offsets 8 and 12: payload length and checksum, which read compares against the payload it
    // finds.
    appendU32(out, quint32(payload.size()));
    appendU32(out, crc32(payload));
    out.append(payload);
    return out;
}

// Checks run in an order that makes the message name the first thing wrong: data of another kind
// is reported as such before a short stream is called incomplete. Nothing is written to *data
// unless every check passes.
bool DesignStream::read(const QByteArray &bytes, DesignData *data, QString *error)
{
    if (bytes.size() < 4 || !bytes.startsWith(QByteArray(Magic, 4))) {
        *error = tr("The stored design is damaged: it is no form design.");
        return false;
    }
    if (bytes.size() < HeaderSize) {
        *error = tr("The stored design is incomplete.");
        return false;
    }
    const quint16 version = qFromBigEndian<quint16>(bytes.constData() + 4);
    // A version of 2 or more is refused with both numbers in the message; version 0 is refused
    // separately below.
    if (version > CurrentVersion) {
        *error = tr("The stored design was written by a newer version (%1) of the designer; "
                    "this version reads up to version %2.")
                     .arg(version)
                     .arg(CurrentVersion);
        return false;
    }
    if (version == 0) {
        *error = tr("The stored design is damaged: version 0 does not exist.");
        return false;
    }
    // Flags at offset 6 must be zero; any set bit is treated as a feature this reader cannot
    // handle.
    if (qFromBigEndian<quint16>(bytes.constData() + 6) != 0) {
        *error = tr("The stored design uses features this version of the designer does not know.");
        return false;
    }
    const quint32 length = qFromBigEndian<quint32>(bytes.constData() + 8);
    const quint32 crc = qFromBigEndian<quint32>(bytes.constData() + 12);
    // Compared in 64 bits so a huge stored length cannot wrap. Example: 16 header bytes plus 10
    // payload bytes is incomplete when the stored length is 12, and has bytes after its end when
    // it is 8.
    if (quint64(bytes.size() - HeaderSize) < quint64(length)) {
        *error = tr("The stored design is incomplete.");
        return false;
    }
    if (quint64(bytes.size() - HeaderSize) > quint64(length)) {
        *error = tr("The stored design is damaged: it has bytes after its end.");
        return false;
    }
    // Everything after the header; by the checks above this is exactly length bytes.
    const QByteArray payload = bytes.mid(HeaderSize);
    if (crc32(payload) != crc) {
        *error = tr("The stored design is damaged: its checksum does not match.");
        return false;
    }
    return readPayload(payload, data, error);
}

// Parses into a local DesignData so a failure halfway leaves *data untouched. Because it is also
// called on a bare payload, it rejects bytes left over after the three texts itself.
bool DesignStream::readPayload(const QByteArray &payload, DesignData *data, QString *error)
{
    DesignData read;
    qsizetype pos = 0;
    if (!takeText(payload, &pos, &read.formName) || !takeText(payload, &pos, &read.ui)
        || !takeText(payload, &pos, &read.script)) {
        *error = tr("The stored design is damaged: a part is cut short.");
        return false;
    }
    if (pos != payload.size()) {
        *error = tr("The stored design is damaged: it has bytes after its end.");
        return false;
    }
    *data = read;
    return true;
}

// Makes one pass over the XML, keeping a depth count of open elements and a stack with one entry
// per open widget telling whether it is a component icon. An icon adds the text of its
// componentClass property to widgetClasses instead of its own class. Limits are checked as each
// start element arrives, so an oversized text is refused before the rest of it is parsed. The
// output lists are written only on success.
bool DesignStream::formClasses(const QString &ui, QStringList *widgetClasses, QStringList *layoutClasses,
                               QString *error)
{
    QXmlStreamReader xml(ui);
    QStringList widgets, layouts;
    QList<bool> iconStack; // per open widget element: is it a component icon
    QSet<QString> names;   // the components' names, each once
    int components = 0;    // every component and layout, whatever its class is written as
    int depth = 0;
    bool rootSeen = false;
    bool inComponentClass = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            // depth already counts the element just opened. A widget is refused when 65 widgets
            // are already open around it, because the stack holds one entry per open widget.
            if (depth > MaxElementDepth || (xml.name() == u"widget" && iconStack.size() > MaxNesting)) {
                *error = tr("The stored design is damaged: its components are nested more than %1 levels deep.")
                             .arg(MaxNesting);
                return false;
            }
            const QStringView name = xml.name();
            // Short-circuit evaluation means only widget and layout elements increment the
            // counter.
            if ((name == u"widget" || name == u"layout") && ++components > MaxComponents) {
                *error = tr("The stored design is damaged: it holds more than %1 components.").arg(MaxComponents);
                return false;
            }
            // The outermost element must be ui; rootSeen records that one was seen, so an empty
            // text is caught after the loop.
            if (depth == 1) {
                if (name != u"ui") {
                    *error = tr("The stored design is damaged: its form text has no form.");
                    return false;
                }
                rootSeen = true;
            } else if (name == u"widget") {
                const QString cls = xml.attributes().value(QLatin1String("class")).toString();
                if (cls.isEmpty()) {
                    *error = tr("The stored design is damaged: a component has no class.");
                    return false;
                }
                const QString componentName = xml.attributes().value(QLatin1String("name")).toString();
                if (!componentName.isEmpty()) {
                    // Unnamed components are not checked. Named ones must be unique across the
                    // whole form, not just among siblings.
                    if (names.contains(componentName)) {
                        *error = tr("The stored design is damaged: two components are named \"%1\".")
                                     .arg(componentName);
                        return false;
                    }
                    names.insert(componentName);
                }
                // Matched by ComponentIcon's exact class name. The icon class itself is not
                // listed; the component's class comes from its componentClass property further
                // down.
                const bool icon = cls == QLatin1String(ComponentIcon::staticMetaObject.className());
                if (!icon)
                    widgets.append(cls);
                // Pushed for every widget, icon or not, so that the widget's end element always
                // has an entry to pop.
                iconStack.append(icon);
            } else if (name == u"layout") {
                const QString cls = xml.attributes().value(QLatin1String("class")).toString();
                if (!cls.isEmpty())
                    layouts.append(cls);
            } else if (name == u"property" && !iconStack.isEmpty() && iconStack.constLast()
                       && xml.attributes().value(QLatin1String("name")) == u"componentClass") {
                // Set only for a componentClass property whose innermost open widget is an icon.
                // The property's end element clears it again.
                inComponentClass = true;
            } else if (inComponentClass && (name == u"string" || name == u"cstring")) {
                const QString cls = xml.readElementText();
                --depth; // readElementText consumed the end element
                if (cls.isEmpty()) {
                    *error = tr("The stored design is damaged: a component has no class.");
                    return false;
                }
                widgets.append(cls);
            }
        } else if (xml.isEndElement()) {
            --depth;
            if (xml.name() == u"widget" && !iconStack.isEmpty())
                iconStack.removeLast();
            else if (xml.name() == u"property")
                inComponentClass = false;
        }
    }
    // rootSeen false with no XML error means the text held no element at all, for example an empty
    // string; the message then says "empty".
    if (xml.hasError() || !rootSeen) {
        *error = tr("The stored design is damaged: its form text is not well formed (%1).")
                     .arg(xml.hasError() ? xml.errorString() : tr("empty"));
        return false;
    }
    *widgetClasses = widgets;
    *layoutClasses = layouts;
    return true;
}
