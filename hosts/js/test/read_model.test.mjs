// Model files' text through the library's readers: a Netlib LP in fixed MPS
// reaches its published optimum, a small free-MPS and LP model solve with
// their bounds binding, and a parse error gives the line in the reason.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { test } from 'node:test';

import { loadZSolver, Result } from '../src/index.mjs';

const zs = await loadZSolver();
const near = (actual, expected) =>
  assert.ok(Math.abs(actual - expected) <= 1e-9 * (1 + Math.abs(expected)),
    `${actual}, expected ${expected}`);

test('afiro.mps reaches its published optimum', async () => {
  const text = await readFile(new URL('../../../tests/data/lp/afiro.mps', import.meta.url), 'utf8');
  const s = zs.create();
  assert.equal(s.readModel(text, 'mps'), 0, s.failureReason);
  s.setPublicSetting({ maxIterations: 0 });
  const r = s.solve();
  assert.ok(r === Result.Optimal || r === Result.OptimalAlternative, `result ${r}`);
  near(s.optimalValue, -464.7531429);
  s.release();
});

test('bounds in MPS and LP text bind', () => {
  const models = [
    ['free-mps', 'NAME MIX\nROWS\n N obj\n L r1\n L r2\nCOLUMNS\n x obj -3 r1 1\n x r2 1\n'
      + ' y obj -2 r1 1\n y r2 3\nRHS\n rhs r1 4 r2 6\nBOUNDS\n UP bnd x 2\n LO bnd y 0.5\nENDATA\n',
    -26 / 3],
    ['lp', 'Maximize\n obj: 3 x + 2 y\nSubject To\n r1: x + y <= 4\n r2: x + 3 y <= 6\n'
      + 'Bounds\n x <= 2\n y >= 0.5\nEnd\n', 26 / 3],
  ];
  for (const [format, text, optimum] of models) {
    const s = zs.create();
    assert.equal(s.readModel(text, format), 0, s.failureReason);
    const r = s.solve();
    assert.ok(r === Result.Optimal || r === Result.OptimalAlternative, `${format}: result ${r}`);
    near(s.optimalValue, optimum);
    near(s.solution[0], 2);
    near(s.solution[1], 4 / 3);
    s.release();
  }
});

test('a parse error is 8 with the line', () => {
  const s = zs.create();
  assert.equal(s.readModel('NAME A\nROWS\n N obj\nCOLUMNS\n x nosuch 1\nENDATA\n', 'free-mps'),
    Result.InvalidModel);
  assert.equal(s.failureReason, "model:5: row 'nosuch' not found");
  assert.equal(s.readModel('Minimize\n obj: x\n', 'mathprog'), Result.InvalidModel);
  assert.match(s.failureReason, /not mps, fixed-mps, free-mps or lp/);
  assert.throws(() => s.readModel(null, 'lp'), TypeError);
  s.release();
});
