/*
 * Translates a Jet SQL statement into SQLite or PostgreSQL text. translate tokenizes the statement
 * and strips a trailing ";". It then makes one token-level rewrite per engine: NULL ordering for
 * PostgreSQL, right joins turned into left joins for SQLite. Translator then rewrites literals,
 * names, functions and "&" chains into the target text. The SQLite text calls qv_date, qv_now,
 * qv_right and qv_format, which registerFunctions must have installed on that connection first,
 * and setClock fixes the time JetSql::now returns for every caller at once.
 */
#include "jetsql.h"

#include "rowquery.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QTime>
#include <QVariant>

#include <sqlite3.h>

namespace {

// Invalid until setClock is given a valid time; while it is invalid, now() reads the system clock.
QDateTime g_fixedNow;

// Space holds a run of blanks, Text any quoted literal in ' or ", Name a [name] or `name`, and
// Hash a #date#.
enum class Tok { Space, Word, Number, Text, Name, Hash, Punct };

struct Token
{
    Tok kind;
    QString text;   // the token as written
    QString inner;  // content of a quoted text / name / hash literal
    // PostgreSQL's E'...' text (backslash escapes): kept as written.
    bool escaped = false;
};

// A word may start with a letter or "_" and go on with digits and "$", so "x$1" is one word while
// "1x" is a number followed by a word.
bool isWordStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

// Splits the text into tokens whose text fields, joined, give the input back unchanged. Returns
// false with a message naming the 1-based position of the first unclosed quote, name or date, or
// of an empty or NUL-holding name.
bool tokenize(const QString &s, QList<Token> *out, QString *error)
{
    int i = 0;
    const int n = int(s.size());
    while (i < n) {
        const QChar c = s.at(i);
        if (c.isSpace()) {
            int j = i;
            while (j < n && s.at(j).isSpace())
                ++j;
            out->append({Tok::Space, s.mid(i, j - i), {}});
            i = j;
        } else if (isWordStart(c)) {
            int j = i;
            while (j < n && isWordChar(s.at(j)))
                ++j;
            // Only a lone e or E directly followed by a quote starts such a text, so a longer word
            // before a quote, as in name', stays a word.
            if (j == i + 1 && (c == QLatin1Char('e') || c == QLatin1Char('E')) && j < n && s.at(j) == QLatin1Char('\'')) {
                // PostgreSQL's text with backslash escapes, read as the server reads it.
                const int end = int(RowQuery::escapedTextEnd(s, j));
                if (end < 0) {
                    *error = QStringLiteral("Syntax error: the quoted text starting at position %1 is not closed.").arg(i + 1);
                    return false;
                }
                // The inner text is taken between the quotes as written, escapes undecoded;
                // flatRange emits the token's whole text unchanged.
                out->append({Tok::Text, s.mid(i, end - i), s.mid(j + 1, end - j - 2), true});
                i = end;
                continue;
            }
            out->append({Tok::Word, s.mid(i, j - i), {}});
            i = j;
        } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && s.at(i + 1).isDigit())) {
            int j = i;
            // Dots are taken greedily, so "1.2.3" is one number token.
            while (j < n && (s.at(j).isDigit() || s.at(j) == QLatin1Char('.')))
                ++j;
            // The exponent is taken only when a digit follows the e and its optional sign:
            // "1.5e-3" is one number, while in "2e" the "e" starts a word of its own.
            if (j < n && (s.at(j) == QLatin1Char('e') || s.at(j) == QLatin1Char('E'))) {
                int k = j + 1;
                if (k < n && (s.at(k) == QLatin1Char('+') || s.at(k) == QLatin1Char('-')))
                    ++k;
                if (k < n && s.at(k).isDigit()) {
                    j = k;
                    while (j < n && s.at(j).isDigit())
                        ++j;
                }
            }
            out->append({Tok::Number, s.mid(i, j - i), {}});
            i = j;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            QString inner;
            int j = i + 1;
            bool closed = false;
            while (j < n) {
                if (s.at(j) == c) {
                    if (j + 1 < n && s.at(j + 1) == c) {
                        inner += c;
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                inner += s.at(j);
                ++j;
            }
            if (!closed) {
                *error = QStringLiteral("Syntax error: the quoted text starting at position %1 is not closed.").arg(i + 1);
                return false;
            }
            // The translated text is rebuilt from inner, so both quote styles come out in the
            // engine's single quotes.
            out->append({Tok::Text, s.mid(i, j - i), inner});
            i = j;
        } else if (c == QLatin1Char('[') || c == QLatin1Char('`')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : QLatin1Char('`');
            // No escape exists inside a bracketed or grave-accent name: it ends at the first
            // closing character.
            const int j = int(s.indexOf(close, i + 1));
            if (j < 0) {
                *error = QStringLiteral("Syntax error: the name starting at position %1 is not closed.").arg(i + 1);
                return false;
            }
            const QString inner = s.mid(i + 1, j - i - 1);
            if (inner.isEmpty()) {
                *error = QStringLiteral("Syntax error: empty name at position %1.").arg(i + 1);
                return false;
            }
            if (inner.contains(QChar(0))) {
                // The engines end the statement text at a NUL character.
                *error = QStringLiteral("Syntax error: the name starting at position %1 holds a NUL character.").arg(i + 1);
                return false;
            }
            out->append({Tok::Name, s.mid(i, j - i + 1), inner});
            i = j + 1;
        } else if (c == QLatin1Char('#')) {
            // The date runs to the next "#"; its inner text is parsed later by dateLiteral.
            const int j = int(s.indexOf(QLatin1Char('#'), i + 1));
            if (j < 0) {
                *error = QStringLiteral("Syntax error in date in query expression: the date starting at position %1 is not closed.").arg(i + 1);
                return false;
            }
            out->append({Tok::Hash, s.mid(i, j - i + 1), s.mid(i + 1, j - i - 1)});
            i = j + 1;
        } else {
            // Two-character operators are matched first, so "<=" is one token; every other
            // character, "&", "(" and ")" included, is a token of its own.
            static const QStringList two = {QStringLiteral("<="), QStringLiteral(">="), QStringLiteral("<>"),
                                            QStringLiteral("!="), QStringLiteral("||")};
            const QString pair = s.mid(i, 2);
            if (two.contains(pair)) {
                out->append({Tok::Punct, pair, {}});
                i += 2;
            } else {
                out->append({Tok::Punct, QString(c), {}});
                ++i;
            }
        }
    }
    return true;
}

bool isSimpleIdentifier(const QString &name)
{
    // Used for PostgreSQL: only such names are written unquoted.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

// Words that end an operand of "&" on either side.
bool isBoundaryWord(const QString &upper)
{
    // Holds uppercase words only; callers pass the upper-cased text. RightJoins also uses this set
    // to tell keywords from table names.
    static const QSet<QString> words = {
        QStringLiteral("SELECT"), QStringLiteral("DISTINCT"), QStringLiteral("FROM"), QStringLiteral("WHERE"),
        QStringLiteral("AND"), QStringLiteral("OR"), QStringLiteral("NOT"), QStringLiteral("LIKE"),
        QStringLiteral("BETWEEN"), QStringLiteral("IS"), QStringLiteral("IN"), QStringLiteral("AS"),
        QStringLiteral("ON"), QStringLiteral("GROUP"), QStringLiteral("ORDER"), QStringLiteral("BY"),
        QStringLiteral("HAVING"), QStringLiteral("CASE"), QStringLiteral("WHEN"), QStringLiteral("THEN"),
        QStringLiteral("ELSE"), QStringLiteral("END"), QStringLiteral("ASC"), QStringLiteral("DESC"),
        QStringLiteral("UNION"), QStringLiteral("JOIN"), QStringLiteral("INNER"), QStringLiteral("LEFT"),
        QStringLiteral("RIGHT"), QStringLiteral("OUTER"), QStringLiteral("SET"), QStringLiteral("VALUES"),
        QStringLiteral("INTO"), QStringLiteral("UPDATE"), QStringLiteral("DELETE"), QStringLiteral("INSERT"),
        QStringLiteral("TOP")};
    return words.contains(upper);
}

bool isBoundaryPunct(const QString &p)
{
    // Comparisons, "," and ";" end an "&" operand, while arithmetic operators do not, so in "a + 1
    // & b" the text "a + 1" is one operand.
    static const QSet<QString> ops = {QStringLiteral("="), QStringLiteral("<"), QStringLiteral(">"),
                                      QStringLiteral("<="), QStringLiteral(">="), QStringLiteral("<>"),
                                      QStringLiteral("!="), QStringLiteral(","), QStringLiteral(";")};
    return ops.contains(p);
}

// Jet functions with no translation: refused rather than run differently.
bool isUntranslatedJetFunction(const QString &upper)
{
    // Only a name followed by "(" is refused, so a column called Time or Val that is not called
    // passes through.
    static const QSet<QString> names = {
        QStringLiteral("DATEADD"), QStringLiteral("DATEDIFF"), QStringLiteral("DATEPART"),
        QStringLiteral("DATESERIAL"), QStringLiteral("DATEVALUE"), QStringLiteral("TIMESERIAL"),
        QStringLiteral("TIMEVALUE"), QStringLiteral("WEEKDAY"), QStringLiteral("HOUR"), QStringLiteral("MINUTE"),
        QStringLiteral("SECOND"), QStringLiteral("TIME"), QStringLiteral("CSTR"), QStringLiteral("CINT"),
        QStringLiteral("CLNG"), QStringLiteral("CDBL"), QStringLiteral("CSNG"), QStringLiteral("CCUR"),
        QStringLiteral("CDATE"), QStringLiteral("CBOOL"), QStringLiteral("CBYTE"), QStringLiteral("CVAR"),
        QStringLiteral("CVDATE"), QStringLiteral("INSTR"), QStringLiteral("INSTRREV"), QStringLiteral("VAL"),
        QStringLiteral("STR"), QStringLiteral("STRCOMP"), QStringLiteral("STRCONV"), QStringLiteral("SPACE"),
        QStringLiteral("STRING"), QStringLiteral("REPLACE"), QStringLiteral("LTRIM"), QStringLiteral("RTRIM"),
        QStringLiteral("DLOOKUP"), QStringLiteral("DSUM"), QStringLiteral("DCOUNT"), QStringLiteral("DAVG"),
        QStringLiteral("DMAX"), QStringLiteral("DMIN"), QStringLiteral("DFIRST"), QStringLiteral("DLAST"),
        QStringLiteral("FIRST"), QStringLiteral("LAST"), QStringLiteral("STDEV"), QStringLiteral("STDEVP"),
        QStringLiteral("VAR"), QStringLiteral("VARP"), QStringLiteral("SWITCH"), QStringLiteral("CHOOSE"),
        QStringLiteral("ISNULL"), QStringLiteral("ISDATE"), QStringLiteral("ISNUMERIC"), QStringLiteral("INT"),
        QStringLiteral("FIX"), QStringLiteral("SGN"), QStringLiteral("ASC"), QStringLiteral("CHR"),
        QStringLiteral("MONTHNAME"), QStringLiteral("WEEKDAYNAME"), QStringLiteral("FORMATDATETIME"),
        QStringLiteral("FORMATNUMBER"), QStringLiteral("FORMATCURRENCY"), QStringLiteral("FORMATPERCENT"),
        QStringLiteral("ROUND"), QStringLiteral("NZ_"), QStringLiteral("EVAL"), QStringLiteral("TIMER")};
    return names.contains(upper);
}

// Converts a date format of Format() into a Qt date format.
QString qtFormatFromJet(const QString &jet)
{
    // The seven named formats map to fixed patterns; any other text is converted group by group,
    // and characters that are no format letters are quoted for Qt. Example: "dd/mm/yyyy h:nn"
    // gives dd'/'MM'/'yyyy' 'H':'mm.
    const QString named = jet.trimmed().toLower();
    if (named == QLatin1String("short date"))
        return QStringLiteral("M/d/yyyy");
    if (named == QLatin1String("medium date"))
        return QStringLiteral("dd-MMM-yy");
    if (named == QLatin1String("long date"))
        return QStringLiteral("dddd, MMMM d, yyyy");
    if (named == QLatin1String("general date"))
        return QStringLiteral("M/d/yyyy h:mm:ss AP");
    if (named == QLatin1String("short time"))
        return QStringLiteral("HH:mm");
    if (named == QLatin1String("medium time"))
        return QStringLiteral("hh:mm AP");
    if (named == QLatin1String("long time"))
        return QStringLiteral("h:mm:ss AP");

    QString out;
    QString literal;
    // Writes a collected run of literal characters as one quoted Qt literal, doubling any single
    // quote within it.
    auto flushLiteral = [&]() {
        if (!literal.isEmpty()) {
            QString l = literal;
            l.replace(QLatin1Char('\''), QLatin1String("''"));
            out += QLatin1Char('\'') + l + QLatin1Char('\'');
            literal.clear();
        }
    };
    // True right after an hour group, and through a ":" or blank after it, so that "m" or "mm"
    // there means minutes rather than the month.
    bool lastWasHour = false;
    int i = 0;
    const int n = int(jet.size());
    // Length of the run of the character c starting at i, ignoring case: "YYyy" counts 4.
    auto run = [&](QChar c) {
        int j = i;
        while (j < n && jet.at(j).toLower() == c)
            ++j;
        return j - i;
    };
    while (i < n) {
        const QChar c = jet.at(i).toLower();
        if (c == QLatin1Char('y')) {
            const int r = run(c);
            flushLiteral();
            // One or two y give a two-digit year, three or more the four-digit one.
            out += r >= 3 ? QStringLiteral("yyyy") : QStringLiteral("yy");
            i += r;
            lastWasHour = false;
        } else if (c == QLatin1Char('m')) {
            const int r = run(c);
            flushLiteral();
            if (lastWasHour && r <= 2)
                out += r == 2 ? QStringLiteral("mm") : QStringLiteral("m");
            else
                out += QString(std::min(r, 4), QLatin1Char('M'));
            i += r;
            lastWasHour = false;
        } else if (c == QLatin1Char('d')) {
            const int r = run(c);
            flushLiteral();
            out += QString(std::min(r, 4), QLatin1Char('d'));
            i += r;
            lastWasHour = false;
        } else if (c == QLatin1Char('h')) {
            const int r = run(c);
            flushLiteral();
            // Hours always come out in Qt's 24-hour forms H or HH.
            out += r >= 2 ? QStringLiteral("HH") : QStringLiteral("H");
            i += r;
            lastWasHour = true;
        } else if (c == QLatin1Char('n')) {
            const int r = run(c);
            flushLiteral();
            // Jet's n always means minutes.
            out += r >= 2 ? QStringLiteral("mm") : QStringLiteral("m");
            i += r;
            lastWasHour = false;
        } else if (c == QLatin1Char('s')) {
            const int r = run(c);
            flushLiteral();
            out += r >= 2 ? QStringLiteral("ss") : QStringLiteral("s");
            i += r;
            lastWasHour = false;
        } else if (jet.mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0) {
            flushLiteral();
            out += jet.at(i).isUpper() ? QStringLiteral("AP") : QStringLiteral("ap");
            i += 5;
        } else if (c == QLatin1Char(':') || c == QLatin1Char(' ')) {
            literal += jet.at(i);
            ++i;
            // a colon keeps the hour context so that "h:mm" reads minutes
        } else {
            literal += jet.at(i);
            ++i;
            lastWasHour = false;
        }
    }
    flushLiteral();
    return out;
}

// Converts a Format() date pattern into a PostgreSQL to_char pattern, where FM turns off padding:
// "d/m/yyyy" becomes FMDD/FMMM/YYYY. Only short date and long date are known by name; any other
// text goes through the letter loop.
QString pgFormatFromJet(const QString &jet)
{
    const QString named = jet.trimmed().toLower();
    if (named == QLatin1String("short date"))
        return QStringLiteral("FMMM/FMDD/YYYY");
    if (named == QLatin1String("long date"))
        return QStringLiteral("FMDay, FMMonth FMDD, YYYY");
    QString out;
    bool lastWasHour = false;
    int i = 0;
    const int n = int(jet.size());
    while (i < n) {
        const QChar c = jet.at(i).toLower();
        int j = i;
        while (j < n && jet.at(j).toLower() == c)
            ++j;
        const int r = j - i;
        // Each pass consumes one whole run of a single character, ignoring case, and i jumps to
        // the run's end.
        if (c == QLatin1Char('y')) {
            out += r >= 3 ? QStringLiteral("YYYY") : QStringLiteral("YY");
            lastWasHour = false;
        } else if (c == QLatin1Char('m')) {
            if (lastWasHour && r <= 2)
                out += r == 2 ? QStringLiteral("MI") : QStringLiteral("FMMI");
            else
                out += r == 1 ? QStringLiteral("FMMM") : r == 2 ? QStringLiteral("MM") : r == 3 ? QStringLiteral("Mon") : QStringLiteral("FMMonth");
            lastWasHour = false;
        } else if (c == QLatin1Char('d')) {
            out += r == 1 ? QStringLiteral("FMDD") : r == 2 ? QStringLiteral("DD") : r == 3 ? QStringLiteral("Dy") : QStringLiteral("FMDay");
            lastWasHour = false;
        } else if (c == QLatin1Char('h')) {
            out += r >= 2 ? QStringLiteral("HH24") : QStringLiteral("FMHH24");
            lastWasHour = true;
        } else if (c == QLatin1Char('n')) {
            // Unlike in qtFormatFromJet, n and s leave lastWasHour as it was.
            out += r >= 2 ? QStringLiteral("MI") : QStringLiteral("FMMI");
        } else if (c == QLatin1Char('s')) {
            out += r >= 2 ? QStringLiteral("SS") : QStringLiteral("FMSS");
        } else {
            // Any other letter goes into double quotes, one letter at a time, so to_char prints it
            // as it stands; other characters pass unquoted, and only ":" keeps the hour context.
            for (int k = 0; k < r; ++k)
                out += c.isLetter() ? QStringLiteral("\"") + jet.at(i + k) + QStringLiteral("\"") : QString(jet.at(i + k));
            if (c != QLatin1Char(':'))
                lastWasHour = false;
        }
        i = j;
    }
    return out;
}

QString quoteSqlText(const QString &text)
{
    // Doubles every single quote and wraps the result: it's becomes 'it''s'.
    QString t = text;
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

// Rewrites a token list into the target text, one bracket level at a time. Each level becomes a
// list of Units, and a parenthesised group or a known function call is translated recursively into
// a single unit. joinConcatenations then turns the level's "&" chains into null-safe
// concatenations. The first error message wins, and every failing path returns nullopt up the
// recursion.
class Translator
{
public:
    // Keeps a reference to the tokens, so the list must outlive the translator; today serves the
    // two-digit years of #date# literals.
    Translator(const QList<Token> &tokens, bool pg, const QDate &today)
        : m_t(tokens), m_pg(pg), m_today(today)
    {
    }

    std::optional<QString> run(QString *error)
    {
        int pos = 0;
        // The whole token list, at the outermost level.
        const auto out = range(pos, int(m_t.size()), false);
        if (!out) {
            *error = m_error;
            return std::nullopt;
        }
        return out;
    }

private:
    struct Unit
    {
        // The unit's translated text; a parenthesised group or a function call is a single unit,
        // so a chain sees it as part of one operand.
        QString text;
        bool boundary = false;  // ends a "&" operand
        bool concat = false;    // the "&" operator
        bool space = false;
    };

    bool fail(const QString &message)
    {
        // Keeps only the first message, so later failures while the recursion unwinds do not
        // overwrite it; always returns false.
        if (m_error.isEmpty())
            m_error = message;
        return false;
    }

    int nextSignificant(int i, int end) const
    {
        while (i < end && m_t.at(i).kind == Tok::Space)
            ++i;
        return i;
    }

    // Index of the ")" matching the "(" at `open`, or -1.
    int matching(int open, int end) const
    {
        // Counting starts at `open` itself, so its "(" brings the depth to 1 and the first ")"
        // that returns it to 0 is the match. Only Punct tokens count, so parentheses inside quoted
        // texts are ignored.
        int depth = 0;
        for (int i = open; i < end; ++i) {
            const Token &t = m_t.at(i);
            if (t.kind != Tok::Punct)
                continue;
            if (t.text == QLatin1String("("))
                ++depth;
            else if (t.text == QLatin1String(")")) {
                if (--depth == 0)
                    return i;
            }
        }
        return -1;
    }

    // Translates the comma-separated arguments between `open` and `close`.
    std::optional<QStringList> arguments(int open, int close)
    {
        // Splits at commas outside nested parentheses and translates each argument as its own
        // range. Example: IIf(a > 1, 'x', (b, c)) gives the three arguments "a > 1", "'x'" and
        // "(b, c)". An empty list "()" yields one empty argument, cleared to none, so Date()
        // counts zero arguments.
        QStringList args;
        int depth = 0;
        int start = open + 1;
        for (int i = open + 1; i <= close; ++i) {
            const Token &t = m_t.at(i);
            if (t.kind == Tok::Punct && t.text == QLatin1String("("))
                ++depth;
            else if (t.kind == Tok::Punct && t.text == QLatin1String(")") && i != close)
                --depth;
            // The closing parenthesis itself ends the last argument.
            if ((i == close) || (depth == 0 && t.kind == Tok::Punct && t.text == QLatin1String(","))) {
                int p = start;
                const auto arg = range(p, i, true);
                if (!arg)
                    return std::nullopt;
                args.append(arg->trimmed());
                start = i + 1;
            }
        }
        if (args.size() == 1 && args.first().isEmpty())
            args.clear();
        return args;
    }

    std::optional<QString> function(const QString &name, const QStringList &a)
    {
        const QString up = name.toUpper();
        // Checks the argument count against the inclusive range [lo, hi] and records the message
        // on a mismatch.
        auto want = [&](int lo, int hi) {
            if (a.size() < lo || a.size() > hi) {
                fail(QStringLiteral("Wrong number of arguments used with function '%1' in query expression.").arg(name));
                return false;
            }
            return true;
        };
        // PostgreSQL gets the date as a literal fixed when the text is translated; SQLite gets a
        // call to qv_date, which is evaluated each time the statement runs.
        if (up == QLatin1String("DATE")) {
            if (!want(0, 0))
                return std::nullopt;
            // The program's clock on both engines, as Jet reads it: never
            // the server's, whose day may differ from the desk's.
            return m_pg ? QStringLiteral("DATE '%1'").arg(JetSql::today().toString(Qt::ISODate))
                        : QStringLiteral("qv_date()");
        }
        if (up == QLatin1String("NOW")) {
            if (!want(0, 0))
                return std::nullopt;
            // NOW splits the same way: a timestamp literal to the second for PostgreSQL, a qv_now
            // call for SQLite.
            return m_pg ? QStringLiteral("TIMESTAMP '%1'").arg(JetSql::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                        : QStringLiteral("qv_now()");
        }
        if (up == QLatin1String("YEAR") || up == QLatin1String("MONTH") || up == QLatin1String("DAY")) {
            if (!want(1, 1))
                return std::nullopt;
            if (m_pg)
                return QStringLiteral("CAST(EXTRACT(%1 FROM %2) AS INTEGER)").arg(up, a.at(0));
            const QString f = up == QLatin1String("YEAR") ? QStringLiteral("%Y")
                              : up == QLatin1String("MONTH") ? QStringLiteral("%m")
                                                             : QStringLiteral("%d");
            return QStringLiteral("CAST(strftime('%1', %2) AS INTEGER)").arg(f, a.at(0));
        }
        if (up == QLatin1String("IIF")) {
            if (!want(3, 3))
                return std::nullopt;
            // Parenthesised so that the CASE stays one operand wherever the call stood.
            return QStringLiteral("(CASE WHEN %1 THEN %2 ELSE %3 END)").arg(a.at(0), a.at(1), a.at(2));
        }
        if (up == QLatin1String("NZ")) {
            if (!want(1, 2))
                return std::nullopt;
            // With one argument the fallback is the empty text ''.
            return QStringLiteral("COALESCE(%1, %2)").arg(a.at(0), a.size() == 2 ? a.at(1) : QStringLiteral("''"));
        }
        if (up == QLatin1String("LEFT")) {
            if (!want(2, 2))
                return std::nullopt;
            // SQLite has no LEFT function, so substr from position 1 stands in; RIGHT goes to the
            // registered qv_right.
            return m_pg ? QStringLiteral("LEFT(%1, %2)").arg(a.at(0), a.at(1))
                        : QStringLiteral("substr(%1, 1, %2)").arg(a.at(0), a.at(1));
        }
        if (up == QLatin1String("RIGHT")) {
            if (!want(2, 2))
                return std::nullopt;
            return m_pg ? QStringLiteral("RIGHT(%1, %2)").arg(a.at(0), a.at(1))
                        : QStringLiteral("qv_right(%1, %2)").arg(a.at(0), a.at(1));
        }
        if (up == QLatin1String("MID")) {
            if (!want(2, 3))
                return std::nullopt;
            // substr with Jet's 1-based start is passed unchanged to both engines.
            return a.size() == 3 ? QStringLiteral("substr(%1, %2, %3)").arg(a.at(0), a.at(1), a.at(2))
                                 : QStringLiteral("substr(%1, %2)").arg(a.at(0), a.at(1));
        }
        if (up == QLatin1String("LEN")) {
            if (!want(1, 1))
                return std::nullopt;
            return QStringLiteral("length(%1)").arg(a.at(0));
        }
        if (up == QLatin1String("UCASE")) {
            if (!want(1, 1))
                return std::nullopt;
            return QStringLiteral("upper(%1)").arg(a.at(0));
        }
        if (up == QLatin1String("LCASE")) {
            if (!want(1, 1))
                return std::nullopt;
            return QStringLiteral("lower(%1)").arg(a.at(0));
        }
        if (up == QLatin1String("TRIM")) {
            if (!want(1, 1))
                return std::nullopt;
            return QStringLiteral("trim(%1)").arg(a.at(0));
        }
        if (up == QLatin1String("FORMAT")) {
            if (!want(2, 2))
                return std::nullopt;
            if (m_pg) {
                // to_char needs the format as a literal to convert it.
                const QString f = a.at(1);
                // The argument is already translated, so a plain literal arrives in single quotes;
                // an E'...' text begins with E and is refused like any other expression.
                if (!(f.startsWith(QLatin1Char('\'')) && f.endsWith(QLatin1Char('\'')) && f.size() >= 2)) {
                    fail(QStringLiteral("Format needs a literal date format to be translated."));
                    return std::nullopt;
                }
                // Undoes the quote doubling before the conversion; quoteSqlText doubles the quotes
                // again afterwards. Example: Format(d, 'yyyy-mm-dd') becomes to_char(d,
                // 'YYYY-MM-DD').
                QString inner = f.mid(1, f.size() - 2);
                inner.replace(QLatin1String("''"), QLatin1String("'"));
                return QStringLiteral("to_char(%1, %2)").arg(a.at(0), quoteSqlText(pgFormatFromJet(inner)));
            }
            // On SQLite the pattern may be any expression, because qv_format converts it when the
            // statement runs.
            return QStringLiteral("qv_format(%1, %2)").arg(a.at(0), a.at(1));
        }
        return QString();  // not a Jet function of ours: caller keeps the call
    }

    bool isKnownFunction(const QString &up) const
    {
        // Keep this set and function()'s branches alike: a name listed only here would come out as
        // an empty text in place of its call.
        static const QSet<QString> names = {
            QStringLiteral("DATE"), QStringLiteral("NOW"), QStringLiteral("YEAR"), QStringLiteral("MONTH"),
            QStringLiteral("DAY"), QStringLiteral("IIF"), QStringLiteral("NZ"), QStringLiteral("LEFT"),
            QStringLiteral("RIGHT"), QStringLiteral("MID"), QStringLiteral("LEN"), QStringLiteral("UCASE"),
            QStringLiteral("LCASE"), QStringLiteral("TRIM"), QStringLiteral("FORMAT")};
        return names.contains(up);
    }

    // A name in the engine's quoting, so that no character of it ends the
    // name: SQLite's brackets cannot hold "]", such a name goes between grave
    // accents with any grave accent doubled.
    QString name(const Token &t) const
    {
        // On SQLite a name keeps its brackets unless it holds "]", which only a grave-accent name
        // can, because a bracketed name ends at its first "]".
        if (!m_pg) {
            if (!t.inner.contains(QLatin1Char(']')))
                return QLatin1Char('[') + t.inner + QLatin1Char(']');
            QString inner = t.inner;
            inner.replace(QLatin1Char('`'), QLatin1String("``"));
            return QLatin1Char('`') + inner + QLatin1Char('`');
        }
        // On PostgreSQL a name of letters, digits and "_" goes out bare; any other, such as Order
        // Date, goes between double quotes with inner double quotes doubled.
        if (isSimpleIdentifier(t.inner))
            return t.inner;
        QString inner = t.inner;
        inner.replace(QLatin1Char('"'), QLatin1String("\"\""));
        return QLatin1Char('"') + inner + QLatin1Char('"');
    }

    std::optional<QString> dateLiteral(const Token &t)
    {
        bool hasTime = false;
        // Two-digit years are expanded against m_today.
        const auto dt = JetSql::parseDateLiteral(t.inner, m_today, &hasTime);
        if (!dt) {
            fail(QStringLiteral("Syntax error in date in query expression '%1'.").arg(t.text));
            return std::nullopt;
        }
        // A literal without a time, or with a time of exactly midnight, becomes a date. Example:
        // #1/2/2025 3:04 PM# gives TIMESTAMP '2025-01-02 15:04:00' on PostgreSQL and '2025-01-02
        // 15:04:00' on SQLite.
        if (m_pg)
            return hasTime ? QStringLiteral("TIMESTAMP '%1'").arg(dt->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                           : QStringLiteral("DATE '%1'").arg(dt->date().toString(Qt::ISODate));
        return hasTime ? quoteSqlText(JetSql::sqliteDateTime(*dt)) : quoteSqlText(JetSql::sqliteDate(dt->date()));
    }

    // Translates tokens [pos, end). Inside an expression (`expr` true) the
    // statement keywords are not expected but are passed through.
    std::optional<QString> range(int &pos, int end, bool expr)
    {
        Q_UNUSED(expr);
        // m_depth counts the range calls in progress: the outermost one, plus one per
        // parenthesised group and one per function argument. The check comes before the increment,
        // so at most MaxNesting of them are open at once.
        if (m_depth >= JetSql::MaxNesting) {
            fail(QStringLiteral("The query expression is nested too deeply: more than %1 levels of parentheses.")
                     .arg(JetSql::MaxNesting));
            return std::nullopt;
        }
        ++m_depth;
        const auto out = flatRange(pos, end);
        --m_depth;
        return out;
    }

    // Walks the tokens once, turning each into a unit; a "(" group or a known call is translated
    // in a nested range, and the loop jumps to its closing parenthesis. On success pos is set to
    // end.
    std::optional<QString> flatRange(int &pos, int end)
    {
        QList<Unit> units;
        for (int i = pos; i < end; ++i) {
            const Token &t = m_t.at(i);
            switch (t.kind) {
            case Tok::Space:
                // Every run of blanks, newlines included, becomes a single space.
                units.append({QStringLiteral(" "), false, false, true});
                break;
            case Tok::Number:
                units.append({t.text});
                break;
            case Tok::Text:
                // Plain texts are requoted from their inner text; E'...' texts keep their written
                // form.
                units.append({t.escaped ? t.text : quoteSqlText(t.inner)});
                break;
            case Tok::Name:
                units.append({name(t)});
                break;
            case Tok::Hash: {
                const auto d = dateLiteral(t);
                if (!d)
                    return std::nullopt;
                units.append({*d});
                break;
            }
            case Tok::Punct: {
                if (t.text == QLatin1String("(")) {
                    // matching searches only up to end, so a group cannot close outside the range
                    // that holds it.
                    const int close = matching(i, end);
                    if (close < 0) {
                        fail(QStringLiteral("Syntax error: missing closing parenthesis."));
                        return std::nullopt;
                    }
                    int p = i + 1;
                    const auto inner = range(p, close, true);
                    if (!inner)
                        return std::nullopt;
                    units.append({QLatin1Char('(') + *inner + QLatin1Char(')')});
                    i = close;
                } else if (t.text == QLatin1String(")")) {
                    // A ")" met here has no opening partner within this range, because every
                    // matched group is skipped whole.
                    fail(QStringLiteral("Syntax error: extra closing parenthesis."));
                    return std::nullopt;
                } else if (t.text == QLatin1String("&")) {
                    // Marks the operator; joinConcatenations replaces it with "||".
                    units.append({QStringLiteral("&"), false, true});
                } else if (t.text == QLatin1String("||")) {
                    // An existing "||" is kept, and it ends a chain as a comparison does.
                    units.append({QStringLiteral("||"), true});
                } else {
                    // Other punctuation is kept; the boundary flag is set only for comparisons,
                    // "," and ";".
                    units.append({t.text, isBoundaryPunct(t.text)});
                }
                break;
            }
            case Tok::Word: {
                const QString up = t.text.toUpper();
                const int next = nextSignificant(i + 1, end);
                // A call is a word whose next non-blank token is "(", so the LEFT of LEFT JOIN
                // stays a keyword while Left(x, 2) is the function.
                const bool call = next < end && m_t.at(next).kind == Tok::Punct && m_t.at(next).text == QLatin1String("(");
                // Only the blank after it is removed; a blank before it remains.
                if (up == QLatin1String("DISTINCTROW")) {
                    // Dropped together with the blank after it.
                    if (i + 1 < end && m_t.at(i + 1).kind == Tok::Space)
                        ++i;
                    break;
                }
                if (up == QLatin1String("TRANSFORM") || up == QLatin1String("PIVOT") || up == QLatin1String("PARAMETERS")) {
                    fail(QStringLiteral("The Jet statement '%1' cannot be translated for this database.").arg(t.text));
                    return std::nullopt;
                }
                if (up == QLatin1String("TRUE")) {
                    units.append({m_pg ? QStringLiteral("TRUE") : QStringLiteral("1")});
                    break;
                }
                if (up == QLatin1String("FALSE")) {
                    units.append({m_pg ? QStringLiteral("FALSE") : QStringLiteral("0")});
                    break;
                }
                // Jet's Mod operator becomes "%", the remainder operator of both engines.
                if (up == QLatin1String("MOD")) {
                    units.append({QStringLiteral("%")});
                    break;
                }
                // The whole call, its arguments included, becomes one unit, and the loop resumes
                // after its ")".
                if (call && isKnownFunction(up)) {
                    const int close = matching(next, end);
                    if (close < 0) {
                        fail(QStringLiteral("Syntax error: missing closing parenthesis after '%1'.").arg(t.text));
                        return std::nullopt;
                    }
                    const auto args = arguments(next, close);
                    if (!args)
                        return std::nullopt;
                    const auto f = function(t.text, *args);
                    if (!f)
                        return std::nullopt;
                    units.append({*f});
                    i = close;
                    break;
                }
                if (call && isUntranslatedJetFunction(up)) {
                    fail(QStringLiteral("The function '%1' cannot be translated for this database.").arg(t.text));
                    return std::nullopt;
                }
                // Any other word, such as a column name or a function with no Jet rewrite like
                // COUNT, passes as written; a "(" after it is then translated as a group.
                units.append({t.text, isBoundaryWord(up)});
                break;
            }
            }
        }
        pos = end;
        return joinConcatenations(units);
    }

    // Rewrites chains "a & b & c" as null-safe concatenations.
    std::optional<QString> joinConcatenations(const QList<Unit> &units)
    {
        // Example: x = a & ' ' & b gives x = (COALESCE(a, '') || COALESCE(' ', '') || COALESCE(b,
        // '')) on SQLite. COALESCE keeps Jet's reading of Null as an empty text, since "||" with a
        // NULL operand gives NULL; PostgreSQL also casts each operand to TEXT.
        QString out;
        const int n = int(units.size());
        QList<bool> used(n, false);
        // Find each chain: a maximal run of non-boundary units containing "&".
        int i = 0;
        QList<std::pair<int, int>> chains;  // [first, last] unit indexes
        // A chain is a maximal run of units without the boundary flag; only the runs that hold an
        // "&" are kept.
        while (i < n) {
            if (units.at(i).boundary) {
                ++i;
                continue;
            }
            int j = i;
            bool hasConcat = false;
            while (j < n && !units.at(j).boundary) {
                hasConcat = hasConcat || units.at(j).concat;
                ++j;
            }
            if (hasConcat)
                chains.append({i, j - 1});
            i = j;
        }
        // c walks the chains in order; when i reaches a chain's first unit, the whole chain is
        // written and i jumps to its last unit.
        int c = 0;
        for (i = 0; i < n; ++i) {
            if (c < chains.size() && chains.at(c).first == i) {
                const auto [first, last] = chains.at(c);
                // Leading and trailing blanks stay outside the expression.
                int a = first;
                while (a <= last && units.at(a).space) {
                    out += units.at(a).text;
                    ++a;
                }
                int b = last;
                while (b >= a && units.at(b).space)
                    --b;
                QStringList operands;
                QString current;
                // Splits the chain's units at each "&"; the text between two of them is one
                // operand.
                for (int k = a; k <= b; ++k) {
                    if (units.at(k).concat) {
                        operands.append(current.trimmed());
                        current.clear();
                    } else {
                        current += units.at(k).text;
                    }
                }
                operands.append(current.trimmed());
                for (const QString &o : std::as_const(operands)) {
                    // Covers "a &", "& b" and "a & & b".
                    if (o.isEmpty()) {
                        fail(QStringLiteral("Syntax error: '&' needs a value on both sides."));
                        return std::nullopt;
                    }
                }
                QStringList parts;
                for (const QString &o : std::as_const(operands))
                    parts.append(m_pg ? QStringLiteral("COALESCE(CAST(%1 AS TEXT), '')").arg(o)
                                      : QStringLiteral("COALESCE(%1, '')").arg(o));
                out += QLatin1Char('(') + parts.join(QLatin1String(" || ")) + QLatin1Char(')');
                for (int k = b + 1; k <= last; ++k)
                    out += units.at(k).text;
                i = last;
                ++c;
                continue;
            }
            out += units.at(i).text;
        }
        return out;
    }

    const QList<Token> &m_t;
    bool m_pg;
    QDate m_today;
    QString m_error;
    // Levels of range currently open, compared with JetSql::MaxNesting.
    int m_depth = 0;
};

// SQLite user functions.

QDateTime variantToDateTime(sqlite3_value *v, bool *ok)
{
    *ok = false;
    // Reads an SQLite argument as a date-time: ISO text first, then the "yyyy-MM-dd HH:mm:ss" form
    // sqliteDateTime writes, then a bare date at midnight. NULL and any other text set *ok false.
    if (sqlite3_value_type(v) == SQLITE_NULL)
        return {};
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v)));
    QDateTime dt = QDateTime::fromString(text, Qt::ISODate);
    if (!dt.isValid())
        dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(text, Qt::ISODate);
        if (d.isValid())
            dt = QDateTime(d, QTime(0, 0));
    }
    *ok = dt.isValid();
    return dt;
}

void sqlDate(sqlite3_context *ctx, int, sqlite3_value **)
{
    // Behind qv_date: today's date in the ISO form sqliteDate writes. SQLITE_TRANSIENT has SQLite
    // copy the bytes before the local array goes away.
    const QByteArray s = JetSql::sqliteDate(JetSql::today()).toUtf8();
    sqlite3_result_text(ctx, s.constData(), int(s.size()), SQLITE_TRANSIENT);
}

void sqlNow(sqlite3_context *ctx, int, sqlite3_value **)
{
    const QByteArray s = JetSql::sqliteDateTime(JetSql::now()).toUtf8();
    sqlite3_result_text(ctx, s.constData(), int(s.size()), SQLITE_TRANSIENT);
}

// Behind qv_right: NULL in either argument gives NULL, a negative length gives an error, and a
// length past the text's end gives the whole text.
void sqlRight(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString s = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[0])));
    const qint64 n = sqlite3_value_int64(argv[1]);
    if (n < 0) {
        sqlite3_result_error(ctx, "Invalid procedure call or argument: Right with a negative length.", -1);
        return;
    }
    const QByteArray r = s.right(qsizetype(n)).toUtf8();
    sqlite3_result_text(ctx, r.constData(), int(r.size()), SQLITE_TRANSIENT);
}

