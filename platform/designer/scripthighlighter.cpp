/*
 * Colours each text block of a script in layers: the keyword and number patterns, compiled once in
 * the constructor, are applied first, then a character scan paints strings and comments over them.
 * A keyword or number inside a string or comment therefore ends up in the string or comment
 * colour. The scan stops at the first comment start, so nothing after it is looked at again.
 */
#include "scripthighlighter.h"

#include <QTextCharFormat>

// Built on the first call and shared by every highlighter; the constructor joins it into one
// alternation, so a word added here is coloured with no other change.
const QStringList &ScriptHighlighter::keywords()
{
    static const QStringList words = {
        QStringLiteral("And"),     QStringLiteral("ByRef"),   QStringLiteral("ByVal"),    QStringLiteral("Call"),
        QStringLiteral("Case"),    QStringLiteral("Class"),   QStringLiteral("Const"),    QStringLiteral("Dim"),
        QStringLiteral("Do"),      QStringLiteral("Each"),    QStringLiteral("Else"),     QStringLiteral("ElseIf"),
        QStringLiteral("Empty"),   QStringLiteral("End"),     QStringLiteral("Erase"),    QStringLiteral("Error"),
        QStringLiteral("Exit"),    QStringLiteral("Explicit"), QStringLiteral("False"),   QStringLiteral("For"),
        QStringLiteral("Function"), QStringLiteral("Get"),    QStringLiteral("GoTo"),     QStringLiteral("If"),
        QStringLiteral("In"),      QStringLiteral("Is"),      QStringLiteral("Let"),      QStringLiteral("Loop"),
        QStringLiteral("Me"),      QStringLiteral("Mod"),     QStringLiteral("New"),      QStringLiteral("Next"),
        QStringLiteral("Not"),     QStringLiteral("Nothing"), QStringLiteral("Null"),     QStringLiteral("On"),
        QStringLiteral("Option"),  QStringLiteral("Or"),      QStringLiteral("Private"),  QStringLiteral("Property"),
        QStringLiteral("Public"),  QStringLiteral("ReDim"),   QStringLiteral("Resume"),   QStringLiteral("Select"),
        QStringLiteral("Set"),     QStringLiteral("Step"),    QStringLiteral("Sub"),      QStringLiteral("Then"),
        QStringLiteral("To"),      QStringLiteral("True"),    QStringLiteral("Until"),    QStringLiteral("Wend"),
        QStringLiteral("While"),   QStringLiteral("With"),    QStringLiteral("Xor")};
    return words;
}

// Keywords match only as whole words and ignore case, so "dim" and "DIM" are coloured but
// "Dimension" is not; likewise digits inside a name such as "x1" are not coloured as a number,
// while "3.25" is coloured as one.
ScriptHighlighter::ScriptHighlighter(QTextDocument *document)
    : QSyntaxHighlighter(document)
    , m_keyword(QStringLiteral("\\b(") + keywords().join(QLatin1Char('|')) + QStringLiteral(")\\b"),
                QRegularExpression::CaseInsensitiveOption)
    , m_number(QStringLiteral("\\b(&H[0-9A-F]+|\\d+(\\.\\d+)?)\\b"), QRegularExpression::CaseInsensitiveOption)
{
}

void ScriptHighlighter::highlightBlock(const QString &text)
{
    QTextCharFormat keyword;
    keyword.setForeground(QColor(0, 0, 160));
    keyword.setFontWeight(QFont::Bold);
    QTextCharFormat number;
    number.setForeground(QColor(128, 0, 128));
    QTextCharFormat string;
    string.setForeground(QColor(160, 0, 0));
    QTextCharFormat comment;
    comment.setForeground(QColor(0, 128, 0));
    comment.setFontItalic(true);

    // Later setFormat calls replace earlier ones over the same characters, so this order
    // (keywords, then numbers, then strings and comments) decides which colour wins.
    for (auto it = m_keyword.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        setFormat(int(m.capturedStart()), int(m.capturedLength()), keyword);
    }
    for (auto it = m_number.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        setFormat(int(m.capturedStart()), int(m.capturedLength()), number);
    }
    // strings and comments: a quote outside a string starts a comment
    bool inString = false;
    // inString starts false on every call, so each block begins outside a string.
    int stringStart = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A quote opens a string or closes the open one; a doubled quote inside a string closes
        // and reopens it, so for "a""b" positions 0 to 2 and 3 to 5 are both string-coloured.
        if (c == QLatin1Char('"')) {
            if (inString) {
                setFormat(stringStart, i - stringStart + 1, string);
                inString = false;
            } else {
                inString = true;
                stringStart = i;
            }
        } else if (!inString && c == QLatin1Char('\'')) {
            // Returning here skips the open-string check below, which is not needed because
            // inString is false on this path.
            setFormat(i, int(text.size()) - i, comment);
            return;
        } else if (!inString && (i == 0 || !text.at(i - 1).isLetterOrNumber())
                   && text.mid(i, 4).compare(QLatin1String("Rem "), Qt::CaseInsensitive) == 0) {
            setFormat(i, int(text.size()) - i, comment);
            return;
        }
    }
    // A string still open at the end of the block is coloured up to the end of the block.
    if (inString)
        setFormat(stringStart, int(text.size()) - stringStart, string);
}
