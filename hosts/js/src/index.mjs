// zsolver for JavaScript: the library compiled to WebAssembly, with the flat
// functions' model, settings, stepping and results, and both reports, as
// JavaScript values. The same module runs in Node, in a page and in a Web
// Worker.
//
//   import { loadZSolver, Result } from 'zsolver';
//   const zs = await loadZSolver();
//   const s = zs.create();
//   s.setModel({ a: [[6, 4], [1, 2]], b: [24, 6], c: [5, 4],
//                relations: ['<=', '<='] });
//   s.setup();
//   while (s.step() === Result.InProgress) {}
//   s.solution;      // [3, 1.5]
//   s.optimalValue;  // 21
//   s.release();
//
// One instance of the library's object lives behind each Solver; calls on one
// Solver must not overlap (the library has no threads and takes no locks).
// The step protocol is the library's: setup() once, then step() until a
// result other than 0 comes back; 5, 6 and 7 (the limits) are reported once
// and step() continues the solve. With stepEachPass set, each step() is one
// pass, so a worker can solve a pass at a time and stay responsive (run()).

import createZSolverCore from '../dist/zsolver.mjs';

// Result codes of setup(), step() and lastResult.
export const Result = Object.freeze({
  InProgress: 0,
  Optimal: 1,
  OptimalAlternative: 2,
  Infeasible: 3,
  Unbounded: 4,
  IterationLimit: 5,
  TimeLimit: 6,
  SubproblemLimit: 7,
  InvalidModel: 8,
  Failed: 9,
  OutOfMemory: 10,
  BoundsConflict: 11,
  BinaryBoundsConflict: 12,
});

const resultNames = Object.keys(Result);

// The name of a result code ("Optimal"), or "Result <code>" for another value.
export function resultName(code) {
  return resultNames[code] ?? `Result ${code}`;
}

// Row relations, as setRelations takes them (also '<=', '=', '>=').
export const Relation = Object.freeze({ LessEqual: 1, Equal: 2, GreaterEqual: 3 });

// Values of the objectiveSense setting.
export const ObjectiveSense = Object.freeze({ Maximize: 1, Minimize: 2, TargetValue: 3 });

// The engines (SolverSetEngine): the dense tableau and the revised simplex.
export const Engine = Object.freeze({ Tableau: 0, Revised: 1 });

// The value the reports use for "no limit".
export const kNoLimit = 1e30;

// The two settings blocks, field by field: [name, byte offset, type].
// Bytes not listed (padding) are kept as they are.
const publicFields = [
  ['objectiveSense', 0, 'i32'],
  ['targetValue', 8, 'f64'],
  ['method', 16, 'i32'],
  ['variableCount', 20, 'i32'],
  ['maxIterations', 24, 'i32'],
  ['reserved28', 28, 'i32'],
  ['maxSubproblems', 32, 'i32'],
  ['maxTimeSeconds', 36, 'i32'],
  ['reserved40', 40, 'f64'],
  ['ignoreIntegers', 48, 'u8'],
  ['reserved49', 49, 'u8'],
  ['stepEachPass', 50, 'u8'],
  ['assumeNonNegative', 51, 'u8'],
  ['integerTolerance', 56, 'f64'],
];
const nonlinearFields = [
  ['option0', 0, 'f64'],
  ['option8', 8, 'u8'],
  ['option16', 16, 'f64'],
  ['option24', 24, 'f64'],
  ['option32', 32, 'i32'],
  ['option36', 36, 'i32'],
  ['option40', 40, 'i32'],
  ['option44', 44, 'u8'],
  ['acceptAnyMethod', 48, 'i32'],
  ['option52', 52, 'i32'],
  ['option56', 56, 'i32'],
  ['option64', 64, 'f64'],
];
const kPublicSize = 64;
const kNonlinearSize = 72;
const kNonlinearOffset = 64;

const relationCodes = { '<=': 1, '=<': 1, '=': 2, '==': 2, '>=': 3, '=>': 3 };

function relationCode(r) {
  if (typeof r === 'number') return r;
  const code = relationCodes[r];
  if (code === undefined) throw new TypeError(`unknown relation ${JSON.stringify(r)}`);
  return code;
}

