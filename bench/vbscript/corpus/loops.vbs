Option Explicit
Dim i, s, a(3)
For i = 0 To 3
  a(i) = i * 2
  s = s & CStr(a(i)) & ","
Next
Out s
ReDim Preserve a(5)
Out UBound(a)
