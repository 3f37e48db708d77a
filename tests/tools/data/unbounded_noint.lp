\ The relaxation is unbounded (x grows), but 2 y = 1 has no integer y.
Maximize
 obj: x
Subject To
 c1: 2 y = 1
General
 x y
End
