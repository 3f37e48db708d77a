\ x + y <= 1 and x + y >= 3 cannot both hold.
Maximize
 obj: x + y
Subject To
 c1: x + y <= 1
 c2: x + y >= 3
End
