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
const kStepEachPassOffset = 50;

// The module's defaults, over the library's: an exact integer search (no
// gap, no subproblem limit) and no iteration limit, as zsolve has; a time
// limit is the host's to set.
const moduleDefaults = { maxIterations: 0, maxSubproblems: 0, integerTolerance: 0 };

const relationCodes = { '<=': 1, '=<': 1, '=': 2, '==': 2, '>=': 3, '=>': 3 };

// The words setModel takes for the objective sense, in any case.
const senseCodes = {
  max: 1, maximize: 1, maximise: 1, min: 2, minimize: 2, minimise: 2, target: 3,
};

// --- Argument checks. Every array and number is checked before anything
// reaches the library's heap: a wrong type is a TypeError, a wrong length
// or a value out of range (NaN, an infinity where none is allowed) a
// RangeError, each naming the field.
function shown(v) {
  if (typeof v === 'string') return JSON.stringify(v);
  if (typeof v === 'bigint') return `${v}n`;
  if (Array.isArray(v)) return 'an array';
  if (v === null) return 'null';
  if (typeof v === 'object') return ArrayBuffer.isView(v) ? v.constructor.name : 'an object';
  return String(v);
}

const isList = (v) => Array.isArray(v) || (ArrayBuffer.isView(v) && !(v instanceof DataView));

// A finite number (or, with infinite set, ±Infinity too).
function checkNumber(field, v, { infinite = false } = {}) {
  if (typeof v !== 'number') throw new TypeError(`${field}: expected a number, got ${shown(v)}`);
  if (Number.isNaN(v)) throw new RangeError(`${field} is NaN`);
  if (!infinite && !Number.isFinite(v)) {
    throw new RangeError(`${field} is ${v}; it must be finite`);
  }
  return v;
}

// A whole number from 0 up to max (a count, a row or column index).
function checkCount(field, v, max = 0x7fffffff) {
  if (typeof v !== 'number' || !Number.isInteger(v)) {
    throw new TypeError(`${field}: expected a whole number, got ${shown(v)}`);
  }
  if (v < 0 || v > max) throw new RangeError(`${field} is ${v}; it must be from 0 to ${max}`);
  return v;
}

// An array (or typed array) of numbers as a Float64Array, of the length
// given when there is one.
function checkNumbers(field, values, { length, infinite = false, what = 'values' } = {}) {
  if (!isList(values)) {
    throw new TypeError(`${field}: expected an array of numbers, got ${shown(values)}`);
  }
  if (length !== undefined && values.length !== length) {
    throw new RangeError(`${field}: expected ${length} ${what}, got ${values.length}`);
  }
  const out = new Float64Array(values.length);
  for (let k = 0; k < values.length; ++k) out[k] = checkNumber(`${field}[${k}]`, values[k], { infinite });
  return out;
}

// Variable indices below limit (any 32-bit index without one).
function checkIndices(field, values, limit) {
  if (!isList(values)) {
    throw new TypeError(`${field}: expected an array of variable indices, got ${shown(values)}`);
  }
  const max = limit === undefined ? 0xffffffff : limit - 1;
  const out = new Uint32Array(values.length);
  for (let k = 0; k < values.length; ++k) {
    if (limit === 0) throw new RangeError(`${field}[${k}] is ${values[k]}; the model has no variables`);
    out[k] = checkCount(`${field}[${k}]`, values[k], max);
  }
  return out;
}

function relationCode(field, r) {
  if (typeof r === 'number') {
    if (r === 1 || r === 2 || r === 3) return r;
    throw new RangeError(`${field} is ${r}; a relation code is 1 (<=), 2 (=) or 3 (>=)`);
  }
  const code = typeof r === 'string' ? relationCodes[r] : undefined;
  if (code === undefined) {
    throw new TypeError(`${field}: unknown relation ${shown(r)}; expected '<=', '=' or '>='`);
  }
  return code;
}

