\ Strongly correlated 0/1 knapsack: long best-first searches
Maximize
 value: 35 x1 + 24 x2 + 40 x3 + 56 x4 + 18 x5 + 19 x6 + 49 x7 + 21 x8 + 38 x9 + 52 x10 + 18 x11 + 47 x12 + 28 x13 + 17 x14 + 20 x15 + 42 x16 + 41 x17 + 19 x18 + 30 x19 + 20 x20 + 50 x21 + 42 x22 + 18 x23 + 51 x24
Subject To
 weight: 30 x1 + 19 x2 + 35 x3 + 51 x4 + 13 x5 + 14 x6 + 44 x7 + 16 x8 + 33 x9 + 47 x10 + 13 x11 + 42 x12 + 23 x13 + 12 x14 + 15 x15 + 37 x16 + 36 x17 + 14 x18 + 25 x19 + 15 x20 + 45 x21 + 37 x22 + 13 x23 + 46 x24 <= 337.5
Binary
 x1 x2 x3 x4 x5 x6 x7 x8 x9 x10 x11 x12 x13 x14 x15 x16 x17 x18 x19 x20 x21 x22 x23 x24
End
