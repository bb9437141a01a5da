/*
 * Opens a command through an AdoRecordset, binds DataField objects to its columns and moves a
 * current row through it, keeping bof/eof flags beside the recordset's own position. open picks a
 * connection (the shared TADOConnection, else an owned AdoConnection made from the connection
 * string), refuses texts RowQuery::check rejects unless they name a table, opens the recordset,
 * applies the filter, binds the fields and enters Browse. Moves, locate, refresh and gotoBookmark
 * first pass through checkBrowseMode, which posts a pending edit, and a move ends in scrolled,
 * which emits currentChanged and fires AfterScroll. Editing goes from Browse to Edit or Insert,
 * then to post or cancel. Failures go through fail, which stores the text and emits errorOccurred.
 */
#include "adodataset.h"

#include <QMetaMethod>

#include "adoconnection.h"
#include "adorecordset.h"
#include "dbmessage.h"
#include "rowquery.h"
#include "tadoconnection.h"

#include <QScopeGuard>

AdoDataSet::AdoDataSet(QObject *parent)
    : QObject(parent)
{
}

AdoDataSet::~AdoDataSet()
{
    // Releasing the recordset cancels what is pending; nothing is written.
    releaseRecordset();
}

void AdoDataSet::setConnection(TADOConnection *connection)
{
    if (connection == m_connection)
        return;
    // Closing first means the recordset opened on the old connection is released before the
    // pointer changes.
    close();
    // Drops the closing link to the previous connection so its connectionClosing no longer closes
    // this data set.
    QObject::disconnect(m_closingLink);
    m_connection = connection;
    if (connection)
        m_closingLink = QObject::connect(connection, &TADOConnection::connectionClosing, this,
                                         &AdoDataSet::connectionClosing);
}

void AdoDataSet::setConnectionString(const QString &text)
{
    if (text == m_connectionString)
        return;
    close();
    m_connectionString = text;
    // Dropping the owned connection makes the next open build a new one from the new text instead
    // of reusing one opened with the old text.
    m_ownConnection.reset();
}

std::shared_ptr<AdoConnection> AdoDataSet::activeConnection() const
{
    // Null while closed, since m_rs exists only between a successful open and close.
    return m_rs ? m_rs->activeConnection() : nullptr;
}

void AdoDataSet::setCommandText(const QString &text)
{
    if (text == m_commandText)
        return;
    close();
    m_commandText = text;
}

int AdoDataSet::commandType() const
{
    // The base always opens plain command text; subclasses override this to ask for table access.
    return AdoRecordset::CmdText;
}

void AdoDataSet::connectionClosing()
{
    // Connected in setConnection to the shared connection's connectionClosing, so the recordset is
    // released before the connection under it goes away.
    close();
}

bool AdoDataSet::fail(const QString &text)
{
    m_errorText = text;
    emit errorOccurred(text);
    // Returns false so callers can write "return fail(...)"; the data set's state is not touched
    // here.
    return false;
}

void AdoDataSet::setActive(bool on)
{
    if (on)
        open();
    else
        close();
}

