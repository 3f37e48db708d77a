"""The three report sheets of a successful solve: "Answer Report",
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
  An unlimited allowance is the word "Unlimited". The library gives the
  numbers for the rows as the user wrote them, and for an integer model
  those of the model with its integer variables fixed at the solution, so
  that prices and values agree.
- Limits: each variable's value, its lower limit and the objective there, its
  upper limit and the objective there (an unlimited direction as
  "Unlimited", with "-" for the objective there).

Rounding noise is shown as 0 (zsolver_analysis.shown): a value within 1e-9
of 0, relative to its row's or column's scale; a binding row never shows a
negative slack, and a row the solution misses is "Violated".
"""
import datetime
import math

import zsolver_analysis as za
import zsolver_lib as zl
import zsolver_model as zm

BOLD = 150.0
INFINITE = 1e30
LABEL_SCAN = 100  # cells searched to the left and above for a label


UNLIMITED = "Unlimited"


def finite(v, scale=1.0):
    """A report number as a cell value: magnitudes from 1E+30 up (the
    library's unlimited values) become the word "Unlimited"; rounding noise
    becomes 0."""
    if v is None or math.isnan(v):
        return "n/a"
    if abs(v) >= INFINITE:
        return UNLIMITED if v > 0 else "-" + UNLIMITED
    return za.shown(v, scale)


def _holds_number(sheet, column, row):
    """Whether the cell shows a number (a value or a formula's number)."""
    if column < 0:
        return False
    return isinstance(sheet.getCellRangeByPosition(column, row, column, row)
                      .getDataArray()[0][0], float)


def label(doc, addr):
    """The cell's name from its own header cells: the nearest text to its
    left in its row (the row's header) and, when the cell stands in a table
    (a number beside it in its row) or its row has no header, the nearest
    text above it in its column (the column's header). A total under a
    table ("Total profit" left of it) so keeps its own name alone."""
    sheet = doc.Sheets.getByIndex(addr.Sheet)
    parts = []
    if addr.Column > 0:
        first = max(0, addr.Column - LABEL_SCAN)
        row = sheet.getCellRangeByPosition(first, addr.Row, addr.Column - 1,
                                           addr.Row).getDataArray()[0]
        parts += [v for v in reversed(row) if isinstance(v, str) and v.strip()][:1]
    in_table = (_holds_number(sheet, addr.Column - 1, addr.Row)
                or _holds_number(sheet, addr.Column + 1, addr.Row))
    if addr.Row > 0 and (in_table or not parts):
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


def row_status(operator, left, right, scale):
    """(status, slack as shown) of a constraint at the solution."""
    s = za.shown(slack(operator, left, right), scale)
    if operator == zm.EQUAL:
        return ("Binding" if s == 0 else "Violated"), s
    if s < 0:
        return "Violated", s
    return ("Binding" if s == 0 else "Not binding"), s


