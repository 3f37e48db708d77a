"""zsolver.linprog and zsolver.Solve: answers, prices in SciPy's signs,
input forms, statuses, reports, the step iterator and the handle's life."""
import gc
import os

import numpy as np
import pytest
import scipy.sparse as sp
from scipy.optimize import linprog as scipy_linprog

import zsolver


def test_the_readme_example():
    res = zsolver.linprog([-1, -2], A_ub=[[1, 1]], b_ub=[4], bounds=(0, 3))
    assert res.fun == -7.0 and res.status == 0 and res.success
    assert res.x.tolist() == [1.0, 3.0]
    assert os.path.exists(zsolver.library_path)


# Small LPs with one optimal basis, non-degenerate, so that HiGHS's prices
# are the only ones: every kind of row and bound is priced in one of them.
UNIQUE = {
    "max product mix": dict(c=[5, 4], A_ub=[[6, 4], [1, 2]], b_ub=[24, 6], maximize=True),
    "min with >= rows (negative rhs)": dict(c=[2, 3], A_ub=[[-1, -1], [-1, -3]],
                                            b_ub=[-4, -6]),
    "equality and an upper bound": dict(c=[-1, -2, 1], A_ub=[[1, 1, 1]], b_ub=[10],
                                        A_eq=[[1, -1, 0]], b_eq=[1], bounds=[(0, None), (0, 3), (0, None)]),
    "lower bound other than 0": dict(c=[1, 1], A_ub=[[-1, -2]], b_ub=[-2],
                                     bounds=[(1.5, None), (0, None)]),
    "free and negative-upper variables": dict(c=[1, -2], A_ub=[[-1, 1], [1, 2]], b_ub=[2, 8],
                                              bounds=[(None, -1), (None, 5)]),
    "a free column": dict(c=[1, 2, -1], A_ub=[[-1, -1, 0], [-1, 1, 0], [0, 1, 1]],
                          b_ub=[-2, 0, 3], bounds=[(None, None), (0, None), (0, None)]),
    "a free column crossing 0": dict(c=[1, 2], A_ub=[[-1, -1], [0, 1]], b_ub=[-2, 10],
                                     bounds=[(None, None), (0, None)]),
    "max with an equality": dict(c=[3, 2, 1], A_eq=[[1, 1, 1]], b_eq=[5],
                                 A_ub=[[1, 0, 0], [0, 1, 0]], b_ub=[2, 2.5],
                                 maximize=True, bounds=(0, None)),
}


@pytest.mark.parametrize("name", sorted(UNIQUE))
def test_prices_equal_highs(name):
    model = UNIQUE[name]
    res = zsolver.linprog(**model)
    kw = dict(model)
    sign = -1.0 if kw.pop("maximize", False) else 1.0
    ref = scipy_linprog(sign * np.asarray(kw.pop("c"), dtype=float), **kw)
    assert res.status == ref.status == 0
    assert res.fun == pytest.approx(sign * ref.fun, rel=1e-12)
    np.testing.assert_allclose(res.x, ref.x, atol=1e-12)
    for part in ("ineqlin", "eqlin", "lower", "upper"):
        np.testing.assert_allclose(res[part].marginals, sign * ref[part].marginals, atol=1e-12,
                                   err_msg=part)
        np.testing.assert_allclose(res[part].residual, ref[part].residual, atol=1e-12,
                                   err_msg=part)
    np.testing.assert_allclose(res.reduced_costs, res.lower.marginals + res.upper.marginals)


