\ A small LP whose optimum holds x and z at their upper bounds and y at its
\ lower bound: their reduced costs are the bounds' prices.
Maximize
 obj: 3 x + 2 y + 4 z + w
Subject To
 r1: x + y + 2 z + w <= 6
 r2: 2 x + z + 3 w <= 8
 r3: x + 3 y + z - w >= 1
Bounds
 x <= 1.5
 0.5 <= y <= 4
 z <= 1
End