bool AdoDataSet::open()
{
    if (isActive())
        return true;
    m_errorText.clear();
    const QString unsupported = unsupportedReason();
    if (!unsupported.isEmpty())
        return fail(unsupported);
    std::shared_ptr<AdoConnection> conn;
    if (m_connection) {
        if (!m_connection->open())
            return fail(m_connection->errorText());
        conn = m_connection->connection();
    } else if (!m_connectionString.isEmpty()) {
        if (!m_ownConnection)
            m_ownConnection = std::make_shared<AdoConnection>();
        // An owned connection already open is reused; it is opened only on the first open after a
        // new connection string.
        if (!m_ownConnection->isOpen() && !m_ownConnection->open(m_connectionString))
            return fail(m_ownConnection->lastError().description);
        conn = m_ownConnection;
    } else {
        return fail(QStringLiteral("%1: Missing Connection or ConnectionString.").arg(objectName()));
    }
    if (commandSource().trimmed().isEmpty())
        return fail(QStringLiteral("%1: CommandText does not return a result set.").arg(objectName()));
    // A data set reads rows: a text that would do anything else never reaches
    // the database, whoever asks it to open (a design, the inspector, a script).
    const int type = commandType();
    // A command type carrying the table bit or the direct-table bit, or an unknown type whose text
    // is a bare table name, opens as table access and skips the text check below.
    const bool table = (type & (AdoRecordset::CmdTable | AdoRecordset::CmdTableDirect))
                       || (type == AdoRecordset::CmdUnknown && RowQuery::isTableName(commandSource()));
    // The form the data set is on, which its messages name.
    const QString form = parent() && !parent()->objectName().isEmpty() ? parent()->objectName() : objectName();
    // Only for a refused text is the message shown to the user through DbMessage as well as
    // stored.
    if (QString why; !table && !RowQuery::check(commandSource(), &why)) {
        const QString text = QStringLiteral("%1: The query of %2 was not run. %3").arg(form, objectName(), why);
        DbMessage::error(text);
        return fail(text);
    }

    // And on the server the text runs in a way that cannot write.
    auto rs = std::make_unique<AdoRecordset>();
    rs->setReadOnlyQuery(true);
    // Opened static with optimistic locking and the command type from the virtual commandType, so
    // a subclass's table type reaches the recordset.
    if (!rs->open(commandSource(), conn, AdoRecordset::OpenStatic, AdoRecordset::LockOptimistic, commandType())) {
        const AdoError &e = rs->lastError();
        // A reading that the user stopped, or that ran past its timeout, is
        // told once, whoever asked the data set to open.
        if (e.number == AdoError::OperationCancelled || e.number == AdoError::TimeoutExpired) {
            const QString text = QStringLiteral("%1: The query of %2 did not finish. %3").arg(form, objectName(), e.description);
            DbMessage::error(text);
            return fail(text);
        }
        return fail(e.description);
    }
    if (!rs->isOpen())
        return fail(QStringLiteral("%1: CommandText does not return a result set.").arg(objectName()));
    // The filter is applied to the local recordset first; if it fails, rs is destroyed on return
    // and the data set stays inactive.
    if (m_filtered && !m_filter.trimmed().isEmpty() && !rs->setFilter(m_filter))
        return fail(rs->lastError().description);
    // m_rs has to be set before bindFields, which reads columns and sample values through it.
    m_rs = std::move(rs);
    if (!bindFields()) {
        const QString why = m_errorText;
        releaseRecordset();
        return fail(why);
    }
    // An open always starts at the first row with bof set; eof is set as well only for an empty
    // result.
    m_rs->moveFirst();
    m_bof = true;
    m_eof = m_rs->recordCount() == 0;
    setState(Browse);
    emit rowsChanged();
    fire(AfterOpen);
    // AfterScroll fires only when there is a current row; AfterOpen fires either way.
    if (!isEmpty())
        fire(AfterScroll);
    return true;
}

bool AdoDataSet::bindFields()
{
    const int columns = m_rs->fieldCount();
    auto typeOf = [this](int column) {
        switch (m_rs->fieldType(column)) {
        case QMetaType::Bool:
            return DataField::Boolean;
        case QMetaType::QDate:
            return DataField::Date;
        case QMetaType::QDateTime:
            return DataField::DateTime;
        default:
            break;
        }
        // Other columns keep the engine's value types: the first value tells.
        const int rows = m_rs->recordCount();
        // Samples at most 50 rows: a column null in rows 0 and 1 and holding an int in row 2
        // becomes Integer; a column null in all sampled rows becomes String.
        for (int r = 0; r < rows && r < 50; ++r) {
            const QVariant v = m_rs->valueAt(r, column);
            if (v.isNull())
                continue;
            switch (v.metaType().id()) {
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::UInt:
            case QMetaType::ULongLong:
                return DataField::Integer;
            case QMetaType::Double:
            case QMetaType::Float:
                return DataField::Float;
            default:
                return DataField::String;
            }
        }
        return DataField::String;
    };
    m_fieldDefs.clear();
    for (int c = 0; c < columns; ++c)
        m_fieldDefs.append({m_rs->fieldName(c), typeOf(c), !m_rs->isFieldWritable(c) && m_rs->isUpdatable()});
    // Only persistent fields survive releaseRecordset, so an empty list means none were designed
    // and one default field is made per column.
    if (m_fields.isEmpty()) {
        for (int c = 0; c < columns; ++c) {
            auto *f = new DataField(this, m_fieldDefs.at(c).name, m_fieldDefs.at(c).type, false);
            connect(f, &DataField::changed, this, &AdoDataSet::fieldsChanged);
            f->setColumn(c);
            f->setReadOnly(m_fieldDefs.at(c).readOnly);
            m_fields.append(f);
        }
        return true;
    }
    // With persistent fields, no default fields are made; each persistent field is bound to its
    // column by name, and one missing name fails the whole open.
    for (DataField *f : std::as_const(m_fields)) {
        const int c = m_rs->fieldIndex(f->fieldName());
        if (c < 0) {
            m_errorText = QStringLiteral("%1: Field '%2' not found.").arg(objectName(), f->fieldName());
            return false;
        }
        f->setColumn(c);
    }
    return true;
}

