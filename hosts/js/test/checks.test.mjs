// Every argument is checked at the call: a wrong type is a TypeError, a
// wrong length or a value out of range a RangeError, each naming the field;
// nothing reaches the library's heap before the checks pass, and nothing is
// read past the arrays that do.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { loadZSolver, Result } from '../src/index.mjs';

const zs = await loadZSolver();

const mix = () => ({ a: [[6, 4], [1, 2]], b: [24, 6], c: [5, 4], relations: ['<=', '<='] });

// [what, the call on a fresh solver, error type, words the message has]
const bad = [
  ['no model', (s) => s.setModel(null), TypeError, 'setModel: expected a model object'],
  ['a misspelt field', (s) => s.setModel({ ...mix(), lowr: [1] }), TypeError, 'unknown field "lowr"'],
  ['ragged rows', (s) => s.setModel({ ...mix(), a: [[6, 4], [1]] }), RangeError,
    'a[1]: expected 2 coefficients'],
  ['a row that is no array', (s) => s.setModel({ ...mix(), a: [[6, 4], 1] }), TypeError, 'a[1]'],
  ['a short flat matrix', (s) => s.setModel({ ...mix(), a: [6, 4, 1], rows: 2, cols: 2 }), RangeError,
    'a: expected 4 coefficients'],
  ['rows that disagree with a', (s) => s.setModel({ ...mix(), rows: 3 }), RangeError, 'rows is 3'],
  ['a short b', (s) => s.setModel({ ...mix(), b: [24] }), RangeError, 'b: expected 2 right-hand sides'],
  ['a long c', (s) => s.setModel({ ...mix(), c: [5, 4, 3] }), RangeError,
    'c: expected 2 objective coefficients'],
  ['no c', (s) => s.setModel({ a: [[1]], b: [1], relations: ['<='] }), TypeError, 'c:'],
  ['a short relations', (s) => s.setModel({ ...mix(), relations: ['<='] }), RangeError,
    'relations: expected 2 relations'],
  ['an unknown relation', (s) => s.setModel({ ...mix(), relations: ['<=', '<'] }), TypeError,
    'relations[1]: unknown relation "<"'],
  ['a relation code past 3', (s) => s.setModel({ ...mix(), relations: [1, 4] }), RangeError,
    'relations[1] is 4'],
  ['NaN in a', (s) => s.setModel({ ...mix(), a: [[6, NaN], [1, 2]] }), RangeError, 'a[0][1] is NaN'],
  ['infinity in b', (s) => s.setModel({ ...mix(), b: [24, Infinity] }), RangeError,
    'b[1] is Infinity; it must be finite'],
  ['-infinity in c', (s) => s.setModel({ ...mix(), c: [-Infinity, 4] }), RangeError, 'c[0] is -Infinity'],
  ['a string for a number', (s) => s.setModel({ ...mix(), c: [5, '4'] }), TypeError,
    'c[1]: expected a number, got "4"'],
  ['an integer index past the columns', (s) => s.setModel({ ...mix(), integers: [2] }), RangeError,
    'integers[0] is 2; it must be from 0 to 1'],
  ['a fractional index', (s) => s.setModel({ ...mix(), integers: [0.5] }), TypeError, 'integers[0]'],
  ['a negative binary', (s) => s.setModel({ ...mix(), binaries: [-1] }), RangeError, 'binaries[0] is -1'],
  ['a NaN bound', (s) => s.setModel({ ...mix(), lower: { 0: NaN } }), RangeError, 'lower[0] is NaN'],
  ['a bound past the columns', (s) => s.setModel({ ...mix(), upper: { 5: 1 } }), RangeError,
    'upper column is 5'],
  ['a bound key that is no index', (s) => s.setModel({ ...mix(), upper: { x: 1 } }), TypeError,
    '"x" is not a column index'],
  ['too many bounds', (s) => s.setModel({ ...mix(), upper: [1, 2, 3] }), RangeError,
    'upper: expected at most 2 bounds'],
  ['crossed bounds', (s) => s.setModel({ ...mix(), lower: [0, 3], upper: [0, 2] }), RangeError,
    'lower[1] is 3, above upper[1] 2'],
  ['an unknown sense', (s) => s.setModel({ ...mix(), sense: 'minimum' }), TypeError,
    "unknown sense \"minimum\"; expected 'max', 'maximize', 'min', 'minimize'"],
  ['a sense code past 3', (s) => s.setModel({ ...mix(), sense: 4 }), RangeError, 'sense is 4'],
  ['an infinite constant', (s) => s.setModel({ ...mix(), constant: Infinity }), RangeError,
    'constant is Infinity'],
  ['a NaN target', (s) => s.setModel({ ...mix(), sense: 'target', target: NaN }), RangeError,
    'target is NaN'],
  ['setMatrixA short', (s) => s.setMatrixA(2, 2, [1]), RangeError, 'a: expected 4 coefficients'],
  ['setMatrixA negative rows', (s) => s.setMatrixA(-1, 2, []), RangeError, 'rows is -1'],
  ['setMatrixB not an array', (s) => s.setMatrixB('24 6'), TypeError, 'b: expected an array'],
  ['setRelations unknown', (s) => s.setRelations(['<=', 'less']), TypeError, 'relations[1]'],
  ['setIntVariables negative', (s) => s.setIntVariables([-1]), RangeError, 'integers[0] is -1'],
  ['setUpperBound NaN', (s) => s.setUpperBound(0, NaN), RangeError, 'upper bound is NaN'],
  ['setLowerBound bad index', (s) => s.setLowerBound(-1, 0), RangeError, 'index is -1'],
  ['setColumnBounds crossed', (s) => s.setColumnBounds(0, 2, 1), RangeError,
    'column 0: the lower bound 2 is above the upper bound 1'],
  ['setColumnBounds past the columns', (s) => { s.setModel(mix()); s.setColumnBounds(7, 0, 1); },
    RangeError, 'column 7:'],
  ['a fractional time limit', (s) => s.setPublicSetting({ maxTimeSeconds: 1.5 }), TypeError,
    'maxTimeSeconds: expected a whole number'],
  ['an infinite iteration limit', (s) => s.setPublicSetting({ maxIterations: Infinity }), RangeError,
    'maxIterations is Infinity'],
  ['a NaN tolerance', (s) => s.setPublicSetting({ integerTolerance: NaN }), RangeError,
    'integerTolerance is NaN'],
  ['a flag past a byte', (s) => s.setPublicSetting({ stepEachPass: 300 }), RangeError,
    'stepEachPass is 300'],
  ['a misspelt setting', (s) => s.setPublicSetting({ maxIteration: 1 }), TypeError, 'unknown setting'],
];

