// The integer search with the module's defaults: exact (GLPK's optimum on
// 80 seeded models), bounded by maxTimeSeconds in solve(), stopped by an
// abort within milliseconds in run() whatever stepEachPass says, and after a
// limit or an abort the outcome holds the best integer solution found.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { describe, test } from 'node:test';

import { loadZSolver, Result } from '../src/index.mjs';

const zs = await loadZSolver();

// mulberry32: a small seeded generator, so that the models are the same on
// every run.
function generator(seed) {
  let a = seed >>> 0;
  return (lo, hi) => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    const u = ((t ^ (t >>> 14)) >>> 0) / 4294967296;
    return lo + Math.floor(u * (hi - lo + 1));
  };
}

// Model i of 80: even ones 0-1 knapsacks of 12 to 30 items, odd ones
// general integer models of 3 to 5 rows and 5 to 9 columns with upper
// bounds on some columns; all maximised, all integer data.
function seededModel(i) {
  const r = generator(20270102 + i);
  if (i % 2 === 0) {
    const n = 12 + (i % 19);
    const w = Array.from({ length: n }, () => r(5, 60));
    const c = Array.from({ length: n }, () => r(10, 99));
    const cap = Math.floor(w.reduce((x, y) => x + y, 0) / 2);
    return { a: [w], b: [cap], c, relations: ['<='], binaries: c.map((_, j) => j), sense: 'max' };
  }
  const m = 3 + (i % 3);
  const n = 5 + (i % 5);
  const a = Array.from({ length: m }, () => Array.from({ length: n }, () => r(1, 20)));
  const b = Array.from({ length: m }, () => r(30, 100));
  const c = Array.from({ length: n }, () => r(5, 30));
  const upper = {};
  for (let j = 0; j < n; j += 2) upper[j] = r(1, 6);
  return { a, b, c, relations: a.map(() => '<='), integers: c.map((_, j) => j), upper, sense: 'max' };
}

// The model in CPLEX LP format, for glpsol.
function lpText(model) {
  const name = (j) => `x${j}`;
  const sum = (coefs) => coefs.map((v, j) => `${v >= 0 ? '+' : '-'} ${Math.abs(v)} ${name(j)}`).join(' ');
  const lines = ['Maximize', ` obj: ${sum(model.c)}`, 'Subject To'];
  model.a.forEach((row, i) => lines.push(` r${i}: ${sum(row)} <= ${model.b[i]}`));
  lines.push('Bounds');
  model.c.forEach((_, j) => {
    if (model.upper?.[j] !== undefined) lines.push(` 0 <= ${name(j)} <= ${model.upper[j]}`);
  });
  lines.push(model.binaries ? 'Binaries' : 'Generals');
  lines.push(` ${model.c.map((_, j) => name(j)).join(' ')}`);
  lines.push('End', '');
  return lines.join('\n');
}

const glpsol = '/usr/bin/glpsol';

