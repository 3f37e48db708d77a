// A reader for small models in LP format (the CPLEX-style text that most
// solvers read), giving the model that Solver.setModel takes, with names.
//
//   \ a comment
//   Maximize
//     profit: 5 x + 4 y
//   Subject To
//     wood:   6 x + 4 y <= 24
//     labour: x + 2 y <= 6
//   Bounds
//     y <= 3
//   Generals
//     x
//   End
//
// Sections: Maximize/Minimize (max, min, maximise, minimise, maximum,
// minimum), Subject To (st, s.t., such that), Bounds, Generals (general,
// gen, integers), Binaries (binary, bin), End. A constraint is an optional
// "name:", a linear expression, a relation (<=, =<, <, >=, =>, >, =) and a
// number; the objective may hold a constant term. Bounds: "x free",
// "l <= x <= u", "x <= u", "x >= l", "l <= x", "x = v"; inf and infinity
// (signed) are accepted.
//
// Bounds become the model's lower and upper, which Solver.setModel binds
// (ZSolverSetColumnBounds): a lower bound other than 0 (-Infinity for a
// free variable) in lower, a finite upper bound in upper, both for a fixed
// variable; binaries are the binary list (0..1 is the library's own). The
// rows are the model's, in file order.

export class LpError extends Error {
  constructor(message, line) {
    super(`line ${line}: ${message}`);
    this.line = line;
  }
}

const sectionWords = [
  [/^(maximi[sz]e|maximum|max)$/i, 'max'],
  [/^(minimi[sz]e|minimum|min)$/i, 'min'],
  [/^(subject\s+to|such\s+that|st|s\.t\.)$/i, 'st'],
  [/^bounds?$/i, 'bounds'],
  [/^(generals?|gen|integers?)$/i, 'generals'],
  [/^(binary|binaries|bin)$/i, 'binaries'],
  [/^end$/i, 'end'],
];

function sectionOf(line) {
  for (const [re, name] of sectionWords) if (re.test(line)) return name;
  return null;
}

