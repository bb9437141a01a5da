#pragma once

#include "registry.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// Design files (".qvd"): the string, integer and binary values of the design
// store as text lines ended by CR LF. Each value is a marker line naming it and
// a value line:
//   [***String***<name>]   the string
//   [***Integer***<name>]  the signed decimal number
//   [***Binary***<name>]   two upper-case hex digits per byte, a NUL after every
//                          32nd byte and one more at the end (no line for zero bytes)
class DesignFile
{
public:
    static constexpr const char *StringMarker = "[***String***";
    static constexpr const char *IntegerMarker = "[***Integer***";
    static constexpr const char *BinaryMarker = "[***Binary***";

    // Where the design store lives, below HKEY_CURRENT_USER.
    static QString storeKey();

    struct Entry
    {
        QString name;
        RegValue value;
    };

    static QByteArray encodeHexLine(const QByteArray &bytes);
    // NULs are skipped; every other pair of characters is one hex byte. An
    // invalid digit (or a lone last digit) gives std::nullopt and *error.
    static std::optional<QByteArray> decodeHexLine(const QByteArray &text, QString *error = nullptr);
    // A 32-bit integer in decimal, or hexadecimal after a leading "$".
    static std::optional<qint32> parseInteger(const QString &text, QString *error = nullptr);

    // The file contents for the values of the key (in enumeration order); a
    // missing key gives an empty file.
    static QByteArray exportBytes(Hive hive, const QString &key);

    // Reads the entries of a design file. An empty line drops the pending
    // entry; a marker line with no value after it is dropped too. Nothing is
    // returned (and *error says why, *errorLine on which line of the file,
    // counted from 1, the value begins, *errorEntry the entry's name) when
    // any entry cannot be converted.
    static std::optional<QList<Entry>> parse(const QByteArray &data, QString *error = nullptr,
                                             int *errorLine = nullptr, QString *errorEntry = nullptr);

    // The name of the value that holds the main window's stored properties.
    static constexpr const char *MainFormValue = "MainForm";
    // Whether an entry holds what the program itself would store under its
    // name: a binary value is the main window's properties ("MainForm") or a
    // window's design, complete and readable as one (its checksum, its parts
    // and a well-formed form text). False with *error saying what is wrong.
    static bool checkEntry(const Entry &entry, QString *error);

    enum WriteResult { Written, CannotDelete, CannotWrite };
    // Writes the file for the key, beside an existing file that it replaces
    // only when complete. An existing file that cannot be replaced is left
    // alone (CannotDelete); a failed write (a full disk) leaves the old file
    // as it was (CannotWrite).
    static WriteResult write(Hive hive, const QString &key, const QString &fileName,
                             QString *error = nullptr);

    // Reads and checks the whole file first, then writes its entries into the
    // key (created when missing) in one change of the store. A file that
    // cannot be read, holds no entry, or holds any entry that cannot be
    // converted or fails checkEntry changes nothing and raises a QvException
    // that names the file and the first damaged entry (with the line of a
    // value that cannot be converted) and says that nothing was imported.
    // `accept`, when given, is asked once with all the entries of the file
    // once it has been read and checked: when it declines, nothing is written
    // and the result is -1. `keep`, when given, is then asked for each entry:
    // an entry it declines is not written. Returns the number written.
    static int import(Hive hive, const QString &key, const QString &fileName,
                      const std::function<bool(const Entry &)> &keep = {},
                      const std::function<bool(const QList<Entry> &)> &accept = {});

    // The names of the entries that hold a form design carrying script code
    // (code that runs when the form is used), in the order of the entries.
    static QStringList formsWithScripts(const QList<Entry> &entries);
};
