#pragma once

#include "designdata.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The versioned byte stream of one designed window, as the change store
// writes it to the design store:
//
//   "QVDS"  magic (4 bytes)
//   version (16 bits, big endian), flags (16 bits, 0)
//   payload length (32 bits), CRC-32 of the payload (32 bits)
//   payload: form name, form text and script, each a 32-bit byte count
//   followed by that many bytes of UTF-8.
//
// Reading checks the stream before it hands out any data: one that is
// truncated, damaged or of a newer version is refused with a clear message.
// The form text itself is checked where it is applied (formClasses).
class DesignStream
{
public:
    static constexpr quint16 CurrentVersion = 1;
    // Limits far above any real form: a form text beyond them is refused
    // before anything is built from it (building and painting it would take
    // minutes or exhaust the stack).
    static constexpr int MaxNesting = 64;        // components inside components
    static constexpr int MaxElementDepth = 400;  // elements of the form text inside each other
    static constexpr int MaxComponents = 2000;   // components and layouts of one form

    static QByteArray write(const DesignData &data);
    // False with *error set when the stream cannot be used; *data is then untouched.
    static bool read(const QByteArray &bytes, DesignData *data, QString *error);
    // The payload part alone (no header); used by read and by the fuzzing target.
    static bool readPayload(const QByteArray &payload, DesignData *data, QString *error);

    // The component classes a form text names: widget classes (non-visual
    // components by their component class) and layout classes. False when the
    // text is no well-formed form or goes beyond the limits above.
    static bool formClasses(const QString &ui, QStringList *widgetClasses, QStringList *layoutClasses,
                            QString *error);

    static quint32 crc32(const QByteArray &bytes);
};
