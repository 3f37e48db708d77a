\ x has lower bound 5 above its upper bound 3.
Minimize
 obj: x
Subject To
 c1: x + y >= 1
Bounds
 5 <= x <= 3
End