describe('an exact search by default', () => {
  test('80 seeded integer models give GLPK\'s optimum', { skip: existsSync(glpsol) ? false : 'no glpsol' }, () => {
    const dir = mkdtempSync(join(tmpdir(), 'zsolver-seeded-'));
    try {
      for (let i = 0; i < 80; ++i) {
        const model = seededModel(i);
        const file = join(dir, `m${i}.lp`);
        const report = join(dir, `m${i}.txt`);
        writeFileSync(file, lpText(model));
        execFileSync(glpsol, ['--lp', file, '-o', report], { stdio: 'ignore' });
        const theirs = Number(/Objective:\s+obj = (\S+)/.exec(readFileSync(report, 'utf8'))[1]);
        const s = zs.create();
        s.setModel(model);
        const r = s.solve();
        assert.ok(r === Result.Optimal || r === Result.OptimalAlternative, `model ${i}: result ${r}`);
        assert.equal(Math.round(s.optimalValue * 1e6) / 1e6, theirs, `model ${i}`);
        assert.equal(s.outcome.proven, true);
        assert.equal(s.outcome.gap, 0, `model ${i}: gap`);
        s.release();
      }
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  });
});

// A strongly correlated 0-1 knapsack of 30 items: the search finds its
// first integer solution after about 130 subproblems and needs some 27,000
// (many seconds) to prove the optimum, 591.
const longModel = () => ({
  a: [[17, 24, 50, 50, 47, 13, 46, 47, 35, 13, 24, 12, 45, 18, 28, 36, 19, 44, 17, 46, 29, 45, 53,
    21, 16, 47, 46, 50, 22, 33]],
  b: [496.5],
  c: [22, 29, 55, 55, 52, 18, 51, 52, 40, 18, 29, 17, 50, 23, 33, 41, 24, 49, 22, 51, 34, 50, 58,
    26, 21, 52, 51, 55, 27, 38],
  relations: ['<='],
  binaries: Array.from({ length: 30 }, (_, j) => j),
});

// The outcome's solution is the incumbent: 0-1 values within the capacity,
// worth its objective, below the best bound.
function checkIncumbent(outcome, model) {
  assert.equal(outcome.hasIncumbent, true);
  const x = outcome.solution;
  assert.equal(x.length, model.c.length);
  assert.ok(x.every((v) => v === 0 || v === 1 || Math.abs(v - Math.round(v)) < 1e-9), String(x));
  const load = x.reduce((t, v, j) => t + v * model.a[0][j], 0);
  assert.ok(load <= model.b[0] + 1e-9, `load ${load}`);
  const value = x.reduce((t, v, j) => t + v * model.c[j], 0);
  assert.ok(Math.abs(value - outcome.objective) < 1e-9, `${value} against ${outcome.objective}`);
  assert.ok(outcome.bestBound >= outcome.objective);
  assert.ok(outcome.objective <= 591);
  assert.ok(outcome.gap >= 0 && outcome.gap < 1, String(outcome.gap));
  assert.equal(outcome.proven, false);
}

describe('limits and Stop', () => {
  test('solve() honours maxTimeSeconds and keeps the best integer solution', () => {
    const model = longModel();
    const s = zs.create();
    s.setModel(model);
    s.setPublicSetting({ maxTimeSeconds: 2 });
    const started = Date.now();
    assert.equal(s.solve(), Result.TimeLimit);
    const elapsed = Date.now() - started;
    assert.ok(elapsed >= 1900 && elapsed < 8000, `${elapsed} ms`);
    const outcome = s.outcome;
    assert.equal(outcome.status, 'TimeLimit');
    checkIncumbent(outcome, model);
    // stepEachPass is the caller's again.
    assert.equal(s.publicSetting.stepEachPass, 0);
    s.release();
  });

  test('run({ signal }) stops within 50 ms without stepEachPass', async () => {
    const model = longModel();
    const s = zs.create();
    s.setModel(model);
    assert.equal(s.publicSetting.stepEachPass, 0);
    const abort = new AbortController();
    let abortedAt = 0;
    let scheduled = false;
    // Once the search has an integer solution, an abort from a timer: a
    // macrotask that comes while run() is in the middle of its passes.
    const onProgress = () => {
      if (scheduled || !s.hasIncumbent) return;
      scheduled = true;
      setTimeout(() => {
        abortedAt = performance.now();
        abort.abort();
      }, 100);
    };
    const outcome = await s.run({ signal: abort.signal, onProgress });
    const latency = performance.now() - abortedAt;
    assert.ok(abortedAt > 0);
    assert.ok(latency < 50, `${latency.toFixed(1)} ms after the abort`);
    assert.equal(outcome.stopped, true);
    assert.equal(outcome.status, 'Stopped');
    assert.equal(s.outcome, outcome);
    checkIncumbent(outcome, model);
    assert.equal(s.isRunning, false);
    assert.equal(s.publicSetting.stepEachPass, 0);
    s.release();
  });

  test('an outcome says when there is no solution', async () => {
    const s = zs.create();
    // No integer point: 2x = 1.
    s.setModel({ a: [[2]], b: [1], c: [1], relations: ['='], integers: [0] });
    s.setPublicSetting({ maxSubproblems: 1 });
    const limited = await s.run();
    assert.equal(limited.result, Result.SubproblemLimit);
    assert.equal(limited.hasIncumbent, false);
    assert.equal(limited.solution, null);
    assert.equal(limited.objective, null);
    s.setPublicSetting({ maxSubproblems: 0 });
    assert.equal(s.solve(), Result.Infeasible);
    assert.deepEqual([s.outcome.solution, s.outcome.proven, s.outcome.status], [null, false, 'Infeasible']);
    // An abort before the first slice: stopped, nothing found.
    const abort = new AbortController();
    abort.abort();
    const early = await s.run({ signal: abort.signal });
    assert.equal(early.stopped, true);
    assert.equal(early.solution, null);
    s.release();
  });
});
