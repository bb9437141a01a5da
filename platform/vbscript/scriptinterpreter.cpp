/*
 * Runs a parsed script program. `load` parses source into a new ScriptProgram, binds every
 * identifier to a slot, constant, procedure, builtin or registry routine, and rewrites plain
 * assignments into faster statement kinds. `runModule`, `call`, `exec` and `eval` then walk
 * statements and expressions against a ScriptFrame whose refs point at the variable storage, so
 * ByRef parameters alias the caller's variables. Errors travel as thrown ScriptError and are
 * caught per statement while the frame resumes on error, then recorded in the Err object. Text run
 * by Execute, ExecuteGlobal or Eval is compiled into the same program and cached, and queued
 * Class_Terminate calls run between statements.
 */
#include "scriptinterpreter.h"

#include "scriptarray.h"
#include "scriptbridge.h"
#include "scriptbuiltins.h"
#include "scriptclassinstance.h"
#include "scripterrobject.h"
#include "scripterror.h"
#include "scripthost.h"
#include "scriptlexer.h"
#include "scriptoperators.h"
#include "scriptparser.h"
#include "scriptqobject.h"
#include "scriptregistry.h"

namespace {
// Makes a frame the current one for a scope; the one current before comes
// back when the scope ends, also when it ends by an error.
class CurrentFrame
{
public:
    // Keeps a reference to the interpreter's current-frame pointer and its old value, so the
    // destructor puts the old frame back even when the scope is left by a thrown error; copying is
    // deleted so that only one object restores it.
    CurrentFrame(ScriptFrame *&current, ScriptFrame *frame) : m_current(current), m_saved(current) { current = frame; }
    ~CurrentFrame() { m_current = m_saved; }
    CurrentFrame(const CurrentFrame &) = delete;
    CurrentFrame &operator=(const CurrentFrame &) = delete;

private:
    ScriptFrame *&m_current;
    ScriptFrame *m_saved;
};

// The error carries no line yet; `resumeAfter` fills in the current one when the error is resumed,
// and `execute` and `evaluate` overwrite it with their own line.
[[noreturn]] void fail(int number)
{
    throw ScriptError::runtime(number);
}

// Like `fail`, but records the variable or procedure name that the host shows beside the
// description.
[[noreturn]] void failNamed(int number, const QString &name)
{
    ScriptError e = ScriptError::runtime(number);
    e.name = name;
    throw e;
}

} // namespace

// Counts nested runs and calls; fails with "Out of stack space" when they nest
// too deeply or use too much of the native stack.
struct ScriptDepthCounter
{
    // The address of a local char gives the current native stack position. The outermost counter
    // (depth 0) records it as the base, and each nested counter measures its distance from that
    // base in either direction. The check comes before the increment, and a constructor that
    // throws runs no destructor, so the depth stays balanced when this fails.
    explicit ScriptDepthCounter(ScriptInterpreter *in) : m_in(in)
    {
        const char here = 0;
        const quintptr address = reinterpret_cast<quintptr>(&here);
        if (m_in->m_depth == 0)
            m_in->m_stackBase = address;
        const qptrdiff used = qptrdiff(m_in->m_stackBase - address);
        if (m_in->m_depth + 1 > ScriptInterpreter::MaxCallDepth || used > ScriptInterpreter::MaxStackBytes
            || used < -ScriptInterpreter::MaxStackBytes)
            fail(ScriptErrors::OutOfStackSpace);
        ++m_in->m_depth;
    }
    ~ScriptDepthCounter() { --m_in->m_depth; }
    ScriptInterpreter *m_in;
};

// The Err object is reference counted: the interpreter holds one reference from here until the
// destructor drops it.
ScriptInterpreter::ScriptInterpreter(ScriptHost *host, ScriptRegistry *registry)
    : m_host(host), m_registry(registry), m_err(new ScriptErrObject)
{
    m_err->ref();
}

ScriptInterpreter::~ScriptInterpreter()
{
    // no script code runs while the engine goes away (Class_Terminate included)
    m_tearingDown = true;
    // Objects are released before the program is reset, while the classes they point to still
    // exist.
    releaseAll();
    m_program.reset();
    m_err->deref();
}

// The value a Let assignment takes: an object becomes what its `primitive()` gives, and any other
// value comes back unchanged.
ScriptValue ScriptInterpreter::letValue(const ScriptValue &v)
{
    return v.isObject() ? v.primitive() : v;
}

void ScriptInterpreter::load(const QString &source)
{
    // Parses into a new program first: a compile error thrown by `parse` leaves the previous
    // program and its objects in place.
    auto program = std::make_unique<ScriptProgram>();
    ScriptParser parser(ScriptLexer::tokenize(source), program.get());
    parser.parse();
    // objects of the script loaded before are freed while their classes exist
    m_tearingDown = true;
    releaseAll();
    m_tearingDown = false;
    m_program = std::move(program);
    // module-level names first, so that implicit module variables exist before
    // the procedures look for them
    for (ScriptExpr *e : m_program->identifiers) {
        if (!e->scope)
            resolve(e);
    }
    // Procedure-level identifiers are resolved second. They may add implicit locals to their
    // procedure, or reuse a module implicit global that the first pass created.
    for (ScriptExpr *e : m_program->identifiers) {
        if (e->scope)
            resolve(e);
    }
    // Must come after resolving, since the rewrites read each identifier's kind and slot.
    optimize(m_program->stmtPool.begin(), m_program->stmtPool.end());
    // The global pointers are rebuilt from nothing: `growGlobals` adds one pointer per global
    // name, then each module-level array declaration gets its array in its slot.
    m_globalRefs.clear();
    growGlobals();
    initArrays(m_program->arrays, m_globalRefs);
}

namespace {

// An expression is pure when evaluating it runs no script code and changes no variable: literals,
// argument-less locals, globals, constants and fields, and paren, unary and binary combinations of
// them. Calls, indexes, members and everything else are impure. Nesting deeper than 400 counts as
// impure, which only loses the fast path.
bool computePure(ScriptExpr *e, int depth = 0)
{
    if (depth > 400)
        return false;
    switch (e->kind) {
    case ExprKind::Literal:
        return true;
    case ExprKind::Ident:
        return !e->hasArgs
            && (e->ident == IdentKind::Local || e->ident == IdentKind::Global || e->ident == IdentKind::Constant
                || e->ident == IdentKind::Field);
    case ExprKind::Paren:
    case ExprKind::Unary:
        return computePure(e->a, depth + 1);
    case ExprKind::Binary:
        // Is and comparisons of objects may read default properties: still no script code
        return computePure(e->a, depth + 1) && computePure(e->b, depth + 1);
    default:
        return false;
    }
}

// A local or module variable written without arguments: the only kind of target that AssignVar and
// Append write straight into.
bool isVariable(const ScriptExpr *e)
{
    return e->kind == ExprKind::Ident && !e->hasArgs && (e->ident == IdentKind::Local || e->ident == IdentKind::Global);
}

bool sameVariable(const ScriptExpr *a, const ScriptExpr *b)
{
    // Both must be plain variables of the same kind and slot, so a local and a global with equal
    // slot numbers never match.
    return isVariable(a) && isVariable(b) && a->ident == b->ident && a->slot == b->slot;
}

// Whether a procedure's code can reach the variable other than through its
// name: a module variable, or a parameter passed by reference.
bool reachableFromCalls(const ScriptExpr *target)
{
    // Parameters occupy a procedure's first slots, so a slot below `params.size()` is a parameter.
    // Only a ByRef one can alias a variable that called code reaches; other locals cannot be seen
    // by callees.
    if (target->ident == IdentKind::Global)
        return true;
    const ScriptProc *p = target->scope;
    return p && size_t(target->slot) < p->params.size() && p->params[size_t(target->slot)].byRef;
}

// Whether an operand may be evaluated after the variable has been appended to:
// it does not use the variable and cannot change it.
bool appendable(const ScriptExpr *e, const ScriptExpr *target, bool callsReach, int depth = 0)
{
    // A missing operand never blocks the rewrite; one nested more than 400 deep always does.
    if (!e || depth > 400)
        return !e;
    switch (e->kind) {
    case ExprKind::Literal:
        return true;
    case ExprKind::Ident:
        // An operand that reads the target would see the parts already appended, so `s = s & "a" &
        // s` keeps the general path.
        if ((e->ident == IdentKind::Local || e->ident == IdentKind::Global) && e->ident == target->ident
            && e->slot == target->slot)
            return false;
        // Execute, ExecuteGlobal and Eval run arbitrary text that can name the variable, so they
        // block the rewrite even when no call can otherwise reach it.
        if (e->ident == IdentKind::Builtin) {
            const QLatin1String name(e->builtin->name);
            if (name == QLatin1String("execute") || name == QLatin1String("executeglobal")
                || name == QLatin1String("eval"))
                return false;
        } else if (callsReach
                   && (e->hasArgs || e->ident == IdentKind::Dynamic || e->ident == IdentKind::Member
                       || e->ident == IdentKind::Proc || e->ident == IdentKind::Routine)) {
            return false; // runs code that may change the variable
        }
        // Arguments of a call or index are themselves operands and must pass the same test.
        for (const ScriptExpr *a : e->args) {
            if (!appendable(a, target, callsReach, depth + 1))
                return false;
        }
        return true;
    case ExprKind::Paren:
    case ExprKind::Unary:
        return appendable(e->a, target, callsReach, depth + 1);
    case ExprKind::Binary:
        return appendable(e->a, target, callsReach, depth + 1) && appendable(e->b, target, callsReach, depth + 1);
    // A member or index read may run object code or default properties, so it blocks whenever
    // calls can reach the variable; otherwise its base and arguments are checked.
    case ExprKind::Member:
    case ExprKind::Index:
        if (callsReach)
            return false;
        for (const ScriptExpr *a : e->args) {
            if (!appendable(a, target, callsReach, depth + 1))
                return false;
        }
        return appendable(e->a, target, callsReach, depth + 1);
    default:
        // Any other kind (New, Me, a With object) is allowed only while no called code can reach
        // the variable.
        return !callsReach;
    }
}

} // namespace