// Reads the wasm bytes beside this module: from the file system under Node,
// with fetch elsewhere.
async function defaultWasmBytes() {
  const url = new URL('../dist/zsolver.wasm', import.meta.url);
  if (typeof process === 'object' && process.versions?.node && url.protocol === 'file:') {
    const { readFile } = await import('node:fs/promises');
    return readFile(url);
  }
  const response = await fetch(url);
  if (!response.ok) throw new Error(`zsolver.wasm: HTTP ${response.status}`);
  return new Uint8Array(await response.arrayBuffer());
}

// Loads the library. options.wasmBinary: the bytes of zsolver.wasm, when the
// caller has them; otherwise they are read from beside this module.
export async function loadZSolver(options = {}) {
  const wasmBinary = options.wasmBinary ?? (await defaultWasmBytes());
  const core = await createZSolverCore({
    wasmBinary,
    print: () => {},
    // The library's one diagnostic line (a pricing failure) goes to the
    // console's error stream, as it goes to stderr elsewhere.
    printErr: (text) => console.error(text),
  });
  return new ZSolverLibrary(core);
}

class ZSolverLibrary {
  constructor(core) {
    this.core = core;
  }

  // A new instance: default settings, an empty model, no engine.
  create() {
    const handle = this.core._CreateInstance();
    if (handle === 0) throw new Error('out of memory');
    return new Solver(this.core, handle);
  }
}

// Copies typed values into the library's heap for one call, then frees them.
function withArrays(core, arrays, call) {
  const pointers = [];
  try {
    for (const [Type, values] of arrays) {
      if (values === null) {
        pointers.push(0);
        continue;
      }
      const bytes = Math.max(values.length, 1) * Type.BYTES_PER_ELEMENT;
      const p = core._malloc(bytes);
      if (p === 0) throw new Error('out of memory');
      pointers.push(p);
      new Type(core.HEAPU8.buffer, p, values.length).set(values);
    }
    return call(...pointers);
  } finally {
    for (const p of pointers) if (p !== 0) core._free(p);
  }
}

// Scratch words for the report calls' counts and status.
function withScratch(core, words, call) {
  const p = core._malloc(4 * words);
  if (p === 0) throw new Error('out of memory');
  try {
    return call(p);
  } finally {
    core._free(p);
  }
}

function readBlock(view, fields) {
  const out = {};
  for (const [name, offset, type] of fields) {
    if (type === 'f64') out[name] = view.getFloat64(offset, true);
    else if (type === 'i32') out[name] = view.getInt32(offset, true);
    else out[name] = view.getUint8(offset);
  }
  return out;
}

function writeBlock(view, fields, values) {
  const known = new Set(fields.map((f) => f[0]));
  for (const name of Object.keys(values)) {
    if (!known.has(name)) throw new TypeError(`unknown setting ${name}`);
  }
  for (const [name, offset, type] of fields) {
    if (!(name in values)) continue;
    const v = values[name];
    if (type === 'f64') view.setFloat64(offset, Number(v), true);
    else if (type === 'i32') view.setInt32(offset, Number(v), true);
    else view.setUint8(offset, typeof v === 'boolean' ? (v ? 1 : 0) : Number(v));
  }
}

export class Solver {
  constructor(core, handle) {
    this.core = core;
    this.handle = handle;
  }

