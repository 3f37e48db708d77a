\ x and y have GLPK's default lower bound 0; only y has an upper bound.
\ Minimum 0 when variables are non-negative, -4 when they are free.
Minimize
 obj: x
Subject To
 c1: x + y >= -3
Bounds
 y <= 1
End
