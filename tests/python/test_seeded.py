"""Seeded LPs and MIPs against SciPy's HiGHS (linprog, milp): the same
status and the optimum within 1e-9 relative. An LP optimum must also come
with prices that prove it (the KKT conditions, checked here on their own:
stationarity, signs, complementary slackness), so a wrong dual sign or a
price folded back into the wrong bound fails even where HiGHS's duals would
be another valid choice.

ZSOLVER_PYTHON_SEEDS=1000 runs 1,000 of each; CI runs the default below.
ZSOLVER_PYTHON_ENGINE=revised (or tableau) picks the engine;
ZSOLVER_PYTHON_SEED=N replays one seed (LPs from 1, MIPs from 100001)."""
import os

import numpy as np
import pytest
from scipy.optimize import Bounds, LinearConstraint, linprog as scipy_linprog, milp

import zsolver
from zsolver._model import Model
from conftest import seeds

# ZSOLVER_PYTHON_ENGINE=revised runs the sweeps on that engine.
ENGINE = os.environ.get("ZSOLVER_PYTHON_ENGINE") or None
LP_SEEDS = seeds(200)
MIP_SEEDS = seeds(200)


def random_bounds(rng, n, finite):
    bounds = []
    for _ in range(n):
        kind = rng.choice(5, p=[0.35, 0.35, 0.1, 0.1, 0.1]) if not finite else rng.integers(0, 2)
        lo, hi = sorted(rng.integers(-6, 8, size=2).tolist())
        if kind == 0:
            bounds.append((0, None) if not finite else (0, int(rng.integers(1, 6))))
        elif kind == 1:
            bounds.append((lo, hi))
        elif kind == 2:
            bounds.append((None, hi))
        elif kind == 3:
            bounds.append((lo, None))
        else:
            bounds.append((None, None))
    return bounds


def random_model(seed, integer):
    rng = np.random.default_rng(seed)
    big = rng.random() < 0.15  # some of 9 to 25 columns, up to 20 rows
    n = int(rng.integers(9, 26) if big else rng.integers(1, 9))
    m_ub = int(rng.integers(0, 18) if big else rng.integers(0, 7))
    m_eq = int(rng.integers(0, 4) if big else rng.integers(0, 3))
    dens = rng.uniform(0.4, 1.0)

    def matrix(m):
        a = rng.integers(-5, 10, size=(m, n)).astype(float)
        a[rng.random((m, n)) > dens] = 0.0
        return a

    A_ub, A_eq = matrix(m_ub), matrix(m_eq)
    bounds = random_bounds(rng, n, finite=integer)
    lb = [-9 if l is None else l for l, _ in bounds]
    ub = [9 if u is None else u for _, u in bounds]
    x0 = np.clip(rng.integers(-3, 6, size=n), lb, ub)  # makes most models feasible
    b_ub = A_ub @ x0 + rng.integers(0, 8, size=m_ub)
    b_eq = A_eq @ x0 + (rng.integers(-1, 2, size=m_eq) if rng.random() < 0.1 else 0)
    if rng.random() < 0.1:
        b_ub = b_ub - 20  # mostly infeasible
    c = rng.integers(-6, 9, size=n).astype(float)
    integrality = rng.integers(0, 2, size=n) if integer else None
    if integer and not integrality.any():
        integrality[0] = 1
    return dict(c=c, A_ub=A_ub if m_ub else None, b_ub=b_ub if m_ub else None,
                A_eq=A_eq if m_eq else None, b_eq=b_eq if m_eq else None,
                bounds=bounds, integrality=integrality,
                maximize=bool(rng.random() < 0.3))


def close(a, b):
    return abs(a - b) <= 1e-9 * max(1.0, abs(b))


