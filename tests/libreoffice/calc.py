"""Small helpers to build Solver models in a Calc document and run an engine
on them the way the Solver dialog does."""
import re
import threading

import uno
import unohelper
from com.sun.star.awt import XCallback

OPERATORS = {"<=": "LESS_EQUAL", "=": "EQUAL", ">=": "GREATER_EQUAL",
             "int": "INTEGER", "bin": "BINARY"}


def parse(ref):
    """'B3' -> (column, row), both from 0."""
    m = re.fullmatch(r"([A-Z]+)(\d+)", ref)
    col = 0
    for ch in m.group(1):
        col = col * 26 + ord(ch) - ord("A") + 1
    return col - 1, int(m.group(2)) - 1


def address(ref, sheet=0):
    col, row = parse(ref)
    return uno.createUnoStruct("com.sun.star.table.CellAddress", sheet, col, row)


def cell(doc, ref, sheet=0):
    col, row = parse(ref)
    return doc.Sheets.getByIndex(sheet).getCellByPosition(col, row)


def put(doc, cells, sheet=0):
    """cells: {'A1': 'text', 'B2': 3.0, 'C2': '=B2*2'}."""
    for ref, v in cells.items():
        c = cell(doc, ref, sheet)
        if isinstance(v, str):
            if v.startswith("="):
                c.setFormula(v)
            else:
                c.setString(v)
        else:
            c.setValue(v)


def constraint(left, op, right=None):
    """right: a cell reference ('D5') or a number."""
    c = uno.createUnoStruct("com.sun.star.sheet.SolverConstraint")
    c.Left = address(left)
    c.Operator = uno.Enum("com.sun.star.sheet.SolverConstraintOperator", OPERATORS[op])
    if isinstance(right, str):
        c.Right = address(right)
    elif right is not None:
        c.Right = float(right)
    return c


def run(office, implementation, doc, objective, variables, constraints, maximize=True,
        write_solution=True, **options):
    """Creates the engine, sets the model and the options, solves. Returns the
    engine, on which Success, StatusDescription and the rest can be read.
    With write_solution (the default) the solve runs as the Solver dialog
    runs it: on the office's main thread, the solution written cell by cell
    after it (every engine leaves that to the dialog)."""
    engine = office.create(implementation)
    engine.Document = doc
    engine.Objective = address(objective)
    engine.Variables = tuple(address(v) for v in variables)
    engine.Constraints = tuple(constraint(*c) for c in constraints)
    engine.Maximize = maximize
    for name, value in options.items():
        engine.setPropertyValue(name, value)
    if write_solution:
        on_main_thread(office, lambda: dialog_solve(doc, engine, variables))
    else:
        engine.solve()
    return engine


def dialog_solve(doc, engine, variables):
    """What the dialog does on Solve: the solve, then the solution written
    cell by cell (one undo step each, as the dialog's own writes)."""
    engine.solve()
    if engine.Success:
        for ref, v in zip(variables, engine.Solution):
            cell(doc, ref).setValue(v)


class _Callback(unohelper.Base, XCallback):
    def __init__(self, work):
        self.work, self.error, self.done = work, None, threading.Event()

    def notify(self, data):
        try:
            self.work()
        except BaseException as e:  # handed to the waiting test
            self.error = e
        finally:
            self.done.set()


def on_main_thread(office, work, timeout=110):
    """Runs work on the office's main thread, as the dialog runs: the calls
    it makes into the office are made on that thread (a remote bridge keeps
    a call's thread for the calls it makes back), so nothing the office
    queues for its main loop runs between them."""
    callback = _Callback(work)
    office.create("com.sun.star.awt.AsyncCallback").addCallback(callback, None)
    if not callback.done.wait(timeout):
        raise RuntimeError("the office's main thread did not run the work")
    if callback.error is not None:
        raise callback.error


def values(doc, refs):
    return [cell(doc, r).getValue() for r in refs]


def contents(doc, refs):
    """What each cell holds: (type, formula) — enough to tell a number, an
    empty cell and a formula apart."""
    out = []
    for r in refs:
        c = cell(doc, r)
        out.append((c.getType().value, c.getFormula()))
    return out
