/*
 * Converts a design edit mask into a QLineEdit input mask one character at a time. Mask letters
 * map to their QLineEdit counterparts, '!' is dropped, escapes carry over, and other characters
 * are escaped when QLineEdit would read them as mask syntax. Only the first and third ';' parts
 * are used, so the literals flag has no effect here.
 */
#include "editmask.h"

#include <QStringList>

QString EditMask::toInputMask(const QString &mask)
{
    if (mask.isEmpty())
        return {};
    const QStringList parts = mask.split(QLatin1Char(';'));
    const QString body = parts.value(0);
    QString out;
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body.at(i);
        switch (c.unicode()) {
        case '0': out += QLatin1Char('9'); break;
        case '9': out += QLatin1Char('0'); break;
        case 'L': out += QLatin1Char('A'); break;
        case 'l': out += QLatin1Char('a'); break;
        case 'A': out += QLatin1Char('N'); break;
        case 'a': out += QLatin1Char('n'); break;
        case 'C': out += QLatin1Char('X'); break;
        case 'c': out += QLatin1Char('x'); break;
        case '#': out += QLatin1Char('#'); break;
        case '>': out += QLatin1Char('>'); break;
        case '<': out += QLatin1Char('<'); break;
        case '!': break;
        case '\\':
            // A trailing backslash with nothing after it is dropped.
            if (i + 1 < body.size()) {
                out += QLatin1Char('\\');
                out += body.at(++i);
            }
            break;
        default:
            // Characters that are special to the input mask stay literal.
            if (QStringLiteral("AaNnXx90Dd#HhBb><![]{}\\;").contains(c))
                out += QLatin1Char('\\');
            out += c;
            break;
        }
    }
    // For example, "!99/99/0000;1;_" becomes "00/00/9999;_". The '!' is dropped, the digit codes
    // swap, '/' stays literal, and '_' is the blank.
    const QString blank = parts.value(2);
    if (!blank.isEmpty())
        out += QLatin1Char(';') + blank.at(0);
    return out;
}
