/*
 * Turns source text into a flat vector of tokens in one left-to-right pass, keeping the current
 * line number and the offset where that line starts so that every token and every compile error
 * carries a 1-based line and column. Blanks, comments and line continuations give no tokens, and
 * each line break gives one Newline token. Identifiers, bracketed names, number, radix, string and
 * date literals and punctuation become typed tokens, with literal values already built as
 * ScriptValue. Some choices look back at the previous token, such as whether a dot starts a number
 * or is a member dot. The output always ends with an End token.
 */
#include "scriptlexer.h"

#include "scripterror.h"

#include <cmath>

namespace {

// QChar::isLetter accepts non-ASCII letters too. An underscore can't start a name, because a
// leading underscore is read as a line continuation.
bool isIdentStart(QChar c)
{
    return c.isLetter();
}

bool isIdentChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Only ASCII 0-9, not QChar::isDigit, because the digits are later handed to strtod and to base
// conversion, which read ASCII only.
bool isAsciiDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

} // namespace

std::vector<ScriptToken> ScriptLexer::tokenize(const QString &src)
{
    std::vector<ScriptToken> out;
    const int n = int(src.size());
    int i = 0;
    int line = 1;
    int lineStart = 0;

    // Captures line and lineStart by reference, so the column is computed against the line being
    // scanned at the moment of the throw.
    auto error = [&](int number, int at) -> ScriptError {
        return ScriptError::compile(number, line, at - lineStart + 1);
    };
    // Returns a reference so the caller can fill in text or value; it is only valid until the next
    // push, since the vector may reallocate.
    auto push = [&](ScriptToken::Kind kind, int at) -> ScriptToken & {
        ScriptToken t;
        t.kind = kind;
        t.line = line;
        t.column = at - lineStart + 1;
        out.push_back(std::move(t));
        return out.back();
    };
    // Stops before the line break, so the main loop still emits the Newline token for it.
    auto skipToLineEnd = [&]() {
        while (i < n && src.at(i) != QLatin1Char('\n') && src.at(i) != QLatin1Char('\r'))
            ++i;
    };

    while (i < n) {
        const QChar c = src.at(i);
        const int start = i;
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QChar(0xA0) || c == QLatin1Char('\f')
            || c == QLatin1Char('\v') || c == QChar(0xFEFF)) {
            ++i;
            continue;
        }
        // A CR LF pair is one break: one Newline token and one line increment.
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            push(ScriptToken::Newline, start);
            if (c == QLatin1Char('\r') && i + 1 < n && src.at(i + 1) == QLatin1Char('\n'))
                ++i;
            ++i;
            ++line;
            lineStart = i;
            continue;
        }
        if (c == QLatin1Char('\'')) {
            skipToLineEnd();
            continue;
        }
        // The joined line gets no Newline token, but line and lineStart still advance so that
        // later columns stay right. Only spaces and tabs may sit between the underscore and the
        // break. Anything else, or the end of input, is InvalidCharacter.
        if (c == QLatin1Char('_')) {
            // line continuation: only blanks may follow before the line ends
            int j = i + 1;
            while (j < n && (src.at(j) == QLatin1Char(' ') || src.at(j) == QLatin1Char('\t')))
                ++j;
            if (j < n && (src.at(j) == QLatin1Char('\r') || src.at(j) == QLatin1Char('\n'))) {
                if (src.at(j) == QLatin1Char('\r') && j + 1 < n && src.at(j + 1) == QLatin1Char('\n'))
                    ++j;
                i = j + 1;
                ++line;
                lineStart = i;
                continue;
            }
            throw error(ScriptErrors::InvalidCharacter, start);
        }
        if (isIdentStart(c)) {
            while (i < n && isIdentChar(src.at(i)))
                ++i;
            // The length check runs before Rem is recognised. Rem is matched only as a whole word
            // in any case, so "Remark" stays an identifier.
            if (i - start > 255)
                throw error(ScriptErrors::IdentifierTooLong, start);
            const QString text = src.mid(start, i - start);
            const QString lower = text.toLower();
            if (lower == QLatin1String("rem")) {
                skipToLineEnd();
                continue;
            }
            ScriptToken &t = push(ScriptToken::Identifier, start);
            t.text = text;
            t.lower = lower;
            continue;
        }
        // A bracketed name may hold any characters except a line break; the brackets are dropped
        // and escaped marks it. An unclosed bracket is InvalidCharacter, and "[]" gives an empty
        // name.
        if (c == QLatin1Char('[')) {
            int j = i + 1;
            while (j < n && src.at(j) != QLatin1Char(']') && src.at(j) != QLatin1Char('\n')
                   && src.at(j) != QLatin1Char('\r'))
                ++j;
            if (j >= n || src.at(j) != QLatin1Char(']'))
                throw error(ScriptErrors::InvalidCharacter, start);
            if (j - i - 1 > 255)
                throw error(ScriptErrors::IdentifierTooLong, start);
            ScriptToken &t = push(ScriptToken::Identifier, start);
            t.text = src.mid(i + 1, j - i - 1);
            t.lower = t.text.toLower();
            t.escaped = true;
            i = j + 1;
            continue;
        }
        // A dot starts a number only when the previous token can't take a member. In "x = .5" the
        // previous token is Equal, so .5 is 0.5. After an identifier or ")" the dot goes to the
        // switch below instead.
        if (isAsciiDigit(c) || (c == QLatin1Char('.') && i + 1 < n && isAsciiDigit(src.at(i + 1))
                                && (out.empty() || (out.back().kind != ScriptToken::Identifier
                                                    && out.back().kind != ScriptToken::RParen)))) {
            bool isFloat = false;
            while (i < n && isAsciiDigit(src.at(i)))
                ++i;
            if (i < n && src.at(i) == QLatin1Char('.')) {
                isFloat = true;
                ++i;
                while (i < n && isAsciiDigit(src.at(i)))
                    ++i;
            }
            // The exponent is taken only when digits follow it. In "1e" the e is left, and the
            // check below then fails with ExpectedEndOfStatement.
            if (i < n && (src.at(i) == QLatin1Char('e') || src.at(i) == QLatin1Char('E'))) {
                int j = i + 1;
                if (j < n && (src.at(j) == QLatin1Char('+') || src.at(j) == QLatin1Char('-')))
                    ++j;
                if (j < n && isAsciiDigit(src.at(j))) {
                    isFloat = true;
                    i = j;
                    while (i < n && isAsciiDigit(src.at(i)))
                        ++i;
                }
            }
            // A number glued to a letter, digit or underscore, such as "12abc", is rejected here
            // instead of splitting into two tokens.
            if (i < n && isIdentChar(src.at(i)))
                throw error(ScriptErrors::ExpectedEndOfStatement, i);
            const QByteArray text = src.mid(start, i - start).toLatin1();
            // Values too large for a double come back as infinity, as with 1e400, and are rejected
            // as InvalidNumber.
            const double d = std::strtod(text.constData(), nullptr);
            if (!std::isfinite(d))
                throw error(ScriptErrors::InvalidNumber, start);
            ScriptToken &t = push(ScriptToken::Literal, start);
            // Literals have no sign here, because a minus is its own token. Without a dot or
            // exponent, 100 becomes Integer, 40000 becomes Long and 3000000000 becomes Double; 1.0
            // is always Double.
            if (!isFloat && d <= 32767)
                t.value = ScriptValue::fromInteger(qint16(d));
            else if (!isFloat && d <= 2147483647.0)
                t.value = ScriptValue::fromLong(qint32(d));
            else
                t.value = ScriptValue::fromDouble(d);
            continue;
        }
        // "&" followed by H, O or an octal digit starts a radix literal, so &17 is octal 15.
        // Otherwise, as in "&8" or "& x", it falls through to the Concat token.
        if (c == QLatin1Char('&') && i + 1 < n
            && (src.at(i + 1).toUpper() == QLatin1Char('H') || src.at(i + 1).toUpper() == QLatin1Char('O')
                || (src.at(i + 1).unicode() >= '0' && src.at(i + 1).unicode() <= '7'))) {
            int base = 8;
            int j = i + 1;
            if (src.at(j).toUpper() == QLatin1Char('H')) {
                base = 16;
                ++j;
            } else if (src.at(j).toUpper() == QLatin1Char('O')) {
                ++j;
            }
            const int digitsStart = j;
            // The scan stops at the first character outside the base, after at most 40 digits.
            while (j < n && j - digitsStart < 40) {
                const QChar d = src.at(j);
                const bool ok = base == 16 ? (isAsciiDigit(d) || (d.toUpper() >= QLatin1Char('A') && d.toUpper() <= QLatin1Char('F')))
                                           : (d.unicode() >= '0' && d.unicode() <= '7');
                if (!ok)
                    break;
                ++j;
            }
            // "&H" or "&O" with no digits after it is InvalidNumber.
            if (j == digitsStart)
                throw error(ScriptErrors::InvalidNumber, start);
            bool ok = false;
            const quint64 v = src.mid(digitsStart, j - digitsStart).toULongLong(&ok, base);
            if (!ok || v > 0xFFFFFFFFULL)
                throw error(ScriptErrors::InvalidNumber, start);
            // Up to four digits give a 16-bit Integer (&HFFFF is -1), except
            // &H8000, the Long -32768. Otherwise, and with the suffix &, the
            // 32-bit value is an Integer when it fits one (&HFFFFFFFF& is -1)
            // and a Long when not (&HFFFF& is 65535).
            const bool suffix = j < n && src.at(j) == QLatin1Char('&');
            if (suffix)
                ++j;
            i = j;
            ScriptToken &t = push(ScriptToken::Literal, start);
            // The low 32 bits are read as signed. &H80000000 becomes Long -2147483648, and &H10000
            // (65536, more than four digits) becomes Long 65536.
            const qint32 value32 = qint32(quint32(v));
            if (!suffix && v == 0x8000)
                t.value = ScriptValue::fromLong(-32768);
            else if (!suffix && v <= 0xFFFF)
                t.value = ScriptValue::fromInteger(qint16(quint16(v)));
            else if (value32 >= -32768 && value32 <= 32767)
                t.value = ScriptValue::fromInteger(qint16(value32));
            else
                t.value = ScriptValue::fromLong(value32);
            continue;
        }
        // Inside a string, "" stands for one quote character; there are no other escapes. A line
        // break or the end of input before the closing quote is UnterminatedString.
        if (c == QLatin1Char('"')) {
            QString s;
            ++i;
            bool closed = false;
            while (i < n) {
                const QChar d = src.at(i);
                if (d == QLatin1Char('"')) {
                    if (i + 1 < n && src.at(i + 1) == QLatin1Char('"')) {
                        s.append(d);
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                if (d == QLatin1Char('\n') || d == QLatin1Char('\r'))
                    break;
                s.append(d);
                ++i;
            }
            if (!closed)
                throw error(ScriptErrors::UnterminatedString, start);
            ScriptToken &t = push(ScriptToken::Literal, start);
            t.value = ScriptValue::fromString(std::move(s));
            continue;
        }
        // The text between the # signs must lie on one line and must parse with
        // ScriptValue::parseDate. The token holds the date's double value, and either failure is
        // SyntaxError.
        if (c == QLatin1Char('#')) {
            int j = i + 1;
            while (j < n && src.at(j) != QLatin1Char('#') && src.at(j) != QLatin1Char('\n')
                   && src.at(j) != QLatin1Char('\r'))
                ++j;
            if (j >= n || src.at(j) != QLatin1Char('#'))
                throw error(ScriptErrors::SyntaxError, start);
            double ole = 0;
            if (!ScriptValue::parseDate(src.mid(i + 1, j - i - 1), &ole))
                throw error(ScriptErrors::SyntaxError, start);
            ScriptToken &t = push(ScriptToken::Literal, start);
            t.value = ScriptValue::fromDate(ole);
            i = j + 1;
            continue;
        }
        // i is advanced before the switch, so two-character operators look at src.at(i) for their
        // second character.
        ++i;
        switch (c.unicode()) {
        case ':':
            push(ScriptToken::Colon, start);
            break;
        case '(':
            push(ScriptToken::LParen, start);
            break;
        case ')':
            push(ScriptToken::RParen, start);
            break;
        case ',':
            push(ScriptToken::Comma, start);
            break;
        case '.': {
            // A dot is a member dot only when it directly follows a name, ")" or "]" with no blank
            // between. So "a.b" gives Dot, while "a .b" or a dot at the start of a statement gives
            // WithDot. The start > 0 test keeps src.at(start - 1) in range.
            const bool member = start > 0 && !out.empty()
                && (out.back().kind == ScriptToken::Identifier || out.back().kind == ScriptToken::RParen)
                && (isIdentChar(src.at(start - 1)) || src.at(start - 1) == QLatin1Char(')')
                    || src.at(start - 1) == QLatin1Char(']'));
            push(member ? ScriptToken::Dot : ScriptToken::WithDot, start);
            break;
        }
        case '&':
            push(ScriptToken::Concat, start);
            break;
        case '+':
            push(ScriptToken::Plus, start);
            break;
        case '-':
            push(ScriptToken::Minus, start);
            break;
        case '*':
            push(ScriptToken::Star, start);
            break;
        case '/':
            push(ScriptToken::Slash, start);
            break;
        case '\\':
            push(ScriptToken::Backslash, start);
            break;
        case '^':
            push(ScriptToken::Caret, start);
            break;
        case '=':
            // => and =< are read as >= and <=
            if (i < n && src.at(i) == QLatin1Char('>')) {
                ++i;
                push(ScriptToken::GreaterEqual, start);
            } else if (i < n && src.at(i) == QLatin1Char('<')) {
                ++i;
                push(ScriptToken::LessEqual, start);
            } else {
                push(ScriptToken::Equal, start);
            }
            break;
        case '<':
            if (i < n && src.at(i) == QLatin1Char('>')) {
                ++i;
                push(ScriptToken::NotEqual, start);
            } else if (i < n && src.at(i) == QLatin1Char('=')) {
                ++i;
                push(ScriptToken::LessEqual, start);
            } else {
                push(ScriptToken::Less, start);
            }
            break;
        case '>':
            if (i < n && src.at(i) == QLatin1Char('=')) {
                ++i;
                push(ScriptToken::GreaterEqual, start);
            } else if (i < n && src.at(i) == QLatin1Char('<')) {
                ++i; // >< is read as <>
                push(ScriptToken::NotEqual, start);
            } else {
                push(ScriptToken::Greater, start);
            }
            break;
        // Any other character is rejected, for example "{" or "$".
        default:
            throw error(ScriptErrors::InvalidCharacter, start);
        }
    }
    // The End token's column points just past the last character, so an error found at the end of
    // input reports that position.
    ScriptToken end;
    end.kind = ScriptToken::End;
    end.line = line;
    end.column = i - lineStart + 1;
    out.push_back(std::move(end));
    return out;
}
