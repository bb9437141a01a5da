#include "adorecordset.h"

#include "adoconnection.h"
#include "adocriteria.h"
#include "adoreading.h"
#include "jetsql.h"
#include "rowquery.h"
#include "trainingdatabase.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

enum class Kind { Plain, Bool, Date, DateTime };
// What a plain column holds, so that values given to it are checked before
// they reach the database.
enum class Numeric { None, Integer, Real };

struct Column
{
    QString name;        // the name the result gives the column
    QString table;       // the table it comes from (empty for expressions)
    QString origin;      // its name in that table
    Kind kind = Kind::Plain;
    Numeric numeric = Numeric::None;
    bool writable = false;
};

enum class Status { Unchanged, Modified, New, Deleted };

// The values of all rows, row after row, in chunks of whole rows: growing it
// never moves the values already read, and each row stays contiguous.
class CellStore
{
public:
    void setWidth(int width)
    {
        m_width = std::max(1, width);
        m_rowsPerChunk = std::max<qsizetype>(1, 16384 / m_width);
    }
    int width() const { return m_width; }
    qsizetype rows() const { return m_rows; }
    // The chunk that takes the next row: the caller appends exactly width()
    // values to it and then calls endRow().
    std::vector<QVariant> &beginRow()
    {
        const qsizetype chunk = m_rows / m_rowsPerChunk;
        if (chunk >= qsizetype(m_chunks.size())) {
            m_chunks.emplace_back();
            m_chunks.back().reserve(size_t(m_rowsPerChunk * m_width));
        }
        return m_chunks[size_t(chunk)];
    }
    void endRow() { ++m_rows; }
    // Appends one empty row; returns its first value.
    QVariant *appendRow()
    {
        std::vector<QVariant> &c = beginRow();
        c.resize(c.size() + size_t(m_width));
        endRow();
        return c.data() + c.size() - m_width;
    }
    QVariant *row(qsizetype r)
    {
        return m_chunks[size_t(r / m_rowsPerChunk)].data() + (r % m_rowsPerChunk) * m_width;
    }
    const QVariant *row(qsizetype r) const
    {
        return m_chunks[size_t(r / m_rowsPerChunk)].data() + (r % m_rowsPerChunk) * m_width;
    }

private:
    std::vector<std::vector<QVariant>> m_chunks;
    qsizetype m_rows = 0;
    qsizetype m_rowsPerChunk = 1;
    int m_width = 1;
};

// The values of the rows are kept in one flat list (row by row), which keeps
// taking the snapshot close to the cost of reading the rows.
struct Row
{
    QVariantList original;  // values as read, kept once the row changes
    Status status = Status::Unchanged;
    // Changed columns that a write does not compare with the values read
    // (values the program fills in itself, such as a last-updated stamp).
    QList<int> uncompared;
};

Kind kindOfDeclaredType(const QString &declared)
{
    const QString t = declared.trimmed().toUpper();
    if (t.isEmpty())
        return Kind::Plain;
    if (t == QLatin1String("BOOLEAN") || t == QLatin1String("BOOL") || t == QLatin1String("BIT")
        || t == QLatin1String("YESNO") || t == QLatin1String("LOGICAL"))
        return Kind::Bool;
    if (t == QLatin1String("DATE"))
        return Kind::Date;
    if (t.startsWith(QLatin1String("DATETIME")) || t.startsWith(QLatin1String("TIMESTAMP")))
        return Kind::DateTime;
    return Kind::Plain;
}

// Numbers by the declared type, as SQLite gives a column its affinity:
// "INT" anywhere makes an integer column; "REAL", "FLOA", "DOUB", "NUMERIC",
// "DECIMAL" and the money types a real one.
Numeric numericOfDeclaredType(const QString &declared)
{
    const QString t = declared.trimmed().toUpper();
    if (t.contains(QLatin1String("INT")))
        return Numeric::Integer;
    static const char *const reals[] = {"REAL", "FLOA", "DOUB", "NUMERIC", "DECIMAL", "MONEY", "CURRENCY"};
    for (const char *r : reals)
        if (t.contains(QLatin1String(r)))
            return Numeric::Real;
    return Numeric::None;
}

// The years a date of the database may have: those of an automation date.
bool dateInRange(const QDate &d)
{
    return d.isValid() && d.year() >= 100 && d.year() <= 9999;
}


// The digits of text[from, from + count) as a number; -1 when any is no digit.
int digits(QStringView text, qsizetype from, qsizetype count)
{
    int n = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        n = n * 10 + int(c - u'0');
    }
    return n;
}

// The date at the start of a stored text in the form the database writes,
// "YYYY-MM-DD"; an invalid date for any other text (the caller then reads it
// the general way).
QDate storedDatePrefix(QStringView text)
{
    if (text.size() < 10 || text[4] != u'-' || text[7] != u'-')
        return {};
    const int y = digits(text, 0, 4);
    const int m = digits(text, 5, 2);
    const int d = digits(text, 8, 2);
    if (y < 0 || m < 0 || d < 0)
        return {};
    return QDate(y, m, d);
}

// The value as read from the engine, typed by the column's declared type.
// A date-time column keeps its stored text until the value is first read
// (see Impl::cellAt): making a local date-time costs a time-zone look-up,
// which most snapshots never need.
QVariant typed(const QVariant &v, Kind kind)
{
    if (kind == Kind::Plain || v.isNull())
        return v;
    switch (kind) {
    case Kind::Bool:
        switch (v.metaType().id()) {
        case QMetaType::Bool:
            return v;
        case QMetaType::LongLong:
            return QVariant(*static_cast<const qlonglong *>(v.constData()) != 0);
        case QMetaType::QString: {
            const QString s = v.toString().trimmed().toLower();
            if (s == QLatin1String("true"))
                return true;
            if (s == QLatin1String("false"))
                return false;
            break;
        }
        default:
            break;
        }
        return v.toLongLong() != 0;
    case Kind::Date:
        if (v.metaType().id() == QMetaType::QDate)
            return v;
        if (v.metaType().id() == QMetaType::QDateTime)
            return v.toDateTime().date();
        {
            const QString s = v.toString();
            QDate d = storedDatePrefix(s);
            if (!d.isValid())
                d = QDate::fromString(s.left(10), Qt::ISODate);
            return d.isValid() ? QVariant(d) : v;
        }
    case Kind::DateTime:
        if (v.metaType().id() == QMetaType::QDateTime)
            return v;
        if (v.metaType().id() == QMetaType::QDate)
            return QDateTime(v.toDate(), QTime(0, 0));
        {
            const QDateTime dt = AdoRecordset::storedDateTime(v.toString());
            return dt.isValid() ? QVariant(dt) : v;
        }
    case Kind::Plain:
        break;
    }
    return v;
}

// A value given by the caller, converted to the kind of a Boolean or date
// column; nullopt when it cannot be.
std::optional<QVariant> convertedKind(const QVariant &v, Kind kind)
{
    if (!v.isValid() || v.isNull())
        return QVariant();
    switch (kind) {
    case Kind::Plain:
        return v;
    case Kind::Bool: {
        const int id = v.metaType().id();
        if (id == QMetaType::Bool)
            return v;
        if (id == QMetaType::QString) {
            const QString s = v.toString().trimmed().toLower();
            if (s == QLatin1String("true") || s == QLatin1String("yes") || s == QLatin1String("-1") || s == QLatin1String("1"))
                return QVariant(true);
            if (s == QLatin1String("false") || s == QLatin1String("no") || s == QLatin1String("0"))
                return QVariant(false);
            return std::nullopt;
        }
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok)
            return std::nullopt;
        return QVariant(d != 0);
    }
    case Kind::Date: {
        if (v.metaType().id() == QMetaType::QDate)
            return v;
        if (v.metaType().id() == QMetaType::QDateTime)
            return QVariant(v.toDateTime().date());
        if (v.metaType().id() == QMetaType::QString) {
            const QString s = v.toString().trimmed();
            QDate d = QDate::fromString(s, Qt::ISODate);
            if (!d.isValid()) {
                const auto dt = JetSql::parseDateLiteral(s, JetSql::today());
                if (dt)
                    d = dt->date();
            }
            if (d.isValid())
                return QVariant(d);
        }
        return std::nullopt;
    }
    case Kind::DateTime: {
        if (v.metaType().id() == QMetaType::QDateTime)
            return v;
        if (v.metaType().id() == QMetaType::QDate)
            return QVariant(QDateTime(v.toDate(), QTime(0, 0)));
        if (v.metaType().id() == QMetaType::QString) {
            const QString s = v.toString().trimmed();
            QDateTime dt = AdoRecordset::storedDateTime(s);
            if (!dt.isValid()) {
                const auto jet = JetSql::parseDateLiteral(s, JetSql::today());
                if (jet)
                    dt = *jet;
            }
            if (dt.isValid())
                return QVariant(dt);
        }
        return std::nullopt;
    }
    }
    return v;
}

// A value given by the caller for a number column: a finite number (not NaN
// or infinite), an integer where the column takes integers; nullopt when it
// is none. Text is read as a number in the C locale.
std::optional<QVariant> convertedNumber(const QVariant &v, Numeric numeric)
{
    const int id = v.metaType().id();
    if (id == QMetaType::Bool)
        return v;
    const bool integral = id == QMetaType::Int || id == QMetaType::LongLong || id == QMetaType::UInt
                          || id == QMetaType::Short || id == QMetaType::UShort || id == QMetaType::Char
                          || id == QMetaType::SChar || id == QMetaType::UChar;
    if (integral)
        return v;
    bool ok = false;
    double d = 0;
    if (id == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        if (numeric == Numeric::Integer) {
            const qlonglong n = s.toLongLong(&ok);
            if (ok)
                return QVariant(n);
        }
        d = s.toDouble(&ok);
    } else {
        d = v.toDouble(&ok);
    }
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    if (numeric == Numeric::Integer) {
        if (d != std::trunc(d) || std::fabs(d) > 9.2e18)
            return std::nullopt;
        return QVariant(qlonglong(d));
    }
    return QVariant(d);
}