void AdoDataSet::releaseRecordset()
{
    // A pending edit or insert is cancelled, never written, before the recordset goes.
    if (m_rs && m_rs->isOpen() && m_rs->editMode() != AdoRecordset::EditNone)
        m_rs->cancelUpdate();
    m_rs.reset();
    QList<DataField *> kept;
    for (DataField *f : std::as_const(m_fields)) {
        if (f->isPersistent()) {
            // Persistent fields stay but lose their column, so fieldValue and valueAt return an
            // invalid value for them until the next open binds them.
            f->setColumn(-1);
            kept.append(f);
        } else {
            delete f;
        }
    }
    m_fields = kept;
}

void AdoDataSet::close()
{
    if (!isActive())
        return;
    releaseRecordset();
    m_bof = m_eof = true;
    // The views drop the rows and fields first, then hear of the state.
    emit rowsChanged();
    setState(Inactive);
}

bool AdoDataSet::canModify() const
{
    return m_rs && m_rs->isUpdatable();
}

DataField *AdoDataSet::findField(const QString &name) const
{
    // Linear and case-insensitive; with two fields differing only in case, the first in list order
    // wins.
    for (DataField *f : m_fields)
        if (f->fieldName().compare(name, Qt::CaseInsensitive) == 0)
            return f;
    return nullptr;
}

QStringList AdoDataSet::fieldDefNames() const
{
    QStringList out;
    for (const FieldDef &d : m_fieldDefs)
        out.append(d.name);
    return out;
}

DataField *AdoDataSet::addField(const QString &name, DataField::DataType type)
{
    if (isActive()) {
        // Refused while open because binding of persistent fields happens only in bindFields
        // during open.
        fail(QStringLiteral("%1: Cannot perform this operation on an open dataset.").arg(objectName()));
        return nullptr;
    }
    auto *f = new DataField(this, name, type, true);
    // The object name joins the data set's and the field's names, e.g. "Orders" and "Total" give
    // "OrdersTotal".
    f->setObjectName(objectName() + name);
    connect(f, &DataField::changed, this, &AdoDataSet::fieldsChanged);
    m_fields.append(f);
    return f;
}

void AdoDataSet::clearFields()
{
    // Ignored while open, without an error, since the open recordset's fields point at these
    // objects.
    if (isActive())
        return;
    qDeleteAll(m_fields);
    m_fields.clear();
}

void AdoDataSet::setState(State state)
{
    // Signals only on a real change, so a repeated setState(Browse) emits nothing.
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged(state);
}

void AdoDataSet::setEvent(EventKind kind, Event handler)
{
    m_events[kind] = std::move(handler);
}

bool AdoDataSet::handlesEvent(EventKind kind) const
{
    if (hasEvent(kind))
        return true;
    QMetaMethod signal;
    switch (kind) {
    case BeforePost:
        signal = QMetaMethod::fromSignal(&AdoDataSet::beforePostEvent);
        break;
    case AfterOpen:
        signal = QMetaMethod::fromSignal(&AdoDataSet::afterOpenEvent);
        break;
    case AfterInsert:
        signal = QMetaMethod::fromSignal(&AdoDataSet::afterInsertEvent);
        break;
    case AfterScroll:
        signal = QMetaMethod::fromSignal(&AdoDataSet::afterScrollEvent);
        break;
    case EventKindCount:
        return false;
    }
    // A signal with a receiver counts as handled even when no std::function is set.
    return isSignalConnected(signal);
}

