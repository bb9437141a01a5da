#pragma once

#include "datafield.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

class AdoConnection;
class AdoRecordset;
#include "tadoconnection.h"

// A data set over an ADO recordset: the rows of a command, its fields, the
// current row, the states inactive, browse, edit and insert, and the events
// that the host sets. The rows are read through the recordset; the data set
// keeps no copy of them.
//
// It takes its connection from a shared connection component (Connection)
// or makes one of its own from ConnectionString. When the shared connection
// is closed, replaced or released, the data set closes (a pending change is
// cancelled) and keeps nothing of it.
//
// Operations return false on failure with errorText() set and
// errorOccurred() emitted; the data set then stays as it was. A post writes
// one row or nothing; a failed post keeps the row in its edit or insert
// state with the values entered and the database's message. A post of a
// changed row is refused when another user changed one of the fields it
// changes since the row was read ("Row cannot be located for updating...");
// Refresh then shows the other user's values.
class AdoDataSet : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool Active READ isActive WRITE setActive)
    Q_PROPERTY(TADOConnection *Connection READ connection WRITE setConnection)
    Q_PROPERTY(QString ConnectionString READ connectionString WRITE setConnectionString)
    Q_PROPERTY(QString Filter READ filter WRITE setFilter)
    Q_PROPERTY(bool Filtered READ isFiltered WRITE setFiltered)
    Q_PROPERTY(State State READ state STORED false)
    Q_PROPERTY(int RecNo READ recNo WRITE setRecNo STORED false)
    Q_PROPERTY(int RecordCount READ recordCount STORED false)

public:
    enum State { Inactive, Browse, Edit, Insert };
    Q_ENUM(State)
    enum LocateOption { NoLocateOptions = 0, CaseInsensitive = 1, PartialKey = 2 };
    Q_DECLARE_FLAGS(LocateOptions, LocateOption)
    Q_FLAG(LocateOptions)

    // The host's events: set with a handler, cleared with nullptr.
    using Event = std::function<void(AdoDataSet &)>;
    enum EventKind { BeforePost, AfterOpen, AfterInsert, AfterScroll, EventKindCount };

    explicit AdoDataSet(QObject *parent = nullptr);
    ~AdoDataSet() override;

    // Connection.
    TADOConnection *connection() const { return m_connection; }
    void setConnection(TADOConnection *connection);
    QString connectionString() const { return m_connectionString; }
    void setConnectionString(const QString &text);
    // The connection in use while open.
    std::shared_ptr<AdoConnection> activeConnection() const;

    // The command: what opens (a text, or a table name for table access).
    QString commandText() const { return m_commandText; }
    void setCommandText(const QString &text);

    // Opening and state.
    bool isActive() const { return m_state != Inactive; }
    void setActive(bool on);
    bool open();
    void close();
    State state() const { return m_state; }
    bool isEditing() const { return m_state == Edit || m_state == Insert; }
    bool canModify() const;

    // Fields.
    const QList<DataField *> &fields() const { return m_fields; }
    int fieldCount() const { return int(m_fields.size()); }
    DataField *field(int index) const { return m_fields.value(index); }
    // By name without regard to case (nullptr when absent).
    DataField *findField(const QString &name) const;
    // The command's columns as last opened: name and type. They stay known
    // while the data set is closed, so persistent fields can be made from them.
    struct FieldDef
    {
        QString name;
        DataField::DataType type = DataField::String;
        bool readOnly = false;  // the column cannot be written (a default field is read-only)
    };
    QList<FieldDef> fieldDefs() const { return m_fieldDefs; }
    QStringList fieldDefNames() const;
    // A persistent field, named after the data set and the field; made
    // while closed; its name must be a column when the data set opens.
    DataField *addField(const QString &name, DataField::DataType type);
    // Releases the persistent fields (the data set must be closed).
    void clearFields();

    // Navigation.
    bool first();
    bool prior();
    bool next();
    bool last();
    int moveBy(int distance);
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    bool isEmpty() const { return recordCount() <= 0; }
    // 1-based number of the current row (-1 without one); record count of
    // the rows visible under the filter (0 while closed).
    int recNo() const;
    void setRecNo(int recNo);
    int recordCount() const;

    // Editing.
    bool edit();
    // A new row before the current one (insert) or after the last (append).
    bool insert();
    bool append();
    bool post();
    bool cancel();
    bool deleteRecord();
    bool refresh();
    // Posts a pending change (browse mode before a move).
    bool checkBrowseMode();

    // Searching: fields joined with ";", one value per field.
    bool locate(const QString &fieldNames, const QVariantList &values, LocateOptions options = {});
    bool locate(const QString &fieldName, const QVariant &value, LocateOptions options = {})
    {
        return locate(fieldName, QVariantList{value}, options);
    }
    // The 0-based row of the first match from row `from` on (-1: none); no move.
    int findRow(const QString &fieldNames, const QVariantList &values, LocateOptions options, int from = 0) const;
    // ADO criteria text ("Status = 'F'"); applied while Filtered is on.
    QString filter() const { return m_filter; }
    bool setFilter(const QString &criteria);
    bool isFiltered() const { return m_filtered; }
    bool setFiltered(bool on);

    // Bookmarks: a mark of the current row (invalid without one).
    QVariant bookmark() const;
    bool gotoBookmark(const QVariant &bookmark);
    bool bookmarkValid(const QVariant &bookmark) const;

    // Values.
    QVariant fieldValue(const DataField *field) const;
    bool setFieldValue(const DataField *field, const QVariant &value);
    // A value of any visible row (0-based), read through the recordset.
    QVariant valueAt(int row, const DataField *field) const;
    QVariant valueOf(const QString &fieldName) const;

    // Events.
    void setEvent(EventKind kind, Event handler);
    const Event &event(EventKind kind) const { return m_events[kind]; }
    bool hasEvent(EventKind kind) const { return bool(m_events[kind]); }
    // Whether anything answers the event: a handler set above, or a receiver
    // of the event's signal (a designed form's script handles it that way).
    bool handlesEvent(EventKind kind) const;
    void setBeforePost(Event handler) { setEvent(BeforePost, std::move(handler)); }
    void setAfterOpen(Event handler) { setEvent(AfterOpen, std::move(handler)); }
    void setAfterInsert(Event handler) { setEvent(AfterInsert, std::move(handler)); }
    void setAfterScroll(Event handler) { setEvent(AfterScroll, std::move(handler)); }

    QString errorText() const { return m_errorText; }
    // Records a failure (also used by the fields).
    bool fail(const QString &text);

