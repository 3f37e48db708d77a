\ A 6-item 0-1 knapsack: one capacity row.
Maximize
 value: 10 a + 13 b + 7 c + 8 d + 4 e + 9 f
Subject To
 capacity: 5 a + 7 b + 4 c + 5 d + 3 e + 6 f <= 17
Binary
 a b c d e f
End
