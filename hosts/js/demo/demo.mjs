// The demo page: hands the LP text to the worker, shows its progress, and
// fills the answer, sensitivity and limits tables from its final message.
import { buildGrid, gridToLp } from './grid.mjs';

const examples = {
  'product-mix': `\\ Product mix: two products share two resources.
Maximize
  profit: 5 x + 4 y
Subject To
  machine: 6 x + 4 y <= 24
  labour:  x + 2 y <= 6
End
`,
  workshop: `\\ A workshop's chairs, tables and shelves; tables are made whole.
Maximize
  profit: 50 chairs + 110 tables + 70 shelves
Subject To
  wood:      4 chairs + 17 tables + 10 shelves <= 400
  labour:    8 chairs + 13 tables + 11 shelves <= 440
  finishing: 2 chairs +  5 tables +  3 shelves <= 135
Bounds
  chairs <= 30
Generals
  tables
End
`,
  // A strongly correlated knapsack of thirty items: the search finds good
  // integer solutions early and takes a long time to prove the best one.
  long: (() => {
    const value = [22, 29, 55, 55, 52, 18, 51, 52, 40, 18, 29, 17, 50, 23, 33, 41, 24, 49, 22, 51, 34,
      50, 58, 26, 21, 52, 51, 55, 27, 38];
    const items = value.map((_, j) => `item${j + 1}`);
    const terms = (coefs) => coefs.map((k, j) => `${k} ${items[j]}`).reduce((rows, t, k) => {
      if (k % 6 === 0) rows.push([]);
      rows[rows.length - 1].push(t);
      return rows;
    }, []).map((r) => r.join(' + ')).join('\n    + ');
    return `\\ A long integer search: press Stop to see the best solution found so far.
Maximize
  value: ${terms(value)}
Subject To
  capacity: ${terms(value.map((v) => v - 5))} <= 496.5
Binaries
  ${items.join(' ')}
End
`;
  })(),
};

const $ = (id) => document.getElementById(id);
const modelBox = $('model');
const solveButton = $('solve');
const stopButton = $('stop');
const progress = $('progress');

modelBox.value = examples['product-mix'];

// The grid starts as the product mix; changing a dimension keeps what fits.
const grid = $('grid');
const gridValues = () => ({
  names: [...grid.querySelectorAll('input.name')].map((e) => e.value),
  c: [...grid.querySelectorAll('input.c')].map((e) => e.value),
  a: [...grid.querySelectorAll('tr.row')].map((tr) => [...tr.querySelectorAll('input.a')].map((e) => e.value)),
  rel: [...grid.querySelectorAll('tr.row select')].map((e) => e.value),
  b: [...grid.querySelectorAll('tr.row input.b')].map((e) => e.value),
  integers: [...grid.querySelectorAll('input.integer')].flatMap((e, j) => (e.checked ? [j] : [])),
});
buildGrid(grid, 2, 2, { names: ['x', 'y'], c: [5, 4], a: [[6, 4], [1, 2]], rel: ['<=', '<='], b: [24, 6] });
for (const id of ['grid-rows', 'grid-cols']) {
  $(id).addEventListener('change', () => {
    const rows = Math.max(0, Math.min(30, Number($('grid-rows').value) || 0));
    const cols = Math.max(1, Math.min(30, Number($('grid-cols').value) || 1));
    buildGrid(grid, rows, cols, gridValues());
  });
}
const gridMode = () => $('mode-grid').checked;
for (const id of ['mode-text', 'mode-grid']) {
  $(id).addEventListener('change', () => {
    modelBox.hidden = gridMode();
    $('grid-editor').hidden = !gridMode();
  });
}
for (const name of Object.keys(examples)) {
  $(`example-${name}`).addEventListener('click', () => {
    modelBox.value = examples[name];
    $('mode-text').checked = true;
    modelBox.hidden = false;
    $('grid-editor').hidden = true;
  });
}

const worker = new Worker(new URL('./worker.mjs', import.meta.url), { type: 'module' });
let solving = false;

function setStatus(text, isError = false) {
  progress.textContent = text;
  progress.classList.toggle('error', isError);
}

