"""zsolver as a Calc Solver engine, tested through a real headless office:
listing, options, optima against Calc's own linear engine and the library
called directly, every operator and right-hand-side kind, failures that leave
the cells alone, limits, report sheets and a saved document."""
import math
import os
import random
import re
import subprocess
import tempfile
import time

import pytest

import calc
from conftest import IMPLEMENTATION, LIB_DIR
from direct import Direct

ZS = IMPLEMENTATION
EXACT = dict(NonNegative=True, IntegerTolerance=0.0)


@pytest.fixture(scope="module")
def lib():
    return Direct(LIB_DIR)


def close(a, b, tol=1e-6):
    return abs(a - b) <= tol * max(1.0, abs(a), abs(b))


# --- Models. Each writes itself into a document and knows its own arrays, so
# that the library can be called with them directly.

class Matrix:
    """A model laid out as a user writes one: variables in row 2 under
    column headers, objective coefficients in row 3 with the objective in F3,
    one row per constraint from row 5 on with a label, its coefficients, the
    SUMPRODUCT in column F and the right-hand side in column G. `rhs_cells`
    chooses per row whether the constraint's right side is the cell G or the
    number itself."""

    def __init__(self, c, rows, rhs, rel, maximize=True, integers=(), all_integer=False,
                 rhs_cells=None):
        self.c, self.rows, self.rhs, self.rel = c, rows, rhs, rel
        self.maximize, self.integers, self.all_integer = maximize, list(integers), all_integer
        self.rhs_cells = rhs_cells if rhs_cells is not None else [True] * len(rows)
        n = len(c)
        self.cols = [chr(ord("B") + j) for j in range(n)]
        self.variables = ["%s2" % col for col in self.cols]

    def build(self, doc):
        last = self.cols[-1]
        cells = {"A2": "Units", "A3": "Profit" if self.maximize else "Cost",
                 "F3": "=SUMPRODUCT($B$2:$%s$2;B3:%s3)" % (last, last)}
        for j, col in enumerate(self.cols):
            cells[col + "1"] = "P%d" % (j + 1)
            cells[col + "2"] = 0.0
            cells[col + "3"] = self.c[j]
        self.constraints = []
        for i, row in enumerate(self.rows):
            r = 5 + i
            cells["A%d" % r] = "Resource %d" % (i + 1)
            for j, col in enumerate(self.cols):
                cells["%s%d" % (col, r)] = row[j]
            cells["F%d" % r] = "=SUMPRODUCT($B$2:$%s$2;B%d:%s%d)" % (last, r, last, r)
            cells["G%d" % r] = self.rhs[i]
            right = "G%d" % r if self.rhs_cells[i] else self.rhs[i]
            self.constraints.append(("F%d" % r, self.rel[i], right))
        self.constraints += [(v, "int") for v in (self.variables[j] for j in self.integers)]
        calc.put(doc, cells)
        self.objective = "F3"

    def options(self):
        return dict(EXACT, Integer=self.all_integer)

    def direct(self, lib, **kw):
        ints = list(range(len(self.c))) if self.all_integer else self.integers
        return lib.solve(self.c, self.rows, self.rhs, self.rel, self.maximize, integers=ints,
                         **kw)