@pytest.mark.filterwarnings("ignore:the matrix subclass")
def test_every_input_form_gives_the_same_answer():
    A = np.array([[6, 4, 1], [1, 2, 3], [2, 0, 1]])
    b, c = [24, 6, 5], [-5, -4, -3]
    base = zsolver.linprog(c, A_ub=A.tolist(), b_ub=b)
    forms = {
        "int64": A, "int8": A.astype(np.int8), "float32": A.astype(np.float32),
        "Fortran order": np.asfortranarray(A.astype(float)),
        "strided view": np.repeat(A, 2, axis=1)[:, ::2],
        "matrix": np.matrix(A), "csr": sp.csr_matrix(A), "csc": sp.csc_matrix(A),
        "coo": sp.coo_matrix(A), "csr of int32": sp.csr_matrix(A.astype(np.int32)),
    }
    for name, form in forms.items():
        res = zsolver.linprog(np.array(c, dtype=np.int16), A_ub=form, b_ub=np.array(b)[::-1][::-1])
        assert res.fun == base.fun and res.x.tolist() == base.x.tolist(), name
    for bounds in ((0, None), [(0, None)], [(0, None)] * 3, np.array([[0, np.inf]] * 3),
                   [(0, np.inf)] * 3):
        assert zsolver.linprog(c, A_ub=A, b_ub=b, bounds=bounds).fun == base.fun


@pytest.mark.parametrize("model, status, words", [
    (dict(c=[1, 1], A_ub=[[1, 1]], b_ub=[-1]), 2, "infeasible"),
    (dict(c=[-1, 0], A_ub=[[1, -1]], b_ub=[1]), 3, "unbounded"),
    (dict(c=[1, 1], bounds=[(2, 1), (0, None)]), 2, "lower bound exceeds"),
    (dict(c=[1, 1], A_eq=[[2, 2]], b_eq=[3], integrality=[1, 1]), 2, "infeasible"),
    (dict(c=[1, -1]), 3, "unbounded"),
])
def test_statuses(model, status, words):
    res = zsolver.linprog(**model)
    assert res.status == status and not res.success and words in res.message
    assert res.x is None and res.fun is None and res.ineqlin.marginals is None


def test_integer_model_and_its_prices():
    # max 3x + 1.5y + 4z, x + y + 2z <= 4.5, 2x + z <= 3.5, x, z integer
    model = dict(c=[3, 1.5, 4], A_ub=[[1, 1, 2], [2, 0, 1]], b_ub=[4.5, 3.5],
                 integrality=[1, 0, 1], maximize=True)
    res = zsolver.linprog(**model)
    assert res.status == 0 and res.mip_gap == 0
    assert res.fun == pytest.approx(9.25) and res.x[[0, 2]].tolist() == [1.0, 1.0]
    assert res.mip_dual_bound == pytest.approx(res.fun)
    # The prices are those of the LP with x and z fixed: y takes the rest of
    # row 0, which is priced at y's cost.
    np.testing.assert_allclose(res.ineqlin.marginals, [1.5, 0])
    np.testing.assert_allclose(res.reduced_costs, [1.5, 0, 1])
    # Held at their values, x and z stay whatever their costs.
    assert np.isinf(res.sensitivity.variables[[0, 2], 1:]).all()
    # A fixed column in a linear program likewise.
    lp = zsolver.linprog([1, 1], A_ub=[[-1, -1]], b_ub=[-3], bounds=[(1, 1), (0, None)])
    assert lp.x.tolist() == [1, 2] and np.isinf(lp.sensitivity.variables[0, 1:]).all()


def test_reports_of_the_product_mix():
    # max 5x + 4y, 6x + 4y <= 24, x + 2y <= 6: x = (3, 1.5), 21.
    res = zsolver.linprog([5, 4], A_ub=[[6, 4], [1, 2]], b_ub=[24, 6], maximize=True)
    v, r = res.sensitivity.variables, res.sensitivity.constraints
    assert v.shape == (2, 3) and r.shape == (2, 3)
    # Reduced costs 0; x's cost may range over [2, 6], y's over [10/3, 10].
    np.testing.assert_allclose(v, [[0, 1, 3], [0, 6, 2 / 3]], atol=1e-12)
    # Prices 0.75 and 0.5; 24 may range over [12, 36], 6 over [4, 12].
    np.testing.assert_allclose(r, [[0.75, 12, 12], [0.5, 6, 2]], atol=1e-12)
    # Each variable alone: x in [0, 3] (objective 6 and 21), y in [0, 1.5].
    np.testing.assert_allclose(res.limits, [[0, 3, 6, 21], [0, 1.5, 15, 21]], atol=1e-12)


