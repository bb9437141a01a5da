On Error Resume Next
ExecuteGlobal "Function Sq(x) : Sq = x * x : End Function"
Execute "y = Sq(4) : Out y"
Out Eval("Sq(y) + 1")
Sub S(a, b, c) : Out a & b & c End Sub
S 1, , 3
Dim [odd name] : [odd name] = Array(1, 2) : Erase [odd name]
Select Case y
Case 16 Out "sixteen"
Case Else Out "other"
End Select
If y = 16 Then Out "yes" End If
Set r = GetRef("Sq") : Out r(3)
Out Hex(-1) & Oct(8) & Weekday(#12/14/2026#) & DatePart("ww", Now) & FormatCurrency(-3) & Escape("a b")
Out StrReverse("abc") & Join(Filter(Array("a", "b"), "a"), ",") & LenB("ab") & MidB("abc", 3, 2)
Out &HFFFF& & -3 ^ 2