void AdoDataSet::fire(EventKind kind)
{
    // A copy: the handler may replace or clear itself.
    const Event handler = m_events[kind];
    if (handler)
        handler(*this);
    // The handler set through setEvent runs before the signal for the same event.
    switch (kind) {
    case BeforePost:
        emit beforePostEvent();
        break;
    case AfterOpen:
        emit afterOpenEvent();
        break;
    case AfterInsert:
        emit afterInsertEvent();
        break;
    case AfterScroll:
        emit afterScrollEvent();
        break;
    case EventKindCount:
        break;
    }
}

void AdoDataSet::scrolled()
{
    // Views hear of the move before the host's AfterScroll handler runs.
    emit currentChanged();
    fire(AfterScroll);
}

int AdoDataSet::recNo() const
{
    if (!m_rs)
        return -1;
    const int p = m_rs->absolutePosition();
    // A non-positive recordset position (no current row) is reported as -1.
    return p > 0 ? p : -1;
}

int AdoDataSet::recordCount() const
{
    return m_rs ? m_rs->recordCount() : 0;
}

bool AdoDataSet::checkBrowseMode()
{
    if (!isActive())
        return fail(QStringLiteral("%1: Cannot perform this operation on a closed dataset.").arg(objectName()));
    // A move with pending changes first posts them; if the post fails the move does not happen and
    // the row stays in edit.
    if (isEditing())
        return post();
    return true;
}

bool AdoDataSet::first()
{
    if (!checkBrowseMode())
        return false;
    m_rs->moveFirst();
    m_bof = true;
    // On an empty data set first leaves both bof and eof set.
    m_eof = isEmpty();
    scrolled();
    return true;
}

bool AdoDataSet::last()
{
    if (!checkBrowseMode())
        return false;
    m_rs->moveLast();
    m_eof = true;
    m_bof = isEmpty();
    scrolled();
    return true;
}

int AdoDataSet::moveBy(int distance)
{
    if (!checkBrowseMode())
        return 0;
    const int count = recordCount();
    const int from = recNo();
    // No rows or no current row: both flags are set and nothing moves.
    if (count == 0 || from < 1) {
        m_bof = m_eof = true;
        return 0;
    }
    // Flags are set from the unclamped target: with 10 rows, from 9 by +5 gives target 14, eof
    // true, clamped to 10, returns 1; from 10 by +1 gives 11, eof true, clamps back to 10 and
    // returns 0 without scrolled.
    int to = from + distance;
    m_bof = to < 1;
    m_eof = to > count;
    to = std::clamp(to, 1, count);
    if (to == from)
        return 0;
    m_rs->setAbsolutePosition(to);
    // Landing strictly inside the range clears a flag set by an earlier move toward that end.
    if (to > 1)
        m_bof = false;
    if (to < count)
        m_eof = false;
    scrolled();
    return to - from;
}

bool AdoDataSet::next()
{
    if (!checkBrowseMode())
        return false;
    // Returns true whether or not a row was passed; at the last row only eof tells that nothing
    // moved.
    moveBy(1);
    return true;
}

bool AdoDataSet::prior()
{
    if (!checkBrowseMode())
        return false;
    moveBy(-1);
    return true;
}

void AdoDataSet::setRecNo(int recNo)
{
    // An out-of-range or unchanged number is ignored silently, and the range is checked before any
    // pending change is posted.
    if (!isActive() || recNo == this->recNo() || recNo < 1 || recNo > recordCount())
        return;
    if (!checkBrowseMode())
        return;
    m_rs->setAbsolutePosition(recNo);
    m_bof = m_eof = false;
    scrolled();
}

bool AdoDataSet::edit()
{
    if (!isActive())
        return fail(QStringLiteral("%1: Cannot perform this operation on a closed dataset.").arg(objectName()));
    if (isEditing())
        return true;
    // Editing an empty data set starts a new row, since there is no row to change.
    if (isEmpty())
        return insert();
    if (!canModify())
        return fail(QStringLiteral("%1: Cannot modify a read-only dataset.").arg(objectName()));
    setState(Edit);
    return true;
}

