// The package's face of the library: the worked examples solved through it,
// the settings blocks by field and by byte, stepping, Stop and the reports.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { Engine, loadZSolver, Result, resultName } from '../src/index.mjs';

const zs = await loadZSolver();

function solved(model, settings = {}) {
  const s = zs.create();
  s.setModel(model);
  s.setPublicSetting(settings);
  const result = s.solve();
  return { s, result };
}

const near = (actual, expected, what) =>
  assert.ok(Math.abs(actual - expected) <= 1e-9, `${what}: ${actual}, expected ${expected}`);
const nearAll = (actual, expected) => {
  assert.equal(actual.length, expected.length);
  expected.forEach((v, j) => near(actual[j], v, `x${j}`));
};

// The hand-derived examples of the unit suite (tests/engine).
const examples = [
  ['cycling', { a: [[0.25, -8, -1, 9], [0.5, -12, -0.5, 3], [0, 0, 1, 0]], b: [0, 0, 1],
    c: [0.75, -20, 0.5, -6], relations: ['<=', '<=', '<='] }, Result.Optimal, [1, 0, 1, 0], 1.25],
  ['two_phase_alternative', { a: [[1, 1], [1, -1]], b: [4, 1], c: [1, 0], relations: ['=', '>='] },
    Result.OptimalAlternative, [4, 0], 4],
  ['infeasible', { a: [[1, 1], [1, 1]], b: [1, 3], c: [1, 1], relations: ['<=', '>='] },
    Result.Infeasible, null, null],
  ['unbounded', { a: [[1, -1]], b: [1], c: [1, 0], relations: ['<='] }, Result.Unbounded, null, null],
  ['no_constraints', { a: [], rows: 0, cols: 2, b: [], c: [-1, -2], relations: [] },
    Result.OptimalAlternative, [0, 0], 0],
  ['product_mix', { a: [[6, 4], [1, 2]], b: [24, 6], c: [5, 4], relations: ['<=', '<='] },
    Result.Optimal, [3, 1.5], 21],
  ['product_mix_integer', { a: [[6, 4], [1, 2]], b: [24, 6], c: [5, 4], relations: ['<=', '<='],
    integers: [0, 1] }, Result.Optimal, [4, 0], 20],
  ['minimise_negative_rhs', { a: [[-1, -1]], b: [-2], c: [1, 3], relations: ['<='], sense: 'min' },
    Result.Optimal, [2, 0], 2],
  // setModel's bounds bind (the flat setters' entries would not).
  ['an_upper_bound_binds', { a: [[1, 1]], b: [10], c: [1, 2], relations: ['<='], upper: { 0: 5 } },
    Result.Optimal, [0, 10], 20],
  ['an_upper_bound_binds_alone', { a: [[1, 1]], b: [10], c: [3, 2], relations: ['<='], upper: { 0: 4 } },
    Result.Optimal, [4, 6], 24],
  ['a_lower_bound_binds', { a: [[1]], b: [-4], c: [1], relations: ['>='], sense: 'min',
    lower: [2], constant: 1.5 }, 'optimal', [2], 3.5],
  ['both_bounds_and_a_free_column', { a: [[1, 1], [0, 1]], b: [3, -5], c: [1, 1],
    relations: ['<=', '>='], sense: 'MIN', lower: new Map([[0, 1], [1, -Infinity]]), upper: [2, -2] },
  'optimal', [1, -5], -4],
  ['target_value', { a: [[1, 0]], b: [3], c: [1, 2], relations: ['<='], sense: 'target', target: 10,
    constant: 4 }, Result.OptimalAlternative, null, 10],
];

