\ A minimisation whose binding rows have negative right-hand sides:
\ r1 is x + y >= 4, r2 is y <= x + 2. Optimum x = 1, y = 3.
Minimize
 obj: 3 x + 2 y
Subject To
 r1: - x - y <= -4
 r2: x - y >= -2
 r3: x <= 3
End
