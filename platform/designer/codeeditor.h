#pragma once

#include <QPlainTextEdit>

class QCompleter;
class QStringListModel;
class ScriptEngine;
class ScriptHighlighter;

// The VBScript code editor of the designer: line numbers, highlighting, the
// line of a compile or run-time error marked, handlers found or added by
// name, and completion of the script objects' members.
class CodeEditor : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit CodeEditor(QWidget *parent = nullptr);

    // The engine whose named objects and registry the completion offers.
    void setEngine(ScriptEngine *engine) { m_engine = engine; }
    ScriptEngine *engine() const { return m_engine; }

    // Marks a line (1-based) as the line of an error; 0 clears the mark.
    void markErrorLine(int line);
    int errorLine() const { return m_errorLine; }

    // The line (1-based) of "Sub <object>_<event>", 0 when there is none.
    int handlerLine(const QString &objectName, const QString &eventName) const;
    // Puts the cursor into the handler, adding an empty one at the end when missing.
    void goToHandler(const QString &objectName, const QString &eventName, const QStringList &parameters = {});

    // What completion offers for the text before the cursor ("name." lists
    // the members of the named object or class).
    QStringList completions(const QString &prefixText) const;

    int lineNumberAreaWidth() const;
    void paintLineNumbers(QPaintEvent *event);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void updateMargins();
    void updateArea(const QRect &rect, int dy);
    void highlightLines();
    void complete();
    void insertCompletion(const QString &completion);

    QWidget *m_lineNumbers;
    ScriptHighlighter *m_highlighter;
    QCompleter *m_completer;
    QStringListModel *m_completionModel;
    ScriptEngine *m_engine = nullptr;
    int m_errorLine = 0;
};
