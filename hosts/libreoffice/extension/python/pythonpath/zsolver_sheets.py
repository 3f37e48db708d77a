"""The three report sheets written after an optimal solve: "Answer Report",
"Sensitivity Report" and "Limits Report", each a new sheet at the end of the
document ("Answer Report 2" and so on when the name is taken, so that an
earlier report is never overwritten).

Their content is that of the command-line solver's reports:
- Answer: the result in words and code, the objective value, iterations,
  subproblems and time; each variable's original and final value; each
  constraint's value, relation, right-hand side, binding or not, and slack.
- Sensitivity: each variable's final value, reduced cost, objective
  coefficient and allowable increase and decrease; each constraint's final
  value, shadow price, right-hand side and allowable increase and decrease.
  An unlimited allowance is 1E+30, as spreadsheet users know it.
- Limits: each variable's value, its lower limit and the objective there, its
  upper limit and the objective there (an unlimited direction as -1E+30 or
  1E+30, with "-" for the objective there).

Shadow prices and right-hand-side allowances refer to the rows as the user
wrote them: the library reports a row whose right-hand side is negative as
the negated row (its tableau holds it so), which this module turns back
(shadow price negated, increase and decrease exchanged).
"""
import datetime
import math

import zsolver_lib as zl
import zsolver_model as zm

BOLD = 150.0
INFINITE = 1e30
LABEL_SCAN = 100  # cells searched to the left and above for a label


def finite(v):
    """A report number as a cell value: magnitudes from 1E+30 up (the
    library's unlimited values) become +-1E+30."""
    if v is None or math.isnan(v):
        return "n/a"
    if v >= INFINITE:
        return INFINITE
    if v <= -INFINITE:
        return -INFINITE
    return v


def label(doc, addr):
    """The cell's name as a spreadsheet report gives it: the nearest text to
    its left in its row and the nearest text above it in its column."""
    sheet = doc.Sheets.getByIndex(addr.Sheet)
    parts = []
    if addr.Column > 0:
        first = max(0, addr.Column - LABEL_SCAN)
        row = sheet.getCellRangeByPosition(first, addr.Row, addr.Column - 1,
                                           addr.Row).getDataArray()[0]
        parts += [v for v in reversed(row) if isinstance(v, str) and v.strip()][:1]
    if addr.Row > 0:
        first = max(0, addr.Row - LABEL_SCAN)
        col = sheet.getCellRangeByPosition(addr.Column, first, addr.Column,
                                           addr.Row - 1).getDataArray()
        parts += [r[0] for r in reversed(col) if isinstance(r[0], str) and r[0].strip()][:1]
    return " ".join(p.strip() for p in parts)


def slack(operator, left, right):
    if operator == zm.LESS_EQUAL:
        return right - left
    if operator == zm.GREATER_EQUAL:
        return left - right
    return abs(left - right)


def is_binding(s, right):
    return abs(s) <= 1e-9 * max(1.0, abs(right))


def user_rows(model, rows):
    """The library's row items for the user's rows, turned back to the rows
    as written (see the module comment)."""
    out = []
    for i in range(min(len(model.rows), len(rows))):
        value, inc, dec = rows[i]
        if model.rhs[i] < 0:
            value, inc, dec = -value, dec, inc
        out.append((value, inc, dec))
    return out


def new_sheet(doc, base):
    sheets = doc.Sheets
    name, k = base, 1
    while sheets.hasByName(name):
        k += 1
        name = "%s %d" % (base, k)
    sheets.insertNewByName(name, sheets.getCount())
    return sheets.getByName(name)


def fill(sheet, report):
    """Writes the report's lines from A1. The columns take the width of the
    tables; the free lines (title, result, notes) are written afterwards and
    run over into the empty cells beside them, so they do not widen a column."""
    lines = report.lines
    width = max(len(line) for line in lines)
    rows = [tuple("" if v is None else v for v in list(line) + [""] * (width - len(line)))
            for line in lines]
    tables = tuple(("",) * width if i in report.free else row for i, row in enumerate(rows))
    sheet.getCellRangeByPosition(0, 0, width - 1, len(rows) - 1).setDataArray(tables)
    sheet.getColumns().OptimalWidth = True
    for i in sorted(report.free):
        sheet.getCellRangeByPosition(0, i, width - 1, i).setDataArray((rows[i],))
    for r in report.bold:
        sheet.getCellRangeByPosition(0, r, width - 1, r).CharWeight = BOLD


