/* An assignment model: each worker does one job at the least cost. */
set W := 1..4;
set T := 1..4;
param c{W, T};
var x{W, T} >= 0;
minimize cost: sum{w in W, t in T} c[w, t] * x[w, t];
s.t. worker{w in W}: sum{t in T} x[w, t] = 1;
s.t. job{t in T}: sum{w in W} x[w, t] = 1;
solve;
printf{w in W}: "worker[%d] val=%g dual=%g status=%d\n", w, worker[w].val, worker[w].dual, worker[w].status;
printf{t in T}: "job[%d] val=%g dual=%g status=%d\n", t, job[t].val, job[t].dual, job[t].status;
printf{w in W, t in T: x[w, t] > 0.5}: "x[%d,%d] dual=%g status=%d\n", w, t, x[w, t].dual, x[w, t].status;
display cost;
data;
param c : 1  2  3  4 :=
      1   9  2  7  8
      2   6  4  3  7
      3   5  8  1  8
      4   7  6  9  4;
end;
