/*
 * Turns a vector of tokens into statement and expression trees held in the ScriptProgram's pools,
 * filling its tables of globals, constants, procedures and classes as it goes. Parsing runs by
 * recursive descent: parse() or parseInto() loops over module items, parseModuleItem() sends each
 * to parseProc(), parseClass() or parseStatement(), and expressions descend from parseExpr()
 * through parseBinary(), parseNot(), parsePow() and parseSigned() to parsePostfix() and
 * parsePrimary(). Shared member state carries the context: m_pos is the cursor, m_proc is the
 * procedure whose locals receive new names (null at module level), m_class is the class being
 * read, m_loops lists the open Exit targets, m_withStack holds the open With objects, and m_depth
 * counts nesting. Every syntax or naming error throws ScriptError::compile with the line and
 * column of the offending token, so no parse function returns a partial result.
 */
#include "scriptparser.h"

#include "scripterror.h"

#include <QSet>

#include <algorithm>

namespace {

// Lowercase keywords that isReserved() refuses as names. Words such as option, stop, preserve, to,
// step, in, error, resume, goto, default, get and let are absent, so they stay usable as
// identifiers and are recognised only where a statement's grammar asks for them.
const QSet<QString> &reservedWords()
{
    // A function-local static, so the set is built on the first call and shared by every parser
    // afterwards.
    static const QSet<QString> words = {
        QStringLiteral("and"), QStringLiteral("byref"), QStringLiteral("byval"), QStringLiteral("call"),
        QStringLiteral("case"), QStringLiteral("class"), QStringLiteral("const"), QStringLiteral("dim"),
        QStringLiteral("do"), QStringLiteral("each"), QStringLiteral("else"), QStringLiteral("elseif"),
        QStringLiteral("empty"), QStringLiteral("end"), QStringLiteral("eqv"), QStringLiteral("exit"),
        QStringLiteral("false"), QStringLiteral("for"), QStringLiteral("function"), QStringLiteral("if"),
        QStringLiteral("imp"), QStringLiteral("is"), QStringLiteral("loop"), QStringLiteral("mod"),
        QStringLiteral("next"), QStringLiteral("not"), QStringLiteral("nothing"), QStringLiteral("null"),
        QStringLiteral("on"), QStringLiteral("or"), QStringLiteral("redim"), QStringLiteral("select"),
        QStringLiteral("set"), QStringLiteral("sub"), QStringLiteral("then"), QStringLiteral("true"),
        QStringLiteral("until"), QStringLiteral("wend"), QStringLiteral("while"), QStringLiteral("with"),
        QStringLiteral("xor"), QStringLiteral("new"), QStringLiteral("private"), QStringLiteral("public"),
        QStringLiteral("me"), QStringLiteral("property"), QStringLiteral("erase"),
    };
    return words;
}

// Undoes the increment made by enter() when the enclosing parse function returns or unwinds
// through a thrown ScriptError. It is constructed only after enter() has succeeded.
struct DepthGuard
{
    explicit DepthGuard(int *depth) : m_depth(depth) {}
    ~DepthGuard() { --*m_depth; }
    int *m_depth;
};

} // namespace

// The token list always ends with an End token, which peek() and advance() rely on as a sentinel.
ScriptParser::ScriptParser(std::vector<ScriptToken> tokens, ScriptProgram *program)
    : m_tokens(std::move(tokens)), m_program(program)
{
    // An empty list, or one whose lexer left off the final End, gets a default token appended; the
    // parser treats that token as the end of input.
    if (m_tokens.empty() || m_tokens.back().kind != ScriptToken::End)
        m_tokens.push_back(ScriptToken());
}

// Looking past the end yields the final End token rather than reading out of range, so lookahead
// near the end of input is always defined.
const ScriptToken &ScriptParser::peek(int ahead) const
{
    const size_t p = m_pos + size_t(ahead);
    return p < m_tokens.size() ? m_tokens[p] : m_tokens.back();
}

// The cursor never moves past the last token, so once End is reached tok() keeps returning it and
// every loop that tests for End terminates.
void ScriptParser::advance()
{
    if (m_pos + 1 < m_tokens.size())
        ++m_pos;
}

// Keyword test against the token's lowercase form, so matching ignores case. A token marked
// escaped never matches a keyword, even when it is spelled like one.
bool ScriptParser::isWord(const char *lower) const
{
    return tok().kind == ScriptToken::Identifier && !tok().escaped && tok().lower == QLatin1String(lower);
}

bool ScriptParser::isWordAt(int ahead, const char *lower) const
{
    const ScriptToken &t = peek(ahead);
    return t.kind == ScriptToken::Identifier && !t.escaped && t.lower == QLatin1String(lower);
}

bool ScriptParser::acceptWord(const char *lower)
{
    if (!isWord(lower))
        return false;
    advance();
    return true;
}

// Consumes the keyword or throws the given error number at the current token.
void ScriptParser::expectWord(const char *lower, int error)
{
    if (!acceptWord(lower))
        fail(error);
}

bool ScriptParser::accept(ScriptToken::Kind kind)
{
    if (tok().kind != kind)
        return false;
    advance();
    return true;
}

void ScriptParser::expect(ScriptToken::Kind kind, int error)
{
    if (!accept(kind))
        fail(error);
}

// A statement may end at a newline, at a colon separating statements on one line, or at the end of
// input.
bool ScriptParser::atEndOfStatement() const
{
    const auto k = tok().kind;
    return k == ScriptToken::Newline || k == ScriptToken::Colon || k == ScriptToken::End;
}

void ScriptParser::expectEndOfStatement()
{
    if (!atEndOfStatement())
        fail(ScriptErrors::ExpectedEndOfStatement);
}

void ScriptParser::skipNewlines()
{
    while (tok().kind == ScriptToken::Newline || tok().kind == ScriptToken::Colon)
        advance();
}

// Reports at the current token. Both fail functions always throw, which is why callers can
// continue past them as if the condition had held.
void ScriptParser::fail(int number) const
{
    failAt(number, tok());
}

void ScriptParser::failAt(int number, const ScriptToken &t) const
{
    throw ScriptError::compile(number, t.line, t.column);
}

// Only unescaped identifiers can be reserved; literals and punctuation never are.
bool ScriptParser::isReserved(const ScriptToken &t) const
{
    return t.kind == ScriptToken::Identifier && !t.escaped && reservedWords().contains(t.lower);
}

// Returns the name in its original spelling. Callers lowercase it themselves to form the key used
// in symbol tables.
QString ScriptParser::expectIdentifier()
{
    if (tok().kind != ScriptToken::Identifier || isReserved(tok()))
        fail(ScriptErrors::ExpectedIdentifier);
    const QString name = tok().text;
    advance();
    return name;
}

// Raises the nesting count before the check, so MaxDepth levels are allowed and one more fails
// with NestingTooDeep. Each caller pairs it with a DepthGuard.
void ScriptParser::enter()
{
    if (++m_depth > MaxDepth)
        fail(ScriptErrors::NestingTooDeep);
}

// Nodes are owned by the program's exprPool and the tree links them by raw pointer, so the pool's
// container must keep element addresses stable when emplace_back grows it.
ScriptExpr *ScriptParser::newExpr(ExprKind kind)
{
    m_program->exprPool.emplace_back();
    ScriptExpr *e = &m_program->exprPool.back();
    e->kind = kind;
    // The line recorded is that of the current token, meaning the token at the moment the node is
    // created, not necessarily its first token.
    e->line = tok().line;
    return e;
}

// Sets a node's depth to one more than the deepest of its a, b and argument children. For example,
// a Binary node over children of depth 3 and 5 gets depth 6. It must run after the children are
// attached, and it is called again whenever arguments are added to a node later.
ScriptExpr *ScriptParser::measured(ScriptExpr *e)
{
    int d = 0;
    if (e->a)
        d = std::max(d, e->a->depth);
    if (e->b)
        d = std::max(d, e->b->depth);
    for (const ScriptExpr *arg : e->args)
        d = std::max(d, arg->depth);
    e->depth = d + 1;
    if (e->depth > MaxExpressionDepth)
        fail(ScriptErrors::NestingTooDeep);
    return e;
}

