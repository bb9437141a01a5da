#pragma once

#include "adoerror.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

class AdoConnection;
class AdoCriteria;
class QSqlError;

// A recordset with the behaviour of an ADO recordset. Every cursor is a
// client-side snapshot of the rows taken when the recordset opens (and again
// on requery). Changes are kept in the snapshot and written to the base
// table by update() (immediate locking) or updateBatch() (batch locking).
//
// Writing is possible for a table source, "SELECT * FROM table" and a query
// over one table whose key column is in its select list. A changed row is
// written only where its changed columns still hold the values read
// (optimistic concurrency); otherwise the write is refused with "Row cannot
// be located for updating..." and the changes stay pending.
class AdoRecordset
{
public:
    // A date or date-time as the database keeps it (ISO-8601 text); an
    // invalid QDateTime when the text is neither.
    static QDateTime storedDateTime(const QString &text);

    enum CursorType { OpenForwardOnly = 0, OpenKeyset = 1, OpenDynamic = 2, OpenStatic = 3 };
    enum LockType { LockReadOnly = 1, LockPessimistic = 2, LockOptimistic = 3, LockBatchOptimistic = 4 };
    enum CommandType { CmdText = 1, CmdTable = 2, CmdTableDirect = 512, CmdUnknown = 8 };
    enum State { StateClosed = 0, StateOpen = 1 };
    // Special values of absolutePosition().
    enum Position { PosUnknown = -1, PosBOF = -2, PosEOF = -3 };
    enum SearchDirection { SearchForward = 1, SearchBackward = -1 };
    enum AffectEnum { AffectCurrent = 1, AffectGroup = 2, AffectAll = 3 };
    enum EditMode { EditNone = 0, EditInProgress = 1, EditAdd = 2 };

    AdoRecordset();
    ~AdoRecordset();
    AdoRecordset(const AdoRecordset &) = delete;
    AdoRecordset &operator=(const AdoRecordset &) = delete;

    // source: a table name (command type 2, or 8 with a bare identifier or a
    // name between grave accents / brackets) or an SQL text in the Jet
    // dialect, which is translated for the connection's engine. A command
    // that returns no rows runs and leaves the recordset closed.
    bool open(const QString &source, std::shared_ptr<AdoConnection> conn, int cursorType = 0,
              int lockType = 1, int options = -1);
    void close();
    bool requery(int options = -1);
    int state() const { return m_open ? StateOpen : StateClosed; }
    bool isOpen() const { return m_open; }

    // For a source that comes from a design, a property or a script (set
    // before open): the recordset only reads rows. A text that is not a
    // single SELECT (RowQuery) is refused before it reaches the database;
    // on the server the text runs as one statement of the extended protocol
    // (a second statement is an error) inside a read-only transaction that is
    // rolled back afterwards (a savepoint when the session is already inside
    // a transaction), so that the server refuses anything the text would
    // write and nothing it sets stays. The rows read can still be changed and
    // written back as usual: those writes are the recordset's own.
    void setReadOnlyQuery(bool on) { m_readOnlyQuery = on; }
    bool readOnlyQuery() const { return m_readOnlyQuery; }

    QString source() const { return m_source; }
    std::shared_ptr<AdoConnection> activeConnection() const { return m_conn; }
    int cursorType() const { return m_cursorType; }
    int lockType() const { return m_lockType; }
    int cursorLocation() const { return m_cursorLocation; }
    void setCursorLocation(int location) { m_cursorLocation = location; }

    // Navigation.
    int recordCount() const;
    bool bof() const;
    bool eof() const;
    bool moveFirst();
    bool moveLast();
    bool moveNext();
    bool movePrevious();
    bool move(int rows);
    // 1-based position in the (filtered) rows; PosBOF, PosEOF or PosUnknown.
    int absolutePosition() const;
    bool setAbsolutePosition(int position);

    // Searching and filtering in ADO's criteria syntax.
    // find: one comparison ("Field = 12", "Name LIKE 'Sm*'"); start is a
    // 1-based position (0: the current row). Not found: EOF (or BOF when
    // searching backwards), absolutePosition() -3 (-2).
    bool find(const QString &criteria, int skipRecords = 0, int searchDirection = SearchForward,
              int start = 0);
    // Comparisons joined with AND / OR, parentheses allowed. An empty text
    // removes the filter, as does clearFilter().
    bool setFilter(const QString &criteria);
    bool setFilter(int zero);
    void clearFilter();
    QString filter() const { return m_filterText; }

