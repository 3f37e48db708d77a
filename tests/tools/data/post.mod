/* Statements after solve; print the solution. */
var x >= 0;
var y >= 0, integer;
maximize z: 3 * x + 2 * y;
s.t. c1: x + y <= 4.5;
s.t. c2: x + 3 * y <= 6;
solve;
printf "x = %g, y = %g\n", x, y;
end;
