// The cross-target check's models, solved through this package, must print
// exactly what the native library prints for them (tests/win32/crosscheck.cpp
// run natively; its output file is named by ZSOLVER_CROSSCHECK_NATIVE). The
// models and the output format are those of that program, written again here
// so that every value crosses the JavaScript boundary the way a page's do.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';

import { loadZSolver, Result } from '../src/index.mjs';

const LE = 1;
const EQ = 2;
const GE = 3;

function lp(name, rows, cols, a, b, c, relations, extra = {}) {
  return {
    name, rows, cols, a, b, c, relations,
    sense: 1, target: 0, constant: 0, integers: [], binaries: [],
    lower: new Map(), upper: new Map(), assumeNonNegative: true,
    maxIterations: 100, maxSubproblems: 8000, integerTolerance: 0.01,
    stepEachPass: false, ...extra,
  };
}

function fixedModels() {
  return [
    lp('cycling', 3, 4, [0.25, -8, -1, 9, 0.5, -12, -0.5, 3, 0, 0, 1, 0], [0, 0, 1],
      [0.75, -20, 0.5, -6], [LE, LE, LE]),
    lp('two_phase_alternative', 2, 2, [1, 1, 1, -1], [4, 1], [1, 0], [EQ, GE]),
    lp('infeasible', 2, 2, [1, 1, 1, 1], [1, 3], [1, 1], [LE, GE]),
    lp('redundant_row', 2, 2, [1, 1, 2, 2], [2, 4], [0, 1], [EQ, EQ]),
    lp('unbounded', 1, 2, [1, -1], [1], [1, 0], [LE]),
    lp('no_constraints', 0, 2, [], [], [-1, -2], []),
    lp('no_constraints_unbounded', 0, 2, [], [], [1, 2], []),
    lp('product_mix', 2, 2, [6, 4, 1, 2], [24, 6], [5, 4], [LE, LE]),
    lp('product_mix_integer', 2, 2, [6, 4, 1, 2], [24, 6], [5, 4], [LE, LE], { integers: [0, 1] }),
    lp('minimise_negative_rhs', 1, 2, [-1, -1], [-2], [1, 3], [LE], { sense: 2 }),
    lp('target_value', 2, 2, [1, 1, 1, -1], [10, 2], [3, 1], [LE, LE],
      { sense: 3, target: 12.5, constant: 0.5 }),
    lp('free_variables', 3, 2, [1, 1, 1, -1, -1, 1], [-4, 2, 2], [2, 1], [GE, LE, LE],
      { assumeNonNegative: false, sense: 2 }),
    lp('mip_binary', 2, 3, [6, 4, 4, 1, 2, 0], [24, 6], [5, 4, 3], [LE, LE],
      { integers: [0, 1], binaries: [2], integerTolerance: 0 }),
    lp('bounds_conflict', 1, 2, [1, 1], [4], [1, 1], [LE],
      { lower: new Map([[1, 3]]), upper: new Map([[1, 2]]) }),
    lp('binary_bounds_conflict', 1, 2, [1, 1], [4], [1, 1], [LE],
      { binaries: [0], lower: new Map([[0, 2]]) }),
    lp('step_each_pass', 3, 3, [1, 2, 1, 3, 1, 2, 1, 1, 4], [10, 15, 12], [2, 3, 4], [LE, LE, LE],
      { stepEachPass: true, maxIterations: 1 }),
    lp('subproblem_limit', 2, 3, [3, 2, 4, 1, 3, 2], [11.5, 9.5], [4, 3, 5], [LE, LE],
      { integers: [0, 1, 2], maxSubproblems: 1, integerTolerance: 0 }),
  ];
}

// The C++ program's searchRuleModels: bound entries crossed by the search,
// the gap on a negative bound and the end of the search for an integer
// point. Its first models, with relation values outside 1..3, are the
// C++ program's alone: this module refuses such a value at the call
// (nativeOnly below leaves their lines out of the comparison).
const nativeOnly = /^(revised\/)?relation-?[0-9]+(_min)? /;

