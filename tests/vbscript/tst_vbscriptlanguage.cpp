// The language itself: each row is a small script, what it writes through
// Out (values joined with "|") and the error it ends with (0: none).

#include "scriptengine.h"
#include "scriptoutput.h"
#include "scriptregistry.h"

#include <QTest>
#include <QSignalSpy>

// Every data function except raiseNumbers_data and parserSurvivesDeepNesting_data fills the four
// columns through columns() and row(), and its test slot runs check(), so each row is one script
// run against a fresh engine.
class TestVbscriptLanguage : public QObject
{
    Q_OBJECT

private:
    // Column order must match the order in which row() streams values and check() fetches them.
    static void columns()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("output");
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("line");
    }
    // error and line default to 0, so rows that expect no error give only name, script and output.
    static void row(const char *name, const char *script, const char *output, int error = 0, int line = 0)
    {
        QTest::newRow(name) << QString::fromUtf8(script) << QString::fromUtf8(output) << error << line;
    }
    static void check();

private slots:
    void arithmetic_data();
    void arithmetic() { check(); }
    void comparisonAndLogic_data();
    void comparisonAndLogic() { check(); }
    void controlFlow_data();
    void controlFlow() { check(); }
    void procedures_data();
    void procedures() { check(); }
    void arrays_data();
    void arrays() { check(); }
    void strings_data();
    void strings() { check(); }
    void conversions_data();
    void conversions() { check(); }
    void dates_data();
    void dates() { check(); }
    void mathAndConstants_data();
    void mathAndConstants() { check(); }
    void errorHandling_data();
    void errorHandling() { check(); }
    void raiseNumbers_data();
    void raiseNumbers();
    void raiseArguments_data();
    void raiseArguments() { check(); }
    void runtimeErrors_data();
    void runtimeErrors() { check(); }
    void compileErrors_data();
    void compileErrors() { check(); }

    void documentedValues_data();
    void documentedValues() { check(); }
    void resumeNextInBlockHeaders_data();
    void resumeNextInBlockHeaders() { check(); }
    void classes_data();
    void classes() { check(); }
    void statementForms_data();
    void statementForms() { check(); }
    void runningText_data();
    void runningText() { check(); }
    void moreBuiltins_data();
    void moreBuiltins() { check(); }
    void deepStructures_data();
    void deepStructures() { check(); }

    void parserSurvivesDeepNesting_data();
    void parserSurvivesDeepNesting();
    void objectCyclesFreedWithTheScript();
};

// Treats a row as a compile error when its number is 1000 or more, and as a run-time error when it
// is from 1 to 999.
void TestVbscriptLanguage::check()
{
    QFETCH(QString, script);
    QFETCH(QString, output);
    QFETCH(int, error);
    QFETCH(int, line);

    ScriptRegistry registry;
    ScriptOutput out(&registry);
    ScriptEngine engine;
    engine.setRegistry(&registry);
    // Created before loading so that it sees every runtimeError signal of this engine; the checks
    // below expect exactly one on a run-time error and none on success.
    QSignalSpy errors(&engine, &ScriptEngine::runtimeError);

    const bool loaded = engine.loadScript(script);
    // A compile error must stop loadScript, carry the expected line and CompileSource, and make
    // run() fail without writing anything.
    if (error >= 1000) {
        QVERIFY(!loaded);
        QCOMPARE(engine.lastError().number, error);
        QCOMPARE(engine.lastError().line, line);
        QCOMPARE(engine.lastError().source, ScriptError::CompileSource);
        QVERIFY(!engine.lastError().description.isEmpty());
        QVERIFY(!engine.run());
        QCOMPARE(out.text(), QString()); // nothing ran
        return;
    }
    // On a failed load the message shows the description and the line, which locates the row's
    // mistake.
    QVERIFY2(loaded, qPrintable(engine.lastError().description + QStringLiteral(" line %1").arg(engine.lastError().line)));
    const bool ok = engine.run();
    // Output is compared before the error checks, so rows that fail still prove what ran before
    // the failing line.
    QCOMPARE(out.text(), output);
    if (error) {
        QVERIFY(!ok);
        QCOMPARE(engine.lastError().number, error);
        QCOMPARE(engine.lastError().line, line);
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.at(0).at(0).value<ScriptError>().number, error);
    } else {
        QVERIFY2(ok, qPrintable(QStringLiteral("%1 %2 line %3")
                                    .arg(engine.lastError().number)
                                    .arg(engine.lastError().description)
                                    .arg(engine.lastError().line)));
        QCOMPARE(errors.count(), 0);
    }
}

void TestVbscriptLanguage::arithmetic_data()
{
    columns();
    row("integer operators", "Out 1 + 2\nOut 7 \\ 2\nOut -7 \\ 2\nOut 7 Mod 3\nOut -7 Mod 3\nOut 7 / 2\nOut 2 ^ 10",
        "3|3|-3|1|-1|3.5|1024");
    row("precedence",
        "Out 2 + 3 * 4\nOut (2 + 3) * 4\nOut -2 ^ 2\nOut 2 ^ 3 ^ 2\nOut 10 - 2 - 3\nOut 7 \\ 2 * 2\nOut 10 Mod 4 \\ 2\nOut 2 * 3 & 4",
        "14|20|4|64|5|1|0|64");
    // 32767 + 1 leaves the Integer range and becomes Long; 2147483647 + 1 leaves Long and becomes
    // Double; / gives Double even for 4 / 2.
    row("type promotion",
        "Out TypeName(1 + 2)\nOut TypeName(32767 + 1)\nOut TypeName(2147483647 + 1)\nOut TypeName(1.5 + 1)\n"
        "Out TypeName(7 \\ 2)\nOut TypeName(100000 \\ 2)\nOut TypeName(4 / 2)",
        "Integer|Long|Double|Double|Integer|Long|Double");
    row("integer division rounds to even", "Out 5.5 \\ 2\nOut 2.5 \\ 1\nOut 3.5 \\ 1", "3|2|4");
    // Two texts joined by + concatenate ("12"), while text + number adds and gives Double (3).
    row("text and plus", "Out \"1\" + \"2\"\nOut \"1\" + 2\nOut TypeName(\"1\" + 2)\nOut \"a\" & 1 & True", "12|3|Double|a1True");
    // An unset variable is Empty: it acts as 0 in +, as "" in & and with text in +, and Empty +
    // Empty gives Integer.
    row("empty in arithmetic", "Out x + 1\nOut \"[\" & x & \"]\"\nOut TypeName(x)\nOut x + \"t\"\nOut TypeName(x + x)", "1|[]|Empty|t|Integer");
    row("null propagates", "Out IsNull(Null + 1)\nOut Null & \"x\"\nOut IsNull(Null & Null)\nOut IsNull(-Null)",
        "True|x|True|True");
    // Expected texts fix the number format: 1 / 3 keeps 15 significant digits and large or small
    // values use a signed two-digit exponent such as 1E+21 and 2.5E-07.
    row("double text", "Out 0.1 + 0.2\nOut 1 / 3\nOut 1E+20 * 10\nOut 2.5E-7 * 1\nOut 1.5", "0.3|0.333333333333333|1E+21|2.5E-07|1.5");
    row("unary minus", "Out -(-3)\nOut --2\nOut 2 * -3", "3|2|-6");
    // &HFFFF fits 16 bits and reads as Integer -1, while &H10 + &O10 is 16 + 8 = 24.
    row("hex and octal literals", "Out &HFF\nOut &H10 + &O10\nOut &HFFFF", "255|24|-1");
    row("currency", "Out TypeName(CCur(1.5))\nOut CCur(1.5) * 2\nOut TypeName(CCur(1) + 1)", "Currency|3|Currency");
    row("date arithmetic", "Out #1/1/2026# + 1\nOut #1/2/2026# - #1/1/2026#\nOut TypeName(#1/1/2026# + 1)",
        "1/2/2026|1|Date");
    // 1000 appends of "ab" give 2000 characters; u = 5 & 6 yields the String "56"; Null & "a"
    // yields "a".
    row("in-place append",
        "s = \"\"\nFor i = 1 To 1000\ns = s & \"ab\"\nNext\nOut Len(s)\nt = \"x\"\nt = t & t\nOut t\n"
        "u = 5\nu = u & 6\nOut u & TypeName(u)\nn = Null\nn = n & \"a\"\nOut n",
        "2000|xx|56String|a");
    row("division by zero", "x = 1\ny = x / 0", "", 11, 2);
    row("integer division by zero", "Out 5 \\ 0", "", 11, 1);
    // 0 / 0 ends in error 6, unlike 1 / 0, which ends in 11.
    row("zero by zero overflows", "Out 0 / 0", "", 6, 1);
    row("text in arithmetic", "Out \"a\" * 2", "", 13, 1);
}

void TestVbscriptLanguage::comparisonAndLogic_data()
{
    columns();
    // "B" < "a" is True, so text compares by character code, not case-insensitively.
    row("comparisons", "Out 1 < 2\nOut \"a\" < \"b\"\nOut \"B\" < \"a\"\nOut 2 >= 2\nOut 3 <> 3", "True|True|True|True|False");
    row("null comparison", "Out IsNull(Null = Null)\nOut IsNull(1 < Null)", "True|True");
    // The literal 1 = "1" is True, but two variables holding 1 and "1" are unequal and the number
    // sorts before the text; Empty equals both 0 and "".
    row("number against text",
        "Out 1 = \"1\"\nn = 1\ns = \"1\"\nOut n = s\nOut n < s\nOut Empty = 0\nOut Empty = \"\"",
        "True|False|True|True|True");
    // 12 And 10 is 1100 And 1010 = 1000 = 8; 12 Or 3 = 15; 5 Xor 3 = 6; Not 0 = -1; False Imp
    // False is True.
    row("boolean and bitwise",
        "Out True And False\nOut True Or False\nOut 12 And 10\nOut 12 Or 3\nOut 5 Xor 3\nOut Not 0\nOut Not True\n"
        "Out True Eqv False\nOut False Imp False\nOut 1 < 2 And 2 < 3\nOut Not 1 = 2",
        "False|True|8|15|6|-1|False|False|True|True|True");
    // Null And False is False and Null Or True is True, because the other side decides the result;
    // otherwise the result stays Null.
    row("null logic", "Out Null And False\nOut IsNull(Null And True)\nOut Null Or True\nOut IsNull(Null Or False)",
        "False|True|True|True");
    row("is compares objects", "Set a = Nothing\nOut a Is Nothing\nOut IsObject(a)", "True|True");
    row("is needs objects", "Out 1 Is Nothing", "", 424, 1);
    // =>, =< and >< act as >=, <= and <>, in expressions and in single-line If.
    row("reversed comparison operators",
        "Out 3 => 2\nOut 2 => 3\nOut 2 =< 3\nOut 3 =< 2\nOut 2 >< 3\nOut 2 >< 2\nx = 5\nIf x => 5 Then Out \"ge\"\nIf x=<4 Then Out \"le\" Else Out \"gt\"",
        "True|False|True|False|True|False|ge|gt");
    // Text compared with a numeric literal or a number is read as a number, allowing signs,
    // leading zeros, spaces on either side, exponents and &h prefixes.
    row("text against a numeric literal is read as a number",
        "Out \"10\" > 9\nOut 9 < \"10\"\nOut \"+5\" = 5\nOut \"05\" = 5\nOut \" 5\" = 5\nOut \"5 \" = 5\nOut \"5e0\" = 5\n"
        "Out \"1e2\" = 100\nOut \"&hff\" = 255\nOut \"2.5\" = 2.5\ns = \"10\"\nOut s > 9\nOut 100 = \"1e2\"\nOut \"-5\" = -5",
        "True|True|True|True|True|True|True|True|True|True|True|True|True");
    // Each comparison fails with 13 and, under Resume Next, its assignment is skipped, so b is
    // never set and ends Empty.
    row("text that is no number against a numeric literal",
        "On Error Resume Next\nb = \"abc\" = 5 : Out Err.Number : Err.Clear\nb = \"\" = 5 : Out Err.Number : Err.Clear\n"
        "b = \" \" = 0 : Out Err.Number : Err.Clear\nb = \"abc\" <> 5 : Out Err.Number : Err.Clear\n"
        "b = 5 > \"abc\" : Out Err.Number : Err.Clear\nb = \"abc\" = 1.5 : Out Err.Number : Err.Clear\n"
        "b = \"abc\" = &HFF : Out Err.Number : Err.Clear\nb = \"abc\" < #1/1/2026# : Out Err.Number : Err.Clear\n"
        "s = \"x\"\nb = s = 1 : Out Err.Number : Err.Clear\nb = \"abc\" = -5 : Out Err.Number : Err.Clear\nOut IsEmpty(b)",
        "13|13|13|13|13|13|13|13|13|13|True");
    row("no number in text stops the script", "Out 1\nIf \"abc\" = 5 Then Out 2", "1", 13, 2);
    row("text case against a numeric case", "For Each v In Array(1, \"a\")\nSelect Case v\nCase 1\nOut \"one\"\nEnd Select\nNext",
        "one", 13, 3);
    // The subtype of an Imp with Null follows the other operand: CByte(0) gives Byte 255,
    // CByte(255) gives Byte 0, Empty gives Long -1, 0 gives Integer -1.
    row("imp with null",
        "Out CByte(0) Imp Null\nOut TypeName(CByte(0) Imp Null)\nOut CByte(255) Imp Null\nOut TypeName(CByte(255) Imp Null)\n"
        "Out TypeName(Empty Imp Null) & (Empty Imp Null)\nOut False Imp Null\nOut IsNull(True Imp Null)\nOut Null Imp True\n"
        "Out IsNull(Null Imp False)\nOut TypeName(0 Imp Null) & (0 Imp Null)",
        "255|Byte|0|Byte|Long-1|True|True|True|True|Integer-1");
}

