\ x + y <= 4, maximise x + y: every point of the row is optimal.
Maximize
 obj: x + y
Subject To
 r1: x + y <= 4
End