describe('worked examples', () => {
  for (const [name, model, result, x, objective] of examples) {
    test(name, () => {
      const { s, result: r } = solved(model);
      if (result === 'optimal') assert.ok(r === Result.Optimal || r === Result.OptimalAlternative, resultName(r));
      else assert.equal(resultName(r), resultName(result));
      if (x) nearAll(s.solution, x);
      if (objective !== null) near(s.optimalValue, objective, 'objective');
      s.release();
    });
  }

  test('free variables with assumeNonNegative off', () => {
    const { s, result } = solved({ a: [[1, -1], [1, 1]], b: [3, 1], c: [1, -1], relations: ['<=', '='] },
      { assumeNonNegative: 0 });
    assert.equal(result, Result.OptimalAlternative);
    nearAll(s.solution, [2, -1]);
    s.release();
  });

  test('a model whose setters disagree is refused at setup with 8', () => {
    // Each setter alone is well formed; only setup sees them together.
    const s = zs.create();
    s.setMatrixA(1, 3, [1, 2, 3]);
    s.setMatrixB([1]);
    s.setMatrixC([1, 1]);
    s.setRelations(['<=']);
    assert.equal(s.setup(), Result.InvalidModel);
    s.release();
  });

  test('the flat bound setters keep their meaning: entries, not limits', () => {
    const s = zs.create();
    s.setModel({ a: [[1, 1]], b: [4], c: [1, 1], relations: ['<='] });
    s.setLowerBound(1, 3);
    s.setUpperBound(1, 2);
    assert.equal(s.solve(), Result.BoundsConflict);
    s.release();
  });

  test('setModel replaces the model, bounds and all', () => {
    const s = zs.create();
    s.setModel({ a: [[1, 1]], b: [10], c: [1, 1], relations: ['<='], upper: { 0: 1, 1: 1 } });
    assert.equal(s.solve(), Result.Optimal);
    near(s.optimalValue, 2, 'bounded');
    s.setModel({ a: [[1, 1]], b: [10], c: [1, 1], relations: ['<='], sense: 'min', lower: [2, 3] });
    s.solve();
    near(s.optimalValue, 5, 'minimised at the lower bounds');
    s.setModel({ a: [[1, 1]], b: [10], c: [1, 1], relations: ['<='] });
    s.solve();
    near(s.optimalValue, 10, 'the old bounds and sense are gone');
    s.release();
  });
});

describe('the integer search and failure reasons', () => {
  test('an integer model: incumbent, bound and gap as the library reads them', () => {
    const { s, result } = solved(examples.find(([n]) => n === 'product_mix_integer')[1]);
    assert.equal(result, Result.Optimal);
    assert.ok(s.hasIncumbent);
    nearAll(s.incumbent, [4, 0]);
    near(s.incumbentValue, 20, 'incumbent value');
    assert.ok(s.bestBound >= s.incumbentValue);
    assert.equal(s.openNodeCount, 0);
    assert.equal(s.failureReason, '');
    s.release();
  });

  test('a linear program has no incumbent; no engine has a reason in words', () => {
    const { s } = solved(examples.find(([n]) => n === 'product_mix')[1]);
    assert.equal(s.hasIncumbent, false);
    assert.deepEqual(s.incumbent, []);
    near(s.bestBound, 21, 'bound');
    s.release();
    const fresh = zs.create();
    assert.equal(fresh.failureReason, 'no problem is set up');
    fresh.release();
  });
});

describe('reports', () => {
  test('product mix: shadow prices, cost ranges and limits', () => {
    const { s } = solved({ a: [[6, 4], [1, 2]], b: [24, 6], c: [5, 4], relations: ['<=', '<='] });
    const sens = s.sensitivityReport();
    assert.equal(sens.variables.length, 2);
    near(sens.constraints[0].value, 0.75, 'shadow price of row 1');
    near(sens.constraints[1].value, 0.5, 'shadow price of row 2');
    near(sens.variables[0].allowableIncrease, 1, 'x cost increase');
    near(sens.variables[0].allowableDecrease, 3, 'x cost decrease');
    const lim = s.limitsReport();
    assert.deepEqual(Object.keys(lim), ['lowerLimit', 'upperLimit', 'objectiveAtLower', 'objectiveAtUpper']);
    near(lim.upperLimit[0], 3, 'x upper limit');
    near(lim.objectiveAtLower[1], 15, 'objective with y at its lower limit');
    s.release();
  });

  test('before a solution: empty without an engine, "no result" after setup', () => {
    const s = zs.create();
    assert.deepEqual(s.sensitivityReport(), { variables: [], constraints: [] });
    s.setModel({ a: [[1]], b: [1], c: [1], relations: ['<='] });
    assert.equal(s.setup(), Result.InProgress);
    assert.throws(() => s.limitsReport(), { message: 'no result' });
    assert.deepEqual(s.solution, []);
    s.release();
  });
});

