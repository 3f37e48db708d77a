"""Reading a linear model off a Calc document, the way a linear Solver engine
must: by setting the variable cells and reading what the formulas answer.

With every variable cell at 0 the objective cell gives the objective's
constant and each constraint its two sides; setting one variable at a time to
1 gives that variable's coefficients. A row "left op right" becomes
sum_j (d_j(left) - d_j(right)) x_j  op  right(0) - left(0), so a right-hand
side may be a number, a constant cell or a formula of the variables.

Nothing guarantees that the formulas are linear. Two checks refuse models
that are not: a probe with every variable moved at once must give what the
coefficients predict, and the solution written into the cells must reproduce
the objective and every row. Products of variables, powers and most
piecewise formulas fail one of them and are refused with a status saying
which cell broke linearity, instead of a wrong answer.
"""
import math

import zsolver_lib as zl

LESS_EQUAL, EQUAL, GREATER_EQUAL = "LESS_EQUAL", "EQUAL", "GREATER_EQUAL"
INTEGER, BINARY = "INTEGER", "BINARY"
RELATIONS = {LESS_EQUAL: zl.LESS_EQUAL, EQUAL: zl.EQUAL, GREATER_EQUAL: zl.GREATER_EQUAL}
SYMBOLS = {LESS_EQUAL: "<=", EQUAL: "=", GREATER_EQUAL: ">="}

# Relative tolerance of the linearity checks, against the size of the terms
# that make up a value (so that rounding in long sums is not taken for a
# non-linear formula).
LINEAR_TOLERANCE = 1e-9


class ModelError(Exception):
    """A model that this engine does not hand to the library. The message is
    the status shown to the user."""


class NotLinear(ModelError):
    pass


def column_name(col):
    name = ""
    col += 1
    while col:
        col, rem = divmod(col - 1, 26)
        name = chr(ord("A") + rem) + name
    return name


def key(addr):
    return (addr.Sheet, addr.Column, addr.Row)


def is_address(value):
    return all(hasattr(value, f) for f in ("Sheet", "Column", "Row"))


class Row:
    """One constraint row as the user gave it."""

    def __init__(self, left, operator, right):
        self.left = left
        self.operator = operator
        self.right = right  # a cell address or a float


