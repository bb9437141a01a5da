#pragma once

#include "scriptast.h"
#include "scripttoken.h"

#include <vector>

// Builds a ScriptProgram from tokens. Throws a compile ScriptError (with the
// line) at the first fault. Names are recorded, not resolved.
class ScriptParser
{
public:
    static constexpr int MaxDepth = 150;
    static constexpr int MaxExpressionDepth = 300;

    ScriptParser(std::vector<ScriptToken> tokens, ScriptProgram *program);
    void parse();
    // Code run by Execute/ExecuteGlobal: module items whose statements go to body;
    // procedures, classes and variables may replace ones of the same name.
    // With a scope (Execute in a procedure), Dim declares the procedure's locals.
    void parseInto(ScriptBlock *body, ScriptProc *scope = nullptr);
    // The text of Eval: one expression.
    ScriptExpr *parseStandaloneExpression();

private:
    const ScriptToken &tok() const { return m_tokens[m_pos]; }
    const ScriptToken &peek(int ahead = 1) const;
    void advance();
    bool isWord(const char *lower) const;
    bool isWordAt(int ahead, const char *lower) const;
    bool acceptWord(const char *lower);
    void expectWord(const char *lower, int error);
    bool accept(ScriptToken::Kind kind);
    void expect(ScriptToken::Kind kind, int error);
    bool atEndOfStatement() const;
    void expectEndOfStatement();
    void skipNewlines();
    [[noreturn]] void fail(int number) const;
    [[noreturn]] void failAt(int number, const ScriptToken &t) const;
    bool isReserved(const ScriptToken &t) const;
    QString expectIdentifier();

    void enter();
    void leave() { --m_depth; }

    ScriptExpr *newExpr(ExprKind kind);
    // Sets e's depth from its operands; fails when the tree grows too deep to evaluate safely.
    ScriptExpr *measured(ScriptExpr *e);
    ScriptStmt *newStmt(StmtKind kind);

    void parseModuleItem(ScriptBlock *body);
    void parseProc(ProcKind kind, bool isPublic = true, bool isDefault = false);
    void parseClass();
    void parseFields(bool isPublic);
    void parseBounds(std::vector<qint64> *bounds);
    ScriptStmt *parseErase();
    void parseBlock(ScriptBlock *block, std::initializer_list<const char *> terminators);
    bool atTerminator(std::initializer_list<const char *> terminators) const;
    ScriptStmt *parseStatement(bool singleLine = false);
    ScriptStmt *parseDim();
    ScriptStmt *parseReDim();
    ScriptStmt *parseConst();
    ScriptStmt *parseIf();
    ScriptStmt *parseSelect();
    ScriptStmt *parseFor();
    ScriptStmt *parseDo();
    ScriptStmt *parseWhile();
    ScriptStmt *parseExit();
    ScriptStmt *parseOnError();
    ScriptStmt *parseWith();
    ScriptStmt *parseAssignOrCall(bool isSet);
    void parseSingleLineBody(ScriptBlock *block, bool stopAtElse);

    ScriptExpr *parseExpr();
    ScriptExpr *parseBinary(int level);
    ScriptExpr *parseNot();
    ScriptExpr *parseUnary();
    ScriptExpr *parseSigned();
    ScriptExpr *parsePow();
    ScriptExpr *parsePostfix();
    ScriptExpr *parsePrimary();
    void parseArgs(std::vector<ScriptExpr *> *args);
    ScriptValue parseConstValue();

    void declareVariable(const QString &name, const ScriptToken &at);
    int addSlot(const QString &key);
    ScriptExpr *makeIdent(const QString &name, int line);

    std::vector<ScriptToken> m_tokens;
    size_t m_pos = 0;
    ScriptProgram *m_program;
    ScriptProc *m_proc = nullptr;
    int m_depth = 0;
    int m_withCount = 0;
    std::vector<ScriptExpr *> m_withStack;
    std::vector<ExitKind> m_loops;
    ScriptExpr *m_pendingPrimary = nullptr;
    bool m_sawStatement = false;
    bool m_redefinable = false;
    ScriptClass *m_class = nullptr;
};
