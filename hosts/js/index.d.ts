// Type declarations of the zsolver module (src/index.mjs). The comments
// there say what every member does; these say what it takes and gives.

/** Result codes of setup(), step(), solve() and lastResult. */
export declare const Result: Readonly<{
  InProgress: 0;
  Optimal: 1;
  OptimalAlternative: 2;
  Infeasible: 3;
  Unbounded: 4;
  IterationLimit: 5;
  TimeLimit: 6;
  SubproblemLimit: 7;
  InvalidModel: 8;
  Failed: 9;
  OutOfMemory: 10;
  BoundsConflict: 11;
  BinaryBoundsConflict: 12;
}>;
export type ResultCode = (typeof Result)[keyof typeof Result];

/** "Optimal" for 1, "Result 42" for a code without a name. */
export declare function resultName(code: number): string;

export declare const Relation: Readonly<{ LessEqual: 1; Equal: 2; GreaterEqual: 3 }>;
export declare const ObjectiveSense: Readonly<{ Maximize: 1; Minimize: 2; TargetValue: 3 }>;
/** The engines: the dense tableau (the default) and the revised simplex. */
export declare const Engine: Readonly<{ Tableau: 0; Revised: 1 }>;
/** The reports' value for "no limit". */
export declare const kNoLimit: 1e30;

export type RelationInput = 1 | 2 | 3 | '<=' | '=<' | '=' | '==' | '>=' | '=>';
/** 'max', 'maximize', 'min', 'minimize' in any case, 'target', or a code. */
export type SenseInput = string | 1 | 2 | 3;
export type Numbers = ArrayLike<number>;
/** Bounds by column: an array (null or undefined entries skipped), a Map or
 * an object keyed by column index; -Infinity and Infinity stand for none. */
export type Bounds =
  | ArrayLike<number | null | undefined>
  | ReadonlyMap<number, number>
  | { readonly [column: number]: number };

export interface Model {
  /** Rows of coefficients, or a flat row-major array with rows and cols. */
  a: ArrayLike<Numbers> | Numbers;
  rows?: number;
  cols?: number;
  /** One right-hand side per row. */
  b?: Numbers;
  /** One objective coefficient per column. */
  c: Numbers;
  /** One relation per row. */
  relations?: ArrayLike<RelationInput>;
  integers?: ArrayLike<number>;
  binaries?: ArrayLike<number>;
  /** Bounds that bind. */
  lower?: Bounds;
  upper?: Bounds;
  constant?: number;
  sense?: SenseInput;
  target?: number;
}

export interface PublicSetting {
  objectiveSense: number;
  targetValue: number;
  method: number;
  variableCount: number;
  maxIterations: number;
  reserved28: number;
  maxSubproblems: number;
  maxTimeSeconds: number;
  reserved40: number;
  ignoreIntegers: number;
  reserved49: number;
  stepEachPass: number;
  assumeNonNegative: number;
  integerTolerance: number;
}
/** Fields to write: numbers, and true/false for the one-byte flags. */
export type PublicSettingInput = Partial<{
  [K in keyof PublicSetting]: K extends 'ignoreIntegers' | 'reserved49' | 'stepEachPass' | 'assumeNonNegative'
    ? number | boolean
    : number;
}>;

export interface NonlinearSetting {
  option0: number;
  option8: number;
  option16: number;
  option24: number;
  option32: number;
  option36: number;
  option40: number;
  option44: number;
  acceptAnyMethod: number;
  option52: number;
  option56: number;
  option64: number;
}
export type NonlinearSettingInput = Partial<{ [K in keyof NonlinearSetting]: number | boolean }>;

export interface Progress {
  result: number;
  iteration: number;
  subproblems: number;
  subIteration: number;
}

