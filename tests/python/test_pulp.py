"""zsolver.pulp.ZSOLVER against PuLP's CBC (Debian's coinor-cbc through
COIN_CMD): the models of PuLP's examples, written here, give the same
status, objective, variable values and slacks, and the same reduced costs
and shadow prices where these are unique (for an integer model: those of
the model with its integers fixed, which both give; the sudoku's, all of
whose variables are then fixed, are not)."""
import itertools

import numpy as np
import pulp
import pytest

from zsolver.pulp import ZSOLVER

CBC = pulp.COIN_CMD(msg=False)


def blending():
    """A cat food of chicken, beef, mutton, rice, wheat bran and gel at the
    least cost per can, with enough protein and fat, and little fibre and
    salt."""
    costs = {"chicken": 0.013, "beef": 0.008, "mutton": 0.010, "rice": 0.002, "wheat": 0.005,
             "gel": 0.001}
    protein = {"chicken": 0.100, "beef": 0.200, "mutton": 0.150, "rice": 0.000,
               "wheat": 0.040, "gel": 0.000}
    fat = {"chicken": 0.080, "beef": 0.100, "mutton": 0.110, "rice": 0.010, "wheat": 0.010,
           "gel": 0.000}
    fibre = {"chicken": 0.001, "beef": 0.005, "mutton": 0.003, "rice": 0.100, "wheat": 0.150,
             "gel": 0.000}
    salt = {"chicken": 0.002, "beef": 0.005, "mutton": 0.007, "rice": 0.002, "wheat": 0.008,
            "gel": 0.000}
    prob = pulp.LpProblem("blending", pulp.LpMinimize)
    x = pulp.LpVariable.dicts("share", costs, 0)
    prob += pulp.lpSum(costs[i] * x[i] for i in costs), "cost"
    prob += pulp.lpSum(x[i] for i in costs) == 100, "percentages"
    prob += pulp.lpSum(protein[i] * x[i] for i in costs) >= 8.0, "protein"
    prob += pulp.lpSum(fat[i] * x[i] for i in costs) >= 6.0, "fat"
    prob += pulp.lpSum(fibre[i] * x[i] for i in costs) <= 2.0, "fibre"
    prob += pulp.lpSum(salt[i] * x[i] for i in costs) <= 0.4, "salt"
    return prob


def transportation():
    """Crates from two warehouses to five bars at the least cost, each bar's
    demand met, no warehouse sending more than it has."""
    supply = {"A": 1000, "B": 4000}
    demand = {"1": 500, "2": 900, "3": 1800, "4": 200, "5": 700}
    cost = {"A": {"1": 2, "2": 4, "3": 5, "4": 2, "5": 1},
            "B": {"1": 3, "2": 1, "3": 3, "4": 2, "5": 3}}
    routes = [(w, b) for w in supply for b in demand]
    prob = pulp.LpProblem("transportation", pulp.LpMinimize)
    x = pulp.LpVariable.dicts("route", (supply, demand), 0)
    prob += pulp.lpSum(x[w][b] * cost[w][b] for w, b in routes), "cost"
    for w in supply:
        prob += pulp.lpSum(x[w][b] for b in demand) <= supply[w], "supply_%s" % w
    for b in demand:
        prob += pulp.lpSum(x[w][b] for w in supply) >= demand[b], "demand_%s" % b
    return prob


def production():
    """A maximisation with every kind of bound: a variable boxed in
    [0, 40], one with a lower bound of 10, one free, an integer one in
    [-5, 20], and a ranged constraint written as two."""
    prob = pulp.LpProblem("production", pulp.LpMaximize)
    a = pulp.LpVariable("a", 0, 40)
    b = pulp.LpVariable("b", 10)
    f = pulp.LpVariable("f")
    k = pulp.LpVariable("k", -5, 20, pulp.LpInteger)
    prob += 3 * a + 2 * b - 0.5 * f + 4 * k + 7, "profit"
    prob += a + b + k <= 60, "capacity"
    prob += 2 * a + b - f <= 90, "labour"
    prob += f - b >= -15, "balance"
    prob += a + 3 * k >= 12, "range_low"
    prob += a + 3 * k <= 66.5, "range_high"
    return prob