    // Rows from the current one, as [column][row]; moves past them.
    QList<QVariantList> getRows(int rows = -1);

    // Fields.
    int fieldCount() const;
    QString fieldName(int index) const;
    QStringList fieldNames() const;
    // Names without regard to case; the first of equal names wins; a name
    // qualified with its table ("Event.EventID") finds that table's column.
    int fieldIndex(const QString &name) const;
    QVariant value(int index) const;
    QVariant value(const QString &name) const;
    // A change is written only where the changed columns still hold the
    // values read; `compared` false leaves out a column that was not changed
    // before (a value the program fills in itself, such as a last-updated
    // stamp), so that changes of other users to other columns stay.
    // Values that do not fit the column (no number, NaN or infinite for a
    // number, a date outside the years 100 to 9999) are refused.
    bool setValue(int index, const QVariant &value, bool compared = true);
    bool setValue(const QString &name, const QVariant &value, bool compared = true);

    // Editing.
    // A new row at the end of the visible rows, or, with a 1-based
    // position, before the row at that position (where it stays until the
    // rows are filtered or read again).
    bool addNew(int position = -1);
    bool update();
    bool updateBatch(int affectRecords = AffectAll);
    bool cancelUpdate();
    bool cancelBatch();
    bool deleteRecord(int affectRecords = AffectCurrent);
    int editMode() const;

    const AdoError &lastError() const { return m_error; }
    void clearError() { m_error.clear(); }

    // Direct row access over the (filtered) rows, 0-based; for binders.
    QVariant valueAt(int row, int column) const;

    // For data-aware binders. The type that a field's declared type gives its
    // values (Bool, QDate, QDateTime; UnknownType for any other, whose values
    // keep the engine's type); whether a change of the field can be written
    // back; whether the rows can be written at all (why not: lastError()
    // after a refused change).
    QMetaType::Type fieldType(int index) const;
    bool isFieldWritable(int index) const;
    bool isUpdatable() const;
    // A mark of the current row that stays valid while the recordset is
    // open, also across filtering (-1 without a current row); moving to a
    // mark whose row is filtered out or deleted fails and keeps the position.
    int bookmark() const;
    bool moveToBookmark(int bookmark);
    bool hasBookmark(int bookmark) const;

private:
    class Impl;
    std::unique_ptr<Impl> m_d;

    bool fail(quint32 number, const QString &description);
    bool requireOpen();
    // Parses criteria (one comparison for a find, a whole expression for a
    // filter) and binds its field names to this recordset's columns.
    bool prepareCriteria(const QString &criteria, bool single, AdoCriteria *out);
    // The columns that criteria compare.
    QList<int> criteriaColumns(const AdoCriteria &criteria) const;
    bool requireCurrent();
    bool requireUpdatable();
    // Runs the text and takes its rows (without rows: its columns only).
    bool load(bool withRows = true);
    // Reads the rows of a recordset whose reading was put off.
    bool fetchDeferred();
    bool writeRow(int row);
    // The database refused writing the row: why, in the same words on every
    // engine, naming the field or the related table where the engine's text
    // lets that be told, with the engine's own text after it.
    QString refusalText(const QSqlError &error, int row);
    // The table (as the query spells it) named in a server's message, or
    // found from the catalogue on SQLite; empty when it cannot be told.
    QString relatedTable(bool deleting, int row, const QString &serverText);
    // Writes the current row now, in a transaction; once more on a new
    // session when the server went away before anything was written.
    bool writeCurrent();
    void rebuildView(bool keepCurrent);

    std::shared_ptr<AdoConnection> m_conn;
    QString m_source;
    QString m_filterText;
    AdoError m_error;
    int m_cursorType = OpenForwardOnly;
    int m_lockType = LockReadOnly;
    int m_cursorLocation = 2;
    bool m_open = false;
    // A table on a server-side cursor: its rows are read when first needed,
    // so that appending to a large table reads none of it.
    bool m_deferrable = false;
    bool m_readOnlyQuery = false;
};