def resolve(model, **change):
    return zsolver.linprog(**dict(model, **change))


# A free column (no bound at all) is two columns in the library's tableau:
# the idle one's reduced cost of 0 caps the basic one's cost range at 0, and
# a right-hand side's range ends where the column would cross 0.
FREE_COLUMN_COST_RANGE = pytest.mark.xfail(
    strict=True, reason="the library caps a free column's cost range at 0")
FREE_COLUMN_RHS_RANGE = pytest.mark.xfail(
    strict=True, reason="the library ends a right-hand side's range where a free column crosses 0")


def check_rhs_allowances(model, res):
    """Each finite allowance of a right-hand side is where the answer's
    structure changes: the same prices just inside, others just outside (an
    unlimited one holds far out)."""
    rows = res.sensitivity.constraints
    b_all = list(model.get("b_ub") if model.get("b_ub") is not None else []) + list(
        model.get("b_eq") if model.get("b_eq") is not None else [])
    k = len(model["b_ub"]) if model.get("b_ub") is not None else 0
    prices = np.concatenate([res.ineqlin.marginals, res.eqlin.marginals])
    for i, (price, inc, dec) in enumerate(rows):
        for step, sign in ((inc, 1), (dec, -1)):
            reach = step if np.isfinite(step) else 100.0
            for f, same in ((0.99, True), (1.01, False)):
                if (not np.isfinite(step) and not same) or (step == 0 and same):
                    continue
                b = np.array(b_all, dtype=float)
                b[i] += sign * f * reach
                change = dict(b_ub=b[:k]) if i < k else dict(b_eq=b[k:])
                other = resolve(model, **change)
                if same:
                    assert other.status == 0, (i, sign)
                    got = np.concatenate([other.ineqlin.marginals, other.eqlin.marginals])[i]
                    assert got == pytest.approx(price, abs=1e-9), (i, sign)
                elif step > 0:
                    got = None if other.status else np.concatenate(
                        [other.ineqlin.marginals, other.eqlin.marginals])
                    assert got is None or not np.allclose(got, prices), (i, sign)


def check_cost_allowances(model, res):
    """Within a cost's allowances the solution stays; beyond a finite one
    it moves."""
    for j, (_, inc, dec) in enumerate(res.sensitivity.variables):
        for step, sign in ((inc, 1), (dec, -1)):
            for f in (0.99, 1.01):
                if (not np.isfinite(step) and f > 1) or (step == 0 and f < 1):
                    continue
                c = np.array(model["c"], dtype=float)
                c[j] += sign * f * (step if np.isfinite(step) else 100.0)
                other = resolve(model, c=c)
                moved = other.status != 0 or not np.allclose(other.x, res.x, atol=1e-9)
                assert moved == (f > 1), (j, sign, f, other.x)


@pytest.mark.parametrize("name", [pytest.param(k, marks=FREE_COLUMN_RHS_RANGE)
                                  if k == "a free column crossing 0" else k for k in sorted(UNIQUE)])
def test_allowances_hold_up_to_their_end(name):
    model = UNIQUE[name]
    check_rhs_allowances(model, zsolver.linprog(**model))


def test_steps_report_a_search():
    # A knapsack: max value, one weight row, 12 binaries.
    rng = np.random.default_rng(7)
    w, v = rng.integers(10, 60, size=12), rng.integers(10, 60, size=12)
    model = dict(c=v, A_ub=[w], b_ub=[int(w.sum() * 0.4) + 0.5], bounds=(0, 1), integrality=1,
                 maximize=True)
    with zsolver.Solve(**model) as s:
        states = list(s.steps())
        res = s.result()
    assert res.status == 0 and res.fun == zsolver.linprog(**model).fun
    last = states[-1]
    assert last.result in (1, 2) and last.incumbent == res.fun and last.gap == 0
    assert all(st.result == 0 for st in states[:-1]) and len(states) > 12
    incumbents = [st.incumbent for st in states if st.incumbent is not None]
    assert incumbents == sorted(incumbents)  # an incumbent only improves
    bounds = [st.bound for st in states if st.incumbent is not None]
    assert bounds == sorted(bounds, reverse=True)  # and the bound only falls
    assert all(st.bound >= res.fun - 1e-9 for st in states if st.subproblems > 0)