signals:
    void stateChanged(AdoDataSet::State state);
    // The set of rows changed (open, close, filter, refresh, insert, delete).
    void rowsChanged();
    // The current row moved or its values changed.
    void currentChanged();
    void fieldChanged(DataField *field);
    // A field's look changed (visible).
    void fieldsChanged();
    void beforePostEvent();
    void afterOpenEvent();
    void afterInsertEvent();
    void afterScrollEvent();
    void errorOccurred(const QString &text);

protected:
    // What to open and how: the recordset source and its command type.
    virtual QString commandSource() const { return m_commandText; }
    virtual int commandType() const;
    // A facility that does not exist here: the reason opening is refused.
    virtual QString unsupportedReason() const { return {}; }

private:
    void setState(State state);
    void fire(EventKind kind);
    void scrolled();
    bool bindFields();
    void releaseRecordset();
    void connectionClosing();
    bool addRow(bool atCurrent);

    QPointer<TADOConnection> m_connection;
    QMetaObject::Connection m_closingLink;
    std::shared_ptr<AdoConnection> m_ownConnection;
    std::unique_ptr<AdoRecordset> m_rs;
    QList<DataField *> m_fields;
    QList<FieldDef> m_fieldDefs;
    Event m_events[EventKindCount];
    QString m_connectionString;
    QString m_commandText;
    QString m_filter;
    QString m_errorText;
    int m_beforeInsert = -1;  // the row current before an insert (recordset bookmark)
    State m_state = Inactive;
    bool m_filtered = false;
    bool m_inBeforePost = false;  // the before-post handler runs
    bool m_bof = true;
    bool m_eof = true;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(AdoDataSet::LocateOptions)
