#pragma once

// The compiled form of a script: expression and statement nodes with their
// names resolved to storage slots, procedures, built-ins or late lookups.

#include "scriptvalue.h"

#include <QHash>
#include <QString>

#include <deque>
#include <memory>
#include <vector>

struct ScriptBuiltin;
struct ScriptClass;
struct ScriptProc;

enum class ExprKind : quint8 {
    Literal,
    Ident,        // a name, with or without an argument list
    Member,       // base.name, with or without an argument list
    Index,        // expr(args) where expr already had an argument list
    WithObject,   // the object of the innermost With
    Paren,        // (expr): forces passing by value
    Unary,
    Binary,
    Me,           // the object whose method runs
    New,          // New ClassName
};

enum class IdentKind : quint8 {
    Unresolved,
    Local,        // slot in the procedure's frame
    Global,       // slot of the module
    Constant,     // value known when loaded
    Proc,         // a Sub or Function of the script
    Builtin,      // a function of the language
    Routine,      // a routine of the host's registry
    Dynamic,      // looked up when run: named objects, host globals, then the fallback slot
    Field,        // a variable of the class whose method runs (slot in the object)
    Member,       // a procedure or property of the class whose method runs
};

enum class Op : quint8 {
    Neg, Not,
    Add, Sub, Mul, Div, IntDiv, Mod, Pow, Concat,
    Eq, Ne, Lt, Gt, Le, Ge, Is,
    And, Or, Xor, Eqv, Imp,
};

struct ScriptExpr
{
    ExprKind kind = ExprKind::Literal;
    Op op = Op::Add;
    IdentKind ident = IdentKind::Unresolved;
    bool hasArgs = false;       // an argument list in parentheses followed the name
    bool globalFallback = false; // Dynamic: the fallback slot is a module slot
    bool pure = false;          // evaluating it runs no code that could change a variable
    bool simpleArgs = false;    // one to four arguments, all pure (array elements indexed in place)
    bool leftLiteral = false;   // comparisons: an operand is a literal
    bool rightLiteral = false;
    int line = 0;
    int depth = 1;              // height of the expression tree below this node
    int slot = -1;              // Local/Global slot; Dynamic fallback slot (-1: none)
    ScriptValue value;          // Literal/Constant value
    QString name;               // identifier or member name as written
    QString key;                // lower-case name
    ScriptExpr *a = nullptr;    // operand / base
    ScriptExpr *b = nullptr;    // right operand
    std::vector<ScriptExpr *> args;
    ScriptProc *proc = nullptr;
    const ScriptBuiltin *builtin = nullptr;
    ScriptProc *scope = nullptr; // procedure the name appears in (nullptr: module level)

    // Look-up caches of the running code: a named object (valid for the host's
    // generation) and the Qt property a member name reads on a class.
    ScriptValue cachedObject;
    quint64 cachedGeneration = 0;
    const void *cachedMeta = nullptr;
    int cachedProperty = -1;
};

struct ScriptStmt;
using ScriptBlock = std::vector<ScriptStmt *>;

enum class StmtKind : quint8 {
    Assign,
    Append,      // v = v & a & b ..., appended in place
    AssignVar,   // v = expr for a variable of the procedure or module
    AssignElement, // v(i) = expr for such a variable, i pure
    Call,
    If,
    Select,
    For,
    ForEach,
    Do,
    Exit,
    OnError,
    ReDim,
    With,
    Erase,
    Nop,
};

enum class ExitKind : quint8 { None, Do, For, Sub, Function, Property };

enum class ProcKind : quint8 { Sub, Function, PropertyGet, PropertyLet, PropertySet };

struct ScriptCondBlock
{
    int line = 0;                     // line of the condition (ElseIf, Case)
    ScriptExpr *cond = nullptr;
    std::vector<ScriptExpr *> values; // Select Case: the values of a Case
    ScriptBlock body;
};

struct ScriptReDimItem
{
    ScriptExpr *target = nullptr;
    std::vector<ScriptExpr *> bounds;
};

struct ScriptStmt
{
    StmtKind kind = StmtKind::Nop;
    ExitKind exit = ExitKind::None;
    bool isSet = false;
    bool flag = false;        // OnError: resume next; ReDim: preserve
    bool condAtEnd = false;   // Do ... Loop While/Until
    bool until = false;       // Do: Until instead of While
    int line = 0;
    int condLine = 0;         // Do: line of the loop condition; For, For Each: line of Next
    ScriptExpr *target = nullptr;
    ScriptExpr *value = nullptr;
    ScriptExpr *cond = nullptr;
    ScriptExpr *to = nullptr;
    ScriptExpr *step = nullptr;
    ScriptBlock body;
    ScriptBlock elseBody;
    bool hasElse = false;
    std::vector<ScriptCondBlock> branches;
    std::vector<ScriptReDimItem> items;
    std::vector<ScriptExpr *> appended; // Append: the texts appended, in order
};

struct ScriptParam
{
    QString name;
    bool byRef = true;
};

// A Dim of an array with bounds, made when its scope is entered.
struct ScriptArrayDecl
{
    int slot = -1;
    std::vector<qint64> bounds; // empty: a dynamic array without elements
};

struct ScriptProc
{
    QString name;
    QString key;
    bool isFunction = false;    // has a result (Function, Property Get)
    ProcKind kind = ProcKind::Sub;
    bool isPublic = true;
    ScriptClass *cls = nullptr; // the class of a method or property
    int line = 0;
    std::vector<ScriptParam> params;
    QHash<QString, int> locals;          // parameters first, then the return value, then Dims
    QHash<QString, ScriptValue> constants;
    QHash<QString, int> implicitLocals;  // undeclared names used as variables
    std::vector<ScriptArrayDecl> arrays;
    int returnSlot = -1;
    int slotCount = 0;
    ScriptBlock body;
};

// A Class ... End Class of the script.
struct ScriptClass
{
    struct Member
    {
        ScriptProc *method = nullptr; // Sub or Function
        ScriptProc *get = nullptr;
        ScriptProc *let = nullptr;
        ScriptProc *set = nullptr;
    };

    QString name;
    QString key;
    QHash<QString, int> fields;        // variables of each object
    std::vector<bool> fieldPublic;
    std::vector<ScriptArrayDecl> arrays;
    QHash<QString, Member> members;
    QString defaultMember;             // key of the Default member
    ScriptProc *initialize = nullptr;  // Class_Initialize
    ScriptProc *terminate = nullptr;   // Class_Terminate
};

struct ScriptProgram
{
    bool optionExplicit = false;
    ScriptBlock body;
    QHash<QString, int> globals;
    QStringList globalNames;
    QHash<QString, ScriptValue> constants;
    QHash<QString, int> implicitGlobals;
    std::vector<ScriptArrayDecl> arrays;
    QHash<QString, ScriptProc *> procs;
    std::vector<ScriptProc *> procOrder;
    QHash<QString, ScriptClass *> classes;
    std::deque<ScriptClass> classPool;

    std::deque<ScriptExpr> exprPool;
    std::deque<ScriptStmt> stmtPool;
    std::deque<ScriptProc> procPool;
    std::vector<ScriptExpr *> identifiers; // every Ident node, resolved after parsing
};
