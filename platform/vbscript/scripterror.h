#pragma once

#include <QMetaType>
#include <QString>

#include <exception>
#include <new>

// An error of the script language: a compile error found while loading or a
// run-time error raised while running. Thrown by the interpreter and kept as
// the engine's last error.
struct ScriptError
{
    int number = 0;
    QString description;
    int line = 0;       // 1-based; 0 when unknown
    int column = 0;     // 1-based; compile errors only
    QString source;
    QString helpFile;
    int helpContext = 0;
    // The name the error is about (a variable or procedure); shown with the
    // description when the error is reported to the host, not in Err.Description.
    QString name;
    // The program's own exception when host code that the script called threw
    // it: kept so that the host can handle it as its own class.
    std::exception_ptr hostException;

    bool isError() const { return number != 0; }

    // The standard text of a run-time or compile error number ("" when unknown).
    static QString standardDescription(int number);
    // A run-time error with its standard text.
    static ScriptError runtime(int number, const QString &description = QString());
    static ScriptError compile(int number, int line, int column);

    static const QString RuntimeSource;
    static const QString CompileSource;
};

Q_DECLARE_METATYPE(ScriptError)

// Calls host code for the script: a C++ exception it throws becomes run-time
// error 440 with the exception's text, so that it reaches the script's error
// handling instead of unwinding through the interpreter's callers. The error
// carries the exception itself on to the engine's host.
template<typename F>
decltype(auto) scriptHostCall(F &&f)
{
    try {
        return f();
    } catch (const ScriptError &) {
        throw;
    } catch (const std::bad_alloc &) {
        throw;
    } catch (const std::exception &e) {
        ScriptError error = ScriptError::runtime(440, QString::fromLocal8Bit(e.what()));
        error.hostException = std::current_exception();
        throw error;
    }
}

namespace ScriptErrors {
enum : int {
    InvalidProcedureCall = 5,
    Overflow = 6,
    OutOfMemory = 7,
    SubscriptOutOfRange = 9,
    ArrayFixedOrLocked = 10,
    DivisionByZero = 11,
    TypeMismatch = 13,
    OutOfStringSpace = 14,
    OutOfStackSpace = 28,
    SubOrFunctionNotDefined = 35,
    ObjectVariableNotSet = 91,
    ForLoopNotInitialized = 92,
    InvalidUseOfNull = 94,
    ObjectRequired = 424,
    ObjectDoesNotSupport = 438,
    WrongNumberOfArguments = 450,
    NotACollection = 451,
    UnsupportedType = 458,
    VariableUndefined = 500,
    IllegalAssignment = 501,
    CannotCreateObject = 429,
    ClassNotDefined = 506,
    Stopped = 0x10000, // internal: the host stopped the run (no number Err.Raise can give)

    SyntaxError = 1002,
    ExpectedParen = 1005,
    ExpectedCloseParen = 1006,
    ExpectedIdentifier = 1010,
    ExpectedEqual = 1011,
    ExpectedIf = 1012,
    ExpectedTo = 1013,
    ExpectedEnd = 1014,
    ExpectedFunction = 1015,
    ExpectedSub = 1016,
    ExpectedThen = 1017,
    ExpectedWend = 1018,
    ExpectedLoop = 1019,
    ExpectedNext = 1020,
    ExpectedCase = 1021,
    ExpectedSelect = 1022,
    ExpectedExpression = 1023,
    ExpectedStatement = 1024,
    ExpectedEndOfStatement = 1025,
    ExpectedInteger = 1026,
    ExpectedWhileOrUntil = 1027,
    ExpectedWhileUntilOrEnd = 1028,
    ExpectedWith = 1029,
    IdentifierTooLong = 1030,
    InvalidNumber = 1031,
    InvalidCharacter = 1032,
    UnterminatedString = 1033,
    InvalidExitStatement = 1039,
    InvalidForLoopControl = 1040,
    NameRedefined = 1041,
    MustBeFirstStatement = 1042,
    CannotUseParens = 1044,
    ExpectedLiteralConstant = 1045,
    ExpectedIn = 1046,
    NestingTooDeep = 1099, // own: the nesting of blocks or expressions is too deep
};
}