// Marks every expression as pure or not, then marks `simpleArgs` (one to four arguments, all pure)
// so that `element` can index without an argument list. Then it rewrites Let statements: an
// element assignment to a local or global with simple arguments becomes AssignElement, `v = v & a
// & b` becomes Append when the operands allow it, and any other Let to a plain variable becomes
// AssignVar. Set statements and other targets stay Assign.
template<typename It>
void ScriptInterpreter::optimize(It begin, It end)
{
    // Purity is computed first because `simpleArgs` reads the purity of each argument.
    for (ScriptExpr &e : m_program->exprPool)
        e.pure = computePure(&e);
    for (ScriptExpr &e : m_program->exprPool) {
        e.simpleArgs = !e.args.empty() && e.args.size() <= 4;
        for (const ScriptExpr *a : e.args)
            e.simpleArgs = e.simpleArgs && a->pure;
    }
    for (It it = begin; it != end; ++it) {
        ScriptStmt &s = *it;
        // Only Let, not Set, to an indexed local or global with simple arguments; `exec` still
        // checks at run time that the variable holds an array.
        if (s.kind == StmtKind::Assign && !s.isSet && s.target->kind == ExprKind::Ident && s.target->hasArgs
            && s.target->simpleArgs
            && (s.target->ident == IdentKind::Local || s.target->ident == IdentKind::Global)) {
            s.kind = StmtKind::AssignElement;
            continue;
        }
        if (s.kind != StmtKind::Assign || s.isSet || !isVariable(s.target))
            continue;
        // v = v & a & b ...: appended in place, one operand after the other
        std::vector<ScriptExpr *> parts;
        // Concatenation groups to the left, so `v & a & b` is `(v & a) & b`: walking down the left
        // operands collects `b` then `a` and ends at `v`. For that statement parts is [b, a] and
        // `e` is `v`, and `appended` becomes [a, b], the order they are evaluated in.
        ScriptExpr *e = s.value;
        while (e->kind == ExprKind::Binary && e->op == Op::Concat) {
            parts.push_back(e->b);
            e = e->a;
        }
        // There must be at least one appended operand, and the leftmost operand must be the target
        // itself.
        bool ok = !parts.empty() && sameVariable(e, s.target);
        // Only computed when the shape matched, since it needs a resolved local or global target.
        const bool callsReach = ok && reachableFromCalls(s.target);
        for (ScriptExpr *p : parts)
            ok = ok && appendable(p, s.target, callsReach);
        if (ok) {
            s.kind = StmtKind::Append;
            s.appended.assign(parts.rbegin(), parts.rend());
            continue;
        }
        // Every remaining Let to a plain variable takes the direct-write path.
        s.kind = StmtKind::AssignVar;
    }
}

// Empties the globals, the snippet cache and the termination queue, then moves each field of each
// live instance into a local vector. Fields of instances that refer to each other keep them alive
// even with no globals left; emptying the fields breaks those cycles. The moved values are
// released only after the loop, so no instance is destroyed while `m_instances` is being walked.
void ScriptInterpreter::releaseAll()
{
    m_terminating.clear();
    m_globals.clear();
    m_snippets.clear();
    // objects that still refer to each other: empty their variables
    std::vector<ScriptValue> held;
    for (ScriptClassInstance *instance : m_instances) {
        for (ScriptValue &v : instance->fields())
            held.push_back(std::move(v));
    }
    held.clear();
}

// Adds Empty globals and their pointers until both match the global names. Existing values stay as
// they are, and names added later by implicit globals or ExecuteGlobal are covered on the next
// call.
void ScriptInterpreter::growGlobals()
{
    while (m_globals.size() < size_t(m_program->globalNames.size())) {
        m_globals.emplace_back();
        m_globalRefs.push_back(&m_globals.back());
    }
}

// Binds an identifier in a fixed order of precedence. First come the procedure's locals (a
// function's own name called with arguments is a call to itself), its constants, for snippets its
// implicit locals, and the class's fields and members. Then come module globals, module constants,
// procedures, builtin constants, builtin functions, and registry constants and routines. A name
// that matches none is Dynamic and is looked up when the code runs.
void ScriptInterpreter::resolve(ScriptExpr *e, bool snippet)
{
    ScriptProgram &prog = *m_program;
    const QString &key = e->key;
    if (ScriptProc *p = e->scope) {
        auto it = p->locals.constFind(key);
        if (it != p->locals.constEnd()) {
            // Inside a function its own name is the local that holds the result; only with
            // arguments does it call the function again.
            if (p->isFunction && key == p->key && e->hasArgs) {
                e->ident = IdentKind::Proc;
                e->proc = p;
            } else {
                e->ident = IdentKind::Local;
                e->slot = it.value();
            }
            return;
        }
        auto c = p->constants.constFind(key);
        if (c != p->constants.constEnd()) {
            e->ident = IdentKind::Constant;
            e->value = c.value();
            return;
        }
        // Text run by Execute inside a procedure sees the implicit locals of the procedure's own
        // code, but as Dynamic, so that the frame can grow when one of them is reached.
        if (snippet) {
            auto implicit = p->implicitLocals.constFind(key);
            if (implicit != p->implicitLocals.constEnd()) {
                e->ident = IdentKind::Dynamic;
                e->slot = implicit.value();
                e->globalFallback = false;
                return;
            }
        }
        if (ScriptClass *cls = p->cls) {
            auto field = cls->fields.constFind(key);
            if (field != cls->fields.constEnd()) {
                e->ident = IdentKind::Field;
                e->slot = field.value();
                return;
            }
            // A Property or method of the class, called on the current object through `getMember`
            // and `setMember`.
            if (cls->members.contains(key)) {
                e->ident = IdentKind::Member;
                return;
            }
        }
    }
    auto g = prog.globals.constFind(key);
    if (g != prog.globals.constEnd()) {
        e->ident = IdentKind::Global;
        e->slot = g.value();
        return;
    }
    auto c = prog.constants.constFind(key);
    if (c != prog.constants.constEnd()) {
        e->ident = IdentKind::Constant;
        e->value = c.value();
        return;
    }
    if (ScriptProc *proc = prog.procs.value(key)) {
        e->ident = IdentKind::Proc;
        e->proc = proc;
        return;
    }
    ScriptValue v;
    if (ScriptBuiltins::constant(key, &v)) {
        e->ident = IdentKind::Constant;
        e->value = v;
        return;
    }
    if (const ScriptBuiltin *b = ScriptBuiltins::find(key)) {
        e->ident = IdentKind::Builtin;
        e->builtin = b;
        return;
    }
    if (m_registry) {
        if (const ScriptRegistry::Entry *entry = m_registry->constant(key)) {
            e->ident = IdentKind::Constant;
            // Registry constants are turned into script values once, here, and stored in the
            // expression.
            e->value = ScriptBridge::fromVariant(entry->value, m_registry);
            return;
        }
        if (m_registry->routine(key)) {
            e->ident = IdentKind::Routine;
            return;
        }
    }
    // Slot -1 means no variable at all: at run time the name must be found in the host or as a
    // procedure, or it fails.
    e->ident = IdentKind::Dynamic;
    e->slot = -1;
    if (!prog.optionExplicit && !e->hasArgs) {
        // an undeclared name becomes a variable of its scope, unless a named
        // object or host variable answers to it when the code runs
        if (ScriptProc *p = e->scope; p && !snippet && !prog.implicitGlobals.contains(key)) {
            auto it = p->implicitLocals.constFind(key);
            if (it == p->implicitLocals.constEnd())
                it = p->implicitLocals.insert(key, p->slotCount++);
            e->slot = it.value();
            e->globalFallback = false;
        } else {
            auto it = prog.implicitGlobals.constFind(key);
            if (it == prog.implicitGlobals.constEnd()) {
                // An implicit global's slot is its index in `globalNames`, so `growGlobals` later
                // creates its storage.
                it = prog.implicitGlobals.insert(key, int(prog.globalNames.size()));
                prog.globalNames.append(key);
            }
            e->slot = it.value();
            e->globalFallback = true;
        }
    } else if (!prog.optionExplicit) {
        // Name(args) may still be an implicit variable assigned elsewhere
        if (ScriptProc *p = e->scope) {
            if (p->implicitLocals.contains(key)) {
                e->slot = p->implicitLocals.value(key);
                e->globalFallback = false;
                return;
            }
        }
        // Checked after the procedure's implicit locals, so a local of the same name wins; with
        // neither, the slot stays -1.
        if (prog.implicitGlobals.contains(key)) {
            e->slot = prog.implicitGlobals.value(key);
            e->globalFallback = true;
        }
    }
}

// Creates each declared array in its slot: a declaration without bounds gets an empty array, and
// one with bounds is sized and marked fixed, which ReDim then refuses with error 10. `refs` must
// already cover every declared slot.
void ScriptInterpreter::initArrays(const std::vector<ScriptArrayDecl> &decls, std::vector<ScriptValue *> &refs)
{
    for (const ScriptArrayDecl &d : decls) {
        auto *arr = new ScriptArray;
        ScriptValue v = ScriptValue::fromArray(arr);
        if (!d.bounds.empty()) {
            arr->resize(d.bounds, false);
            arr->setFixed(true);
        }
        *refs[size_t(d.slot)] = std::move(v);
    }
}

ScriptProc *ScriptInterpreter::findProc(const QString &name) const
{
    // Procedure keys are lower case, so the name is lower-cased before the lookup; with no program
    // loaded there is no procedure.
    return m_program ? m_program->procs.value(name.toLower()) : nullptr;
}

// Calls the pulse callback at most once per change of the clock's beat, however many statements
// run in it. It then throws the internal Stopped error when the stop flag is set, which the resume
// handlers always pass on.
void ScriptInterpreter::pulseOrStop()
{
    // the pulse once a beat, however long the statements take
    const unsigned beat = ScriptPulseClock::beat();
    if (beat != m_beat) {
        m_beat = beat;
        if (m_pulse)
            m_pulse();
    }
    if (m_stop.load(std::memory_order_relaxed))
        fail(ScriptErrors::Stopped);
}

