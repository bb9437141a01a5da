Do While i < 10
  i = i + 1
  If i Mod 2 = 0 Then Out i Else Out -i
  Do
    j = j + 1
  Loop Until j > i
Loop
While k < 3 : k = k + 1 : Wend
For Each v In Array(1, "a", Null, Empty, #1/1/2020#, 1.5, True)
  Out TypeName(v) & (v = 1) & (Not v) & (v And 3) & (v Xor 1) & -v
Next
x = &HFF Eqv 3 Imp 2 ^ 2 \ 3 Mod 2
