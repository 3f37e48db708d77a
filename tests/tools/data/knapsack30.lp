\ Strongly correlated 0/1 knapsack: long best-first searches
Maximize
 value: 22 x1 + 29 x2 + 55 x3 + 55 x4 + 52 x5 + 18 x6 + 51 x7 + 52 x8 + 40 x9 + 18 x10 + 29 x11 + 17 x12 + 50 x13 + 23 x14 + 33 x15 + 41 x16 + 24 x17 + 49 x18 + 22 x19 + 51 x20 + 34 x21 + 50 x22 + 58 x23 + 26 x24 + 21 x25 + 52 x26 + 51 x27 + 55 x28 + 27 x29 + 38 x30
Subject To
 weight: 17 x1 + 24 x2 + 50 x3 + 50 x4 + 47 x5 + 13 x6 + 46 x7 + 47 x8 + 35 x9 + 13 x10 + 24 x11 + 12 x12 + 45 x13 + 18 x14 + 28 x15 + 36 x16 + 19 x17 + 44 x18 + 17 x19 + 46 x20 + 29 x21 + 45 x22 + 53 x23 + 21 x24 + 16 x25 + 47 x26 + 46 x27 + 50 x28 + 22 x29 + 33 x30 <= 496.5
Binary
 x1 x2 x3 x4 x5 x6 x7 x8 x9 x10 x11 x12 x13 x14 x15 x16 x17 x18 x19 x20 x21 x22 x23 x24 x25 x26 x27 x28 x29 x30
End