void ScriptInterpreter::runModule()
{
    // Running before any successful load does nothing.
    if (!m_program)
        return;
    ScriptFrame f;
    // The module frame's refs are the global pointers, so module-level code reaches globals
    // through the same `refs` path as locals.
    f.refs = m_globalRefs;
    ScriptDepthCounter depth(this);
    const CurrentFrame current(m_frame, &f);
    // Flow is reset before and after the body, so an Exit left over from earlier code or one at
    // module level ends only this run.
    m_flow = Normal;
    execBlock(m_program->body, f);
    m_flow = Normal;
    runTerminators();
}

// Checks the argument count (450 with the procedure's name), then builds a frame. Each slot gets
// storage and a ref to it, but a ByRef parameter whose caller passed a variable points at that
// variable instead. ByVal parameters, and ByRef ones passed as expressions, are moved into local
// storage. Declared arrays are created, and the body runs with the caller's flow and line saved
// around it.
ScriptValue ScriptInterpreter::call(ScriptProc *proc, ScriptArgs &args, ScriptClassInstance *self)
{
    if (args.size() != int(proc->params.size()))
        failNamed(ScriptErrors::WrongNumberOfArguments, proc->name);
    ScriptDepthCounter depth(this);
    ScriptFrame f;
    f.proc = proc;
    f.self = self;
    ScriptValue keepSelf;
    if (self)
        keepSelf = ScriptValue::fromObject(self); // the object lives while its code runs
    const CurrentFrame current(m_frame, &f);
    // Storage is sized once, before refs take the addresses of its elements; resizing the vector
    // later would move them, which is why `growFrame` adds separate values in `extra` instead.
    f.storage.resize(size_t(proc->slotCount));
    f.refs.resize(size_t(proc->slotCount));
    for (int i = 0; i < proc->slotCount; ++i)
        f.refs[size_t(i)] = &f.storage[size_t(i)];
    for (size_t i = 0; i < proc->params.size(); ++i) {
        if (proc->params[i].byRef && args.refs[i])
            f.refs[i] = args.refs[i];
        else
            f.storage[i] = std::move(args.values[i]);
    }
    initArrays(proc->arrays, f.refs);
    // Restoring the flow keeps an Exit Sub or Exit Function inside from leaking into the caller,
    // and restoring the line keeps later errors on the caller's statement. Both are restored only
    // when the body returns normally.
    const Flow saved = m_flow;
    const int savedLine = m_line;
    m_flow = Normal;
    execBlock(proc->body, f);
    m_flow = saved;
    m_line = savedLine;
    // An array element passed to a ByRef parameter was copied into the parameter's own storage by
    // `evalArgs`; its final value is written back here. For `Sub S(ByRef x): x = 5`, the call `S
    // a(2)` leaves 5 in `a(2)`.
    for (const ScriptArgs::ElementRef &e : args.elements) {
        if (proc->params[size_t(e.arg)].byRef) {
            args.values[size_t(e.arg)] = f.storage[size_t(e.arg)];
            args.writeBack(e.arg);
        }
    }
    if (!m_terminating.empty() && m_depth == 1)
        runTerminators(); // the host's call is about to return
    // A function whose result was never assigned returns the Empty left in its result slot; a Sub
    // returns Empty.
    if (proc->isFunction && proc->returnSlot >= 0)
        return std::move(f.storage[size_t(proc->returnSlot)]);
    return ScriptValue();
}

// Before each statement it checks for a stop, runs queued Class_Terminate calls and sets the
// current line. Without Resume Next the statement runs unguarded. With it, errors other than
// Stopped go to Err and the block goes on with its next statement. After any statement that set a
// flow other than Normal (an Exit), the block returns so that the loop or call that matches can
// handle it.
void ScriptInterpreter::execBlock(const ScriptBlock &block, ScriptFrame &f)
{
    for (ScriptStmt *s : block) {
        checkStop();
        if (!m_terminating.empty())
            runTerminators();
        m_line = s->line;
        if (!f.resumeNext) {
            exec(s, f);
        } else {
            try {
                exec(s, f);
            } catch (ScriptError &e) {
                // a block's On Error GoTo 0 ends resuming for the statements around it too
                if (e.number == ScriptErrors::Stopped || !f.resumeNext)
                    throw;
                resumeAfter(e);
                // The failed statement may have run nested statements that moved the line; the
                // next statement starts from this one's.
                m_line = s->line;
            }
        }
        if (m_flow != Normal)
            return;
    }
}

// Fills in a missing line from the current one and records the error in Err; the error is not
// thrown again, so execution goes on.
void ScriptInterpreter::resumeAfter(ScriptError &e)
{
    if (!e.line)
        e.line = m_line;
    m_err->setError(e);
}

// Evaluates a condition. Under Resume Next a condition that fails counts as true and sets
// `*failed`: If enters the first branch whose condition failed, and Do enters its body once.
bool ScriptInterpreter::test(ScriptExpr *cond, int line, ScriptFrame &f, bool *failed)
{
    if (line)
        m_line = line;
    if (!f.resumeNext)
        return ScriptOperators::condition(eval(cond, f));
    try {
        return ScriptOperators::condition(eval(cond, f));
    } catch (ScriptError &e) {
        if (e.number == ScriptErrors::Stopped)
            throw;
        // resuming with the next statement enters the block
        resumeAfter(e);
        if (failed)
            *failed = true;
        return true;
    }
}

// Runs a step and returns false only when Resume Next swallowed an error from it, so callers can
// skip what depended on the step's result.
template <typename Step>
bool ScriptInterpreter::runResuming(Step &&step, ScriptFrame &f)
{
    if (!f.resumeNext) {
        step();
        return true;
    }
    try {
        step();
        return true;
    } catch (ScriptError &err) {
        if (err.number == ScriptErrors::Stopped)
            throw;
        resumeAfter(err);
        return false;
    }
}

bool ScriptInterpreter::evalResuming(ScriptExpr *e, ScriptFrame &f, ScriptValue *out)
{
    return runResuming([&] { *out = eval(e, f); }, f);
}

void ScriptInterpreter::exec(ScriptStmt *s, ScriptFrame &f)
{
    switch (s->kind) {
    case StmtKind::Append: {
        // Appends each operand in turn into the variable's own storage. Two strings are joined in
        // place after `checkLength` checks the combined length; any other pair goes through
        // `concat` of both let values, and the current value is read again each round. For `s = s
        // & "a" & 1`, `"a"` is appended in place, then 1 is joined through `concat`.
        ScriptValue *var = variable(s->target, f, true);
        for (ScriptExpr *part : s->appended) {
            ScriptValue rhs = eval(part, f);
            if (var->isString() && rhs.isString()) {
                ScriptValue::checkLength(var->stringRef().size() + rhs.stringRef().size());
                var->stringRef().append(rhs.stringRef());
            } else {
                const ScriptValue left = *var;
                *var = ScriptOperators::concat(letValue(left), letValue(rhs));
            }
        }
        return;
    }
    case StmtKind::AssignElement: {
        // The value is evaluated before the element is found. Objects and arrays take `assign`'s
        // general path, which applies Let conversion and copies fixed arrays. `element` returns
        // null when the variable holds no array or when evaluating the index replaced it, and that
        // case also falls back to `assign`.
        ScriptValue v = eval(s->value, f);
        ScriptValue *var = s->target->ident == IdentKind::Local ? f.refs[size_t(s->target->slot)]
                                                                 : &m_globals[size_t(s->target->slot)];
        ScriptValue *item = v.isObject() || v.isArray() ? nullptr : element(s->target, var, f, true);
        if (item)
            *item = std::move(v);
        else
            assign(s->target, v, false, f);
        return;
    }
    case StmtKind::AssignVar: {
        // Other values need no Let conversion or fixed-array copy, so they are moved straight into
        // the local's ref or the global's slot.
        ScriptValue v = eval(s->value, f);
        if (v.isObject() || v.isArray()) {
            assign(s->target, v, false, f);
            return;
        }
        if (s->target->ident == IdentKind::Local)
            *f.refs[size_t(s->target->slot)] = std::move(v);
        else
            m_globals[size_t(s->target->slot)] = std::move(v);
        return;
    }
    case StmtKind::Assign:
        // Every remaining assignment, Set ones included, goes through the general `assign` with
        // the value evaluated first.
        assign(s->target, eval(s->value, f), s->isSet, f);
        return;
    case StmtKind::Call:
        // A bare variable name as a statement calls the default member of the object it holds,
        // through `callVariable`; any other expression is evaluated and its result is dropped.
        if (s->value->kind == ExprKind::Ident && !s->value->hasArgs
            && (s->value->ident == IdentKind::Local || s->value->ident == IdentKind::Global
                || s->value->ident == IdentKind::Field || s->value->ident == IdentKind::Dynamic))
            callVariable(s->value, f);
        else
            eval(s->value, f);
        return;
    case StmtKind::If:
        // Branches are tested in order; the first that is true, or that fails under Resume Next,
        // runs its block and ends the statement.
        for (ScriptCondBlock &b : s->branches) {
            if (test(b.cond, b.line, f)) {
                execBlock(b.body, f);
                return;
            }
        }
        if (s->hasElse)
            execBlock(s->elseBody, f);
        return;
    case StmtKind::Select: {
        ScriptValue v;
        if (!evalResuming(s->cond, f, &v))
            return; // resuming goes on after End Select: no Case runs, not even Case Else
        // The selector is evaluated only once. Case values are compared in source order, with
        // flags telling `compare` which side is a literal. The first equal value, or one that
        // fails under Resume Next, runs its block and ends the statement.
        for (ScriptCondBlock &b : s->branches) {
            m_line = b.line;
            for (ScriptExpr *value : b.values) {
                ScriptValue c;
                if (!evalResuming(value, f, &c)
                    || ScriptOperators::compare(v, c, s->cond->kind == ExprKind::Literal,
                                                value->kind == ExprKind::Literal)
                        == 0) {
                    execBlock(b.body, f);
                    return;
                }
            }
        }
        if (s->hasElse)
            execBlock(s->elseBody, f);
        return;
    }
    case StmtKind::For:
        execFor(s, f);
        return;
    case StmtKind::ForEach:
        execForEach(s, f);
        return;
    case StmtKind::Do:
        execDo(s, f);
        return;
    // Sets the flow for the enclosing construct. `execBlock` returns on it, and the matching loop
    // or `call` puts it back to Normal; Exit Sub, Exit Function and Exit Property all become
    // ExitProc.
    case StmtKind::Exit:
        switch (s->exit) {
        case ExitKind::Do:
            m_flow = ExitDo;
            break;
        case ExitKind::For:
            m_flow = ExitFor;
            break;
        default:
            m_flow = ExitProc;
            break;
        }
        return;
    case StmtKind::OnError:
        // The flag becomes the frame's own resume setting, so it holds for this procedure only;
        // either form clears Err.
        f.resumeNext = s->flag;
        m_err->clear();
        return;
    case StmtKind::ReDim:
        execReDim(s, f);
        return;
    case StmtKind::With: {
        // The object goes into a hidden variable that WithObject expressions read. When evaluating
        // it fails under Resume Next the slot gets Empty; a value that is no object raises 424, or
        // also gives Empty while resuming.
        ScriptValue *slot = variable(s->target, f, true);
        ScriptValue object;
        if (evalResuming(s->value, f, &object)) {
            if (!object.isObject()) {
                ScriptError e = ScriptError::runtime(ScriptErrors::ObjectRequired);
                if (!f.resumeNext)
                    throw e;
                resumeAfter(e);
                object = ScriptValue();
            }
        }
        *slot = std::move(object);
        // The guard empties the hidden variable however the block ends, error included, so the
        // With object is not kept alive after it.
        struct Reset
        {
            ScriptValue *v;
            ~Reset() { *v = ScriptValue(); }
        } reset{slot};
        execBlock(s->body, f);
        return;
    }
    case StmtKind::Erase:
        for (ScriptReDimItem &item : s->items) {
            ScriptValue *var = variable(item.target, f, true);
            // Erasing anything that is not an array is a type mismatch.
            if (!var->isArray())
                fail(ScriptErrors::TypeMismatch);
            ScriptArray *arr = var->detachedArray();
            // A fixed array keeps its bounds with all elements set to Empty; a dynamic one is
            // replaced by a new empty array.
            if (arr->isFixed()) {
                // a fixed array keeps its size; its elements become Empty
                for (ScriptValue &v : arr->data())
                    v = ScriptValue();
            } else {
                *var = ScriptValue::fromArray(new ScriptArray);
            }
        }
        return;
    case StmtKind::Nop:
        return;
    }
}