void TestVbscriptLanguage::controlFlow_data()
{
    columns();
    row("if forms",
        "x = 5\nIf x > 3 Then\nOut \"big\"\nElseIf x > 1 Then\nOut \"mid\"\nElse\nOut \"small\"\nEnd If\n"
        "If x = 5 Then Out \"five\" Else Out \"other\"\n"
        "If x = 4 Then Out \"four\" : Out \"x\" Else Out \"not four\" : Out \"y\"",
        "big|five|not four|y");
    row("elseif chain", "x = 2\nIf x > 3 Then\nOut \"big\"\nElseIf x > 1 Then\nOut \"mid\"\nElse\nOut \"small\"\nEnd If",
        "mid");
    // A Null condition takes the Else branch.
    row("null condition is false", "If Null Then\nOut \"yes\"\nElse\nOut \"no\"\nEnd If", "no");
    row("select case",
        "For Each v In Array(1, 2, 5, \"a\")\nSelect Case v\nCase \"a\"\nOut \"letter\"\nCase 1, 2\nOut \"low\" & v\n"
        "Case Else\nOut \"else\" & v\nEnd Select\nNext",
        "low1|low2|else5|letter");
    // The counter steps 10, 7, 4, 1; the next value -2 is past the limit, ends the loop and stays
    // in i.
    row("for with negative step", "For i = 10 To 1 Step -3\nOut i\nNext\nOut i", "10|7|4|1|-2");
    row("for counter after loop", "For i = 1 To 3\nNext\nOut i", "4");
    row("for with fractional step", "For x = 0 To 1 Step 0.25\nOut x\nNext", "0|0.25|0.5|0.75|1");
    // A start beyond the end runs no pass and leaves the counter at its start value 5.
    row("for without iterations", "For i = 5 To 1\nOut i\nNext\nOut \"done\" & i", "done5");
    // Exit For leaves only the inner loop, so j never reaches 2 and each i writes once.
    row("exit for leaves the inner loop", "For i = 1 To 3\nFor j = 1 To 3\nIf j = 2 Then Exit For\nOut i & j\nNext\nNext",
        "11|21|31");
    // A Next naming a variable the For Each does not use is compile error 1025 on the Next line,
    // so nothing is written.
    row("for each over an array", "a = Array(\"x\", \"y\", \"z\")\nFor Each e In a\nOut e\nNext j", "", 1025, 4);
    row("for each", "a = Array(\"x\", \"y\", \"z\")\nFor Each e In a\nOut e\nNext", "x|y|z");
    // Trace: While raises i to 3, Until lowers it to 0, Loop While to 5, Loop Until True runs once
    // to 6, Exit Do stops at 10, and While ... Wend lowers it to 7.
    row("do loops",
        "i = 0\nDo While i < 3\ni = i + 1\nLoop\nOut i\nDo Until i = 0\ni = i - 1\nLoop\nOut i\n"
        "Do\ni = i + 1\nLoop While i < 5\nOut i\nDo\ni = i + 1\nLoop Until True\nOut i\n"
        "Do\ni = i + 1\nIf i >= 10 Then Exit Do\nLoop\nOut i\nWhile i > 7\ni = i - 1\nWend\nOut i",
        "3|0|5|6|10|7");
    row("condition at the end runs once", "Do\nOut \"once\"\nLoop While False", "once");
    // Text after an apostrophe is never run, so the 1 / 0 after Out 4 raises no error; Rem works
    // in either case.
    row("comments and continuation",
        "Out 1 : Out 2 ' a comment\nRem a whole line\nOut _\n  3\nrem lower case too\nOut 4 'x = 1 / 0",
        "1|2|3|4");
    row("error line after continuation", "x = 1 + _\n 2\ny = x / 0", "", 11, 3);
    row("implicit variables", "x = 5\nOut x\nOut IsEmpty(never)", "5|True");
    row("constants", "Const Max = 3, Name = \"n\"\nConst Neg = -2\nOut Max * Neg & Name", "-6n");
    row("constant cannot change", "Const A = 1\nA = 2", "", 501, 2);
}

void TestVbscriptLanguage::procedures_data()
{
    columns();
    // Inc a changes a to 2; Inc (a) passes a copy in parentheses, so a stays 2; Call Inc(a) passes
    // it by reference again and gives 3.
    row("by reference is the default",
        "Sub Inc(x)\nx = x + 1\nEnd Sub\na = 1\nInc a\nOut a\nInc (a)\nOut a\nCall Inc(a)\nOut a", "2|2|3");
    row("by value", "Sub S(ByVal x)\nx = 10\nEnd Sub\na = 1\nS a\nOut a", "1");
    row("explicit by reference", "Sub S(ByRef x)\nx = 10\nEnd Sub\na = 1\nS a\nOut a", "10");
    row("recursion",
        "Function Fact(n)\nIf n <= 1 Then\nFact = 1\nElse\nFact = n * Fact(n - 1)\nEnd If\nEnd Function\nOut Fact(10)",
        "3628800");
    row("exit function", "Function F(x)\nF = \"a\"\nIf x Then Exit Function\nF = \"b\"\nEnd Function\nOut F(True) & F(False)",
        "ab");
    row("exit sub", "Sub S()\nOut 1\nExit Sub\nOut 2\nEnd Sub\nS", "1");
    row("function without result", "Function F()\nEnd Function\nOut IsEmpty(F())", "True");
    // A Function can be called on a line above its definition.
    row("called before its definition", "Out Twice(4)\nFunction Twice(v)\nDim t\nt = v * 2\nTwice = t\nEnd Function", "8");
    // Dim in a Sub makes a new local, so the global x keeps "global".
    row("local hides global", "Dim x\nx = \"global\"\nSub S()\nDim x\nx = \"local\"\nEnd Sub\nS\nOut x", "global");
    row("implicit global in a sub", "count = 0\nSub Bump()\ncount = count + 1\nEnd Sub\nBump\nBump\nOut count", "2");
    row("by reference through two calls", "Sub A(v)\nB v\nEnd Sub\nSub B(w)\nw = w & \"!\"\nEnd Sub\ns = \"hi\"\nA s\nOut s",
        "hi!");
    // Each call starts its locals as Empty, even after a former call set them.
    row("locals start empty each call", "Sub S()\nDim v\nOut IsEmpty(v)\nv = 1\nEnd Sub\nS\nS", "True|True");
    row("wrong number of arguments", "Sub S(a)\nEnd Sub\nS 1, 2", "", 450, 3);
    row("endless recursion", "Sub R()\nR\nEnd Sub\nR", "", 28, 2);
    row("public and private procedures", "Private Sub P()\nOut \"p\"\nEnd Sub\nPublic Function Q()\nQ = \"q\"\nEnd Function\nP\nOut Q",
        "p|q");
    // The later definition wins even for calls made before its text: the first S already writes 2.
    row("defined twice: the last definition counts",
        "Sub S\nOut 1\nEnd Sub\nS\nSub S\nOut 2\nEnd Sub\nS\nFunction F()\nF = \"a\"\nEnd Function\nFunction F()\nF = \"b\"\nEnd Function\nOut F()",
        "2|2|b");
    // Definitions inside an If exist whichever branch runs, so S from If False and P from the Else
    // part can both be called.
    row("defined inside if",
        "If False Then\nSub S\nOut \"s\"\nEnd Sub\nEnd If\nS\nIf True Then\nFunction F(x)\nF = x * 2\nEnd Function\nElse\n"
        "Private Sub P\nOut \"p\"\nEnd Sub\nEnd If\nOut F(4)\nP",
        "s|8|p");
    // A whole Sub or Function can sit on one line with colons between its statements.
    row("defined on one line",
        "Sub S : x = 1 : Out \"one\" : End Sub\nS\nFunction G(v) : G = v + 1 : End Function\nOut G(1)", "one|2");
}

