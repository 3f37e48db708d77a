\ Every kind of bound: upper, positive and negative
\ lower bounds, a free and a fixed column, a binary and a general integer.
\ (GLPK's LP reader has no range rows: r2 is written as two rows.)
Minimize
 cost: 5 x + 2 y - 4 z + w + 6 b + 2 k
Subject To
 r1: x + y + z <= 10
 r2lo: x - y + w >= 2
 r2hi: x - y + w <= 8
 r3: x + z >= 1
 r4: x + 2 b + k >= 2.5
 r5: y + w - v = 1
Bounds
 x <= 4
 y >= 1.5
 -2 <= z <= 3
 w free
 v = 2
 k <= 5
General
 k
Binary
 b
End