// Dynamic names that have no slot, that the host knows, or that name a procedure added later go
// through `eval`, which calls them or reports them. Any other value must be an object (otherwise
// 13, with the name) and not Nothing (otherwise 91), and its default member is then read with an
// empty name and no arguments.
void ScriptInterpreter::callVariable(ScriptExpr *e, ScriptFrame &f)
{
    // a variable written alone as a statement: an object's default method is
    // called, any other value is no procedure
    if (e->ident == IdentKind::Dynamic
        && (e->slot < 0 || (m_host && m_host->hasNamedValue(e->key)) || m_program->procs.contains(e->key))) {
        eval(e, f); // a named object, or a procedure that ExecuteGlobal defined later
        return;
    }
    const ScriptValue v = eval(e, f);
    if (!v.isObject())
        failNamed(ScriptErrors::TypeMismatch, e->name);
    if (!v.object())
        fail(ScriptErrors::ObjectVariableNotSet);
    ScriptArgs none;
    v.object()->get(QString(), none);
}

void ScriptInterpreter::execFor(ScriptStmt *s, ScriptFrame &f)
{
    // The loop variable's storage is found before the header runs, so an undefined or unassignable
    // loop variable fails first.
    ScriptValue *var = variable(s->target, f, true);
    ScriptValue start, end, step = ScriptValue::fromInteger(1);
    // Start, end and the optional step (Integer 1 by default) are evaluated in that order, then
    // turned into let values; Null in any of them is error 94.
    auto header = [&]() {
        start = eval(s->value, f);
        end = eval(s->to, f);
        if (s->step)
            step = eval(s->step, f);
        start = letValue(start);
        end = letValue(end);
        step = letValue(step);
        if (start.isNull() || end.isNull() || step.isNull())
            fail(ScriptErrors::InvalidUseOfNull);
    };
    if (!runResuming(header, f)) {
        // resumed: the variable keeps its value
        runUnstarted(s, f, ScriptErrors::ForLoopNotInitialized);
        return;
    }
    runFor(s, f, var, start, end, step);
}

// Runs the body once, the way a resumed loop continues after its header failed. When the body
// reaches its end, the loop raises `nextError` at the loop's condition line: 92 for For, 451 for
// For Each. That error is itself resumed while Resume Next is on. An Exit For in the body ends it
// without an error.
void ScriptInterpreter::runUnstarted(ScriptStmt *s, ScriptFrame &f, int nextError)
{
    execBlock(s->body, f);
    if (m_flow != Normal) {
        if (m_flow == ExitFor)
            m_flow = Normal;
        return;
    }
    m_line = s->condLine;
    ScriptError e = ScriptError::runtime(nextError);
    if (!f.resumeNext)
        throw e; // the body ended resuming
    resumeAfter(e);
}

// Integer-like bounds loop on a 64-bit counter; any other type loops on a double. After each pass
// the variable is read again, so the body may change it, and the next value is that value plus the
// step. The loop ends once the value is past the end: above it for a step of zero or more, below
// it for a negative step. A zero step with start not past the end therefore repeats until an Exit
// or a stop.
void ScriptInterpreter::runFor(ScriptStmt *s, ScriptFrame &f, ScriptValue *var, const ScriptValue &start,
                               const ScriptValue &end, const ScriptValue &step)
{
    auto integral = [](const ScriptValue &v) {
        return v.type() == ScriptValue::Integer || v.type() == ScriptValue::Long || v.type() == ScriptValue::Empty
            || v.type() == ScriptValue::Boolean || v.type() == ScriptValue::Byte;
    };
    if (integral(start) && integral(end) && integral(step)) {
        // The variable stays an Integer only while no bound is Long and the value fits 16 bits. In
        // `For i = 32760 To 32767` the last step gives 32768, which is stored through `fromInt64`
        // because it no longer fits, and that value then ends the loop.
        const bool small = start.type() != ScriptValue::Long && end.type() != ScriptValue::Long
            && step.type() != ScriptValue::Long;
        qint64 i = start.toLong();
        const qint64 last = end.toLong();
        const qint64 st = step.toLong();
        auto store = [&](qint64 v) {
            if (small && v >= -32768 && v <= 32767)
                *var = ScriptValue::fromInteger(qint16(v));
            else
                *var = ScriptValue::fromInt64(v);
        };
        store(i);
        for (;;) {
            if (st >= 0 ? i > last : i < last)
                break;
            execBlock(s->body, f);
            if (m_flow != Normal) {
                if (m_flow == ExitFor)
                    m_flow = Normal;
                return;
            }
            checkStop();
            const ScriptValue &cur = *var;
            // When the body stored another type (a Double or String, say) the value goes through a
            // double. Sums beyond ±9e15 raise Overflow, which keeps them inside the range where
            // doubles hold whole numbers exactly; the fraction is cut off.
            if (cur.type() == ScriptValue::Long || cur.type() == ScriptValue::Integer) {
                i = qint64(cur.intValue()) + st;
            } else {
                const double d = letValue(cur).toDouble() + double(st);
                if (!(d > -9e15 && d < 9e15))
                    fail(ScriptErrors::Overflow);
                i = qint64(d);
            }
            store(i);
        }
        return;
    }
    // Currency is stored in 1/10000 units rounded by banker's rounding, a Date start keeps the
    // variable a Date, and anything else becomes Double; the type follows the start value only.
    // For a Currency loop from 0.1 step 0.1 the next value 0.2 is stored as 2000 units.
    const bool isDate = start.type() == ScriptValue::Date;
    double d = start.toDouble();
    const double last = end.toDouble();
    const double st = step.toDouble();
    auto store = [&](double v) {
        if (start.type() == ScriptValue::Currency)
            *var = ScriptValue::fromCurrencyUnits(qint64(ScriptValue::roundBankers(v * 10000)));
        else
            *var = isDate ? ScriptValue::fromDate(v) : ScriptValue::fromDouble(v);
    };
    store(d);
    for (;;) {
        if (st >= 0 ? d > last : d < last)
            break;
        execBlock(s->body, f);
        if (m_flow != Normal) {
            if (m_flow == ExitFor)
                m_flow = Normal;
            return;
        }
        checkStop();
        d = letValue(*var).toDouble() + st;
        // An infinite or NaN sum, from a huge step for instance, raises Overflow instead of
        // looping on it.
        if (!std::isfinite(d))
            fail(ScriptErrors::Overflow);
        store(d);
    }
}

void ScriptInterpreter::execForEach(ScriptStmt *s, ScriptFrame &f)
{
    // The collection is evaluated once and its values copied into `items` before the loop, so
    // changing the array inside the body does not change what is iterated. Objects list their
    // elements through `elements`, which returns false for a non-collection; Nothing raises 424
    // and any other value 451.
    std::vector<ScriptValue> items;
    auto collect = [&]() {
        const ScriptValue collection = eval(s->value, f);
        if (collection.isArray()) {
            items = collection.array()->data();
        } else if (collection.isObject() && collection.object()) {
            if (!collection.object()->elements(&items))
                fail(ScriptErrors::NotACollection);
        } else if (collection.isNothing()) {
            fail(ScriptErrors::ObjectRequired);
        } else {
            fail(ScriptErrors::NotACollection);
        }
    };
    if (!runResuming(collect, f)) {
        // resumed: the variable keeps its value
        runUnstarted(s, f, ScriptErrors::NotACollection);
        return;
    }
    for (const ScriptValue &item : items) {
        // An object item is assigned with Set and any other item with Let, so the loop variable
        // holds each item as it is.
        assign(s->target, item, item.isObject(), f);
        execBlock(s->body, f);
        // An Exit For leaves the variable holding the current item; only a loop that completes
        // empties it.
        if (m_flow != Normal) {
            if (m_flow == ExitFor)
                m_flow = Normal;
            return;
        }
        checkStop();
    }
    // after a complete loop the variable is Empty
    assign(s->target, ScriptValue(), false, f);
}

