* A model with one row and no columns.
NAME          EMPTY
ROWS
 N  OBJ
 L  C1
COLUMNS
RHS
    RHS       C1                   1
ENDATA
