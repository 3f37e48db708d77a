// The demo's solver: runs in a module Web Worker, so that the page stays
// responsive while the library works one NextStep (one pass) at a time.
//
// Messages in:  { type: 'solve', text }   LP text to parse and solve
//               { type: 'stop' }           end the solve under way
// Messages out: { type: 'ready' }
//               { type: 'progress', iteration, subproblems, subIteration }
//               { type: 'error', message }
//               { type: 'done', result, resultName, stopped, proven,
//                 solution, objective, bestBound, gap, ... }
import { loadZSolver } from '../src/index.mjs';
import { parseLp } from '../src/lp.mjs';

const library = loadZSolver();
let abort = null;

self.onmessage = async (event) => {
  const message = event.data;
  if (message.type === 'stop') {
    abort?.abort();
    return;
  }
  if (message.type !== 'solve' || abort !== null) return;
  let parsed;
  try {
    parsed = parseLp(message.text);
  } catch (e) {
    self.postMessage({ type: 'error', message: e.message });
    return;
  }
  const zs = await library;
  const solver = zs.create();
  abort = new AbortController();
  try {
    solver.setModel(parsed.model);
    // The module's defaults: no limit on the search, the Stop button is the
    // limit; run() steps a slice of passes at a time.
    let lastPost = 0;
    const outcome = await solver.run({
      sliceMs: 25,
      signal: abort.signal,
      onProgress: (p) => {
        const now = Date.now();
        if (now - lastPost < 100) return;
        lastPost = now;
        self.postMessage({ type: 'progress', ...p });
      },
    });
    // The outcome: the optimum, or after Stop the best integer solution
    // found (solution null when there is none), with its bound and gap.
    const done = {
      type: 'done',
      result: outcome.result,
      resultName: outcome.status,
      stopped: outcome.stopped,
      proven: outcome.proven,
      solution: outcome.solution,
      objective: outcome.objective,
      bestBound: outcome.bestBound,
      gap: outcome.gap,
      iteration: outcome.iterations,
      subproblems: outcome.subproblems,
      seconds: outcome.seconds,
      names: parsed.names,
      modelRowCount: parsed.modelRowCount,
    };
    if (outcome.proven) {
      done.sensitivity = solver.sensitivityReport();
      done.limits = solver.limitsReport();
    }
    self.postMessage(done);
  } catch (e) {
    self.postMessage({ type: 'error', message: String(e.message ?? e) });
  } finally {
    solver.release();
    abort = null;
  }
};

library.then(
  () => self.postMessage({ type: 'ready' }),
  (e) => self.postMessage({ type: 'error', message: `loading zsolver.wasm: ${e.message ?? e}` }),
);
