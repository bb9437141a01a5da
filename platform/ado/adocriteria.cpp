/*
 * Parses a filter text such as "[Name] LIKE 'A*' AND (Age >= 18 OR Age = NULL)" into a tree of
 * Nodes and tests rows of QVariant values against it. AdoCriteria::parse builds the tree with the
 * recursive-descent Parser. bind then resolves each comparison's field name to a column index
 * through the caller's resolver, and matches evaluates the bound tree over one row's values, so
 * parse must come before bind and bind before matches. In single-comparison mode the parser
 * refuses AND, OR and parentheses. numberEquality and numberOf give the numeric view of a lone
 * equality and of a value.
 */
#include "adocriteria.h"

#include "adorecordset.h"
#include "jetsql.h"

#include <QDateTime>
#include <QRegularExpression>

#include <optional>

#include <algorithm>
#include <cmath>
#include <vector>

// One node of the parsed tree: an And or Or joins its children, while a Compare holds one field,
// operator and value and uses only the members after children.
struct AdoCriteria::Node
{
    enum Kind { And, Or, Compare };
    enum Op { Eq, Ne, Lt, Gt, Le, Ge, Like };

    Kind kind = Compare;
    // The terms an And or Or joins: a chain of any length is one node, so
    // the tree is only as deep as the parentheses.
    std::vector<std::unique_ptr<Node>> children;
    QString field;
    // Index of the field in the row; it is -1 until bind resolves it, and a column still at -1
    // during evaluation reads as a null value.
    int column = -1;
    Op op = Eq;
    QVariant literal;  // QString, double, QDateTime, bool, or null
    // True only for "= NULL" or "<> NULL"; literal then stays an invalid QVariant.
    bool literalIsNull = false;
    QRegularExpression pattern;  // LIKE
    // LIKE with a text that reads as a number (no wildcard): the number,
    // which a numeric value is compared with.
    std::optional<double> likeNumber;
};

namespace {

using Node = AdoCriteria::Node;

// Recursive descent over the text with m_pos as the only cursor. OR chains are made of AND chains,
// which are made of factors (a parenthesised expression or one comparison), so AND binds tighter
// than OR.
class Parser
{
public:
    Parser(const QString &text, bool single)
        : m_s(text), m_single(single)
    {
    }

    // A node is returned only when the whole text was consumed and no error was recorded; text
    // left after a complete expression, as in "a=1 b=2", is an error.
    std::unique_ptr<Node> parse(QString *error)
    {
        auto node = expr();
        skip();
        if (node && m_pos < m_s.size())
            fail(QStringLiteral("unexpected text '%1'").arg(m_s.mid(m_pos)));
        if (!m_error.isEmpty()) {
            *error = m_error;
            return nullptr;
        }
        return node;
    }

private:
    // Only the first message is kept, so the failures reported while the recursion unwinds do not
    // replace the one at the real cause.
    void fail(const QString &what)
    {
        if (m_error.isEmpty())
            m_error = what;
    }
    void skip()
    {
        while (m_pos < m_s.size() && m_s.at(m_pos).isSpace())
            ++m_pos;
    }
    // Matches the word without regard to case and only as a whole word: "ORDER" or "OR_x" is not
    // OR, since a following letter, digit or "_" rejects it. On failure m_pos stays past the
    // skipped blanks, which every later reader would skip anyway.
    bool keyword(const char *word)
    {
        skip();
        const QString w = QString::fromLatin1(word);
        if (m_s.mid(m_pos, w.size()).compare(w, Qt::CaseInsensitive) != 0)
            return false;
        const qsizetype end = m_pos + w.size();
        if (end < m_s.size() && (m_s.at(end).isLetterOrNumber() || m_s.at(end) == QLatin1Char('_')))
            return false;
        m_pos = end;
        return true;
    }

    std::unique_ptr<Node> expr() { return chain(Node::Or, "OR"); }

    // factor (AND factor)*, or term (OR term)*, as one node of all the terms.
    std::unique_ptr<Node> chain(Node::Kind kind, const char *word)
    {
        // For OR the terms are AND chains; for AND they are factors. Example: "a=1 OR b=2 AND c=3"
        // gives Or[a=1, And[b=2, c=3]].
        auto first = kind == Node::Or ? chain(Node::And, "AND") : factor();
        if (!first)
            return nullptr;
        std::unique_ptr<Node> joined;
        while (m_error.isEmpty()) {
            const qsizetype save = m_pos;
            if (!keyword(word))
                break;
            // Rewinds to before the keyword, so the cursor points at the refused AND or OR.
            if (m_single) {
                m_pos = save;
                fail(QStringLiteral("Find takes one comparison; AND and OR are not allowed"));
                return nullptr;
            }
            auto next = kind == Node::Or ? chain(Node::And, "AND") : factor();
            if (!next)
                return nullptr;
            // The join node is made only at the second term, so a single term comes back as itself
            // rather than wrapped in a one-child node.
            if (!joined) {
                joined = std::make_unique<Node>();
                joined->kind = kind;
                joined->children.push_back(std::move(first));
            }
            joined->children.push_back(std::move(next));
        }
        if (!m_error.isEmpty())
            return nullptr;
        return joined ? std::move(joined) : std::move(first);
    }

