On Error Resume Next
x = 1 / 0
Out Err.Number & Err.Description
Err.Clear
Err.Raise 1000, "me", "custom"
On Error GoTo 0
Select Case Err.Number
  Case 1000, 2
    Out "raised"
  Case Else
    Out "other"
End Select