bool AdoDataSet::addRow(bool atCurrent)
{
    if (!checkBrowseMode())
        return false;
    if (!canModify())
        return fail(QStringLiteral("%1: Cannot modify a read-only dataset.").arg(objectName()));
    // The bookmark of the row current before the new one lets cancel return to it.
    const int before = m_rs->bookmark();
    // Insert passes the 1-based current number so the new row goes before it; append passes -1.
    if (!m_rs->addNew(atCurrent ? recNo() : -1))
        return fail(m_rs->lastError().description);
    // Stored only after addNew succeeds, so a failed insert leaves the previous mark.
    m_beforeInsert = before;
    m_bof = m_eof = false;
    setState(Insert);
    emit rowsChanged();
    emit currentChanged();
    fire(AfterInsert);
    fire(AfterScroll);
    return true;
}

bool AdoDataSet::insert()
{
    return addRow(true);
}

bool AdoDataSet::append()
{
    return addRow(false);
}

bool AdoDataSet::post()
{
    if (!isActive())
        return fail(QStringLiteral("%1: Cannot perform this operation on a closed dataset.").arg(objectName()));
    if (!isEditing())
        return true;
    // What the handler fills in (a last-updated stamp) is the program's own:
    // a write does not compare it with the value read, so that another
    // user's change to other fields of the row does not refuse this one.
    {
        m_inBeforePost = true;
        // The guard clears the flag however the block is left, including an exception from the
        // handler.
        const auto done = qScopeGuard([this] { m_inBeforePost = false; });
        fire(BeforePost);
    }
    // The before-post handler may have closed the data set or cancelled the edit; then there is
    // nothing to write and the post counts as done.
    if (!isEditing())  // the handler closed or cancelled
        return true;
    // A failed update returns without changing state, so the row stays in Edit or Insert with its
    // values.
    if (!m_rs->update())
        return fail(m_rs->lastError().description);
    const bool inserted = m_state == Insert;
    setState(Browse);
    // Only a new row changes the set of rows; an edited row just changes the current values.
    if (inserted)
        emit rowsChanged();
    emit currentChanged();
    return true;
}

bool AdoDataSet::cancel()
{
    if (!isEditing())
        return true;
    const bool inserting = m_state == Insert;
    m_rs->cancelUpdate();
    // A cancelled new row: back to the row that was current before it.
    if (inserting && m_beforeInsert >= 0 && m_rs->hasBookmark(m_beforeInsert))
        m_rs->moveToBookmark(m_beforeInsert);
    setState(Browse);
    if (inserting) {
        // Cancelling the only new row of an empty data set leaves eof set.
        m_eof = isEmpty();
        emit rowsChanged();
        scrolled();
    } else {
        emit currentChanged();
    }
    return true;
}

bool AdoDataSet::deleteRecord()
{
    if (!isActive())
        return fail(QStringLiteral("%1: Cannot perform this operation on a closed dataset.").arg(objectName()));
    // Deleting a row not yet posted just discards it, with no round trip to the database.
    if (m_state == Insert)
        return cancel();
    if (isEmpty())
        return fail(QStringLiteral("%1: Cannot perform this operation on an empty dataset.").arg(objectName()));
    if (!canModify())
        return fail(QStringLiteral("%1: Cannot modify a read-only dataset.").arg(objectName()));
    if (m_state == Edit) {
        // Pending changes to the row are discarded before it is deleted.
        m_rs->cancelUpdate();
        setState(Browse);
    }
    if (!m_rs->deleteRecord())
        return fail(m_rs->lastError().description);
    // Deleting the last row leaves the recordset past the end; it is moved back onto the new last
    // row while any remain.
    if (m_rs->eof() && !isEmpty())
        m_rs->moveLast();
    m_bof = m_eof = isEmpty();
    emit rowsChanged();
    scrolled();
    return true;
}