function searchRuleModels() {
  const out = [];
  out.push(lp('binary_entry_crossed', 8, 6,
    [1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0,
      0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 98, 7,
      35, 70, 231, 105, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0],
    [8, 3, 17, 7, 7, 2100, 1.9, 2.5], [-1, -2, -5, 1, 3, 2],
    [LE, LE, LE, LE, LE, EQ, GE, LE],
    { integers: [0, 1, 2, 4, 5], sense: 2, binaries: [3], lower: new Map([[0, 1.9]]),
      upper: new Map([[0, 2.5], [3, 0.3]]), maxIterations: 0 }));
  out.push(lp('integer_entry_crossed', 1, 1, [1], [-5.5], [1], [LE],
    { integers: [0], lower: new Map([[0, -5]]) }));
  for (const percent of [2, 1]) {
    out.push(lp(`gap_negative_bound_${percent}pc`, 4, 4,
      [-3, 1, 0, 0, 3, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1], [2.5, 11.5, 1, 1],
      [-1, -3, -100, 200], [LE, LE, LE, EQ],
      { integers: [0, 1], sense: 2, integerTolerance: percent / 100 }));
  }
  out.push(lp('unbounded_relaxation_gcd', 1, 2, [2, -2], [1], [1, 1], [EQ], { integers: [0, 1] }));
  out.push(lp('unbounded_relaxation_budget', 2, 3, [2, -2, -1, 0, 0, 1], [1, 0.5], [1, 1, 0],
    [EQ, LE], { integers: [0, 1], maxIterations: 0 }));
  return out;
}

// splitmix64, as in the C++ program.
class Generator {
  constructor(seed) {
    this.state = BigInt(seed);
  }

  next() {
    const mask = (1n << 64n) - 1n;
    this.state = (this.state + 0x9e3779b97f4a7c15n) & mask;
    let z = this.state;
    z = ((z ^ (z >> 30n)) * 0xbf58476d1ce4e5b9n) & mask;
    z = ((z ^ (z >> 27n)) * 0x94d049bb133111ebn) & mask;
    return z ^ (z >> 31n);
  }

  range(lo, hi) {
    return lo + Number(this.next() % BigInt(hi - lo + 1));
  }

  chance(percent) {
    return this.range(0, 99) < percent;
  }
}

const tenths = (g, lo, hi) => g.range(lo, hi) / 10.0;

function randomLp(g, index) {
  const t = lp(`random_lp_${index}`, g.range(1, 8), 0, [], [], [], []);
  t.cols = g.range(1, 8);
  for (let k = 0; k < t.rows * t.cols; ++k) t.a.push(g.chance(25) ? 0.0 : tenths(g, -15, 60));
  for (let i = 0; i < t.rows; ++i) {
    const r = g.range(0, 99);
    t.relations.push(r < 70 ? LE : r < 92 ? GE : EQ);
    if (t.relations.at(-1) === LE) {
      t.b.push(g.chance(4) ? tenths(g, -30, 0) : tenths(g, 0, 300));
    } else {
      t.b.push(tenths(g, 0, 60));
    }
  }
  if (g.chance(70)) {
    ++t.rows;
    for (let j = 0; j < t.cols; ++j) t.a.push(tenths(g, 1, 30));
    t.b.push(tenths(g, 50, 400));
    t.relations.push(LE);
  }
  t.sense = g.chance(60) ? 1 : 2;
  for (let j = 0; j < t.cols; ++j) {
    t.c.push(t.sense === 1 ? tenths(g, -20, 60) : tenths(g, -5, 60));
  }
  if (g.chance(5)) {
    t.sense = 3;
    t.target = tenths(g, 0, 100);
  }
  if (g.chance(30)) t.constant = tenths(g, -20, 20);
  if (g.chance(8)) t.assumeNonNegative = false;
  if (g.chance(10)) t.lower.set(g.range(0, t.cols - 1), 0.0);
  return t;
}