  get #h() {
    if (this.handle === 0) throw new Error('the solver was released');
    return this.handle;
  }

  // Destroys the instance with its engine and model. Later calls throw.
  release() {
    if (this.handle !== 0) this.core._ReleaseInstance(this.handle);
    this.handle = 0;
  }

  // --- Settings. The blocks live inside the instance; these read or write
  // them by address, exactly as a host of the flat functions does.
  #blockView(offset, size) {
    return new DataView(this.core.HEAPU8.buffer, this.#h + offset, size);
  }

  // The public block as an object of named fields (see publicFields).
  get publicSetting() {
    return readBlock(this.#blockView(0, kPublicSize), publicFields);
  }

  // Writes the named fields given, leaving every other byte as it is.
  setPublicSetting(values) {
    writeBlock(this.#blockView(0, kPublicSize), publicFields, values);
  }

  get nonlinearSetting() {
    return readBlock(this.#blockView(kNonlinearOffset, kNonlinearSize), nonlinearFields);
  }

  setNonlinearSetting(values) {
    writeBlock(this.#blockView(kNonlinearOffset, kNonlinearSize), nonlinearFields, values);
  }

  // The 64 and 72 raw bytes of the blocks (copies), and SetPublicSetting /
  // SetNonlinearSetting with 64 or 72 bytes.
  get publicSettingBytes() {
    return this.core.HEAPU8.slice(this.#h, this.#h + kPublicSize);
  }

  set publicSettingBytes(bytes) {
    if (bytes.length !== kPublicSize) throw new RangeError('the public block is 64 bytes');
    withArrays(this.core, [[Uint8Array, bytes]], (p) => this.core._SetPublicSetting(this.#h, p));
  }

  get nonlinearSettingBytes() {
    const at = this.#h + kNonlinearOffset;
    return this.core.HEAPU8.slice(at, at + kNonlinearSize);
  }

  set nonlinearSettingBytes(bytes) {
    if (bytes.length !== kNonlinearSize) throw new RangeError('the nonlinear block is 72 bytes');
    withArrays(this.core, [[Uint8Array, bytes]], (p) => this.core._SetNonlinearSetting(this.#h, p));
  }

  // SolverReset: the defaults of both blocks; model and engine stay.
  resetSettings() {
    this.core._SolverReset(this.#h);
  }

  // --- The model, setter by setter as the flat functions take it. An array
  // replaces the stored one; null or an empty array empties it.
  setMatrixA(rows, cols, data) {
    const values = data === null ? null : Float64Array.from(data);
    withArrays(this.core, [[Float64Array, values]], (p) =>
      this.core._SolverSetMatrixA(this.#h, rows, cols, p));
  }

  setMatrixB(data) {
    this.#setDoubles('_SolverSetMatrixB', data);
  }

  setMatrixC(data) {
    this.#setDoubles('_SolverSetMatrixC', data);
  }

  setRelations(data) {
    const codes = data === null ? null : Int32Array.from(data, relationCode);
    this.#setArray('_SolverSetRelations', Int32Array, codes);
  }

  setIntVariables(indices) {
    this.#setArray('_SolverSetIntVariables', Uint32Array, indices);
  }

  setBinVariables(indices) {
    this.#setArray('_SolverSetBinVariables', Uint32Array, indices);
  }

  // Bounds only tighten (the library keeps the tighter of old and new).
  setUpperBound(index, value) {
    this.core._SolverSetUpperBound(this.#h, index, value);
  }

  setLowerBound(index, value) {
    this.core._SolverSetLowerBound(this.#h, index, value);
  }

  setObjectiveConstant(value) {
    this.core._SetObjectiveConstaint(this.#h, value);
  }

  #setDoubles(fn, data) {
    this.#setArray(fn, Float64Array, data === null ? null : Float64Array.from(data));
  }

  #setArray(fn, Type, values) {
    const n = values === null ? 0 : values.length;
    withArrays(this.core, [[Type, values]], (p) => this.core[fn](this.#h, n, p));
  }

  // A whole model in one call:
  //   a: rows of coefficients ([[6, 4], [1, 2]]), or a flat row-major array
  //      with rows and cols given; b, c: arrays; relations: codes or
  //      '<=', '=', '>='; integers, binaries: variable indices;
  //   lower, upper: {index: value} or arrays (null/undefined entries skipped);
  //   constant: the objective constant;
  //   sense: 'max', 'min' or an ObjectiveSense value (target: with 3).
  setModel(model) {
    let { a, rows, cols } = model;
    if (a.length > 0 && Array.isArray(a[0])) {
      rows = a.length;
      cols = a[0].length;
      a = a.flat();
    } else {
      rows ??= model.b.length;
      cols ??= model.c.length;
    }
    this.setMatrixA(rows, cols, a);
    this.setMatrixB(model.b);
    this.setMatrixC(model.c);
    this.setRelations(model.relations);
    this.setIntVariables(model.integers ?? []);
    this.setBinVariables(model.binaries ?? []);
    for (const [j, v] of boundEntries(model.lower)) this.setLowerBound(j, v);
    for (const [j, v] of boundEntries(model.upper)) this.setUpperBound(j, v);
    this.setObjectiveConstant(model.constant ?? 0);
    if (model.sense !== undefined) {
      const sense = { max: 1, min: 2, target: 3 }[model.sense] ?? model.sense;
      this.setPublicSetting({ objectiveSense: sense });
    }
    if (model.target !== undefined) this.setPublicSetting({ targetValue: model.target });
  }

  // --- The solve.
  // Checks the model and makes a fresh engine: 0, or 8 when refused.
  setup() {
    return this.core._SetupProblem(this.#h);
  }

  // One NextStep: a result code (0 while the solve goes on).
  step() {
    return this.core._SolveNextStep(this.#h);
  }

  // Steps until a final result, continuing after the limits (5, 6, 7) unless
  // stopAtLimits is set. Returns the last result.
  solve({ stopAtLimits = false } = {}) {
    let r = this.setup();
    if (r !== Result.InProgress) return r;
    do {
      r = this.step();
    } while (r === Result.InProgress || (!stopAtLimits && isLimit(r)));
    return r;
  }

  // The same solve, one slice of steps at a time, yielding to the event loop
  // between slices so that messages (a Stop button) get through. With
  // stepEachPass set a slice is a few passes; without it, one whole step.
  //   onProgress({ iteration, subproblems, subIteration, result }) after
  //     each slice;
  //   signal: an AbortSignal; when it fires, the engine stops (back to idle)
  //     and run() resolves with { stopped: true }.
  // Resolves with { result, stopped }.
  async run({ onProgress, signal, sliceMs = 20, stopAtLimits = false } = {}) {
    let r = this.setup();
    if (r !== Result.InProgress) return { result: r, stopped: false };
    for (;;) {
      const sliceEnd = Date.now() + sliceMs;
      do {
        r = this.step();
      } while (r === Result.InProgress && Date.now() < sliceEnd);
      onProgress?.(this.progress(r));
      if (r !== Result.InProgress && (stopAtLimits || !isLimit(r))) {
        return { result: r, stopped: false };
      }
      await yieldToEventLoop();
      if (signal?.aborted) {
        this.stop();
        return { result: this.lastResult, stopped: true };
      }
    }
  }

  progress(result = this.lastResult) {
    return {
      result,
      iteration: this.iteration,
      subproblems: this.subproblemCount,
      subIteration: this.subIteration,
    };
  }

  // Returns the engine to idle at once; the next step() solves from the
  // start.
  stop() {
    this.core._ZSolverJsStop(this.#h);
  }

  get isRunning() {
    return this.core._ZSolverJsIsRunning(this.#h) !== 0;
  }

  get lastResult() {
    return this.core._GetLastResult(this.#h);
  }

  // A vector read through a C function of the form f(h, count, out), which
  // answers the full length when asked with count 0.
  #readVector(read) {
    const n = read(this.#h, 0, 0);
    if (n === 0) return [];
    const p = this.core._malloc(8 * n);
    if (p === 0) throw new Error('out of memory');
    try {
      read(this.#h, n, p);
      return Array.from(new Float64Array(this.core.HEAPU8.buffer, p, n));
    } finally {
      this.core._free(p);
    }
  }

  // The solution vector ([] before a solve has one).
  get solution() {
    return this.#readVector(this.core._SolverGetSolution);
  }

  get optimalValue() {
    return this.core._GetOptimalValue(this.#h);
  }

  get iteration() {
    return this.core._GetIteration(this.#h);
  }

  get subproblemCount() {
    return this.core._GetSubproblemCount(this.#h);
  }

  get subIteration() {
    return this.core._GetSubIteration(this.#h);
  }

  // Seconds.
  get totalTime() {
    return this.core._GetTotalTime(this.#h);
  }

  // --- The integer search, read-only: incumbent, best bound, gap and open
  // subproblems, on the host's objective scale (like optimalValue).
  get hasIncumbent() {
    return this.core._HasIncumbent(this.#h) !== 0;
  }

  get incumbentValue() {
    return this.core._GetIncumbentValue(this.#h);
  }

  // The incumbent's values ([] without one).
  get incumbent() {
    return this.#readVector(this.core._SolverGetIncumbent);
  }

  get bestBound() {
    return this.core._GetBestBound(this.#h);
  }

  get relativeGap() {
    return this.core._GetRelativeGap(this.#h);
  }

  get openNodeCount() {
    return this.core._GetOpenNodeCount(this.#h);
  }

  // The engine for the next setup(): Engine.Tableau (0, the default) or
  // Engine.Revised (1). Returns 0, or 8 for any other value (nothing
  // changes).
  setEngine(engine) {
    return this.core._SolverSetEngine(this.#h, engine);
  }

  get engine() {
    return this.core._SolverGetEngine(this.#h);
  }

  // Why a step answered 9 (Failed), in words ('' until one does).
  get failureReason() {
    const n = this.core._SolverGetFailureReason(this.#h, 0, 0);
    if (n === 0) return '';
    const p = this.core._malloc(n + 1);
    if (p === 0) throw new Error('out of memory');
    try {
      this.core._SolverGetFailureReason(this.#h, n + 1, p);
      return new TextDecoder().decode(new Uint8Array(this.core.HEAPU8.buffer, p, n));
    } finally {
      this.core._free(p);
    }
  }

  // --- The reports, recomputed on every call.
  // { variables: [{ value, allowableIncrease, allowableDecrease }],
  //   constraints: [...] }: reduced costs per variable, shadow prices per
  // tableau row. Empty lists without an engine.
  sensitivityReport() {
    const core = this.core;
    return withScratch(core, 3, (scratch) => {
      const block = core._ZSolverJsSensitivityReport(this.#h, scratch, scratch + 8);
      const words = new Int32Array(core.HEAPU8.buffer, scratch, 3);
      checkReport(words[2], block);
      try {
        const nv = words[0] >>> 0;
        const nr = words[1] >>> 0;
        const d = new Float64Array(core.HEAPU8.buffer, block, 3 * (nv + nr));
        const item = (k) => ({
          value: d[3 * k],
          allowableIncrease: d[3 * k + 1],
          allowableDecrease: d[3 * k + 2],
        });
        return {
          variables: Array.from({ length: nv }, (_, k) => item(k)),
          constraints: Array.from({ length: nr }, (_, k) => item(nv + k)),
        };
      } finally {
        core._free(block);
      }
    });
  }

  // { lowerLimit, upperLimit, objectiveAtLower, objectiveAtUpper }: one
  // array each, one value per variable. Throws Error('no result') before
  // the engine has a solution.
  limitsReport() {
    const core = this.core;
    return withScratch(core, 2, (scratch) => {
      const block = core._ZSolverJsLimitsReport(this.#h, scratch, scratch + 4);
      const words = new Int32Array(core.HEAPU8.buffer, scratch, 2);
      checkReport(words[1], block);
      try {
        const n = words[0] >>> 0;
        const d = new Float64Array(core.HEAPU8.buffer, block, 4 * n);
        const part = (k) => Array.from(d.subarray(k * n, (k + 1) * n));
        return {
          lowerLimit: part(0),
          upperLimit: part(1),
          objectiveAtLower: part(2),
          objectiveAtUpper: part(3),
        };
      } finally {
        core._free(block);
      }
    });
  }
}

function checkReport(status, block) {
  if (status === 0 && block !== 0) return;
  throw new Error(status === 1 ? 'no result' : 'the report failed');
}

function isLimit(r) {
  return r === Result.IterationLimit || r === Result.TimeLimit || r === Result.SubproblemLimit;
}

function* boundEntries(bounds) {
  if (bounds == null) return;
  const entries = Array.isArray(bounds) ? bounds.entries() : Object.entries(bounds);
  for (const [j, v] of entries) if (v !== null && v !== undefined) yield [Number(j), v];
}

// A macrotask turn, so that pending messages and timers run. MessageChannel
// where there is one: setTimeout(0) is clamped to 4 ms after a few nestings.
function yieldToEventLoop() {
  if (typeof MessageChannel === 'function') {
    return new Promise((resolve) => {
      const channel = new MessageChannel();
      channel.port1.onmessage = () => {
        channel.port1.close();
        resolve();
      };
      channel.port2.postMessage(null);
    });
  }
  return new Promise((resolve) => setTimeout(resolve, 0));
}
