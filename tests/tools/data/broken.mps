NAME          BROKEN
ROWS
 N  OBJ
 L  C1
COLUMNS
    X         OBJ                  1   NOSUCHROW            1
RHS
ENDATA