bool AdoDataSet::refresh()
{
    if (!checkBrowseMode())
        return false;
    // The 1-based position is kept across the requery: at 8 with 5 rows after it, the data set
    // lands on row 5.
    const int at = recNo();
    if (!m_rs->requery()) {
        const QString why = m_rs->lastError().description;
        // Unlike most failures, a failed requery or rebind closes the data set, since the
        // recordset no longer matches the bound fields.
        close();
        return fail(why);
    }
    // Fields are rebound because the requery may change the column order the fields were bound to.
    if (!bindFields()) {
        const QString why = m_errorText;
        close();
        return fail(why);
    }
    if (at > 0 && !isEmpty())
        m_rs->setAbsolutePosition(std::min(at, recordCount()));
    m_bof = m_eof = isEmpty();
    emit rowsChanged();
    emit currentChanged();
    return true;
}

static bool valueMatches(const QVariant &have, const QVariant &want, AdoDataSet::LocateOptions options)
{
    // An invalid or null wanted value matches only a null value.
    if (want.isNull() || !want.isValid())
        return have.isNull();
    if (have.isNull())
        return false;
    const bool partial = options.testFlag(AdoDataSet::PartialKey);
    const Qt::CaseSensitivity cs =
        options.testFlag(AdoDataSet::CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const int h = have.metaType().id();
    // Whole numbers compare as numbers without PartialKey: an int 5 matches the text "5.0"; other
    // types such as UInt or Float fall through to text comparison.
    if (!partial && (h == QMetaType::LongLong || h == QMetaType::Int || h == QMetaType::Double)) {
        bool ok = false;
        const double w = want.toDouble(&ok);
        if (ok)
            return have.toDouble() == w;
    }
    if (h == QMetaType::Bool && want.metaType().id() == QMetaType::Bool)
        return have.toBool() == want.toBool();
    QString text;
    // Booleans compared with non-boolean values go through the text "True" or "False", so a wanted
    // "true" matches only with CaseInsensitive.
    if (h == QMetaType::Bool)
        text = have.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    else if (h == QMetaType::QDate)
        text = have.toDate().toString(Qt::ISODate);
    else if (h == QMetaType::QDateTime)
        text = have.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    else
        text = have.toString();
    const QString w = want.metaType().id() == QMetaType::QDate ? want.toDate().toString(Qt::ISODate) : want.toString();
    // With PartialKey the value's text must begin with the wanted text: "Smithson" matches
    // "Smith".
    return partial ? text.startsWith(w, cs) : text.compare(w, cs) == 0;
}

int AdoDataSet::findRow(const QString &fieldNames, const QVariantList &values, LocateOptions options, int from) const
{
    if (!m_rs)
        return -1;
    // Empty parts are skipped and names trimmed, so "Name; City;" names two fields.
    const QStringList names = fieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QList<int> columns;
    for (const QString &n : names) {
        const int c = m_rs->fieldIndex(n.trimmed());
        // An unknown field or a count of values differing from the count of fields gives -1, as
        // does no match.
        if (c < 0)
            return -1;
        columns.append(c);
    }
    if (columns.isEmpty() || columns.size() != values.size())
        return -1;
    const int count = recordCount();
    // A negative start is treated as row 0; rows are 0-based here, unlike recNo.
    for (int r = std::max(0, from); r < count; ++r) {
        bool all = true;
        for (int i = 0; i < columns.size() && all; ++i)
            all = valueMatches(m_rs->valueAt(r, columns.at(i)), values.at(i), options);
        if (all)
            return r;
    }
    return -1;
}

bool AdoDataSet::locate(const QString &fieldNames, const QVariantList &values, LocateOptions options)
{
    if (!checkBrowseMode())
        return false;
    // Names are checked here so an unknown field is reported through fail; findRow alone would
    // return -1 like a miss.
    for (const QString &n : fieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (m_rs->fieldIndex(n.trimmed()) < 0)
            return fail(QStringLiteral("%1: Field '%2' not found.").arg(objectName(), n.trimmed()));
    const int row = findRow(fieldNames, values, options);
    // No match returns false without calling fail, so errorText is not set.
    if (row < 0)
        return false;
    // findRow's 0-based row becomes the recordset's 1-based position.
    m_rs->setAbsolutePosition(row + 1);
    m_bof = m_eof = false;
    scrolled();
    return true;
}

bool AdoDataSet::setFilter(const QString &criteria)
{
    if (criteria == m_filter)
        return true;
    if (isActive() && m_filtered) {
        if (!checkBrowseMode())
            return false;
        // The stored criteria change only after the recordset accepts them, so a refused text
        // leaves the previous filter in force.
        if (!m_rs->setFilter(criteria))
            return fail(m_rs->lastError().description);
        m_rs->moveFirst();
        m_bof = true;
        m_eof = isEmpty();
        m_filter = criteria;
        emit rowsChanged();
        scrolled();
        return true;
    }
    // While closed or unfiltered the text is only stored; open or setFiltered applies it later.
    m_filter = criteria;
    return true;
}

bool AdoDataSet::setFiltered(bool on)
{
    if (on == m_filtered)
        return true;
    if (isActive()) {
        if (!checkBrowseMode())
            return false;
        // Turning filtering on with blank criteria applies nothing but still returns to the first
        // row.
        if (on && !m_filter.trimmed().isEmpty() && !m_rs->setFilter(m_filter))
            return fail(m_rs->lastError().description);
        if (!on)
            m_rs->clearFilter();
        m_rs->moveFirst();
        m_bof = true;
        m_eof = isEmpty();
        m_filtered = on;
        emit rowsChanged();
        scrolled();
        return true;
    }
    m_filtered = on;
    return true;
}

QVariant AdoDataSet::bookmark() const
{
    // No current row gives an invalid variant, which bookmarkValid and gotoBookmark then reject.
    if (!m_rs || recNo() < 1)
        return {};
    return m_rs->bookmark();
}

bool AdoDataSet::bookmarkValid(const QVariant &bookmark) const
{
    // The mark is the recordset's integer bookmark carried in a QVariant.
    return m_rs && bookmark.isValid() && m_rs->hasBookmark(bookmark.toInt());
}

bool AdoDataSet::gotoBookmark(const QVariant &bookmark)
{
    if (!checkBrowseMode())
        return false;
    if (!bookmark.isValid() || !m_rs->moveToBookmark(bookmark.toInt()))
        return fail(QStringLiteral("%1: Record not found.").arg(objectName()));
    m_bof = m_eof = false;
    scrolled();
    return true;
}

QVariant AdoDataSet::fieldValue(const DataField *field) const
{
    // Invalid when closed, for a field not bound to a column, or with no current row.
    if (!m_rs || !field || field->column() < 0 || recNo() < 1)
        return {};
    return m_rs->value(field->column());
}

QVariant AdoDataSet::valueAt(int row, const DataField *field) const
{
    // Unlike fieldValue, reads any 0-based row without moving the current one.
    if (!m_rs || !field || field->column() < 0)
        return {};
    return m_rs->valueAt(row, field->column());
}

QVariant AdoDataSet::valueOf(const QString &fieldName) const
{
    return fieldValue(findField(fieldName));
}

bool AdoDataSet::setFieldValue(const DataField *field, const QVariant &value)
{
    // Checked in order: bound field, edit or insert state, then the field's read-only flag.
    if (!field || field->column() < 0)
        return fail(QStringLiteral("%1: Field not found.").arg(objectName()));
    if (!isEditing())
        return fail(QStringLiteral("%1: Dataset not in edit or insert mode.").arg(objectName()));
    if (field->isReadOnly())
        return fail(QStringLiteral("Field '%1' cannot be modified.").arg(field->displayLabel()));
    // The third argument is false while the before-post handler runs, which is how the values it
    // fills in are kept out of the update's comparison with the read values.
    if (!m_rs->setValue(field->column(), value, !m_inBeforePost)) {
        // A value the field cannot take is named as a typed one is: by the
        // field's caption.
        if (m_rs->lastError().number == AdoError::TypeMismatch)
            return fail(field->invalidText(value.toString()));
        return fail(m_rs->lastError().description);
    }
    // The signal takes a non-const field, so the constness taken by this method is cast away for
    // it.
    emit fieldChanged(const_cast<DataField *>(field));
    emit currentChanged();
    return true;
}