def knapsack():
    values = [92, 57, 49, 68, 60, 43, 67, 84, 87, 72, 61, 39, 53, 79, 44]
    weights = [23, 31, 29, 44, 53, 38, 63, 85, 89, 82, 41, 17, 33, 56, 28]
    prob = pulp.LpProblem("knapsack", pulp.LpMaximize)
    x = [pulp.LpVariable("take_%02d" % i, cat=pulp.LpBinary) for i in range(len(values))]
    prob += pulp.lpSum(v * xi for v, xi in zip(values, x)), "value"
    prob += pulp.lpSum(w * xi for w, xi in zip(weights, x)) <= 265, "weight"
    return prob


PUZZLE = ["53..7....", "6..195...", ".98....6.", "8...6...3", "4..8.3..1", "7...2...6",
          ".6....28.", "...419..5", "....8..79"]


def sudoku():
    """The 9x9 puzzle above as a 0-1 model: choice[v][r][c] is 1 when cell
    (r, c) holds v."""
    digits = range(1, 10)
    cells = range(9)
    prob = pulp.LpProblem("sudoku", pulp.LpMinimize)
    choice = pulp.LpVariable.dicts("choice", (digits, cells, cells), cat=pulp.LpBinary)
    prob += 0, "nothing"
    for r, c in itertools.product(cells, cells):
        prob += pulp.lpSum(choice[v][r][c] for v in digits) == 1, "cell_%d%d" % (r, c)
    for v in digits:
        for i in cells:
            prob += pulp.lpSum(choice[v][i][c] for c in cells) == 1, "row_%d_%d" % (v, i)
            prob += pulp.lpSum(choice[v][r][i] for r in cells) == 1, "col_%d_%d" % (v, i)
        for br, bc in itertools.product((0, 3, 6), (0, 3, 6)):
            prob += pulp.lpSum(choice[v][br + r][bc + c] for r in range(3)
                               for c in range(3)) == 1, "box_%d_%d%d" % (v, br, bc)
    for r, line in enumerate(PUZZLE):
        for c, ch in enumerate(line):
            if ch != ".":
                prob += choice[int(ch)][r][c] == 1, "given_%d%d" % (r, c)
    return prob, choice


def answers(prob):
    return (prob.status, pulp.value(prob.objective),
            {v.name: v.varValue for v in prob.variables()},
            {n: (c.pi, c.slack) for n, c in prob.constraints.items()},
            {v.name: v.dj for v in prob.variables()})


@pytest.mark.parametrize("build, duals", [(blending, True), (transportation, True),
                                          (production, True), (knapsack, True)],
                         ids=lambda v: getattr(v, "__name__", ""))
def test_models_equal_cbc(build, duals):
    ours, theirs = build(), build()
    assert ours.solve(ZSOLVER(msg=False)) == pulp.LpStatusOptimal
    theirs.solve(CBC)
    s, f, x, rows, dj = answers(ours)
    cs, cf, cx, crows, cdj = answers(theirs)
    assert s == cs == pulp.LpStatusOptimal and ours.sol_status == pulp.LpSolutionOptimal
    assert f == pytest.approx(cf, rel=1e-7)  # CBC writes 8 significant digits
    assert x == pytest.approx(cx, rel=1e-7, abs=1e-7)
    slack = {n: r[1] for n, r in rows.items()}
    assert slack == pytest.approx({n: r[1] for n, r in crows.items()}, rel=1e-7, abs=1e-6)
    if duals:
        assert {n: r[0] for n, r in rows.items()} == pytest.approx(
            {n: r[0] for n, r in crows.items()}, rel=1e-7, abs=1e-9)
        assert dj == pytest.approx(cdj, rel=1e-7, abs=1e-9)