void TestVbscriptLanguage::arrays_data()
{
    columns();
    row("fixed array", "Dim a(2)\na(0) = \"x\"\na(2) = \"z\"\nOut UBound(a)\nOut a(0) & a(1) & a(2)\nOut LBound(a)", "2|xz|0");
    // Preserve keeps elements 0 and 1 while growing to 3, so 1 + 2 + 4 = 7; ReDim without Preserve
    // clears, so a(0) is Empty.
    row("redim preserve",
        "ReDim a(1)\na(0) = 1\na(1) = 2\nReDim Preserve a(3)\na(3) = 4\nOut UBound(a)\nOut a(0) + a(1) + a(3)\n"
        "ReDim a(0)\nOut IsEmpty(a(0))",
        "3|7|True");
    row("two dimensions", "Dim m(1, 2)\nm(1, 2) = 5\nOut UBound(m, 1) & \",\" & UBound(m, 2)\nOut m(1, 2)", "1,2|5");
    // Assigning an array copies it: b(0) = 9 leaves a(0) at 1, giving "19".
    row("arrays copy on assignment", "a = Array(1, 2)\nb = a\nb(0) = 9\nOut a(0) & b(0)", "19");
    row("dynamic array without elements", "Dim a()\nOut IsArray(a)\nReDim a(2)\nOut UBound(a)", "True|2");
    row("array passed by reference", "Sub Fill(x)\nx(0) = \"f\"\nEnd Sub\nDim a(1)\nFill a\nOut a(0)", "f");
    row("subscript out of range", "Dim a(2)\na(3) = 1", "", 9, 2);
    // An array declared with bounds by Dim cannot be ReDimmed: error 10.
    row("fixed array cannot be resized", "Dim a(2)\nReDim a(3)", "", 10, 2);
    row("index of a result", "x = Array(1)(5)", "", 9, 1);
    row("no index into an empty array", "Dim a()\nOut a()", "", 9, 2);
    row("no index into an array", "a = Array(1)\nOut a()", "", 9, 2);
    // 9000001 elements are too many, error 7; the 3001 × 3001 = 9006001 elements of the next row
    // fail the same way.
    row("too large", "Out 1\nReDim a(9000000)", "1", 7, 2);
    row("too large in two dimensions", "ReDim m(3000, 3000)", "", 7, 1);
    row("ubound of no array", "Out UBound(5)", "", 13, 1);
    row("fixed class member cannot be resized",
        "Class C\nPublic a(2)\nSub Grow\nReDim a(5)\nEnd Sub\nSub Keep\nReDim Preserve a(5)\nEnd Sub\nEnd Class\nSet o = New C\n"
        "On Error Resume Next\no.Keep\nOut Err.Number & \" \" & UBound(o.a)\nOn Error GoTo 0\no.Grow",
        "10 2", 10, 4);
    row("fixed local array cannot be resized", "Sub S\nDim a(2)\nReDim a(4)\nEnd Sub\nS", "", 10, 3);
    // y = x(0) copies the inner array, so setting x(0)(0) to 9 leaves y(0) at 1, giving "19";
    // nested elements can be assigned at any depth, globally and locally.
    row("array held in an array",
        "x = Array(Array(1, 2), 3)\nx(0)(1) = 5\nOut x(0)(1)\ny = x(0)\nx(0)(0) = 9\nOut y(0) & x(0)(0)\nDim a(1)\n"
        "a(1) = Array(Array(0))\na(1)(0)(0) = \"deep\"\nOut a(1)(0)(0)\nSub S\nDim l\nl = Array(Array(1))\nl(0)(0) = \"local\"\nOut l(0)(0)\nEnd Sub\nS",
        "5|19|deep|local");
    row("element of no array", "x = Array(1)\nx(0)(1) = 5", "", 13, 2);
    // Trace of x(0): Inc 1, Call Inc 2, o.Inc 12, Call o.Inc 22, .Inc 32; in Own the bare Inc
    // finds the class's Inc, so 32 + 10 + 10 = 52.
    row("element passed by reference in every calling form",
        "Sub Inc(v)\nv = v + 1\nEnd Sub\nClass C\nSub Inc(v)\nv = v + 10\nEnd Sub\nSub Own(a)\nInc a(0)\nMe.Inc a(0)\nEnd Sub\nEnd Class\n"
        "x = Array(0)\nInc x(0)\nCall Inc(x(0))\nSet o = New C\no.Inc x(0)\nCall o.Inc(x(0))\nWith o\n.Inc x(0)\nEnd With\nOut x(0)\n"
        "o.Own x\nOut x(0)",
        "32|52");
}

void TestVbscriptLanguage::strings_data()
{
    columns();
    // InStr(4, ...) starts at the fourth character and finds the l there; InStrRev gives the last
    // l at 4; vbTextCompare lets "l" match "L" at 3.
    row("pieces",
        "Out Len(\"hello\")\nOut Left(\"hello\", 2)\nOut Right(\"hello\", 3)\nOut Mid(\"hello\", 2, 3)\nOut Mid(\"hello\", 3)\n"
        "Out InStr(\"hello\", \"l\")\nOut InStr(4, \"hello\", \"l\")\nOut InStr(\"hello\", \"z\")\nOut InStrRev(\"hello\", \"l\")\n"
        "Out InStr(1, \"HeLLo\", \"l\", vbTextCompare)",
        "5|he|llo|ell|llo|3|4|0|4|3");
    // A start of 3 in Replace drops the text before it, so "a-b-c" becomes "bc"; a count of 1
    // replaces only the first "-".
    row("replace trim case",
        "Out Replace(\"a-b-c\", \"-\", \"+\")\nOut Replace(\"a-b-c\", \"-\", \"+\", 1, 1)\nOut Replace(\"a-b-c\", \"-\", \"\", 3)\n"
        "Out \"[\" & Trim(\"  x  \") & \"][\" & LTrim(\" x \") & \"][\" & RTrim(\" x \") & \"]\"\nOut UCase(\"abc\") & LCase(\"DEF\")",
        "a+b+c|a+b-c|bc|[x][x ][ x]|ABCdef");
    // The empty field between two commas counts, so "a,b,,c" has UBound 3; Split("") gives UBound
    // -1; a limit of 2 gives UBound 1.
    row("split and join",
        "s = Split(\"a,b,,c\", \",\")\nOut UBound(s)\nOut Join(s, \"/\")\nOut UBound(Split(\"\"))\nOut Join(Split(\"a b c\"), \"\")\n"
        "Out UBound(Split(\"a,b,c\", \",\", 2))",
        "3|a/b//c|-1|abc|1");
    // String(3, "ab") repeats only the first character; StrComp gives -1, 0 or 1; vbCrLf is 2
    // characters, the other three 1 each.
    row("characters",
        "Out Chr(65) & Asc(\"a\")\nOut String(3, \"ab\") & Space(2) & \"#\"\nOut StrComp(\"a\", \"b\")\n"
        "Out StrComp(\"B\", \"b\", vbTextCompare)\nOut StrComp(\"b\", \"a\")\nOut Len(vbCrLf) & Len(vbTab) & Len(vbCr) & Len(vbLf)",
        "A97|aaa  #|-1|0|1|2111");
    row("quotes in text", "Out \"say \"\"hi\"\"\"", "say \"hi\"");
    row("null in text functions", "Out IsNull(Len(Null))\nOut IsNull(Left(Null, 1))", "True|True");
    // Mid with a start of 0 and Asc of an empty text are both error 5.
    row("invalid start", "Out Mid(\"abc\", 0)", "", 5, 1);
    row("asc of nothing", "Out Asc(\"\")", "", 5, 1);
}

void TestVbscriptLanguage::conversions_data()
{
    columns();
    // CInt rounds half to even: 2.5 gives 2 and 3.5 gives 4; CLng(-2.5) gives -2.
    row("conversions",
        "Out CInt(2.5)\nOut CInt(3.5)\nOut CInt(\"12\")\nOut TypeName(CLng(\"12\"))\nOut CDbl(\"1.5\") * 2\nOut CBool(\"true\")\n"
        "Out CBool(0)\nOut CStr(1.5) & CStr(True)\nOut TypeName(CStr(5))\nOut CLng(-2.5)",
        "2|4|12|Long|3|True|False|1.5True|String|-2");
    row("dates from text",
        "Out CDate(\"2026-12-14\")\nOut CDate(\"12/14/2026 2:30:00 PM\")\nOut Year(CDate(\"3/4/2025\"))\nOut CDate(\"14 December 2026\")",
        "12/14/2026|12/14/2026 2:30:00 PM|2025|12/14/2026");
    row("inspection",
        "Out IsEmpty(x) & IsNumeric(\"12\") & IsNumeric(\"1e3\") & IsNumeric(\"x\") & IsDate(\"1/2/2020\") & IsDate(\"x\") & "
        "IsObject(Nothing) & IsArray(Array()) & IsNull(Null)",
        "TrueTrueTrueFalseTrueFalseTrueTrueTrue");
    row("type names",
        "Out TypeName(Empty) & \",\" & TypeName(Null) & \",\" & TypeName(True) & \",\" & TypeName(1) & \",\" & "
        "TypeName(100000) & \",\" & TypeName(1.5) & \",\" & TypeName(\"s\") & \",\" & TypeName(Nothing) & \",\" & TypeName(Array())",
        "Empty,Null,Boolean,Integer,Long,Double,String,Nothing,Variant()");
    // "2026-02-30" and "25:00" are not dates, because the day and the hour are out of range; "1.5"
    // is not read as a date either.
    row("what reads as a date", "Out IsDate(\"1.5\") & IsDate(\"3/4\") & IsDate(\"2026-02-30\") & IsDate(\"25:00\") & IsDate(\"1:30 PM\")",
        "FalseTrueFalseFalseTrue");
    // VarType of an array is 8192 + 12 = 8204; 8, 7 and 11 are the String, Date and Boolean codes.
    row("var types", "Out VarType(Array()) & \",\" & VarType(\"x\") & \",\" & VarType(Now) & \",\" & vbArray & \",\" & VarType(True)",
        "8204,8,7,8192,11");
    row("text that is no number", "Out CInt(\"abc\")", "", 13, 1);
    // 40000 is beyond Integer's 32767, so CInt fails with 6; 3000000000 is beyond Long for CLng.
    row("integer overflow", "Out CInt(40000)", "", 6, 1);
    row("long overflow", "Out CLng(3000000000)", "", 6, 1);
    row("null to text", "Out CStr(Null)", "", 94, 1);
    row("null to number", "Out CLng(Null)", "", 94, 1);
    row("text that is no date", "Out CDate(\"nonsense\")", "", 13, 1);
    // "#TRUE#" and "#FALSE#" in any case convert to Boolean, also as an If condition and under
    // Not.
    row("#TRUE# and #FALSE#",
        "Out CBool(\"#TRUE#\")\nOut CBool(\"#FALSE#\")\nOut CBool(\"#true#\")\nIf \"#TRUE#\" Then Out \"if\"\nOut Not \"#FALSE#\"",
        "True|False|True|if|True");
    row("other text between hashes", "Out CBool(\"#yes#\")", "", 13, 1);
}

void TestVbscriptLanguage::dates_data()
{
    columns();
    // Month 13 of 2026 rolls into 1/1/2027; day 0 of March is 2/28/2026; 1/31 plus one month
    // clamps to 2/28; 31 + 28 = 59 days; m, yyyy and h count boundaries crossed, so each gives 1.
    row("serial add diff",
        "d = DateSerial(2026, 13, 1)\nOut Year(d) & \"-\" & Month(d) & \"-\" & Day(d)\nOut DateSerial(2026, 3, 0)\n"
        "Out DateAdd(\"m\", 1, #1/31/2026#)\nOut DateAdd(\"d\", -1, #3/1/2026#)\nOut DateAdd(\"h\", 36, #1/1/2026#)\n"
        "Out DateDiff(\"d\", #1/1/2026#, #3/1/2026#)\nOut DateDiff(\"m\", #12/31/2025#, #1/1/2026#)\n"
        "Out DateDiff(\"yyyy\", #12/31/2025#, #1/1/2026#)\nOut DateDiff(\"h\", #1/1/2026 1:59:00 AM#, #1/1/2026 2:01:00 AM#)",
        "2027-1-1|2/28/2026|2/28/2026|2/28/2026|1/2/2026 12:00:00 PM|59|1|1|1");
    // Hour gives 14 for 2:30 PM; vbShortTime writes a 24-hour time without seconds, while
    // vbLongTime uses AM/PM with seconds.
    row("parts and formats",
        "t = #2:30:15 PM#\nOut Hour(t) & \":\" & Minute(t) & \":\" & Second(t)\n"
        "Out FormatDateTime(#12/14/2026 2:30:00 PM#, vbShortDate)\nOut FormatDateTime(#12/14/2026 2:30:00 PM#, vbShortTime)\n"
        "Out FormatDateTime(#12/14/2026#, vbLongDate)\nOut FormatDateTime(#2:30:00 PM#, vbLongTime)",
        "14:30:15|12/14/2026|14:30|Monday, December 14, 2026|2:30:00 PM");
    row("now date time", "Out Year(Now) = Year(Date)\nOut IsDate(Now) And TypeName(Time) = \"Date\"\nOut Int(CDbl(Date)) = CDbl(Date)",
        "True|True|True");
    row("bad interval", "Out DateAdd(\"x\", 1, Now)", "", 5, 1);
    // Default is two digits with grouping; FormatNumber(0.25, 1, 0) rounds to .3 with no leading
    // zero; the last argument -1 writes a negative in parentheses.
    row("format number",
        "Out FormatNumber(1234.567)\nOut FormatNumber(0.5, 0)\nOut FormatNumber(-1234.5, 1)\nOut FormatNumber(1234567, 0)\n"
        "Out FormatNumber(0.25, 1, 0)\nOut FormatNumber(-3, 0, -1, -1)",
        "1,234.57|1|-1,234.5|1,234,567|.3|(3)");
}