    std::unique_ptr<Node> factor()
    {
        skip();
        if (m_pos < m_s.size() && m_s.at(m_pos) == QLatin1Char('(')) {
            if (m_single) {
                fail(QStringLiteral("Find takes one comparison without parentheses"));
                return nullptr;
            }
            // MaxNesting caps the recursion depth, so text with too many levels of parentheses
            // ends in an error rather than recursing without bound.
            if (m_depth >= AdoCriteria::MaxNesting) {
                fail(QStringLiteral("the criteria are nested too deeply: more than %1 levels of parentheses")
                         .arg(AdoCriteria::MaxNesting));
                return nullptr;
            }
            ++m_pos;
            ++m_depth;
            auto inner = expr();
            --m_depth;
            skip();
            if (!inner)
                return nullptr;
            if (m_pos >= m_s.size() || m_s.at(m_pos) != QLatin1Char(')')) {
                fail(QStringLiteral("missing closing parenthesis"));
                return nullptr;
            }
            ++m_pos;
            return inner;
        }
        return comparison();
    }

    std::unique_ptr<Node> comparison()
    {
        auto n = std::make_unique<Node>();
        n->kind = Node::Compare;
        skip();
        // Field name: bare (letters, digits, "_", ".") or between [] or ``.
        if (m_pos < m_s.size() && (m_s.at(m_pos) == QLatin1Char('[') || m_s.at(m_pos) == QLatin1Char('`'))) {
            // Inside brackets or backquotes every character but the closing one belongs to the
            // name, so names with blanks work, e.g. "[Order Date]"; there is no escape for the
            // closing character.
            const QChar close = m_s.at(m_pos) == QLatin1Char('[') ? QLatin1Char(']') : QLatin1Char('`');
            const qsizetype end = m_s.indexOf(close, m_pos + 1);
            if (end < 0) {
                fail(QStringLiteral("the field name is not closed"));
                return nullptr;
            }
            n->field = m_s.mid(m_pos + 1, end - m_pos - 1);
            m_pos = end + 1;
        } else {
            const qsizetype start = m_pos;
            while (m_pos < m_s.size()
                   && (m_s.at(m_pos).isLetterOrNumber() || m_s.at(m_pos) == QLatin1Char('_')
                       || m_s.at(m_pos) == QLatin1Char('.')))
                ++m_pos;
            n->field = m_s.mid(start, m_pos - start);
        }
        if (n->field.isEmpty()) {
            fail(QStringLiteral("a field name is expected at '%1'").arg(m_s.mid(m_pos)));
            return nullptr;
        }
        // Operator.
        skip();
        // Two-character operators come first so that "<=" is not read as "<" followed by a stray
        // "="; LIKE is tried only when none of these match.
        static const struct
        {
            const char *text;
            Node::Op op;
        } ops[] = {{"<=", Node::Le}, {">=", Node::Ge}, {"<>", Node::Ne}, {"=", Node::Eq}, {"<", Node::Lt}, {">", Node::Gt}};
        bool found = false;
        for (const auto &o : ops) {
            const QString t = QString::fromLatin1(o.text);
            if (m_s.mid(m_pos, t.size()) == t) {
                n->op = o.op;
                m_pos += t.size();
                found = true;
                break;
            }
        }
        if (!found) {
            if (keyword("LIKE")) {
                n->op = Node::Like;
            } else {
                fail(QStringLiteral("a comparison operator is expected after '%1'").arg(n->field));
                return nullptr;
            }
        }
        if (!value(n.get()))
            return nullptr;
        // Builds an anchored regular expression: "*" and "%" become ".*" and every other character
        // is escaped, so "?" and "_" match only themselves. Example: 'ab*' matches "ABC" and "ab"
        // but not "xab".
        if (n->op == Node::Like) {
            if (n->literalIsNull) {
                fail(QStringLiteral("LIKE needs a text to compare with"));
                return nullptr;
            }
            QString re;
            const QString p = n->literal.toString();
            for (const QChar c : p) {
                if (c == QLatin1Char('*') || c == QLatin1Char('%'))
                    re += QStringLiteral(".*");
                else
                    re += QRegularExpression::escape(QString(c));
            }
            n->pattern = QRegularExpression(QRegularExpression::anchoredPattern(re),
                                            QRegularExpression::CaseInsensitiveOption
                                                | QRegularExpression::DotMatchesEverythingOption);
            // Without wildcards a text such as ' 12 ' also keeps the number 12, so a numeric value
            // 12 can match it in evaluate.
            if (!p.contains(QLatin1Char('*')) && !p.contains(QLatin1Char('%'))) {
                bool ok = false;
                const double number = p.trimmed().toDouble(&ok);
                if (ok)
                    n->likeNumber = number;
            }
        }
        return n;
    }

