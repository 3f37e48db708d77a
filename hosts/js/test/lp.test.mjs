// The LP-format reader: what a text becomes, how bounds are translated for
// the library, and the errors a user sees.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { loadZSolver, Result } from '../src/index.mjs';
import { LpError, parseLp } from '../src/lp.mjs';

const productMix = `\\ the product mix
Maximize
  profit: 5 x + 4 y
Subject To
  wood:   6 x + 4 y <= 24
  labour: x + 2 y <= 6
End`;

describe('parseLp', () => {
  test('the product mix solves to 21 at (3, 1.5)', async () => {
    const { model, names } = parseLp(productMix);
    assert.deepEqual(names, { variables: ['x', 'y'], rows: ['wood', 'labour'] });
    assert.deepEqual(model.a, [[6, 4], [1, 2]]);
    assert.deepEqual(model.relations, ['<=', '<=']);
    const zs = await loadZSolver();
    const s = zs.create();
    s.setModel(model);
    assert.equal(s.solve(), Result.Optimal);
    assert.ok(Math.abs(s.optimalValue - 21) < 1e-9);
    s.release();
  });

  test('terms across lines, repeated variables, constants and relation spellings', () => {
    const { model, names } = parseLp(`minimize
 cost: 2 x1 + 3.5e0 x2
   - x1 + 10
st
 c1: x1 + x2
     >= 2
 x1 - 2 x2 - x1 =< -1.5
 3 x2 = 4
end`);
    assert.deepEqual(model.c, [1, 3.5]);
    assert.equal(model.constant, 10);
    assert.equal(model.sense, 'min');
    assert.deepEqual(model.a, [[1, 1], [0, -2], [0, 3]]);
    assert.deepEqual(model.b, [2, -1.5, 4]);
    assert.deepEqual(model.relations, ['>=', '<=', '=']);
    assert.deepEqual(names.rows, ['c1', 'R2', 'R3']);
  });

  test('bounds become the model\'s lower and upper, which bind; no rows', () => {
    const { model, names } = parseLp(`max
 x + y + z + w + v + u
subject to
 all: x + y + z + w + v + u <= 100
bounds
 x <= 4
 -inf <= y <= 5
 2 <= z
 w = 3
 v free
 u >= 0
generals
 x
binaries
 u
end`);
    assert.deepEqual(model.upper, { 0: 4, 1: 5, 3: 3 });
    assert.deepEqual(model.lower, { 1: -Infinity, 2: 2, 3: 3, 4: -Infinity });
    assert.deepEqual(names.rows, ['all']);
    assert.deepEqual(model.b, [100]);
    assert.deepEqual(model.integers, [0]);
    assert.deepEqual(model.binaries, [5]);
  });

  test('the bounds bind in the solve', async () => {
    const zs = await loadZSolver();
    const s = zs.create();
    s.setModel(parseLp('max\n x + y - z\nst\n c: x + y + z <= 10\nbounds\n x <= 3\n 1 <= y <= 4\n 0.5 <= z\nend').model);
    assert.ok([Result.Optimal, Result.OptimalAlternative].includes(s.solve()));
    assert.ok(Math.abs(s.optimalValue - 6.5) < 1e-9, String(s.optimalValue));
    assert.deepEqual(s.outcome.solution.map((v) => Math.round(v * 1e9) / 1e9), [3, 4, 0.5]);
    s.release();
  });

  const errors = [
    ['no objective', 'subject to\n x <= 1\nend', /no objective/],
    ['text before the objective', 'x + y\nmax\n x\nend', /line 1: Maximize or Minimize expected first/],
    ['missing relation', 'max\n x\nst\n c: x + y\nend', /a relation was expected/],
    ['missing right-hand side', 'max\n x\nst\n c: x <=\nend', /line 4: a number was expected/],
    ['two terms without a sign', 'max\n x y\nend', /line 2: "\+" or "-" expected/],
    ['a stray character', 'max\n x # y\nend', /line 2: unexpected "#"/],
    ['crossed bounds', 'max\n x\nbounds\n 3 <= x <= 2\nend', /lower bound 3 above upper bound 2/],
  ];
  for (const [name, text, message] of errors) {
    test(`error: ${name}`, () => {
      assert.throws(() => parseLp(text), (e) => e instanceof LpError && message.test(e.message));
    });
  }
});