describe('settings blocks', () => {
  test('defaults by field and the whole block by byte', () => {
    const s = zs.create();
    const p = s.publicSetting;
    assert.equal(p.objectiveSense, 1);
    // The module's defaults: an exact search, no iteration or subproblem
    // limit; the rest are the library's.
    assert.equal(p.maxIterations, 0);
    assert.equal(p.maxSubproblems, 0);
    assert.equal(p.integerTolerance, 0);
    assert.equal(p.reserved40, 0.000001);
    assert.equal(s.nonlinearSetting.option56, 30);
    assert.equal(s.nonlinearSetting.option64, 0.075);
    const bytes = s.publicSettingBytes;
    assert.equal(bytes.length, 64);
    assert.deepEqual([...bytes.subarray(48, 56)], [0, 1, 0, 1, 0, 0, 0, 0]);
    s.release();
  });

  test('the library\'s own defaults are one SolverReset away in bytes', () => {
    const s = zs.create();
    const bytes = s.publicSettingBytes;
    const view = new DataView(bytes.buffer);
    view.setInt32(24, 100, true);
    view.setInt32(32, 8000, true);
    view.setFloat64(56, 0.01, true);
    s.publicSettingBytes = bytes;
    const p = s.publicSetting;
    assert.deepEqual([p.maxIterations, p.maxSubproblems, p.integerTolerance], [100, 8000, 0.01]);
    s.release();
  });

  test('bytes round-trip with padding; resetSettings keeps padding', () => {
    const s = zs.create();
    const bytes = s.publicSettingBytes;
    bytes[4] = 0xab;
    new DataView(bytes.buffer).setInt32(24, 500, true);
    s.publicSettingBytes = bytes;
    assert.deepEqual(s.publicSettingBytes, bytes);
    assert.equal(s.publicSetting.maxIterations, 500);
    s.resetSettings();
    assert.equal(s.publicSetting.maxIterations, 0);
    assert.equal(s.publicSettingBytes[4], 0xab);
    const nl = s.nonlinearSettingBytes;
    nl[71] = 0x5a;
    s.nonlinearSettingBytes = nl;
    assert.equal(s.nonlinearSettingBytes[71], 0x5a);
    assert.throws(() => s.setPublicSetting({ maxIteration: 1 }), /unknown setting/);
    assert.throws(() => { s.publicSettingBytes = new Uint8Array(63); }, RangeError);
    s.release();
  });

  test('setup writes variableCount; a field written between steps applies', () => {
    const s = zs.create();
    s.setModel({ a: [[1, 2, 1], [3, 1, 2], [1, 1, 4]], b: [10, 15, 12], c: [2, 3, 4],
      relations: ['<=', '<=', '<='] });
    s.setPublicSetting({ stepEachPass: true });
    assert.equal(s.setup(), Result.InProgress);
    assert.equal(s.publicSetting.variableCount, 3);
    assert.equal(s.step(), Result.InProgress);
    assert.equal(s.iteration, 1);
    assert.equal(s.isRunning, true);
    s.setPublicSetting({ stepEachPass: false });
    assert.equal(s.step(), Result.Optimal);
    assert.equal(s.isRunning, false);
    s.release();
  });
});