    bool value(Node *n)
    {
        skip();
        if (m_pos >= m_s.size()) {
            fail(QStringLiteral("a value is expected after the operator"));
            return false;
        }
        const QChar c = m_s.at(m_pos);
        // Either quote may open a text and only the same quote closes it; a doubled quote inside
        // stands for one, so 'O''Brien' reads as O'Brien.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            QString text;
            qsizetype i = m_pos + 1;
            bool closed = false;
            while (i < m_s.size()) {
                if (m_s.at(i) == c) {
                    if (i + 1 < m_s.size() && m_s.at(i + 1) == c) {
                        text += c;
                        i += 2;
                        continue;
                    }
                    closed = true;
                    ++i;
                    break;
                }
                text += m_s.at(i++);
            }
            if (!closed) {
                fail(QStringLiteral("the quoted text is not closed"));
                return false;
            }
            m_pos = i;
            n->literal = text;
            return true;
        }
        // The text between the two "#" goes to JetSql::parseDateLiteral together with
        // JetSql::today(); a text it rejects fails the parse.
        if (c == QLatin1Char('#')) {
            const qsizetype end = m_s.indexOf(QLatin1Char('#'), m_pos + 1);
            if (end < 0) {
                fail(QStringLiteral("the date is not closed with '#'"));
                return false;
            }
            const QString inner = m_s.mid(m_pos + 1, end - m_pos - 1);
            const auto dt = JetSql::parseDateLiteral(inner, JetSql::today());
            if (!dt) {
                fail(QStringLiteral("'#%1#' is not a valid date").arg(inner));
                return false;
            }
            n->literal = *dt;
            m_pos = end + 1;
            return true;
        }
        // Keywords are tried before numbers and only as whole words, so a bare word such as NULLS
        // is no value and ends in the error below.
        if (keyword("NULL")) {
            if (n->op != Node::Eq && n->op != Node::Ne) {
                fail(QStringLiteral("NULL can only be compared with = or <>"));
                return false;
            }
            n->literalIsNull = true;
            return true;
        }
        if (keyword("TRUE")) {
            n->literal = true;
            return true;
        }
        if (keyword("FALSE")) {
            n->literal = false;
            return true;
        }
        // Only the characters numberLength accepts are converted, so "12abc" reads as 12 and
        // leaves "abc", which parse then reports as unexpected text.
        if (const qsizetype length = numberLength(); length > 0) {
            n->literal = m_s.mid(m_pos, length).toDouble();
            m_pos += length;
            return true;
        }
        fail(QStringLiteral("'%1' is not a value; texts are written between quotes").arg(m_s.mid(m_pos)));
        return false;
    }

    // Length of the number at the position ([+-] digits [. digits] [e [+-]
    // digits], or a leading "."), 0 when none starts there.
    qsizetype numberLength() const
    {
        const qsizetype n = m_s.size();
        qsizetype i = m_pos;
        auto digits = [&] {
            const qsizetype from = i;
            while (i < n && m_s.at(i) >= QLatin1Char('0') && m_s.at(i) <= QLatin1Char('9'))
                ++i;
            return i - from;
        };
        if (i < n && (m_s.at(i) == QLatin1Char('+') || m_s.at(i) == QLatin1Char('-')))
            ++i;
        qsizetype mantissa = digits();
        if (i < n && m_s.at(i) == QLatin1Char('.')) {
            ++i;
            mantissa += digits();
        }
        if (mantissa == 0)
            return 0;
        // An exponent counts only with at least one digit; otherwise the length falls back to
        // before the "e". Example: "12.5e+3x" has length 7, "1e" has length 1, "-.5" has length 3,
        // and "-" or "." alone has 0.
        if (i < n && (m_s.at(i) == QLatin1Char('e') || m_s.at(i) == QLatin1Char('E'))) {
            const qsizetype mark = i++;
            if (i < n && (m_s.at(i) == QLatin1Char('+') || m_s.at(i) == QLatin1Char('-')))
                ++i;
            if (digits() == 0)
                i = mark;
        }
        return i - m_pos;
    }

