#pragma once

#include "scriptast.h"
#include "scriptobject.h"
#include "scriptpulseclock.h"
#include "scriptvalue.h"

#include <QHash>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

class ScriptClassInstance;
class ScriptErrObject;
struct ScriptError;
class ScriptHost;
class ScriptRegistry;

// The storage of one running procedure (or of the module's code).
struct ScriptFrame
{
    std::vector<ScriptValue> storage;
    std::vector<ScriptValue *> refs; // a by-reference parameter points at the caller's variable
    std::vector<std::unique_ptr<ScriptValue>> extra; // variables that Execute declared later
    ScriptProc *proc = nullptr;
    ScriptClassInstance *self = nullptr; // the object of a class's procedure
    bool resumeNext = false;
};

// Compiles a script and runs it: names are resolved to slots when loaded, so
// the running code does no look-ups by name except for named objects and host
// variables. Errors are thrown as ScriptError.
class ScriptInterpreter
{
public:
    static constexpr int MaxCallDepth = 300;
    // Native stack the running code may use before it fails with "Out of stack space".
    static constexpr qptrdiff MaxStackBytes = 2 * 1024 * 1024;

    ScriptInterpreter(ScriptHost *host, ScriptRegistry *registry);
    ~ScriptInterpreter();
    ScriptInterpreter(const ScriptInterpreter &) = delete;
    ScriptInterpreter &operator=(const ScriptInterpreter &) = delete;

    // Compiles the source; throws a compile ScriptError.
    void load(const QString &source);
    void runModule();
    ScriptValue call(ScriptProc *proc, ScriptArgs &args, ScriptClassInstance *self = nullptr);

    // Members of the script's class objects; inside is true for names used
    // within the class's own code (private members are reachable).
    ScriptValue getMember(ScriptClassInstance *self, const QString &key, ScriptArgs &args, bool inside);
    void setMember(ScriptClassInstance *self, const QString &key, ScriptArgs &args, const ScriptValue &value,
                   bool isSet, bool inside);
    // Class_Terminate of an object whose last reference went: it runs at the
    // next safe point (before the next statement), never in the middle of
    // changing a variable or array; the object lives until then.
    void terminateLater(ScriptClassInstance *self);
    // The objects of the script's classes that exist, so that objects that
    // refer to each other are freed with the script.
    void instanceCreated(ScriptClassInstance *self) { m_instances.insert(self); }
    void instanceDestroyed(ScriptClassInstance *self) { m_instances.erase(self); }
    void runTerminators();

    // Execute / ExecuteGlobal: runs code in the running procedure's scope or
    // at module level. Eval: the value of an expression there.
    void execute(const QString &code, bool global);
    ScriptValue evaluate(const QString &code);
    ScriptProc *findProc(const QString &name) const;
    const ScriptProgram *program() const { return m_program.get(); }

    void requestStop() { m_stop.store(true, std::memory_order_relaxed); }
    void clearStop() { m_stop.store(false, std::memory_order_relaxed); }
    bool stopRequested() const { return m_stop.load(std::memory_order_relaxed); }
    // Called at the first statement or loop turn after each beat of the pulse
    // clock while code runs, so the host can look at the time and keep its
    // window answering.
    void setPulse(std::function<void()> pulse) { m_pulse = std::move(pulse); }
    int depth() const { return m_depth; }
    int currentLine() const { return m_line; }

    ScriptErrObject *errObject() const { return m_err; }
    ScriptRegistry *registry() const { return m_registry; }
    ScriptHost *host() const { return m_host; }

    // SetLocale / GetLocale (the engine formats as English, United States).
    qint32 locale = 1033;
    // Rnd's generator.
    quint32 rndSeed = 0x50000;

    // Converts a value for a Let assignment: objects give their default value.
    static ScriptValue letValue(const ScriptValue &v);

private:
    enum Flow : quint8 { Normal, ExitDo, ExitFor, ExitProc };

