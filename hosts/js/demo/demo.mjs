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
  long: (() => {
    // Thirty yes/no items of nearly equal weight and an odd capacity: the
    // best-first search has to prove a great many subproblems.
    const n = 30;
    const items = Array.from({ length: n }, (_, j) => `item${j + 1}`);
    const value = items.map((v, j) => `${(3 + (j % 5) * 0.001).toFixed(3)} ${v}`);
    const weight = items.map((v, j) => `${(2 + (j % 7) * 0.001).toFixed(3)} ${v}`);
    const lines = (terms) => terms.reduce((rows, t, k) => {
      if (k % 6 === 0) rows.push([]);
      rows[rows.length - 1].push(t);
      return rows;
    }, []).map((r) => r.join(' + ')).join('\n    + ');
    return `\\ A long integer search: press Stop to end it.
Maximize
  value: ${lines(value)}
Subject To
  capacity: ${lines(weight)} <= ${n + 0.5}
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

function setSolving(on) {
  solving = on;
  solveButton.disabled = on;
  stopButton.disabled = !on;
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

function showResults(m) {
  const names = m.names.variables;
  $('objective').textContent = `${m.resultName}: objective ${fmt(m.objective)}`;
  fill('answer', names.map((v, j) => [v, m.solution[j]]));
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
    solveButton.disabled = false;
    setStatus('Ready.');
  } else if (m.type === 'progress') {
    setStatus(`Solving… ${m.iteration} iterations, ${m.subproblems} subproblems`);
  } else if (m.type === 'error') {
    setSolving(false);
    setStatus(m.message, true);
  } else if (m.type === 'done') {
    setSolving(false);
    const counts = `${m.iteration} iterations, ${m.subproblems} subproblems, ${m.seconds.toFixed(2)} s`;
    if (m.stopped) {
      setStatus(`Stopped after ${counts}.`);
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
  if (solving) return;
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
stopButton.addEventListener('click', () => worker.postMessage({ type: 'stop' }));