class Report:
    def __init__(self, title):
        self.lines, self.bold, self.free = [], [0], set()
        self.note(title)

    def head(self, *cells):
        self.bold.append(len(self.lines))
        self.lines.append(list(cells))

    def add(self, *cells):
        self.lines.append(list(cells))

    def note(self, *cells):
        self.free.add(len(self.lines))
        self.lines.append(list(cells))


def write_reports(doc, sm, model, outcome, lefts, rights, status):
    """sm: the SheetModel; model: the model handed to the library; outcome:
    its Outcome with the reports read; lefts and rights: the constraint sides
    at the solution."""
    stamp = datetime.datetime.now().strftime("%Y-%m-%d %H:%M:%S")
    var_names = [(sm.name(v), label(doc, v)) for v in sm.variables]
    row_names = [(sm.name(r.left), label(doc, r.left)) for r in sm.rows]
    obj_name = (sm.name(sm.objective), label(doc, sm.objective))
    objective = sm.obj_cell.getValue()
    kinds = ["Continuous"] * len(sm.variables)
    for j in sm.integers:
        kinds[j] = "Integer"
    for j in sm.binaries:
        kinds[j] = "Binary"
    sense = "Maximize" if model.maximize else "Minimize"
    x = outcome.solution

    a = Report("zsolver Answer Report")
    a.note("Created", stamp)
    a.note("Result", status)
    a.add("Result code", outcome.result, zl.RESULT_NAMES.get(outcome.result, ""))
    a.add("Objective", sense)
    a.add("Iterations", outcome.iterations)
    a.add("Subproblems", outcome.subproblems)
    a.add("Time (s)", outcome.seconds)
    a.add()
    a.head("Objective Cell", "Name", "Original Value", "Final Value")
    a.add(obj_name[0], obj_name[1], sm.f_original, objective)
    a.add()
    a.head("Variable Cells", "Name", "Original Value", "Final Value", "Type")
    for (cell, name), orig, v, kind in zip(var_names, sm.original_values(), x, kinds):
        a.add(cell, name, orig, v, kind)
    a.add()
    a.head("Constraints", "Name", "Cell Value", "Relation", "Right-hand Side", "Status", "Slack")
    for (cell, name), row, l, r in zip(row_names, sm.rows, lefts, rights):
        s = slack(row.operator, l, r)
        a.add(cell, name, l, zm.SYMBOLS[row.operator], r,
              "Binding" if is_binding(s, r) else "Not binding", s)

    s = Report("zsolver Sensitivity Report")
    s.note("Created", stamp)
    if model.integers or model.binaries:
        s.note("Integer model: the values describe the linear relaxation (integer "
              "conditions dropped) at the root of the search.")
    s.add()
    s.head("Variable Cells", "Name", "Final Value", "Reduced Cost", "Objective Coefficient",
           "Allowable Increase", "Allowable Decrease")
    for (cell, name), v, item, c in zip(var_names, x, outcome.sensitivity_variables or (),
                                        model.c):
        s.add(cell, name, v, finite(item[0]), c, finite(item[1]), finite(item[2]))
    s.add()
    s.head("Constraints", "Name", "Final Value", "Shadow Price", "Right-hand Side",
           "Allowable Increase", "Allowable Decrease")
    rows = user_rows(model, outcome.sensitivity_rows or ())
    for (cell, name), l, r, item in zip(row_names, lefts, rights, rows):
        s.add(cell, name, l, finite(item[0]), r, finite(item[1]), finite(item[2]))

    lim = Report("zsolver Limits Report")
    lim.note("Created", stamp)
    lim.add()
    lim.head("Objective Cell", "Name", "Value")
    lim.add(obj_name[0], obj_name[1], objective)
    lim.add()
    lim.head("Variable Cells", "Name", "Value", "Lower Limit", "Objective Result",
             "Upper Limit", "Objective Result")
    for (cell, name), v, item in zip(var_names, x, outcome.limits or ()):
        # At an unlimited end the objective is no number worth showing.
        at_lower = "-" if abs(item[0]) >= INFINITE else finite(item[2])
        at_upper = "-" if abs(item[1]) >= INFINITE else finite(item[3])
        lim.add(cell, name, v, finite(item[0]), at_lower, finite(item[1]), at_upper)

    for title, rep in (("Answer Report", a), ("Sensitivity Report", s), ("Limits Report", lim)):
        fill(new_sheet(doc, title), rep)