void TestVbscriptLanguage::mathAndConstants_data()
{
    columns();
    // Int rounds down (-3) and Fix toward zero (-2); Round uses half to even (2, 4, -2, 1.2); Int
    // keeps the Double subtype.
    row("math",
        "Out Abs(-5) & \",\" & Abs(-2.5)\nOut Int(-2.5) & \",\" & Fix(-2.5) & \",\" & Int(2.7)\n"
        "Out Round(2.5) & \",\" & Round(3.5) & \",\" & Round(-2.5) & \",\" & Round(1.25, 1) & \",\" & Round(2.567, 2)\n"
        "Out Sqr(16)\nOut TypeName(Int(2.5))",
        "5,2.5|-3,-2,2|2,4,-2,1.2,2.57|4|Double");
    // Rnd(-1) restarts the sequence, so a and b are equal; Rnd(0) repeats the last value.
    row("repeatable random numbers",
        "x = Rnd(-1)\na = Rnd\nx = Rnd(-1)\nb = Rnd\nOut a = b\nr = Rnd\nOut r >= 0 And r < 1\nOut Rnd(0) = r", "True|True|True");
    row("square root of a negative", "Out Sqr(-1)", "", 5, 1);
    // 6 & 7 & 0 & 4 = "6704" and 48 + 64 + 32 + 16 = 160 check the message box constants; the
    // VarType constants run 0 to 12 with no 4 and no 10.
    row("constants",
        "Out vbYes & vbNo & vbOKOnly & vbYesNo\nOut vbExclamation + vbInformation + vbQuestion + vbCritical\n"
        "Out vbEmpty & vbNull & vbInteger & vbLong & vbDouble & vbCurrency & vbDate & vbString & vbObject & vbBoolean & vbVariant\n"
        "Out True & False & IsEmpty(Empty) & IsNull(Null) & (Nothing Is Nothing)",
        "6704|160|0123567891112|TrueFalseTrueTrueTrue");
}

void TestVbscriptLanguage::errorHandling_data()
{
    columns();
    // Under Resume Next the failed statement is skipped, Err keeps 11 and its text, and Clear
    // resets the number to 0.
    row("resume next and Err",
        "On Error Resume Next\nx = 1 / 0\nOut Err.Number\nOut Err.Description\nErr.Clear\nOut Err.Number\nOut \"after\"",
        "11|Division by zero|0|after");
    row("raise", "On Error Resume Next\nErr.Raise 1000, \"src\", \"custom\"\nOut Err.Number & \":\" & Err.Source & \":\" & Err.Description",
        "1000:src:custom");
    // An error in a Sub without its own handler leaves the Sub at once, so "not here" is never
    // written and the caller's Resume Next sees 11.
    row("error leaves the procedure",
        "Sub Bad()\nx = 1 / 0\nOut \"not here\"\nEnd Sub\nOn Error Resume Next\nBad\nOut \"caller \" & Err.Number", "caller 11");
    row("goto 0 ends resuming", "On Error Resume Next\nOn Error GoTo 0\ny = 1 / 0", "", 11, 3);
    row("goto 0 inside a block ends resuming",
        "On Error Resume Next\nIf True Then\nOn Error GoTo 0\nx = 1 / 0\nOut \"not here\"\nEnd If\nOut \"nor here\"", "", 11, 4);
    row("goto 0 inside a loop ends resuming",
        "On Error Resume Next\nFor i = 1 To 2\nOut i\nOn Error GoTo 0\nx = 1 / i - 1 / 0\nNext", "1", 11, 5);
    row("unhandled raise", "Out 1\nErr.Raise 5", "1", 5, 2);
    // Err used as a value gives its Number, 13.
    row("Err as a value", "On Error Resume Next\nErr.Raise 13\nIf Err Then Out \"err \" & Err", "err 13");
    row("failing statement is skipped", "On Error Resume Next\nOut 1 / 0\nOut \"next\"", "next");
    row("handler of a procedure is its own",
        "Sub Careful()\nOn Error Resume Next\nx = 1 / 0\nOut \"inside \" & Err.Number\nEnd Sub\nCareful\ny = 1 / 0", "inside 11", 11, 7);
}

// Unlike other rows, each one raises a number and states the Err.Number it must become, which
// raiseNumbers then checks with and without Resume Next.
void TestVbscriptLanguage::raiseNumbers_data()
{
    // Err.Raise <number>, then what Err.Number is
    QTest::addColumn<QString>("number");
    QTest::addColumn<int>("expected");
    // 12.5 rounds half to even to 12; 0, 65536 and 2147483647 become 5; values outside 32 bits
    // become 6; &h800A000D& keeps its low 16 bits, 13.
    QTest::newRow("one") << "1" << 1;
    QTest::newRow("own range") << "1000" << 1000;
    QTest::newRow("largest kept") << "65535" << 65535;
    QTest::newRow("long largest kept") << "&hFFFF&" << 65535;
    QTest::newRow("integer literal &h8000") << "&h8000" << -32768;
    QTest::newRow("integer literal &hffff") << "&hffff" << -1;
    QTest::newRow("negative kept") << "-5" << -5;
    QTest::newRow("negative code kept") << "-2147467259" << -2147467259;
    QTest::newRow("text of a number") << "\"42\"" << 42;
    QTest::newRow("fraction rounded") << "12.5" << 12;
    QTest::newRow("zero") << "0" << 5;
    QTest::newRow("65536") << "65536" << 5;
    QTest::newRow("largest long") << "2147483647" << 5;
    QTest::newRow("beyond 32 bits") << "4294967296" << 6;
    QTest::newRow("below 32 bits") << "-2147483649" << 6;
    QTest::newRow("language code 0x800A") << "&h800A000D&" << 13;
    QTest::newRow("language code of an own number") << "&h800A03E8&" << 1000;
    QTest::newRow("system code out of memory") << "&h8007000E&" << 7;
    QTest::newRow("system code invalid argument") << "&h80070057&" << 5;
}

// Reuses one engine for two scripts; the second load replaces the first.
void TestVbscriptLanguage::raiseNumbers()
{
    QFETCH(QString, number);
    QFETCH(int, expected);

    ScriptRegistry registry;
    ScriptOutput out(&registry);
    ScriptEngine engine;
    engine.setRegistry(&registry);
    QVERIFY(engine.loadScript(QStringLiteral("On Error Resume Next\nErr.Raise ") + number
                              + QStringLiteral("\nOut Err.Number\nOut \"after\"")));
    QVERIFY(engine.run());
    QCOMPARE(out.text(), QString::number(expected) + QStringLiteral("|after"));

    // without Resume Next the run ends with that error
    out.clear();
    QVERIFY(engine.loadScript(QStringLiteral("Out 1\nErr.Raise ") + number));
    // Created after the second load and before its run, so it counts only this run's signal.
    QSignalSpy errors(&engine, &ScriptEngine::runtimeError);
    QVERIFY(!engine.run());
    QCOMPARE(out.text(), QStringLiteral("1"));
    QCOMPARE(engine.lastError().number, expected);
    QCOMPARE(engine.lastError().line, 2);
    QCOMPARE(errors.count(), 1);
}

void TestVbscriptLanguage::raiseArguments_data()
{
    columns();
    // With five arguments, Err keeps number, source, description, help file and help context.
    row("all five kept",
        "On Error Resume Next\nErr.Raise 1001, \"src\", \"desc\", \"help.chm\", 42\n"
        "Out Err.Number & \",\" & Err.Source & \",\" & Err.Description & \",\" & Err.HelpFile & \",\" & Err.HelpContext",
        "1001,src,desc,help.chm,42");
    // A Raise that leaves out source or description keeps those of the error still pending: 1001
    // keeps "src" and "custom", and 1003 keeps "other".
    row("later raise keeps source and description of the pending error",
        "On Error Resume Next\nErr.Raise 1000, \"src\", \"custom\"\nErr.Raise 1001\n"
        "Out Err.Number & \",\" & Err.Source & \",\" & Err.Description\n"
        "Err.Raise 1002, , \"other\"\nOut Err.Number & \",\" & Err.Source & \",\" & Err.Description\n"
        "Err.Raise 1003, \"src2\"\nOut Err.Number & \",\" & Err.Source & \",\" & Err.Description",
        "1001,src,custom|1002,src,other|1003,src2,other");
    // After Clear, a Raise without texts uses the standard source and description for its number.
    row("raise after clear has the standard texts",
        "On Error Resume Next\nErr.Raise 1000, \"src\", \"custom\"\nErr.Clear\nErr.Raise 1001\n"
        "Out Err.Number & \",\" & Err.Source & \",\" & Err.Description\nErr.Clear\nErr.Raise 11\nOut Err.Description",
        "1001,VBScript runtime error,Unknown runtime error|Division by zero");
    row("language code has its text", "On Error Resume Next\nErr.Raise &h8007000E&\nOut Err.Number & \" \" & Err.Description",
        "7 Out of memory");
    row("number of no number", "On Error Resume Next\nErr.Raise \"x\"\nOut Err.Number", "13");
    // Err.Raise with no argument or with six is error 450.
    row("no arguments", "Err.Raise", "", 450, 1);
    row("six arguments", "Err.Raise 1, 2, 3, 4, 5, 6", "", 450, 1);
}

void TestVbscriptLanguage::runtimeErrors_data()
{
    columns();
    // Under Option Explicit an undeclared name fails at run time with 500 on the line that uses
    // it, not at load.
    row("undefined variable", "Option Explicit\nDim a\na = 1\nb = 2", "", 500, 4);
    row("undefined variable read", "Option Explicit\nOut c", "", 500, 2);
    row("object required", "Dim o\nOut o.Name", "", 424, 2);
    row("set needs an object", "Set o = 5", "", 424, 1);
    row("member of nothing", "Set o = Nothing\no.Foo", "", 424, 2);
    // An unknown function called with an argument is a type mismatch, 13, not an undefined name.
    row("unknown function", "Out NoSuch(1)", "", 13, 1);
    row("built-in argument count", "Out Len()", "", 450, 1);
    row("invalid use of null", "Out CInt(Null)", "", 94, 1);
    row("err object members", "Out Err.Nonsense", "", 438, 1);
}

