/*
 * Provides the script editor: a plain-text editor with line numbers, current-line and error-line
 * highlighting, handler navigation and member completion. A private margin widget is placed over
 * the editor's left viewport margin and paints its numbers through paintLineNumbers, and scroll
 * and update signals keep it in step with the text. An error line is marked by number and cleared
 * by any later edit. Completion lists come from the script engine's objects and the script
 * registry; Ctrl+Space or typing a dot opens the popup, and later keys refresh it.
 */
#include "codeeditor.h"

#include "scriptengine.h"
#include "scripthighlighter.h"
#include "scriptregistry.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStringListModel>
#include <QTextBlock>

namespace {

// Margin widget that asks the editor for its width and leaves all painting to the editor.
class LineNumberArea : public QWidget
{
public:
    explicit LineNumberArea(CodeEditor *editor)
        : QWidget(editor)
        , m_editor(editor)
    {
    }
    QSize sizeHint() const override { return {m_editor->lineNumberAreaWidth(), 0}; }

protected:
    void paintEvent(QPaintEvent *event) override { m_editor->paintLineNumbers(event); }

private:
    CodeEditor *m_editor;
};

} // namespace

CodeEditor::CodeEditor(QWidget *parent)
    : QPlainTextEdit(parent)
    , m_lineNumbers(new LineNumberArea(this))
    , m_highlighter(new ScriptHighlighter(document()))
    , m_completer(new QCompleter(this))
    , m_completionModel(new QStringListModel(this))
{
    setObjectName(QStringLiteral("CodeEditor"));
    setWindowTitle(tr("Code Editor"));
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setLineWrapMode(QPlainTextEdit::NoWrap);
    // A tab advances four spaces of the fixed-width font.
    setTabStopDistance(fontMetrics().horizontalAdvance(QLatin1Char(' ')) * 4);
    m_completer->setModel(m_completionModel);
    m_completer->setWidget(this);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_completer->setCompletionMode(QCompleter::PopupCompletion);
    connect(m_completer, qOverload<const QString &>(&QCompleter::activated), this, &CodeEditor::insertCompletion);
    // A change in line count can change the digits shown, so the margin is recomputed.
    connect(this, &QPlainTextEdit::blockCountChanged, this, &CodeEditor::updateMargins);
    connect(this, &QPlainTextEdit::updateRequest, this, &CodeEditor::updateArea);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &CodeEditor::highlightLines);
    // Any edit removes the error mark, since the line number may no longer point at the failing
    // line.
    connect(document(), &QTextDocument::contentsChanged, this, [this] {
        if (m_errorLine) {
            m_errorLine = 0;
            highlightLines();
        }
    });
    // Reserves the margin before the first paint.
    updateMargins();
}

int CodeEditor::lineNumberAreaWidth() const
{
    int digits = 1;
    // Counts the digits of the line count, at least three. 1234 lines give 4 digits, so the width
    // is 8 plus four widths of a '9'; 50 lines still reserve three.
    for (int max = qMax(1, blockCount()); max >= 10; max /= 10)
        ++digits;
    return 8 + fontMetrics().horizontalAdvance(QLatin1Char('9')) * qMax(3, digits);
}

void CodeEditor::updateMargins()
{
    setViewportMargins(lineNumberAreaWidth(), 0, 0, 0);
}

void CodeEditor::updateArea(const QRect &rect, int dy)
{
    // A scroll moves the numbers by the same amount; any other update repaints the matching strip.
    if (dy)
        m_lineNumbers->scroll(0, dy);
    else
        m_lineNumbers->update(0, rect.y(), m_lineNumbers->width(), rect.height());
    // An update that covers the whole viewport may follow a change of font or line count, so the
    // margin is recomputed.
    if (rect.contains(viewport()->rect()))
        updateMargins();
}

void CodeEditor::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    const QRect cr = contentsRect();
    // The margin widget covers the left strip of the contents area that the viewport margin leaves
    // empty.
    m_lineNumbers->setGeometry(QRect(cr.left(), cr.top(), lineNumberAreaWidth(), cr.height()));
}

