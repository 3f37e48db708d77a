\ Rows with negative right-hand sides, which the library's tableau holds
\ multiplied by -1: r1 is x + y <= 4 written as a >= row. Optimum x = 3, y = 1.
Maximize
 obj: 3 x + 2 y
Subject To
 r1: - x - y >= -4
 r2: x + 3 y <= 7
 r3: x - y <= 2
End