ScriptStmt *ScriptParser::newStmt(StmtKind kind)
{
    m_program->stmtPool.emplace_back();
    ScriptStmt *s = &m_program->stmtPool.back();
    s->kind = kind;
    s->line = tok().line;
    return s;
}

// Inside a procedure, slots count up from slotCount. At module level the slot is the name's index
// in globalNames; for example, with three globals already named, the new one gets slot 3 and
// globalNames grows to four.
int ScriptParser::addSlot(const QString &key)
{
    if (m_proc) {
        const int slot = m_proc->slotCount++;
        m_proc->locals.insert(key, slot);
        return slot;
    }
    const int slot = int(m_program->globalNames.size());
    m_program->globals.insert(key, slot);
    m_program->globalNames.append(key);
    return slot;
}

// Declares a Dim, parameter or Public/Private variable in the current scope and reports
// redefinitions at the given token. In redefinable mode, set by parseInto(), a name that was used
// without a declaration keeps its existing slot instead of getting a new one.
void ScriptParser::declareVariable(const QString &name, const ScriptToken &at)
{
    const QString key = name.toLower();
    if (m_proc) {
        if (m_proc->locals.contains(key) || m_proc->constants.contains(key))
            failAt(ScriptErrors::NameRedefined, at);
        if (m_redefinable && m_proc->implicitLocals.contains(key)) {
            // Execute in a procedure: a variable it used without declaring it
            m_proc->locals.insert(key, m_proc->implicitLocals.value(key));
            return;
        }
    } else {
        // Module text added in redefinable mode may declare an existing global again; that is a
        // no-op, and the existing slot is kept.
        if (m_redefinable && m_program->globals.contains(key))
            return; // ExecuteGlobal: the variable exists
        if (m_redefinable && m_program->implicitGlobals.contains(key)) {
            // a variable the script used without declaring it
            m_program->globals.insert(key, m_program->implicitGlobals.value(key));
            return;
        }
        // A procedure name clashes with a new global only in normal mode; in redefinable mode the
        // global may shadow it.
        if (m_program->globals.contains(key) || m_program->constants.contains(key)
            || (m_program->procs.contains(key) && !m_redefinable))
            failAt(ScriptErrors::NameRedefined, at);
    }
    addSlot(key);
}

// Builds a plain name reference. Unlike newExpr(), it takes an explicit line and records the
// procedure scope it appeared in.
ScriptExpr *ScriptParser::makeIdent(const QString &name, int line)
{
    m_program->exprPool.emplace_back();
    ScriptExpr *e = &m_program->exprPool.back();
    e->kind = ExprKind::Ident;
    e->line = line;
    e->name = name;
    e->key = name.toLower();
    e->scope = m_proc;
    // Every name reference is listed in program->identifiers along with its scope. New class names
    // and member names after a dot are not created here and are not listed.
    m_program->identifiers.push_back(e);
    return e;
}

// The loop breaks on End before expectEndOfStatement(), so the last item needs no trailing
// newline.
void ScriptParser::parse()
{
    skipNewlines();
    while (tok().kind != ScriptToken::End) {
        parseModuleItem(&m_program->body);
        if (tok().kind == ScriptToken::End)
            break;
        expectEndOfStatement();
        skipNewlines();
    }
}

// Parses further text into an existing body and scope. It switches the parser into redefinable
// mode for the rest of its life and leaves m_proc set to the given scope.
void ScriptParser::parseInto(ScriptBlock *body, ScriptProc *scope)
{
    m_redefinable = true;
    m_proc = scope;
    skipNewlines();
    while (tok().kind != ScriptToken::End) {
        parseModuleItem(body);
        if (tok().kind == ScriptToken::End)
            break;
        expectEndOfStatement();
        skipNewlines();
    }
}

// The whole token stream must be one expression; anything left after it, even a colon, fails.
ScriptExpr *ScriptParser::parseStandaloneExpression()
{
    ScriptExpr *e = parseExpr();
    if (tok().kind != ScriptToken::End)
        fail(ScriptErrors::ExpectedEndOfStatement);
    return e;
}

// Handles one top-level item. Procedures and classes are registered in the program's tables rather
// than appended to the body, and declarations return no statement.
void ScriptParser::parseModuleItem(ScriptBlock *body)
{
    // Option Explicit is accepted only before any other item. Any non-Option item sets
    // m_sawStatement, so a later Option fails.
    if (isWord("option")) {
        if (m_sawStatement)
            fail(ScriptErrors::MustBeFirstStatement);
        advance();
        expectWord("explicit", ScriptErrors::SyntaxError);
        m_program->optionExplicit = true;
        return;
    }
    m_sawStatement = true;
    // For Public/Private Sub, Function or Const, the modifier is skipped and the following word is
    // handled below. Otherwise parseDim() consumes the modifier itself as if it were Dim.
    if (isWord("public") || isWord("private")) {
        if (isWordAt(1, "sub") || isWordAt(1, "function") || isWordAt(1, "const")) {
            advance();
        } else {
            // Public/Private x at module level declare like Dim
            parseDim();
            return;
        }
    }
    if (isWord("sub") || isWord("function")) {
        parseProc(isWord("function") ? ProcKind::Function : ProcKind::Sub);
        return;
    }
    if (isWord("class")) {
        parseClass();
        return;
    }
    ScriptStmt *s = parseStatement();
    if (s)
        body->push_back(s);
}

// Reads Class name ... End Class, registering the class before its body so that the members can
// attach to m_class. The class name may not equal any procedure, global or constant; in
// redefinable mode an existing class of the same name is replaced in the table.
void ScriptParser::parseClass()
{
    advance(); // Class
    // The name token is copied before expectIdentifier() advances, so that a NameRedefined error
    // points at the name.
    const ScriptToken nameTok = tok();
    const QString name = expectIdentifier();
    const QString key = name.toLower();
    if ((m_program->classes.contains(key) && !m_redefinable) || m_program->procs.contains(key)
        || m_program->globals.contains(key) || m_program->constants.contains(key))
        failAt(ScriptErrors::NameRedefined, nameTok);
    m_program->classPool.emplace_back();
    ScriptClass *cls = &m_program->classPool.back();
    cls->name = name;
    cls->key = key;
    m_program->classes.insert(key, cls);
    m_class = cls;
    expectEndOfStatement();
    skipNewlines();
    // Each pass reads one member declaration, which must be followed by an end of statement.
    // Reaching the end of input before End Class fails with ExpectedEnd.
    for (;;) {
        if (tok().kind == ScriptToken::End)
            fail(ScriptErrors::ExpectedEnd);
        if (isWord("end") && isWordAt(1, "class")) {
            advance();
            advance();
            break;
        }
        // Members are public unless marked Private. Default is recognised only right after Public
        // and is allowed only on a Sub, Function or Property; before anything else it is a syntax
        // error.
        bool isPublic = true;
        bool isDefault = false;
        const bool scoped = isWord("public") || isWord("private");
        if (acceptWord("private")) {
            isPublic = false;
        } else if (acceptWord("public")) {
            isDefault = acceptWord("default");
        }
        if (isWord("sub") || isWord("function")) {
            parseProc(isWord("function") ? ProcKind::Function : ProcKind::Sub, isPublic, isDefault);
        } else if (isWord("property")) {
            // This skips Property. parseProc()'s own first advance() then skips the Get, Let or
            // Set word, just as it skips Sub or Function on the other paths.
            advance();
            ProcKind kind;
            if (isWord("get"))
                kind = ProcKind::PropertyGet;
            else if (isWord("let"))
                kind = ProcKind::PropertyLet;
            else if (isWord("set"))
                kind = ProcKind::PropertySet;
            else
                fail(ScriptErrors::SyntaxError);
            parseProc(kind, isPublic, isDefault);
        } else if (isDefault) {
            fail(ScriptErrors::SyntaxError);
        } else if (acceptWord("dim") || scoped) {
            // Dim x, Public x and Private x inside a class all declare fields.
            parseFields(isPublic);
        } else {
            fail(ScriptErrors::ExpectedStatement);
        }
        expectEndOfStatement();
        skipNewlines();
    }
    m_class = nullptr;
}