def test_sudoku_is_solved_like_cbc():
    ours, choice = sudoku()
    theirs, _ = sudoku()
    ours.solve(ZSOLVER())
    theirs.solve(CBC)
    assert ours.status == theirs.status == pulp.LpStatusOptimal
    grid = [[next(v for v in range(1, 10) if choice[v][r][c].varValue > 0.5) for c in range(9)]
            for r in range(9)]
    for r, line in enumerate(PUZZLE):
        assert all(ch == "." or int(ch) == grid[r][c] for c, ch in enumerate(line))
    for group in ([grid[r] for r in range(9)] + [[grid[r][c] for r in range(9)] for c in range(9)]
                  + [[grid[br + r][bc + c] for r in range(3) for c in range(3)]
                     for br in (0, 3, 6) for bc in (0, 3, 6)]):
        assert sorted(group) == list(range(1, 10))
    # The puzzle has one solution.
    assert answers(ours)[2] == pytest.approx(answers(theirs)[2], abs=1e-9)


def small(kind):
    prob = pulp.LpProblem(kind, pulp.LpMaximize)
    x = pulp.LpVariable("x", 0)
    y = pulp.LpVariable("y", 0, cat=pulp.LpInteger if kind == "integer" else pulp.LpContinuous)
    prob += x + y
    if kind == "infeasible":
        prob += x + y <= 2, "cap"
        prob += x >= 3, "least"
    elif kind in ("unbounded", "integer"):
        prob += x - y <= 2, "gap"
    return prob


@pytest.mark.parametrize("kind, status", [("infeasible", pulp.LpStatusInfeasible),
                                          ("unbounded", pulp.LpStatusUnbounded)])
def test_statuses_as_cbc(kind, status):
    ours, theirs = small(kind), small(kind)
    ours.solve(ZSOLVER())
    theirs.solve(CBC)
    assert ours.status == theirs.status == status


def test_a_stopped_search_keeps_its_best_solution():
    # Market split: hard for branch-and-bound; stopped after 0.5 s.
    rng = np.random.default_rng(5)
    n, m = 34, 4
    A = rng.integers(0, 99, size=(m, n))
    prob = pulp.LpProblem("split", pulp.LpMinimize)
    x = [pulp.LpVariable("x%02d" % j, cat=pulp.LpBinary) for j in range(n)]
    s = [pulp.LpVariable("s%d" % i, 0) for i in range(m)]
    prob += pulp.lpSum(s)
    for i in range(m):
        total = pulp.lpSum(int(A[i, j]) * x[j] for j in range(n))
        prob += total - int(A[i].sum() // 2) <= s[i], "over_%d" % i
        prob += int(A[i].sum() // 2) - total <= s[i], "under_%d" % i
    status = prob.solve(ZSOLVER(timeLimit=0.5))
    assert status == prob.status == pulp.LpStatusNotSolved
    # The first incumbent comes at once (every 0-1 point is feasible).
    assert prob.sol_status == pulp.LpSolutionIntegerFeasible
    values = [v.varValue for v in x]
    assert all(v in (0.0, 1.0) for v in values)
    assert pulp.value(prob.objective) >= 0


def test_options_reach_the_library(capsys):
    prob = knapsack()
    prob.solve(ZSOLVER(msg=True))
    assert "ZSOLVER: Optimization terminated successfully." in capsys.readouterr().out
    exact = pulp.value(prob.objective)
    prob = knapsack()
    prob.solve(ZSOLVER(gapRel=0.5))
    assert prob.status == pulp.LpStatusOptimal and exact * 0.5 <= pulp.value(prob.objective) <= exact
    prob = knapsack()
    prob.solve(ZSOLVER(mip=False))  # the relaxation: a fractional item
    assert pulp.value(prob.objective) > exact
    assert any(0 < v.varValue < 1 for v in prob.variables())
    assert ZSOLVER().available()