// Behind qv_format: a date argument is formatted through qtFormatFromJet in the C locale, so month
// and day names always come out in English; a value that is no date gives an error.
void sqlFormat(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    bool ok = false;
    const QDateTime dt = variantToDateTime(argv[0], &ok);
    if (!ok) {
        sqlite3_result_error(ctx, "Format is supported for date values only.", -1);
        return;
    }
    const QString fmt = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[1])));
    const QByteArray r = QLocale::c().toString(dt, qtFormatFromJet(fmt)).toUtf8();
    sqlite3_result_text(ctx, r.constData(), int(r.size()), SQLITE_TRANSIENT);
}

// Jet sorts empty values (Null) before every other value, as SQLite does;
// PostgreSQL puts them last unless told. Each sort key of an ORDER BY gets
// NULLS FIRST (ascending) or NULLS LAST (descending) on PostgreSQL.
void orderNullsAsJet(QList<Token> *tokens)
{
    auto isWord = [](const Token &t, const char *word) {
        return t.kind == Tok::Word && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    };
    // Example: "ORDER BY a DESC, b" becomes "ORDER BY a DESC NULLS LAST, b NULLS FIRST".
    QList<Token> out;
    out.reserve(tokens->size() + 8);
    // A stack, so an ORDER BY inside a parenthesised subquery is closed by that subquery's ")" and
    // the outer one resumes.
    QList<int> orderDepths; // paren depths at which an ORDER BY is open
    int depth = 0;
    bool descending = false;
    // Inserts the NULLS clause at the end of the current key and resets the direction; the
    // inserted text begins with a blank, so it never joins the key's last word.
    auto closeKey = [&]() {
        // Before any trailing blanks of the key.
        qsizetype at = out.size();
        while (at > 0 && out.at(at - 1).kind == Tok::Space)
            --at;
        out.insert(at, {Tok::Word, descending ? QStringLiteral(" NULLS LAST") : QStringLiteral(" NULLS FIRST"), {}});
        descending = false;
    };
    for (qsizetype i = 0; i < tokens->size(); ++i) {
        const Token &t = tokens->at(i);
        // Taken before the depth changes, so at a ")" it tells whether the ORDER BY belongs to the
        // group being closed.
        const bool inOrder = !orderDepths.isEmpty() && orderDepths.last() == depth;
        if (t.kind == Tok::Punct && t.text == QLatin1String("(")) {
            ++depth;
        } else if (t.kind == Tok::Punct && t.text == QLatin1String(")")) {
            if (inOrder) {
                closeKey();
                orderDepths.removeLast();
            }
            --depth;
        } else if (inOrder && t.kind == Tok::Punct && t.text == QLatin1String(",")) {
            closeKey();
        } else if (inOrder && (isWord(t, "LIMIT") || isWord(t, "OFFSET") || isWord(t, "UNION"))) {
            closeKey();
            orderDepths.removeLast();
        } else if (inOrder && isWord(t, "DESC")) {
            descending = true;
        } else if (isWord(t, "ORDER")) {
            qsizetype j = i + 1;
            while (j < tokens->size() && tokens->at(j).kind == Tok::Space)
                ++j;
            if (j < tokens->size() && isWord(tokens->at(j), "BY")) {
                out.append(t);
                for (qsizetype k = i + 1; k <= j; ++k)
                    out.append(tokens->at(k));
                i = j;
                orderDepths.append(depth);
                descending = false;
                continue;
            }
        }
        out.append(t);
    }
    // The end of the statement closes a key still open at the outer level.
    if (!orderDepths.isEmpty() && orderDepths.last() == depth)
        closeKey();
    *tokens = std::move(out);
}

