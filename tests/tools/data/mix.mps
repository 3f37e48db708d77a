* The model of mix.lp in fixed MPS, with r2 as a range row, and the
* objective's RHS entry -5, which GLPK reads as the objective constant -5.
NAME          MIX
ROWS
 N  COST
 L  R1
 G  R2
 G  R3
 G  R4
 E  R5
COLUMNS
    X         COST                 5   R1                   1
    X         R2                   1   R3                   1
    X         R4                   1
    Y         COST                 2   R1                   1
    Y         R2                  -1   R5                   1
    Z         COST                -4   R1                   1
    Z         R3                   1
    W         COST                 1   R2                   1
    W         R5                   1
    MARKER    'MARKER'                 'INTORG'
    B         COST                 6   R4                   2
    K         COST                 2   R4                   1
    MARKER    'MARKER'                 'INTEND'
    V         R5                  -1
RHS
    RHS       COST                -5   R1                  10
    RHS       R2                   2   R3                   1
    RHS       R4                 2.5   R5                   1
RANGES
    RNG       R2                   6
BOUNDS
 UP BND       X                    4
 LO BND       Y                  1.5
 LO BND       Z                   -2
 UP BND       Z                    3
 FR BND       W
 UP BND       B                    1
 UP BND       K                    5
 FX BND       V                    2
ENDATA