def check_kkt(model, res, tol=1e-7):
    """The prices prove the optimum: c = A_ub'y_ub + A_eq'y_eq + l + u with
    the signs of minimisation (flipped when maximising) and each price 0
    where its row or bound is not tight."""
    s = -1.0 if model["maximize"] else 1.0
    c = np.asarray(model["c"])
    n = c.shape[0]
    g = res.lower.marginals + res.upper.marginals
    y_ub, y_eq = res.ineqlin.marginals, res.eqlin.marginals
    if model["A_ub"] is not None:
        g = g + model["A_ub"].T @ y_ub
        assert (s * y_ub <= tol).all(), y_ub
        assert (np.abs(y_ub * res.ineqlin.residual) <= tol).all()
    if model["A_eq"] is not None:
        g = g + model["A_eq"].T @ y_eq
    assert np.allclose(g, c, atol=tol, rtol=0), (g, c)
    lb = np.array([-np.inf if l is None else l for l, _ in model["bounds"]])
    ub = np.array([np.inf if u is None else u for _, u in model["bounds"]])
    lm, um = res.lower.marginals, res.upper.marginals
    assert (s * lm >= -tol).all() and (s * um <= tol).all(), (lm, um)
    for j in range(n):
        if lb[j] == ub[j]:
            continue
        assert abs(lm[j]) <= tol or abs(res.x[j] - lb[j]) <= tol, (j, lm, res.x)
        assert abs(um[j]) <= tol or abs(ub[j] - res.x[j]) <= tol, (j, um, res.x)
    # Strong duality follows; checked anyway, it is what a user reads.
    dual = s * 0.0
    if model["A_ub"] is not None:
        dual += model["b_ub"] @ y_ub
    if model["A_eq"] is not None:
        dual += model["b_eq"] @ y_eq
    dual += sum(lm[j] * lb[j] for j in range(n) if abs(lm[j]) > 0 and np.isfinite(lb[j]))
    dual += sum(um[j] * ub[j] for j in range(n) if abs(um[j]) > 0 and np.isfinite(ub[j]))
    assert abs(dual - res.fun) <= 1e-7 * max(1.0, abs(res.fun)), (dual, res.fun)


def feasible(model, x, tol=1e-7):
    ok = True
    if model["A_ub"] is not None:
        ok &= bool((model["A_ub"] @ x <= model["b_ub"] + tol).all())
    if model["A_eq"] is not None:
        ok &= bool((np.abs(model["A_eq"] @ x - model["b_eq"]) <= tol).all())
    for j, (l, u) in enumerate(model["bounds"]):
        ok &= (l is None or x[j] >= l - tol) and (u is None or x[j] <= u + tol)
    if model["integrality"] is not None:
        xi = x[model["integrality"] == 1]
        ok &= bool((np.abs(xi - np.round(xi)) <= 1e-9).all())
    return ok


def scipy_answer(model, presolve=True):
    sign = -1.0 if model["maximize"] else 1.0
    c = sign * np.asarray(model["c"])
    if model["integrality"] is None:
        r = scipy_linprog(c, model["A_ub"], model["b_ub"], model["A_eq"], model["b_eq"],
                          model["bounds"], options={"presolve": presolve})
        return r.status, None if r.fun is None else sign * r.fun
    cons = []
    if model["A_ub"] is not None:
        cons.append(LinearConstraint(model["A_ub"], -np.inf, model["b_ub"]))
    if model["A_eq"] is not None:
        cons.append(LinearConstraint(model["A_eq"], model["b_eq"], model["b_eq"]))
    lb = [-np.inf if l is None else l for l, _ in model["bounds"]]
    ub = [np.inf if u is None else u for _, u in model["bounds"]]
    r = milp(c, integrality=model["integrality"], bounds=Bounds(lb, ub), constraints=cons,
             options={"mip_rel_gap": 0.0, "presolve": presolve})
    return r.status, None if r.fun is None else sign * r.fun