function randomMip(g, index) {
  const t = lp(`random_mip_${index}`, g.range(1, 6), 0, [], [], [], []);
  t.cols = g.range(2, 8);
  for (let i = 0; i < t.rows; ++i) {
    for (let j = 0; j < t.cols; ++j) t.a.push(g.chance(20) ? 0.0 : tenths(g, -10, 50));
    t.b.push(tenths(g, 20, 250));
    t.relations.push(g.chance(85) ? LE : GE);
  }
  ++t.rows;
  for (let j = 0; j < t.cols; ++j) t.a.push(tenths(g, 5, 30));
  t.b.push(tenths(g, 50, 200));
  t.relations.push(LE);
  for (let j = 0; j < t.cols; ++j) {
    t.c.push(tenths(g, -10, 60));
    const kind = g.range(0, 99);
    if (kind < 55) t.integers.push(j);
    else if (kind < 75) t.binaries.push(j);
  }
  if (g.chance(25)) t.integerTolerance = 0.0;
  if (g.chance(20)) t.constant = tenths(g, -20, 20);
  return t;
}

// Integer models with enough rows for the revised search's root cuts, as
// crosscheck.cpp makes them (a generator of their own).
function cutMip(g, index) {
  const t = lp(`cut_mip_${index}`, g.range(10, 13), 0, [], [], [], []);
  t.cols = g.range(6, 14);
  for (let i = 0; i < t.rows; ++i) {
    let sum = 0.0;
    for (let j = 0; j < t.cols; ++j) {
      const a = g.chance(30) ? 0.0 : tenths(g, 5, 90);
      t.a.push(a);
      sum += a;
    }
    t.b.push(Math.floor(sum * 0.4) + tenths(g, 0, 9));
    t.relations.push(LE);
  }
  for (let j = 0; j < t.cols; ++j) {
    t.c.push(tenths(g, 10, 90));
    if (g.chance(50)) t.binaries.push(j);
    else t.integers.push(j);
  }
  t.integerTolerance = 0.0;
  return t;
}

const bits = new DataView(new ArrayBuffer(8));
function hex(v) {
  bits.setFloat64(0, v);
  return bits.getBigUint64(0).toString(16).padStart(16, '0');
}
const hexList = (values) => `[${values.map(hex).join(' ')}]`;
const items = (list) =>
  `[${list.map((i) => `${hex(i.value)}/${hex(i.allowableIncrease)}/${hex(i.allowableDecrease)}`).join(' ')}]`;

const isLimit = (r) => r === Result.InProgress || r === Result.IterationLimit ||
  r === Result.TimeLimit || r === Result.SubproblemLimit;
const sorted = (map) => [...map.entries()].sort((x, y) => x[0] - y[0]);

// The native output without the blocks of the models this module cannot
// express: each block is its header line and the report lines indented
// under it.
function withoutNativeOnly(lines) {
  const kept = [];
  let skipping = false;
  for (const line of lines) {
    if (!line.startsWith('  ')) skipping = nativeOnly.test(line);
    if (!skipping) kept.push(line);
  }
  return kept;
}