function checkRelations(field, values, length) {
  if (!isList(values)) {
    throw new TypeError(`${field}: expected an array of relations, got ${shown(values)}`);
  }
  if (length !== undefined && values.length !== length) {
    throw new RangeError(`${field}: expected ${length} relations (one per row), got ${values.length}`);
  }
  return Int32Array.from(values, (r, k) => relationCode(`${field}[${k}]`, r));
}

function senseCode(v) {
  if (typeof v === 'number') {
    if (v === 1 || v === 2 || v === 3) return v;
    throw new RangeError(`sense is ${v}; expected 1 (maximize), 2 (minimize) or 3 (target)`);
  }
  const code = typeof v === 'string' ? senseCodes[v.toLowerCase()] : undefined;
  if (code === undefined) {
    throw new TypeError(`sense: unknown sense ${shown(v)}; expected 'max', 'maximize', 'min', 'minimize' or 'target' (any case)`);
  }
  return code;
}

// The bytes of zsolver.wasm: read from the file system under Node (a file:
// URL), fetched elsewhere. The URL is wasmUrl resolved against this module,
// or dist/zsolver.wasm beside it, found through import.meta.url. The module
// has no node: import for a bundler to trip over: Node's file functions are
// asked for only when the URL is a file, by a name no bundler resolves.
async function defaultWasmBytes(wasmUrl) {
  const url = new URL(wasmUrl ?? '../dist/zsolver.wasm', import.meta.url);
  if (url.protocol === 'file:') {
    const fs = globalThis.process?.getBuiltinModule?.('fs/promises') ??
      (await import(['node', 'fs/promises'].join(':')));
    return fs.readFile(url);
  }
  const response = await fetch(url);
  if (!response.ok) throw new Error(`zsolver.wasm: HTTP ${response.status} from ${url}`);
  return new Uint8Array(await response.arrayBuffer());
}