def glpk_answer(model):
    """GLPK's answer through PuLP (glpsol), the third opinion when HiGHS
    with and without presolve and zsolver disagree: status in SciPy's
    codes and the objective of its point, evaluated here."""
    import pulp
    prob = pulp.LpProblem("m", pulp.LpMaximize if model["maximize"] else pulp.LpMinimize)
    n = len(model["c"])
    ints = model["integrality"] if model["integrality"] is not None else [0] * n
    xs = [pulp.LpVariable("x%d" % j, l, u, pulp.LpInteger if ints[j] else pulp.LpContinuous)
          for j, (l, u) in enumerate(model["bounds"])]
    prob += pulp.lpSum(float(model["c"][j]) * xs[j] for j in range(n))
    for A, b, eq in ((model["A_ub"], model["b_ub"], False), (model["A_eq"], model["b_eq"], True)):
        for i in range(0 if A is None else A.shape[0]):
            e = pulp.lpSum(float(A[i, j]) * xs[j] for j in range(n) if A[i, j])
            prob += (e == float(b[i])) if eq else (e <= float(b[i]))
    prob.solve(pulp.GLPK_CMD(msg=False))
    status = {1: 0, -1: 2, -2: 3}.get(prob.status, 4)
    if status != 0:
        return status, None
    x = np.array([v.varValue for v in xs])
    return 0, float(np.asarray(model["c"]) @ x)


def sweep(count, integer, base):
    tally = {}
    seeds_run = range(base, base + count)
    if os.environ.get("ZSOLVER_PYTHON_SEED"):  # replays one seed of either sweep
        seed = int(os.environ["ZSOLVER_PYTHON_SEED"])
        seeds_run = [seed] if (seed >= 100001) == integer else []
    for seed in seeds_run:
        model = random_model(seed, integer)
        status, fun = scipy_answer(model)
        res = zsolver.linprog(**model, engine=ENGINE)
        key = (status, res.status)
        if res.status != status or (status == 0 and not close(res.fun, fun)):
            # The HiGHS in SciPy 1.10 has, with its presolve, called an
            # unbounded LP infeasible and missed a MIP's optimum (both
            # checked by hand: a ray; a feasible point 1.5 better). Its
            # answer without presolve decides; the tally shows how often.
            status, fun = scipy_answer(model, presolve=False)
            key = key + (status,)
            if res.status != status or (status == 0 and not close(res.fun, fun)):
                # HiGHS also takes integers within its feasibility
                # tolerance (an optimum 1e-6 below the exact one).
                status, fun = glpk_answer(model)
                key = key + ("GLPK", status)
        tally[key] = tally.get(key, 0) + 1
        assert res.status == status, (seed, res.status, status, res.message)
        if status == 0:
            assert close(res.fun, fun), (seed, res.fun, fun)
            assert feasible(model, res.x), (seed, res.x)
            if not integer:
                check_kkt(model, res)
    return tally


def test_lps_agree_with_scipy():
    tally = sweep(LP_SEEDS, integer=False, base=1)
    print("LP (HiGHS status, zsolver status[, HiGHS without presolve[, GLPK]]): count", tally)
    if os.environ.get("ZSOLVER_PYTHON_SEED"):
        return
    assert sum(tally.values()) == LP_SEEDS
    assert tally.get((0, 0), 0) > LP_SEEDS // 2  # mostly optima, so the objective is tested


def test_mips_agree_with_scipy():
    tally = sweep(MIP_SEEDS, integer=True, base=100001)
    print("MIP (HiGHS status, zsolver status[, HiGHS without presolve[, GLPK]]): count", tally)
    if os.environ.get("ZSOLVER_PYTHON_SEED"):
        return
    assert tally.get((0, 0), 0) > MIP_SEEDS // 2


def answer_bits(res):
    parts = [res.status, res.fun, res.x]
    if res.status == 0:
        parts += [res.ineqlin.marginals, res.eqlin.marginals, res.lower.marginals,
                  res.upper.marginals, res.sensitivity.variables,
                  res.sensitivity.constraints, res.limits]
    return [p.tobytes() if isinstance(p, np.ndarray) else p for p in parts]


