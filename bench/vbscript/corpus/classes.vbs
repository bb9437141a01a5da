Class Node
  Public Value, NextNode
  Private Sub Class_Initialize() : Value = 0 : Set NextNode = Nothing : End Sub
  Private Sub Class_Terminate() : count = count + 1 : End Sub
  Public Property Get Twice() : Twice = Value * 2 : End Property
  Public Property Let Twice(v) : Value = v / 2 : End Property
  Public Default Function Show(sep) : Show = Value & sep : End Function
End Class
Set head = New Node
Set n = head
For i = 1 To 20
  Set n.NextNode = New Node
  Set n = n.NextNode
  n.Twice = i * 2
Next
Out head.NextNode("/") & n.Twice
Set head = Nothing : Set n = Nothing
Out count