// Rewrites "a RIGHT JOIN b ON c" as "b LEFT JOIN a ON c": the same rows.
// SQLite runs a right join whose right side is itself a join by building
// that join apart, without an index, and pairing every row of the left side
// with every row of it, which takes minutes where the left join takes a
// fraction of a second. Only a join whose left side is a whole operand (a
// table with its alias, or a parenthesised join or query) right after FROM
// or an opening parenthesis is rewritten; none is in a statement that
// selects "*", whose columns would come in another order.
class RightJoins
{
public:
    // Works in place on the caller's list through a reference.
    explicit RightJoins(QList<Token> *tokens) : m_t(*tokens) {}

    void rewrite()
    {
        // A single statement that selects "*" anywhere leaves every join as written.
        if (selectsStar())
            return;
        for (qsizetype i = 0; i < m_t.size(); ++i) {
            if (isWord(i, "RIGHT")) {
                // After a rewrite the scan resumes at the start of the moved right side; after a
                // join left alone it goes on with the next token.
                const qsizetype restart = rewriteAt(i);
                if (restart >= 0)
                    i = restart - 1;  // the moved right side may hold right joins of its own
            }
        }
    }

private:
    bool isWord(qsizetype i, const char *word) const
    {
        return i >= 0 && i < m_t.size() && m_t.at(i).kind == Tok::Word
               && m_t.at(i).text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool isPunct(qsizetype i, const char *p) const
    {
        return i >= 0 && i < m_t.size() && m_t.at(i).kind == Tok::Punct && m_t.at(i).text == QLatin1String(p);
    }
    // A table name or an alias: a [name] or a word that is no keyword.
    bool isName(qsizetype i) const
    {
        // Keywords are told apart by isBoundaryWord and the extra set below; any other word counts
        // as a name.
        if (i < 0 || i >= m_t.size())
            return false;
        const Token &t = m_t.at(i);
        if (t.kind == Tok::Name)
            return true;
        if (t.kind != Tok::Word)
            return false;
        static const QSet<QString> more = {QStringLiteral("CROSS"), QStringLiteral("FULL"), QStringLiteral("NATURAL"),
                                           QStringLiteral("USING"), QStringLiteral("LIMIT"), QStringLiteral("OFFSET"),
                                           QStringLiteral("ALL"), QStringLiteral("PERCENT")};
        const QString up = t.text.toUpper();
        return !isBoundaryWord(up) && !more.contains(up);
    }
    qsizetype previous(qsizetype i) const
    {
        // The nearest non-blank token before i, or -1; next gives the one after i, or the list's
        // size.
        --i;
        while (i >= 0 && m_t.at(i).kind == Tok::Space)
            --i;
        return i;
    }
    qsizetype next(qsizetype i) const
    {
        ++i;
        while (i < m_t.size() && m_t.at(i).kind == Tok::Space)
            ++i;
        return i;
    }
    qsizetype opening(qsizetype close) const
    {
        // Walks back from the ")" at close to its "(", returning -1 when there is none; closing
        // does the same forwards.
        int depth = 0;
        for (qsizetype i = close; i >= 0; --i) {
            if (isPunct(i, ")"))
                ++depth;
            else if (isPunct(i, "(") && --depth == 0)
                return i;
        }
        return -1;
    }
    qsizetype closing(qsizetype open) const
    {
        int depth = 0;
        for (qsizetype i = open; i < m_t.size(); ++i) {
            if (isPunct(i, "("))
                ++depth;
            else if (isPunct(i, ")") && --depth == 0)
                return i;
        }
        return -1;
    }
    // A table or a parenthesised item ending at `last`: where it begins, or -1.
    qsizetype primaryStart(qsizetype last) const
    {
        // A parenthesised item starts at its "(" and a name at itself; anything else is no item.
        if (isPunct(last, ")"))
            return opening(last);
        return isName(last) ? last : -1;
    }
    qsizetype primaryEnd(qsizetype first) const
    {
        if (isPunct(first, "("))
            return closing(first);
        return isName(first) ? first : -1;
    }
    // An item of the FROM list, with its alias, that ends at `last`.
    qsizetype itemStart(qsizetype last) const
    {
        // Example: in "FROM Orders AS o RIGHT JOIN" the item ending at o starts at Orders. "Orders
        // o" and "(SELECT ...) o" are read the same way, and a lone name is its own start.
        if (!isName(last))
            return primaryStart(last);
        const qsizetype p = previous(last);
        if (isWord(p, "AS"))
            return primaryStart(previous(p));
        if (isName(p) || isPunct(p, ")"))
            return primaryStart(p);
        return last;
    }
    qsizetype itemEnd(qsizetype first) const
    {
        // The mirror of itemStart: the primary, then an alias after AS or a bare alias name when
        // one follows. An AS without a name after it makes no item.
        const qsizetype end = primaryEnd(first);
        if (end < 0)
            return -1;
        const qsizetype n = next(end);
        if (isWord(n, "AS"))
            return isName(next(n)) ? next(n) : -1;
        return isName(n) ? n : end;
    }

    // Rewrites the right join whose RIGHT is at `at`; the index from which
    // to look on, or -1 when it is left as it is.
    qsizetype rewriteAt(qsizetype at)
    {
        // Example: FROM a RIGHT JOIN b ON a.id = b.id becomes FROM b LEFT JOIN a ON a.id = b.id.
        // The rewritten list holds the tokens before a, then b, then the tokens between a and b
        // with RIGHT turned into LEFT, then a, then the rest.
        qsizetype join = next(at);
        if (isWord(join, "OUTER"))
            join = next(join);
        if (!isWord(join, "JOIN"))
            return -1;
        const qsizetype leftEnd = previous(at);
        const qsizetype leftStart = leftEnd >= 0 ? itemStart(leftEnd) : -1;
        if (leftStart < 0)
            return -1;
        // The left item must stand right after FROM or "(", so that it is the whole left operand.
        const qsizetype before = previous(leftStart);
        // After a comma the left side would be the whole list before it:
        // SQLite reads "a, b RIGHT JOIN c" as "(a, b) RIGHT JOIN c".
        if (!(isWord(before, "FROM") || isPunct(before, "(")))
            return -1;
        const qsizetype rightStart = next(join);
        const qsizetype rightEnd = rightStart < m_t.size() ? itemEnd(rightStart) : -1;
        // The right item must be followed by ON, so a right side that goes on with another join is
        // left alone.
        if (rightEnd < 0 || !isWord(next(rightEnd), "ON"))
            return -1;

        QList<Token> out = m_t.mid(0, leftStart);
        out += m_t.mid(rightStart, rightEnd - rightStart + 1);
        QList<Token> middle = m_t.mid(leftEnd + 1, rightStart - leftEnd - 1);
        // RIGHT's offset within middle, which starts just after the left item's last token.
        middle[at - leftEnd - 1].text = QStringLiteral("LEFT");
        out += middle;
        out += m_t.mid(leftStart, leftEnd - leftStart + 1);
        out += m_t.mid(rightEnd + 1);
        m_t = std::move(out);
        return leftStart;
    }

    // A bare "*" in a select list (not "Table.*", COUNT(*) or a product).
    bool selectsStar() const
    {
        // A "*" counts when nothing precedes it, or a ",", SELECT, DISTINCT, DISTINCTROW, ALL,
        // PERCENT, or TOP with its count. "Table.*" (after "."), COUNT(*) (after "(") and a*b do
        // not count.
        for (qsizetype i = 0; i < m_t.size(); ++i) {
            if (!isPunct(i, "*"))
                continue;
            const qsizetype p = previous(i);
            if (p < 0 || isPunct(p, ",") || isWord(p, "SELECT") || isWord(p, "DISTINCT")
                || isWord(p, "DISTINCTROW") || isWord(p, "ALL") || isWord(p, "PERCENT")
                || (m_t.at(p).kind == Tok::Number && isWord(previous(p), "TOP")))
                return true;
        }
        return false;
    }

    QList<Token> &m_t;
};

} // namespace