void ScriptInterpreter::execDo(ScriptStmt *s, ScriptFrame &f)
{
    // A condition that fails under Resume Next: at the top the body is entered
    // once, at the end the loop is left; either way the loop ends there.
    bool failed = false;
    for (;;) {
        if (s->cond && !s->condAtEnd) {
            const bool c = test(s->cond, s->condLine, f, &failed);
            // `c == until` means stop: a While loop stops on a false condition and an Until loop
            // on a true one.
            if (c == s->until && !failed)
                break;
        }
        execBlock(s->body, f);
        if (m_flow != Normal) {
            if (m_flow == ExitDo)
                m_flow = Normal;
            return;
        }
        checkStop();
        // A top condition that failed let the body run once; the loop ends here instead of testing
        // again.
        if (failed)
            break;
        if (s->cond && s->condAtEnd) {
            const bool c = test(s->cond, s->condLine, f, &failed);
            // A failed end condition counts as true; both it and `failed` end the loop, so the
            // loop stops here.
            if (c == s->until || failed)
                break;
        }
    }
}

void ScriptInterpreter::execReDim(ScriptStmt *s, ScriptFrame &f)
{
    // Each item's bounds are evaluated as let values before the fixed-array check, so their errors
    // come first. A fixed array refuses with 10. With `s->flag` set and an array already in the
    // variable, that array is resized in place with `resize`'s second argument true. Otherwise,
    // including a variable that holds no array yet, a new array replaces the value.
    for (ScriptReDimItem &item : s->items) {
        ScriptValue *var = variable(item.target, f, true);
        std::vector<qint64> bounds;
        for (ScriptExpr *b : item.bounds) {
            const qint32 ub = letValue(eval(b, f)).toLong();
            bounds.push_back(ub);
        }
        if (var->isArray() && var->array()->isFixed())
            fail(ScriptErrors::ArrayFixedOrLocked);
        if (s->flag && var->isArray()) {
            var->detachedArray()->resize(bounds, true);
        } else {
            auto *arr = new ScriptArray;
            ScriptValue v = ScriptValue::fromArray(arr);
            arr->resize(bounds, false);
            *var = std::move(v);
        }
    }
}

// Returns the storage an assignment writes. A With object's hidden variable lives in the globals
// or the frame as `globalFallback` says, and any other expression that is not a name is error 501.
// A Dynamic name without a slot is 501 when the host knows it, since named objects cannot be
// assigned, and 500 otherwise.
ScriptValue *ScriptInterpreter::variable(ScriptExpr *e, ScriptFrame &f, bool forWrite)
{
    switch (e->kind) {
    case ExprKind::WithObject:
        return e->globalFallback ? &m_globals[size_t(e->slot)] : f.refs[size_t(e->slot)];
    case ExprKind::Ident:
        break;
    default:
        fail(ScriptErrors::IllegalAssignment);
    }
    switch (e->ident) {
    case IdentKind::Local:
        return f.refs[size_t(e->slot)];
    case IdentKind::Global:
        return &m_globals[size_t(e->slot)];
    case IdentKind::Field:
        // Fields belong to the current object (`f.self`), so they resolve only in procedures of a
        // class.
        return &f.self->fields()[size_t(e->slot)];
    case IdentKind::Dynamic: {
        if (e->slot < 0) {
            ScriptValue probe;
            if (m_host && m_host->namedValue(e->key, &probe))
                failNamed(ScriptErrors::IllegalAssignment, e->name);
            failNamed(ScriptErrors::VariableUndefined, e->name);
        }
        return dynamicVariable(e, f);
    }
    default:
        failNamed(ScriptErrors::IllegalAssignment, e->name);
    }
}

// Set needs an object (424). Let turns an object into its default value, except when the target is
// a member of a script class, whose Property Let receives the object itself. A fixed array is
// copied as a resizable one. Then the target decides the path: a member of the current class, a
// bare name, a name with arguments, `obj.member`, or an index chain.
void ScriptInterpreter::assign(ScriptExpr *target, const ScriptValue &value0, bool isSet, ScriptFrame &f)
{
    if (isSet && !value0.isObject())
        fail(ScriptErrors::ObjectRequired);
    // a member of a script class converts an object itself: its Property Let
    // receives the object, a variable its default value
    const bool toMember = !isSet && value0.isObject()
        && (target->kind == ExprKind::Member || (target->kind == ExprKind::Ident && target->ident == IdentKind::Member));
    ScriptValue value = isSet || toMember ? value0 : letValue(value0);
    if (value.isArray() && value.array()->isFixed()) {
        // a copy of a fixed array is an ordinary (resizable) array
        ScriptArray *copy = value.array()->clone();
        copy->setFixed(false);
        value = ScriptValue::fromArray(copy);
    }
    switch (target->kind) {
    case ExprKind::Ident: {
        if (target->ident == IdentKind::Member) {
            ScriptArgs args;
            evalArgs(target->args, f, &args);
            setMember(f.self, target->key, args, value, isSet, true);
            return;
        }
        if (!target->hasArgs) {
            // The host gets the first chance at a Dynamic name: `assignNamed` returns false when
            // it has no such name, and throws 501 for a named object.
            if (target->ident == IdentKind::Dynamic && m_host && m_host->assignNamed(target->key, value))
                return;
            *variable(target, f, true) = value;
            return;
        }
        // Fast path for an array element with one to four pure indexes; `element` returns null
        // when the variable holds no array, and the general path below then runs.
        if ((target->ident == IdentKind::Local || target->ident == IdentKind::Global) && target->simpleArgs) {
            if (ScriptValue *item = element(target, variable(target, f, true), f, true)) {
                *item = value;
                return;
            }
        }
        ScriptArgs args;
        evalArgs(target->args, f, &args);
        ScriptValue *var = nullptr;
        ScriptValue named;
        // Named values come before variables. A name with arguments that is neither named nor a
        // variable is 500 when Dynamic and 501 for constants, procedures and the like.
        if (target->ident == IdentKind::Dynamic && m_host && m_host->namedValue(target->key, &named)) {
            var = &named;
        } else if (target->ident == IdentKind::Local || target->ident == IdentKind::Global
                   || target->ident == IdentKind::Field
                   || (target->ident == IdentKind::Dynamic && target->slot >= 0)) {
            var = variable(target, f, true);
        } else if (target->ident == IdentKind::Dynamic) {
            failNamed(ScriptErrors::VariableUndefined, target->name);
        } else {
            failNamed(ScriptErrors::IllegalAssignment, target->name);
        }
        // An array gets the element written in place; an object gets its default property set with
        // the arguments; any other value is 13.
        if (var->isArray()) {
            ScriptArray *arr = var->detachedArray();
            arr->data()[arr->position(args.values.data(), args.size())] = value;
            return;
        }
        if (var->isObject()) {
            if (!var->object())
                fail(ScriptErrors::ObjectVariableNotSet);
            var->object()->set(QString(), args, value);
            return;
        }
        fail(ScriptErrors::TypeMismatch);
    }
    case ExprKind::Member: {
        // The base is evaluated before the arguments. A script class instance goes through
        // `setMember`, with private members reachable only when it is the current object; other
        // objects receive the let value when `toMember` kept an object.
        const ScriptValue base = eval(target->a, f);
        if (!base.isObject() || !base.object())
            fail(ScriptErrors::ObjectRequired);
        ScriptArgs args;
        evalArgs(target->args, f, &args);
        if (auto *instance = dynamic_cast<ScriptClassInstance *>(base.object())) {
            setMember(instance, target->key, args, value, isSet, instance == f.self);
            return;
        }
        base.object()->set(target->name, args, toMember ? letValue(value) : value);
        return;
    }
    case ExprKind::Index: {
        // Handles `x(0)(1) = v`: the arguments are evaluated first, then the chain is walked down
        // to its root name. When the root is an array variable, `arrayPlace` finds the inner
        // element and the last index writes into the array held there. Otherwise the base is
        // evaluated and must be an object, whose default property is set with the arguments.
        ScriptArgs args;
        evalArgs(target->args, f, &args);
        ScriptExpr *root = target->a;
        while (root->kind == ExprKind::Index)
            root = root->a;
        ScriptValue *rootVar = root->kind == ExprKind::Ident && root->hasArgs ? plainVariable(root, f) : nullptr;
        ScriptValue *place = rootVar && rootVar->isArray() ? arrayPlace(target->a, f) : nullptr;
        if (place && place->isArray()) {
            // an element of an array held in an array: x(0)(1) = v
            ScriptArray *arr = place->detachedArray();
            arr->data()[arr->position(args.values.data(), args.size())] = value;
            return;
        }
        const ScriptValue base = eval(target->a, f);
        if (base.isObject() && base.object()) {
            base.object()->set(QString(), args, value);
            return;
        }
        fail(ScriptErrors::TypeMismatch);
    }
    default:
        fail(ScriptErrors::IllegalAssignment);
    }
}

// The storage of a name that can be written in place, or null for procedures, builtins and
// anything the host answers to at run time, which callers then treat by their value.
ScriptValue *ScriptInterpreter::plainVariable(ScriptExpr *e, ScriptFrame &f)
{
    switch (e->ident) {
    case IdentKind::Local:
    case IdentKind::Global:
    case IdentKind::Field:
        return variable(e, f, true);
    case IdentKind::Dynamic:
        if (e->slot < 0 || (m_host && m_host->hasNamedValue(e->key)))
            return nullptr;
        return variable(e, f, true);
    default:
        return nullptr;
    }
}

