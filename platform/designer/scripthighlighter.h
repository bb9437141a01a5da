/*
 * Declares the VBScript highlighter: whole-word keyword and number patterns and the shared keyword
 * list.
 */
#pragma once

#include <QRegularExpression>
#include <QSyntaxHighlighter>

// Colours VBScript: keywords, strings, numbers and comments.
class ScriptHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT
public:
    explicit ScriptHighlighter(QTextDocument *document);

    static const QStringList &keywords();

protected:
    void highlightBlock(const QString &text) override;

private:
    // Compiled once per highlighter from keywords().
    QRegularExpression m_keyword;
    QRegularExpression m_number;
};