// Field names share one namespace with methods and properties. Each field's slot is its index in
// fieldPublic; for example, with two fields declared, the third gets slot 2. A field with
// parentheses also records its constant bounds.
void ScriptParser::parseFields(bool isPublic)
{
    for (;;) {
        const ScriptToken at = tok();
        const QString key = expectIdentifier().toLower();
        if (m_class->fields.contains(key) || m_class->members.contains(key))
            failAt(ScriptErrors::NameRedefined, at);
        const int slot = int(m_class->fieldPublic.size());
        m_class->fields.insert(key, slot);
        m_class->fieldPublic.push_back(isPublic);
        if (accept(ScriptToken::LParen)) {
            ScriptArrayDecl decl;
            decl.slot = slot;
            parseBounds(&decl.bounds);
            m_class->arrays.push_back(decl);
        }
        if (!accept(ScriptToken::Comma))
            break;
    }
}

// Reads a Sub, Function or Property header and body into a new ScriptProc. It registers the proc
// as a class member or as a module procedure, then makes it the current scope so that parameters
// and body names become its locals. PropertyGet counts as a function, so like Function it gets a
// slot for its return value.
void ScriptParser::parseProc(ProcKind kind, bool isPublic, bool isDefault)
{
    const ScriptToken start = tok();
    const bool isFunction = kind == ProcKind::Function || kind == ProcKind::PropertyGet;
    const bool isProperty = kind != ProcKind::Sub && kind != ProcKind::Function;
    advance();
    const ScriptToken nameTok = tok();
    const QString name = expectIdentifier();
    const QString key = name.toLower();
    ScriptProc *const outer = m_proc; // the procedure whose Execute text defines this one

    m_program->procPool.emplace_back();
    ScriptProc *proc = &m_program->procPool.back();
    proc->name = name;
    proc->key = key;
    proc->isFunction = isFunction;
    proc->kind = kind;
    proc->isPublic = isPublic;
    proc->cls = m_class;
    proc->line = start.line;
    // A class member name holds either one method or any mix of Get, Let and Set, never both kinds
    // and never two of the same kind. operator[] creates the member entry on first use.
    if (m_class) {
        if (m_class->fields.contains(key))
            failAt(ScriptErrors::NameRedefined, nameTok);
        ScriptClass::Member &member = m_class->members[key];
        ScriptProc **place = &member.method;
        switch (kind) {
        case ProcKind::PropertyGet: place = &member.get; break;
        case ProcKind::PropertyLet: place = &member.let; break;
        case ProcKind::PropertySet: place = &member.set; break;
        default: break;
        }
        if (*place || (isProperty ? member.method != nullptr
                                  : (member.get || member.let || member.set)))
            failAt(ScriptErrors::NameRedefined, nameTok);
        *place = proc;
        // Several property procedures of one name may each be marked Default, but a second default
        // name fails.
        if (isDefault) {
            if (!m_class->defaultMember.isEmpty() && m_class->defaultMember != key)
                failAt(ScriptErrors::NameRedefined, nameTok);
            m_class->defaultMember = key;
        }
        // A Sub named Class_Initialize or Class_Terminate, compared case-insensitively, is
        // recorded as the class's construction or destruction hook.
        if (kind == ProcKind::Sub && key == QLatin1String("class_initialize"))
            m_class->initialize = proc;
        if (kind == ProcKind::Sub && key == QLatin1String("class_terminate"))
            m_class->terminate = proc;
    } else {
        // a procedure defined again replaces the one before
        if (m_program->globals.contains(key)
            || m_program->constants.contains(key) || m_program->classes.contains(key))
            failAt(ScriptErrors::NameRedefined, nameTok);
        // procs maps the key to the newest definition, while procOrder keeps every definition in
        // the order it was parsed, including ones that were replaced.
        m_program->procs.insert(key, proc);
        m_program->procOrder.push_back(proc);
    }
    m_proc = proc;

    // Parameters default to ByRef unless ByVal is given. A trailing () after a name is accepted,
    // but nothing about it is stored.
    if (accept(ScriptToken::LParen)) {
        if (!accept(ScriptToken::RParen)) {
            for (;;) {
                ScriptParam p;
                if (acceptWord("byval"))
                    p.byRef = false;
                else
                    acceptWord("byref");
                const ScriptToken pt = tok();
                p.name = expectIdentifier();
                if (accept(ScriptToken::LParen))
                    expect(ScriptToken::RParen, ScriptErrors::ExpectedCloseParen);
                // Parameters are declared as locals in order, so they take the first slots of the
                // procedure and a repeated parameter name fails with NameRedefined.
                declareVariable(p.name, pt);
                proc->params.push_back(p);
                if (accept(ScriptToken::Comma))
                    continue;
                expect(ScriptToken::RParen, ScriptErrors::ExpectedCloseParen);
                break;
            }
        }
    }
    // The return value lives in a local named after the function, placed after the parameters. For
    // example, Function F(a, b) puts a, b and F in three consecutive slots. A parameter with the
    // function's own name fails.
    if (isFunction) {
        if (proc->locals.contains(key))
            failAt(ScriptErrors::NameRedefined, nameTok);
        proc->returnSlot = addSlot(key);
    }
    if (isProperty && kind != ProcKind::PropertyGet && proc->params.empty())
        failAt(ScriptErrors::SyntaxError, nameTok); // Property Let/Set take the value
    expectEndOfStatement();
    // Exit statements in the body must not see loops of the code around the definition, so the
    // list is reset to a single entry for the procedure kind. All three Property kinds accept Exit
    // Property.
    m_loops.clear();
    m_loops.push_back(isProperty ? ExitKind::Property : (isFunction ? ExitKind::Function : ExitKind::Sub));
    // The body stops at any End word; the check below then requires the matching Property,
    // Function or Sub, so End If left unmatched here fails with ExpectedSub or a similar error.
    parseBlock(&proc->body, {"end"});
    if (tok().kind == ScriptToken::End)
        fail(ScriptErrors::ExpectedEnd);
    advance(); // End
    if (isProperty)
        expectWord("property", ScriptErrors::SyntaxError);
    else if (isFunction)
        expectWord("function", ScriptErrors::ExpectedFunction);
    else
        expectWord("sub", ScriptErrors::ExpectedSub);
    // The Exit list is cleared, not restored. parseStatement() saves and restores it around
    // procedures that appear inside module-level blocks.
    m_loops.clear();
    m_proc = outer;
}

// True when the current token is an unescaped identifier whose lowercase form is in the list; the
// token is not consumed.
bool ScriptParser::atTerminator(std::initializer_list<const char *> terminators) const
{
    if (tok().kind != ScriptToken::Identifier || tok().escaped)
        return false;
    for (const char *t : terminators) {
        if (tok().lower == QLatin1String(t))
            return true;
    }
    return false;
}

// Reads statements into the block until the end of input or a statement that starts with one of
// the terminator words. Callers must check afterwards which terminator stopped it, or whether
// input ran out. Nesting counts toward MaxDepth.
void ScriptParser::parseBlock(ScriptBlock *block, std::initializer_list<const char *> terminators)
{
    enter();
    DepthGuard guard(&m_depth);
    skipNewlines();
    // A null result means a declaration that produces no runtime statement, so it is not added to
    // the block.
    while (tok().kind != ScriptToken::End && !atTerminator(terminators)) {
        ScriptStmt *s = parseStatement();
        if (s)
            block->push_back(s);
        // End If, End Sub, ... may follow a statement on the same line
        if (isWord("end") && atTerminator(terminators))
            break;
        // Apart from the End case above, each statement must be followed by a newline, a colon or
        // the end of input before the next one starts.
        expectEndOfStatement();
        skipNewlines();
    }
}