describe('bad arguments', () => {
  for (const [what, call, Type, words] of bad) {
    test(what, () => {
      const s = zs.create();
      try {
        assert.throws(() => call(s), (e) => {
          assert.equal(e.constructor, Type, `${e.name}: ${e.message}`);
          assert.ok(e.message.includes(words), e.message);
          return true;
        });
      } finally {
        s.release();
      }
    });
  }

  test('a refused model leaves the one before it, and touches no heap', () => {
    const s = zs.create();
    s.setModel(mix());
    const malloc = zs.core._malloc;
    let calls = 0;
    zs.core._malloc = (n) => {
      ++calls;
      return malloc(n);
    };
    try {
      for (const [, call] of bad.filter(([w]) => !w.startsWith('setColumnBounds past'))) {
        assert.throws(() => call(s));
      }
    } finally {
      zs.core._malloc = malloc;
    }
    assert.equal(calls, 0);
    assert.equal(s.solve(), Result.Optimal);
    assert.ok(Math.abs(s.optimalValue - 21) < 1e-9);
    s.release();
  });
});

describe('accepted spellings', () => {
  test('max, maximize, min, minimize in any case; relation spellings', () => {
    const s = zs.create();
    for (const [sense, code] of [['max', 1], ['MAX', 1], ['Maximize', 1], ['maximise', 1],
      ['min', 2], ['MIN', 2], ['minimize', 2], ['MINIMIZE', 2], ['Minimise', 2], ['target', 3]]) {
      s.setModel({ ...mix(), sense, relations: ['=<', '<='] });
      assert.equal(s.publicSetting.objectiveSense, code, sense);
    }
    s.setModel({ ...mix(), sense: 'min', a: new Float64Array([6, 4, 1, 2]), rows: 2, cols: 2,
      b: new Float64Array([24, 6]), relations: [3, '=>'] });
    assert.equal(s.solve(), Result.Optimal);
    assert.ok(Math.abs(s.optimalValue - 21) < 1e-9, String(s.optimalValue));
    s.release();
  });
});

// The heap copies are followed by guard values that would change every
// answer if the library read them: a coefficient of 1e6, a relation code
// past 3, an index of 0. The answers stay exact.
test('nothing reads past an array: guard values around every heap copy', () => {
  const core = zs.core;
  const malloc = core._malloc;
  const guard = 64;
  core._malloc = (n) => {
    const p = malloc(n + 2 * guard);
    const view = new DataView(core.HEAPU8.buffer);
    for (let k = 0; k < 2 * guard + n; k += 8) view.setFloat64(p + k, 1e6, true);
    return p + guard;
  };
  const free = core._free;
  core._free = (p) => free(p - guard);
  try {
    const s = zs.create();
    s.setModel({ ...mix(), integers: [0, 1], upper: [10] });
    assert.equal(s.solve(), Result.Optimal);
    assert.deepEqual(s.solution.map(Math.abs), [4, 0]);
    s.setMatrixA(2, 2, [6, 4, 1, 2]);
    s.setMatrixB([24, 6]);
    s.setMatrixC([5, 4]);
    s.setRelations(['<=', '<=']);
    s.setIntVariables([]);
    assert.equal(s.solve(), Result.Optimal);
    const x = s.solution;
    assert.ok(Math.abs(x[0] - 3) < 1e-9 && Math.abs(x[1] - 1.5) < 1e-9, String(x));
    assert.ok(Math.abs(s.sensitivityReport().constraints[0].value - 0.75) < 1e-9);
    s.release();
  } finally {
    core._malloc = malloc;
    core._free = free;
  }
});
