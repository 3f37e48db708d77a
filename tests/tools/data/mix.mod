/* The model of mix.lp with r2 as one range row and an objective constant. */
var x >= 0, <= 4;
var y >= 1.5;
var z >= -2, <= 3;
var w;
var b binary;
var k integer, >= 0, <= 5;
var v = 2;
minimize cost: 5 * x + 2 * y - 4 * z + w + 6 * b + 2 * k + 5;
s.t. r1: x + y + z <= 10;
s.t. r2: 2 <= x - y + w <= 8;
s.t. r3: x + z >= 1;
s.t. r4: x + 2 * b + k >= 2.5;
s.t. r5: y + w - v = 1;
end;