    QString m_s;
    qsizetype m_pos = 0;
    bool m_single;
    QString m_error;
    int m_depth = 0;
};

// Bool is not among these types; callers that treat a Bool as a number test for it separately.
bool isNumeric(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// A date counts as midnight; a text counts only when AdoRecordset::storedDateTime gives a valid
// value for it.
std::optional<QDateTime> toDateTime(const QVariant &v)
{
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.metaType().id() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    if (v.metaType().id() == QMetaType::QString) {
        const QDateTime dt = AdoRecordset::storedDateTime(v.toString());
        if (dt.isValid())
            return dt;
    }
    return std::nullopt;
}

// Uses only operator<, so two values of which neither is less, such as NaN against any number,
// compare as equal.
template <typename T>
int cmp(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

bool apply(Node::Op op, int c)
{
    switch (op) {
    case Node::Eq:
    case Node::Like:
        return c == 0;
    case Node::Ne:
        return c != 0;
    case Node::Lt:
        return c < 0;
    case Node::Gt:
        return c > 0;
    case Node::Le:
        return c <= 0;
    case Node::Ge:
        return c >= 0;
    }
    return false;
}

QString textOf(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        return JetSql::sqliteDateTime(v.toDateTime());
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return v.toString();
    }
}

// And stops at the first false child and Or at the first true one, so later children are not
// evaluated.
bool evaluate(const Node &n, const QVariant *row, int count)
{
    switch (n.kind) {
    case Node::And:
        return std::all_of(n.children.cbegin(), n.children.cend(),
                           [&](const auto &c) { return evaluate(*c, row, count); });
    case Node::Or:
        return std::any_of(n.children.cbegin(), n.children.cend(),
                           [&](const auto &c) { return evaluate(*c, row, count); });
    case Node::Compare:
        break;
    }
    static const QVariant none;
    // A column outside the row, or one never bound, reads as an invalid value, which counts as
    // null.
    const QVariant &v = n.column >= 0 && n.column < count ? row[n.column] : none;
    const bool isNull = v.isNull() || !v.isValid();
    if (n.literalIsNull)
        return n.op == Node::Eq ? isNull : !isNull;
    // A null value fails every comparison that is not with NULL, "<>" included, so "Age <> 5" does
    // not select rows whose Age is null.
    if (isNull)
        return false;

    const int lit = n.literal.metaType().id();
    if (n.op == Node::Like) {
        // A number compared LIKE a text that reads as that number (blanks
        // around it included, as a tree node's tag carries them) matches.
        if (n.likeNumber && (isNumeric(v) || v.metaType().id() == QMetaType::Bool))
            return v.toDouble() == *n.likeNumber;
        // Other values are matched by their text from textOf, so a Bool reads "True" or "False"
        // and LIKE 'T*' matches true.
        return n.pattern.match(textOf(v)).hasMatch();
    }
    // A Bool literal compares truth as 0 or 1: a Bool value by itself and any other value by
    // whether its number is non-zero, so "Active = TRUE" matches both 1 and -1.
    if (lit == QMetaType::Bool) {
        const bool b = v.metaType().id() == QMetaType::Bool ? v.toBool() : v.toDouble() != 0;
        return apply(n.op, cmp(int(b), int(n.literal.toBool())));
    }
    // A value that cannot be read as a date fails the comparison, whatever the operator.
    if (lit == QMetaType::QDateTime) {
        const auto dt = toDateTime(v);
        if (!dt)
            return false;
        return apply(n.op, cmp(*dt, n.literal.toDateTime()));
    }
    // A Bool value counts as -1 for true, so "Flag = -1" matches true; a text value counts when,
    // trimmed, it reads as a number, and otherwise fails.
    if (lit == QMetaType::Double) {
        if (isNumeric(v) || v.metaType().id() == QMetaType::Bool) {
            double d = v.toDouble();
            if (v.metaType().id() == QMetaType::Bool)
                d = v.toBool() ? -1 : 0;
            return apply(n.op, cmp(d, n.literal.toDouble()));
        }
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        if (ok)
            return apply(n.op, cmp(d, n.literal.toDouble()));
        return false;
    }
    // Text literal.
    const QString text = n.literal.toString();
    // A numeric value against a text that reads as a number is compared by number: 5 with '10'
    // gives 5 < 10, whereas the texts "5" and "10" would compare the other way.
    if (isNumeric(v)) {
        bool ok = false;
        const double d = text.trimmed().toDouble(&ok);
        if (ok)
            return apply(n.op, cmp(v.toDouble(), d));
    }
    // A date value is compared as a date when the text reads as one through storedDateTime;
    // otherwise it falls through to the text comparison.
    if (v.metaType().id() == QMetaType::QDate || v.metaType().id() == QMetaType::QDateTime) {
        const auto lhs = toDateTime(v);
        const auto rhs = toDateTime(QVariant(text));
        if (lhs && rhs)
            return apply(n.op, cmp(*lhs, *rhs));
    }
    // Last resort: both sides as text, without regard to case, so "smith" equals 'Smith'.
    return apply(n.op, QString::compare(textOf(v), text, Qt::CaseInsensitive));
}

// Names are collected in the order they appear in the text, duplicates kept.
void collectFields(const Node &n, QStringList *out)
{
    if (n.kind == Node::Compare) {
        out->append(n.field);
        return;
    }
    for (const auto &c : n.children)
        collectFields(*c, out);
}

// all_of stops at the first field the resolver rejects with a negative index: `unknown` gets that
// name, and later comparisons stay unbound.
bool bindNode(Node &n, const std::function<int(const QString &)> &resolver, QString *unknown)
{
    if (n.kind == Node::Compare) {
        n.column = resolver(n.field);
        if (n.column < 0) {
            if (unknown)
                *unknown = n.field;
            return false;
        }
        return true;
    }
    return std::all_of(n.children.begin(), n.children.end(),
                       [&](const auto &c) { return bindNode(*c, resolver, unknown); });
}

} // namespace

