Function Fact(n)
  If n <= 1 Then
    Fact = 1
  Else
    Fact = n * Fact(n - 1)
  End If
End Function
Sub Swap(a, ByVal b)
  a = b
End Sub
x = 1
Swap x, 5
Out Fact(x)