def available_paths():
    lib = zsolver._library
    have = {"load": lib.ZSolverLoadSparseModel is not None,
            "bounds": lib.ZSolverSetColumnBounds is not None, "rows": True}
    return [p for p in zsolver._solve.PATHS if have[p]]


def answers_by_path(monkeypatch, solve):
    out = {}
    for path in available_paths():
        monkeypatch.setattr(zsolver._solve, "PATH", path)
        out[path] = solve()
    return out


@pytest.mark.skipif(len(available_paths()) < 2, reason="the library has no model functions")
def test_every_way_into_the_library_agrees_bit_for_bit(monkeypatch):
    """The whole model loaded at once, the library's binding bounds, and the
    rows this package writes for a library without either: every number of
    the answer is the same."""
    for seed in list(range(1, 101)) + list(range(100001, 100101)):
        model = random_model(seed, integer=seed > 100000)
        got = answers_by_path(monkeypatch, lambda: answer_bits(zsolver.linprog(**model)))
        first = got["rows"]
        assert all(bits == first for bits in got.values()), seed


def test_a_pass_at_a_time_gives_the_answer_of_one_call(monkeypatch):
    for seed in list(range(1, 101)) + list(range(100001, 100101)):
        model = random_model(seed, integer=seed > 100000)
        each = answer_bits(zsolver.linprog(**model))
        monkeypatch.setattr(zsolver._solve, "EACH_PASS", False)
        whole = answer_bits(zsolver.linprog(**model))
        monkeypatch.setattr(zsolver._solve, "EACH_PASS", True)
        assert each == whole, seed


def ranged_model(seed):
    """Rows lo <= a.x <= hi of every kind: ranged, one-sided, equal, free."""
    rng = np.random.default_rng(seed)
    n, m = int(rng.integers(2, 8)), int(rng.integers(1, 7))
    A = rng.integers(-5, 10, size=(m, n)).astype(float)
    x0 = rng.integers(0, 5, size=n)
    mid = A @ x0
    lo, hi = mid - rng.integers(0, 6, size=m), mid + rng.integers(0, 6, size=m)
    kind = rng.integers(0, 5, size=m)
    lo[kind == 1] = -np.inf
    hi[kind == 2] = np.inf
    hi[kind == 3] = lo[kind == 3]
    lo[kind == 4], hi[kind == 4] = -np.inf, np.inf
    lower = np.where(rng.random(n) < 0.3, -2.0, 0.0)
    upper = np.where(rng.random(n) < 0.5, 6.0, np.inf)
    integer = rng.random(n) < (0.5 if seed % 2 else 0.0)
    if integer.any():
        # Bounded: HiGHS's MIP solver has called a MIP with an integer ray
        # (3, 1, 0, 0, 9) optimal.
        upper[:] = 6.0
    c = rng.integers(-6, 9, size=n).astype(float)
    return Model(c, A, lo, hi, lower, upper, integer, maximize=bool(seed % 3 == 0))


def test_ranged_rows_agree_with_scipy_and_between_paths(monkeypatch):
    """Ranged rows (loaded whole, or through ZSolverSetRowBounds, or as two
    rows) against HiGHS, and every way of writing them bit for bit."""
    for seed in range(300):
        model = ranged_model(seed)
        sign = -1.0 if model.maximize else 1.0
        ref = milp(sign * model.c, integrality=model.integer.astype(int),
                   bounds=Bounds(model.lower, model.upper),
                   constraints=[LinearConstraint(model.A, model.row_lower, model.row_upper)],
                   options={"mip_rel_gap": 0.0, "presolve": False})
        def solve():
            with zsolver.Solve.from_model(model) as s:
                return s.run()

        got = answers_by_path(monkeypatch, solve)
        res = got["rows"]
        assert all(answer_bits(r) == answer_bits(res) for r in got.values()), seed
        # milp's 4: "unbounded or infeasible", which HiGHS leaves open.
        assert res.status == ref.status or (ref.status == 4 and res.status in (2, 3)), (
            seed, res.status, ref.status)
        if res.status == 0 and not model.integer.any():
            assert close(res.fun, sign * ref.fun), (seed, res.fun, ref.fun)
        elif res.status == 0:
            assert abs(res.fun - sign * ref.fun) <= 1e-6 * max(1, abs(ref.fun)), seed