void TestVbscriptLanguage::compileErrors_data()
{
    columns();
    row("missing end if", "Out 1\nIf x Then\nOut 2", "", 1014, 3);
    row("missing expression", "x = ", "", 1023, 1);
    // Parentheses around two arguments of a Sub call are compile error 1044.
    row("parentheses on a sub call", "Out 1\nFoo(1, 2)", "", 1044, 2);
    row("dim of a number", "Dim 1", "", 1010, 1);
    row("unterminated text", "x = \"abc", "", 1033, 1);
    row("next without for", "Next", "", 1024, 1);
    row("exit outside a loop", "Exit Do", "", 1039, 1);
    row("missing to", "For i = 1 2\nNext", "", 1013, 1);
    row("two operators", "x = 1 +* 2", "", 1023, 1);
    row("wrong end", "Sub A()\nEnd Function", "", 1016, 2);
    row("end sub in an if", "If x Then\nElse\nEnd Sub", "", 1012, 3);
    row("junk after statement", "x = 1 2", "", 1025, 1);
    row("name defined twice", "Dim a\nDim a", "", 1041, 2);
    // Option Explicit after another statement is error 1042.
    row("option explicit later", "y = 1\nOption Explicit", "", 1042, 2);
    row("invalid character", "x = $", "", 1032, 1);
    row("loop condition missing", "Do\nLoop While", "", 1023, 2);
    row("unclosed select", "Select Case x\nCase 1\nOut 1\n", "", 1014, 4);
    row("unclosed parenthesis", "Out ((((1)", "", 1006, 1);
    row("constant of a variable", "Const X = y", "", 1045, 1);
    row("sub inside a sub", "Sub A()\nSub B()\nEnd Sub\nEnd Sub", "", 1024, 2);
    row("with member outside with", "x = .Name", "", 1002, 1);
    row("with member statement outside with", "Out 1\n.Name", "", 1002, 2);
    row("with member assigned outside with", "Out 1\n.Name = 1", "", 1002, 2);
    // A procedure inside a With block does not see that With, so .Clear in it is error 1002.
    row("with member in a procedure inside a with", "With Err\nSub S()\n.Clear\nEnd Sub\nEnd With", "", 1002, 3);
    row("with member after its with", "With Err\n.Clear\nEnd With\n.Clear", "", 1002, 4);
    // A name used for a variable cannot also name a Sub: 1041 on the Sub line.
    row("variable and procedure of one name", "Dim S\nSub S\nEnd Sub", "", 1041, 2);
}

void TestVbscriptLanguage::documentedValues_data()
{
    columns();
    // A trailing & makes the literal Long: &HFFFF& is 65535, while &HFFFF alone is Integer -1;
    // &O177777& is the same value in octal.
    row("long suffix on hex and octal literals",
        "Out &HFFFF&\nOut TypeName(&HFFFF&)\nOut &H8000&\nOut &HFFFF\nOut TypeName(&H7FFF)\nOut &O177777&\nOut &HFFFFFFFF",
        "65535|Long|32768|-1|Integer|65535|-1");
    // An array element is passed by reference: 5 becomes 6 and then 7; ByVal and parentheses pass
    // a copy, so it stays 7; a two-dimensional element works too.
    row("array element passed by reference",
        "Sub Inc(x)\nx = x + 1\nEnd Sub\nSub Keep(ByVal x)\nx = 0\nEnd Sub\nDim a(2), m(1, 1)\na(1) = 5\nInc a(1)\nOut a(1)\n"
        "Call Inc(a(1))\nOut a(1)\nKeep a(1)\nOut a(1)\nInc (a(1))\nOut a(1)\nm(1, 0) = 1\nInc m(1, 0)\nOut m(1, 0)",
        "6|7|7|7|2");
    // A number variable against a text literal compares as text: "010" = n is False, while n =
    // "10" is True.
    row("text literal against a number",
        "n = 10\nOut \"010\" = n\nOut n = \"10\"\nOut \"True\" = True\nb = True\nOut b = \"True\"\ns = \"10\"\nOut s = n\nOut n < s",
        "False|True|True|True|False|True");
    // Unlike VBA precedence, the sign is applied before the power here: -3 ^ 2 = 9 and 2 * -3 ^ 2
    // = 2 * 9 = 18.
    row("sign binds tighter than power", "Out -3 ^ 2\nx = 2\nOut -x ^ 2\nOut 2 ^ -1\nOut 2 * -3 ^ 2", "9|4|0.5|18");
    row("copy of a fixed array can be resized", "Dim a(2)\na(0) = 1\nx = a\nReDim Preserve x(5)\nOut UBound(x) & x(0)\nReDim a(3)",
        "51", 10, 6);
    // And, Or and Not with Empty give Long, while 1 Or 2 stays Integer.
    row("logical operators with Empty give Long",
        "Out TypeName(Empty And Empty)\nOut TypeName(Empty Or 1)\nOut TypeName(Not Empty)\nOut TypeName(1 Or 2)\nOut Not Empty",
        "Long|Long|Long|Integer|-1");
    row("bounds of Nothing", "Out LBound(Nothing)", "", 91, 1);
    row("character code below zero", "Out Chr(-1)", "", 5, 1);
    row("character code above 255", "Out Chr(256)", "", 5, 1);
    row("join of Null", "Out Join(Null)", "", 94, 1);
    row("join with a Null separator", "Out Join(Array(1, 2), Null)", "", 94, 1);
    row("mid from Null", "Out Mid(\"abc\", Null)", "", 94, 1);
    row("raise keeps help file and context",
        "On Error Resume Next\nErr.Raise 1001, \"src\", \"desc\", \"help.chm\", 42\nOut Err.HelpFile & \",\" & Err.HelpContext\n"
        "Err.Clear\nOut Err.HelpFile & \",\" & Err.HelpContext",
        "help.chm,42|,0");
    row("description without the name", "On Error Resume Next\nx = NoSuch(1)\nOut Err.Number & \" \" & Err.Description",
        "13 Type mismatch");
    // A For Each that runs to its end leaves the variable Empty; Exit For keeps the current
    // element, 1.
    row("for each variable after the loop",
        "For Each e In Array(1, 2)\nNext\nOut IsEmpty(e)\nFor Each e In Array(1, 2)\nIf e = 1 Then Exit For\nNext\nOut e",
        "True|1");
    // Type and value are checked together: &H8000 is Long -32768, while &H8000& is Long 32768, and
    // &HFFFF8000 is Integer -32768.
    row("types of hex literals",
        "Out TypeName(&H8000) & &H8000\nOut TypeName(&H7FFF)\nOut TypeName(&h10&) & &h10&\nOut TypeName(&hFFFFFFFF&) & &hFFFFFFFF&\n"
        "Out TypeName(&hFFFF&) & &hFFFF&\nOut TypeName(&H8000&) & &H8000&\nOut TypeName(&H10000)\nOut TypeName(&HFFFF8000) & &HFFFF8000\n"
        "Out TypeName(&HFFFF) & &HFFFF",
        "Long-32768|Integer|Integer16|Integer-1|Long65535|Long32768|Long|Integer-32768|Integer-1");
}