// Dispatches one statement by its first word. When singleLine is set, the caller is the body of a
// single-line If, and block statements are refused. Declarations (Dim, Const, nested procedures,
// Stop) return nullptr.
ScriptStmt *ScriptParser::parseStatement(bool singleLine)
{
    const ScriptToken &t = tok();
    // A statement starting with a With member (.x = 1 or .Run) can only be an assignment or a
    // call.
    if (t.kind == ScriptToken::WithDot)
        return parseAssignOrCall(false);
    if (t.kind != ScriptToken::Identifier)
        fail(ScriptErrors::ExpectedStatement);
    // An escaped identifier is never a keyword, so it always starts an assignment or a call.
    if (t.escaped)
        return parseAssignOrCall(false);
    const QString &w = t.lower;
    if (w == QLatin1String("dim"))
        return parseDim();
    if (w == QLatin1String("redim"))
        return parseReDim();
    if (w == QLatin1String("const"))
        return parseConst();
    if (w == QLatin1String("set")) {
        advance();
        return parseAssignOrCall(true);
    }
    if (w == QLatin1String("if"))
        return parseIf();
    if (!m_proc && !m_class && !singleLine) {
        // a procedure written inside a block of the module's code is defined
        // as if it stood on its own
        bool scoped = false;
        if ((w == QLatin1String("public") || w == QLatin1String("private"))
            && (isWordAt(1, "sub") || isWordAt(1, "function"))) {
            advance();
            scoped = true;
        }
        if (scoped || w == QLatin1String("sub") || w == QLatin1String("function")) {
            // parseProc() clears m_loops and the procedure body must not see this block's open
            // With objects, so both are saved here and put back after the definition.
            const std::vector<ExitKind> loops = std::move(m_loops);
            std::vector<ScriptExpr *> withs = std::move(m_withStack);
            m_loops.clear();
            m_withStack.clear();
            // After a Public or Private modifier has been skipped, the current token is the Sub or
            // Function word.
            parseProc(isWord("function") ? ProcKind::Function : ProcKind::Sub);
            m_loops = loops;
            m_withStack = std::move(withs);
            return nullptr;
        }
    }
    // block statements are not allowed on a single-line If
    if (!singleLine) {
        if (w == QLatin1String("select"))
            return parseSelect();
        if (w == QLatin1String("for"))
            return parseFor();
        if (w == QLatin1String("do"))
            return parseDo();
        if (w == QLatin1String("while"))
            return parseWhile();
        if (w == QLatin1String("with"))
            return parseWith();
    }
    if (w == QLatin1String("exit"))
        return parseExit();
    if (w == QLatin1String("erase"))
        return parseErase();
    // Stop is a no-op only when a statement boundary, Else or End follows it. Otherwise, since
    // stop is not reserved, it falls through and is parsed as an assignment to, or call of,
    // something named stop.
    if (w == QLatin1String("stop") && !t.escaped) {
        // Stop breaks into a debugger; without one it does nothing
        const ScriptToken &next = peek();
        if (next.kind == ScriptToken::Newline || next.kind == ScriptToken::Colon || next.kind == ScriptToken::End
            || (next.kind == ScriptToken::Identifier && (next.lower == QLatin1String("else")
                                                        || next.lower == QLatin1String("end")))) {
            advance();
            return nullptr;
        }
    }
    if (w == QLatin1String("on"))
        return parseOnError();
    // Call must be followed by a name, member or index expression; its parenthesised arguments are
    // parsed by parsePostfix() as the node's argument list.
    if (w == QLatin1String("call")) {
        advance();
        ScriptStmt *s = newStmt(StmtKind::Call);
        s->value = parsePostfix();
        if (s->value->kind != ExprKind::Ident && s->value->kind != ExprKind::Member
            && s->value->kind != ExprKind::Index)
            fail(ScriptErrors::ExpectedIdentifier);
        return s;
    }
    // Option is valid only as a module item before the first statement, so meeting it here is
    // always an error.
    if (w == QLatin1String("option"))
        fail(ScriptErrors::MustBeFirstStatement);
    // Me is reserved, so it must be handled before the reserved-word check below in order to allow
    // Me.x = ... and Me.Method.
    if (w == QLatin1String("me"))
        return parseAssignOrCall(false);
    if (isReserved(t))
        fail(ScriptErrors::ExpectedStatement);
    return parseAssignOrCall(false);
}

// Declares each listed name. Dim emits no statement: an array with bounds is recorded in the
// scope's arrays list together with its slot.
ScriptStmt *ScriptParser::parseDim()
{
    advance(); // Dim / Public / Private
    for (;;) {
        const ScriptToken at = tok();
        const QString name = expectIdentifier();
        declareVariable(name, at);
        if (accept(ScriptToken::LParen)) {
            ScriptArrayDecl decl;
            // The slot is looked up after declaration rather than taken from addSlot(), because
            // declareVariable() may have reused an existing or implicit slot.
            decl.slot = m_proc ? m_proc->locals.value(name.toLower()) : m_program->globals.value(name.toLower());
            parseBounds(&decl.bounds);
            if (m_proc)
                m_proc->arrays.push_back(decl);
            else
                m_program->arrays.push_back(decl);
        }
        if (!accept(ScriptToken::Comma))
            break;
    }
    return nullptr;
}

// Each name listed after Erase becomes an item target with empty bounds.
ScriptStmt *ScriptParser::parseErase()
{
    ScriptStmt *s = newStmt(StmtKind::Erase);
    advance();
    for (;;) {
        ScriptReDimItem item;
        item.target = makeIdent(expectIdentifier(), s->line);
        s->items.push_back(std::move(item));
        if (!accept(ScriptToken::Comma))
            break;
    }
    return s;
}

// Parses the constant bounds of a Dim or field array; the caller has already consumed '('. An
// immediate ')' leaves bounds empty.
void ScriptParser::parseBounds(std::vector<qint64> *bounds)
{
    // after '(': constant upper bounds, or none for a dynamic array
    if (accept(ScriptToken::RParen))
        return;
    for (;;) {
        // Each bound is an integral literal, or the name of a constant (procedure constants first,
        // then module ones), optionally preceded by a minus sign.
        const bool neg = accept(ScriptToken::Minus);
        ScriptValue v;
        if (tok().kind == ScriptToken::Literal) {
            v = tok().value;
            advance();
        } else if (tok().kind == ScriptToken::Identifier) {
            const QString key = tok().lower;
            if (m_proc && m_proc->constants.contains(key))
                v = m_proc->constants.value(key);
            else if (m_program->constants.contains(key))
                v = m_program->constants.value(key);
            else
                fail(ScriptErrors::ExpectedInteger);
            advance();
        } else {
            fail(ScriptErrors::ExpectedInteger);
        }
        // Boolean constants are refused even though they count as integral.
        if (!v.isIntegral() || v.type() == ScriptValue::Boolean)
            fail(ScriptErrors::ExpectedInteger);
        qint64 ub = v.intValue();
        if (neg)
            ub = -ub;
        // The only negative bound allowed is -1; for example Dim a(-1) is accepted, while Dim
        // a(-2) fails with ExpectedInteger. The limit of 60 dimensions is checked after each push.
        if (ub < 0 && !(neg && ub == -1))
            fail(ScriptErrors::ExpectedInteger);
        bounds->push_back(ub);
        if (bounds->size() > 60)
            fail(ScriptErrors::SyntaxError);
        if (accept(ScriptToken::Comma))
            continue;
        expect(ScriptToken::RParen, ScriptErrors::ExpectedCloseParen);
        break;
    }
}