// Follows a chain such as `a(1)(2)` down to the storage of its inner element, taking each array
// through `detachedArray` as every array write does. Returns null when a level is neither a plain
// variable nor an array.
ScriptValue *ScriptInterpreter::arrayPlace(ScriptExpr *e, ScriptFrame &f)
{
    // the indexes are evaluated before the place is taken: they may change the arrays
    const bool variableBase = e->kind == ExprKind::Ident;
    if (!variableBase && e->kind != ExprKind::Index)
        return nullptr;
    if (variableBase && !e->hasArgs)
        return plainVariable(e, f);
    ScriptArgs index;
    evalArgs(e->args, f, &index);
    ScriptValue *base = variableBase ? plainVariable(e, f) : arrayPlace(e->a, f);
    if (!base || !base->isArray())
        return nullptr;
    ScriptArray *arr = base->detachedArray();
    return &arr->data()[arr->position(index.values.data(), index.size())];
}

// Builds the argument list so that ByRef works. A bare local, global or field is passed with a
// pointer to its storage. A Dynamic name goes by value when the host knows it and by reference
// when it has a slot. An element of an array variable is recorded with its array and position so
// that `call` and `callRoutine` can write it back. Any other expression is passed as a value.
void ScriptInterpreter::evalArgs(const std::vector<ScriptExpr *> &exprs, ScriptFrame &f, ScriptArgs *out)
{
    out->values.reserve(exprs.size());
    out->refs.reserve(exprs.size());
    for (ScriptExpr *a : exprs) {
        if (a->kind == ExprKind::Ident && !a->hasArgs) {
            ScriptValue *ref = nullptr;
            switch (a->ident) {
            case IdentKind::Local:
                ref = f.refs[size_t(a->slot)];
                break;
            case IdentKind::Global:
                ref = &m_globals[size_t(a->slot)];
                break;
            case IdentKind::Field:
                ref = &f.self->fields()[size_t(a->slot)];
                break;
            case IdentKind::Dynamic: {
                ScriptValue named;
                if (m_host && m_host->namedValue(a->key, &named)) {
                    out->append(named);
                    continue;
                }
                if (a->slot >= 0)
                    ref = dynamicVariable(a, f);
                break;
            }
            default:
                break;
            }
            if (ref) {
                out->append(*ref, ref);
                continue;
            }
        }
        if (a->kind == ExprKind::Ident && a->hasArgs
            && (a->ident == IdentKind::Local || a->ident == IdentKind::Global || a->ident == IdentKind::Field
                || (a->ident == IdentKind::Dynamic && a->slot >= 0 && !(m_host && m_host->hasNamedValue(a->key))))) {
            ScriptValue *var = variable(a, f, false);
            if (var->isArray()) {
                // an array element: passed so that it can be written back
                ScriptArgs index;
                evalArgs(a->args, f, &index);
                // The position is computed once, from the index values evaluated just before.
                const size_t position = var->array()->position(index.values.data(), index.size());
                out->elements.push_back({out->size(), var, position});
                out->append(var->array()->data()[position]);
                continue;
            }
        }
        out->append(eval(a, f));
    }
}

// Indexes an array, or reads an object's default property with the arguments; Nothing is 91 and
// any other value 13.
ScriptValue ScriptInterpreter::indexValue(const ScriptValue &v, ScriptArgs &args)
{
    if (v.isArray()) {
        ScriptArray *arr = v.array();
        return arr->data()[arr->position(args.values.data(), args.size())];
    }
    if (v.isObject()) {
        if (!v.object())
            fail(ScriptErrors::ObjectVariableNotSet);
        return v.object()->get(QString(), args);
    }
    fail(ScriptErrors::TypeMismatch);
}

ScriptValue ScriptInterpreter::eval(ScriptExpr *e, ScriptFrame &f)
{
    switch (e->kind) {
    case ExprKind::Literal:
        return e->value;
    case ExprKind::Paren:
        return eval(e->a, f);
    case ExprKind::Ident:
        return evalIdent(e, f);
    case ExprKind::Binary: {
        // operands that are variables are read in place; the left one only when
        // evaluating the right one cannot change it
        ScriptValue ta, tb;
        // For `a + f(x)` the right side is impure, so `a` is copied before `f` runs; for `a + 1`
        // both sides are read in place without copies.
        const ScriptValue &a = e->b->pure ? operand(e->a, f, &ta) : (ta = eval(e->a, f));
        const ScriptValue &b = operand(e->b, f, &tb);
        // Integer and Long operands are computed in 64 bits. Add, Sub, Mul, Mod and integer
        // division give an Integer when both operands are Integer and the result fits 16 bits, and
        // a `fromInt64` value otherwise: Integers 30000 + 30000 give 60000 that way. Division and
        // Mod by zero raise 11, and the remaining operators go to `ScriptOperators::binary`.
        if ((a.type() == ScriptValue::Integer || a.type() == ScriptValue::Long)
            && (b.type() == ScriptValue::Integer || b.type() == ScriptValue::Long)) {
            // the commonest case, Integer and Long operands, without further calls
            const qint64 x = a.intValue(), y = b.intValue();
            const bool isLong = a.type() == ScriptValue::Long || b.type() == ScriptValue::Long;
            qint64 r = 0;
            switch (e->op) {
            case Op::Add: r = x + y; break;
            case Op::Sub: r = x - y; break;
            case Op::Mul: r = x * y; break;
            case Op::Mod:
            case Op::IntDiv:
                if (y == 0)
                    fail(ScriptErrors::DivisionByZero);
                r = e->op == Op::Mod ? x % y : x / y;
                break;
            case Op::Eq: return ScriptValue::fromBool(x == y);
            case Op::Ne: return ScriptValue::fromBool(x != y);
            case Op::Lt: return ScriptValue::fromBool(x < y);
            case Op::Gt: return ScriptValue::fromBool(x > y);
            case Op::Le: return ScriptValue::fromBool(x <= y);
            case Op::Ge: return ScriptValue::fromBool(x >= y);
            default:
                return ScriptOperators::binary(e->op, a, b, e->leftLiteral, e->rightLiteral);
            }
            if (!isLong && r >= -32768 && r <= 32767)
                return ScriptValue::fromInteger(qint16(r));
            return ScriptValue::fromInt64(r);
        }
        return ScriptOperators::binary(e->op, a, b, e->leftLiteral, e->rightLiteral);
    }
    case ExprKind::Unary: {
        // Negation is the only unary operator handled as such; every other unary operator is
        // treated as Not.
        const ScriptValue a = eval(e->a, f);
        return e->op == Op::Neg ? ScriptOperators::negate(a) : ScriptOperators::logicalNot(a);
    }
    case ExprKind::Member:
        return evalMember(e, f);
    case ExprKind::Index: {
        const ScriptValue base = eval(e->a, f);
        ScriptArgs args;
        evalArgs(e->args, f, &args);
        return indexValue(base, args);
    }
    case ExprKind::WithObject:
        return *variable(e, f, false);
    case ExprKind::Me:
        if (!f.self)
            fail(ScriptErrors::ObjectRequired);
        return ScriptValue::fromObject(f.self);
    case ExprKind::New:
        return newInstance(e);
    }
    return ScriptValue();
}

// Indexes an array variable with one to four indexes without building an argument list. A single
// index is read in place through `operand`; more are evaluated into a fixed array of four.
// Evaluating the indexes can run code that replaces the variable, so the array check is repeated
// after it and null sends the caller the general way. `forWrite` picks the array taken for
// writing.
ScriptValue *ScriptInterpreter::element(ScriptExpr *e, ScriptValue *var, ScriptFrame &f, bool forWrite)
{
    // an element of an array variable, indexed without building an argument list
    const size_t n = e->args.size();
    if (n == 0 || n > 4 || !var->isArray())
        return nullptr;
    if (n == 1) {
        ScriptValue temp;
        const ScriptValue &index = operand(e->args[0], f, &temp);
        if (!var->isArray())
            return nullptr; // the index changed the variable: take the general way
        ScriptArray *arr = forWrite ? var->detachedArray() : var->array();
        return &arr->data()[arr->position(&index, 1)];
    }
    ScriptValue index[4];
    for (size_t i = 0; i < n; ++i)
        index[i] = eval(e->args[i], f);
    if (!var->isArray())
        return nullptr;
    ScriptArray *arr = forWrite ? var->detachedArray() : var->array();
    return &arr->data()[arr->position(index, int(n))];
}