void TestVbscriptLanguage::resumeNextInBlockHeaders_data()
{
    columns();
    // A failing If condition under Resume Next enters the Then branch, not Else, and Err keeps 11.
    row("if condition", "On Error Resume Next\nIf 1 / 0 Then\nOut \"in\"\nElse\nOut \"else\"\nEnd If\nOut Err.Number", "in|11");
    row("single-line if", "On Error Resume Next\nIf 1 / 0 Then Out \"in\" Else Out \"else\"\nOut Err.Number", "in|11");
    // A failing ElseIf condition enters that ElseIf branch.
    row("elseif condition",
        "On Error Resume Next\nx = 0\nIf x = 1 Then\nOut \"one\"\nElseIf 1 / x Then\nOut \"elseif\"\nElse\nOut \"else\"\nEnd If\n"
        "Out Err.Number",
        "elseif|11");
    // a failing Select expression runs no Case at all, not even Case Else
    row("select expression",
        "On Error Resume Next\nSelect Case 1 / 0\nCase 1\nOut \"first\"\nCase Else\nOut \"else\"\nEnd Select\nOut Err.Number",
        "11");
    row("select expression without case else",
        "On Error Resume Next\nSelect Case CInt(\"x\")\nCase 1\nOut \"first\"\nCase 2\nOut \"second\"\nEnd Select\nOut \"after \" & Err.Number",
        "after 13");
    row("select expression in a procedure",
        "Sub S(v)\nOn Error Resume Next\nSelect Case 10 / v\nCase Else\nOut \"else\"\nEnd Select\nOut \"in \" & Err.Number\nEnd Sub\n"
        "S 0\nS 5",
        "in 11|else|in 0");
    // A failing Case value runs the body of that Case, here "second".
    row("case value", "On Error Resume Next\nSelect Case 5\nCase 1\nOut \"one\"\nCase 1 / 0\nOut \"second\"\nEnd Select\nOut Err.Number",
        "second|11");
    // When one value of a Case list fails, that Case's body runs even though a later Case matches
    // 5.
    row("case value after others of its case",
        "On Error Resume Next\nSelect Case 5\nCase 1, 2, CInt(\"x\")\nOut \"first\"\nCase 5\nOut \"five\"\nCase Else\nOut \"else\"\nEnd Select\n"
        "Out Err.Number",
        "first|13");
    // an error in a For header enters the loop once; the variable keeps its value, and Next finds no loop started
    row("for header",
        "On Error Resume Next\ni = 7\nFor i = 1 To 1 / 0\nOut \"body \" & i & \" \" & Err.Number\nNext\nOut i & \" \" & Err.Number\nErr.Clear\n"
        "For i = 1 / 0 To 3\nOut \"body \" & i & \" \" & Err.Number\nNext\nOut i & \" \" & Err.Number\nErr.Clear\n"
        "For i = 1 To 3 Step 1 / 0\nOut \"body \" & i & \" \" & Err.Number\nNext\nOut i & \" \" & Err.Number\nErr.Clear\n"
        "For i = 1 To Null\nOut \"body \" & i & \" \" & Err.Number\nNext\nOut i & \" \" & Err.Number",
        "body 7 11|7 92|body 7 11|7 92|body 7 11|7 92|body 7 94|7 92");
    // An object with no default value in the To part fails with 438; its body runs once and Next
    // then gives 92.
    row("for header with an object of no value",
        "Class C\nEnd Class\nSet o = New C\nOn Error Resume Next\nFor i = 1 To o\nOut \"body \" & Err.Number\nNext\nOut Err.Number",
        "body 438|92");
    // The loop variable of a failed header is never assigned, so it stays Empty.
    row("for header of a loop variable never set",
        "On Error Resume Next\nFor k = CLng(\"x\") To 3\nOut \"body \" & IsEmpty(k) & \" \" & Err.Number\nErr.Clear\nNext\n"
        "Out Err.Number",
        "body True 13|92");
    // The body runs once, so n is 1, and Next's 92 is swallowed by the Sub's own handler.
    row("for header in a procedure",
        "Sub S()\nOn Error Resume Next\nFor i = 1 To 1 / 0\nn = n + 1\nNext\nOut n & \" \" & Err.Number\nEnd Sub\nS\nOut \"after\"",
        "1 92|after");
    // Exit For in the once-run body leaves normally, so no 92 follows and Err keeps 11.
    row("exit for after a failing header",
        "On Error Resume Next\nFor i = 1 To 1 / 0\nOut \"body\"\nExit For\nOut \"not here\"\nNext\nOut Err.Number", "body|11");
    // Outer pass 1 writes 1, pass 2 writes 2, each inner Next raising 92; the outer loop then ends
    // with i at 3.
    row("nested loop with a failing header",
        "On Error Resume Next\nFor i = 1 To 2\nFor j = 1 To 1 / 0\nOut i\nNext\nNext\nOut i & \" \" & Err.Number", "1|2|3 92");
    row("with object", "On Error Resume Next\nWith 1 / 0\nOut \"with\"\nEnd With\nOut Err.Number", "with|11");
    // A With on a value that is no object is 424 on its own line, 2.
    row("with needs an object", "Out 1\nWith 42\nOut 2\nEnd With", "1", 424, 2);
    row("with of no object resumed", "On Error Resume Next\nWith 42\nOut \"with\"\nEnd With\nOut Err.Number", "with|424");
    row("with member the object lacks",
        "Class C\nPublic a\nEnd Class\nSet o = New C\nWith o\n.a = 2\nOut .a\n.prop = 1\nOut \"not here\"\nEnd With", "2", 438, 8);
    // A member the object lacks is 438 whether assigned, read or called, also on the Err object.
    row("with member the object lacks resumed",
        "Class C\nPublic a\nEnd Class\nSet o = New C\nOn Error Resume Next\nWith o\n.prop = 1\nOut Err.Number\nErr.Clear\n"
        "x = .prop\nOut Err.Number\nErr.Clear\n.prop\nOut Err.Number\nErr.Clear\nEnd With\n"
        "With Err\n.prop = 1\nOut .Number\nEnd With",
        "438|438|438|438");
    // Error 28 from endless recursion can be caught by Resume Next like any other.
    row("out of stack space can be caught", "Sub R()\nR\nEnd Sub\nOn Error Resume Next\nR\nOut Err.Number\nOut \"after\"",
        "28|after");
    // Errors in a Loop Until condition, an ElseIf and a Case are reported on their own lines, 4,
    // not on the block's first line.
    row("line of a failing loop until", "i = 0\nDo\ni = i + 1\nLoop Until 1 / 0", "", 11, 4);
    row("line of a failing elseif", "x = 0\nIf x = 1 Then\nOut 1\nElseIf 1 / x Then\nOut 2\nEnd If", "", 11, 4);
    row("line of a failing case", "Select Case 1\nCase 2\nOut 2\nCase 1 / 0\nOut 3\nEnd Select", "", 11, 4);
    // a loop condition that fails never loops on: at the top the body runs once, at the end the loop is left
    row("condition at the end of a loop",
        "Function F()\nF = 1 / 0\nEnd Function\nOn Error Resume Next\nDo\nOut \"while\"\nLoop While F()\nOut Err.Number\nErr.Clear\n"
        "Do\nOut \"until\"\nLoop Until F()\nOut Err.Number",
        "while|11|until|11");
    row("condition at the top of a loop",
        "Function F()\nF = 1 / 0\nEnd Function\nOn Error Resume Next\nDo While F()\nOut \"do while\"\nLoop\nOut Err.Number\nErr.Clear\n"
        "Do Until F()\nOut \"do until\"\nLoop\nOut Err.Number\nErr.Clear\nWhile F()\nOut \"while\"\nWend\nOut Err.Number",
        "do while|11|do until|11|while|11");
    // Do While: the conditions for n = 0 and 1 pass; at n = 2 the division fails, the body runs
    // once more to 3, and 10 / -1 > 0 ends the loop. Loop Until: n = 1 gives 10 < 0 False; at n =
    // 2 the failing condition leaves the loop.
    row("condition failing on a later pass",
        "On Error Resume Next\nn = 0\nDo While 10 / (2 - n) > 0\nn = n + 1\nLoop\nOut n & \" \" & Err.Number\nErr.Clear\n"
        "n = 0\nDo\nn = n + 1\nLoop Until 10 / (2 - n) < 0\nOut n & \" \" & Err.Number",
        "3 11|2 11");
    // The failing Loop While condition leaves the loop after the first pass, so k is 1.
    row("loop condition in a procedure",
        "Sub S()\nOn Error Resume Next\nDo\nk = k + 1\nLoop While CInt(\"x\")\nOut k & \" \" & Err.Number\nEnd Sub\nS\nOut \"after\"",
        "1 13|after");
    // an error in a For Each header enters the loop once; its Next finds no collection
    row("for each header",
        "On Error Resume Next\nFor Each e In 1 / 0\nOut \"body\"\nNext\nOut Err.Number\nErr.Clear\n"
        "For Each e In 5\nOut \"body \" & Err.Number\nNext\nOut Err.Number\nErr.Clear\n"
        "For Each e In Empty\nOut \"empty\"\nNext\nOut Err.Number\nErr.Clear\n"
        "e = \"kept\"\nFor Each e In \"text\"\nOut e\nNext\nOut Err.Number\nErr.Clear\n"
        "Set o = Nothing\nFor Each e In o\nOut \"nothing\"\nNext\nOut Err.Number",
        "body|451|body 451|451|empty|451|kept|451|nothing|451");
    // An Empty collection enters the body once and then gives 451; an array runs its two elements
    // without error.
    row("for each header in a procedure",
        "Sub S(c)\nOn Error Resume Next\nFor Each e In c\nn = n + 1\nNext\nOut n & \" \" & Err.Number\nEnd Sub\nS Empty\nS Array(1, 2)",
        "1 451|2 0");
    row("next of an unstarted loop without resuming",
        "On Error Resume Next\nFor i = 1 To 1 / 0\nOn Error GoTo 0\nOut \"body\"\nNext\nOut \"not here\"", "body", 92, 5);
    row("next of an unstarted for each without resuming",
        "On Error Resume Next\nFor Each e In 1 / 0\nOn Error GoTo 0\nOut \"body\"\nNext\nOut \"not here\"", "body", 451, 5);
    row("for each header without resuming", "For Each e In Empty\nOut \"body\"\nNext", "", 451, 1);
    // a failing call inside And / Or fails the whole condition, which enters the branch
    row("condition with and / or",
        "Function F()\nF = 1 / 0\nEnd Function\nOn Error Resume Next\n"
        "If False And F() Then\nOut \"and\"\nElse\nOut \"else\"\nEnd If\nOut Err.Number\nErr.Clear\n"
        "If F() Or True Then Out \"or\" Else Out \"else\"\nOut Err.Number\nErr.Clear\n"
        "If Not F() Then Out \"not\" Else Out \"else\"\nOut Err.Number\nErr.Clear\n"
        "x = 1\nIf x = 2 Then\nOut \"two\"\nElseIf x = 1 And F() Then\nOut \"elseif\"\nElse\nOut \"else\"\nEnd If\nOut Err.Number",
        "and|11|or|11|not|11|elseif|11");
    // The failing condition enters Then, so both statements before Else run and Else does not.
    row("single-line if with a failing call",
        "Function F(v)\nF = CInt(v)\nEnd Function\nOn Error Resume Next\nIf F(\"x\") Then Out \"then\": Out Err.Number Else Out \"else\"\n"
        "Out \"after \" & Err.Number",
        "then|13|after 13");
}

void TestVbscriptLanguage::classes_data()
{
    columns();
    const char *point =
        "Class Point\nPublic X, Y\nPrivate secret\n"
        "Private Sub Class_Initialize()\nX = 1 : Y = 2 : secret = \"s\"\nOut \"init\"\nEnd Sub\n"
        "Private Sub Class_Terminate()\nOut \"term \" & X\nEnd Sub\n"
        "Public Property Get Sum()\nSum = X + Y\nEnd Property\n"
        "Public Property Let Sum(v)\nX = v : Y = 0\nEnd Property\n"
        "Public Default Function Describe(sep)\nDescribe = X & sep & Y\nEnd Function\n"
        "Public Function Twice()\nX = X * 2\nSet Twice = Me\nEnd Function\n"
        "Public Property Get Inside()\nInside = Me.secret & Hidden() & Sum\nEnd Property\n"
        "Private Function Hidden()\nHidden = \"h\"\nEnd Function\n"
        "End Class\n";
    // Prefixes the Point class to each script and adds a row in the same column order as row().
    auto withPoint = [point](const char *name, const char *code, const char *output, int error = 0, int line = 0) {
        const QByteArray script = QByteArray(point) + code;
        QTest::newRow(name) << QString::fromUtf8(script) << QString::fromUtf8(output) << error << line;
    };
    // Class_Initialize writes "init" and sets X to 1 and Y to 2 before New returns.
    withPoint("new runs Class_Initialize", "Set p = New Point\nOut p.X & p.Y\nOut TypeName(p) & IsObject(p)", "init|12|PointTrue");
    withPoint("property get and let", "Set p = New Point\nOut p.Sum\np.Sum = 10\nOut p.X & \",\" & p.Y", "init|3|10,0");
    // p("/") calls the default member Describe, which gives 1/2.
    withPoint("default member", "Set p = New Point\nOut p(\"/\")", "init|1/2");
    // Twice doubles X and returns Me, so chaining it twice takes X from 1 to 4; Inside reads
    // secret, Hidden and Sum from inside: "s" & "h" & 6.
    withPoint("me and private members inside", "Set p = New Point\nOut p.Twice().Twice().X\nOut p.Inside", "init|4|sh6");
    // Releasing p alone does not end the object; Class_Terminate writes "term 9" only when q, the
    // last reference, lets go.
    withPoint("terminate on the last reference",
              "Set p = New Point\nSet q = p\nSet p = Nothing\nOut \"still\"\nq.X = 9\nSet q = Nothing\nOut \"gone\"",
              "init|still|term 9|gone");
    withPoint("each New is another object", "Set a = New Point\nSet b = New Point\nOut a Is b\nSet c = a\nOut a Is c",
              "init|init|False|True");
    withPoint("private variable from outside", "Set p = New Point\nOut p.secret", "init", 438, 32);
    withPoint("private function from outside", "Set p = New Point\nOut p.Hidden()", "init", 438, 32);
    withPoint("unknown member", "Set p = New Point\np.Nope = 1", "init", 438, 32);
    // Exit Property leaves Item unset, so the Get result is Empty; Property Set stores the object
    // given.
    row("property set and exit property",
        "Class Holder\nPrivate m\nPublic Property Set Item(v)\nSet m = v\nEnd Property\n"
        "Public Property Get Item()\nIf m Is Nothing Then Exit Property\nSet Item = m\nEnd Property\n"
        "Private Sub Class_Initialize()\nSet m = Nothing\nEnd Sub\nEnd Class\n"
        "Set h = New Holder\nOut IsEmpty(h.Item)\nSet h.Item = h\nOut h.Item Is h",
        "True|True");
    row("array variable of a class",
        "Class Bag\nPublic Items(2)\nPublic Count\nSub Add(v)\nItems(Count) = v\nCount = Count + 1\nEnd Sub\nEnd Class\n"
        "Set b = New Bag\nb.Add \"x\"\nb.Add \"y\"\nOut b.Count & b.Items(1)\nb.Items(2) = \"z\"\nOut UBound(b.Items) & b.Items(2)",
        "2y|2z");
    // Assigning 1 to a(0) releases the object, whose Class_Terminate grows a to 5 with a(5) = "t";
    // the assignment still lands, giving "5t1".
    row("terminate that changes the array holding the object",
        "ReDim a(1)\nClass T\nSub Class_Terminate()\nReDim Preserve a(5)\na(5) = \"t\"\nEnd Sub\nEnd Class\n"
        "Set a(0) = New T\na(0) = 1\nOut UBound(a) & a(5) & a(0)",
        "5t1");
    // Each Class_Terminate makes another T that is released in turn, so the chain stops when n
    // reaches 5.
    row("terminate that makes more objects",
        "n = 0\nClass T\nSub Class_Terminate()\nn = n + 1\nIf n < 5 Then Set x = New T\nEnd Sub\nEnd Class\n"
        "Set o = New T\nSet o = Nothing\nOut n",
        "5");
    row("objects that refer to each other",
        "Class Pair\nPublic Other\nEnd Class\nSet a = New Pair\nSet b = New Pair\nSet a.Other = b\nSet b.Other = a\nOut a.Other.Other Is a",
        "True");
    row("class not defined", "Set x = New Missing", "", 506, 1);
    row("class names are unique", "Class A\nEnd Class\nClass A\nEnd Class", "", 1041, 3);
    row("property let needs its value", "Class A\nProperty Let P()\nEnd Property\nEnd Class", "", 1002, 2);
    row("me outside a class", "Out Me.X", "", 424, 1);
    // Without Set the object itself reaches Property Let ("D"), but a plain field stores its
    // default value, Integer 42.
    row("property let receives an object",
        "Class D\nPublic Default Property Get V\nV = 42\nEnd Property\nEnd Class\nClass C\nPublic got, fld\nProperty Let P(v)\n"
        "got = TypeName(v)\nEnd Property\nEnd Class\nSet c = New C\nc.P = New D\nOut c.got\nc.fld = New D\nOut c.fld & TypeName(c.fld)",
        "D|42Integer");
    row("set on a property with only let", "Class C\nProperty Let P(v)\nEnd Property\nEnd Class\nSet c = New C\nSet c.P = c", "",
        438, 6);
    row("index of a member that is no array",
        "Class C\nPublic m\nEnd Class\nSet c = New C\nc.m = 5\nOn Error Resume Next\nx = c.m(0)\nOut Err.Number\nErr.Clear\n"
        "c.m(0) = 1\nOut Err.Number & \" \" & c.m\nOn Error GoTo 0\nc.m = Array(4, 5)\nc.m(1) = 7\nOut c.m(1)\nOut c.m(2)",
        "438|438 5|7", 9, 16);
}