class Transport:
    """Two plants, three markets: ship x[i][j] (B3:D4) at unit cost (B13:D14)
    to cover the demands (B6:D6) within the supplies (F3:F4). With `trucks`,
    every lane also needs whole trucks y[i][j] (B8:D9) of 100 units at 40
    each: a fixed-charge model whose relaxation is fractional."""
    supply = [350.0, 600.0]
    demand = [325.0, 300.0, 275.0]
    cost = [[2.5, 1.7, 1.8], [2.5, 1.8, 1.4]]
    maximize = False

    def __init__(self, trucks):
        self.trucks = trucks

    def build(self, doc):
        cells = {"A2": "Ship", "B1": "Market 1", "C1": "Market 2", "D1": "Market 3",
                 "A12": "Cost", "A6": "Demand", "E2": "Shipped", "F2": "Supply"}
        self.variables, self.constraints = [], []
        for i in range(2):
            r = 3 + i
            cells["A%d" % r] = "Plant %d" % (i + 1)
            cells["E%d" % r] = "=SUM(B%d:D%d)" % (r, r)
            cells["F%d" % r] = self.supply[i]
            self.constraints.append(("E%d" % r, "<=", "F%d" % r))
            for j, col in enumerate("BCD"):
                self.variables.append("%s%d" % (col, r))
                cells["%s%d" % (col, 13 + i)] = self.cost[i][j]
        for j, col in enumerate("BCD"):
            cells["%s5" % col] = "=SUM(%s3:%s4)" % (col, col)
            cells["%s6" % col] = self.demand[j]
            self.constraints.append(("%s5" % col, ">=", "%s6" % col))
        objective = "SUMPRODUCT(B3:D4;B13:D14)"
        if self.trucks:
            cells["A7"] = "Trucks"
            for i in range(2):
                for j, col in enumerate("BCD"):
                    y = "%s%d" % (col, 8 + i)
                    self.variables.append(y)
                    # Free capacity of the lane: shipped minus what the trucks carry.
                    link = "%s%d" % (col, 10 + i)
                    cells[link] = "=%s%d-100*%s" % (col, 3 + i, y)
                    self.constraints.append((link, "<=", 0))
                    self.constraints.append((y, "int"))
            objective += "+40*SUM(B8:D9)"
        cells["F12"] = "=" + objective
        calc.put(doc, cells)
        self.objective = "F12"

    def options(self):
        return dict(EXACT)

    def direct(self, lib, **kw):
        n = 12 if self.trucks else 6
        c = [v for row in self.cost for v in row] + [40.0] * (n - 6)
        rows, rhs, rel = [], [], []
        for i in range(2):
            rows.append([1.0 if k // 3 == i and k < 6 else 0.0 for k in range(n)])
            rhs.append(self.supply[i])
            rel.append("<=")
        for j in range(3):
            rows.append([1.0 if k % 3 == j and k < 6 else 0.0 for k in range(n)])
            rhs.append(self.demand[j])
            rel.append(">=")
        if self.trucks:
            for k in range(6):
                row = [0.0] * n
                row[k], row[6 + k] = 1.0, -100.0
                rows.append(row)
                rhs.append(0.0)
                rel.append("<=")
        ints = list(range(6, 12)) if self.trucks else []
        return lib.solve(c, rows, rhs, rel, maximize=False, integers=ints, **kw)


PRODUCT_MIX = dict(c=[5.0, 4.0, 3.0], rows=[[2.0, 3.0, 1.0], [4.0, 1.0, 2.0], [3.0, 4.0, 2.0]],
                   rhs=[5.0, 11.0, 8.0], rel=["<=", "<=", "<="])
# Relaxation 41.25 at (3.75, 2.25); the integer optimum is 40 at (5, 0).
PRODUCT_MIX_INT = dict(c=[8.0, 5.0], rows=[[1.0, 1.0], [9.0, 5.0]], rhs=[6.0, 45.0],
                       rel=["<=", "<="], all_integer=True)

MODELS = {
    "product-mix-lp": lambda: Matrix(**PRODUCT_MIX, rhs_cells=[True, True, False]),
    "product-mix-mip": lambda: Matrix(**PRODUCT_MIX_INT),
    "transport-lp": lambda: Transport(trucks=False),
    "transport-mip": lambda: Transport(trucks=True),
}


def solve_in(office, new_doc, impl, model, **extra):
    doc = new_doc()
    model.build(doc)
    opts = model.options()
    if impl != ZS:
        opts = {k: v for k, v in opts.items() if k in ("NonNegative", "Integer")}
    opts.update(extra)
    engine = calc.run(office, impl, doc, model.objective, model.variables, model.constraints,
                      model.maximize, **opts)
    return doc, engine


def assert_feasible(doc, constraints):
    for left, op, *right in constraints:
        value = calc.values(doc, [left])[0]
        if op in ("int", "bin"):
            assert value == round(value), left
            continue
        rhs = right[0] if not isinstance(right[0], str) else calc.values(doc, right)[0]
        slack = {"<=": rhs - value, ">=": value - rhs, "=": -abs(rhs - value)}[op]
        assert slack >= -1e-7 * max(1.0, abs(rhs)), (left, op, rhs, value)


# --- Listing and options

def test_listed_among_solver_engines_as_the_dialog_lists_them(office):
    names = []
    e = office.smgr.createContentEnumeration("com.sun.star.sheet.Solver")
    while e.hasMoreElements():
        names.append(e.nextElement().getImplementationName())
    assert ZS in names
    descriptions = {n: office.create(n).ComponentDescription for n in names}
    assert descriptions[ZS] == "zsolver Linear Solver"
    assert list(descriptions.values()).count(descriptions[ZS]) == 1
    engine = office.create(ZS)
    assert engine.supportsService("com.sun.star.sheet.Solver")
    assert engine.getImplementationName() == ZS


def solver_engines(office):
    names = []
    e = office.smgr.createContentEnumeration("com.sun.star.sheet.Solver")
    while e.hasMoreElements():
        names.append(e.nextElement().getImplementationName())
    return names


def test_installing_leaves_the_default_engine_alone(office, new_doc, builtin_engines):
    """The Solver dialog takes the first engine of the service's enumeration
    when the document names none, and a macro's createInstance of the
    service gets the service manager's choice: neither is this engine, right
    after the installation nor after the restart LibreOffice asks for (when
    the service manager learns the extensions' engines before its own, and
    the extension's start-up job puts this one last again). The rest of the
    suite runs on the restarted office, with the engine the job handed in."""
    for restarted in (False, True):
        if restarted:
            office.restart()
            # The job runs at OnStartApp, which a client connecting at once
            # may precede by a moment.
            deadline = time.monotonic() + 20
            while solver_engines(office)[0] == ZS and time.monotonic() < deadline:
                time.sleep(0.2)
        names = solver_engines(office)
        assert names[0] != ZS and names[-1] == ZS and names.count(ZS) == 1, names
        by_service = office.create("com.sun.star.sheet.Solver")
        assert by_service.getImplementationName() == names[0] != ZS
    engine = office.create(ZS)
    assert engine.getImplementationName() == ZS and engine.ComponentDescription
    doc, engine = solve_in(office, new_doc, ZS, Matrix(**PRODUCT_MIX))
    assert engine.Success, engine.StatusDescription


def test_options_are_types_the_dialog_can_edit(office):
    from com.sun.star.beans import UnknownPropertyException
    from com.sun.star.lang import IllegalArgumentException
    engine = office.create(ZS)
    props = {p.Name: p.Type.typeName for p in engine.getPropertySetInfo().getProperties()}
    # Timeout: the name Calc's progress window looks for.
    assert props == {"NonNegative": "boolean", "Integer": "boolean", "Timeout": "double",
                     "IterationLimit": "double", "SubproblemLimit": "double",
                     "IntegerTolerance": "double", "RevisedEngine": "boolean"}
    for name in props:
        assert engine.getPropertyDescription(name)
    # The defaults: a time limit, no subproblem limit, an exact search.
    assert engine.getPropertyValue("Timeout") == 100.0
    assert engine.getPropertyValue("IntegerTolerance") == 0.0
    assert engine.getPropertyValue("SubproblemLimit") == 0.0
    assert engine.getPropertyValue("RevisedEngine") is True
    engine.setPropertyValue("Timeout", 7)
    assert engine.getPropertyValue("Timeout") == 7.0
    for name, bad in (("NonNegative", 1.0), ("IterationLimit", "ten"), ("Timeout", True)):
        with pytest.raises(IllegalArgumentException):
            engine.setPropertyValue(name, bad)
    with pytest.raises(UnknownPropertyException):
        engine.setPropertyValue("Nonsense", True)


@pytest.mark.parametrize("option, value, words", [
    ("IntegerTolerance", 1.0, "must be at least 0 and below 1"),
    ("IntegerTolerance", -0.01, "must be at least 0 and below 1"),
    ("IntegerTolerance", float("inf"), "must be at least 0 and below 1"),
    ("IntegerTolerance", float("nan"), "must be at least 0 and below 1"),
    ("Timeout", -5.0, "Solving time limit (seconds, 0: none)\" must be 0 or more; it is -5."),
    ("SubproblemLimit", -1.0, "must be 0 or more"),
])
def test_out_of_range_option_gets_a_message(office, new_doc, option, value, words):
    """The dialog drops an option whose setting raises, so the value is kept
    and the solve refuses it in words, leaving the cells alone."""
    model = Matrix(**PRODUCT_MIX_INT)
    doc = new_doc()
    model.build(doc)
    before = calc.contents(doc, model.variables)
    engine = calc.run(office, ZS, doc, model.objective, model.variables, model.constraints,
                      **dict(model.options(), **{option: value}))
    assert not engine.Success
    assert words in engine.StatusDescription, engine.StatusDescription
    assert calc.contents(doc, model.variables) == before


# --- Optima

@pytest.mark.parametrize("revised", [False, True])
@pytest.mark.parametrize("name", list(MODELS))
def test_same_optimum_as_calc_and_the_library(office, new_doc, builtin_engines, lib, name,
                                              revised):
    """Either engine (the revised one where the library has it; integer
    models always go to the tableau engine's search)."""
    model = MODELS[name]()
    doc, ours = solve_in(office, new_doc, ZS, model, RevisedEngine=revised)
    direct = model.direct(lib)
    assert ours.Success, ours.StatusDescription
    assert direct.code in (1, 2)
    assert close(ours.ResultValue, direct.objective)
    for impl in builtin_engines:
        _, theirs = solve_in(office, new_doc, impl, MODELS[name]())
        assert theirs.Success, impl
        assert close(ours.ResultValue, theirs.ResultValue), impl
    # The cells hold the solution, and it is the library's.
    assert calc.values(doc, model.variables) == pytest.approx(list(ours.Solution), abs=1e-9)
    assert close(calc.values(doc, [model.objective])[0], ours.ResultValue)
    assert list(ours.Solution) == pytest.approx(direct.x, abs=1e-9)
    assert_feasible(doc, model.constraints)


def test_integer_tolerance_reaches_the_library(office, new_doc, lib):
    """A 5% gap lets the search stop early: the answer is the library's at
    that tolerance, and within 5% of the optimum."""
    model = Matrix(**PRODUCT_MIX_INT)
    _, engine = solve_in(office, new_doc, ZS, model, IntegerTolerance=0.05)
    assert engine.Success
    assert engine.ResultValue == pytest.approx(model.direct(lib, integer_tolerance=0.05).objective)
    exact = model.direct(lib).objective
    assert 0.95 * exact <= engine.ResultValue <= exact


def test_every_operator_and_right_hand_side_kind(office, new_doc, builtin_engines, lib):
    """x + y + z + w <= 9.7 (a number), x - y >= G3 (a constant cell),
    2x + z = G4 where G4 = y + 4 (a formula of a variable), w <= G5,
    y integer, z binary."""
    cells = {"B2": 0.0, "C2": 0.0, "D2": 0.0, "E2": 0.0,
             "F2": "=3*B2+2*C2+4*D2+E2",
             "B5": "=B2+C2+D2+E2", "B6": "=B2-C2", "B7": "=2*B2+D2", "B8": "=E2",
             "G3": -2.0, "G4": "=C2+4", "G5": 2.5}
    constraints = [("B5", "<=", 9.7), ("B6", ">=", "G3"), ("B7", "=", "G4"),
                   ("B8", "<=", "G5"), ("C2", "int"), ("D2", "bin")]
    variables = ["B2", "C2", "D2", "E2"]
    results = {}
    for impl in [ZS] + builtin_engines:
        doc = new_doc()
        calc.put(doc, cells)
        opts = EXACT if impl == ZS else dict(NonNegative=True)
        engine = calc.run(office, impl, doc, "F2", variables, constraints,
                          **opts)
        assert engine.Success, engine.StatusDescription
        assert_feasible(doc, constraints)
        results[impl] = engine.ResultValue
    direct = lib.solve([3.0, 2.0, 4.0, 1.0],
                       [[1, 1, 1, 1], [1, -1, 0, 0], [2, -1, 1, 0], [0, 0, 0, 1]],
                       [9.7, -2.0, 4.0, 2.5], ["<=", ">=", "=", "<="],
                       integers=[1], binaries=[2])
    assert close(results[ZS], direct.objective)
    for impl in builtin_engines:
        assert close(results[ZS], results[impl]), impl
    # The integer and binary conditions bind: the relaxation is worth more.
    relaxed = lib.solve([3.0, 2.0, 4.0, 1.0],
                        [[1, 1, 1, 1], [1, -1, 0, 0], [2, -1, 1, 0], [0, 0, 0, 1]],
                        [9.7, -2.0, 4.0, 2.5], ["<=", ">=", "=", "<="])
    assert relaxed.objective > direct.objective + 1


@pytest.mark.parametrize("target", [10.0, "H1"])
def test_value_of(office, new_doc, builtin_engines, target):
    """"Value of" reaches an engine as an equality row on the objective cell,
    with Maximize off."""
    for impl in [ZS] + builtin_engines:
        doc = new_doc()
        model = Matrix(**PRODUCT_MIX)
        model.build(doc)
        calc.put(doc, {"H1": 10.0})
        opts = EXACT if impl == ZS else dict(NonNegative=True)
        constraints = model.constraints + [("F3", "=", target)]
        engine = calc.run(office, impl, doc, "F3", model.variables, constraints,
                          maximize=False, **opts)
        assert engine.Success, engine.StatusDescription
        assert close(calc.values(doc, ["F3"])[0], 10.0)
        assert_feasible(doc, constraints)


# --- Failures leave the cells as they were

ORIGINAL = {"B2": 7.5, "D2": "=1+1"}  # C2 stays empty
FAILURES = {
    "infeasible": ({"F1": "=B2+C2+D2", "G1": "=B2"},
                   [("G1", "<=", 1), ("G1", ">=", 2)], "Infeasible"),
    "integer-infeasible": ({"F1": "=B2+C2+D2", "G1": "=2*B2"},
                           [("G1", "=", 1), ("B2", "int"), ("C2", "<=", 1), ("D2", "<=", 1)],
                           "integer conditions"),
    "unbounded": ({"F1": "=B2+C2+D2", "G1": "=B2-C2"}, [("G1", "<=", 1)], "Unbounded"),
    "product-of-variables": ({"F1": "=B2*C2+D2", "G1": "=B2+C2+D2"}, [("G1", "<=", 4)],
                             "not linear"),
    # Linear at every probe (0, 1 and 1.5), not at the solution 5.
    "piecewise": ({"F1": "=IF(B2>2;2*B2;B2)+0.5*C2+0.5*D2", "G1": "=B2+C2+D2"}, [("G1", "<=", 5)],
                  "not linear"),
    "error-cell": ({"F1": "=1/(B2-1)+C2+D2", "G1": "=B2"}, [("G1", "<=", 5)],
                   "shows an error"),
    "integer-on-other-cell": ({"F1": "=B2+C2+D2", "G1": "=B2"},
                              [("G1", "<=", 5), ("G1", "int")], "not a variable cell"),
}


@pytest.mark.parametrize("case", list(FAILURES))
def test_failure_reports_status_and_leaves_cells(office, new_doc, case):
    cells, constraints, words = FAILURES[case]
    doc = new_doc()
    calc.put(doc, ORIGINAL)
    calc.put(doc, cells)
    refs = ["B2", "C2", "D2"]
    before = calc.contents(doc, refs)
    doc.enableAutomaticCalculation(False)
    engine = calc.run(office, ZS, doc, "F1", refs, constraints, NonNegative=True)
    assert not engine.Success
    assert words in engine.StatusDescription
    assert calc.contents(doc, refs) == before
    assert not doc.isAutomaticCalculationEnabled()
    assert engine.Solution == ()


# --- Limits reach the library

def parity(doc):
    """Twenty binary variables whose doubled sum must be odd: every
    relaxation is feasible, no integer point is, and the search has to
    enumerate a large tree."""
    cols = [calc_col(j) for j in range(20)]
    calc.put(doc, {"A1": "=SUM(B2:U2)", "A2": "=2*SUM(B2:U2)"})
    variables = ["%s2" % c for c in cols]
    return "A1", variables, [("A2", "=", 21)] + [(v, "bin") for v in variables]


def calc_col(j):
    return chr(ord("B") + j)


def test_time_limit_reaches_the_library(office, new_doc):
    doc = new_doc()
    objective, variables, constraints = parity(doc)
    start = time.monotonic()
    engine = calc.run(office, ZS, doc, objective, variables, constraints, NonNegative=True,
                      Timeout=1.0, SubproblemLimit=0.0)
    wall = time.monotonic() - start
    assert not engine.Success
    m = re.search(r"Time limit reached after ([0-9.]+) seconds", engine.StatusDescription)
    assert m, engine.StatusDescription
    assert float(m.group(1)) >= 1.0
    assert "No integer solution was found (" in engine.StatusDescription
    assert wall < 30
    assert calc.values(doc, variables) == [0.0] * 20


@pytest.mark.parametrize("option, words", [("IterationLimit", "Iteration limit"),
                                           ("SubproblemLimit", "Subproblem limit")])
def test_count_limits_reach_the_library(office, new_doc, option, words):
    doc, engine = solve_in(office, new_doc, ZS, Matrix(**PRODUCT_MIX_INT), **{option: 1.0})
    assert not engine.Success
    assert words in engine.StatusDescription


# --- Integer searches: exact by default, incumbents kept at a limit

class Loading:
    """A 0/1 loading model laid out down the sheet: item j's choice in B(j+2),
    its value in C and its use of three resources in D:F; the objective in
    H1 and each resource's use in H2:H4 against the capacities in I2:I4."""

    def __init__(self, c, rows, rhs):
        self.c, self.rows, self.rhs = c, rows, rhs
        self.variables = ["B%d" % (j + 2) for j in range(len(c))]
        self.objective = "H1"
        self.maximize = True

    def options(self):
        return {}

    def build(self, doc):
        n = len(self.c)
        last = n + 1
        cells = {"A1": "Item", "B1": "Take", "C1": "Value", "G1": "Total value",
                 "H1": "=SUMPRODUCT(B2:B%d;C2:C%d)" % (last, last)}
        for j in range(n):
            cells["A%d" % (j + 2)] = "item %d" % (j + 1)
            cells["B%d" % (j + 2)] = 0.0
            cells["C%d" % (j + 2)] = self.c[j]
            for k, row in enumerate(self.rows):
                cells["%s%d" % ("DEF"[k], j + 2)] = row[j]
        self.constraints = []
        for k, cap in enumerate(self.rhs):
            col = "DEF"[k]
            cells["G%d" % (k + 2)] = "Resource %d" % (k + 1)
            cells["H%d" % (k + 2)] = "=SUMPRODUCT(B2:B%d;%s2:%s%d)" % (last, col, col, last)
            cells["I%d" % (k + 2)] = cap
            self.constraints.append(("H%d" % (k + 2), "<=", "I%d" % (k + 2)))
        self.constraints += [(v, "bin") for v in self.variables]
        calc.put(doc, cells)

    def value(self, x):
        return sum(a * b for a, b in zip(self.c, x))

    def assert_solution(self, x):
        assert all(v in (0.0, 1.0) for v in x), x
        for row, cap in zip(self.rows, self.rhs):
            assert sum(a * b for a, b in zip(row, x)) <= cap + 1e-9


# 40 items, 3 resources: the optimum is 1130 (GLPK proves it, and Calc's own
# engines find it); a 1 % gap would stop at 1128.
LOADING = dict(
    c=[83.0, 20.0, 72.0, 43.0, 14.0, 10.0, 28.0, 94.0, 85.0, 70.0, 57.0, 50.0, 12.0, 44.0,
       72.0, 35.0, 62.0, 78.0, 79.0, 97.0, 22.0, 34.0, 82.0, 80.0, 99.0, 43.0, 94.0, 88.0,
       97.0, 21.0, 64.0, 52.0, 21.0, 56.0, 62.0, 42.0, 66.0, 99.0, 22.0, 35.0],
    rows=[[49.0, 45.0, 55.0, 23.0, 11.0, 7.0, 42.0, 17.0, 57.0, 46.0, 28.0, 36.0, 58.0, 17.0,
           37.0, 41.0, 46.0, 49.0, 56.0, 37.0, 6.0, 45.0, 28.0, 20.0, 43.0, 32.0, 24.0, 27.0,
           42.0, 12.0, 10.0, 37.0, 48.0, 38.0, 17.0, 12.0, 43.0, 47.0, 22.0, 24.0],
          [51.0, 17.0, 29.0, 35.0, 19.0, 13.0, 43.0, 18.0, 58.0, 60.0, 49.0, 38.0, 5.0, 17.0,
           54.0, 15.0, 6.0, 46.0, 26.0, 40.0, 47.0, 44.0, 44.0, 24.0, 28.0, 29.0, 38.0, 29.0,
           23.0, 13.0, 48.0, 36.0, 8.0, 16.0, 32.0, 43.0, 52.0, 30.0, 11.0, 33.0],
          [20.0, 56.0, 10.0, 43.0, 47.0, 60.0, 33.0, 33.0, 55.0, 58.0, 29.0, 55.0, 9.0, 38.0,
           32.0, 35.0, 24.0, 50.0, 57.0, 31.0, 10.0, 17.0, 52.0, 48.0, 22.0, 33.0, 36.0, 51.0,
           55.0, 16.0, 6.0, 6.0, 39.0, 12.0, 21.0, 42.0, 56.0, 28.0, 17.0, 21.0]],
    rhs=[444.0, 422.0, 454.0])

# A strongly correlated 30-item knapsack (value = weight + 5, capacity half
# the weights): the optimum is 591, and the exact search needs tens of
# thousands of subproblems, so any limit stops it; the first integer
# solution appears after 131 subproblems.
# (tests/tools/data/knapsack30.lp)
_W30 = [17, 24, 50, 50, 47, 13, 46, 47, 35, 13, 24, 12, 45, 18, 28, 36, 19, 44, 17, 46, 29,
        45, 53, 21, 16, 47, 46, 50, 22, 33]


def knapsack30():
    w = [float(v) for v in _W30]
    return Loading([v + 5.0 for v in w], [w], [float(sum(_W30) // 2) + 0.5])


def solve_loading(office, new_doc, model, **options):
    doc = new_doc()
    model.build(doc)
    engine = calc.run(office, ZS, doc, model.objective, model.variables, model.constraints,
                      **options)
    return doc, engine


def test_loading_model_solves_exactly_with_the_defaults(office, new_doc, builtin_engines):
    model = Loading(**LOADING)
    doc, engine = solve_loading(office, new_doc, model)
    assert engine.Success, engine.StatusDescription
    assert engine.StatusDescription == "Solved: the solution is optimal."
    assert engine.ResultValue == 1130.0
    x = calc.values(doc, model.variables)
    model.assert_solution(x)
    assert model.value(x) == 1130.0
    for impl in builtin_engines:
        _, theirs = solve_in(office, new_doc, impl, Loading(**LOADING))
        assert theirs.Success and theirs.ResultValue == pytest.approx(1130.0), impl


def tight_integers(seed=699, n=60, m=5):
    """60 integer variables, each at most 1 to 3, under 5 rows that leave a
    fifth of their full load: seed 699 of this recipe has the optimum 657,
    which the exact search proves after about 9600 subproblems (past the
    8000 that were once this engine's default cap)."""
    r = random.Random(seed)
    c = [r.randint(5, 30) for _ in range(n)]
    u = [r.randint(1, 3) for _ in range(n)]
    a = [[r.randint(1, 40) for _ in range(n)] for _ in range(m)]
    b = [sum(v * uj for v, uj in zip(row, u)) // 5 for row in a]
    return c, u, a, b


def glpsol_optimum(c, u, a, b, folder):
    n = len(c)
    text = ["Maximize", " obj: " + " + ".join("%d x%d" % (c[j], j) for j in range(n)),
            "Subject To"]
    text += [" r%d: %s <= %d" % (i, " + ".join("%d x%d" % (v, j) for j, v in enumerate(row)),
                                  b[i]) for i, row in enumerate(a)]
    text += ["Bounds"] + [" 0 <= x%d <= %d" % (j, u[j]) for j in range(n)]
    text += ["General", " " + " ".join("x%d" % j for j in range(n)), "End"]
    lp, out = os.path.join(folder, "m.lp"), os.path.join(folder, "m.out")
    with open(lp, "w") as f:
        f.write("\n".join(text) + "\n")
    subprocess.run(["glpsol", "--lp", lp, "-o", out], check=True, capture_output=True,
                   timeout=100)
    with open(out) as f:
        report = f.read()
    assert re.search(r"Status:\s+INTEGER OPTIMAL", report), report
    return float(re.search(r"Objective:\s+obj = (\S+)", report).group(1))


def build_tight_integers(doc, c, u, a, b):
    """Variables in A1:A60 with their profits in B, the rows' coefficients
    in C:G, the objective in I1 and the rows' sums in I2:I6."""
    n = len(c)
    cells = {"I1": "=SUMPRODUCT(A1:A%d;B1:B%d)" % (n, n)}
    cols = "CDEFG"
    for j in range(n):
        cells["A%d" % (j + 1)] = 0.0
        cells["B%d" % (j + 1)] = float(c[j])
        for i, row in enumerate(a):
            cells["%s%d" % (cols[i], j + 1)] = float(row[j])
    for i in range(len(a)):
        cells["I%d" % (i + 2)] = "=SUMPRODUCT(A1:A%d;%s1:%s%d)" % (n, cols[i], cols[i], n)
    calc.put(doc, cells)
    variables = ["A%d" % (j + 1) for j in range(n)]
    constraints = [("I%d" % (i + 2), "<=", b[i]) for i in range(len(a))]
    constraints += [(v, "<=", u[j]) for j, v in enumerate(variables)]
    return variables, constraints


def test_tight_integer_model_reaches_the_proven_optimum(office, new_doc, tmp_path):
    """With the defaults (no subproblem cap, 100 s) the search proves 657,
    glpsol's optimum; a 2 s limit stops it, and the status says the answer
    is not proven (the user gets it in a box of the engine's: not shown by a
    headless office)."""
    c, u, a, b = tight_integers()
    assert glpsol_optimum(c, u, a, b, str(tmp_path)) == 657.0
    doc = new_doc()
    variables, constraints = build_tight_integers(doc, c, u, a, b)
    engine = calc.run(office, ZS, doc, "I1", variables, constraints, NonNegative=True,
                      Integer=True)
    assert engine.Success, engine.StatusDescription
    assert engine.StatusDescription == "Solved: the solution is optimal."
    assert engine.ResultValue == 657.0 == calc.values(doc, ["I1"])[0]
    engine = calc.run(office, ZS, doc, "I1", variables, constraints, NonNegative=True,
                      Integer=True, Timeout=2.0)
    assert engine.StatusDescription.startswith(
        "Best solution found, not proven optimal: the time limit stopped the search"), \
        engine.StatusDescription
    assert engine.Success and engine.ResultValue <= 657.0


def test_gap_stopped_search_says_within(office, new_doc):
    doc, engine = solve_loading(office, new_doc, Loading(**LOADING), IntegerTolerance=0.01)
    assert engine.Success
    assert engine.ResultValue == 1128.0
    m = re.fullmatch(r"Solved: the solution is optimal within ([0-9.]+) % of the best bound "
                     r"\(gap tolerance 1 %\)\.", engine.StatusDescription)
    assert m, engine.StatusDescription
    assert 0 < float(m.group(1)) < 1


@pytest.mark.parametrize("options, limit", [
    (dict(SubproblemLimit=200.0), "the subproblem limit stopped the search"),
    (dict(Timeout=2.0, SubproblemLimit=0.0), "the time limit stopped the search"),
])
def test_limit_keeps_the_incumbent_with_its_bound(office, new_doc, options, limit):
    model = knapsack30()
    doc, engine = solve_loading(office, new_doc, model, **options)
    status = engine.StatusDescription
    if not engine.Success:
        # A machine too slow to reach the 131st expansion, where this
        # deterministic search finds its first integer solution.
        m = re.search(r"No integer solution was found \((\d+) subproblems\)", status)
        assert m and int(m.group(1)) < 131 and "Timeout" in options, status
        assert calc.values(doc, model.variables) == [0.0] * len(model.variables)
        return
    assert engine.Success, status
    assert status.startswith("Best solution found, not proven optimal: " + limit), status
    m = re.search(r"may be better by up to ([0-9.]+) \(best bound ([0-9.]+), gap ([0-9.]+) %\)",
                  status)
    assert m, status
    x = calc.values(doc, model.variables)
    model.assert_solution(x)
    found = model.value(x)
    assert engine.ResultValue == found == calc.values(doc, ["H1"])[0]
    bound = float(m.group(2))
    assert found <= 591 <= bound
    assert float(m.group(1)) == pytest.approx(bound - found, abs=1e-6)
    assert float(m.group(3)) == pytest.approx(100 * (bound - found) / bound, rel=1e-2)
    # Its reports: the answer, but no prices or limits of an unproven point.
    write_reports(office, doc)
    sens = sheet_data(doc, "Sensitivity Report")
    assert any("no sensitivity report" in str(r[0]) for r in sens)
    assert section(sens, "Variable Cells") == []


def test_limit_without_incumbent_keeps_the_cells(office, new_doc):
    doc = new_doc()
    objective, variables, constraints = parity(doc)
    engine = calc.run(office, ZS, doc, objective, variables, constraints, NonNegative=True,
                      SubproblemLimit=50.0)
    assert not engine.Success
    assert engine.StatusDescription.startswith("Subproblem limit reached after 50 subproblems")
    assert engine.StatusDescription.endswith("No integer solution was found (50 subproblems).")
    assert calc.values(doc, variables) == [0.0] * 20


def undo_steps(doc):
    return len(doc.getUndoManager().getAllUndoActionTitles())


def test_one_solve_is_one_undo_step(office, new_doc):
    model = Matrix(**PRODUCT_MIX)
    doc = new_doc()
    model.build(doc)
    before = calc.values(doc, model.variables)
    steps = undo_steps(doc)
    engine = calc.run(office, ZS, doc, model.objective, model.variables, model.constraints,
                      **model.options())
    assert engine.Success
    assert undo_steps(doc) == steps + 1
    solved = calc.values(doc, model.variables)
    assert solved != before
    doc.getUndoManager().undo()
    assert calc.values(doc, model.variables) == before
    # Solved again: still one step.
    steps = undo_steps(doc)
    engine = calc.run(office, ZS, doc, model.objective, model.variables, model.constraints,
                      **model.options())
    assert engine.Success
    assert undo_steps(doc) == steps + 1
    # A solve that fails adds none.
    steps = undo_steps(doc)
    engine = calc.run(office, ZS, doc, model.objective, model.variables, model.constraints,
                      IterationLimit=1.0, **model.options())
    assert not engine.Success
    assert undo_steps(doc) == steps


def test_one_undo_restores_a_solve_of_any_size(office, new_doc):
    """150 variable cells, more than Calc's 100 undo steps: the dialog's
    writes of the solution are one step, and one undo restores every cell;
    the reports command is one step too."""
    n = 150
    doc = new_doc()
    cells = {"C1": "=SUMPRODUCT(A1:A%d;B1:B%d)" % (n, n), "C2": "=SUM(A1:A%d)" % n}
    for j in range(n):
        cells["A%d" % (j + 1)] = 0.5
        cells["B%d" % (j + 1)] = 1.0 + j % 7
    calc.put(doc, cells)
    variables = ["A%d" % (j + 1) for j in range(n)]
    # Each x_j <= 1 + j % 3; the sum row cuts the cheapest ones.
    constraints = [(v, "<=", 1 + j % 3) for j, v in enumerate(variables)]
    constraints.append(("C2", "<=", 200))
    doc.getUndoManager().clear()  # building the model took every step
    steps = undo_steps(doc)
    engine = calc.run(office, ZS, doc, "C1", variables, constraints, NonNegative=True)
    assert engine.Success, engine.StatusDescription
    solved = calc.values(doc, variables)
    assert solved == list(engine.Solution) and sum(solved) == pytest.approx(200)
    assert sum(v != 0.5 for v in solved) == n
    assert undo_steps(doc) == steps + 1
    doc.getUndoManager().undo()
    assert calc.values(doc, variables) == [0.5] * n
    assert undo_steps(doc) == steps
    doc.getUndoManager().redo()
    assert calc.values(doc, variables) == solved
    # The reports: one step of their own. (Not undone here: undoing a
    # sheet's insertion ends a headless office's process, with or without
    # this engine.)
    write_reports(office, doc)
    assert doc.Sheets.hasByName("Answer Report")
    undo = doc.getUndoManager()
    assert undo_steps(doc) == steps + 2
    assert undo.getCurrentUndoActionTitle() == "zsolver reports"


def test_reports_go_to_the_active_document(office, new_doc):
    """The command writes the active document's reports, not those of the
    last solve elsewhere, and none for a document without a solve."""
    model = Matrix(**PRODUCT_MIX)
    doc, engine = solve_in(office, new_doc, ZS, model)
    assert engine.Success
    other = new_doc()
    write_reports(office, other)
    assert not other.Sheets.hasByName("Answer Report")
    assert not doc.Sheets.hasByName("Answer Report")
    write_reports(office, doc)
    assert doc.Sheets.hasByName("Answer Report")


# --- Report sheets

REPORT_MODEL = dict(
    # P4 is in no row: its upper limit is unlimited.
    c=[5.0, 4.0, 3.0, 0.0],
    rows=[[2.0, 3.0, 1.0, 0.0], [4.0, 1.0, 2.0, 0.0], [3.0, 4.0, 2.0, 0.0],
          [-1.0, -1.0, 0.0, 0.0]],
    # The last row, -x1 - x2 >= -1.5, has a negative right-hand side.
    rhs=[5.0, 11.0, 8.0, -1.5], rel=["<=", "<=", "<=", ">="])


def section(data, title):
    """The rows under a report's header line that starts with title."""
    start = [i for i, row in enumerate(data) if row[0] == title][0]
    out = []
    for row in data[start + 1:]:
        if row[0] == "":
            break
        out.append(row)
    return out


def sheet_data(doc, name):
    return doc.Sheets.getByName(name).getCellRangeByName("A1:H40").getDataArray()


REPORTS = "org.zsolver.comp.Calc.ZSolverReports"


def write_reports(office, doc):
    """The menu command Tools > Add-Ons > zsolver: Reports of the Last Solve,
    with doc the active document."""
    frame = doc.getCurrentController().getFrame()
    frame.activate()
    office.desktop.setActiveFrame(frame)
    office.create(REPORTS).trigger("write")


def unlimited(v):
    """A report value as the sheets show it: "Unlimited" from 1E+30 up."""
    return v if abs(v) < 1e30 else ("Unlimited" if v > 0 else "-Unlimited")


def test_report_sheets_hold_the_library_reports(office, new_doc, lib):
    model = Matrix(**REPORT_MODEL, rhs_cells=[True, False, True, True])
    doc, engine = solve_in(office, new_doc, ZS, model)
    assert engine.Success, engine.StatusDescription
    # Nothing is written during the solve: the user has not kept it yet.
    assert not doc.Sheets.hasByName("Answer Report")
    write_reports(office, doc)
    direct = model.direct(lib)
    n, m = len(model.c), len(model.rows)
    inf = unlimited

    answer = sheet_data(doc, "Answer Report")
    assert [r[3] for r in section(answer, "Variable Cells")] == pytest.approx(direct.x)
    rows = section(answer, "Constraints")
    assert [r[0] for r in rows] == ["$Sheet1.$F$%d" % (5 + i) for i in range(m)]
    assert rows[0][1] == "Resource 1"
    for i, r in enumerate(rows):
        lhs = sum(a * x for a, x in zip(model.rows[i], direct.x))
        slack = model.rhs[i] - lhs if model.rel[i] == "<=" else lhs - model.rhs[i]
        assert r[2] == pytest.approx(lhs) and r[6] == pytest.approx(slack, abs=1e-9)
        assert r[5] == ("Binding" if abs(slack) < 1e-9 else "Not binding")

    sens = sheet_data(doc, "Sensitivity Report")
    for r, item, c in zip(section(sens, "Variable Cells"), direct.sensitivity_vars, model.c):
        assert r[3:7] == pytest.approx((item[0], c, inf(item[1]), inf(item[2])))
    rows = section(sens, "Constraints")
    assert len(rows) == m
    for i, r in enumerate(rows):
        value, inc, dec = direct.sensitivity_rows[i]
        if model.rhs[i] < 0:  # the library reports the negated row
            value, inc, dec = -value, dec, inc
        assert r[3:7] == pytest.approx((value, model.rhs[i], inf(inc), inf(dec)))

    # The shadow prices as the user reads them: the objective's change per
    # unit of right-hand side, checked by re-solving.
    for i, r in enumerate(rows):
        step = 0.1 if r[5] == "Unlimited" or r[5] > 0.1 else -0.1
        rhs = list(model.rhs)
        rhs[i] += step
        moved = lib.solve(model.c, model.rows, rhs, model.rel)
        assert (moved.objective - direct.objective) / step == pytest.approx(r[3], abs=1e-9)

    limits = sheet_data(doc, "Limits Report")
    at = lambda limit, objective: "-" if abs(limit) >= 1e30 else objective
    assert direct.limits[3][1] > 1e300
    for r, lim in zip(section(limits, "Variable Cells"), direct.limits):
        assert r[3:7] == pytest.approx((inf(lim[0]), at(lim[0], lim[2]), inf(lim[1]),
                                        at(lim[1], lim[3])))

    # A second solve's reports add new sheets and keep the first ones.
    engine = calc.run(office, ZS, doc, model.objective, model.variables, model.constraints,
                      model.maximize, write_solution=True, **EXACT)
    write_reports(office, doc)
    names = doc.Sheets.getElementNames()
    assert {"Answer Report", "Answer Report 2", "Limits Report 2"} <= set(names)


def test_reports_only_for_a_kept_solution(office, new_doc):
    from office import props
    # The command is on the Tools > Add-Ons menu.
    provider = office.create("com.sun.star.configuration.ConfigurationProvider")
    menu = provider.createInstanceWithArguments(
        "com.sun.star.configuration.ConfigurationAccess",
        (props(nodepath="/org.openoffice.Office.Addons/AddonUI/AddonMenu")[0],))
    assert menu.getByName("org.zsolver.reports").URL == "service:%s?write" % REPORTS
    model = Matrix(**PRODUCT_MIX)
    doc, engine = solve_in(office, new_doc, ZS, model)
    assert engine.Success
    # Restore Previous: the cells no longer hold the solution.
    calc.cell(doc, model.variables[0]).setValue(0.0)
    write_reports(office, doc)
    assert not doc.Sheets.hasByName("Answer Report")
    # Kept (written back): the reports come.
    calc.cell(doc, model.variables[0]).setValue(engine.Solution[0])
    write_reports(office, doc)
    assert doc.Sheets.hasByName("Answer Report")


def test_report_sheets_read_as_a_user_expects(office, new_doc):
    """Headings fit their columns, the objective is named by its own row,
    unlimited is a word, and an integer model's prices are those of the
    model with its integers fixed, consistent with the values shown."""
    model = Matrix(**PRODUCT_MIX_INT)
    doc, engine = solve_in(office, new_doc, ZS, model)
    assert engine.Success, engine.StatusDescription
    write_reports(office, doc)
    answer = sheet_data(doc, "Answer Report")
    objective = section(answer, "Objective Cell")
    assert objective[0][1] == "Profit"
    sens = sheet_data(doc, "Sensitivity Report")
    assert any("fixed at the solution" in str(r[0]) for r in sens)
    # x = (5, 0) with both integers fixed: each reduced cost prices its
    # variable against the constraints shown (c_j - sum y_i a_ij), and one
    # side of each range is unlimited, in words.
    variables = section(sens, "Variable Cells")
    prices = [r[3] for r in section(sens, "Constraints")]
    assert [r[2] for r in variables] == [5.0, 0.0]
    for j, r in enumerate(variables):
        assert r[3] == pytest.approx(
            model.c[j] - sum(y * row[j] for y, row in zip(prices, model.rows)), abs=1e-9)
        assert "Unlimited" in r[5:7]
    # Every heading fits: the widths are those Calc finds for the bold
    # headings and the cells under them.
    sheet = doc.Sheets.getByName("Answer Report")
    widths = [sheet.getColumns().getByIndex(k).Width for k in range(7)]
    headings = tuple(tuple(r[:7]) for r in answer if r[0] in ("Variable Cells",
                                                               "Constraints"))
    scratch = doc.Sheets
    scratch.insertNewByName("Widths", scratch.getCount())
    probe = scratch.getByName("Widths")
    cells = probe.getCellRangeByPosition(0, 0, 6, len(headings) - 1)
    cells.setDataArray(headings)
    cells.CharWeight = 150.0
    probe.getColumns().OptimalWidth = True
    needed = [probe.getColumns().getByIndex(k).Width if any(h[k] for h in headings) else 0
              for k in range(7)]
    assert all(n <= w for n, w in zip(needed, widths)), (needed, widths)


def test_labels_come_from_the_cells_own_headers(office, new_doc):
    """A total under a table is named by its own row ("Total profit"), not
    also by the heading of the column it stands in; a cell in the table by
    both."""
    doc = new_doc()
    calc.put(doc, {"B1": "Chairs", "C1": "Tables", "A2": "Units", "B2": 0.0, "C2": 0.0,
                   "A3": "Total profit", "B3": "=3*B2+2*C2", "A4": "Wood", "B4": "=B2+C2"})
    engine = calc.run(office, ZS, doc, "B3", ["B2", "C2"], [("B4", "<=", 4)], **EXACT)
    assert engine.Success, engine.StatusDescription
    write_reports(office, doc)
    answer = sheet_data(doc, "Answer Report")
    assert section(answer, "Objective Cell")[0][1] == "Total profit"
    assert [r[1] for r in section(answer, "Variable Cells")] == ["Units Chairs",
                                                                 "Units Tables"]
    assert section(answer, "Constraints")[0][1] == "Wood"


@pytest.mark.parametrize("rows,rhs,rel,alternatives", [
    # x + y = 4, x - y >= 1, maximise x: the library's result 2 comes from an
    # artificial column; the optimum (4, 0) is unique.
    ([[1.0, 1.0], [1.0, -1.0]], [4.0, 1.0], ["=", ">="], False),
    # maximise x + y with x + y <= 4: a real tie.
    ([[1.0, 1.0]], [4.0], ["<="], True),
])
def test_alternative_optima_only_when_one_exists(office, new_doc, rows, rhs, rel,
                                                 alternatives):
    c = [1.0, 0.0] if len(rows) == 2 else [1.0, 1.0]
    model = Matrix(c=c, rows=rows, rhs=rhs, rel=rel)
    # The tableau engine: its result 2 may come from an artificial column
    # (the revised engine has none, and answers 1 for the first model).
    doc, engine = solve_in(office, new_doc, ZS, model, RevisedEngine=False)
    assert engine.Success
    said = "other solutions reach the same objective value" in engine.StatusDescription
    assert said == alternatives, engine.StatusDescription
    write_reports(office, doc)
    answer = sheet_data(doc, "Answer Report")
    line = [r for r in answer if r[0] == "Alternative optima"][0]
    assert line[1].startswith("another" if alternatives else "none")
    # Result 2's code name claims an alternative: the user reads "Optimal".
    assert [r[:3] for r in answer if r[0] == "Result code"] == [("Result code", 2.0, "Optimal")]
    assert not any("OptimalAlternative" in str(v) for r in answer for v in r)


def test_counts_are_singular_or_plural(office, new_doc):
    model = Matrix(**PRODUCT_MIX)
    doc, engine = solve_in(office, new_doc, ZS, model, IterationLimit=1.0)
    assert "after 1 iteration:" in engine.StatusDescription


# --- A solved document, saved and reopened

def test_solved_document_saved_as_ods_reopens_with_the_solution(office, new_doc):
    import uno
    from office import props
    model = Matrix(**PRODUCT_MIX)
    doc, engine = solve_in(office, new_doc, ZS, model)
    assert engine.Success
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "solved.ods")
        doc.storeToURL(uno.systemPathToFileUrl(path), props(FilterName="calc8"))
        doc.close(True)
        again = office.load(path)
        try:
            assert calc.values(again, model.variables) == pytest.approx([2.0, 0.0, 1.0])
            assert calc.values(again, ["F3"]) == pytest.approx([13.0])
        finally:
            again.close(True)
