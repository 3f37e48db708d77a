\ 25 binaries whose doubled sum must be odd: the relaxation is feasible, no
\ integer point is, and the search has no end in sight (for limits and Ctrl-C).
Maximize
 obj: x1 + x2 + x3 + x4 + x5 + x6 + x7 + x8 + x9 + x10 + x11 + x12 + x13 + x14 + x15 + x16 + x17 + x18 + x19 + x20 + x21 + x22 + x23 + x24 + x25
Subject To
 odd: 2 x1 + 2 x2 + 2 x3 + 2 x4 + 2 x5 + 2 x6 + 2 x7 + 2 x8 + 2 x9 + 2 x10 + 2 x11 + 2 x12 + 2 x13 + 2 x14 + 2 x15 + 2 x16 + 2 x17 + 2 x18 + 2 x19 + 2 x20 + 2 x21 + 2 x22 + 2 x23 + 2 x24 + 2 x25 = 25
Binary
 x1 x2 x3 x4 x5 x6 x7 x8 x9 x10 x11 x12 x13 x14 x15 x16 x17 x18 x19 x20 x21 x22 x23 x24 x25
End
