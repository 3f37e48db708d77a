\ x + y grows along x = y; the relaxation finds the ray at x = 1.5, and
\ (0, 0) is an integer point, so the integer model is unbounded too.
Maximize
 obj: x + y
Subject To
 c1: 2 x - 2 y <= 3
 c2: -2 x + 2 y <= 1
General
 x y
End
