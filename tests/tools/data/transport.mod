/* A transportation model: ship from plants to markets at the least cost.
   After solve; it prints every row's and column's value, shadow price and
   status, as glpsol gives them. */
set I;
set J;
param supply{I};
param demand{J};
param cost{I, J};
var ship{I, J} >= 0;
minimize total: sum{i in I, j in J} cost[i, j] * ship[i, j];
s.t. capacity{i in I}: sum{j in J} ship[i, j] <= supply[i];
s.t. market{j in J}: sum{i in I} ship[i, j] >= demand[j];
printf "%d plants, %d markets\n", card(I), card(J);
solve;
printf{i in I}: "capacity[%s] val=%g dual=%g status=%d\n", i, capacity[i].val, capacity[i].dual, capacity[i].status;
printf{j in J}: "market[%s] val=%g dual=%g status=%d\n", j, market[j].val, market[j].dual, market[j].status;
printf{i in I, j in J}: "ship[%s,%s] val=%g dual=%g status=%d\n", i, j, ship[i, j], ship[i, j].dual, ship[i, j].status;
printf "total=%g\n", total;
data;
set I := seattle sandiego;
set J := newyork chicago topeka;
param supply := seattle 350 sandiego 600;
param demand := newyork 325 chicago 300 topeka 275;
param cost :     newyork chicago topeka :=
      seattle    2.5     1.7     1.8
      sandiego   2.6     1.9     1.4;
end;
