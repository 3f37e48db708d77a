// Type declarations of zsolver/lp (src/lp.mjs): the LP-format reader.
import type { Model } from './index.js';

/** A malformed LP text: the message and the line it was found on. */
export declare class LpError extends Error {
  line: number;
  constructor(message: string, line: number);
}

export interface ParsedLp {
  /** What Solver.setModel takes (a as rows of coefficients). */
  model: Model & { a: number[][]; rows: number; cols: number };
  names: { variables: string[]; rows: string[] };
  /** How many of the model's rows the text wrote (the rest are bound rows). */
  modelRowCount: number;
}

export declare function parseLp(text: string): ParsedLp;
