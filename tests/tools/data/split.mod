/* A model whose data come in two files: the set in one, the prices in the
   other. Statements before and after solve; print. */
set ITEMS;
param price{ITEMS};
param weight{ITEMS};
var take{ITEMS} >= 0, <= 1;
maximize value: sum{i in ITEMS} price[i] * take[i];
s.t. load: sum{i in ITEMS} weight[i] * take[i] <= 5;
printf "%d items, total price %g\n", card(ITEMS), sum{i in ITEMS} price[i];
display price;
solve;
printf{i in ITEMS}: "take[%s] = %g (%s)\n", i, take[i], if take[i].status = 1 then "basic" else "at a bound";
printf "load.dual = %g\n", load.dual;
end;