// Unlike Dim, ReDim bounds are arbitrary expressions evaluated at run time, up to 60 per array,
// and the Preserve flag is kept in s->flag.
ScriptStmt *ScriptParser::parseReDim()
{
    ScriptStmt *s = newStmt(StmtKind::ReDim);
    advance();
    s->flag = acceptWord("preserve");
    for (;;) {
        ScriptReDimItem item;
        const QString name = expectIdentifier();
        const QString key = name.toLower();
        // Inside a procedure, a name counts as known if it is a local, a global, or a field of the
        // class being parsed. At module level, only globals count.
        const bool known = m_proc ? (m_proc->locals.contains(key) || m_program->globals.contains(key)
                                     || (m_class && m_class->fields.contains(key)))
                                  : m_program->globals.contains(key);
        // A name that is not yet known and is not a constant or procedure gets a new slot in the
        // current scope via addSlot(), bypassing the redefinition checks of declareVariable().
        if (!known && !(m_proc && m_proc->constants.contains(key)) && !m_program->constants.contains(key)
            && !m_program->procs.contains(key))
            addSlot(key); // ReDim declares the variable
        item.target = makeIdent(name, s->line);
        expect(ScriptToken::LParen, ScriptErrors::ExpectedParen);
        for (;;) {
            item.bounds.push_back(parseExpr());
            if (item.bounds.size() > 60)
                fail(ScriptErrors::SyntaxError);
            if (accept(ScriptToken::Comma))
                continue;
            expect(ScriptToken::RParen, ScriptErrors::ExpectedCloseParen);
            break;
        }
        s->items.push_back(std::move(item));
        if (!accept(ScriptToken::Comma))
            break;
    }
    return s;
}

// Reads the value of a Const: a literal, or one of the keywords True, False, Empty, Null or
// Nothing. The token is checked first and consumed once after the choice is made.
ScriptValue ScriptParser::parseConstValue()
{
    const bool neg = accept(ScriptToken::Minus);
    ScriptValue v;
    if (tok().kind == ScriptToken::Literal) {
        v = tok().value;
    } else if (isWord("true")) {
        v = ScriptValue::fromBool(true);
    } else if (isWord("false")) {
        v = ScriptValue::fromBool(false);
    } else if (isWord("empty")) {
        v = ScriptValue();
    } else if (isWord("null")) {
        v = ScriptValue::null();
    } else if (isWord("nothing")) {
        v = ScriptValue::nothing();
    } else {
        fail(ScriptErrors::ExpectedLiteralConstant);
    }
    advance();
    // A leading minus is allowed only on Integer, Long and Double values; any other type fails
    // with ExpectedLiteralConstant.
    if (neg) {
        switch (v.type()) {
        case ScriptValue::Integer:
            // +32768 does not fit in qint16, so negating the Integer -32768 yields the Long 32768.
            // Any other Integer, for example 5, stays an Integer (-5).
            v = v.intValue() == -32768 ? ScriptValue::fromLong(32768) : ScriptValue::fromInteger(qint16(-v.intValue()));
            break;
        case ScriptValue::Long:
            // The Long value is widened to 64 bits before negation.
            v = ScriptValue::fromInt64(-qint64(v.intValue()));
            break;
        case ScriptValue::Double:
            v = ScriptValue::fromDouble(-v.doubleValue());
            break;
        default:
            fail(ScriptErrors::ExpectedLiteralConstant);
        }
    }
    return v;
}

// Constants are stored as values in the procedure's or module's constants table and emit no
// statement. parseBounds() reads its constant names from these tables.
ScriptStmt *ScriptParser::parseConst()
{
    advance();
    for (;;) {
        const ScriptToken at = tok();
        const QString name = expectIdentifier();
        const QString key = name.toLower();
        expect(ScriptToken::Equal, ScriptErrors::ExpectedEqual);
        const ScriptValue v = parseConstValue();
        // A procedure constant may not share a name with a local or another procedure constant. A
        // module constant also may not match a procedure.
        if (m_proc) {
            if (m_proc->locals.contains(key) || m_proc->constants.contains(key))
                failAt(ScriptErrors::NameRedefined, at);
            m_proc->constants.insert(key, v);
        } else {
            if (m_program->globals.contains(key) || m_program->constants.contains(key) || m_program->procs.contains(key))
                failAt(ScriptErrors::NameRedefined, at);
            m_program->constants.insert(key, v);
        }
        if (!accept(ScriptToken::Comma))
            break;
    }
    return nullptr;
}

// Reads the colon-separated statements of a single-line If branch. It stops at a newline or end of
// input, at End If, or at Else when stopAtElse is set. Block keywords such as For or Do are
// reserved, so with singleLine set they fail with ExpectedStatement, while a nested If is still
// allowed.
void ScriptParser::parseSingleLineBody(ScriptBlock *block, bool stopAtElse)
{
    for (;;) {
        if (stopAtElse && isWord("else"))
            return;
        if (isWord("end") && isWordAt(1, "if"))
            return;
        if (tok().kind == ScriptToken::Newline || tok().kind == ScriptToken::End)
            return;
        if (accept(ScriptToken::Colon))
            continue;
        ScriptStmt *s = parseStatement(true);
        if (s)
            block->push_back(s);
        // After each statement, the only things allowed to follow are a separator, an Else that
        // ends this branch, or End If.
        if (!(atEndOfStatement() || (stopAtElse && isWord("else")) || (isWord("end") && isWordAt(1, "if"))))
            fail(ScriptErrors::ExpectedEndOfStatement);
    }
}

// Parses an If statement in either its single-line or its block form into a list of condition
// branches plus an optional Else body.
ScriptStmt *ScriptParser::parseIf()
{
    enter();
    DepthGuard guard(&m_depth);
    ScriptStmt *s = newStmt(StmtKind::If);
    advance();
    ScriptCondBlock first;
    first.line = s->line;
    first.cond = parseExpr();
    expectWord("then", ScriptErrors::ExpectedThen);
    // Any token after Then other than a newline or end of input, including a colon, selects the
    // single-line form.
    if (tok().kind != ScriptToken::Newline && tok().kind != ScriptToken::End) {
        // single-line If
        parseSingleLineBody(&first.body, true);
        s->branches.push_back(std::move(first));
        if (acceptWord("else")) {
            s->hasElse = true;
            parseSingleLineBody(&s->elseBody, false);
        }
        // A trailing End If is optional here. parseSingleLineBody() stops at End only when If
        // follows it, so the unconditional advance() always skips that If.
        if (acceptWord("end")) // If c Then stmt End If
            advance();
        return s;
    }
    // First branch of the block form; ElseIf branches follow in order, and Else, if present, must
    // come last.
    parseBlock(&first.body, {"elseif", "else", "end"});
    s->branches.push_back(std::move(first));
    for (;;) {
        // The ElseIf line is taken before acceptWord() consumes the token, so the branch reports
        // where the ElseIf stands.
        const int branchLine = tok().line;
        if (acceptWord("elseif")) {
            ScriptCondBlock b;
            b.line = branchLine;
            b.cond = parseExpr();
            expectWord("then", ScriptErrors::ExpectedThen);
            // A statement on the ElseIf line is parsed as single-line statements, and the block
            // lines below are appended to the same body.
            if (!atEndOfStatement()) {
                // ElseIf c Then stmt on the same line
                parseSingleLineBody(&b.body, false);
                ScriptBlock more;
                parseBlock(&more, {"elseif", "else", "end"});
                b.body.insert(b.body.end(), more.begin(), more.end());
            } else {
                parseBlock(&b.body, {"elseif", "else", "end"});
            }
            s->branches.push_back(std::move(b));
            continue;
        }
        if (acceptWord("else")) {
            s->hasElse = true;
            parseBlock(&s->elseBody, {"end"});
        }
        break;
    }
    if (!acceptWord("end"))
        fail(ScriptErrors::ExpectedEnd);
    expectWord("if", ScriptErrors::ExpectedIf);
    return s;
}

// Reads Select Case expr followed by its Case branches; each branch keeps its list of values and
// its body. Any token other than Case or End before the first Case makes the loop end and then
// fails with ExpectedEnd.
ScriptStmt *ScriptParser::parseSelect()
{
    enter();
    DepthGuard guard(&m_depth);
    ScriptStmt *s = newStmt(StmtKind::Select);
    advance();
    expectWord("case", ScriptErrors::ExpectedCase);
    s->cond = parseExpr();
    expectEndOfStatement();
    skipNewlines();
    for (;;) {
        const int caseLine = tok().line;
        if (!acceptWord("case"))
            break;
        // Case Else ends the list of cases; its body runs until End.
        if (acceptWord("else")) {
            s->hasElse = true;
            parseBlock(&s->elseBody, {"end"});
            break;
        }
        ScriptCondBlock b;
        b.line = caseLine;
        for (;;) {
            // Values are comma-separated expressions, for example Case 1, 2, x.
            b.values.push_back(parseExpr());
            if (!accept(ScriptToken::Comma))
                break;
        }
        // the Case's first statement may follow on the same line
        parseBlock(&b.body, {"case", "end"});
        s->branches.push_back(std::move(b));
    }
    if (!acceptWord("end"))
        fail(ScriptErrors::ExpectedEnd);
    expectWord("select", ScriptErrors::ExpectedSelect);
    return s;
}

