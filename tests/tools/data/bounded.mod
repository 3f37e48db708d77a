/* Columns with both bounds, a fixed column and a ranged row: statuses at
   the lower and the upper bound, and the prices of a ranged row. */
var x >= 1, <= 4;
var y >= 0, <= 3;
var z >= -2, <= 5;
var f = 2;
maximize profit: 3 * x + 2 * y - z + f;
s.t. mix: 2 <= x + y + z <= 6;
s.t. cap: x + 2 * y + f <= 9;
display x.lb, x.ub;
solve;
printf "x val=%g dual=%g status=%d\n", x, x.dual, x.status;
printf "y val=%g dual=%g status=%d\n", y, y.dual, y.status;
printf "z val=%g dual=%g status=%d\n", z, z.dual, z.status;
printf "f val=%g dual=%g status=%d\n", f, f.dual, f.status;
printf "mix val=%g dual=%g status=%d\n", mix, mix.dual, mix.status;
printf "cap val=%g dual=%g status=%d\n", cap, cap.dual, cap.status;
display profit;
end;