    void resolve(ScriptExpr *e, bool snippet = false);
    void terminate(ScriptClassInstance *self);
    ScriptValue newInstance(ScriptExpr *e);
    struct Snippet
    {
        ScriptBlock body;
        ScriptExpr *expr = nullptr;
    };
    std::shared_ptr<Snippet> compileSnippet(const QString &code, bool expression, bool global);
    void growGlobals();
    void runText(const QString &code, bool global);
    // Variables that Execute declared in a running procedure: frames made
    // before get their storage here.
    void growFrame(ScriptFrame &f);
    // The storage of a name looked up when run (Dynamic) that is a variable.
    ScriptValue *dynamicVariable(ScriptExpr *e, ScriptFrame &f);
    // At every statement and loop turn: the common case stays inline.
    void checkStop()
    {
        if (ScriptPulseClock::beat() != m_beat || m_stop.load(std::memory_order_relaxed))
            pulseOrStop();
    }
    void pulseOrStop();
    void execBlock(const ScriptBlock &block, ScriptFrame &f);
    void exec(ScriptStmt *s, ScriptFrame &f);
    void callVariable(ScriptExpr *e, ScriptFrame &f);
    void execFor(ScriptStmt *s, ScriptFrame &f);
    void runFor(ScriptStmt *s, ScriptFrame &f, ScriptValue *var, const ScriptValue &start, const ScriptValue &end,
                const ScriptValue &step);
    // A loop whose header failed under Resume Next: resuming enters the body
    // once, and its Next, finding no loop started, raises nextError.
    void runUnstarted(ScriptStmt *s, ScriptFrame &f, int nextError);
    // Records an error that On Error Resume Next passes over.
    void resumeAfter(ScriptError &e);
    // A condition; when it fails under Resume Next the block is entered (true).
    // failed (when given) is set when the condition's error was resumed.
    bool test(ScriptExpr *cond, int line, ScriptFrame &f, bool *failed = nullptr);
    // Runs step; false when it failed and the error was resumed.
    template <typename Step>
    bool runResuming(Step &&step, ScriptFrame &f);
    // Evaluates e; false when it failed and the error was resumed.
    bool evalResuming(ScriptExpr *e, ScriptFrame &f, ScriptValue *out);
    void execForEach(ScriptStmt *s, ScriptFrame &f);
    void execDo(ScriptStmt *s, ScriptFrame &f);
    void execReDim(ScriptStmt *s, ScriptFrame &f);
    void assign(ScriptExpr *target, const ScriptValue &value, bool isSet, ScriptFrame &f);
    ScriptValue eval(ScriptExpr *e, ScriptFrame &f);
    ScriptValue evalIdent(ScriptExpr *e, ScriptFrame &f);
    // A variable or literal operand read in place; anything else evaluated into temp.
    const ScriptValue &operand(ScriptExpr *e, ScriptFrame &f, ScriptValue *temp)
    {
        if (e->kind == ExprKind::Literal)
            return e->value;
        if (e->kind == ExprKind::Ident && !e->hasArgs) {
            if (e->ident == IdentKind::Local)
                return *f.refs[size_t(e->slot)];
            if (e->ident == IdentKind::Global)
                return m_globals[size_t(e->slot)];
            if (e->ident == IdentKind::Constant)
                return e->value;
        }
        *temp = eval(e, f);
        return *temp;
    }
    ScriptValue *element(ScriptExpr *e, ScriptValue *var, ScriptFrame &f, bool forWrite);
    template<typename It>
    void optimize(It begin, It end);
    ScriptValue evalMember(ScriptExpr *e, ScriptFrame &f);
    ScriptValue callRoutine(ScriptExpr *e, ScriptArgs &args);
    void evalArgs(const std::vector<ScriptExpr *> &exprs, ScriptFrame &f, ScriptArgs *out);
    ScriptValue *variable(ScriptExpr *e, ScriptFrame &f, bool forWrite);
    // The storage of a variable or of an array element reached through
    // variables (x, x(i), x(i)(j)); nullptr when it is none of these.
    ScriptValue *arrayPlace(ScriptExpr *e, ScriptFrame &f);
    // A variable of the script (not a named object); nullptr for other names.
    ScriptValue *plainVariable(ScriptExpr *e, ScriptFrame &f);
    ScriptValue indexValue(const ScriptValue &v, ScriptArgs &args);
    void initArrays(const std::vector<ScriptArrayDecl> &decls, std::vector<ScriptValue *> &refs);

    ScriptHost *m_host;
    ScriptRegistry *m_registry;
    std::unique_ptr<ScriptProgram> m_program;
    std::deque<ScriptValue> m_globals; // stable addresses: ExecuteGlobal adds variables
    ScriptFrame *m_frame = nullptr;    // the running procedure's frame
    QHash<QString, std::shared_ptr<Snippet>> m_snippets;
    bool m_tearingDown = false;
    std::vector<ScriptValue> m_terminating; // objects waiting for Class_Terminate
    std::unordered_set<ScriptClassInstance *> m_instances;
    void releaseAll();
    std::vector<ScriptValue *> m_globalRefs;
    ScriptErrObject *m_err;
    std::atomic<bool> m_stop{false};
    std::function<void()> m_pulse;
    unsigned m_beat = 0; // the pulse clock's beat of the last pulse
    Flow m_flow = Normal;
    int m_depth = 0;
    int m_line = 0;
    quintptr m_stackBase = 0;

    friend struct ScriptDepthCounter;
};