// A value given by the caller, converted for the column; nullopt when it
// cannot be.
std::optional<QVariant> converted(const QVariant &v, const Column &c)
{
    if (!v.isValid() || v.isNull())
        return QVariant();
    if (c.kind == Kind::Plain)
        return c.numeric == Numeric::None ? std::optional<QVariant>(v) : convertedNumber(v, c.numeric);
    const auto out = convertedKind(v, c.kind);
    if (!out)
        return out;
    if (out->metaType().id() == QMetaType::QDate && !dateInRange(out->toDate()))
        return std::nullopt;
    if (out->metaType().id() == QMetaType::QDateTime && !dateInRange(out->toDateTime().date()))
        return std::nullopt;
    return out;
}

// The value as bound to a statement of the engine.
QVariant stored(const QVariant &v, bool sqlite)
{
    if (!v.isValid() || v.isNull() || !sqlite)
        return v;
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    case QMetaType::QDate:
        return JetSql::sqliteDate(v.toDate());
    case QMetaType::QDateTime:
        return JetSql::sqliteDateTime(v.toDateTime());
    default:
        return v;
    }
}

QString unquoteName(QString name)
{
    name = name.trimmed();
    if (name.size() >= 2
        && ((name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')))
            || (name.startsWith(QLatin1Char('`')) && name.endsWith(QLatin1Char('`')))
            || (name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')))))
        return name.mid(1, name.size() - 2);
    return name;
}

bool isBareIdentifier(const QString &s)
{
    static const QRegularExpression re(QStringLiteral("^\\s*[A-Za-z_][A-Za-z0-9_]*\\s*$"));
    return re.match(s).hasMatch();
}

bool isQuotedIdentifier(const QString &s)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(\\[[^\\]]+\\]|`[^`]+`)\\s*$"));
    return re.match(s).hasMatch();
}

QString quotedFor(const QString &name, bool sqlite)
{
    QString n = name;
    if (sqlite) {
        n.replace(QLatin1Char('"'), QLatin1String("\"\""));
        return QLatin1Char('"') + n + QLatin1Char('"');
    }
    static const QRegularExpression simple(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (simple.match(n).hasMatch())
        return n;  // folds like the unquoted names of the texts
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

// The tables and column names of server columns, from the catalogue: the
// relation and attribute numbers that the result reports for each column.
void readServerOrigins(const QSqlDatabase &db, const QList<QPair<quint32, int>> &origins, QList<Column> *columns)
{
    QStringList oids;
    for (const auto &origin : origins)
        if (origin.first != 0 && origin.second > 0 && !oids.contains(QString::number(origin.first)))
            oids.append(QString::number(origin.first));
    if (oids.isEmpty())
        return;
    QSqlQuery info(db);
    info.setForwardOnly(true);
    if (!info.exec(QStringLiteral("SELECT c.oid, c.relname, a.attnum, a.attname FROM pg_class c JOIN pg_attribute a "
                                  "ON a.attrelid = c.oid WHERE c.oid IN (%1) AND a.attnum > 0").arg(oids.join(QLatin1Char(',')))))
        return;
    QHash<QPair<quint32, int>, QPair<QString, QString>> names;
    while (info.next())
        names.insert({info.value(0).toUInt(), info.value(2).toInt()}, {info.value(1).toString(), info.value(3).toString()});
    for (int i = 0; i < origins.size() && i < columns->size(); ++i) {
        const auto found = names.constFind(origins.at(i));
        if (found == names.cend())
            continue;
        (*columns)[i].table = found->first;
        (*columns)[i].origin = found->second;
    }
}

// Names the result columns as Jet does: a table column under its own name
// when no other column has that name, and as "Table.Column" when two tables
// give the same name; expressions keep the name the query gave them. On the
// server, whose unquoted names fold to lower case, the spelling of the
// query's own text is restored.
void nameColumns(const QString &source, bool sqlite, QList<Column> *columns)
{
    static const QRegularExpression word(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*"));
    auto addWords = [](const QString &text, QHash<QString, QString> *into) {
        for (auto it = word.globalMatch(text); it.hasNext();) {
            const QString w = it.next().captured(0);
            into->insert(w.toLower(), w);
        }
    };
    QHash<QString, QString> spelling;
    if (!sqlite) {
        // The training database's own spelling ("SELECT *" names no column),
        // then the query's, which wins.
        static const QHash<QString, QString> schema = [&addWords] {
            QHash<QString, QString> words;
            addWords(TrainingDatabase::schemaStatements(QStringLiteral("postgresql")).join(QLatin1Char(' ')), &words);
            return words;
        }();
        spelling = schema;
        addWords(source, &spelling);
    }
    auto spelled = [&spelling](const QString &name) {
        return spelling.value(name.toLower(), name);
    };
    static const QRegularExpression numbered(QStringLiteral("^(.*):\\d+$"));
    QList<QString> bases;
    bases.reserve(columns->size());
    for (Column &c : *columns) {
        QString base = c.name;
        // SQLite tells equal names apart as "Name:1".
        const auto m = numbered.match(base);
        if (m.hasMatch() && !c.origin.isEmpty() && m.captured(1).compare(c.origin, Qt::CaseInsensitive) == 0)
            base = m.captured(1);
        if (!sqlite) {
            c.table = spelled(c.table);
            c.origin = spelled(c.origin);
            if (base.compare(c.origin, Qt::CaseInsensitive) == 0 && !c.origin.isEmpty())
                base = c.origin;
            else
                base = spelled(base);
        }
        bases.append(base.toLower());
        c.name = base;
    }
    for (Column &c : *columns) {
        const QString lower = c.name.toLower();
        if (c.table.isEmpty() || c.origin.compare(c.name, Qt::CaseInsensitive) != 0 || bases.count(lower) < 2)
            continue;
        c.name = c.table + QLatin1Char('.') + c.origin;
    }
}

// The one table that a translated SELECT reads, when it reads one only and
// returns its rows one for one; empty otherwise.
QString singleBaseTable(const QString &sql, QString *why)
{
    static const QRegularExpression blocked(
        QStringLiteral("\\b(JOIN|GROUP\\s+BY|DISTINCT|UNION|INTERSECT|EXCEPT|HAVING)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    if (blocked.match(sql).hasMatch()) {
        *why = QStringLiteral("the query joins, groups or removes duplicate rows");
        return {};
    }
    static const QRegularExpression from(
        QStringLiteral("\\bFROM\\s+(.*?)(?:\\s+(?:WHERE|ORDER|LIMIT)\\b|$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const auto m = from.match(sql);
    if (!m.hasMatch()) {
        *why = QStringLiteral("the query reads no table");
        return {};
    }
    const QString clause = m.captured(1).trimmed();
    if (clause.contains(QLatin1Char(',')) || clause.contains(QLatin1Char('('))) {
        *why = QStringLiteral("the query reads more than one table");
        return {};
    }
    static const QRegularExpression name(QStringLiteral("^(\\[[^\\]]+\\]|`[^`]+`|\"[^\"]+\"|[A-Za-z_][A-Za-z0-9_]*)(?:\\s+(?:AS\\s+)?[A-Za-z_][A-Za-z0-9_]*)?$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto n = name.match(clause);
    if (!n.hasMatch()) {
        *why = QStringLiteral("the query's table cannot be told");
        return {};
    }
    return unquoteName(n.captured(1));
}

// The server went away and a new session cannot be had now: why, and what
// became of the changes.
QString serverUnreachableText(const QString &why, const QString &changes)
{
    return QStringLiteral("The connection to the database server was lost and it cannot be reached now: %1 %2 "
                          "Try again when the server is back.").arg(why, changes);
}

QString driverText(const QSqlError &e)
{
    QString t = e.databaseText().trimmed();
    if (t.isEmpty())
        t = e.text().trimmed();
    // A row that a unique index refuses (another user wrote the same pair
    // first) reads alike on every engine, as Jet words it, with the engine's
    // own text after it.
    if (e.nativeErrorCode() == QLatin1String("23505") || t.contains(QLatin1String("UNIQUE constraint failed")))
        t = QStringLiteral("The changes you requested to the table were not successful because they would create "
                           "duplicate values in the index, primary key, or relationship. (%1)").arg(t);
    return t;
}

} // namespace

class AdoRecordset::Impl
{
public:
    QList<Column> columns;
    QList<Row> rows;
    CellStore cells;  // the values of rows, by row
    int width = 0;
    QList<int> view;  // indexes into rows of the visible rows
    int current = 0;  // index into view; -1 BOF, view.size() EOF
    QString sql;      // translated text that was run
    QString baseTable;
    QString notWritable;  // why the rows cannot be written
    QString keyName;      // key column in the base table
    int keyIndex = -1;    // its position in the result
    bool sqlite = true;
    bool editing = false;  // a change of the current row waits for update()
    bool noRows = false;   // the command returned no rows at all
    // A table opened with a server-side cursor: its rows are read when
    // first needed; until then the rows are only those added meanwhile.
    bool deferred = false;
    std::optional<AdoCriteria> filter;

    int rowAt(int viewIndex) const { return view.at(viewIndex); }
    QList<int> lazyColumns;  // date-time columns whose cells may still hold the stored text
    // A date-time cell still holding its stored text becomes its value.
    void settle(QVariant &v) const
    {
        if (v.metaType().id() == QMetaType::QString)
            v = typed(v, Kind::DateTime);
    }
    bool isLazy(int column) const { return lazyColumns.contains(column); }
    // The row's values with the given columns (all lazy ones when null) settled.
    const QVariant *values(int row, const QList<int> *columns = nullptr)
    {
        QVariant *v = cells.row(row);
        for (int c : columns ? *columns : lazyColumns)
            if (isLazy(c))
                settle(v[c]);
        return v;
    }
    QVariant &cell(int row, int column)
    {
        numberIndex.reset();
        return cells.row(row)[column];
    }
    const QVariant &cellAt(int row, int column)
    {
        QVariant &v = cells.row(row)[column];
        if (!lazyColumns.isEmpty() && isLazy(column))
            settle(v);
        return v;
    }
    QVariantList rowCopy(int row)
    {
        const QVariant *v = values(row);
        return QVariantList(v, v + width);
    }
    void setRow(int row, const QVariantList &v)
    {
        numberIndex.reset();
        QVariant *target = cells.row(row);
        for (int c = 0; c < width; ++c)
            target[c] = v.at(c);
    }
    QList<int> filterColumns;  // the columns the filter compares
    bool matches(int row) { return !filter || filter->matches(values(row, &filterColumns), width); }
    bool hasCurrent() const { return current >= 0 && current < view.size(); }

    // Where each number stands in one column, for searches that look for
    // rows equal to a number: the visible rows (indexes into view, in
    // order) by their number. Usable only while every value of the column
    // in the visible rows is a number or null, so that the criteria match
    // exactly the rows listed; dropped whenever the rows or values change.
    struct NumberIndex
    {
        int column = -1;
        bool usable = false;
        // (number, position) in order of number, then of position.
        std::vector<std::pair<double, int>> positions;
        // The positions holding the number, in order.
        std::pair<std::vector<std::pair<double, int>>::const_iterator,
                  std::vector<std::pair<double, int>>::const_iterator>
        rowsOf(double number) const
        {
            const auto before = [](const std::pair<double, int> &entry, double n) { return entry.first < n; };
            const auto after = [](double n, const std::pair<double, int> &entry) { return n < entry.first; };
            const auto first = std::lower_bound(positions.cbegin(), positions.cend(), number, before);
            return {first, std::upper_bound(first, positions.cend(), number, after)};
        }
    };
    std::optional<NumberIndex> numberIndex;
    // The column of the last search that could use an index: the index is
    // built for the second search in a row over the same column, so a
    // single search costs no more than one pass.
    int lastNumberColumn = -1;
    void viewChanged() { numberIndex.reset(); }
    const NumberIndex *numberIndexFor(int column)
    {
        if (numberIndex && numberIndex->column == column)
            return numberIndex->usable ? &*numberIndex : nullptr;
        if (lastNumberColumn != column) {
            lastNumberColumn = column;
            return nullptr;
        }
        NumberIndex index;
        index.column = column;
        index.usable = true;
        index.positions.reserve(size_t(view.size()));
        bool ordered = true;
        for (int i = 0; i < view.size(); ++i) {
            const QVariant &v = cells.row(view.at(i))[column];
            if (v.isNull())
                continue;
            const std::optional<double> number = AdoCriteria::numberOf(v);
            if (!number || std::isnan(*number)) {
                index.usable = false;
                index.positions.clear();
                break;
            }
            // -0 and 0 are equal numbers: one entry.
            const double n = *number == 0 ? 0.0 : *number;
            ordered = ordered && (index.positions.empty() || index.positions.back().first <= n);
            index.positions.emplace_back(n, i);
        }
        // Rows mostly come in the order of their numbers already.
        if (!ordered)
            std::sort(index.positions.begin(), index.positions.end());
        numberIndex = std::move(index);
        return numberIndex->usable ? &*numberIndex : nullptr;
    }
};

AdoRecordset::AdoRecordset()
    : m_d(std::make_unique<Impl>())
{
}

AdoRecordset::~AdoRecordset() = default;

bool AdoRecordset::fail(quint32 number, const QString &description)
{
    m_error.number = number;
    m_error.description = description;
    m_error.source = QStringLiteral("Quorvia data access");
    if (m_conn)
        m_conn->setError(number, description);
    return false;
}

bool AdoRecordset::requireOpen()
{
    if (!m_open)
        return fail(AdoError::ObjectClosed, QStringLiteral("Operation is not allowed when the object is closed."));
    return true;
}

bool AdoRecordset::requireCurrent()
{
    if (!requireOpen())
        return false;
    if (!m_d->hasCurrent())
        return fail(AdoError::BofOrEof, QStringLiteral("Either BOF or EOF is True, or the current record has been "
                                                       "deleted. Requested operation requires a current record."));
    return true;
}

bool AdoRecordset::requireUpdatable()
{
    if (!requireOpen())
        return false;
    if (m_lockType == LockReadOnly)
        return fail(AdoError::NotSupported, QStringLiteral("Current Recordset does not support updating. This may be "
                                                           "a limitation of the provider, or of the selected locktype."));
    if (!m_d->notWritable.isEmpty())
        return fail(AdoError::NotSupported,
                    QStringLiteral("Current Recordset does not support updating: %1.").arg(m_d->notWritable));
    return true;
}

bool AdoRecordset::open(const QString &source, std::shared_ptr<AdoConnection> conn, int cursorType, int lockType,
                        int options)
{
    m_error.clear();
    if (m_open)
        return fail(AdoError::ObjectOpen, QStringLiteral("Operation is not allowed when the object is open."));
    // A connection whose server went away tries again at the next action.
    if (conn && !conn->isOpen() && conn->lostServer() && !conn->reconnect()) {
        m_conn = conn;
        return fail(AdoError::Unspecified, serverUnreachableText(conn->lastError().description,
                                                                 QStringLiteral("Nothing more was written.")));
    }
    if (!conn || !conn->isOpen()) {
        m_conn = conn;
        return fail(AdoError::ConnectionInvalid, QStringLiteral("The connection cannot be used to perform this "
                                                                "operation. It is either closed or invalid in this context."));
    }
    int commandType = options < 0 ? CmdUnknown : (options & (CmdText | CmdTable | 4 | CmdUnknown | 256 | CmdTableDirect));
    if (commandType == 0)
        commandType = CmdUnknown;
    if (commandType & (4 | 256))
        return fail(AdoError::NotSupported, QStringLiteral("Stored procedures and files cannot be opened as a recordset."));

    m_conn = std::move(conn);
    m_source = source;
    m_cursorType = cursorType;
    m_lockType = lockType <= 0 ? LockReadOnly : lockType;
    *m_d = Impl();
    m_d->sqlite = m_conn->engine() == QLatin1String("sqlite");

    const bool table = (commandType & (CmdTable | CmdTableDirect))
                       || (commandType == CmdUnknown && (isBareIdentifier(source) || isQuotedIdentifier(source)));
    // A table name that is neither a plain name nor quoted would be read as
    // a table and an alias ("Event Notes"): refused, never opened as another table.
    if (table && !isBareIdentifier(source) && !isQuotedIdentifier(source))
        return fail(AdoError::ErrorsInCommand,
                    QStringLiteral("Syntax error in FROM clause: the table name '%1' must be written between grave "
                                   "accents or brackets.").arg(source));
    // A query that is to read rows only: anything else never reaches the database.
    if (QString why; m_readOnlyQuery && !table && !RowQuery::check(source, &why))
        return fail(AdoError::ErrorsInCommand, why);
    QString jet = table ? QStringLiteral("SELECT * FROM ") + source.trimmed() : source;
    QString translateError;
    const auto sql = JetSql::translate(jet, m_conn->engine(), &translateError);
    if (!sql)
        return fail(AdoError::ErrorsInCommand, translateError);
    m_d->sql = *sql;
    if (table)
        m_d->baseTable = unquoteName(source);
    else
        m_d->baseTable = singleBaseTable(*sql, &m_d->notWritable);
    m_deferrable = table && m_cursorLocation == 2;
    if (!load(!m_deferrable))
        return false;
    if (m_d->noRows) {
        *m_d = Impl();
        return true;
    }
    m_d->deferred = m_deferrable;
    m_open = true;
    if (!m_d->filter)
        rebuildView(false);
    return true;
}

bool AdoRecordset::load(bool withRows)
{
    QSqlDatabase db = m_conn->database();
    // Without rows: the columns only, which also checks the text.
    const QString statement = withRows ? m_d->sql : m_d->sql + QStringLiteral(" LIMIT 0");
    // A query that is to read rows only cannot write (see AdoReading); any
    // reading can be stopped by the user and keeps the connection's timeout.
    auto reading = std::make_unique<AdoReading>(db, m_readOnlyQuery, m_conn->commandTimeout());
    bool executed = reading->exec(statement);
    QSqlError runError = reading->lastError();
    // A session ended by the server (SQLSTATE class 08, or 57P01-57P03 for an
    // administrator's shut-down or a restart), or a dead socket.
    const QString state = executed || m_d->sqlite ? QString() : runError.nativeErrorCode();
    const bool sessionEnded = state.startsWith(QLatin1String("08")) || state.startsWith(QLatin1String("57P"));
    if (!executed && !m_d->sqlite && !reading->stopped() && !reading->timedOut()
        && (sessionEnded || m_conn->serverLost())) {
        // The server went away since the last statement (restarted, or the
        // session ended): one new session, then this reading once more.
        const QSqlError lost = runError;
        reading.reset();
        db = QSqlDatabase();
        if (!m_conn->reconnect())
            return fail(AdoError::Unspecified,
                        serverUnreachableText(m_conn->lastError().description.isEmpty() ? driverText(lost)
                                                                                        : m_conn->lastError().description,
                                              QStringLiteral("Nothing more was written.")));
        db = m_conn->database();
        reading = std::make_unique<AdoReading>(db, m_readOnlyQuery, m_conn->commandTimeout());
        executed = reading->exec(statement);
        runError = reading->lastError();
    }
    if (!executed) {
        const QSqlError e = runError;
        return fail(reading->stopped() ? AdoError::OperationCancelled
                    : reading->timedOut() ? AdoError::TimeoutExpired
                    : e.type() == QSqlError::ConnectionError ? AdoError::Unspecified
                                                              : AdoError::ErrorsInCommand,
                    driverText(e));
    }
    if (!reading->isSelect()) {
        // A command without rows has run; the recordset stays closed.
        m_d->noRows = true;
        return true;
    }
    const QSqlRecord rec = reading->record();
    const int n = rec.count();
    QList<Column> columns;
    columns.reserve(n);
    sqlite3_stmt *stmt = m_d->sqlite ? reading->sqliteStatement() : nullptr;
    for (int i = 0; i < n; ++i) {
        Column c;
        c.name = rec.fieldName(i);
        if (stmt) {
            const char *decl = sqlite3_column_decltype(stmt, i);
            const char *table = sqlite3_column_table_name(stmt, i);
            const char *origin = sqlite3_column_origin_name(stmt, i);
            c.kind = kindOfDeclaredType(decl ? QString::fromUtf8(decl) : QString());
            if (c.kind == Kind::Plain)
                c.numeric = numericOfDeclaredType(decl ? QString::fromUtf8(decl) : QString());
            c.table = table ? QString::fromUtf8(table) : QString();
            c.origin = origin ? QString::fromUtf8(origin) : QString();
        } else {
            const QSqlField f = rec.field(i);
            const int id = f.metaType().id();
            c.kind = id == QMetaType::Bool ? Kind::Bool
                     : id == QMetaType::QDate ? Kind::Date
                     : id == QMetaType::QDateTime ? Kind::DateTime
                                                  : Kind::Plain;
            c.numeric = id == QMetaType::Int || id == QMetaType::LongLong || id == QMetaType::UInt
                            || id == QMetaType::ULongLong
                        ? Numeric::Integer
                        : id == QMetaType::Double || id == QMetaType::Float ? Numeric::Real
                                                                           : Numeric::None;
        }
        columns.append(c);
    }
    // Where each server column comes from (table and column numbers); the
    // names are looked up once the rows are read, the connection being busy
    // until then.
    const QList<QPair<quint32, int>> serverOrigins = reading->serverOrigins();

    // Booleans and dates are typed as they are read; date-times when first
    // read from the snapshot.
    QList<int> convert;
    QList<int> lazy;
    for (int i = 0; i < n; ++i) {
        if (columns.at(i).kind == Kind::DateTime)
            lazy.append(i);
        else if (columns.at(i).kind != Kind::Plain)
            convert.append(i);
    }
    CellStore cells;
    cells.setWidth(n);
    while (reading->next()) {
        std::vector<QVariant> &chunk = cells.beginRow();
        for (int i = 0; i < n; ++i)
            chunk.emplace_back(reading->value(i));
        if (n == 0)
            chunk.emplace_back();
        QVariant *row = chunk.data() + chunk.size() - cells.width();
        for (int i : std::as_const(convert))
            row[i] = typed(row[i], columns.at(i).kind);
        cells.endRow();
    }
    QList<Row> rows(cells.rows());
    if (reading->lastError().isValid())
        return fail(reading->stopped() ? AdoError::OperationCancelled
                    : reading->timedOut() ? AdoError::TimeoutExpired
                                          : AdoError::Unspecified,
                    driverText(reading->lastError()));
    reading->finish();
    if (!serverOrigins.isEmpty())
        readServerOrigins(db, serverOrigins, &columns);
    nameColumns(m_source, m_d->sqlite, &columns);

    // Which columns can be written back, and the key that finds a row.
    if (!m_d->baseTable.isEmpty()) {
        QString key;
        if (m_d->sqlite) {
            QSqlQuery info(db);
            if (info.exec(QStringLiteral("PRAGMA table_info(%1)").arg(quotedFor(m_d->baseTable, true)))) {
                int keys = 0;
                while (info.next()) {
                    if (info.value(5).toInt() > 0) {
                        ++keys;
                        key = info.value(1).toString();
                    }
                }
                if (keys != 1)
                    key.clear();
            }
        } else {
            // The primary key's columns from the catalogue; the name is
            // resolved as the server resolves it in the texts (unquoted
            // names fold to lower case).
            QSqlQuery info(db);
            info.prepare(QStringLiteral("SELECT a.attname FROM pg_index i JOIN pg_attribute a ON a.attrelid = i.indrelid "
                                        "AND a.attnum = ANY (i.indkey) WHERE i.indisprimary AND i.indrelid = to_regclass(?)"));
            info.addBindValue(quotedFor(m_d->baseTable, false));
            if (info.exec()) {
                int keys = 0;
                while (info.next()) {
                    ++keys;
                    key = info.value(0).toString();
                }
                if (keys != 1)
                    key.clear();
            }
        }
        for (int i = 0; i < n; ++i) {
            Column &c = columns[i];
            c.writable = !c.origin.isEmpty() && c.table.compare(m_d->baseTable, Qt::CaseInsensitive) == 0;
            if (c.writable && m_d->keyIndex < 0 && !key.isEmpty() && c.origin.compare(key, Qt::CaseInsensitive) == 0)
                m_d->keyIndex = i;
        }
        m_d->keyName = key;
        if (key.isEmpty())
            m_d->notWritable = QStringLiteral("the table '%1' has no single key column").arg(m_d->baseTable);
        else if (m_d->keyIndex < 0)
            m_d->notWritable = QStringLiteral("the query does not return the key column '%1'").arg(key);
    } else if (m_d->notWritable.isEmpty()) {
        m_d->notWritable = QStringLiteral("the query's table cannot be told");
    }

    m_d->columns = std::move(columns);
    m_d->lazyColumns = std::move(lazy);
    m_d->rows = std::move(rows);
    m_d->cells = std::move(cells);
    m_d->width = n;
    return true;
}

void AdoRecordset::rebuildView(bool keepCurrent)
{
    const int currentRow = keepCurrent && m_d->hasCurrent() ? m_d->rowAt(m_d->current) : -1;
    m_d->viewChanged();
    m_d->view.clear();
    m_d->view.reserve(m_d->rows.size());
    for (int i = 0; i < m_d->rows.size(); ++i) {
        const Row &r = m_d->rows.at(i);
        if (r.status == Status::Deleted)
            continue;
        if (!m_d->matches(i))
            continue;
        m_d->view.append(i);
    }
    m_d->current = 0;
    if (currentRow >= 0) {
        const int at = int(m_d->view.indexOf(currentRow));
        if (at >= 0)
            m_d->current = at;
    }
}

void AdoRecordset::close()
{
    m_open = false;
    *m_d = Impl();
    m_filterText.clear();
}

bool AdoRecordset::requery(int options)
{
    Q_UNUSED(options);
    if (!requireOpen())
        return false;
    if (!m_conn || !m_conn->isOpen())
        return fail(AdoError::ConnectionInvalid, QStringLiteral("The connection cannot be used to perform this "
                                                                "operation. It is either closed or invalid in this context."));
    m_error.clear();
    auto filter = std::move(m_d->filter);
    const QList<int> filterColumns = m_d->filterColumns;
    const QString sql = m_d->sql;
    const QString base = m_d->baseTable;
    const QString notWritable = m_d->notWritable;
    *m_d = Impl();
    m_d->sqlite = m_conn->engine() == QLatin1String("sqlite");
    m_d->sql = sql;
    m_d->baseTable = base;
    if (base.isEmpty())
        m_d->notWritable = notWritable;
    if (!load(!m_deferrable) || m_d->noRows) {
        m_open = false;
        return !m_d->noRows;
    }
    m_d->deferred = m_deferrable;
    m_d->filter = std::move(filter);
    m_d->filterColumns = filterColumns;
    rebuildView(false);
    return true;
}

bool AdoRecordset::fetchDeferred()
{
    if (!m_open || !m_d->deferred)
        return true;
    // A window repainting while another reading runs: the rows are read
    // when they are next asked for.
    if (AdoReading::isAnswering())
        return false;
    m_d->deferred = false;
    // The rows added meanwhile: written ones are among the rows read now
    // (found again by their key), unwritten ones follow them.
    struct Local
    {
        QVariantList values;
        Row row;
        bool current;
    };
    QList<Local> locals;
    for (int i = 0; i < m_d->rows.size(); ++i) {
        const Row &r = m_d->rows.at(i);
        if (r.status == Status::Deleted)
            continue;
        locals.append({m_d->rowCopy(i), r, m_d->hasCurrent() && m_d->rowAt(m_d->current) == i});
    }
    const bool editing = m_d->editing;
    auto filter = std::move(m_d->filter);
    const QList<int> filterColumns = m_d->filterColumns;
    m_d->keyIndex = -1;
    m_d->notWritable.clear();
    if (!load(true)) {
        m_d->filter = std::move(filter);
        return false;
    }
    m_d->filter = std::move(filter);
    m_d->filterColumns = filterColumns;
    rebuildView(false);
    m_d->editing = false;
    for (const Local &local : std::as_const(locals)) {
        int row = -1;
        if (local.row.status == Status::New) {
            m_d->rows.append(local.row);
            m_d->cells.appendRow();
            row = int(m_d->rows.size()) - 1;
            m_d->setRow(row, local.values);
            m_d->viewChanged();
            m_d->view.append(row);
        } else if (m_d->keyIndex >= 0) {
            const QVariant key =
                local.row.status == Status::Modified ? local.row.original.at(m_d->keyIndex) : local.values.at(m_d->keyIndex);
            for (int i = 0; i < m_d->rows.size() && row < 0; ++i)
                if (m_d->cellAt(i, m_d->keyIndex) == key)
                    row = i;
            if (row >= 0 && local.row.status == Status::Modified) {
                m_d->rows[row].original = m_d->rowCopy(row);
                m_d->rows[row].status = Status::Modified;
                m_d->setRow(row, local.values);
            }
        }
        if (local.current && row >= 0) {
            const int at = int(m_d->view.indexOf(row));
            if (at >= 0) {
                m_d->current = at;
                m_d->editing = editing;
            }
        }
    }
    return true;
}

int AdoRecordset::recordCount() const
{
    const_cast<AdoRecordset *>(this)->fetchDeferred();
    return m_open ? int(m_d->view.size()) : -1;
}

bool AdoRecordset::bof() const
{
    const_cast<AdoRecordset *>(this)->fetchDeferred();
    return !m_open || m_d->view.isEmpty() || m_d->current < 0;
}

bool AdoRecordset::eof() const
{
    const_cast<AdoRecordset *>(this)->fetchDeferred();
    return !m_open || m_d->view.isEmpty() || m_d->current >= m_d->view.size();
}

bool AdoRecordset::moveFirst()
{
    fetchDeferred();
    if (!requireOpen())
        return false;
    if (m_d->editing && !update())
        return false;
    m_d->current = 0;
    return true;
}

bool AdoRecordset::moveLast()
{
    fetchDeferred();
    if (!requireOpen())
        return false;
    if (m_d->editing && !update())
        return false;
    m_d->current = m_d->view.isEmpty() ? 0 : int(m_d->view.size()) - 1;
    return true;
}

bool AdoRecordset::moveNext()
{
    fetchDeferred();
    if (!requireOpen())
        return false;
    if (eof())
        return fail(AdoError::BofOrEof, QStringLiteral("Either BOF or EOF is True, or the current record has been "
                                                       "deleted. Requested operation requires a current record."));
    if (m_d->editing && !update())
        return false;
    ++m_d->current;
    return true;
}

bool AdoRecordset::movePrevious()
{
    fetchDeferred();
    if (!requireOpen())
        return false;
    if (bof())
        return fail(AdoError::BofOrEof, QStringLiteral("Either BOF or EOF is True, or the current record has been "
                                                       "deleted. Requested operation requires a current record."));
    if (m_d->editing && !update())
        return false;
    --m_d->current;
    return true;
}

bool AdoRecordset::move(int rows)
{
    fetchDeferred();
    if (!requireOpen())
        return false;
    if (m_d->editing && !update())
        return false;
    const int size = int(m_d->view.size());
    const int target = m_d->current + rows;
    m_d->current = std::clamp(target, -1, size);
    if (size == 0)
        m_d->current = 0;
    return true;
}

int AdoRecordset::absolutePosition() const
{
    const_cast<AdoRecordset *>(this)->fetchDeferred();
    if (!m_open || m_d->view.isEmpty())
        return PosUnknown;
    if (m_d->current < 0)
        return PosBOF;
    if (m_d->current >= m_d->view.size())
        return PosEOF;
    return m_d->current + 1;
}

bool AdoRecordset::setAbsolutePosition(int position)
{
    fetchDeferred();
    if (!requireOpen())
        return false;
    if (position < 1 || position > m_d->view.size())
        return fail(AdoError::InvalidArgument, QStringLiteral("Arguments are of the wrong type, are out of acceptable "
                                                              "range, or are in conflict with one another."));
    if (m_d->editing && !update())
        return false;
    m_d->current = position - 1;
    return true;
}

bool AdoRecordset::prepareCriteria(const QString &criteria, bool single, AdoCriteria *out)
{
    QString why;
    if (!out->parse(criteria, single, &why))
        return fail(AdoError::InvalidArgument,
                    QStringLiteral("Arguments are of the wrong type, are out of acceptable range, or are in conflict "
                                   "with one another (%1 '%2': %3).")
                        .arg(single ? QStringLiteral("criteria") : QStringLiteral("filter"), criteria, why));
    QString unknown;
    if (!out->bind([this](const QString &n) { return fieldIndex(n); }, &unknown))
        return fail(AdoError::ItemNotFound,
                    QStringLiteral("Item cannot be found in the collection corresponding to the requested name or "
                                   "ordinal ('%1').").arg(unknown));
    return true;
}

QList<int> AdoRecordset::criteriaColumns(const AdoCriteria &criteria) const
{
    QList<int> out;
    for (const QString &name : criteria.fieldNames())
        out.append(fieldIndex(name));
    return out;
}

bool AdoRecordset::find(const QString &criteria, int skipRecords, int searchDirection, int start)
{
    fetchDeferred();
    if (!requireOpen())
        return false;
    AdoCriteria c;
    if (!prepareCriteria(criteria, true, &c))
        return false;
    if (m_d->editing && !update())
        return false;
    const int size = int(m_d->view.size());
    const int step = searchDirection == SearchBackward ? -1 : 1;
    int from = start > 0 ? start - 1 : m_d->current;
    if (start <= 0 && from < 0 && step > 0)
        from = 0;
    from += step * std::max(0, skipRecords);
    const std::optional<AdoCriteria::NumberEquality> equality = c.numberEquality();
    const Impl::NumberIndex *index = equality && from >= 0 && from < size
        ? m_d->numberIndexFor(equality->column) : nullptr;
    if (index) {
        // The first listed row from the start on in the search's direction.
        const auto [first, last] = index->rowsOf(equality->number == 0 ? 0.0 : equality->number);
        const auto position = [](const std::pair<double, int> &entry, int at) { return entry.second < at; };
        const auto beyond = [](int at, const std::pair<double, int> &entry) { return at < entry.second; };
        if (step > 0) {
            const auto at = std::lower_bound(first, last, from, position);
            if (at != last) {
                m_d->current = at->second;
                return true;
            }
        } else {
            const auto at = std::upper_bound(first, last, from, beyond);
            if (at != first) {
                m_d->current = (at - 1)->second;
                return true;
            }
        }
        m_d->current = step > 0 ? size : -1;
        return true;
    }
    const QList<int> columns = criteriaColumns(c);
    for (int i = from; i >= 0 && i < size; i += step) {
        if (c.matches(m_d->values(m_d->rowAt(i), &columns), m_d->width)) {
            m_d->current = i;
            return true;
        }
    }
    m_d->current = step > 0 ? size : -1;
    if (size == 0)
        m_d->current = 0;
    return true;
}

bool AdoRecordset::setFilter(const QString &criteria)
{
    fetchDeferred();
    if (!requireOpen())
        return false;
    if (criteria.trimmed().isEmpty()) {
        clearFilter();
        return true;
    }
    AdoCriteria c;
    if (!prepareCriteria(criteria, false, &c))
        return false;
    if (m_d->editing && !update())
        return false;
    m_d->filterColumns = criteriaColumns(c);
    m_d->filter = std::move(c);
    m_filterText = criteria;
    rebuildView(false);
    return true;
}

bool AdoRecordset::setFilter(int zero)
{
    if (!requireOpen())
        return false;
    if (zero != 0)
        return fail(AdoError::InvalidArgument, QStringLiteral("Arguments are of the wrong type, are out of acceptable "
                                                              "range, or are in conflict with one another."));
    clearFilter();
    return true;
}

void AdoRecordset::clearFilter()
{
    fetchDeferred();
    m_filterText.clear();
    if (!m_open)
        return;
    m_d->filter.reset();
    m_d->filterColumns.clear();
    rebuildView(false);
}

QList<QVariantList> AdoRecordset::getRows(int rows)
{
    fetchDeferred();
    QList<QVariantList> out;
    if (!requireCurrent())
        return out;
    const int n = int(m_d->columns.size());
    const int size = int(m_d->view.size());
    const int last = rows < 0 ? size : std::min(size, m_d->current + rows);
    out.resize(n);
    for (int c = 0; c < n; ++c)
        out[c].reserve(last - m_d->current);
    for (int i = m_d->current; i < last; ++i) {
        const QVariant *values = m_d->values(m_d->rowAt(i));
        for (int c = 0; c < n; ++c)
            out[c].append(values[c]);
    }
    m_d->current = last;
    return out;
}

int AdoRecordset::fieldCount() const
{
    return m_open ? int(m_d->columns.size()) : 0;
}

QString AdoRecordset::fieldName(int index) const
{
    if (!m_open || index < 0 || index >= m_d->columns.size())
        return {};
    return m_d->columns.at(index).name;
}

QStringList AdoRecordset::fieldNames() const
{
    QStringList out;
    if (m_open)
        for (const Column &c : std::as_const(m_d->columns))
            out.append(c.name);
    return out;
}

int AdoRecordset::fieldIndex(const QString &name) const
{
    if (!m_open)
        return -1;
    const QString wanted = unquoteName(name);
    for (int i = 0; i < m_d->columns.size(); ++i)
        if (m_d->columns.at(i).name.compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    // A name two tables share ("EventID" of "Registration.EventID" and
    // "Event.EventID") still finds the first of them.
    for (int i = 0; i < m_d->columns.size(); ++i)
        if (m_d->columns.at(i).origin.compare(wanted, Qt::CaseInsensitive) == 0
            && m_d->columns.at(i).name.endsWith(QLatin1Char('.') + m_d->columns.at(i).origin, Qt::CaseInsensitive))
            return i;
    // "Table.Column" (each part possibly between brackets) finds that table's column.
    const int dot = int(name.lastIndexOf(QLatin1Char('.')));
    if (dot > 0) {
        const QString table = unquoteName(name.left(dot));
        const QString column = unquoteName(name.mid(dot + 1));
        for (int i = 0; i < m_d->columns.size(); ++i) {
            const Column &c = m_d->columns.at(i);
            const QString origin = c.origin.isEmpty() ? c.name : c.origin;
            if (c.table.compare(table, Qt::CaseInsensitive) == 0 && origin.compare(column, Qt::CaseInsensitive) == 0)
                return i;
        }
    }
    return -1;
}

QVariant AdoRecordset::value(int index) const
{
    if (!m_d->hasCurrent())
        const_cast<AdoRecordset *>(this)->fetchDeferred();
    auto *self = const_cast<AdoRecordset *>(this);
    if (!self->requireCurrent())
        return {};
    if (index < 0 || index >= m_d->columns.size()) {
        self->fail(AdoError::ItemNotFound, QStringLiteral("Item cannot be found in the collection corresponding to "
                                                          "the requested name or ordinal (%1).").arg(index));
        return {};
    }
    return m_d->cellAt(m_d->rowAt(m_d->current), index);
}

QVariant AdoRecordset::value(const QString &name) const
{
    const int index = fieldIndex(name);
    if (index < 0 && m_open) {
        const_cast<AdoRecordset *>(this)->fail(
            AdoError::ItemNotFound,
            QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal "
                           "('%1').").arg(name));
        return {};
    }
    return value(index);
}

QVariant AdoRecordset::valueAt(int row, int column) const
{
    const_cast<AdoRecordset *>(this)->fetchDeferred();
    if (!m_open || row < 0 || row >= m_d->view.size() || column < 0 || column >= m_d->columns.size())
        return {};
    return m_d->cellAt(m_d->rowAt(row), column);
}

QMetaType::Type AdoRecordset::fieldType(int index) const
{
    if (!m_open || index < 0 || index >= m_d->columns.size())
        return QMetaType::UnknownType;
    switch (m_d->columns.at(index).kind) {
    case Kind::Bool:
        return QMetaType::Bool;
    case Kind::Date:
        return QMetaType::QDate;
    case Kind::DateTime:
        return QMetaType::QDateTime;
    case Kind::Plain:
        break;
    }
    return QMetaType::UnknownType;
}

bool AdoRecordset::isFieldWritable(int index) const
{
    return isUpdatable() && index >= 0 && index < m_d->columns.size() && m_d->columns.at(index).writable;
}

bool AdoRecordset::isUpdatable() const
{
    return m_open && m_lockType != LockReadOnly && m_d->notWritable.isEmpty();
}

int AdoRecordset::bookmark() const
{
    return m_open && m_d->hasCurrent() ? m_d->rowAt(m_d->current) : -1;
}

bool AdoRecordset::hasBookmark(int bookmark) const
{
    return m_open && bookmark >= 0 && m_d->view.contains(bookmark);
}

bool AdoRecordset::moveToBookmark(int bookmark)
{
    if (!requireOpen())
        return false;
    const int at = int(m_d->view.indexOf(bookmark));
    if (bookmark < 0 || at < 0)
        return fail(AdoError::InvalidArgument, QStringLiteral("Arguments are of the wrong type, are out of acceptable "
                                                              "range, or are in conflict with one another."));
    if (m_d->editing && !update())
        return false;
    m_d->current = at;
    return true;
}

bool AdoRecordset::setValue(int index, const QVariant &value, bool compared)
{
    if (!m_d->hasCurrent())
        fetchDeferred();
    if (!requireUpdatable() || !requireCurrent())
        return false;
    if (index < 0 || index >= m_d->columns.size())
        return fail(AdoError::ItemNotFound, QStringLiteral("Item cannot be found in the collection corresponding to "
                                                           "the requested name or ordinal (%1).").arg(index));
    const Column &c = m_d->columns.at(index);
    if (!c.writable)
        return fail(AdoError::NotSupported,
                    QStringLiteral("The field '%1' cannot be updated: it is not a column of the table '%2'.")
                        .arg(c.name, m_d->baseTable));
    const auto v = converted(value, c);
    if (!v)
        return fail(AdoError::TypeMismatch,
                    QStringLiteral("Type mismatch: '%1' is not a value for the field '%2'.").arg(value.toString(), c.name));
    const int row = m_d->rowAt(m_d->current);
    Row &r = m_d->rows[row];
    if (r.status == Status::Unchanged) {
        r.original = m_d->rowCopy(row);
        r.status = Status::Modified;
    }
    if (r.status == Status::Modified) {
        // A column the caller changed before stays compared.
        const QVariant &was = r.original.at(index);
        const QVariant &now = m_d->cellAt(row, index);
        const bool unchanged = now == was && now.isNull() == was.isNull();
        if (compared)
            r.uncompared.removeAll(index);
        else if (unchanged && !r.uncompared.contains(index))
            r.uncompared.append(index);
    }
    m_d->cell(row, index) = *v;
    m_d->editing = true;
    return true;
}

bool AdoRecordset::setValue(const QString &name, const QVariant &value, bool compared)
{
    const int index = fieldIndex(name);
    if (index < 0) {
        if (!requireOpen())
            return false;
        return fail(AdoError::ItemNotFound, QStringLiteral("Item cannot be found in the collection corresponding to "
                                                           "the requested name or ordinal ('%1').").arg(name));
    }
    return setValue(index, value, compared);
}

bool AdoRecordset::addNew(int position)
{
    if (!requireUpdatable())
        return false;
    if (m_d->editing && !update())
        return false;
    Row r;
    r.status = Status::New;
    m_d->rows.append(std::move(r));
    m_d->cells.appendRow();
    const int at = position >= 1 && position <= m_d->view.size() ? position - 1 : int(m_d->view.size());
    m_d->viewChanged();
    m_d->view.insert(at, int(m_d->rows.size()) - 1);
    m_d->current = at;
    m_d->editing = true;
    return true;
}

int AdoRecordset::editMode() const
{
    if (!m_open || !m_d->hasCurrent())
        return EditNone;
    if (!m_d->editing)
        return EditNone;
    return m_d->rows.at(m_d->rowAt(m_d->current)).status == Status::New ? EditAdd : EditInProgress;
}

bool AdoRecordset::update()
{
    if (!requireOpen())
        return false;
    if (!m_d->editing)
        return true;
    if (!m_d->hasCurrent()) {
        m_d->editing = false;
        return true;
    }
    if (m_lockType != LockBatchOptimistic) {
        if (!writeCurrent())
            return false;
    }
    m_d->editing = false;
    return true;
}

bool AdoRecordset::writeCurrent()
{
    const int index = m_d->rowAt(m_d->current);
    // A connection whose server went away tries again at the next write.
    if (m_conn && !m_conn->isOpen() && m_conn->lostServer() && !m_conn->reconnect())
        return fail(AdoError::Unspecified,
                    serverUnreachableText(m_conn->lastError().description,
                                          QStringLiteral("The changes were not written; they are kept.")));
    if (!m_conn || !m_conn->isOpen())
        return fail(AdoError::ConnectionInvalid, QStringLiteral("The connection cannot be used to perform this "
                                                                "operation. It is either closed or invalid in this context."));
    for (int attempt = 0;; ++attempt) {
        const Row savedRow = m_d->rows.at(index);
        const QVariantList savedValues = m_d->rowCopy(index);
        QSqlDatabase db = m_conn->database();
        // In a transaction, so that a session lost before the end has
        // written nothing and the write can be made again.
        const bool transaction = !m_d->sqlite && db.transaction();
        bool ok = writeRow(index);
        if (ok && transaction && !db.commit()) {
            m_error.clear();
            ok = fail(AdoError::ChangeRefused, driverText(db.lastError()));
        }
        if (ok)
            return true;
        const AdoError error = m_error;
        if (transaction)
            db.rollback();
        m_d->rows[index] = savedRow;
        m_d->setRow(index, savedValues);
        db = QSqlDatabase();
        const bool lost = !m_d->sqlite && (m_conn->serverLost() || !transaction);
        if (!lost) {
            m_error = error;
            if (m_conn)
                m_conn->setError(error.number, error.description);
            return false;
        }
        // The server went away since the last statement (restarted, or the
        // session ended): one new session, then this write once more.
        if (attempt > 0 || !m_conn->reconnect())
            return fail(AdoError::Unspecified,
                        serverUnreachableText(m_conn->lastError().description.isEmpty() ? error.description
                                                                                        : m_conn->lastError().description,
                                              QStringLiteral("The changes were not written; they are kept.")));
    }
}

bool AdoRecordset::cancelUpdate()
{
    if (!requireOpen())
        return false;
    if (!m_d->editing || !m_d->hasCurrent()) {
        m_d->editing = false;
        return true;
    }
    const int index = m_d->rowAt(m_d->current);
    Row &r = m_d->rows[index];
    if (r.status == Status::New) {
        r.status = Status::Deleted;
        m_d->viewChanged();
        m_d->view.removeAt(m_d->current);
        m_d->current = int(m_d->view.size()) - 1;
        if (m_d->current < 0)
            m_d->current = 0;
    } else if (r.status == Status::Modified) {
        m_d->setRow(index, r.original);
        r.original.clear();
        r.uncompared.clear();
        r.status = Status::Unchanged;
    }
    m_d->editing = false;
    return true;
}

bool AdoRecordset::deleteRecord(int affectRecords)
{
    fetchDeferred();
    if (!requireUpdatable())
        return false;
    if (affectRecords != AffectCurrent)
        return fail(AdoError::NotSupported, QStringLiteral("Only the current record can be deleted."));
    if (!requireCurrent())
        return false;
    const int index = m_d->rowAt(m_d->current);
    Row &r = m_d->rows[index];
    m_d->editing = false;
    if (r.status == Status::New) {
        r.status = Status::Deleted;  // never written: nothing to delete in the table
        r.original.clear();
    } else {
        const Status was = r.status;
        if (r.status == Status::Unchanged)
            r.original = m_d->rowCopy(index);
        r.status = Status::Deleted;
        if (m_lockType != LockBatchOptimistic && !writeRow(index)) {
            r.status = was;
            if (was == Status::Unchanged)
                r.original.clear();
            return false;
        }
    }
    // The row leaves the visible rows; the next row becomes current.
    m_d->viewChanged();
    m_d->view.removeAt(m_d->current);
    return true;
}

bool AdoRecordset::writeRow(int index)
{
    Row &r = m_d->rows[index];
    if (r.status == Status::Unchanged)
        return true;
    QSqlDatabase db = m_conn->database();
    const QString table = quotedFor(m_d->baseTable, m_d->sqlite);
    const bool sqlite = m_d->sqlite;
    auto columnName = [this](int i) {
        const Column &c = m_d->columns.at(i);
        return quotedFor(c.origin.isEmpty() ? c.name : c.origin, m_d->sqlite);
    };
    const QString keyName = quotedFor(m_d->keyName, sqlite);
    QSqlQuery q(db);
    // SQLite is given times to the second (see stored()): the row keeps what
    // was stored, which a later change then compares with.
    auto keepAsStored = [this, index, sqlite](int i) {
        QVariant &cell = m_d->cell(index, i);
        if (!sqlite || cell.metaType().id() != QMetaType::QDateTime)
            return;
        QDateTime dt = cell.toDateTime();
        const QTime t = dt.time();
        dt.setTime(QTime(t.hour(), t.minute(), t.second()));
        cell = dt;
    };

    if (r.status == Status::Deleted) {
        if (r.original.isEmpty())
            return true;  // a new row that was never written
        q.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table, keyName));
        q.addBindValue(stored(r.original.at(m_d->keyIndex), sqlite));
        if (!q.exec())
            return fail(AdoError::ChangeRefused, refusalText(q.lastError(), index));
        if (q.numRowsAffected() != 1)
            return fail(AdoError::RowNotFound, QStringLiteral("Row cannot be located for updating. Some values may "
                                                              "have been changed since it was last read."));
        r.original.clear();
        return true;
    }

    if (r.status == Status::New) {
        QStringList names;
        QStringList marks;
        QVariantList values;
        for (int i = 0; i < m_d->columns.size(); ++i) {
            if (!m_d->columns.at(i).writable || m_d->cellAt(index, i).isNull())
                continue;
            names.append(columnName(i));
            marks.append(QStringLiteral("?"));
            values.append(stored(m_d->cellAt(index, i), sqlite));
        }
        QString sql = names.isEmpty()
                          ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                          : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(QLatin1String(", ")),
                                                                                   marks.join(QLatin1String(", ")));
        if (!sqlite)
            sql += QStringLiteral(" RETURNING %1").arg(keyName);
        q.prepare(sql);
        for (const QVariant &v : std::as_const(values))
            q.addBindValue(v);
        if (!q.exec())
            return fail(AdoError::ChangeRefused, refusalText(q.lastError(), index));
        QVariant key;
        if (!sqlite && q.next())
            key = q.value(0);
        else if (sqlite)
            key = q.lastInsertId();
        if (m_d->cellAt(index, m_d->keyIndex).isNull() && key.isValid())
            m_d->cell(index, m_d->keyIndex) = key;
        for (int i = 0; i < m_d->columns.size(); ++i)
            keepAsStored(i);
        r.status = Status::Unchanged;
        r.original.clear();
        return true;
    }

    // Modified: the row is written only where the columns it changes still
    // hold the values that were read (and the key), so that a change another
    // user wrote meanwhile is never overwritten.
    QStringList sets;
    QVariantList values;
    QStringList checks;
    QVariantList checkValues;
    QList<int> written;
    for (int i = 0; i < m_d->columns.size(); ++i) {
        if (!m_d->columns.at(i).writable)
            continue;
        const QVariant &now = m_d->cellAt(index, i);
        const QVariant &was = r.original.at(i);
        if (now == was && now.isNull() == was.isNull())
            continue;
        sets.append(columnName(i) + QStringLiteral(" = ?"));
        values.append(stored(now, sqlite));
        written.append(i);
        if (r.uncompared.contains(i) || i == m_d->keyIndex)
            continue;
        const QString name = columnName(i);
        const Kind kind = m_d->columns.at(i).kind;
        if (was.isNull()) {
            checks.append(name + QStringLiteral(" IS NULL"));
        } else if (sqlite) {
            // Dates compared as dates, whatever text form they were stored in,
            // times to the millisecond (as the engine reads them); anything
            // else exactly as stored, whatever the column's collation: a
            // change of letter case only is a change.
            if (kind == Kind::Date) {
                checks.append(QStringLiteral("date(%1) IS date(?)").arg(name));
                checkValues.append(stored(was, sqlite));
            } else if (kind == Kind::DateTime) {
                checks.append(QStringLiteral("strftime('%Y-%m-%d %H:%M:%f', %1) IS strftime('%Y-%m-%d %H:%M:%f', ?)")
                                  .arg(name));
                checkValues.append(was.metaType().id() == QMetaType::QDateTime
                                       ? QVariant(was.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")))
                                       : stored(was, sqlite));
            } else {
                checks.append(name + QStringLiteral(" COLLATE BINARY IS ?"));
                checkValues.append(stored(was, sqlite));
            }
        } else if (kind == Kind::DateTime && was.metaType().id() == QMetaType::QDateTime) {
            // The clock time as read, whatever the zones of client and server;
            // the driver reads it rounded to the millisecond.
            checks.append(
                QStringLiteral("date_trunc('milliseconds', %1 + INTERVAL '0.5 milliseconds') = CAST(? AS TIMESTAMP)").arg(name));
            checkValues.append(was.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
        } else if (was.metaType().id() == QMetaType::Double) {
            // A number as the driver read it: the server's text of the stored
            // value as a double (a numeric of more digits is read rounded).
            checks.append(QStringLiteral("CAST(CAST(%1 AS TEXT) AS DOUBLE PRECISION) = ?").arg(name));
            checkValues.append(was);
        } else {
            checks.append(name + QStringLiteral(" = ?"));
            checkValues.append(was);
        }
    }
    if (!sets.isEmpty()) {
        QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?").arg(table, sets.join(QLatin1String(", ")), keyName);
        for (const QString &check : std::as_const(checks))
            sql += QStringLiteral(" AND ") + check;
        // The server may store a value otherwise than it was given (times
        // rounded to its precision): the row keeps what was stored, which a
        // later change then compares with.
        if (!sqlite) {
            QStringList names;
            for (int i : std::as_const(written))
                names.append(columnName(i));
            sql += QStringLiteral(" RETURNING ") + names.join(QLatin1String(", "));
        }
        q.prepare(sql);
        for (const QVariant &v : std::as_const(values))
            q.addBindValue(v);
        q.addBindValue(stored(r.original.at(m_d->keyIndex), sqlite));
        for (const QVariant &v : std::as_const(checkValues))
            q.addBindValue(v);
        if (!q.exec())
            return fail(AdoError::ChangeRefused, refusalText(q.lastError(), index));
        const int affected = sqlite ? q.numRowsAffected() : q.size();
        if (affected != 1)
            return fail(AdoError::RowNotFound, QStringLiteral("Row cannot be located for updating. Some values may "
                                                              "have been changed since it was last read."));
        if (!sqlite && q.next()) {
            for (int k = 0; k < written.size(); ++k) {
                const int i = written.at(k);
                m_d->cell(index, i) = typed(q.value(k), m_d->columns.at(i).kind);
            }
        }
        for (int i : std::as_const(written))
            keepAsStored(i);
    }
    r.status = Status::Unchanged;
    r.original.clear();
    r.uncompared.clear();
    return true;
}

namespace {

// A name the server gives in lower case, spelled as the training database's
// schema spells it.
QString schemaSpelling(const QString &name)
{
    static const QHash<QString, QString> words = [] {
        QHash<QString, QString> out;
        static const QRegularExpression word(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*"));
        const QString text = TrainingDatabase::schemaStatements(QStringLiteral("postgresql")).join(QLatin1Char(' '));
        for (auto it = word.globalMatch(text); it.hasNext();) {
            const QString w = it.next().captured(0);
            out.insert(w.toLower(), w);
        }
        return out;
    }();
    return words.value(name.toLower(), name);
}

// The first name between double quotes after `before` in a server's message.
QString quotedAfter(const QString &text, const QString &before)
{
    const QRegularExpression re(QRegularExpression::escape(before) + QStringLiteral("\\s*\"([^\"]+)\""));
    const auto m = re.match(text);
    return m.hasMatch() ? m.captured(1) : QString();
}

// A table named in words a user reads: "EventRegistration" is "Event
// Registration"; a name of one word ("Registration") stays as it is.
QString tableInWords(const QString &name)
{
    QString out;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (c == QLatin1Char('_')) {
            out += QLatin1Char(' ');
            continue;
        }
        if (c.isUpper() && i > 0 && name.at(i - 1).isLower())
            out += QLatin1Char(' ');
        out += c;
    }
    return out;
}

} // namespace

QString AdoRecordset::relatedTable(bool deleting, int row, const QString &serverText)
{
    if (!m_d->sqlite) {
        // "... on table "registration"" (a row that still refers to this
        // one), or "... is not present in table "event"" (the row it needs).
        QString name;
        if (deleting) {
            // "... violates foreign key constraint "x" on table "registration"".
            const int on = int(serverText.lastIndexOf(QLatin1String("on table")));
            name = on < 0 ? QString() : quotedAfter(serverText.mid(on), QStringLiteral("on table"));
        } else {
            name = quotedAfter(serverText, QStringLiteral("is not present in table"));
        }
        return name.isEmpty() ? QString() : schemaSpelling(name);
    }
    // SQLite does not say which relation failed: the catalogue and the rows tell.
    QSqlDatabase db = m_conn->database();
    const Row &r = m_d->rows.at(row);
    // A column of the base table, found by its name in that table: the
    // query may give it another name ("ParticipantNumber AS [Number]").
    auto valueOf = [&](const QString &column, bool original) -> QVariant {
        int i = -1;
        for (int c = 0; c < m_d->columns.size() && i < 0; ++c)
            if (m_d->columns.at(c).writable && m_d->columns.at(c).origin.compare(column, Qt::CaseInsensitive) == 0)
                i = c;
        if (i < 0)
            i = fieldIndex(column);
        if (i < 0)
            return {};
        return original && !r.original.isEmpty() ? r.original.at(i) : m_d->cellAt(row, i);
    };
    auto exists = [&db](const QString &table, const QString &column, const QVariant &value) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1").arg(quotedFor(table, true), quotedFor(column, true)));
        q.addBindValue(stored(value, true));
        return q.exec() && q.next();
    };
    if (deleting) {
        QSqlQuery tables(db);
        if (!tables.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")))
            return {};
        QStringList names;
        while (tables.next())
            names.append(tables.value(0).toString());
        for (const QString &child : std::as_const(names)) {
            QSqlQuery fk(db);
            if (!fk.exec(QStringLiteral("PRAGMA foreign_key_list(%1)").arg(quotedFor(child, true))))
                continue;
            while (fk.next()) {
                if (fk.value(2).toString().compare(m_d->baseTable, Qt::CaseInsensitive) != 0)
                    continue;
                const QString to = fk.value(4).isNull() ? m_d->keyName : fk.value(4).toString();
                const QVariant v = valueOf(to, true);
                if (!v.isNull() && exists(child, fk.value(3).toString(), v))
                    return child;
            }
        }
        return {};
    }
    QSqlQuery fk(db);
    if (!fk.exec(QStringLiteral("PRAGMA foreign_key_list(%1)").arg(quotedFor(m_d->baseTable, true))))
        return {};
    while (fk.next()) {
        const QString parent = fk.value(2).toString();
        const QVariant v = valueOf(fk.value(3).toString(), false);
        if (v.isNull())
            continue;
        QString to = fk.value(4).toString();
        if (fk.value(4).isNull()) {
            QSqlQuery info(db);
            if (info.exec(QStringLiteral("PRAGMA table_info(%1)").arg(quotedFor(parent, true))))
                while (info.next())
                    if (info.value(5).toInt() > 0)
                        to = info.value(1).toString();
        }
        if (!to.isEmpty() && !exists(parent, to, v))
            return parent;
    }
    return {};
}

QString AdoRecordset::refusalText(const QSqlError &e, int row)
{
    const QString engine = driverText(e);
    if (engine.startsWith(QLatin1String("The changes you requested")))
        return engine;  // a duplicate, already in these words
    const QString code = e.nativeErrorCode();
    const QString text = e.databaseText().trimmed().isEmpty() ? e.text().trimmed() : e.databaseText().trimmed();
    const bool sqlite = m_d->sqlite;
    // A column of the base table under the name the recordset gives it.
    auto fieldNamed = [this, sqlite](const QString &column) {
        for (const Column &c : std::as_const(m_d->columns))
            if (c.writable && c.origin.compare(column, Qt::CaseInsensitive) == 0)
                return c.name;
        return sqlite ? column : schemaSpelling(column);
    };
    const Row &r = m_d->rows.at(row);

    // A required field left empty.
    static const QRegularExpression sqliteNotNull(QStringLiteral("NOT NULL constraint failed: (?:[^.\\s]+\\.)?(\\S+)"));
    QString column;
    if (sqlite) {
        const auto m = sqliteNotNull.match(text);
        if (m.hasMatch())
            column = m.captured(1);
    } else if (code == QLatin1String("23502")) {
        column = quotedAfter(text, QStringLiteral("column"));
    }
    if (!column.isEmpty() || code == QLatin1String("23502"))
        return QStringLiteral("The field '%1' cannot contain a Null value because the Required property for this field "
                              "is set to True. Enter a value in this field. (%2)").arg(fieldNamed(column), engine);

    // A relation between tables.
    if ((sqlite && text.contains(QLatin1String("FOREIGN KEY constraint failed"))) || code == QLatin1String("23503")) {
        const bool deleting = r.status == Status::Deleted
                              || (!sqlite && text.startsWith(QLatin1String("update or delete")));
        const QString table = tableInWords(relatedTable(deleting, row, text));
        if (deleting)
            return QStringLiteral("The record cannot be deleted or changed because table '%1' includes related records. (%2)")
                .arg(table.isEmpty() ? QStringLiteral("another table") : table, engine);
        return QStringLiteral("You cannot add or change a record because a related record is required in table '%1'. (%2)")
            .arg(table.isEmpty() ? QStringLiteral("another table") : table, engine);
    }

    // A validation rule of the table.
    if ((sqlite && text.contains(QLatin1String("CHECK constraint failed"))) || code == QLatin1String("23514"))
        return QStringLiteral("One or more values are prohibited by the validation rule set for the table '%1'. Enter a "
                              "value that the expression for this field can accept. (%2)").arg(m_d->baseTable, engine);

    // A value that does not fit its field (type, size or range): the fields
    // this write gave values to.
    if ((sqlite && (text.contains(QLatin1String("datatype mismatch")) || text.contains(QLatin1String("too big"))))
        || code.startsWith(QLatin1String("22"))) {
        QStringList fields;
        for (int i = 0; i < m_d->columns.size(); ++i) {
            if (!m_d->columns.at(i).writable)
                continue;
            const QVariant &now = m_d->cellAt(row, i);
            if (r.status == Status::New ? !now.isNull()
                                        : (!r.original.isEmpty() && (now != r.original.at(i) || now.isNull() != r.original.at(i).isNull())))
                fields.append(m_d->columns.at(i).name);
        }
        if (fields.size() == 1)
            return QStringLiteral("The value of the field '%1' does not fit the field's type or size. (%2)")
                .arg(fields.first(), engine);
        return QStringLiteral("A value does not fit the type or size of its field; the fields given values: %1. (%2)")
            .arg(fields.isEmpty() ? QStringLiteral("none") : QLatin1Char('\'') + fields.join(QLatin1String("', '")) + QLatin1Char('\''),
                 engine);
    }
    return engine;
}

bool AdoRecordset::updateBatch(int affectRecords)
{
    if (!requireOpen())
        return false;
    if (affectRecords != AffectAll && affectRecords != AffectCurrent)
        return fail(AdoError::NotSupported, QStringLiteral("Only the current record or all records can be updated."));
    m_d->editing = false;
    QList<int> pending;
    if (affectRecords == AffectCurrent) {
        if (!requireCurrent())
            return false;
        pending.append(m_d->rowAt(m_d->current));
    } else {
        for (int i = 0; i < m_d->rows.size(); ++i)
            if (m_d->rows.at(i).status != Status::Unchanged)
                pending.append(i);
    }
    bool needsWrite = false;
    for (int i : std::as_const(pending)) {
        const Row &r = m_d->rows.at(i);
        if (r.status != Status::Unchanged && !(r.status == Status::Deleted && r.original.isEmpty()))
            needsWrite = true;
    }
    if (!needsWrite)
        return true;
    // A connection whose server went away tries again at the next write.
    if (m_conn && !m_conn->isOpen() && m_conn->lostServer())
        m_conn->reconnect();
    if (!requireUpdatable())
        return false;
    // All or nothing: a failing row leaves the table and the pending changes
    // as they were.
    QSqlDatabase db = m_conn->database();
    // Only the pending rows can change: keep them to put back on failure.
    struct Saved
    {
        int index;
        Row row;
        QVariantList values;
    };
    QList<Saved> saved;
    saved.reserve(pending.size());
    for (int i : std::as_const(pending))
        saved.append({i, m_d->rows.at(i), m_d->rowCopy(i)});
    auto restore = [this, &saved]() {
        for (const Saved &s : std::as_const(saved)) {
            m_d->rows[s.index] = s.row;
            m_d->setRow(s.index, s.values);
        }
    };
    for (int attempt = 0;; ++attempt) {
        if (!db.isValid())
            db = m_conn->database();
        const bool transaction = db.transaction();
        bool written = true;
        for (int i : std::as_const(pending)) {
            if (writeRow(i))
                continue;
            written = false;
            const AdoError error = m_error;
            if (transaction)
                db.rollback();
            restore();
            m_error = error;
            db = QSqlDatabase();
            // The server went away before the changes were committed: none
            // of them was written and they stay pending; a new session is
            // tried at once and the changes written once more.
            if (!m_d->sqlite && (m_conn->serverLost() || (!m_conn->isOpen() && m_conn->lostServer()))) {
                if (attempt == 0 && m_conn->reconnect())
                    break;
                if (m_conn->isOpen())
                    return fail(AdoError::Unspecified,
                                QStringLiteral("The connection to the database server was lost while writing. Nothing of "
                                               "these changes was written; they are kept. Try again."));
                return fail(AdoError::Unspecified,
                            serverUnreachableText(m_conn->lastError().description,
                                                  QStringLiteral("Nothing of these changes was written; they are kept.")));
            }
            return false;
        }
        if (!written)
            continue;
        if (transaction && !db.commit()) {
            const QString text = driverText(db.lastError());
            db.rollback();
            restore();
            return fail(AdoError::ChangeRefused, text);
        }
        return true;
    }
}

bool AdoRecordset::cancelBatch()
{
    fetchDeferred();
    if (!requireOpen())
        return false;
    for (int i = 0; i < m_d->rows.size(); ++i) {
        Row &r = m_d->rows[i];
        if (r.status == Status::New) {
            r.status = Status::Deleted;
            r.original.clear();
        } else if (r.status == Status::Modified || (r.status == Status::Deleted && !r.original.isEmpty())) {
            m_d->setRow(i, r.original);
            r.original.clear();
            r.uncompared.clear();
            r.status = Status::Unchanged;
        }
    }
    m_d->editing = false;
    rebuildView(true);
    return true;
}

QDateTime AdoRecordset::storedDateTime(const QString &s)
{
    // The form the database writes, "YYYY-MM-DD HH:MM:SS", read directly; a
    // time that the local zone skips, and every other text, the general way.
    if (s.size() == 19 && s.at(10) == QLatin1Char(' ') && s.at(13) == QLatin1Char(':')
        && s.at(16) == QLatin1Char(':')) {
        const QDate d = storedDatePrefix(s);
        const int h = digits(s, 11, 2);
        const int m = digits(s, 14, 2);
        const int sec = digits(s, 17, 2);
        if (d.isValid() && h >= 0 && m >= 0 && sec >= 0 && QTime::isValid(h, m, sec)) {
            const QTime t(h, m, sec);
            const QDateTime fast(d, t);
            if (fast.isValid() && fast.date() == d && fast.time() == t)
                return fast;
        }
    }
    QDateTime dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid())
        dt = QDateTime::fromString(s, Qt::ISODate);
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(s, Qt::ISODate);
        if (d.isValid())
            dt = QDateTime(d, QTime(0, 0));
    }
    return dt;
}