// Handles For Each v In expr and For v = a To b [Step c]. Both push a For entry, so Exit For is
// valid inside either.
ScriptStmt *ScriptParser::parseFor()
{
    enter();
    DepthGuard guard(&m_depth);
    advance();
    ScriptStmt *s;
    if (acceptWord("each")) {
        s = newStmt(StmtKind::ForEach);
        const QString name = expectIdentifier();
        s->target = makeIdent(name, s->line);
        expectWord("in", ScriptErrors::ExpectedIn);
        s->value = parseExpr();
    } else {
        s = newStmt(StmtKind::For);
        // This repeats the identifier test so that a bad loop variable reports
        // InvalidForLoopControl rather than ExpectedIdentifier.
        if (tok().kind != ScriptToken::Identifier || isReserved(tok()))
            fail(ScriptErrors::InvalidForLoopControl);
        const QString name = expectIdentifier();
        s->target = makeIdent(name, s->line);
        expect(ScriptToken::Equal, ScriptErrors::ExpectedEqual);
        s->value = parseExpr();
        expectWord("to", ScriptErrors::ExpectedTo);
        s->to = parseExpr();
        if (acceptWord("step"))
            s->step = parseExpr();
    }
    expectEndOfStatement();
    m_loops.push_back(ExitKind::For);
    parseBlock(&s->body, {"next"});
    m_loops.pop_back();
    // condLine records where Next stands.
    s->condLine = tok().line;
    if (!acceptWord("next"))
        fail(ScriptErrors::ExpectedNext);
    if (tok().kind == ScriptToken::Identifier && !isReserved(tok())) {
        if (tok().lower != s->target->key)
            fail(ScriptErrors::ExpectedEndOfStatement);
        advance();
    }
    return s;
}

// The condition may stand after Do or after Loop, never both. until selects the Until sense, and
// condAtEnd marks a condition placed after Loop.
ScriptStmt *ScriptParser::parseDo()
{
    enter();
    DepthGuard guard(&m_depth);
    ScriptStmt *s = newStmt(StmtKind::Do);
    advance();
    if (isWord("while") || isWord("until")) {
        s->until = isWord("until");
        s->condLine = tok().line;
        advance();
        s->cond = parseExpr();
    }
    // After Do, only While, Until or the end of the statement may follow.
    if (!atEndOfStatement())
        fail(ScriptErrors::ExpectedWhileUntilOrEnd);
    m_loops.push_back(ExitKind::Do);
    parseBlock(&s->body, {"loop"});
    m_loops.pop_back();
    if (!acceptWord("loop"))
        fail(ScriptErrors::ExpectedLoop);
    // A second condition after Loop, when Do already had one, fails with ExpectedEndOfStatement.
    if (isWord("while") || isWord("until")) {
        if (s->cond)
            fail(ScriptErrors::ExpectedEndOfStatement);
        s->until = isWord("until");
        s->condLine = tok().line;
        advance();
        s->cond = parseExpr();
        s->condAtEnd = true;
    }
    return s;
}

// While ... Wend is built as a Do statement with its condition at the top and condLine set to the
// While line.
ScriptStmt *ScriptParser::parseWhile()
{
    enter();
    DepthGuard guard(&m_depth);
    ScriptStmt *s = newStmt(StmtKind::Do);
    s->condLine = s->line;
    advance();
    s->cond = parseExpr();
    expectEndOfStatement();
    // Exit Do is not valid inside While ... Wend
    m_loops.push_back(ExitKind::None);
    // The None entry matches no Exit kind. parseExit() scans the whole list, so an Exit inside
    // While is accepted only if an enclosing loop or procedure of that kind is open.
    parseBlock(&s->body, {"wend"});
    m_loops.pop_back();
    if (!acceptWord("wend"))
        fail(ScriptErrors::ExpectedWend);
    return s;
}

// Parses Exit followed by Do, For, Sub, Function or Property. The kind must match some entry of
// m_loops; for example, Exit For inside a Do nested in a For is valid, while Exit Sub at module
// level fails.
ScriptStmt *ScriptParser::parseExit()
{
    ScriptStmt *s = newStmt(StmtKind::Exit);
    advance();
    ExitKind k;
    if (isWord("do"))
        k = ExitKind::Do;
    else if (isWord("for"))
        k = ExitKind::For;
    else if (isWord("sub"))
        k = ExitKind::Sub;
    else if (isWord("function"))
        k = ExitKind::Function;
    else if (isWord("property"))
        k = ExitKind::Property;
    else
        fail(ScriptErrors::InvalidExitStatement);
    bool valid = false;
    for (ExitKind open : m_loops) {
        if (open == k)
            valid = true;
    }
    if (!valid)
        fail(ScriptErrors::InvalidExitStatement);
    advance();
    s->exit = k;
    return s;
}

// s->flag is true for On Error Resume Next and false for On Error GoTo 0. No other GoTo target is
// accepted: the operand must be an integral literal equal to 0.
ScriptStmt *ScriptParser::parseOnError()
{
    ScriptStmt *s = newStmt(StmtKind::OnError);
    advance();
    expectWord("error", ScriptErrors::SyntaxError);
    if (acceptWord("resume")) {
        expectWord("next", ScriptErrors::SyntaxError);
        s->flag = true;
    } else if (acceptWord("goto")) {
        if (tok().kind != ScriptToken::Literal || !tok().value.isIntegral() || tok().value.intValue() != 0)
            fail(ScriptErrors::SyntaxError);
        advance();
        s->flag = false;
    } else {
        fail(ScriptErrors::SyntaxError);
    }
    return s;
}

// Parses With expr ... End With. s->value is the object expression, and s->target is a WithObject
// node whose slot holds that object while the body runs.
ScriptStmt *ScriptParser::parseWith()
{
    enter();
    DepthGuard guard(&m_depth);
    ScriptStmt *s = newStmt(StmtKind::With);
    advance();
    s->value = parseExpr();
    expectEndOfStatement();
    ScriptExpr *w = newExpr(ExprKind::WithObject);
    // globalFallback records that the With appears in module-level code, where the slot is a
    // global.
    w->globalFallback = (m_proc == nullptr);
    // Each With gets its own hidden slot named from a running counter, so nested and consecutive
    // With blocks never share one; the first uses counter value 0.
    w->slot = addSlot(QStringLiteral("\x01with%1").arg(m_withCount++));
    s->target = w;
    // Inside the body, .name resolves against the innermost With, the back of this stack, as
    // parsePrimary() shows.
    m_withStack.push_back(w);
    parseBlock(&s->body, {"end"});
    m_withStack.pop_back();
    if (!acceptWord("end"))
        fail(ScriptErrors::ExpectedEnd);
    expectWord("with", ScriptErrors::ExpectedWith);
    return s;
}