def test_time_limit_stops_a_search_with_its_incumbent():
    # Market split: equality rows with random weights, hard for
    # branch-and-bound; stopped after 0.3 s.
    rng = np.random.default_rng(3)
    n, m = 30, 3
    A = rng.integers(0, 99, size=(m, n))
    model = dict(c=np.ones(n), A_eq=A, b_eq=A.sum(axis=1) // 2, bounds=(0, 1), integrality=1)
    with zsolver.Solve(**model, time_limit=0.3) as s:
        for state in s.steps():
            pass
        res = s.result()
    assert 0.3 <= state.time < 5
    assert res.status == 1 and "Time limit" in res.message and not res.success
    if res.x is not None:
        assert res.fun == state.incumbent
        np.testing.assert_allclose(A @ res.x, model["b_eq"])


def test_leaving_the_steps_stops_the_solve():
    rng = np.random.default_rng(3)
    A = rng.integers(0, 99, size=(3, 30))
    model = dict(c=np.ones(30), A_eq=A, b_eq=A.sum(axis=1) // 2, bounds=(0, 1), integrality=1)
    with zsolver.Solve(**model) as s:
        for state in s.steps():
            if state.incumbent is not None or state.subproblems > 200:
                break
        res = s.result()
    assert res.status == 1 and res.message.startswith("Stopped by the caller")
    assert (res.x is None) == (state.incumbent is None)
    if res.x is not None:
        assert res.fun == state.incumbent
    with zsolver.Solve(-np.ones(10), A_ub=rng.integers(1, 9, size=(10, 10)), b_ub=np.full(10, 50)) as s:
        next(iter(s.steps()))  # an LP stopped after one pass has no point
        assert s.result().status == 1 and s.result().x is None


def test_mip_gap_ends_the_search_early():
    rng = np.random.default_rng(11)
    w, v = rng.integers(10, 99, size=25), rng.integers(10, 99, size=25)
    model = dict(c=v, A_ub=[w], b_ub=[int(w.sum() * 0.5)], bounds=(0, 1), integrality=1,
                 maximize=True)
    exact = zsolver.linprog(**model)
    rough = zsolver.linprog(**model, mip_gap=0.2)
    assert rough.status == 0 and rough.mip_node_count <= exact.mip_node_count
    assert exact.fun * 0.8 - 1e-9 <= rough.fun <= exact.fun


def test_instances_are_released():
    s = zsolver.Solve([1, 1], A_ub=[[1, 1]], b_ub=[1])
    closers = list(s._closers)
    del s
    gc.collect()
    assert not any(c.alive for c in closers)
    with zsolver.Solve([1, 1], A_ub=[[1, 1]], b_ub=[1], integrality=1) as s:
        res = s.run()  # an integer model uses a second instance for its prices
        closers = list(s._closers)
        assert len(closers) == 2 and all(c.alive for c in closers)
    assert not any(c.alive for c in closers)
    assert res.status == 0 and res.x.tolist() == [0.0, 0.0]


@pytest.mark.parametrize("name", [pytest.param(k, marks=FREE_COLUMN_COST_RANGE)
                                  if k.startswith("a free column") else k for k in sorted(UNIQUE)])
def test_cost_ranges_hold_up_to_their_end(name):
    model = UNIQUE[name]
    check_cost_allowances(model, zsolver.linprog(**model))


def test_a_library_refusal_is_status_4_with_its_reason():
    from zsolver import _lib
    with zsolver.Solve([1, 1], A_ub=[[1, 1]], b_ub=[1]) as s:
        lib = zsolver._library
        _lib.PublicSetting.from_address(lib.GetPublicSetting(s._handle)).method = 3
        res = s.run()
    assert res.status == 4 and not res.success and res.x is None
    assert res.message.startswith("The library answered 8")
    if lib.ZSolverResultText is not None:  # the library says why
        assert "the method is 3" in res.message