ScriptValue ScriptInterpreter::evalIdent(ScriptExpr *e, ScriptFrame &f)
{
    switch (e->ident) {
    case IdentKind::Local: {
        const ScriptValue &v = *f.refs[size_t(e->slot)];
        if (!e->hasArgs)
            return v;
        // Fast path only when all indexes are pure and the local holds an array; a null result
        // means the general way with an argument list.
        if (e->simpleArgs && v.isArray()) {
            if (ScriptValue *item = element(e, f.refs[size_t(e->slot)], f, false))
                return *item;
        }
        ScriptArgs args;
        evalArgs(e->args, f, &args);
        return indexValue(*f.refs[size_t(e->slot)], args);
    }
    case IdentKind::Global: {
        if (!e->hasArgs)
            return m_globals[size_t(e->slot)];
        if (e->simpleArgs && m_globals[size_t(e->slot)].isArray()) {
            if (ScriptValue *item = element(e, &m_globals[size_t(e->slot)], f, false))
                return *item;
        }
        ScriptArgs args;
        evalArgs(e->args, f, &args);
        return indexValue(m_globals[size_t(e->slot)], args);
    }
    case IdentKind::Constant:
        // A constant with arguments cannot be indexed or called: 13, with its name.
        if (e->hasArgs)
            failNamed(ScriptErrors::TypeMismatch, e->name);
        return e->value;
    case IdentKind::Proc: {
        ScriptArgs args;
        evalArgs(e->args, f, &args);
        // A class procedure runs on the current object; a module procedure runs with none.
        return call(e->proc, args, e->proc->cls ? f.self : nullptr);
    }
    case IdentKind::Field: {
        const ScriptValue &v = f.self->fields()[size_t(e->slot)];
        if (!e->hasArgs)
            return v;
        ScriptArgs args;
        evalArgs(e->args, f, &args);
        return indexValue(f.self->fields()[size_t(e->slot)], args);
    }
    case IdentKind::Member: {
        ScriptArgs args;
        evalArgs(e->args, f, &args);
        return getMember(f.self, e->key, args, true);
    }
    case IdentKind::Builtin: {
        ScriptArgs args;
        evalArgs(e->args, f, &args);
        // Builtins check the argument count against their range only after the arguments were
        // evaluated; out of range is 450.
        if (args.size() < e->builtin->minArgs || args.size() > e->builtin->maxArgs)
            failNamed(ScriptErrors::WrongNumberOfArguments, e->name);
        return e->builtin->function(*this, args);
    }
    case IdentKind::Routine: {
        ScriptArgs args;
        evalArgs(e->args, f, &args);
        return callRoutine(e, args);
    }
    case IdentKind::Dynamic: {
        // Looked up in this order each time the code runs: the cached named object, the host's
        // named values, an implicit variable slot, a procedure defined later, then an error.
        if (m_host) {
            // named objects stay the same until the host's generation changes
            const quint64 generation = m_host->generation();
            // A generation of 0 turns caching off. On a hit with arguments the cached object is
            // not used; the code falls through to `namedValue` and indexes its result.
            if (generation && e->cachedGeneration == generation) {
                if (!e->hasArgs)
                    return e->cachedObject;
            } else if (generation && m_host->namedObject(e->key, &e->cachedObject)) {
                e->cachedGeneration = generation;
                if (!e->hasArgs)
                    return e->cachedObject;
            } else {
                e->cachedGeneration = 0;
                e->cachedObject = ScriptValue();
            }
        }
        ScriptValue named;
        if (m_host && m_host->namedValue(e->key, &named)) {
            if (!e->hasArgs)
                return named;
            ScriptArgs args;
            evalArgs(e->args, f, &args);
            return indexValue(named, args);
        }
        if (e->slot >= 0) {
            ScriptValue *var = dynamicVariable(e, f);
            if (!e->hasArgs)
                return *var;
            ScriptArgs args;
            evalArgs(e->args, f, &args);
            return indexValue(*var, args);
        }
        if (ScriptProc *proc = m_program->procs.value(e->key)) {
            // defined by ExecuteGlobal after this code was loaded
            ScriptArgs args;
            evalArgs(e->args, f, &args);
            return call(proc, args);
        }
        // An unknown name with arguments is 13; without them it is 500, Variable undefined.
        if (e->hasArgs)
            failNamed(ScriptErrors::TypeMismatch, e->name);
        failNamed(ScriptErrors::VariableUndefined, e->name);
    }
    case IdentKind::Unresolved:
        break;
    }
    failNamed(ScriptErrors::VariableUndefined, e->name);
}

// Calls a host routine from the registry. The arguments are converted to QVariants by the declared
// parameters, and the call is wrapped in `scriptHostCall`, so a C++ exception from the host
// becomes error 440. For each ByRef parameter whose argument was a variable or an array element,
// the value left in the list is converted back and written back.
ScriptValue ScriptInterpreter::callRoutine(ScriptExpr *e, ScriptArgs &args)
{
    const ScriptRegistry::Entry *entry = m_registry ? m_registry->routine(e->key) : nullptr;
    if (!entry)
        failNamed(ScriptErrors::TypeMismatch, e->name);
    if (args.size() != entry->parameters.size())
        failNamed(ScriptErrors::WrongNumberOfArguments, e->name);
    QVariantList list = ScriptBridge::toRegistered(args, entry->parameters, m_registry);
    const QVariant result = scriptHostCall([entry, &list]() { return entry->function(list); });
    for (int i = 0; i < args.size() && i < list.size(); ++i) {
        if (entry->parameters.at(i).byRef && (args.refs[size_t(i)] || args.isElement(i))) {
            args.values[size_t(i)] = ScriptBridge::fromRegistered(list.at(i), entry->parameters.at(i).typeName, m_registry);
            args.writeBack(i);
        }
    }
    return ScriptBridge::fromRegistered(result, entry->resultType, m_registry);
}

ScriptValue ScriptInterpreter::evalMember(ScriptExpr *e, ScriptFrame &f)
{
    const ScriptValue base = eval(e->a, f);
    // The error names the base when it is a plain name (for `x.Foo` it names `x`), otherwise the
    // member.
    if (!base.isObject() || !base.object())
        failNamed(ScriptErrors::ObjectRequired, e->a->kind == ExprKind::Ident ? e->a->name : e->name);
    ScriptObject *obj = base.object();
    if (e->args.empty()) {
        // Fast path for argument-less Qt properties: the index is cached per expression and
        // refreshed when the object's class differs from the last one seen. A negative index, for
        // a property that is not plain, falls through to the general `get`.
        if (QObject *qo = obj->qobject()) {
            // a plain Qt property: the index is looked up once per class
            const QMetaObject *mo = qo->metaObject();
            if (e->cachedMeta != mo) {
                e->cachedProperty = static_cast<ScriptQObject *>(obj)->plainPropertyIndex(e->key);
                e->cachedMeta = mo;
            }
            if (e->cachedProperty >= 0)
                return ScriptQObject::readProperty(qo, e->cachedProperty, m_registry);
        }
    }
    ScriptArgs args;
    evalArgs(e->args, f, &args);
    // A member reached through the current object keeps access to private members.
    if (f.self && obj == f.self)
        return getMember(f.self, e->key, args, true);
    return obj->get(e->name, args);
}

// An unknown class is error 506. The instance is held by `v` before anything else runs, its field
// pointers let declared arrays be created, and then Class_Initialize runs on it.
ScriptValue ScriptInterpreter::newInstance(ScriptExpr *e)
{
    ScriptClass *cls = m_program->classes.value(e->key);
    if (!cls)
        throw ScriptError::runtime(ScriptErrors::ClassNotDefined);
    auto *instance = new ScriptClassInstance(this, cls);
    ScriptValue v = ScriptValue::fromObject(instance);
    std::vector<ScriptValue *> refs;
    for (ScriptValue &field : instance->fields())
        refs.push_back(&field);
    initArrays(cls->arrays, refs);
    if (cls->initialize) {
        ScriptArgs none;
        call(cls->initialize, none, instance);
    }
    return v;
}

// Queues a reference to the instance so that its Class_Terminate runs between statements, not
// wherever its last reference was dropped. Nothing is queued during teardown or for classes
// without one.
void ScriptInterpreter::terminateLater(ScriptClassInstance *self)
{
    if (m_tearingDown || !self->scriptClass()->terminate)
        return;
    m_terminating.push_back(ScriptValue::fromObject(self));
}

// Each round swaps the queue out before running it, so handlers can queue more. After 1000 rounds
// anything still queued waits for the next statement boundary or call.
void ScriptInterpreter::runTerminators()
{
    // terminators may release more objects: bounded so that no script can loop here
    for (int round = 0; round < 1000 && !m_terminating.empty(); ++round) {
        std::vector<ScriptValue> due;
        due.swap(m_terminating);
        for (ScriptValue &v : due)
            terminate(static_cast<ScriptClassInstance *>(v.object()));
    }
}

// Its errors are swallowed, and the flow and line are restored, so the code that was running when
// the object went goes on unaffected.
void ScriptInterpreter::terminate(ScriptClassInstance *self)
{
    ScriptProc *proc = self->scriptClass()->terminate;
    if (!proc || m_tearingDown)
        return;
    // runs wherever the last reference went; its errors end only its own code
    const Flow savedFlow = m_flow;
    const int savedLine = m_line;
    try {
        ScriptArgs none;
        call(proc, none, self);
    } catch (const ScriptError &) {
    }
    m_flow = savedFlow;
    m_line = savedLine;
}

// An empty key means the class's default member; without one it is 438. A private field or
// procedure is reachable only from inside. A field read with arguments must hold an array or
// object. A method or Property Get is called next. When a function gets more arguments than it
// takes, it is called with none and its result is indexed: `obj.Items(1)` where Items takes no
// arguments.
ScriptValue ScriptInterpreter::getMember(ScriptClassInstance *self, const QString &key0, ScriptArgs &args, bool inside)
{
    ScriptClass *cls = self->scriptClass();
    const QString &key = key0.isEmpty() ? cls->defaultMember : key0;
    if (key.isEmpty())
        fail(ScriptErrors::ObjectDoesNotSupport);
    auto field = cls->fields.constFind(key);
    if (field != cls->fields.constEnd()) {
        if (!inside && !cls->fieldPublic[size_t(field.value())])
            fail(ScriptErrors::ObjectDoesNotSupport);
        const ScriptValue &v = self->fields()[size_t(field.value())];
        if (args.isEmpty())
            return v;
        if (!v.isArray() && !v.isObject())
            fail(ScriptErrors::ObjectDoesNotSupport); // obj.member(i) needs an array member
        return indexValue(ScriptValue(v), args);
    }
    auto member = cls->members.constFind(key);
    if (member == cls->members.constEnd())
        fail(ScriptErrors::ObjectDoesNotSupport);
    ScriptProc *proc = member->method ? member->method : member->get;
    if (!proc || (!inside && !proc->isPublic))
        fail(ScriptErrors::ObjectDoesNotSupport);
    if (proc->isFunction && args.size() > int(proc->params.size())) {
        // an index into the result: obj.Items(1) where Items takes no arguments
        ScriptArgs none;
        const ScriptValue result = call(proc, none, self);
        return indexValue(result, args);
    }
    return call(proc, args, self);
}