// Parses a statement that starts with a name, member or index expression. An '=' after the target
// makes it an assignment; otherwise it is a call, with optional arguments written without
// parentheses.
ScriptStmt *ScriptParser::parseAssignOrCall(bool isSet)
{
    const int line = tok().line;
    // parsePostfix() has already taken any (...) after the name as an argument list, which the
    // code below may have to reinterpret.
    ScriptExpr *lhs = parsePostfix();
    if (lhs->kind != ExprKind::Ident && lhs->kind != ExprKind::Member && lhs->kind != ExprKind::Index)
        fail(isSet ? ScriptErrors::ExpectedIdentifier : ScriptErrors::ExpectedStatement);
    if (accept(ScriptToken::Equal)) {
        ScriptStmt *s = newStmt(StmtKind::Assign);
        s->line = line;
        s->isSet = isSet;
        s->target = lhs;
        s->value = parseExpr();
        return s;
    }
    // Set requires an assignment.
    if (isSet)
        fail(ScriptErrors::ExpectedEqual);

    ScriptStmt *s = newStmt(StmtKind::Call);
    s->line = line;
    s->value = lhs;
    // The call ends here, with only its parenthesised arguments if any. Else can also end it
    // inside a single-line If.
    if (atEndOfStatement() || isWord("else")) {
        // S() with no arguments is allowed, while S(a, b) used as a statement fails with
        // CannotUseParens. An Index node, such as a(1)(2), is left as it is.
        if (lhs->hasArgs && lhs->kind != ExprKind::Index) {
            if (lhs->args.size() > 1)
                fail(ScriptErrors::CannotUseParens);
            if (lhs->args.size() == 1) {
                // Name(x) as a statement passes x by value
                ScriptExpr *p = newExpr(ExprKind::Paren);
                p->a = lhs->args[0];
                lhs->args[0] = p;
            }
        }
        return s;
    }
    // Name args..., where a first argument may itself start with '('
    std::vector<ScriptExpr *> args;
    // Here tokens follow S(x), as in S (a) + b, c. The parentheses were really the start of the
    // first argument, so (x) is rebuilt as a Paren node and the first argument is re-parsed around
    // it.
    if (lhs->hasArgs) {
        if (lhs->args.size() != 1 || lhs->kind == ExprKind::Index)
            fail(ScriptErrors::CannotUseParens);
        ScriptExpr *p = newExpr(ExprKind::Paren);
        p->a = lhs->args[0];
        lhs->args.clear();
        lhs->hasArgs = false;
        // parsePrimary() returns this pending node as the first primary of the next expression.
        // While it is pending, parseBinary() skips Not and parseSigned() skips signs, so the node
        // is taken at once and the parse continues with the operators that follow it.
        m_pendingPrimary = p;
        args.push_back(parseExpr());
        // If the pending node was never consumed, the tokens after the parentheses could not start
        // an expression.
        if (m_pendingPrimary)
            fail(ScriptErrors::SyntaxError);
        // Without a comma, the rebuilt expression is the only argument; for example S (a) + b gets
        // the single argument (a)+b.
        if (!accept(ScriptToken::Comma)) {
            lhs->args = args;
            lhs->hasArgs = true;
            measured(lhs);
            return s;
        }
    }
    for (;;) {
        // S a, , b: an argument left out
        args.push_back(tok().kind == ScriptToken::Comma ? newExpr(ExprKind::Literal) : parseExpr());
        // A comma in place of an argument yields a Literal node with its default value, the same
        // node the Empty keyword produces, so S a, , b passes three arguments. More than 1000
        // arguments fail.
        if (args.size() > 1000)
            fail(ScriptErrors::SyntaxError);
        if (!accept(ScriptToken::Comma))
            break;
    }
    lhs->args = std::move(args);
    lhs->hasArgs = true;
    measured(lhs);
    return s;
}

// Entry point for any full expression. It counts toward the nesting limit and starts at the
// loosest operator level.
ScriptExpr *ScriptParser::parseExpr()
{
    enter();
    DepthGuard guard(&m_depth);
    return parseBinary(0);
}

namespace {
// Binary operator levels from the loosest: Imp, Eqv, Xor, Or, And, (Not), comparison, &, + -, Mod, \, * /
bool binaryOp(const ScriptToken &t, int level, Op *op)
{
    // Tells whether token t is a binary operator at the given level and stores the operator in op.
    // Word operators only match unescaped identifiers, and level 5 includes Is alongside the
    // comparison symbols.
    const bool word = t.kind == ScriptToken::Identifier && !t.escaped;
    switch (level) {
    case 0:
        if (word && t.lower == QLatin1String("imp")) { *op = Op::Imp; return true; }
        return false;
    case 1:
        if (word && t.lower == QLatin1String("eqv")) { *op = Op::Eqv; return true; }
        return false;
    case 2:
        if (word && t.lower == QLatin1String("xor")) { *op = Op::Xor; return true; }
        return false;
    case 3:
        if (word && t.lower == QLatin1String("or")) { *op = Op::Or; return true; }
        return false;
    case 4:
        if (word && t.lower == QLatin1String("and")) { *op = Op::And; return true; }
        return false;
    case 5:
        switch (t.kind) {
        case ScriptToken::Equal: *op = Op::Eq; return true;
        case ScriptToken::NotEqual: *op = Op::Ne; return true;
        case ScriptToken::Less: *op = Op::Lt; return true;
        case ScriptToken::Greater: *op = Op::Gt; return true;
        case ScriptToken::LessEqual: *op = Op::Le; return true;
        case ScriptToken::GreaterEqual: *op = Op::Ge; return true;
        default: break;
        }
        if (word && t.lower == QLatin1String("is")) { *op = Op::Is; return true; }
        return false;
    case 6:
        if (t.kind == ScriptToken::Concat) { *op = Op::Concat; return true; }
        return false;
    case 7:
        if (t.kind == ScriptToken::Plus) { *op = Op::Add; return true; }
        if (t.kind == ScriptToken::Minus) { *op = Op::Sub; return true; }
        return false;
    case 8:
        if (word && t.lower == QLatin1String("mod")) { *op = Op::Mod; return true; }
        return false;
    case 9:
        if (t.kind == ScriptToken::Backslash) { *op = Op::IntDiv; return true; }
        return false;
    case 10:
        if (t.kind == ScriptToken::Star) { *op = Op::Mul; return true; }
        if (t.kind == ScriptToken::Slash) { *op = Op::Div; return true; }
        return false;
    }
    return false;
}
constexpr int NotLevel = 5;   // Not binds looser than comparisons, tighter than And
constexpr int LastLevel = 10;
} // namespace

// Precedence climbing. Each level parses operands at the next tighter level and folds repeated
// operators to the left; for example a - b - c becomes (a - b) - c. Levels past LastLevel hand
// over to the unary, power and postfix parsers.
ScriptExpr *ScriptParser::parseBinary(int level)
{
    if (level > LastLevel)
        return parseUnary();
    // A Not at the start of a comparison-level operand is parsed by parseNot(). It is skipped
    // while a pending primary waits to be consumed.
    if (level == NotLevel && !m_pendingPrimary && isWord("not"))
        return parseNot();
    ScriptExpr *left = parseBinary(level + 1);
    Op op;
    while (binaryOp(tok(), level, &op)) {
        advance();
        ScriptExpr *e = newExpr(ExprKind::Binary);
        e->op = op;
        e->a = left;
        // A Not may also start the right operand of a comparison; for example a = Not b parses as
        // a = (Not b).
        e->b = (level == NotLevel && isWord("not")) ? parseNot() : parseBinary(level + 1);
        // For comparison operators, the node records which operands are written as literals: a
        // plain literal, or a negated non-string literal such as -5. A negated Double literal is
        // already folded into a single Literal by parseSigned().
        if (op >= Op::Eq && op <= Op::Ge) {
            // a literal with a sign (-5) compares as a literal too
            auto literal = [](const ScriptExpr *x) {
                return x->kind == ExprKind::Literal
                    || (x->kind == ExprKind::Unary && x->op == Op::Neg && x->a->kind == ExprKind::Literal
                        && !x->a->value.isString());
            };
            e->leftLiteral = literal(left);
            e->rightLiteral = literal(e->b);
        }
        left = measured(e);
    }
    return left;
}

// Not applies to everything at the comparison level and tighter. For example, Not a = b becomes
// Not (a = b), while Not a And b becomes (Not a) And b. Repeated Not words nest.
ScriptExpr *ScriptParser::parseNot()
{
    enter();
    DepthGuard guard(&m_depth);
    advance(); // Not
    ScriptExpr *e = newExpr(ExprKind::Unary);
    e->op = Op::Not;
    e->a = isWord("not") ? parseNot() : parseBinary(NotLevel);
    return measured(e);
}