/** The answer of a solve() or run(). */
export interface Outcome {
  result: number;
  /** The result's name, or 'Stopped' after an abort. */
  status: string;
  stopped: boolean;
  /** A proven optimum: result 1 or 2 and not stopped. */
  proven: boolean;
  /** The model has integer or binary variables, not ignored. */
  integer: boolean;
  /** The optimum, or after a limit or an abort the best integer solution
   * found; null when there is none. */
  solution: number[] | null;
  objective: number | null;
  hasIncumbent: boolean;
  bestBound: number | null;
  gap: number | null;
  iterations: number;
  subproblems: number;
  openNodes: number;
  seconds: number;
  failureReason: string;
}

export interface RunOptions {
  onProgress?: (progress: Progress) => void;
  signal?: AbortSignal;
  /** Milliseconds of passes between two yields (default 5). */
  sliceMs?: number;
  /** End the solve at the first limit, 5, 6 or 7 (default true). */
  stopAtLimits?: boolean;
}

export interface SensitivityItem {
  value: number;
  allowableIncrease: number;
  allowableDecrease: number;
}
export interface SensitivityReport {
  variables: SensitivityItem[];
  constraints: SensitivityItem[];
}
export interface LimitsReport {
  lowerLimit: number[];
  upperLimit: number[];
  objectiveAtLower: number[];
  objectiveAtUpper: number[];
}

export declare class Solver {
  private constructor();
  release(): void;

  readonly publicSetting: PublicSetting;
  setPublicSetting(values: PublicSettingInput): void;
  readonly nonlinearSetting: NonlinearSetting;
  setNonlinearSetting(values: NonlinearSettingInput): void;
  get publicSettingBytes(): Uint8Array;
  set publicSettingBytes(bytes: ArrayLike<number>);
  get nonlinearSettingBytes(): Uint8Array;
  set nonlinearSettingBytes(bytes: ArrayLike<number>);
  resetSettings(): void;

  setMatrixA(rows: number, cols: number, data: Numbers | null): void;
  setMatrixB(data: Numbers | null): void;
  setMatrixC(data: Numbers | null): void;
  setRelations(data: ArrayLike<RelationInput> | null): void;
  setIntVariables(indices: ArrayLike<number> | null): void;
  setBinVariables(indices: ArrayLike<number> | null): void;
  setUpperBound(index: number, value: number): void;
  setLowerBound(index: number, value: number): void;
  setObjectiveConstant(value: number): void;
  setColumnBounds(column: number, lower: number, upper: number): void;
  setRowBounds(row: number, lower: number, upper: number): void;
  setModel(model: Model): void;
  /** MPS or CPLEX LP text through the library's readers: 0, or 8 with failureReason. */
  readModel(text: string, format?: 'mps' | 'fixed-mps' | 'free-mps' | 'lp'): number;

  setup(): number;
  step(): number;
  solve(options?: { stopAtLimits?: boolean }): number;
  run(options?: RunOptions): Promise<Outcome>;
  readonly outcome: Outcome | null;
  progress(result?: number): Progress;
  stop(): void;
  readonly isRunning: boolean;
  readonly lastResult: number;

  readonly solution: number[];
  readonly optimalValue: number;
  readonly iteration: number;
  readonly subproblemCount: number;
  readonly subIteration: number;
  readonly totalTime: number;
  readonly hasIncumbent: boolean;
  readonly incumbentValue: number;
  readonly incumbent: number[];
  readonly bestBound: number;
  readonly relativeGap: number;
  readonly openNodeCount: number;
  readonly failureReason: string;
  /** The engine recorded for the next setup(). */
  readonly engine: number;
  /** Records the engine for the next setup(): 0, or 8 for a value that is
   * no engine (nothing changes). */
  setEngine(engine: number): number;

  sensitivityReport(): SensitivityReport;
  limitsReport(): LimitsReport;
}

export interface ZSolverLibrary {
  create(): Solver;
}

export interface LoadOptions {
  /** The bytes of zsolver.wasm. */
  wasmBinary?: ArrayBuffer | Uint8Array;
  /** Where to fetch them, resolved against the module's URL. */
  wasmUrl?: string | URL;
}

export declare function loadZSolver(options?: LoadOptions): Promise<ZSolverLibrary>;