void CodeEditor::paintLineNumbers(QPaintEvent *event)
{
    QPainter painter(m_lineNumbers);
    painter.fillRect(event->rect(), palette().color(QPalette::AlternateBase));
    QTextBlock block = firstVisibleBlock();
    int number = block.blockNumber();
    // Block geometries are in document coordinates; adding the content offset gives the top in
    // viewport pixels.
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    int bottom = top + qRound(blockBoundingRect(block).height());
    // Walks from the first visible block and stops once past the repainted area; hidden blocks
    // keep their number but draw nothing.
    while (block.isValid() && top <= event->rect().bottom()) {
        if (block.isVisible() && bottom >= event->rect().top()) {
            // Block numbers start at 0 and error lines at 1.
            const bool error = number + 1 == m_errorLine;
            if (error)
                painter.fillRect(0, top, m_lineNumbers->width(), fontMetrics().height(), QColor(220, 60, 60));
            painter.setPen(error ? Qt::white : palette().color(QPalette::PlaceholderText));
            painter.drawText(0, top, m_lineNumbers->width() - 4, fontMetrics().height(), Qt::AlignRight,
                             QString::number(number + 1));
        }
        block = block.next();
        top = bottom;
        bottom = top + qRound(blockBoundingRect(block).height());
        ++number;
    }
}

void CodeEditor::highlightLines()
{
    QList<QTextEdit::ExtraSelection> selections;
    QTextEdit::ExtraSelection current;
    current.format.setBackground(palette().color(QPalette::AlternateBase));
    current.format.setProperty(QTextFormat::FullWidthSelection, true);
    current.cursor = textCursor();
    current.cursor.clearSelection();
    selections.append(current);
    // The error line is drawn on top of the current-line shading, as extra selections paint in
    // list order.
    if (m_errorLine > 0) {
        const QTextBlock block = document()->findBlockByNumber(m_errorLine - 1);
        if (block.isValid()) {
            QTextEdit::ExtraSelection error;
            error.format.setBackground(QColor(255, 200, 200));
            error.format.setProperty(QTextFormat::FullWidthSelection, true);
            error.cursor = QTextCursor(block);
            selections.append(error);
        }
    }
    setExtraSelections(selections);
}

void CodeEditor::markErrorLine(int line)
{
    // A line outside 1 to the line count clears the mark instead of pointing at nothing.
    m_errorLine = line > 0 && line <= blockCount() ? line : 0;
    if (m_errorLine) {
        QTextCursor c(document()->findBlockByNumber(m_errorLine - 1));
        setTextCursor(c);
        centerCursor();
    }
    highlightLines();
    m_lineNumbers->update();
}

int CodeEditor::handlerLine(const QString &objectName, const QString &eventName) const
{
    // Matches a Sub line, optionally Public or Private, for the object and event, in any case. For
    // Button1 and Click this finds Private Sub Button1_Click(...), while the word boundary rejects
    // Button1_ClickTwice.
    const QRegularExpression re(QStringLiteral("^\\s*(Public\\s+|Private\\s+)?Sub\\s+%1_%2\\b")
                                    .arg(QRegularExpression::escape(objectName), QRegularExpression::escape(eventName)),
                                QRegularExpression::CaseInsensitiveOption);
    // Returns the 1-based line of the first match, or 0 when there is none.
    int line = 1;
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next(), ++line)
        if (re.match(b.text()).hasMatch())
            return line;
    return 0;
}

void CodeEditor::goToHandler(const QString &objectName, const QString &eventName, const QStringList &parameters)
{
    int line = handlerLine(objectName, eventName);
    // A missing handler is appended after a blank line, with the text first ending in a newline.
    // Button1, Click and {Sender} add Sub Button1_Click(Sender), an empty line and End Sub.
    if (!line) {
        QString text = toPlainText();
        if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n')))
            text += QLatin1Char('\n');
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += QStringLiteral("Sub %1_%2(%3)\n\nEnd Sub\n").arg(objectName, eventName, parameters.join(u", "));
        QTextCursor c(document());
        // The whole text is replaced by one insertion, which also clears any error mark.
        c.select(QTextCursor::Document);
        c.insertText(text);
        line = handlerLine(objectName, eventName);
    }
    QTextCursor c(document()->findBlockByNumber(line)); // the line after the Sub line
    setTextCursor(c);
    centerCursor();
    setFocus();
}