function run(zs, t, engine = 0) {
  const s = zs.create();
  try {
    if (engine !== 0) s.setEngine(engine);
    s.setPublicSetting({
      objectiveSense: t.sense, targetValue: t.target, maxIterations: t.maxIterations,
      maxSubproblems: t.maxSubproblems, stepEachPass: t.stepEachPass,
      assumeNonNegative: t.assumeNonNegative, integerTolerance: t.integerTolerance,
    });
    s.setMatrixA(t.rows, t.cols, t.a);
    s.setMatrixB(t.b);
    s.setMatrixC(t.c);
    s.setRelations(t.relations);
    if (t.integers.length) s.setIntVariables(t.integers);
    if (t.binaries.length) s.setBinVariables(t.binaries);
    for (const [j, v] of sorted(t.lower)) s.setLowerBound(j, v);
    for (const [j, v] of sorted(t.upper)) s.setUpperBound(j, v);
    s.setObjectiveConstant(t.constant);
    const setup = s.setup();
    let line = `${engine !== 0 ? 'revised/' : ''}${t.name} setup=${setup}`;
    let result = setup;
    let steps = 0;
    let limits = '';
    let stops = '';
    if (setup === Result.InProgress) {
      do {
        result = s.step();
        ++steps;
        if (isLimit(result)) limits += String(result);
        if (result === Result.SubproblemLimit) {
          stops += ` at7: inc=${s.hasIncumbent ? 1 : 0} incz=${hex(s.incumbentValue)}`
            + ` bound=${hex(s.bestBound)} gap=${hex(s.relativeGap)} open=${s.openNodeCount}`;
        }
      } while (isLimit(result) && steps < 1000000);
    }
    line += ` result=${result} steps=${steps}`;
    line += limits.length <= 40 ? ` limits=${limits}`
      : ` limits=${limits.slice(0, 40)}...${limits.length}`;
    line += stops;
    line += ` iter=${s.iteration} sub=${s.subproblemCount} subiter=${s.subIteration}`;
    line += ` x=${hexList(s.solution)} z=${hex(s.optimalValue)}`;
    line += ` inc=${s.hasIncumbent ? 1 : 0} incz=${hex(s.incumbentValue)} incx=${hexList(s.incumbent)}`;
    line += ` bound=${hex(s.bestBound)} gap=${hex(s.relativeGap)} open=${s.openNodeCount}`;
    if (result === Result.Optimal || result === Result.OptimalAlternative) {
      const sensitivity = s.sensitivityReport();
      line += `\n  sensitivity vars=${items(sensitivity.variables)}`;
      line += `\n  sensitivity rows=${items(sensitivity.constraints)}`;
      const l = s.limitsReport();
      line += `\n  limits lower=${hexList(l.lowerLimit)} upper=${hexList(l.upperLimit)}`;
      line += `\n  limits at_lower=${hexList(l.objectiveAtLower)} at_upper=${hexList(l.objectiveAtUpper)}`;
    }
    return `${line}\n`;
  } finally {
    s.release();
  }
}

const nativeOutput = process.env.ZSOLVER_CROSSCHECK_NATIVE;

test('the cross-target models print exactly what the native library prints',
  { skip: nativeOutput ? false : 'ZSOLVER_CROSSCHECK_NATIVE names no native output' },
  async () => {
    const zs = await loadZSolver();
    const models = fixedModels();
    const g = new Generator(20240611);
    for (let i = 0; i < 400; ++i) models.push(randomLp(g, i));
    for (let i = 0; i < 200; ++i) models.push(randomMip(g, i));
    models.push(...searchRuleModels());
    // The revised engine's sections: the fixed models and the random LPs,
    // then the random MIPs through its own search, and the models of the
    // root cuts.
    const revised = models.slice(0, fixedModels().length + 400);
    const revisedMips = models.slice(fixedModels().length + 400,
      fixedModels().length + 600);
    const gc = new Generator(20270102);
    const cutMips = [];
    for (let i = 0; i < 24; ++i) cutMips.push(cutMip(gc, i));
    const ours = models.map((t) => run(zs, t)).join('')
      .concat(revised.map((t) => run(zs, t, 1)).join(''))
      .concat(revisedMips.map((t) => run(zs, t, 1)).join(''))
      .concat(cutMips.map((t) => run(zs, t, 1)).join('')).split('\n');
    const theirs = withoutNativeOnly(readFileSync(nativeOutput, 'utf8').split('\n'));
    for (let i = 0; i < Math.max(ours.length, theirs.length); ++i) {
      assert.equal(ours[i], theirs[i], `line ${i + 1} differs`);
    }
  });