def result_words(result):
    """The result code's name for the user: result 2 is an optimum like 1
    (whether it is the only one is a line of its own), so its code name,
    which claims an alternative, is not shown."""
    if result == zl.OPTIMAL_ALTERNATIVE:
        return zl.RESULT_NAMES[zl.OPTIMAL]
    return zl.RESULT_NAMES.get(result, "")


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
    # Bold before the widths are taken: bold headings are wider.
    for r in report.bold:
        sheet.getCellRangeByPosition(0, r, width - 1, r).CharWeight = BOLD
    sheet.getColumns().OptimalWidth = True
    for i in sorted(report.free):
        sheet.getCellRangeByPosition(0, i, width - 1, i).setDataArray((rows[i],))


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
    a.add("Result code", outcome.result, result_words(outcome.result))
    if outcome.result == zl.OPTIMAL_ALTERNATIVE:
        a.note("Alternative optima",
               {True: "another optimal solution exists (checked by the library)",
                False: "none: the optimum is unique (checked by the library)",
                None: "not checked" + (" for an integer model"
                                       if model.integers or model.binaries
                                       else "")}[outcome.alternatives])
    a.add("Objective", sense)
    a.add("Iterations", outcome.iterations)
    a.add("Subproblems", outcome.subproblems)
    a.add("Time (s)", outcome.seconds)
    a.add()
    a.head("Objective Cell", "Name", "Original Value", "Final Value")
    obj_scale = max([1.0] + [abs(c * v) for c, v in zip(model.c, x)])
    a.add(obj_name[0], obj_name[1], sm.f_original, za.shown(objective, obj_scale))
    a.add()
    a.head("Variable Cells", "Name", "Original Value", "Final Value", "Type")
    for (cell, name), orig, v, kind in zip(var_names, sm.original_values(), x, kinds):
        a.add(cell, name, orig, za.shown(v), kind)
    a.add()
    a.head("Constraints", "Name", "Cell Value", "Relation", "Right-hand Side", "Status", "Slack")
    scales = [za.row_scale(a_i, r, x) for a_i, r in zip(model.rows, rights)]
    for (cell, name), row, l, r, scale in zip(row_names, sm.rows, lefts, rights, scales):
        status, s = row_status(row.operator, l, r, max(scale, abs(l)))
        a.add(cell, name, za.shown(l, max(scale, abs(l))), zm.SYMBOLS[row.operator], r,
              status, s)

    s = Report("zsolver Sensitivity Report")
    s.note("Created", stamp)
    variables, tableau = outcome.sensitivity_variables, outcome.sensitivity_rows
    optimal = outcome.result in zl.SOLVED
    if not optimal:
        # A limit stopped the search at its best solution so far: no prices
        # or limits describe it.
        variables, tableau = None, None
        s.note("The search stopped at a limit before its solution was proven optimal: "
               "no sensitivity report.")
    elif model.integers or model.binaries:
        s.note("Integer model: the report of the model with its integer variables "
               "fixed at the solution shown, solved again.")
    s.add()
    s.head("Variable Cells", "Name", "Final Value", "Reduced Cost", "Objective Coefficient",
           "Allowable Increase", "Allowable Decrease")
    for j, ((cell, name), v, item, c) in enumerate(zip(var_names, x, variables or (),
                                                      model.c)):
        scale = za.column_scale(model, j)
        s.add(cell, name, za.shown(v), finite(item[0], scale), c, finite(item[1], scale),
              finite(item[2], scale))
    s.add()
    s.head("Constraints", "Name", "Final Value", "Shadow Price", "Right-hand Side",
           "Allowable Increase", "Allowable Decrease")
    rows = tableau or ()
    prices = max([1.0] + [abs(c) for c in model.c])
    for (cell, name), l, r, item, scale in zip(row_names, lefts, rights, rows, scales):
        s.add(cell, name, za.shown(l, max(scale, abs(l))), finite(item[0], prices), r,
              finite(item[1], scale), finite(item[2], scale))

    lim = Report("zsolver Limits Report")
    lim.note("Created", stamp)
    if not optimal:
        lim.note("The search stopped at a limit before its solution was proven optimal: "
                 "no limits report.")
    lim.add()
    lim.head("Objective Cell", "Name", "Value")
    lim.add(obj_name[0], obj_name[1], za.shown(objective, obj_scale))
    lim.add()
    lim.head("Variable Cells", "Name", "Value", "Lower Limit", "Objective Result",
             "Upper Limit", "Objective Result")
    for (cell, name), v, item in zip(var_names, x, outcome.limits or ()):
        # At an unlimited end the objective is no number worth showing.
        scale = max(1.0, abs(v))
        at_lower = "-" if abs(item[0]) >= INFINITE else finite(item[2], obj_scale)
        at_upper = "-" if abs(item[1]) >= INFINITE else finite(item[3], obj_scale)
        lim.add(cell, name, za.shown(v), finite(item[0], scale), at_lower,
                finite(item[1], scale), at_upper)

    names = []
    for title, rep in (("Answer Report", a), ("Sensitivity Report", s), ("Limits Report", lim)):
        sheet = new_sheet(doc, title)
        fill(sheet, rep)
        names.append(sheet.getName())
    return names