std::optional<QString> JetSql::translate(const QString &jet, const QString &engine, QString *error)
{
    // The same as the four-argument form, with today's date taken from JetSql::today().
    return translate(jet, engine, today(), error);
}

std::optional<QString> JetSql::translate(const QString &jet, const QString &engine, const QDate &today,
                                         QString *error)
{
    QString message;
    // The engine name is compared case-insensitively with sqlite and postgresql. Returns nullopt,
    // with *error set when given, for an unknown engine, a tokenizing error, a statement after a
    // ";" or any translation error.
    const QString e = engine.toLower();
    if (e != QLatin1String("sqlite") && e != QLatin1String("postgresql")) {
        if (error)
            *error = QStringLiteral("Unknown database engine '%1'.").arg(engine);
        return std::nullopt;
    }
    QList<Token> tokens;
    if (!tokenize(jet, &tokens, &message)) {
        if (error)
            *error = message;
        return std::nullopt;
    }
    // A trailing ";" (and blanks) ends the statement; more after it is refused.
    while (!tokens.isEmpty() && (tokens.last().kind == Tok::Space ||
                                 (tokens.last().kind == Tok::Punct && tokens.last().text == QLatin1String(";"))))
        tokens.removeLast();
    // Only Punct tokens count, so a ";" inside a quoted text or name does not end the statement.
    // Example: "SELECT 1;;  " is taken as "SELECT 1", while "SELECT 1; SELECT 2" is refused.
    for (const Token &t : std::as_const(tokens)) {
        if (t.kind == Tok::Punct && t.text == QLatin1String(";")) {
            if (error)
                *error = QStringLiteral("Characters found after end of SQL statement.");
            return std::nullopt;
        }
    }
    // The NULL ordering is PostgreSQL's only token rewrite and the right-join rewrite is SQLite's;
    // both run on the Jet tokens before translation.
    if (e == QLatin1String("postgresql"))
        orderNullsAsJet(&tokens);
    else
        RightJoins(&tokens).rewrite();
    // An invalid date falls back to JetSql::today().
    Translator tr(tokens, e == QLatin1String("postgresql"), today.isValid() ? today : JetSql::today());
    const auto out = tr.run(&message);
    if (!out && error)
        *error = message;
    return out;
}

