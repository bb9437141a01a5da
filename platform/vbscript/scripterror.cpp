/*
 * Supplies the message texts and constructors for script errors. A fixed table maps error numbers
 * to their standard English descriptions, and runtime and compile build ScriptError values that
 * take their description from it and mark their source with one of two shared strings.
 */
#include "scripterror.h"

#include <QHash>

// These are shared source strings; ScriptEngine::report and Err.Raise put RuntimeSource into
// errors whose source is empty.
const QString ScriptError::RuntimeSource = QStringLiteral("VBScript runtime error");
const QString ScriptError::CompileSource = QStringLiteral("VBScript compilation error");

QString ScriptError::standardDescription(int number)
{
    // Built once on first use. The 0x10000 entry lies just above the 1 to 65535 range that
    // Err.Raise accepts for positive numbers, so script code cannot raise that number directly.
    static const QHash<int, QString> texts = {
        {5, QStringLiteral("Invalid procedure call or argument")},
        {6, QStringLiteral("Overflow")},
        {7, QStringLiteral("Out of memory")},
        {9, QStringLiteral("Subscript out of range")},
        {10, QStringLiteral("This array is fixed or temporarily locked")},
        {11, QStringLiteral("Division by zero")},
        {13, QStringLiteral("Type mismatch")},
        {14, QStringLiteral("Out of string space")},
        {28, QStringLiteral("Out of stack space")},
        {35, QStringLiteral("Sub or Function not defined")},
        {53, QStringLiteral("File not found")},
        {91, QStringLiteral("Object variable not set")},
        {92, QStringLiteral("For loop not initialized")},
        {94, QStringLiteral("Invalid use of Null")},
        {424, QStringLiteral("Object required")},
        {429, QStringLiteral("ActiveX component can't create object")},
        {506, QStringLiteral("Class not defined")},
        {440, QStringLiteral("Automation error")},
        {438, QStringLiteral("Object doesn't support this property or method")},
        {450, QStringLiteral("Wrong number of arguments or invalid property assignment")},
        {451, QStringLiteral("Object not a collection")},
        {458, QStringLiteral("Variable uses an Automation type not supported in VBScript")},
        {500, QStringLiteral("Variable is undefined")},
        {501, QStringLiteral("Illegal assignment")},
        {0x10000, QStringLiteral("The script was stopped")},
        {1002, QStringLiteral("Syntax error")},
        {1005, QStringLiteral("Expected '('")},
        {1006, QStringLiteral("Expected ')'")},
        {1010, QStringLiteral("Expected identifier")},
        {1011, QStringLiteral("Expected '='")},
        {1012, QStringLiteral("Expected 'If'")},
        {1013, QStringLiteral("Expected 'To'")},
        {1014, QStringLiteral("Expected 'End'")},
        {1015, QStringLiteral("Expected 'Function'")},
        {1016, QStringLiteral("Expected 'Sub'")},
        {1017, QStringLiteral("Expected 'Then'")},
        {1018, QStringLiteral("Expected 'Wend'")},
        {1019, QStringLiteral("Expected 'Loop'")},
        {1020, QStringLiteral("Expected 'Next'")},
        {1021, QStringLiteral("Expected 'Case'")},
        {1022, QStringLiteral("Expected 'Select'")},
        {1023, QStringLiteral("Expected expression")},
        {1024, QStringLiteral("Expected statement")},
        {1025, QStringLiteral("Expected end of statement")},
        {1026, QStringLiteral("Expected integer constant")},
        {1027, QStringLiteral("Expected 'While' or 'Until'")},
        {1028, QStringLiteral("Expected 'While', 'Until' or end of statement")},
        {1029, QStringLiteral("Expected 'With'")},
        {1030, QStringLiteral("Identifier too long")},
        {1031, QStringLiteral("Invalid number")},
        {1032, QStringLiteral("Invalid character")},
        {1033, QStringLiteral("Unterminated string constant")},
        {1039, QStringLiteral("Invalid 'exit' statement")},
        {1040, QStringLiteral("Invalid 'for' loop control variable")},
        {1041, QStringLiteral("Name redefined")},
        {1042, QStringLiteral("Must be first statement on the line")},
        {1044, QStringLiteral("Cannot use parentheses when calling a Sub")},
        {1045, QStringLiteral("Expected literal constant")},
        {1046, QStringLiteral("Expected 'In'")},
        {1099, QStringLiteral("The code is nested too deeply")},
    };
    // QHash::value returns an empty QString for numbers not in the table, such as 12; callers
    // treat that as no standard text.
    return texts.value(number);
}

ScriptError ScriptError::runtime(int number, const QString &description)
{
    ScriptError e;
    e.number = number;
    // An explicit description wins; otherwise the standard text is used, which is empty for
    // unlisted numbers.
    e.description = description.isEmpty() ? standardDescription(number) : description;
    // No line or column is set here; ScriptEngine::report supplies the interpreter's current line
    // when it is still zero.
    e.source = RuntimeSource;
    return e;
}

ScriptError ScriptError::compile(int number, int line, int column)
{
    ScriptError e;
    e.number = number;
    e.description = standardDescription(number);
    e.line = line;
    e.column = column;
    e.source = CompileSource;
    return e;
}
