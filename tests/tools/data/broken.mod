var x >= 0;
minimize obj: x;
s.t. c1: x + undeclared >= 1;
end;