// Solve and Stop are never disabled (a disabled button drops the focus):
// aria-disabled says which one works now, and a click on the other does
// nothing. The focus stays where the user put it.
let ready = false;
function setSolving(on) {
  solving = on;
  solveButton.setAttribute('aria-disabled', String(on || !ready));
  stopButton.setAttribute('aria-disabled', String(!on));
}

// Numbers as a spreadsheet shows them: 10 significant digits, no -0, and
// the reports' 1e30 as "none".
function fmt(v) {
  if (Math.abs(v) >= 1e30) return 'none';
  if (v === 0) return '0';
  return String(Number(v.toPrecision(10)));
}

function fill(tableId, rows) {
  const body = $(tableId).tBodies[0];
  body.replaceChildren(...rows.map((cells) => {
    const tr = document.createElement('tr');
    for (const c of cells) {
      const td = document.createElement('td');
      td.textContent = typeof c === 'number' ? fmt(c) : c;
      tr.append(td);
    }
    return tr;
  }));
}

// The answer; the reports only for a proven optimum. After Stop or a limit
// the answer is the best integer solution found, with its bound and gap.
function showResults(m) {
  const names = m.names.variables;
  if (m.proven) {
    $('objective').textContent = `${m.resultName}: objective ${fmt(m.objective)}`;
  } else {
    $('objective').textContent = `${m.resultName}: best integer solution found, objective ${fmt(m.objective)}` +
      (m.bestBound === null ? '' : `, bound ${fmt(m.bestBound)}, gap ${fmt(100 * m.gap)} %`) +
      ' (not proven optimal)';
  }
  fill('answer', names.map((v, j) => [v, m.solution[j]]));
  $('reports').hidden = !m.proven;
  $('results').hidden = false;
  if (!m.proven) return;
  fill('sensitivity-variables', m.sensitivity.variables.map((item, j) => [
    names[j] ?? `x${j + 1}`, m.solution[j], item.value, item.allowableIncrease, item.allowableDecrease]));
  // The report has one entry per row of the solver's tableau: the model's
  // rows first, then any rows the library adds itself (binary bounds).
  fill('sensitivity-constraints', m.sensitivity.constraints.map((item, i) => [
    m.names.rows[i] ?? `(solver row ${i + 1})`, item.value, item.allowableIncrease, item.allowableDecrease]));
  const l = m.limits;
  fill('limits', names.map((v, j) => [v, m.solution[j], l.lowerLimit[j], l.objectiveAtLower[j],
    l.upperLimit[j], l.objectiveAtUpper[j]]));
  $('results').hidden = false;
}

worker.onmessage = (event) => {
  const m = event.data;
  if (m.type === 'ready') {
    ready = true;
    setSolving(false);
    setStatus('Ready.');
  } else if (m.type === 'progress') {
    setStatus(`Solving… ${m.iteration} iterations, ${m.subproblems} subproblems`);
  } else if (m.type === 'error') {
    setSolving(false);
    setStatus(m.message, true);
  } else if (m.type === 'done') {
    setSolving(false);
    const counts = `${m.iteration} iterations, ${m.subproblems} subproblems, ${m.seconds.toFixed(2)} s`;
    if (m.stopped || (m.solution && !m.proven)) {
      setStatus(`${m.resultName} after ${counts}: ${m.solution ? 'the best integer solution found is shown'
        : 'no integer solution was found'}.`);
      if (m.solution) showResults(m);
    } else if (m.solution) {
      setStatus(`${m.resultName} after ${counts}.`);
      showResults(m);
    } else {
      setStatus(`${m.resultName} after ${counts}.`, true);
    }
  }
};
worker.onerror = (e) => {
  setSolving(false);
  setStatus(`worker: ${e.message}`, true);
};

solveButton.addEventListener('click', () => {
  if (solving || !ready) return;
  let text = modelBox.value;
  if (gridMode()) {
    try {
      text = gridToLp(grid, $('grid-sense').value);
    } catch (e) {
      setStatus(e.message, true);
      return;
    }
  }
  $('results').hidden = true;
  setSolving(true);
  setStatus('Solving…');
  worker.postMessage({ type: 'solve', text });
});
stopButton.addEventListener('click', () => {
  if (solving) worker.postMessage({ type: 'stop' });
});