QStringList CodeEditor::completions(const QString &prefixText) const
{
    // Captures an identifier, a dot and any letters typed after it at the end of the text before
    // the cursor.
    static const QRegularExpression memberOf(QStringLiteral("([A-Za-z_][A-Za-z0-9_]*)\\.([A-Za-z0-9_]*)$"));
    QStringList out;
    const auto m = memberOf.match(prefixText);
    ScriptRegistry *registry = m_engine ? m_engine->registry() : ScriptRegistry::global();
    if (m.hasMatch()) {
        const QString name = m.captured(1);
        QObject *object = m_engine ? m_engine->object(name) : nullptr;
        if (object) {
            const QMetaObject *mo = object->metaObject();
            for (int i = 0; i < mo->propertyCount(); ++i)
                out.append(QString::fromLatin1(mo->property(i).name()));
            // Methods start after QObject's, so only methods declared by the object's own classes
            // are offered, and signals are left out.
            for (int i = QObject::staticMetaObject.methodCount(); i < mo->methodCount(); ++i) {
                const QMetaMethod mm = mo->method(i);
                if (mm.access() == QMetaMethod::Public && mm.methodType() != QMetaMethod::Signal)
                    out.append(QString::fromLatin1(mm.name()));
            }
            // Registry members are added for every class in the object's hierarchy, not just its
            // own class.
            for (const QMetaObject *c = mo; c; c = c->superClass())
                for (const auto *e : registry->members(QString::fromLatin1(c->className())))
                    out.append(e->name);
        } else if (registry->classEntry(name)) {
            for (const auto *e : registry->members(name))
                out.append(e->name);
        }
    } else {
        out = ScriptHighlighter::keywords();
        if (m_engine)
            out += m_engine->objectNames();
        out += registry->classNames();
    }
    // The list is not filtered by what was typed; the completer narrows it by the prefix set in
    // complete.
    out.removeDuplicates();
    out.sort(Qt::CaseInsensitive);
    return out;
}

void CodeEditor::complete()
{
    QTextCursor c = textCursor();
    // Selects from the start of the line to the cursor, so completions sees any object name before
    // the dot.
    c.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
    const QString before = c.selectedText();
    static const QRegularExpression word(QStringLiteral("([A-Za-z0-9_]*)$"));
    const QString prefix = word.match(before).captured(1);
    m_completionModel->setStringList(completions(before));
    m_completer->setCompletionPrefix(prefix);
    QRect r = cursorRect();
    // The popup is as wide as its longest entry plus a scroll bar.
    r.setWidth(m_completer->popup()->sizeHintForColumn(0) + m_completer->popup()->verticalScrollBar()->sizeHint().width());
    m_completer->complete(r);
}

void CodeEditor::insertCompletion(const QString &completion)
{
    QTextCursor c = textCursor();
    const int typed = int(m_completer->completionPrefix().size());
    // The typed prefix is replaced by the full entry. With Cap typed and Caption chosen, three
    // characters go and Caption is inserted.
    c.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, typed);
    c.insertText(completion);
    setTextCursor(c);
}

void CodeEditor::keyPressEvent(QKeyEvent *event)
{
    if (m_completer->popup()->isVisible()) {
        switch (event->key()) {
        case Qt::Key_Enter:
        case Qt::Key_Return:
        case Qt::Key_Escape:
        case Qt::Key_Tab:
            // These keys are left to the completer's popup to accept or close the list instead of
            // editing the text.
            event->ignore();
            return;
        default:
            break;
        }
    }
    const bool ctrlSpace = event->key() == Qt::Key_Space && (event->modifiers() & Qt::ControlModifier);
    // Ctrl+Space never reaches the editor, so no space is typed.
    if (!ctrlSpace)
        QPlainTextEdit::keyPressEvent(event);
    // A dot opens the member list; while the popup is open, every other key rebuilds it for the
    // new prefix.
    if (ctrlSpace || event->text() == QLatin1String("."))
        complete();
    else if (m_completer->popup()->isVisible())
        complete();
}