int JetSql::expandTwoDigitYear(int yy, const QDate &today)
{
    const int base = (today.isValid() ? today : JetSql::today()).year();
    const int low = base - 80;  // the window is [base - 80, base + 19]
    // Example with a base year of 2025: the window is 1945 to 2044, so 30 gives 1930 + 100 = 2030,
    // and 50 gives 1950.
    int year = (low / 100) * 100 + yy;
    if (year < low)
        year += 100;
    return year;
}

std::optional<QDateTime> JetSql::parseDateLiteral(const QString &text, const QDate &today, bool *hasTime)
{
    // Accepts month/day/year with "/" or "-" and a two- or four-digit year, or year-month-day.
    // Either may be followed by a time with optional seconds and AM or PM, after blanks or a "T".
    // The first form is month first: 1/2/2025 is January 2.
    static const QRegularExpression re(QStringLiteral(
        "^\\s*(?:(\\d{1,2})[/-](\\d{1,2})[/-](\\d{2}|\\d{4})|(\\d{4})[-/](\\d{1,2})[-/](\\d{1,2}))"
        "(?:[\\sT]+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?\\s*(AM|PM|am|pm)?)?\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch()) {
        // Month names: "1 Jan 2025", "1-Jan-25", "January 1, 2025".
        static const QRegularExpression named(QStringLiteral(
            "^\\s*(?:(\\d{1,2})[\\s-]+([A-Za-z]{3,9})[\\s-]+(\\d{2}|\\d{4})|([A-Za-z]{3,9})\\s+(\\d{1,2}),?\\s+(\\d{2}|\\d{4}))\\s*$"));
        const auto n = named.match(text);
        if (!n.hasMatch())
            return std::nullopt;
        const bool dayFirst = !n.captured(1).isEmpty();
        const QString monthName = (dayFirst ? n.captured(2) : n.captured(4)).toLower();
        const QString y = dayFirst ? n.captured(3) : n.captured(6);
        int month = 0;
        // Matches the full English month name or its first three letters, ignoring case; "Sept"
        // matches neither, and the literal is refused.
        for (int i = 1; i <= 12; ++i) {
            const QString full = QLocale::c().monthName(i, QLocale::LongFormat).toLower();
            if (monthName == full || monthName == full.left(3))
                month = i;
        }
        // The day comes from group 1 in "1 Jan 2025" and from group 5 in "January 1, 2025".
        const QDate date(y.size() == 2 ? expandTwoDigitYear(y.toInt(), today) : y.toInt(), month,
                         (dayFirst ? n.captured(1) : n.captured(5)).toInt());
        if (month == 0 || !date.isValid())
            return std::nullopt;
        if (hasTime)
            *hasTime = false;
        return QDateTime(date, QTime(0, 0));
    }
    int year, month, day;
    if (!m.captured(1).isEmpty()) {
        month = m.captured(1).toInt();
        day = m.captured(2).toInt();
        const QString y = m.captured(3);
        year = y.size() == 2 ? expandTwoDigitYear(y.toInt(), today) : y.toInt();
    } else {
        year = m.captured(4).toInt();
        month = m.captured(5).toInt();
        day = m.captured(6).toInt();
    }
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    QTime time(0, 0);
    const bool timed = !m.captured(7).isEmpty();
    if (timed) {
        int h = m.captured(7).toInt();
        const QString ampm = m.captured(10).toUpper();
        // With AM or PM the hour must be 1 to 12: 12 AM becomes 0, 3 PM becomes 15, and 12 PM
        // stays 12.
        if (!ampm.isEmpty()) {
            if (h < 1 || h > 12)
                return std::nullopt;
            if (ampm == QLatin1String("AM") && h == 12)
                h = 0;
            else if (ampm == QLatin1String("PM") && h != 12)
                h += 12;
        }
        // QTime rejects a minute or second over 59 or an hour over 23, and the literal is refused
        // with it.
        time = QTime(h, m.captured(8).toInt(), m.captured(9).isEmpty() ? 0 : m.captured(9).toInt());
        if (!time.isValid())
            return std::nullopt;
    }
    // A time of exactly midnight, written or not, reports no time.
    if (hasTime)
        *hasTime = timed && time != QTime(0, 0);
    return QDateTime(date, time);
}

bool JetSql::registerFunctions(const QSqlDatabase &db, QString *error)
{
    // Other drivers need nothing and succeed. It must be called on an open SQLite connection
    // before that connection runs translated text calling the qv_ functions.
    if (db.driverName() != QLatin1String("QSQLITE"))
        return true;
    // The driver hands out its sqlite3 pointer in a QVariant whose type name is "sqlite3*"; any
    // other type is refused.
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) {
        if (error)
            *error = QStringLiteral("The SQLite handle of the connection is not available.");
        return false;
    }
    sqlite3 *handle = *static_cast<sqlite3 *const *>(v.data());
    if (!handle) {
        if (error)
            *error = QStringLiteral("The connection is not open.");
        return false;
    }
    struct Fn
    {
        const char *name;
        int args;
        void (*fn)(sqlite3_context *, int, sqlite3_value **);
        bool deterministic;
    };
    // The two clock functions are not deterministic, because their result changes between calls;
    // the other two depend only on their arguments.
    static const Fn fns[] = {{"qv_date", 0, sqlDate, false},
                             {"qv_now", 0, sqlNow, false},
                             {"qv_right", 2, sqlRight, true},
                             {"qv_format", 2, sqlFormat, true}};
    for (const Fn &f : fns) {
        const int flags = SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
        // Stops at the first failure; the functions registered before it stay registered.
        if (sqlite3_create_function_v2(handle, f.name, f.args, flags, nullptr, f.fn, nullptr, nullptr, nullptr)
            != SQLITE_OK) {
            if (error)
                *error = QString::fromUtf8(sqlite3_errmsg(handle));
            return false;
        }
    }
    return true;
}

void JetSql::setClock(const QDateTime &fixedNow)
{
    // An invalid QDateTime returns now() to the system clock.
    g_fixedNow = fixedNow;
}

QDateTime JetSql::now()
{
    return g_fixedNow.isValid() ? g_fixedNow : QDateTime::currentDateTime();
}

QString JetSql::sqliteDate(const QDate &date)
{
    // The same forms come out of date literals, qv_date and qv_now, and variantToDateTime reads
    // them back.
    return date.toString(Qt::ISODate);
}

QString JetSql::sqliteDateTime(const QDateTime &dateTime)
{
    return dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}