const tokenRe =
  /\s*(?:(<=|=<|>=|=>|<|>|=)|([+-])|(:)|((?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?)|([A-Za-z_][A-Za-z0-9_.\[\]{}!"#$%&()\/,;?@'`|~]*)|(\*))/y;

// The tokens of one line: {kind: 'rel'|'sign'|'colon'|'num'|'name'|'star', text, line}.
function tokenize(text, line) {
  const tokens = [];
  tokenRe.lastIndex = 0;
  let at = 0;
  while (at < text.length) {
    if (/^\s*$/.test(text.slice(at))) break;
    tokenRe.lastIndex = at;
    const m = tokenRe.exec(text);
    if (m === null) throw new LpError(`unexpected "${text.slice(at).trim()[0]}"`, line);
    at = tokenRe.lastIndex;
    const kinds = ['rel', 'sign', 'colon', 'num', 'name', 'star'];
    const k = kinds.findIndex((_, i) => m[i + 1] !== undefined);
    tokens.push({ kind: kinds[k], text: m[k + 1], line });
  }
  return tokens;
}

const isInfinity = (t) => t?.kind === 'name' && /^inf(inity)?$/i.test(t.text);

class Reader {
  constructor(tokens, endLine) {
    this.tokens = tokens;
    this.at = 0;
    this.endLine = endLine;
  }

  peek(k = 0) {
    return this.tokens[this.at + k];
  }

  next() {
    return this.tokens[this.at++];
  }

  done() {
    return this.at >= this.tokens.length;
  }

  line() {
    return (this.peek() ?? this.tokens[this.tokens.length - 1])?.line ?? this.endLine;
  }

  // A signed number, inf included: the value, or throws.
  number() {
    let sign = 1;
    while (this.peek()?.kind === 'sign') sign *= this.next().text === '-' ? -1 : 1;
    const line = this.line();
    const t = this.next();
    if (t?.kind === 'num') return sign * Number(t.text);
    if (isInfinity(t)) return sign * Infinity;
    throw new LpError('a number was expected', t?.line ?? line);
  }

  // An optional "name:" label.
  label() {
    if (this.peek()?.kind === 'name' && this.peek(1)?.kind === 'colon') {
      const name = this.next().text;
      this.next();
      return name;
    }
    return null;
  }

  // Terms up to a relation or the end: { terms: [[name, coef]], constant }.
  // With stopAtLabel, a "name:" begins the next item and ends this one.
  expression(stopAtLabel) {
    const terms = [];
    let constant = 0;
    let first = true;
    while (!this.done() && this.peek().kind !== 'rel') {
      if (!first && stopAtLabel && this.peek().kind === 'name' && this.peek(1)?.kind === 'colon') break;
      let sign = 1;
      let signs = 0;
      while (this.peek()?.kind === 'sign') {
        sign *= this.next().text === '-' ? -1 : 1;
        ++signs;
      }
      if (!first && signs === 0) throw new LpError('"+" or "-" expected between terms', this.line());
      let coef = 1;
      let hasNumber = false;
      if (this.peek()?.kind === 'num') {
        coef = Number(this.next().text);
        hasNumber = true;
        if (this.peek()?.kind === 'star') this.next();
      }
      const t = this.peek();
      if (t?.kind === 'name' && !isInfinity(t) && !(stopAtLabel && this.peek(1)?.kind === 'colon')) {
        this.next();
        terms.push([t.text, sign * coef]);
      } else if (hasNumber) {
        constant += sign * coef;
      } else {
        throw new LpError('a term was expected', t?.line ?? this.line());
      }
      first = false;
    }
    return { terms, constant };
  }
}

function relationOf(text) {
  if (text === '<=' || text === '=<' || text === '<') return '<=';
  if (text === '>=' || text === '=>' || text === '>') return '>=';
  return '=';
}

// Parses LP text. Returns { model, names: { variables, rows }, sense } where
// model is what Solver.setModel takes (a as rows of coefficients). Throws
// LpError with the line number on malformed input.
export function parseLp(text) {
  const sections = { max: [], min: [], st: [], bounds: [], generals: [], binaries: [] };
  let current = null;
  let objectiveSection = null;
  const lines = text.split(/\r?\n/);
  for (let i = 0; i < lines.length; ++i) {
    const raw = lines[i].replace(/\\.*$/, '').trim();
    if (raw === '') continue;
    const section = sectionOf(raw);
    if (section === 'end') break;
    if (section !== null) {
      if (section === 'max' || section === 'min') {
        if (objectiveSection !== null) throw new LpError('a second objective section', i + 1);
        objectiveSection = section;
      }
      current = section;
      continue;
    }
    if (current === null) throw new LpError('Maximize or Minimize expected first', i + 1);
    if (current === 'bounds' || current === 'generals' || current === 'binaries') {
      sections[current].push(tokenize(raw, i + 1));
    } else {
      sections[current].push(...tokenize(raw, i + 1));
    }
  }
  if (objectiveSection === null) throw new LpError('no objective (Maximize or Minimize)', 1);

  const index = new Map();
  const variables = [];
  const column = (name) => {
    if (!index.has(name)) {
      index.set(name, variables.length);
      variables.push(name);
    }
    return index.get(name);
  };

  const objective = new Reader(sections[objectiveSection], lines.length);
  objective.label();
  const obj = objective.expression(false);
  if (!objective.done()) throw new LpError('unexpected relation in the objective', objective.line());
  for (const [name] of obj.terms) column(name);

  const rows = [];
  const reader = new Reader(sections.st, lines.length);
  while (!reader.done()) {
    const name = reader.label() ?? `R${rows.length + 1}`;
    const line = reader.line();
    const lhs = reader.expression(true);
    if (reader.peek()?.kind !== 'rel') throw new LpError(`row ${name}: a relation was expected`, reader.line());
    const relation = relationOf(reader.next().text);
    const rhs = reader.number();
    if (lhs.terms.length === 0) throw new LpError(`row ${name} has no variables`, line);
    for (const [v] of lhs.terms) column(v);
    rows.push({ name, terms: lhs.terms, relation, rhs: rhs - lhs.constant });
  }

  const lower = new Map();
  const upper = new Map();
  const setBound = (name, rel, value, line) => {
    const j = column(name);
    if (rel === '<=' || rel === '=') upper.set(j, value);
    if (rel === '>=' || rel === '=') lower.set(j, value);
    if (Number.isNaN(value)) throw new LpError('not a number', line);
  };
  for (const tokens of sections.bounds) {
    const line = tokens[0].line;
    const r = new Reader(tokens, line);
    if (tokens.length === 2 && tokens[0].kind === 'name' && /^free$/i.test(tokens[1].text)) {
      column(tokens[0].text);
      lower.set(index.get(tokens[0].text), -Infinity);
      continue;
    }
    if (tokens[0].kind === 'name' && !isInfinity(tokens[0])) {
      // x rel v
      const name = r.next().text;
      const rel = r.next();
      if (rel?.kind !== 'rel') throw new LpError('a bound needs a relation', line);
      setBound(name, relationOf(rel.text), r.number(), line);
    } else {
      // l rel x [rel u]
      const l = r.number();
      const rel = r.next();
      const name = r.next();
      if (rel?.kind !== 'rel' || name?.kind !== 'name') throw new LpError('a bound is "l <= x <= u"', line);
      const flipped = { '<=': '>=', '>=': '<=', '=': '=' }[relationOf(rel.text)];
      setBound(name.text, flipped, l, line);
      if (!r.done()) {
        const rel2 = r.next();
        if (rel2?.kind !== 'rel') throw new LpError('a bound is "l <= x <= u"', line);
        setBound(name.text, relationOf(rel2.text), r.number(), line);
      }
    }
    if (!r.done()) throw new LpError('unexpected text after the bound', line);
  }

  const listed = (lists) => {
    const out = [];
    for (const tokens of lists) {
      for (const t of tokens) {
        if (t.kind !== 'name') throw new LpError('a variable name was expected', t.line);
        out.push(column(t.text));
      }
    }
    return out;
  };
  const integers = listed(sections.generals);
  const binaries = listed(sections.binaries);
  const binarySet = new Set(binaries);

  const n = variables.length;
  const c = new Array(n).fill(0);
  for (const [v, k] of obj.terms) c[index.get(v)] += k;
  const a = [];
  const b = [];
  const relations = [];
  const rowNames = [];
  for (const row of rows) {
    const coefs = new Array(n).fill(0);
    for (const [v, k] of row.terms) coefs[index.get(v)] += k;
    a.push(coefs);
    b.push(row.rhs);
    relations.push(row.relation);
    rowNames.push(row.name);
  }
  const lowerEntries = {};
  const upperEntries = {};
  for (let j = 0; j < n; ++j) {
    if (binarySet.has(j)) continue;
    const l = lower.has(j) ? lower.get(j) : 0;
    const u = upper.has(j) ? upper.get(j) : Infinity;
    if (l > u) throw new LpError(`${variables[j]}: lower bound ${l} above upper bound ${u}`, 1);
    if (l !== 0) lowerEntries[j] = l;
    if (Number.isFinite(u)) upperEntries[j] = u;
  }
  return {
    model: {
      a,
      rows: a.length,
      cols: n,
      b,
      c,
      relations,
      integers: integers.filter((j) => !binarySet.has(j)),
      binaries,
      lower: lowerEntries,
      upper: upperEntries,
      constant: obj.constant,
      sense: objectiveSection,
    },
    names: { variables, rows: rowNames },
    modelRowCount: rows.length,
  };
}