// Loads the library. options.wasmBinary: the bytes of zsolver.wasm, when the
// caller has them; options.wasmUrl: where to fetch them (a bundler's URL of
// the file); otherwise they are read from dist/zsolver.wasm beside this
// module, found through import.meta.url.
export async function loadZSolver(options = {}) {
  const wasmBinary = options.wasmBinary ?? (await defaultWasmBytes(options.wasmUrl));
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

  // A new instance: the module's default settings (the library's, with an
  // exact integer search and no iteration or subproblem limit), an empty
  // model, no engine.
  create() {
    const handle = this.core._CreateInstance();
    if (handle === 0) throw new Error('out of memory');
    const s = new Solver(this.core, handle);
    s.setPublicSetting(moduleDefaults);
    return s;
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
  if (values === null || typeof values !== 'object') {
    throw new TypeError(`settings: expected an object of fields, got ${shown(values)}`);
  }
  const known = new Set(fields.map((f) => f[0]));
  for (const name of Object.keys(values)) {
    if (!known.has(name)) throw new TypeError(`unknown setting ${name}`);
  }
  // Every value is checked before the first is written.
  const writes = [];
  for (const [name, offset, type] of fields) {
    if (!(name in values)) continue;
    const v = values[name];
    if (type === 'f64') {
      writes.push(() => view.setFloat64(offset, checkNumber(name, v), true));
    } else if (type === 'i32') {
      if (typeof v === 'number' && !Number.isFinite(v)) throw new RangeError(`${name} is ${v}; it must be finite`);
      if (typeof v !== 'number' || !Number.isInteger(v)) {
        throw new TypeError(`${name}: expected a whole number, got ${shown(v)}`);
      }
      if (v < -0x80000000 || v > 0x7fffffff) throw new RangeError(`${name} is ${v}; it must fit in 32 bits`);
      writes.push(() => view.setInt32(offset, v, true));
    } else {
      const byte = typeof v === 'boolean' ? (v ? 1 : 0) : v;
      if (typeof byte !== 'number' || !Number.isInteger(byte)) {
        throw new TypeError(`${name}: expected true, false or a byte, got ${shown(v)}`);
      }
      if (byte < 0 || byte > 255) throw new RangeError(`${name} is ${v}; a byte is from 0 to 255`);
      writes.push(() => view.setUint8(offset, byte));
    }
  }
  for (const write of writes) write();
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

  // SolverReset, then the module's defaults (maxIterations 0,
  // maxSubproblems 0, integerTolerance 0): model and engine stay.
  resetSettings() {
    this.core._SolverReset(this.#h);
    this.setPublicSetting(moduleDefaults);
  }

  // --- The model, setter by setter as the flat functions take it. An array
  // replaces the stored one; null or an empty array empties it. Each checks
  // its arguments first (TypeError, RangeError naming the field).
  setMatrixA(rows, cols, data) {
    checkCount('rows', rows);
    checkCount('cols', cols);
    const values = data === null ? null
      : checkNumbers('a', data, { length: rows * cols, what: `coefficients (${rows} rows of ${cols})` });
    withArrays(this.core, [[Float64Array, values]], (p) =>
      this.core._SolverSetMatrixA(this.#h, rows, cols, p));
  }

  setMatrixB(data) {
    this.#setArray('_SolverSetMatrixB', Float64Array, data === null ? null : checkNumbers('b', data));
  }

  setMatrixC(data) {
    this.#setArray('_SolverSetMatrixC', Float64Array, data === null ? null : checkNumbers('c', data));
  }

  setRelations(data) {
    this.#setArray('_SolverSetRelations', Int32Array, data === null ? null : checkRelations('relations', data));
  }

  setIntVariables(indices) {
    const values = indices === null ? null : checkIndices('integers', indices);
    this.#integerCount = values === null ? 0 : values.length;
    this.#setArray('_SolverSetIntVariables', Uint32Array, values);
  }

  setBinVariables(indices) {
    const values = indices === null ? null : checkIndices('binaries', indices);
    this.#binaryCount = values === null ? 0 : values.length;
    this.#setArray('_SolverSetBinVariables', Uint32Array, values);
  }

  // The flat functions' bounds: they only tighten (the library keeps the
  // tighter of old and new); an upper bound constrains nothing by itself
  // and a lower bound makes the variable free. setModel's lower and upper
  // bind instead.
  setUpperBound(index, value) {
    this.core._SolverSetUpperBound(this.#h, checkCount('index', index, 0xffffffff),
      checkNumber('upper bound', value, { infinite: true }));
  }

  setLowerBound(index, value) {
    this.core._SolverSetLowerBound(this.#h, checkCount('index', index, 0xffffffff),
      checkNumber('lower bound', value, { infinite: true }));
  }

  setObjectiveConstant(value) {
    this.core._SetObjectiveConstaint(this.#h, checkNumber('constant', value));
  }

  #integerCount = 0;
  #binaryCount = 0;

  #setArray(fn, Type, values) {
    const n = values === null ? 0 : values.length;
    withArrays(this.core, [[Type, values]], (p) => this.core[fn](this.#h, n, p));
  }

  // A whole model in one call, replacing the one stored (bounds included):
  //   a: rows of coefficients ([[6, 4], [1, 2]]), or a flat row-major array
  //      with rows and cols given; b: one right-hand side per row;
  //   c: one objective coefficient per column; relations: one per row,
  //      codes or '<=', '=', '>='; integers, binaries: variable indices;
  //   lower, upper: bounds that bind, {index: value}, a Map or an array
  //      (null/undefined entries skipped; -Infinity, Infinity for none);
  //   constant: the objective constant;
  //   sense: 'max', 'maximize', 'min', 'minimize' (any case), 'target' or
  //      an ObjectiveSense value (default 'max'); target: the value with
  //      'target'.
  // Everything is checked before anything is stored: a TypeError or a
  // RangeError names the field at fault, and the stored model is then the
  // one before the call.
  setModel(model) {
    const m = checkModel(model);
    const core = this.core;
    core._ZSolverJsResetModel(this.#h);
    this.setMatrixA(m.rows, m.cols, m.a);
    this.#setArray('_SolverSetMatrixB', Float64Array, m.b);
    this.#setArray('_SolverSetMatrixC', Float64Array, m.c);
    this.#setArray('_SolverSetRelations', Int32Array, m.relations);
    this.#integerCount = m.integers.length;
    this.#binaryCount = m.binaries.length;
    this.#setArray('_SolverSetIntVariables', Uint32Array, m.integers);
    this.#setArray('_SolverSetBinVariables', Uint32Array, m.binaries);
    for (const [j, [lower, upper]] of m.bounds) this.#bindColumn(j, lower, upper);
    core._SetObjectiveConstaint(this.#h, m.constant);
    // The sense is the model's: maximise unless it says otherwise, whatever
    // the model before it said.
    this.setPublicSetting({ objectiveSense: m.sense ?? ObjectiveSense.Maximize });
    if (m.target !== undefined) this.setPublicSetting({ targetValue: m.target });
  }

  // Bounds that bind on column j: a side not given is the column's domain
  // as the settings have it when setModel runs (0 below under
  // assumeNonNegative, else none; none above).
  #bindColumn(j, lower, upper) {
    const lo = lower ?? (this.publicSetting.assumeNonNegative ? 0 : -Infinity);
    this.setColumnBounds(j, lo, upper ?? Infinity);
  }

  // ZSolverSetColumnBounds, ZSolverSetRowBounds: bounds that bind,
  // lower <= x[column] <= upper and lower <= A[row] . x <= upper
  // (-Infinity, Infinity for none). They replace the column's domain (or
  // the row's relation and right-hand side) until the model is replaced;
  // a later call for the same column or row replaces the earlier one. A
  // RangeError when the library refuses them (lower above upper, an index
  // past the columns or rows as set now), with its reason.
  setColumnBounds(column, lower, upper) {
    this.#bind('_ZSolverSetColumnBounds', 'column', column, lower, upper);
  }

  setRowBounds(row, lower, upper) {
    this.#bind('_ZSolverSetRowBounds', 'row', row, lower, upper);
  }

  #bind(fn, what, index, lower, upper) {
    checkCount(what, index, 0xffffffff);
    checkNumber(`${what} ${index} lower bound`, lower, { infinite: true });
    checkNumber(`${what} ${index} upper bound`, upper, { infinite: true });
    if (lower > upper) {
      throw new RangeError(`${what} ${index}: the lower bound ${lower} is above the upper bound ${upper}`);
    }
    const r = this.core[fn](this.#h, index, lower, upper);
    if (r === Result.OutOfMemory) throw new Error('out of memory');
    if (r !== 0) throw new RangeError(`${what} ${index}: ${this.failureReason || `refused (${r})`}`);
  }

  // ZSolverReadModelFromString: a model file's text, MPS ('mps' in either
  // layout, 'fixed-mps', 'free-mps') or CPLEX LP ('lp'), replaces the model
  // with its bounds binding; its sense goes into the public block. Returns
  // 0, or 8 with the reason in failureReason ("model:LINE: ...").
  readModel(text, format = 'mps') {
    for (const [field, v] of [['text', text], ['format', format]]) {
      if (typeof v !== 'string') throw new TypeError(`${field}: expected a string, got ${shown(v)}`);
    }
    const encoder = new TextEncoder();
    const t = encoder.encode(text);
    const f = encoder.encode(format);
    const p = this.core._malloc(t.length + f.length + 2);
    if (p === 0) throw new Error('out of memory');
    try {
      const heap = this.core.HEAPU8;
      heap.set(t, p);
      heap[p + t.length] = 0;
      heap.set(f, p + t.length + 1);
      heap[p + t.length + 1 + f.length] = 0;
      return this.core._ZSolverReadModelFromString(this.#h, p, p + t.length + 1);
    } finally {
      this.core._free(p);
    }
  }

  // --- The solve.
  // Checks the model and makes a fresh engine: 0, or 8 when refused.
  setup() {
    this.#outcome = null;
    return this.core._SetupProblem(this.#h);
  }

  // One NextStep: a result code (0 while the solve goes on).
  step() {
    return this.core._SolveNextStep(this.#h);
  }

  // Solves to a final result and returns it. The limits of the settings
  // hold (maxTimeSeconds too: the solve runs a pass at a time, whatever
  // stepEachPass says, and the library checks its clock after each); the
  // first limit (5, 6, 7) ends the solve unless stopAtLimits is false. The
  // outcome getter then has the answer: after a limit, the best integer
  // solution found.
  solve({ stopAtLimits = true } = {}) {
    let r = this.setup();
    if (r !== Result.InProgress) {
      this.#outcome = this.#readOutcome(r, false);
      return r;
    }
    const restore = this.#passByPass();
    try {
      do {
        r = this.step();
      } while (r === Result.InProgress || (!stopAtLimits && isLimit(r)));
    } finally {
      restore();
    }
    this.#outcome = this.#readOutcome(r, false);
    return r;
  }

  // The same solve, a slice of passes at a time (sliceMs long), yielding to
  // the event loop between slices so that messages (a Stop button) and an
  // abort get through within a slice, whatever stepEachPass says.
  //   onProgress({ iteration, subproblems, subIteration, result }) after
  //     each slice;
  //   signal: an AbortSignal; when it fires, the solve stops (the engine
  //     back to idle) and run() resolves with stopped set.
  // Resolves with the outcome (see the outcome getter): the result, whether
  // it was stopped, and the best solution there is.
  async run({ onProgress, signal, sliceMs = 5, stopAtLimits = true } = {}) {
    checkNumber('sliceMs', sliceMs);
    let r = this.setup();
    if (r !== Result.InProgress) {
      this.#outcome = this.#readOutcome(r, false);
      return this.#outcome;
    }
    const restore = this.#passByPass();
    try {
      for (;;) {
        if (signal?.aborted) return this.#stopped();
        const sliceEnd = Date.now() + sliceMs;
        do {
          r = this.step();
        } while (r === Result.InProgress && Date.now() < sliceEnd);
        onProgress?.(this.progress(r));
        if (r !== Result.InProgress && (stopAtLimits || !isLimit(r))) {
          this.#outcome = this.#readOutcome(r, false);
          return this.#outcome;
        }
        await yieldToEventLoop();
      }
    } finally {
      if (this.handle !== 0) restore();
    }
  }

  // stepEachPass on until the returned function puts the caller's value
  // back.
  #passByPass() {
    const view = this.#blockView(0, kPublicSize);
    const saved = view.getUint8(kStepEachPassOffset);
    view.setUint8(kStepEachPassOffset, 1);
    return () => this.#blockView(0, kPublicSize).setUint8(kStepEachPassOffset, saved);
  }

  // An abort: the outcome as it stands, then the engine back to idle.
  #stopped() {
    this.#outcome = this.#readOutcome(this.lastResult, true);
    this.stop();
    return this.#outcome;
  }

  #outcome = null;

  // The answer of the last solve() or run(), null before one (and after
  // setup()):
  //   result: the last result code; status: its name, or 'Stopped' after
  //     an abort; stopped: an abort ended the solve;
  //   proven: the solution is a proven optimum (result 1 or 2, not stopped);
  //   integer: the model has integer or binary variables (not ignored);
  //   solution, objective: the best solution there is, or null when there
  //     is none: the optimum; after a limit or an abort of an integer
  //     search the best integer solution found (the incumbent), null when
  //     it found none; null for an infeasible or unbounded model and for a
  //     linear program stopped early, whose point need not be feasible;
  //   bestBound, gap: the integer search's best bound and relative gap
  //     (the optimum's value and 0 for a linear optimum), null without;
  //   iterations, subproblems, openNodes, seconds: the counters and the
  //     time the library measured;
  //   failureReason: why the solve failed (result 9), else ''.
  get outcome() {
    return this.#outcome;
  }

  #readOutcome(result, stopped) {
    // Integer variables set through this object, or a search under way (a
    // model that came in some other way).
    const integer = (this.#integerCount + this.#binaryCount > 0 || this.subproblemCount > 0) &&
      this.publicSetting.ignoreIntegers === 0;
    const proven = !stopped && (result === Result.Optimal || result === Result.OptimalAlternative);
    const out = {
      result,
      status: stopped ? 'Stopped' : resultName(result),
      stopped,
      proven,
      integer,
      solution: null,
      objective: null,
      hasIncumbent: false,
      bestBound: null,
      gap: null,
      iterations: this.iteration,
      subproblems: this.subproblemCount,
      openNodes: this.openNodeCount,
      seconds: this.totalTime,
      failureReason: result === Result.Failed ? this.failureReason : '',
    };
    const early = stopped || isLimit(result) || result === Result.InProgress;
    if (integer) {
      out.hasIncumbent = this.hasIncumbent || proven;
      if (proven) {
        out.solution = this.solution;
        out.objective = this.optimalValue;
      } else if (early && this.hasIncumbent) {
        out.solution = this.incumbent;
        out.objective = this.incumbentValue;
      }
      if (proven || (early && out.subproblems > 0)) {
        const bound = this.bestBound;
        if (Number.isFinite(bound)) out.bestBound = bound;
        if (out.hasIncumbent) out.gap = proven && !this.hasIncumbent ? 0 : this.relativeGap;
      }
    } else if (proven) {
      out.solution = this.solution;
      out.objective = this.optimalValue;
      out.bestBound = out.objective;
      out.gap = 0;
    }
    return out;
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
  // Engine.Revised (1). Returns 0, or 8 for any other whole number (nothing
  // changes); anything but a number is a TypeError.
  setEngine(engine) {
    if (typeof engine !== 'number' || !Number.isInteger(engine)) {
      throw new TypeError(`engine: expected 0 or 1, got ${shown(engine)}`);
    }
    if (engine < -0x80000000 || engine > 0x7fffffff) return Result.InvalidModel;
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

const modelFields = new Set(['a', 'rows', 'cols', 'b', 'c', 'relations', 'integers', 'binaries',
  'lower', 'upper', 'constant', 'sense', 'target']);

// setModel's argument checked and converted, before anything is stored.
function checkModel(model) {
  if (model === null || typeof model !== 'object' || isList(model)) {
    throw new TypeError(`setModel: expected a model object, got ${shown(model)}`);
  }
  for (const key of Object.keys(model)) {
    if (!modelFields.has(key)) throw new TypeError(`setModel: unknown field ${shown(key)}`);
  }
  let { a, rows, cols } = model;
  if (!isList(a)) throw new TypeError(`a: expected an array of rows or of coefficients, got ${shown(a)}`);
  if (model.c === undefined) throw new TypeError('c: the objective coefficients are missing');
  let flat;
  if (a.length > 0 && (Array.isArray(a[0]) || ArrayBuffer.isView(a[0]))) {
    // Rows of coefficients, every one as long as the first.
    const width = a[0].length;
    if (rows !== undefined && checkCount('rows', rows) !== a.length) {
      throw new RangeError(`rows is ${rows}, but a has ${a.length} rows`);
    }
    if (cols !== undefined && checkCount('cols', cols) !== width) {
      throw new RangeError(`cols is ${cols}, but a[0] has ${width} coefficients`);
    }
    rows = a.length;
    cols = width;
    flat = new Float64Array(rows * cols);
    for (let i = 0; i < rows; ++i) {
      if (!isList(a[i])) throw new TypeError(`a[${i}]: expected a row of numbers, got ${shown(a[i])}`);
      if (a[i].length !== cols) {
        throw new RangeError(`a[${i}]: expected ${cols} coefficients (as a[0] has), got ${a[i].length}`);
      }
      flat.set(checkNumbers(`a[${i}]`, a[i]), i * cols);
    }
  } else {
    rows = rows === undefined ? (isList(model.b) ? model.b.length : 0) : checkCount('rows', rows);
    cols = cols === undefined ? (isList(model.c) ? model.c.length : 0) : checkCount('cols', cols);
    flat = checkNumbers('a', a, { length: rows * cols, what: `coefficients (${rows} rows of ${cols})` });
  }
  const m = {
    rows,
    cols,
    a: flat,
    b: checkNumbers('b', model.b ?? [], { length: rows, what: 'right-hand sides (one per row)' }),
    c: checkNumbers('c', model.c, { length: cols, what: 'objective coefficients (one per column)' }),
    relations: checkRelations('relations', model.relations ?? [], rows),
    integers: checkIndices('integers', model.integers ?? [], cols),
    binaries: checkIndices('binaries', model.binaries ?? [], cols),
    bounds: new Map(),
    constant: checkNumber('constant', model.constant ?? 0),
    sense: model.sense === undefined ? undefined : senseCode(model.sense),
    target: model.target === undefined ? undefined : checkNumber('target', model.target),
  };
  for (const [side, k] of [['lower', 0], ['upper', 1]]) {
    for (const [j, v] of boundEntries(side, model[side], cols)) {
      const pair = m.bounds.get(j) ?? [undefined, undefined];
      pair[k] = v;
      m.bounds.set(j, pair);
    }
  }
  for (const [j, [lower, upper]] of m.bounds) {
    if (lower !== undefined && upper !== undefined && lower > upper) {
      throw new RangeError(`lower[${j}] is ${lower}, above upper[${j}] ${upper}`);
    }
  }
  // Column order, whatever order the entries came in.
  m.bounds = new Map([...m.bounds.entries()].sort((x, y) => x[0] - y[0]));
  return m;
}

function checkReport(status, block) {
  if (status === 0 && block !== 0) return;
  throw new Error(status === 1 ? 'no result' : 'the report failed');
}

function isLimit(r) {
  return r === Result.IterationLimit || r === Result.TimeLimit || r === Result.SubproblemLimit;
}

// The [column, value] entries of setModel's lower or upper: an array, a
// Map or an object keyed by column index, checked against cols.
function boundEntries(field, bounds, cols) {
  if (bounds === null || bounds === undefined) return [];
  let entries;
  if (isList(bounds)) {
    if (bounds.length > cols) {
      throw new RangeError(`${field}: expected at most ${cols} bounds (one per column), got ${bounds.length}`);
    }
    entries = [...bounds.entries()];
  } else if (bounds instanceof Map) {
    entries = [...bounds.entries()];
  } else if (typeof bounds === 'object') {
    entries = Object.entries(bounds).map(([key, v]) => {
      if (!/^(0|[1-9][0-9]*)$/.test(key)) throw new TypeError(`${field}: ${shown(key)} is not a column index`);
      return [Number(key), v];
    });
  } else {
    throw new TypeError(`${field}: expected an array, a Map or an object of bounds, got ${shown(bounds)}`);
  }
  const out = [];
  for (const [j, v] of entries) {
    if (v === null || v === undefined) continue;
    if (cols === 0) throw new RangeError(`${field}[${j}]: the model has no variables`);
    checkCount(`${field} column`, j, cols - 1);
    out.push([j, checkNumber(`${field}[${j}]`, v, { infinite: true })]);
  }
  return out;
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