def limits_oracle(model, x):
    """Each variable alone, the others at x: the interval the rows and its
    bounds leave it, and the objective at both ends."""
    c = np.asarray(model["c"], dtype=float)
    rows, rhs = [], []
    if model["A_ub"] is not None:
        rows.append(model["A_ub"]), rhs.append(model["b_ub"])
    out = []
    for j, (l, u) in enumerate(model["bounds"]):
        lo = -np.inf if l is None else float(l)
        hi = np.inf if u is None else float(u)
        for A, b in zip(rows, rhs):
            rest = b - A @ x + A[:, j] * x[j]
            for a, r in zip(A[:, j], rest):
                if a > 0:
                    hi = min(hi, r / a)
                elif a < 0:
                    lo = max(lo, r / a)
        if model["A_eq"] is not None and np.any(model["A_eq"][:, j] != 0):
            lo = hi = x[j]
        f = c @ x - c[j] * x[j]
        out.append([lo, hi, f + c[j] * lo if np.isfinite(lo) else np.nan,
                    f + c[j] * hi if np.isfinite(hi) else np.nan])
    return np.array(out)


def limits_against_oracle(free_columns, integer=False):
    checked = 0
    for seed in range(100001 if integer else 1, (100001 if integer else 1) + 300):
        model = random_model(seed, integer=integer)
        res = zsolver.linprog(**model)
        if res.status != 0:
            continue
        free = np.array([l is None and u is None for l, u in model["bounds"]])
        pick = free if free_columns else ~free
        want = limits_oracle(model, res.x)
        if integer:  # an integer column moves within the integers
            ints = model["integrality"] == 1
            want[ints, 0] = np.ceil(want[ints, 0] - 1e-9)
            want[ints, 1] = np.floor(want[ints, 1] + 1e-9)
            c = np.asarray(model["c"], dtype=float)
            want[:, 2] = res.fun + c * (want[:, 0] - res.x)
            want[:, 3] = res.fun + c * (want[:, 1] - res.x)
            want[~np.isfinite(want[:, 0]), 2] = np.nan
            want[~np.isfinite(want[:, 1]), 3] = np.nan
        want = want[pick]
        got = res.limits[pick].copy()
        got[~np.isfinite(got[:, 0]), 2] = np.nan
        got[~np.isfinite(got[:, 1]), 3] = np.nan
        np.testing.assert_allclose(got, want, rtol=1e-9, atol=1e-9, err_msg=str(seed))
        checked += int(pick.sum())
    assert checked > 100


def test_limits_equal_their_definition():
    limits_against_oracle(free_columns=False)


def test_integer_limits_equal_their_definition():
    limits_against_oracle(free_columns=False, integer=True)


@pytest.mark.xfail(strict=True, reason="the library's limits keep a free column at 0 or above")
def test_limits_of_free_columns_equal_their_definition():
    limits_against_oracle(free_columns=True)


def nondegenerate(model, res, tol=1e-9):
    """One optimal basis and one price vector: exactly n rows and bounds
    tight, each with a price other than 0."""
    tight, priced = 0, 0
    parts = [(res.ineqlin.residual, res.ineqlin.marginals),
             (res.eqlin.residual, res.eqlin.marginals),
             (res.lower.residual, res.lower.marginals),
             (res.upper.residual, res.upper.marginals)]
    for residual, price in parts:
        at = np.abs(residual) <= tol
        tight += int(at.sum())
        priced += int((np.abs(price[at]) > tol).sum())
        if (np.abs(price[~at]) > tol).any():
            return False
    return tight == len(model["c"]) == priced


