#pragma once

#include <QString>

// Upper case of the letters a to z only; every other character stays, so
// positions found in the result are positions in the text (a Unicode upper
// case may change the length: "ß" becomes "SS").
inline QString asciiUpper(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - ('a' - 'A'));
    return out;
}
