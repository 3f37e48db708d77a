\ Nothing stops x from growing.
Maximize
 obj: x + y
Subject To
 c1: y <= 4
End