def test_sensitivity_ranges_hold_up_to_their_ends():
    """The allowances of every non-degenerate seeded LP without a free
    column, confirmed by solving again just inside and just outside."""
    from test_linprog import check_cost_allowances, check_rhs_allowances
    checked = 0
    for seed in range(1, 401):
        model = random_model(seed, integer=False)
        if any(l is None and u is None for l, u in model["bounds"]):
            continue
        res = zsolver.linprog(**model)
        if res.status != 0 or not nondegenerate(model, res):
            continue
        check_rhs_allowances(model, res)
        check_cost_allowances(model, res)
        checked += 1
    print("LPs whose ranges were checked:", checked)
    assert checked >= 30


def library_model_sensitivity(s):
    """The library's own sensitivity report in its model's terms (the
    package's x' columns), turned into the user's columns: (columns n x 3,
    rows m x 3) as res.sensitivity has them."""
    import ctypes
    lib, t = zsolver._library, s._translation
    nc, nr = ctypes.c_uint32(), ctypes.c_uint32()
    P = ctypes.POINTER(ctypes.c_double)
    assert lib.ZSolverModelSensitivity(s._handle, 0, None, 0, None, ctypes.byref(nc),
                                       ctypes.byref(nr)) == 0
    C, R = np.zeros(4 * nc.value + 1), np.zeros(4 * nr.value + 1)
    assert lib.ZSolverModelSensitivity(s._handle, nc, C.ctypes.data_as(P), nr,
                                       R.ctypes.data_as(P), ctypes.byref(nc),
                                       ctypes.byref(nr)) == 0
    C, R = C[:4 * nc.value].reshape(-1, 4)[:, 1:], R[:4 * nr.value].reshape(-1, 4)[:, 1:]
    C, R = np.where(C >= 1e30, np.inf, C), np.where(R >= 1e30, np.inf, R)
    flip = t.sign < 0
    C[flip, 0] = -C[flip, 0]
    C[flip, 1], C[flip, 2] = C[flip, 2].copy(), C[flip, 1].copy()
    return C, R


@pytest.mark.skipif(zsolver._library.ZSolverModelSensitivity is None,
                    reason="the library has no report in the model's terms")
def test_folded_reports_equal_the_librarys_own(monkeypatch):
    """The tableau's report folded here (prices per model row, bound rows
    into their columns, negated rows turned back) against the library's own
    folding, on the seeded LPs and ranged models."""
    monkeypatch.setattr(zsolver._solve, "PATH", "load")
    compared = 0
    for seed in range(1, 301):
        make = (lambda: zsolver.Solve(**random_model(seed, integer=False))) if seed % 2 else (
            lambda: zsolver.Solve.from_model(ranged_model(seed)))
        with make() as s:
            res = s.run()
            if res.status != 0:
                continue
            # The library ranges a free column's split halves as one column
            # that never leaves and a ranged row's active limit alone, as
            # GLPK does; the folding here does neither yet, so such models
            # are left out.
            t = s._translation
            lo, hi = np.asarray(t.row_lower), np.asarray(t.row_upper)
            if np.any(t.free) or np.any(np.isfinite(lo) & np.isfinite(hi) & (lo < hi)):
                continue
            C, R = library_model_sensitivity(s)
        np.testing.assert_allclose(res.sensitivity.variables, C, rtol=1e-12, atol=1e-12,
                                   err_msg="columns, seed %d" % seed)
        np.testing.assert_allclose(res.sensitivity.constraints, R, rtol=1e-12, atol=1e-12,
                                   err_msg="rows, seed %d" % seed)
        compared += 1
    assert compared > 80  # 97 of the 300 on this suite
