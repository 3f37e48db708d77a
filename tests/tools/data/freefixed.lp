\ A free column, a boxed one at its lower bound, a fixed one, and rows with
\ negative right-hand sides: glpsol --ranges gives x the cost range 0..2,
\ z -inf..+inf, and R1 the activity range -15..1.
Minimize
 obj: x + 2 y - z
Subject To
 R1: x + y >= -3
 R2: x - z <= 4
 R3: x + z >= -8
Bounds
 x free
 -5 <= y <= 6
 z = 2
End
