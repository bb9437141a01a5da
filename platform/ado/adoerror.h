#pragma once

#include <QString>
#include <QtGlobal>

// The error last met by a connection or recordset. Numbers follow the data
// provider's result codes, so that callers can compare them as they would
// with the original provider.
struct AdoError
{
    // The command text holds errors (syntax, unknown table or column).
    static constexpr quint32 ErrorsInCommand = 0x80040E14u;
    // Unspecified failure (for example the database cannot be opened).
    static constexpr quint32 Unspecified = 0x80004005u;
    // The operation is not allowed when the object is closed.
    static constexpr quint32 ObjectClosed = 0x800A0E78u;
    // The operation is not allowed when the object is open.
    static constexpr quint32 ObjectOpen = 0x800A0E79u;
    // Either BOF or EOF is true, or the current record has been deleted.
    static constexpr quint32 BofOrEof = 0x800A0BCDu;
    // Item cannot be found in the collection (unknown field name or position).
    static constexpr quint32 ItemNotFound = 0x800A0CC1u;
    // Arguments are of the wrong type, out of range or in conflict.
    static constexpr quint32 InvalidArgument = 0x800A0BB9u;
    // The operation is not supported by the provider / for this recordset.
    static constexpr quint32 NotSupported = 0x800A0CB3u;
    // The provider cannot be found or is not supported.
    static constexpr quint32 ProviderNotFound = 0x800A0E7Au;
    // The row could not be updated / found for updating.
    static constexpr quint32 RowNotFound = 0x80040E38u;
    // The connection cannot be used: it is closed or invalid in this context.
    static constexpr quint32 ConnectionInvalid = 0x800A0E7Du;
    // Type mismatch of a value given to a field.
    static constexpr quint32 TypeMismatch = 0x80020005u;
    // The database refused a change (constraint, lock, read-only file).
    static constexpr quint32 ChangeRefused = 0x80040E2Fu;
    // Login cancelled by the user.
    static constexpr quint32 LoginCancelled = 0x80040E4Du;
    // The user stopped the operation (Escape or Ctrl+Break while it ran).
    static constexpr quint32 OperationCancelled = 0x800A0E80u;
    // The command ran longer than the connection's command timeout.
    static constexpr quint32 TimeoutExpired = 0x80040E31u;

    quint32 number = 0;
    QString description;
    QString source;

    bool isSet() const { return number != 0; }
    void clear()
    {
        number = 0;
        description.clear();
        source.clear();
    }
    // "0x80040E14" style text of the number.
    QString numberText() const
    {
        return QLatin1String("0x") + QString::number(number, 16).toUpper().rightJustified(8, QLatin1Char('0'));
    }
};