AdoCriteria::AdoCriteria() = default;
AdoCriteria::~AdoCriteria() = default;
AdoCriteria::AdoCriteria(AdoCriteria &&) noexcept = default;
AdoCriteria &AdoCriteria::operator=(AdoCriteria &&) noexcept = default;

// The previous tree is replaced even when parsing fails, leaving no root, so bind and matches then
// return false.
bool AdoCriteria::parse(const QString &text, bool singleComparison, QString *error)
{
    QString message;
    Parser parser(text, singleComparison);
    m_root = parser.parse(&message);
    if (!m_root) {
        if (error)
            *error = message.isEmpty() ? QStringLiteral("the criteria text is empty") : message;
        return false;
    }
    return true;
}

QStringList AdoCriteria::fieldNames() const
{
    QStringList out;
    if (m_root)
        collectFields(*m_root, &out);
    return out;
}

bool AdoCriteria::bind(const std::function<int(const QString &)> &resolver, QString *unknownField)
{
    return m_root && bindNode(*m_root, resolver, unknownField);
}

// Without a parsed tree every row fails. `row` must hold `count` values; a column at or beyond
// count reads as null.
bool AdoCriteria::matches(const QVariant *row, int count) const
{
    return m_root && evaluate(*m_root, row, count);
}

// Only a bound root that is one comparison qualifies: "=" with a number literal or with a text
// that reads as a number, or LIKE whose text read as a number. Example: "[Id] = ' 7 '" gives Id's
// column and 7, while "Id > 7" or "Id = TRUE" give nothing.
std::optional<AdoCriteria::NumberEquality> AdoCriteria::numberEquality() const
{
    if (!m_root || m_root->kind != Node::Compare || m_root->column < 0 || m_root->literalIsNull)
        return std::nullopt;
    const Node &n = *m_root;
    std::optional<double> number;
    if (n.op == Node::Like) {
        number = n.likeNumber;
    } else if (n.op == Node::Eq) {
        // A numeric value is compared with a number literal, or with a text
        // literal that reads as a number, by its number (see evaluate).
        const int lit = n.literal.metaType().id();
        if (lit == QMetaType::Double) {
            number = n.literal.toDouble();
        } else if (lit == QMetaType::QString) {
            bool ok = false;
            const double d = n.literal.toString().trimmed().toDouble(&ok);
            if (ok)
                number = d;
        }
    }
    // NaN compares equal to every number in an equality (neither is less
    // than the other): no single number stands for it.
    if (!number || std::isnan(*number))
        return std::nullopt;
    return NumberEquality{n.column, *number};
}

// A null value, a non-numeric one (Bool and text included) and NaN have no number.
std::optional<double> AdoCriteria::numberOf(const QVariant &value)
{
    if (value.isNull() || !isNumeric(value))
        return std::nullopt;
    const double d = value.toDouble();
    if (std::isnan(d))
        return std::nullopt;
    return d;
}
