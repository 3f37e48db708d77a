"""Small helpers to build Solver models in a Calc document and run an engine
on them the way the Solver dialog does."""
import re

import uno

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
        write_solution=False, **options):
    """Creates the engine, sets the model and the options, solves. Returns the
    engine, on which Success, StatusDescription and the rest can be read.
    With write_solution the solution goes into the variable cells afterwards,
    as the Solver dialog does (Calc's own engines leave that to it)."""
    engine = office.create(implementation)
    engine.Document = doc
    engine.Objective = address(objective)
    engine.Variables = tuple(address(v) for v in variables)
    engine.Constraints = tuple(constraint(*c) for c in constraints)
    engine.Maximize = maximize
    for name, value in options.items():
        engine.setPropertyValue(name, value)
    engine.solve()
    if write_solution and engine.Success:
        for ref, v in zip(variables, engine.Solution):
            cell(doc, ref).setValue(v)
    return engine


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