// Fields take the value directly, as a let value unless Set. For properties, Set prefers Property
// Set and falls back to Let for a value that is no object; Let prefers Property Let and falls back
// to Set for an object. The property's own arguments come first and the value last, all passed by
// value.
void ScriptInterpreter::setMember(ScriptClassInstance *self, const QString &key0, ScriptArgs &args,
                                  const ScriptValue &value, bool isSet, bool inside)
{
    ScriptClass *cls = self->scriptClass();
    const QString &key = key0.isEmpty() ? cls->defaultMember : key0;
    if (key.isEmpty())
        fail(ScriptErrors::ObjectDoesNotSupport);
    auto field = cls->fields.constFind(key);
    if (field != cls->fields.constEnd()) {
        if (!inside && !cls->fieldPublic[size_t(field.value())])
            fail(ScriptErrors::ObjectDoesNotSupport);
        ScriptValue &var = self->fields()[size_t(field.value())];
        const ScriptValue stored = !isSet && value.isObject() ? letValue(value) : value;
        if (args.isEmpty()) {
            var = stored;
            return;
        }
        if (!var.isArray())
            fail(ScriptErrors::ObjectDoesNotSupport); // obj.member(i) needs an array member
        ScriptArray *arr = var.detachedArray();
        arr->data()[arr->position(args.values.data(), args.size())] = stored;
        return;
    }
    auto member = cls->members.constFind(key);
    if (member == cls->members.constEnd())
        fail(ScriptErrors::ObjectDoesNotSupport);
    ScriptProc *proc = isSet ? member->set : member->let;
    if (!proc && isSet && !value.isObject())
        proc = member->let;
    if (!proc && !isSet && value.isObject())
        proc = member->set;
    if (!proc || (!inside && !proc->isPublic))
        fail(ScriptErrors::ObjectDoesNotSupport);
    ScriptArgs callArgs;
    callArgs.values = args.values;
    callArgs.refs.assign(args.values.size(), nullptr);
    callArgs.append(value);
    call(proc, callArgs, self);
}

// Compiles text for Execute, ExecuteGlobal or Eval into the loaded program and caches it. The key
// joins the scope's address in hex, a letter for the kind and the text: Eval of `x+1` at module
// level gives `0ex+1`. Parsing can add procedures, classes, constants, globals and locals. On a
// compile error they are put back from the copies taken here, and the error becomes run-time error
// 1002.
std::shared_ptr<ScriptInterpreter::Snippet> ScriptInterpreter::compileSnippet(const QString &code, bool expression, bool global)
{
    ScriptProc *scope = global || !m_frame ? nullptr : m_frame->proc;
    const QString key = QString::number(quintptr(scope), 16) + QLatin1Char(expression ? 'e' : (global ? 'g' : 'x'))
        + code;
    auto it = m_snippets.find(key);
    if (it != m_snippets.end())
        return it.value();
    // Past 10000 entries the whole cache is emptied, and later texts are compiled again.
    if (m_snippets.size() > 10000)
        m_snippets.clear(); // compiled code stays in the program; only the index is bounded
    ScriptProgram &prog = *m_program;
    const size_t firstIdent = prog.identifiers.size();
    const size_t firstArray = prog.arrays.size();
    auto snippet = std::make_shared<Snippet>();
    // what a failed text may have half-declared is taken back
    const QHash<QString, ScriptProc *> procsBefore = prog.procs;
    const QHash<QString, ScriptClass *> classesBefore = prog.classes;
    const QHash<QString, ScriptValue> constantsBefore = prog.constants;
    const QHash<QString, int> globalsBefore = prog.globals;
    const qsizetype globalNamesBefore = prog.globalNames.size();
    const size_t procOrderBefore = prog.procOrder.size();
    // Option Explicit in the text holds for the text only
    const bool explicitBefore = prog.optionExplicit;
    struct ScopeState
    {
        QHash<QString, int> locals;
        QHash<QString, ScriptValue> constants;
        QHash<QString, int> implicitLocals;
        size_t arrays = 0;
        int slotCount = 0;
    } scopeBefore;
    if (scope) {
        scopeBefore = {scope->locals, scope->constants, scope->implicitLocals, scope->arrays.size(),
                       scope->slotCount};
    }
    try {
        ScriptParser parser(ScriptLexer::tokenize(code), &prog);
        if (expression)
            snippet->expr = parser.parseStandaloneExpression();
        else
            parser.parseInto(&snippet->body, scope);
    } catch (ScriptError &e) {
        // a compile error of the text is a run-time syntax error of the statement
        e = ScriptError::runtime(ScriptErrors::SyntaxError);
        prog.optionExplicit = explicitBefore;
        if (scope) {
            scope->locals = scopeBefore.locals;
            scope->constants = scopeBefore.constants;
            scope->implicitLocals = scopeBefore.implicitLocals;
            scope->arrays.resize(scopeBefore.arrays);
            scope->slotCount = scopeBefore.slotCount;
        }
        prog.identifiers.resize(firstIdent);
        prog.arrays.resize(firstArray);
        prog.procs = procsBefore;
        prog.classes = classesBefore;
        prog.constants = constantsBefore;
        prog.globals = globalsBefore;
        prog.globalNames.resize(globalNamesBefore);
        prog.procOrder.resize(procOrderBefore);
        throw;
    }
    for (size_t i = firstIdent; i < prog.identifiers.size(); ++i) {
        ScriptExpr *e = prog.identifiers[i];
        // Identifiers at the text's top level take the snippet's scope, so they see the
        // procedure's locals, and are resolved as snippet names; identifiers inside procedures or
        // classes the text declared resolve normally.
        if (!e->scope || e->scope == scope) {
            e->scope = scope;
            resolve(e, true);
        } else {
            resolve(e); // inside a procedure or class the text declared
        }
    }
    prog.optionExplicit = explicitBefore;
    if (scope && scope->locals.size() > scopeBefore.locals.size()) {
        // the procedure's own code that used a name the text declared, read
        // as a global until now, uses the new local from here on
        for (size_t i = 0; i < firstIdent; ++i) {
            ScriptExpr *e = prog.identifiers[i];
            if (e->scope != scope || e->ident != IdentKind::Dynamic || scopeBefore.locals.contains(e->key))
                continue;
            auto it = scope->locals.constFind(e->key);
            if (it != scope->locals.constEnd()) {
                // still looked up when run: a frame of the procedure made
                // before the text ran grows when it meets the name
                e->slot = it.value();
                e->globalFallback = false;
            }
        }
    }
    // Globals the text added get storage, and its new module-level arrays are created; arrays
    // declared inside procedures are created when those run.
    growGlobals();
    if (prog.arrays.size() > firstArray) {
        const std::vector<ScriptArrayDecl> added(prog.arrays.begin() + qptrdiff(firstArray), prog.arrays.end());
        initArrays(added, m_globalRefs);
    }
    m_snippets.insert(key, snippet);
    return snippet;
}

// Counts as one level of nesting. On any error the line is set back to the statement that ran the
// text, both in the error and in the interpreter.
void ScriptInterpreter::execute(const QString &code, bool global)
{
    ScriptDepthCounter depth(this); // Execute inside Execute nests like a call
    const int outerLine = m_line;
    try {
        runText(code, global);
    } catch (ScriptError &e) {
        e.line = outerLine; // errors of the text belong to the statement that ran it
        m_line = outerLine;
        throw;
    }
    m_line = outerLine;
}

// `globalFallback` picks the module slot. A local slot beyond the frame means Execute declared it
// after the frame was made, so the frame grows first.
ScriptValue *ScriptInterpreter::dynamicVariable(ScriptExpr *e, ScriptFrame &f)
{
    if (e->globalFallback)
        return &m_globals[size_t(e->slot)];
    if (size_t(e->slot) >= f.refs.size())
        growFrame(f);
    return f.refs[size_t(e->slot)];
}

// New slots are separate values kept in `extra`, so the pointers already in `refs` stay valid.
// Arrays declared at the new slots are created; frames of other procedures or module frames are
// left alone.
void ScriptInterpreter::growFrame(ScriptFrame &f)
{
    // variables that Execute declared in the procedure after the frame was made
    const size_t before = f.refs.size();
    if (!f.proc || before >= size_t(f.proc->slotCount))
        return;
    while (f.refs.size() < size_t(f.proc->slotCount)) {
        f.extra.push_back(std::make_unique<ScriptValue>());
        f.refs.push_back(f.extra.back().get());
    }
    std::vector<ScriptArrayDecl> added;
    for (const ScriptArrayDecl &d : f.proc->arrays) {
        if (size_t(d.slot) >= before)
            added.push_back(d);
    }
    initArrays(added, f.refs);
}

void ScriptInterpreter::runText(const QString &code, bool global)
{
    const std::shared_ptr<Snippet> snippet = compileSnippet(code, false, global);
    // ExecuteGlobal, or Execute with no running frame, runs in a temporary module frame over the
    // global pointers.
    if (global || !m_frame) {
        ScriptFrame f;
        f.refs = m_globalRefs;
        const CurrentFrame current(m_frame, &f);
        execBlock(snippet->body, f);
        return;
    }
    // Execute inside a procedure runs in that procedure's own frame, grown for names the text
    // declared. Resume Next is off for the text and put back by the guard however the text ends.
    growFrame(*m_frame);
    const bool savedResume = m_frame->resumeNext;
    m_frame->resumeNext = false;
    struct Restore
    {
        ScriptFrame *frame;
        bool resume;
        ~Restore() { frame->resumeNext = resume; }
    } restore{m_frame, savedResume};
    execBlock(snippet->body, *m_frame);
}

// Counts as one level of nesting and compiles the text as an expression. It is evaluated in the
// current frame, grown first, or in a module frame when none runs, and errors get the calling
// statement's line.
ScriptValue ScriptInterpreter::evaluate(const QString &code)
{
    ScriptDepthCounter depth(this);
    const int outerLine = m_line;
    try {
        const std::shared_ptr<Snippet> snippet = compileSnippet(code, true, false);
        if (m_frame) {
            growFrame(*m_frame);
            return eval(snippet->expr, *m_frame);
        }
        ScriptFrame f;
        f.refs = m_globalRefs;
        return eval(snippet->expr, f);
    } catch (ScriptError &e) {
        e.line = outerLine;
        throw;
    }
}