// Unary signs are handled inside parsePow() via parseSigned(), so this only starts that chain.
ScriptExpr *ScriptParser::parseUnary()
{
    return parsePow();
}

// A sign binds tighter than ^ (-3 ^ 2 is 9).
ScriptExpr *ScriptParser::parseSigned()
{
    // A sign is recognised only when no pending primary waits, so that parseAssignOrCall()'s
    // rebuilt argument is taken first. Each sign counts toward the nesting limit.
    if (!m_pendingPrimary && (tok().kind == ScriptToken::Minus || tok().kind == ScriptToken::Plus)) {
        enter();
        DepthGuard guard(&m_depth);
        const bool neg = tok().kind == ScriptToken::Minus;
        advance();
        ScriptExpr *operand = parseSigned();
        // A leading plus is simply dropped, and the operand is returned as is.
        if (!neg)
            return operand;
        // Negation of a Double literal is folded into the literal. Any other operand, including
        // integer literals, gets a Neg node, so -5 is Unary(Neg, 5).
        if (operand->kind == ExprKind::Literal && operand->value.type() == ScriptValue::Double) {
            operand->value = ScriptValue::fromDouble(-operand->value.doubleValue());
            return operand;
        }
        ScriptExpr *e = newExpr(ExprKind::Unary);
        e->op = Op::Neg;
        e->a = operand;
        return measured(e);
    }
    return parsePostfix();
}

// ^ is left-associative here, so 2 ^ 3 ^ 2 parses as (2 ^ 3) ^ 2. Both operands come from
// parseSigned(), which also allows 2 ^ -1.
ScriptExpr *ScriptParser::parsePow()
{
    ScriptExpr *left = parseSigned();
    while (tok().kind == ScriptToken::Caret) {
        advance();
        ScriptExpr *right = parseSigned();
        ScriptExpr *e = newExpr(ExprKind::Binary);
        e->op = Op::Pow;
        e->a = left;
        e->b = right;
        left = measured(e);
    }
    return left;
}

// Reads a parenthesised, comma-separated argument list into args. It is entered at '(' and stops
// after the closing ')'. More than 1000 arguments fail.
void ScriptParser::parseArgs(std::vector<ScriptExpr *> *args)
{
    // at '('
    advance();
    // f() leaves the list empty.
    if (accept(ScriptToken::RParen))
        return;
    for (;;) {
        // f(a,,b): an argument left out
        if (tok().kind == ScriptToken::Comma) {
            // A comma where an argument should be records a default Literal for the missing
            // argument, as in f(a,,b) or f(,a).
            args->push_back(newExpr(ExprKind::Literal));
            advance();
            continue;
        }
        args->push_back(parseExpr());
        if (args->size() > 1000)
            fail(ScriptErrors::SyntaxError);
        if (accept(ScriptToken::Comma))
            continue;
        expect(ScriptToken::RParen, ScriptErrors::ExpectedCloseParen);
        break;
    }
}

// Applies ( ) and . suffixes to a primary from left to right. More than 400 suffixes in one chain
// fail with NestingTooDeep.
ScriptExpr *ScriptParser::parsePostfix()
{
    enter();
    DepthGuard guard(&m_depth);
    ScriptExpr *e = parsePrimary();
    int chain = 0;
    for (;;) {
        if (++chain > 400)
            fail(ScriptErrors::NestingTooDeep);
        // Parentheses may follow a name, member, index or With object; after any other primary,
        // such as a literal or (expr), a '(' ends the chain.
        if (tok().kind == ScriptToken::LParen
            && (e->kind == ExprKind::Ident || e->kind == ExprKind::Member || e->kind == ExprKind::Index
                || e->kind == ExprKind::WithObject)) {
            // The first (...) after a name or member becomes that node's own arguments. A further
            // (...), as in a(1)(2), wraps the result in an Index node: Index(a(1), [2]).
            if ((e->kind == ExprKind::Ident || e->kind == ExprKind::Member) && !e->hasArgs) {
                e->hasArgs = true;
                parseArgs(&e->args);
                measured(e);
            } else {
                ScriptExpr *idx = newExpr(ExprKind::Index);
                idx->a = e;
                idx->hasArgs = true;
                parseArgs(&idx->args);
                e = measured(idx);
            }
            continue;
        }
        if (tok().kind == ScriptToken::Dot) {
            advance();
            // Any identifier may follow the dot, reserved words included, so a member may be
            // spelled like a keyword, as in obj.end.
            if (tok().kind != ScriptToken::Identifier)
                fail(ScriptErrors::ExpectedIdentifier);
            ScriptExpr *m = newExpr(ExprKind::Member);
            m->a = e;
            m->name = tok().text;
            m->key = tok().lower;
            advance();
            e = measured(m);
            continue;
        }
        break;
    }
    return e;
}

// Produces the innermost operand. A pending primary set by parseAssignOrCall() takes priority over
// the current token and is handed out only once.
ScriptExpr *ScriptParser::parsePrimary()
{
    if (m_pendingPrimary) {
        ScriptExpr *p = m_pendingPrimary;
        m_pendingPrimary = nullptr;
        return p;
    }
    const ScriptToken &t = tok();
    switch (t.kind) {
    case ScriptToken::Literal: {
        ScriptExpr *e = newExpr(ExprKind::Literal);
        e->value = t.value;
        advance();
        return e;
    }
    case ScriptToken::LParen: {
        advance();
        ScriptExpr *e = newExpr(ExprKind::Paren);
        e->a = parseExpr();
        expect(ScriptToken::RParen, ScriptErrors::ExpectedCloseParen);
        return measured(e);
    }
    // A leading '.' is valid only inside With, and it becomes a Member of the innermost With
    // object.
    case ScriptToken::WithDot: {
        if (m_withStack.empty())
            fail(ScriptErrors::SyntaxError);
        advance();
        if (tok().kind != ScriptToken::Identifier)
            fail(ScriptErrors::ExpectedIdentifier);
        ScriptExpr *m = newExpr(ExprKind::Member);
        m->a = m_withStack.back();
        m->name = tok().text;
        m->key = tok().lower;
        advance();
        return m;
    }
    case ScriptToken::Identifier: {
        ScriptExpr *e = nullptr;
        // An escaped identifier is always a name reference, whatever its spelling.
        if (t.escaped) {
            e = makeIdent(t.text, t.line);
            advance();
            return e;
        }
        // New takes a class name, which is stored on the node but not registered through
        // makeIdent().
        if (t.lower == QLatin1String("new")) {
            advance();
            if (tok().kind != ScriptToken::Identifier || isReserved(tok()))
                fail(ScriptErrors::ExpectedIdentifier);
            e = newExpr(ExprKind::New);
            e->name = tok().text;
            e->key = tok().lower;
            advance();
            return e;
        }
        if (t.lower == QLatin1String("me")) {
            e = newExpr(ExprKind::Me);
            advance();
            return e;
        }
        // True, False, Empty, Null and Nothing become literal nodes. Empty keeps the Literal
        // node's default value.
        if (t.lower == QLatin1String("true") || t.lower == QLatin1String("false")) {
            e = newExpr(ExprKind::Literal);
            e->value = ScriptValue::fromBool(t.lower == QLatin1String("true"));
        } else if (t.lower == QLatin1String("empty")) {
            e = newExpr(ExprKind::Literal);
        } else if (t.lower == QLatin1String("null")) {
            e = newExpr(ExprKind::Literal);
            e->value = ScriptValue::null();
        } else if (t.lower == QLatin1String("nothing")) {
            e = newExpr(ExprKind::Literal);
            e->value = ScriptValue::nothing();
        }
        if (e) {
            advance();
            return e;
        }
        // Any other reserved word cannot start an expression, for example a stray Then.
        if (isReserved(t))
            fail(ScriptErrors::ExpectedExpression);
        e = makeIdent(t.text, t.line);
        advance();
        return e;
    }
    // fail() always throws, so no return statement is needed after the switch.
    default:
        fail(ScriptErrors::ExpectedExpression);
    }
}