void TestVbscriptLanguage::statementForms_data()
{
    columns();
    row("private and public constants at script level",
        "Private Const A = 1\nPublic Const B = \"b\", C = 2\nOut A & B & C\nSub S()\nOut A + C\nEnd Sub\nS", "1b2|3");
    row("erase", "Dim a(2)\na(0) = 5\nErase a\nOut UBound(a) & IsEmpty(a(0))\nReDim d(3)\nErase d\nOut IsArray(d)\nOut UBound(d)",
        "2True|True", 9, 8);
    row("erase of no array", "x = 1\nErase x", "", 13, 2);
    // Arguments left out are Empty; in S , 2, 3 the missing a joins as "" to give "False3".
    row("arguments left out",
        "Sub S(a, b, c)\nOut a & IsEmpty(b) & c\nEnd Sub\nS 1, , 3\nCall S(1, , 3)\nOut Replace(\"a-b-c\", \"-\", \"+\", , 1)\nS , 2, 3",
        "1True3|1True3|a+b-c|False3");
    // End If, End Sub and End Function may follow a statement on the same line.
    row("end after a statement on the same line",
        "x = 1\nIf x = 1 Then Out \"one\" End If\nIf x = 1 Then\nOut \"block\" End If\nSub S() : Out \"s\" End Sub\nS\n"
        "Function F(v) : F = v * 2 End Function\nOut F(4)",
        "one|block|s|8");
    row("case followed by its statement",
        "For Each v In Array(1, 2, 3)\nSelect Case v\nCase 1 Out \"one\"\nCase 2: Out \"two\"\nCase Else Out \"other\"\nEnd Select\nNext",
        "one|two|other");
    row("bracketed names", "Dim [my var], [end]\n[my var] = 7\n[end] = 8\nOut [my var] + [end]\nSub [if]()\nOut \"if\"\nEnd Sub\n[if]",
        "15|if");
    row("stop does nothing", "Out 1\nStop\nIf True Then Stop\nOut 2", "1|2");
    // A variable that holds no object, set or not, is no statement: each line gives 13.
    row("variable alone is no statement",
        "On Error Resume Next\nn = 5\nn\nOut Err.Number\nErr.Clear\nt = \"text\"\nt\nOut Err.Number\nErr.Clear\nnever\n"
        "Out Err.Number\nErr.Clear\nb = True\nb\nOut Err.Number",
        "13|13|13|13");
    row("local variable alone", "Sub S\nDim v\nv = 2\nv\nEnd Sub\nS", "", 13, 4);
    // An object variable alone calls its default Sub, at top level and in a procedure.
    row("object variable alone calls its default",
        "Class C\nPublic Default Sub Go\nOut \"go\"\nEnd Sub\nEnd Class\nSet o = New C\no\nSub S\nDim d\nSet d = New C\nd\nEnd Sub\nS",
        "go|go");
}

void TestVbscriptLanguage::runningText_data()
{
    columns();
    // Execute runs in the scope where it is called, so y remains visible afterwards.
    row("execute at script level", "Execute \"y = 5 : Out y\"\nOut y", "5|5");
    row("executeglobal defines procedures", "ExecuteGlobal \"Function G(v) : G = v * 3 : End Function\"\nOut G(2)", "6");
    // In Eval, x = 1 is a comparison, giving True, not an assignment.
    row("eval", "x = 1\nOut Eval(\"x = 1\")\nOut Eval(\"x + 41\")\nOut TypeName(Eval(\"Array(1)\"))", "True|42|Variant()");
    row("execute in a procedure sees its variables",
        "Sub L()\nDim loc\nloc = 4\nExecute \"loc = loc + 1\"\nOut loc\nOut Eval(\"loc * 2\")\nEnd Sub\nL", "5|10");
    row("executeglobal from a procedure", "Sub D()\nExecuteGlobal \"Dim shared : shared = 3\"\nEnd Sub\nD\nOut shared", "3");
    row("executeglobal class", "ExecuteGlobal \"Class K : Public V : End Class\"\nSet k = New K\nk.V = 2\nOut k.V", "2");
    // The failed text raises 1002 and declares nothing, so Sq(4) later is 13 as an unknown
    // function.
    row("failed text declares nothing",
        "On Error Resume Next\nExecuteGlobal \"Function Sq(x y : End Function\"\nOut Err.Number\nErr.Clear\nOut Sq(4)\nOut Err.Number",
        "1002|13");
    // The same text runs again on each pass, adding i: 1 + 2 + 3 = 6.
    row("same text again", "For i = 1 To 3\nExecute \"n = n + i\"\nNext\nOut n", "6");
    row("syntax error resumed", "On Error Resume Next\nOut Eval(\"1 +\")\nOut Err.Number", "1002");
    row("run-time error in evaluated text", "Out Eval(\"1 / 0\")", "", 11, 1);
    row("execute nested without end", "s = \"Execute s\"\nExecute s", "", 28, 2);
    row("eval nested without end", "s = \"Eval(s)\"\nOut Eval(s)", "", 28, 2);
    // No factory is set in this test, so CreateObject is 429; GetObject also gives 429.
    row("createobject without a factory", "Set o = CreateObject(\"No.Such\")", "", 429, 1);
    row("getobject is not supported", "Set o = GetObject(\"x\")", "", 429, 1);
    row("executed code must be text",
        "On Error Resume Next\nExecute 42\nOut Err.Number\nErr.Clear\nExecute Null\nOut Err.Number\nErr.Clear\nExecute Empty\n"
        "Out Err.Number\nErr.Clear\nExecuteGlobal 42\nOut Err.Number",
        "13|13|13|13");
    // Eval of Null gives Null, of Empty gives Empty, and of a number gives that number.
    row("eval of null and empty", "Out IsNull(Eval(Null))\nOut TypeName(Eval(Empty))\nOut Eval(42)", "True|Empty|42");
    row("syntax error in executed text",
        "On Error Resume Next\nExecute \"x = \"\nOut Err.Number & \" \" & Err.Description\nErr.Clear\nExecuteGlobal \"Sub (\"\n"
        "Out Err.Number\nErr.Clear\nOut Eval(\"1 +* 2\")\nOut Err.Number",
        "1002 Syntax error|1002|1002");
    // Option Explicit in executed text holds only for that text: 500 there, while later = 2 at top
    // level still works.
    row("option explicit in executed text",
        "On Error Resume Next\nExecute \"Option Explicit\" & vbCrLf & \"undeclared = 1\"\nOut Err.Number\nErr.Clear\n"
        "later = 2\nOut later & \" \" & Err.Number\nExecute \"Option Explicit : Dim d : d = 3 : Out d\"",
        "500|2 0|3");
    row("executeglobal declarations used outside",
        "ExecuteGlobal \"Dim g : g = 4\"\nOut g\nExecuteGlobal \"Function Triple(a) : Triple = a * 3 : End Function\"\nOut Triple(g)\n"
        "Sub S\nOut Triple(2)\nEnd Sub\nS",
        "4|12|6");
    // Dim in executed text makes a local of the calling procedure, fresh on each call and
    // recursion level: R(2) joins 0, 1, 2 into "012", and no global rl is left.
    row("dim in executed text is local",
        "Function F()\nExecute \"Dim loc : loc = 7\"\nF = loc\nEnd Function\nOut F()\nOut F()\nOut IsEmpty(loc)\n"
        "Sub S\nExecute \"Dim arr(2) : arr(2) = 5\"\nOut Eval(\"UBound(arr) & arr(2)\")\nEnd Sub\nS\nS\n"
        "Function R(n)\nIf n > 0 Then R = R(n - 1)\nExecute \"Dim rl : rl = n\"\nR = R & rl\nEnd Function\nOut R(2)\nOut IsEmpty(rl)",
        "7|7|True|25|25|012|True");
}

