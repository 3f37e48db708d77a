// The demo's grid of coefficients: one column per variable (name, objective
// coefficient, a coefficient per constraint, integer or not) and per row a
// relation and a right-hand side. The grid is turned into LP text, which
// the worker solves like any typed model.
const relations = ['<=', '=', '>='];

// An input of the grid; label is its accessible name ("Row 2, coefficient
// of x2"), since a cell of a table gives it none.
function cell(value, className, label) {
  const input = document.createElement('input');
  input.type = 'text';
  input.value = value;
  if (className) input.className = className;
  input.setAttribute('aria-label', label);
  return input;
}

function td(child) {
  const el = document.createElement('td');
  if (child) el.append(child);
  return el;
}

function th(text, scope) {
  const el = document.createElement('th');
  el.textContent = text;
  if (scope) el.scope = scope;
  return el;
}

// Fills `table` with an editable grid of `rows` constraints and `cols`
// variables; `values` ({ names, c, a, rel, b, integers }) gives the start.
export function buildGrid(table, rows, cols, values = {}) {
  table.replaceChildren();
  const head = document.createElement('tr');
  head.append(th('Variable', 'col'));
  for (let j = 0; j < cols; ++j) {
    head.append(td(cell(values.names?.[j] ?? `x${j + 1}`, 'name', `Name of variable ${j + 1}`)));
  }
  head.append(th('Relation', 'col'), th('Right-hand side', 'col'));
  const objective = document.createElement('tr');
  objective.append(th('Objective', 'row'));
  for (let j = 0; j < cols; ++j) {
    objective.append(td(cell(values.c?.[j] ?? 0, 'c', `Objective coefficient of variable ${j + 1}`)));
  }
  objective.append(td(), td());
  table.append(head, objective);
  for (let i = 0; i < rows; ++i) {
    const tr = document.createElement('tr');
    tr.className = 'row';
    tr.append(th(`Row ${i + 1}`, 'row'));
    for (let j = 0; j < cols; ++j) {
      tr.append(td(cell(values.a?.[i]?.[j] ?? 0, 'a', `Row ${i + 1}, coefficient of variable ${j + 1}`)));
    }
    const select = document.createElement('select');
    select.setAttribute('aria-label', `Relation of row ${i + 1}`);
    for (const r of relations) select.append(new Option(r, r));
    select.value = values.rel?.[i] ?? '<=';
    tr.append(td(select), td(cell(values.b?.[i] ?? 0, 'b', `Right-hand side of row ${i + 1}`)));
    table.append(tr);
  }
  const kinds = document.createElement('tr');
  kinds.append(th('Integer', 'row'));
  for (let j = 0; j < cols; ++j) {
    const box = document.createElement('input');
    box.type = 'checkbox';
    box.className = 'integer';
    box.checked = values.integers?.includes(j) ?? false;
    box.setAttribute('aria-label', `Variable ${j + 1} is integer`);
    kinds.append(td(box));
  }
  kinds.append(td(), td());
  table.append(kinds);
}

// The grid as LP text; throws an Error naming the first cell that holds no
// number or name.
export function gridToLp(table, sense) {
  const names = [...table.querySelectorAll('input.name')].map((e) => e.value.trim());
  names.forEach((n, j) => {
    if (!/^[A-Za-z_][A-Za-z0-9_]*$/.test(n)) throw new Error(`variable ${j + 1}: "${n}" is not a name`);
  });
  const number = (input, what) => {
    const v = Number(input.value.trim() === '' ? 0 : input.value);
    if (!Number.isFinite(v)) throw new Error(`${what}: "${input.value}" is not a number`);
    return v;
  };
  const expression = (inputs, what) => {
    const terms = inputs.map((input, j) => [number(input, `${what}, ${names[j]}`), names[j]])
      .filter(([k]) => k !== 0)
      .map(([k, n], t) => `${k < 0 ? '-' : t === 0 ? '' : '+'} ${Math.abs(k)} ${n}`.trim());
    return terms.length ? terms.join(' ') : `0 ${names[0]}`;
  };
  const lines = [sense === 'min' ? 'Minimize' : 'Maximize'];
  lines.push(`  obj: ${expression([...table.querySelectorAll('input.c')], 'objective')}`);
  lines.push('Subject To');
  [...table.querySelectorAll('tr.row')].forEach((tr, i) => {
    const lhs = expression([...tr.querySelectorAll('input.a')], `row ${i + 1}`);
    const rel = tr.querySelector('select').value;
    const rhs = number(tr.querySelector('input.b'), `row ${i + 1}, right-hand side`);
    lines.push(`  R${i + 1}: ${lhs} ${rel} ${rhs}`);
  });
  const integers = [...table.querySelectorAll('input.integer')]
    .map((box, j) => (box.checked ? names[j] : null)).filter(Boolean);
  if (integers.length) lines.push('Generals', `  ${integers.join(' ')}`);
  lines.push('End');
  return lines.join('\n');
}
