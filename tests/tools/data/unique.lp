\ x + y = 4, x - y >= 1, maximise x: the optimum x = 4, y = 0 is unique,
\ though the library ends with result 2 (an artificial column with a zero
\ reduced cost).
Maximize
 obj: x
Subject To
 r1: x + y = 4
 r2: x - y >= 1
End