void TestVbscriptLanguage::moreBuiltins_data()
{
    columns();
    // 12/14/2026 is weekday 2 when Sunday is day 1, and 1 when counting from vbMonday.
    row("weekdays and months",
        "d = #12/14/2026#\nOut Weekday(d)\nOut Weekday(d, vbMonday)\nOut WeekdayName(1)\nOut WeekdayName(1, True, vbMonday)\n"
        "Out MonthName(12)\nOut MonthName(2, True)\nOut IsNull(Weekday(Null))",
        "2|1|Sunday|Mon|December|Feb|True");
    row("weekday name out of range", "Out WeekdayName(8)", "", 5, 1);
    row("month name out of range", "Out MonthName(0)", "", 5, 1);
    // August is quarter 3; 2/1 is day 32 of the year; with vbFirstFullWeek 12/31 falls in week 52
    // instead of 53.
    row("date parts",
        "Out DatePart(\"q\", #8/1/2026#)\nOut DatePart(\"y\", #2/1/2026#)\nOut DatePart(\"w\", #12/14/2026#)\n"
        "Out DatePart(\"ww\", #1/1/2026#)\nOut DatePart(\"ww\", #12/31/2026#)\nOut DatePart(\"ww\", #1/1/2026#, vbSunday, vbFirstFullWeek)\n"
        "Out DatePart(\"yyyy\", #12/31/2026#) & DatePart(\"h\", #3:04:05 PM#) & DatePart(\"n\", #3:04:05 PM#)",
        "3|32|2|1|53|52|2026154");
    row("bad date part", "Out DatePart(\"x\", Now)", "", 5, 1);
    // TimeSerial(0, 90, 0) carries into 1:30 AM; 25 hours passes midnight and shows the base date
    // 12/31/1899.
    row("date and time values",
        "Out DateValue(\"12/14/2026 3:00 PM\")\nOut TimeValue(\"12/14/2026 3:00 PM\")\nOut TimeSerial(14, 30, 0)\n"
        "Out TimeSerial(0, 90, 0)\nOut TimeSerial(25, 0, 0)\nOut TypeName(TimeSerial(1, 2, 3))",
        "12/14/2026|3:00:00 PM|2:30:00 PM|1:30:00 AM|12/31/1899 1:00:00 AM|Date");
    row("timer", "t = Timer\nOut TypeName(t)\nOut t >= 0 And t < 86400", "Single|True");
    // Hex(-1) is four digits for an Integer and eight for CLng(-1); -32769 is a Long, so FFFF7FFF.
    row("hex and octal",
        "Out Hex(255)\nOut Hex(-1)\nOut Hex(CLng(-1))\nOut Hex(65536)\nOut Hex(-32769)\nOut Oct(8)\nOut Oct(-1)\nOut IsNull(Hex(Null))",
        "FF|FFFF|FFFFFFFF|10000|FFFF7FFF|10|177777|True");
    row("signs and functions",
        "Out Sgn(-2.5) & Sgn(0) & Sgn(3)\nOut Exp(0)\nOut Log(Exp(2))\nOut Sin(0) & Cos(0) & Tan(0)\nOut Atn(1) * 4\nOut TypeName(Sgn(1))",
        "-101|1|2|010|3.14159265358979|Integer");
    row("logarithm of zero", "Out Log(0)", "", 5, 1);
    row("exponent overflow", "Out Exp(1000)", "", 6, 1);
    // CByte(254.5) rounds half to even to 254; CSng writes 7 significant digits, 0.3333333;
    // VarType 4 is Single and 17 Byte.
    row("byte and single",
        "Out CByte(254.5) & TypeName(CByte(1))\nOut CSng(1.1) & TypeName(CSng(1))\nOut CSng(1 / 3)\nOut VarType(CSng(2)) & VarType(CByte(2))",
        "254Byte|1.1Single|0.3333333|417");
    row("byte overflow", "Out CByte(255.5)", "", 6, 1);
    row("byte below zero", "Out CByte(-1)", "", 6, 1);
    // RGB clamps 300 to 255, so 255 + 1 × 65536 = 65791; green alone is 255 × 256 = 65280.
    row("colours",
        "Out RGB(255, 0, 0)\nOut RGB(0, 255, 0)\nOut RGB(300, 0, 1)\nOut vbRed = RGB(255, 0, 0)\n"
        "Out vbBlack & \",\" & vbBlue & \",\" & vbMagenta & \",\" & vbCyan & \",\" & vbYellow & \",\" & vbWhite",
        "255|65280|65791|True|0,16711680,16711935,16776960,65535,16777215");
    row("negative colour", "Out RGB(-1, 0, 0)", "", 5, 1);
    row("currency and percent formats",
        "Out FormatCurrency(1234.5)\nOut FormatCurrency(-3)\nOut FormatCurrency(-3, 0, , 0)\nOut FormatPercent(0.256)\n"
        "Out FormatPercent(0.5, 0)",
        "$1,234.50|($3.00)|-$3|25.60%|50%");
    row("reverse and filter",
        "Out StrReverse(\"abc\")\nf = Array(\"apple\", \"banana\", \"cherry\")\nOut Join(Filter(f, \"an\"), \",\")\n"
        "Out Join(Filter(f, \"an\", False), \",\")\nOut Join(Filter(Array(\"A\", \"b\"), \"a\", True, vbTextCompare), \",\")\n"
        "Out UBound(Filter(f, \"zz\"))",
        "cba|banana|apple,cherry|A|-1");
    row("filter of no array", "Out Filter(\"abc\", \"a\")", "", 13, 1);
    // AscW of the highest code, 65535, reads as Integer -1, and so does ChrW(-1).
    row("wide characters", "Out AscW(\"\u20ac\")\nOut ChrW(8364) = \"\u20ac\"\nOut AscW(ChrW(65535))\nOut AscW(ChrW(-1))",
        "8364|True|-1|-1");
    // Two bytes per character: LenB("abc") = 6; LeftB 2 is "a"; MidB from byte 3 is "b"; InStrB
    // from byte 4 finds the second b at byte 7.
    row("bytes",
        "Out LenB(\"abc\")\nOut AscB(\"A\")\nOut LeftB(\"abc\", 2)\nOut MidB(\"abc\", 3, 2)\nOut RightB(\"abc\", 2)\n"
        "Out InStrB(\"abc\", \"b\")\nOut InStrB(4, \"abcb\", \"b\")",
        "6|65|a|b|c|3|7");
    // Characters above 255 are written as %u with four hex digits, the others as %XX; letters,
    // digits and @*_+-./ stay as they are.
    row("escape and unescape",
        "Out Escape(\"a b&\u00fc\")\nOut Escape(\"\u20ac\")\nOut Escape(\"A-z_0.9@*+/\")\nOut Unescape(\"a%20b%u20AC\") = \"a b\u20ac\"",
        "a%20b%26%FC|%u20AC|A-z_0.9@*+/|True");
    row("references to procedures",
        "Function Dbl(x)\nDbl = x * 2\nEnd Function\nSet f = GetRef(\"Dbl\")\nOut f(21)\nOut IsObject(f)", "42|True");
    row("reference to no procedure", "Set f = GetRef(\"Nope\")", "", 5, 1);
    row("engine and locale",
        "Out ScriptEngine & \" \" & ScriptEngineMajorVersion & \".\" & ScriptEngineMinorVersion\nOut ScriptEngineBuildVersion > 0\n"
        "Out GetLocale\nOut SetLocale(1033)\nOut SetLocale(\"en-us\")",
        "VBScript 5.8|True|1033|1033|1033");
    row("unknown locale", "Out SetLocale(\"xx-yy\")", "", 5, 1);
    row("more constants",
        "Out vbUseSystem & vbUseSystemDayOfWeek & vbFirstJan1 & vbFirstFourDays & vbFirstFullWeek\n"
        "Out vbDefaultButton4 & \",\" & vbApplicationModal & \",\" & vbSystemModal\nOut vbDatabaseCompare & \",\" & vbDecimal\n"
        "Out vbMsgBoxHelpButton & \",\" & vbMsgBoxSetForeground & \",\" & vbMsgBoxRight & \",\" & vbMsgBoxRtlReading",
        "00123|768,0,4096|2,14|16384,65536,524288,1048576");
    row("load picture is not supported", "Set p = LoadPicture(\"x.bmp\")", "", 5, 1);
    row("subtypes of asc round and rnd",
        "Out TypeName(Asc(\"A\")) & Asc(\"A\")\nOut TypeName(Round(True)) & Round(True)\nOut TypeName(Round(False))\n"
        "Out TypeName(Rnd)\nOut TypeName(Rnd(0))\nOut TypeName(Rnd(-1))\nOut TypeName(Round(CByte(3)))",
        "Integer65|BooleanTrue|Boolean|Single|Single|Single|Byte");
    // Rnd(0) before any Rnd returns a fixed value; afterwards it repeats the last Rnd however
    // often it is read.
    row("rnd of zero before any rnd", "Out Rnd(0)\nr = Rnd\nOut Rnd(0) = r\nOut Rnd(0) = r", "0.01953125|True|True");
}

void TestVbscriptLanguage::deepStructures_data()
{
    columns();
    // released while running, and at the end with the engine
    row("deeply nested array released by assignment",
        "Dim v, i : v = Array(1) : For i = 1 To 150000 : v = Array(v) : Next\nOut UBound(v)\nv = Empty\nOut IsEmpty(v)",
        "0|True");
    row("deeply nested array left for tear-down", "Dim v, i : v = Array(1) : For i = 1 To 150000 : v = Array(v) : Next\nOut 1",
        "1");
    row("deeply nested array local to a procedure",
        "Sub S()\nDim v, i : v = Array(1) : For i = 1 To 150000 : v = Array(v) : Next\nEnd Sub\nS\nOut \"back\"", "back");
    row("deeply nested array handed to the host", "Dim v, i : v = Array(1) : For i = 1 To 5000 : v = Array(v) : Next\nOut v", "",
        28, 2);
}

// Each generated script nests or chains 5000 times, or opens 400 If blocks, and loadScript must
// reject every one with 1099.
void TestVbscriptLanguage::parserSurvivesDeepNesting_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("error");
    QTest::newRow("parentheses") << QString(QStringLiteral("x = ") + QString(5000, QLatin1Char('(')) + QStringLiteral("1")) << 1099;
    QString ifs;
    for (int i = 0; i < 400; ++i)
        ifs += QStringLiteral("If x Then\n");
    QTest::newRow("blocks") << ifs << 1099;
    QTest::newRow("unary minus") << QString(QStringLiteral("x = ") + QString(5000, QLatin1Char('-')) + QStringLiteral("1")) << 1099;
    QTest::newRow("not") << QString(QStringLiteral("x = ") + QStringLiteral("Not ").repeated(5000) + QStringLiteral("1")) << 1099;
    QTest::newRow("long operator chain") << QString(QStringLiteral("x = 1") + QStringLiteral(" + 1").repeated(5000)) << 1099;
    QTest::newRow("long concatenation in a call") << QString(QStringLiteral("Out \"a\"") + QStringLiteral(" & \"a\"").repeated(5000)) << 1099;
    QTest::newRow("members") << QString(QStringLiteral("x = a") + QStringLiteral(".b").repeated(5000)) << 1099;
}

// Only the load is checked, so no registry or output is set up.
void TestVbscriptLanguage::parserSurvivesDeepNesting()
{
    QFETCH(QString, script);
    QFETCH(int, error);
    ScriptEngine engine;
    QVERIFY(!engine.loadScript(script));
    QCOMPARE(engine.lastError().number, error);
}

void TestVbscriptLanguage::objectCyclesFreedWithTheScript()
{
    // each script leaves two objects holding each other and a large array; all
    // arrays of the process share one element budget, so leaked ones would
    // exhaust it after a few scripts (error 7)
    for (int i = 0; i < 10; ++i) {
        // A new engine each pass; on even passes the script's objects are freed when the engine
        // goes out of scope, on odd passes by the loadScript that follows.
        ScriptEngine engine;
        // Each run builds a 4000001-element array and leaves it reachable only from the cycle a ↔
        // b after x = Empty.
        QVERIFY(engine.loadScript(QStringLiteral("Class P\nPublic Other, Big\nEnd Class\nSet a = New P\nSet b = New P\n"
                                                 "ReDim x(4000000)\na.Big = x\nx = Empty\nSet a.Other = b\nSet b.Other = a")));
        QVERIFY2(engine.run(), qPrintable(engine.lastError().description));
        // and loading another script frees them as well
        if (i % 2)
            QVERIFY(engine.loadScript(QStringLiteral("x = 1")));
    }
}

QTEST_GUILESS_MAIN(TestVbscriptLanguage)
#include "tst_vbscriptlanguage.moc"