describe('stepping', () => {
  test('an iteration limit is reported once and the next step continues', () => {
    const s = zs.create();
    s.setModel({ a: [[1, 2, 1], [3, 1, 2], [1, 1, 4]], b: [10, 15, 12], c: [2, 3, 4],
      relations: ['<=', '<=', '<='] });
    s.setPublicSetting({ maxIterations: 1 });
    assert.equal(s.setup(), Result.InProgress);
    const seen = [];
    let r;
    do {
      r = s.step();
      seen.push(r);
    } while (r === Result.IterationLimit);
    assert.ok(seen.length > 1, `results ${seen}`);
    assert.equal(r, Result.Optimal);
    s.release();
  });

  // A knapsack-like integer model whose search runs long: many
  // equal-weight items and an odd capacity, no gap allowed.
  function longSearch() {
    const n = 40;
    const s = zs.create();
    s.setModel({
      a: [Array.from({ length: n }, (_, j) => 2 + (j % 7) * 0.001)],
      b: [n + 0.5],
      c: Array.from({ length: n }, (_, j) => 3 + (j % 5) * 0.001),
      relations: ['<='],
      binaries: Array.from({ length: n }, (_, j) => j),
    });
    s.setPublicSetting({ stepEachPass: true, integerTolerance: 0, maxSubproblems: 0 });
    return s;
  }

  test('run() reports progress and Stop ends a long integer search', async () => {
    const s = longSearch();
    const abort = new AbortController();
    const progress = [];
    const started = Date.now();
    const outcome = await s.run({
      sliceMs: 5,
      signal: abort.signal,
      onProgress: (p) => {
        progress.push(p);
        if (p.subproblems >= 20) abort.abort();
      },
    });
    assert.equal(outcome.stopped, true);
    assert.ok(Date.now() - started < 20000);
    assert.ok(progress.length >= 2);
    assert.ok(progress.at(-1).subproblems >= 20);
    assert.equal(s.isRunning, false);
    s.release();
  });

  test('run() without a signal ends with the final result', async () => {
    const s = zs.create();
    s.setModel({ a: [[6, 4], [1, 2]], b: [24, 6], c: [5, 4], relations: ['<=', '<='], integers: [0, 1] });
    s.setPublicSetting({ stepEachPass: true });
    const outcome = await s.run({ sliceMs: 1 });
    assert.equal(outcome.result, Result.Optimal);
    assert.equal(outcome.stopped, false);
    assert.equal(outcome.proven, true);
    nearAll(outcome.solution, [4, 0]);
    assert.equal(outcome.objective, 20);
    assert.equal(s.optimalValue, 20);
    s.release();
  });

  test('values cross intact after the heap has grown', () => {
    // 2000 x 2000 coefficients are 32 MB, twice the initial heap: every
    // view of the heap made before the growth is stale afterwards.
    const s = zs.create();
    const big = new Float64Array(2000 * 2000).fill(1);
    s.setMatrixA(2000, 2000, big);
    s.setModel({ a: [[6, 4], [1, 2]], b: [24, 6], c: [5, 4], relations: ['<=', '<='] });
    assert.equal(s.solve(), Result.Optimal);
    nearAll(s.solution, [3, 1.5]);
    near(s.sensitivityReport().constraints[0].value, 0.75, 'shadow price after growth');
    assert.equal(s.publicSetting.variableCount, 2);
    s.release();
  });

  test('a released solver refuses further calls', () => {
    const s = zs.create();
    s.release();
    s.release();
    assert.throws(() => s.setup(), /released/);
  });
});

describe('the engine choice', () => {
  test('setEngine records the revised engine, refuses other values, and solves', () => {
    const s = zs.create();
    assert.equal(s.engine, Engine.Tableau);
    assert.equal(s.setEngine(7), Result.InvalidModel);
    assert.throws(() => s.setEngine('1'), TypeError);
    assert.equal(s.engine, Engine.Tableau);
    assert.equal(s.setEngine(Engine.Revised), 0);
    assert.equal(s.engine, Engine.Revised);
    s.setModel({ a: [[6, 4], [1, 2]], b: [24, 6], c: [5, 4], relations: ['<=', '<='] });
    s.setPublicSetting({ maxIterations: 0 });
    assert.equal(s.setup(), Result.InProgress);
    let r;
    while ((r = s.step()) === Result.InProgress) { /* one call solves it */ }
    assert.ok(r === Result.Optimal || r === Result.OptimalAlternative);
    nearAll(s.solution, [3, 1.5]);
    near(s.optimalValue, 21, 'optimum');
    s.release();
  });
});