class SheetModel:
    """The cells of one Solver model in one document."""

    def __init__(self, doc, objective, variables, constraints, all_integer=False):
        if doc is None:
            raise ModelError("No document is set.")
        if objective is None:
            raise ModelError("No objective cell is set.")
        if not variables:
            raise ModelError("No variable cells are set.")
        self.doc = doc
        self.sheets = doc.Sheets
        self.objective = objective
        self.variables = list(variables)
        self.index = {}
        for j, v in enumerate(self.variables):
            if key(v) in self.index:
                raise ModelError("The variable cell %s is given twice." % self.name(v))
            self.index[key(v)] = j
        self.var_cells = [self.cell(v) for v in self.variables]
        self.obj_cell = self.cell(objective)
        if key(objective) in self.index:
            raise ModelError("The objective cell %s is also a variable cell." % self.name(objective))
        self.rows = []
        integers, binaries = set(), set()
        for c in constraints or ():
            op = c.Operator.value
            if op in (INTEGER, BINARY):
                j = self.index.get(key(c.Left))
                if j is None:
                    raise ModelError("The cell %s is declared %s but is not a variable cell."
                                     % (self.name(c.Left), op.lower()))
                (integers if op == INTEGER else binaries).add(j)
            elif op in RELATIONS:
                right = c.Right
                if is_address(right):
                    self.cell(right)
                elif isinstance(right, (int, float)) and not isinstance(right, bool):
                    right = float(right)
                    if not math.isfinite(right):
                        raise ModelError("The constraint on %s has a right-hand side that is "
                                         "not a finite number." % self.name(c.Left))
                else:
                    raise ModelError("The constraint on %s has no right-hand side."
                                     % self.name(c.Left))
                self.rows.append(Row(c.Left, op, right))
            else:
                raise ModelError("Unknown constraint operator %s." % op)
        if all_integer:
            integers |= set(range(len(self.variables)))
        self.binaries = sorted(binaries)
        self.integers = sorted(integers - binaries)
        self.left_cells = [self.cell(r.left) for r in self.rows]
        self.right_cells = [self.cell(r.right) if is_address(r.right) else None
                            for r in self.rows]
        self.saved = None

    # --- cells

    def cell(self, addr):
        try:
            return self.sheets.getByIndex(addr.Sheet).getCellByPosition(addr.Column, addr.Row)
        except Exception:
            raise ModelError("The cell (sheet %d, column %d, row %d) does not exist."
                             % (addr.Sheet + 1, addr.Column + 1, addr.Row + 1))

    def name(self, addr):
        try:
            sheet = self.sheets.getByIndex(addr.Sheet).Name
        except Exception:
            sheet = "Sheet%d" % (addr.Sheet + 1)
        if any(ch in sheet for ch in " .'-") or not sheet[:1].isalpha():
            sheet = "'%s'" % sheet.replace("'", "''")
        return "$%s.$%s$%d" % (sheet, column_name(addr.Column), addr.Row + 1)

    def value(self, cell, addr):
        if cell.getError() != 0:
            raise ModelError("The cell %s shows an error." % self.name(addr))
        return cell.getValue()

    def read(self):
        """(objective, lefts, rights) as the cells show them now."""
        f = self.value(self.obj_cell, self.objective)
        lefts = [self.value(c, r.left) for c, r in zip(self.left_cells, self.rows)]
        rights = [self.value(c, r.right) if c is not None else r.right
                  for c, r in zip(self.right_cells, self.rows)]
        return f, lefts, rights

    def set_variables(self, values):
        for cell, v in zip(self.var_cells, values):
            cell.setValue(v)

    def holds(self, values):
        """Whether every variable cell still holds the value given (a plain
        number, as set_variables wrote it)."""
        for cell, v in zip(self.var_cells, values):
            if cell.getType().value != "VALUE" or cell.getValue() != v:
                return False
        return True

    def save(self):
        """Remembers every variable cell's content for restore()."""
        self.f_original = self.obj_cell.getValue()
        self.saved = []
        for cell in self.var_cells:
            kind = cell.getType().value
            if kind == "VALUE":
                self.saved.append((kind, cell.getValue()))
            else:
                self.saved.append((kind, cell.getFormula()))

    def restore(self):
        for cell, (kind, content) in zip(self.var_cells, self.saved or ()):
            if kind == "VALUE":
                cell.setValue(content)
            else:
                cell.setFormula(content)

    def original_values(self):
        return [content if kind == "VALUE" else None for kind, content in self.saved]

    # --- the model

    def probe(self):
        """Reads the coefficients and checks them with a second probe. Needs
        automatic recalculation on. Leaves every variable cell at 0."""
        n = len(self.variables)
        zeros = [0.0] * n
        self.set_variables(zeros)
        self.f0, lefts0, rights0 = self.read()
        self.d0 = [l - r for l, r in zip(lefts0, rights0)]
        self.c = []
        self.a = [[0.0] * n for _ in self.rows]
        for j, cell in enumerate(self.var_cells):
            cell.setValue(1.0)
            f, lefts, rights = self.read()
            cell.setValue(0.0)
            self.c.append(f - self.f0)
            for i, (l, r) in enumerate(zip(lefts, rights)):
                self.a[i][j] = (l - r) - self.d0[i]
        # Every variable at a different value that is neither 0 nor 1.
        probe = [1.0 + 1.0 / (j + 2) for j in range(n)]
        self.set_variables(probe)
        try:
            self.check(probe, "a trial point")
        finally:
            self.set_variables(zeros)
        model = zl.Model(c=list(self.c), constant=self.f0,
                         integers=list(self.integers), binaries=list(self.binaries))
        for i, row in enumerate(self.rows):
            model.rows.append(list(self.a[i]))
            model.rhs.append(-self.d0[i])
            model.relations.append(RELATIONS[row.operator])
        return model

    def check(self, x, where):
        """Raises NotLinear unless the cells, with the variables at x, show
        what the linear model predicts."""
        f, lefts, rights = self.read()
        want = self.f0 + sum(c * v for c, v in zip(self.c, x))
        scale = abs(self.f0) + sum(abs(c * v) for c, v in zip(self.c, x))
        if not close(f, want, scale):
            raise NotLinear(
                "The model is not linear: at %s the objective cell %s shows %.15g, "
                "a linear model gives %.15g." % (where, self.name(self.objective), f, want))
        for i, row in enumerate(self.rows):
            got = lefts[i] - rights[i]
            want = self.d0[i] + sum(a * v for a, v in zip(self.a[i], x))
            scale = abs(self.d0[i]) + sum(abs(a * v) for a, v in zip(self.a[i], x))
            if not close(got, want, scale):
                raise NotLinear(
                    "The model is not linear: at %s the constraint %s %s %s does not "
                    "follow its coefficients." % (where, self.name(row.left),
                                                  SYMBOLS[row.operator], self.right_text(row)))
        return f, lefts, rights

    def right_text(self, row):
        return self.name(row.right) if is_address(row.right) else "%.15g" % row.right


def close(got, want, scale):
    return abs(got - want) <= LINEAR_TOLERANCE * max(1.0, scale, abs(got), abs(want))
